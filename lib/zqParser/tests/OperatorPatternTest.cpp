// Tests of LIKE and RLIKE: how a pattern is prepared and matched, the matcher each pattern takes,
// and how the node keeps, rebuilds and refuses patterns.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "zqParser/OperatorNodes.h"
#include "zqParserTestSupport/OperatorTestOperands.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::textOperand;
using Matcher = zqLikeExprImp::Matcher;

// These names fill the last two constructor arguments of zqLikeExprImp, case sensitivity first and
// then regex. Both are plain bool and kNoCase equals kLike, so swapped arguments would still
// compile.
constexpr bool kLike = false;
constexpr bool kRLike = true;
constexpr bool kNoCase = false;
constexpr bool kCase = true;

// Each row builds a fresh node, evaluates it once and then reads back the prepared pattern and the
// matcher. A % at an end is dropped together with that end's anchor: "ab%" becomes "^ab", "%abc%"
// becomes "abc", and "a%c" keeps both anchors as "^a.*c$".
TEST(OperatorPattern, PatternsArePreparedIntoTheCheapestMatcher) {
    struct Case {
        const char* what;
        const char16_t* pattern;
        bool regex;
        const char* prepared;
        Matcher matcher;
    };
    // The prepared text alone does not decide the matcher: "%" and the empty pattern both prepare
    // to an empty text, yet one takes Substring and the other Regex. In "[%]%" only the last % is
    // a wildcard, so the bracket stays and just the end anchor goes.
    const Case cases[] = {
        {"a plain LIKE pattern is whole-text equality", u"abc", kLike, "^abc$", Matcher::Equality},
        {"one character is enough for equality", u"a", kLike, "^a$", Matcher::Equality},
        {"% at both ends is a substring search", u"%abc%", kLike, "abc", Matcher::Substring},
        {"an open end leaves the start anchored", u"ab%", kLike, "^ab", Matcher::Regex},
        {"an open start leaves the end anchored", u"%ab", kLike, "ab$", Matcher::Regex},
        {"_ is any one character", u"a_c", kLike, "^a.c$", Matcher::Regex},
        {"% inside is any run", u"a%c", kLike, "^a.*c$", Matcher::Regex},
        {"a bracket is copied as it stands", u"[%]%", kLike, "^[%]", Matcher::Regex},
        {"[%] alone", u"[%]", kLike, "^[%]$", Matcher::Regex},
        {"a range in brackets", u"[a-c]x", kLike, "^[a-c]x$", Matcher::Regex},
        {"special characters are escaped", u"a.b(c)", kLike, "^a\\.b\\(c\\)$", Matcher::Regex},
        {"a lone % is both first and last", u"%", kLike, "", Matcher::Substring},
        {"two % leave nothing", u"%%", kLike, "", Matcher::Substring},
        {"an empty pattern goes to the regular expression unchanged", u"", kLike, "", Matcher::Regex},
        {"an RLIKE pattern is taken as written", u"b.d", kRLike, "b.d", Matcher::Regex},
        {"RLIKE without special characters is a search", u"bcd", kRLike, "bcd", Matcher::Substring},
        {"RLIKE anchored at both ends is equality", u"^abc$", kRLike, "^abc$", Matcher::Equality},
        {"'^$' is too short for equality", u"^$", kRLike, "^$", Matcher::Regex},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zqLikeExprImp node(1, textOperand(u"x"), textOperand(c.pattern), kNoCase, c.regex);
        // The result is ignored because the call is made for its side effect: evaluating prepares
        // the pattern that both getters then report.
        node.AsBool(context);
        EXPECT_EQ(narrow(node.GetPreparedPattern().c_str()), c.prepared);
        EXPECT_EQ(node.GetMatcher(), c.matcher);
    }
}

// Checks only the answers, so a cheaper matcher has to agree with what the pattern means. Many
// rows come in pairs that differ in one thing, such as case sensitivity or the text.
TEST(OperatorPattern, LikeAndRLikeMatchTable) {
    struct Case {
        const char* what;
        const char16_t* pattern;
        bool regex;
        bool caseSensitive;
        const char16_t* text;
        bool matches;
    };
    // The "abc\n" row matters because in many regular expression engines $ also matches before a
    // final line feed, which equality must not do. The "a\nb\nc" row needs the run made from % to
    // cross line feeds, which a plain dot often refuses.
    const Case cases[] = {
        {"equality is not a search", u"abc", kLike, kNoCase, u"xabc", false},
        {"equality ignores ASCII case", u"abc", kLike, kNoCase, u"ABC", true},
        {"CASE equality", u"abc", kLike, kCase, u"ABC", false},
        {"equality is exact at the end", u"abc", kLike, kNoCase, u"abc\n", false},
        {"substring ignores ASCII case", u"%abc%", kLike, kNoCase, u"xABCy", true},
        {"CASE substring", u"%abc%", kLike, kCase, u"xABCy", false},
        {"CASE substring, same case", u"%abc%", kLike, kCase, u"xabcy", true},
        {"nothing is found in an empty text", u"%abc%", kLike, kNoCase, u"", false},
        {"nothing is found in an absent text", u"%abc%", kLike, kNoCase, nullptr, false},
        {"_ matches one character", u"a_c", kLike, kNoCase, u"abc", true},
        {"_ matches no more than one", u"a_c", kLike, kNoCase, u"abbc", false},
        {"[%] is a literal percent sign", u"[%]%", kLike, kNoCase, u"%x", true},
        {"[%] at the start only", u"[%]%", kLike, kNoCase, u"x%", false},
        {"[%] alone", u"[%]", kLike, kNoCase, u"%", true},
        {"[%] alone is not any text", u"[%]", kLike, kNoCase, u"a", false},
        {"[_] is a literal underscore", u"[_]", kLike, kNoCase, u"_", true},
        {"[_] is not any character", u"[_]", kLike, kNoCase, u"a", false},
        {"a prefix search ignores case", u"ab%", kLike, kNoCase, u"ABxyz", true},
        {"a prefix search is anchored", u"ab%", kLike, kNoCase, u"xab", false},
        {"CASE prefix search", u"ab%", kLike, kCase, u"Abc", false},
        {"a suffix search", u"%ab", kLike, kNoCase, u"xxAB", true},
        {"% spans line breaks", u"a%c", kLike, kNoCase, u"a\nb\nc", true},
        {"a dot is literal in LIKE", u"a.c", kLike, kNoCase, u"abc", false},
        {"a literal dot", u"a.c", kLike, kNoCase, u"a.c", true},
        {"% matches the empty text", u"%", kLike, kNoCase, u"", true},
        {"% matches any text", u"%", kLike, kNoCase, u"anything", true},
        {"an empty pattern is found in every text", u"", kLike, kNoCase, u"abc", true},
        {"letters beyond ASCII are not folded", u"%\u00e9%", kLike, kNoCase, u"\u00c9", false},
        {"RLIKE searches, it does not match the whole text", u"b.d", kRLike, kNoCase, u"abcde", true},
        {"RLIKE ignores ASCII case", u"B.D", kRLike, kNoCase, u"abcde", true},
        {"CASE RLIKE", u"B.D", kRLike, kCase, u"abcde", false},
        {"RLIKE anchored at both ends", u"^abc$", kRLike, kNoCase, u"ABC", true},
        {"RLIKE anchored is not a search", u"^abc$", kRLike, kNoCase, u"abcd", false},
        {"RLIKE plain text is a search", u"bcd", kRLike, kNoCase, u"ABCDE", true},
        {"RLIKE alternatives", u"x|y", kRLike, kNoCase, u"aYb", true},
    };
    kestrel::ExpressionContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text may be nullptr here, which stands for an absent text and not an empty one. A
        // new node for each row keeps a matcher from carrying over to the next.
        zqLikeExprImp node(1, textOperand(c.text), textOperand(c.pattern), c.caseSensitive, c.regex);
        EXPECT_EQ(node.AsBool(context), c.matches);
    }
}

// One node is evaluated while its pattern operand changes underneath it. Against "abc", "a%"
// matches as "^a", "b%" fails as "^b", and "%bc" matches as "bc$".
TEST(OperatorPattern, ThePatternIsAskedBeforeTheTextAndAChangeRebuildsTheMatcher) {
    auto text = textOperand(u"abc");
    auto pattern = textOperand(u"a%");
    std::string journal;
    // Both operands append to the same string, so the journal shows the order between them and not
    // just how often each was asked.
    pattern->log(&journal, 'p');
    text->log(&journal, 't');
    zqLikeExprImp node(1, text, pattern, kNoCase, kLike);
    kestrel::ExpressionContext context;
    EXPECT_TRUE(node.AsBool(context));
    // Only the operand is told of the new text, so the node has to notice the change itself at the
    // next evaluation.
    pattern->setText(u"b%");
    EXPECT_FALSE(node.AsBool(context));
    EXPECT_EQ(narrow(node.GetPreparedPattern().c_str()), "^b");
    pattern->setText(u"%bc");
    EXPECT_TRUE(node.AsBool(context));
    // Three evaluations give three "pt" pairs, so reading the prepared pattern in between asked
    // neither operand. The check comes before the last evaluation, which would add another pair.
    EXPECT_EQ(journal, "ptptpt");
    node.Reset();
    EXPECT_EQ(narrow(node.GetPreparedPattern().c_str()), "bc$") << "the prepared pattern survives Reset";
    EXPECT_TRUE(node.AsBool(context));
}

TEST(OperatorPattern, ARefusedPatternIsReportedOnEveryRequestUntilItChanges) {
    auto text = textOperand(u"abc");
    // The bracket is never closed, so the anchor added at the end falls inside it. The message
    // quotes this prepared form, "^[abc$", and not the pattern as given.
    auto pattern = textOperand(u"[abc");
    zqLikeExprImp node(5, text, pattern, kNoCase, kLike);
    kestrel::ExpressionContext context;
    // Only the start of the message is fixed here, with the line number taken from the node's
    // first argument. The reason that follows the colon is left open.
    const std::string expected = "line 5, Error parsing expression in the LIKE clause: Invalid regular expression "
                                 "\"^[abc$\": ";
    // The second round meets the same pattern text again. A node that took unchanged text as
    // already prepared would not report the refusal this time.
    for (int request = 0; request < 2; ++request) {
        SCOPED_TRACE(request);
        const std::string failure = failureOf([&] { node.AsBool(context); });
        // substr stops at the end of a shorter message, so an empty or cut text fails the
        // comparison instead of throwing.
        EXPECT_EQ(failure.substr(0, expected.size()), expected) << failure;
        EXPECT_NE(failure.find("\nzqRegex::SetExpression: "), std::string::npos)
            << "the refusal's messages are joined with line feeds";
        EXPECT_EQ(node.GetMatcher(), Matcher::None);
    }
    // An RLIKE pattern gets no anchors, so "(a" is quoted as written, while the message still
    // speaks of the LIKE clause.
    const std::string rlike =
        "line 2, Error parsing expression in the LIKE clause: Invalid regular expression \"(a\": ";
    EXPECT_EQ(failureOf([&] { zqLikeExprImp(2, text, textOperand(u"(a"), kNoCase, kRLike).AsBool(context); })
                  .substr(0, rlike.size()),
              rlike);
    // The node that refused twice must recover once its pattern is valid: "[abc]%" leaves the end
    // open and matches the first letter of "abc".
    pattern->setText(u"[abc]%");
    EXPECT_TRUE(node.AsBool(context));
}

}  // namespace
