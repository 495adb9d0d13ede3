// The radar chart parameters' values as their two dialogs read and write them: the axis settings
// (two display switches, then seven texts an axis) and the colour bands (axis name, minimum colour,
// maximum colour an axis), the rows of their lists, and their column widths.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
}

namespace radarchart {

using Texts = kestrel::Array<kestrel::WideString>;
using Row = std::vector<kestrel::WideString>;

constexpr int AxisColumns = 7;
constexpr int BandColumns = 5;
constexpr int ErrorColumn = 2;
constexpr int MinGoodColumn = 5;
constexpr int MaxGoodColumn = 6;

// The texts in rows of that many cells, a new row at every first cell; a last incomplete group
// leaves the rest of its row empty.
std::vector<Row> RowsOf(const Texts& texts, int columns);
// Every cell, row by row, appended to what the output holds.
void AppendCells(const std::vector<Row>& rows, Texts& texts);

// ---- The axes: "Show Errors", "Show Good Range" (each or empty), then the axes' texts.
struct AxisSettings {
    bool showErrors = true;
    bool showGoodRange = true;
    // The texts after the two switches.
    Texts axes;
};
// Fewer than two texts: both switches on and the texts kept as they are. Otherwise each switch is
// on exactly when its text is spelled as written (letter case counts), and both texts go.
AxisSettings ReadAxisSettings(const Texts& values);
// The two switches' texts, then every row's seven cells (hidden columns included).
Texts WriteAxisSettings(bool showErrors, bool showGoodRange, const std::vector<Row>& rows);
// The widths of the seven columns over the client width: hidden columns 0, the visible ones an
// equal share (integer division) and the last visible one the remainder.
std::array<int, AxisColumns> AxisColumnWidths(int clientWidth, bool showErrors, bool showGoodRange);
bool IsHiddenAxisColumn(int column, bool showErrors, bool showGoodRange);
// The row selected after the row was deleted, with rowsLeft rows remaining: the same place while it
// exists, else row 0, else none (-1). With no row selected (-1) nothing is deleted: -1.
int SelectionAfterDelete(int deletedRow, int rowsLeft);

// ---- The colour bands.
// The text of a component parameter's value; false when the component has no such parameter.
using ParameterText = std::function<bool(const kestrel::WideString& name, kestrel::WideString& text)>;
// The component's parameter values read as texts; a null component has none.
ParameterText ComponentParameters(const kestrel::iComponentInfo* component);
// The position of the band (0, 3, 6, ...) whose name equals the axis name with A-Z folded, or -1.
int FindBand(const Texts& bands, const kestrel::WideString& axis);
// A row per axis the component defines ("Axis 1", "Axis 2", ... while the parameter exists and is
// not empty): the axis, its "Axis N Minimum" and "Axis N Maximum" (empty when missing), and the
// band's two colours (empty without a band).
Texts BuildRows(const ParameterText& parameter, const Texts& bands);
// The bands of the list's rows of five: cells 0, 3 and 4 of each, empty colours included.
Texts BandsFromRows(const std::vector<Row>& rows);
// "<axis>=<minimum>/<maximum>; " for each whole triple.
kestrel::WideString GetDisplayValue(const Texts& bands);
// Four columns a fifth of the client width each (integer division), the last the remainder.
std::array<int, BandColumns> BandColumnWidths(int clientWidth);

}  // namespace radarchart
