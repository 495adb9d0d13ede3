// A sticky note's layout rules and the corners of its connecting lines.
#include <gtest/gtest.h>

#include "nodes/model/StickyNoteGeometry.h"

TEST(StickyNoteGeometry, TheTextSitsInsideTheNoteAndTheCornerEndsAtItsBottomRight) {
    // The text starts 30 units in from the left and 30 down from the top. Document y grows
    // upwards, so 200 becomes 170.
    EXPECT_EQ(CStickyNoteGeometry::TextPosition(NodePoint{100, 200}), (NodePoint{130, 170}));
    int w = 0;
    int h = 0;
    // The width loses 30 at each side, 400 - 60 = 340. The height loses the 30 above the text and
    // the corner of 19 below it, 150 - 49 = 101.
    CStickyNoteGeometry::TextSize(400, 150, 19, 40, w, h);
    EXPECT_EQ(w, 340);
    EXPECT_EQ(h, 101);
    // Here the plain sums would be 190 and 11, so both lower limits apply: a width of 240 and one
    // line height of 40.
    CStickyNoteGeometry::TextSize(250, 60, 19, 40, w, h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 40);
    // The result is the top-left of the corner image: x = 100 + 300 - 19 and y = 200 - 150 + 19,
    // so its lower edge meets the note's bottom at 50.
    EXPECT_EQ(CStickyNoteGeometry::CornerPosition(NodePoint{100, 200}, 300, 150, 19, 19), (NodePoint{381, 69}));
}

TEST(StickyNoteGeometry, ANoteBelowTheMinimumIsRaised) {
    int minW = 0;
    int minH = 0;
    // The minimum is the smallest text box plus its margins: 240 + 60 = 300 wide and 40 + 30 + 19
    // = 89 high.
    CStickyNoteGeometry::MinimumSize(19, 40, minW, minH);
    EXPECT_EQ(minW, 300);
    EXPECT_EQ(minH, 89);
    // Each side is raised on its own. 299 by 200 changes only in width, 400 by 88 only in height,
    // and a note exactly at the minimum reports false.
    struct Row {
        int w, h, wantW, wantH;
        bool raised;
    } rows[] = {
        {30, 40, 300, 89, true}, {299, 200, 300, 200, true}, {400, 88, 400, 89, true}, {300, 89, 300, 89, false}};
    for (const Row& row : rows) {
        int w = row.w;
        int h = row.h;
        EXPECT_EQ(CStickyNoteGeometry::RaiseToMinimum(w, h, minW, minH), row.raised);
        EXPECT_EQ(w, row.wantW);
        EXPECT_EQ(h, row.wantH);
    }
}

TEST(StickyNoteGeometry, TheNoteGrowsAndShrinksWithItsText) {
    NodePoint topLeft;
    int w = 0;
    int h = 0;
    // This runs the text layout backwards: 500 + 60 = 560 and 120 + 49 = 169, with the top-left
    // moved 30 left and 30 up from the text.
    CStickyNoteGeometry::GrowWithText(NodePoint{130, 170}, 500, 120, 19, 40, topLeft, w, h);
    EXPECT_EQ(topLeft, (NodePoint{100, 200}));
    EXPECT_EQ(w, 560);
    EXPECT_EQ(h, 169);
    // A text of 100 by 10 would give 160 by 59, so the note stops at the minimum instead.
    CStickyNoteGeometry::GrowWithText(NodePoint{130, 170}, 100, 10, 19, 40, topLeft, w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 89);
}

TEST(StickyNoteGeometry, EachOfTheNineOriginPlacesPicksItsTwoCorners) {
    // Note from x 100 to 400, y 300 (top) down to 200 (bottom); at scale 1.5 the pen of 3 gives
    // R = 397 and B = 203.
    const NodeRect note{100, 300, 400, 200};
    const int L = 100, T = 300, R = 397, B = 203;
    struct Row {
        NodePoint origin;
        NodePoint one, two;
    } rows[] = {
        {{50, 100}, {R, B}, {L, T}},  {{50, 400}, {L, B}, {R, T}},  {{50, 250}, {L, B}, {L, T}},
        {{450, 100}, {R, T}, {L, B}}, {{450, 400}, {L, T}, {R, B}}, {{450, 250}, {R, T}, {R, B}},
        {{250, 100}, {R, B}, {L, B}}, {{250, 400}, {L, T}, {R, T}}, {{250, 250}, {R, T}, {R, B}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CStickyNoteGeometry::LineStartPoint(note, row.origin, 1, 1.5), row.one)
            << row.origin.x << "," << row.origin.y;
        EXPECT_EQ(CStickyNoteGeometry::LineStartPoint(note, row.origin, 2, 1.5), row.two)
            << row.origin.x << "," << row.origin.y;
    }
    // The origin just inside the pen's reach counts as beside the note, not right of it.
    EXPECT_EQ(CStickyNoteGeometry::LineStartPoint(note, NodePoint{398, 250}, 1, 1.5), (NodePoint{R, T}));
    // The origin is the middle of the rectangle with halves dropped: (10 + 71) / 2 gives 40 and
    // (61 + 10) / 2 gives 35.
    EXPECT_EQ(CStickyNoteGeometry::LineOrigin(NodeRect{10, 61, 71, 10}), (NodePoint{40, 35}));
}
