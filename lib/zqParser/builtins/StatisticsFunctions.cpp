// The statistical built-ins: function nodes over zqMathUtils, with the arguments that the
// functions take as integers cut toward zero to 32 bits on the way.
#include <cstdint>

#include "BuiltInNodes.h"
#include "FunctionNodes.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/MathUtils.h"

namespace {

using M = zqMathUtils;

// Cuts rather than rounds, so 2.9 becomes 2 and -2.9 becomes -2; a script that wants the nearest
// integer has to round before the call.
std::int32_t whole(double number) { return zqTruncateToInt32(number); }

// The wrappers take doubles throughout because the node templates in the table pass every argument
// as a double. Here only nu is cut: 4.7 is computed as 4.
double chiP(double chiSquare, double nu) { return M::ChiP(chiSquare, whole(nu)); }
double tDistribution(double t, double nu) { return M::A_26_7(t, whole(nu)); }
// The probability p keeps its fraction; only the two counts after it are cut.
double fInverse(double p, double numerator, double denominator) {
    return M::Finverse(p, whole(numerator), whole(denominator));
}
// Both counts are cut separately before the call, so 2.9 successes in 10.9 trials are computed as
// 2 in 10, while p is passed on unchanged.
double binomialPdf(double successes, double trials, double p) { return M::BinomialPDF(whole(successes), whole(trials), p); }
double binomialCdf(double successes, double trials, double p) { return M::BinomialCDF(whole(successes), whole(trials), p); }
double binomialCoeff(double n, double k) { return M::BinomialCoeff(whole(n), whole(k)); }
double logBinomialCoeff(double n, double k) { return M::LogBinomialCoeff(whole(n), whole(k)); }
double logFactorial(double n) { return M::LogFactorial(whole(n)); }
// The first two arguments are cut and the last two, alpha and beta, stay fractional.
// logBetaBinomial splits its arguments the same way, and the two should stay in step.
double betaBinomial(double successes, double trials, double alpha, double beta) {
    return M::BetaBinomial(whole(successes), whole(trials), alpha, beta);
}
double logBetaBinomial(double successes, double trials, double alpha, double beta) {
    return M::LogBetaBinomial(whole(successes), whole(trials), alpha, beta);
}

// Each row gives the name, the fewest and the most arguments, and the node maker. The limits are
// equal in every row and must match the arity of the template used. Functions of zqMathUtils that
// need no cutting are named directly, the others through a wrapper above.
const zqFunctionRegistration g_registrations[] = {
    {u"gaussianpdf", 3, 3, zqTernaryFunction<M::GaussianPDF>},
    {u"gaussiancdf", 3, 3, zqTernaryFunction<M::GaussianCDF>},
    {u"gaussianz", 1, 1, zqUnaryFunction<M::Z_26_2_1>},
    {u"gaussianp", 1, 1, zqUnaryFunction<M::P_26_2_17>},
    // Two names of one computation each.
    {u"chisqcdf", 2, 2, zqBinaryFunction<chiP>},
    {u"chidistribution", 2, 2, zqBinaryFunction<chiP>},
    {u"tdistribution", 2, 2, zqBinaryFunction<tDistribution>},
    {u"incompletebeta", 3, 3, zqTernaryFunction<M::IncompleteBeta>},
    {u"finverse", 3, 3, zqTernaryFunction<fInverse>},
    {u"binomialpdf", 3, 3, zqTernaryFunction<binomialPdf>},
    {u"binomialcdf", 3, 3, zqTernaryFunction<binomialCdf>},
    {u"choose", 2, 2, zqBinaryFunction<binomialCoeff>},
    {u"binomialcoeff", 2, 2, zqBinaryFunction<binomialCoeff>},
    {u"logbinomialcoeff", 2, 2, zqBinaryFunction<logBinomialCoeff>},
    {u"beta", 2, 2, zqBinaryFunction<M::Beta>},
    {u"logbeta", 2, 2, zqBinaryFunction<M::LogBeta>},
    {u"loggamma", 1, 1, zqUnaryFunction<M::LogGamma>},
    {u"logfactorial", 1, 1, zqUnaryFunction<logFactorial>},
    {u"betabinomial", 4, 4, zqQuaternaryFunction<betaBinomial>},
    {u"logbetabinomial", 4, 4, zqQuaternaryFunction<logBetaBinomial>},
};

}  // namespace
