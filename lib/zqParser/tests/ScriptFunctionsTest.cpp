// Tests of the built-ins about scripts: eval with its reuse of the parsed text, isvalidkestrelscript,
// Define and the calls of defined functions of every return type, with the binding of arguments
// and its undoing, and the limit on nested eval and defined-function calls.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParserTestSupport/JobScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using zqParserTest::narrow;

using ScriptFunctions = zqParserTest::JobScriptFixture;

// A function whose nodes count how often a parse builds them.
int g_builds = 0;

zqRefCount<zqValueExprImp> countedBuild(std::int32_t line, zqExpressionVariableFactory&,
                                        const zqRefCount<zqBasicExpressionListImp>&, const char16_t*) {
    ++g_builds;
    return makeRef<zqNumberLiteralExprImp>(line, u"3");
}

const zqFunctionRegistration g_counted(u"sfCountedBuild", 0, 0, countedBuild);

TEST_F(ScriptFunctions, EvalRunsItsTextInTheCurrentEvaluation) {
    const struct {
        const char16_t* script;
        const char* result;
    } cases[] = {
        {u"eval('1+2')", "3"},
        {u"eval('a + 1')", "2"},  // the caller's record
        {u"eval('b := 4'); b", "4"},
        {u"eval('RETURN 5; 6')", "5"},
        {u"eval('isupports(\"molecule\")')", "true"},
        {u"eval('')", "Cannot evaluate a zero length expression list as a string."},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(value(each.script), each.result) << narrow(each.script);
    }
    // A text that does not parse fails with the parser's own message.
    EXPECT_EQ(value(u"eval('1 +')"),
              zqParserTest::failureOf(
                  [] { zqExpressionParser::ParseExpression(kestrel::WideString(u"1 +"), nullptr); }));
}

TEST_F(ScriptFunctions, EvalParsesAgainOnlyWhenItsTextChanges) {
    kestrel::Ptr<zqExpressionListImp> script = parse(u"eval(t)");
    g_builds = 0;
    m_record->properties->define(u"t", u"sfCountedBuild()", 0);
    EXPECT_EQ(script->getDouble(m_context), 3);
    EXPECT_EQ(script->getDouble(m_context), 3);
    EXPECT_EQ(g_builds, 1);
    // Names fold case, texts do not: another text, another parse.
    m_record->properties->define(u"t", u"SFCOUNTEDBUILD()", 0);
    EXPECT_EQ(script->getDouble(m_context), 3);
    EXPECT_EQ(g_builds, 2);
    script->Reset();
    EXPECT_EQ(script->getDouble(m_context), 3);
    EXPECT_EQ(g_builds, 3);
}

TEST_F(ScriptFunctions, IsvalidkestrelscriptChecksWithoutFailing) {
    EXPECT_EQ(value(u"isvalidkestrelscript('1 + 2; a := 3')"), "true");
    EXPECT_EQ(value(u"isvalidkestrelscript('1 +')"), "false");
    EXPECT_EQ(value(u"isvalidkestrelscript('(((')"), "false");
}

TEST_F(ScriptFunctions, DefinedFunctionsAreCalledByLaterScriptsWithTheirArgumentsBound) {
    m_record->properties->define(u"x", 5.0, 0);
    m_record->properties->define(u"b", 2.0, 0);
    ASSERT_EQ(run(u"Define('number sfTwice(number x)', 'x*2')"), "ran");
    EXPECT_EQ(value(u"sfTwice(4)"), "8");
    EXPECT_EQ(value(u"x"), "5");  // the caller's own x is back
    // Defined again: scripts parsed afterwards call the new body.
    ASSERT_EQ(run(u"Define('number sfTwice(number x)', 'x*3')"), "ran");
    EXPECT_EQ(value(u"sfTwice(4)"), "12");

    const struct {
        const char16_t* define;
        const char16_t* call;
        const char* result;
    } cases[] = {
        // A later argument sees the earlier parameter already bound: b, a to a, b sees 2 and 2.
        {u"Define('string sfSeen(value a, value b)', 'a . \",\" . b')", u"sfSeen(b, a) . ' ' . a . ',' . b",
         "2,2 1,2"},
        {u"Define('Boolean sfBig(number n)', 'n > 10')", u"sfBig(11) . sfBig(1)", "truefalse"},
        {u"Define('bool sfTrue()', '1 = 1')", u"sfTrue() + 1", "2"},
        // A text result read as a number goes by its truth value, not by the number it spells.
        {u"Define('string sfSeven()', '\"7\"')", u"abs(sfSeven())", "1"},
        {u"Define('string sfNo()', '\"no\"')", u"abs(sfNo())", "0"},
        {u"Define('value sfSame(value v)', 'v')", u"sfSame('kept')", "kept"},
        {u"Define('noderef sfRoot()', 'DataRoot()')", u"NodeType(sfRoot())", "molecule"},
        {u"Define('property sfPick(number n)', 'a')", u"sfPick(0) + 1", "2"},
        // A property the body defines under another name stays.
        {u"Define('void sfSet(number v)', 'z := v')", u"sfSet(3); z", "3"},
        {u"Define('None sfNothing()', 'a := 9')", u"sfNothing(); a", "9"},
        {u"Define('number sfHalting(number n)', 'halt(); n')", u"sfHalting(1)", "signal 256 on 0"},
    };
    for (const auto& each : cases) {
        ASSERT_EQ(run(each.define), "ran") << narrow(each.define);
        const std::string outcome = std::string(narrow(each.call)).find("Halting") != std::string::npos
                                        ? run(each.call)
                                        : value(each.call);
        EXPECT_EQ(outcome, each.result) << narrow(each.call);
    }
    // The halted call's binding was undone too.
    EXPECT_EQ(value(u"x . ',' . b"), "5,2");
    EXPECT_EQ(value(u"n IS DEFINED"), "false");
}

// A defined function's body is a parse of its own, whose variables remember where they found
// their properties; the argument is bound into the record at a place that differs with the record
// and with the depth of the call.
TEST_F(ScriptFunctions, DefinedFunctionsAndRecursionFindTheirArgumentsInRecordsOfEveryLayout) {
    ASSERT_EQ(run(u"Define('number sfFactorial(number n)', 'n <= 1 ? 1 : n * sfFactorial(n - 1)')"), "ran");
    kestrel::Ptr<zqExpressionListImp> script = parse(u"sfFactorial(p3) + n");
    const struct {
        int numbers;       // p0 .. p<numbers - 1> after n (the names are indexed from the tenth)
        int movedToFront;  // the position put first, -1 for none
        const char* result;
    } cases[] = {
        {12, -1, "6"},
        {12, -1, "6"},  // the same layout again
        {12, 5, "6"},   // every position before the moved one shifts
        {4, -1, "6"},   // a record too small for the name index
        {12, 12, "6"},  // p11 first
        {12, 0, "6"},   // n first again
    };
    for (const auto& each : cases) {
        kestrel::Ptr<CPropertyCollection> record = CPropertyCollection::newInstance();
        record->define(u"n", 0.0, 0);
        kestrel::WideString name;
        for (int i = 0; i < each.numbers; ++i) {
            name.format(u"p%d", i);
            record->define(name.c_str(), static_cast<double>(i), 0);
        }
        if (each.movedToFront >= 0) {
            record->reorderProperty(static_cast<std::uint32_t>(each.movedToFront), 0);
        }
        kestrel::ExpressionContext context{m_host.get(), static_cast<kestrel::iDataRecord*>(nullptr), record.get(),
                                           nullptr, nullptr};
        EXPECT_EQ(value(u"sfFactorial(p3) + n", context), each.result) << each.numbers << ", " << each.movedToFront;
        std::string result;
        EXPECT_EQ(zqParserTest::failureOf([&] { result = narrow(script->getString(context).c_str()); }),
                  "(nothing thrown)");
        EXPECT_EQ(result, each.result) << "parsed once: " << each.numbers << ", " << each.movedToFront;
        EXPECT_EQ(record->get(u"n")->getValue().getDouble(), 0) << "the binding is undone";
        EXPECT_EQ(record->getSize(), static_cast<std::uint32_t>(each.numbers + 1));
    }
}

TEST_F(ScriptFunctions, AnArgumentThatFailsUndoesOnlyTheBindingMadeBeforeIt) {
    m_record->properties->define(u"p", 1.0, 0);
    m_record->properties->define(u"q", 2.0, 0);
    ASSERT_EQ(run(u"Define('number sfPair(number p, number q)', 'p + q')"), "ran");
    // The second argument has no value to bind.
    EXPECT_NE(value(u"sfPair(7, error('bad'))").find("cannot evaluate a void expression"), std::string::npos);
    EXPECT_EQ(value(u"p . ',' . q"), "1,2");
}

TEST_F(ScriptFunctions, DefineRefusesBadSignaturesAndBuiltInNames) {
    const struct {
        const char16_t* script;
        const char* outcome;
    } cases[] = {
        {u"Define('number sqrt(number x)', 'x')", "Cannot redefine built-in KestrelScript function sqrt"},
        {u"Define('numbertwice', 'x')",
         "Did not find space between return type and name. Format for define is: <rettype> <name>(type1 arg1[, "
         "...])"},
        {u"Define('integer sfInt(number x)', 'x')",
         "Return type for define is not legal: integer. Legal values are: Void, String, Boolean, Value, Property, "
         "Number or NodeRef"},
        // The body is parsed at the first call.
        {u"Define('number sfBroken()', '1 +'); 1", "ran"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), each.outcome) << narrow(each.script);
    }
    EXPECT_EQ(value(u"sfBroken()"), "Could not parse KestrelScript: 1 +");
    m_parameters->define(kExtensions, u"DataIsNew", 0);
    EXPECT_EQ(parses(u"Define('number sfGated()', '1')"), "Unknown function 'Define' found in expression.");
}

TEST_F(ScriptFunctions, CallsThatNestWithoutEndFailInsteadOfExhaustingTheStack) {
    ASSERT_EQ(run(u"Define('number sfLoop(number n)', 'sfLoop(n + 1)')"), "ran");
    EXPECT_EQ(value(u"sfLoop(1)"), "line 1, eval and defined functions are nested more than 200 deep.");
    EXPECT_EQ(value(u"n IS DEFINED"), "false");  // every level unbound its argument
    m_record->properties->define(u"t", u"eval(t)", 0);
    EXPECT_EQ(value(u"eval(t)"), "line 1, eval and defined functions are nested more than 200 deep.");
    // Below the limit nesting works.
    ASSERT_EQ(run(u"Define('number sfDown(number n)', 'IF n <= 0 THEN 0; ELSE sfDown(n - 1) + 1; END IF')"), "ran");
    EXPECT_EQ(value(u"sfDown(150)"), "150");
}

}  // namespace
