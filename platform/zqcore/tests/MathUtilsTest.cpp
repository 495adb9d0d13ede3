// Tests of zqMathUtils: each function against independently computed values, its domain edges,
// and errno left as the caller set it.
#include "zqcore/MathUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Tables of named calls are run one by one under SCOPED_TRACE, so a failure tells which row broke.
// Reference values are compared within a relative tolerance of their row, domain edges exactly or
// as NaN. Two further tests cover the standard normal formulas, with their symmetry and error
// bound, and the rule that errno passes through the functions unchanged. The two constants serve
// as arguments and as expected answers at the edges.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using M = zqMathUtils;

// One row: the call is held as a function so that it runs inside the loop, after the trace naming
// it is set.
struct Reference {
    const char* what;
    std::function<double()> compute;
    double expected;
    double tolerance;  // relative
};

// The rows for one function differ in size or side on purpose, since small and large arguments can
// take different ways of computing. The t rows expect the probability between -t and t, not that
// of one side: 1.96 with a million degrees gives about 0.95, where the one-sided value would be
// about 0.975, and 2 and -2 give the same.
TEST(MathUtils, FunctionsMatchReferenceValues) {
    // Expected values computed to 30 digits with an arbitrary-precision library.
    const Reference cases[] = {
        {"normal density at 1.5, mean 1, deviation 2", [] { return M::GaussianPDF(1.5, 1, 2); },
         0.1933340584014246, 1e-14},
        {"normal distribution at 1.5, mean 1, deviation 2", [] { return M::GaussianCDF(1.5, 1, 2); },
         0.5987063256829237, 1e-14},
        {"chi-square 2.5 with 3 degrees", [] { return M::ChiP(2.5, 3); }, 0.5247089166569794, 1e-12},
        {"chi-square 20 with 10 degrees (the continued fraction)", [] { return M::ChiP(20, 10); },
         0.9707473119230389, 1e-12},
        {"chi-square with a million degrees: the series runs long", [] { return M::ChiP(1e6, 1000000); },
         0.5001880631966055, 1e-9},
        {"t with a million degrees", [] { return M::A_26_7(1.96, 1000000); }, 0.9500039324147302, 1e-9},
        {"t of 2 with 3 degrees", [] { return M::A_26_7(2, 3); }, 0.8606740314411568, 1e-12},
        {"t is symmetric", [] { return M::A_26_7(-2, 3); }, 0.8606740314411568, 1e-12},
        {"incomplete beta at 0.4 of 2, 3", [] { return M::IncompleteBeta(0.4, 2, 3); }, 0.5248, 1e-12},
        {"incomplete beta above the mean", [] { return M::IncompleteBeta(0.9, 0.5, 5); }, 0.9999974294103008,
         1e-12},
        {"F inverse of 0.95 with 5 and 10 degrees", [] { return M::Finverse(0.95, 5, 10); }, 3.325834530413012,
         1e-10},
        {"binomial 3 of 10 at 0.3", [] { return M::BinomialPDF(3, 10, 0.3); }, 0.266827932, 1e-12},
        {"binomial at most 3 of 10 at 0.3", [] { return M::BinomialCDF(3, 10, 0.3); }, 0.6496107184, 1e-12},
        {"50 choose 25 exactly", [] { return M::BinomialCoeff(50, 25); }, 126410606437752.0, 0},
        {"log of 1000 choose 300", [] { return M::LogBinomialCoeff(1000, 300); }, 607.2714962643748, 1e-13},
        {"beta of 2.5, 1.5", [] { return M::Beta(2.5, 1.5); }, 0.1963495408493621, 1e-13},
        {"log gamma of 0.5", [] { return M::LogGamma(0.5); }, 0.5723649429247001, 1e-14},
        {"log of 20 factorial", [] { return M::LogFactorial(20); }, 42.33561646075349, 1e-14},
        {"beta-binomial 4 of 10, shapes 2 and 3", [] { return M::BetaBinomial(4, 10, 2, 3); },
         0.1398601398601399, 1e-12},
        {"its logarithm", [] { return M::LogBetaBinomial(4, 10, 2, 3); }, -1.967112356705916, 1e-13},
    };
    for (const Reference& c : cases) {
        SCOPED_TRACE(c.what);
        const double actual = c.compute();
        // The margin scales with the expected value: 1e-9 on 0.5001880631966055 allows about
        // 5e-10. A tolerance of 0 demands equality, which 50 choose 25 can meet because a double
        // holds that integer exactly. fabs keeps the margin positive for the negative logarithm in
        // the last row.
        EXPECT_NEAR(actual, c.expected, std::fabs(c.expected) * c.tolerance);
    }
}

TEST(MathUtils, StandardNormalFormulas) {
    EXPECT_EQ(M::Z_26_2_1(0), 0.3989422804014327);
    EXPECT_NEAR(M::P_26_2_17(0), 0.5, 7.5e-8);
    for (const double x : {0.1, 0.5, 1.0, 1.96, 3.3, 8.0}) {
        SCOPED_TRACE(x);
        // Exact equality asks that the two sides be complements bit for bit, not merely both close
        // to the true values. 0 is left out of the list because there the equality would need
        // exactly 0.5, and the check above grants that only to within 7.5e-8.
        EXPECT_EQ(M::P_26_2_17(-x), 1.0 - M::P_26_2_17(x)) << "the two tails add up to 1 exactly";
        EXPECT_NEAR(M::P_26_2_17(x), M::GaussianCDF(x, 0, 1), 7.5e-8) << "within the formula's error bound";
    }
    EXPECT_TRUE(std::isnan(M::P_26_2_17(kNaN)));
    EXPECT_EQ(M::P_26_2_17(kInf), 1.0);
    EXPECT_EQ(M::P_26_2_17(-kInf), 0.0);
}

// Invalid parameters, such as a deviation of 0, no degrees of freedom or a probability of 1.1,
// give NaN. Valid parameters with a count or statistic outside the possible range give the limit
// instead: 3 successes in 2 trials have probability 0, and the logarithm of such a zero is minus
// infinity. The incomplete beta differs, as its argument 1.5 gives NaN.
TEST(MathUtils, ArgumentsOutsideTheDomain) {
    struct Case {
        const char* what;
        std::function<double()> compute;
        double expected;  // NaN: any NaN
    };
    const Case cases[] = {
        {"deviation 0", [] { return M::GaussianPDF(1, 0, 0); }, kNaN},
        {"negative deviation", [] { return M::GaussianCDF(1, 0, -1); }, kNaN},
        {"no degrees of freedom", [] { return M::ChiP(1, 0); }, kNaN},
        {"a negative chi-square", [] { return M::ChiP(-1, 2); }, 0.0},
        {"an infinite chi-square", [] { return M::ChiP(kInf, 2); }, 1.0},
        {"t with no degrees", [] { return M::A_26_7(1, 0); }, kNaN},
        {"t of 0", [] { return M::A_26_7(0, 4); }, 0.0},
        {"incomplete beta beyond 1", [] { return M::IncompleteBeta(1.5, 1, 1); }, kNaN},
        {"incomplete beta of shape 0", [] { return M::IncompleteBeta(0.5, 0, 1); }, kNaN},
        {"incomplete beta at 1", [] { return M::IncompleteBeta(1, 2, 2); }, 1.0},
        {"F inverse of probability 0", [] { return M::Finverse(0, 3, 4); }, 0.0},
        {"F inverse of probability 1", [] { return M::Finverse(1, 3, 4); }, kInf},
        {"F inverse of a probability beyond 1", [] { return M::Finverse(1.1, 3, 4); }, kNaN},
        {"binomial with a probability beyond 1", [] { return M::BinomialPDF(1, 2, 1.5); }, kNaN},
        {"binomial of more successes than trials", [] { return M::BinomialPDF(3, 2, 0.5); }, 0.0},
        {"binomial at probability 0", [] { return M::BinomialPDF(0, 5, 0); }, 1.0},
        {"binomial at probability 1", [] { return M::BinomialPDF(5, 5, 1); }, 1.0},
        {"cumulative binomial of negative successes", [] { return M::BinomialCDF(-1, 5, 0.5); }, 0.0},
        {"cumulative binomial of all trials", [] { return M::BinomialCDF(5, 5, 0.5); }, 1.0},
        {"negative n choose", [] { return M::BinomialCoeff(-1, 0); }, kNaN},
        {"k beyond n", [] { return M::BinomialCoeff(3, 4); }, 0.0},
        {"a coefficient no double holds", [] { return M::BinomialCoeff(2147483647, 1073741823); }, kInf},
        {"log of k beyond n", [] { return M::LogBinomialCoeff(3, 4); }, -kInf},
        {"beta of 0", [] { return M::Beta(0, 1); }, kNaN},
        {"log gamma at a pole", [] { return M::LogGamma(0); }, kInf},
        {"log factorial of -1", [] { return M::LogFactorial(-1); }, kNaN},
        {"beta-binomial of shape 0", [] { return M::BetaBinomial(1, 2, 0, 1); }, kNaN},
        {"log beta-binomial of a count beyond the trials", [] { return M::LogBetaBinomial(3, 2, 1, 1); }, -kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double actual = c.compute();
        // NaN compares unequal even to itself, so EXPECT_EQ could never pass for these rows.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(actual)) << actual;
        } else {
            EXPECT_EQ(actual, c.expected);
        }
    }
}

TEST(MathUtils, ErrnoIsLeftAsTheCallerSetIt) {
    // Far tails underflow inside the C library, which sets ERANGE; the scripts read a set errno
    // as a failed call, so the functions must not pass it on.
    errno = 0;
    // The exponent is -100 * 100 / 2 = -5000, far below what a double can hold, so the density
    // underflows to 0.
    EXPECT_EQ(M::GaussianPDF(100, 0, 1), 0.0);
    // Here the square of 1e200 overflows to infinity before the exponential is taken, and the
    // answer must still be 0 rather than NaN.
    EXPECT_EQ(M::Z_26_2_1(1e200), 0.0);
    // -2 is a pole of the gamma function, where the C library's lgamma may report a range error
    // through errno.
    EXPECT_EQ(M::LogGamma(-2), kInf);
    // No success in 100000 trials at 0.999 has probability 0.001 to the power 100000, or
    // 1e-300000, which also underflows.
    EXPECT_EQ(M::BinomialPDF(0, 100000, 0.999), 0.0);
    EXPECT_EQ(errno, 0);
    // Starting from a set errno catches a function that simply clears it: that would pass the
    // check for 0 above but lose the caller's EDOM here.
    errno = EDOM;
    M::ChiP(1, 1);
    EXPECT_EQ(errno, EDOM);
}

}  // namespace
