// The action list's arithmetic: where Tab moves an edit and how columns share the width.
#pragma once

#include <utility>
#include <vector>

namespace actionlist {

// The cell Tab (or Shift+Tab) moves to from the active cell, going round the ends; {row, column}.
std::pair<int, int> TabTarget(int row, int column, int rows, int columns, bool backwards);
// Columns 0 to n - 2 get width / n each, the last the rest; no columns: none.
std::vector<int> EvenColumnWidths(int width, int columns);
// Two columns: the first gets width × share truncated, the second the rest.
std::pair<int, int> SplitWidth(int width, double share);
// The row selected after removing one: the row now at the same index, else the first; -1 for an
// empty list.
int RowAfterRemoval(int removedRow, int rowsLeft);

}  // namespace actionlist
