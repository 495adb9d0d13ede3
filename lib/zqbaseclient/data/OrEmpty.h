// A string's text, or an empty text where the string holds none.
#pragma once

#include "kestrel/BaseString.h"

namespace zqbaseclient_text {

inline const char16_t* orEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

inline const char16_t* orEmpty(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? text.c_str() : u"";
}

}  // namespace zqbaseclient_text
