// Text lists: the quoted list text and its reader, splitting, tokenising, ordered comparison, versions.
#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/TextLists.h"

namespace kestrel::util {
namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

using Items = std::vector<std::string>;

Items itemsOf(const Array<WideString>& array) {
    Items items;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        items.push_back(narrow(array[i].c_str()));
    }
    return items;
}

Items itemsOf(const Array<NarrowString>& array) {
    Items items;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        items.emplace_back(array[i].c_str() != nullptr ? array[i].c_str() : "");
    }
    return items;
}

Array<WideString> wideArray(const Items& items) {
    Array<WideString> array;
    for (const std::string& item : items) {
        array.add(WideString(widen(item).c_str()));
    }
    return array;
}

std::string joined(const Items& items, const char* separator) {
    return narrow(multipleStringsToSingleString(wideArray(items), widen(separator).c_str()).c_str());
}

Items readBack(const std::string& text, const char* delimiters, bool trim = false) {
    Array<WideString> items;
    singleStringToMultipleStrings(widen(text).c_str(), widen(delimiters).c_str(), items, trim);
    return itemsOf(items);
}

// ---------------------------------------------------------------------------------------------
// Reading the list text

struct ReadCase {
    const char* text;
    const char* delimiters;
    bool trim;
    Items expected;
    const char* why;
};

const ReadCase kReadCases[] = {
    {"a, b", ",", true, {"a", "b"}, "trim removes the blank after the comma"},
    {"a, b", ",", false, {"a", " b"}, "without trim the blank stays"},
    {"a,b,", ",", false, {"a", "b"}, "a delimiter at the very end adds no empty item"},
    {",a", ",", false, {"", "a"}, "a delimiter at the start gives an empty first item"},
    {"a,,b", ",", false, {"a", "", "b"}, "two delimiters in a row give an empty item"},
    {"", ",", false, {}, "an empty text gives no items"},
    {"a;b,c", ",;", false, {"a", "b", "c"}, "every character of the delimiter text is a delimiter"},
    {"a,b", "", false, {"a,b"}, "an empty delimiter text splits nothing"},
    {"\"x\"\"y\",z", ",", false, {"x\"y", "z"}, "a doubled quote inside a quoted item stands for one"},
    {"\"a,b\";c", ",;", false, {"a,b", "c"}, "delimiters inside quotes belong to the item"},
    {"\"a\"", ",", false, {"a"}, "a quoted item that ends the text"},
    {"\"\",x", ",", false, {"", "x"}, "a quoted empty item"},
    {"a\"b,c", ",", false, {"a\"b", "c"}, "a quote after the first character is ordinary"},
    {"\"abc,d", ",", false, {"\"abc", "d"}, "no closing quote: raw up to the next delimiter"},
    {"\"a\"b,c", ",", false, {"\"a\"b", "c"}, "text after the closing quote: raw, quotes included"},
    {"\"a\"b", ",", false, {"\"a\"b"}, "a malformed item that ends the text"},
    {" \"a\" ,b", ",", true, {"a", "b"}, "with trim, blanks around the quotes leave the item quoted"},
    {"a, \"b,c\"", ",", true, {"a", "b,c"}, "with trim, a quoted item after a blank keeps its delimiter"},
    {" \"a\" ,b", ",", false, {" \"a\" ", "b"}, "without trim a blank before the quote makes the item plain"},
    {"\"a\" b,c", ",", true, {"\"a\" b", "c"}, "with trim, text after the blanks behind the quote: raw"},
    {" \"a\"", " ", true, {"", "a"}, "a blank that is a delimiter still ends an item"},
};

TEST(ListText, ReadsItemsQuotesAndMalformedItemsInBothWidths) {
    for (const ReadCase& row : kReadCases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(readBack(row.text, row.delimiters, row.trim), row.expected) << "text: " << row.text;

        Array<NarrowString> narrowItems;
        singleCStringToMultipleCStrings(row.text, row.delimiters, narrowItems, row.trim);
        EXPECT_EQ(itemsOf(narrowItems), row.expected) << "narrow text: " << row.text;
    }
}

TEST(ListText, ReadingEmptiesTheArrayAndAcceptsNullTexts) {
    Array<WideString> items = wideArray({"old", "older", "oldest"});
    singleStringToMultipleStrings(u"new", u",", items, false);
    EXPECT_EQ(itemsOf(items), Items{"new"});

    singleStringToMultipleStrings(nullptr, u",", items, false);
    EXPECT_EQ(items.getSize(), 0u);

    singleStringToMultipleStrings(u"a,b", nullptr, items, false);
    EXPECT_EQ(itemsOf(items), Items{"a,b"});
}

// ---------------------------------------------------------------------------------------------
// Writing the list text

TEST(ListText, JoinQuotesItemsHoldingTheSeparatorOrAQuote) {
    EXPECT_EQ(joined({"a", "b,c", "say \"hi\""}, ","), "a,\"b,c\",\"say \"\"hi\"\"\"");
    EXPECT_EQ(joined({"a", "", "b"}, ","), "a,,b");
    EXPECT_EQ(joined({";;x", "y"}, ";x"), "\";;x\";xy") << "the separator found where its first unit repeats";
    EXPECT_EQ(joined({"a,b", "c"}, ""), "a,bc") << "an empty separator is never contained";
    EXPECT_EQ(joined({}, ","), "");
}

TEST(ListText, JoinQuotesASingleItemThatAlreadyHasQuotes) {
    EXPECT_EQ(joined({"\"q\""}, ","), "\"\"\"q\"\"\"") << "as it stands it would read back as q";
    EXPECT_EQ(joined({"\"q\"", "x"}, ","), "\"\"\"q\"\"\",x") << "with a second item it is quoted";
    EXPECT_EQ(joined({"\""}, ","), "\"\"\"\"") << "one quote alone is not an already quoted item";
}

TEST(ListText, JoinCountsANullItemAsEmptyAndReplacesTheOutput) {
    Array<WideString> items = wideArray({"a"});
    items.add(WideString());
    items.add(WideString(u"b"));
    WideString out(u"stale");
    multipleStringsToSingleString(items, u"|", out);
    EXPECT_EQ(narrow(out.c_str()), "a||b");

    Array<WideString> none;
    multipleStringsToSingleString(none, u"|", out);
    EXPECT_TRUE(out.isEmpty());
}

struct RoundTripCase {
    Items items;
    const char* separator;
    const char* why;
};

const RoundTripCase kRoundTrips[] = {
    {{"a", "b,c", "d\"e"}, ",", "separator and quote inside items"},
    {{"\"start", "end\"", "\"both\""}, ",", "quotes at the ends of items"},
    {{",", "\"", "\"\""}, ",", "items that are only separators or quotes"},
    {{"", "x", ""}, ",", "empty items between others; the last one empty"},
    {{"a;b", "c,d"}, ";", "another separator; the comma is then plain"},
    {{"p|q", "r"}, "|", "a separator character that is no punctuation of lists"},
    {{" spaced ", "\t"}, ",", "white space is kept without trim"},
    {{"\"q\""}, ",", "a single item that already has quotes at both ends"},
};

TEST(ListText, JoinedTextReadsBackToTheSameItems) {
    for (const RoundTripCase& row : kRoundTrips) {
        SCOPED_TRACE(row.why);
        const std::string text = joined(row.items, row.separator);
        Items back = readBack(text, row.separator);
        // The reader drops a last empty item: its delimiter ends the text.
        Items expected = row.items;
        if (!expected.empty() && expected.back().empty()) {
            expected.pop_back();
        }
        EXPECT_EQ(back, expected) << "joined text: " << text;
    }
}

TEST(ListText, ASingleEmptyItemJoinsToNothingAndReadsBackAsNoItems) {
    const std::string text = joined({""}, ",");
    EXPECT_EQ(text, "");
    EXPECT_TRUE(readBack(text, ",").empty());
}

// ---------------------------------------------------------------------------------------------
// Splitting and tokenising

struct SplitCase {
    const char* text;
    const char* separator;  // null for no separator
    Items expected;
    const char* why;
};

const SplitCase kSplitCases[] = {
    {"a::b::", "::", {"a", "b"}, "an empty rest after the last separator is not appended"},
    {"::a", "::", {"", "a"}, "a separator at the start gives an empty piece"},
    {"a::::b", "::", {"a", "", "b"}, "two separators in a row give an empty piece"},
    {"a:b", "::", {"a:b"}, "a partial separator is text"},
    {"\"a::b\"", "::", {"\"a", "b\""}, "quotes mean nothing here"},
    {"aXb", "x", {"aXb"}, "the search is case-sensitive"},
    {"a::b", nullptr, {"a::b"}, "a null separator leaves the text whole"},
    {"a::b", "", {"a::b"}, "an empty separator leaves the text whole"},
    {"", "::", {}, "an empty text appends nothing"},
};

TEST(SplitString, CutsAtEachSeparatorOccurrenceInBothWidths) {
    for (const SplitCase& row : kSplitCases) {
        SCOPED_TRACE(row.why);
        Array<NarrowString> narrowPieces;
        splitString(row.text, row.separator, narrowPieces);
        EXPECT_EQ(itemsOf(narrowPieces), row.expected);

        Array<WideString> widePieces;
        const std::u16string separator = row.separator != nullptr ? widen(row.separator) : u"";
        splitString(widen(row.text).c_str(), row.separator != nullptr ? separator.c_str() : nullptr,
                    widePieces);
        EXPECT_EQ(itemsOf(widePieces), row.expected);
    }
}

TEST(SplitString, AppendsToThePiecesAlreadyThere) {
    Array<WideString> pieces = wideArray({"kept"});
    splitString(u"a,b", u",", pieces);
    EXPECT_EQ(itemsOf(pieces), (Items{"kept", "a", "b"}));
    splitString(static_cast<const char16_t*>(nullptr), u",", pieces);
    EXPECT_EQ(pieces.getSize(), 3u);
}

struct TokenCase {
    const char* text;
    const char* delimiters;
    int maxTokens;
    Items expected;
    const char* why;
};

const TokenCase kTokenCases[] = {
    {"a,b,c", ",", 2, {"a", "b,c"}, "the last token keeps the rest of the text"},
    {"a,b,c", ",", -1, {"a", "b", "c"}, "a negative limit means none"},
    {"a,b,c", ",", 0, {"a,b,c"}, "a limit of 0 gives one token"},
    {",,", ",", -1, {"", "", ""}, "consecutive delimiters give empty tokens"},
    {"a;b,c", ",;", -1, {"a;b", "c"}, "only the first delimiter character is used"},
    {"a,b", "", -1, {"a,b"}, "an empty delimiter text splits nothing"},
    {"", ",", -1, {""}, "an empty text is one empty token"},
};

TEST(TokenizeString, CutsInPlaceAtTheFirstDelimiterUpToTheLimit) {
    for (const TokenCase& row : kTokenCases) {
        SCOPED_TRACE(row.why);
        std::string text = row.text;
        Array<char*> tokens;
        tokens.add(nullptr);  // emptied by the call
        const int count = tokenizeString(text.data(), row.delimiters, tokens, row.maxTokens);
        ASSERT_EQ(count, static_cast<int>(row.expected.size()));
        ASSERT_EQ(tokens.getSize(), row.expected.size());
        for (std::uint32_t i = 0; i < tokens.getSize(); ++i) {
            EXPECT_GE(tokens[i], text.data()) << "token " << i << " points into the caller's text";
            EXPECT_STREQ(tokens[i], row.expected[i].c_str()) << "token " << i;
        }

        std::u16string wide = widen(row.text);
        Array<char16_t*> wideTokens;
        ASSERT_EQ(tokenizeString(wide.data(), widen(row.delimiters).c_str(), wideTokens, row.maxTokens), count);
        ASSERT_EQ(wideTokens.getSize(), row.expected.size());
        for (std::uint32_t i = 0; i < wideTokens.getSize(); ++i) {
            EXPECT_EQ(narrow(wideTokens[i]), row.expected[i]) << "wide token " << i;
        }
    }
}

TEST(TokenizeString, ANullTextGivesNoTokens) {
    Array<char*> tokens;
    EXPECT_EQ(tokenizeString(static_cast<char*>(nullptr), ",", tokens, -1), 0);
    EXPECT_EQ(tokens.getSize(), 0u);
}

// ---------------------------------------------------------------------------------------------
// strcmpAdvanced

struct CompareCase {
    const char* a;  // null for a null text
    const char* b;
    unsigned int flags;
    int expectedSign;
    const char* why;
};

int sign(int value) {
    return (value > 0) - (value < 0);
}

const CompareCase kCompareCases[] = {
    {"x2", "x10", strcmpAdvNumeric, -1, "digit runs compare as numbers"},
    {"x2", "x10", 0, 1, "without the flag '2' orders after '1'"},
    {"x2", "x10", strcmpAdvNumeric | strcmpAdvReverse, 1, "reverse swaps the texts"},
    {"file9", "file10", strcmpAdvNumeric, -1, "file9 before file10"},
    {"a010", "a10", strcmpAdvNumeric, 0, "leading zeros of a run do not count"},
    {"a10x", "a10", strcmpAdvNumeric, 1, "the walk goes on after equal runs"},
    {"a2b", "a02c", strcmpAdvNumeric, -1, "after equal runs the next characters decide"},
    {"a19", "a21", strcmpAdvNumeric, -1, "equal lengths compare digit by digit"},
    {"a1", "ab", strcmpAdvNumeric, -1, "a digit against a letter compares as characters"},
    {"ABC", "abc", strcmpAdvIgnoreCase, 0, "A-Z fold under the flag"},
    {"ABC", "abc", 0, -1, "upper case orders before lower case by code"},
    {"a/b\\c", "a\\b/c", strcmpAdvSlashEquivalent, 0, "slash and backslash are equal under the flag"},
    {"a/b", "a\\b", 0, -1, "without it they differ"},
    {"a/", "a\\", strcmpAdvSlashEquivalent, 0, "a slash pair at the end is equal"},
    {"a/", "a-", strcmpAdvSlashEquivalent, 1, "a slash against another character still differs"},
    {"abc", "ab", 0, 1, "a longer text orders after its prefix"},
    {"ab", "abc", 0, -1, "a prefix orders before the longer text"},
    {"", "", 0, 0, "two empty texts"},
    {nullptr, "a", 0, -1, "null orders before a text"},
    {"a", nullptr, 0, 1, "a text orders after null"},
    {nullptr, nullptr, 0, 0, "two nulls are equal"},
    {nullptr, "a", strcmpAdvReverse, 1, "reverse applies before the null rule"},
};

TEST(StrcmpAdvanced, OrdersByCaseNumbersAndSlashesInBothWidths) {
    for (const CompareCase& row : kCompareCases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(sign(strcmpAdvanced(row.a, row.b, row.flags)), row.expectedSign);

        const std::u16string a = row.a != nullptr ? widen(row.a) : u"";
        const std::u16string b = row.b != nullptr ? widen(row.b) : u"";
        EXPECT_EQ(sign(strcmpAdvanced(row.a != nullptr ? a.c_str() : nullptr,
                                      row.b != nullptr ? b.c_str() : nullptr, row.flags)),
                  row.expectedSign)
            << "wide";
    }
}

TEST(StrcmpAdvanced, NarrowBytesAreSignedAndWideUnitsUnsigned) {
    EXPECT_LT(strcmpAdvanced("\x80", "a", 0), 0);
    EXPECT_GT(strcmpAdvanced(u"\u0080", u"a", 0), 0);
    EXPECT_GT(strcmpAdvanced(u"\uFFFF", u"a", 0), 0);
}

// ---------------------------------------------------------------------------------------------
// Versions

TEST(StringVersionAtLeast, ComparesNumberByNumber) {
    const struct {
        const char16_t* version;
        const char16_t* required;
        bool expected;
        const char* why;
    } rows[] = {
        {u"1.10", u"1.9", true, "numbers, not characters"},
        {u"1.2", u"1.2", true, "equal versions"},
        {u"1.2", u"1.2.1", false, "the required text has more numbers"},
        {u"1.2.1", u"1.2", true, "the version has more numbers"},
        {u"2", u"10", false, "2 is less than 10"},
        {u"10.0", u"9.99", true, "the first number decides"},
        {u"1.2", u"", false, "an empty required text"},
        {u"", u"1", false, "an empty version"},
        {nullptr, u"1", false, "a null version"},
        {u"1", nullptr, false, "a null required text"},
        {u"3-1", u"3.0", true, "any single character separates numbers"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(stringVersionAtLeast(row.version, row.required), row.expected) << row.why;
    }
}

}  // namespace
}  // namespace kestrel::util
