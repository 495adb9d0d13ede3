// Tests of the regular-expression built-ins: the strings of a match, splitting, substitution, the
// option letters, the compiled pattern kept per call site, and the refusals.
#include "RegexFunctions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::callOf;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::Scripted;

class RegexFunctions : public zqParserTest::ScriptFixture {
protected:
    template <std::size_t N>
    void check(const Scripted (&cases)[N]) {
        for (const Scripted& each : cases) {
            EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
        }
    }
    // The texts of an array the script leaves in the property m.
    std::string arrayOf(const char16_t* script) {
        const std::string ran = run(script);
        return ran == "ran" ? zqParserTest::describe(*m_record, u"m") : ran;
    }
};

TEST_F(RegexFunctions, AMatchGivesTheWholeMatchThenItsGroups) {
    const struct {
        const char16_t* script;
        const char* array;
    } cases[] = {
        {u"m := rmatch('mail ann@host now', '(\\w+)@(\\w+)'); 'ran'", "StringArrayValue[ann@host,ann,host]"},
        {u"m := rmatch('xb', '(a)|(b)'); 'ran'", "StringArrayValue[b,,b]"},  // a group that took no part
        {u"m := rmatch('abc', 'x'); 'ran'", "StringArrayValue[]"},
        {u"m := rmatch('ABC', 'b', 'i'); 'ran'", "StringArrayValue[B]"},
        {u"m := rmatch('a\nb', '^b$', 'm'); 'ran'", "StringArrayValue[b]"},
        {u"m := rmatch('a\nb', 'a.b', 's'); 'ran'", "StringArrayValue[a\nb]"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(arrayOf(each.script), each.array) << narrow(each.script);
    }
}

// No match is an empty array: false, and 0 as a number; a match is true and counts its strings.
TEST_F(RegexFunctions, TheArrayReadsAsATruthValueAndACount) {
    const Scripted cases[] = {
        {u"rmatch('abc', 'x') ? 'yes' : 'no'", "no"},
        {u"0 + rmatch('abc', 'x')", "0"},
        {u"rmatch('abc', 'b') ? 'yes' : 'no'", "yes"},
        {u"0 + rmatch('abc', '(a)(b)')", "3"},
        {u"rmatch('abc', '(b)c')", "bc"},  // as text, the array's
        {u"0 + rsplit('a,b,c', ',')", "3"},
    };
    check(cases);
}

TEST_F(RegexFunctions, SplittingAtEveryMatchUnlessALimitStopsIt) {
    const struct {
        const char16_t* script;
        const char* array;
    } cases[] = {
        {u"m := rsplit('a,b,,c', ','); 'ran'", "StringArrayValue[a,b,,c]"},
        {u"m := rsplit('a, b ;c', '\\s*[,;]\\s*'); 'ran'", "StringArrayValue[a,b,c]"},
        {u"m := rsplit('a;b;c', ';', '', 2); 'ran'", "StringArrayValue[a,b;c]"},  // the last holds the rest
        {u"m := rsplit('a;b;c', ';', '', 2.9); 'ran'", "StringArrayValue[a,b;c]"},
        {u"m := rsplit('a;b;c', ';', '', 0); 'ran'", "StringArrayValue[a,b,c]"},
        {u"m := rsplit('aXbxc', 'x', 'i'); 'ran'", "StringArrayValue[a,b,c]"},
        {u"m := rsplit('abc', ','); 'ran'", "StringArrayValue[abc]"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(arrayOf(each.script), each.array) << narrow(each.script);
    }
}

TEST_F(RegexFunctions, SubstitutionReplacesTheFirstMatchOrEveryOne) {
    const Scripted cases[] = {
        {u"rsubst('foo', 'o', '0')", "f0o"},
        {u"rsubst('foo', 'o', '0', 'g')", "f00"},
        {u"rsubst('FOO', 'o', '0', 'gi')", "F00"},
        {u"rsubst('ann@host', '(\\w+)@(\\w+)', '$2: $1 ($&) $$')", "host: ann (ann@host) $"},
        {u"rsubst('a1b22', '(?<n>\\d+)', '<${n}>', 'g')", "a<1>b<22>"},
        {u"rsubst('abc', 'x', '-')", "abc"},
        {u"rsubst('a', 'a', 'b'); 1", "line 1, Statement doesn't appear to do anything."},
        {u"rmatch('a', 'a'); 1", "line 1, Statement doesn't appear to do anything."},
        {u"rsplit('a', 'a'); 1", "line 1, Statement doesn't appear to do anything."},
    };
    check(cases);
}

TEST_F(RegexFunctions, EngineRefusalsNameTheLine) {
    const struct {
        const char16_t* script;
        const char* start;
    } cases[] = {
        {u"\nrmatch('a', 'a(')", "line 2, Error parsing regular expression: Invalid regular expression \"a(\": "},
        {u"rsplit('a', 'a', 'q')",
         "line 1, Error parsing regular expression: Invalid regular expression option 'q' in \"q\""},
        {u"rsubst('a', '(a)', '$2')",
         "line 1, Error parsing regular expression: Invalid replacement \"$2\": the pattern has no such group at "
         "position 0"},
        // A pattern past the work limits fails instead of running on.
        {u"rmatch('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab', '(a+)+$')",
         "The regular expression \"(a+)+$\" needs too much work to search this text ("},
        {u"rsubst('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab', '(a+)+$', '')",
         "The regular expression \"(a+)+$\" needs too much work to search this text ("},
    };
    for (const auto& each : cases) {
        const std::string failure = run(each.script);
        EXPECT_EQ(failure.rfind(each.start, 0), 0u) << narrow(each.script) << "\n" << failure;
    }
}

// One call site compiles once for as long as its texts stay the same, and again when one changes;
// a pattern that failed is compiled, and fails, again.
TEST_F(RegexFunctions, ACallSiteCompilesOncePerPattern) {
    m_record->define(u"options", u"", 0);
    m_record->define(u"pattern", u"b", 0);
    const auto call = callOf(u"rmatch", *m_factory,
                             {zqParserTest::text(u"abc"), zqParserTest::property(*m_factory, u"pattern"),
                              zqParserTest::property(*m_factory, u"options")});
    const auto& cache = dynamic_cast<zqRegexArrayExprImp&>(*call).Cache();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(call->AsBool(m_context));
    }
    EXPECT_EQ(cache.Compilations(), 1u);
    m_record->define(u"options", u"i", 0);
    call->Reset();
    EXPECT_TRUE(call->AsBool(m_context));
    EXPECT_TRUE(call->AsBool(m_context));
    EXPECT_EQ(cache.Compilations(), 2u) << "new options compile again";
    m_record->define(u"pattern", u"(", 0);
    call->Reset();
    EXPECT_NE(failureOf([&] { call->AsBool(m_context); }), "(nothing thrown)");
    EXPECT_NE(failureOf([&] { call->AsBool(m_context); }), "(nothing thrown)");
    m_record->define(u"pattern", u"b", 0);
    call->Reset();
    EXPECT_TRUE(call->AsBool(m_context));
    EXPECT_EQ(cache.Compilations(), 3u) << "only the compiles that succeeded count";

    // Without options the option text counts as empty.
    const auto substitute =
        callOf(u"rsubst", *m_factory, {zqParserTest::text(u"abc"), zqParserTest::text(u"b"), zqParserTest::text(u"")});
    const auto& substituteCache = dynamic_cast<zqRegexSubstituteExprImp&>(*substitute).Cache();
    EXPECT_EQ(narrow(substitute->AsString(m_context).c_str()), "ac");
    EXPECT_EQ(narrow(substitute->AsString(m_context).c_str()), "ac");
    EXPECT_EQ(substituteCache.Compilations(), 1u);
}

// Run for no value, rmatch reads its text and pattern and nothing more; rsplit refuses.
TEST_F(RegexFunctions, RunForNoValue) {
    const auto match = callOf(u"rmatch", *m_factory, {zqParserTest::text(u"a"), zqParserTest::text(u"(")});
    EXPECT_EQ(failureOf([&] { match->Evaluate(m_context); }), "(nothing thrown)");
    EXPECT_EQ(dynamic_cast<zqRegexArrayExprImp&>(*match).Cache().Compilations(), 0u);
    const auto split = callOf(u"rsplit", *m_factory, {zqParserTest::text(u"a"), zqParserTest::text(u",")});
    EXPECT_EQ(failureOf([&] { split->Evaluate(m_context); }),
              "line 7, You must use the resulting value from rsplit to assign to a property or in another "
              "expression.");
    const auto substitute =
        callOf(u"rsubst", *m_factory, {zqParserTest::text(u"a"), zqParserTest::text(u"("), zqParserTest::text(u"")});
    EXPECT_NE(failureOf([&] { substitute->Evaluate(m_context); }), "(nothing thrown)") << "rsubst computes its result";
}

}  // namespace
