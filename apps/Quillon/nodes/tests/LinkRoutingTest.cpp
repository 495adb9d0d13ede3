// The routing of pipes, their labels, the drop test and the link switch.
#include <gtest/gtest.h>

#include <string>

#include "nodes/model/LinkRouting.h"
#include "kestrelCore/Exception.h"

namespace {

std::string pointsOf(const StrokePoints& points) {
    std::string text;
    for (std::uint32_t i = 0; i < points.count; ++i) {
        text += (i == 0 ? "" : " ") + std::to_string(points.points[i].x) + "," + std::to_string(points.points[i].y);
    }
    return text;
}

class Node : public iStrokeNode {
public:
    explicit Node(NodeRect bounds) : m_bounds(bounds) {}
    bool HasInputPort() const override { return true; }
    NodeRect GetBounds() const override { return m_bounds; }
    void GetUpstreamNodes(kestrel::Array<const iStrokeNode*>& nodes) const override {
        for (const iStrokeNode* n : upstream) {
            nodes.add(n);
        }
    }
    std::vector<const iStrokeNode*> upstream;

private:
    NodeRect m_bounds;
};

StrokeEnds ends(NodePoint from, NodePoint to) {
    StrokeEnds e;
    e.from = from;
    e.to = to;
    return e;
}

std::string route(const Node* fromNode, bool autoLayout, int kind, NodePoint from, NodePoint to) {
    int y = 0;
    const bool detour = CLinkRouting::DecideDetour(fromNode, true, autoLayout, kind, from, to, y);
    StrokePoints points;
    CLinkRouting::AutoStroke(ends(from, to), detour, y, points);
    return pointsOf(points);
}

}  // namespace

TEST(LinkRouting, GoldenStrokes) {
    // A node of the usual size whose pass port leaves at (100, -20).
    const Node node(NodeRect{40, 0, 100, -52});
    struct Row {
        const char* what;
        bool autoLayout;
        int kind;
        NodePoint to;
        const char* points;
    };
    const Row rows[] = {
        {"forward: four points", false, 1, {300, -20}, "100,-20 140,-20 260,-20 300,-20"},
        {"forward short: the least offset", false, 1, {150, -20}, "100,-20 112,-20 138,-20 150,-20"},
        {"backward level from pass: 15 above", false, 1, {20, -20}, "100,-20 120,-20 120,15 0,15 0,-20 20,-20"},
        {"backward level from fail: 15 below", false, 2, {20, -20}, "100,-20 120,-20 120,-67 0,-67 0,-20 20,-20"},
        {"backward higher: over the node", false, 1, {20, 30}, "100,-20 120,-20 120,15 0,15 0,30 20,30"},
        {"auto layout, target outside the span: no detour", true, 1, {20, 30}, "100,-20 120,-20 0,30 20,30"},
        {"auto layout, target inside the span: detour", true, 1, {20, -20}, "100,-20 120,-20 120,15 0,15 0,-20 20,-20"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(route(&node, row.autoLayout, row.kind, NodePoint{100, -20}, row.to), row.points) << row.what;
    }
}

TEST(LinkRouting, ABackwardPipeToALowerTargetPassesUnderTheUpstreamNodes) {
    Node from(NodeRect{400, 0, 460, -52});
    const Node before(NodeRect{200, 10, 260, -90});
    from.upstream = {&before};
    int y = 0;
    ASSERT_TRUE(CLinkRouting::DecideDetour(&from, true, false, 1, NodePoint{460, -20}, NodePoint{100, -60}, y));
    EXPECT_EQ(y, -105);  // the lowest bottom met, minus 15
}

TEST(LinkRouting, PortsWithoutARightAngleGiveAStraightLine) {
    StrokeEnds e = ends(NodePoint{0, 0}, NodePoint{50, 50});
    e.fromDir = 45;
    e.toDir = -1;
    StrokePoints points;
    CLinkRouting::AutoStroke(e, false, 0, points);
    EXPECT_EQ(pointsOf(points), "0,0 50,50");
}

TEST(LinkRouting, LabelsSitOnTheSecondSegmentAbovePassBelowFail) {
    kestrel::Array<NodePoint> points;
    for (NodePoint p : {NodePoint{100, -20}, NodePoint{140, -20}, NodePoint{260, -20}, NodePoint{300, -20}}) {
        points.add(p);
    }
    const LabelPlacement pass = CLinkRouting::PositionLabel(points, 20, 14, 14, 14, false, 1);
    EXPECT_EQ(pass.location.x, 190);
    EXPECT_EQ(pass.location.y, -20 + 14 + 8);
    const LabelPlacement fail = CLinkRouting::PositionLabel(points, 20, 14, 14, 14, false, 2);
    EXPECT_EQ(fail.location.y, -25);
    // A checkpointed pass pipe on a tight segment gets the tall label.
    kestrel::Array<NodePoint> tight;
    tight.add(NodePoint{0, 0});
    tight.add(NodePoint{20, 0});
    const LabelPlacement special = CLinkRouting::PositionLabel(tight, 10, 14, 14, 14, true, 1);
    EXPECT_EQ(special.lineHeight, 38);
    EXPECT_TRUE(special.small);
}

TEST(LinkRouting, TheDropTestNeedsAnIconOfSomeSize) {
    kestrel::Array<NodePoint> points;
    points.add(NodePoint{0, 0});
    points.add(NodePoint{200, 0});
    EXPECT_TRUE(CLinkRouting::DoesDropPointIntersect(points, NodeRect{0, 0, 60, -52}, NodePoint{100, 5}));
    EXPECT_FALSE(CLinkRouting::DoesDropPointIntersect(points, NodeRect{0, 0, 60, -52}, NodePoint{100, 40}));
    // Under 4 units the box is empty: nothing is ever hit.
    EXPECT_FALSE(CLinkRouting::DoesDropPointIntersect(points, NodeRect{0, 0, 3, -3}, NodePoint{100, 0}));
}

TEST(LinkRouting, SamplesAreAtMostAHundred) {
    kestrel::Array<NodePoint> samples;
    CLinkRouting::SampleSegment(NodePoint{1000, 0}, NodePoint{0, 0}, samples);
    EXPECT_LE(samples.getSize(), 100u);
    EXPECT_EQ(samples[0].x, 0);
    CLinkRouting::SampleSegment(NodePoint{5, 0}, NodePoint{5, 50}, samples);
    EXPECT_EQ(samples.getSize(), 51u);
    EXPECT_EQ(samples[0].y, 50);  // from the top down
}

TEST(LinkRouting, TheSwitchMovesToTheOtherOutputOnly) {
    const bool passOnly[3] = {true, true, false};
    const bool both[3] = {true, true, true};
    EXPECT_EQ(CLinkRouting::SwitchedKind(1, passOnly), -1);
    EXPECT_EQ(CLinkRouting::SwitchedKind(1, both), 2);
    EXPECT_EQ(CLinkRouting::SwitchedKind(2, both), 1);
}

TEST(LinkRouting, PortKindsAndDifferenceKeys) {
    kestrel::WideString key;
    CLinkRouting::FormatPortLabel(u"-1", 3, key);
    EXPECT_EQ(std::u16string(key.c_str()), u"3");
    CLinkRouting::FormatPortLabel(u"2", 3, key);
    EXPECT_EQ(std::u16string(key.c_str()), u"2:3");
    EXPECT_EQ(CPortKinds::GetPortBitmapID(2), 565);
    EXPECT_EQ(CPortKinds::GetPortColor(1), 0x00009600u);
    EXPECT_THROW(CPortKinds::GetPortColor(0), kestrel::Exception);
    EXPECT_THROW(CPortKinds::GetPortName(3), kestrel::Exception);
}
