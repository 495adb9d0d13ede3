// Tests of the plans of collapse over small protocols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/model/CollapsePlan.h"
#include "view/tests/EditGraphFixture.h"

namespace {

using edit_graph_test::Net;

// Builds small protocols from strings such as "B>C", has CCollapsePlan::Make plan the collapse of
// some of their components, and compares the plan with expected letters. Net turns letters into
// the graph's numbers for the call and turns the plan's numbers back into letters afterwards, so a
// plan can be read only beside the Net it came from. The table covers the border of the set; two
// further tests cover the port kept with a source and the empty set.
struct CollapseCase {
    const char* name;
    // "A>B" pass, "A!B" fail, in the order the protocol holds them; a '*' after a letter: that
    // component drains top-down.
    std::vector<std::string> net;
    std::string members;
    std::string anchor;
    // Separated by spaces and in the plan's order, which need not be the order of the net: the
    // ring row lists B>C first but expects "C>B B>C".
    std::string innerPipes;
    std::string passSources;
    std::string failSources;
    std::string passTargets;
    std::string failTargets;
    // Letters of members, not of targets. With "B>D*" and "B>E" the first target D drains
    // top-down, so B is listed; with "B>D" and "B>E*" the first does not, and the text stays
    // empty.
    std::string passJoined;
    std::string failJoined;
};

// Drops the port of each source, which is why the ports are checked in a test of their own.
std::string sourcesText(const Net& net, const std::vector<CollapsePlan::Source>& sources) {
    std::string text;
    for (const CollapsePlan::Source& source : sources) {
        text += net.name(source.component);
    }
    return text;
}

TEST(CollapsePlan, TheBorderOfTheSetAndWhatItsPipesBecome) {
    const std::vector<CollapseCase> cases = {
        {"a middle pair of a chain: the pipe between them goes inside, one source, one target",
         {"A>B", "B>C", "C>D"}, "BC", "B", "B>C", "A", "", "D", "", "", ""},
        {"the last member nothing feeds takes the place; pass and fail sources apart, a target once",
         {"A>B", "E!B", "B>D", "C>D"}, "BC", "C", "", "A", "E", "D", "", "", ""},
        {"one port feeding two members is one source",
         {"A>B", "A>C"}, "BC", "B", "", "A", "", "", "", "", ""},
        {"fan-out keeps the targets in port order; a first target that drains top-down joins the port",
         {"B>D*", "B>E", "B!F*", "B!G"}, "B", "B", "", "", "", "DE", "FG", "B", "B"},
        {"only the first outside target decides the join",
         {"B>D", "B>E*"}, "B", "B", "", "", "", "DE", "", "", ""},
        {"pipes among members in a ring of three stay inside whole",
         {"A>B", "B>C", "C>B", "C>D"}, "BC", "B", "C>B B>C", "A", "", "D", "", "", ""},
    };
    for (const CollapseCase& row : cases) {
        Net net(row.net);
        const CollapsePlan plan = CCollapsePlan::Make(net.graph(), net.numbers(row.members));
        EXPECT_EQ(net.name(plan.anchor), row.anchor) << row.name;
        EXPECT_EQ(net.pipesText(plan.innerPipes), row.innerPipes) << row.name;
        EXPECT_EQ(sourcesText(net, plan.passSources), row.passSources) << row.name;
        EXPECT_EQ(sourcesText(net, plan.failSources), row.failSources) << row.name;
        EXPECT_EQ(net.names(plan.passTargets), row.passTargets) << row.name;
        EXPECT_EQ(net.names(plan.failTargets), row.failTargets) << row.name;
        EXPECT_EQ(net.names(plan.passJoined), row.passJoined) << row.name;
        EXPECT_EQ(net.names(plan.failJoined), row.failJoined) << row.name;
    }
}

TEST(CollapsePlan, SourcesKeepThePortKindThatFeedsTheSet) {
    Net net({"A>B", "A!C"});
    const CollapsePlan plan = CCollapsePlan::Make(net.graph(), net.numbers("BC"));
    ASSERT_EQ(plan.passSources.size(), 1u);
    ASSERT_EQ(plan.failSources.size(), 1u);
    EXPECT_EQ(plan.passSources[0].port, CEditGraph::PassPort);
    EXPECT_EQ(plan.failSources[0].port, CEditGraph::FailPort);
    EXPECT_EQ(plan.failSources[0].component, plan.passSources[0].component) << "one component, two ports";
}

TEST(CollapsePlan, AnEmptySetPlansNothing) {
    Net net({"A>B"});
    const CollapsePlan plan = CCollapsePlan::Make(net.graph(), {});
    // No member can take the place, so the anchor is -1, which is no component's number.
    EXPECT_EQ(plan.anchor, -1);
    EXPECT_TRUE(plan.passTargets.empty());
    EXPECT_TRUE(plan.passSources.empty());
}

}  // namespace
