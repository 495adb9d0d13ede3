// Tests of the layout algorithm table, the layout grid, the pending clear-offsets question and the
// collapse checks with the collapsed set's icon.
#include <gtest/gtest.h>

#include "view/model/CollapseRules.h"
#include "view/model/LayoutRules.h"

namespace {

// Covers two groups of rules: how a layout run is configured, and whether selected nodes may be
// collapsed into one and with which icon. CLayoutRules maps the algorithm's text to a
// LayoutChoice, picks the grid and keeps a pending flag that outlives a single call.
// CCollapseRules works on plain node lists, which the helpers here build with port index 0 as
// input and 1 as output. Links are stored at both ends, so the scenes go through collapseLink.
TEST(LayoutRules, EachAlgorithmTextSetsItsRuleAndFlag) {
    struct Case {
        const char16_t* text;
        bool useOld;
        bool legacy;
        bool setsRule;
        int rule;
        bool alternate;
    } cases[] = {
        {u"Legacy Layout", false, true, false, 0, false},
        {u"Nearest Distance to Start Node", false, false, true, 0, false},
        {u"Furthest Distance from Start Node", false, false, true, 0, true},
        {u"Minimize Pipes", false, false, true, 1, false},
        {u"Minimize Pipes with Extended Rings", false, false, true, 1, true},
        {u"New Layout", false, false, true, 1, true},
        // Another text leaves the engine's settings as they are.
        {u"new layout", false, false, false, 0, false},
        // "UseOldLayout" takes the kit's layout whatever the text.
        {u"New Layout", true, true, true, 1, true},
    };
    // The flags are independent. The last row has legacy set by useOld and still carries rule 1
    // with alternate, whereas "Legacy Layout" sets no rule at all. The text match is
    // case-sensitive, so "new layout" selects nothing.
    for (const Case& row : cases) {
        const LayoutChoice choice = CLayoutRules::ChooseAlgorithm(kestrel::WideString(row.text), row.useOld);
        // Copying char16_t units into a narrow string works for the failure message because the
        // texts are plain ASCII.
        const std::u16string name(row.text);
        EXPECT_EQ(choice.legacy, row.legacy) << std::string(name.begin(), name.end());
        EXPECT_EQ(choice.setsRule, row.setsRule) << std::string(name.begin(), name.end());
        EXPECT_EQ(choice.layeringRule, row.rule) << std::string(name.begin(), name.end());
        EXPECT_EQ(choice.alternate, row.alternate) << std::string(name.begin(), name.end());
    }
    // A first argument of 1 reduces five lines to three, while 0 leaves the count alone.
    EXPECT_EQ(CLayoutRules::LinesOfLinkText(1, 5), 3);
    EXPECT_EQ(CLayoutRules::LinesOfLinkText(0, 5), 5);
}

TEST(LayoutRules, GridAndTheClearOffsetsQuestionAskedOnce) {
    int width = 0;
    int height = 0;
    CLayoutRules::GridForLayout(true, width, height);
    // Both sizes are folded into one number, width times 100 plus height: 101 means 1 by 1, and
    // 2425 means 24 by 25.
    EXPECT_EQ(width * 100 + height, 101);
    CLayoutRules::GridForLayout(false, width, height);
    EXPECT_EQ(width * 100 + height, 2425);

    // The flag is shared static state, so this call clears whatever an earlier test left behind.
    // Without it the next expectation would depend on the test order.
    CLayoutRules::TakeClearOffsetsPending();
    EXPECT_FALSE(CLayoutRules::TakeClearOffsetsPending());
    CLayoutRules::MarkClearOffsetsPending();
    // A second mark does not add a second question: one take clears both.
    CLayoutRules::MarkClearOffsetsPending();
    // Asking leaves the flag set, which is why the take on the next line still returns true.
    EXPECT_TRUE(CLayoutRules::IsClearOffsetsPending());
    EXPECT_TRUE(CLayoutRules::TakeClearOffsetsPending());
    EXPECT_FALSE(CLayoutRules::TakeClearOffsetsPending()) << "asked once";
}

// Outside sources 0 and 1; selected 2 and 3; outside target 4.
std::vector<CollapseNode> collapseScene() {
    std::vector<CollapseNode> nodes(5);
    for (CollapseNode& node : nodes) {
        // Both ports exist on each node, so a refusal in these tests comes from the links and not
        // from a missing port.
        node.hasPort[0] = node.hasPort[1] = true;
    }
    nodes[2].selected = nodes[3].selected = true;
    return nodes;
}

// Records the link at both ends, in the source's output list and the target's input list. With one
// side missing, the scene would contradict itself depending on which end a rule looks at.
void collapseLink(std::vector<CollapseNode>& nodes, int from, int to) {
    nodes[from].linked[1].push_back(to);
    nodes[to].linked[0].push_back(from);
}

// Two selected nodes may both take input from outside as long as it is the same node. Sources 0
// and 1 are refused, but node 0 feeding both 2 and 3 is accepted.
TEST(CollapseRules, InputsFromOneOutsideNodeOnly) {
    std::vector<CollapseNode> twoSources = collapseScene();
    collapseLink(twoSources, 0, 2);
    collapseLink(twoSources, 1, 3);
    EXPECT_FALSE(CCollapseRules::IsOKToCollapse(twoSources, {2, 3}));

    std::vector<CollapseNode> oneSource = collapseScene();
    collapseLink(oneSource, 0, 2);
    collapseLink(oneSource, 0, 3);
    EXPECT_TRUE(CCollapseRules::IsOKToCollapse(oneSource, {2, 3}));
}

// The only outside source is node 0, so the input rule is met. The refusal comes from node 2,
// whose output goes to 3 inside the set and to 4 outside it.
TEST(CollapseRules, AnOutputFeedingInsideAndOutsideIsRefused) {
    std::vector<CollapseNode> nodes = collapseScene();
    collapseLink(nodes, 0, 2);
    collapseLink(nodes, 2, 3);
    collapseLink(nodes, 2, 4);
    EXPECT_FALSE(CCollapseRules::IsOKToCollapse(nodes, {2, 3}));
}

CollapseIconNode iconNode(const char16_t* icon, bool start, bool end, bool input, bool output, int y) {
    CollapseIconNode node;
    node.icon = icon;
    node.isStart = start;
    node.isEnd = end;
    node.hasInput = input;
    node.hasOutput = output;
    node.y = y;
    return node;
}

// A reader lends its icon when the set's end still has an output, and a writer when the set's
// start has an input. Otherwise the set gets the general icon, or the report variant if it holds a
// report. The ReportViewer row shows that a name beginning with "Report" is not enough.
TEST(CollapseRules, TheCollapsedSetsIcon) {
    struct Case {
        const char* what;
        std::vector<CollapseIconNode> nodes;
        const char16_t* icon;
        bool report;
    } cases[] = {
        {"a database reader that continues out",
         {iconNode(u"DatabaseReader", true, false, false, true, -50), iconNode(u"Filter", false, true, true, true, -50)},
         u"DatabaseReader", false},
        {"a reader that ends inside the set",
         {iconNode(u"DatabaseReader", true, false, false, true, -50), iconNode(u"Filter", false, true, true, false, -50)},
         u"SubProtocolNode", false},
        {"a writer with inputs",
         {iconNode(u"Filter", true, false, true, true, -50), iconNode(u"TextWriter", false, true, true, false, -50)},
         u"TextWriter", false},
        {"a mixed set with a report",
         {iconNode(u"Filter", true, false, true, true, -50), iconNode(u"ReportTable", false, false, true, true, -60),
          iconNode(u"Sorter", false, true, true, true, -70)},
         u"ReportSubProtocolNode", true},
        {"a report viewer is no report",
         {iconNode(u"Filter", true, false, true, true, -50), iconNode(u"ReportViewer", false, true, true, true, -60)},
         u"SubProtocolNode", false},
    };
    for (const Case& row : cases) {
        // Starts with the opposite of the expected value, so the test fails if the function leaves
        // the output argument unwritten.
        bool report = !row.report;
        const kestrel::WideString icon = CCollapseRules::GetBestIconForCollapsedSet(row.nodes, report);
        EXPECT_TRUE(icon == row.icon) << row.what;
        EXPECT_EQ(report, row.report) << row.what;
    }
}

}  // namespace

