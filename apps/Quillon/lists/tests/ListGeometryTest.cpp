// Cell rectangles, hit tests, cell buttons and where the in-place editors and drop-downs go.
#include <gtest/gtest.h>

#include "lists/model/ListGeometry.h"

namespace {

// Three columns in a 300 x 200 client with a 20-pixel header and 20-pixel rows.
ListLayout layoutWith(std::vector<int> widths, int rows = 5) {
    ListLayout layout;
    layout.columnWidths = std::move(widths);
    layout.client = {0, 0, 300, 200};
    layout.headerHeight = 20;
    layout.rowHeight = 20;
    layout.rowCount = rows;
    layout.thumbSize = 16;
    layout.textHeight = 15;
    return layout;
}

TEST(ListGeometry, CellRectangles) {
    // A whole row ends at the sum of the widths, 240, and not at the client's edge, 300. A hidden
    // column passes the request on to the left until a column with some width is found; if there
    // is none, there is no cell. Scrolling by 30 turns column 0's edges 0 and 100 into -30 and 70.
    struct Case {
        std::vector<int> widths;
        int scroll;
        int row, column;
        bool found;
        ListRect rect;
        const char* why;
    } cases[] = {
        {{100, 80, 60}, 0, 1, 1, true, {100, 40, 180, 60}, "a plain cell"},
        {{100, 0, 60}, 0, 0, 1, true, {0, 20, 100, 40}, "a zero-width column stands for the one on its left"},
        {{100, 80, 0}, 0, 0, 2, true, {100, 20, 180, 40}, "the last column hidden"},
        {{0, 0, 60}, 0, 0, 1, false, {}, "every column down to 0 zero-width: no cell"},
        {{100, 80, 60}, 0, 0, 0, true, {0, 20, 100, 40}, "column 0 ends at column 1's left edge"},
        {{100, 80, 60}, 30, 0, 0, true, {-30, 20, 70, 40}, "scrolled: both edges move"},
        {{240}, 0, 0, 0, true, {0, 20, 240, 40}, "one column: the whole row"},
        {{100, 80, 60}, 0, 0, -1, true, {0, 20, 240, 40}, "a negative column: the whole row"},
        {{100, 80, 60}, 0, 5, 0, false, {}, "a row past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ListLayout layout = layoutWith(c.widths);
        layout.horizontalScroll = c.scroll;
        CListGeometry geometry(layout);
        ListRect rect;
        ASSERT_EQ(geometry.GetCellRect(c.row, c.column, rect), c.found);
        // The rectangle is checked only for a cell that was found; its content after a failure is
        // left open.
        if (c.found) {
            EXPECT_EQ(rect, c.rect);
        }
    }
}

TEST(ListGeometry, HitTests) {
    // Column edges belong to the column on their left here: x = 100 still hits column 0, although
    // column 1's rectangle starts at 100. Five rows end at y = 120, so y = 130 is a miss.
    struct Case {
        std::vector<int> widths;
        int x, y;
        int row, column;
        const char* why;
    } cases[] = {
        {{100, 80, 60}, 50, 25, 0, 0, "inside the first cell"},
        {{100, 80, 60}, 100, 25, 0, 0, "on the boundary: the left column"},
        {{100, 80, 60}, 101, 45, 1, 1, "one pixel right of it"},
        {{100, 80, 60}, 250, 25, -1, 0, "right of every column"},
        {{100, 80, 60}, 50, 130, -1, 0, "below the last row"},
        {{100, 80, 60}, 50, 10, -1, 0, "in the header"},
        {{240}, 200, 65, 2, 0, "one column: the row with column 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CListGeometry geometry(layoutWith(c.widths));
        // A start value that no result uses, so the check shows the column is written on a miss as
        // well, where it becomes 0.
        int column = -7;
        EXPECT_EQ(geometry.HitTestEx(c.x, c.y, &column), c.row);
        EXPECT_EQ(column, c.column);
    }
}

TEST(ListGeometry, CellFromPointIsClippedToTheClientAndRefusesOneColumn) {
    ListRect rect;
    int column = -1;
    // The point lies in row 0, yet a list with one column is refused with -1.
    EXPECT_EQ(CListGeometry(layoutWith({240})).CellRectFromPoint(20, 25, rect, &column), -1);
    // Column 1 runs from 100 to 360 and the client ends at 300, so the rectangle is cut there.
    EXPECT_EQ(CListGeometry(layoutWith({100, 260})).CellRectFromPoint(150, 45, rect, &column), 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(rect, (ListRect{100, 40, 300, 60}));
}

TEST(ListGeometry, TheLastColumnsOverhangMovesTheEditAndTheButton) {
    struct Case {
        int lastWidth;
        int scrollOffset;
        const char* why;
    } cases[] = {
        {200, 0, "ending at the client edge"},
        {230, 30, "30 pixels past the edge: both move 30 left of the column's end"},
        {170, -30, "30 pixels inside: both move 30 right of the column's end, to the client edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CListGeometry geometry(layoutWith({100, c.lastWidth}));
        // The offset is the end of the last column minus the client's width: 100 + 230 - 300 = 30,
        // and 100 + 170 - 300 = -30. Other columns have no offset.
        EXPECT_EQ(geometry.GetScrollOffset(1), c.scrollOffset);
        EXPECT_EQ(geometry.GetScrollOffset(0), 0);
        ListRect edit;
        ASSERT_TRUE(geometry.EditRect(0, 1, false, edit));
        // The offset cancels the overhang, so the edit ends at 295 in all three cases: for width
        // 230, 105 + 230 - 30 - 10. It is inset by 5 pixels at the sides, 2 at the top and 1 at
        // the bottom.
        EXPECT_EQ(edit, (ListRect{105, 22, 105 + c.lastWidth - c.scrollOffset - 10, 39}));
        ListRect withRoom;
        ASSERT_TRUE(geometry.EditRect(0, 1, true, withRoom));
        // Asking for room for the button takes its width, the thumb size of 16, off the right
        // side.
        EXPECT_EQ(withRoom.right, edit.right - 16);
        ListRect button;
        ASSERT_TRUE(geometry.GetCellRect(0, 1, button));
        // The return value is the button's right edge, 299 in each case, one pixel short of the
        // client's edge. The same call turns the cell's rectangle into the button's, 16 wide and
        // one pixel shorter than the cell.
        EXPECT_EQ(geometry.CalcIconRect(button, 1, false), 100 + c.lastWidth - c.scrollOffset - 1);
        EXPECT_EQ(button, (ListRect{100 + c.lastWidth - c.scrollOffset - 17, 20, 100 + c.lastWidth - c.scrollOffset - 1, 39}));
    }
}

TEST(ListGeometry, ButtonSpansAndTheCentredButton) {
    CListGeometry geometry(layoutWith({100, 80, 60}));
    ListRect centred;
    ASSERT_TRUE(geometry.GetCellRect(0, 1, centred));
    geometry.CalcIconRect(centred, 1, true);
    // The middle of column 1 is 100 + 80 / 2 = 140, and half of the 16-pixel button goes to each
    // side: 132 to 148.
    EXPECT_EQ(centred, (ListRect{100 + 40 - 8, 20, 100 + 40 - 8 + 16, 39}));
    // Column 1's button: x 163 to 178, the cell's rows 20 to 39, the icon one pixel shorter.
    EXPECT_TRUE(geometry.IsPointInRect(0, 1, 163, 39));
    EXPECT_FALSE(geometry.IsPointInIcon(163, 39, 0, 1, false));
    EXPECT_TRUE(geometry.IsPointInIcon(178, 20, 0, 1, false));
    EXPECT_FALSE(geometry.IsPointInRect(0, 1, 162, 30));
    EXPECT_FALSE(geometry.IsPointInRect(0, 1, 179, 30));
}

TEST(ListGeometry, DropDownsOpenAboveOnATie) {
    // Entries are 15 pixels high, so four need 60 and reach from 100 to 160. Nine need 135 but
    // have 100, and the result stays at 100 and is not rounded down to whole entries. Room above
    // counts from the header's bottom, 20, not from the client's top.
    struct Case {
        int row;
        int items;
        bool above;
        ListRect rect;
        const char* why;
    } cases[] = {
        // Client 0-200, header 20: row 3 spans 80-100, 60 above and 100 below.
        {3, 4, false, {100, 100, 180, 160}, "more room below"},
        {3, 9, false, {100, 100, 180, 200}, "cut to the room below"},
        // Row 4 spans 100-120: 80 above, 80 below.
        {4, 2, true, {100, 70, 180, 100}, "a tie opens above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ListLayout layout = layoutWith({100, 80, 60}, 9);
        const DropPlacement placement = CListGeometry(layout).GetRectForInPlaceLists(c.row, 1, c.items, false);
        EXPECT_EQ(placement.above, c.above);
        EXPECT_EQ(placement.rect, c.rect);
    }
}

TEST(ListGeometry, ACellCoveringComboCountsFromTheFarEdgeOfItsCell) {
    ListLayout layout = layoutWith({100, 80, 60}, 9);
    // Row 4 spans 100-120: 100 below its top, 100 above its bottom: a tie, above.
    const DropPlacement placement = CListGeometry(layout).GetRectForInPlaceCombo(4, 0, 3, false);
    EXPECT_TRUE(placement.above);
    // The combo lies over its own cell, so when it opens upwards it ends at the cell's bottom,
    // 120. A plain drop-down list in the same row ends at the cell's top, 100.
    EXPECT_EQ(placement.rect, (ListRect{0, 40, 100, 120}));
}

TEST(ListGeometry, ListBoxHeightsKeepWholeEntriesButAOneEntryList) {
    // Three whole entries of 15 fit into 50, which gives 45. With a single entry the same rounding
    // would turn 10 into 0 and hide the list, so that height is kept.
    EXPECT_EQ(CListGeometry::IntegralHeight(50, 15, 4), 45);
    EXPECT_EQ(CListGeometry::IntegralHeight(10, 15, 1), 10);
}

TEST(ListGeometry, NoEditOnANarrowOrMissingColumn) {
    // Widths 4 and 5 lie on either side of the limit for an edit. Column 3 and row 9 do not exist
    // and must be refused as well, without an edit rectangle.
    CListGeometry geometry(layoutWith({100, 4, 5}));
    ListRect rect;
    EXPECT_FALSE(geometry.EditRect(0, 1, false, rect));
    EXPECT_TRUE(geometry.EditRect(0, 2, false, rect));
    EXPECT_FALSE(geometry.EditRect(0, 3, false, rect));
    EXPECT_FALSE(geometry.EditRect(9, 0, false, rect));
}

TEST(ListGeometry, TheComboPopUpGoesBelowOrAboveByItsRoom) {
    const ListRect owner{0, 0, 300, 200};
    // The wanted height works out as 18 for each row plus 4: three rows need 58, five need 94. The
    // pop-up starts one pixel left of the edit and, when below, one pixel above its end, and keeps
    // 2 pixels from the owner's edge. With the edit ending at 141, 140 + 58 = 198 just fits, so it
    // stays below.
    struct Case {
        ListRect edit;
        int rows;
        ComboListPlacement placement;
        const char* why;
    } cases[] = {
        {{10, 40, 110, 58}, 3, {{9, 57, 110, 57 + 58}, false, false}, "fits below"},
        {{10, 150, 110, 168}, 5, {{9, 150 - 94, 110, 150}, true, true}, "more room above: above, the edit raised"},
        {{10, 150, 110, 168}, 12, {{9, 2, 110, 150}, true, true}, "above, cut to the room"},
        {{10, 60, 110, 78}, 12, {{9, 77, 110, 198}, false, false}, "more room below: fills it"},
        {{10, 123, 110, 141}, 3, {{9, 140, 110, 198}, false, false}, "the room below is just the height wanted"},
        {{10, 90, 110, 109}, 12, {{9, 108, 110, 198}, false, false}, "as much room above as below: below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ComboListPlacement placement = CListGeometry::PlaceComboList(c.edit, owner, c.rows);
        EXPECT_EQ(placement.rect, c.placement.rect);
        EXPECT_EQ(placement.above, c.placement.above);
        // Says whether the edit has to move up by its pixel; the edit's rectangle itself is passed
        // in as const and not changed here.
        EXPECT_EQ(placement.editRaised, c.placement.editRaised);
    }
}

}  // namespace
