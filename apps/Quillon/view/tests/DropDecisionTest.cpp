// Tests of the drop decision: neighbours found by distance, drops on nodes and pipes, feedback.
#include <gtest/gtest.h>

#include "view/model/DropDecision.h"

namespace {

// A node whose icon is 50 wide and 50 high, centred at x, on the row y = -75.
DropNode dropNodeAt(int centreX, bool input = true, bool pass = true, bool fail = false) {
    DropNode node;
    node.icon = DropRect{centreX - 25, -50, centreX + 25, -100};
    node.hasInput = input;
    node.hasPass = pass;
    node.hasFail = fail;
    return node;
}

DropPick pickNode(int index) { return DropPick{DropPick::Node, index}; }
DropPick pickPipe(int index) { return DropPick{DropPick::Pipe, index}; }
const DropPick kNoPick{};

TEST(DropDecision, AFedNodeIsNeverWiredButScrolledTo) {
    DropScene scene;
    scene.nodes = {dropNodeAt(0), dropNodeAt(300)};
    scene.pipes = {{0, 1, 1, false}};
    const DropDecision decision = CDropDecision::Decide(scene, 1, pickNode(0), 20, -75, true, true);
    EXPECT_EQ(decision.kind, kDropNothing);
    EXPECT_TRUE(decision.scrolledToNode);
    EXPECT_TRUE(decision.left.empty() && decision.right.empty());
}

TEST(DropDecision, NeighboursByDistance) {
    struct Case {
        const char* what;
        int x;
        bool hasInput;
        int kind;
        std::vector<int> left;
        std::vector<int> right;
    } cases[] = {
        // A new item without input on the centre line of node 0 gets left distance 0: no candidate.
        {"on the centre line", 0, false, kDropNothing, {}, {}},
        {"just right of the centre line", 1, false, kDropAfter, {0}, {}},
        // With input, node 0 at 200 to the left and node 1 at 200 to the right: the right one wins.
        {"equal distances", 200, true, kDropBefore, {}, {1}},
        {"the left one is nearer", 199, true, kDropAfter, {0}, {}},
        {"the right one is nearer", 201, true, kDropBefore, {}, {1}},
        // A node farther than 348 units is no neighbour.
        {"out of reach", -349, true, kDropNothing, {}, {}},
    };
    DropScene scene;
    scene.nodes = {dropNodeAt(0), dropNodeAt(400)};
    for (const Case& row : cases) {
        const DropDecision decision = CDropDecision::Decide(scene, -1, kNoPick, row.x, -75, row.hasInput, true);
        EXPECT_EQ(decision.kind, row.kind) << row.what;
        EXPECT_EQ(decision.left, row.left) << row.what;
        EXPECT_EQ(decision.right, row.right) << row.what;
    }
    // A component without output is never connected before its right neighbour.
    EXPECT_EQ(CDropDecision::Decide(scene, -1, kNoPick, 201, -75, true, false).kind, kDropNothing);
}

TEST(DropDecision, ANodeOnAnotherRowIsNoNeighbour) {
    DropScene scene;
    scene.nodes = {dropNodeAt(0)};
    EXPECT_EQ(CDropDecision::Decide(scene, -1, kNoPick, 100, -75 + 76, true, true).kind, kDropNothing);
    EXPECT_EQ(CDropDecision::Decide(scene, -1, kNoPick, 100, -75 + 75, true, true).kind, kDropAfter);
}

// Sources 0 and 1 feed node 2, which feeds node 3.
DropScene twoSourcesScene() {
    DropScene scene;
    scene.nodes = {dropNodeAt(0), dropNodeAt(0), dropNodeAt(300), dropNodeAt(600)};
    scene.nodes[1].icon.top -= 200;
    scene.nodes[1].icon.bottom -= 200;
    scene.pipes = {{0, 2, 1, false}, {1, 2, 1, false}, {2, 3, 1, false}};
    return scene;
}

TEST(DropDecision, TheFirstFifthOfANodeFedByTwoSourcesInsertsBetweenThemAndTheNode) {
    const DropScene scene = twoSourcesScene();
    // Node 2's icon spans 275..325: its first fifth ends at 285.
    const DropDecision decision = CDropDecision::Decide(scene, -1, pickNode(2), 280, -75, true, true);
    EXPECT_EQ(decision.kind, kDropInsertBetween);
    EXPECT_EQ(decision.left, (std::vector<int>{0, 1}));
    EXPECT_EQ(decision.right, (std::vector<int>{2}));
    EXPECT_STREQ(reinterpret_cast<const char*>(decision.statusText), reinterpret_cast<const char*>(u" <--- "));
    EXPECT_EQ(CDropDecision::PipesToHighlight(scene, decision, pickNode(2)), (std::vector<int>{0, 1}));
    EXPECT_EQ(CDropDecision::FeedbackOf(decision.kind), 1);

    const DropDecision inner = CDropDecision::Decide(scene, -1, pickNode(2), 290, -75, true, true);
    EXPECT_EQ(inner.kind, kDropBefore);
    EXPECT_TRUE(inner.left.empty());
}

TEST(DropDecision, TheLastFifthOfANode) {
    const DropScene scene = twoSourcesScene();
    // Node 2's last fifth starts after 315.
    const DropDecision noOutput = CDropDecision::Decide(scene, -1, pickNode(2), 320, -75, true, false);
    EXPECT_EQ(noOutput.kind, kDropAfter) << "a component without output is only connected after";
    EXPECT_EQ(noOutput.left, (std::vector<int>{2}));
    EXPECT_TRUE(noOutput.right.empty());
    const DropDecision withOutput = CDropDecision::Decide(scene, -1, pickNode(2), 320, -75, true, true);
    EXPECT_EQ(withOutput.kind, kDropInsertAfterLeft);
    EXPECT_EQ(withOutput.right, (std::vector<int>{3}));
    // Beyond the 50-unit margin the pick says nothing and the neighbour search decides.
    const DropDecision beyond = CDropDecision::Decide(scene, -1, pickNode(2), 376, -75, true, true);
    EXPECT_EQ(beyond.statusText, nullptr);
    EXPECT_EQ(beyond.kind, kDropAfter);
    EXPECT_EQ(beyond.left, (std::vector<int>{2}));
}

TEST(DropDecision, DropsOnPipes) {
    DropScene scene;
    // Node 0 feeds 1 and 2 on its pass port; both pipes pass near the point; 0 feeds 3 on fail.
    scene.nodes = {dropNodeAt(0, true, true, true), dropNodeAt(300), dropNodeAt(300), dropNodeAt(300)};
    scene.pipes = {{0, 1, 1, true}, {0, 2, 1, true}, {0, 3, 2, true}};

    const DropDecision noOutput = CDropDecision::Decide(scene, -1, pickPipe(0), 150, -75, true, false);
    EXPECT_EQ(noOutput.kind, kDropAfter);
    EXPECT_EQ(noOutput.left, (std::vector<int>{0}));
    EXPECT_TRUE(noOutput.right.empty());

    const DropDecision parallel = CDropDecision::Decide(scene, -1, pickPipe(0), 150, -75, true, true);
    EXPECT_EQ(parallel.kind, kDropInsertBetween);
    EXPECT_EQ(parallel.left, (std::vector<int>{0}));
    EXPECT_EQ(parallel.right, (std::vector<int>{1, 2})) << "the fail pipe is another port";
    EXPECT_EQ(CDropDecision::PipesToHighlight(scene, parallel, pickPipe(0)), (std::vector<int>{0, 1}));

    scene.pipes[1].nearPoint = false;
    const DropDecision single = CDropDecision::Decide(scene, -1, pickPipe(0), 150, -75, true, true);
    EXPECT_EQ(single.right, (std::vector<int>{1}));
    EXPECT_EQ(CDropDecision::PipesToHighlight(scene, single, pickPipe(0)), (std::vector<int>{0}));
}

// A drag reads its scene once and then moves the dragged icon: every later move must see the icon
// where it is now, and pipes added since must count.
TEST(DropDecision, AMovedIconAndAnAddedPipeAreSeenByTheNextMove) {
    DropScene scene;
    scene.nodes = {dropNodeAt(0), dropNodeAt(2000), dropNodeAt(300)};
    EXPECT_EQ(CDropDecision::Decide(scene, -1, kNoPick, 100, -75, true, true).left, (std::vector<int>{0}));
    // Node 0 goes a row down: at its old row only node 2 is near, at its new one node 0 is.
    DropRect lower = scene.nodes[0].icon;
    lower.top -= 400;
    lower.bottom -= 400;
    scene.moveIcon(0, lower);
    const DropDecision oldRow = CDropDecision::Decide(scene, -1, kNoPick, 100, -75, true, true);
    EXPECT_TRUE(oldRow.left.empty());
    EXPECT_EQ(oldRow.right, (std::vector<int>{2}));
    EXPECT_EQ(CDropDecision::Decide(scene, -1, kNoPick, 100, -475, true, true).left, (std::vector<int>{0}));
    // Node 1 comes onto the row, left of node 2: with input the nearer wins, in node order.
    // Node 1 comes onto the row a little higher than node 2, over the same span: of two icons under
    // the dragged one's left edge the later in node order counts, whatever their heights.
    DropRect higher = dropNodeAt(300).icon;
    higher.top += 5;
    higher.bottom += 5;
    scene.moveIcon(1, higher);
    EXPECT_EQ(CDropDecision::Decide(scene, -1, kNoPick, 400, -75, true, true).left, (std::vector<int>{2}));

    EXPECT_FALSE(CDropDecision::Decide(scene, 2, kNoPick, 0, -75, true, true).scrolledToNode);
    scene.pipes.push_back({1, 2, 1, false});
    EXPECT_TRUE(CDropDecision::Decide(scene, 2, kNoPick, 0, -75, true, true).scrolledToNode);
}

TEST(DropDecision, FeedbackAndCursors) {
    struct Case {
        int kind;
        int feedback;
        int cursor;
    } cases[] = {{kDropAfter, 3, 4509}, {kDropBefore, 2, 951}, {kDropInsertBetween, 1, 4513},
                 {kDropInsertAfterLeft, 1, 4513}, {kDropNothing, 0, 0}};
    for (const Case& row : cases) {
        EXPECT_EQ(CDropDecision::FeedbackOf(row.kind), row.feedback) << row.kind;
        EXPECT_EQ(CDropDecision::CursorOf(row.feedback), row.cursor) << row.kind;
    }
}

}  // namespace
