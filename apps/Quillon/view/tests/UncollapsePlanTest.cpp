// Tests of the plans of uncollapse over small protocols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/tests/EditGraphFixture.h"
#include "view/model/UncollapsePlan.h"

namespace {

using edit_graph_test::Net;

// The GUIDs of the components a collapse puts on the border.
const std::string kBranch = "#{6E468A38-A6F7-4371-B65B-501A3ED4C0D9}";
// The cases append a GUID straight to a node's name, so "X" + kBranch in a net is a node X made
// from the branch component, while the expected strings name it just X.
const std::string kPassJoin = "#{AD647A8B-23EB-4501-9F24-A8B3344FF161}";

// The expected fields hold node names run together, compared as whole strings, so their order
// counts too. An empty string means that the plan lists no such nodes.
struct UncollapseCase {
    const char* name;
    std::vector<std::string> net;
    std::string removed;
    std::string group;
    std::string entries;
    std::string start;
    std::string openPass;
    std::string openFail;
};

TEST(UncollapsePlan, TheBorderGoesAndTheOpenEndsTakeThePipes) {
    // In the first case nothing feeds X and J feeds nothing, so both go and A and B remain with
    // their pass and fail ends open. In the second, A's pass pipe leads to B, so B alone has an
    // open pass end, while both have an open fail end.
    const std::vector<UncollapseCase> cases = {
        {"a collapsed pair: the branch and the join go, the pair takes the inputs and the outputs",
         {"X" + kBranch + ">A", "X>B", "A>J" + kPassJoin, "B>J"}, "XJ", "AB", "AB", "B", "AB", "AB"},
        {"without a border the start takes the inputs and the last node the outputs",
         {"A>B"}, "", "AB", "", "A", "B", "AB"},
        {"a join left bare by a join that went before it goes too",
         {"L" + kPassJoin, "A>K" + kPassJoin, "K>L"}, "LK", "A", "", "A", "A", "A"},
        {"a branch that something feeds and a join that feeds something stay",
         {"A>X" + kBranch, "X>J" + kPassJoin, "J>B"}, "", "AXJB", "", "A", "B", "AXJB"},
        {"a node the branch fed that goes itself is no entry",
         {"X" + kBranch + ">Y" + kBranch, "X>A"}, "XY", "A", "A", "A", "A", "A"},
    };
    for (const UncollapseCase& row : cases) {
        Net net(row.net);
        const UncollapsePlan plan = CUncollapsePlan::Make(net.graph());
        EXPECT_EQ(net.names(plan.removed), row.removed) << row.name;
        EXPECT_EQ(net.names(plan.group), row.group) << row.name;
        EXPECT_EQ(net.names(plan.entries), row.entries) << row.name;
        EXPECT_EQ(net.name(plan.start), row.start) << row.name;
        EXPECT_EQ(net.names(plan.openPass), row.openPass) << row.name;
        EXPECT_EQ(net.names(plan.openFail), row.openFail) << row.name;
    }
}

TEST(UncollapsePlan, TheGroupTakesTheSubprotocolsPlaceAndMakesRoomByItsWidth) {
    // The nodes lie at x 0, 300, 150 and y 0, 100, -50. The start A is also the leftmost, so dx is
    // 500 - 0. The top is the largest y, 100, because y grows upwards, and the width is 300 - 0.
    Net net({"A@0,0>B@300,100", "B>C@150,-50"});
    const UncollapsePlan plan = CUncollapsePlan::Make(net.graph());
    ASSERT_EQ(net.name(plan.start), "A");
    const UncollapseMove move = CUncollapsePlan::Move(net.graph(), plan, 500, 200);
    EXPECT_EQ(move.dx, 500);
    EXPECT_EQ(move.dy, 200 - 100) << "the top of the group comes to the subprotocol's top";
    EXPECT_EQ(move.width, 300);
}

// A start of -1 marks a plan without nodes. Move must accept such a plan and return zeros instead
// of moving towards the target 10,10.
TEST(UncollapsePlan, AnEmptySubprotocolPlansNoMove) {
    Net net({});
    const UncollapsePlan plan = CUncollapsePlan::Make(net.graph());
    EXPECT_EQ(plan.start, -1);
    const UncollapseMove move = CUncollapsePlan::Move(net.graph(), plan, 10, 10);
    EXPECT_EQ(move.dx + move.dy + move.width, 0);
}

}  // namespace
