// The text paths that every message, value and log line goes through.
#include <benchmark/benchmark.h>

#include "kestrel/BaseString.h"
#include "kestrelCore/Format.h"
#include "kestrelCore/NumberText.h"

namespace {

// Four independent microbenchmarks time formatting a message, turning a double into text, parsing
// one back and growing a string unit by unit. Each hands its result to DoNotOptimize so that the
// compiler can't drop the work.
void BM_FormatMessage(benchmark::State& state) {
    char16_t buffer[256];
    for (auto _ : state) {
        int n = kestrel::formatBounded(buffer, 255, u"%ls::%ls: Quillon exception rethrown (%d)",
                                       kestrel::formatArgs(u"ParameterCollection", u"deserialize", 42));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FormatMessage);

void BM_DoubleToString(benchmark::State& state) {
    char buffer[32];
    double value = 0.0123456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::util::doubleToString(value, buffer, sizeof buffer));
        // Gives each pass a different number to convert: 0.0123456789, then 1.5123456789 and so
        // on.
        value += 1.5;
    }
}
BENCHMARK(BM_DoubleToString);

void BM_StringToDouble(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::util::stringToDouble(u"  -12345.6789e-3"));
    }
}
BENCHMARK(BM_StringToDouble);

void BM_AppendUnits(benchmark::State& state) {
    for (auto _ : state) {
        // A new string each pass keeps the cost of growing from empty in the timing; one iteration
        // covers 10000 appends.
        kestrel::WideString text;
        for (int i = 0; i < 10000; ++i) {
            text += u'x';
        }
        benchmark::DoNotOptimize(text.getLength());
    }
}
BENCHMARK(BM_AppendUnits);

}  // namespace
