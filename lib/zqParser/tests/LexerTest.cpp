// Tests of the KestrelScript lexers as every parse runs them: token kinds and texts of both lexers,
// keywords, positions, the lexical error texts, the identifier hints of the checking lexer, the input
// buffer, the token-name tables, the UTF-16 token text through the runtime's narrow messages, and
// failed allocations while lexing.
#include <gtest/gtest.h>

#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "RecognitionErrors.h"
#include "ReportingLexers.h"
#include "ScriptToken.h"
#include "TokenTypes.h"
#include "WideStringInputBuffer.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ScriptTokenScan.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::narrow;
using T = ScriptTokenTypes;
using C = CheckScriptTokenTypes;
using Messages = kestrel::Array<kestrel::WideString>;

// The type is a plain int so that one structure can hold tokens of both lexers, whose numberings
// are separate enumerations. The text stays in UTF-16 units, so lone surrogates can be compared.
struct Tok {
    int type;
    std::u16string text;
    bool operator==(const Tok& other) const { return type == other.type && text == other.text; }
};

// GoogleTest finds this function through the namespace of Tok, so it must stay in the same one;
// otherwise a failed comparison would print raw bytes.
void PrintTo(const Tok& token, std::ostream* out) { *out << token.type << ":\"" << narrow(token.text.c_str()) << '"'; }

// Both numbers count from one: the first character of a text is at 1:1.
struct Positioned {
    int line;
    int column;
    bool operator==(const Positioned& other) const { return line == other.line && column == other.column; }
};

void PrintTo(const Positioned& at, std::ostream* out) { *out << at.line << ':' << at.column; }

// What one lexer makes of a text: the tokens before EOF, the lexical error's text (empty when
// none), and what went to the message list.
struct Lexed {
    std::vector<Tok> tokens;
    // Runs parallel to tokens: the entry at an index is the place of the token at the same index.
    std::vector<Positioned> positions;
    std::string error;
    std::vector<std::string> messages;
    // Copied from the lexer, which sets it for reported errors. A lexical error is thrown instead
    // of reported, so it shows in error, not in messages.
    bool failed = false;
};

// The test's own record keeping; its failed allocations count as clean failures, so that the
// allocation loop finds only what the lexer does.
template <class Body>
void record(Body body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, 1);
    }
}

// The lexical error goes to `report` too, when one is given, as the facade records it.
template <class Lexer>
Lexed lex(const char16_t* text, ScriptReport* report = nullptr) {
    // The messages and the input are declared before the lexer that is given them, so they are
    // destroyed after it.
    Messages messages;
    WideStringInputBuffer input(text);
    Lexer lexer(input, messages);
    Lexed out;
    try {
        // The loop stops at EOF or when nextToken throws, and the tokens read before an error are
        // kept. The end is tested with the building lexer's constant for both lexers, so EOF must
        // have the same number in both enumerations.
        for (antlr::RefToken token = lexer.nextToken(); token->getType() != T::EOF_; token = lexer.nextToken()) {
            // Only the test's own copying is wrapped. A plain std::bad_alloc that comes out of
            // nextToken itself is not converted, and so still reaches the allocation loop as what
            // it is.
            record([&] {
                out.tokens.push_back({token->getType(), wideTokenText(token)});
                out.positions.push_back({token->getLine(), token->getColumn()});
            });
        }
    } catch (const antlr::TokenStreamRecognitionException& e) {
        record([&] { out.error = e.toString(); });
        if (report != nullptr) {
            report->error(e);
        }
    }
    record([&] {
        for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
            out.messages.push_back(narrow(messages[i].c_str()));
        }
    });
    out.failed = lexer.failed();
    return out;
}

Lexed building(const char16_t* text, ScriptReport* report = nullptr) {
    return lex<ReportingScriptLexer>(text, report);
}
Lexed checking(const char16_t* text) { return lex<ReportingCheckScriptLexer>(text); }

// ---- Tokens that both lexers deliver alike (the numbers of these kinds agree)

// The one-test name classes answer as the language's rule: "_" or a letter (A-Z folded, every
// unit from U+0080 to U+FFFE), then digits too; nothing past the end or at U+FFFF.
TEST(Lexer, NameClassesAnswerAsTheRuleOfNames) {
    // The range starts at -1, the value the input gives at its end, and runs through every UTF-16
    // unit. ASSERT stops at the first difference, which avoids thousands of failure lines.
    for (int c = -1; c <= 0xFFFF; ++c) {
        const bool start = c == '_' || scriptLexicon::isLetter(c);
        ASSERT_EQ(scriptLexicon::isNameStart(c), start) << c;
        ASSERT_EQ(scriptLexicon::isNameChar(c), start || scriptLexicon::isDigit(c)) << c;
    }
}

TEST(Lexer, BothLexersCutTheseTextsAlike) {
    struct Case {
        const char16_t* text;
        std::vector<Tok> tokens;
        const char* proves;
    };
    // The expected types are those of the building lexer and are compared with the output of both,
    // so only kinds numbered alike may be added here. In "1..5" the number takes the first point,
    // giving "1." and ".5", and no range arises; a range needs the spaces of "1 .. 5". The text
    // '''' is an opening quote, a doubled quote and a closing quote, so its content is a single
    // quote.
    const Case cases[] = {
        {u"", {}, "an empty text is EOF at once"},
        {u" \t\f\r\n\r /* c */ // line", {}, "only whitespace and comments"},
        {u"a\0b", {{T::IDENT, u"a"}}, "nothing after a U+0000 unit is read"},
        {u"1..5", {{T::NUMBER, u"1."}, {T::DOTNUMBER, u".5"}}, "a dot after digits is the decimal point"},
        {u"5. .5E-2 1.5E3 007 2e+10", {{T::NUMBER, u"5."}, {T::DOTNUMBER, u".5E-2"}, {T::NUMBER, u"1.5E3"},
                                     {T::NUMBER, u"007"}, {T::NUMBER, u"2e+10"}}, "numbers keep their text as written"},
        {u"a % b a%5", {{T::IDENT, u"a"}, {T::PERCENT, u"%"}, {T::IDENT, u"b"}, {T::IDENT, u"a"},
                        {T::PERCENT, u"%"}, {T::NUMBER, u"5"}}, "otherwise it is the modulo sign"},
        {u"IF If if", {{T::LITERAL_if, u"IF"}, {T::LITERAL_if, u"If"}, {T::LITERAL_if, u"if"}},
         "keywords ignore case and keep their text"},
        {u"'and' \"or\"", {{T::STRING, u"and"}, {T::CSTRING, u"or"}}, "strings are never keywords"},
        {u"'it''s' 'a\\n' ''''", {{T::STRING, u"it's"}, {T::STRING, u"a\\n"}, {T::STRING, u"'"}},
         "a doubled quote is one quote; a backslash is an ordinary character"},
        {u"\"a\\n\\\"\\\\\\0\\Q\"", {{T::CSTRING, u"a\\n\\\"\\\\\\0\\Q"}},
         "escapes stay raw, a capital escape letter included"},
        {u"\"x\" \"y\"", {{T::CSTRING, u"x"}, {T::CSTRING, u"y"}}, "adjacent strings stay apart"},
        {u"_a1 \u00e9t\u00e9 a\u00a0b", {{T::IDENT, u"_a1"}, {T::IDENT, u"\u00e9t\u00e9"}, {T::IDENT, u"a\u00a0b"}},
         "non-ASCII units, the no-break space too, are letters"},
        {u"\xD83D\xDE00x", {{T::IDENT, u"\xD83D\xDE00x"}}, "surrogate units are letters"},
        {u"!== != == = := += .= -= *= /= <= >= < >",
         {{T::NUMNOTEQUAL, u"!=="}, {T::NOTEQUAL, u"!="}, {T::NUMEQUAL, u"=="}, {T::EQUAL, u"="},
          {T::ASSIGN, u":="}, {T::PLUSASSIGN, u"+="}, {T::APPENDASSIGN, u".="}, {T::MINUSASSIGN, u"-="},
          {T::MULASSIGN, u"*="}, {T::DIVASSIGN, u"/="}, {T::LESSEQ, u"<="}, {T::GREATEREQ, u">="},
          {T::LESS, u"<"}, {T::GREATER, u">"}},
         "operators of one to three characters"},
        {u"++--+-*/.$:?;,()[]", {{T::INCR, u"++"}, {T::DECR, u"--"}, {T::PLUS, u"+"}, {T::MINUS, u"-"},
                                 {T::STAR, u"*"}, {T::SLASH, u"/"}, {T::DOT, u"."}, {T::DOLLAR, u"$"},
                                 {T::COLON, u":"}, {T::QUESTION, u"?"}, {T::SEMI, u";"}, {T::COMMA, u","},
                                 {T::LPAREN, u"("}, {T::RPAREN, u")"}, {T::LBRACKET, u"["}, {T::RBRACKET, u"]"}},
         "single characters"},
        {u"a/**/b/* x * / y */c//d\ne", {{T::IDENT, u"a"}, {T::IDENT, u"b"}, {T::IDENT, u"c"}, {T::IDENT, u"e"}},
         "comments end at */ and at the line break"},
        {u"true FALSE foreach", {{T::LITERAL_true, u"true"}, {T::LITERAL_false, u"FALSE"},
                                 {T::LITERAL_foreach, u"foreach"}}, "keywords numbered alike"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(building(c.text).tokens, c.tokens) << c.proves;
        EXPECT_EQ(checking(c.text).tokens, c.tokens) << c.proves;
        EXPECT_EQ(building(c.text).error, "") << c.proves;
    }
}

// ---- Where the two lexers differ

TEST(Lexer, TheLexersDifferInSigilsMacrosAndNumbering) {
    // Two lists of expected tokens, because here the texts or the type numbers differ between the
    // lexers even where the cuts fall in the same places.
    struct Case {
        const char16_t* text;
        std::vector<Tok> building;
        std::vector<Tok> checking;
        const char* proves;
    };
    // The checking lexer keeps the sigil in the text but drops the quotes, so @'my prop' becomes
    // "@my prop" there and "my prop" when building. It also has no separate kind for "#" names and
    // delivers them as local names with their "#". A sigil before a keyword makes a name, so %end
    // is a variable in both.
    const Case cases[] = {
        {u"a%b %end", {{T::IDENT, u"a"}, {T::LOCALIDENT, u"b"}, {T::LOCALIDENT, u"end"}},
         {{C::IDENT, u"a"}, {C::LOCALIDENT, u"%b"}, {C::LOCALIDENT, u"%end"}},
         "a percent sign before a name is a variable, never a keyword"},
        {u"@x %y #z", {{T::GLOBALIDENT, u"x"}, {T::LOCALIDENT, u"y"}, {T::SCRIPTIDENT, u"z"}},
         {{C::GLOBALIDENT, u"@x"}, {C::LOCALIDENT, u"%y"}, {C::LOCALIDENT, u"#z"}},
         "the building lexer drops the sigil; \"#\" is script-local there"},
        {u"@'my prop' %'it''s'", {{T::GLOBALIDENT, u"my prop"}, {T::LOCALIDENT, u"it's"}},
         {{C::GLOBALIDENT, u"@my prop"}, {C::LOCALIDENT, u"%it's"}}, "quoted names drop their quotes"},
        {u"@:: @::a_1 @:x", {{T::GLOBALIDENT, u"::"}, {T::GLOBALIDENT, u"::a_1"}, {T::AT, u"@"}, {T::COLON, u":"},
                             {T::IDENT, u"x"}},
         {{C::GLOBALIDENT, u"@::"}, {C::GLOBALIDENT, u"@::a_1"}, {C::AT, u"@"}, {C::COLON, u":"}, {C::IDENT, u"x"}},
         "a global name may begin with ::, a lone @ is AT"},
        {u"@1 @if", {{T::AT, u"@"}, {T::NUMBER, u"1"}, {T::GLOBALIDENT, u"if"}},
         {{C::AT, u"@"}, {C::NUMBER, u"1"}, {C::GLOBALIDENT, u"@if"}}, "a name never starts with a digit"},
        {u"$(a_b) $ (", {{T::MACRO, u"$(a_b)"}, {T::DOLLAR, u"$"}, {T::LPAREN, u"("}},
         {{C::MACRO, u"$(a_b)"}, {C::DOLLAR, u"$"}, {C::LPAREN, u"("}}, "macros keep their text"},
        {u"1 .. 5", {{T::NUMBER, u"1"}, {T::RANGE, u".."}, {T::NUMBER, u"5"}},
         {{C::NUMBER, u"1"}, {C::RANGE, u".."}, {C::NUMBER, u"5"}}, "RANGE is 67 when building, 66 when checking"},
        {u"for in reverse loop", {{T::LITERAL_for, u"for"}, {T::LITERAL_in, u"in"}, {T::LITERAL_reverse, u"reverse"},
                                  {T::LITERAL_loop, u"loop"}},
         {{C::LITERAL_for, u"for"}, {C::LITERAL_in, u"in"}, {C::LITERAL_reverse, u"reverse"},
          {C::LITERAL_loop, u"loop"}},
         "the loop keywords are numbered differently"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(building(c.text).tokens, c.building) << c.proves;
        EXPECT_EQ(checking(c.text).tokens, c.checking) << c.proves;
    }
    // These pin the numbers themselves. A constant of one enumeration must not be compared with a
    // token of the other lexer for such kinds: the same range sign is 67 in one and 66 in the
    // other.
    EXPECT_EQ(T::RANGE, 67);
    EXPECT_EQ(C::RANGE, 66);
    EXPECT_EQ(T::MACRO, 82);
    EXPECT_EQ(C::MACRO, 73);
}

TEST(Lexer, OnlyTheCheckingLexerTakesSpacedAndExtendedMacros) {
    // The checking lexer accepts a space inside a macro name and the extra characters of the
    // second form, and keeps the whole text with its parentheses as one token.
    EXPECT_EQ(checking(u"$(a b) $(!-{x}_1 !)").tokens,
              (std::vector<Tok>{{C::MACRO, u"$(a b)"}, {C::MACRO, u"$(!-{x}_1 !)"}}));
    // The error is at the unit that does not fit: in "$(a b)" the dollar, the parenthesis and the
    // letter take columns 1 to 3, so the space is at column 4. The building lexer has by then
    // accepted "a" as the name and can only go on with the closing parenthesis.
    EXPECT_EQ(building(u"$(a b)").error, "line 1:4: expecting ')', found ' '");
    EXPECT_EQ(building(u"$(!-{x})").error, "line 1:3: unexpected char: '!'");
    EXPECT_EQ(checking(u"$( a)").error, "line 1:3: unexpected char: ' '") << "a name begins with no space";
}

// ---- Positions

TEST(Lexer, TokensRecordTheLineAndColumnOfTheirFirstCharacter) {
    struct Case {
        const char16_t* text;
        std::vector<Positioned> positions;
        const char* proves;
    };
    // Tab stops are at columns 1, 9, 17 and 25. In the second text "c" is at 9, the first tab
    // after it moves from 10 to 17 and the next one to 25. A line break inside a token or a
    // comment resets the column as well: after the string over two lines, "two'" takes columns 1
    // to 4 and the space column 5, so x is at 6.
    const Case cases[] = {
        {u"\tx", {{1, 9}}, "a tab at the start of a line moves to column 9"},
        {u"ab\tc\t\td", {{1, 1}, {1, 9}, {1, 25}}, "tabs go to the next stop of width 8"},
        {u"1234567\tx", {{1, 1}, {1, 9}}, "a tab in column 8 moves one column"},
        {u"a\r\nb\rc\nd", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, "CR LF counts once; lone CR and LF count too"},
        {u"'one\r\ntwo' x", {{1, 1}, {2, 6}}, "a string over two lines leaves the next token a line on"},
        {u"/* a\n\n */ x // y\r\nz", {{3, 5}, {4, 1}}, "line breaks in comments are counted"},
        {u"\"a\rb\" x", {{1, 1}, {2, 4}}, "a line break inside a double-quoted string"},
        {u"  @x", {{1, 3}}, "a variable starts at its sigil"},
        {u"a    b c", {{1, 1}, {1, 6}, {1, 8}}, "a run of spaces moves one column for each space"},
        {u"   \t x", {{1, 10}}, "spaces before a tab leave the tab its stop"},
        {u"a \f \f b", {{1, 1}, {1, 7}}, "form feeds among spaces move one column each"},
        {u"x   \r\n   y  ", {{1, 1}, {2, 4}}, "spaces before a line break and at the start of the next line"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(building(c.text).positions, c.positions) << c.proves;
        EXPECT_EQ(checking(c.text).positions, c.positions) << c.proves;
    }
}

// Names, digits, string bodies and comments are taken a run of units at a time: each run must end
// where the rule's own test ends it, and a tab inside must still move to its tab stop.
TEST(Lexer, RunsOfUnitsEndWhereTheirRulesDoAndKeepTabStops) {
    struct Case {
        const char16_t* text;
        std::vector<Tok> tokens;
        std::vector<Positioned> positions;
        const char* proves;
    };
    // A run that counted its units as columns would go wrong at a tab. In 'a TAB b' the tab stands
    // at column 3 and moves to 9, so b is at 9, the closing quote at 10 and x at 12. The block
    // comment works the same way: its tab at column 5 moves to 9, which puts z at 19.
    const Case cases[] = {
        {u"ab\tcd", {{T::IDENT, u"ab"}, {T::IDENT, u"cd"}}, {{1, 1}, {1, 9}}, "a name ends at a tab"},
        {u"'a\tb' x", {{T::STRING, u"a\tb"}, {T::IDENT, u"x"}}, {{1, 1}, {1, 12}}, "a tab inside a string"},
        {u"\"q\\n\tr\" y", {{T::CSTRING, u"q\\n\tr"}, {T::IDENT, u"y"}}, {{1, 1}, {1, 12}},
         "an escape and a tab inside a double-quoted string"},
        {u"/* a\tb ** c */ z", {{T::IDENT, u"z"}}, {{1, 19}}, "stars and a tab inside a block comment"},
        {u"// x\ty\r\nw", {{T::IDENT, u"w"}}, {{2, 1}}, "a line comment ends at its line break"},
        {u"12345.678e+9 ABC_def9", {{T::NUMBER, u"12345.678e+9"}, {T::IDENT, u"ABC_def9"}}, {{1, 1}, {1, 14}},
         "digit runs around the point and the exponent; a name keeps its case"},
        {u"'it''s\r\nok' v", {{T::STRING, u"it's\r\nok"}, {T::IDENT, u"v"}}, {{1, 1}, {2, 5}},
         "a doubled quote and a line break end runs inside a string"},
        {u"name\u00e9\ufffe x", {{T::IDENT, u"name\u00e9\ufffe"}, {T::IDENT, u"x"}}, {{1, 1}, {1, 8}},
         "units above U+007F are name characters up to U+FFFE"},
        {u"1..5 a.b", {{T::NUMBER, u"1."}, {T::DOTNUMBER, u".5"}, {T::IDENT, u"a"}, {T::DOT, u"."}, {T::IDENT, u"b"}},
         {{1, 1}, {1, 3}, {1, 6}, {1, 7}, {1, 8}}, "a digit run ends at a point"},
    };
    for (const Case& c : cases) {
        const Lexed lexed = building(c.text);
        // The error is checked first because a lexical error cuts the token list short, and the
        // differences that follow would otherwise be hard to read.
        EXPECT_EQ(lexed.error, "") << c.proves;
        EXPECT_EQ(lexed.tokens, c.tokens) << c.proves;
        EXPECT_EQ(lexed.positions, c.positions) << c.proves;
    }
    // A run that stops before a unit its rule refuses leaves the error at that unit.
    EXPECT_EQ(building(u"$(a b)").error, "line 1:4: expecting ')', found ' '");
    // The checking lexer takes spaces in a macro name but no tabs, so the name run goes over the
    // space at column 4 and stops at the tab in column 6.
    EXPECT_EQ(checking(u"$(a b\tc)").error, "line 1:6: expecting ')', found 0x09");
    EXPECT_EQ(building(u"'abc\x01'").error, "line 1:5: expecting ''', found 0x01");
    // A letter directly after digits is no error: the number ends and a name begins, without a
    // space between them.
    EXPECT_EQ(building(u"x := 12\u00e9").error, "");
}

// ---- The lexicon's scan, which the editor colours by, splits valid texts as the lexers do

// The kind of scan token that a token of the building lexer is.
scriptLexicon::TokenKind scanKind(const Tok& token) {
    using K = scriptLexicon::TokenKind;
    // The kind is read from the type wherever possible, because the building lexer has removed the
    // sigils and quotes: the text of %b is just "b" and would pass for a plain name.
    switch (token.type) {
    case T::STRING: return K::SingleQuoted;
    case T::CSTRING: return K::DoubleQuoted;
    case T::NUMBER:
    case T::DOTNUMBER: return K::Number;
    case T::GLOBALIDENT: return K::GlobalName;
    case T::LOCALIDENT: return K::PercentName;
    case T::SCRIPTIDENT: return K::HashName;
    case T::MACRO: return K::Macro;
    // Keywords have many types of their own but start like names, so the first character decides
    // between names and operators. Looking at it needs a text that is not empty; an empty string
    // literal never gets here, since the string types are handled above.
    default: return scriptLexicon::isNameStart(token.text.at(0)) ? K::Name : K::Operator;
    }
}

TEST(Lexer, TheLexiconsScanStartsEveryTokenWhereTheLexersDoAndOfTheSameKind) {
    // New texts must be valid for the building lexer and must contain no tab, because the offsets
    // below are worked out as if each character took one column.
    const char16_t* texts[] = {
        u"IF @Total > 1.5e3 THEN // limit\n  #count := substr(\"a\\\"b\", 'it''s', %x, $(mymacro)) + .5;\nEND IF;",
        u"/* two\r\nlines */ x := Length(@'my prop') and y or @::root;",
        u"for i in 1 .. 10 loop s .= 'a'; end loop; a != b; a !== b; a == b; a <= b >= c; x++; y--;",
        u"z += 1; w -= 2; v *= 3; u /= 4; x := [1, 2]; y := x[0] ? 1 : 2; \u00e9toile := 5e+2 + 7E-1;",
        u"a % b %'q r' #'s' 1..5 $ a*b/c-d=e<f",
        u"\"line\nbreak\" 'another\r\nline'\rnext//\r\n/**/x",
        u"x := 1; /** doc * **/ y := 2; // to the end",
    };
    for (const char16_t* text : texts) {
        const std::u16string source(text);
        const Lexed lexed = building(text);
        // After a lexical error the rest of the tokens would be missing and the comparison
        // meaningless, so the test stops here.
        ASSERT_TRUE(lexed.error.empty()) << narrow(text) << ": " << lexed.error;

        // Token offsets from their lines and columns (no tabs here): lines break at CR LF, CR or LF.
        std::vector<std::size_t> lineStarts{0};
        for (std::size_t i = 0; i < source.size(); ++i) {
            // The CR of a CR LF pair is passed over and its LF starts the new line, so the pair
            // counts once: in "a\r\nb" only index 2 adds a start, at 3. The size is tested before
            // the next unit is read, so a CR at the very end stays within bounds.
            if (source[i] == u'\n' || (source[i] == u'\r' && (i + 1 == source.size() || source[i + 1] != u'\n'))) {
                lineStarts.push_back(i + 1);
            }
        }
        std::vector<std::pair<std::size_t, scriptLexicon::TokenKind>> expected;
        for (std::size_t i = 0; i < lexed.tokens.size(); ++i) {
            const Positioned& at = lexed.positions[i];
            expected.emplace_back(lineStarts.at(static_cast<std::size_t>(at.line - 1)) + static_cast<std::size_t>(at.column - 1),
                                  scanKind(lexed.tokens[i]));
        }

        std::vector<std::pair<std::size_t, scriptLexicon::TokenKind>> scanned;
        scriptLexicon::TokenScan<char16_t>(source.data(), source.size())
            .run([&](scriptLexicon::TokenKind kind, std::size_t start, std::size_t) {
                using K = scriptLexicon::TokenKind;
                // The scan hands over spaces and comments too, while the lexers drop them, so they
                // are left out before the lists are compared. The third argument goes unused,
                // since only starts and kinds are matched.
                if (kind != K::Space && kind != K::BlockComment && kind != K::LineComment) {
                    scanned.emplace_back(start, kind);
                }
            });
        EXPECT_EQ(scanned, expected) << narrow(text);
    }
}

TEST(Lexer, EndOfInputGivesEofAgainOnEveryCall) {
    Messages messages;
    WideStringInputBuffer input(u"x ");
    ReportingScriptLexer lexer(input, messages);
    EXPECT_EQ(lexer.nextToken()->getType(), T::IDENT);
    // The text "x " ends after column 2, so EOF is at column 3. Asking again must not move the
    // position or fail, since a caller may look past the end more than once.
    for (int i = 0; i < 3; ++i) {
        const antlr::RefToken eof = lexer.nextToken();
        EXPECT_EQ(eof->getType(), T::EOF_);
        EXPECT_EQ(eof->getColumn(), 3);
    }
}

// ---- Lexical errors

TEST(Lexer, LexicalErrorsCarryThePositionAndTheCharacter) {
    struct Case {
        const char16_t* text;
        const char* error;
        const char* proves;
    };
    const Case cases[] = {
        {u"a := 1;\n\n    x !b", "line 3:7: unexpected char: '!'", "an exclamation mark alone"},
        {u"a\vb", "line 1:2: unexpected char: 0x0B", "a vertical tab shows in hexadecimal"},
        {u"#", "line 1:1: unexpected char: '#'", "a lone #"},
        {u"# x", "line 1:1: unexpected char: '#'", "# before a space"},
        {u"2e ", "line 1:3: unexpected char: ' '", "an exponent must be complete"},
        {u"2e+", "line 1:4: unexpected char: EOF", "an exponent cut at the end"},
        {u"1EX", "line 1:3: unexpected char: 'X'", "the character shows as written"},
        {u"&|^~{}`\\", "line 1:1: unexpected char: '&'", "characters of no token"},
        {u"x \x7f", "line 1:3: unexpected char: 0x7F", "DEL belongs to no class"},
        {u"x \xffff", "line 1:3: unexpected char: 0xFFFF", "U+FFFF shows whole, not cut to a byte"},
        {u"'abc", "line 1:5: expecting ''', found EOF", "an unclosed single-quoted string"},
        {u"'a\x01'", "line 1:3: expecting ''', found 0x01", "a control character ends a string"},
        {u"\"abc", "line 1:5: expecting '\"', found EOF", "an unclosed double-quoted string"},
        {u"\"a\\'\"", "line 1:4: unexpected char: '''", "a backslash before a single quote"},
        {u"\"\\8\"", "line 1:3: unexpected char: '8'", "a backslash before 8"},
        {u"\"\\\n\"", "line 1:3: unexpected char: 0x0A", "a backslash before a line break"},
        {u"/* open", "line 1:8: expecting '*', found EOF", "a block comment without its end"},
        {u"/* a \x01 */", "line 1:6: expecting '*', found 0x01", "a control character ends a block comment"},
        {u"$(", "line 1:3: unexpected char: EOF", "a macro without a name"},
        {u"$(a", "line 1:4: expecting ')', found EOF", "a macro without its parenthesis"},
        {u"x // \xffff\n!", "line 2:1: unexpected char: '!'", "a line comment takes any unit"},
    };
    for (const Case& c : cases) {
        const Lexed lexed = building(c.text);
        EXPECT_EQ(lexed.error, c.error) << c.proves;
        // The same text is expected from the checking lexer, so the cases must avoid constructs
        // where the two lexers differ.
        EXPECT_EQ(checking(c.text).error, c.error) << c.proves;
        EXPECT_TRUE(lexed.messages.empty()) << "lexical errors leave nextToken, they are not reported";
    }
}

// ---- Keyword hints of the checking lexer

TEST(Lexer, TheCheckingLexerHintsAtElseifAndEndif) {
    struct Case {
        const char16_t* text;
        std::vector<std::string> messages;
        const char* proves;
    };
    // The hint names the identifier in capitals however the script spells it, so "ElseIf" gives
    // this same text.
    const std::string elseif = "Found identifier 'ELSEIF', perhaps you meant 'ELSIF'?";
    const std::string endif = "Found identifier 'ENDIF', perhaps you meant 'END IF'?";
    // Only a whole plain identifier counts. ELSEIF2 is longer, END_IF is spelled differently, and
    // the sigils and quotes in %elseif, 'endif' and #endif make them variables or strings.
    const Case cases[] = {
        {u"ElseIf := 1;", {elseif}, "ELSEIF in any case"},
        {u"endif ENDIF", {endif, endif}, "ENDIF, once per identifier"},
        {u"ELSEIF2 END_IF %elseif 'endif' #endif", {}, "not the whole text, or not an identifier"},
        {u"elsif ELSIF", {}, "the keyword itself"},
    };
    for (const Case& c : cases) {
        const Lexed checked = checking(c.text);
        EXPECT_EQ(checked.messages, c.messages) << c.proves;
        EXPECT_FALSE(checked.failed) << "a hint is no error: " << c.proves;
        EXPECT_TRUE(building(c.text).messages.empty()) << "the building lexer gives no hints: " << c.proves;
    }
    // The hint does not repair the script: the token remains an identifier with the spelling of
    // the text.
    EXPECT_EQ(checking(u"ElseIf").tokens, (std::vector<Tok>{{C::IDENT, u"ElseIf"}}));
}

// ---- Reporting

TEST(Lexer, ReportedErrorsMarkTheParseAsFailedWarningsDoNot) {
    Messages messages;
    // The input is empty because no token is read; the test calls the reporting methods directly,
    // as a parser would.
    WideStringInputBuffer input(u"");
    ReportingCheckScriptLexer lexer(input, messages);
    lexer.reportWarning("a hint");
    EXPECT_FALSE(lexer.failed());
    lexer.reportError(antlr::RecognitionException("unexpected token: then", "", 1, 9));
    lexer.reportError("line 2, a text");
    EXPECT_TRUE(lexer.failed());
    // The size is asserted, not just expected, because the lines below index all three messages.
    ASSERT_EQ(messages.getSize(), 3u);
    EXPECT_EQ(narrow(messages[0].c_str()), "a hint");
    EXPECT_EQ(narrow(messages[1].c_str()), "line 1:9: unexpected token: then");
    EXPECT_EQ(narrow(messages[2].c_str()), "line 2, a text");
}

// A message that the runtime builds around a token's narrow text comes back as the token's units,
// lone surrogates included.
TEST(Lexer, TokenTextSurvivesTheRuntimesNarrowMessages) {
    // The text has a lone high surrogate, a letter beyond ASCII and a complete surrogate pair. All
    // of these units count as letters, so the lexer delivers one identifier.
    const char16_t text[] = u"\xD800\u00e9\xD83D\xDE00z";
    Messages messages;
    WideStringInputBuffer input(text);
    ReportingScriptLexer lexer(input, messages);
    const antlr::RefToken token = lexer.nextToken();
    ASSERT_EQ(token->getType(), T::IDENT);
    EXPECT_EQ(wideTokenText(token), std::u16string(text));
    lexer.reportError("found '" + token->getText() + "'");
    ASSERT_EQ(messages.getSize(), 1u);
    // The comparison is made on wide units, because the lone surrogate has to come back as the
    // same unit and a narrow form could hide its loss.
    EXPECT_EQ(std::u16string(messages[0].c_str()), u"found '" + std::u16string(text) + u"'");
}

// ---- Input buffer

TEST(Lexer, TheInputBufferEndsAtTheFirstZeroUnitOrANullText) {
    WideStringInputBuffer none(nullptr);
    EXPECT_EQ(none.getChar(), -1);
    // The unit 0xFFFF must be read as 65535 and not as -1, or it would be taken for the end. The
    // zero before 'b' is the real end, so 'b' is never delivered.
    const char16_t text[] = {u'a', 0xFFFF, 0, u'b', 0};
    WideStringInputBuffer buffer(text);
    EXPECT_EQ(buffer.getChar(), 'a');
    EXPECT_EQ(buffer.getChar(), 0xFFFF) << "units are unsigned";
    EXPECT_EQ(buffer.getChar(), -1);
    EXPECT_EQ(buffer.getChar(), -1) << "and stays at the end";
}

// The runtime's own buffer over the same units: its queue, filled through getChar alone, is what
// the buffer's looks in place must answer like.
class QueuedUnits final : public antlr::InputBuffer {
public:
    explicit QueuedUnits(const char16_t* text) : m_units(text) {}
    // Only the source of units is replaced. Looking ahead, consuming, marking and rewinding stay
    // those of the runtime's base class, which makes this the reference for the comparison.
    int getChar() override { return m_units.getChar(); }

private:
    WideStringInputBuffer m_units;
};

// A run of looks and consumes ("1", "2", "3": LA(i); "c": consume; "m": mark; "r": rewind to the
// last mark), answered by both buffers; the looks' answers joined by spaces.
template <class Buffer>
std::string looks(const char16_t* text, const std::string& steps) {
    // Both buffer types run the same steps on a fresh buffer, so equal answers mean equal
    // behaviour. Only looks leave a trace in the result; a wrong consume or rewind shows at the
    // next look.
    Buffer buffer(text);
    std::string answers;
    std::vector<unsigned int> marks;
    for (const char step : steps) {
        if (step >= '1' && step <= '3') {
            answers += std::to_string(buffer.LA(static_cast<unsigned int>(step - '0'))) + " ";
        } else if (step == 'c') {
            buffer.consume();
        } else if (step == 'm') {
            marks.push_back(buffer.mark());
        } else if (step == 'r') {
            // Marks are undone in reverse order, the latest first. A step "r" therefore needs an
            // earlier "m" that has not been rewound yet, because back() on an empty vector is
            // undefined.
            buffer.rewind(marks.back());
            marks.pop_back();
        }
    }
    return answers;
}

TEST(Lexer, TheInputBufferLooksAsTheRuntimesQueueDoes) {
    // Six units come before the zero, among them 0xFFFF and a lone surrogate, so steps that go
    // further also test the answers past the end. The 'x' after the zero must never appear.
    const char16_t text[] = {u'a', u'B', 0xFFFF, u'\t', 0xD800, u'z', 0, u'x', 0};
    const struct Case {
        const char* steps;
        const char* what;
    } cases[] = {
        {"1c1c1c1c1c1c1c1c1", "one look and one consume at a time, past the end"},
        {"321c2c3c1", "looks further ahead than the next unit"},
        {"cc1", "consumes before any look are dropped"},
        {"1cc1", "a consume beyond the one unit looked at is dropped"},
        {"3ccc1ccccc1", "consumes up to the units looked at count, the rest are dropped"},
        {"3c1c1c1c1c1c1c1c1", "the end answers -1 again"},
        {"1m1c1c1r1c1", "a rewind goes back to the mark"},
        {"1mccccc1r1", "while a mark is held no consume is dropped"},
        {"1m1c1m1c1r1r1c1", "marks nest"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(looks<WideStringInputBuffer>(text, each.steps), looks<QueuedUnits>(text, each.steps))
            << each.what << ": " << each.steps;
    }
    // A long run of steps chosen by a fixed sequence, without marks.
    std::string steps;
    unsigned int state = 7;
    for (int i = 0; i < 400; ++i) {
        // A fixed start value makes every run take the same steps, so a failure can be repeated.
        // The multiplication is meant to wrap, which is well defined for unsigned numbers.
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods. With "c" twice among the five characters, about two steps in five consume, so
        // the run of 400 goes well past the end of the short text.
        steps += "123cc"[(state >> 16) % 5];
    }
    EXPECT_EQ(looks<WideStringInputBuffer>(text, steps), looks<QueuedUnits>(text, steps));
    // A null text behaves as an empty one: each look gives -1, and consuming in between changes
    // nothing. The trailing space belongs to the format, since one follows every answer.
    EXPECT_EQ(looks<WideStringInputBuffer>(nullptr, "1c2c3"), "-1 -1 -1 ");
}

// ---- Token names

TEST(Lexer, TokenNameTablesNameEveryNumberFrom0To88) {
    for (int n = 0; n < kTokenNameCount; ++n) {
        EXPECT_NE(tokenName(kScriptTokenNames, n), nullptr) << n;
        EXPECT_NE(tokenName(kCheckScriptTokenNames, n), nullptr) << n;
    }
    // The last valid number is 88, so 89 is the first one past the tables and -1 the nearest below
    // them. Both give a null pointer, which a caller must check before it uses the name.
    EXPECT_EQ(tokenName(kScriptTokenNames, 89), nullptr);
    EXPECT_EQ(tokenName(kCheckScriptTokenNames, -1), nullptr);
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::SEMI), "a semicolon (;)");
    // Numbers without a token of their own have a placeholder made of the number, which keeps the
    // tables free of gaps.
    EXPECT_STREQ(tokenName(kScriptTokenNames, 0), "<0>");
    EXPECT_STREQ(tokenName(kScriptTokenNames, 2), "<2>");
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::LITERAL_if), "\"if\"");
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::LITERAL_loop), "\"loop\"");
    EXPECT_STREQ(tokenName(kCheckScriptTokenNames, C::LITERAL_loop), "\"loop\"");
    // The same name is found under 67 in one table and 66 in the other, so a number must be looked
    // up in the table of the lexer that produced it.
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::RANGE), "a range (..)");
    EXPECT_STREQ(tokenName(kCheckScriptTokenNames, C::RANGE), "a range (..)");
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::MACRO), "an unexpanded macro");
    EXPECT_STREQ(tokenName(kCheckScriptTokenNames, C::MACRO), "an unexpanded macro");
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::AT), "an at-sign sign (@)");
    EXPECT_STREQ(tokenName(kCheckScriptTokenNames, C::AT), "an at-sign sign (@)");
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::LOCALIDENT), "a local identifier");
    EXPECT_STREQ(tokenName(kCheckScriptTokenNames, C::LOCALIDENT), "an local identifier");
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::SCRIPTIDENT), "a script local identifier");
    EXPECT_STREQ(tokenName(kCheckScriptTokenNames, C::SCRIPTIDENT), "a script local indentifier");
    EXPECT_STREQ(tokenName(kScriptTokenNames, T::LITERAL_foreach), "\"foreach\"");
    EXPECT_STREQ(tokenName(kScriptTokenNames, 88), "a comment");
}

// ---- Failed allocations

// A script with every kind of token and a lexical error at its end, lexed by both lexers with each
// allocation failing in turn, the error recorded as the facade records it: every pass ends in the
// lexers' result or a clean memory failure.
TEST(Lexer, EveryFailedAllocationEndsInACleanError) {
    const char16_t* const script =
        u"if @'a b' >= %x then #y := \"q\\n\" . 'it''s'; /* c */ end if; // d\r\n"
        u"for i in 1 .. 5.5e-1 loop $(m) ++ ElseIf; end loop; \u00e9 !";
    // The expected results are made before any allocation is made to fail, so they are what the
    // passes without a failure have to match.
    const Lexed expectedBuilding = building(script);
    const Lexed expectedChecking = checking(script);
    // These two assertions guard the script itself: it must lex up to the final "!" and give
    // exactly one hint, for ElseIf. If an edit broke either, the loop below would test less than
    // intended.
    ASSERT_EQ(expectedBuilding.error, "line 2:55: unexpected char: '!'");
    ASSERT_EQ(expectedChecking.messages.size(), 1u);

    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // All results and the report are created anew in each pass, so nothing half filled by a
        // failed pass reaches the next one.
        Lexed built;
        Lexed checked;
        Messages errors;
        ScriptReport report(errors);
        // The results are compared only when nothing failed in the pass. In the other passes it is
        // enough that the failure arrives as a clean memory failure, which the loop itself checks.
        if (!run([&] {
                built = building(script, &report);
                checked = checking(script);
            })) {
            // Only the building lexer is given the report, so one error is expected, although both
            // lexers stop at the same "!".
            ASSERT_EQ(errors.getSize(), 1u);
            EXPECT_EQ(narrow(errors[0].c_str()), expectedBuilding.error);
            EXPECT_EQ(built.tokens, expectedBuilding.tokens);
            EXPECT_EQ(built.error, expectedBuilding.error);
            EXPECT_EQ(checked.tokens, expectedChecking.tokens);
            EXPECT_EQ(checked.messages, expectedChecking.messages);
        }
    });
    // The exact number of allocations is of no interest and may change. The lower bound makes sure
    // that the loop really reached the lexers' allocations and did not pass by having nothing to
    // fail.
    EXPECT_GT(made, 50u);
}

}  // namespace
