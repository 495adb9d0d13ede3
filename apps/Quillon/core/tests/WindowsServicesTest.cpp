// Tests of the windows' services offscreen: what each answers while no window owns it, the main
// window's for as long as it lives, and what nodes and child frames ask of them, recorded by the
// doubles without any main window.
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "core/tests/RecordingServices.h"
#include "core/ui/ApplicationServices.h"
#include "core/ui/ComparisonWindows.h"
#include "core/ui/ExplorerLookup.h"
#include "core/ui/ProtocolWindows.h"
#include "document/ui/WyvnetMDIChildWnd.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "nodes/tests/NodeTestSupport.h"
#include "nodes/ui/LinkNode.h"
#include "appframe/Application.h"
#include "appframe/MdiArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoSelection.h"
#include "diagram/GoView.h"
#include "kestrel/Array.h"

namespace {

using coretest::Calls;

TEST(WindowsServices, WithoutAnOwnerEachAnswersAsNoWindowWould) {
    kestrel::Array<kestrel::WideString> recent;
    recent.add(kestrel::WideString(u"left over"));
    kestrel::WideString path;
    kestrel::WideString name;
    EXPECT_EQ(iCurrentNode::Get().Current(), nullptr);
    EXPECT_TRUE(iCurrentNode::Get().EditFirstParameter()) << "no node shown counts as done";
    EXPECT_FALSE(iCurrentNode::Get().IsWatchUpdateSuppressed());
    EXPECT_EQ(iPaneHost::Get().GetPane(WyvNetPanes::Parameters, iPaneHost::CreatePane), nullptr);
    EXPECT_FALSE(iPaneHost::Get().IsPaneClosed(WyvNetPanes::Parameters)) << "no pane counts as closed";
    EXPECT_EQ(iPaneHost::Get().GetMainWindow(), nullptr);
    EXPECT_EQ(iExplorerLookup::Get().FindItemPath(u"Protocols\\A"), nullptr);
    EXPECT_FALSE(iExplorerLookup::Get().HoldsItemOfGuid(u"{A}")) << "no explorer holds nothing";
    EXPECT_FALSE(iExplorerLookup::Get().HasPane(0));
    EXPECT_EQ(iWindowTabs::Get().GetHtmlPagePosition(u"Welcome"), -1);
    EXPECT_EQ(iWindowTabs::Get().ChildFrameOf(nullptr), nullptr);
    EXPECT_EQ(iApplicationServices::Get().GetMRUsOnPrimServer(recent), 0);
    EXPECT_EQ(recent.getSize(), 0u) << "the list is emptied";
    EXPECT_FALSE(iApplicationServices::Get().ChangeServer());
    EXPECT_EQ(iApplicationResources::Get().GetBrowserProfile(), nullptr);
    EXPECT_EQ(iApplicationResources::Get().GetDocTemplates(), nullptr);
    EXPECT_TRUE(iProtocolWindows::Get().GetDocumentTemplates().empty());
    EXPECT_FALSE(iProtocolWindows::Get().ChooseExportFile(path, name, true));
}

TEST(WindowsServices, TheMainWindowServesThemForItsWholeLife) {
    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    auto component = nodetest::component(u"Shown");
    CComponentNode node(nullptr, component.get());
    {
        CMainFrame frame(QSize(1280, 1024), true);
        EXPECT_EQ(iPaneHost::Get().GetMainWindow(), &frame);
        iCurrentNode::Get().SetCurrent(&node);
        EXPECT_EQ(frame.GetLinkNode(), &node) << "the frame's panes show the node";
        EXPECT_EQ(iCurrentNode::Get().Current(), &node);
        iCurrentNode::Get().SetWatchUpdateSuppressed(true);
        EXPECT_TRUE(frame.IsWatchUpdateSuppressed());
        iCurrentNode::Get().SetCurrent(nullptr);
        EXPECT_EQ(&iWindowTabs::Get(), &frame.GetWndTabs()) << "the frame's tab bar is the window tabs";
    }
    EXPECT_EQ(iPaneHost::Get().GetMainWindow(), nullptr) << "gone with the frame";
    EXPECT_EQ(iCurrentNode::Get().Current(), nullptr);
    EXPECT_EQ(iWindowTabs::Get().GetHtmlPagePosition(u"Welcome"), -1);
}

// A node selected alone is the node the panes show; a second one selected leaves none, and a
// node shown that goes is let go.
TEST(WindowsServices, TheSelectionTellsTheCurrentNode) {
    coretest::RecordingCurrentNode current;
    CGoDocument doc;
    CGoView view;
    view.SetDocument(&doc);
    auto component = nodetest::component(u"Selected");
    auto* first = new CComponentNode(nullptr, component.get());
    auto* second = new CComponentNode(nullptr, component.get());
    first->Initialize(QPoint(0, 0), QSize(60, 52), false);
    second->Initialize(QPoint(200, 0), QSize(60, 52), false);
    doc.AddObjectAtTail(first);
    doc.AddObjectAtTail(second);

    view.GetSelection()->SelectObject(first);
    EXPECT_EQ(current.current, first);
    view.GetSelection()->ExtendSelection(second);
    EXPECT_EQ(current.current, nullptr);
    view.GetSelection()->ClearSelection();
    view.GetSelection()->SelectObject(second);
    ASSERT_EQ(current.current, second);
    current.calls.clear();
    view.GetSelection()->ClearSelection();
    doc.DeleteObject(second);
    EXPECT_EQ(current.current, nullptr);
    EXPECT_EQ(current.calls, (Calls{"SetCurrent none"}));
}

// A double-click's keys pick what the panes do for the node (Alt is read from the keyboard, held
// by no test): the Parameters pane comes forward, panes toggled off first come back.
TEST(WindowsServices, ANodesPropertyKeysReachThePanes) {
    const std::string parameters = "ShowPane " + std::to_string(WyvNetPanes::Parameters) + " activate";
    const std::string information = "RefreshPane " + std::to_string(WyvNetPanes::Information);
    const struct {
        unsigned flags;
        const char* builder;  // the component's builder class
        Calls panes;
        const char* why;
    } cases[] = {
        {0, "Veltrane.Filter.1", {"ShowToggledPanes", parameters}, "no key: the parameters"},
        {GoMouseControl, "Veltrane.Filter.1", {"ShowToggledPanes", parameters}, "Ctrl alone: the parameters"},
        {GoMouseControl | GoMouseShift, "Veltrane.Filter.1", {}, "Ctrl+Shift on a component that runs nowhere else"},
        {GoMouseControl | GoMouseShift, "Veltrane.RunScript.1", {information}, "Ctrl+Shift moves a script: its facts"},
        {GoMouseShift, "Veltrane.Filter.1", {}, "Shift: the interface editor, without a view none"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        coretest::RecordingPaneHost panes;
        coretest::RecordingCurrentNode current;
        auto component = nodetest::component(u"Keyed");
        component->setClassName(row.builder);
        CComponentNode node(nullptr, component.get());
        node.DoPropertyDialog(row.flags);
        EXPECT_EQ(panes.calls, row.panes);
        EXPECT_TRUE(current.calls.empty());
    }
}

// A child frame reports to the window tabs once it joins the area (the area activates it too), as
// its title changes and as it goes; one that never joined reports nothing.
TEST(WindowsServices, AChildFrameReportsToTheWindowTabs) {
    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    coretest::RecordingWindowTabs tabs;
    {
        CWyvnetMDIChildWnd alone;
        alone.setWindowTitle(QStringLiteral("Alone"));
    }
    EXPECT_TRUE(tabs.calls.empty());
    appframe::MdiArea area;
    auto* frame = new CWyvnetMDIChildWnd;
    area.addFrame(frame, true);
    ASSERT_FALSE(tabs.calls.empty());
    EXPECT_EQ(tabs.calls.front(), "onMDICreate");
    tabs.calls.clear();
    frame->setWindowTitle(QStringLiteral("Renamed"));
    frame->OnMDIActivate(true);
    frame->OnMDIActivate(false);
    EXPECT_EQ(tabs.calls, (Calls{"onMDIUpdateFrameTitle", "onMDIActivate"})) << "a deactivation says nothing";
    tabs.calls.clear();
    delete frame;
    EXPECT_EQ(tabs.calls, (Calls{"onMDIDestroy"}));
}

}  // namespace
