// CListGeometry: where the cells, cell buttons and in-place editors of a report list lie.
#pragma once

#include <vector>

// Right and bottom are one past the last pixel, as a window rectangle's are.
struct ListRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const ListRect&) const = default;
};

// What the geometry is computed from: the widget reads these off the view just before asking.
struct ListLayout {
    std::vector<int> columnWidths;
    int horizontalScroll = 0;
    // The client area includes the header strip at its top.
    ListRect client;
    int headerHeight = 0;
    bool hasHeader = true;
    int rowHeight = 1;
    int topRow = 0;
    int rowCount = 0;
    // The width of a cell button and of the room kept free for it.
    int thumbSize = 16;
    // The height of one drop-down entry.
    int textHeight = 13;
};

// Where a drop-down list for a cell goes.
struct DropPlacement {
    ListRect rect;
    bool above = false;
};

// The type-ahead combo's pop-up: where it goes and whether the edit moves up a pixel with it.
struct ComboListPlacement {
    ListRect rect;
    bool above = false;
    bool editRaised = false;
};

class CListGeometry {
public:
    explicit CListGeometry(ListLayout layout) : m_layout(std::move(layout)) {}
    const ListLayout& layout() const { return m_layout; }

    int columnCount() const { return static_cast<int>(m_layout.columnWidths.size()); }
    ListRect RowBounds(int row) const;
    // A zero-width column stands for the nearest visible column on its left; false when there is
    // none or the row is outside the list. Column 0 (or a negative one) of a one-column list is
    // the whole row.
    bool GetCellRect(int row, int column, ListRect& rect) const;
    // The row under the point and its column, or -1. A point on a column boundary belongs to the
    // column on its left.
    int HitTestEx(int x, int y, int* column) const;
    // As HitTestEx, with the cell's rectangle clipped to the client's right edge; -1 at once for a
    // list of one column or none.
    int CellRectFromPoint(int x, int y, ListRect& rect, int* column) const;
    // For the last column: how far row 0's cell reaches past the client's right edge (negative when
    // it ends inside); 0 for the others.
    int GetScrollOffset(int column) const;
    // The cell rectangle becomes its button's; returns the button's right edge.
    int CalcIconRect(ListRect& rect, int column, bool centred) const;
    // On the button's span over the full cell height.
    bool IsPointInRect(int row, int column, int x, int y) const;
    bool IsPointInIcon(int x, int y, int row, int column, bool centred) const;
    // Opens above unless the room below is strictly larger. An empty rectangle for a row outside.
    DropPlacement GetRectForInPlaceLists(int row, int column, int itemCount, bool wholeRow) const;
    DropPlacement GetRectForInPlaceCombo(int row, int column, int itemCount, bool wholeRow) const;
    // A list box keeps whole entries only, except a list of one entry, which keeps its height.
    static int IntegralHeight(int height, int entryHeight, int entryCount);
    // The in-place edit over a cell; false for a column that does not exist or is under 5 pixels.
    bool EditRect(int row, int column, bool keepButtonRoom, ListRect& rect) const;
    // The type-ahead combo's edit over its cell.
    bool ComboEditorRect(int row, int column, ListRect& rect) const;
    // The combo's pop-up for an edit rectangle e and owner client o (same coordinates) and rows.
    static ComboListPlacement PlaceComboList(const ListRect& e, const ListRect& o, int rows);

private:
    int columnLeft(int column) const;
    ListLayout m_layout;
};
