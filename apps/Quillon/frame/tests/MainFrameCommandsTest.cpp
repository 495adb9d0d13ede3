// The main frame's behaviour offscreen with protocol documents in its area: counting and closing
// the open documents, the lost-session question, the keys it takes, the window and favourites
// commands, the menu items that depend on the server, and a close refused during a print preview.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "dialogs/tests/DialogDriver.h"
#include "Farwire2/SoapExceptions.h"
#include "document/tests/DocumentFixture.h"
#include "frame/tests/ExplorerPaneDouble.h"
#include "jobs/model/FlowStatusData.h"
#include "document/model/ClientState.h"
#include <unistd.h>
#include "frame/ui/MainFrame.h"
#include "frame/model/PaneLayoutRules.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "dialogs/ui/ShowErrors.h"
#include "connection/model/ServerList.h"
#include "core/model/UserPreferences.h"
#include "core/model/WaitCondition.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "kestrel/Constants.h"
#include "zqcore/Settings.h"

namespace {

using DocumentTest::FakeServices;
using appframe::test::MessageBoxAnswers;

// A view that shows its print preview while told so.
class PreviewView : public appframe::View {
public:
    bool isPrintPreview() const override { return preview; }
    bool preview = true;
};

// A comparison document as the frame tells it apart.
class ComparisonDoc : public CWyvNetDoc {
public:
    bool IsDiffDocument() const override { return true; }
};

// The main frame with the protocol template on its area, the documents' services answered by the
// test, and the application's server list holding the fake primary connection.
class MainFrameDocuments : public testing::Test {
protected:
    MainFrameDocuments() : frame(QSize(1280, 1024)), factory(frame.GetMdiArea()) {
        std::filesystem::remove(zqSettings::GetFilePath());
        frame.SetDocumentTemplates([this] {
            std::vector<appframe::DocumentTemplate*> templates;
            for (const auto& made : factory.GetTemplates()) {
                templates.push_back(made.get());
            }
            return templates;
        });
        factory.GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId);
        CQNServerList::GetInstance().Append(services.connection.get());
        CWyvNetDoc::SetNewDocumentCount(0);
    }
    ~MainFrameDocuments() override {
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove(zqSettings::GetFilePath());
    }
    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(
            factory.GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId)->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    std::vector<QString> openTitles() {
        std::vector<QString> titles;
        for (appframe::ChildFrame* child : frame.GetMdiArea().frames()) {
            titles.push_back(child->document() != nullptr ? child->document()->title() : QString());
        }
        return titles;
    }

    FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

}  // namespace

TEST_F(MainFrameDocuments, ClosingBlankNewProtocolsWithRenumberingGivesTheirNumbersBack) {
    CWyvNetDoc* first = newDocument();
    CWyvNetDoc* second = newDocument();
    newDocument();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->title(), "New Protocol1");
    // "New Protocol2" goes first: "New Protocol1" and "New Protocol3" remain.
    delete second->views().front()->parentWidget();
    EXPECT_TRUE(frame.CloseWindows(false, true));
    EXPECT_TRUE(frame.HasNoOpenDocument());
    CWyvNetDoc* next = newDocument();
    EXPECT_EQ(next->title(), "New Protocol3");
}

TEST_F(MainFrameDocuments, ACancelledSaveStopsTheCloseAndKeepsThatWindowAndTheLaterOnes) {
    newDocument();
    CWyvNetDoc* modified = newDocument();
    newDocument();
    modified->SetModifiedFlag(true);
    EXPECT_EQ(frame.GetModifiedDocCount(), 1);
    {
        MessageBoxAnswers answers({{QMessageBox::Cancel, false}});
        EXPECT_FALSE(frame.CloseWindows(true, false));
        ASSERT_EQ(answers.asked().size(), 1U);
        EXPECT_TRUE(answers.asked().front().text.startsWith("Save changes to New Protocol2"));
    }
    EXPECT_EQ(openTitles().size(), 2U) << "the first closed; the cancelled one and the one after it stay";
    EXPECT_EQ(frame.GetModifiedDocCount(), 1);
    frame.MarkAllDocsUnmodified();
    EXPECT_EQ(frame.GetModifiedDocCount(), 0);
    EXPECT_TRUE(frame.CloseWindows(true, false)) << "nothing is asked once unmodified";
}

// Closing the window as a user does: only the modified protocol asks, No closes it unsaved, and the
// layout and the explorer trees' states are stored for the next start.
TEST_F(MainFrameDocuments, ClosingTheWindowAsksOnlyForTheModifiedProtocolAndStoresTheLayoutAndTreeStates) {
    newDocument();
    CWyvNetDoc* modified = newDocument();
    modified->SetModifiedFlag(true);
    frame.show();
    {
        MessageBoxAnswers answers({{QMessageBox::No, false}});
        EXPECT_TRUE(frame.close());
        ASSERT_EQ(answers.asked().size(), 1U);
        EXPECT_TRUE(answers.asked().front().text.startsWith("Save changes to New Protocol2"))
            << answers.asked().front().text.toStdString();
    }
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(frame.HasNoOpenDocument());
    zqSettingValue value;
    const kestrel::WideString normal =
        PaneLayouts::GetLayoutRegistryKey(CQNRegistryKeys::GetInstance().GetMainKey(), u"Normal");
    ASSERT_TRUE(zqSettings::GetValue(normal.c_str(), u"Version", value));
    EXPECT_EQ(value.number, 2);
    const kestrel::WideString tabs = CQNRegistryKeys::GetInstance().GetSectionKey(u"WorkSpaceTabs");
    for (const char16_t* name : {u"TabState0", u"TabState1", u"TabState2", u"TabState3", u"TabState0_ShowList",
                                 u"TabState3_ShowList"}) {
        EXPECT_TRUE(zqSettings::GetValue(tabs.c_str(), name, value)) << QString::fromUtf16(name).toStdString();
    }
}

// A job the jobs window forgets is forgotten by the first document that ran it; ids compare with
// A-Z folded only.
TEST_F(MainFrameDocuments, RemoveJobIdClearsTheFirstDocumentOfThatJob) {
    CFlowStatusData first;
    CFlowStatusData second;
    newDocument()->SetRunStatusData(&first);
    newDocument()->SetRunStatusData(&second);
    newDocument();  // one that never ran
    first.SetJob(u"Job-\u00C9", u"https://h/runner");
    second.SetJob(u"Job-ABC", u"https://h/runner");
    frame.RemoveJobID(nullptr);
    frame.RemoveJobID(u"job-\u00E9");
    EXPECT_EQ(DocumentTest::narrow(first.GetJobId()), "Job-\xC3\x89") << "a non-ASCII letter does not fold";
    frame.RemoveJobID(u"job-abc");
    EXPECT_TRUE(second.GetJobId().isEmpty());
    EXPECT_TRUE(second.GetJobUrl().isEmpty());
    EXPECT_FALSE(first.GetJobId().isEmpty());
    for (appframe::ChildFrame* child : frame.GetMdiArea().frames()) {
        dynamic_cast<CWyvNetDoc*>(child->document())->SetRunStatusData(nullptr);
    }
}

// The refresh after a run asks the database for each tree's stamp and refreshes only the trees
// whose stamp changed.
TEST_F(MainFrameDocuments, UpdateViewsAsksTheDatabaseForEachTreesStampAndRefreshesOnlyChangedOnes) {
    ASSERT_TRUE(services.LogOnForRuns());
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().database.lastModified = 5;
    }
    std::array<ExplorerPaneDouble, 3> panes;
    const char16_t* tabs[] = {u"UserFolder", u"Protocols", u"Components"};
    const int shown[] = {5, 3, 5};
    for (int i = 0; i < 3; ++i) {
        panes[static_cast<std::size_t>(i)].tab = tabs[i];
        panes[static_cast<std::size_t>(i)].shownStamp = shown[i];
        frame.GetExplorerRouting().SetPane(i, &panes[static_cast<std::size_t>(i)]);
    }
    const auto stampRequests = [this] {
        const std::vector<standin::HttpRequest> requests = services.server.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const standin::HttpRequest& r) { return r.operation == "GetLastModifiedStamp"; });
    };
    frame.ExplorerUpdateViews(-1, true, true);
    EXPECT_EQ(stampRequests(), 3);
    EXPECT_EQ(panes[0].updates, 0);
    EXPECT_EQ(panes[1].updates, 1) << "Protocols showed an older stamp";
    EXPECT_EQ(panes[1].shownStamp, 5);
    EXPECT_EQ(panes[2].updates, 0);
    for (int i = 0; i < 3; ++i) {
        frame.GetExplorerRouting().SetPane(i, nullptr);
    }
}

TEST_F(MainFrameDocuments, AProtocolAndItsSubprotocolWindowCountAsOneOpenProtocol) {
    newDocument();
    CWyvNetDoc* sub = newDocument();
    ASSERT_TRUE(sub->MakeSubProtocol());
    EXPECT_FALSE(frame.IsMoreThan1ProtocolOpen());
    newDocument();
    EXPECT_TRUE(frame.IsMoreThan1ProtocolOpen());
}

TEST_F(MainFrameDocuments, TheLostSessionQuestionComesAtOnceWithoutAuthenticationAndNoOffersItAgain) {
    CWyvNetDoc* modified = newDocument();
    modified->SetModifiedFlag(true);
    frame.show();
    {
        // No, then Yes: the second question comes from the message the first answer posted again.
        MessageBoxAnswers answers({{QMessageBox::No, false}, {QMessageBox::Yes, false}});
        EXPECT_EQ(frame.OnInvalidSession(), 0);
        EXPECT_EQ(services.connection->GetState(), CQNServerConnection::StateSessionLost);
        // The posts run on the event loop: the second question, then the close.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.isVisible(); }, 10000));
        ASSERT_EQ(answers.asked().size(), 2U);
        EXPECT_EQ(answers.asked().front().text,
                  "Quillon cannot continue without a valid server connection.  Additionally, you have 1 modified "
                  "documents open that cannot be saved if you cancel the login.  Are you sure you wish to cancel?");
    }
    // Yes: the documents were marked unmodified, so the close asks nothing and goes through.
    EXPECT_EQ(frame.GetModifiedDocCount(), 0);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(frame.HasNoOpenDocument());
}

TEST_F(MainFrameDocuments, CtrlShiftOTwiceRestoresTrackOpenProtocolsWithBothMessages) {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    const bool before = preferences.trackOpenDocs;
    MessageBoxAnswers answers({{QMessageBox::Ok, false}, {QMessageBox::Ok, false}});
    // The first as typed into the frame: the application-wide hook hands it over.
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    // The message box took the key's release, so the application still counts Ctrl and Shift as
    // held; let them go, so that later tests see no modifier.
    QTest::keyRelease(&frame, Qt::Key_Shift);
    QTest::keyRelease(&frame, Qt::Key_Control);
    EXPECT_NE(preferences.trackOpenDocs, before);
    EXPECT_TRUE(frame.PreTranslateKey('O', true, true));
    EXPECT_EQ(preferences.trackOpenDocs, before);
    ASSERT_EQ(answers.asked().size(), 2U);
    EXPECT_TRUE(answers.asked()[before ? 1 : 0].text.contains("you have chosen to turn on Track Open Protocols"));
    EXPECT_TRUE(answers.asked()[before ? 0 : 1].text.contains("you have chosen to turn off Track Open Protocols"));
    EXPECT_FALSE(frame.PreTranslateKey('O', true, false)) << "Ctrl alone is not the frame's";
}

TEST_F(MainFrameDocuments, F6IsTakenOnlyWhileAProtocolDocumentThatIsNoComparisonIsActive) {
    frame.show();
    EXPECT_FALSE(frame.PreTranslateKey(MainFrameRules::KeyF6, false, false)) << "no document";
    newDocument();
    EXPECT_TRUE(frame.PreTranslateKey(MainFrameRules::KeyF6, false, false));
    appframe::DocumentTemplate comparisons(QStringLiteral("Comparison"),
                                           appframe::documentClasses<ComparisonDoc, appframe::ChildFrame, CWyvNetView>(),
                                           frame.GetMdiArea());
    ASSERT_NE(comparisons.OpenDocumentFile(appframe::OpenRequest(), true), nullptr);
    EXPECT_FALSE(frame.PreTranslateKey(MainFrameRules::KeyF6, false, false)) << "a comparison: F6 does nothing";
    frame.CloseWindows(false, false);
}

namespace {

// The Window menu as it opens: its window entries, each "text" with "*" when checked.
std::vector<QString> windowEntries(CMainFrame& frame) {
    QMenu* menu = nullptr;
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->text() == QStringLiteral("&Window")) {
            menu = top->menu();
        }
    }
    std::vector<QString> entries;
    if (menu == nullptr) {
        return entries;
    }
    Q_EMIT menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        appframe::CommandId id = 0;
        if (action->isVisible() && frame.GetCommands().commandOf(action, id) && id >= CMainFrame::CmdShowWndFirst &&
            id <= CMainFrame::CmdWindowList) {
            entries.push_back(action->text() + (action->isChecked() ? QStringLiteral("*") : QString()));
        }
    }
    return entries;
}

QAction* windowEntry(CMainFrame& frame, unsigned int id) {
    windowEntries(frame);
    return frame.GetCommands().findAction(id);
}

}  // namespace

TEST_F(MainFrameDocuments, TheWindowMenuListsTheVisibleWindowsTopmostFirstAndAnEntryActivatesItsWindow) {
    frame.show();
    EXPECT_TRUE(windowEntries(frame).empty()) << "no window, no entry";
    CWyvNetDoc* first = newDocument();
    CWyvNetDoc* hidden = newDocument();
    CWyvNetDoc* third = newDocument();
    hidden->views().front()->parentWidget()->hide();
    const std::vector<QString> expected{QStringLiteral("&1 ") + third->title() + QStringLiteral("*"),
                                        QStringLiteral("&2 ") + first->title()};
    EXPECT_EQ(windowEntries(frame), expected);
    EXPECT_EQ(windowEntries(frame), expected) << "opened again, nothing doubles";
    windowEntry(frame, CMainFrame::CmdShowWndFirst + 1)->trigger();
    ASSERT_NE(frame.GetMdiArea().activeFrame(), nullptr);
    EXPECT_EQ(frame.GetMdiArea().activeFrame()->document(), first);
    EXPECT_EQ(windowEntries(frame).front(), QStringLiteral("&1 ") + first->title() + QStringLiteral("*"))
        << "the activated window is topmost now";
    frame.CloseWindows(false, false);
}

// Each lays the visible windows out without overlap: horizontal one above another at full width,
// vertical one beside another at full height.
TEST_F(MainFrameDocuments, TileHorizontalAndTileVerticalLayTheWindowsOutInTheirOwnDirections) {
    frame.resize(800, 600);
    frame.show();
    CWyvNetDoc* a = newDocument();
    CWyvNetDoc* b = newDocument();
    QWidget* one = a->views().front()->parentWidget();
    QWidget* two = b->views().front()->parentWidget();
    const int width = frame.GetMdiArea().viewport()->width();
    const int height = frame.GetMdiArea().viewport()->height();
    ASSERT_TRUE(frame.GetCommands().execute(CMainFrame::CmdTileHorizontal));
    EXPECT_EQ(one->width(), width);
    EXPECT_EQ(two->width(), width);
    EXPECT_EQ(one->x(), two->x());
    EXPECT_NE(one->y(), two->y());
    EXPECT_EQ(one->height() + two->height(), height);
    ASSERT_TRUE(frame.GetCommands().execute(CMainFrame::CmdTileVertical));
    EXPECT_EQ(one->height(), height);
    EXPECT_EQ(two->height(), height);
    EXPECT_EQ(one->y(), two->y());
    EXPECT_NE(one->x(), two->x());
    EXPECT_EQ(one->width() + two->width(), width);
    frame.CloseWindows(false, false);
}

TEST_F(MainFrameDocuments, AFavouriteClickWithin499MsIsIgnoredAndAt500MsHandled) {
    std::uint32_t now = 1000;
    std::vector<int> pressed;
    frame.SetTickSource([&] { return now; });
    frame.SetFavouritePress([&](int n) { pressed.push_back(n); });
    frame.GetCommands().execute(CMainFrame::CmdFavButtonFirst + 2);
    now += 499;
    frame.GetCommands().execute(CMainFrame::CmdFavButtonFirst + 2);
    now += 500;
    frame.GetCommands().execute(CMainFrame::CmdFavButtonFirst + 3);
    EXPECT_EQ(pressed, (std::vector<int>{2, 3}));
}

TEST_F(MainFrameDocuments, ShowScheduledTasksIsRemovedForAUserWithoutTheSchedulePermission) {
    QMenu menu;
    menu.addAction(frame.GetCommands().action(CMainFrame::CmdShowScheduledTasks));
    frame.GetCommands().updateMenu(menu);
    EXPECT_FALSE(frame.GetCommands().findAction(CMainFrame::CmdShowScheduledTasks)->isVisible());
    services.connection->GetPermissionSet().put(kestrel::WideString(VLT_ScheduleJobsPermission), true);
    frame.GetCommands().updateMenu(menu);
    EXPECT_TRUE(frame.GetCommands().findAction(CMainFrame::CmdShowScheduledTasks)->isVisible());
    // No publication server is known: the developer dashboard item goes too.
    menu.addAction(frame.GetCommands().action(CMainFrame::CmdDashboard));
    frame.GetCommands().updateMenu(menu);
    EXPECT_FALSE(frame.GetCommands().findAction(CMainFrame::CmdDashboard)->isVisible());
}

TEST_F(MainFrameDocuments, ClosingIsIgnoredWhileTheActiveViewShowsAPrintPreview) {
    frame.show();
    auto* child = new appframe::ChildFrame;
    auto* view = new PreviewView;
    child->setView(view);
    frame.GetMdiArea().addFrame(child, true);
    frame.GetMdiArea().setActiveSubWindow(child);
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    view->preview = false;
    EXPECT_TRUE(frame.close());
    // Closing stored the explorer trees' four states and the user's layout.
    const kestrel::WideString tabs = CQNRegistryKeys::GetInstance().GetSectionKey(u"WorkSpaceTabs");
    zqSettingValue value;
    for (const char16_t* name : {u"TabState0", u"TabState3", u"TabState3_ShowList"}) {
        EXPECT_TRUE(zqSettings::GetValue(tabs.c_str(), name, value)) << appframe::toQString(name).toStdString();
    }
    EXPECT_EQ(frame.GetLayoutVersion(u"Normal"), 2);
}

TEST_F(MainFrameDocuments, TrackedOpenProtocolsKeepANonEmptyNewProtocolButNotAnEmptyOne) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mainframe-tracked-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    struct RemoveFolder {
        std::filesystem::path path;
        ~RemoveFolder() { std::filesystem::remove_all(path); }
    } removeFolder{folder};
    QNClientState::Settings settings;
    settings.root = appframe::toWideString(QString::fromStdString((folder / "recovery").string()));
    settings.autoSaveMinutes = [] { return 0; };
    QNClientState state(settings);
    state.CreateSessionDirectory();
    QNClientState::Install(&state);
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    const bool tracked = preferences.trackOpenDocs;
    preferences.trackOpenDocs = true;

    newDocument();  // "New Protocol1", empty
    CWyvNetDoc* filled = newDocument();
    ASSERT_NE(filled->NewItem(DocumentTest::newComponent(u"Reader").get(), QPoint(10, 10), false), nullptr);
    filled->SetModifiedFlag(false);
    EXPECT_TRUE(frame.CloseWindows(true, false));
    kestrel::Array<kestrel::WideString> kept;
    state.GetSession().FindProtocolFiles(QNClientState::Session::KindInProgress, kept);
    ASSERT_EQ(kept.getSize(), 1U);
    EXPECT_TRUE(appframe::toQString(kept[0]).contains("New Protocol2")) << appframe::toQString(kept[0]).toStdString();

    // Not tracking: nothing is kept.
    preferences.trackOpenDocs = false;
    newDocument()->NewItem(DocumentTest::newComponent(u"Reader").get(), QPoint(10, 10), false);
    frame.MarkAllDocsUnmodified();
    EXPECT_TRUE(frame.CloseWindows(true, false));
    kept.resize(0);
    state.GetSession().FindProtocolFiles(QNClientState::Session::KindInProgress, kept);
    EXPECT_EQ(kept.getSize(), 1U);
    preferences.trackOpenDocs = tracked;
    QNClientState::Install(nullptr);
}

namespace {

// An explorer worker that ends only when told to, or never.
class StubbornWorker : public CMainFrame::iExplorerWorker {
public:
    explicit StubbornWorker(bool endsWhenAsked) : m_endsWhenAsked(endsWhenAsked) {}
    void RequestExit() override {
        ++exitRequests;
        if (m_endsWhenAsked) {
            stopped.signal();
        }
    }
    WaitCondition& GetStopCondition() override { return stopped; }
    void CancelAndJoin() override { ++joins; }
    WaitCondition stopped;
    int exitRequests = 0;
    int joins = 0;

private:
    bool m_endsWhenAsked;
};

}  // namespace

TEST_F(MainFrameDocuments, AnExplorerWorkerThatOutlivesItsWaitIsCancelledAndJoinedOnlyAfterTheWindowIsGone) {
    StubbornWorker ends(true);
    StubbornWorker never(false);
    {
        CMainFrame closing(QSize(1280, 1024));
        closing.SetExplorerWorker(0, &ends);
        closing.SetExplorerWorker(1, &never);
        closing.show();
        EXPECT_TRUE(closing.close());
        EXPECT_EQ(ends.exitRequests, 1);
        EXPECT_EQ(never.exitRequests, 1);
        EXPECT_EQ(never.joins, 0) << "not while the window is there";
    }
    EXPECT_EQ(never.joins, 1);
    EXPECT_EQ(ends.joins, 0) << "a worker that ended in its time needs no cancel";
}

TEST_F(MainFrameDocuments, TheWindowListActivatesTheChosenVisibleWindow) {
    class ChoosingAsker : public CMainFrame::iAsker {
    public:
        void ChangeLoginUser(const char16_t*, bool) override { ++logOns; }
        QWidget* ChooseWindow(const std::vector<QWidget*>& windows) override {
            offered = windows.size();
            return windows.empty() ? nullptr : windows.front();
        }
        std::size_t offered = 0;
        int logOns = 0;
    } asker;
    CMainFrame::SetAsker(&asker);
    frame.show();
    // Ten visible windows and a hidden one: nine entries and "More Windows...", which offers the ten.
    newDocument()->views().front()->parentWidget()->hide();
    for (int i = 0; i < 10; ++i) {
        newDocument();
    }
    const std::vector<QString> entries = windowEntries(frame);
    ASSERT_EQ(entries.size(), 10U);
    EXPECT_TRUE(entries[8].startsWith(QStringLiteral("&9 "))) << entries[8].toStdString();
    EXPECT_EQ(entries[9], QStringLiteral("More Windows..."));
    windowEntry(frame, CMainFrame::CmdWindowList)->trigger();
    EXPECT_EQ(asker.offered, 10U) << "the hidden window is not offered";
    ASSERT_NE(frame.GetMdiArea().activeFrame(), nullptr);
    EXPECT_EQ(entries[0], QStringLiteral("&1 ") + frame.GetMdiArea().activeFrame()->document()->title() + QStringLiteral("*"))
        << "the topmost, offered first, is the one chosen";
    // The change of log-on asks nothing of a server that wants no log-on.
    frame.OnUserName(true);
    EXPECT_EQ(asker.logOns, 0);
    CMainFrame::SetAsker(nullptr);
}

namespace {

// The designer as it runs: an application whose main window is the frame, the primary connection
// logged on to the stand-in with authentication on, and a log-on "dialog" that logs on again.
class MainFrameLostSession : public testing::Test, public CMainFrame::iAsker {
protected:
    MainFrameLostSession() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        application.setMainWindow(&frame);
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            services.server.scenario().settings.push_back({"IMPERSONATE", "true"});
        }
        // The settings are read when the connection is initialised.
        services.connection->Initialize(services.server.wideUrl("/veltrane/locator").c_str());
        EXPECT_TRUE(services.LogOnForRuns());
        services.connection->SetState(CQNServerConnection::StateLoggedOn);
        CQNServerList::GetInstance().Append(services.connection.get());
        CMainFrame::SetAsker(this);
    }
    ~MainFrameLostSession() override {
        CMainFrame::SetAsker(nullptr);
        CQNServerList::GetInstance().Clear();
        application.setMainWindow(nullptr);
    }

    void ChangeLoginUser(const char16_t*, bool expired) override {
        ++logOns;
        EXPECT_TRUE(expired) << "offered as an expired session";
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        if (locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error)) {
            services.connection->SetSessionID(session.c_str());
            services.connection->SetState(CQNServerConnection::StateLoggedOn);
        }
    }
    QWidget* ChooseWindow(const std::vector<QWidget*>&) override { return nullptr; }

    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    int logOns = 0;
};

}  // namespace

// A command that finds its session gone on the server (here a data file dropped on the window,
// whose reader is looked up there) offers the log-on again; once it succeeded the connection is
// logged on and nothing more is asked.
TEST_F(MainFrameLostSession, ACommandThatFindsTheSessionGoneOffersTheLogOnAndEndsLoggedOn) {
    ASSERT_TRUE(services.connection->RequiresAuthentication());
    frame.show();
    services.connection->SetSessionID(u"S-gone");  // the server no longer knows it
    MessageBoxAnswers answers({});
    EXPECT_FALSE(frame.DropFile(u"/nowhere/data.csv", false, CMainFrame::NoDropPoint()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return logOns > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(logOns, 1);
    EXPECT_EQ(services.connection->GetState(), CQNServerConnection::StateLoggedOn);
    kestrel::WideString session;
    services.connection->GetSessionID(session);
    EXPECT_EQ(DocumentTest::narrow(session), "S-1") << "the server's own session again";
    EXPECT_TRUE(answers.asked().empty()) << "no question after a log-on that succeeded";
    EXPECT_TRUE(frame.isVisible());
}

// The frame's commands catch as every window handler does: a lost session starts the log-on again,
// any other failure is shown in the error list.
TEST_F(MainFrameLostSession, ACommandsFailureIsShownAndALostSessionLogsOnAgain) {
    frame.show();
    frame.SetTickSource([] { return 0U; });
    frame.SetFavouritePress([](int) { throw SoapInvalidSessionException(); });
    frame.GetCommands().execute(CMainFrame::CmdFavButtonFirst);
    EXPECT_TRUE(QTest::qWaitFor([&] { return logOns > 0; }, 10000));
    EXPECT_EQ(services.connection->GetState(), CQNServerConnection::StateLoggedOn);

    frame.SetTickSource([] { return 1000U; });  // past the favourites' click gate
    frame.SetFavouritePress([](int) { throw kestrel::Exception(u"The favourite is gone"); });
    bool shown = false;
    dialogtest::whenModal([&](QDialog& dialog) {
        auto* errors = dynamic_cast<CShowErrors*>(&dialog);
        ASSERT_NE(errors, nullptr);
        shown = true;
        EXPECT_EQ(errors->GetLastErrorText(), QStringLiteral("The favourite is gone"));
        dialog.reject();
    });
    frame.GetCommands().execute(CMainFrame::CmdFavButtonFirst);
    EXPECT_TRUE(shown);
    EXPECT_EQ(logOns, 1);
}

