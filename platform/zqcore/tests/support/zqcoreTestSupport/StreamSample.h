// A mixed sequence of every coding, written to any byte stream and checked when read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kestrel/ByteStream.h"

namespace zqcore::test {

// Writes one fixed run of values to a byte stream and compares what a stream gives back with the
// same constants. writeSample and checkSample walk the same three arrays, then a fixed tail of
// narrow texts, flags and a byte, so the order in one must match the other. A changed tail must be
// edited in both.
inline const std::int32_t kSampleIntegers[] = {0, 15, -16, 16, -17, 127, -128, 128, -129, 32767, -32768, 32768, -32769};
inline const double kSampleDoubles[] = {0.0, 1.0, 2.5, -1e300};
// Null and empty are separate cases; the others take 1, 2, 3 and 4 UTF-8 bytes a character, the
// last being a surrogate pair.
inline const char16_t* const kSampleTexts[] = {nullptr, u"", u"plain", u"A\u00E9\u20AC", u"\U0001F600"};

inline void writeSample(kestrel::iByteOutputStream& out) {
    for (const std::int32_t value : kSampleIntegers) {
        out.writeInt(value);
    }
    for (const double value : kSampleDoubles) {
        out.writeDouble(value);
    }
    for (const char16_t* text : kSampleTexts) {
        out.writeString(kestrel::WideString(text));
    }
    // The cast picks the narrow overload for a null text.
    out.writeString("narrow").writeString(static_cast<const char*>(nullptr));
    out.writeBool(true).writeBool(false).writeUnsignedChar(0xAB);
}

inline void checkSample(kestrel::iByteInputStream& in) {
    for (const std::int32_t expected : kSampleIntegers) {
        std::int32_t value = 0;
        in.readInt(value);
        EXPECT_EQ(value, expected);
    }
    for (const double expected : kSampleDoubles) {
        double value = 0.0;
        in.readDouble(value);
        EXPECT_EQ(value, expected);
    }
    for (const char16_t* expected : kSampleTexts) {
        kestrel::WideString text;
        in.readString(text);
        EXPECT_EQ(text.isNull(), expected == nullptr);
        // A null pointer cannot build a std::u16string, so both sides turn it into empty.
        EXPECT_EQ(std::u16string(text.isNull() ? u"" : text.c_str()), std::u16string(expected ? expected : u""));
    }
    kestrel::NarrowString narrow;
    // Starts with text, so that a read leaving it untouched fails the null check.
    kestrel::NarrowString none("previous");
    in.readString(narrow).readString(none);
    EXPECT_STREQ(narrow.c_str(), "narrow");
    EXPECT_TRUE(none.isNull());
    // Each flag starts as the opposite of what is expected.
    bool yes = false;
    bool no = true;
    unsigned char byte = 0;
    in.readBool(yes).readBool(no).readUnsignedChar(byte);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(byte, 0xAB);
}

}  // namespace zqcore::test
