// Tests of parsing KestrelScript through the facade: scripts and their values end to end, the
// nodes that precedence and grouping build, the exact message lists of bad scripts, the failures
// that end a parse at once, the function-name list, the nesting limit and the class tag.
#include "zqParser/ExpressionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/iExpression.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionCache.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/OperatorNodes.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using kestrel::Array;
using kestrel::WideString;
using zqParserTest::failureOf;
using zqParserTest::narrow;

// A call of ptJoin is the "+" run of its arguments: their sum, or their texts joined.
zqRefCount<zqValueExprImp> joinFactory(std::int32_t line, zqExpressionVariableFactory&,
                                       const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    // The sum is made before the loop, so a call without arguments still gets a node: "ptJoin()"
    // parses. A nested call stays one operand: ptJoin(ptJoin(1, 2), 3) adds 3 and 3 and gives 6.
    auto sum = makeRef<zqSumExprImp>(line);
    for (std::uint64_t i = 0; i < arguments->Size(); ++i) {
        sum->Add(arguments->Element(i));
    }
    return sum;
}

// The line and argument count of the last call of ptCount, whose node is the number 7.
int g_countLine = 0;
// Written while a call is being built, not when the script runs, so a test can read it straight
// after ParseExpression. The two globals keep their values from one test to the next; a test that
// checks them must parse its own ptCount call first.
std::uint64_t g_countArguments = 0;
zqRefCount<zqValueExprImp> countFactory(std::int32_t line, zqExpressionVariableFactory&,
                                        const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    g_countLine = line;
    g_countArguments = arguments->Size();
    return makeRef<zqParserTest::NumberNode>(line, 7.0);
}

// A function that reads a property by name: its node enters itself in the parse's property-use map.
class UseNode final : public zqNumericExprImp {
public:
    // The node enters itself in the constructor's body, when m_arguments and m_functionName are
    // already initialised. The name handed to Register is therefore text the node owns, not the
    // pointer the factory was given.
    UseNode(int line, zqExpressionVariableFactory& variables, const zqRefCount<zqBasicExpressionListImp>& arguments,
            const char16_t* name)
        : zqNumericExprImp(line), m_arguments(arguments), m_functionName(name) {
        variables.Register(*this, m_functionName.c_str(), m_arguments);
    }
    double AsDouble(kestrel::ExpressionContext&) override { return 1.0; }
    void Reset() override {}

private:
    const zqRegistration* Registration() const override { return &m_registration; }

    zqRefCount<zqBasicExpressionListImp> m_arguments;
    WideString m_functionName;
    zqRegistration m_registration;
};

// The name is passed on in the letter case the script used, which lets a test tell ptUse from
// PTUSE by asking the node.
zqRefCount<zqValueExprImp> useFactory(std::int32_t line, zqExpressionVariableFactory& variables,
                                      const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t* name) {
    return makeRef<UseNode>(line, variables, arguments, name);
}

// These objects are built during static initialisation, so the three names are known before the
// first test runs. The numbers are the least and the greatest argument count, -1 meaning no upper
// bound: ptJoin takes none or several, while ptCount refuses a fourth.
const zqFunctionRegistration g_join(u"ptJoin", 0, -1, joinFactory);
const zqFunctionRegistration g_use(u"ptUse", 1, 1, useFactory);
const zqFunctionRegistration g_count(u"ptCount", 0, 3, countFactory);

class ExpressionParserTest : public zqParserTest::VariableFixture {
protected:
    // The script's value as text, or the first message of its failure.
    std::string valueOf(const char16_t* text) {
        // Parsing and running share one try block, so a row that fails in either way gives a text
        // to compare instead of ending the loop over the rows.
        try {
            kestrel::Ptr<zqExpressionListImp> script =
                zqExpressionParser::ParseExpression(WideString(text), m_testContext.get());
            // The result is turned into a std::string here, while script still holds the nodes;
            // nothing of the parse is needed once this returns.
            return narrow(script->getString(m_context).c_str());
        } catch (const kestrel::Exception& e) {
            // The prefix keeps a failure from passing for a script value that happens to have the
            // same wording.
            return "failed: " + narrow(e.what());
        }
    }
};

// The script is parsed but not run, without a context, and the list is dropped at once. A text
// that parses gives "(nothing thrown)", which some tests use as their expected result.
std::string parseFailure(const char16_t* text) {
    return failureOf([&] { zqExpressionParser::ParseExpression(WideString(text), nullptr); });
}

struct Valued {
    const char16_t* script;
    const char* value;
};

TEST_F(ExpressionParserTest, ScriptsGiveTheirValues) {
    // Grouping decides several of these values. In "1 + 2 + 'x'" the run has three operands and
    // one is a text, so they join to "12x"; in "1 + 2 - 3 + 'x'" the minus closes the first run,
    // leaving 0 and 'x', hence "0x". "10 - 4 - 3" is 3 because it groups from the left; from the
    // right it would be 9. The compound assignments go 10, 15, 12, 24, 6.
    const Valued cases[] = {
        {u"1 + 2 * 3", "7"},
        {u"(1 + 2) * 3", "9"},
        {u"1 + 2 + 'x'", "12x"},
        {u"'x' + 1 + 2", "x12"},
        {u"1 + 2 - 3 + 'x'", "0x"},
        {u"10 - 4 - 3", "3"},
        {u"8 / 4 * 2", "4"},
        {u"-2 * 3", "-6"},
        {u"+2 - -(3)", "5"},
        {u"'a' . 'b' . 1", "ab1"},
        {u"a := b := 3; a + b", "6"},
        {u"x is not defined", "true"},
        {u"x not defined", "true"},
        {u"not x is defined", "true"},
        {u"x := 1; x is defined", "true"},
        {u"#s := 2; @g := 3; #s * @g", "6"},
        {u"Total := 4; %total + TOTAL", "8"},
        {u"n := 5; n between 1 and 10 and n > 2", "true"},
        {u"'Abc' like 'a%'", "true"},
        {u"'Abc' is case like 'a%'", "false"},
        {u"'Abc' nocase rlike '^A'", "true"},
        {u"'a' ne 'A'", "false"},
        {u"'a' is case ne 'A'", "true"},
        {u"'b' gt 'a' and 'a' le 'a' and not ('b' lt 'a')", "true"},
        {u"1 = 1.0 or 1 == 2", "true"},
        {u"1 != 1", "false"},
        {u"1 !== 2", "true"},
        {u"1 <= 1 and 2 >= 3", "false"},
        {u"true ? 'y' : 'n'", "y"},
        {u"a := false ? 1 : 2; a", "2"},
        {u"1 < 2 ? 'y' : 'n'", "y"},
        {u"x := 5; x++; x", "6"},
        {u"x := 5; x--", "5"},
        {u"x := 5; ++x", "6"},
        {u"x := 10; x += 5; x -= 3; x *= 2; x /= 4; x", "6"},
        {u"x := 'a'; x .= 'b'; x", "ab"},
        {u"s := 0; for i in 1 .. 4 loop s := s + i; end loop; s", "10"},
        {u"s := ''; for i in reverse 3 .. 1 loop s := s . i; end loop; s", "321"},
        {u"i := 0; while i < 5 loop i++; if i = 3 then break; end if; end loop; i", "3"},
        {u"if 1 > 2 then r := 'a'; elsif 2 > 1 then r := 'b'; else r := 'c'; end if; r", "b"},
        {u"IF 1 > 2 THEN r := 'a'; ELSE r := 'c'; END IF; r", "c"},
        {u"while false loop end loop; 4", "4"},
        {u"return 5; 6", "5"},
        {u"\"a\" \"b\\x41\"", "abA"},
        {u"'it''s'", "it's"},
        {u"ptJoin(1, 2, 'x')", "12x"},
        {u"ptJoin(ptJoin(1, 2), 3)", "6"},
        {u"a := 1;", "1"},
        {u"  // only a comment\n 3 /* and another */", "3"},
        // Built-ins of the language core, through the parse.
        {u"property('x') := 5; %x", "5"},
        {u"a := Array(1, 2, 3); append(a, 4); numvalues(a)", "4"},
        {u"y := 2; numproperties() > 0", "true"},
    };
    for (const Valued& each : cases) {
        // Plain and % names live in the record, so emptying it stops one row from seeing another's
        // variables; "x is not defined" depends on that. Script-local and global names are kept
        // elsewhere, so a row that uses # or @ must assign them itself before reading.
        m_record->removeAll();
        EXPECT_EQ(valueOf(each.script), each.value) << narrow(each.script);
    }
}

// The parser reads each token's text and line from a look-ahead whose places are used again: every
// literal, name and call here must be built from its own token, after longer and shorter ones.
TEST_F(ExpressionParserTest, EveryNodeIsBuiltFromItsOwnTokenAfterLongerAndShorterOnes) {
    // Long texts come first and short ones after, so leftovers of an earlier token would show in
    // the result. In the ptJoin row the inner calls give the a's followed by 1, and "2b"; the last
    // number does not fit in 32 bits and must still come out with all its digits.
    const Valued cases[] = {
        {u"averyveryverylongname := 'a text of some length'; b := 7; averyveryverylongname . b . 'x'",
         "a text of some length7x"},
        {u"x := 123456789.25; y := 'q'; z := 1; x . y . z", "123456789.25q1"},
        {u"@'global with a long name' := 'g'; #s := \"double quoted and long\" \"!\"; @'global with a long name' . #s",
         "gdouble quoted and long!"},
        {u"ptJoin(ptJoin('aaaaaaaaaaaaaaaaaaaa', 1), ptJoin(2, 'b'), 33333333333)",
         "aaaaaaaaaaaaaaaaaaaa12b33333333333"},
        {u"s := ''; for index in 1 .. 3 loop s := s . index . ','; end loop; s", "1,2,3,"},
    };
    for (const Valued& each : cases) {
        m_record->removeAll();
        EXPECT_EQ(valueOf(each.script), each.value) << narrow(each.script);
    }
}

TEST_F(ExpressionParserTest, AnEmptyTextIsAnEmptyScript) {
    // Nothing, white space and comments count alike as an empty script, and both entry points
    // answer with a list of size 0 instead of failing. A lone semicolon is different: it is a
    // syntax error.
    for (const char16_t* text : {u"", u"  \t\n", u"/* nothing */ // here"}) {
        EXPECT_EQ(zqExpressionParser::ParseExpression(WideString(text), nullptr)->Size(), 0u);
        EXPECT_EQ(zqExpressionParser::ParseExpressionList(WideString(text), nullptr)->Size(), 0u);
    }
}

TEST_F(ExpressionParserTest, AnExpressionListHasOneElementPerExpression) {
    kestrel::Ptr<zqExpressionListImp> list =
        zqExpressionParser::ParseExpressionList(WideString(u"1, 2 + 3, (a := 'x'), a . 'y'"), nullptr);
    std::vector<std::string> values;
    // The order of evaluation matters: the third element assigns 'x' to a and the fourth reads it,
    // giving "xy". Run the other way round, the last element would read a before this list had
    // assigned it.
    for (std::uint64_t i = 0; i < list->Size(); ++i) {
        values.push_back(narrow(list->Element(i)->AsString(m_context).c_str()));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"1", "5", "x", "xy"}));
}

// How a run of "+" and its neighbours group, shown through the shape of the nodes built.
TEST_F(ExpressionParserTest, APlusRunIsOneSumNode) {
    kestrel::Ptr<zqExpressionListImp> list =
        zqExpressionParser::ParseExpression(WideString(u"a + b - c + d; 1 + 2 + 'x'"), nullptr);
    ASSERT_EQ(list->Size(), 2u);
    // The minus splits the text into ((a + b) - c) + d, so the outermost node is again a sum,
    // whose first operand is the difference. The cast gives null for another node class, and the
    // ASSERT stops the test before the pointer is used.
    auto* outer = dynamic_cast<zqSumExprImp*>(list->Element(0).get());
    ASSERT_NE(outer, nullptr);
    // The values are defined after the parse, since a variable looks up its property when it is
    // evaluated. They tell the groupings apart: 1 + 2 - 10 + 100 is 93, while a + b - (c + d)
    // would be -107.
    m_record->define(u"a", 1.0, 0);
    m_record->define(u"b", 2.0, 0);
    m_record->define(u"c", 10.0, 0);
    m_record->define(u"d", 100.0, 0);
    EXPECT_EQ(outer->AsDouble(m_context), 93.0);
    EXPECT_NE(dynamic_cast<zqSumExprImp*>(list->Element(1).get()), nullptr);
    // One text operand makes the whole run a text, and the node can say so without a context or an
    // evaluation.
    EXPECT_TRUE(list->Element(1)->IsString());
}

// A script parsed once reads each record it runs against.
TEST_F(ExpressionParserTest, AScriptParsedOnceRunsOverManyRecords) {
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(WideString(u"t := p0 + p1; t * 2"), m_testContext.get());
    std::vector<double> totals;
    for (double base : {1.0, 10.0, 100.0}) {
        // A new record and a new context are made in each pass. The context is given a plain
        // pointer, so the record is declared first and outlives it. With base 10 the properties
        // are 10 and 11, t becomes 21 and the script gives 42.
        kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
        record->define(u"p0", base, 0);
        record->define(u"p1", base + 1, 0);
        kestrel::ExpressionContext context;
        context.setPropertyList(record.get());
        totals.push_back(script->getDouble(context));
        // The assignment must land in this pass's record: base 1 leaves t at 2 * 1 + 1,
        // "DoubleValue[3]".
        EXPECT_EQ(zqParserTest::describe(*record, u"t"),
                  "DoubleValue[" + std::to_string(static_cast<int>(2 * base + 1)) + "]");
    }
    EXPECT_EQ(totals, (std::vector<double>{6.0, 42.0, 402.0}));
}

// The text is compared whole. Syntax errors carry a line and a column and end in a newline;
// failures met while building a node carry a line alone and have no newline at the end.
struct Failing {
    const char16_t* script;
    const char* messages;
};

// The whole message of a failed parse: every message in order, each ended by a newline.
TEST(ExpressionParserMessages, BadScriptsGiveTheirMessageLists) {
    const Failing cases[] = {
        {u"a := 1;;", "line 1:8: expecting EOF, found ';'\n"},
        {u";", "line 1:1: unexpected token: ;\n"},
        {u"a := 1 b := 2", "line 1:8: unexpected token: b\n"},
        // The block that misses the semicolon skips the "end" of its own loop.
        {u"while x loop\n  if x then y := 1; end if\nend loop",
         "line 3:1: expecting a semicolon (;), found 'end'\nline 3:9: expecting \"end\", found ''\n"},
        {u"if x then y := 1 end if",
         "line 1:18: unexpected token: end\nline 1:24: expecting a semicolon (;), found ''\n"
         "line 1:24: unexpected end of file\n"},
        {u"if a then b := 1; end", "line 1:22: expecting \"if\", found ''\n"},
        {u"if a then b := 1; elseif c then b := 2; end if",
         "line 1:19: unexpected token: elseif\nline 1:28: unexpected token: then\n"},
        {u"loop x := 1; end loop", "line 1:1: unexpected token: loop\n"},
        {u"return", "line 1:7: unexpected end of file\n"},
        {u"a ? b : c ? d : e", "line 1:11: unexpected token: ?\n"},
        {u"if a := 1 then b := 2; end if",
         "line 1:6: expecting \"then\", found ':='\nline 1:24: expecting EOF, found 'end'\n"},
        {u"not not a", "line 1:5: unexpected token: not\n"},
        {u"- -a", "line 1:3: unexpected token: -\n"},
        {u"a++ ++", "line 1:5: unexpected token: ++\n"},
        {u"a < b < c", "line 1:7: unexpected token: <\n"},
        {u"a = b = c", "line 1:7: unexpected token: =\n"},
        {u"a%b", "line 1:1: unexpected token: a\n"},
        {u"%x(1)", "line 1:1: unexpected token: x\nline 1:5: unexpected token: )\n"},
        {u"for i in 1..10 loop end loop", "line 1:12: expecting a range (..), found '.10'\n"},
        {u"x is not between 1 10", "line 1:20: expecting \"and\", found '10'\n"},
        {u"$(m) := 1", "line 1:1: unexpected token: $(m)\n"},
        {u"a := ;\nb := 1;\nc := )", "line 1:6: unexpected token: ;\nline 3:6: unexpected token: )\n"},
        {u"a := !b", "line 1:6: unexpected char: '!'\n"},
        {u"a := );\nb := 'open", "line 1:6: unexpected token: )\nline 2:11: expecting ''', found EOF\n"},
        {u"x := \"a\r\nb\"",
         "line 1, Unexpected newline in literal string.\nline 1, Unexpected newline in literal string.\n"},
        {u"x := \"a\" \"\nb\"", "line 1, Unexpected newline in literal string.\n"},
        {u"(a := 1), b := 2", "line 1:9: unexpected token: ,\n"},
    };
    for (const Failing& each : cases) {
        EXPECT_EQ(parseFailure(each.script), each.messages) << narrow(each.script);
    }
}

// A message names the token where the error is, with its own text, line and column, however long
// the tokens before it were.
TEST(ExpressionParserMessages, AMessageNamesItsOwnToken) {
    // The columns prove that long tokens are counted in full. In the first row the name takes
    // columns 1 to 21 and the literal with its quotes 26 to 48, so x stands at 50. In the second
    // the tab puts b at 9, the literal at 14 to 31 and the long name at 35.
    const Failing cases[] = {
        {u"averyveryverylongname := 'a text of some length' x", "line 1:50: unexpected token: x\n"},
        // Two names in a row: the first is neither a variable nor a call (the tab goes to column 9).
        {u"a := 1;\n\tb := 'a long text here' + averyveryverylongname c",
         "line 2:35: unexpected token: averyveryverylongname\n"},
        {u"x := 'one'; y := 'two' 'three'", "line 1:24: unexpected token: three\n"},
        {u"ptJoin(1, 2 averyveryverylongname)", "line 1:13: unexpected token: averyveryverylongname\n"},
        {u"if averyveryverylongname then y := 1; end while", "line 1:43: expecting \"if\", found 'while'\n"},
    };
    for (const Failing& each : cases) {
        EXPECT_EQ(parseFailure(each.script), each.messages) << narrow(each.script);
    }
}

TEST(ExpressionParserMessages, ExpressionListsAcceptOnlyOrExpressions) {
    // The list parser takes a as a complete element and then meets ":=" at column 3, where it
    // wants a comma or the end. Parentheses make the assignment acceptable as an element, as the
    // next check shows.
    EXPECT_EQ(failureOf([] { zqExpressionParser::ParseExpressionList(WideString(u"a := 1, b"), nullptr); }),
              "line 1:3: expecting EOF, found ':='\n");
    EXPECT_EQ(zqExpressionParser::ParseExpressionList(WideString(u"(a := 1), b"), nullptr)->Size(), 2u);
}

// These end the parse at once with their own message; syntax errors met before are not in it.
TEST(ExpressionParserMessages, BuildingFailuresEndTheParseAtOnce) {
    const Failing cases[] = {
        {u"(;);\nnofunc(1)", "line 2, Unknown function 'nofunc' found in expression."},
        {u"ptCount(1, 2, 3, 4)", "line 1, The function 'ptCount' requires 0 to 3 parameters."},
        {u"x := 1;\n ptCount()[1]", "line 2, Can currently only use indexing on property references."},
    };
    for (const Failing& each : cases) {
        EXPECT_EQ(parseFailure(each.script), each.messages) << narrow(each.script);
    }
}

TEST(ExpressionParserMessages, PercentBuildsTheNodeOfMod) {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // Whether mod is known depends on what is registered in this test program, so both outcomes
    // are covered. If it is not, the message naming 'mod' is itself the proof that the operator
    // looks its node up by that name.
    if (!zqFunctionFactory::GetNumArguments(u"mod", minimum, maximum)) {
        EXPECT_EQ(parseFailure(u"a := 1;\n7 % 3"), "line 2, Unknown function 'mod' found in expression.");
        return;
    }
    EXPECT_EQ(parseFailure(u"7 % 3"), "(nothing thrown)");
}

TEST(ExpressionParserNames, CallsAreListedInnerFirstAndOncePerCall) {
    Array<WideString> names;
    // An inner call is complete before the one around it, so both calls of ptCount come before the
    // first ptJoin. Names keep the script's letter case and repeats stay in the list. The script
    // is not run, so x needs no value.
    zqExpressionParser::ParseExpression(WideString(u"ptJoin(ptCount(x), PTCOUNT()); ptJoin()"), nullptr, &names);
    std::vector<std::string> listed;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        listed.push_back(narrow(names[i].c_str()));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"ptCount", "PTCOUNT", "ptJoin", "ptJoin"}));
    // The arguments spread over two lines, and the factory is still told the line on which the
    // call begins.
    zqExpressionParser::ParseExpression(WideString(u"ptCount(1,\n 2)"), nullptr);
    EXPECT_EQ(g_countLine, 1);
    EXPECT_EQ(g_countArguments, 2u);
}

TEST(ExpressionParserNames, ReadersByNameAreEnteredInThePropertyUseMap) {
    zqPropertyUseMap uses(31);
    // The script is held until the end of the test so that the nodes reached through the map still
    // exist when they are asked for their name and parameters.
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(WideString(u"ptUse('a') + PTUSE('b'); ptJoin(1)"), nullptr, nullptr, &uses);
    // The key is found whatever its letter case, so ptUse and PTUSE share one entry with two
    // nodes. ptJoin does not call Register, which is why the map holds one name and not two.
    const auto found = uses.find(WideString(u"ptuse"));
    ASSERT_NE(found, uses.end());
    ASSERT_EQ(found->getValue().getSize(), 2u);
    EXPECT_EQ(uses.getCount(), 1u);
    // Nodes stand in the order they were built, so index 1 is the PTUSE call. It reports its own
    // spelling although the entry is shared.
    zqValueExprImp* second = found->getValue()[1];
    ASSERT_NE(second->GetParams(), nullptr);
    EXPECT_EQ((*second->GetParams())->Size(), 1u);
    EXPECT_EQ(narrow(second->GetName()), "PTUSE");
}

// Hostile nesting ends in a message instead of exhausting the stack, for brackets, statements and
// long chains of left-grouping operators alike; nesting within the limit parses.
TEST(ExpressionParserNesting, DeepNestingIsRefused) {
    // The brackets are properly closed, so depth alone can make that text fail. The chain has no
    // brackets at all, but grouping from the left would put each subtraction inside the next. The
    // unclosed ifs, 1000 against a limit of 200, and the unclosed indexes must meet the limit
    // before their end is read.
    const int deep = 100000;
    const std::u16string parens = std::u16string(deep, u'(') + u"1" + std::u16string(deep, u')');
    const std::u16string chain = u"1" + [&] {
        std::u16string text;
        for (int i = 0; i < deep; ++i) {
            text += u" - 1";
        }
        return text;
    }();
    std::u16string ifs;
    for (int i = 0; i < 1000; ++i) {
        ifs += u"if a then ";
    }
    const std::string refusal = "line 1, The script nests its expressions or statements more than 200 deep.";
    for (const std::u16string& text : {parens, chain, ifs, [&] {
             std::u16string text;
             for (int i = 0; i < deep; ++i) {
                 text += u"a[";
             }
             return text;
         }()}) {
        EXPECT_EQ(parseFailure(text.c_str()), refusal);
    }
    const std::u16string fine = std::u16string(50, u'(') + u"1" + std::u16string(50, u')');
    EXPECT_EQ(parseFailure(fine.c_str()), "(nothing thrown)");
}

TEST(ExpressionParserFacade, ParseExpressionHoldsTheLastScript) {
    // The parser is made from its class tag and then reached through its interface. The Ptr has to
    // be in place before made lets go of the object.
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kExpressionParserClassTag));
    const kestrel::Ptr<kestrel::iExpressionParser> parser(
        static_cast<kestrel::iExpressionParser*>(made->getAs(kestrel::iExpressionParser::Tag())));
    made.release();
    WideString text(u"1 + 1");
    // The parser holds the script it parsed last, so first is run before the next parse and not
    // used after it.
    kestrel::iExpression* first = parser->parseExpression(text, nullptr);
    kestrel::ExpressionContext context;
    EXPECT_EQ(first->getDouble(context), 2.0);
    text = u"2 + 2";
    kestrel::iExpression* second = parser->parseExpression(text, nullptr);
    EXPECT_EQ(second->getDouble(context), 4.0);
    // Three characters are read, so the end of the text is reported at column 4.
    text = u"2 +";
    EXPECT_EQ(failureOf([&] { parser->parseExpression(text, nullptr); }), "line 1:4: unexpected end of file\n");
}

TEST(ExpressionParserFacade, DataPropertiesAreDataRecordVariablesOrCallsOfProperty) {
    // Plain and % names count even when merely written, as in "x := 1"; # and @ names do not. A
    // text that does not parse answers false instead of throwing, though it begins with a record
    // variable. Entering itself in the property-use map does not make ptUse count, while a call of
    // property does.
    const struct {
        const char16_t* script;
        bool uses;
    } cases[] = {
        {u"x := 1", true},       {u"%x + 1", true},           {u"@g := #s + 1", false},
        {u"1 + 2", false},       {u"a := (", false},          {u"ptUse('a')", false},
        {u"property('a')", true},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(zqExpressionParser::ExpressionUsesDataProperties(WideString(each.script)), each.uses)
            << narrow(each.script);
    }
}

TEST(ExpressionParserFacade, DeclaredFunctionsAreKnownButCannotBeBuilt) {
    kestrel::Ptr<zqExpressionParser> parser(zqExpressionParser::newInstance());
    Array<WideString> declarations;
    // A declaration is a name, a least and a greatest argument count, parted by commas. The one
    // with a single number is passed over without a failure and stays unknown to the factory.
    declarations.add(WideString(u"ptDeclared,1,-1"));
    declarations.add(WideString(u"ptHalfDeclared,1"));
    parser->DeclareFunctions(declarations);
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"ptDeclared", minimum, maximum));
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, -1);
    EXPECT_FALSE(zqFunctionFactory::GetNumArguments(u"ptHalfDeclared", minimum, maximum));
    // One argument satisfies the declared minimum, so the failure comes from building the node.
    // rfind with position 0 gives 0 just when the message starts with this text, leaving its
    // ending open.
    EXPECT_EQ(parseFailure(u"ptDeclared(1)").rfind("line 1, The function 'ptDeclared' has not been implemented.", 0),
              0u);
}

TEST(ExpressionParserFacade, TheExpressionCacheParsesThroughTheFacade) {
    CExpressionCache cache;
    Array<WideString> texts;
    texts.add(WideString(u"#x := 2; #x * 3"));
    EXPECT_EQ(failureOf([&] { cache.SetValues(nullptr, texts); }), "(nothing thrown)");
    // A context without a record is enough here, because the script uses nothing but a
    // script-local variable: 2 * 3 is 6.
    kestrel::ExpressionContext context;
    EXPECT_EQ(cache.GetExpressionAt(0)->getDouble(context), 6.0);
}

}  // namespace
