// Booleans and number lists read from text: the three boolean vocabularies, lists and ranges.
#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ListParsing.h"

namespace kestrel::util {
namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

template <class T>
std::vector<T> valuesOf(const Array<T>& array) {
    std::vector<T> values;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        values.push_back(array[i]);
    }
    return values;
}

template <class T>
Array<T> arrayOf(const std::vector<T>& values) {
    Array<T> array;
    for (const T& value : values) {
        array.add(value);
    }
    return array;
}

// ---------------------------------------------------------------------------------------------
// Single booleans

struct BooleanCase {
    const char* text;
    bool expected;
    int endOffset;  // where reading stopped, counted from the start of the text
    const char* why;
};

const BooleanCase kBooleanCases[] = {
    {"  Yes", true, 5, "a word after leading blanks, any case"},
    {"OFF", false, 3, "off is false"},
    {"on", true, 2, "on is true"},
    {"No", false, 2, "no is false"},
    {"TRUE", true, 4, "true in capitals"},
    {"false", false, 5, "false"},
    {"5", true, 1, "a single digit 2-9 is true"},
    {"0", false, 1, "a single 0 is false, read"},
    {"y", true, 1, "a single y"},
    {"N", false, 1, "a single N is false, read"},
    {"?", false, 0, "an unknown single character is not consumed"},
    {"42", true, 2, "a non-zero whole number"},
    {"00", false, 2, "a zero whole number"},
    {"-3 ", true, 3, "a negative number, trailing blank consumed"},
    {"2.0", true, 1, "a whole number with a zero fraction; the reader stops at the point"},
    {"0x1", false, 0, "not an integer text"},
    {"true ", false, 0, "a trailing blank makes the word unknown"},
    {"yess", false, 0, "a longer word is unknown"},
    {"   ", false, 3, "white space only"},
    {"", false, 0, "an empty text"},
};

TEST(StringToBoolean, ReadsWordsCharactersAndNumbersInBothWidths) {
    for (const BooleanCase& row : kBooleanCases) {
        SCOPED_TRACE(row.why);
        const char* end = nullptr;
        EXPECT_EQ(stringToBoolean(row.text, &end), row.expected) << "text: '" << row.text << "'";
        EXPECT_EQ(end - row.text, row.endOffset) << "text: '" << row.text << "'";

        const std::u16string wide = widen(row.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(stringToBoolean(wide.c_str(), &wideEnd), row.expected) << "wide '" << row.text << "'";
        EXPECT_EQ(wideEnd - wide.c_str(), row.endOffset) << "wide '" << row.text << "'";
    }
}

TEST(StringToBoolean, ANullTextIsFalseWithANullEnd) {
    const char16_t* end = u"x";
    EXPECT_FALSE(stringToBoolean(static_cast<const char16_t*>(nullptr), &end));
    EXPECT_EQ(end, nullptr);
    EXPECT_TRUE(stringToBoolean("yes")) << "the end position is optional";
    EXPECT_TRUE(stringToBoolean(u"\u3000y")) << "wide text skips Unicode spaces";
}

TEST(CanCoerceToBoolean, AcceptsASmallerVocabulary) {
    const struct {
        const char* text;
        bool expected;
        const char* why;
    } rows[] = {
        {"N", true, "single letters t, f, y, n"},
        {"  TRUE", true, "leading blanks, any case"},
        {"no", true, "yes and no"},
        {"1", true, "0 and 1"},
        {"on", false, "on and off are not coercible"},
        {"2", false, "other digits are not coercible"},
        {"true ", false, "a trailing blank fails"},
        {"", false, "an empty text"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(canCoerceToBoolean(row.text), row.expected) << row.why;
        EXPECT_EQ(canCoerceToBoolean(widen(row.text).c_str()), row.expected) << "wide: " << row.why;
    }
    EXPECT_FALSE(canCoerceToBoolean(static_cast<const char*>(nullptr)));
}

// ---------------------------------------------------------------------------------------------
// Token lists

TEST(StringToBooleanArray, ReadsItsOwnWordsAndNumbersAndSkipsTheRest) {
    Array<bool> values;
    EXPECT_TRUE(stringToBooleanArray("true F 0 7 maybe", values, false));
    EXPECT_EQ(valuesOf(values), (std::vector<bool>{true, false, false, true}));

    EXPECT_TRUE(stringToBooleanArray(u"yes no on off\u2003t", values, false));
    EXPECT_EQ(valuesOf(values), std::vector<bool>{true}) << "only T of these words is known here";

    EXPECT_TRUE(stringToBooleanArray("FALSE", values, true));
    EXPECT_EQ(valuesOf(values), (std::vector<bool>{true, false})) << "append keeps the items";

    EXPECT_TRUE(stringToBooleanArray(static_cast<const char*>(nullptr), values, false));
    EXPECT_TRUE(values.getSize() == 0) << "a null text after emptying";
}

TEST(TokenLists, ATokenOfEightyCharactersStopsTheReading) {
    const std::string longest(79, '1');
    const std::string tooLong(80, '1');
    Array<bool> booleans;
    EXPECT_TRUE(stringToBooleanArray(("0 " + longest).c_str(), booleans, false));
    EXPECT_EQ(booleans.getSize(), 2u) << "79 characters still fit";
    EXPECT_FALSE(stringToBooleanArray(("0 " + tooLong + " 1").c_str(), booleans, false));
    EXPECT_EQ(valuesOf(booleans), std::vector<bool>{false}) << "the items before it stay";

    Array<double> doubles;
    EXPECT_FALSE(stringToDoubleArray(widen("2.5 " + tooLong).c_str(), doubles, false));
    EXPECT_EQ(valuesOf(doubles), std::vector<double>{2.5});
}

TEST(StringToDoubleArray, ReadsNumbersAndSkipsOtherTokens) {
    Array<double> values = arrayOf<double>({9.0});
    EXPECT_TRUE(stringToDoubleArray("1.5 abc 2e3\t-0.25\n1e", values, false));
    EXPECT_EQ(valuesOf(values), (std::vector<double>{1.5, 2000.0, -0.25}));

    EXPECT_TRUE(stringToDoubleArray(u"007", values, true));
    EXPECT_EQ(valuesOf(values), (std::vector<double>{1.5, 2000.0, -0.25, 7.0}))
        << "leading zeros allowed; appended";
}

// ---------------------------------------------------------------------------------------------
// Integer lists

struct IntegerListCase {
    const char* text;
    bool ok;
    std::vector<int> values;
    const char* why;
};

const IntegerListCase kIntegerLists[] = {
    {"1, 2 ,3", true, {1, 2, 3}, "commas with white space around them"},
    {"1 2\t3", true, {1, 2, 3}, "white space alone separates"},
    {"1,,2", true, {1, 0, 2}, "an empty item reads as 0"},
    {"2.9", true, {2}, "the fraction is dropped, not rounded"},
    {"-2.5", true, {-2}, "a negative fraction is dropped too"},
    {"1-2", true, {1, -2}, "a sign starts the next number"},
    {"+4,", true, {4}, "a plus sign; a comma at the end"},
    {"4294967297", true, {1}, "digits wrap at 32 bits"},
    {"x", false, {}, "text that is not a number"},
    {"1 2 three", false, {1, 2}, "the numbers before the failure stay"},
    {"", true, {}, "an empty text"},
    {"  \n", true, {}, "white space only"},
};

TEST(StringToIntegerArray, ReadsCommaOrSpaceSeparatedWholeNumbers) {
    for (const IntegerListCase& row : kIntegerLists) {
        SCOPED_TRACE(row.why);
        Array<int> values = arrayOf<int>({99});
        EXPECT_EQ(stringToIntegerArray(row.text, values, false), row.ok);
        EXPECT_EQ(valuesOf(values), row.values);

        Array<int> wideValues;
        EXPECT_EQ(stringToIntegerArray(widen(row.text).c_str(), wideValues, false), row.ok) << "wide";
        EXPECT_EQ(valuesOf(wideValues), row.values) << "wide";
    }
}

TEST(StringToIntegerArray, AppendAddsAfterTheItemsAlreadyThere) {
    Array<int> values = arrayOf<int>({7});
    EXPECT_FALSE(stringToIntegerArray(u"1 2 three", values, true));
    EXPECT_EQ(valuesOf(values), (std::vector<int>{7, 1, 2}));
    EXPECT_TRUE(stringToIntegerArray(static_cast<const char16_t*>(nullptr), values, true));
    EXPECT_EQ(values.getSize(), 3u);
}

TEST(StringToUIntegerArray, StoresEachValueAsUnsigned) {
    Array<unsigned int> values = arrayOf<unsigned int>({5});
    EXPECT_TRUE(stringToUIntegerArray(u"3, -1, 4000000000", values, false));
    EXPECT_EQ(valuesOf(values), (std::vector<unsigned int>{3u, 0xFFFFFFFFu, 4000000000u}));
    EXPECT_TRUE(stringToUIntegerArray(u"6", values, true));
    EXPECT_EQ(values.getSize(), 4u);
}

TEST(CanCoerceToIntegerArray, AcceptsWhiteSpaceSeparatedWholeNumbersOnly) {
    const struct {
        const char* text;
        bool expected;
        const char* why;
    } rows[] = {
        {"", true, "an empty text"},
        {"1 2", true, "two numbers"},
        {" -1\t+2 ", true, "signs and white space around"},
        {"-", true, "a lone sign passes"},
        {"1,2", false, "commas are not accepted"},
        {"1.0", false, "points are not accepted"},
        {"1 x", false, "a letter"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(canCoerceToIntegerArray(row.text), row.expected) << row.why;
        EXPECT_EQ(canCoerceToIntegerArray(widen(row.text).c_str()), row.expected) << "wide: " << row.why;
    }
    EXPECT_TRUE(canCoerceToIntegerArray(static_cast<const char16_t*>(nullptr)));
}

// ---------------------------------------------------------------------------------------------
// Ranges

TEST(StringToLongRanges, ReadsSingleNumbersAndOpenOrClosedRanges) {
    const struct {
        const char16_t* text;
        std::vector<int> starts;
        std::vector<int> ends;
        const char* why;
    } rows[] = {
        {u"1-5, 7, 10-", {1, 7, 10}, {5, 7, -1}, "closed, single and open-ended"},
        {u"-3", {-1}, {3}, "open start"},
        {u"\"1-3\",4", {1, 4}, {3, 4}, "a quoted item is honoured"},
        {u" 2 - 6 ,, ", {2}, {6}, "white space inside and empty items are skipped"},
        {u"-", {-1}, {-1}, "a lone dash is open on both sides"},
        {u"", {}, {}, "an empty text"},
    };
    for (const auto& row : rows) {
        Array<int> starts = arrayOf<int>({42});
        Array<int> ends;
        stringToLongRanges(row.text, starts, ends);
        EXPECT_EQ(valuesOf(starts), row.starts) << row.why;
        EXPECT_EQ(valuesOf(ends), row.ends) << row.why;
    }
}

TEST(StringToLongRanges, ThrowsOnANonNumericItemKeepingThePairsBeforeIt) {
    const struct {
        const char16_t* text;
        const char16_t* message;
        std::vector<int> starts;
    } rows[] = {
        {u"a-b", u"Found nonnumeric text in numeric item: \"a-b\"", {}},
        {u"1, 2x", u"Found nonnumeric text in numeric item: \"2x\"", {1}},
        {u"4-%ls", u"Found nonnumeric text in numeric item: \"4-%ls\"", {}},
    };
    for (const auto& row : rows) {
        Array<int> starts;
        Array<int> ends;
        try {
            stringToLongRanges(row.text, starts, ends);
            ADD_FAILURE() << "no exception";
        } catch (kestrel::Exception& e) {
            EXPECT_EQ(std::u16string(e.what()), row.message);
            EXPECT_EQ(valuesOf(starts), row.starts);
            EXPECT_EQ(starts.getSize(), ends.getSize());
        }
    }
}

}  // namespace
}  // namespace kestrel::util
