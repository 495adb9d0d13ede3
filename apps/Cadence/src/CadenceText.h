// Text helpers of the runner: its console speaks UTF-8, the system's texts are UTF-16.
#pragma once

#include <string>

#include "kestrel/BaseString.h"

namespace cadence {

// The UTF-8 form of a wide text; a null text is the empty one.
std::string utf8(const char16_t* text);
inline std::string utf8(const kestrel::WideString& text) { return utf8(text.c_str()); }

// The wide form of UTF-8 bytes, up to the first sequence that is not UTF-8.
kestrel::WideString wide(const std::string& text);

}  // namespace cadence
