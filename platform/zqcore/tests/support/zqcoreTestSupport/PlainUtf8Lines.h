// What zqFile's wide line reads must give for any bytes, worked out the plain way: one byte at a
// time, with nothing read ahead. The tests and the fuzz harness of the file's text reading compare
// what the file reads, block by block, with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zqcore::test {

// The bytes as UTF-16, each character as its own units. A byte that leads nothing reads as U+FFFD;
// a sequence cut short (by a byte that does not continue it, or by the end) reads as one U+FFFD
// for the bytes it took, the byte that cut it starting what follows; a whole sequence that is not
// well formed (too long a form, a surrogate, beyond U+10FFFF) reads as one U+FFFD.
inline std::u16string plainUtf8Decoding(const std::string& text) {
    // Raw pointers rather than string members, so that the tests' unoptimised builds are quick.
    std::u16string decoded(text.size(), u'\0');
    char16_t* out = decoded.data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        const unsigned lead = bytes[at++];
        const int length = lead < 0x80                   ? 1
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        if (length == 1) {
            *out++ = static_cast<char16_t>(lead);
            continue;
        }
        if (length == 0) {
            *out++ = u'\uFFFD';
            continue;
        }
        std::uint32_t code = lead & (0x7Fu >> length);
        int taken = 1;
        while (taken < length && at < size && (bytes[at] & 0xC0) == 0x80) {
            code = (code << 6) | (bytes[at++] & 0x3Fu);
            ++taken;
        }
        const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (taken < length || code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            *out++ = u'\uFFFD';
        } else if (code > 0xFFFF) {
            *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(code);
        }
    }
    // No character takes more units than it has bytes.
    decoded.resize(static_cast<std::size_t>(out - decoded.data()));
    return decoded;
}

// Where the piece that starts at `start` ends (one past its last unit): after a line feed, after
// size - 1 units (a pair that does not fit is split between two pieces), or at the end of the text.
inline std::size_t linePieceEnd(const std::u16string& text, std::size_t start, int size) {
    const char16_t* units = text.data();
    const std::size_t full = static_cast<std::size_t>(size - 1);
    for (std::size_t at = start; at < text.size(); ++at) {
        if (units[at] == u'\n' || at + 1 - start == full) {
            return at + 1;
        }
    }
    return text.size();
}

// The pieces that reads into a buffer of `size` units hand out of the text, one after the other as
// linePieceEnd cuts them, the last one what is left.
inline std::vector<std::u16string> linePieces(const std::u16string& text, int size) {
    std::vector<std::u16string> pieces;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = linePieceEnd(text, start, size);
        pieces.emplace_back(text.data() + start, end - start);
        start = end;
    }
    return pieces;
}

}  // namespace zqcore::test
