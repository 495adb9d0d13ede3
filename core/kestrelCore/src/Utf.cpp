// UTF-8 and UTF-16 conversion steps shared inside kestrelCore.
#include "Utf.h"

#include <new>

namespace kestrel::detail {
namespace {

// Converts between UTF-8 and UTF-16 one code point at a time. readUtf8 checks the form of a
// sequence, and decodeUtf8 narrows that to strict UTF-8 by also refusing surrogates and values
// above this limit. The append functions loop over a decoder and an encoder, moving on by the
// count the decoder returns. They differ on bad input: UTF-16 input gets a replacement,
// appendUtf16 stops, and appendUtf16Replacing marks the byte and goes on.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }
// The high half comes first in a pair and the low half second; each carries 10 bits of the code
// point.
bool isHighSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDBFF; }
bool isLowSurrogate(char32_t value) { return value >= 0xDC00 && value <= 0xDFFF; }
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The shape a lead byte announces: the sequence length, the payload bits of the lead byte and the
// smallest code point that may use this length (anything below it is an overlong form). The five-
// and six-byte forms are recognised so that they can be told apart from broken input.
struct LeadByte {
    // A length of 0 means that the byte cannot start a sequence.
    std::size_t length = 0;
    char32_t payload = 0;
    char32_t minimum = 0;
};

LeadByte readLeadByte(unsigned char lead) {
    // C0 and C1 are let through here although they can only start overlong forms; the minimum of
    // 0x80 rejects them later. C1 BF, for instance, gives 0x7F.
    if (lead >= 0xC0 && lead <= 0xDF) {
        return {2, static_cast<char32_t>(lead & 0x1F), 0x80};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {3, static_cast<char32_t>(lead & 0x0F), 0x800};
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        return {4, static_cast<char32_t>(lead & 0x07), 0x10000};
    }
    // Four bytes carry 21 bits and five carry 26, hence the minimums 0x200000 here and 0x4000000
    // for six bytes.
    if (lead >= 0xF8 && lead <= 0xFB) {
        return {5, static_cast<char32_t>(lead & 0x03), 0x200000};
    }
    if (lead >= 0xFC && lead <= 0xFD) {
        return {6, static_cast<char32_t>(lead & 0x01), 0x4000000};
    }
    return {};  // a continuation byte, FE or FF
}

}  // namespace

Utf8Sequence readUtf8(const char* text, std::size_t bytes, char32_t& codePoint, std::size_t& length) {
    if (bytes == 0) {
        return Utf8Sequence::Malformed;
    }
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) {
        codePoint = first;
        length = 1;
        return Utf8Sequence::Valid;
    }
    const LeadByte lead = readLeadByte(first);
    // Checked before the loop, which then reads no byte beyond the count given.
    if (lead.length == 0 || bytes < lead.length) {
        return Utf8Sequence::Malformed;
    }
    char32_t value = lead.payload;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte)) {
            return Utf8Sequence::Malformed;
        }
        // Each following byte adds 6 bits. E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC. Even six bytes give only 31 bits, so the value cannot overflow.
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < lead.minimum) {
        return Utf8Sequence::Malformed;
    }
    // Both outputs are set for a value beyond Unicode as well, so a caller can step over it: F4 90
    // 80 80 gives 0x110000 and a length of 4.
    codePoint = value;
    length = lead.length;
    return value > kMaxCodePoint ? Utf8Sequence::BeyondUnicode : Utf8Sequence::Valid;
}

std::size_t decodeUtf8(const char* text, std::size_t bytes, char32_t& codePoint) {
    char32_t value = 0;
    std::size_t length = 0;
    // The locals keep the caller's code point untouched on failure. ED A0 80 reads as valid 0xD800
    // and is refused only by the surrogate test.
    if (readUtf8(text, bytes, value, length) != Utf8Sequence::Valid || isSurrogate(value)) {
        return 0;
    }
    codePoint = value;
    return length;
}

std::size_t decodeUtf16(const char16_t* text, std::size_t units, char32_t& codePoint) {
    const char32_t first = text[0];
    if (!isSurrogate(first)) {
        codePoint = first;
        return 1;
    }
    if (isHighSurrogate(first) && units >= 2 && isLowSurrogate(text[1])) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
        codePoint = 0x10000 + ((first - 0xD800) << 10) + (text[1] - 0xDC00);
        return 2;
    }
    // Only one unit is used up, so a high surrogate followed by an ordinary character does not
    // swallow that character.
    codePoint = kUnpairedSurrogateReplacement;
    return 1;
}

// The value is not checked: a surrogate would be written as three bytes that decodeUtf8 refuses.
// 0xE9 gives C3 A9.
std::size_t encodeUtf8(char32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

std::size_t encodeUtf16(char32_t codePoint, char16_t* out) {
    if (codePoint < 0x10000) {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    // The offset fits in 20 bits, 10 for each half. 0x1F600 leaves 0xF600, which splits into 0x3D
    // and 0x200, so D83D DE00.
    const char32_t offset = codePoint - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return 2;
}

void appendUtf8(std::string& out, const char16_t* text, std::size_t units) {
    std::size_t at = 0;
    while (at < units) {
        char32_t codePoint = 0;
        // At least one unit is used up each time, so the loop ends on any input.
        at += decodeUtf16(text + at, units - at, codePoint);
        char encoded[4];
        out.append(encoded, encodeUtf8(codePoint, encoded));
    }
}

bool appendUtf16(std::u16string& out, const char* text, std::size_t bytes) {
    std::size_t at = 0;
    while (at < bytes) {
        char32_t codePoint = 0;
        const std::size_t used = decodeUtf8(text + at, bytes - at, codePoint);
        // Also the result for a sequence cut off by the end of the text. What was appended before
        // stays in the output.
        if (used == 0) {
            return false;
        }
        at += used;
        char16_t encoded[2];
        out.append(encoded, encodeUtf16(codePoint, encoded));
    }
    return true;
}

void appendUtf16Replacing(std::u16string& out, const char* text, std::size_t bytes) {
    std::size_t at = 0;
    while (at < bytes) {
        char32_t codePoint = 0;
        const std::size_t used = decodeUtf8(text + at, bytes - at, codePoint);
        if (used == 0) {
            out += u'\uFFFD';
            // Moving a single byte lets reading pick up again at the next good sequence: E2 82 41
            // gives two U+FFFD and then "A".
            ++at;
            continue;
        }
        at += used;
        char16_t encoded[2];
        out.append(encoded, encodeUtf16(codePoint, encoded));
    }
}

std::u16string widenMessage(const std::string& narrow) {
    try {
        std::u16string wide;
        if (!appendUtf16(wide, narrow.data(), narrow.size())) {
            // The part converted before the bad sequence is dropped, so the caller gets either the
            // whole message or a marker.
            return u"Error in text conversion";
        }
        return wide;
    } catch (const std::bad_alloc&) {
        return u"Out of memory for text conversion";
    }
}

}  // namespace kestrel::detail
