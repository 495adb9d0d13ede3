// zqSerialHelper: 32-bit integers and texts appended to a byte array and read back in order.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The encoding, fixed once: an integer is 4 bytes, least significant first; a text is its length
// in UTF-16 units as such an integer, then its units, each 2 bytes, least significant first. A text
// of no units and the null text read back as the empty text.
//
// Reading checks every step against the end of the bytes: a read that would go past it answers
// false and leaves the position where it was, so that truncated bytes are refused and never read
// past.
class zqSerialHelper {
public:
    static void AddLong(kestrel::Array<unsigned char>& bytes, std::int32_t value);
    static void AddString(kestrel::Array<unsigned char>& bytes, const char16_t* text);

    static bool GetLong(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position, std::int32_t& value);
    static bool GetString(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position,
                          kestrel::WideString& text);
};
