// The main frame offscreen, as the designer starts it: its panes by id and their tab groups, the
// first size, the saved layouts, the pane base's tab memory and captions, the idle pass, F1 help,
// a pane tab's right click and the window tab bar's empty handler.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "browser/ui/DataWatchPane.h"
#include "frame/tests/ExplorerPaneDouble.h"
#include "frame/model/ExplorerRouting.h"
#include "nodes/ui/LinkNode.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/iComponentInfo.h"
#include "frame/ui/MainFrame.h"
#include "frame/model/PaneLayoutRules.h"
#include "core/model/RegistryKeys.h"
#include "frame/ui/TaskBarCtrl.h"
#include "frame/ui/ToolBarSetTransparency.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/CommandTable.h"
#include "appframe/DockingPanes.h"
#include "appframe/Text.h"
#include "zqcore/Settings.h"

namespace {

namespace P = WyvNetPanes;

// Every test starts from an empty settings store (the run's own folder) and leaves none.
class MainFrame : public testing::Test {
protected:
    // Each test starts as a first run: with the file gone there is no "Default", no "Normal" and
    // no tab memory. The fixture is built before the test body, so the file is removed before any
    // frame is made. An absent file is no error for remove, it just answers false.
    MainFrame() { std::filesystem::remove(zqSettings::GetFilePath()); }
    // Runs after the test body's own frames are destroyed, so whatever they write while closing or
    // going down is removed too.
    ~MainFrame() override { std::filesystem::remove(zqSettings::GetFilePath()); }
    // The whole store as bytes, for comparing before and after. A file that cannot be opened gives
    // an empty string, so the comparison also holds while no store exists.
    static std::string settingsText() {
        std::ifstream in(zqSettings::GetFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static kestrel::WideString layoutKey(const char16_t* name) {
        return PaneLayouts::GetLayoutRegistryKey(CQNRegistryKeys::GetInstance().GetMainKey(), name);
    }
    static kestrel::WideString tabKey() { return PaneLayouts::GetTabMemoryKey(CQNRegistryKeys::GetInstance().GetMainKey()); }
    // -1 stands for "no Version value", which lets a test tell a layout never written from one
    // stored with version 2.
    static int storedVersion(const char16_t* name) {
        zqSettingValue value;
        return zqSettings::GetValue(layoutKey(name).c_str(), u"Version", value) ? static_cast<int>(value.number) : -1;
    }
    // The pane must already exist, since its dock is used without a check. A pane whose widget is
    // of another class gives null.
    static CPlaceholderPane* placeholder(CMainFrame& frame, int id) {
        return qobject_cast<CPlaceholderPane*>(frame.GetDockablePane(id)->widget());
    }
    // A captioned pane of any class (the parameter panes are panes of their own).
    static iWyvNetCaptionPane* captioned(CMainFrame& frame, int id) {
        return qobject_cast<iWyvNetCaptionPane*>(frame.GetDockablePane(id)->widget());
    }
    static std::vector<int> group(CMainFrame& frame, int id) { return frame.GetDocking().tabGroupOf(id); }
    // ASSERT_TRUE leaves only this helper when the window is not exposed; the calling test goes
    // on. The events processed afterwards let posted layout and tab work finish before a test
    // looks at the panes.
    void showAndWait(CMainFrame& frame) {
        frame.ShowMainWindow();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(MainFrame, StartUpMakesEveryPaneInItsGroupAndHidesTheStartUpSet) {
    CMainFrame frame;
    showAndWait(frame);
    // The watch panes join the Auto Watch pane's group.
    EXPECT_EQ(group(frame, P::Help), (std::vector<int>{35499, 35500, 35504, 35505, 35510, 35511, 35512, 35513}));
    EXPECT_EQ(group(frame, P::Parameters), (std::vector<int>{35498, 35501, 35502, 35506, 35508}));
    EXPECT_EQ(group(frame, P::User), (std::vector<int>{35492, 35493, 35494, 35503}));
    EXPECT_EQ(frame.GetDockablePane(P::Help)->windowTitle(), "Help");
    EXPECT_EQ(frame.GetDockablePane(P::ProtocolComparison)->windowTitle(), "Protocol Comparison");
    EXPECT_EQ(frame.GetDockablePane(P::User)->windowTitle(), appframe::toQString(CMainFrame::GetPrimaryUserName()));
    EXPECT_FALSE(frame.GetDockablePane(P::User)->windowTitle().isEmpty());
    // A closed pane keeps its place in its group: 35498 and 35501 are closed here and still stand
    // in the Parameters group above, as 35500 does in the Help group.
    for (int id : {35494, 35503, 35500, 35504, 35510, 35498, 35501, 35511, 35512, 35513}) {
        EXPECT_TRUE(frame.IsPaneClosed(id)) << id;
    }
    for (int id : {35491, 35492, 35493, 35495, 35496, 35499, 35502, 35505, 35506, 35508}) {
        EXPECT_FALSE(frame.IsPaneClosed(id)) << id;
    }
    // Three of these four share the Parameters group, 35495 is in none of the three groups checked
    // above. Not closable does not bind the code: SetVisible(false) still closes the
    // Implementation pane in a later test.
    for (int id : {35495, 35502, 35506, 35508}) {
        EXPECT_FALSE(frame.GetDocking().isClosable(id)) << id;
    }
    EXPECT_TRUE(frame.GetDocking().isClosable(P::Help));
    EXPECT_TRUE(frame.GetDocking().isClosable(P::User)) << "explorer panes close and float instead of hiding";
    // Explorer panes are asked for by index, not by pane id. Index 4 is the last one; 5 throws
    // instead of answering null, so a caller must keep to the range 0 to 4.
    EXPECT_EQ(frame.GetExplorerPane(4)->GetId(), P::Network);
    EXPECT_THROW(frame.GetExplorerPane(5), kestrel::Exception);
}

TEST_F(MainFrame, TheFirstSizeFollowsTheScreenAndCentresOnce) {
    // The size passed in takes the place of the screen's. At 1024 by 900 the width leaves no room
    // beside the frame, the height stays at 768 and nothing is to be centred.
    CMainFrame narrow(QSize(1024, 900));
    EXPECT_EQ(narrow.size(), QSize(1024, 768)) << "the default size";
    EXPECT_FALSE(narrow.IsCentreOnFirstShow());
    CMainFrame small(QSize(819, 614));
    EXPECT_EQ(small.size(), QSize(819, 614)) << "the default size within a smaller screen (large text on 1024 by 768)";
    // A wider screen turns centring on, and the height follows the screen: at 785 high the frame
    // becomes 784 high, while the width stays at 1024.
    CMainFrame wide(QSize(1600, 785));
    EXPECT_EQ(wide.size(), QSize(1024, 784));
    EXPECT_TRUE(wide.IsCentreOnFirstShow());
    // The first show uses up the centring flag, so a later show leaves the window where the user
    // has put it.
    wide.ShowMainWindow();
    EXPECT_FALSE(wide.IsCentreOnFirstShow()) << "only the first show centres";
}

TEST_F(MainFrame, TheLookupCreatesOnlyWhenAskedAndShowsOrHidesByItsFlags) {
    CMainFrame frame(QSize(), true);
    showAndWait(frame);
    EXPECT_EQ(frame.GetWyvNetPane(P::Validation, 0), nullptr);
    EXPECT_EQ(frame.GetDockablePane(P::Validation), nullptr) << "nothing was made";
    // PaneCreate is what permits making a pane: the same lookup with 0 just above answered null
    // and docked nothing. Once made, the pane is found with 0 as well, and it is the same object.
    iWyvNetPane* pane = frame.GetWyvNetPane(P::Validation, P::PaneCreate);
    ASSERT_NE(pane, nullptr);
    EXPECT_NE(frame.GetDockablePane(P::Validation), nullptr) << "made and docked";
    EXPECT_EQ(frame.GetWyvNetPane(P::Validation, 0), pane);
    // An id the factory makes nothing for stays without a pane, and is asked again safely.
    EXPECT_EQ(frame.GetWyvNetPane(P::ErrorHandling, P::PaneCreate | P::PaneShow), nullptr);
    EXPECT_EQ(frame.GetWyvNetPane(P::ErrorHandling, P::PaneShow | P::PaneActivate), nullptr);
    // A refused id throws, while ErrorHandling above answers null. Callers need to be ready for
    // both: a null check alone does not cover an id such as 35509.
    EXPECT_THROW(frame.GetWyvNetPane(35509, P::PaneCreate), kestrel::Exception);

    iWyvNetPane* debug = frame.GetWyvNetPane(P::DebugMessages, P::PaneCreate);
    frame.HidePane(P::DebugMessages);
    ASSERT_TRUE(frame.IsPaneClosed(P::DebugMessages));
    // No PaneCreate is needed here because hiding keeps the pane: the lookup shows the very object
    // made before it was hidden.
    EXPECT_EQ(frame.GetWyvNetPane(P::DebugMessages, P::PaneShow | P::PaneActivate), debug);
    EXPECT_FALSE(frame.IsPaneClosed(P::DebugMessages));
    frame.GetWyvNetPane(P::DebugMessages, P::PaneHide);
    EXPECT_TRUE(frame.IsPaneClosed(P::DebugMessages));
    // The pane is closed at this point, so finding it open afterwards can only come from the show
    // flag having won over the hide flag.
    frame.GetWyvNetPane(P::DebugMessages, P::PaneShow | P::PaneHide);
    EXPECT_FALSE(frame.IsPaneClosed(P::DebugMessages)) << "show wins";
    // Both ids lie just outside 35491 to 35513, the ids the start-up test uses. There is nothing
    // to compare: the test passes when both calls return without throwing, unlike GetWyvNetPane
    // with a refused id.
    frame.ShowPane(35514, true);
    frame.HidePane(35490);
}

TEST_F(MainFrame, FirstStartWritesDefaultAndAMovedPaneSurvivesCloseAndRestart) {
    {
        // The block destroys the first frame before the second one is made, so the second can know
        // the moved pane only from the settings store.
        CMainFrame frame;
        // "Default" is written while the frame is constructed, as no show or close has happened
        // yet. "Normal" belongs to closing, so its version still reads as -1.
        EXPECT_EQ(storedVersion(u"Default"), 2);
        EXPECT_EQ(storedVersion(u"Normal"), -1) << "no Normal before the first close";
        // Docking a pane again in another area takes it out of its tab group. That is why the
        // restarted frame counts 7 panes in the Help group instead of 8.
        frame.addDockWidget(Qt::RightDockWidgetArea, frame.GetDockablePane(P::Jobs));
        ASSERT_EQ(frame.dockWidgetArea(frame.GetDockablePane(P::Jobs)), Qt::RightDockWidgetArea);
        frame.close();
    }
    EXPECT_EQ(storedVersion(u"Normal"), 2) << "closing writes Normal";
    // This frame is not shown, so the stored "Normal" must already have been applied in its
    // constructor.
    CMainFrame again;
    EXPECT_EQ(again.dockWidgetArea(again.GetDockablePane(P::Jobs)), Qt::RightDockWidgetArea);
    EXPECT_EQ(group(again, P::Help).size(), 7u) << "Jobs left the Help group";
}

// A window hidden and maximised while its panes' stored layout is restored keeps a copy of that
// layout which the fixed bars docked again leave dangling, and its first show used it: the stored
// place sizes the frame at once, the maximised state comes with the first show.
TEST_F(MainFrame, AStoredMaximisedWindowLaysOutItsPanesFirstAndIsMaximisedWhenShown) {
    {
        // Made and closed only to store a valid "Normal", so that the next frame has a pane layout
        // to restore along with the window's place.
        CMainFrame frame;
        frame.close();
    }
    ASSERT_EQ(storedVersion(u"Normal"), 2);
    kestrel::WideString key = CQNRegistryKeys::GetInstance().GetMainKey();
    key += u"\\WindowPositions\\MainFrame";
    // The first entry names std::pair so that the list's element type can be deduced: u"Left"
    // decays to a plain pointer, and the other names, some of another length, convert to it.
    // ShowCmd 3 asks for the maximised state.
    for (const auto& [name, value] : {std::pair{u"Left", 40}, {u"Top", 30}, {u"Width", 1100}, {u"Height", 800}, {u"ShowCmd", 3}}) {
        zqSettings::SetValue(key.c_str(), name, zqSettingValue::ofInt32(value));
    }
    CMainFrame frame;
    // Checked before the first show, because the order is the point: the place is applied in the
    // constructor, giving 1100 by 800, and the maximised state waits until the window is shown.
    EXPECT_FALSE(frame.windowState() & Qt::WindowMaximized) << "not while its layout was restored";
    EXPECT_EQ(frame.size(), QSize(1100, 800));
    showAndWait(frame);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized);
    // 8 is the full Help group. A layout lost on the way to the maximised window would show up
    // here as another count.
    EXPECT_EQ(group(frame, P::Help).size(), 8u) << "the stored layout stands";
}

TEST_F(MainFrame, ADamagedLayoutIsTreatedAsAbsent) {
    zqSettings::SetValue(layoutKey(u"Normal").c_str(), appframe::DockingPanes::StateValue,
                         zqSettingValue::ofBinary({0x00, 0x00, 0x00, 0xff, 0x01, 0x02}));
    // The version is the current one, so the layout cannot be turned down for its version: the
    // damage has to be noticed in the state bytes themselves.
    zqSettings::SetValue(layoutKey(u"Normal").c_str(), u"Version", zqSettingValue::ofInt32(2));
    CMainFrame frame;
    EXPECT_EQ(group(frame, P::Help).size(), 8u) << "the built-in arrangement stays";
    // A damaged layout is reported by the return value, not by an exception, just as a layout that
    // was never stored is.
    EXPECT_FALSE(frame.RestoreLayout(u"Normal"));
    // The value exists but holds text where a number belongs. The pane made next reads it in its
    // constructor and has to come out unselected without throwing.
    zqSettings::SetValue(tabKey().c_str(), u"Tab35502Selected", zqSettingValue::ofText(u"junk"));
    CPlaceholderPane pane(P::Implementation, P::Parameters, u"CParamImplPane", kestrel::WideString());
    EXPECT_FALSE(pane.IsTabSelected()) << "a tab memory that is no number is no selection";
}

// "Startup Layout" brings back the user's "Normal", "Default Layout" the built-in arrangement.
TEST_F(MainFrame, TheLayoutCommandsRestoreNormalAndDefault) {
    CMainFrame frame;
    showAndWait(frame);
    QDockWidget* jobs = frame.GetDockablePane(P::Jobs);
    frame.addDockWidget(Qt::RightDockWidgetArea, jobs);
    // Saving while Jobs is on the right makes that arrangement "Normal". "Default" is not touched,
    // so the two commands below have different places to bring Jobs back to.
    frame.SaveLayout(u"Normal");
    // Going to the default first matters: it moves Jobs to the bottom, so its return to the right
    // afterwards can only come from the stored "Normal".
    frame.GetCommands().execute(CMainFrame::CmdDefaultLayout);
    EXPECT_EQ(frame.dockWidgetArea(jobs), Qt::BottomDockWidgetArea);
    frame.GetCommands().execute(CMainFrame::CmdStartupLayout);
    EXPECT_EQ(frame.dockWidgetArea(jobs), Qt::RightDockWidgetArea);
}

// Find brings back the panes toggled off and shows the last active explorer pane; Find Everywhere
// also marks the search as one beyond the pane's tree.
TEST_F(MainFrame, FindShowsTheLastActiveExplorerPane) {
    CMainFrame frame;
    showAndWait(frame);
    frame.SetLastActiveExplorerPane(35492);
    // Hidden before everything is toggled off, so the layout that toggling brings back has this
    // pane closed. Finding it open after the command shows that Find itself opened it.
    frame.HidePane(35492);
    frame.ToggleAllWindowPanes();
    ASSERT_TRUE(frame.AreAllPanesClosed());
    frame.GetCommands().execute(CMainFrame::CmdFind);
    EXPECT_FALSE(frame.ArePanesToggledOff());
    EXPECT_FALSE(frame.IsPaneClosed(35492));
    EXPECT_FALSE(frame.IsSearchEverywhere());
    // Hidden again, so that Find Everywhere also has to open the pane itself instead of finding it
    // open from the first search.
    frame.HidePane(35492);
    frame.GetCommands().execute(CMainFrame::CmdFindEverywhere);
    EXPECT_FALSE(frame.IsPaneClosed(35492));
    EXPECT_TRUE(frame.IsSearchEverywhere());
}

TEST_F(MainFrame, ToggleTwiceEndsWithTheFlagOffAndTheFirstLayout) {
    CMainFrame frame;
    showAndWait(frame);
    std::vector<int> open;
    // The range holds ids that have no pane, ErrorHandling for one, hence the null check before
    // asking whether the pane is closed. Walking by id gives both lists the same order, so they
    // compare directly.
    for (int id = P::FirstPaneId; id <= P::LastPaneId; ++id) {
        if (frame.GetDockablePane(id) != nullptr && !frame.IsPaneClosed(id)) {
            open.push_back(id);
        }
    }
    frame.ToggleAllWindowPanes();
    EXPECT_TRUE(frame.ArePanesToggledOff());
    EXPECT_TRUE(frame.AreAllPanesClosed());
    // Implementation has a default tab, so SetVisible would normally act on it. Here the
    // toggled-off flag is what stops it; otherwise one pane would open by itself while the user
    // has them all put away.
    auto* impl = captioned(frame, P::Implementation);
    impl->SetVisible(true);
    EXPECT_TRUE(frame.IsPaneClosed(P::Implementation)) << "toggled off: SetVisible shows nothing";
    frame.ToggleAllWindowPanes();
    EXPECT_FALSE(frame.ArePanesToggledOff());
    std::vector<int> reopened;
    for (int id = P::FirstPaneId; id <= P::LastPaneId; ++id) {
        if (frame.GetDockablePane(id) != nullptr && !frame.IsPaneClosed(id)) {
            reopened.push_back(id);
        }
    }
    EXPECT_EQ(reopened, open);
    // Showing a pane while everything is toggled off brings the layout back first.
    frame.ToggleAllWindowPanes();
    // Jobs alone being open would not prove much. Help being open afterwards shows that the whole
    // earlier layout came back and not just the pane asked for.
    frame.ShowPane(P::Jobs, false);
    EXPECT_FALSE(frame.ArePanesToggledOff());
    EXPECT_FALSE(frame.IsPaneClosed(P::Help));
}

TEST_F(MainFrame, RestoringPutsFixedBarsBackAndRenewsCaptions) {
    CMainFrame frame;
    auto* bar = frame.findChild<QToolBar*>("WndTabs");
    ASSERT_NE(bar, nullptr);
    // The bar is moved to the top before saving, so the stored "Moved" itself holds it there.
    // Ending at the bottom after the restore means the frame docks its fixed bars again once the
    // stored state is applied.
    frame.addToolBar(Qt::TopToolBarArea, bar);
    frame.SaveLayout(u"Moved");
    EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_TRUE(frame.RestoreLayout(u"Moved"));
    EXPECT_EQ(frame.toolBarArea(bar), Qt::BottomToolBarArea) << "the fixed bar goes back to its place";

    auto* user = frame.GetExplorerPane(0);
    // The caption and the title are kept separately, so both are spoiled and both are checked
    // below: a restore that renewed just one of them would fail.
    user->SetCaption(u"someone else");
    user->SetTitle(u"someone else");
    frame.addToolBar(Qt::TopToolBarArea, bar);
    // The answer is false as nothing was stored under this name, yet the bar and the captions are
    // still put right. Callers can rely on that part whatever RestoreLayout returns.
    EXPECT_FALSE(frame.RestoreLayout(u"NoSuchLayout"));
    EXPECT_EQ(frame.toolBarArea(bar), Qt::BottomToolBarArea);
    EXPECT_EQ(frame.GetDocking().caption(P::User), appframe::toQString(CMainFrame::GetPrimaryUserName()));
    EXPECT_EQ(frame.GetDockablePane(P::User)->windowTitle(), appframe::toQString(CMainFrame::GetPrimaryUserName()));
}

TEST_F(MainFrame, TheTabMemoryIsOnlyTheDefaultTabsPanesAndOnlyWhereItsKeyExists) {
    {
        // Implementation with Parameters as its default tab. The block destroys the pane before
        // the key is looked for, so a write from SetTabSelected or from the destructor would be
        // noticed.
        CPlaceholderPane pane(P::Implementation, P::Parameters, u"CParamImplPane", kestrel::WideString());
        pane.SetTabSelected(true);
    }
    EXPECT_FALSE(zqSettings::KeyExists(tabKey().c_str())) << "the key is opened, never made";
    // With the key in place the tab memory may be written. The snapshot below is taken after this,
    // so the new key does not count as a change.
    zqSettings::CreateKey(tabKey().c_str());
    const std::string before = settingsText();
    {
        // With default tab 0 neither selecting nor hiding the pane may write, although the key now
        // exists. Comparing the full text of the store catches a change under any key.
        CPlaceholderPane pane(P::Information, 0, u"CParamInfoPane", kestrel::WideString());
        pane.SetTabSelected(true);
        pane.SetVisible(false);
    }
    EXPECT_EQ(settingsText(), before) << "default tab 0 never touches the store";
    struct Case {
        int stored;
        bool selected;
    };
    // Only a stored 1 means selected. The case of 2 rules out a test for "not zero": it is a
    // number, and still no selection.
    for (const Case& c : std::vector<Case>{{1, true}, {2, false}, {0, false}}) {
        zqSettings::SetValue(tabKey().c_str(), u"Tab35502Selected", zqSettingValue::ofInt32(c.stored));
        CPlaceholderPane pane(P::Implementation, P::Parameters, u"CParamImplPane", kestrel::WideString());
        EXPECT_EQ(pane.IsTabSelected(), c.selected) << c.stored;
    }
    {
        // The loop above left 0 in the store, so the 1 read back below must have been written by
        // this pane.
        CPlaceholderPane pane(P::Implementation, P::Parameters, u"CParamImplPane", kestrel::WideString());
        pane.SetTabSelected(true);
    }
    zqSettingValue value;
    ASSERT_TRUE(zqSettings::GetValue(tabKey().c_str(), u"Tab35502Selected", value));
    EXPECT_EQ(value.number, 1);
}

TEST_F(MainFrame, HidingImplementationHandsItsTabToParametersAndIgnoresSetVisibleWithoutADefault) {
    CMainFrame frame;
    showAndWait(frame);
    frame.ShowPane(P::Implementation, true);
    // Gives the tab change 50 ms of running events. The next three checks set the scene:
    // Implementation in front, Parameters open but behind it.
    QTest::qWait(50);
    ASSERT_TRUE(frame.GetDocking().isPaneInFront(P::Implementation));
    ASSERT_FALSE(frame.GetDocking().isPaneInFront(P::Parameters)) << "behind the Implementation tab";
    ASSERT_FALSE(frame.IsPaneClosed(P::Parameters));
    // Hiding does two things: it closes Implementation and raises its default tab, Parameters.
    // Without the second step, which tab came forward would be left to the docking.
    captioned(frame, P::Implementation)->SetVisible(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.IsPaneClosed(P::Implementation));
    EXPECT_TRUE(frame.GetDocking().isPaneInFront(P::Parameters)) << "the default tab came to the front";
    captioned(frame, P::Help)->SetVisible(false);
    EXPECT_FALSE(frame.IsPaneClosed(P::Help)) << "no default tab: SetVisible does nothing";
}

TEST_F(MainFrame, ThePaneNameCaptionsThePaneWhileTheTabKeepsTheShortName) {
    CMainFrame frame;
    auto* parameters = captioned(frame, P::Parameters);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(u"Join Data");
    // The component is declared first and so outlives the node, which is built on its plain
    // pointer.
    CComponentNode node(nullptr, component.get());
    // The caption joins the pane's title and the node's name with " - ", giving "Parameters - Join
    // Data". The window title, which the tab shows, stays "Parameters", so tabs do not grow with
    // long names.
    parameters->SetPaneName(&node);
    EXPECT_EQ(frame.GetDocking().caption(P::Parameters), "Parameters - Join Data");
    EXPECT_EQ(frame.GetDockablePane(P::Parameters)->windowTitle(), "Parameters");
    parameters->SetPaneName(nullptr);
    EXPECT_EQ(frame.GetDocking().caption(P::Parameters), "Parameters");
}

TEST_F(MainFrame, TheIdlePassFollowsVisibilityAndTheFocusedPane) {
    CMainFrame frame;
    ExplorerPaneDouble protocols;
    // The routing keeps a plain pointer to the double, which is destroyed before the frame because
    // it is declared later. The last line of the test therefore takes it out again.
    frame.GetExplorerRouting().SetPane(1, &protocols);
    std::vector<bool> handles;
    frame.SetSelectionHandlesTarget([&](bool shown) { handles.push_back(shown); });
    showAndWait(frame);
    auto* autoWatch = qobject_cast<CDataWatchPane*>(frame.GetDockablePane(P::AutoWatch)->widget());
    ASSERT_NE(autoWatch, nullptr);
    frame.ShowPane(P::AutoWatch, true);
    QCoreApplication::processEvents();
    frame.OnMainFrameIdle();
    // The notice reads 1 for shown, 0 for hidden and -1 when none has come. Visibility is passed
    // on by the idle pass, so closing the dock changes nothing until OnMainFrameIdle runs again.
    EXPECT_EQ(autoWatch->GetLastShowNotice(), 1);
    frame.GetDockablePane(P::AutoWatch)->close();  // as the user closes it
    EXPECT_EQ(autoWatch->GetLastShowNotice(), 1) << "only at the next idle pass";
    frame.OnMainFrameIdle();
    EXPECT_EQ(autoWatch->GetLastShowNotice(), 0);
    EXPECT_EQ(placeholder(frame, P::All)->GetLastShowNotice(), -1) << "panes not followed never hear";

    // The active pane follows the focus, so the order counts: the window is activated, the dock is
    // raised from behind the other tabs, and only then can its widget take the focus.
    QApplication::setActiveWindow(&frame);
    frame.GetExplorerPane(1)->GetDock()->raise();
    frame.GetExplorerPane(1)->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.CalculateActivePane(), P::Protocols);
    frame.OnMainFrameIdle();
    ASSERT_FALSE(handles.empty());
    EXPECT_FALSE(handles.back()) << "an explorer pane hides the diagram's selection handles";
    EXPECT_EQ(protocols.closed, 0);
    frame.ShowPane(P::Parameters, true);
    QCoreApplication::processEvents();
    frame.OnMainFrameIdle();
    EXPECT_TRUE(handles.back()) << "and the Parameters pane shows them again";
    EXPECT_EQ(protocols.closed, 1) << "leaving the Protocols pane closed its search list";
    // This move starts from Parameters, not from Protocols, so the count stays at 1: the search
    // list is closed on leaving its own pane, not at each change of pane.
    frame.ShowPane(P::Help, true);
    QCoreApplication::processEvents();
    frame.OnMainFrameIdle();
    EXPECT_TRUE(handles.back()) << "the Help pane without an explorer item's help";
    EXPECT_EQ(protocols.closed, 1);
    frame.GetExplorerRouting().SetPane(1, nullptr);
}

TEST_F(MainFrame, F1InAPaneAsksItsHelpAndATabsRightClickAsksItsMenu) {
    CMainFrame frame;
    showAndWait(frame);
    std::vector<std::pair<int, QString>> asked;
    // The handler is static and so shared by the whole process, and it holds a reference to the
    // local list. It is cleared right after the key press, before the list can go out of scope.
    iHelpProvider::SetHelpHandler([&](int type, const kestrel::WideString& topic) { asked.emplace_back(type, appframe::toQString(topic)); });
    frame.ShowPane(P::Help, true);
    QApplication::setActiveWindow(&frame);
    auto* help = captioned(frame, P::Help);
    help->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(help, Qt::Key_F1);
    iHelpProvider::SetHelpHandler({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 2);
    EXPECT_EQ(asked[0].second, "user\\ui\\task_panes\\help_window.htm");

    // A pane that has a tab and no page of its own yet answers the menu request it gets.
    frame.ShowPane(P::Network, false);
    QTabBar* tabs = nullptr;
    int networkTab = -1;
    // Several tab bars live under the frame, so the right one is found by its tab's text.
    // isVisible leaves out bars that are not on display, where a click would reach no tab.
    for (QTabBar* bar : frame.findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == "Network" && bar->isVisible()) {
                tabs = bar;
                networkTab = i;
            }
        }
    }
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(networkTab).center());
    EXPECT_EQ(placeholder(frame, P::Network)->GetContextMenuRequests(), 1);
    EXPECT_EQ(placeholder(frame, P::All)->GetContextMenuRequests(), 0) << "another pane";
}

TEST_F(MainFrame, ClosingTheLastTabOpensANewProtocolUnlessCloseAllClearedTheFlag) {
    CMainFrame frame;
    int newProtocols = 0;
    // Counts the command instead of opening a document, so the test sees only whether the frame
    // asked for a new protocol.
    frame.GetCommands().onCommand(CMainFrame::FileNewCommand, [&] { ++newProtocols; });
    QWidget first;
    QWidget second;
    // Each folder of the title is cut down to ">" on the tab: "Protocols/Examples/Report" has two,
    // which gives "> > Report".
    first.setWindowTitle("Protocols/Examples/Report");
    frame.onMDICreate(&first);
    frame.onMDICreate(&second);
    ASSERT_EQ(frame.GetWndTabs().GetTabs().size(), 2u);
    EXPECT_EQ(frame.GetWndTabs().GetTabs()[0].text, "> > Report");
    EXPECT_EQ(frame.GetWndTabs().GetSelected(), &second) << "the newest is selected";
    // One tab is left, so no new protocol is asked for and the selection passes to the remaining
    // window.
    frame.onMDIDestroy(&second);
    EXPECT_EQ(newProtocols, 0);
    EXPECT_EQ(frame.GetWndTabs().GetSelected(), &first);
    frame.onMDIDestroy(&first);
    EXPECT_EQ(newProtocols, 1) << "the last tab went";
    // With the flag off, emptying the bar again leaves the count at 1. This is what lets closing
    // all windows end without a new protocol opening.
    frame.GetWndTabs().SetNewProtocolWhenEmpty(false);
    frame.onMDICreate(&first);
    frame.onMDIDestroy(&first);
    EXPECT_EQ(newProtocols, 1);
}

TEST(TaskBarGlyphs, TheFourScrollGlyphsComeFromTheirBits) {
    const QImage first = CTaskBarCtrl::GlyphImage(0, Qt::black);
    ASSERT_EQ(first.size(), QSize(8, 7));
    // Row 0 of "first" is 0xbd = 10111101: ink at columns 1 and 6.
    for (int x = 0; x < 8; ++x) {
        // Ink is where the bit is 0, and the highest bit is column 0. In 10111101 the zeros stand
        // at columns 1 and 6.
        EXPECT_EQ(first.pixelColor(x, 0).alpha() != 0, x == 1 || x == 6) << x;
    }
    // The four glyphs stand side by side in one strip: 4 times 8 pixels is 32 wide, and 7 high.
    EXPECT_EQ(CTaskBarCtrl::Glyphs().size(), QSize(32, 7));
}

TEST(ToolBarTransparency, TheTransparentColourBecomesTheMask) {
    CToolBarSetTransparency bar(QStringLiteral("Standard"));
    bar.SetTransparentColor(qRgb(255, 0, 255));
    // RGB32 carries no alpha, so a clear pixel in the icon can only come from the keyed colour.
    // The one black pixel shows that other colours stay opaque.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(3, 4, qRgb(0, 0, 0));
    // A pixmap's own format depends on the platform. Converting to ARGB32 makes the alpha of
    // single pixels readable in the same way everywhere.
    const QImage shown = bar.KeyedIcon(image).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "magenta is clear";
    EXPECT_EQ(qAlpha(shown.pixel(3, 4)), 255);
}
