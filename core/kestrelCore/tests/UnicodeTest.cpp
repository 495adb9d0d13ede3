// Unicode conversions: UTF-16 to UTF-8 and back, the single code point encoder, UTF-16 as bytes.
#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

namespace kestrel::util {
namespace {

using kestrel::test::standardText;

// Bytes as "C3 A9", so that a failure shows what was written.
std::string hex(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", byte);
        text += digits;
    }
    return text;
}

std::vector<unsigned char> bytesOf(const Array<unsigned char>& array) {
    std::vector<unsigned char> bytes;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        bytes.push_back(array[i]);
    }
    return bytes;
}

std::vector<unsigned char> bytesOf(const NarrowString& text) {
    const char* units = text.c_str();
    return std::vector<unsigned char>(units, units + text.getLength());
}

std::vector<unsigned char> bytesOf(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::u16string textOf(const char16_t* text) {
    return text == nullptr ? std::u16string() : std::u16string(text);
}

// The message of a failed conversion, or "no error".
template <class Call>
std::u16string errorOf(Call call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.getErrorMessage(0);
    }
    return u"no error";
}

// ---------------------------------------------------------------------------------------------
// UTF-16 to UTF-8

TEST(UnicodeToUtf8, EveryFormWritesTheSameBytes) {
    struct Row {
        const char* what;
        std::u16string units;
        std::string bytes;
    };
    const Row rows[] = {
        {"ASCII is one byte", u"A", "\x41"},
        {"U+00E9 takes two bytes", u"\u00E9", "\xC3\xA9"},
        {"U+20AC takes three bytes", u"\u20AC", "\xE2\x82\xAC"},
        {"a pair is one four-byte code point", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"a lone low surrogate becomes '?'", u"\xDC00", "?"},
        {"a high surrogate at the end becomes '?'", u"a\xD800", "a?"},
        {"a high surrogate before a letter becomes '?' and the letter stays", u"\xD800z", "?z"},
        {"an out-of-order pair is two lone surrogates", u"\xDC00\xD800", "??"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string expected = hex(bytesOf(row.bytes));

        Array<unsigned char> array;
        ConvertStringtoUTF8(row.units.c_str(), array, false, -1);
        EXPECT_EQ(hex(bytesOf(array)), expected);

        NarrowString narrow("old");
        ConvertStringtoUTF8(row.units.c_str(), narrow, -1, false);
        EXPECT_EQ(hex(bytesOf(narrow)), expected);

        NarrowString whole;
        ConvertStringtoUTF8(WideString(row.units.c_str()), whole);
        EXPECT_EQ(hex(bytesOf(whole)), expected);
    }
}

TEST(UnicodeToUtf8, UnitLimitTakesAPairThatStartsWithinIt) {
    struct Row {
        const char* what;
        int maxUnits;
        std::string bytes;
    };
    // The text: a pair, then "bc".
    const std::u16string text = u"\xD83D\xDE00" u"bc";
    const Row rows[] = {
        {"no limit", -1, "\xF0\x9F\x98\x80" "bc"},
        {"a limit of 0 converts nothing", 0, ""},
        {"a limit of 1 still takes the whole pair", 1, "\xF0\x9F\x98\x80"},
        {"a limit of 3 stops after the b", 3, "\xF0\x9F\x98\x80" "b"},
        {"a limit past the end stops at the terminator", 50, "\xF0\x9F\x98\x80" "bc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NarrowString out;
        ConvertStringtoUTF8(text.c_str(), out, row.maxUnits, false);
        EXPECT_EQ(hex(bytesOf(out)), hex(bytesOf(row.bytes)));
    }
}

TEST(UnicodeToUtf8, ArrayFormEmptiesFirstAndTerminatesOnRequest) {
    Array<unsigned char> bytes;
    bytes.add(0x55);
    ConvertStringtoUTF8(u"\u00E9", bytes, true, -1);
    EXPECT_EQ(hex(bytesOf(bytes)), "C3 A9 00");

    ConvertStringtoUTF8(nullptr, bytes, true, -1);
    EXPECT_EQ(bytes.getSize(), 0u) << "a null text adds no terminator";
}

TEST(UnicodeToUtf8, StringFormAppendsOnRequest) {
    NarrowString out("ab");
    ConvertStringtoUTF8(u"\u20AC", out, -1, true);
    EXPECT_EQ(hex(bytesOf(out)), "61 62 E2 82 AC");

    ConvertStringtoUTF8(nullptr, out, -1, true);
    EXPECT_EQ(hex(bytesOf(out)), "61 62 E2 82 AC") << "a null text appends nothing";

    ConvertStringtoUTF8(nullptr, out, -1, false);
    EXPECT_TRUE(out.isEmpty()) << "without append the string is emptied";
}

TEST(UnicodeToUtf8, EncodeAndAppendWritesEachUnitOnItsOwn) {
    Array<unsigned char> bytes;
    bytes.add('>');
    EncodeAndAppendToBuffer(u"a\u00E9\xD83D\xDE00", bytes);
    EXPECT_EQ(hex(bytesOf(bytes)), "3E 61 C3 A9 ED A0 BD ED B8 80") << "a pair is two three-byte sequences";

    // The decoder lets encoded surrogates through, so such bytes read back as the pair they were.
    WideString back;
    std::vector<unsigned char> written = bytesOf(bytes);
    EXPECT_TRUE(ConvertUTF8toString(back, written.data() + 1, static_cast<int>(written.size() - 1), true, false));
    EXPECT_EQ(standardText(back), u"a\u00E9\xD83D\xDE00");
}

TEST(UnicodeCodePoint, WritesTheOneToSixByteForms) {
    struct Row {
        const char* what;
        std::uint32_t codePoint;
        std::string bytes;  // empty: nothing written, 0 returned
    };
    const Row rows[] = {
        {"ASCII", 0x41, "\x41"},
        {"two bytes", 0xE9, "\xC3\xA9"},
        {"a surrogate code point is written as it is", 0xD800, "\xED\xA0\x80"},
        {"the last Unicode code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {"the first five-byte form", 0x200000, "\xF8\x88\x80\x80\x80"},
        {"the largest six-byte form", 0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {"from 2^31 up nothing is written", 0x80000000, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        unsigned char buffer[8] = {};
        const int length = ConvertUCStoUTF8(row.codePoint, buffer, sizeof buffer);
        EXPECT_EQ(length, static_cast<int>(row.bytes.size()));
        EXPECT_EQ(hex(std::vector<unsigned char>(buffer, buffer + length)), hex(bytesOf(row.bytes)));
    }
}

TEST(UnicodeCodePoint, ABufferTooSmallForTheFormIsLeftAlone) {
    unsigned char buffer[2] = {0x55, 0x55};
    EXPECT_EQ(ConvertUCStoUTF8(0x20AC, buffer, sizeof buffer), 0);
    EXPECT_EQ(hex(std::vector<unsigned char>(buffer, buffer + 2)), "55 55");
    EXPECT_EQ(ConvertUCStoUTF8(0x41, nullptr, 6), 0);
}

// ---------------------------------------------------------------------------------------------
// UTF-8 to UTF-16

TEST(UnicodeFromUtf8, ValidSequencesGiveTheirUnits) {
    struct Row {
        const char* what;
        std::string bytes;
        std::u16string units;
    };
    const Row rows[] = {
        {"ASCII", "A", u"A"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes become a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"a plane-15 code point", "\xF3\xB0\x80\x80", u"\xDB80\xDC00"},
        {"the last Unicode code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"an encoded surrogate passes as a lone unit", "\xED\xA0\x80", u"\xD800"},
        {"long ASCII runs around other characters", "0123456789abcdefg\xC3\xA9hijklmnopqrstuvwxyz\xE2\x82\xAC!",
         u"0123456789abcdefg\u00E9hijklmnopqrstuvwxyz\u20AC!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WideString out(u"old");
        EXPECT_TRUE(ConvertUTF8toString(out, row.bytes.c_str(), -1, true, false));
        EXPECT_EQ(standardText(out), row.units);
    }
}

TEST(UnicodeFromUtf8, InvalidInputFailsOrThrowsWithTheBytesThatFollow) {
    struct Row {
        const char* what;
        std::string bytes;
        const char16_t* message;
    };
    const Row rows[] = {
        {"a continuation byte cannot lead", "\x80\x41", u"Error converting UTF-8 character (Hex string: 41)"},
        {"FE cannot lead", "a\xFE", u"Error converting UTF-8 character (Hex string: )"},
        {"the second byte must be 10xxxxxx (no longer read as U+00E8)", "\xC3\x28\x41",
         u"Error converting UTF-8 character (Hex string: 28-41)"},
        {"a sequence cut short by the end", "\xE2\x82", u"Error converting UTF-8 character (Hex string: 82)"},
        {"an overlong two-byte form (no longer read as '/')", "\xC0\xAF",
         u"Error converting UTF-8 character (Hex string: AF)"},
        {"an overlong three-byte form", "\xE0\x80\xAF", u"Error converting UTF-8 character (Hex string: 80-AF)"},
        {"an overlong five-byte form", "\xF8\x80\x80\x80\xAF",
         u"Error converting UTF-8 character (Hex string: 80-80-80-AF)"},
        {"a four-byte form above U+10FFFF", "\xF4\x90\x80\x80\x41",
         u"Error converting UCS to UTF-16 character (Hex string: 41)"},
        {"a five-byte form", "\xF8\x88\x80\x80\x80", u"Error converting UCS to UTF-16 character (Hex string: )"},
        {"a six-byte form", "\xFD\xBF\xBF\xBF\xBF\xBF\x42\x43",
         u"Error converting UCS to UTF-16 character (Hex string: 42-43)"},
        {"a bad byte after a long ASCII run", "0123456789abcdefgh\xC3\x28\x41",
         u"Error converting UTF-8 character (Hex string: 28-41)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WideString out;
        EXPECT_FALSE(ConvertUTF8toString(out, row.bytes.c_str(), -1, false, false));
        EXPECT_EQ(errorOf([&] { ConvertUTF8toString(out, row.bytes.c_str(), -1, true, false); }), row.message);
    }
}

TEST(UnicodeFromUtf8, LengthZeroByteAndAppendBoundTheInput) {
    const std::string bytes = "\xC3\xA9" "A";
    WideString out;
    EXPECT_TRUE(ConvertUTF8toString(out, bytes.c_str(), 2, true, false));
    EXPECT_EQ(standardText(out), u"\u00E9") << "a length of 2 reads only U+00E9";

    const char withZero[] = "ab\0cd";
    EXPECT_TRUE(ConvertUTF8toString(out, withZero, 5, true, false));
    EXPECT_EQ(standardText(out), u"ab") << "a 0 byte ends the input before the length";

    EXPECT_FALSE(ConvertUTF8toString(out, "\xC3", 5, false, false)) << "the terminator cuts the sequence short";

    out = u"x";
    EXPECT_TRUE(ConvertUTF8toString(out, "yz", -1, true, true));
    EXPECT_EQ(standardText(out), u"xyz");
    EXPECT_TRUE(ConvertUTF8toString(out, "0123456789\xC3\xA9", -1, true, true));
    EXPECT_EQ(standardText(out), u"xyz0123456789\u00E9");
    EXPECT_EQ(out.getLength(), 14u);

    EXPECT_TRUE(ConvertUTF8toString(out, static_cast<const char*>(nullptr), -1, true, false));
    EXPECT_TRUE(out.isEmpty()) << "null bytes give true and an emptied string";
}

TEST(UnicodeFromUtf8, ErrorsCarryTheCatchProtocolAndNameTheInput) {
    WideString out;
    try {
        ConvertUTF8toString(out, "ok\xFF", -1, true, false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        ASSERT_EQ(e.getMessageTotal(), 3u);
        EXPECT_EQ(textOf(e.getErrorMessage(1)), u"kestrel::util::ConvertUTF8toString: Quillon exception rethrown");
        EXPECT_EQ(textOf(e.getErrorMessage(2)), u"Failed to convert utf8 text to String: ok\uFFFD");
    }

    const NarrowString bad("\xE2\x82");
    EXPECT_EQ(errorOf([&] { ConvertUTF8toString(out, bad); }),
              u"Error converting UTF-8 character (Hex string: 82)");
}

TEST(UnicodeFromUtf8, FixedBufferWritesOnlyWholeCharactersAndATerminator) {
    struct Row {
        const char* what;
        std::uint32_t capacity;
        std::string bytes;
        bool result;
        std::u16string units;
    };
    const std::string pairThenA = "\xF0\x9F\x98\x80" "A";
    const Row rows[] = {
        {"room for everything", 8, pairThenA, true, u"\xD83D\xDE00" u"A"},
        {"capacity 3 holds the pair and the terminator", 3, pairThenA, true, u"\xD83D\xDE00"},
        {"capacity 2 cannot hold the pair", 2, pairThenA, true, u""},
        {"capacity 1 holds the terminator only", 1, pairThenA, true, u""},
        {"an error keeps what came before it", 8, "ab\x80" "c", false, u"ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        char16_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(ConvertUTF8toString(buffer, row.capacity, row.bytes.c_str(), -1, false), row.result);
        EXPECT_EQ(std::u16string(buffer), row.units);
    }
    char16_t none = u'#';
    EXPECT_FALSE(ConvertUTF8toString(&none, 0, "a", -1, false));
    EXPECT_EQ(none, u'#') << "a capacity of 0 writes nothing";
}

// ---------------------------------------------------------------------------------------------
// UTF-16 as bytes

TEST(UnicodeUtf16Bytes, StringToBytesInEitherOrder) {
    Array<unsigned char> bytes;
    ConvertStringtoUTF16(u"AB", bytes, false, true, 0);
    EXPECT_EQ(hex(bytesOf(bytes)), "00 41 00 42 00 00");
    ConvertStringtoUTF16(u"A\u20AC", bytes, true, false, 1);
    EXPECT_EQ(hex(bytesOf(bytes)), "41 00 AC 20") << "the last argument does not limit the text";
    ConvertStringtoUTF16(nullptr, bytes, true, true, 0);
    EXPECT_EQ(bytes.getSize(), 0u);
}

TEST(UnicodeUtf16Bytes, BytesToStringTakeWholeUnitsLowByteFirst) {
    const unsigned char bytes[] = {0x41, 0x00, 0xAC, 0x20, 0x42};
    WideString out(u"old");
    ConvertUTF16toString(out, bytes, 5);
    EXPECT_EQ(standardText(out), u"A\u20AC") << "an odd last byte is dropped";

    ConvertUTF16toString(out, bytes, 0);
    EXPECT_TRUE(out.isEmpty());

    try {
        ConvertUTF16toString(out, "A", -1);
        FAIL() << "no error";
    } catch (const Exception& e) {
        ASSERT_EQ(e.getMessageTotal(), 3u);
        EXPECT_EQ(textOf(e.getErrorMessage(0)),
                  u"A string length needs to be specified for UTF-16 to UCS conversion");
        EXPECT_EQ(textOf(e.getErrorMessage(1)),
                  u"kestrel::util::ConvertUTF16toString: Quillon exception rethrown");
        EXPECT_EQ(textOf(e.getErrorMessage(2)), u"Failed to convert UTF-16 text to String: A");
    }
}

TEST(UnicodeUtf16Bytes, ContainsUnicodeLooksForUnitsFrom0x80) {
    EXPECT_FALSE(ContainsUnicode(WideString(u"plain ASCII \x7F")));
    EXPECT_TRUE(ContainsUnicode(WideString(u"a\u0080")));
    EXPECT_FALSE(ContainsUnicode(WideString()));
}

}  // namespace
}  // namespace kestrel::util
