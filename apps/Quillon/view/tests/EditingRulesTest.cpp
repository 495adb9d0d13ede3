// Tests of the rules of editing the diagram by hand.
#include <gtest/gtest.h>

#include "view/model/EditingRules.h"

namespace {

// Pins the rules behind drawing, moving, selecting and double-clicking in the diagram by calling
// static functions of CEditingRules with plain values, so no window is needed. Canvas y runs
// downwards into the negative: a point 100 below the top has y -100. Results come back as return
// values or small structs, except in KeyMoveStart, which returns whether a move may start and
// writes the position through its last two arguments.
TEST(EditingRules, WhichPipesTheUserMayDraw) {
    const LinkEnd pass{1, false, true};
    const LinkEnd input{2, true, false};
    const LinkEnd ownInput{1, true, false};
    const LinkEnd otherPass{2, false, true};
    struct Case {
        const char* what;
        LinkEnd from;
        LinkEnd to;
        bool existing;
        bool valid;
    } cases[] = {
        {"output to input", pass, input, false, true},
        {"from an input port", input, pass, false, false},
        {"into an output port", pass, otherPass, false, false},
        {"to the same node", pass, ownInput, false, false},
        {"twice on one port type to a node", pass, input, true, false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(CEditingRules::ValidLink(row.from, row.to, row.existing), row.valid) << row.what;
    }
}

// A step is the count times a grid cell of 24 by 25: three cells right give dx 72, three up give
// dy 75, two down give dy -50.
TEST(EditingRules, ArrowKeysMoveByTheGridAndNothingUnderAutomaticLayout) {
    const KeyMove right = CEditingRules::ArrowKeyMove(kArrowRight, 3);
    EXPECT_EQ(right.dx, 72);
    EXPECT_EQ(right.spot, 4);
    const KeyMove up = CEditingRules::ArrowKeyMove(kArrowUp, 3);
    EXPECT_EQ(up.dy, 75);
    EXPECT_EQ(up.spot, 2);
    EXPECT_EQ(CEditingRules::ArrowKeyMove(kArrowLeft, 1).dx, -24);
    EXPECT_EQ(CEditingRules::ArrowKeyMove(kArrowDown, 2).dy, -50);

    int x = 0;
    int y = 0;
    // The first argument stands for automatic layout, which refuses the move even though the point
    // lies inside the canvas.
    EXPECT_FALSE(CEditingRules::KeyMoveStart(true, 100, -100, 1000, 800, x, y));
    struct Case {
        const char* what;
        int px, py;
        int x, y;
    } cases[] = {
        {"inside", 100, -100, 100, -100},
        {"left of the canvas", -5, -100, 15, -100},
        {"above the canvas", 100, 5, 100, -15},
        {"right of the canvas", 1005, -100, 985, -100},
        {"below the canvas", 100, -900, 100, -785},
    };
    // A position outside the 1000 by 800 canvas is pulled back to 15 inside the edge it crossed: x
    // 1005 becomes 985 and y -900 becomes -785. The other coordinate stays as it was.
    for (const Case& row : cases) {
        ASSERT_TRUE(CEditingRules::KeyMoveStart(false, row.px, row.py, 1000, 800, x, y)) << row.what;
        EXPECT_EQ(x, row.x) << row.what;
        EXPECT_EQ(y, row.y) << row.what;
    }
}

TEST(EditingRules, ARubberBandTakesANodeByItsIconCentreAndANoteOnlyWhollyInside) {
    // Drawn from bottom-right to top-left.
    const EditRect box{200, -200, 0, 0};
    // This rectangle starts at x -50, left of the box, while the icon centre at 50,-100 lies
    // inside. The same values therefore select a node and leave out a note.
    const EditRect labelSticksOut{-50, -80, 150, -120};
    EXPECT_TRUE(CEditingRules::RubberBandTakes(box, true, 50, -100, labelSticksOut));
    EXPECT_FALSE(CEditingRules::RubberBandTakes(box, true, 250, -100, EditRect{}));
    EXPECT_FALSE(CEditingRules::RubberBandTakes(box, false, 50, -100, labelSticksOut));
    EXPECT_TRUE(CEditingRules::RubberBandTakes(box, false, 0, 0, EditRect{10, -10, 190, -190}));
    // The comparison is strict for a note: its left side at 0 lies on the box's edge and does not
    // count as inside.
    EXPECT_FALSE(CEditingRules::RubberBandTakes(box, false, 0, 0, EditRect{0, -10, 190, -190})) << "touching the edge";
}

// The unmoved row shows the base position: with 100, 100 as the last arguments, 60,-100 counts as
// no move. The distances are measured from there, so 200,-150 gives right 200 - 60 = 140 and down
// 150 - 100 = 50.
TEST(EditingRules, MoveMarkersOnlyUnderAutomaticLayoutAndWithoutAutoConnect) {
    const MoveMarkers moved = CEditingRules::MarkersForMove(true, true, false, 200, -150, 100, 100);
    EXPECT_TRUE(moved.write);
    EXPECT_EQ(moved.right, 140);
    EXPECT_EQ(moved.down, 50);
    EXPECT_FALSE(CEditingRules::MarkersForMove(true, true, true, 200, -150, 100, 100).write) << "auto-connected";
    EXPECT_FALSE(CEditingRules::MarkersForMove(false, true, false, 200, -150, 100, 100).write) << "layout off";
    EXPECT_FALSE(CEditingRules::MarkersForMove(true, true, false, 60, -100, 100, 100).write) << "not moved";
}

// The first argument tells whether the window shows a subprotocol. Flag value 8 finds the parent
// only there, while 4 opens the interface builder without it; with 0 nothing happens.
TEST(EditingRules, CtrlDoubleClickOpensTheParentOnlyInASubprotocolWindow) {
    EXPECT_EQ(CEditingRules::ForDoubleClick(true, 8), kDoubleClickFindParent);
    EXPECT_EQ(CEditingRules::ForDoubleClick(false, 8), kDoubleClickNothing);
    EXPECT_EQ(CEditingRules::ForDoubleClick(false, 4), kDoubleClickInterfaceBuilder);
    EXPECT_EQ(CEditingRules::ForDoubleClick(true, 0), kDoubleClickNothing);
}

}  // namespace
