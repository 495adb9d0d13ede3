// kestrel::Math: the normal, chi-square and Student's t approximations of Abramowitz and Stegun's
// chapter 26 (each function is named after its equation), and mean, dot product and correlation of
// arrays of doubles.
#pragma once

#include "kestrel/Array.h"

namespace kestrel {

// Z is the standard normal density, P its lower tail and Q = 1 - P; A(t|v) is the probability that
// |T| is below t for Student's t with v degrees of freedom. Degrees below 1 give NaN, as does a
// negative chi-square. Everything is static; the class keeps no state.
class Math {
public:
    Math() = default;
    Math(const Math&) = default;
    Math& operator=(const Math&) = default;
    virtual ~Math() = default;

    // Z(x). An underflow or overflow of the exponential leaves no floating-point or errno state
    // behind (Z is then 0).
    static double z_26_2_1(double x);
    static double p_26_2_17(double x);
    static double q_26_2_17(double x);
    static double p_26_2_18(double x);
    // 0 for a standard deviation of 0 or less.
    static double gaussianPDF(double mean, double standardDeviation, double x);
    static double gaussianCDF(double mean, double standardDeviation, double x);

    // Q(chi-square | degrees): the exact sums for odd (26.4.4) and even (26.4.5) degrees, the
    // cube-root approximation (26.4.14), and chiQ, which takes the exact sums up to 30 degrees.
    static double chiQ_26_4_4(double chiSquare, int degrees);
    static double chiQ_26_4_5(double chiSquare, int degrees);
    static double chiQ_Exact(double chiSquare, int degrees);
    static double chiQ_26_4_14(double chiSquare, int degrees);
    static double chiQ(double chiSquare, int degrees);
    // 1 minus the chiQ function of the same name.
    static double chiP_26_4_4(double chiSquare, int degrees);
    static double chiP_26_4_5(double chiSquare, int degrees);
    static double chiP_Exact(double chiSquare, int degrees);
    static double chiP_26_4_14(double chiSquare, int degrees);
    static double chiP(double chiSquare, int degrees);

    // A(t|v): 26.7.7 for v up to 5 and |t| above 10, else 26.7.3 up to 100 degrees, else 26.7.8.
    static double a_26_7(double t, int degrees);
    static double a_26_7_3(double t, int degrees);
    // Defined for 1 to 5 degrees; NaN for others.
    static double a_26_7_7(double t, int degrees);
    static double a_26_7_8(double t, int degrees);

    // NaN for an empty array.
    static double getMean(const Array<double>& values);
    // 0 when the sizes differ.
    static double dotProduct(const Array<double>& first, const Array<double>& second);
    // Pearson's coefficient; 0 when the sizes differ or either array is constant or empty.
    static double getCorrelationCoefficient(const Array<double>& first, const Array<double>& second);
    // Rounds half away from zero.
    static int doubleToInt(double x);
    // Each value on a line of its own on the standard output ("%f\n").
    static void print(const Array<double>& values);
};

}  // namespace kestrel
