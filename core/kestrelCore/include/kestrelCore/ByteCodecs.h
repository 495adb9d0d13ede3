// Byte codecs: Base64, the Daylight printable encoding and hexadecimal text, between byte arrays and text.
//
// Every encoder replaces the content of its output string.
#pragma once

#include <array>
#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel::util {

namespace detail {

// The value of each byte in the alphabet, `other` for every byte outside it.
constexpr std::array<int, 256> decodeTable(const char* alphabet, int other) {
    std::array<int, 256> table{};
    table.fill(other);
    for (int value = 0; alphabet[value] != 0; ++value) {
        table[static_cast<unsigned char>(alphabet[value])] = value;
    }
    return table;
}

}  // namespace detail

// Base64 with the standard alphabet and "=" padding, without line breaks.
class Base64 {
public:
    static constexpr char base64pad = '=';
    static constexpr char base64encode[65] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The value of each alphabet byte, 0 for the pad, -128 for any other byte.
    static constexpr std::array<int, 256> base64decode = [] {
        std::array<int, 256> table = detail::decodeTable(base64encode, -128);
        table[static_cast<unsigned char>(base64pad)] = 0;
        return table;
    }();

    static void Encode(const Array<unsigned char>& bytes, NarrowString& text);
    static void Encode(const Array<unsigned char>& bytes, WideString& text);
    // count bytes from bytes + start; a null pointer gives the empty text.
    static void EncodeRange(const unsigned char* bytes, std::uint32_t start, std::uint32_t count,
                            NarrowString& text);
    static void EncodeRange(const unsigned char* bytes, std::uint32_t start, std::uint32_t count,
                            WideString& text);
    // Empties bytes and fills it with the decoded text, white space skipped. Returns 0, or 1 when the
    // text is not Base64 (the bytes of the groups before the bad one stay). Text after a group with
    // padding is ignored. The wide form throws on a unit above 0xFF.
    static int Decode(const char* text, Array<unsigned char>& bytes);
    static int Decode(const char16_t* text, Array<unsigned char>& bytes);
};

// The printable form of bit fingerprints: Base64's grouping over its own alphabet, the last group
// always completed with zero bytes, and one closing character that says how many bytes of the last
// group count ("1", "2", or "3" for a whole group or no bytes).
class Daylight {
public:
    static constexpr char alphabet[65] =
        ".+0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    static void Encode(const Array<unsigned char>& bytes, WideString& text);
    // Replaces bytes with the decoded text and returns 0; throws when the length or the closing
    // character is wrong. Characters outside the alphabet count as 0.
    static int Decode(const WideString& text, Array<unsigned char>& bytes);
};

class Hex {
public:
    // Two upper-case digits per byte.
    static void Encode(const Array<unsigned char>& bytes, WideString& text);
    // Replaces bytes with the decoded text (an optional "0x" or "0X" prefix skipped). Returns 0, or 1
    // for a character that is not a hexadecimal digit or an odd number of digits.
    static int Decode(const WideString& text, Array<unsigned char>& bytes);
};

// Two digits per byte, A-F or a-f as asked.
void byteArrayToHexString(const Array<unsigned char>& bytes, NarrowString& text, bool upperCase);
void byteArrayToHexString(const Array<unsigned char>& bytes, WideString& text, bool upperCase);

// Decodes the first length characters of text into bytes, resized to length / 2. A length of 0 or
// an odd length leaves bytes as they were; a character that is not a digit counts as 0.
void hexStringToByteArray(const char* text, std::uint32_t length, Array<unsigned char>& bytes);
void hexStringToByteArray(const char16_t* text, std::uint32_t length, Array<unsigned char>& bytes);
// The same for the whole text; a null text counts as empty.
void hexStringToByteArray(const char* text, Array<unsigned char>& bytes);
void hexStringToByteArray(const char16_t* text, Array<unsigned char>& bytes);

}  // namespace kestrel::util
