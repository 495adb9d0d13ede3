// The radar chart dialogs' rules: their values read and written, rows, bands and column widths.
#include "lists/model/RadarChartRules.h"

#include <string>

#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"

#include <cstdint>

namespace {

// Converts the radar chart dialogs' flat text lists to rows and back, and works out column widths
// and the selection after a delete. The axis value starts with two switch texts, which
// ReadAxisSettings strips and WriteAxisSettings puts back; RowsOf and AppendCells convert the
// cells that follow. BuildRows reads the component's numbered axis parameters through a
// ParameterText function and joins each axis to its colours with FindBand, and BandsFromRows takes
// the stored triples back out of those five-cell rows. The functions share no state, so cell order
// is the contract between them.
const char16_t* const kShowErrors = u"Show Errors";
const char16_t* const kShowGoodRange = u"Show Good Range";

// The format must contain "%d", because replace throws when find returns npos. Each char is
// widened by itself, so the format has to be plain ASCII.
kestrel::WideString numbered(const char* format, int number) {
    std::string text(format);
    const std::size_t at = text.find("%d");
    text.replace(at, 2, std::to_string(number));
    kestrel::WideString out;
    for (char c : text) {
        out += static_cast<char16_t>(c);
    }
    return out;
}

char16_t foldAtoZ(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

// Only A to Z fold, so "Cost" matches "COST" while accented letters must be identical.
bool sameAxisName(const kestrel::WideString& a, const kestrel::WideString& b) {
    const std::uint32_t length = a.getLength();
    if (length != b.getLength()) {
        return false;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        if (foldAtoZ(a.c_str()[i]) != foldAtoZ(b.c_str()[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace radarchart {

std::vector<Row> RowsOf(const Texts& texts, int columns) {
    std::vector<Row> rows;
    // The columns count must be positive, as it is the divisor here. Five texts in rows of three
    // give two rows, the second with one empty cell at its end.
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (i % static_cast<std::uint32_t>(columns) == 0) {
            rows.emplace_back(static_cast<std::size_t>(columns), kestrel::WideString(u""));
        }
        rows.back()[i % static_cast<std::uint32_t>(columns)] = texts[i];
    }
    return rows;
}

void AppendCells(const std::vector<Row>& rows, Texts& texts) {
    for (const Row& row : rows) {
        for (const kestrel::WideString& cell : row) {
            texts.add(cell);
        }
    }
}

AxisSettings ReadAxisSettings(const Texts& values) {
    AxisSettings settings;
    if (values.getSize() < 2) {
        settings.axes = values;
        return settings;
    }
    settings.showErrors = values[0] == kShowErrors;
    settings.showGoodRange = values[1] == kShowGoodRange;
    for (std::uint32_t i = 2; i < values.getSize(); ++i) {
        settings.axes.add(values[i]);
    }
    return settings;
}

Texts WriteAxisSettings(bool showErrors, bool showGoodRange, const std::vector<Row>& rows) {
    Texts values;
    // A switch that is off still writes an empty text, because ReadAxisSettings finds the switches
    // and the first axis by position.
    values.add(kestrel::WideString(showErrors ? kShowErrors : u""));
    values.add(kestrel::WideString(showGoodRange ? kShowGoodRange : u""));
    AppendCells(rows, values);
    return values;
}

bool IsHiddenAxisColumn(int column, bool showErrors, bool showGoodRange) {
    return (column == ErrorColumn && !showErrors) ||
           ((column == MinGoodColumn || column == MaxGoodColumn) && !showGoodRange);
}

std::array<int, AxisColumns> AxisColumnWidths(int clientWidth, bool showErrors, bool showGoodRange) {
    const int visible = AxisColumns - (showErrors ? 0 : 1) - (showGoodRange ? 0 : 2);
    const int unit = clientWidth / visible;
    // Column 4 comes last when the good range is hidden; the error column is never last, so hiding
    // it does not matter here.
    const int lastVisible = showGoodRange ? MaxGoodColumn : 4;
    std::array<int, AxisColumns> widths{};
    int given = 0;
    for (int column = 0; column < AxisColumns; ++column) {
        int width = IsHiddenAxisColumn(column, showErrors, showGoodRange) ? 0 : unit;
        if (column == lastVisible) {
            // The last visible column takes the rounding remainder. At width 403 with errors shown
            // and no good range, five columns are visible: four get 80 and column 4 gets 83.
            width = clientWidth - given;
        }
        widths[static_cast<std::size_t>(column)] = width;
        given += width;
    }
    return widths;
}

int SelectionAfterDelete(int deletedRow, int rowsLeft) {
    if (deletedRow < 0) {
        return -1;
    }
    if (deletedRow < rowsLeft) {
        return deletedRow;
    }
    return rowsLeft > 0 ? 0 : -1;
}

ParameterText ComponentParameters(const kestrel::iComponentInfo* component) {
    // The lambda keeps the bare pointer, so the component must outlive the returned function. The
    // parameter is looked up at each call, and the text is left untouched when it is not found.
    return [component](const kestrel::WideString& name, kestrel::WideString& text) {
        const kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
        const kestrel::iProperty* parameter = parameters != nullptr ? parameters->find(name.c_str()) : nullptr;
        if (parameter == nullptr) {
            return false;
        }
        parameter->getRawValue().getString(text);
        return true;
    };
}

int FindBand(const Texts& bands, const kestrel::WideString& axis) {
    // Steps of three compare names only, so a colour text can never match an axis. With duplicate
    // names the first band wins.
    for (std::uint32_t i = 0; i < bands.getSize(); i += 3) {
        if (sameAxisName(bands[i], axis)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Texts BuildRows(const ParameterText& parameter, const Texts& bands) {
    Texts rows;
    for (int axis = 1;; ++axis) {
        kestrel::WideString name;
        // The first gap ends the list: with "Axis 1" and "Axis 3" defined, only one row is built.
        if (!parameter(numbered("Axis %d", axis), name) || name.isEmpty()) {
            break;
        }
        kestrel::WideString minimum(u"");
        kestrel::WideString maximum(u"");
        // The result is ignored on purpose of the default: a missing limit leaves the empty text
        // set above.
        parameter(numbered("Axis %d Minimum", axis), minimum);
        parameter(numbered("Axis %d Maximum", axis), maximum);
        rows.add(name);
        rows.add(minimum);
        rows.add(maximum);
        const int band = FindBand(bands, name);
        const auto at = static_cast<std::uint32_t>(band);
        // The sign test must come first, since a band of -1 becomes a huge unsigned position. The
        // size tests cover a last band cut short of its colours.
        rows.add(band >= 0 && at + 1 < bands.getSize() ? bands[at + 1] : kestrel::WideString(u""));
        rows.add(band >= 0 && at + 2 < bands.getSize() ? bands[at + 2] : kestrel::WideString(u""));
    }
    return rows;
}

Texts BandsFromRows(const std::vector<Row>& rows) {
    Texts bands;
    for (const Row& row : rows) {
        // Each row needs at least five cells; cells 1 and 2 hold the limits, which belong to the
        // component.
        bands.add(row[0]);
        bands.add(row[3]);
        bands.add(row[4]);
    }
    return bands;
}

kestrel::WideString GetDisplayValue(const Texts& bands) {
    kestrel::WideString text(u"");
    // Seven texts give two triples, at 0 and 3; the seventh is left out because 6 + 3 exceeds 7.
    for (std::uint32_t i = 0; i + 3 <= bands.getSize(); i += 3) {
        text += bands[i];
        text += u"=";
        text += bands[i + 1];
        text += u"/";
        text += bands[i + 2];
        text += u"; ";
    }
    return text;
}

std::array<int, BandColumns> BandColumnWidths(int clientWidth) {
    const int fifth = clientWidth / BandColumns;
    return {fifth, fifth, fifth, fifth, clientWidth - 4 * fifth};
}

}  // namespace radarchart
