// Tests of the literal nodes: reading number tokens, the escapes of double-quoted strings, and how
// literals fare in the statement check.
#include "zqParser/LiteralNodes.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrel/ExpressionContext.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;

// The units of a text as numbers, so that control characters show in a failure.
std::u16string units(const kestrel::WideString& text) { return std::u16string(text.c_str(), text.getLength()); }

TEST(NumberLiteral, TokensReadAsDecimalNumbers) {
    struct Case {
        const char16_t* token;
        double value;
        const char* why;
    };
    const Case cases[] = {
        {u"42", 42.0, "a whole number"},
        {u".5", 0.5, "no digit before the point"},
        {u"5.", 5.0, "no digit after the point"},
        {u"1.5e3", 1500.0, "an exponent"},
        {u"2E-2", 0.02, "an upper-case exponent"},
        {u"1.7976931348623157e308", 1.7976931348623157e308, "the largest double is still in range"},
        {u"1e-310", 1e-310, "a subnormal is still in range"},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        // The first argument is the line number, which plays no part in the value.
        zqNumberLiteralExprImp node(3, c.token);
        // Compared exactly and not within a tolerance: a token must give the same double as the
        // compiler's own literal, down to the subnormal 1e-310.
        EXPECT_EQ(node.AsDouble(context), c.value) << c.why;
        EXPECT_TRUE(node.IsLiteral());
        EXPECT_TRUE(node.IsDouble());
    }
}

TEST(NumberLiteral, AValueNoDoubleCanHoldFailsAtConstructionWithoutALine) {
    EXPECT_EQ(failureOf([] { zqNumberLiteralExprImp(7, u"1e400"); }),
              "Numerical value is outside of legal range: 1e400");
    // The other end of the range: 1e-400 lies below the smallest subnormal, about 4.9e-324. It
    // must be refused, not quietly read as zero.
    EXPECT_EQ(failureOf([] { zqNumberLiteralExprImp(7, u"1e-400"); }),
              "Numerical value is outside of legal range: 1e-400");
}

TEST(StringLiteral, DoubleQuotedEscapesBecomeOneUnitEach) {
    struct Case {
        const char16_t* text;
        std::u16string expected;
        const char* why;
    };
    // Each doubled backslash is a single one in the text the node gets. For example, \477 takes
    // two digits, since it starts with 4: octal 47 is 39, or hex 27, an apostrophe, and the 7
    // stays as text. The expected strings are split after a hex escape so that the compiler does
    // not read the next digit as part of it.
    const Case cases[] = {
        {u"\\x41", u"A", "two hex digits"},
        {u"\\101", u"A", "octal starting 0-3 takes two more digits"},
        {u"\\u0041", u"A", "four hex digits"},
        {u"\\u00411", u"A1", "no more than four hex digits"},
        {u"\\x414", u"A4", "no more than two hex digits"},
        {u"\\q", u"q", "any other character is itself"},
        {u"\\xg", u"xg", "x without a hex digit is the letter x"},
        {u"\\u", u"u", "u at the end without a digit is the letter u"},
        {u"\\377", u"\u00ff", "the largest three-digit octal escape"},
        {u"\\477", u"\x27" u"7", "octal starting 4-7 takes at most one more digit"},
        {u"\\18", u"\x01" u"8", "8 is no octal digit"},
        {u"\\9", u"9", "9 starts no octal escape"},
        {u"a\\tb\\nc", u"a\tb\nc", "tab and line feed"},
        {u"\\a\\b\\f\\r\\v", u"\a\b\f\r\v", "the other control letters"},
        {u"\\\\\\\"", u"\\\"", "a backslash and a quote"},
        {u"\\0x", std::u16string(1, u'\0') + u"x", "an octal zero stays a unit of the text"},
        {u"end\\", u"end\\", "a backslash that ends the text stays"},
        {u"", u"", "the empty text"},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        // The last argument is 1 for double-quoted text, which turns escape handling on. The
        // single-quoted test below passes 0.
        zqStringLiteralExprImp node(1, c.text, 1);
        // Compared through units, which goes by the length. A comparison through c_str alone would
        // stop at the zero unit that \0x yields and miss the x after it.
        EXPECT_EQ(units(node.AsString(context)), c.expected) << c.why;
    }
}

TEST(StringLiteral, SingleQuotedTextIsKeptAsWritten) {
    kestrel::ExpressionContext context;
    // The text is four units: a, a backslash, n and b. With 0 as the last argument the backslash
    // and the n must both survive, where the double-quoted form would make them one line feed.
    zqStringLiteralExprImp node(1, u"a\\nb", 0);
    EXPECT_EQ(narrow(node.AsString(context).c_str()), "a\\nb");
    kestrel::WideString asValue;
    // The value form is read separately from AsString, as both must give the unescaped text.
    node.AsValue(context).getString(asValue);
    EXPECT_EQ(narrow(asValue.c_str()), "a\\nb");
    EXPECT_TRUE(node.IsString());
    EXPECT_TRUE(node.IsLiteral());
}

TEST(BooleanLiteral, GivesItsValueInEveryForm) {
    kestrel::ExpressionContext context;
    zqBooleanLiteralExprImp yes(1, true);
    zqBooleanLiteralExprImp no(1, false);
    EXPECT_TRUE(yes.AsBool(context));
    EXPECT_EQ(yes.AsDouble(context), 1.0);
    EXPECT_EQ(narrow(no.AsString(context).c_str()), "false");
    EXPECT_TRUE(yes.IsLiteral());
}

TEST(Literals, OnlyATruthValuePassesTheStatementCheck) {
    EXPECT_EQ(failureOf([] { zqNumberLiteralExprImp(4, u"1").DoesSomethingCheck(); }),
              "line 4, Statement doesn't appear to do anything.");
    EXPECT_EQ(failureOf([] { zqStringLiteralExprImp(5, u"x", 0).DoesSomethingCheck(); }),
              "line 5, Statement doesn't appear to do anything.");
    // Needs no expectation macro: if the check threw, the exception would leave the test body and
    // fail the test.
    zqBooleanLiteralExprImp(6, true).DoesSomethingCheck();
}

}  // namespace
