// Text helpers of the server file dialog's rules: texts of the suite's strings, and comparisons that
// fold only the ASCII letters A to Z, as server paths of a Windows server and shortcut names compare.
#pragma once

#include <string>

#include "kestrel/BaseString.h"

namespace sfd {

using Text = std::u16string;

inline Text textOf(const char16_t* text) { return text != nullptr ? Text(text) : Text(); }
inline Text textOf(const kestrel::WideString& text) { return textOf(text.c_str()); }

inline char16_t foldAZ(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

inline Text folded(Text text) {
    for (char16_t& c : text) {
        c = foldAZ(c);
    }
    return text;
}

inline bool sameAZ(const Text& a, const Text& b) { return folded(a) == folded(b); }

inline Text decimal(long long n) {
    const std::string digits = std::to_string(n);
    return Text(digits.begin(), digits.end());
}

}  // namespace sfd
