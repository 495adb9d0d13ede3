// A UTF-16 text as the UTF-8 std::string that the C libraries under zqcore take (null: empty).
#pragma once

#include <string>

#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace zqcore::detail {

inline std::string utf8(const char16_t* text) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(text, narrow, -1, false);
    return narrow.c_str() != nullptr ? std::string(narrow.c_str()) : std::string();
}

}  // namespace zqcore::detail
