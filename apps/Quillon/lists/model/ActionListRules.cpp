// The action list's Tab and width arithmetic.
#include "lists/model/ActionListRules.h"

namespace actionlist {

// Cells are numbered row by row, and both counts must be positive. With 2 rows of 3, Tab from {0,
// 2} goes from cell 2 to 3, which is {1, 0}.
std::pair<int, int> TabTarget(int row, int column, int rows, int columns, bool backwards) {
    const int cells = rows * columns;
    const int p = row * columns + column;
    int next = 0;
    if (backwards) {
        next = p > 0 ? p - 1 : cells - 1;
    } else {
        next = p + 1 < cells ? p + 1 : 0;
    }
    return {next / columns, next % columns};
}

std::vector<int> EvenColumnWidths(int width, int columns) {
    std::vector<int> widths;
    if (columns <= 0) {
        return widths;
    }
    const int each = width / columns;
    widths.assign(static_cast<std::size_t>(columns), each);
    // The last column absorbs the rounding: 100 over 3 columns gives 33, 33 and 34.
    widths.back() = width - (columns - 1) * each;
    return widths;
}

std::pair<int, int> SplitWidth(int width, double share) {
    const int first = static_cast<int>(width * share);
    return {first, width - first};
}

int RowAfterRemoval(int removedRow, int rowsLeft) {
    if (rowsLeft <= 0) {
        return -1;
    }
    // Removing index 4 of five rows leaves four, so the selection goes to 0.
    return removedRow >= 0 && removedRow < rowsLeft ? removedRow : 0;
}

}  // namespace actionlist
