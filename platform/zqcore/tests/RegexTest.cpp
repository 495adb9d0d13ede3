// Tests of zqRegex: unanchored search, case folding of A-Z only, compile errors, and the work
// limits that stop a runaway pattern with an error.
#include "zqcore/Regex.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

std::u16string firstMessage(const kestrel::Exception& e) { return e.what() != nullptr ? e.what() : u""; }

TEST(Regex, SearchFindsOccurrencesAnywhereUnlessThePatternAnchors) {
    struct Case {
        const char16_t* pattern;
        int options;
        const char16_t* subject;
        bool found;
        const char* why;
    };
    const Case cases[] = {
        {u"b+", 0, u"aabbbc", true, "unanchored: found in the middle"},
        {u"^b", 0, u"ab", false, "the pattern anchors itself"},
        {u"ABC", zqRegex::IgnoreCase, u"xabcx", true, "case ignored for A-Z"},
        {u"ABC", 0, u"xabcx", false, "case kept without the option"},
        {u"\u00c9", zqRegex::IgnoreCase, u"\u00e9", false, "only A-Z fold"},
        {u"a.b", 0, u"a\nb", false, "dot stops at a line break"},
        {u"a.b", zqRegex::DotMatchesAll, u"a\nb", true, "option 8 lets dot span lines"},
        {u"x", 0, u"", false, "empty subject"},
    };
    for (const Case& c : cases) {
        zqRegex regex;
        regex.SetExpression(c.pattern, c.options);
        EXPECT_EQ(regex.Search(c.subject).Found(), c.found) << c.why;
    }
}

TEST(Regex, MatchTellsWhereTheOccurrenceLies) {
    zqRegex regex;
    regex.SetExpression(u"b+", 0);
    const zqRegex::Match match = regex.Search(u"aabbbc");
    EXPECT_EQ(match.Start(), 2u);
    EXPECT_EQ(match.End(), 5u);
}

TEST(Regex, ABadPatternFailsAndLeavesNoPattern) {
    zqRegex regex;
    regex.SetExpression(u"a", 0);
    try {
        regex.SetExpression(u"a(b", 0);
        FAIL() << "compiled";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(firstMessage(e).rfind(u"Invalid regular expression \"a(b\": ", 0), 0u);
    }
    try {
        regex.Search(u"a");
        FAIL() << "searched";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(firstMessage(e), u"No regular expression has been set");
    }
}

TEST(Regex, ARunawayPatternEndsWithTheLimitErrorNotNoMatch) {
    zqRegex regex;
    regex.SetExpression(u"(a+)+$", 0);
    const std::u16string subject = std::u16string(5000, u'a') + u"b";
    try {
        regex.Search(subject.c_str());
        FAIL() << "the search ended normally";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(firstMessage(e).rfind(u"The regular expression \"(a+)+$\" needs too much work to search this text (", 0),
                  0u)
            << std::string(firstMessage(e).begin(), firstMessage(e).end());
    }
}

TEST(Regex, ANewPatternReplacesTheOld) {
    zqRegex regex;
    regex.SetExpression(u"cat", 0);
    regex.SetExpression(u"dog", 0);
    EXPECT_FALSE(regex.Search(u"cat").Found());
    EXPECT_TRUE(regex.Search(u"hotdog").Found());
}

TEST(Regex, EveryFailedAllocationEndsInACleanErrorAndLeavesNothingBehind) {
    const std::uint64_t made = kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        zqRegex regex;
        bool compiled = false;
        run([&] {
            regex.SetExpression(u"(\\w+)@(\\w+)\\.com", zqRegex::IgnoreCase);
            compiled = true;
            EXPECT_TRUE(regex.Search(u"write to Someone@Example.com today").Found());
        });
        if (!compiled) {
            EXPECT_THROW(regex.Search(u"x"), kestrel::Exception) << "a failed compile leaves no pattern";
        }
    });
    EXPECT_GT(made, 2u);
}

}  // namespace
