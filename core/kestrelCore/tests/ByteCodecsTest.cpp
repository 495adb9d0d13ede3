// Byte codecs: Base64, Daylight and hexadecimal text, vectors byte for byte and round trips.
#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

#include <cstdio>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Exception.h"

namespace kestrel::util {
namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

// Checks the Base64, Daylight and hexadecimal codecs against fixed vectors, round trips and
// malformed input. The helpers turn byte strings into arrays, and results into hexadecimal or
// narrow text, so that a failed comparison can be read. Most tests walk a table whose rows carry
// the input, the expected outcome and often the reason shown on failure. Outputs often start with
// old content, which shows whether a codec replaces, empties or keeps what it finds.
Array<unsigned char> byteArrayOf(const std::string& bytes) {
    Array<unsigned char> array;
    for (const char c : bytes) {
        array.add(static_cast<unsigned char>(c));
    }
    return array;
}

// The bytes as hexadecimal pairs ("1F 2E"), for readable comparisons.
std::string hexOf(const Array<unsigned char>& bytes) {
    std::string text;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        // Room for a blank, two digits and the terminator.
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

std::string hexOf(const std::string& bytes) {
    return hexOf(byteArrayOf(bytes));
}

std::string text(const NarrowString& s) {
    // A null pointer is turned into an empty text, as a std::string must not be built from null.
    return s.c_str() != nullptr ? s.c_str() : "";
}

std::string text(const WideString& s) {
    return narrow(s.c_str());
}

// Every byte value, so that round trips cover the whole alphabet and both pad lengths.
std::string allBytes(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        // As 37 is odd, the first 256 results modulo 256 are all different. A count of 256
        // therefore covers each byte value once, and smaller counts give distinct bytes.
        bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Base64

struct Base64Vector {
    // A std::string rather than a pointer, because bytes may include 0. Rows with zero bytes must
    // pass a length, or the text would end at the first one.
    std::string bytes;
    const char* text;
};

// "f" is 0x66: its upper six bits are 25, "Z", and the other two filled with zeros are 32, "g",
// followed by two pads. The rows with high bytes reach the last two characters of the alphabet,
// "+" and "/".
const Base64Vector kBase64Vectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"abc", "YWJj"},
    {"ab", "YWI="},
    {"a", "YQ=="},
    {std::string("\xFF\xFE\xFD", 3), "//79"},
    {std::string("\xFB\xFF", 2), "+/8="},
    {std::string("\x00\x00\x00\x00", 4), "AAAAAA=="},
};

TEST(Base64, EncodesTheStandardVectorsInBothWidths) {
    for (const Base64Vector& row : kBase64Vectors) {
        const Array<unsigned char> bytes = byteArrayOf(row.bytes);
        // The old content must disappear, even for the row without bytes, whose result is the
        // empty text.
        NarrowString narrowText("stale");
        Base64::Encode(bytes, narrowText);
        EXPECT_EQ(text(narrowText), row.text) << "bytes " << hexOf(row.bytes);
        WideString wideText(u"stale");
        Base64::Encode(bytes, wideText);
        EXPECT_EQ(text(wideText), row.text) << "bytes " << hexOf(row.bytes);

        Array<unsigned char> decoded;
        EXPECT_EQ(Base64::Decode(row.text, decoded), 0) << row.text;
        EXPECT_EQ(hexOf(decoded), hexOf(row.bytes)) << row.text;
        // The array still holds the result of the narrow call, so an added instead of a replaced
        // result would show as doubled bytes.
        EXPECT_EQ(Base64::Decode(widen(row.text).c_str(), decoded), 0) << row.text;
        EXPECT_EQ(hexOf(decoded), hexOf(row.bytes)) << "wide " << row.text;
    }
}

TEST(Base64, EveryByteValueRoundTripsAtEveryPadLength) {
    // The remainders by three are 2, 0 and 1, so the texts end in one pad, none and two.
    for (const int count : {254, 255, 256}) {
        const std::string bytes = allBytes(count);
        WideString encoded;
        Base64::Encode(byteArrayOf(bytes), encoded);
        // The division rounds up to whole groups: 254 and 255 bytes take 85 groups or 340
        // characters, 256 bytes take 86 groups or 344.
        EXPECT_EQ(encoded.getLength(), 4u * ((count + 2) / 3));
        Array<unsigned char> decoded;
        EXPECT_EQ(Base64::Decode(encoded.c_str(), decoded), 0);
        EXPECT_EQ(hexOf(decoded), hexOf(bytes)) << count << " bytes";
    }
}

TEST(Base64, EncodeRangeTakesCountBytesFromStart) {
    // The x and y on either side would change the text if the range began too early or ran too
    // far.
    const unsigned char bytes[] = {'x', 'f', 'o', 'o', 'y'};
    NarrowString narrowText;
    Base64::EncodeRange(bytes, 1, 3, narrowText);
    EXPECT_EQ(text(narrowText), "Zm9v");
    WideString wideText(u"stale");
    Base64::EncodeRange(bytes, 1, 2, wideText);
    EXPECT_EQ(text(wideText), "Zm8=");
    Base64::EncodeRange(nullptr, 0, 5, wideText);
    EXPECT_TRUE(wideText.isEmpty()) << "a null pointer gives the empty text";
}

struct Base64DecodeCase {
    const char* text;
    // 0 when the text was read to its end or to a padded group, 1 when a group could not be read.
    int result;
    std::string bytes;
    const char* why;
};

// The bytes column matters for failures too: groups decoded before the bad one stay in the array,
// so "Zm9vY" reports 1 and still gives "foo". In "==AA" all four positions read as 0, which makes
// three zero bytes.
const Base64DecodeCase kBase64Decodes[] = {
    {"YW Jj", 0, "abc", "white space inside a group is skipped"},
    {" \tZm9v\r\nYmFy\n", 0, "foobar", "white space around and between groups"},
    {"YWJ", 1, "", "the text ends inside a group"},
    {"Zm9vY", 1, "foo", "earlier groups stay when a later one fails"},
    {"YQ==garbage", 0, "a", "text after a padded group is ignored"},
    {"Y!Q=", 1, "", "a character outside the alphabet"},
    {"YQ=", 1, "", "a missing fourth character is outside the alphabet"},
    {"==AA", 0, std::string(3, '\0'), "the pad reads as 0 also in the first positions"},
    {"Zm9v\x80", 1, "foo", "a byte from 0x80 up is outside the alphabet"},
    {"", 0, "", "an empty text"},
};

TEST(Base64, DecodeReportsTextThatIsNotBase64) {
    for (const Base64DecodeCase& row : kBase64Decodes) {
        SCOPED_TRACE(row.why);
        // No row expects these bytes back, so the old content has to go on failure as well as on
        // success.
        Array<unsigned char> bytes = byteArrayOf("old");
        EXPECT_EQ(Base64::Decode(row.text, bytes), row.result);
        EXPECT_EQ(hexOf(bytes), hexOf(row.bytes));

        Array<unsigned char> wideBytes = byteArrayOf("old");
        EXPECT_EQ(Base64::Decode(widen(row.text).c_str(), wideBytes), row.result) << "wide";
        EXPECT_EQ(hexOf(wideBytes), hexOf(row.bytes)) << "wide";
    }
}

TEST(Base64, WideDecodeSkipsUnicodeSpaceAndThrowsOnOtherUnicode) {
    Array<unsigned char> bytes;
    // U+3000 is the ideographic space. It is skipped inside a group just as an ASCII blank is.
    EXPECT_EQ(Base64::Decode(u"YW\u3000Jj", bytes), 0);
    EXPECT_EQ(hexOf(bytes), hexOf("abc"));

    EXPECT_EQ(Base64::Decode(static_cast<const char16_t*>(nullptr), bytes), 0);
    EXPECT_EQ(bytes.getSize(), 0u) << "a null text empties the array";

    try {
        // A character above the byte range that is not a space throws in the wide overload, where
        // a wrong ASCII character only gives the result 1.
        Base64::Decode(u"YW\u0100Jj", bytes);
        ADD_FAILURE() << "no exception";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(std::u16string(e.what()), u"Unicode character found in Base64 text");
        // The first entry is the original message and the second is added on the way out. This is
        // an assertion that ends the test, because the next line reads entry 1.
        ASSERT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"Base64::Decode(char16_t): Quillon exception rethrown");
    }
}

// ---------------------------------------------------------------------------------------------
// Daylight

TEST(Daylight, EncodesGroupsAndACountCharacter) {
    // The last character tells how many bytes of the last group count. FF is filled up to FF 00
    // 00, whose six-bit values 63, 48, 0 and 0 are written "zk..", and the final 1 drops the two
    // filler bytes again. With no bytes there is no group, yet the count is 3.
    const struct {
        std::string bytes;
        const char* text;
        const char* why;
    } rows[] = {
        {"", "3", "no bytes: only the count character"},
        {std::string(3, '\0'), "....3", "a whole group of zeros"},
        {"\xFF", "zk..1", "one byte completed with zeros"},
        {"\xFF\xFF", "zzw.2", "two bytes completed with one zero"},
        {"\x01\x02\x03", ".E613", "digits and letters of the alphabet"},
        {"\x04\x10\x41", "++++3", "the '+' of value 1"},
    };
    for (const auto& row : rows) {
        WideString encoded(u"stale");
        Daylight::Encode(byteArrayOf(row.bytes), encoded);
        EXPECT_EQ(text(encoded), row.text) << row.why;

        Array<unsigned char> decoded = byteArrayOf("old");
        // The same row is read backwards, so each vector fixes both directions. The old bytes must
        // be gone afterwards, also for the row that decodes to nothing.
        EXPECT_EQ(Daylight::Decode(WideString(widen(row.text).c_str()), decoded), 0) << row.why;
        EXPECT_EQ(hexOf(decoded), hexOf(row.bytes)) << row.why;
    }
}

TEST(Daylight, RoundTripsEveryLength) {
    // Lengths 0 to 9 meet each remainder by three several times, with up to three whole groups.
    for (int count = 0; count <= 9; ++count) {
        const std::string bytes = allBytes(count);
        WideString encoded;
        Daylight::Encode(byteArrayOf(bytes), encoded);
        // One character more than whole groups of four, for the count: 4 bytes take two groups and
        // so 9 characters, and no bytes take 1.
        EXPECT_EQ(encoded.getLength(), 4u * ((count + 2) / 3) + 1);
        Array<unsigned char> decoded;
        Daylight::Decode(encoded, decoded);
        EXPECT_EQ(hexOf(decoded), hexOf(bytes)) << count << " bytes";
    }
}

TEST(Daylight, DecodeThrowsOnAWrongLengthOrCountCharacter) {
    // A valid length is a multiple of four plus one. "1" has such a length but claims a byte of a
    // group that is not there, so it is reported as a wrong length. "x" has the same length and
    // fails on its count character instead.
    const struct {
        const char16_t* text;
        const char16_t* message;
    } rows[] = {
        {u"zk..", u"Daylight64::Decode: Invalid ASCII string (length wrong)"},
        {u"", u"Daylight64::Decode: Invalid ASCII string (length wrong)"},
        {u"1", u"Daylight64::Decode: Invalid ASCII string (length wrong)"},
        {u"....4", u"Daylight64::Decode: Invalid ASCII string (unexepected charater at end)"},
        {u"x", u"Daylight64::Decode: Invalid ASCII string (unexepected charater at end)"},
    };
    for (const auto& row : rows) {
        Array<unsigned char> bytes;
        try {
            Daylight::Decode(WideString(row.text), bytes);
            // Reached only if nothing was thrown; it records a failure and lets the remaining rows
            // run.
            ADD_FAILURE() << "no exception for " << narrow(row.text);
        } catch (kestrel::Exception& e) {
            // The whole message is compared, so the wording here must match the codec's letter for
            // letter.
            EXPECT_EQ(std::u16string(e.what()), row.message) << narrow(row.text);
            EXPECT_EQ(e.getMessageTotal(), 1u) << "thrown without a class context";
        }
    }
}

TEST(Daylight, CharactersOutsideTheAlphabetCountAsZero) {
    Array<unsigned char> bytes;
    // Three characters outside the alphabet, then the "." that stands for 0, then the count 3. The
    // result is 0 and nothing is thrown, even for U+0100, unlike in the wide Base64 decoder.
    EXPECT_EQ(Daylight::Decode(WideString(u"!#\u0100.3"), bytes), 0);
    EXPECT_EQ(hexOf(bytes), "00 00 00");
}

// ---------------------------------------------------------------------------------------------
// Hexadecimal

TEST(Hex, EncodesUpperCaseAndDecodesEitherCase) {
    WideString encoded(u"stale");
    Hex::Encode(byteArrayOf("\x1F\x2E\xAB"), encoded);
    EXPECT_EQ(text(encoded), "1F2EAB");
    // The string still holds "1F2EAB" from the call above, so this also shows that an empty array
    // empties it.
    Hex::Encode(Array<unsigned char>(), encoded);
    EXPECT_TRUE(encoded.isEmpty());

    const struct {
        const char16_t* text;
        int result;
        // A null pointer leaves the array unchecked for that row, so only the result is tested
        // there.
        const char* bytes;  // as hexOf writes them; the bytes before a bad pair when result is 1
        const char* why;
    } rows[] = {
        {u"0x1f2E", 0, "1F 2E", "prefix skipped, either case"},
        {u"0X00ff", 0, "00 FF", "upper-case prefix"},
        {u"1F2E", 0, "1F 2E", "no prefix"},
        {u"", 0, "", "an empty text"},
        {u"0x", 0, "", "a prefix alone"},
        {u"1G", 1, nullptr, "G is no digit"},
        {u"123", 1, "12", "an odd number of digits"},
        {u"x1", 1, nullptr, "an x without the leading 0 is no digit"},
    };
    for (const auto& row : rows) {
        Array<unsigned char> bytes;
        // A bad pair ends the decoding with 1, but pairs before it have already been stored: "123"
        // leaves 12 in the array.
        EXPECT_EQ(Hex::Decode(WideString(row.text), bytes), row.result) << row.why;
        if (row.bytes != nullptr) {
            EXPECT_EQ(hexOf(bytes), row.bytes) << row.why;
        }
    }
}

TEST(Hex, ByteArrayToHexStringWritesTheAskedCase) {
    // The byte 01 shows that a leading zero digit is kept, so that each byte takes two characters.
    const Array<unsigned char> bytes = byteArrayOf("\xAB\x01");
    NarrowString narrowText;
    byteArrayToHexString(bytes, narrowText, false);
    EXPECT_EQ(text(narrowText), "ab01");
    byteArrayToHexString(bytes, narrowText, true);
    EXPECT_EQ(text(narrowText), "AB01");
    WideString wideText;
    byteArrayToHexString(bytes, wideText, false);
    EXPECT_EQ(text(wideText), "ab01");
    byteArrayToHexString(Array<unsigned char>(), wideText, true);
    EXPECT_TRUE(wideText.isEmpty());
}

// Unlike Hex::Decode, this function gives no result to test, so the rows can only look at the
// array. An unusable length shows as the old bytes left in place.
TEST(Hex, HexStringToByteArrayIsLenient) {
    const struct {
        const char* text;  // null for a null text
        const char* bytes;
        const char* why;
    } rows[] = {
        {"zz10", "00 10", "a character that is no digit counts as 0"},
        {"aBcD", "AB CD", "either case"},
        {"abc", "4F 4C 44", "an odd length leaves the array as it was"},
        {"", "4F 4C 44", "an empty text leaves the array as it was"},
        {nullptr, "4F 4C 44", "a null text counts as empty"},
    };
    for (const auto& row : rows) {
        // "OLD" is 4F 4C 44, the value the last three rows expect to find unchanged.
        Array<unsigned char> bytes = byteArrayOf("OLD");
        hexStringToByteArray(row.text, bytes);
        EXPECT_EQ(hexOf(bytes), row.bytes) << row.why;

        Array<unsigned char> wideBytes = byteArrayOf("OLD");
        // The widened text is held in a variable so that the pointer passed below stays valid
        // during the call. The null row needs its own branch there, because c_str would give an
        // empty text instead of null.
        const std::u16string wide = row.text != nullptr ? widen(row.text) : u"";
        hexStringToByteArray(row.text != nullptr ? wide.c_str() : nullptr, wideBytes);
        EXPECT_EQ(hexOf(wideBytes), row.bytes) << "wide: " << row.why;
    }
}

TEST(Hex, HexStringToByteArrayDecodesTheGivenLengthOnly) {
    Array<unsigned char> bytes;
    // The length counts characters, not bytes: 4 of the 6 digits make two bytes, and "c3" is left
    // out.
    hexStringToByteArray("a1b2c3", 4, bytes);
    EXPECT_EQ(hexOf(bytes), "A1 B2");
    // The length still decides the size of the result: 4 characters make two bytes, and the pair
    // missing from the text counts as 00.
    hexStringToByteArray(u"ff", 4, bytes);
    EXPECT_EQ(hexOf(bytes), "FF 00") << "a length past the text reads nothing beyond it";
}

}  // namespace
}  // namespace kestrel::util
