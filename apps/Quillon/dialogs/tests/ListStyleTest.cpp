// Tests of the styled list's precedence of cell, row and column styles and its merged fonts.
#include <gtest/gtest.h>

#include "dialogs/model/ListStyle.h"

namespace {

// Checks how ResolveCellStyle combines a cell, a row and a column style with the defaults into two
// colours and a font. A test fills the levels it needs in Levels, often through colour(), and
// reads the outcome of Resolve(). In the precedence table red belongs to the cell, green to the
// row and blue to the column, so a wrong result shows at once which level won. The last test
// covers how an item record finds the style of a column.
const ListColor kRed = ListRgb(255, 0, 0);
const ListColor kGreen = ListRgb(0, 255, 0);
const ListColor kBlue = ListRgb(0, 0, 255);

struct Levels {
    ListStyle cell;
    ListStyle row;
    ListStyle column;
    ListDefaults defaults;
    // A level that a test leaves alone goes in as a newly made style, not as null, so the tests
    // rely on a new ListStyle adding nothing.
    ResolvedCellStyle Resolve(bool selected = false) { return ResolveCellStyle(&cell, &row, &column, selected, defaults); }
};

// Stores the colour whatever the flags say, so with flags 0 the style holds a colour that must not
// show.
void colour(ListStyle& style, std::int32_t flags, ListColor text) {
    style.SetFlags(flags);
    style.textColor = text;
}

}  // namespace

TEST(ListStyle, TextColourPrecedenceTable) {
    struct Case {
        std::int32_t cellFlags, rowFlags, columnFlags;
        ListColor expected;
        const char* what;
    };
    const ListColor none = ListDefaults().textColor;
    // In "cell hides the row", the cell has no colour flag and its LS_NO_ROW_STYLE skips the green
    // row, so the column's blue is expected.
    const Case cases[] = {
        {LS_TEXTCOLOR, LS_TEXTCOLOR, LS_TEXTCOLOR, kRed, "cell over row and column"},
        {0, LS_TEXTCOLOR, LS_TEXTCOLOR, kGreen, "row over column"},
        {0, 0, LS_TEXTCOLOR, kBlue, "column alone"},
        {LS_NO_ROW_STYLE, LS_TEXTCOLOR, LS_TEXTCOLOR, kBlue, "cell hides the row"},
        {LS_NO_COLUMN_STYLE, 0, LS_TEXTCOLOR, none, "cell hides the column"},
        {0, LS_NO_COLUMN_STYLE, LS_TEXTCOLOR, none, "row hides the column"},
        {0, LS_TEXTCOLOR, LS_TEXTCOLOR | LS_NO_ROW_STYLE, kBlue, "column hides the row"},
        {LS_NO_COLUMN_STYLE | LS_TEXTCOLOR, LS_NO_COLUMN_STYLE, LS_TEXTCOLOR, kRed, "own colour beats every rule"},
        {0, 0, 0, none, "a colour without its flag shows nothing"},
    };
    for (const Case& c : cases) {
        // New levels for each case, so no flags carry over from the one before.
        Levels levels;
        colour(levels.cell, c.cellFlags, kRed);
        colour(levels.row, c.rowFlags, kGreen);
        colour(levels.column, c.columnFlags, kBlue);
        EXPECT_EQ(levels.Resolve().textColor, c.expected) << c.what;
    }
}

TEST(ListStyle, BackgroundNeedsItsOwnFlag) {
    Levels levels;
    // The flag of the text colour must not switch on the background, although bkColor is set.
    levels.cell.SetFlags(LS_TEXTCOLOR);
    levels.cell.bkColor = kRed;
    EXPECT_EQ(levels.Resolve().bkColor, levels.defaults.bkColor);
    levels.cell.SetFlags(LS_BKCOLOR);
    EXPECT_EQ(levels.Resolve().bkColor, kRed);
}

TEST(ListStyle, SelectedItemsUseSelectedRecordsOrTheSelectionColours) {
    Levels levels;
    colour(levels.cell, LS_TEXTCOLOR, kRed);
    // No selected styles: the selection colours, not the cell's.
    ResolvedCellStyle plain = levels.Resolve(true);
    EXPECT_EQ(plain.textColor, levels.defaults.selectionTextColor);
    EXPECT_EQ(plain.bkColor, levels.defaults.selectionBkColor);
    // Selected() is a record of its own beside the row's plain style: it gives green to a selected
    // item, while the unselected one stays red.
    colour(levels.row.Selected(), LS_TEXTCOLOR, kGreen);
    EXPECT_EQ(levels.Resolve(true).textColor, kGreen);
    EXPECT_EQ(levels.Resolve(false).textColor, kRed);
}

TEST(ListStyle, BoldCellInAnItalicRowGetsOneMergedFontThatIsReused) {
    Levels levels;
    levels.defaults.baseFont.face = u"Sans";
    levels.defaults.baseFont.height = 12;
    // Bold and italic come from different levels and must add up in one font; the cell's flags do
    // not replace the row's.
    levels.cell.SetFlags(LS_BOLD);
    levels.row.SetFlags(LS_ITALIC);
    const ResolvedCellStyle first = levels.Resolve();
    ASSERT_NE(first.font, nullptr);
    EXPECT_EQ(first.font->weight, 700);
    EXPECT_TRUE(first.font->italic);
    EXPECT_FALSE(first.font->underline);
    EXPECT_EQ(first.font->height, 12);
    const ResolvedCellStyle second = levels.Resolve();
    // Compares the pointers: resolving unchanged styles again must give the same font object, not
    // an equal one.
    EXPECT_EQ(second.font, first.font);
    // A change of the cell's flags drops the merged font; the new one follows the flags.
    levels.cell.SetFlags(LS_UNDERLINE);
    const ResolvedCellStyle third = levels.Resolve();
    ASSERT_NE(third.font, nullptr);
    // SetFlags replaces the old flags, so bold is gone and the weight falls from 700 to 400, while
    // italic still comes from the row.
    EXPECT_EQ(third.font->weight, 400);
    EXPECT_TRUE(third.font->italic);
    EXPECT_TRUE(third.font->underline);
}

TEST(ListStyle, OneLevelFontIsUsedAsItIsAndAGivenFontIsNotCopied) {
    Levels levels;
    ListFont given;
    given.face = u"Mono";
    // The style hands back this very pointer, so the font must outlive its use.
    levels.column.SetFont(&given);
    EXPECT_EQ(levels.Resolve().font, &given);
    // Clearing the flags takes the font away too; with no level giving one, the result is null.
    levels.column.SetFlags(0);
    EXPECT_EQ(levels.Resolve().font, nullptr);
    // The row hidden by the cell gives no font.
    levels.row.SetFlags(LS_BOLD);
    levels.cell.SetFlags(LS_NO_ROW_STYLE);
    EXPECT_EQ(levels.Resolve().font, nullptr);
}

TEST(ListStyle, ItemRecordsAnswerCellsInsideTheirColumnsOnly) {
    ListItemRecord record;
    record.subItems.push_back(std::make_unique<ListStyle>());
    // Column 0 is the item itself and column n is subItems[n - 1]; with one sub-item, 2 and -1 are
    // outside and give null.
    EXPECT_EQ(record.Cell(0), &record.item);
    EXPECT_EQ(record.Cell(1), record.subItems[0].get());
    EXPECT_EQ(record.Cell(2), nullptr);
    EXPECT_EQ(record.Cell(-1), nullptr);
    // RowOrNull only looks. Row() makes the row style on first use, and both then give the same
    // object.
    EXPECT_EQ(record.RowOrNull(), nullptr);
    ListStyle* made = &record.Row();
    EXPECT_EQ(made, record.RowOrNull());
}
