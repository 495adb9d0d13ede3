// The window tab bar over real protocol windows: a subprotocol's window joins its protocol's tab
// as a member and leaves it again when it closes; tooltips; the HTML pages found and placed.
#include <gtest/gtest.h>

#include "frame/ui/ChildFrame.h"
#include "document/tests/DocumentFixture.h"
#include "frame/ui/HtmlTabsHelper.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/ui/WndTabs.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/DocumentTemplate.h"
#include "kestrel/Constants.h"

namespace {

class WndTabsGrouping : public DocumentTest::DocumentFixture {};

// The parent of a document's first view is the window that the tab bar knows it by. The document
// must have a view, as front() on an empty list is undefined.
const QWidget* frameOf(CWyvNetDoc* doc) { return doc->views().front()->parentWidget(); }

}  // namespace

TEST_F(WndTabsGrouping, ASubprotocolWindowIsAMemberOfItsProtocolsTab) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = newDocument();
    // Pointing the new document at the subprotocol does not regroup the tabs: the count is still
    // two until UpdateTabs runs.
    inside->SetProtocolNode(sub);
    ASSERT_EQ(tabs.GetTabs().size(), 2u) << "each window came with its tab";

    // Rebuilds the grouping: the subprotocol's window moves from a tab of its own into the members
    // of its protocol's item, and two tabs become one.
    tabs.UpdateTabs();
    ASSERT_EQ(tabs.GetTabs().size(), 1u) << "the subprotocol's window has no tab of its own";
    EXPECT_EQ(tabs.GetTabs()[0].window, frameOf(parent));
    const CTaskBarModel::Item& group = tabs.GetModel().GetItem(0);
    ASSERT_EQ(group.members.size(), 1u);
    EXPECT_EQ(group.members[0].window, frameOf(inside));
    // A member is found under the index of its group, here 0.
    EXPECT_EQ(tabs.GetModel().FindWindowOrMember(frameOf(inside)), 0);

    tabs.onMDIActivate(frameOf(inside), "Demo\\Sub");
    EXPECT_EQ(tabs.GetTabs().size(), 1u) << "activating a member selects its group, adding no tab";
    EXPECT_EQ(tabs.GetSelected(), frameOf(parent));

    // No UpdateTabs follows, so the deletion of the window must itself take the member out of the
    // group.
    delete frameOf(inside);
    EXPECT_TRUE(tabs.GetModel().GetItem(0).members.empty());
    EXPECT_EQ(tabs.GetTabs().size(), 1u);
}

namespace {

// A comparison document as the tab bar tells it apart.
class TabsComparisonDoc : public CWyvNetDoc {
public:
    // The one difference from a plain protocol document, and what brings the "Protocol Comparison
    // - " prefix into the tooltip.
    bool IsDiffDocument() const override { return true; }
};

// A window without a tab gives the text "no tab" instead of an access at index -1, so a failed
// comparison says what went wrong.
std::string tooltipOf(CWndTabs& tabs, const QWidget* window) {
    const int index = tabs.GetModel().FindWindow(window);
    return index < 0 ? std::string("no tab") : DocumentTest::narrow(tabs.GetModel().GetItem(index).tooltip);
}

}  // namespace

TEST_F(WndTabsGrouping, TooltipsAreTheTitleUntilTheProtocolHasAPathAndNameComparisons) {
    CWyvNetDoc* blank = newDocument();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(tooltipOf(tabs, frameOf(blank)), blank->title().toStdString()) << "a new, unsaved protocol";

    CWyvNetDoc* opened = openFile("Demo.qnxml");
    ASSERT_NE(opened, nullptr);
    const kestrel::WideString path = opened->GetRootNode()->GetComponentPath();
    // The tooltip is the path only if the path is not empty, is not the "unknown" value and the
    // root node's GUID differs from VLT_ProtocolGUID. The test works out which case the file falls
    // into and expects the path or the title accordingly.
    const bool ownPath = !path.isEmpty() && !path.equalsNoCase(VLT_ComponentPath_Unknown) &&
                         !opened->GetRootNode()->GetGUID().equalsNoCase(VLT_ProtocolGUID);
    tabs.UpdateTabs();
    EXPECT_EQ(tooltipOf(tabs, frameOf(opened)), ownPath ? DocumentTest::narrow(path) : opened->title().toStdString())
        << DocumentTest::narrow(path) << " " << DocumentTest::narrow(opened->GetRootNode()->GetGUID()) << " " << tabs.GetTabs().size();

    appframe::DocumentTemplate comparisons(QStringLiteral("Comparison"),
                                           appframe::documentClasses<TabsComparisonDoc, CChildFrame, CWyvNetView>(), area);
    appframe::Document* comparison = comparisons.OpenDocumentFile(appframe::OpenRequest(), true);
    ASSERT_NE(comparison, nullptr);
    const QWidget* window = comparison->views().front()->parentWidget();
    // rfind with position 0 tries only the start of the text, so 0 means the tooltip begins with
    // the prefix.
    EXPECT_EQ(tooltipOf(tabs, window).rfind("Protocol Comparison - ", 0), 0U) << tooltipOf(tabs, window);
}

namespace {

// The texts of the bar in its own order. Members of a group are not listed, as they have no tab.
std::vector<std::string> tabTitles(CWndTabs& tabs) {
    std::vector<std::string> titles;
    for (const CWndTabs::Tab& tab : tabs.GetTabs()) {
        titles.push_back(tab.text.toStdString());
    }
    return titles;
}

}  // namespace

TEST_F(WndTabsGrouping, HtmlPagesAreFoundByTitleAndPutAtTheirPlaces) {
    // These pages have the same frame class as a protocol window but a plain Document, so the
    // frame class alone does not tell them apart.
    appframe::DocumentTemplate pages(QStringLiteral("Page"), appframe::documentClasses<appframe::Document, CChildFrame, appframe::View>(), area);
    CWyvNetDoc* protocol = newDocument();
    ASSERT_NE(protocol, nullptr);
    for (const char* title : {"Welcome", "Search"}) {
        appframe::Document* page = pages.OpenDocumentFile(appframe::OpenRequest(), true);
        ASSERT_NE(page, nullptr);
        page->setTitle(QString::fromLatin1(title));
        // The bar is told of the new title explicitly, as the page searches below go by title.
        tabs.onMDIUpdateFrameTitle(page->views().front()->parentWidget(), QString::fromLatin1(title));
    }
    const std::string first = protocol->title().toStdString();
    ASSERT_EQ(tabTitles(tabs), (std::vector<std::string>{first, "Welcome", "Search"}));

    EXPECT_EQ(CHtmlTabsHelper::GetHtmlPagePosition(u"wELCOME"), 1) << "A-Z folded";
    // The cast gives the list one element type: a bare nullptr would not deduce to the same type
    // as the two strings.
    for (const char16_t* none : {static_cast<const char16_t*>(nullptr), u"", u"Missing"}) {
        EXPECT_EQ(CHtmlTabsHelper::GetHtmlPagePosition(none), -1);
    }
    EXPECT_TRUE(CHtmlTabsHelper::IsHtmlPageDisplayed(u"Search"));
    // utf16() points into the title's own buffer, so the pointer is used only within this
    // expression.
    EXPECT_EQ(CHtmlTabsHelper::GetHtmlPagePosition(reinterpret_cast<const char16_t*>(protocol->title().utf16())), -1)
        << "a protocol window is no page";
    EXPECT_NE(CHtmlTabsHelper::GetHtmlPage(u"Search"), nullptr);

    // With three tabs the valid positions are 0 to 2. Position 3, position -1 and an unknown title
    // must each leave the order as it was.
    CHtmlTabsHelper::SetHtmlPagePosition(u"Welcome", 3, true);  // the tab count: nothing
    CHtmlTabsHelper::SetHtmlPagePosition(u"Welcome", -1, true);
    CHtmlTabsHelper::SetHtmlPagePosition(u"Missing", 0, true);
    EXPECT_EQ(tabTitles(tabs), (std::vector<std::string>{first, "Welcome", "Search"}));

    // Welcome goes from 1 to 0 and pushes the protocol from 0 to 1, while Search stays at 2.
    CHtmlTabsHelper::SetHtmlPagePosition(u"Welcome", 0, false);
    EXPECT_EQ(tabTitles(tabs), (std::vector<std::string>{"Welcome", first, "Search"}));
    // Welcome is at 0, so the target is 0 + 1 = 1: Search moves there from 2 and the protocol goes
    // to the end. The last argument, true, also selects the page, which the final check confirms.
    CHtmlTabsHelper::SetHtmlPagePosition(u"Search", CHtmlTabsHelper::GetHtmlPagePosition(u"Welcome") + 1, true);
    EXPECT_EQ(tabTitles(tabs), (std::vector<std::string>{"Welcome", "Search", first})) << "right behind the Welcome page";
    EXPECT_EQ(tabs.GetSelected(), CHtmlTabsHelper::GetHtmlPage(u"Search")->views().front()->parentWidget());
}

namespace {

// The texts of the area's own tabs, left to right.
std::vector<std::string> areaTabTitles(appframe::MdiArea& area) {
    // An area without a tab bar gives an empty list, which fails the comparison instead of
    // dereferencing null.
    std::vector<std::string> titles;
    if (QTabBar* bar = area.tabBar()) {
        for (int i = 0; i < bar->count(); ++i) {
            titles.push_back(bar->tabText(i).toStdString());
        }
    }
    return titles;
}

}  // namespace

// The area's own tabs at the top and the bar at the bottom show one order, the bar's: pages put
// at their places, a subprotocol's window right behind its protocol's; the top ones cannot be
// dragged out of it.
TEST_F(WndTabsGrouping, TheAreasOwnTabsShowTheBarsOrder) {
    QWidget host;
    // The bar is tied to the area before any window is opened, so each window below arrives with
    // both in place.
    tabs.Create(&host, &area);
    EXPECT_FALSE(area.tabsMovable());
    appframe::DocumentTemplate pages(QStringLiteral("Page"), appframe::documentClasses<appframe::Document, CChildFrame, appframe::View>(), area);
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    CWyvNetDoc* other = newDocument();
    appframe::Document* page = pages.OpenDocumentFile(appframe::OpenRequest(), true);
    ASSERT_NE(page, nullptr);
    page->setTitle(QStringLiteral("Welcome"));
    tabs.onMDIUpdateFrameTitle(page->views().front()->parentWidget(), QStringLiteral("Welcome"));
    auto* sub = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(sub);
    // The bar at the bottom shows the document's title, while the area's tab shows its tabText, so
    // the opened file needs two expected texts. For the new documents the title serves for both.
    const std::string demo = parent->title().toStdString();
    // The area's tab of a local file shows the file's name.
    const std::string demoTab = parent->tabText().toStdString();
    ASSERT_EQ(demoTab, "Demo.qnxml");
    const std::string second = other->title().toStdString();
    const std::string subTitle = inside->title().toStdString();

    CHtmlTabsHelper::SetHtmlPagePosition(u"Welcome", 0, false);
    // The windows were opened as demo, second, Welcome, subprotocol. After the move and the
    // regrouping the bar has three tabs and the area four, as the area gives the member a tab
    // right behind its protocol.
    tabs.UpdateTabs();
    ASSERT_EQ(tabTitles(tabs), (std::vector<std::string>{"Welcome", demo, second}));
    EXPECT_EQ(areaTabTitles(area), (std::vector<std::string>{"Welcome", demoTab, subTitle, second}));

    // Puts the first window directly before the second one. The subprotocol's window has to travel
    // with its protocol, so it stays behind it at the end of the area's tabs.
    tabs.SetWindowsAdjacent(frameOf(other), frameOf(parent));
    ASSERT_EQ(tabTitles(tabs), (std::vector<std::string>{"Welcome", second, demo}));
    EXPECT_EQ(areaTabTitles(area), (std::vector<std::string>{"Welcome", second, demoTab, subTitle}));
    // The area's windows stand in that order too, as the area activates them in turn.
    QStringList windows;
    // The window titles are compared here, so the opened file appears under its title and not
    // under its file name.
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        windows.append(window->windowTitle());
    }
    EXPECT_EQ(windows.join('|').toStdString(), "Welcome|" + second + "|" + demo + "|" + subTitle);
}
