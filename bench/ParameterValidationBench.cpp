// Revalidating a component's parameters as the designer does after each edit: 1,000, 10,000 and
// 100,000 parameters with enabling scripts that read another parameter, every one asked whether it
// is enabled and valid after the collection marks all results out of date. The scripts' parsed
// forms are reused: a first pass outside the timing parses them. The time per parameter is printed
// per size, with its multiple of the time per parameter at the smallest size: linear work keeps
// that multiple near 1.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};

void RevalidateParametersWithEnablingScripts(benchmark::State& state) {
    const auto parameters = static_cast<int>(state.range(0));
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"Mode");
    collection->get(u"Mode")->setValue(u"on");
    kestrel::WideString name;
    for (int i = 0; i < parameters; ++i) {
        name = u"P";
        name += i;
        kestrel::iParameter* parameter = collection->declare(name.c_str());
        collection->get(name.c_str())->setValue(u"value");
        parameter->setEnablingScript(i % 2 == 0 ? u"parameter('Mode') == 'on'" : u"parameter('Mode') != 'off'");
    }
    const auto revalidate = [&] {
        collection->revalidateParameters();
        int enabled = 0;
        for (int i = 0; i < parameters; ++i) {
            const kestrel::iParameter* parameter =
                static_cast<const kestrel::iParameter*>(collection->get(static_cast<std::uint32_t>(i + 1))
                                                            ->getAs(kestrel::iParameter::Tag()));
            enabled += parameter->getEnabled() && parameter->getValid() ? 1 : 0;
        }
        return enabled;
    };
    // The first pass parses the scripts and makes each parameter's context: the passes timed are
    // the designer's after an edit.
    benchmark::DoNotOptimize(revalidate());
    for (auto _ : state) {
        benchmark::DoNotOptimize(revalidate());
    }
    state.SetItemsProcessed(state.iterations() * parameters);
}
BENCHMARK(RevalidateParametersWithEnablingScripts)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nrevalidating: time per parameter, and its multiple of the time per parameter at %d\n", kSizes[0]);
    const auto first = reporter.value("RevalidateParametersWithEnablingScripts/" + std::to_string(kSizes[0]));
    for (const int size : kSizes) {
        const auto time = reporter.value("RevalidateParametersWithEnablingScripts/" + std::to_string(size));
        if (time && first && *first > 0) {
            const double perParameter = *time / size;
            std::printf("%7d parameters: %10.3f ms, %8.3f us per parameter = %6.2f\n", size, *time * 1e3,
                        perParameter * 1e6, perParameter / (*first / kSizes[0]));
            if (size != kSizes[0]) {
                bench::ratioRow("revalidation: time per parameter at " + std::to_string(size) + " over at " +
                                    std::to_string(kSizes[0]),
                                perParameter / (*first / kSizes[0]), "near 1");
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
