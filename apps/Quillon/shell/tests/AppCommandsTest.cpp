// The application's commands run through the command table: the server home page handed to the
// desktop's open (a fake xdg-open records it), the help centre showing the server's help page in the
// browser window with the session; and the desktop services behind the shell open helper.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include <QtGui/QAction>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtGui/QFont>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "shell/model/AppCommandRules.h"
#include "shell/ui/BrowserHelpPages.h"
#include "shell/ui/DesktopServices.h"
#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "Farwire2/LocatorSoap.h"
#include "shell/model/HelpConfiguration.h"
#include "shell/model/InstallFolders.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "frame/ui/MainFrame.h"
#include "frame/model/WyvNetPaneTable.h"
#include "dialogs/ui/OptionsDlg.h"
#include "core/model/UserPreferences.h"
#include "jobs/ui/JobPane.h"
#include "shell/model/QuillonClasses.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "StandIn/StandIn.h"
#include "shell/ui/WyvNetApp.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "kestrel/Class.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserSession.h"
#include "webview/BrowserView.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

// The longest wait for something that happens in another process or over the network. qWaitFor
// returns as soon as its condition holds, so only a failing test spends the whole 15 seconds.
constexpr int kCommandWaitMs = 15000;

// An xdg-open first on the path that writes each target it gets as a line of a file.
class FakeXdgOpen {
public:
    // The old PATH is saved before the body changes it. The variable belongs to the whole process
    // and is inherited by the programs it starts, so an instance must exist before the command
    // under test runs and stay until its record has been read.
    FakeXdgOpen() : m_oldPath(qgetenv("PATH")) {
        qputenv("PATH", QByteArray::fromStdString(folder() + ":") + m_oldPath);
        const std::string script = folder() + "/xdg-open";
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // on disk before it can be started. It appends, so several opens in one test leave one
        // line each.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record() << "'\n";
        // A newly written file is not executable, and the search along PATH would pass over it to
        // the desktop's real xdg-open.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    ~FakeXdgOpen() { qputenv("PATH", m_oldPath); }
    std::string folder() const { return m_folder.path().toStdString(); }
    std::string record() const { return folder() + "/opened.txt"; }
    // Before the script has run there is no record; the stream then fails to open and the result
    // is an empty string, so this can be polled from the start.
    std::string opened() const {
        std::ifstream in(record());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool waitFor(const std::string& line) const {
        // The line break is part of the search, so a line that is only half written does not
        // match. The search runs over the whole text, so a longer line with the same ending
        // matches as well.
        return QTest::qWaitFor([&] { return opened().find(line + "\n") != std::string::npos; }, kCommandWaitMs);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};

TEST(DesktopServices, AddressesAndFilesGoToTheDesktopsOpen) {
    FakeXdgOpen xdg;
    CDesktopServices desktop;
    // A result above 32 means success, as with ShellExecute on Windows; lower values are error
    // codes such as kFileNotFound. It says only that the open was started, so the target itself is
    // awaited in the record.
    EXPECT_GT(desktop.Open(u"https://example.invalid/page?a=1"), 32);
    EXPECT_TRUE(xdg.waitFor("https://example.invalid/page?a=1")) << xdg.opened();
    EXPECT_EQ(desktop.Open(u"/no/such/file.txt"), shellopen::kFileNotFound);
    EXPECT_EQ(desktop.Open(u""), shellopen::kFileNotFound);
    const std::string file = xdg.folder() + "/xdg-open";
    EXPECT_GT(desktop.Open(appframe::wideText(QString::fromStdString(file))), 32);
    EXPECT_TRUE(xdg.waitFor("file://" + file)) << xdg.opened();
}

TEST(DesktopServices, HtmlTypesComeFromTheMimeDatabase) {
    CDesktopServices desktop;
    EXPECT_TRUE(desktop.IsHtmlFileType(u"htm"));
    EXPECT_TRUE(desktop.IsHtmlFileType(u"html"));
    EXPECT_FALSE(desktop.IsHtmlFileType(u"txt"));
    // The argument is an extension without its dot; text that cannot be one is answered with
    // false.
    EXPECT_FALSE(desktop.IsHtmlFileType(u"a/b"));
}

// The application with a logged-on primary on the stand-in, its main frame made.
class AppCommands : public testing::Test {
protected:
    // The scenario can be replaced by a derived fixture. The server is a member set up before the
    // body runs, which the log-on relies on, and primary is declared after it, so the connection
    // is released before its server stops.
    explicit AppCommands(standin::Scenario scenario = shelltest::designerServer("9.0")) : server(std::move(scenario)) {
        primary = shelltest::logOnPrimary(server);
    }
    ~AppCommands() override {
        // The server list and the shell open helper are singletons that outlive the test. They are
        // emptied in the body, while server and primary still exist, so the next test does not
        // start with this one's objects.
        CQNServerList::GetInstance().Clear();
        CShellOpenHelper::GetInstance().SetDesktopServices(nullptr);
    }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
};

TEST_F(AppCommands, TheServerHomePageGoesToTheDesktop) {
    // Made before the application, so that PATH already leads to the fake when the command starts
    // xdg-open, and restored only after the application has gone.
    FakeXdgOpen xdg;
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    appframe::CommandTable& commands = application.GetMainFrame()->GetCommands();
    application.InstallApplicationCommands(commands);
    ASSERT_TRUE(commands.execute(appcommands::kServerHomePage));
    EXPECT_TRUE(xdg.waitFor(server.url(""))) << xdg.opened();
    application.shutDown();
}

TEST_F(AppCommands, NewProtocolFromTemplateIsDisabledWithoutTemplates) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    appframe::CommandTable& commands = application.GetMainFrame()->GetCommands();
    application.InstallApplicationCommands(commands);
    QAction action;
    // The action starts out enabled, so the disabled state found below can only come from the
    // update. enableSet tells in addition that a handler did answer for the command.
    action.setEnabled(true);
    appframe::CommandUpdate state(appcommands::kNewFromTemplate, action);
    commands.updateWith(state);
    EXPECT_TRUE(state.enableSet());
    EXPECT_FALSE(action.isEnabled());
    application.shutDown();
}

TEST_F(AppCommands, TheInstalledHelpPagesAreInThePublicFolder) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    const kestrel::WideString program = appframe::toWideString(QCoreApplication::applicationFilePath());
    // The public folder is derived from the program's own path and is known before start; the help
    // folder, which is that folder plus "/Help", is read after it.
    EXPECT_EQ(application.GetPublicFolder(), installfolders::PublicFolderOf(program.c_str()));
    kestrel::WideString help = application.GetPublicFolder();
    help += u"/Help";
    application.start();
    EXPECT_EQ(application.GetHelp().GetHelpFolder(), help);
    application.shutDown();
}

// The page setup dialog as a user answers it: landscape, a top margin of 30, then the button.
void answerPageSetup(QDialog& dialog, QDialogButtonBox::StandardButton button) {
    // The cast makes sure that the modal dialog is Qt's page setup and not some other one. Its
    // controls are then looked up by object name, so a Qt that names them differently stops the
    // test here.
    ASSERT_NE(qobject_cast<QPageSetupDialog*>(&dialog), nullptr);
    auto* landscape = dialog.findChild<QRadioButton*>("landscape");
    auto* top = dialog.findChild<QDoubleSpinBox*>("topMargin");
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(landscape != nullptr && top != nullptr && buttons != nullptr);
    // The same changes are made whichever button follows, so the cancelled run shows that edited
    // values are dropped, not merely that nothing was edited.
    landscape->click();
    top->setValue(30);
    dialogtest::saveShot(dialog, "print-setup");
    dialogtest::click(buttons->button(button));
}

TEST_F(AppCommands, PrintSetupKeepsWhatTheUserChoseForTheNextPrintsAndCancelChangesNothing) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    appframe::CommandTable& commands = application.GetMainFrame()->GetCommands();
    application.InstallApplicationCommands(commands);
    QPrinter& printer = application.printer();
    const QPageLayout before = printer.pageLayout();
    // The test is worth something only if the printer starts in portrait, since landscape is what
    // the user picks.
    ASSERT_EQ(before.orientation(), QPageLayout::Portrait);

    // The answer is arranged before the command, because execute does not return until the dialog
    // is closed, and it is this callback that closes it.
    dialogtest::whenModal([](QDialog& dialog) { answerPageSetup(dialog, QDialogButtonBox::Cancel); });
    ASSERT_TRUE(commands.execute(appcommands::kPrintSetup));
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before)) << "a cancelled setup changes nothing";

    dialogtest::whenModal([](QDialog& dialog) { answerPageSetup(dialog, QDialogButtonBox::Ok); });
    ASSERT_TRUE(commands.execute(appcommands::kPrintSetup));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Only a change is asked for, not the value 30, which was typed in whatever unit the dialog
    // was showing.
    EXPECT_NE(printer.pageLayout().margins().top(), before.margins().top());
    EXPECT_EQ(&application.printer(), &printer) << "one printer for the application's life";
    application.shutDown();
}

// The job limit set in the options: the Jobs pane marks the jobs beyond it again at once (in
// italics, the oldest of the user's finished jobs without an expiry, released when the pane goes),
// not only when the server's list next changes.
TEST_F(AppCommands, ANewJobLimitInTheOptionsMarksTheJobsBeyondItInTheJobsPane) {
    // The pane's monitor follows the documents' primary server: the runs' stand-in, logged on.
    DocumentTest::FakeServices services;
    ASSERT_TRUE(services.LogOnForRuns());
    // The fixture's own primary leaves the list, so the runs' connection is its only entry and the
    // one the pane's monitor follows.
    CQNServerList::GetInstance().Clear();
    CQNServerList::GetInstance().Append(services.connection.get());
    for (int i = 1; i <= 7; ++i) {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const std::string id = "qnc-" + std::to_string(i);
        standin::Job& job = services.server.scenario().jobs[id];
        job.id = id;
        job.statuses = {6};
        job.infoFromResults = true;
        // The start times fall from 7000 for qnc-1 to 1000 for qnc-7, so the highest numbers are
        // the oldest jobs and the first to go beyond a limit.
        job.startTime = 1000 * (8 - i);  // qnc-7 the oldest
    }
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    // The preferences are a singleton, so the user's limit is kept here and put back at the end.
    // The limit of 10 is set before the application starts, so the seven jobs are first listed
    // unmarked.
    const int kept = preferences.userMaxJobs;
    preferences.userMaxJobs = 10;
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    CMainFrame* frame = application.GetMainFrame();
    appframe::CommandTable& commands = frame->GetCommands();
    application.InstallApplicationCommands(commands);
    frame->show();
    auto* jobs = dynamic_cast<CJobPane*>(frame->GetWyvNetPane(WyvNetPanes::Jobs, WyvNetPanes::PaneCreate));
    ASSERT_NE(jobs, nullptr);
    CJobControl* report = jobs->GetReport();
    // The names of the rows shown in italics, in the order of the rows' names.
    const auto italics = [report] {
        const QAbstractItemModel* model = report->view()->model();
        const auto italic = [model](int row, int column) {
            // A cell with no font of its own yields a default QFont, which is not italic, so
            // unmarked rows need no special case.
            return model->index(row, column).data(Qt::FontRole).value<QFont>().italic();
        };
        QStringList names;
        for (int i = 0; i < model->rowCount(); ++i) {
            // A row counts as marked only when both its name and its status are italic; a half
            // marked row would show up as a missing name.
            if (italic(i, CJobPane::NameColumn) && italic(i, CJobPane::StatusColumn)) {
                names << model->index(i, CJobPane::NameColumn).data().toString();
            }
        }
        // Sorting makes the result independent of the order in which the pane shows its rows.
        names.sort();
        return names.join(QLatin1Char(',')).toStdString();
    };
    // All seven rows must be there first; an empty pane would pass the following check for no
    // italics without proving anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return report->rowCount() == 7; }, kCommandWaitMs))
        << "the monitor lists the user's jobs: " << jobs->Lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(italics(), "") << "seven jobs within a limit of 10";

    // Seven jobs with a limit of 5 leave two beyond it, qnc-6 and qnc-7; a limit of 6 leaves one
    // and 10 leaves none. The last case repeats the first, to show that marks taken away by a
    // higher limit come back.
    const struct {
        const char* limit;
        const char* marked;
    } cases[] = {{"5", "qnc-6,qnc-7"}, {"6", "qnc-7"}, {"10", ""}, {"5", "qnc-6,qnc-7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        dialogtest::whenModal([&](QDialog& dialog) {
            auto& options = static_cast<COptionsDlg&>(dialog);
            auto* limit = static_cast<QLineEdit*>(options.GetDlgItem(COptionsDlg::IDC_JOBS));
            // The field still holds the previous limit. Without clearing it, typing 5 would add to
            // the old digits instead of replacing them.
            limit->clear();
            QTest::keyClicks(limit, QString::fromLatin1(c.limit));
            dialogtest::click(options.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        ASSERT_TRUE(commands.execute(appcommands::kOptions));
        // The preference can be read at once because execute returns after the dialog has closed;
        // the italics are polled, as the pane may redraw a little later.
        EXPECT_EQ(preferences.userMaxJobs, std::stoi(c.limit));
        // Well within the monitor's period: the pane does not wait for a pass (an idle one marks nothing).
        EXPECT_TRUE(QTest::qWaitFor([&] { return italics() == c.marked; }, 2000)) << italics();
    }
    application.shutDown();
    preferences.userMaxJobs = kept;
}

standin::Scenario helpServer() {
    standin::Scenario s = shelltest::designerServer("9.0");
    s.checkSessions = false;
    standin::Scenario::WebPage page;
    page.body = "<html><body>Server help</body></html>";
    s.webPages["/help/index.html"] = page;
    return s;
}

class HelpCenter : public AppCommands {
protected:
    HelpCenter() : AppCommands(helpServer()) {
        // The property list names the server's own address, which is known only once the server
        // exists. It is therefore stored here, after the base constructor, and not in helpServer.
        const std::string help = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
                                 "<vlt:proplist><vlt:propval name=\"HelpServerEnabled\">true</vlt:propval>"
                                 "<vlt:propval name=\"BaseLocation\">" + server.url("/help/index.html") +
                                 "</vlt:propval></vlt:proplist></vlt:data>";
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.dataObjects["HelpConfiguration"] = help;
    }
    std::size_t sessionGets() const {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            // The comparison adds 1 or 0. A request for the page without the session header, or
            // with another session, is not counted, so a count above zero proves that the session
            // went along.
            count += request.path == "/help/index.html" && request.header(webview::kSessionHeader) == "S-1";
        }
        return count;
    }
};

TEST_F(HelpCenter, TheServersHelpPageIsShownInTheBrowserWindowWithTheSession) {
    CWyvNetApp application(QStringList{"quillon"}, QuillonCommandLine{});
    application.start();
    webview::BrowserProfile profile;
    profile.setSession({QUrl(QString::fromStdString(server.url("/"))), "S-1", {}});
    application.SetBrowserProfile(&profile);
    appframe::CommandTable& commands = application.GetMainFrame()->GetCommands();
    application.InstallApplicationCommands(commands);
    ASSERT_TRUE(commands.execute(appcommands::kHelpCenter));
    CBrowserHelpPages& pages = application.GetHelpPages();
    ASSERT_NE(pages.GetView(), nullptr);
    // The address is set by the time the command returns, but the request reaches the server only
    // while events are processed, hence the wait that follows.
    EXPECT_EQ(pages.GetLastAddress().toString().toStdString(), server.url("/help/index.html"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessionGets() > 0; }, kCommandWaitMs));
    // The profile is declared after the application and so is destroyed before it. Both holders of
    // its pointer are cleared and the view is deleted first, so nothing uses the profile once it
    // has gone.
    application.SetBrowserProfile(nullptr);
    application.GetHelpPages().SetProfile(nullptr);
    delete pages.GetView();
    application.shutDown();
}

}  // namespace
