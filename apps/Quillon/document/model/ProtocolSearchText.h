// The text side of "Find in Protocol": preparing the typed text, splitting it into terms, marking the
// protocol XML with the selected fields, and tracing each hit in the transformed text back to the
// level path of the component it lies in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"

namespace docsearch {

// The field set: which parts of each component are searched.
enum SearchField : std::int32_t {
    FIELD_COMPONENT = 1,   // names, display name, GUID
    FIELD_PARAM_NAMES = 2,
    FIELD_PARAM_VALUES = 4,
    FIELD_HELP = 8,
};
constexpr std::int32_t kDefaultFields = FIELD_PARAM_NAMES | FIELD_PARAM_VALUES;

// The letters A-Z lower-cased (nothing else changes), white space removed at both ends.
kestrel::WideString PrepareSearchText(const char16_t* text);

// The terms of a text: blanks separate them, double quotes group words into one term; empty terms
// are never added.
void BuildQueryTree(const char16_t* text, std::vector<kestrel::WideString>& terms);

// The protocol XML with the attributes of the selected fields added to every "vlt:component" start
// tag, in the order params, component, help, paramnames.
std::string ConstructSearchKeys(const std::string& xml, std::int32_t fields);

// The letters A-Z of UTF-8 text lower-cased.
std::string LowerAscii(std::string text);

// The level path ("1,2,1") of every occurrence of term in the transformed text (both UTF-8 and
// lower-cased) that lies after a marker "@vltlevel(...)"; an occurrence inside a marker never counts.
// One entry per counted occurrence, in text order.
std::vector<std::string> FindHitLevels(const std::string& text, const std::string& term);

// The component indices of a level path: the first number (the document's outer data element) is
// dropped and the others made 0-based. Throws for a path that holds no number.
std::vector<std::int32_t> AdjustLevelPath(const std::string& levelPath);

}  // namespace docsearch
