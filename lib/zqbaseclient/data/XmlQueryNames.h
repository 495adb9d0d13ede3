// The name rule of the query and flattening tools: A-Z fold onto a-z, every other unit compares
// exactly, and a missing name equals an empty one.
#pragma once

namespace xmlquery {

bool namesEqual(const char16_t* a, const char16_t* b);

}  // namespace xmlquery
