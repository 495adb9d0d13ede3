// The double text beside the bare std::to_chars of the same digits, with their ratio printed.
#include <benchmark/benchmark.h>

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
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> values(4096);
    for (double& value : values) {
        value = mantissa(random) * std::pow(10.0, exponent(random));
    }
    return values;
}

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
        const auto result = std::fabs(value) >= 0.1
                                ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15)
                                : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
        benchmark::DoNotOptimize(result.ptr);
        i = (i + 1) % values().size();
    }
}
BENCHMARK(BM_ToChars);

// Shows the runs as usual and keeps each run's time per call for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_time[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    void printRatio() const {
        const auto ours = m_time.find("BM_DoubleToString");
        const auto reference = m_time.find("BM_ToChars");
        if (ours == m_time.end() || reference == m_time.end()) {
            return;
        }
        std::printf("\ndoubleToString / std::to_chars: %.1f ns / %.1f ns = %.2fx\n", ours->second,
                    reference->second, ours->second / reference->second);
    }

private:
    std::map<std::string, double> m_time;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
