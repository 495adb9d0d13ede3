// Tests of the statistical built-ins: each reaches its zqMathUtils function with the arguments in
// call order, those taken as integers cut toward zero, and the two-named ones agree.
#include <gtest/gtest.h>

#include <string>

#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqcore/MathUtils.h"

namespace {

using M = zqMathUtils;
using zqParserTest::Computed;
using zqParserTest::narrow;
using zqParserTest::Scripted;

class StatisticsFunctions : public zqParserTest::ScriptFixture {};

TEST_F(StatisticsFunctions, EachCallsItsFunctionWithItsArgumentsInOrder) {
    const Computed cases[] = {
        {u"gaussianpdf(1.5, 1, 2)", M::GaussianPDF(1.5, 1, 2)},
        {u"gaussiancdf(1.5, 1, 2)", M::GaussianCDF(1.5, 1, 2)},
        {u"gaussianz(0)", 0.3989422804014327},
        {u"gaussianp(1.2)", M::P_26_2_17(1.2)},
        {u"chisqcdf(2.5, 3.9)", M::ChiP(2.5, 3)},
        {u"chidistribution(2.5, 3.9)", M::ChiP(2.5, 3)},
        {u"tdistribution(2, 3.9)", M::A_26_7(2, 3)},
        {u"incompletebeta(0.4, 2, 3)", M::IncompleteBeta(0.4, 2, 3)},
        {u"finverse(0.95, 5.5, 10.9)", M::Finverse(0.95, 5, 10)},
        {u"binomialpdf(3.7, 10.2, 0.3)", M::BinomialPDF(3, 10, 0.3)},
        {u"binomialcdf(3.7, 10.2, 0.3)", M::BinomialCDF(3, 10, 0.3)},
        {u"binomialcoeff(5.9, 2.2)", 10},
        {u"choose(5.9, 2.2)", 10},
        {u"logbinomialcoeff(1000, 300)", M::LogBinomialCoeff(1000, 300)},
        {u"beta(2.5, 1.5)", M::Beta(2.5, 1.5)},
        {u"logbeta(2.5, 1.5)", M::LogBeta(2.5, 1.5)},
        {u"loggamma(0.5)", M::LogGamma(0.5)},
        {u"logfactorial(4.7)", M::LogFactorial(4)},
        {u"betabinomial(4.5, 10.5, 2, 3)", M::BetaBinomial(4, 10, 2, 3)},
        {u"logbetabinomial(4.5, 10.5, 2, 3)", M::LogBetaBinomial(4, 10, 2, 3)},
        // Integers beyond 32 bits saturate.
        {u"choose(1e12, 1)", 2147483647},
    };
    for (const Computed& each : cases) {
        EXPECT_EQ(number(each.script), each.expected) << narrow(each.script);
    }
}

TEST_F(StatisticsFunctions, TheStandardNormalDistribution) {
    EXPECT_NEAR(number(u"gaussianp(0)"), 0.5, 7.5e-8);
    for (const char16_t* x : {u"0.3", u"1", u"2.5", u"6"}) {
        const std::u16string positive = u"gaussianp(" + std::u16string(x) + u")";
        const std::u16string negative = u"gaussianp(-" + std::u16string(x) + u")";
        EXPECT_EQ(number(negative.c_str()), 1 - number(positive.c_str())) << narrow(x);
    }
}

TEST_F(StatisticsFunctions, StatementsAndDomainResults) {
    const Scripted cases[] = {
        {u"gaussianz(0); 1", "line 1, Statement doesn't appear to do anything."},
        {u"betabinomial(1, 2, 3, 4); 1", "line 1, Statement doesn't appear to do anything."},
        // Outside a domain the functions answer without an error.
        {u"gaussianpdf(1, 0, 0)", "NaN"},
        {u"gaussianpdf(100, 0, 1)", "0"},  // the tail underflows inside the C library
        {u"loggamma(0)", "Inf"},
        {u"choose(3, 4)", "0"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

}  // namespace
