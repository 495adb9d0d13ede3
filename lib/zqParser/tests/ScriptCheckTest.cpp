// Tests of checking KestrelScript texts: the exact message lists and results of good and bad
// scripts, the checks of BREAK, function calls and double-quoted strings, the syntax descriptions,
// the identifier hints and the nesting limit.
#include <gtest/gtest.h>

#include <string>

#include "CheckScriptParser.h"
#include "ReportingLexers.h"
#include "ScriptParser.h"
#include "WideStringInputBuffer.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/FunctionFactory.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"

namespace {

using kestrel::Array;
using kestrel::WideString;
using zqParserTest::narrow;

// Stands behind each test function name registered here. It ignores its arguments and builds a
// node of the constant 1.0, so whatever a check says about a call comes from the parser and the
// registered counts, not from the function.
zqRefCount<zqValueExprImp> oneFactory(std::int32_t line, zqExpressionVariableFactory&,
                                      const zqRefCount<zqBasicExpressionListImp>&, const char16_t*) {
    return makeRef<zqParserTest::NumberNode>(line, 1.0);
}

// The two numbers are the fewest and the most arguments, and they choose the wording of the count
// message: 1 and 2 give "requires 1 to 2 parameters", an equal pair such as 2 and 2 gives
// "requires 2 parameters", and a maximum of -1 sets no upper bound and gives "requires 1 or more
// parameters".
const zqFunctionRegistration g_range(u"ckRange", 1, 2, oneFactory);
const zqFunctionRegistration g_fixed(u"ckFixed", 2, 2, oneFactory);
const zqFunctionRegistration g_more(u"ckMore", 1, -1, oneFactory);

// "true: " or "false: " and the messages, each ended by "|".
std::string checked(const std::u16string& text) {
    Array<WideString> messages;
    // No expected list contains this text, so every case also proves that the check empties the
    // caller's list first. With an empty list here, a checker that merely appended would pass
    // unnoticed.
    messages.add(WideString(u"left over from before"));
    // True means that errors were found, not that the script is good. Messages alone do not make
    // it true: the script that assigns to ElseIf and endif gets two hints and still answers false.
    const bool failed = zqExpressionParser::CheckExpression(WideString(text.c_str()), messages);
    std::string out = failed ? "true: " : "false: ";
    for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
        // The end mark keeps messages apart even though some hold line breaks themselves, so a
        // message split in two or two run together changes the result.
        out += narrow(messages[i].c_str()) + "|";
    }
    return out;
}

// Written in the joined form that checked() returns, hence the closing "|". A description is a
// message of its own that follows the error which caused it, and its leading line break belongs to
// its text.
const char* const kIfSyntax =
    "\nThe syntax for the IF clause is:\nIF boolean_expr THEN\n   expression_sequence\n[ELSIF boolean_expr THEN\n"
    "   expression_sequence]*\n[ELSE\n   expression_sequence]\nEND IF;\n|";
const char* const kWhileSyntax =
    "\nThe syntax for the WHILE LOOP clause is:\nWHILE boolean_expression\nLOOP\n   expression_sequence\nEND LOOP\n|";

TEST(ScriptCheck, ScriptsGiveTheirMessageLists) {
    const std::string ifSyntax = kIfSyntax;
    const std::string whileSyntax = kWhileSyntax;
    const std::string between = "\nThe syntax for the BETWEEN clause is:\nexpression IS [NOT] BETWEEN a AND b\n|";
    const std::string forSyntax =
        "\nThe syntax for the FOR LOOP clause is:\nFOR variable IN [REVERSE]\n   expr .. expr\nLOOP\n"
        "   expression_sequence\nEND LOOP\n|";
    const std::string foreachSyntax =
        "\nThe syntax for the FOREACH LOOP clause is:\nFOREACH variable IN [REVERSE]\n   arrayexpr \nLOOP\n"
        "   expression_sequence\nEND LOOP\n|";
    const struct {
        const char16_t* script;
        std::string result;
    } cases[] = {
        {u"", "false: "},
        {u" // nothing\n/* at all */", "false: "},
        {u"a := 1;", "false: "},
        {u"a := 1", "false: "},
        {u"a := 1;;", "true: line 1:8: expecting EOF, found ';'|"},
        {u"break;", "true:  line 1, Found unexpected BREAK clause outside of LOOP.|"},
        {u"while x loop break; end loop;", "false: "},
        {u"for i in 1 .. 3 loop if i = 2 then break; end if; end loop;", "false: "},
        {u"foreach v in reverse list loop x .= v; end loop; break",
         "true:  line 1, Found unexpected BREAK clause outside of LOOP.|"},
        {u"while x loop y := 1; end;\nbreak;",
         "true: line 1:25: expecting \"loop\", found ';'|" + whileSyntax +
             " line 2, Found unexpected BREAK clause outside of LOOP.|"},
        {u"f(1);\ng(", "true: line 1, Unknown function 'f'.|line 2:3: unexpected end of file|"
                         "line 2:3: expecting a right paren ')', found ''|"},
        {u"ckRange(1, 2, 3)", "true: line 1, The function 'ckRange' requires 1 to 2 parameters.|"},
        {u"ckFixed()", "true: line 1, The function 'ckFixed' requires 2 parameters.|"},
        {u"ckMore()", "true: line 1, The function 'ckMore' requires 1 or more parameters.|"},
        {u"ckRange(ckFixed(1), ckMore(1, 2, 3))", "true: line 1, The function 'ckFixed' requires 2 parameters.|"},
        {u"ckRange(1 +, 2)", "true: line 1:12: unexpected token: ,|"},
        {u"ckRange(;)",
         "true: line 1:9: unexpected token: ;|line 1, The function 'ckRange' requires 1 to 2 parameters.|"},
        {u"x := \"a\r\n\nb\\q\";", "true: line 1, Unexpected newline in string constant.  Use \\n in the string to "
                                   "represent a new line.|"},
        {u"x := \"\\q\" \"\\xg\\x4\\u0041\\N\\\"\\\\\\7\\v\";",
         "true: line 1, Unexpected escape sequence \\q|line 1, Expected hex character after \\x escape sequence|"
         "line 1, Unexpected escape sequence \\N|"},
        {u"$(macro) := 1; for $(i) in 1 .. 2 loop end loop; #x := 1; $(a b) + $(!-{x})", "false: "},
        {u"if a then b; elseif c then d; end if;",
         "true: Found identifier 'ELSEIF', perhaps you meant 'ELSIF'?|line 1:14: unexpected token: elseif|"
         "line 1:23: unexpected token: then|"},
        {u"ElseIf := 1; endif := 2; %elseif := 3; 'endif'",
         "false: Found identifier 'ELSEIF', perhaps you meant 'ELSIF'?|"
         "Found identifier 'ENDIF', perhaps you meant 'END IF'?|"},
        {u"x is not between 1 10;", "true: line 1:20: expecting \"and\", found '10'|" + between +
                                        "line 1:20: unexpected token: 10|"},
        {u"a := !b", "true: line 1:6: unexpected char: '!'|"},
        {u"break; a := 'open",
         "true:  line 1, Found unexpected BREAK clause outside of LOOP.|line 1:18: expecting ''', found EOF|"},
        {u"if a then b := 1; end", "true: line 1:22: expecting \"if\", found ''|" + ifSyntax},
        {u"for i on 1 .. 2 loop end loop", "true: line 1:7: expecting \"in\", found 'on'|" + forSyntax +
                                                "line 1:7: unexpected token: on|"},
        // The description skips nothing: the statement's remaining tokens are met again.
        {u"foreach i in ; loop end loop",
         "true: line 1:14: unexpected token: ;|" + foreachSyntax + "line 1:16: unexpected token: loop|"},
    };
    // Expectations that do not stop the test let one run report every script that differs, each
    // named by its own text.
    for (const auto& each : cases) {
        EXPECT_EQ(checked(each.script), each.result) << narrow(each.script);
    }
}

// The checker reads tokens from a look-ahead whose places are used again: each message names its
// own token and line, and the lexer's hints come in their place among the parser's messages.
TEST(ScriptCheck, EachMessageNamesItsOwnTokenAfterLongerAndShorterOnes) {
    // Each script puts a long token before the short one that is reported, or a short one before a
    // long one. In the first, the name fills columns 1 to 21, the assignment sign 23 and 24 and
    // the quoted text 26 to 48, which puts x at 1:50.
    const struct {
        const char16_t* script;
        std::string result;
    } cases[] = {
        {u"averyveryverylongname := 'a text of some length' x", "true: line 1:50: unexpected token: x|"},
        {u"averyveryverylongname := 1;\nckFixed(\"a long double-quoted text\")",
         "true: line 2, The function 'ckFixed' requires 2 parameters.|"},
        {u"a := 'x';\nb := \"a long text with \\q\";\nc := \"\\r\"",
         "true: line 2, Unexpected escape sequence \\q|"},
        {u"averyveryverylongname := ElseIf; b c;\nd := endif e",
         "true: Found identifier 'ELSEIF', perhaps you meant 'ELSIF'?|line 1:34: unexpected token: b|"
         "Found identifier 'ENDIF', perhaps you meant 'END IF'?|line 2:6: unexpected token: endif|"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(checked(each.script), each.result) << narrow(each.script);
    }
}

TEST(ScriptCheck, CountMessagesAreCutAfter127Characters) {
    // The name has 10 + 90 = 100 characters. With 22 characters before it and 24 after it the full
    // message has 146, so the cut at 127 falls after "' req", past the name and inside the fixed
    // wording.
    const std::u16string name = u"ckLongName" + std::u16string(90, u'n');
    // Registered while the test runs because the name is computed. Nothing here takes it out
    // again, so other tests in the same program should not use this name.
    zqFunctionFactory::RegisterFunction(name.c_str(), 2, 2, oneFactory);
    const std::string full = "line 1, The function '" + narrow(name.c_str()) + "' requires 2 parameters.";
    EXPECT_EQ(checked(name + u"()"), "true: " + full.substr(0, 127) + "|");
}

TEST(ScriptCheck, NestingBeyondTheLimitEndsTheCheck) {
    // The parentheses balance, so depth is the only thing wrong with this line. At 5000 levels it
    // is far beyond the limit of 200, and the expected list shows that the earlier BREAK message
    // is kept and that a single message ends the check, with none added for the levels left open.
    const std::u16string deep = std::u16string(5000, u'(') + u"1" + std::u16string(5000, u')');
    EXPECT_EQ(checked(u"break;\n" + deep),
              "true:  line 1, Found unexpected BREAK clause outside of LOOP.|"
              "line 2, The script nests its expressions or statements more than 200 deep.|");
}

TEST(ScriptCheck, TheInterfaceChecksLikeTheStatic) {
    kestrel::Ptr<zqExpressionParser> parser(zqExpressionParser::newInstance());
    WideString text(u"break");
    Array<WideString> messages;
    EXPECT_TRUE(parser->CheckExpressionForErrors(text, messages));
    // Must stop the test on failure, because the next line reads the first message and an empty
    // list has none.
    ASSERT_EQ(messages.getSize(), 1u);
    // The leading space is part of the BREAK message. The messages about functions and strings
    // begin with "line" directly.
    EXPECT_EQ(narrow(messages[0].c_str()), " line 1, Found unexpected BREAK clause outside of LOOP.");
}

// Both parsers name expected tokens from their own vocabulary's table: 88 tokens, entries 0 to 88.
TEST(ScriptCheck, ParsersAnswerTheirTokenNames) {
    Array<WideString> messages;
    // One empty input and one message list serve both lexers, since the test only asks the parsers
    // for their tables and never parses.
    WideStringInputBuffer input(u"");
    ReportingScriptLexer lexer(input, messages);
    ReportingScriptParser building(lexer, messages);
    ReportingCheckScriptLexer checkLexer(input, messages);
    ReportingCheckScriptParser checking(checkLexer, messages);
    // The two parsers are of different classes, so without the casts the braced list would have no
    // common element type.
    for (const antlr::Parser* parser : {static_cast<const antlr::Parser*>(&building),
                                        static_cast<const antlr::Parser*>(&checking)}) {
        EXPECT_EQ(parser->getNumTokens(), 88);
        EXPECT_STREQ(parser->getTokenName(4), "a semicolon (;)");
        // Entry 88 is the last, so 89 is the first number past the table. The lookup has to answer
        // null there and below zero instead of reading outside the table.
        EXPECT_EQ(parser->getTokenName(89), nullptr);
        EXPECT_EQ(parser->getTokenName(-1), nullptr);
    }
    // The same number names different tokens in the two vocabularies, so a token type from one
    // parser must never be looked up or compared in the other.
    EXPECT_STREQ(building.getTokenName(63), "\"loop\"");
    EXPECT_STREQ(checking.getTokenName(63), "\"for\"");
    EXPECT_STREQ(checking.getTokenNames()[71], "an local identifier");
}

}  // namespace
