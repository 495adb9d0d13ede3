// What a failure costs per method it crosses: the catch protocol's guarded frame beside the
// former frame that rethrew a copy of the error with its whole stack.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kestrelCore/CatchProtocol.h"

namespace {

using kestrel::Exception;

const char16_t* const kClass = u"Node";
const char16_t* const kMethod = u"deserialize";

// A frame of today's protocol: it adds its line and passes the same object on.
void crossGuarded(int frame) {
    if (frame == 0) {
        throw Exception(u"refused");
    }
    kestrel::guarded(kClass, kMethod, [frame] { crossGuarded(frame - 1); });
}

// The former frame, kept as the reference: rethrowClass throws a copy of the error, so frame k
// copies the k lines gathered below it and n frames cost n * n / 2 line copies.
void crossCopying(int frame) {
    if (frame == 0) {
        throw Exception(u"refused");
    }
    try {
        crossCopying(frame - 1);
    } catch (Exception& e) {
        e.rethrowClass(kClass, kMethod);
    } catch (...) {
        Exception::throwSevereClass(kClass, kMethod);
    }
}

// Times one failure crossing state.range(0) frames, up to the handler that ends it.
template <void (*Cross)(int)>
void timeFailure(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        try {
            Cross(depth);
        } catch (Exception& e) {
            benchmark::DoNotOptimize(e.getMessageTotal());
        }
    }
    // Seconds per frame crossed: flat when the cost is linear in the depth.
    state.counters["per_frame"] = benchmark::Counter(
        depth, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GuardedFrames(benchmark::State& state) { timeFailure<crossGuarded>(state); }
BENCHMARK(BM_GuardedFrames)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CopyingFrames(benchmark::State& state) { timeFailure<crossCopying>(state); }
BENCHMARK(BM_CopyingFrames)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nper frame: copying rethrow / guarded\n");
    for (const char* depth : {"100", "1000", "10000"}) {
        const auto copying = reporter.value(std::string("BM_CopyingFrames/") + depth);
        const auto guarded = reporter.value(std::string("BM_GuardedFrames/") + depth);
        if (!copying || !guarded) {
            continue;
        }
        std::printf("%6s frames: %10.1f ns / %6.1f ns = %8.1fx\n", depth, *copying * 1e9, *guarded * 1e9,
                    *copying / *guarded);
        bench::tableRow(std::string("guarded frame, ") + depth + " deep / the copying rethrow", *guarded * 1e9,
                        *copying * 1e9, "ns", "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The error log is off: the benchmark times the protocol, not the file writes of its lines.
    Exception::SetErrorLogSize(0);
    bench::RatioReporter reporter("per_frame");
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
