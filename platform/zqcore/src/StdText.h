// A C text of UTF-16 units as a std::u16string (null: empty), for the settings store and its views.
#pragma once

#include <string>

namespace zqcore::detail {

inline std::u16string textOf(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace zqcore::detail
