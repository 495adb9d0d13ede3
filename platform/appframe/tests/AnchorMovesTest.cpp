// Tests of the anchored controls' arithmetic: a dialog of 400 x 300 grown, shrunk below its first size
// and grown again, with one control per kind of anchor.
#include <string>

#include <gtest/gtest.h>

#include "appframe/AnchorMoves.h"

namespace {

using appframe::AnchorRect;
using appframe::AnchorSize;

bool sameRect(const AnchorRect& a, const AnchorRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const AnchorRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST(AnchorMoves, ControlsFollowGrowthBeyondTheFirstSizeAndReturnWhenItShrinks) {
    const AnchorSize attached{400, 300};
    const AnchorRect start{10, 20, 110, 60};
    struct Control {
        int anchors;
        AnchorRect at500x350;  // after growing by 100 x 50
    };
    const Control controls[] = {
        {1, {110, 20, 210, 60}},   // moves with the right edge
        {2, {10, 70, 110, 110}},   // moves with the bottom edge
        {4, {10, 20, 210, 60}},    // widens
        {8, {10, 20, 110, 110}},   // grows taller
        {3, {110, 70, 210, 110}},  // moves with the bottom-right corner
        {12, {10, 20, 210, 110}},  // grows both ways
        {5, {110, 20, 310, 60}},   // moves and widens: the right edge goes twice as far
    };
    for (const Control& control : controls) {
        SCOPED_TRACE("anchors " + std::to_string(control.anchors));
        AnchorRect rect = start;
        AnchorSize last = attached;
        const auto resizeTo = [&](AnchorSize now) {
            rect = appframe::applyAnchors(rect, control.anchors, appframe::anchorShift(now, attached, last));
            last = now;
        };
        resizeTo({500, 350});
        EXPECT_TRUE(sameRect(rect, control.at500x350)) << text(rect);
        resizeTo({300, 200});  // below the first size: every control where it was placed
        EXPECT_TRUE(sameRect(rect, start)) << text(rect);
        resizeTo({350, 330});  // narrower but taller: only the height beyond 300 counts
        resizeTo({500, 350});  // the same as the first resize
        EXPECT_TRUE(sameRect(rect, control.at500x350)) << text(rect);
    }
}

TEST(AnchorMoves, ShiftCountsOnlyTheSizeBeyondTheAttachedOne) {
    const struct {
        AnchorSize now, last;
        int dx, dy;
    } rows[] = {
        {{500, 350}, {400, 300}, 100, 50},    // grown from the first size
        {{300, 200}, {500, 350}, -100, -50},  // shrunk below it: back to it, no further
        {{300, 200}, {350, 250}, 0, 0},       // below it all the time: nothing moves
        {{450, 280}, {380, 320}, 50, -20},    // wider, lower
    };
    for (const auto& row : rows) {
        const appframe::AnchorShift shift = appframe::anchorShift(row.now, {400, 300}, row.last);
        EXPECT_EQ(shift.dx, row.dx);
        EXPECT_EQ(shift.dy, row.dy);
    }
}
