// A C text, or the empty text where there is none: for readers that are handed no null text.
#pragma once

namespace kestrel::detail {

inline const char16_t* orEmpty(const char16_t* text) { return text != nullptr ? text : u""; }
inline const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace kestrel::detail
