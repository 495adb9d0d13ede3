// WebServiceInfo: the Web Service pane's tables.
#include "frame/model/WebServiceInfo.h"

#include "grids/model/ParameterUtil.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace webservice {

// Lays out a component's parameters and its result specification as flat lists of cells, which the
// column count of TableCells divides into rows. InputCells gathers the parameter cells and
// InputTable wraps them, while FileTable and ExportTable work straight from the specification.
// RowItems writes one such row as a script array. IsDataTheSame compares the gathered input cells
// and the specification with an earlier pair that the caller keeps, as no state is held here.
// Cells are HTML by the time they are in a list, so RowItems adds script escaping only.
const char16_t* const kInputTable = u"tabIn";
const char16_t* const kFileTable = u"tabFileOut";
const char16_t* const kExportTable = u"tabOut";

namespace {

using Text = kestrel::WideString;
using Texts = kestrel::Array<kestrel::WideString>;

constexpr const char16_t* kClass = u"CWebServiceInfoView";
constexpr const char16_t* kBullet = u"<span class=\"bulleticon\">&#x1f4c2;</span>";

Text encoded(const char16_t* text) {
    Text out(text != nullptr ? text : u"");
    kestrel::util::HTMLValueEncode(out);
    return out;
}

// The default of one column stands, which makes the single cell a complete row.
TableCells none() {
    TableCells table;
    table.cells.add(Text(u"None"));
    return table;
}

void addRow(Texts& cells, const char16_t* first, const char16_t* second) {
    cells.add(Text(first));
    cells.add(Text(second));
}

// The pointer leads into the given text and is good only as long as that text lives. Calls on a
// temporary work because the result is copied within the same expression.
const char16_t* unitsOf(const Text& text) { return text.isEmpty() ? u"" : text.c_str(); }

}  // namespace

// Only the presence of the parameter counts, not its value. A null component or one without
// parameter values has no tab.
bool ShowTab(const kestrel::iComponentInfo* component) {
    return kestrel::guarded(u"CWebServicePane", u"ShowTab", [&] {
        const kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
        return parameters != nullptr && parameters->find(VLT_WebExports) != nullptr;
    });
}

Text MapParamTypeForWSDL(const kestrel::iParameter& parameter) {
    // Each row holds the address of a type constant, so the constant is read when a parameter is
    // compared and not when the table is set up.
    static const struct {
        const char16_t* const* type;
        const char16_t* single;
        const char16_t* multi;
    } kTypes[] = {
        {&VLT_LongType, u"Integer", u"Integer Array"},
        {&VLT_DoubleType, u"Double", u"Double Array"},
        {&VLT_BoolType, u"Boolean", u"Boolean Array"},
        {&VLT_XMLDocumentType, u"XMLDocument", u"String Array"},
    };
    const bool multi = ParameterUtil::IsMultiValued(&parameter);
    // A null type matches no row and ends as "String" or "String Array", like a type that is not
    // listed.
    const char16_t* type = parameter.getType() != nullptr ? parameter.getType() : u"";
    for (const auto& row : kTypes) {
        if (kestrel::compareNoCase(type, *row.type) == 0) {
            return Text(multi ? row.multi : row.single);
        }
    }
    return Text(multi ? u"String Array" : u"String");
}

Texts InputCells(kestrel::iPropertyCollection* parameters, const CQNServerConnection* connection) {
    return kestrel::guarded(kClass, u"LoadWSInformation", [&] {
        Texts cells;
        // A null collection gives no cells, which InputTable then shows as "None".
        for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
            kestrel::iProperty* property = parameters->get(i);
            const kestrel::iParameter* parameter = ParameterUtil::FilterParameter(property, ParameterUtil::kShowOrdinary);
            // A parameter that is filtered out adds nothing, and one that is shown adds exactly
            // three cells; a partial set would shift all later rows.
            if (parameter == nullptr) {
                continue;
            }
            Text value;
            ParameterUtil::GetDisplayValue(value, connection, property, true);
            cells.add(encoded(property->getName()));
            cells.add(encoded(unitsOf(MapParamTypeForWSDL(*parameter))));
            cells.add(encoded(unitsOf(value)));
        }
        return cells;
    });
}

TableCells InputTable(const Texts& inputCells) {
    if (inputCells.getSize() == 0) {
        return none();
    }
    TableCells table;
    table.cells = inputCells;
    // Must equal the number of cells InputCells adds per parameter: 4 parameters give 12 cells and
    // so 4 rows.
    table.columns = 3;
    return table;
}

TableCells FileTable(const CWSResultSpec& spec) {
    const std::uint32_t files = spec.GetNumResultFileItems();
    const std::int32_t flags = spec.GetResultFileFlags();
    if (files == 0 && flags == 0) {
        return none();
    }
    TableCells table;
    table.columns = 2;
    for (std::uint32_t i = 0; i < files; ++i) {
        // The bullet is markup and goes in as it is; the file name is data and is encoded.
        addRow(table.cells, kBullet, unitsOf(encoded(unitsOf(spec.GetResultFileName(i)))));
    }
    // The joining row appears only between two groups. Two files with both flags set give 2 + 1 +
    // 2 rows, or 10 cells; flags without files start directly with their own rows.
    if (flags != 0 && files > 0) {
        addRow(table.cells, u"&nbsp;", u"<center>- and -<center>");
    }
    if ((flags & CWSResultSpec::IncludeJobDirFiles) != 0) {
        addRow(table.cells, kBullet, u"Include all files in the job folder");
    }
    if ((flags & CWSResultSpec::IncludeUserDirFiles) != 0) {
        addRow(table.cells, kBullet, u"Include files written to the user folder by this job");
    }
    return table;
}

TableCells ExportTable(const CWSResultSpec& spec) {
    const std::uint32_t items = spec.GetNumExportDataItems();
    if (items == 0) {
        return none();
    }
    TableCells table;
    table.columns = 2;
    for (std::uint32_t i = 0; i < items; ++i) {
        Text type;
        spec.GetAbbreviatedExportDataItemType(i, type);
        table.cells.add(encoded(unitsOf(spec.GetExportDataItemName(i))));
        table.cells.add(encoded(unitsOf(type)));
    }
    return table;
}

Text RowItems(const Texts& cells, std::uint32_t first, std::uint32_t count) {
    Text items(u"[");
    // Stops at the end of the cells, so a short last row is allowed: with 7 cells, first 6 and
    // count 3 give one item. A first beyond the end gives "[]".
    for (std::uint32_t i = first; i < first + count && i < cells.getSize(); ++i) {
        // Escapes a copy, as JavascriptEncode works in place and the cells are the caller's.
        Text cell(unitsOf(cells[i]));
        kestrel::util::JavascriptEncode(cell);
        if (i > first) {
            items += u", ";
        }
        items += u"'";
        items += cell;
        items += u"'";
    }
    items += u"]";
    return items;
}

bool IsDataTheSame(const Texts& stored, const CWSResultSpec& storedSpec, const Texts& cells, const CWSResultSpec& spec) {
    // Equal sizes are settled first, because the loop uses one index for both lists.
    if (stored.getSize() != cells.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < cells.getSize(); ++i) {
        if (!(Text(unitsOf(stored[i])) == Text(unitsOf(cells[i])))) {
            return false;
        }
    }
    return storedSpec.equals(spec);
}

}  // namespace webservice
