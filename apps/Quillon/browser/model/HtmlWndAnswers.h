// The answers of page scripts as values: the typed JSON that the page bridge writes for a script's
// value, read and turned into the suite's values.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"

namespace kestrel {
struct iPropertyCollection;
}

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

// The members of the first JSON object of the text as properties of the collection, which is
// emptied first: texts, numbers and booleans as they are, null as an empty text; members holding
// objects or arrays are left out. Empty text leaves the collection empty; text that is not JSON
// fails as above. Names are then found without regard to A-Z case, as the collection finds them.
void ParseJSONValues(const char16_t* json, kestrel::iPropertyCollection& collection);
// A link action's value: its "Action" and "Action_Target" members taken out of the collection as
// the action and its target (empty when missing); the other members stay as the action's values.
void ParseLinkActionValue(const char16_t* json, kestrel::WideString& action, kestrel::WideString& target,
                          kestrel::iPropertyCollection& collection);

}  // namespace HtmlWndAnswers
