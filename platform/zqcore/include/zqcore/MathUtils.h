// zqMathUtils: the probability distributions, gamma and beta functions and binomial coefficients
// behind the statistics functions of scripts.
#pragma once

// Every function is static, pure and safe on any thread. None of them sets errno: the scripts'
// function nodes take a set errno for a failed call, and the C library sets it for results that
// merely underflow, which these functions handle themselves. An argument outside a function's
// domain (a NaN, a non-positive standard deviation or shape, a negative number of trials or
// degrees of freedom, a probability outside 0..1) gives NaN; where a limit exists it is given
// instead (a count outside 0..trials has probability 0 and logarithm minus infinity; the gamma
// function's poles give a logarithm of plus infinity).
class zqMathUtils {
public:
    // The normal distribution of the given mean and standard deviation at the value x: its
    // density and its distribution function (probability of a draw not above x).
    static double GaussianPDF(double x, double mean, double deviation);
    static double GaussianCDF(double x, double mean, double deviation);

    // The standard normal density Z(x), formula 26.2.1 of Abramowitz and Stegun.
    static double Z_26_2_1(double x);
    // The standard normal distribution function P(x) by the rational approximation of formula
    // 26.2.17 (absolute error below 7.5e-8). P(-x) is computed as 1 - P(x), so the two always add
    // up to 1 exactly.
    static double P_26_2_17(double x);

    // The chi-square distribution function P(chiSquare | nu): the probability that a chi-square
    // variable of nu degrees of freedom is not above chiSquare. 0 for chiSquare <= 0.
    static double ChiP(double chiSquare, int nu);
    // Student's t distribution A(t | nu): the probability that |T| < |t| for nu degrees of freedom
    // (the distribution is symmetric, so the sign of t does not matter).
    static double A_26_7(double t, int nu);

    // The regularized incomplete beta function I_x(a, b): x in 0..1, shapes a and b above 0.
    static double IncompleteBeta(double x, double a, double b);
    // The value f below which an F-distributed variable of numerator and denominator degrees of
    // freedom lies with probability p: the inverse of the F distribution function. p = 0 gives 0,
    // p = 1 plus infinity.
    static double Finverse(double p, int numerator, int denominator);

    // The probability of exactly `successes` (and of at most `successes`, for the CDF) successes
    // in `trials` independent trials that each succeed with `probability`.
    static double BinomialPDF(int successes, int trials, double probability);
    static double BinomialCDF(int successes, int trials, double probability);

    // The number of ways to choose k of n, and its natural logarithm; 0 (minus infinity) for k
    // outside 0..n. Coefficients too large for a double are plus infinity.
    static double BinomialCoeff(int n, int k);
    static double LogBinomialCoeff(int n, int k);

    // The beta function B(a, b) = Gamma(a) Gamma(b) / Gamma(a + b) for a, b above 0, and its
    // natural logarithm.
    static double Beta(double a, double b);
    static double LogBeta(double a, double b);
    // The natural logarithm of the absolute value of the gamma function.
    static double LogGamma(double x);
    // The natural logarithm of n factorial, n from 0.
    static double LogFactorial(int n);

    // The beta-binomial probability of exactly `successes` in `trials` when the success
    // probability follows a beta distribution of shapes alpha and beta (both above 0), and its
    // natural logarithm.
    static double BetaBinomial(int successes, int trials, double alpha, double beta);
    static double LogBetaBinomial(int successes, int trials, double alpha, double beta);
};
