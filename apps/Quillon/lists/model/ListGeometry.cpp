// Cell, button and editor rectangles of a report list.
#include "lists/model/ListGeometry.h"

#include <algorithm>
#include <cstdlib>

// Sums the widths left of the column, shifted by the horizontal scroll. The sum stops at the last
// column, so columnLeft(columnCount()) is the right edge of the whole row; the other methods rely
// on that when they ask for column + 1.
int CListGeometry::columnLeft(int column) const {
    int left = m_layout.client.left - m_layout.horizontalScroll;
    for (int c = 0; c < column && c < columnCount(); ++c) {
        left += m_layout.columnWidths[static_cast<std::size_t>(c)];
    }
    return left;
}

// Does no range check, so callers test the row first. With client top 0, header 20, row height 18
// and top row 3, row 5 spans 56 to 74; a row above the top row gets a position further up than the
// first visible one.
ListRect CListGeometry::RowBounds(int row) const {
    const int top = m_layout.client.top + m_layout.headerHeight + (row - m_layout.topRow) * m_layout.rowHeight;
    return {columnLeft(0), top, columnLeft(columnCount()), top + m_layout.rowHeight};
}

// A negative column asks for the whole row. The rectangle is written only on success, so the
// caller's value survives a false result.
bool CListGeometry::GetCellRect(int row, int column, ListRect& rect) const {
    if (row < 0 || row >= m_layout.rowCount) {
        return false;
    }
    const ListRect bounds = RowBounds(row);
    if (column > 0) {
        // A hidden column of width 0 gives way to the nearest visible one on its left: with widths
        // 100, 0, 50, column 1 answers with the cell of column 0. The bound is tested before the
        // width is read.
        while (column > 0 && column < columnCount() && m_layout.columnWidths[static_cast<std::size_t>(column)] == 0) {
            --column;
        }
        if (column >= columnCount() || m_layout.columnWidths[static_cast<std::size_t>(column)] == 0) {
            return false;
        }
        if (column > 0) {
            rect = {columnLeft(column), bounds.top, columnLeft(column + 1), bounds.bottom};
            return true;
        }
    }
    if (column < 0 || columnCount() <= 1) {
        rect = bounds;
        return true;
    }
    // Column 0 ends where column 1 begins.
    rect = bounds;
    rect.right = columnLeft(1);
    return true;
}

int CListGeometry::HitTestEx(int x, int y, int* column) const {
    if (column != nullptr) {
        *column = 0;
    }
    // The quotient leaves in a row that is only partly visible: height 100, header 20 and row
    // height 18 give 80 / 18 = 4, so with top row 3 the search runs to row 7. The minimum of 1
    // prevents a division by zero.
    const int lastRow = std::min(m_layout.rowCount - 1, m_layout.topRow + (m_layout.client.height() - m_layout.headerHeight) / std::max(1, m_layout.rowHeight));
    // Without a header or with a single column, a hit on a row reports column 0, as set at the
    // start.
    if (!m_layout.hasHeader || columnCount() <= 1) {
        for (int row = std::max(0, m_layout.topRow); row <= lastRow; ++row) {
            const ListRect bounds = RowBounds(row);
            if (y >= bounds.top && y < bounds.bottom && x >= bounds.left && x < bounds.right) {
                return row;
            }
        }
        return -1;
    }
    for (int row = std::max(0, m_layout.topRow); row <= lastRow; ++row) {
        const ListRect bounds = RowBounds(row);
        if (y < bounds.top || y >= bounds.bottom || x < bounds.left || x >= bounds.right) {
            continue;
        }
        int left = bounds.left;
        for (int c = 0; c < columnCount(); ++c) {
            const int width = m_layout.columnWidths[static_cast<std::size_t>(c)];
            if (x >= left && x <= left + width) {
                if (column != nullptr) {
                    *column = c;
                }
                return row;
            }
            left += width;
        }
    }
    return -1;
}

// Answers -1 for a list without a header or with fewer than two columns, even over a row. The
// outputs are written only on a hit.
int CListGeometry::CellRectFromPoint(int x, int y, ListRect& rect, int* column) const {
    if (!m_layout.hasHeader || columnCount() <= 1) {
        return -1;
    }
    int c = 0;
    const int row = HitTestEx(x, y, &c);
    if (row < 0) {
        return -1;
    }
    rect = RowBounds(row);
    rect.left = columnLeft(c);
    // The right edge is cut at the client area, while the left edge may still lie outside it when
    // the list is scrolled.
    rect.right = std::min(columnLeft(c + 1), m_layout.client.right);
    if (column != nullptr) {
        *column = c;
    }
    return row;
}

// Tells how far the last column runs past the client's right edge; the value is negative when it
// ends short of it. Other columns give 0.
int CListGeometry::GetScrollOffset(int column) const {
    if (column != columnCount() - 1 || column < 0) {
        return 0;
    }
    return columnLeft(column + 1) - m_layout.client.right;
}

// Expects a rectangle whose left edge is the cell's and narrows it in place, so callers pass a
// copy if they still need the cell.
int CListGeometry::CalcIconRect(ListRect& rect, int column, bool centred) const {
    const int width = column >= 0 && column < columnCount() ? m_layout.columnWidths[static_cast<std::size_t>(column)] : rect.width();
    // In the last column the offset ties the button to the client's right edge. With cell left
    // 100, client right 200 and thumb 16, a width of 150 gives an offset of 50 and a width of 50
    // gives -50; both shift by 83, so the button spans 183 to 199.
    const int shift = centred ? width / 2 - (m_layout.thumbSize + 1) / 2
                              : width - GetScrollOffset(column) - m_layout.thumbSize - 1;
    rect.left += shift;
    rect.right = rect.left + m_layout.thumbSize;
    rect.bottom -= 1;
    return rect.right;
}

// Takes the horizontal range from the right-hand button but the vertical range from the full cell.
// IsPointInIcon tests the button's own height, which is one pixel less.
bool CListGeometry::IsPointInRect(int row, int column, int x, int y) const {
    ListRect cell;
    if (!GetCellRect(row, column, cell)) {
        return false;
    }
    ListRect button = cell;
    CalcIconRect(button, column, false);
    return x >= button.left && x < button.right && y >= cell.top && y < cell.bottom;
}

bool CListGeometry::IsPointInIcon(int x, int y, int row, int column, bool centred) const {
    ListRect button;
    if (!GetCellRect(row, column, button)) {
        return false;
    }
    CalcIconRect(button, column, centred);
    return x >= button.left && x < button.right && y >= button.top && y < button.bottom;
}

// On a bad row or cell the default placement comes back. The rectangle lies directly against the
// cell and does not cover it.
DropPlacement CListGeometry::GetRectForInPlaceLists(int row, int column, int itemCount, bool wholeRow) const {
    DropPlacement placement;
    ListRect cell;
    if (column < 0 && wholeRow) {
        if (row < 0 || row >= m_layout.rowCount) {
            return placement;
        }
        cell = RowBounds(row);
    } else if (!GetCellRect(row, column, cell)) {
        return placement;
    }
    const int below = m_layout.client.bottom - cell.bottom;
    const int above = cell.top - m_layout.client.top - m_layout.headerHeight;
    // The side with more room wins, even if the list would fit on the other one, and a tie goes
    // above. With client 0 to 200, header 20 and a cell from 120 to 138 there are 62 below and 100
    // above; 8 items of 15 want 120, so the list is cut to 100 and spans 20 to 120.
    placement.above = !(below > above);
    const int height = std::min(m_layout.textHeight * itemCount, std::max(below, above));
    placement.rect = placement.above ? ListRect{cell.left, cell.top - height, cell.right, cell.top}
                                     : ListRect{cell.left, cell.bottom, cell.right, cell.bottom + height};
    return placement;
}

// Differs from GetRectForInPlaceLists in that the rectangle includes the cell itself, and one more
// text line is counted than there are items.
DropPlacement CListGeometry::GetRectForInPlaceCombo(int row, int column, int itemCount, bool wholeRow) const {
    DropPlacement placement;
    ListRect cell;
    if (column < 0 && wholeRow) {
        if (row < 0 || row >= m_layout.rowCount) {
            return placement;
        }
        cell = RowBounds(row);
    } else if (!GetCellRect(row, column, cell)) {
        return placement;
    }
    const int below = m_layout.client.bottom - cell.top;
    const int above = cell.bottom - m_layout.client.top - m_layout.headerHeight;
    placement.above = !(below > above);
    const int height = std::min(m_layout.textHeight * (itemCount + 1), std::max(below, above));
    placement.rect = placement.above ? ListRect{cell.left, cell.top - height, cell.right, cell.bottom}
                                     : ListRect{cell.left, cell.top, cell.right, cell.bottom + height};
    return placement;
}

int CListGeometry::IntegralHeight(int height, int entryHeight, int entryCount) {
    // A single entry keeps the full height, and an entry height of 0 must not reach the remainder
    // below. Otherwise the height is cut to whole entries: 100 with entries of 18 becomes 90.
    if (entryCount == 1 || entryHeight <= 0) {
        return height;
    }
    return height - height % entryHeight;
}

// Unlike GetCellRect, this refuses a negative column and a column narrower than 5 instead of using
// another cell.
bool CListGeometry::EditRect(int row, int column, bool keepButtonRoom, ListRect& rect) const {
    if (row < 0 || row >= m_layout.rowCount || column < 0 || column >= columnCount() ||
        m_layout.columnWidths[static_cast<std::size_t>(column)] < 5) {
        return false;
    }
    const ListRect bounds = RowBounds(row);
    const int offset = columnLeft(column) - columnLeft(0);
    rect.left = bounds.left + offset + 5;
    // The 10 makes up for the 5 added on the left and leaves 5 free on the right. A column at 100
    // of width 80 that is not the last gives 105 to 175, or 105 to 159 with room kept for a button
    // of 16.
    rect.right = rect.left + m_layout.columnWidths[static_cast<std::size_t>(column)] - GetScrollOffset(column) -
                 (keepButtonRoom ? m_layout.thumbSize : 0) - 10;
    rect.top = bounds.top + 2;
    rect.bottom = bounds.bottom - 1;
    return true;
}

bool CListGeometry::ComboEditorRect(int row, int column, ListRect& rect) const {
    if (!GetCellRect(row, column, rect)) {
        return false;
    }
    rect.left += 2;
    rect.top += 1;
    rect.right -= 1;
    return true;
}

// Prefers the space below whenever the rows fit there, even if there is more above; only a list
// that does not fit is compared by room, and a tie stays below.
ComboListPlacement CListGeometry::PlaceComboList(const ListRect& e, const ListRect& o, int rows) {
    ComboListPlacement placement;
    const int top = e.bottom - 1;
    // Starts with zero height, one pixel inside the bottom edge of e; the branches below change
    // only the vertical edges.
    placement.rect = {e.left - 1, top, e.right, top};
    const int wanted = e.height() * rows + 4;
    const int below = o.bottom - top - 2;
    if (wanted <= below) {
        placement.rect.bottom = top + wanted;
        return placement;
    }
    const int above = e.top - o.top;
    if (above > below) {
        placement.above = true;
        placement.editRaised = true;
        // With e from 100 to 120 and o from 0 to 200 there are 79 below and 100 above. Three rows
        // want 64 and stay below, from 119 to 183; ten rows want 204 and go above, cut to 98, from
        // 2 to 100.
        const int height = std::min(wanted, above - 2);
        placement.rect.bottom = e.top;
        placement.rect.top = e.top - height;
        return placement;
    }
    placement.rect.bottom = top + below;
    return placement;
}
