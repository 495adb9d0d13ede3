// The window tab bar over real protocol windows: a subprotocol's window joins its protocol's tab
// as a member and leaves it again when it closes.
#include <gtest/gtest.h>

#include "ChildFrame.h"
#include "DocumentFixture.h"
#include "ProtocolNode.h"
#include "WndTabs.h"
#include "WyvNetDoc.h"
#include "appframe/DocumentTemplate.h"
#include "kestrel/Constants.h"

namespace {

class WndTabsGrouping : public DocumentTest::DocumentFixture {};

const QWidget* frameOf(CWyvNetDoc* doc) { return doc->views().front()->parentWidget(); }

}  // namespace

TEST_F(WndTabsGrouping, ASubprotocolWindowIsAMemberOfItsProtocolsTab) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(sub);
    ASSERT_EQ(tabs.GetTabs().size(), 2u) << "each window came with its tab";

    tabs.UpdateTabs();
    ASSERT_EQ(tabs.GetTabs().size(), 1u) << "the subprotocol's window has no tab of its own";
    EXPECT_EQ(tabs.GetTabs()[0].window, frameOf(parent));
    const CTaskBarModel::Item& group = tabs.GetModel().GetItem(0);
    ASSERT_EQ(group.members.size(), 1u);
    EXPECT_EQ(group.members[0].window, frameOf(inside));
    EXPECT_EQ(tabs.GetModel().FindWindowOrMember(frameOf(inside)), 0);

    tabs.onMDIActivate(frameOf(inside), "Demo\\Sub");
    EXPECT_EQ(tabs.GetTabs().size(), 1u) << "activating a member selects its group, adding no tab";
    EXPECT_EQ(tabs.GetSelected(), frameOf(parent));

    delete frameOf(inside);
    EXPECT_TRUE(tabs.GetModel().GetItem(0).members.empty());
    EXPECT_EQ(tabs.GetTabs().size(), 1u);
}

namespace {

// A comparison document as the tab bar tells it apart.
class TabsComparisonDoc : public CWyvNetDoc {
public:
    bool IsDiffDocument() const override { return true; }
};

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
    EXPECT_EQ(tooltipOf(tabs, window).rfind("Protocol Comparison - ", 0), 0U) << tooltipOf(tabs, window);
}
