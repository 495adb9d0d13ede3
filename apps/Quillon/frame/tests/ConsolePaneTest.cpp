// The Debug Messages pane of the designer's main window, offscreen with its page, against the
// stand-in: a debug job's console downloaded in pieces into its local copy, shown as coloured lines
// in file order, filtered by the selected components, its break opening one "Debug Break" window
// that resumes the job, a run's start emptying the pane, and lines read while the page was still
// loading shown once it has.
#include <filesystem>
#include <memory>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>

#include "frame/tests/PageScript.h"

#include "document/tests/DocumentFixture.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "connection/model/ServerList.h"
#include "connection/ui/RunnerHostOnDispatcher.h"
#include "core/model/ClientTempFiles.h"
#include "document/ui/WyvNetDoc.h"
#include "browser/ui/HtmlPageHelper.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "frame/model/ConsoleRules.h"
#include "frame/model/MessageNotice.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/ConsolePane.h"
#include "frame/ui/MainFrame.h"
#include "jobs/model/FlowStatusData.h"
#include "shell/ui/WyvNetApp.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

// Upper limit of a wait, not a delay: the waits end as soon as their condition holds, so only a
// failing test spends it.
constexpr int kConsoleWaitMs = 15000;

// Writes one entry of the console text: CRLF line ends, a tab between name and value. A null
// severity leaves its line out, and the pane then shows the message in black; "Error" shows in
// red.
std::string consoleEntry(const char* component, const char* severity, const char* message) {
    std::string entry = "<Entry>\r\nComponentID\t" + std::string(component) + "\r\n";
    if (severity != nullptr) {
        entry += "Severity\t" + std::string(severity) + "\r\n";
    }
    return entry + "Message\t" + message + "\r\n</Entry>\r\n";
}

class ConsolePane : public testing::Test {
protected:
    // The log-on and the browser profile come before start, and the runner last, since it takes
    // the main frame of the started application.
    ConsolePane() : server(scenario()) {
        primary = shelltest::logOnPrimary(server);
        application.SetBrowserProfile(&profile);
        application.start();
        application.GetMainFrame()->show();
        runner = std::make_unique<CRunnerHostOnDispatcher>(application.dispatcher(), application.GetMainFrame());
    }
    // The runner goes while the dispatcher and the main frame it was given still exist, and the
    // profile is withdrawn only after the shutdown. The server list is one object for the whole
    // process, so it is cleared to keep this test's servers from the next.
    ~ConsolePane() override {
        runner.reset();
        application.shutDown();
        application.SetBrowserProfile(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    static standin::Scenario scenario() {
        standin::Scenario s = shelltest::designerServer("7.5");
        s.methods += ";DownloadPartialFileZipped";
        s.settings.push_back({"FILEENDPOINT", "{self}/vlt/file"});
        standin::Job& job = s.jobs["J1"];
        job.statuses = {11};
        // Pieces that cut entries in the middle: the local copy is whole only at the end.
        job.consolePiece = 45;
        // A job id that would climb out of the user's folder as a path.
        s.jobs["../x"] = job;
        // The copy was taken before J1 got its console, so this job shares only the states and the
        // piece size and has a one-entry console of its own.
        s.jobs["../x"].console = consoleEntry("1:1", nullptr, "climbing");
        // The ids are chosen to be hard to filter: 12:34 begins with 12:3, and the odd one holds
        // braces and a quote, which have a meaning of their own in a style sheet. The last entry
        // is a break, which adds no line to the page.
        job.console = consoleEntry("12:3", "Error", "first <red> line") + consoleEntry("12:3", nullptr, "second line") +
                      consoleEntry("12:34", nullptr, "other component") + consoleEntry("1}x\"{", nullptr, "odd id") +
                      consoleEntry("12:3", "Break", "Stopped at Filter");
        return s;
    }

    // Each call passes the show flag, so it also brings a closed pane back into view. A test that
    // needs the pane to stay closed keeps the pointer instead.
    CConsolePane* pane() {
        return dynamic_cast<CConsolePane*>(
            application.GetMainFrame()->GetWyvNetPane(WyvNetPanes::DebugMessages, WyvNetPanes::PaneShow));
    }
    std::string evaluate(const QString& script) { return frametest::evaluateInPage(*pane()->GetView(), script); }
    // The page's visible lines of text, blank lines left out (a line's closing break makes one).
    std::string visibleLines() {
        // innerText holds only rendered text, so lines hidden by the filter drop out. A message
        // such as "first <red> line" keeps its bracketed word only if the page took it as text and
        // not as markup.
        return evaluate("document.body.innerText.split('\\n').map(function (l) { return l.trim(); })"
                        ".filter(function (l) { return l != ''; }).join('\\n')");
    }
    // The page lives in a process of its own and changes after the call that asked for it, so its
    // text is polled rather than read once.
    bool bodyTextBecomes(const std::string& text) {
        return QTest::qWaitFor([&] { return visibleLines() == text; }, kConsoleWaitMs);
    }
    // The active protocol's run is the job J1 on the primary server.
    CFlowStatusData& activeRun() {
        CMainFrame* frame = application.GetMainFrame();
        if (frame->GetActiveProtocolDocument() == nullptr) {
            try {
                application.OnFileNew();
            } catch (kestrel::Exception& e) {
                ADD_FAILURE() << QString::fromUtf16(e.what()).toStdString();
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetActiveProtocolDocument() != nullptr; }, kConsoleWaitMs));
        CWyvNetDoc* doc = frame->GetActiveProtocolDocument();
        CFlowStatusData& statusData = doc->GetStatusData();
        statusData.SetConnection(primary.get());
        statusData.SetJob(u"J1", u"");
        statusData.SetStatus(2);
        return statusData;
    }
    // The runner's polls download until the server has nothing more; the pane reads after each.
    void downloadConsole(CFlowStatusData& statusData) {
        // The start value differs from the position, so at least one poll is made. Each poll moves
        // position forward by what it fetched, and the loop ends with the first that moves
        // nothing. As position belongs to the fixture, a second call goes on where the first
        // stopped.
        std::uint64_t before = ~0ull;
        while (before != position) {
            before = position;
            try {
                runner->UpdateConsoleWindow(statusData, u"J1", 2, position);
            } catch (kestrel::Exception& e) {
                ADD_FAILURE() << QString::fromUtf16(e.what()).toStdString();
                return;
            }
            // Delivers what the runner posted to the pane, so that the pane reads piece by piece
            // and meets entries cut in the middle.
            QCoreApplication::processEvents();
        }
    }
    std::vector<standin::StatusChange> statusChanges() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().statusChanges;
    }

    // The documents' services, as the program installs its own.
    DocumentTest::FakeServices services;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    webview::BrowserProfile profile;
    // Members are destroyed in reverse order, so the server, the connection and the profile,
    // declared before the application, outlive it.
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
    std::unique_ptr<CRunnerHostOnDispatcher> runner;
    std::uint64_t position = 0;
};

TEST_F(ConsolePane, TheConsoleShowsItsLinesInFileOrderAndTheSelectionFiltersThem) {
    ASSERT_NE(pane(), nullptr);
    ASSERT_NE(pane()->GetView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Debug Console"; }, kConsoleWaitMs));
    // The page's notice, byte for byte as the browser keeps it.
    const std::string empty = appframe::toQString(MessageNotice::Build(0, ConsoleRules::kNoMessagesText, nullptr)).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.body.innerHTML") == empty; }, kConsoleWaitMs));
    EXPECT_TRUE(runner->HasConsolePane()) << "the pane is the runners' console target";

    CFlowStatusData& run = activeRun();
    downloadConsole(run);
    const std::string all = "first <red> line\nsecond line\nother component\nodd id";
    ASSERT_TRUE(bodyTextBecomes(all)) << visibleLines();
    // offsetParent is null for a line that is not displayed, so hidden ones are left out. A class
    // name is C, the component id and the colour: 12:3 in red becomes C12-3red, with a dash for
    // the colon, while } becomes an underscore and its four hex digits, _007D.
    EXPECT_EQ(evaluate("Array.from(document.body.querySelectorAll('div')).filter(function (d) { return d.offsetParent "
                       "!== null; }).map(function (d) { return d.className; }).join(' ')"),
              "C12-3red C12-3black C12-34black C1_007Dx_0022_007Bblack")
        << "one class per component and colour; the odd id makes a selector of safe characters only";
    // Read back from the sheet as the browser parsed it: a raw } in a selector would have broken
    // its rule, and the four pairs would not match.
    EXPECT_EQ(evaluate("Array.from(document.styleSheets[0].cssRules).map(function (r) { return r.selectorText + '=' + "
                       "r.style.color; }).join(' ')"),
              ".C12-3red=red .C12-3black=black .C12-34black=black .C1_007Dx_0022_007Bblack=black");

    // Selecting 12:3 keeps its two sources and hides the longer id; no selection shows all again.
    struct Case {
        const char* why;
        std::vector<const char16_t*> selected;
        std::string shown;
    };
    const Case cases[] = {
        {"the component's lines of both colours", {u"12:3"}, "first <red> line\nsecond line"},
        {"a selection with no lines shows the notice",
         {u"99:1"},
         "The selected components do not have any messages to display.\nTo view debug messages, click in an "
         "empty area in the workspace or select components that contain debug messages."},
        {"nothing selected shows all", {}, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The filter of the case before is dropped first; the last case then applies an empty one,
        // which shows all the lines.
        pane()->GetView()->ClearFilter();
        for (const char16_t* id : c.selected) {
            pane()->GetView()->AddFilter(ConsoleRules::FilterOf(id));
        }
        pane()->GetView()->ApplyFilter();
        EXPECT_TRUE(bodyTextBecomes(c.shown)) << visibleLines();
    }

    // An update of a job that is not the active protocol's changes nothing.
    pane()->Update(kestrel::WideString(u"OTHER"), 2);
    EXPECT_EQ(pane()->GetJobId(), kestrel::WideString(u"J1"));
    EXPECT_TRUE(bodyTextBecomes(all));

    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        pane()->grab().save(QDir(folder).filePath("console-pane.png"));
    }

    // Another protocol window, without a run, empties the pane.
    CWyvNetDoc* running = application.GetMainFrame()->GetActiveProtocolDocument();
    application.OnFileNew();
    ASSERT_TRUE(QTest::qWaitFor([&] { return application.GetMainFrame()->GetActiveProtocolDocument() != running; }, kConsoleWaitMs));
    // With no node linked, the pane goes by the active document, which now has no job: its lines
    // go and its job id becomes empty.
    pane()->SetLinkNode(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("document.body.innerHTML") == empty; }, kConsoleWaitMs));
    EXPECT_EQ(pane()->GetJobId(), kestrel::WideString(u""));

    // A run that starts empties the pane and reads its console from the start again.
    application.dispatcher().post(application.dispatcher().targetOf(pane()), CRunnerHostOnDispatcher::ConsoleClear{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("document.body.innerHTML") == empty; }, kConsoleWaitMs));
    EXPECT_EQ(pane()->GetReadPosition(), 0);
}

// Both cases go from the protocol window to a page and back, and must leave the protocol window
// active, since the next case starts from it.
TEST_F(ConsolePane, APageWindowInFrontEmptiesThePaneShownOrNotAndLeavesNoCurrentNode) {
    CConsolePane* console = pane();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Debug Console"; }, kConsoleWaitMs));
    const std::string empty = appframe::toQString(MessageNotice::Build(0, ConsoleRules::kNoMessagesText, nullptr)).toStdString();
    CFlowStatusData& run = activeRun();
    downloadConsole(run);
    const std::string all = "first <red> line\nsecond line\nother component\nodd id";
    ASSERT_TRUE(bodyTextBecomes(all)) << visibleLines();
    CMainFrame* frame = application.GetMainFrame();
    struct Case {
        bool shown;
        const char* why;
    };
    const Case cases[] = {{true, "the pane in view"}, {false, "the pane closed, which follows no window"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CWyvNetDoc* protocol = frame->GetActiveProtocolDocument();
        ASSERT_NE(protocol, nullptr);
        if (!c.shown) {
            frame->HidePane(WyvNetPanes::DebugMessages);
            ASSERT_FALSE(console->isVisible());
        }
        CHtmlPageHelper::ShowWelcomePage();
        CWyvNetHtmlDoc* welcome = CHtmlPageHelper::GetWelcomePage();
        ASSERT_NE(welcome, nullptr);
        for (appframe::ChildFrame* child : frame->GetMdiArea().frames()) {
            if (qobject_cast<CChildHtmlFrame*>(child) != nullptr) {
                frame->GetMdiArea().setActiveSubWindow(child);
            }
        }
        // Uses the kept pointer, because pane() would show the pane again and spoil the closed
        // case.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frametest::evaluateInPage(*console->GetView(), "document.body.innerHTML") == empty; },
                                    kConsoleWaitMs));
        EXPECT_EQ(frame->GetLinkNode(), nullptr) << "the parameter panes show no node";
        // Back to the protocol window, the pane in view: the run's next news reads its lines again.
        for (appframe::ChildFrame* child : frame->GetMdiArea().frames()) {
            if (qobject_cast<CChildHtmlFrame*>(child) == nullptr) {
                frame->GetMdiArea().setActiveSubWindow(child);
            }
        }
        ASSERT_EQ(frame->GetActiveProtocolDocument(), protocol);
        frame->GetWyvNetPane(WyvNetPanes::DebugMessages, WyvNetPanes::PaneShow);
        // No new download is needed, as the local copy is still complete. That all four lines
        // return shows that emptying the pane also set its read position back; otherwise it would
        // find nothing new to read.
        console->Update(kestrel::WideString(u"J1"), 2);
        ASSERT_TRUE(bodyTextBecomes(all)) << visibleLines();
    }
}

// A run that shows the pane itself reads the console while the pane's page is still loading: the
// page, once loaded, shows those lines all the same.
TEST_F(ConsolePane, LinesReadWhileThePageLoadsAreShownOnceItHasLoaded) {
    CFlowStatusData& run = activeRun();
    downloadConsole(run);
    CConsolePane* shown = pane();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->GetView()->IsLoading()) << "the page loads in its own time";
    // Called without a wait after the pane was fetched, since a turn of the event loop could
    // finish the loading and the case would be missed. The lines read here have to be kept until
    // the page can take them.
    shown->Update(kestrel::WideString(u"J1"), 2);
    EXPECT_GT(shown->GetReadPosition(), 0) << "read before the page is there";
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Debug Console"; }, kConsoleWaitMs));
    EXPECT_TRUE(bodyTextBecomes("first <red> line\nsecond line\nother component\nodd id")) << visibleLines();
}

TEST_F(ConsolePane, TheBreakOpensOneDebugBreakWindowThatResumesTheJob) {
    ASSERT_NE(pane(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Debug Console"; }, kConsoleWaitMs));
    CFlowStatusData& run = activeRun();
    downloadConsole(run);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane()->GetReadPosition() > 0; }, kConsoleWaitMs));
    EXPECT_EQ(evaluate("document.body.innerText").find("Stopped"), std::string::npos) << "the break adds no line";

    const std::u16string endpoint = server.wideUrl("/vlt/runner");
    // Puts a stop notice for J1 into the dispatcher's queue and has it delivered at once. The
    // notice carries no break text; the window takes that from the Break entry the pane has read.
    const auto stopped = [&] {
        application.dispatcher().post(application.dispatcher().targetOf(pane()),
                                      CRunnerHostOnDispatcher::DebuggerStopped{kestrel::WideString(endpoint.c_str()),
                                                                               kestrel::WideString(u"J1")});
        QCoreApplication::processEvents();
    };
    stopped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane()->GetResumeDialog() != nullptr; }, kConsoleWaitMs));
    // A QPointer turns null when its object is deleted, which is how the test sees the window go.
    QPointer<CDebugResumeDialog> dialog = pane()->GetResumeDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Debug Break");
    EXPECT_EQ(static_cast<QTextEdit*>(dialog->GetDlgItem(CDebugResumeDialog::IDC_MESSAGE))->toPlainText().toStdString(),
              "Stopped at Filter");
    stopped();
    EXPECT_EQ(pane()->GetResumeDialog(), dialog.data()) << "one window at a time";

    dialog->OnOK();
    // Qt holds deferred deletions back until control returns to the event loop; sending them here
    // removes the closed window now, so that the next two checks see it gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(pane()->GetResumeDialog(), nullptr);
    // One change only, though two stop notices came: J1 is set back to state 2, running.
    const std::vector<standin::StatusChange> changes = statusChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].job, "J1");
    EXPECT_EQ(changes[0].status, 2);

    // The same break again, with nothing read since: no window.
    stopped();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane()->GetResumeDialog(), nullptr);
}

TEST_F(ConsolePane, AJobIdIsOneFolderOfTheLocalCopyThatNeverClimbsOutOfIt) {
    CFlowStatusData& run = activeRun();
    std::uint64_t offset = 0;
    // One poll is enough here: the first piece creates the folder and the file. The offset is a
    // local one, so the fixture's position for J1 stays untouched.
    runner->UpdateConsoleWindow(run, u"../x", 2, offset);
    EXPECT_GT(offset, 0u);
    const std::filesystem::path copy = appframe::toQString(CRunnerHostOnDispatcher::ConsoleFilePath(u"../x")).toStdString();
    kestrel::WideString temporary;
    CClientTempFiles::GetTemporaryFilePath(temporary);
    const std::filesystem::path root = appframe::toQString(temporary).toStdString();
    EXPECT_TRUE(std::filesystem::exists(copy));
    // Three steps up from the file, past the job's folder and one folder between, must reach the
    // root. Were the id used as a path, root/a/../x/file would give root/a instead, since
    // parent_path works on the text alone.
    EXPECT_EQ(copy.parent_path().parent_path().parent_path(), root) << copy;
    // The slash is replaced by an underscore, so the two dots are part of an ordinary name and no
    // longer mean the folder above.
    EXPECT_EQ(copy.parent_path().filename(), ".._x");
    // The mask keeps the permission bits of owner, group and others and drops special ones such as
    // the sticky bit; equality with owner_all then means 0700.
    EXPECT_EQ(std::filesystem::status(copy.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << "the job's folder is the user's alone";
}

}  // namespace
