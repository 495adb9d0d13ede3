// The double text beside the bare std::to_chars of the same digits, with their ratio printed.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kestrelCore/NumberText.h"

namespace {

// Values of every written form: fixed notation, large and small exponents, negatives.
std::vector<double> sampleValues() {
    // The fixed seed makes each run of the same build draw the same 4096 values, so times from
    // separate runs compare like with like.
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> values(4096);
    for (double& value : values) {
        // The exponent is a whole number from -30 to 30, so a mantissa of 2.5 with exponent -3
        // gives 0.0025, and magnitudes stay below about 1e31.
        value = mantissa(random) * std::pow(10.0, exponent(random));
    }
    return values;
}

// Built on the first call and kept for the rest of the run, so both benchmarks walk the same
// values in the same order.
const std::vector<double>& values() {
    static const std::vector<double> kValues = sampleValues();
    return kValues;
}

void BM_DoubleToString(benchmark::State& state) {
    char buffer[32];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::util::doubleToString(values()[i], buffer, sizeof buffer));
        i = (i + 1) % values().size();
    }
}
BENCHMARK(BM_DoubleToString);

// The same 15 significant digits without the special values and the exponent tidy step.
void BM_ToChars(benchmark::State& state) {
    char buffer[32];
    std::size_t i = 0;
    for (auto _ : state) {
        const double value = values()[i];
        // Precision counts differently in the two formats: general takes 15 significant digits,
        // scientific takes 14 after the point plus the one before it. So 0.05 is written as
        // 5.00000000000000e-02, still 15 digits.
        const auto result = std::fabs(value) >= 0.1
                                ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15)
                                : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
        benchmark::DoNotOptimize(result.ptr);
        i = (i + 1) % values().size();
    }
}
BENCHMARK(BM_ToChars);

void printRatio(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_DoubleToString");
    const auto reference = reporter.value("BM_ToChars");
    // A ratio needs both times; without either one, nothing is printed and no table row is added.
    if (!ours || !reference) {
        return;
    }
    // Times are held in seconds, so 5e-8 prints as 50.0 ns.
    std::printf("\ndoubleToString / std::to_chars: %.1f ns / %.1f ns = %.2fx\n", *ours * 1e9,
                *reference * 1e9, *ours / *reference);
    bench::tableRow("doubleToString / std::to_chars", *ours * 1e9, *reference * 1e9, "ns", "");
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatio);
}
