// Where a dragged interface row goes: the target under the pointer, the nesting by x, the refusals
// and the mark.
#include <gtest/gtest.h>

#include <vector>

#include "definitions/model/InterfaceDropRules.h"

namespace {

using ifacedrop::ContentX;
using ifacedrop::IsValid;
using ifacedrop::Kind;
using ifacedrop::LineX;
using ifacedrop::Mark;
using ifacedrop::MarkFor;
using ifacedrop::Target;

// Rows 20 pixels high: 0 "Rows", 1 "Group" (expanded) with 2 "G1" and 3 "G2", 4 "Empty" (a
// collapsed group without children).
std::vector<ifacedrop::Row> shownRows() {
    return {{1, -1, false, false, 0, 20}, {1, -1, true, true, 20, 40}, {2, 1, false, false, 40, 60},
            {2, 1, false, false, 60, 80}, {1, -1, false, false, 80, 100}};
}

TEST(InterfaceDropRules, ThePointersHeightChoosesIntoAfterOrTheTop) {
    const struct {
        int y;
        Kind kind;
        int row;
    } cases[] = {{0, Kind::Top, -1},     {3, Kind::Top, -1},   {4, Kind::Into, 0},   {16, Kind::Into, 0},
                 {17, Kind::After, 0},   {21, Kind::After, 0}, {30, Kind::Into, 1},  {42, Kind::After, 1},
                 {79, Kind::After, 3},   {90, Kind::Into, 4},  {150, Kind::After, 4}, {-5, Kind::None, -1}};
    const std::vector<ifacedrop::Row> rows = shownRows();
    for (const auto& c : cases) {
        const Target target = TargetAt(rows, c.y);
        EXPECT_EQ(target.kind, c.kind) << c.y;
        EXPECT_EQ(target.row, c.row) << c.y;
    }
}

TEST(InterfaceDropRules, TheXNestsADropBelowAnExpandedGroupOrAfterItsSubtree) {
    const std::vector<ifacedrop::Row> rows = shownRows();
    const struct {
        Target target;
        int x;
        Kind kind;
        int row;
        bool first;
    } cases[] = {
        {{Kind::After, 1, false}, ContentX(1), Kind::Into, 1, true},      // right of the group's content: its first child
        {{Kind::After, 1, false}, ContentX(1) - 1, Kind::After, 1, false}, // left of it: after the group's subtree
        {{Kind::After, 3, false}, LineX(2), Kind::After, 3, false},        // on the members' line: stays a member
        {{Kind::After, 3, false}, LineX(2) - 1, Kind::After, 1, false},    // left of it: after the group's subtree
        {{Kind::Into, 4, false}, 0, Kind::Into, 4, false},
        {{Kind::Top, -1, false}, 0, Kind::Top, -1, false},
    };
    for (const auto& c : cases) {
        const Target resolved = Resolve(rows, c.target, c.x);
        EXPECT_EQ(resolved.kind, c.kind) << c.target.row << " at " << c.x;
        EXPECT_EQ(resolved.row, c.row) << c.target.row << " at " << c.x;
        EXPECT_EQ(resolved.first, c.first) << c.target.row << " at " << c.x;
    }
    EXPECT_EQ(LineX(1), 17);
    EXPECT_EQ(ContentX(1), 31);
}

TEST(InterfaceDropRules, AGroupCannotGoOntoItselfOrItsMembers) {
    const std::vector<ifacedrop::Row> rows = shownRows();
    EXPECT_FALSE(IsValid(rows, 1, {Kind::Into, 2, false}));
    EXPECT_FALSE(IsValid(rows, 1, {Kind::After, 3, false}));
    EXPECT_FALSE(IsValid(rows, 1, {Kind::Into, 1, false}));
    EXPECT_FALSE(IsValid(rows, 1, {}));
    EXPECT_TRUE(IsValid(rows, 1, {Kind::Into, 4, false}));
    EXPECT_TRUE(IsValid(rows, 2, {Kind::After, 0, false}));
    EXPECT_TRUE(IsValid(rows, 2, {Kind::Top, -1, false}));
}

TEST(InterfaceDropRules, TheMarkLinesUpUnderTheSubtreeAndHighlightsTheGroup) {
    const std::vector<ifacedrop::Row> rows = shownRows();
    const Mark afterGroup = MarkFor(rows, {Kind::After, 1, false});
    EXPECT_EQ(afterGroup.lineBelow, 3) << "under the group's last member";
    EXPECT_EQ(afterGroup.lineX, 17);
    EXPECT_EQ(afterGroup.highlight, -1);
    const Mark afterMember = MarkFor(rows, {Kind::After, 2, false});
    EXPECT_EQ(afterMember.highlight, 1);
    EXPECT_EQ(afterMember.lineX, 31);
    const Mark into = MarkFor(rows, {Kind::Into, 4, false});
    EXPECT_EQ(into.highlight, 4);
    EXPECT_EQ(into.lineBelow, -1);
    EXPECT_TRUE(MarkFor(rows, {Kind::Top, -1, false}).lineAtTop);
}

}  // namespace
