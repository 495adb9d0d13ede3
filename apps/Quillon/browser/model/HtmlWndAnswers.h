// The answers of page scripts as values: the typed JSON that the page bridge writes for a script's
// value, read and turned into the suite's values.
#pragma once

#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"

namespace HtmlWndAnswers {

// How deep the typed JSON of one answer may nest; the bridge writes at most 64 levels of value,
// each two levels of JSON.
inline constexpr int kMaxJsonDepth = 160;

// Reads the typed JSON of a script answer ({"type":..., "value":...}) into holder, replacing what
// it held:
// - "string", "bool", "int", "double": a text, boolean, integer or double value; NaN, Inf, -Inf and
//   NA as the bridge writes them unquoted;
// - "null", "undefined": a null value; "date": a date of the whole seconds since 1970;
// - "array": the elements appended one by one (none: a null value; one: that element alone);
// - "object": a hash table of the members' values under their names, or, for the page's emulated
//   'Scripting.Dictionary' object, a hash table of its entries' items and values;
// - "function", another type, or a node without its members: no value (holder left empty).
// Empty text leaves the holder empty. Text that is not JSON, or nests deeper than kMaxJsonDepth,
// fails with "JSON parse error: " and the reason; a page can answer anything.
void ConvertJsonRetvalToProperty(const char16_t* json, kestrel::ObjPtr<kestrel::Value>& holder);

}  // namespace HtmlWndAnswers
