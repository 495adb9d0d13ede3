// The statistical approximations of kestrel::Math.
#include "kestrel/Math.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// z_26_2_1 multiplies by this to scale the normal density, and chiQ_26_4_5 multiplies by its
// reciprocal, kRootTwoPi, to take that scale off again.
constexpr double kInverseRootTwoPi = 0.3989422804014327;
constexpr double kRootTwoPi = 2.5066282746310007;
constexpr double kTwoOverPi = 0.6366197723675814;
// The answer for degrees below 1 and for the mean of no values. It survives later sums and
// subtractions, so it reaches the outermost caller.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The result type is fixed at double, so a lambda passed here should return 0.0 and not 0 beside
// its other results, or its return type cannot be deduced.
template <class Body>
double mathGuarded(const char16_t* method, Body&& body) {
    return guarded(u"kestrel::Math", method, body);
}

}  // namespace

double Math::z_26_2_1(double x) {
    return mathGuarded(u"z_26_2_1", [&] {
        const double e = std::exp(-x * x / 2.0);
        const bool rangeError = errno == ERANGE || e == 0.0;
        // Far from zero exp underflows, and its zero or tiny result is still a usable density. The
        // flags and errno are cleared so that a later check does not take them for an error.
        if (rangeError && std::fetestexcept(FE_UNDERFLOW | FE_OVERFLOW) != 0) {
            std::feclearexcept(FE_ALL_EXCEPT);
            if (errno == ERANGE) {
                errno = 0;
            }
        }
        return e * kInverseRootTwoPi;
    });
}

// Works on |x| and mirrors the result for negative x. At x = 0, t is 1, poly is about 1.2533 and z
// about 0.3989, so p comes to 0.5.
double Math::p_26_2_17(double x) {
    return mathGuarded(u"p_26_2_17", [&] {
        const double ax = std::fabs(x);
        const double t = 1.0 / (1.0 + 0.2316419 * ax);
        const double poly =
            t * (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
        const double p = 1.0 - z_26_2_1(ax) * poly;
        return x >= 0 ? p : 1.0 - p;
    });
}

double Math::q_26_2_17(double x) {
    return mathGuarded(u"q_26_2_17", [&] { return 1.0 - p_26_2_17(x); });
}

// A coarser polynomial that needs neither exp nor z_26_2_1. At x = 0 poly is 1 and the result 0.5.
double Math::p_26_2_18(double x) {
    const double ax = std::fabs(x);
    const double poly = 1.0 + ax * (0.196854 + ax * (0.115194 + ax * (0.000344 + ax * 0.019527)));
    const double p = 1.0 - 0.5 * std::pow(poly, -4.0);
    return x >= 0 ? p : 1.0 - p;
}

double Math::gaussianPDF(double mean, double standardDeviation, double x) {
    return mathGuarded(u"gaussianPDF", [&] {
        if (standardDeviation <= 0) {
            return 0.0;
        }
        // The second division keeps the area under the curve at 1: with a deviation of 2 the peak
        // is about 0.1995, half of 0.3989.
        return z_26_2_1((x - mean) / standardDeviation) / standardDeviation;
    });
}

double Math::gaussianCDF(double mean, double standardDeviation, double x) {
    return mathGuarded(u"gaussianCDF", [&] {
        if (standardDeviation <= 0) {
            return 0.0;
        }
        return p_26_2_17((x - mean) / standardDeviation);
    });
}

double Math::chiQ_26_4_4(double chiSquare, int degrees) {
    return mathGuarded(u"chiQ_26_4_4", [&] {
        if (degrees < 1) {
            return kNaN;
        }
        const double chi = std::sqrt(chiSquare);
        double term = chi;
        double sum = 0.0;
        for (int r = 1; r <= (degrees - 1) / 2; ++r) {
            // The first term is chi itself, and each later one is built from the term before. With
            // 5 degrees the sum is chi + chi^3 / 3; with 1 degree the loop does not run and only
            // the normal tail counts.
            if (r > 1) {
                term *= chiSquare / (2 * r - 1);
            }
            sum += term;
        }
        return 2.0 * q_26_2_17(chi) + 2.0 * z_26_2_1(chi) * sum;
    });
}

// The form for even degrees. With 2 degrees the loop does not run and the result is exp(-chiSquare
// / 2); with 4 it is that times 1 + chiSquare / 2.
double Math::chiQ_26_4_5(double chiSquare, int degrees) {
    return mathGuarded(u"chiQ_26_4_5", [&] {
        if (degrees < 1) {
            return kNaN;
        }
        const double chi = std::sqrt(chiSquare);
        double term = 1.0;
        double sum = 0.0;
        for (int r = 1; r <= (degrees - 2) / 2; ++r) {
            term *= chiSquare / (2 * r);
            sum += term;
        }
        return kRootTwoPi * z_26_2_1(chi) * (1.0 + sum);
    });
}

double Math::chiQ_Exact(double chiSquare, int degrees) {
    return mathGuarded(u"chiQ_Exact", [&] {
        return degrees % 2 != 0 ? chiQ_26_4_4(chiSquare, degrees) : chiQ_26_4_5(chiSquare, degrees);
    });
}

double Math::chiQ_26_4_14(double chiSquare, int degrees) {
    return mathGuarded(u"chiQ_26_4_14", [&] {
        if (degrees < 1) {
            return kNaN;
        }
        // The cube root of chiSquare / degrees is nearly normal with mean 1 - h and variance h, so
        // x is its standard score. With chiSquare and degrees both 50, h is about 0.00444, x about
        // 0.0667 and the upper tail about 0.473.
        const double h = 2.0 / (9.0 * degrees);
        // pow gives NaN for a negative base and for NaN, as the approximation needs.
        const double x = (std::pow(chiSquare / degrees, 1.0 / 3.0) - (1.0 - h)) / std::sqrt(h);
        return q_26_2_17(x);
    });
}

// The exact series grow with the degrees, so past 30 a fixed amount of work replaces them. Degrees
// below 1 go to chiQ_Exact and come back as NaN.
double Math::chiQ(double chiSquare, int degrees) {
    return mathGuarded(
        u"chiQ", [&] { return degrees <= 30 ? chiQ_Exact(chiSquare, degrees) : chiQ_26_4_14(chiSquare, degrees); });
}

// Each chiP function is 1 minus the chiQ function of the same ending, so NaN stays NaN.
double Math::chiP_26_4_4(double chiSquare, int degrees) {
    return mathGuarded(u"chiP_26_4_4", [&] { return 1.0 - chiQ_26_4_4(chiSquare, degrees); });
}

double Math::chiP_26_4_5(double chiSquare, int degrees) {
    return mathGuarded(u"chiP_26_4_5", [&] { return 1.0 - chiQ_26_4_5(chiSquare, degrees); });
}

double Math::chiP_Exact(double chiSquare, int degrees) {
    return mathGuarded(u"chiP_Exact", [&] { return 1.0 - chiQ_Exact(chiSquare, degrees); });
}

double Math::chiP_26_4_14(double chiSquare, int degrees) {
    return mathGuarded(u"chiP_26_4_14", [&] { return 1.0 - chiQ_26_4_14(chiSquare, degrees); });
}

double Math::chiP(double chiSquare, int degrees) {
    return mathGuarded(u"chiP", [&] { return 1.0 - chiQ(chiSquare, degrees); });
}

// With 3 degrees, t = 12 takes the large-t form and t = 2 the series; 101 degrees take the normal
// approximation.
double Math::a_26_7(double t, int degrees) {
    return mathGuarded(u"a_26_7", [&] {
        if (degrees <= 5 && std::fabs(t) > 10.0) {
            return a_26_7_7(t, degrees);
        }
        return degrees <= 100 ? a_26_7_3(t, degrees) : a_26_7_8(t, degrees);
    });
}

double Math::a_26_7_3(double t, int degrees) {
    return mathGuarded(u"a_26_7_3", [&] {
        if (degrees < 1) {
            return kNaN;
        }
        const double theta = std::atan(std::fabs(t) / std::sqrt(static_cast<double>(degrees)));
        const double s = std::sin(theta);
        const double c = std::cos(theta);
        const double c2 = c * c;
        // The odd series below starts at cos(theta), a term that one degree does not have, so this
        // case leaves first. t = 1 gives theta = pi / 4 and a result of 0.5.
        if (degrees == 1) {
            return kTwoOverPi * theta;
        }
        if (degrees % 2 != 0) {
            double term = c;
            double sum = c;
            for (int k = 3; k <= degrees - 2; k += 2) {
                // The product is taken first, in double; (k - 1) / k on its own would be an
                // integer division and give 0. With 5 degrees the sum is c + 2/3 c^3.
                term *= c2 * (k - 1) / k;
                sum += term;
            }
            return kTwoOverPi * (theta + s * sum);
        }
        double term = 1.0;
        double sum = 1.0;
        for (int k = 2; k <= degrees - 2; k += 2) {
            term *= c2 * (k - 1) / k;
            sum += term;
        }
        return s * sum;
    });
}

// Two terms in 1 / |t|, close only for large |t|. For t = 20 and 1 degree the result is 1 - 2 *
// 0.3183 / 20, about 0.968.
double Math::a_26_7_7(double t, int degrees) {
    static const double c1[] = {0.3183, 0.4991, 1.1094, 3.0941, 9.948};
    static const double c2[] = {0.0, 0.0518, -0.046, -2.756, -14.05};
    if (degrees < 1 || degrees > 5) {
        return kNaN;
    }
    const double at = std::fabs(t);
    const int i = degrees - 1;
    return 1.0 - 2.0 * (c1[i] / std::pow(at, degrees) + c2[i] / std::pow(at, degrees + 1));
}

double Math::a_26_7_8(double t, int degrees) {
    return mathGuarded(u"a_26_7_8", [&] {
        if (degrees < 1) {
            return kNaN;
        }
        const double v = degrees;
        // Turns t into a normal score; 2p - 1 then changes the lower tail into the probability
        // between -|t| and |t|.
        const double x = std::fabs(t) * (1.0 - 1.0 / (4.0 * v)) / std::sqrt(1.0 + t * t / (2.0 * v));
        return 2.0 * p_26_2_17(x) - 1.0;
    });
}

double Math::getMean(const Array<double>& values) {
    double sum = 0.0;
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        sum += values[i];
    }
    return values.getSize() == 0 ? kNaN : sum / values.getSize();
}

double Math::dotProduct(const Array<double>& first, const Array<double>& second) {
    return mathGuarded(u"dotProduct", [&] {
        // Arrays of different sizes give 0, as two empty ones do.
        if (first.getSize() != second.getSize()) {
            return 0.0;
        }
        double sum = 0.0;
        for (std::uint32_t i = 0; i < first.getSize(); ++i) {
            sum += first[i] * second[i];
        }
        return sum;
    });
}

double Math::getCorrelationCoefficient(const Array<double>& first, const Array<double>& second) {
    return mathGuarded(u"getCorrelationCoefficient", [&] {
        if (first.getSize() != second.getSize() || first.getSize() == 0) {
            return 0.0;
        }
        const double m1 = getMean(first);
        const double m2 = getMean(second);
        double cross = 0.0, squares1 = 0.0, squares2 = 0.0;
        for (std::uint32_t i = 0; i < first.getSize(); ++i) {
            const double d1 = first[i] - m1;
            const double d2 = second[i] - m2;
            cross += d1 * d2;
            squares1 += d1 * d1;
            squares2 += d2 * d2;
        }
        // Without spread there is nothing to divide by. Otherwise {1,2,3} and {2,4,6} give cross 4
        // and squares 2 and 8, so 4 / sqrt(16) = 1.
        if (squares1 == 0.0 || squares2 == 0.0) {
            return 0.0;
        }
        return cross / std::sqrt(squares1 * squares2);
    });
}

int Math::doubleToInt(double x) {
    // Out of range and NaN saturate rather than overflow the conversion.
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    if (x <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The tests above keep the rounded
    // number within int.
    return static_cast<int>(x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

void Math::print(const Array<double>& values) {
    guarded(u"kestrel::Math", u"print", [&] {
        for (std::uint32_t i = 0; i < values.getSize(); ++i) {
            std::printf("%f\n", values[i]);
        }
    });
}

}  // namespace kestrel
