// Tests of the dialogs that reach a server, driven as a user drives them: the server connection
// dialog (OK against the stand-in, the test on its worker, halting), the login and welcome dialogs,
// the styled list and the history combo box.
#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "dialogs/ui/AboutDlg.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/controls/HistoryComboBox.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "dialogs/controls/ui/NumericSpinButton.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/LoginUserInfo.h"
#include "dialogs/ui/NewServerDlg.h"
#include "dialogs/ui/OptionsDlg.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "dialogs/ui/ServerLoginDlg.h"
#include "StandIn/StandIn.h"
#include "dialogs/controls/StyledListCtrl.h"
#include "dialogs/ui/WelcomeDlg.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/Application.h"
#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "kestrel/Constants.h"
#include "zqcore/Registry.h"

namespace {

// The longest a wait may take, in milliseconds. QTest::qWaitFor returns as soon as its condition
// holds, so the full time is spent only when the condition fails.
constexpr int kWaitMs = 10000;

kestrel::WideString wideOf(const char* text) { return appframe::toWideString(QString::fromUtf8(text)); }

// Reads the history straight from the registry, so the tests check what was really written rather
// than what a dialog holds. A missing key and a missing value both give an empty list.
std::vector<kestrel::WideString> storedServers() {
    zqRegistry registry;
    std::vector<kestrel::WideString> servers;
    registry.Connect(zqRegistry::keyCurrentUser);
    if (registry.Open(CQNRegistryKeys::GetInstance().GetServersKey().c_str(), zqRegistry::AccessAll)) {
        registry.GetValue(u"HTTPServers", servers);
    }
    return servers;
}

// The key is created if it is missing. The ASSERT macros need a function that returns void, and a
// failure here leaves only this helper, not the test that called it.
void storeServers(const std::vector<kestrel::WideString>& servers) {
    zqRegistry registry;
    registry.Connect(zqRegistry::keyCurrentUser);
    ASSERT_TRUE(registry.Create(CQNRegistryKeys::GetInstance().GetServersKey().c_str(), 0, zqRegistry::AccessAll));
    ASSERT_TRUE(registry.SetValue(u"HTTPServers", servers));
}

// Gives an empty string when the main key cannot be opened or holds no endpoint.
kestrel::WideString storedEndpoint() {
    zqRegistry registry;
    kestrel::WideString endpoint;
    registry.Connect(zqRegistry::keyCurrentUser);
    if (registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll)) {
        registry.GetValue(VLT_SERVERENDPOINT, endpoint);
    }
    return endpoint;
}

// Tests that read the endpoint back need this key to exist, because storedEndpoint opens the key
// and does not create it.
void makeMainKey() {
    zqRegistry registry;
    registry.Connect(zqRegistry::keyCurrentUser);
    registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
}

// Every page answers at once, except that the version page waits for the gate when it is set.
class SlowNet : public iServerTestNet {
public:
    // The delay is shared with the fixture: the test's thread sets it while a worker reads it,
    // hence the atomic. The shared pointer keeps it alive for a worker that outlasts the test's
    // own use of it.
    explicit SlowNet(std::shared_ptr<std::atomic<int>> versionDelayMs) : m_delay(std::move(versionDelayMs)) {}
    bool ResolveHostName(const kestrel::NarrowString&, std::uint32_t& address, kestrel::NarrowString& ip,
                         kestrel::WideString&) override {
        address = 0x0100007F;
        ip = "127.0.0.1";
        return true;
    }
    bool Ping(const kestrel::NarrowString&, int, kestrel::WideString& text, bool& skipped) override {
        skipped = false;
        text = u"Reply";
        return true;
    }
    bool ReadUrl(const kestrel::WideString& url, std::uint32_t, std::uint32_t, std::vector<kestrel::NarrowString>& lines,
                 kestrel::WideString&) override {
        // Pages are told apart by a part of their address, and the first match wins. An address
        // that matches none gets a plain line, so no page fails.
        const QString page = appframe::toQString(url);
        if (page.contains(QStringLiteral("version&format"))) {
            // The delay is read at each request, so a test may change it after the dialog has been
            // built. The sleep blocks the calling thread and stands for a page that is slow to
            // answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delay->load()));
            lines.emplace_back("9.1");
        } else if (page.contains(QStringLiteral("availability_gui"))) {
            // These two lines feed the resource level row: the text becomes its last column, and
            // the colour becomes the cell's background in a paler shade.
            lines.emplace_back("availability.text: Normal");
            lines.emplace_back("availability.color: #FF0000");
        } else if (page.contains(QStringLiteral("Registry"))) {
            lines.emplace_back("<SSLROOT>https://srv:9943</SSLROOT>");
        } else {
            lines.emplace_back("locator");
        }
        return true;
    }
    bool GetListedProperty(const kestrel::NarrowString&, const kestrel::WideString&, kestrel::WideString& value) override {
        value = u"https://srv:9943";
        return true;
    }
    // Succeeds without touching the facts, so they keep the values the caller gave them.
    bool TestLocator(const kestrel::WideString&, LocatorFacts&) override { return true; }
    void TestClientCompatibility(const kestrel::WideString&, const kestrel::WideString&, CompatibilityFacts& facts) override {
        // The same version that the version page reports and that the polling test gives as the
        // client's version.
        facts.serverVersion = u"9.1";
    }

private:
    std::shared_ptr<std::atomic<int>> m_delay;
};

// Gives each test a fresh application, the main registry key and a network that answers from
// memory, so the dialog's Test button reaches no real server.
class ServerDialogs : public testing::Test {
protected:
    ServerDialogs() : delay(std::make_shared<std::atomic<int>>(0)) {
        makeMainKey();
        // The lambda holds its own copy of the shared pointer, so each net it makes reads the
        // delay that the test sets through the fixture.
        CNewServerDlg::SetTestNetFactory([d = delay] { return std::make_unique<SlowNet>(d); });
    }
    ~ServerDialogs() override {
        // The workers are stopped while the application and the delay still exist: members are
        // destroyed only after this body has run. The factory is static, so it must be taken back
        // or it would serve later tests.
        CNewServerDlg::StopAllTests();
        CNewServerDlg::SetTestNetFactory(nullptr);
    }

    // Declared before delay, so it is built first and destroyed last.
    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    std::shared_ptr<std::atomic<int>> delay;
};

// The text is emptied first because the dialog opens with a server already in the box. Real key
// events then go through the line edit as a user's typing would.
void typeServer(CNewServerDlg& dialog, const QString& text) {
    dialog.GetServerCombo()->setEditText(QString());
    QTest::keyClicks(dialog.GetServerCombo()->lineEdit(), text);
}

}  // namespace

TEST_F(ServerDialogs, DroppingTheServerListDownShowsHowToRemoveAnEntryUntilItCloses) {
    storeServers({wideOf("alpha"), wideOf("beta")});
    CMainFrame frame(QSize(1024, 768), true);
    // A known text is put in the pane first, so that the hint has something to replace.
    frame.GetHotStatusBar()->SetPaneText(0, QStringLiteral("Ready"));
    CNewServerDlg dialog(true);
    dialog.m_currentServer = u"https://alpha:9943/veltrane/locator";
    // DoModal does not return until the dialog ends, so the steps are handed over beforehand and
    // run while it is open. They have to end with a click that closes the dialog, or DoModal would
    // not come back.
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(frame.GetHotStatusBar()->GetPaneText(0), QStringLiteral("Ready"));
        dialog.GetServerCombo()->showPopup();
        EXPECT_EQ(frame.GetHotStatusBar()->GetPaneText(0),
                  QStringLiteral("Choose a server (Note: press Delete to remove an item from the list)"));
        dialog.GetServerCombo()->hidePopup();
        // The pane ends up empty; the earlier text Ready is not put back.
        EXPECT_EQ(frame.GetHotStatusBar()->GetPaneText(0), QString()) << "closing the list takes the hint away";
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    // The hint was checked inside the steps; here it is only left to see that Cancel ended the
    // dialog.
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

TEST_F(ServerDialogs, OkAcceptsTheStandInAndRemembersIt) {
    // One stored server lets the test see both what happens to an old entry and where the new one
    // goes.
    storeServers({wideOf("https://old:9943/veltrane/locator")});
    standin::StandIn server;
    const QString endpoint = QString::fromStdString(server.url("/veltrane/locator"));
    CNewServerDlg dialog(true);
    dialog.m_currentServer = u"https://old:9943/veltrane/locator";
    // The current server is allowed here, as the case with a false flag is tried on a dead server
    // further down.
    dialog.m_allowCurrentServer = true;
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Active Server Location"));
        // The stored endpoint is shown in short form: the scheme, the port 9943 and the path are
        // left out, and only the host remains.
        EXPECT_EQ(dialog.GetServerCombo()->currentText(), QStringLiteral("old"));
        // There are no details to show until a test has been run.
        EXPECT_FALSE(dialog.GetDlgItem(CNewServerDlg::IDC_DETAILS)->isEnabled());
        dialogtest::saveShot(dialog, "newserver-collapsed");
        typeServer(dialog, endpoint);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // The accepted endpoint has to be in two places: the dialog's field for the caller and the
    // registry for the next start.
    EXPECT_EQ(appframe::toQString(dialog.m_serverEndpoint), endpoint);
    EXPECT_EQ(dialog.m_compatAction, 1);
    EXPECT_EQ(appframe::toQString(storedEndpoint()), endpoint);
    const std::vector<kestrel::WideString> servers = storedServers();
    ASSERT_EQ(servers.size(), 2u);
    // The history is written back in the form the box shows, so the old entry is now stored as its
    // bare host. The new server is added after it, not in front.
    EXPECT_EQ(appframe::toQString(servers[0]), QStringLiteral("old"));
    EXPECT_EQ(appframe::toQString(servers[1]), endpoint);
}

// With the main window open the accepted server goes to its jobs pane first (which has no jobs to
// release until the jobs window comes), and the dialog ends as without a main window.
TEST_F(ServerDialogs, OkWithTheMainWindowOpenAcceptsTheServerPastItsJobsPane) {
    standin::StandIn server;
    const QString endpoint = QString::fromStdString(server.url("/veltrane/locator"));
    CMainFrame frame(QSize(1024, 768), true);
    // PaneCreate makes the pane if there is none yet. The dialog then finds a jobs pane in the
    // main window when the server is accepted.
    ASSERT_NE(frame.GetWyvNetPane(WyvNetPanes::Jobs, WyvNetPanes::PaneCreate), nullptr);
    CNewServerDlg dialog(true);
    dialog.m_currentServer = u"https://old:9943/veltrane/locator";
    dialogtest::whenModal([&](QDialog&) {
        typeServer(dialog, endpoint);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(appframe::toQString(dialog.m_serverEndpoint), endpoint);
    EXPECT_EQ(appframe::toQString(storedEndpoint()), endpoint);
}

TEST_F(ServerDialogs, OkOnADeadServerNamesItAndStaysOpen) {
    // The object is kept for the whole test because it stands behind the port number used below;
    // connections to that port are refused.
    const standin::RefusingPort refusing;
    const int port = refusing.port();
    CNewServerDlg dialog(false);
    dialog.m_currentServer = u"https://current:9943/veltrane/locator";
    // One answer for each message box expected, in order. They must be in place before DoModal,
    // because a box opened by OK waits for its answer.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}, {QMessageBox::Ok, false}});
    dialogtest::whenModal([&](QDialog&) {
        // The constructor's argument picks the wording: false asks for a protocol database to add,
        // true for a change of the active server.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Protocol Database"));
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CNewServerDlg::IDC_LABEL))->text(),
                  QStringLiteral("Quillon protocol database to add:"));
        // The bare host expands to the current endpoint, and the dialog was not told to allow the
        // current server, so this OK is refused before any connection is tried.
        typeServer(dialog, QStringLiteral("current"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        typeServer(dialog, QStringLiteral("http://127.0.0.1:%1").arg(port));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        // Asked while the dialog is still modal, since after DoModal it would be hidden whatever
        // OK had done.
        EXPECT_TRUE(dialog.isVisible());
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Already connected to https://current:9943/veltrane/locator"));
    // Only the beginning is compared: the rest of the message quotes an error that depends on the
    // system. The server is named as it was typed, with scheme and port.
    EXPECT_TRUE(answers.asked()[1].text.startsWith(
        QStringLiteral("Unable to connect to the specified server http://127.0.0.1:%1\n").arg(port)))
        << answers.asked()[1].text.toStdString();
}

// A failure raised while OK tests the typed server is reported and the dialog stays open: ending
// with OK then would hand the caller an empty endpoint.
TEST_F(ServerDialogs, AFailureWhileOkTestsTheServerIsReportedAndTheDialogStays) {
    // The dialog calls its own virtual function to test a server, so overriding it is enough to
    // make OK fail at that point. The inherited constructors let the test build it like the real
    // dialog.
    struct FailingServerDlg : CNewServerDlg {
        using CNewServerDlg::CNewServerDlg;
        bool TestAndRegisterConnection(const kestrel::WideString&, kestrel::WideString&) override {
            throw kestrel::Exception(u"the connection test failed");
        }
    };
    FailingServerDlg dialog(true);
    dialog.m_currentServer = u"https://current:9943/veltrane/locator";
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    dialogtest::whenModal([&](QDialog&) {
        typeServer(dialog, QStringLiteral("other"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        EXPECT_TRUE(dialog.isVisible());
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // The exception must not leave a half-accepted server behind, so the endpoint for the caller
    // is still empty.
    EXPECT_TRUE(dialog.m_serverEndpoint.isEmpty());
    ASSERT_EQ(answers.asked().size(), 1u);
    // The exception's own text is what the user gets to read, unchanged.
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("the connection test failed"));
}

// Follows one test from the click to the polling: the details open, the stages fill the list, the
// buttons come back, and Cancel closes the dialog while the worker is still polling.
TEST_F(ServerDialogs, TheTestFillsTheListAndPollsUntilCancelled) {
    CNewServerDlg dialog(true);
    dialog.m_currentServer = u"https://srv:9943/veltrane/locator";
    dialog.m_clientVersion = u"9.1";
    dialogtest::whenModal([&](QDialog&) {
        // Taken before the click, since starting a test opens the details and makes the dialog
        // taller.
        const int collapsed = dialog.height();
        dialogtest::click(dialog.GetDlgItem(CNewServerDlg::IDC_TEST));
        EXPECT_GT(dialog.height(), collapsed);
        CStyledListCtrl* list = dialog.GetTestList();
        // The buttons come back when the test starts polling.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.GetDlgItem(CNewServerDlg::IDC_TEST)->isEnabled(); }, kWaitMs));
        // One row for each stage. The row numbers used below rely on the order of the stages, so a
        // new stage before the fifth would move them.
        ASSERT_EQ(list->GetItemCount(), 8);
        EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Resolve host name srv"));
        // The space at the end is part of the label.
        EXPECT_EQ(list->GetItemText(4, 0), QStringLiteral("Server resource level "));
        EXPECT_EQ(list->GetItemText(4, 1), QStringLiteral("OK"));
        EXPECT_EQ(list->GetItemText(4, 2), QStringLiteral("Normal"));
        // The page named #FF0000. Each part is averaged with 255 and rounded down, so red stays
        // 255 and the two zeros become 127.
        EXPECT_EQ(list->ResolveCell(4, 2, false).bkColor, ListRgb(255, 127, 127));
        // The result column of a passed stage is written in green.
        EXPECT_EQ(list->ResolveCell(0, 1, false).textColor, ListRgb(51, 204, 51));
        EXPECT_TRUE(dialog.GetTestLog().getLength() > 0);
        // Now that there is a result, the details can be folded and unfolded; before the first
        // test this button is disabled.
        EXPECT_TRUE(dialog.GetDlgItem(CNewServerDlg::IDC_DETAILS)->isEnabled());
        dialogtest::saveShot(dialog, "newserver-tested");
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
        // The dialog closes at the click and does not wait for the polling to finish.
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // The polling worker sees the halt at once and ends.
    CNewServerDlg::StopAllTests();
}

TEST_F(ServerDialogs, CancelWhileAStageWaitsClosesAtOnceAndTheWorkerEndsAlone) {
    // Long enough for the worker to be still asleep in the version page when Cancel is clicked and
    // the dialog is destroyed.
    delay->store(1500);
    // Held by pointer so that the test can destroy the dialog itself while the worker is still
    // running.
    auto dialog = std::make_unique<CNewServerDlg>(true);
    dialog->m_currentServer = u"https://srv:9943/veltrane/locator";
    dialogtest::whenModal([&](QDialog&) {
        dialogtest::click(dialog->GetDlgItem(CNewServerDlg::IDC_TEST));
        // Three rows show that the worker is under way. Without this wait Cancel could come before
        // the test had really begun.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GetTestList()->GetItemCount() >= 3; }, kWaitMs));
        dialogtest::click(dialog->GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog->DoModal(), CQuillonBaseDlg::IDCANCEL);
    // The count has to be read now, because the list goes with the dialog in the next step.
    const int rows = dialog->GetTestList()->GetItemCount();
    // The dialog goes while the worker still waits on its page; what it reports later is dropped.
    dialog.reset();
    // Runs the event loop for a moment without the dialog, while the worker is most likely still
    // in its sleep.
    QTest::qWait(50);
    CNewServerDlg::StopAllTests();
    // Handles what is still queued for this thread after the workers were stopped. A report that
    // still went to the destroyed dialog would show itself here.
    QCoreApplication::processEvents();
    EXPECT_GE(rows, 3);
}

TEST_F(ServerDialogs, ANewTestHaltsThePreviousOne) {
    delay->store(300);
    CNewServerDlg dialog(true);
    dialog.m_currentServer = u"https://srv:9943/veltrane/locator";
    // The results are kept in variables and checked after DoModal. An ASSERT that failed inside
    // the steps would leave them before the click on Cancel, and the dialog would stay open.
    bool firstUnderWay = false;
    int rowsAfterTheNewStart = -1;
    bool secondEnded = false;
    int rowsAtTheEnd = -1;
    QString firstRow;
    dialogtest::whenModal([&](QDialog&) {
        dialogtest::click(dialog.GetDlgItem(CNewServerDlg::IDC_TEST));
        // The first test has to have rows of its own, or the empty list seen after the new start
        // would prove nothing.
        firstUnderWay = QTest::qWaitFor([&] { return dialog.GetTestList()->GetItemCount() >= 3; }, kWaitMs);
        // A new test may begin while the old one waits: the dialog halts it first.
        dialog.OnBnClickedTestserver();
        // Read straight after the new start, before the event loop runs again, so the second test
        // cannot have added a row yet. The handler is called directly because the Test button is
        // disabled during a test.
        rowsAfterTheNewStart = dialog.GetTestList()->GetItemCount();
        secondEnded = QTest::qWaitFor([&] { return dialog.GetDlgItem(CNewServerDlg::IDC_TEST)->isEnabled(); }, kWaitMs);
        // Longer than the 300 ms delay, so the halted worker has woken by now. If it still
        // reported its stages, the list would hold more than eight rows.
        QTest::qWait(400);
        rowsAtTheEnd = dialog.GetTestList()->GetItemCount();
        firstRow = dialog.GetTestList()->GetItemText(0, 0);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    ASSERT_TRUE(firstUnderWay);
    EXPECT_EQ(rowsAfterTheNewStart, 0) << "the first test's rows went with it";
    ASSERT_TRUE(secondEnded);
    EXPECT_EQ(rowsAtTheEnd, 8) << "only the second test's stages, once each";
    // The first row belongs to the first stage again, so the second test filled the list from its
    // start.
    EXPECT_EQ(firstRow, QStringLiteral("Resolve host name srv"));
}

TEST(ServerLoginDlg, RefusesAnEmptyNameAndSplitsDomainAndUser) {
    CServerLoginDlg dialog(wideOf("user"), wideOf("dom"), wideOf("srv:9943"), wideOf(""), 1, false);
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    dialogtest::whenModal([&](QDialog&) {
        auto* name = static_cast<QLineEdit*>(dialog.GetDlgItem(CServerLoginDlg::IDC_USERNAME));
        // The dialog gets the user and the domain apart and shows them joined in one box. The
        // steps below check the way back, from one box to two parts.
        EXPECT_EQ(name->text(), QStringLiteral("dom\\user"));
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CServerLoginDlg::IDC_HEADER))->text(),
                  QStringLiteral("Login to server srv:9943"));
        EXPECT_TRUE(static_cast<QCheckBox*>(dialog.GetDlgItem(CServerLoginDlg::IDC_SAVE_PASSWORD))->isChecked());
        // Visibility is asked while the dialog is open, because a child of a hidden dialog counts
        // as not visible in any case.
        EXPECT_FALSE(dialog.GetDlgItem(CQuillonBaseDlg::IDHELP)->isVisible());
        dialogtest::saveShot(dialog, "serverlogin");
        name->clear();
        // With the box empty, OK shows the complaint and keeps the dialog open. The single
        // prepared answer closes that box.
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        EXPECT_TRUE(dialog.isVisible());
        // Typed with a slash although the box showed a backslash: either one separates the domain
        // from the user.
        QTest::keyClicks(name, QStringLiteral("corp/alice"));
        QTest::keyClicks(static_cast<QLineEdit*>(dialog.GetDlgItem(CServerLoginDlg::IDC_PASSWORD)),
                         QStringLiteral("secret"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Your username cannot be blank"));
    LoginUserInfo request;
    // The answers are taken only after OK has ended the dialog. They fill a request that started
    // out empty, so its three fields come from what was typed.
    dialog.TakeAnswers(request);
    EXPECT_EQ(appframe::toQString(request.domain), QStringLiteral("corp"));
    EXPECT_EQ(appframe::toQString(request.userName), QStringLiteral("alice"));
    EXPECT_EQ(appframe::toQString(request.password), QStringLiteral("secret"));
}

// Both the prompt text and the flag for all servers are set, so the heading shows which of them
// comes first.
TEST(ServerLoginDlg, TheTitleWinsOverAllServers) {
    LoginUserInfo request;
    request.promptText = u"Session has expired.  Please login again";
    request.updateAllServers = true;
    CServerLoginDlg dialog(request);
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CServerLoginDlg::IDC_HEADER))->text(),
                  QStringLiteral("Session has expired.  Please login again"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

TEST(WelcomeDlg, OkStoresTheEndpointOfABareHost) {
    // The dialog stores its endpoint under the main key, and this test runs without the fixture
    // that would have made it.
    makeMainKey();
    CWelcomeDlg dialog;
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Welcome to Quillon Client"));
        dialogtest::saveShot(dialog, "welcome");
        QTest::keyClicks(static_cast<QLineEdit*>(dialog.GetDlgItem(CWelcomeDlg::IDC_SERVER)), QStringLiteral("srv"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(appframe::toQString(storedEndpoint()), QStringLiteral("https://srv:9943/veltrane/locator"));
}

TEST(HistoryComboBox, DeleteOnTheOpenListRewritesTheHistory) {
    // The store starts empty, so the four names found in it later can only come from the box's own
    // entries.
    storeServers({});
    xxComboBox combo;
    // Where the history is kept. The box uses this key and value when a deletion rewrites the
    // list.
    combo.registryKey = CQNRegistryKeys::GetInstance().GetServersKey();
    combo.registryValue = u"HTTPServers";
    for (const char* entry : {"a", "b", "c", "d", "e"}) {
        combo.addItem(QString::fromLatin1(entry));
    }
    combo.show();
    combo.setCurrentIndex(4);
    combo.showPopup();
    // Delete acts on the row highlighted in the open list, so the test moves the highlight there
    // itself.
    combo.view()->setCurrentIndex(combo.model()->index(4, 0));
    QTest::keyClick(combo.view(), Qt::Key_Delete);
    EXPECT_EQ(combo.count(), 4);
    // The last of five entries was removed, so the selection moves back from 4 to 3, the new last
    // entry.
    EXPECT_EQ(combo.currentIndex(), 3);
    const std::vector<kestrel::WideString> servers = storedServers();
    // The whole list is written again after the deletion, which is why all four remaining entries
    // are in a store that held none.
    ASSERT_EQ(servers.size(), 4u);
    EXPECT_EQ(appframe::toQString(servers[3]), QStringLiteral("d"));
    combo.hidePopup();
    // With the list closed, Delete edits the text.
    combo.setEditText(QStringLiteral("xy"));
    // Delete removes the character after the cursor, so from position 0 it takes the x of xy and
    // leaves y.
    combo.lineEdit()->setCursorPosition(0);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(combo.currentText(), QStringLiteral("y"));
    // The key edited the text only; the entries are as they were.
    EXPECT_EQ(combo.count(), 4);
}

TEST(HistoryComboBox, WithACallbackTheStoreIsUntouched) {
    storeServers({wideOf("a"), wideOf("b")});
    // Declared before the box that holds a pointer to it, so it is destroyed after the box.
    struct Recorder : xxComboBoxCallback {
        QStringList deleted;
        void OnDeleteItem(const kestrel::WideString& text) override { deleted << appframe::toQString(text); }
    } recorder;
    xxComboBox combo(nullptr, &recorder);
    // The key and value are set as in the test above, so the store would be rewritten if the
    // callback did not take over.
    combo.registryKey = CQNRegistryKeys::GetInstance().GetServersKey();
    combo.registryValue = u"HTTPServers";
    combo.addItem(QStringLiteral("a"));
    combo.show();
    combo.showPopup();
    combo.view()->setCurrentIndex(combo.model()->index(0, 0));
    QTest::keyClick(combo.view(), Qt::Key_Delete);
    combo.hidePopup();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(recorder.deleted, QStringList{QStringLiteral("a")});
    // The entry has gone from the box and the callback has its text, but the store still has both
    // names: with a callback, keeping the history is the owner's task.
    EXPECT_EQ(storedServers().size(), 2u);
}

TEST(StyledListCtrl, ItemDataColumnsAndStylesThroughTheWidget) {
    CStyledListCtrl list;
    list.InsertColumn(0, QStringLiteral("A"));
    list.InsertItem(0, QStringLiteral("plain"));
    list.InsertItem(1, QStringLiteral("with data"), 7);
    // An item inserted without data reads as 0 and cannot be given any later: SetItemData returns
    // false and the value stays 0. Data has to come with InsertItem.
    EXPECT_EQ(list.GetItemData(0), 0);
    EXPECT_FALSE(list.SetItemData(0, 5));
    EXPECT_EQ(list.GetItemData(0), 0);
    // The search returns the row, not the data: 7 belongs to the second item, which is row 1.
    EXPECT_EQ(list.FindItemData(7), 1);
    list.InsertColumn(1, QStringLiteral("B"));
    list.SetItemText(1, 1, QStringLiteral("b"));
    // The row gives italic and blue, the cell adds bold. Cell (1, 1) must come out with all three,
    // so a cell's style adds to its row's style and does not replace it.
    list.SetRowStyle(1, LS_ITALIC | LS_TEXTCOLOR);
    list.SetRowTextColor(1, ListRgb(0, 0, 255));
    list.SetCellStyle(1, 1, LS_BOLD);
    const ResolvedCellStyle cell = list.ResolveCell(1, 1, false);
    EXPECT_EQ(cell.textColor, ListRgb(0, 0, 255));
    ASSERT_NE(cell.font, nullptr);
    // 700 is the usual weight of a bold font.
    EXPECT_EQ(cell.font->weight, 700);
    EXPECT_TRUE(cell.font->italic);
    // The list has columns 0 and 1, so column 2 is the first one out of range. It is refused with
    // an exception rather than ignored.
    EXPECT_THROW(list.SetCellStyle(1, 2, LS_BOLD), std::out_of_range);
    // Sorting is by the owner's data with this list's own comparison.
    list.SortItems([](std::intptr_t a, std::intptr_t b) { return a > b ? -1 : a < b ? 1 : 0; });
    // The comparison puts larger data first. The items hold 0 and 7, so the second one moves to
    // the top.
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("with data"));
    // Columns go from the last to the first, so the index of the remaining one does not change.
    // Once no column is left, the rows are gone too.
    list.DeleteColumn(1);
    list.DeleteColumn(0);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(AboutDlg, ShowsTheVersionAndAltClickListsTheFourEndpointsAndAPlainClickOpensTheHomePage) {
    // The server list is one object for the whole process, so servers left by another test would
    // fill the fields checked below.
    CQNServerList::GetInstance().Clear();
    CAboutDlg dialog;
    // Without a server the server's fields stay empty.
    EXPECT_TRUE(dialog.serverVersion.isEmpty());
    EXPECT_TRUE(dialog.serverLocation.isEmpty());
    // The endpoints are set by hand because there is no server to supply them. This comes before
    // DoModal, while the dialog has not been shown yet.
    dialog.locatorEndpoint = u"https://srv:9943/veltrane/locator";
    dialog.runnerEndpoint = u"https://srv:9943/veltrane/runner";
    dialog.xmldbEndpoint = u"https://srv:9943/veltrane/xmldb";
    dialog.fileEndpoint = u"https://srv:9943/veltrane/file";
    dialog.serverLocation = u"https://srv:9943/";
    int homePages = 0;
    // Counts the calls in place of opening a browser. The command is static and refers to a local
    // variable, so it must be removed before this test ends.
    CAboutDlg::SetHomePageCommand([&] { ++homePages; });
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    dialogtest::whenModal([&](QDialog&) {
        dialogtest::saveShot(dialog, "about");
        // The product's version and build date stand in the product's box.
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CAboutDlg::IDC_CLIENT_VERSION))->text(),
                  QStringLiteral("20.1.0.2208"));
        EXPECT_FALSE(static_cast<QLabel*>(dialog.GetDlgItem(CAboutDlg::IDC_BUILD_DATE))->text().isEmpty());
        QWidget* location = dialog.GetDlgItem(CAboutDlg::IDC_SERVER_LOCATION);
        // The Alt-click opens the message box and the plain click runs the home page command. One
        // box and one call at the end show that neither click did the other's work as well.
        QTest::mouseClick(location, Qt::LeftButton, Qt::AltModifier);
        QTest::mouseClick(location, Qt::LeftButton);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    dialog.DoModal();
    CAboutDlg::SetHomePageCommand(nullptr);
    ASSERT_EQ(answers.asked().size(), 1u);
    // The four endpoints appear in fixed order under their labels, each exactly as it was set
    // above.
    EXPECT_EQ(answers.asked()[0].text,
              QStringLiteral("End Point Data\n\nLocator:\t\thttps://srv:9943/veltrane/locator\nRunner (primary):\t"
                             "https://srv:9943/veltrane/runner\nXMLDB:\t\thttps://srv:9943/veltrane/xmldb\n"
                             "File System:\thttps://srv:9943/veltrane/file"));
    EXPECT_EQ(homePages, 1);
}

// What the options enable, as a user changes them: the sticky notes only with the new layout, the
// number of lines only while they are limited, the comparison tool and its browse button only while
// a tool of one's own is used; the user identification only with a server that authenticates.
TEST(OptionsDlg, EachOptionEnablesTheFieldsItGoverns) {
    makeMainKey();
    CQNServerList::GetInstance().Clear();
    COptionsDlg dialog;
    COptionsValues values;
    // Showing all the link text means the number of lines is unlimited, so the lines box starts
    // out disabled.
    values.displayAllLinkText = true;
    values.layoutAlgorithm = u"New Layout";
    // Gives the names of the enabled fields as one string in the order listed here, so a step's
    // whole state is compared at once and a field enabled by mistake shows up as well.
    const auto fields = [&] {
        return dialogtest::enabledOf({{"sticky", dialog.GetDlgItem(COptionsDlg::IDC_STICKY_NOTES)},
                                      {"lines", dialog.GetDlgItem(COptionsDlg::IDC_LINES)},
                                      {"tool", dialog.GetDlgItem(COptionsDlg::IDC_DIFF_TOOL)},
                                      {"browse", dialog.GetDlgItem(COptionsDlg::IDC_DIFF_BROWSE)},
                                      {"user", dialog.GetDlgItem(COptionsDlg::IDC_CHANGE_USER)}});
    };
    // The steps build on one another: each click flips a check box that keeps its state for the
    // next step. IDC_LIMIT_LINES and IDC_USE_DIFF each occur twice, to switch on and off again.
    const struct {
        int control;  // clicked, or the layout box given the key; 0: as opened
        Qt::Key key;
        const char* enabled;
    } steps[] = {
        {0, Qt::Key_unknown, "sticky"},
        {COptionsDlg::IDC_LAYOUT, Qt::Key_Up, ""},  // the legacy layout
        {COptionsDlg::IDC_LAYOUT, Qt::Key_Down, "sticky"},
        {COptionsDlg::IDC_LIMIT_LINES, Qt::Key_unknown, "sticky lines"},
        {COptionsDlg::IDC_USE_DIFF, Qt::Key_unknown, "sticky lines tool browse"},
        {COptionsDlg::IDC_LIMIT_LINES, Qt::Key_unknown, "sticky tool browse"},
        {COptionsDlg::IDC_USE_DIFF, Qt::Key_unknown, "sticky"},
    };
    std::vector<std::string> seen;
    QString okByDefault;
    // The states are only collected here and compared after the dialog has closed, so a wrong one
    // cannot keep the dialog open.
    dialogtest::whenModal([&](QDialog&) {
        okByDefault = dialogtest::defaultButton(dialog);
        for (const auto& step : steps) {
            if (step.key != Qt::Key_unknown) {
                // The box needs the focus for the key to reach it; Up and Down then change the
                // layout as a user would.
                dialog.GetDlgItem(step.control)->setFocus();
                QTest::keyClick(dialog.GetDlgItem(step.control), step.key);
            } else if (step.control != 0) {
                // Clicks the mark of the check box. Control 0 reaches neither branch, so the first
                // entry records the dialog as it opened.
                dialogtest::clickMark(dialog.GetDlgItem(step.control));
            }
            seen.push_back(fields());
        }
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_FALSE(dialog.DoModal(values));
    // Checked first, because the loop uses the same index for both lists.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], steps[i].enabled) << "step " << i;
    }
    EXPECT_EQ(okByDefault, QStringLiteral("OK"));
}

// The number boxes have arrows beside them that step within what OK accepts: the scale up to 150,
// the lines from 1 (and not while they are unlimited), the jobs from 5 up to the server's maximum.
TEST(OptionsDlg, TheNumberBoxesArrowsStepWithinWhatOkAccepts) {
    makeMainKey();
    CQNServerList::GetInstance().Clear();
    COptionsDlg dialog;
    COptionsValues values;
    // One below the top, so the first click up reaches 150 and the second has to leave it there.
    values.defaultScaleNewProtocol = 149;
    values.displayAllLinkText = true;
    // One above the least number of lines. It is also the value that must survive a click while
    // the arrows are disabled.
    values.numLinesOfLinkText = 2;
    // One above the least number of jobs: the first click down gives 5 and the second must not go
    // further.
    values.userMaxJobs = 6;
    values.layoutAlgorithm = u"New Layout";
    struct Seen {
        std::string enabled;
        QString scale, lines, jobs, autosave;
    };
    std::vector<Seen> seen;
    dialogtest::whenModal([&](QDialog&) {
        auto* scale = dialog.findChild<CNumericSpinButton*>(QStringLiteral("scaleSpin"));
        auto* lines = dialog.findChild<CNumericSpinButton*>(QStringLiteral("linesSpin"));
        auto* jobs = dialog.findChild<CNumericSpinButton*>(QStringLiteral("jobsSpin"));
        auto* autosave = dialog.findChild<CNumericSpinButton*>(QStringLiteral("autosaveSpin"));
        // The pointers are used from here on. If one is missing the dialog is cancelled before the
        // steps are left, because DoModal would otherwise not return.
        if (scale == nullptr || lines == nullptr || jobs == nullptr || autosave == nullptr) {
            ADD_FAILURE() << "a number box has no arrows";
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
            return;
        }
        // The buddy is the box whose number the arrows change. The texts below are read through
        // it, so it has to be the right one.
        EXPECT_EQ(scale->Buddy(), dialog.GetDlgItem(COptionsDlg::IDC_SCALE));
        EXPECT_EQ(jobs->Buddy(), dialog.GetDlgItem(COptionsDlg::IDC_JOBS));
        // Records which arrows are enabled and the text of all four boxes at that moment, before
        // anything is stored by OK.
        const auto look = [&] {
            seen.push_back({dialogtest::enabledOf({{"scale", scale}, {"lines", lines}, {"jobs", jobs}, {"autosave", autosave}}),
                            scale->Buddy()->text(), lines->Buddy()->text(), jobs->Buddy()->text(),
                            autosave->Buddy()->text()});
        };
        // The upper half of the control steps up and the lower half steps down, so the clicks are
        // placed near the top and near the bottom edge.
        const auto up = [](CNumericSpinButton* spin) { QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); };
        const auto down = [](CNumericSpinButton* spin) {
            QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(2, spin->height() - 3));
        };
        look();
        up(scale);
        up(scale);
        up(lines);  // unlimited lines: the arrows are off
        down(jobs);
        down(jobs);
        look();
        // Limiting the lines enables their arrows. The same two clicks down then go from 2 to 1
        // and stop there.
        dialogtest::clickMark(dialog.GetDlgItem(COptionsDlg::IDC_LIMIT_LINES));
        down(lines);
        down(lines);
        up(autosave);
        look();
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_TRUE(dialog.DoModal(values));
    ASSERT_EQ(seen.size(), 3u);
    // The lines are missing from this list because all the link text is shown at the start.
    EXPECT_EQ(seen[0].enabled, "scale jobs autosave");
    EXPECT_EQ(seen[1].scale.toStdString(), "150") << "the scale stops at its top";
    EXPECT_EQ(seen[1].lines.toStdString(), "2");
    EXPECT_EQ(seen[1].jobs.toStdString(), "5") << "the jobs stop at their least";
    EXPECT_EQ(seen[2].enabled, "scale lines jobs autosave");
    EXPECT_EQ(seen[2].lines.toStdString(), "1");
    // The first autosave value is not set by this test, so the result is compared with what the
    // dialog showed when it opened.
    EXPECT_EQ(seen[2].autosave.toInt(), seen[0].autosave.toInt() + 1);
    // The autosave time goes to the user preferences, while the other numbers come back in the
    // values.
    EXPECT_EQ(CQNUserPreferences::GetInstance().autoSaveMinutes, seen[2].autosave.toInt());
    EXPECT_EQ(values.defaultScaleNewProtocol, 150);
    EXPECT_EQ(values.numLinesOfLinkText, 1);
    EXPECT_EQ(values.userMaxJobs, 5);
}

TEST(OptionsDlg, RefusedEntriesAreCollectedAndTheAutosaveIsStoredAnyway) {
    makeMainKey();
    CQNServerList::GetInstance().Clear();
    COptionsDlg dialog;
    COptionsValues values;
    values.defaultScaleNewProtocol = 100;
    values.userMaxJobs = 10;
    values.watchWindowPageSize = 20;
    values.designModeCacheLimit = 25;
    values.numLinesOfLinkText = 3;
    // A layout name the dialog does not offer as such: it shows New Layout instead, and that is
    // also what comes back after OK.
    values.layoutAlgorithm = u"Minimize Pipes";
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    // Clears a field and types into it with key events, so whatever limits the field puts on
    // typing apply here too.
    auto edit = [&](int id, const QString& text) {
        auto* field = static_cast<QLineEdit*>(dialog.GetDlgItem(id));
        field->clear();
        QTest::keyClicks(field, text);
    };
    dialogtest::whenModal([&](QDialog&) {
        auto* layout = static_cast<QComboBox*>(dialog.GetDlgItem(COptionsDlg::IDC_LAYOUT));
        auto* cache = static_cast<QComboBox*>(dialog.GetDlgItem(COptionsDlg::IDC_CACHE));
        EXPECT_EQ(layout->currentText(), QStringLiteral("New Layout"));
        // The limit of 25 given in the values is found both as the first entry of the list and as
        // the text shown.
        EXPECT_EQ(cache->itemText(0), QStringLiteral("25"));
        EXPECT_EQ(cache->currentText(), QStringLiteral("25"));
        // The server list is empty, so there is no server to identify a user to.
        EXPECT_FALSE(dialog.GetDlgItem(COptionsDlg::IDC_CHANGE_USER)->isEnabled());
        dialogtest::saveShot(dialog, "options");
        // Three entries that OK refuses: the scale is one above its top, the jobs are one below
        // their least, and further down the comparison tool is switched on without a path.
        // Autosave 0 is not among the complaints.
        edit(COptionsDlg::IDC_SCALE, QStringLiteral("151"));
        edit(COptionsDlg::IDC_JOBS, QStringLiteral("4"));
        edit(COptionsDlg::IDC_AUTOSAVE, QStringLiteral("0"));
        dialogtest::click(dialog.GetDlgItem(COptionsDlg::IDC_USE_DIFF));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        // A refused OK must leave the dialog open with the entries in place, since the following
        // steps correct them there.
        EXPECT_TRUE(dialog.isVisible());
        edit(COptionsDlg::IDC_SCALE, QStringLiteral("150"));
        edit(COptionsDlg::IDC_JOBS, QStringLiteral("5"));
        // The second click on the box switches the tool off again, so its empty path no longer
        // matters.
        dialogtest::click(dialog.GetDlgItem(COptionsDlg::IDC_USE_DIFF));
        // The cache box takes text as well as numbers. ALL comes back as a limit of 0.
        cache->setEditText(QStringLiteral("ALL"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_TRUE(dialog.DoModal(values));
    // One box for two clicks on OK: the three complaints were collected into a single message, and
    // the second OK raised none.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text,
              QStringLiteral("You must enter a default scale between 1 and 150\nThe minimum number of jobs is 5.\n"
                             "The text comparison tool is not specified.\n"));
    // The 0 was typed before the refused OK and was not touched again.
    EXPECT_EQ(CQNUserPreferences::GetInstance().autoSaveMinutes, 0);
    EXPECT_EQ(values.defaultScaleNewProtocol, 150);
    EXPECT_EQ(values.userMaxJobs, 5);
    EXPECT_EQ(values.designModeCacheLimit, 0);
    EXPECT_EQ(appframe::toQString(values.layoutAlgorithm), QStringLiteral("New Layout"));
}
