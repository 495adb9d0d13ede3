// The one reporter of the benchmarks that compare a path of ours with its reference in one run:
// it shows the runs as usual, keeps a value per run, and runs a benchmark program whose main prints
// the ratios at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each run keeps its real time per iteration in seconds, or, given a counter's name, that
    // counter's value (a time too). Of repeated runs (--benchmark_repetitions) the lowest is kept: on
    // a busy machine the others measure the machine's other work as well.
    explicit RatioReporter(const char* counter = nullptr) : m_counter(counter) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) {
                continue;
            }
            if (m_counter == nullptr) {
                keep(run.benchmark_name(), run.real_accumulated_time / static_cast<double>(run.iterations));
            } else if (const auto found = run.counters.find(m_counter); found != run.counters.end()) {
                keep(run.benchmark_name(), found->second.value);
            }
        }
    }

    // The value kept for the run of that name, if it ran.
    std::optional<double> value(const std::string& name) const {
        const auto found = m_values.find(name);
        return found != m_values.end() ? std::optional<double>(found->second) : std::nullopt;
    }

private:
    void keep(const std::string& name, double value) {
        const auto found = m_values.find(name);
        if (found == m_values.end() || value < found->second) {
            m_values[name] = value;
        }
    }

    const char* m_counter;
    std::map<std::string, double> m_values;
};

// The main of such a program: runs the benchmarks the command line selects, then printRatios.
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter,
                         void (*printRatios)(const RatioReporter&)) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
