// Tests of the arithmetic and rounding built-ins through whole scripts: the guards for NaN,
// infinities and arguments outside a function's domain, rounding and binning, min and max, mod and
// the "%" operator, sum, avg and pi.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ArithmeticFunctions.h"
#include "BuiltInNodes.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionParser.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::Computed;
using zqParserTest::narrow;
using zqParserTest::Scripted;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Expected values that stand for a kind of NaN rather than a number.
const double kAnyNaN = std::numeric_limits<double>::quiet_NaN();  // a NaN that is not NA
const double kNA = zqNA();

class ArithmeticFunctions : public zqParserTest::ScriptFixture {
protected:
    void check(const Computed& each) {
        const double actual = number(each.script);
        if (zqIsNA(each.expected)) {
            EXPECT_TRUE(zqIsNA(actual)) << narrow(each.script) << " gave " << actual;
        } else if (std::isnan(each.expected)) {
            EXPECT_TRUE(std::isnan(actual) && !zqIsNA(actual)) << narrow(each.script) << " gave " << actual;
        } else {
            EXPECT_EQ(actual, each.expected) << narrow(each.script);
        }
    }
};

// In the scripts, log(0) is minus infinity, -log(0) plus infinity and sqrt(-1) a NaN.
TEST_F(ArithmeticFunctions, ElementaryAndTrigonometricFunctionsGuardTheirDomains) {
    const Computed cases[] = {
        {u"sqrt(-1)", kAnyNaN},
        {u"sqrt(getNA())", kNA},  // a NaN argument passes through unchanged
        {u"sqrt(2.25)", 1.5},
        {u"abs(-2) + abs(getNA())", kNA},
        {u"log(0)", -kInf},
        {u"log10(-0)", -kInf},
        {u"log(-1)", kAnyNaN},
        {u"log10(1000)", 3},
        {u"acos(1.5)", kAnyNaN},
        {u"asin(-1.5)", kAnyNaN},
        {u"acos(1)", 0},
        {u"cos(-log(0))", kAnyNaN},
        {u"sin(log(0))", kAnyNaN},
        {u"tan(0)", 0},
        {u"atan(getNA())", kNA},
        {u"atan2(-log(0), log(0))", 2.356194490192345},
        {u"atan2(log(0), -log(0))", -0.7853981633974483},
        {u"atan2(-log(0), -log(0))", 0.7853981633974483},
        {u"atan2(getNA(), 1)", kNA},
        {u"atan2(1, 1)", std::atan2(1.0, 1.0)},
        // Overflow and underflow of exp are no error.
        {u"exp(1000)", kInf},
        {u"exp(-1000)", 0},
        {u"exp(0)", 1},
        {u"power(0, -1)", kInf},
        {u"power(-8, 1/3)", kAnyNaN},
        {u"power(-8, 3)", -512},
        {u"power(getNA(), 2)", kNA},
        {u"power(2, 0.5)", std::sqrt(2.0)},
    };
    for (const Computed& each : cases) {
        check(each);
    }
}

TEST_F(ArithmeticFunctions, RoundingSignBinMinAndMax) {
    const Computed cases[] = {
        {u"floor(-2.5)", -3},
        {u"ceiling(-2.5)", -2},
        {u"floor(getNA())", kNA},
        {u"sign(1e-17)", 0},  // within the epsilon of 0
        {u"sign(-3)", -1},
        {u"sign(2)", 1},
        {u"sign(getNA())", kNA},
        {u"sign(sqrt(-1))", 0},  // any other NaN
        {u"bin(1, 2)", 2},       // halves go up
        {u"bin(2.9, 2)", 2},
        {u"bin(-1, 2)", 0},
        {u"bin(-1.5, 2)", -2},
        {u"bin(-3, 2)", -4},  // a negative whole t goes one width lower
        {u"bin(5, 0)", kAnyNaN},
        // A comparison with NaN is false.
        {u"min(sqrt(-1), 3)", 3},
        {u"min(3, sqrt(-1))", kAnyNaN},
        {u"max(sqrt(-1), 3)", kAnyNaN},
        {u"max(3, sqrt(-1))", 3},
        {u"min(-1, 2) + max(-1, 2)", 1},
    };
    for (const Computed& each : cases) {
        check(each);
    }
}

TEST_F(ArithmeticFunctions, ModCutsBothOperandsToWholeNumbers) {
    const Computed cases[] = {
        {u"mod(7.9, 3)", 1},
        {u"mod(-7, 3)", -1},  // the sign of the dividend
        {u"mod(7, -3)", 1},
        {u"mod(7.9, 2.9)", 1},
        {u"mod(5, 0.5)", kAnyNaN},  // the divisor cuts to 0
        {u"mod(5, -log(0))", 5},
        {u"mod(-log(0), 5)", kAnyNaN},
        {u"mod(getNA(), 5)", kNA},
        {u"mod(5, getNA())", kNA},
        // The lowest 64-bit integer by -1 has no 64-bit quotient; every remainder by -1 is 0.
        {u"mod(-9223372036854775808, -1)", 0},
        {u"mod(12345.6, -1)", 0},
        {u"mod(-9223372036854775808, 3)", -2},
        // Operands outside the 64-bit range.
        {u"mod(9223372036854775808, 3)", kAnyNaN},
        {u"mod(7, 1e19)", kAnyNaN},
        // The operator is the built-in.
        {u"7 % 3", 1},
        {u"-7 % 3", -1},
        {u"-9223372036854775808 % -1", 0},
    };
    for (const Computed& each : cases) {
        check(each);
    }
    EXPECT_TRUE(std::isnan(zqModulo(-kInf, 2)));
    EXPECT_EQ(zqModulo(-9223372036854775808.0, -9223372036854775808.0), 0);
}

TEST_F(ArithmeticFunctions, SumAvgAndPi) {
    const Computed cases[] = {
        {u"sum(1, sqrt(-1), 2)", kAnyNaN},
        {u"sum(1, getNA(), 2)", kNA},
        {u"sum(1, '2', true)", 4},
        {u"avg(7)", 7},
        {u"avg(1, 2, 3, 4)", 2.5},
        {u"pi()", 3.141592653589793},
    };
    for (const Computed& each : cases) {
        check(each);
    }
    EXPECT_EQ(number(u"pi()"), M_PI);
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(kestrel::WideString(u"pi()"), m_testContext.get());
    EXPECT_TRUE(script->Element(0)->IsLiteral());
}

TEST_F(ArithmeticFunctions, FailuresAndStatements) {
    const Scripted cases[] = {
        // A range error of pow fails the call.
        {u"power(10, 400)", "line 1, invalid parameter to function."},
        {u"\n1 + power(-10, 401)", "line 2, invalid parameter to function."},
        {u"sum()", "line 1, The function 'sum' requires 1 or more parameters."},
        {u"mod(1)", "line 1, The function 'mod' requires 2 parameters."},
        {u"pi(); 1", "line 1, Statement doesn't appear to do anything."},
        {u"avg(1, 2); 1", "line 1, Statement doesn't appear to do anything."},
        // A number read as text.
        {u"'x' + sqrt(-1) + ' ' + log(0) + ' ' + getNA()", "xNaN -Inf NA"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

}  // namespace
