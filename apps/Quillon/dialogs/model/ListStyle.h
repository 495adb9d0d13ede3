// ListStyle: the style records of the styled list control (cell, row, column, and their selected
// counterparts) and the resolution of one cell's colours and font.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrel/BaseString.h"

// Flag bits of a style record.
enum ListStyleFlags : std::int32_t {
    LS_BOLD = 0x01,
    LS_ITALIC = 0x02,
    LS_UNDERLINE = 0x04,
    LS_STRIKEOUT = 0x08,
    LS_TEXTCOLOR = 0x10,
    LS_BKCOLOR = 0x20,
    LS_NO_COLUMN_STYLE = 0x40,
    LS_NO_ROW_STYLE = 0x80,
};

// A colour as red | green << 8 | blue << 16.
using ListColor = std::uint32_t;
constexpr ListColor ListRgb(unsigned r, unsigned g, unsigned b) {
    return static_cast<ListColor>(r | (g << 8) | (b << 16));
}

// A font as the list describes it; a field equal to the base font's counts as not set when fonts
// of several levels are merged.
struct ListFont {
    std::int32_t height = 0;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    kestrel::WideString face;
};

// One level's style. A font given by the owner is not owned; one made from the font-style bits is.
class ListStyle {
public:
    std::int32_t flags = 0;
    bool customFont = false;
    ListColor textColor = 0;
    ListColor bkColor = 0;

    // Stores the flags; any font-style bit marks a custom font; made fonts are dropped.
    void SetFlags(std::int32_t newFlags);
    // The owner's font (must outlive the record), or null; made fonts are dropped.
    void SetFont(const ListFont* given);
    // The level's font: given, made, or null.
    const ListFont* Font() const { return m_font != nullptr ? m_font : m_madeFont.get(); }
    // Makes the font of the font-style bits from the base when the record has none but has such bits;
    // whether one was made.
    bool MakeFontFromFlags(const ListFont& base);
    // The selected-state counterpart, made empty on first use.
    ListStyle& Selected();
    ListStyle* SelectedOrNull() const { return m_selected.get(); }

    // The merged font of a cell, rebuilt after any change of its inputs.
    const ListFont* MergedFont() const { return m_merged.get(); }
    void SetMergedFont(std::unique_ptr<ListFont> font) { m_merged = std::move(font); }
    void DropMergedFont() { m_merged.reset(); }

private:
    const ListFont* m_font = nullptr;
    std::unique_ptr<ListFont> m_madeFont;
    std::unique_ptr<ListFont> m_merged;
    std::unique_ptr<ListStyle> m_selected;
};

// The record behind one item: the owner's data, the item's own style (column 0), one record per
// further column and the row style made on first use.
class ListItemRecord {
public:
    std::intptr_t userData = 0;
    bool hasUserData = false;
    ListStyle item;
    std::vector<std::unique_ptr<ListStyle>> subItems;

    ListStyle& Row();
    ListStyle* RowOrNull() const { return m_row.get(); }
    // The cell record of a column: the item for 0, else sub-item column - 1; null outside.
    ListStyle* Cell(int column);

private:
    std::unique_ptr<ListStyle> m_row;
};

// What a cell is drawn with.
struct ResolvedCellStyle {
    ListColor textColor = 0;
    ListColor bkColor = 0;
    const ListFont* font = nullptr;  // null: the list's own font
};

struct ListDefaults {
    ListColor textColor = ListRgb(0, 0, 0);
    ListColor bkColor = ListRgb(255, 255, 255);
    ListColor selectionTextColor = ListRgb(255, 255, 255);
    ListColor selectionBkColor = ListRgb(0, 120, 215);
    ListFont baseFont;
};

// Cell over row over column over the defaults; LS_NO_ROW_STYLE and LS_NO_COLUMN_STYLE on a cell, then
// on a row or column, hide the other level. While selected each level's selected record stands in
// (its colours only; a level without a selected font keeps its normal font). Two or three level fonts
// are merged into the cell's cached merged font.
ResolvedCellStyle ResolveCellStyle(ListStyle* cell, ListStyle* row, ListStyle* column, bool selected,
                                   const ListDefaults& defaults);
