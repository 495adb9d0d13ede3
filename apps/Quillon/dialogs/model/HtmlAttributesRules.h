// The HTML attributes value of a report element: "100", then attribute names and values
// alternating; its rows and its one-line display text.
#pragma once

#include <utility>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace htmlattributes {

using Texts = kestrel::Array<kestrel::WideString>;

// The (name, value) rows of a value: "100", then names and values alternating; a last name
// without a value is dropped. An empty value, or one empty text, has no rows. Any other version
// fails with "Unknown HTML Attributes version: %ls".
std::vector<std::pair<kestrel::WideString, kestrel::WideString>> Rows(const Texts& value);
// "100" followed by the rows.
Texts Write(const std::vector<std::pair<kestrel::WideString, kestrel::WideString>>& rows);
// "name=value" pairs joined by ", "; empty unless the value has three texts and version "100".
kestrel::WideString GetDisplayValue(const Texts& value);

}  // namespace htmlattributes
