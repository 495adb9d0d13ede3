// Text helpers of the explorer's rules: ASCII case folding as the database compares names.
#pragma once

#include <string>
#include <string_view>

#include "kestrel/BaseString.h"
#include "kestrel/CText.h"

namespace explorertext {

inline char16_t FoldAscii(char16_t c) { return kestrel::foldAscii(c); }

inline std::u16string TextOf(const kestrel::WideString& text) {
    return text.isEmpty() ? std::u16string() : std::u16string(text.c_str(), text.getLength());
}

// The text begins with the prefix, A-Z folded; an empty prefix never counts.
inline bool StartsNoCase(const kestrel::WideString& text, const kestrel::WideString& prefix) {
    const std::uint32_t n = prefix.getLength();
    if (n == 0 || text.getLength() < n) {
        return false;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        if (FoldAscii(text.c_str()[i]) != FoldAscii(prefix.c_str()[i])) {
            return false;
        }
    }
    return true;
}

inline bool StartsExact(const kestrel::WideString& text, const kestrel::WideString& prefix) {
    const std::uint32_t n = prefix.getLength();
    return n != 0 && text.getLength() >= n &&
           std::u16string_view(text.c_str(), n) == std::u16string_view(prefix.c_str(), n);
}

// User and owner names: A-Z folded; an empty name equals only an empty name.
inline bool SameName(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    return a.equalsNoCase(b);
}

}  // namespace explorertext
