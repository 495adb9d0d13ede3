// Tests of the text built-ins: lengths and codes, parts and searches, letter case, trimming,
// replacing, and the in-place edits of a property's text, as scripts see them.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::narrow;
using zqParserTest::Scripted;

class StringFunctions : public zqParserTest::ScriptFixture {
protected:
    void check(const Scripted* cases, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(run(cases[i].script), cases[i].result) << narrow(cases[i].script);
        }
    }
    template <std::size_t N>
    void check(const Scripted (&cases)[N]) {
        check(cases, N);
    }
};

TEST_F(StringFunctions, LengthsAndCharacterCodes) {
    const Scripted cases[] = {
        {u"strlength('abc') + stringlen('')", "3"},
        {u"asc('Ab') . ',' . asc('')", "65,0"},
        {u"asc(chr(65533))", "65533"},
        {u"chr(65.9) . chr(97)", "Aa"},  // the code cut toward zero
        {u"strlength(chr(0))", "0"},      // code 0 is one unit, and lengths stop at it
        {u"chr(65534)", "Invalid character code in chr function (65534)"},
        {u"chr(-1)", "Invalid character code in chr function (-1)"},
        // Values of theirs are all these do: refused as statements.
        {u"strlength('a'); 1", "line 1, Statement doesn't appear to do anything."},
        {u"toupper('a'); 1", "line 1, Statement doesn't appear to do anything."},
    };
    check(cases);
}

TEST_F(StringFunctions, SubstringCutsFromAStartThatCountsFromOne) {
    const Scripted cases[] = {
        {u"substring('abcdef', 3)", "cdef"},
        {u"substring('abcdef', 3, 2)", "cd"},
        {u"substring('abcdef', 3.9, 2.9)", "cd"},   // both cut toward zero
        {u"substring('abc', 2, 10)", "bc"},         // longer than the rest: the rest
        {u"'[' . substring('abc', 4) . ']'", "[]"},  // past the end
        {u"'[' . substring('abc', 1, 0) . ']'", "[]"},
        {u"'[' . substring('abc', 1, -3) . ']'", "[]"},
        {u"\nsubstring('abc', 0)", "line 2, Substring function: Illegal start position (0). Minimum value is 1."},
    };
    check(cases);
}

TEST_F(StringFunctions, FindingTheFirstAndTheLastOccurrence) {
    const Scripted cases[] = {
        {u"findsubstring('abcabc', 'bc')", "2"},
        {u"findsubstring('abcabc', 'bc', 3)", "5"},
        {u"findsubstring('abcabc', 'x')", "0"},
        {u"findsubstring('abcabc', '', 2)", "2"},   // the empty text is found where the search starts
        {u"findsubstring('abc', 'c', 4)", "0"},     // one past the end
        {u"findsubstring('abc', '', 4)", "0"},
        {u"findsubstring('xABc', 'abC', 1, true)", "2"},
        {u"findsubstring('xABc', 'abC', 1, false)", "0"},
        {u"findsubstring('\u00c9', '\u00e9', 1, true)", "0"},  // only A-Z fold
        {u"findsubstring('abc', 'a', 0)",
         "line 1, FindSubstring function: Illegal start position (0). Minimum value is 1."},
        {u"findlastsubstring('abcabc', 'bc')", "5"},
        {u"findlastsubstring('aaa', 'aa')", "2"},  // overlapping occurrences count
        {u"findlastsubstring('abc', 'x')", "0"},
        {u"findlastsubstring('abc', '')", "3"},
        {u"findlastsubstring('', '')", "0"},
        {u"findlastsubstring('aBcAbC', 'abc', true)", "4"},
    };
    check(cases);
}

TEST_F(StringFunctions, LetterCaseChangesOnlyTheBasicLatinLetters) {
    const Scripted cases[] = {
        {u"toupper('az AZ 09 [`{@')", "AZ AZ 09 [`{@"},
        {u"tolower('az AZ 09 [`{@')", "az az 09 [`{@"},
        // Accented letters and the sharp s stay as they are.
        {u"asc(toupper('\u00e9')) . ',' . asc(toupper('\u00df')) . ',' . asc(tolower('\u00c9'))", "233,223,201"},
        {u"'[' . toupper('') . ']'", "[]"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(StringFunctions, TrimOptionsChooseTheEndsAndTheInside) {
    const Scripted cases[] = {
        {u"'[' . trim('  a  b  ') . ']'", "[a  b]"},
        {u"'[' . trim('  a  b  ', 'I') . ']'", "[  a b  ]"},
        {u"'[' . trim('  a  b  ', 'lr') . ']'", "[a  b]"},
        {u"'[' . trim('  a  b  ', 'LRI') . ']'", "[a b]"},
        {u"'[' . trim('  a  b  ', 'L') . ']'", "[a  b  ]"},
        {u"'[' . trim('  a  b  ', '') . ']'", "[  a  b  ]"},  // no option set: unchanged
        {u"'[' . trim('    ', 'R') . ']'", "[]"},
        {u"'[' . trim('', 'Q') . ']'", "[]"},  // the options of the empty text are not read
        {u"trim('a', 'Q')", "Invalid option to trim() function: Q"},
        // The white space of the other scripts counts; a run keeps its first unit.
        {u"t := trim(chr(12288) . 'a' . chr(160) . chr(9) . 'b' . chr(8233), 'LRI'); strlength(t) . ',' . "
         u"asc(substring(t, 2, 1))",
         "3,160"},
        {u"asc(trim(chr(8203) . 'a'))", "8203"},  // a zero-width space is not white space
    };
    check(cases);
}

TEST_F(StringFunctions, StrreplaceReplacesFromTheLeftWithoutOverlap) {
    const Scripted cases[] = {
        {u"strreplace('aaaa', 'aa', 'b')", "bb"},
        {u"strreplace('aaaa', 'aa', 'b', 1)", "baa"},
        {u"strreplace('aaaa', 'aa', 'b', 0)", "aaaa"},
        {u"strreplace('aaaa', 'aa', 'b', -5)", "bb"},
        {u"strreplace('aaa', 'a', 'aa')", "aaaaaa"},  // a replacement is not searched again
        {u"'[' . strreplace('abc', 'abc', '') . ']'", "[]"},
        {u"strreplace('', '', 'x')", "line 1, cannot call strreplace() with an empty substring."},
        {u"\nstrreplace('a', 'a', 'b'); 1",
         "line 2, Statement doesn't appear to do anything. Try assigning the return value of the strreplace "
         "function. E.g.:\n  newname := strreplace(name, '-', '_');"},
    };
    check(cases);
}

TEST_F(StringFunctions, EditsChangeThePropertysTextInPlace) {
    const Scripted cases[] = {
        {u"s := 'abcdef'; strerase(s, 3); s", "ab"},
        {u"s := 'abcdef'; strerase(s, 3, 2); s", "abef"},
        {u"s := 'abcdef'; strerase(s, 3, 10); s", "ab"},
        {u"s := 'abcdef'; strerase(s, 3, 0); s", "abcdef"},
        {u"s := 'abcdef'; strerase(s, 3, -2); s", "ab"},
        {u"s := 'abcdef'; strerase(s, 7); s", "abcdef"},
        {u"s := 'abcdef'; strerase(s, 1.9, 1); s", "bcdef"},
        {u"s := 'abc'; strinsert(s, 4, 'de'); s", "abcde"},
        {u"s := 'abc'; strinsert(s, 1, '>'); s", ">abc"},
        {u"s := ''; strinsert(s, 1, 'x'); s", "x"},
        {u"s := 'abc'; stroverwrite(s, 3, 'xyz'); s", "abxyz"},
        {u"s := 'abcdef'; stroverwrite(s, 2, 'X'); s", "aXcdef"},
        {u"#local := 'abc'; strinsert(#local, 2, '-'); #local", "a-bc"},
        {u"@glob := 'abc'; strerase(@glob, 2, 1); @glob", "ac"},
    };
    check(cases);
}

// Every check comes before the edit: a refused call leaves the text as it was.
TEST_F(StringFunctions, ARefusedEditChangesNothing) {
    const struct {
        const char16_t* script;
        const char* result;
        const char* after;
    } cases[] = {
        {u"s := 'abc'; strinsert(s, 5, 'x'); 'ran'",
         "line 1, The index for strinsert for a string of length 3 must be between 1 and 4: found 5", "[abc]"},
        {u"s := 'abc'; stroverwrite(s, 4, 'x'); 'ran'",
         "line 1, The index for stroverwrite for a string of length 3 must be between 1 and 3: found 4", "[abc]"},
        {u"s := ''; stroverwrite(s, 1, 'x'); 'ran'",
         "line 1, The index for stroverwrite for a string of length 0 must be between 1 and 0: found 1", "[]"},
        {u"s := 'abc'; strerase(s, 0); 'ran'",
         "line 1, The starting index for strerase must be greater than or equal to 1: found 0", "[abc]"},
        {u"s := 'abc'; strerase(s, 0.5); 'ran'",  // a fraction under 1 too
         "line 1, The starting index for strerase must be greater than or equal to 1: found 0", "[abc]"},
        {u"s := 'abc'; strerase(s, -3); 'ran'",
         "line 1, The starting index for strerase must be greater than or equal to 1: found -3", "[abc]"},
        {u"s := 'abc'; strinsert(s, 0, 'x'); 'ran'",
         "line 1, The index for strinsert must be greater than or equal to 1: found 0", "[abc]"},
        {u"s := 'abc'; stroverwrite(s, -1, 'x'); 'ran'",
         "line 1, The starting index for stroverwrite must be greater than or equal to 1: found -1", "[abc]"},
        {u"s := 'abc'; strerase(s, 1, substring('a', 0)); 'ran'",
         "line 1, Substring function: Illegal start position (0). Minimum value is 1.", "[abc]"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
        EXPECT_EQ(zqParserTest::describe(*m_record, u"s"), std::string("StringValue") + each.after)
            << narrow(each.script);
    }
}

TEST_F(StringFunctions, EditsTakeElementZeroOfATextArrayAndRefuseOtherValues) {
    m_record->define(u"list", kestrel::StringArrayValue(), 0);
    m_record->define(u"number", kestrel::IntegerValue(5), 0);
    EXPECT_EQ(run(u"list := Array('abc', 'def'); strerase(list, 1, 1); strinsert(list, 1, '>'); list"), ">bc");
    EXPECT_EQ(zqParserTest::describe(*m_record, u"list"), "StringArrayValue[>bc,def]");
    const Scripted cases[] = {
        {u"empty := Array(); strerase(empty, 1); 'ran'", "line 1, strerase() property did not contain a string."},
        {u"strinsert(number, 1, 'x'); 'ran'", "line 1, strinsert() property did not contain a string."},
        {u"stroverwrite(number, 1, 'x'); 'ran'", "line 1, stroverwrite() property did not contain a string."},
        {u"strerase('abc', 1); 'ran'", "Direct property value modification is not supported for this type of expression."},
        {u"x := strerase(number, 1)",
         "line 1, Error, cannot evaluate a void expression as a value. You are probably trying to use a return "
         "value from a function that does not return a value."},
    };
    check(cases);
    EXPECT_EQ(zqParserTest::describe(*m_record, u"number"), "IntegerValue[5]");
}

}  // namespace
