// Tests of kestrel::StringValue: its readings of text, order, XML and binary forms and buffer reuse.
#include "kestrel/StringValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::Bytes;
using test::hexOf;
using test::textOf;
using test::VectorInput;
using test::VectorOutput;

// A null pointer stands for the null text.
StringValue valueOf(const char16_t* text) { return StringValue(text); }

TEST(StringValue, ReadsIntegersFromText) {
    struct Row {
        const char16_t* text;
        int expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"  42abc", 42, "leading blanks skipped, reading stops at a letter"},
        {u" 42 \t", 42, "trailing blanks skipped"},
        {u"-17", -17, "a sign"},
        {u"+8", 8, "a plus sign"},
        {u"4.9", 4, "stops at the point"},
        {u"2147483648", INT_MIN, "wraps without an overflow test"},
        {u"abc", 0, "no digits"},
        {u"", 0, "the empty text"},
        {nullptr, 0, "the null text"},
        {u"\u3000" u"12", 12, "wide white space is skipped"},
    };
    for (const Row& row : rows) {
        // Reading takes digits until the first unit that does not belong to an integer; what
        // follows is ignored without an error, so 0 may mean "0" or no number at all. 2147483648
        // is one more than INT_MAX and wraps to INT_MIN.
        EXPECT_EQ(valueOf(row.text).getInteger(), row.expected) << row.proves;
    }
}

TEST(StringValue, ReadsDoublesFromText) {
    struct Row {
        const char16_t* text;
        double expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"  42abc", 42.0, "leading blanks skipped, reading stops at a letter"},
        {u" 3.5e2", 350.0, "an exponent"},
        {u"1,5", 1.0, "a comma is no decimal point"},
        {u"NaN", 0.0, "the special words are not read"},
        {u"Inf", 0.0, "nor is Inf"},
        {u"-.25", -0.25, "a fraction without integer digits"},
        {nullptr, 0.0, "the null text"},
    };
    for (const Row& row : rows) {
        // The expected values have exact binary forms, so they can be compared without a
        // tolerance. A DoubleValue writes NaN as "NaN", but that word read here gives 0.0, so
        // special doubles do not survive a trip through text.
        EXPECT_EQ(valueOf(row.text).getDouble(), row.expected) << row.proves;
    }
}

TEST(StringValue, ReadsBooleansFromText) {
    struct Row {
        const char16_t* text;
        bool expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"TRUE", true, "the words in any case"},
        {u"Yes", true, "yes"},
        {u"on", true, "on"},
        {u"t", true, "one letter t"},
        {u"7", true, "one digit 1 to 9"},
        {u"12", true, "a longer non-zero integer"},
        {u"1.0", true, "an integer with a zero fraction"},
        {u" true", true, "leading blanks are skipped"},
        {u"off", false, "off"},
        {u"No", false, "no"},
        {u"0", false, "zero"},
        {u"0.0", false, "zero with a fraction"},
        {u"x", false, "any other letter"},
        {u"1.5", false, "a fraction that is no integer"},
        {u"", false, "the empty text"},
        {u"true ", false, "a word is compared as a whole, trailing blank included"},
        {nullptr, false, "the null text"},
    };
    for (const Row& row : rows) {
        // A number counts as true only if it is a non-zero integer, so 1.0 is true but 1.5 is
        // false. Blanks are skipped at the front only: " true" is true, "true " is false.
        EXPECT_EQ(valueOf(row.text).getBoolean(), row.expected) << row.proves;
    }
}

TEST(StringValue, ReadsIntegerListsAndSplitsNothingElse) {
    struct Row {
        const char16_t* text;
        std::vector<int> expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"1, 2.7, -3", {1, 2, -3}, "commas, fractions dropped, signs"},
        {u"1 2 3", {1, 2, 3}, "blanks separate"},
        {u"1,,2", {1, 0, 2}, "an empty item between commas is 0"},
        {u"1 a 2", {1}, "reading stops where nothing can be consumed"},
        {u"", {}, "the empty text"},
    };
    for (const Row& row : rows) {
        Array<int> items;
        // A leftover that must vanish, also for the empty text, whose result is an array of no
        // elements.
        items.add(99);
        // Two commas enclose an empty item, which is read as 0, while blanks in a row just
        // separate. A letter ends the list, so "1 a 2" gives {1} and the 2 is not reached.
        valueOf(row.text).getArray(items);
        std::vector<int> actual;
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            actual.push_back(items[i]);
        }
        EXPECT_EQ(actual, row.expected) << row.proves;
    }
    Array<double> reals;
    // Only the int form splits. Here the whole text is read as one double, which stops at the
    // comma and gives 1.0.
    valueOf(u"1, 2").getArray(reals);
    ASSERT_EQ(reals.getSize(), 1u) << "a double list is not split";
    EXPECT_EQ(reals[0], 1.0);
    Array<WideString> texts;
    valueOf(nullptr).getArray(texts);
    ASSERT_EQ(texts.getSize(), 1u);
    // textOf writes a null text as "(null)", which is how this check tells it from an empty one.
    EXPECT_EQ(textOf(texts[0]), u"(null)") << "the text is copied as it is, null included";
}

TEST(StringValue, ComparesNullFirstThenUnitByUnit) {
    struct Row {
        const char16_t* left;
        const char16_t* right;
        int expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"a", u"B", 'a' - 'B', "case-sensitive: this unit minus the other's"},
        {u"ab", u"abc", -'c', "a prefix is less"},
        {u"abc", u"abc", 0, "equal texts"},
        {nullptr, u"", -1, "null before the empty text"},
        {u"", nullptr, 1, "the empty text after null"},
        {nullptr, nullptr, 0, "two null texts"},
        {u"\uFFFF", u"a", 0xFFFF - 'a', "units compare unsigned"},
    };
    for (const Row& row : rows) {
        // The result is the difference at the first unit that differs, with the end of a text
        // counting as 0: 'a' - 'B' is 31, and "ab" against "abc" gives 0 - 99 = -99. Signed units
        // would make U+FFFF equal to -1 and sort it before a.
        EXPECT_EQ(valueOf(row.left).compare(valueOf(row.right)), row.expected) << row.proves;
    }
    // The contents do not matter across classes: the other tag's first letter minus this one's, 73
    // - 83 = -10.
    EXPECT_EQ(valueOf(u"1").compare(IntegerValue(1)), 'I' - 'S') << "another class orders by tag name";
}

TEST(StringValue, HashesItsUnits) {
    // Null and empty share the hash 0 although compare keeps them apart.
    EXPECT_EQ(valueOf(nullptr).hash(), 0u);
    EXPECT_EQ(valueOf(u"").hash(), 0u);
    EXPECT_EQ(valueOf(u"ab").hash(), 97u * 31 + 98);
    // All 16 bits go in, unlike the hash of StringArrayValue, which takes just the low byte. A
    // text and an array of that one text can thus hash differently.
    EXPECT_EQ(valueOf(u"\uFFFF").hash(), 0xFFFFu) << "the whole unit counts";
}

TEST(StringValue, XmlTextEscapesTheFiveMarkupCharacters) {
    struct Row {
        const char16_t* text;
        std::u16string expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"\"a<b & c\"", u"&quot;a&lt;b &amp; c&quot;", "quotes, less-than and ampersand"},
        {u"'>'", u"&apos;&gt;&apos;", "apostrophes and greater-than"},
        {u"&lt;", u"&amp;lt;", "an entity in the text is escaped once"},
        {nullptr, u"(null)", "a null text stays null"},
    };
    for (const Row& row : rows) {
        WideString text;
        WideString type(u"x");
        // Each unit of the source is escaped once: the ampersand that starts a new entity is not
        // escaped again, so < becomes &lt; and not &amp;lt;.
        EXPECT_TRUE(valueOf(row.text).getXMLText(text, type)) << row.proves;
        EXPECT_EQ(textOf(text), row.expected) << row.proves;
        EXPECT_EQ(textOf(type), u"") << row.proves;
    }
    StringValue value;
    // Writing and reading are not mirror images: the five units of &amp; are stored as they come.
    // Feeding the output of getXMLText straight back would keep the entities in the text.
    value.setFromXMLText(WideString(u"&amp;"), WideString());
    EXPECT_EQ(textOf(value.getString()), u"&amp;") << "nothing is unescaped";
}

TEST(StringValue, StreamKeepsNullAndEmptyApart) {
    struct Row {
        const char16_t* text;
        std::int32_t version;
        std::string expected;
        const char* proves;
    };
    // The count (units plus one) is the stream's compact integer: n is the byte n * 4.
    const Row rows[] = {
        {nullptr, 2, "00", "null is count 0"},
        {u"", 2, "04", "empty is count 1"},
        {u"A\u00E9", 2, "0C 41 C3 A9", "version 2 writes each unit as UTF-8"},
        {u"A", 1, "08 41 00", "version 1 writes UTF-16LE"},
    };
    for (const Row& row : rows) {
        VectorOutput out(row.version);
        // The count is of units plus one, so that 0 is free to mean null. For A and U+00E9 it is
        // 3, written as 3 * 4 = 0x0C; in version 2 the second unit then takes the two bytes C3 A9.
        valueOf(row.text).serialize(out);
        EXPECT_EQ(hexOf(out.m_bytes), row.expected) << row.proves;

        // Starts with a text so that reading a null or an empty one has to replace it. The version
        // given to the input must match the one written, as the unit coding depends on it.
        StringValue read(u"previous");
        VectorInput in(out.m_bytes, row.version);
        read.deserialize(in);
        EXPECT_TRUE(in.atEnd()) << row.proves;
        EXPECT_EQ(textOf(read.getString()), textOf(valueOf(row.text).getString())) << row.proves;
    }
}

TEST(StringValue, PooledTextsKeepOnlySmallBuffers) {
    // A static flag shared by all objects. The checks below expect the same address to come back,
    // which needs pooling to be on.
    Object::m_dontUsePools = false;
    StringValue* fresh = StringValue::newInstance();
    // Either state is possible, as the pool may hand out an object that kept an emptied buffer
    // from earlier use.
    EXPECT_TRUE(fresh->getString().isNull() || fresh->getString().isEmpty());

    *fresh = std::u16string(1001, u'x').c_str();
    // The text has 1001 units, one over the limit, so the buffer is dropped on return. From here
    // on fresh serves only as an address to compare.
    fresh->deleteInstance();
    StringValue* again = StringValue::newInstance();
    // An ASSERT, since the checks on the buffer mean nothing if a different object came out.
    ASSERT_EQ(again, fresh) << "the pool hands the last returned object out again";
    EXPECT_TRUE(again->getString().isNull()) << "a buffer above 1000 units is freed";

    *again = u"short";
    again->deleteInstance();
    StringValue* third = StringValue::newInstance();
    ASSERT_EQ(third, fresh);
    EXPECT_FALSE(third->getString().isNull()) << "a small buffer is kept";
    EXPECT_TRUE(third->getString().isEmpty()) << "and emptied";
    third->deleteInstance();

    StringValue never;
    // Clearing empties a buffer that exists but does not create one.
    never.clear();
    EXPECT_TRUE(never.getString().isNull()) << "clearing a null text keeps it null";
}

TEST(StringValue, AttachTakesTheBufferOver) {
    StringValue value(u"old");
    WideString text(u"a long text built elsewhere");
    // Remembered before the call, because attachString leaves the source null. Finding the same
    // address in the value afterwards proves that the buffer itself changed owner.
    const char16_t* buffer = text.c_str();
    value.attachString(text);
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(value.getString().c_str(), buffer) << "no copy was made";
    // Source and target are the same text here. Freeing the old buffer before taking the new one
    // would destroy the very text being attached.
    value.attachString(value.getString());
    EXPECT_EQ(textOf(value.getString()), u"a long text built elsewhere") << "attaching its own text changes nothing";
}

TEST(StringValue, NarrowTextIsWidenedByteByByte) {
    // The byte E9 becomes the unit 00E9. It is neither decoded as UTF-8 nor sign-extended to FFE9,
    // which matters where plain char is signed.
    EXPECT_EQ(textOf(StringValue("A\xE9").getString()), u"A\u00E9");
}

}  // namespace
}  // namespace kestrel
