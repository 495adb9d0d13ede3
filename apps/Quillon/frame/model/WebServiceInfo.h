// WebServiceInfo: what the Web Service pane shows of a protocol published as a web service, without
// widgets: its inputs (name, service type, default value), its result files and its exported data,
// as the cells of the page's tables.
#pragma once

#include "grids/model/WSResultSpecGUI.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iPropertyCollection;
}  // namespace kestrel
class CQNServerConnection;

namespace webservice {

// The cells one table shows, row after row, and how many make a row.
struct TableCells {
    kestrel::Array<kestrel::WideString> cells;
    std::uint32_t columns = 1;
};

// The page's tables.
extern const char16_t* const kInputTable;   // "tabIn"
extern const char16_t* const kFileTable;    // "tabFileOut"
extern const char16_t* const kExportTable;  // "tabOut"

// True when the component's parameters define "WebExports".
bool ShowTab(const kestrel::iComponentInfo* component);

// The service type of a parameter: "Integer", "Double", "Boolean", "XMLDocument" or "String" by
// its type (A-Z folded), with " Array" for a multi-select one; a multi-select XML document is a
// "String Array".
kestrel::WideString MapParamTypeForWSDL(const kestrel::iParameter& parameter);

// Three cells per parameter the Parameters tab shows, in order: the name, the service type and
// the value as the grid shows it, each HTML-encoded.
kestrel::Array<kestrel::WideString> InputCells(kestrel::iPropertyCollection* parameters,
                                               const CQNServerConnection* connection);

// The tables as the page shows them; a table with nothing to show holds the one cell "None".
TableCells InputTable(const kestrel::Array<kestrel::WideString>& inputCells);
TableCells FileTable(const CWSResultSpec& spec);
TableCells ExportTable(const CWSResultSpec& spec);

// The items text of one row for the page's table function: "['a', 'b']", each cell escaped for a
// single-quoted script string.
kestrel::WideString RowItems(const kestrel::Array<kestrel::WideString>& cells, std::uint32_t first, std::uint32_t count);

// The same cells (an absent and an empty cell alike) and an equal result specification.
bool IsDataTheSame(const kestrel::Array<kestrel::WideString>& stored, const CWSResultSpec& storedSpec,
                   const kestrel::Array<kestrel::WideString>& cells, const CWSResultSpec& spec);

}  // namespace webservice
