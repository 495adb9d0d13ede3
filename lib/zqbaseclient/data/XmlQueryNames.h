// The "not found" position and the name rule of the query and flattening tools: A-Z fold onto a-z, every other unit compares
// exactly, and a missing name equals an empty one.
#pragma once

#include <cstdint>

namespace xmlquery {

// "Not found" from the string searches.
inline constexpr std::uint32_t npos = 0xFFFFFFFF;

bool namesEqual(const char16_t* a, const char16_t* b);

}  // namespace xmlquery
