// A string's text for a message, or an empty text where the string holds none.
#pragma once

#include "kestrel/BaseString.h"

namespace builtin_text {

inline const char16_t* shown(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

}  // namespace builtin_text
