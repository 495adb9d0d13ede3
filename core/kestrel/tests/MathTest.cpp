// Tests of the statistical approximations and the array statistics of kestrel::Math.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cmath>

#include "kestrel/Math.h"

namespace kestrel {
namespace {

// Values are appended one at a time, so an empty list yields an array of size zero, which the
// empty cases of the array statistics depend on.
Array<double> doubleArray(std::initializer_list<double> values) {
    Array<double> out;
    for (double v : values) {
        out.add(v);
    }
    return out;
}

TEST(Math, NormalDensityAndTails) {
    EXPECT_DOUBLE_EQ(Math::z_26_2_1(0), 0.3989422804014327);
    // The published formula is accurate to 7.5e-8.
    EXPECT_NEAR(Math::p_26_2_17(0), 0.5, 1e-7);
    EXPECT_NEAR(Math::p_26_2_17(1.959964), 0.975, 1e-7);
    EXPECT_NEAR(Math::p_26_2_18(1.959964), 0.975, 3e-4);
    // The identities tie the negative branch to the positive one: the probability below -x plus
    // the probability below x must be 1. This holds however rough the approximation is, so the
    // comparison can be far tighter than the tolerances above.
    for (double x : {0.1, 0.5, 1.0, 2.5, 6.0}) {
        EXPECT_DOUBLE_EQ(Math::p_26_2_17(-x) + Math::p_26_2_17(x), 1.0) << x;
        EXPECT_DOUBLE_EQ(Math::q_26_2_17(x), 1.0 - Math::p_26_2_17(x)) << x;
        EXPECT_DOUBLE_EQ(Math::p_26_2_18(-x) + Math::p_26_2_18(x), 1.0) << x;
    }
    // With 3, 2 and 5 the standardized distance is (5 - 3) / 2 = 1. The density is divided by the
    // deviation 2, the cumulative probability is not. Swapping 3 and 5 would give -1, which the
    // symmetric density cannot reveal but the cumulative row does.
    EXPECT_DOUBLE_EQ(Math::gaussianPDF(3, 2, 5), Math::z_26_2_1(1) / 2);
    EXPECT_DOUBLE_EQ(Math::gaussianCDF(3, 2, 5), Math::p_26_2_17(1));
    // A deviation of zero or less gives exactly 0 from both functions, not NaN or infinity.
    EXPECT_EQ(Math::gaussianPDF(3, 0, 5), 0.0);
    EXPECT_EQ(Math::gaussianCDF(3, -1, 5), 0.0);
}

TEST(Math, UnderflowOfTheDensityLeavesNoErrorState) {
    // Floating-point flags and errno are sticky, so both must be cleared before the call to be
    // measured. At 40 the exponent is -40 * 40 / 2 = -800, far below what a double can hold.
    std::feclearexcept(FE_ALL_EXCEPT);
    errno = 0;
    EXPECT_EQ(Math::z_26_2_1(40), 0.0);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(std::fetestexcept(FE_UNDERFLOW | FE_OVERFLOW), 0);
}

TEST(Math, ChiSquareExactSumsAndApproximation) {
    for (int v = 1; v <= 30; ++v) {
        EXPECT_NEAR(Math::chiQ(0, v), 1.0, 1e-7) << v;
    }
    for (double x : {0.5, 3.841459, 12.0}) {
        // A chi-square value with one degree is the square of a normal one, so its tail is both
        // normal tails beyond the root. For 3.841459 the root is about 1.959964, giving 2 * 0.025
        // = 0.05.
        EXPECT_DOUBLE_EQ(Math::chiQ_26_4_4(x, 1), 2 * Math::q_26_2_17(std::sqrt(x))) << x;
        EXPECT_NEAR(Math::chiQ_26_4_5(x, 2), std::exp(-x / 2), 1e-15) << x;
        for (int v : {1, 2, 7, 30, 31, 60}) {
            EXPECT_DOUBLE_EQ(Math::chiP(x, v) + Math::chiQ(x, v), 1.0) << x << " " << v;
        }
    }
    // Exact equality shows which formula the dispatcher picked: 30 degrees still take the exact
    // sum, 31 the approximation.
    EXPECT_EQ(Math::chiQ(40, 31), Math::chiQ_26_4_14(40, 31));
    EXPECT_EQ(Math::chiQ(40, 30), Math::chiQ_Exact(40, 30));
    // Published critical values at the 5% level.
    EXPECT_NEAR(Math::chiQ(3.841459, 1), 0.05, 1e-6);
    EXPECT_NEAR(Math::chiQ(11.0705, 5), 0.05, 1e-6);
    EXPECT_NEAR(Math::chiQ(18.307, 10), 0.05, 1e-5);
    EXPECT_NEAR(Math::chiQ(55.758, 40), 0.05, 1e-3);
    // Degrees 3, 4 and 40 send the negative input through the odd, the even and the approximated
    // case.
    EXPECT_TRUE(std::isnan(Math::chiQ(-1, 3)));
    EXPECT_TRUE(std::isnan(Math::chiQ(-1, 4)));
    EXPECT_TRUE(std::isnan(Math::chiQ(-1, 40)));
}

TEST(Math, StudentTChoosesItsFormulaByDegreesAndSize) {
    for (double t : {0.0, 0.5, 3.0, 10.0}) {
        EXPECT_NEAR(Math::a_26_7(t, 1), 0.6366197723675814 * std::atan(t), 1e-15) << t;
    }
    // The powers are 20^3 = 8000 and 20^4 = 160000, so the expected result is about 0.999723. The
    // next row shows that the dispatcher takes this large-t formula for the same input.
    EXPECT_DOUBLE_EQ(Math::a_26_7(20, 3), 1 - 2 * (1.1094 / 8000.0 - 0.046 / 160000.0));
    EXPECT_EQ(Math::a_26_7(20, 3), Math::a_26_7_7(20, 3));
    // The switch to the formula for many degrees lies between 100 and 101.
    EXPECT_EQ(Math::a_26_7(2, 101), Math::a_26_7_8(2, 101));
    EXPECT_EQ(Math::a_26_7(2, 100), Math::a_26_7_3(2, 100));
    // Two-sided 5% critical values.
    const struct {
        double t;
        int degrees;
    } critical[] = {{12.706, 1}, {4.303, 2},  {3.182, 3},  {2.776, 4},
                    {2.571, 5},  {2.228, 10}, {2.042, 30}, {1.984, 100}};
    // The result is the probability between -t and t, so a two-sided 5% value leaves 0.95.
    for (const auto& c : critical) {
        EXPECT_NEAR(Math::a_26_7(c.t, c.degrees), 0.95, 2e-4) << c.degrees;
    }
    EXPECT_NEAR(Math::a_26_7(1.96, 1000), 0.95, 2e-3);
    EXPECT_TRUE(std::isnan(Math::a_26_7_7(20, 6)));
    EXPECT_TRUE(std::isnan(Math::a_26_7(20, 0)));
}

TEST(Math, ArrayStatistics) {
    EXPECT_DOUBLE_EQ(Math::getMean(doubleArray({1, 2, 6})), 3.0);
    EXPECT_TRUE(std::isnan(Math::getMean(doubleArray({}))));
    EXPECT_DOUBLE_EQ(Math::dotProduct(doubleArray({1, 2, 3}), doubleArray({4, 5, 6})), 32.0);
    // Arrays of unequal size give 0 instead of a product over the common part.
    EXPECT_EQ(Math::dotProduct(doubleArray({1, 2}), doubleArray({1})), 0.0);
    const struct {
        const char* why;
        Array<double> first;
        Array<double> second;
        double expected;
    } correlations[] = {
        {"proportional", doubleArray({1, 2, 3}), doubleArray({2, 4, 6}), 1.0},
        {"reversed", doubleArray({1, 2, 3}), doubleArray({3, 2, 1}), -1.0},
        {"constant second", doubleArray({1, 2, 3}), doubleArray({5, 5, 5}), 0.0},
        {"sizes differ", doubleArray({1, 2, 3}), doubleArray({1, 2}), 0.0},
        {"empty", doubleArray({}), doubleArray({}), 0.0},
    };
    // A constant array has no variance, so the plain formula would divide zero by zero; the
    // expected result there is 0, as for empty or unequal arrays.
    for (const auto& c : correlations) {
        EXPECT_DOUBLE_EQ(Math::getCorrelationCoefficient(c.first, c.second), c.expected) << c.why;
    }
}

TEST(Math, DoubleToIntRoundsHalfAwayFromZero) {
    const struct {
        double x;
        int expected;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {0, 0}, {2.49, 2}, {-0.4, 0}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
    // Values outside the int range are clamped to its nearest end, as the two rows with 1e12 show.
    for (const auto& c : cases) {
        EXPECT_EQ(Math::doubleToInt(c.x), c.expected) << c.x;
    }
}

}  // namespace
}  // namespace kestrel
