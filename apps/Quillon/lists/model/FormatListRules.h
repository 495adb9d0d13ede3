// The format list's rules: its stored triples (format, value, condition), the user's own rows
// counted above the rows of the chosen style, and what the list sends to its preview.
#pragma once

#include <array>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
class Value;
}

namespace formatlist {

using Texts = kestrel::Array<kestrel::WideString>;

// One stored format: its type name, its value and the condition under which it applies. The
// stored form of an expression value is an empty value with the expression as the condition.
struct FormatTriple {
    kestrel::WideString name;
    kestrel::WideString value;
    kestrel::WideString condition;

    bool IsStoredExpression() const { return value.isEmpty() && !condition.isEmpty(); }
};

// The triples of a stored list, from its first text; an incomplete last triple is ignored.
std::vector<FormatTriple> ReadTriples(const Texts& texts);

// A row as the list shows it, for the texts the list writes back.
struct ShownRow {
    kestrel::WideString name;
    kestrel::WideString value;  // the expression for an expression row
    kestrel::WideString condition;
    bool isExpression = false;
};

// The stored texts of the own rows, then "Style", the style and "" when a style is chosen. An
// expression row is written as its name, "" and the expression; one without an expression is left
// out.
void AppendStoredTexts(const std::vector<ShownRow>& ownRows, const kestrel::WideString& style, Texts& out);

// The format rows a style contributes: its "Format" value without the leading version marker.
Texts StyleFormatTexts(const kestrel::Value& styleFormat);

// The own-row count is -1 while no style is chosen: then every row is an own row.
int OwnRowCount(int ownRows, int rows);
bool IsStyleRow(int ownRows, int row);
// The count after adding or removing an own row; -1 stays -1.
int GrownBy(int ownRows, int delta);

// Format and Value a quarter of the width each, Condition the rest.
std::array<int, 3> ColumnWidths(int width);

// Whether the selected row may move: never a style row, nor an own row into the style rows.
bool CanMoveUp(int ownRows, int selected);
bool CanMoveDown(int ownRows, int selected, int rows);

// The row selected after the own rows were removed: the first style row when the selection was an
// own row and a style is chosen, else -1 (no change).
int SelectionAfterReset(int ownRowsBefore, int selected, int ownRowsAfter);

// The rows the preview shows, from the list's last row to its first, so that a row further up wins.
struct PreviewRow {
    int formatType = -1;
    kestrel::WideString value;
    kestrel::WideString condition;
    bool isExpression = false;
};
struct PreviewPlan {
    std::vector<std::pair<int, kestrel::WideString>> formats;  // (format type, value), in sending order
    bool complete = true;  // false when a row under a condition or an expression could not be shown
};
PreviewPlan PlanPreview(const std::vector<PreviewRow>& rowsTopDown);

}  // namespace formatlist
