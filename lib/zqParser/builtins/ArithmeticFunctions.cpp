// The arithmetic and rounding built-ins: elementary and trigonometric functions with their guards
// for NaN, infinities and arguments outside their domains, rounding and binning, min and max, mod,
// sum and avg, and pi.
#include "ArithmeticFunctions.h"

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "BuiltInNodes.h"
#include "FunctionNodes.h"
#include "kestrel/ExpressionContext.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"

#ifdef __FAST_MATH__
#error "the numeric built-ins rely on NaN, infinities, errno and the floating-point flags; build without -ffast-math"
#endif

using kestrel::ExpressionContext;

namespace {

// What the guards return for an argument outside a function's domain: the processor's default
// NaN, which is not NA.
const double kDomainNaN = std::bit_cast<double>(0xFFF8000000000000ULL);
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;
constexpr double kEpsilon = 2.220446049250313e-16;
// 2^63: the first magnitude that no 64-bit integer holds (-2^63 aside).
constexpr double kTwoTo63 = 9223372036854775808.0;

// ---- Elementary functions

double numericAbs(double x) { return std::isnan(x) ? x : std::fabs(x); }

double numericSqrt(double x) {
    if (std::isnan(x)) {
        return x;
    }
    return x < 0 ? kDomainNaN : std::sqrt(x);
}

// Overflow gives plus infinity and underflow 0, neither of them an error.
double numericExp(double x) {
    if (std::isnan(x)) {
        return x;
    }
    std::feclearexcept(FE_OVERFLOW | FE_UNDERFLOW);
    const double result = std::exp(x);
    if ((errno == ERANGE || result == 0.0) && std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW) != 0) {
        std::feclearexcept(FE_OVERFLOW | FE_UNDERFLOW);
        if (errno == ERANGE) {
            errno = 0;
        }
    }
    return result;
}

template <double (*Logarithm)(double)>
double numericLog(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x < 0) {
        return kDomainNaN;
    }
    return x == 0 ? -kInfinity : Logarithm(x);
}

double naturalLog(double x) { return std::log(x); }
double decimalLog(double x) { return std::log10(x); }

// A range error of pow (errno) fails the call.
double numericPower(double base, double exponent) {
    if (std::isnan(base) || std::isnan(exponent)) {
        return base + exponent;
    }
    if (base == 0 && exponent < 0) {
        return kInfinity;
    }
    if (base < 0 && exponent != std::floor(exponent)) {
        return kDomainNaN;
    }
    return std::pow(base, exponent);
}

// ---- Trigonometry

template <double (*Function)(double)>
double periodic(double x) {
    if (std::isnan(x)) {
        return x;
    }
    return std::isinf(x) ? kDomainNaN : Function(x);
}

double sine(double x) { return std::sin(x); }
double cosine(double x) { return std::cos(x); }
double tangent(double x) { return std::tan(x); }

template <double (*Function)(double)>
double inverseSine(double x) {
    if (std::isnan(x)) {
        return x;
    }
    return std::fabs(x) > 1 ? kDomainNaN : Function(x);
}

double arcSine(double x) { return std::asin(x); }
double arcCosine(double x) { return std::acos(x); }

double numericAtan(double x) { return std::isnan(x) ? x : std::atan(x); }

// ---- Rounding and comparison

double numericFloor(double x) { return std::isnan(x) ? x : std::floor(x); }
double numericCeiling(double x) { return std::isnan(x) ? x : std::ceil(x); }

// NA passes through; every other NaN, like any number within the epsilon of 0, gives 0.
double numericSign(double x) {
    if (zqIsNA(x)) {
        return x;
    }
    if (x > kEpsilon) {
        return 1;
    }
    return x < -kEpsilon ? -1 : 0;
}

// x to a multiple of the width w: halves up for t = (x + w/2) / w >= 0, and below 0 the whole
// number under t - 1 rounded up, so a negative whole t goes one width lower.
double numericBin(double x, double width) {
    if (width == 0) {
        return kDomainNaN;
    }
    const double t = (width * 0.5 + x) / width;
    return t >= 0 ? std::floor(t) * width : std::ceil(t - 1) * width;
}

// A comparison with NaN is false: min gives its second argument, max its first.
double numericMin(double a, double b) { return a < b ? a : b; }
double numericMax(double a, double b) { return a < b ? b : a; }

// ---- Nodes of their own

// sum and avg: every argument read as a number, first to last, none skipped.
class zqNumericListExprImp final : public zqNumericExprImp {
public:
    zqNumericListExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, bool average)
        : zqNumericExprImp(line), m_arguments(zqTakeArgumentList(arguments)), m_average(average) {}

    void Reset() override { m_arguments->Reset(); }
    double AsDouble(ExpressionContext& context) override {
        const std::uint64_t count = m_arguments->Size();
        double total = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            total += m_arguments->Element(i)->AsDouble(context);
        }
        return m_average ? total / static_cast<double>(count) : total;
    }

private:
    zqRefCount<zqBasicExpressionListImp> m_arguments;
    bool m_average;
};

zqRefCount<zqValueExprImp> makeSum(std::int32_t line, zqExpressionVariableFactory&,
                                   const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqNumericListExprImp>(line, arguments, false);
}

zqRefCount<zqValueExprImp> makeAverage(std::int32_t line, zqExpressionVariableFactory&,
                                       const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqNumericListExprImp>(line, arguments, true);
}

// pi is the literal a script would write for it.
zqRefCount<zqValueExprImp> makePi(std::int32_t line, zqExpressionVariableFactory&,
                                  const zqRefCount<zqBasicExpressionListImp>&, const char16_t*) {
    return makeRef<zqNumberLiteralExprImp>(line, u"3.141592653589793");
}

const zqFunctionRegistration g_registrations[] = {
    {u"abs", 1, 1, zqUnaryFunction<numericAbs>},
    {u"acos", 1, 1, zqUnaryFunction<inverseSine<arcCosine>>},
    {u"asin", 1, 1, zqUnaryFunction<inverseSine<arcSine>>},
    {u"atan", 1, 1, zqUnaryFunction<numericAtan>},
    {u"atan2", 2, 2, zqBinaryFunction<zqAtan2>},
    {u"ceiling", 1, 1, zqUnaryFunction<numericCeiling>},
    {u"cos", 1, 1, zqUnaryFunction<periodic<cosine>>},
    {u"exp", 1, 1, zqUnaryFunction<numericExp>},
    {u"floor", 1, 1, zqUnaryFunction<numericFloor>},
    {u"log", 1, 1, zqUnaryFunction<numericLog<naturalLog>>},
    {u"log10", 1, 1, zqUnaryFunction<numericLog<decimalLog>>},
    {u"power", 2, 2, zqBinaryFunction<numericPower>},
    {u"sin", 1, 1, zqUnaryFunction<periodic<sine>>},
    {u"sqrt", 1, 1, zqUnaryFunction<numericSqrt>},
    {u"tan", 1, 1, zqUnaryFunction<periodic<tangent>>},
    {u"sign", 1, 1, zqUnaryFunction<numericSign>},
    {u"bin", 2, 2, zqBinaryFunction<numericBin>},
    {u"min", 2, 2, zqBinaryFunction<numericMin>},
    {u"max", 2, 2, zqBinaryFunction<numericMax>},
    // mod is a function node over zqModulo: both arguments read, errno cleared, checked after.
    {u"mod", 2, 2, zqBinaryFunction<zqModulo>},
    {u"sum", 1, -1, makeSum},
    {u"avg", 1, -1, makeAverage},
    {u"pi", 0, 0, makePi},
};

}  // namespace

double zqModulo(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return a + b;
    }
    if (std::isinf(a)) {
        return kDomainNaN;
    }
    if (std::isinf(b)) {
        return a;
    }
    const double dividend = std::trunc(a);
    const double divisor = std::trunc(b);
    if (!(dividend >= -kTwoTo63 && dividend < kTwoTo63) || !(divisor >= -kTwoTo63 && divisor < kTwoTo63)) {
        return kDomainNaN;
    }
    const auto whole = static_cast<std::int64_t>(divisor);
    if (whole == 0) {
        return kDomainNaN;
    }
    // -1 divides everything; the remainder of the lowest integer by it has no 64-bit quotient.
    if (whole == -1) {
        return 0;
    }
    return static_cast<double>(static_cast<std::int64_t>(dividend) % whole);
}

double zqAtan2(double y, double x) {
    if (std::isnan(y) || std::isnan(x)) {
        return y + x;
    }
    if (std::isfinite(y) || std::isfinite(x)) {
        return std::atan2(y, x);
    }
    const double sign = y > 0 ? 1 : -1;
    return x < 0 ? sign * 0.75 * kPi : sign * 0.7853981633974483;
}
