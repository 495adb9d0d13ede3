// Tests of the frame of the built-ins: calls through the parse (name lookup, argument counts, the
// statement check), the numeric function nodes, argument binding, coercions and NA.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BuiltInNodes.h"
#include "FunctionNodes.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/FunctionFactory.h"
#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using kestrel::WideString;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::Scripted;
using Node = zqRefCount<zqValueExprImp>;

// ---- Test-only functions

// The order in which the arguments of the last ftOrder call were read.
std::vector<double> g_read;

// A number argument that records its reads and counts the resets it is sent.
class ProbeNode final : public zqNumericExprImp {
public:
    ProbeNode(int line, double value) : zqNumericExprImp(line), m_value(value) {}
    double AsDouble(kestrel::ExpressionContext&) override {
        g_read.push_back(m_value);
        // Reading an argument may leave an error number behind; the node must not take it for the
        // function's.
        errno = ERANGE;
        return m_value;
    }
    void Reset() override { ++resets; }
    void ResetCalculated() override { ++calculatedResets; }
    int resets = 0;
    int calculatedResets = 0;

private:
    double m_value;
};

// Fails as the C library does for a domain error when its argument is negative.
double checkedRoot(double x) {
    if (x < 0) {
        errno = EDOM;
        return std::nan("");
    }
    return std::sqrt(x);
}
double weighted3(double a, double b, double c) { return a + 10 * b + 100 * c; }
double weighted4(double a, double b, double c, double d) { return a + 10 * b + 100 * c + 1000 * d; }

const zqFunctionRegistration g_root(u"ftRoot", 1, 1, zqUnaryFunction<checkedRoot>);
const zqFunctionRegistration g_three(u"ftThree", 3, 3, zqTernaryFunction<weighted3>);
const zqFunctionRegistration g_four(u"ftFour", 4, 4, zqQuaternaryFunction<weighted4>);

class BuiltInFrame : public zqParserTest::VariableFixture {
protected:
    // The script's value as text after the statement check that the expression cache makes, or
    // the message of the first failure.
    std::string run(const char16_t* text) {
        try {
            kestrel::Ptr<zqExpressionListImp> script =
                zqExpressionParser::ParseExpression(WideString(text), m_testContext.get());
            script->doesSomethingCheck(false);
            return narrow(script->getString(m_context).c_str());
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }
};

TEST_F(BuiltInFrame, CallsAreFoundCountedAndCheckedAsStatements) {
    const Scripted cases[] = {
        // Names are found in any letter case.
        {u"SQRT(4)", "2"},
        {u"Sqrt(9) + ftroot(16)", "7"},
        // The count messages quote the name as written and the registered bounds.
        {u"mod(1)", "line 1, The function 'mod' requires 2 parameters."},
        {u"\n\nMOD(1, 2, 3)", "line 3, The function 'MOD' requires 2 parameters."},
        {u"nosuchfunction(1)", "line 1, Unknown function 'nosuchfunction' found in expression."},
        // A numeric built-in has no effect: refused unless its value is the script's.
        {u"sqrt(4); 1", "line 1, Statement doesn't appear to do anything."},
        {u"x := sqrt(4); x", "2"},
        // A numeric result read as text, and a zero one read as a truth value.
        {u"'r=' + sqrt(2.25)", "r=1.5"},
        {u"ftRoot(0) ? 'y' : 'n'", "n"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(BuiltInFrame, AFunctionThatSetsTheErrorNumberFailsTheCall) {
    EXPECT_EQ(run(u"\nftRoot(-1)"), "line 2, invalid parameter to function.");
    EXPECT_EQ(run(u"ftRoot('16')"), "4");
}

// Each node reads its arguments once, in call order, clears the error number only after the last
// read, and passes both resets to every argument.
TEST_F(BuiltInFrame, FunctionNodesReadEachArgumentOnceInOrderAndPassResets) {
    struct Case {
        const char16_t* name;
        std::vector<double> arguments;
        double result;
    };
    const Case cases[] = {
        {u"ftRoot", {9}, 3},
        {u"mod", {7, 4}, 3},
        {u"ftThree", {1, 2, 3}, 321},
        {u"ftFour", {1, 2, 3, 4}, 4321},
    };
    for (const Case& each : cases) {
        std::vector<zqRefCount<ProbeNode>> probes;
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        for (double value : each.arguments) {
            probes.push_back(makeRef<ProbeNode>(3, value));
            list->Add(probes.back());
        }
        const Node call = zqFunctionFactory::GetFunctionByName(each.name, 5, *m_factory, list);
        g_read.clear();
        EXPECT_EQ(call->AsDouble(m_context), each.result) << narrow(each.name);
        EXPECT_EQ(g_read, each.arguments) << narrow(each.name);
        call->Reset();
        call->ResetCalculated();
        for (const zqRefCount<ProbeNode>& probe : probes) {
            EXPECT_EQ(probe->resets, 1) << narrow(each.name);
            EXPECT_EQ(probe->calculatedResets, 1) << narrow(each.name);
        }
    }
}

// ---- Argument binding

TEST(BuiltInArguments, PositionsCountFromOneAndAShortListIsRefused) {
    zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
    const Node first = zqParserTest::number(u"1");
    list->Add(first);
    EXPECT_EQ(zqTakeArgument(list, 1), first);
    EXPECT_EQ(zqTakeOptionalArgument(list, 1), first);
    EXPECT_EQ(zqTakeOptionalArgument(list, 2), nullptr);
    EXPECT_EQ(failureOf<kestrel::InvalidIndexException>([&] { zqTakeArgument(list, 2); }),
              narrow(kestrel::InvalidIndexException(1, 0).what()));
    EXPECT_EQ(failureOf<kestrel::InvalidIndexException>(
                  [&] { zqTakeArgument(zqFunctionFactory::NewArgumentList(), 1); }),
              narrow(kestrel::InvalidIndexException(0, -1).what()));
    const zqRefCount<zqBasicExpressionListImp> none;
    for (const auto& take : {+[](const zqRefCount<zqBasicExpressionListImp>& l) { zqTakeArgument(l, 1); },
                             +[](const zqRefCount<zqBasicExpressionListImp>& l) { zqTakeOptionalArgument(l, 1); },
                             +[](const zqRefCount<zqBasicExpressionListImp>& l) { zqTakeArgumentList(l); }}) {
        EXPECT_EQ(failureOf([&] { take(none); }), "Cannot dereference a NULL pointer");
    }
}

// ---- Coercions and NA

TEST(BuiltInCoercions, TruncationTo32BitsSaturatesAndTakesNaNAsZero) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double number;
        std::int32_t expected;
    } cases[] = {
        {3.9, 3},           // toward zero
        {-3.9, -3},         // toward zero, not down
        {-0.5, 0},
        {2147483647.9, kMax},   // the last whole number in range
        {2147483648.0, kMax},   // just beyond: saturated
        {-2147483648.9, kMin},  // the lowest, with a fraction
        {1e300, kMax},
        {-infinity, kMin},
        {infinity, kMax},
        {std::nan(""), 0},
        {zqNA(), 0},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(zqTruncateToInt32(each.number), each.expected) << each.number;
    }
}

TEST(BuiltInCoercions, NAIsOneNaNWhicheverItsSign) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(zqNA()), 0x7FF80000000007A2ULL);
    EXPECT_TRUE(std::isnan(zqNA()));
    EXPECT_TRUE(zqIsNA(zqNA()));
    EXPECT_TRUE(zqIsNA(-zqNA()));
    EXPECT_FALSE(zqIsNA(std::sqrt(-1.0)));
    EXPECT_FALSE(zqIsNA(std::nan("")));
    EXPECT_FALSE(zqIsNA(std::bit_cast<double>(0x7FF00000000007A2ULL)));  // a signalling payload, not NA
    EXPECT_FALSE(zqIsNA(1954.0));
}

// A value of the class is used as it is; another is converted into the scratch.
TEST(BuiltInCoercions, AValueOfAnotherClassGoesThroughTheScratch) {
    kestrel::IntegerValue scratch(9);
    const kestrel::IntegerValue own(5);
    EXPECT_EQ(&zqValueAs(own, scratch), &own);
    EXPECT_EQ(scratch.getInteger(), 9);
    const kestrel::StringValue text(u"12");
    EXPECT_EQ(&zqValueAs(text, scratch), &scratch);
    EXPECT_EQ(scratch.getInteger(), 12);
}

// ---- Value results

// A built-in whose result is a value: the text 'v:' followed by its argument's.
class ValueNode final : public zqValueResultExprImp {
public:
    ValueNode(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override {
        WideString text(u"1");
        text += m_argument->AsString(context);
        m_value = text;
        return m_value;
    }

private:
    Node m_argument;
    kestrel::StringValue m_value;
};

// One that refuses every form but its value, as most value built-ins do.
class StrictValueNode final : public zqValueResultExprImp {
public:
    StrictValueNode(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>&)
        : zqValueResultExprImp(line) {}
    void Reset() override {}
    const kestrel::Value& AsValue(kestrel::ExpressionContext&) override { return m_value; }
    double AsDouble(kestrel::ExpressionContext&) override { zqRefuseAsNumber(u"ftStrict"); }
    bool AsBool(kestrel::ExpressionContext&) override { zqRefuseAsBoolean(u"ftStrict"); }
    void Evaluate(kestrel::ExpressionContext&) override { zqRefuseAsStatement(GetLineNum(), u"ftStrict"); }

private:
    kestrel::IntegerValue m_value;
};

const zqFunctionRegistration g_value(u"ftValue", 1, 1, zqMakeBuiltIn<ValueNode>);
const zqFunctionRegistration g_strict(u"ftStrict", 0, 0, zqMakeBuiltIn<StrictValueNode>);

TEST_F(BuiltInFrame, AValueResultServesAsTextNumberAndTruthValueOrIsRefused) {
    const Scripted cases[] = {
        {u"ftValue(2) + 1", "13"},
        {u"ftValue('x')", "1x"},
        {u"ftValue(0) * 2", "20"},
        {u"x := ftStrict(); 1", "1"},
        {u"ftStrict() * 2", "Cannot evaluate 'ftStrict' as a number."},
        {u"ftStrict() ? 1 : 2", "Cannot evaluate 'ftStrict' as a boolean."},
        // In front of another statement it is refused when the script is parsed.
        {u"ftStrict(); 1", "line 1, Statement doesn't appear to do anything."},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
    // As the last statement, only when the script runs.
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(WideString(u"\nftStrict()"), m_testContext.get());
    script->doesSomethingCheck(false);
    EXPECT_EQ(failureOf([&] { script->evaluate(m_context, true); }),
              "line 2, You must use the resulting value from ftStrict to assign to a property or in another "
              "expression.");
}

}  // namespace
