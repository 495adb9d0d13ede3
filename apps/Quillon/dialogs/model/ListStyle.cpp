// ListStyle: style records and the precedence of cell, row and column.
#include "dialogs/model/ListStyle.h"

void ListStyle::SetFlags(std::int32_t newFlags) {
    flags = newFlags;
    customFont = (newFlags & 0x0F) != 0;
    m_font = nullptr;
    m_madeFont.reset();
    m_merged.reset();
}

void ListStyle::SetFont(const ListFont* given) {
    m_madeFont.reset();
    m_merged.reset();
    m_font = given;
    customFont = true;
}

bool ListStyle::MakeFontFromFlags(const ListFont& base) {
    if (Font() != nullptr || (flags & 0x0F) == 0) {
        return false;
    }
    auto made = std::make_unique<ListFont>(base);
    made->weight = (flags & LS_BOLD) != 0 ? 700 : 400;
    made->italic = (flags & LS_ITALIC) != 0;
    made->underline = (flags & LS_UNDERLINE) != 0;
    made->strikeOut = (flags & LS_STRIKEOUT) != 0;
    m_madeFont = std::move(made);
    return true;
}

ListStyle& ListStyle::Selected() {
    if (m_selected == nullptr) {
        m_selected = std::make_unique<ListStyle>();
    }
    return *m_selected;
}

ListStyle& ListItemRecord::Row() {
    if (m_row == nullptr) {
        m_row = std::make_unique<ListStyle>();
    }
    return *m_row;
}

ListStyle* ListItemRecord::Cell(int column) {
    if (column == 0) {
        return &item;
    }
    if (column < 0 || static_cast<std::size_t>(column - 1) >= subItems.size()) {
        return nullptr;
    }
    return subItems[static_cast<std::size_t>(column - 1)].get();
}

namespace {

bool has(const ListStyle* style, std::int32_t bit) {
    return style != nullptr && (style->flags & bit) != 0;
}

// Which of row and column a cell may show.
void allowedLevels(const ListStyle* cell, const ListStyle* row, const ListStyle* column, bool& rowAllowed,
                   bool& columnAllowed) {
    rowAllowed = !has(cell, LS_NO_ROW_STYLE);
    columnAllowed = !has(cell, LS_NO_COLUMN_STYLE);
    if (row != nullptr && rowAllowed && columnAllowed) {
        columnAllowed = !has(row, LS_NO_COLUMN_STYLE);
    }
    if (column != nullptr && rowAllowed && columnAllowed) {
        rowAllowed = !has(column, LS_NO_ROW_STYLE);
    }
}

ListColor pickColor(ListColor start, std::int32_t bit, bool text, const ListStyle* cell, const ListStyle* row,
                    const ListStyle* column, bool rowAllowed, bool columnAllowed) {
    auto colorOf = [text](const ListStyle* style) { return text ? style->textColor : style->bkColor; };
    if (has(cell, bit)) {
        return colorOf(cell);
    }
    if (rowAllowed && has(row, bit)) {
        return colorOf(row);
    }
    if (columnAllowed && has(column, bit)) {
        return colorOf(column);
    }
    return start;
}

ListStyle* selectedOf(ListStyle* style) {
    return style != nullptr ? style->SelectedOrNull() : nullptr;
}

// A selected record without a custom font gives way to the normal record for the font.
ListStyle* fontLevel(ListStyle* selectedRecord, ListStyle* normal) {
    return selectedRecord != nullptr && selectedRecord->customFont ? selectedRecord : normal;
}

// Every field of the font that differs from the base is copied onto the merged font.
void mergeInto(ListFont& merged, const ListFont& font, const ListFont& base) {
    if (font.height != base.height) merged.height = font.height;
    if (font.weight != base.weight) merged.weight = font.weight;
    if (font.italic != base.italic) merged.italic = font.italic;
    if (font.underline != base.underline) merged.underline = font.underline;
    if (font.strikeOut != base.strikeOut) merged.strikeOut = font.strikeOut;
    if (!(font.face == base.face)) merged.face = font.face;
}

}  // namespace

ResolvedCellStyle ResolveCellStyle(ListStyle* cell, ListStyle* row, ListStyle* column, bool selected,
                                   const ListDefaults& defaults) {
    ListStyle* shownCell = selected ? selectedOf(cell) : cell;
    ListStyle* shownRow = selected ? selectedOf(row) : row;
    ListStyle* shownColumn = selected ? selectedOf(column) : column;
    bool rowAllowed = true;
    bool columnAllowed = true;
    allowedLevels(shownCell, shownRow, shownColumn, rowAllowed, columnAllowed);

    ResolvedCellStyle resolved;
    resolved.textColor = pickColor(selected ? defaults.selectionTextColor : defaults.textColor, LS_TEXTCOLOR, true,
                                   shownCell, shownRow, shownColumn, rowAllowed, columnAllowed);
    resolved.bkColor = pickColor(selected ? defaults.selectionBkColor : defaults.bkColor, LS_BKCOLOR, false,
                                 shownCell, shownRow, shownColumn, rowAllowed, columnAllowed);

    if (selected) {
        shownCell = fontLevel(shownCell, cell);
        shownRow = fontLevel(shownRow, row);
        shownColumn = fontLevel(shownColumn, column);
        allowedLevels(shownCell, shownRow, shownColumn, rowAllowed, columnAllowed);
    }
    ListStyle* levels[3] = {shownCell, rowAllowed ? shownRow : nullptr, columnAllowed ? shownColumn : nullptr};
    bool made = false;
    const ListFont* fonts[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (levels[i] == nullptr) {
            continue;
        }
        made = levels[i]->MakeFontFromFlags(defaults.baseFont) || made;
        fonts[i] = levels[i]->Font();
        count += fonts[i] != nullptr ? 1 : 0;
    }
    if (made && cell != nullptr) {
        cell->DropMergedFont();
    }
    if (count == 0) {
        return resolved;
    }
    if (count == 1) {
        for (const ListFont* font : fonts) {
            if (font != nullptr) {
                resolved.font = font;
            }
        }
        return resolved;
    }
    if (cell == nullptr) {
        return resolved;
    }
    if (cell->MergedFont() == nullptr) {
        auto merged = std::make_unique<ListFont>(defaults.baseFont);
        // Column first, then row, then cell: the nearer level wins a field both set.
        for (int i = 2; i >= 0; --i) {
            if (fonts[i] != nullptr) {
                mergeInto(*merged, *fonts[i], defaults.baseFont);
            }
        }
        cell->SetMergedFont(std::move(merged));
    }
    resolved.font = cell->MergedFont();
    return resolved;
}
