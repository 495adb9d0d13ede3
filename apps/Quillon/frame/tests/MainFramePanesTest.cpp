// The main frame's routing to its panes offscreen: what a run and a change of session tell the
// console and watch panes, the data-watch panes kept by the watch manager, the title with the
// active protocol's working mode, the comparison pane when a comparison window closes, and the
// panes below giving way to the diagram in a small window.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "frame/ui/DataWatchMgr.h"
#include "browser/ui/DataWatchPane.h"
#include "document/tests/DocumentFixture.h"
#include "frame/ui/MainFrame.h"
#include "core/ui/PaneMessages.h"
#include "connection/model/ServerList.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/DockingPanes.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MdiArea.h"
#include "zqcore/Settings.h"

namespace {

namespace P = WyvNetPanes;
using DocumentTest::FakeServices;

// The application first: the panes take their messages through its dispatcher.
class MainFramePanes : public testing::Test {
protected:
    MainFramePanes() {
        std::filesystem::remove(zqSettings::GetFilePath());
        frame.ShowMainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    ~MainFramePanes() override { std::filesystem::remove(zqSettings::GetFilePath()); }
    CPlaceholderPane* placeholder(int id) { return qobject_cast<CPlaceholderPane*>(frame.GetDockablePane(id)->widget()); }
    CDataWatchPane* watchPane(int id) { return qobject_cast<CDataWatchPane*>(frame.GetDockablePane(id)->widget()); }
    static void deliverPosts() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    CMainFrame frame{QSize(1280, 1024)};
};

// A comparison document as the frame tells it apart.
class PanesComparisonDoc : public CWyvNetDoc {
public:
    bool IsDiffDocument() const override { return true; }
};

}  // namespace

TEST_F(MainFramePanes, ARunTellsTheConsoleAndShowsItOnlyWhenAsked) {
    QWidget* console = frame.GetDockablePane(P::DebugMessages)->widget();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(frame.IsPaneClosed(P::DebugMessages)) << "hidden at start";
    // The console's own answer (it empties) is its test's; here the posts that reach it are counted.
    int updates = 0;
    application.dispatcher().onPost<PaneMessages::ConsoleUpdate>(console, [&](PaneMessages::ConsoleUpdate&) { ++updates; });

    frame.UpdatePanes(0, 0x10);  // made when missing, told, not shown
    deliverPosts();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(frame.IsPaneClosed(P::DebugMessages));

    frame.UpdatePanes(0, 0x1);  // shown, then told
    deliverPosts();
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(frame.IsPaneClosed(P::DebugMessages));

    frame.UpdatePanes(0, 0);  // no flag
    frame.UpdatePanes(7, 0x11);  // no such what
    deliverPosts();
    EXPECT_EQ(updates, 2);
}

// The diagram's share of the height it shares with the panes docked below it.
double diagramShare(CMainFrame& frame) {
    int top = 0;
    int bottom = 0;
    bool any = false;
    for (QDockWidget* dock : frame.findChildren<QDockWidget*>()) {
        // A pane behind another tab of its group is moved out of the window.
        if (dock->isVisible() && !dock->isFloating() && frame.dockWidgetArea(dock) == Qt::BottomDockWidgetArea &&
            frame.rect().intersects(dock->geometry())) {
            top = any ? std::min(top, dock->geometry().top()) : dock->geometry().top();
            bottom = any ? std::max(bottom, dock->geometry().bottom() + 1) : dock->geometry().bottom() + 1;
            any = true;
        }
    }
    const int diagram = frame.GetMdiArea().height();
    return static_cast<double>(diagram) / (diagram + bottom - top);
}

TEST_F(MainFramePanes, InASmallWindowThePanesBelowGiveWaySoThatTheDiagramKeepsHalfTheHeight) {
    const auto resized = [this](int width, int height) {
        frame.resize(width, height);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();  // the panes give way once the layout has placed them
    };
    QDockWidget* help = frame.GetDockablePane(P::Help);
    ASSERT_TRUE(help->isVisible());
    resized(1920, 1080);
    ASSERT_EQ(frame.size(), QSize(1920, 1080));
    // The user drags the panes' edge up to give them room.
    frame.resizeDocks({help}, {420}, Qt::Vertical);
    QCoreApplication::processEvents();
    const int helpHeight = help->height();
    EXPECT_GE(helpHeight, 380) << "the panes keep their height where there is room";
    EXPECT_GE(diagramShare(frame), 0.5);

    resized(700, 500);
    ASSERT_EQ(frame.size(), QSize(700, 500));
    EXPECT_GE(diagramShare(frame), 0.49) << "diagram " << frame.GetMdiArea().height() << ", Help " << help->height();
    EXPECT_LT(help->height(), helpHeight);
    EXPECT_GT(help->height(), 30) << "the pane stays usable";

    resized(1920, 1080);
    EXPECT_GE(diagramShare(frame), 0.5) << "a larger window gives the room to the diagram";
}

TEST_F(MainFramePanes, AChangeOfSessionAsksTheWatchPanesToReloadAndTheAutoWatchPaneOnlyInFront) {
    frame.PreNotifyPanes(3);
    EXPECT_EQ(watchPane(P::AutoWatch)->GetReloadRequests(), 0) << "behind the Help tab";
    for (int id = P::FirstWatch; id <= P::LastWatch; ++id) {
        EXPECT_EQ(watchPane(id)->GetReloadRequests(), 1) << id << ": sent, not posted";
    }
    frame.ShowPane(P::AutoWatch, true);
    frame.PreNotifyPanes(4);
    frame.PreNotifyPanes(0);  // not a change of session
    EXPECT_EQ(watchPane(P::AutoWatch)->GetReloadRequests(), 1);
    EXPECT_EQ(watchPane(P::LastWatch)->GetReloadRequests(), 2);
}

TEST_F(MainFramePanes, TheWatchPanesAreTheWatchManagersAndJoinTheAutoWatchGroup) {
    iWyvNetPane* second = frame.GetDataWatchMgr().FindPane(35512);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame.GetWyvNetPane(35512, P::PaneCreate), second) << "no second pane of the id";
    EXPECT_EQ(frame.FindDataWatchPane(35512), nullptr) << "made free: no node is watched";
    EXPECT_EQ(frame.FindDataWatchPane(35514), nullptr);
    EXPECT_EQ(frame.CreateWatchPane(35510), nullptr);
    const std::vector<int> group = frame.GetDocking().tabGroupOf(P::AutoWatch);
    for (int id = P::FirstWatch; id <= P::LastWatch; ++id) {
        EXPECT_NE(std::find(group.begin(), group.end(), id), group.end()) << id;
        EXPECT_TRUE(frame.IsPaneClosed(id)) << id << " hidden at start";
    }

    frame.ShowPane(35511, false);
    frame.ToggleAllWindowPanes();
    EXPECT_TRUE(frame.IsPaneClosed(35511)) << "hidden with every other pane";
    frame.ToggleAllWindowPanes();
    EXPECT_FALSE(frame.IsPaneClosed(35511));
}

TEST(MainFrameWatchPanes, AWatchPaneWithoutAPaneToJoinIsDockedByItself) {
    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    CMainFrame frame(QSize(1280, 1024), true);
    ASSERT_NE(frame.CreateWatchPane(35512), nullptr);
    EXPECT_NE(frame.GetDockablePane(35512), nullptr);
    EXPECT_LE(frame.GetDocking().tabGroupOf(35512).size(), 1U);
    ASSERT_NE(frame.CreateWatchPane(35511), nullptr) << "neither Auto Watch nor Jobs exists";
    EXPECT_LE(frame.GetDocking().tabGroupOf(35511).size(), 1U) << "not with 35512";
}

TEST_F(MainFramePanes, WatchUpdatesFollowTheNodeUnlessSuppressed) {
    CDataWatchMgr& watches = frame.GetDataWatchMgr();
    const int before = watches.GetUpdateCount();
    frame.SetLinkNode(nullptr);
    frame.NotifyWatchWindows();
    EXPECT_EQ(watches.GetUpdateCount(), before + 2);
    EXPECT_FALSE(frame.IsWatchUpdateSuppressed()) << "cleared after each update";

    frame.SetWatchUpdateSuppressed(true);
    frame.SetLinkNode(nullptr);
    frame.NotifyWatchWindows();
    EXPECT_EQ(watches.GetUpdateCount(), before + 2);
    EXPECT_TRUE(frame.IsWatchUpdateSuppressed());

    watches.Update(3);  // a change of session does not move the watches
    EXPECT_EQ(watches.GetUpdateCount(), before + 2);
}

namespace {

// The frame with the protocol template on its area and a comparison template beside it.
class MainFrameWindows : public testing::Test {
protected:
    MainFrameWindows() : frame(QSize(1280, 1024)), factory(frame.GetMdiArea()) {
        std::filesystem::remove(zqSettings::GetFilePath());
        CQNServerList::GetInstance().Append(services.connection.get());
        CWyvNetDoc::SetNewDocumentCount(0);
        frame.SetWorkingModeTextSource([this](CWyvNetDoc*) { return workingMode; });
        frame.ShowMainWindow();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    ~MainFrameWindows() override {
        frame.CloseWindows(false, false);
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove(zqSettings::GetFilePath());
    }
    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(
            factory.GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId)->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    appframe::ChildFrame* newComparison() {
        appframe::Document* doc = comparisons.OpenDocumentFile(appframe::OpenRequest(), true);
        return doc == nullptr ? nullptr : qobject_cast<appframe::ChildFrame*>(doc->views().front()->parentWidget());
    }

    FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    appframe::DocumentTemplate comparisons{QStringLiteral("Comparison"),
                                           appframe::documentClasses<PanesComparisonDoc, appframe::ChildFrame, CWyvNetView>(),
                                           frame.GetMdiArea()};
    kestrel::WideString workingMode;
};

}  // namespace

TEST_F(MainFrameWindows, TheTitleShowsTheWorkingModeAndTheNameOfTheWindowInFront) {
    frame.OnUpdateFrameTitle(true);
    EXPECT_EQ(frame.windowTitle(), "Quillon") << "no window";
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    workingMode = u"design";
    appframe::ChildFrame* child = frame.GetMdiArea().frames().front();
    child->showMaximized();
    frame.UpdateFrameForWorkingMode();
    EXPECT_EQ(frame.windowTitle(), "Quillon [design] - [" + child->windowTitle() + "]")
        << "a maximised window's own text, in brackets";
    child->showNormal();
    frame.OnUpdateFrameTitle(true);
    EXPECT_EQ(frame.windowTitle(), "Quillon [design] - " + doc->title());
    frame.OnUpdateFrameTitle(false);
    EXPECT_EQ(frame.windowTitle(), "Quillon [design] - " + doc->title()) << "every window asks for its name";
    workingMode = u"";
    frame.OnUpdateFrameTitle(true);
    EXPECT_EQ(frame.windowTitle(), "Quillon - " + doc->title());
}

// As the area shows its windows, one in front at a time: the title names the active protocol,
// follows it from window to window and to a new title, and goes back once no window is left.
TEST_F(MainFrameWindows, TheTitleNamesTheActiveProtocolAndGoesBackWhenNoneIsLeft) {
    frame.show();
    CWyvNetDoc* first = newDocument();
    CWyvNetDoc* second = newDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), "Quillon - [" + second->title() + "]");
    frame.GetMdiArea().setActiveSubWindow(frame.GetMdiArea().frames().front());
    EXPECT_EQ(frame.windowTitle(), "Quillon - [" + first->title() + "]");
    first->SetTitle(u"Protocols\\Renamed");
    EXPECT_EQ(frame.windowTitle(), "Quillon - [" + first->title() + "]");
    for (appframe::ChildFrame* child : frame.GetMdiArea().frames()) {
        child->close();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), "Quillon");
}

TEST_F(MainFrameWindows, AComparisonShowsNoWorkingModeAndItsCloseHidesTheComparisonPaneUnlessAnotherFollows) {
    workingMode = u"design";
    appframe::ChildFrame* first = newComparison();
    ASSERT_NE(first, nullptr);
    first->showNormal();
    frame.OnUpdateFrameTitle(true);
    EXPECT_EQ(frame.windowTitle().indexOf("[design]"), -1) << frame.windowTitle().toStdString();

    frame.ShowPane(P::ProtocolComparison, false);
    appframe::ChildFrame* second = newComparison();
    ASSERT_NE(second, nullptr);
    frame.NotifyMDIWndClose(first);
    EXPECT_FALSE(frame.IsPaneClosed(P::ProtocolComparison)) << "a comparison stays active";
    newDocument();
    frame.NotifyMDIWndClose(second);
    EXPECT_TRUE(frame.IsPaneClosed(P::ProtocolComparison));
    frame.ShowPane(P::ProtocolComparison, false);
    frame.NotifyMDIWndClose(nullptr);
    EXPECT_FALSE(frame.IsPaneClosed(P::ProtocolComparison));
}

// At the window's first size every tab of the parameter panes' group shows its caption whole.
TEST_F(MainFramePanes, TheParameterPanesTabsReadWholeAtTheFirstSize) {
    QTabBar* tabs = nullptr;
    for (QTabBar* bar : frame.findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == "Parameters" && bar->isVisible()) {
                tabs = bar;
            }
        }
    }
    ASSERT_NE(tabs, nullptr);
    EXPECT_GE(tabs->count(), 3);
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        const int whole = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) +
                          tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        EXPECT_GE(tabs->tabRect(i).width(), whole) << "the caption is cut short";
    }
}

// Around a rebuild of the panes the view keeps which parameter tabs were on top: the map records
// the panes in front, its other entries recomputed too, and the restore brings them back on top of
// their groups; a pane closed since stays closed.
TEST_F(MainFramePanes, TheParameterTabsOnTopBeforeARebuildAreOnTopAfterIt) {
    frame.ShowPane(P::Implementation, true);
    ASSERT_TRUE(frame.GetDocking().isPaneInFront(P::Implementation));
    std::map<int, bool> shown{{P::Jobs, false}, {P::Parameters, true}};
    CWyvNetView::CacheInterfacePaneSelection(shown);
    EXPECT_EQ(shown, (std::map<int, bool>{{P::Parameters, frame.GetDocking().isPaneInFront(P::Parameters)},
                                          {P::Help, frame.GetDocking().isPaneInFront(P::Help)},
                                          {P::Jobs, frame.GetDocking().isPaneInFront(P::Jobs)},
                                          {P::Implementation, true},
                                          {P::WebService, frame.GetDocking().isPaneInFront(P::WebService)}}));
    EXPECT_FALSE(shown[P::WebService]) << "behind the Implementation tab";

    // Another tab of the group comes on top, as a rebuild may bring it.
    frame.ShowPane(P::Runtime, true);
    ASSERT_FALSE(frame.GetDocking().isPaneInFront(P::Implementation));
    CWyvNetView::RestoreInterfacePaneSelection(shown);
    EXPECT_TRUE(frame.GetDocking().isPaneInFront(P::Implementation));
    EXPECT_FALSE(frame.GetDocking().isPaneInFront(P::Runtime));

    frame.HidePane(P::Implementation);
    CWyvNetView::RestoreInterfacePaneSelection(shown);
    EXPECT_TRUE(frame.IsPaneClosed(P::Implementation)) << "a closed pane is not opened again";
}
