// Utf8Of: a UTF-16 text as the UTF-8 bytes a page or an address reads.
#include "core/model/Utf8Text.h"

#include <cstdint>

// Walks the UTF-16 units once, joins surrogate pairs into one code point, and appends each code
// point as one to four bytes according to its size.
std::string Utf8Of(const char16_t* text) {
    std::string out;
    for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
        std::uint32_t code = *at;
        // Reading at[1] stays inside the text, since a nonzero unit is followed at least by the
        // terminator. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
        if (code >= 0xD800 && code <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (at[1] - 0xDC00);
            ++at;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}
