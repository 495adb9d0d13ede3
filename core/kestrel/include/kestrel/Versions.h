// kestrel::util::compareVersions: the order of dotted version texts.
#pragma once

namespace kestrel::util {

// 1 when first is the higher version, -1 when second is, 0 when equal. Components are separated by
// full stops and valued by the integer at their start (2.10 is above 2.9, 1.2a equals 1.2); a text
// with a further component is higher (1.0 is above 1). With count 0 or more at most that many
// components are compared, but always the first; a negative count compares all. A missing text is
// taken as an empty one.
int compareVersions(const char16_t* first, const char16_t* second, int count);

}  // namespace kestrel::util
