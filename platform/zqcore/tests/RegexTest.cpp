// Tests of zqRegex: unanchored search, case folding of A-Z only, the option letters, the strings
// of a match, splitting, substitution and its replacement syntax, compile errors, and the work
// limits that stop a runaway pattern with an error.
#include "zqcore/Regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

// A null message becomes an empty string, since building a std::u16string from a null pointer is
// undefined; the comparison in the test then fails in the normal way.
std::u16string firstMessage(const kestrel::Exception& e) { return e.what() != nullptr ? e.what() : u""; }

// Copies into standard strings so that EXPECT_EQ compares whole lists by content. A null string
// comes out as "(null)", so a row that expects u"" also proves that the entry is empty rather than
// null.
std::vector<std::u16string> plain(const kestrel::Array<kestrel::WideString>& strings) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < strings.getSize(); ++i) {
        out.emplace_back(strings[i].isNull() ? u"(null)" : strings[i].c_str());
    }
    return out;
}

// The first message of what the call throws, or "(none)".
template <class Call>
std::u16string failureOf(Call&& call) {
    // Only kestrel::Exception is turned into text. An exception of another type passes through and
    // fails the test, and a call that throws nothing gives "(none)", which matches none of the
    // expected messages.
    try {
        call();
    } catch (const kestrel::Exception& e) {
        return firstMessage(e);
    }
    return u"(none)";
}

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
        // A new object for each row, so that no pattern or option of an earlier row can decide the
        // result.
        zqRegex regex;
        regex.SetExpression(c.pattern, c.options);
        EXPECT_EQ(regex.Search(c.subject).Found(), c.found) << c.why;
    }
}

TEST(Regex, OptionLettersAddToTheDefaults) {
    EXPECT_EQ(zqRegex::OptionsFromString(nullptr, 2), 2);
    EXPECT_EQ(zqRegex::OptionsFromString(u"", 0), 0);
    // Five letters give 31 = 1 + 2 + 4 + 8 + 16, so each letter sets one bit of its own and none
    // of them overlap.
    EXPECT_EQ(zqRegex::OptionsFromString(u"igmsx", 0), 31);
    EXPECT_EQ(zqRegex::OptionsFromString(u"IS", 2), zqRegex::IgnoreCase | zqRegex::Global | zqRegex::DotMatchesAll);
    EXPECT_EQ(failureOf([] { zqRegex::OptionsFromString(u"iq", 0); }),
              u"Invalid regular expression option 'q' in \"iq\"");

    zqRegex regex;
    // In "a\nb\nc" the b is neither at the start nor at the end of the text, so ^b$ can match only
    // when the anchors also hold at line breaks.
    regex.SetExpression(u"^b$", zqRegex::OptionsFromString(u"m", 0));
    EXPECT_TRUE(regex.Search(u"a\nb\nc").Found()) << "m: anchors at line breaks";
    // With x the pattern shrinks to "ab", which is found at offset 1 of "xab". Were the spaces or
    // the comment kept, nothing would match.
    regex.SetExpression(u"a b # comment", zqRegex::OptionsFromString(u"x", 0));
    EXPECT_TRUE(regex.Search(u"xab").Found()) << "x: spaces and comments ignored";
}

TEST(Regex, AMatchGivesTheWholeOccurrenceThenEachGroup) {
    struct Case {
        const char16_t* pattern;
        const char16_t* subject;
        std::vector<std::u16string> strings;
        const char* why;
    };
    // A group that took no part keeps its place in the list, so index n is group n: for (a)|(b) on
    // "xb" the entries are the whole "b", an empty group 1 and "b" for group 2.
    const Case cases[] = {
        {u"(\\w+)@(\\w+)", u"to ann@host now", {u"ann@host", u"ann", u"host"}, "whole, then groups in order"},
        {u"(a)|(b)", u"xb", {u"b", u"", u"b"}, "a group that took no part is empty"},
        {u"b*", u"abc", {u""}, "an empty occurrence at the start"},
        {u"z", u"abc", {}, "no occurrence, no strings"},
    };
    for (const Case& c : cases) {
        zqRegex regex;
        regex.SetExpression(c.pattern, 0);
        kestrel::Array<kestrel::WideString> strings;
        // The array starts with an entry so that the call must replace the contents, not add to
        // them. The "z" row expects an empty list, so it also proves that a search without an
        // occurrence clears the array.
        strings.add(kestrel::WideString(u"stale"));
        regex.Search(c.subject).GetMatchingStrings(strings);
        EXPECT_EQ(plain(strings), c.strings) << c.why;
    }
}

TEST(Regex, SplittingCutsBetweenOccurrences) {
    struct Case {
        const char16_t* pattern;
        int options;
        const char16_t* subject;
        // Counts pieces, not cuts: 2 on "a,b,c" allows one cut and gives "a" and "b,c". Both 0 and
        // a negative number mean no limit.
        int limit;
        std::vector<std::u16string> pieces;
        const char* why;
    };
    // Empty and non-empty occurrences differ at the ends: "," on ",a," leaves an empty piece on
    // each side, while the empty pattern on "abc" cuts only at offsets 1 and 2. For " *" on "a b"
    // the space from 1 to 2 is a cut, and the empty occurrence at 2, where that one ended, is
    // passed over; otherwise an empty piece would stand before "b".
    const Case cases[] = {
        {u",", zqRegex::Global, u"a,b,,c", 0, {u"a", u"b", u"", u"c"}, "every occurrence; empty pieces stay"},
        {u",", 0, u"a,b,c", 0, {u"a", u"b,c"}, "without Global the first only"},
        {u",", zqRegex::Global, u"a,b,c", 2, {u"a", u"b,c"}, "the last piece holds the rest"},
        {u",", zqRegex::Global, u"a,b,c", -1, {u"a", u"b", u"c"}, "a negative limit sets none"},
        {u",", zqRegex::Global, u"abc", 0, {u"abc"}, "no occurrence: the whole text"},
        {u",", zqRegex::Global, u"", 0, {u""}, "the empty text is one empty piece"},
        {u",", zqRegex::Global, u",a,", 0, {u"", u"a", u""}, "at both ends"},
        {u"", zqRegex::Global, u"abc", 0, {u"a", u"b", u"c"}, "empty occurrences split between characters"},
        {u" *", zqRegex::Global, u"a b", 0, {u"a", u"b"}, "not again right after an occurrence"},
    };
    for (const Case& c : cases) {
        zqRegex regex;
        regex.SetExpression(c.pattern, c.options);
        kestrel::Array<kestrel::WideString> pieces;
        // The match gives only the first occurrence; with Global, GetSplitStrings goes on
        // searching the rest of the text by itself, so it can fail even after a successful Search.
        regex.Search(c.subject).GetSplitStrings(pieces, c.limit);
        EXPECT_EQ(plain(pieces), c.pieces) << c.why;
    }
}

TEST(Regex, SplittingWithGroupsKeepsTheirTextAsPieces) {
    struct Case {
        const char16_t* pattern;
        int options;
        const char16_t* subject;
        std::vector<std::u16string> pieces;
        const char* why;
    };
    // Multiline has no effect on these rows, as none of the patterns holds ^ or $. IgnoreCase is
    // what lets FROM match "From" in the first row.
    const int all = zqRegex::IgnoreCase | zqRegex::Global | zqRegex::Multiline;
    // Unlike GetSplitStrings, this form drops empty pieces: "," on "a,,b" gives "a" and "b" here,
    // where the other would keep an empty piece between them. The empty text therefore gives an
    // empty list and not one empty piece.
    const Case cases[] = {
        {u"(\\bSELECT\\b|\\bFROM\\b)", all, u"select a From t", {u"select", u" a ", u"From", u" t"},
         "each occurrence's group between the pieces, letter case as written"},
        {u"(,)", all, u",a,,b,", {u",", u"a", u",", u",", u"b", u","}, "empty pieces are dropped"},
        {u",", all, u"a,,b", {u"a", u"b"}, "no group: only the pieces between"},
        {u"(x)|(,)", all, u"a,b", {u"a", u",", u"b"}, "a group that took no part gives nothing"},
        {u"(,)", zqRegex::IgnoreCase, u"a,b,c", {u"a", u",", u"b,c"}, "without Global the first only"},
        {u"(,)", all, u"abc", {u"abc"}, "no occurrence: the whole text"},
        {u"(,)", all, u"", {}, "the empty text gives no piece"},
    };
    for (const Case& c : cases) {
        zqRegex regex;
        regex.SetExpression(c.pattern, c.options);
        kestrel::Array<kestrel::WideString> pieces;
        // The pieces come from Split here, not from Search, and there is no limit to pass.
        regex.Split(c.subject).GetSplitStringsEx(pieces);
        EXPECT_EQ(plain(pieces), c.pieces) << c.why;
    }
}

TEST(Regex, SubstitutionAndItsReplacementSyntax) {
    struct Case {
        const char16_t* pattern;
        const char16_t* replacement;
        int options;
        const char16_t* subject;
        const char16_t* result;
        const char* why;
    };
    // For x* on "abc" there is an empty occurrence at offsets 0, 1, 2 and 3, which gives four
    // dashes around three kept letters: "-a-b-c-". $0 and $& both stand for the whole occurrence.
    const Case cases[] = {
        {u"o", u"0", 0, u"foo", u"f0o", "the first occurrence only"},
        {u"o", u"0", zqRegex::Global, u"foo", u"f00", "every one with Global"},
        {u"(\\w+)@(\\w+)", u"$2 at $1 ($0, $&)", 0, u"ann@host", u"host at ann (ann@host, ann@host)", "groups"},
        {u"(a)", u"${1}1 $$1", 0, u"a", u"a1 $1", "braces end a number; $$ is one $"},
        {u"(?<who>\\w+)!", u"<${who}>", zqRegex::Global, u"hi! yo!", u"<hi> <yo>", "a named group"},
        {u"(a)|(b)", u"[$1]", zqRegex::Global, u"ab", u"[a][]", "a group that took no part gives nothing"},
        {u"x*", u"-", zqRegex::Global, u"abc", u"-a-b-c-", "empty occurrences, each place once"},
        {u"z", u"-", zqRegex::Global, u"", u"", "nothing to replace"},
        {u"a", u"\\1", 0, u"a", u"\\1", "a backslash stands for itself"},
    };
    for (const Case& c : cases) {
        zqRegex regex;
        regex.SetSubstitution(c.pattern, c.replacement, c.options);
        const kestrel::WideString result = regex.Substitute(c.subject);
        // The result is wrapped in a std::u16string because comparing two char16_t pointers would
        // compare addresses, not text.
        EXPECT_EQ(std::u16string(result.c_str()), c.result) << c.why;
    }
}

TEST(Regex, ABadReplacementFailsAndLeavesNoPattern) {
    // The position in each message is the offset of the offending $ in the replacement, counted
    // from 0: 2 for "ab$99999999999" and 1 for "a$". That long number does not fit in 32 bits, so
    // it must be refused as an unknown group and not wrap round to a small one that exists.
    const struct {
        const char16_t* replacement;
        const char16_t* message;
    } cases[] = {
        {u"$2", u"Invalid replacement \"$2\": the pattern has no such group at position 0"},
        {u"ab$99999999999", u"Invalid replacement \"ab$99999999999\": the pattern has no such group at position 2"},
        {u"${x}", u"Invalid replacement \"${x}\": the pattern has no group of that name at position 0"},
        {u"${1", u"Invalid replacement \"${1\": \"${\" needs a group and \"}\" at position 0"},
        {u"a$", u"Invalid replacement \"a$\": \"$\" must be followed by a group, \"&\" or \"$\" at position 1"},
    };
    for (const auto& c : cases) {
        zqRegex regex;
        // A working pattern is set first, so that the second check shows that the failed call
        // discards it as well. Neither the old "x" nor the new "(a)" may remain, although "(a)" on
        // its own would compile.
        regex.SetExpression(u"x", 0);
        EXPECT_EQ(failureOf([&] { regex.SetSubstitution(u"(a)", c.replacement, 0); }), c.message);
        EXPECT_EQ(failureOf([&] { regex.Substitute(u"a"); }), u"No regular expression has been set");
    }
}

// A match keeps the pattern it came from, so splitting after a new compile still splits by it.
TEST(Regex, AMatchOutlivesANewPattern) {
    zqRegex regex;
    regex.SetExpression(u",", zqRegex::Global);
    const zqRegex::Match match = regex.Search(u"a,b");
    // Splitting "a,b" by this new pattern would leave "a," as the first piece, so the expected "a"
    // and "b" can come only from the comma pattern held by the match.
    regex.SetExpression(u"b", 0);
    kestrel::Array<kestrel::WideString> pieces;
    match.GetSplitStrings(pieces, 0);
    EXPECT_EQ(plain(pieces), (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(Regex, MatchTellsWhereTheOccurrenceLies) {
    zqRegex regex;
    regex.SetExpression(u"b+", 0);
    const zqRegex::Match match = regex.Search(u"aabbbc");
    // The range is half open: the three b's lie at offsets 2, 3 and 4, and End is one past the
    // last, so End minus Start is the length 3.
    EXPECT_EQ(match.Start(), 2u);
    EXPECT_EQ(match.End(), 5u);
}

TEST(Regex, ABadPatternFailsAndLeavesNoPattern) {
    zqRegex regex;
    // The earlier pattern "a" would match the text searched below, so the second error proves that
    // a failed compile does not fall back to it.
    regex.SetExpression(u"a", 0);
    try {
        regex.SetExpression(u"a(b", 0);
        FAIL() << "compiled";
    } catch (const kestrel::Exception& e) {
        // rfind with start 0 returns 0 only if the message begins with this text. What follows the
        // colon, the reason for the refusal, is left open.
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
    // The inner and the outer repeat can share out a run of n letters in 2^(n-1) ways, and the b
    // after the run makes $ fail for each of them. With 5000 letters a backtracking search cannot
    // finish, so it must stop at a limit. Reporting "not found" at that point would be wrong, as
    // the search was never completed.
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

TEST(Regex, SplittingAndSubstitutionStopAtTheLimitsToo) {
    // The comma at offset 1 is matched by the second alternative before the run of a's is reached.
    // The first occurrence is therefore found cheaply, and only the search for the next one runs
    // into the limit.
    const std::u16string subject = u"x," + std::u16string(5000, u'a') + u"b";
    zqRegex regex;
    regex.SetSubstitution(u"(a+)+$|,", u"-", zqRegex::Global);
    EXPECT_EQ(failureOf([&] { regex.Substitute(subject.c_str()); })
                  .rfind(u"The regular expression \"(a+)+$|,\" needs too much work to search this text (", 0),
              0u);
    // SetSubstitution also sets the pattern for Search, so the same object serves both calls.
    const zqRegex::Match first = regex.Search(subject.c_str());
    ASSERT_TRUE(first.Found()) << "the comma comes first";
    kestrel::Array<kestrel::WideString> pieces;
    // The limit is met while looking for the second cut, so the error has to come out of
    // GetSplitStrings and must not be taken for the end of the text.
    EXPECT_EQ(failureOf([&] { first.GetSplitStrings(pieces, 0); })
                  .rfind(u"The regular expression \"(a+)+$|,\" needs too much work to search this text (", 0),
              0u);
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
        // Declared outside the guarded call so that the object outlives a failure in it and can be
        // examined afterwards.
        zqRegex regex;
        bool compiled = false;
        run([&] {
            regex.SetExpression(u"(\\w+)@(\\w+)\\.com", zqRegex::IgnoreCase);
            // Set between the two steps: if only Search fails, the pattern is still in place and
            // the check below must not run.
            compiled = true;
            EXPECT_TRUE(regex.Search(u"write to Someone@Example.com today").Found());
        });
        if (!compiled) {
            EXPECT_THROW(regex.Search(u"x"), kestrel::Exception) << "a failed compile leaves no pattern";
        }
    });
    EXPECT_GT(made, 2u);
}

// The same for a replacement, the strings of a match, splitting and substitution: each pass ends
// either with every result right or in a clean error.
TEST(Regex, EveryFailedAllocationOfTheResultsEndsInACleanError) {
    const std::uint64_t made = kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        // The results are declared outside the guarded call, while the regex and the match end
        // inside it, so the comparisons also show that the strings stay valid without them.
        kestrel::Array<kestrel::WideString> strings;
        kestrel::Array<kestrel::WideString> pieces;
        kestrel::WideString substituted;
        bool finished = false;
        run([&] {
            zqRegex regex;
            regex.SetSubstitution(u"(\\w+)@(?<host>\\w+)", u"$1 at ${host}", zqRegex::Global);
            const zqRegex::Match match = regex.Search(u"ann@host, bob@home");
            match.GetMatchingStrings(strings);
            match.GetSplitStrings(pieces, 0);
            substituted = regex.Substitute(u"ann@host, bob@home");
            finished = true;
        });
        // The contents are compared only when every step succeeded; after an error the lists may
        // be partly filled, and nothing is claimed about them.
        if (finished) {
            EXPECT_EQ(plain(strings), (std::vector<std::u16string>{u"ann@host", u"ann", u"host"}));
            // The text begins and ends with an occurrence, so an empty piece stands on both sides
            // of the ", " between them.
            EXPECT_EQ(plain(pieces), (std::vector<std::u16string>{u"", u", ", u""}));
            EXPECT_EQ(std::u16string(substituted.c_str()), u"ann at host, bob at home");
        }
    });
    EXPECT_GT(made, 5u);
}

}  // namespace
