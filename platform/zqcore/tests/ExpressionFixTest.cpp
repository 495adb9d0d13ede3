// zqExpressionFix: the first format's ELSEIF and ENDIF rewritten, and nothing else touched.
#include "zqcore/ExpressionFix.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::WideString;

// Runs a table of scripts through UpgradeVersion1Expressions in one call and compares each text
// with its expected form. The function works on the array in place, so a result is found at the
// index its case had. ELSEIF loses its second E and ENDIF gains a blank, and each other character
// has to come out unchanged. The result is then put through again to show that a second upgrade
// does no harm.
TEST(zqExpressionFix, RewritesTheFirstFormatsWordsAndNothingElse) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
        const char* proves;
    };
    // Most rows guard against a plain search and replace. In "1endif" the e counts as the number's
    // exponent, so no word endif is left, but in "1e5endif" the exponent already has its digit and
    // the word after it is rewritten. In "endif & endif" the first is rewritten and the second is
    // not, since the & ends the part that is read as code.
    const Case cases[] = {
        {u"if a then b := 1; elseif c then b := 2; endif;", u"if a then b := 1; elsif c then b := 2; end if;",
         "both words in one script"},
        {u"IF A THEN B; ELSEIF C THEN D; ELSEIF E THEN F; ENDIF", u"IF A THEN B; ELSIF C THEN D; ELSIF E THEN F; END IF",
         "every occurrence, capitals kept"},
        {u"ElseIf\tEndIf\r\nendIF", u"ElsIf\tEnd If\r\nend IF", "the case of each letter kept"},
        {u"if a then b; elsif c then d; end if;", u"if a then b; elsif c then d; end if;", "today's syntax stays"},
        {u"ELSEIF2 END_IF myendif endif_ _elseif", u"ELSEIF2 END_IF myendif endif_ _elseif", "only whole words"},
        {u"'endif' 'it''s endif' \"elseif\" \"a \\\" endif\"", u"'endif' 'it''s endif' \"elseif\" \"a \\\" endif\"",
         "strings of both kinds, with their quotes and escapes"},
        {u"// endif\nendif /* elseif */ elseif", u"// endif\nend if /* elseif */ elsif", "comments"},
        {u"%endif @elseif #endif @'endif' @::endif $(endif) $(!elseif)",
         u"%endif @elseif #endif @'endif' @::endif $(endif) $(!elseif)", "variables and macros"},
        {u"1endif 2.5endif .5e2 endif 1e5endif", u"1endif 2.5endif .5e2 end if 1e5end if",
         "an e after a number's digits is its exponent, and the number ends after it"},
        {u"a.endif(x)+elseif", u"a.end if(x)+elsif", "words between operators"},
        {u"\u00e9endif endif\u00e9", u"\u00e9endif endif\u00e9", "letters beyond ASCII are name letters"},
        {u"endif 'open endif", u"end if 'open endif", "a string left open runs to the end"},
        {u"elseif /* open endif", u"elsif /* open endif", "so does a comment"},
        {u"endif & endif", u"end if & endif", "a character the language refuses ends the code"},
        {u"", u"", "an empty text"},
    };
    kestrel::Array<WideString> texts;
    for (const Case& c : cases) {
        texts.add(WideString(c.text));
    }
    // One text more than there are cases, with no value set. It lands at the index equal to the
    // number of cases, where the check after the loop finds it.
    texts.add(WideString());
    zqExpressionFix::UpgradeVersion1Expressions(texts);
    // The loop runs over the cases and not over the texts, because the extra text at the end has
    // no row to compare with.
    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(kestrel::test::standardText(texts[i]), std::u16string(cases[i].expected)) << cases[i].proves;
    }
    EXPECT_TRUE(texts[static_cast<std::uint32_t>(std::size(cases))].isNull()) << "a null text stays null";

    // Upgraded once, a text is in today's syntax: a second pass changes nothing.
    kestrel::Array<WideString> again = texts;
    // Both "elsif" and "end if" must be left alone this time. A rewrite that took "end if" for a
    // word to change would show up here.
    zqExpressionFix::UpgradeVersion1Expressions(again);
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        EXPECT_EQ(kestrel::test::standardText(again[i]), kestrel::test::standardText(texts[i])) << i;
    }
}

}  // namespace
