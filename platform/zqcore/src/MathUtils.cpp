// zqMathUtils: distributions by series and continued fractions over the C library's erfc and
// lgamma.
#include "zqcore/MathUtils.h"

#include <cerrno>
#include <cmath>
#include <limits>

#ifdef __FAST_MATH__
#error "the statistics functions rely on NaN and infinities; build without -ffast-math"
#endif

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// The smallest magnitude the continued fractions let a denominator reach.
constexpr double kTiny = 1e-300;
constexpr int kMaxIterations = 1000;
// 1 / sqrt(2 pi).
constexpr double kInvSqrt2Pi = 0.3989422804014327;

// Restores errno on leaving: underflows inside a computation must not read as a failure.
class KeepErrno {
public:
    KeepErrno() : m_saved(errno) {}
    ~KeepErrno() { errno = m_saved; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

private:
    int m_saved;
};

// The terms that the series and fractions below need grow with the square root of their largest
// parameter (about 8.5 sqrt(a) near the mean, for double precision): a fixed cap would stop large
// degrees of freedom far from the answer.
int iterationsFor(double parameter) { return kMaxIterations + static_cast<int>(10.0 * std::sqrt(parameter)); }

// lgamma without the process-wide sign that the plain form writes.
double logGamma(double x) {
    int sign = 0;
    return lgamma_r(x, &sign);
}

double logBeta(double a, double b) { return logGamma(a) + logGamma(b) - logGamma(a + b); }

double logBinomialCoeff(int n, int k) {
    return logGamma(n + 1.0) - logGamma(k + 1.0) - logGamma(static_cast<double>(n) - k + 1.0);
}

// The regularized lower incomplete gamma function P(a, x) for a > 0, x > 0: its series below
// a + 1, else 1 minus the continued fraction of the upper one (Lentz's method).
double lowerGamma(double a, double x) {
    const double logPrefix = a * std::log(x) - x - logGamma(a);
    const int iterations = iterationsFor(a);
    if (x < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n <= iterations; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * kEpsilon) {
                break;
            }
        }
        return sum * std::exp(logPrefix);
    }
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int n = 1; n <= iterations; ++n) {
        const double an = -n * (n - a);
        b += 2.0;
        d = an * d + b;
        d = std::fabs(d) < kTiny ? kTiny : d;
        c = b + an / c;
        c = std::fabs(c) < kTiny ? kTiny : c;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < kEpsilon) {
            break;
        }
    }
    return 1.0 - std::exp(logPrefix) * h;
}

// The continued fraction of the incomplete beta function (Lentz's method).
double betaFraction(double a, double b, double x) {
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    double c = 1.0;
    double d = 1.0 - qab * x / qap;
    d = std::fabs(d) < kTiny ? kTiny : d;
    d = 1.0 / d;
    double h = d;
    const int iterations = iterationsFor(a > b ? a : b);
    for (int m = 1; m <= iterations; ++m) {
        const int m2 = 2 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1.0 + aa * d;
        d = std::fabs(d) < kTiny ? kTiny : d;
        c = 1.0 + aa / c;
        c = std::fabs(c) < kTiny ? kTiny : c;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1.0 + aa * d;
        d = std::fabs(d) < kTiny ? kTiny : d;
        c = 1.0 + aa / c;
        c = std::fabs(c) < kTiny ? kTiny : c;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < kEpsilon) {
            break;
        }
    }
    return h;
}

// I_x(a, b) for arguments already checked: the fraction converges fast on the side of x below
// the mean, so the other side is taken through the symmetry I_x(a, b) = 1 - I_(1-x)(b, a).
double incompleteBeta(double x, double a, double b) {
    if (x <= 0.0) {
        return 0.0;
    }
    if (x >= 1.0) {
        return 1.0;
    }
    const double logFront = a * std::log(x) + b * std::log1p(-x) - logBeta(a, b);
    const double front = std::exp(logFront);
    if (x < (a + 1.0) / (a + b + 2.0)) {
        return front * betaFraction(a, b, x) / a;
    }
    return 1.0 - front * betaFraction(b, a, 1.0 - x) / b;
}

double logBetaBinomial(int successes, int trials, double alpha, double beta) {
    return logBinomialCoeff(trials, successes) +
           logBeta(successes + alpha, static_cast<double>(trials) - successes + beta) - logBeta(alpha, beta);
}

bool isProbability(double p) { return p >= 0.0 && p <= 1.0; }

}  // namespace

double zqMathUtils::GaussianPDF(double x, double mean, double deviation) {
    const KeepErrno keep;
    if (!(deviation > 0.0)) {
        return kNaN;
    }
    return Z_26_2_1((x - mean) / deviation) / deviation;
}

double zqMathUtils::GaussianCDF(double x, double mean, double deviation) {
    const KeepErrno keep;
    if (!(deviation > 0.0)) {
        return kNaN;
    }
    return 0.5 * std::erfc(-(x - mean) / (deviation * std::sqrt(2.0)));
}

double zqMathUtils::Z_26_2_1(double x) {
    const KeepErrno keep;
    return kInvSqrt2Pi * std::exp(-0.5 * x * x);
}

double zqMathUtils::P_26_2_17(double x) {
    const KeepErrno keep;
    if (std::isnan(x)) {
        return x;
    }
    if (x < 0.0) {
        return 1.0 - P_26_2_17(-x);
    }
    const double t = 1.0 / (1.0 + 0.2316419 * x);
    const double poly =
        t * (0.319381530 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
    return 1.0 - Z_26_2_1(x) * poly;
}

double zqMathUtils::ChiP(double chiSquare, int nu) {
    const KeepErrno keep;
    if (std::isnan(chiSquare) || nu <= 0) {
        return kNaN;
    }
    if (chiSquare <= 0.0) {
        return 0.0;
    }
    if (std::isinf(chiSquare)) {
        return 1.0;
    }
    return lowerGamma(nu / 2.0, chiSquare / 2.0);
}

double zqMathUtils::A_26_7(double t, int nu) {
    const KeepErrno keep;
    if (std::isnan(t) || nu <= 0) {
        return kNaN;
    }
    if (std::isinf(t)) {
        return 1.0;
    }
    return 1.0 - incompleteBeta(nu / (nu + t * t), nu / 2.0, 0.5);
}

double zqMathUtils::IncompleteBeta(double x, double a, double b) {
    const KeepErrno keep;
    if (!isProbability(x) || !(a > 0.0) || !(b > 0.0) || std::isinf(a) || std::isinf(b)) {
        return kNaN;
    }
    return incompleteBeta(x, a, b);
}

double zqMathUtils::Finverse(double p, int numerator, int denominator) {
    const KeepErrno keep;
    if (!isProbability(p) || numerator <= 0 || denominator <= 0) {
        return kNaN;
    }
    if (p == 0.0) {
        return 0.0;
    }
    if (p == 1.0) {
        return kInfinity;
    }
    // F = d2 x / (d1 (1 - x)) where I_x(d1/2, d2/2) = p; I_x rises with x, so halve the bracket
    // of x until it cannot shrink further in doubles.
    const double a = numerator / 2.0;
    const double b = denominator / 2.0;
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 2 * kMaxIterations; ++i) {
        const double middle = 0.5 * (low + high);
        if (middle <= low || middle >= high) {
            break;
        }
        (incompleteBeta(middle, a, b) < p ? low : high) = middle;
    }
    const double x = 0.5 * (low + high);
    return denominator * x / (numerator * (1.0 - x));
}

double zqMathUtils::BinomialPDF(int successes, int trials, double probability) {
    const KeepErrno keep;
    if (trials < 0 || !isProbability(probability)) {
        return kNaN;
    }
    if (successes < 0 || successes > trials) {
        return 0.0;
    }
    if (probability == 0.0) {
        return successes == 0 ? 1.0 : 0.0;
    }
    if (probability == 1.0) {
        return successes == trials ? 1.0 : 0.0;
    }
    return std::exp(logBinomialCoeff(trials, successes) + successes * std::log(probability) +
                    (static_cast<double>(trials) - successes) * std::log1p(-probability));
}

double zqMathUtils::BinomialCDF(int successes, int trials, double probability) {
    const KeepErrno keep;
    if (trials < 0 || !isProbability(probability)) {
        return kNaN;
    }
    if (successes < 0) {
        return 0.0;
    }
    if (successes >= trials) {
        return 1.0;
    }
    // P(X <= k) = I_(1-p)(n - k, k + 1).
    return incompleteBeta(1.0 - probability, static_cast<double>(trials) - successes, successes + 1.0);
}

double zqMathUtils::BinomialCoeff(int n, int k) {
    const KeepErrno keep;
    if (n < 0) {
        return kNaN;
    }
    if (k < 0 || k > n) {
        return 0.0;
    }
    const int smaller = k < n - k ? k : n - k;
    // C(n, k) >= 2^k when k <= n - k, beyond every double from k = 1024 on.
    if (smaller > 1030) {
        return kInfinity;
    }
    // Each step's product is itself a coefficient, so the division is exact while it fits.
    double result = 1.0;
    for (int i = 1; i <= smaller; ++i) {
        result = result * (static_cast<double>(n) - smaller + i) / i;
    }
    return result;
}

double zqMathUtils::LogBinomialCoeff(int n, int k) {
    const KeepErrno keep;
    if (n < 0) {
        return kNaN;
    }
    if (k < 0 || k > n) {
        return -kInfinity;
    }
    return logBinomialCoeff(n, k);
}

double zqMathUtils::Beta(double a, double b) {
    const KeepErrno keep;
    if (!(a > 0.0) || !(b > 0.0)) {
        return kNaN;
    }
    return std::exp(logBeta(a, b));
}

double zqMathUtils::LogBeta(double a, double b) {
    const KeepErrno keep;
    if (!(a > 0.0) || !(b > 0.0)) {
        return kNaN;
    }
    return logBeta(a, b);
}

double zqMathUtils::LogGamma(double x) {
    const KeepErrno keep;
    return logGamma(x);
}

double zqMathUtils::LogFactorial(int n) {
    const KeepErrno keep;
    if (n < 0) {
        return kNaN;
    }
    return logGamma(n + 1.0);
}

double zqMathUtils::BetaBinomial(int successes, int trials, double alpha, double beta) {
    const KeepErrno keep;
    if (trials < 0 || !(alpha > 0.0) || !(beta > 0.0)) {
        return kNaN;
    }
    if (successes < 0 || successes > trials) {
        return 0.0;
    }
    return std::exp(logBetaBinomial(successes, trials, alpha, beta));
}

double zqMathUtils::LogBetaBinomial(int successes, int trials, double alpha, double beta) {
    const KeepErrno keep;
    if (trials < 0 || !(alpha > 0.0) || !(beta > 0.0)) {
        return kNaN;
    }
    if (successes < 0 || successes > trials) {
        return -kInfinity;
    }
    return logBetaBinomial(successes, trials, alpha, beta);
}
