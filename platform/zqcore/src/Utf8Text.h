// UTF-8 for the sources of zqcore: a UTF-16 text as the UTF-8 std::string that the C libraries under
// zqcore take (null: empty), and the steps of our own UTF-8 readers.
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

// UTF-8 bytes as UTF-16 text.
inline kestrel::WideString utf16(const std::string& text) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, text.c_str(), static_cast<int>(text.size()), false, false);
    return wide;
}

// What a reader puts in place of bytes that are not UTF-8.
inline constexpr char16_t kReplacement = 0xFFFD;

// The number of bytes of a UTF-8 sequence from its lead byte; 0 for a byte that cannot lead.
inline int sequenceLength(int lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

}  // namespace zqcore::detail
