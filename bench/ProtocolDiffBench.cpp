// Comparing two protocols of 2,000 components with 60 parameters each (20 legal values apiece) and
// 3,000 pipes that differ in one parameter value, beside the reference: one pass that reads every
// parameter's value texts on both sides, the least any comparison of the values must do. The first
// comparison (time and the peak memory it adds) and later ones, each with its ratio to the reference
// (goal: within 3x, under 1 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "XylemClient/ProtocolDiffing.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kComponents = 2000;
constexpr int kParameters = 60;
constexpr int kLegalValues = 20;

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Component i feeds i + 1 and, for the first 1,001, i + 2: 3,000 pipes.
Ptr<iProtocolInfo> makeProtocol(bool changed) {
    // The parameter collections come from zqParser by tag: naming its class keeps it linked.
    benchmark::DoNotOptimize(CParameterCollection::Tag().getName());
    Ptr<CProtocolInfo> protocol(CProtocolInfo::newInstance());
    protocol->setName(u"Benchmark");
    kestrel::Array<WideString> legal;
    for (int v = 0; v < kLegalValues; ++v) {
        legal.add(WideString(wide("choice " + std::to_string(v)).c_str()));
    }
    for (int i = 0; i < kComponents; ++i) {
        Ptr<CComponentInfo> component(CComponentInfo::newInstance());
        component->setName(wide("Component " + std::to_string(i)).c_str());
        component->setParameter(u"ComponentGUID", u"StringType", 0, nullptr, nullptr);
        component->getParameterValues()->find(u"ComponentGUID")->setValue(wide("{G-" + std::to_string(i) + "}").c_str());
        for (int p = 0; p < kParameters; ++p) {
            const std::u16string name = wide("Parameter " + std::to_string(p));
            kestrel::iParameter* parameter = component->setParameter(name.c_str(), u"StringType", 0x03, nullptr, nullptr);
            parameter->setLegalValues(legal);
            const bool theChange = changed && i == kComponents / 2 && p == kParameters / 2;
            const std::u16string value = wide(theChange ? "changed" : "choice " + std::to_string((i + p) % kLegalValues));
            static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()))->setValue(value.c_str());
        }
        protocol->addComponent(component.get(), true);
    }
    for (int i = 0; i + 1 < kComponents; ++i) {
        protocol->connectComponents(i, i + 1, 1);
    }
    for (int i = 0; i <= 1000; ++i) {
        protocol->connectComponents(i, i + 2, 2);
    }
    return Ptr<iProtocolInfo>(protocol.get());
}

const Ptr<iProtocolInfo>& left() {
    static const Ptr<iProtocolInfo> made = makeProtocol(false);
    return made;
}

const Ptr<iProtocolInfo>& right() {
    static const Ptr<iProtocolInfo> made = makeProtocol(true);
    return made;
}

// The reference: every parameter's value texts read, on both sides.
std::uint64_t readEveryValue() {
    std::uint64_t texts = 0;
    kestrel::Array<WideString> values;
    for (const Ptr<iProtocolInfo>* side : {&left(), &right()}) {
        const auto& components = (*side)->getComponents();
        for (std::uint32_t i = 0; i < components.getSize(); ++i) {
            const kestrel::iPropertyCollection* parameters = components[i]->getParameterValues();
            for (std::uint32_t p = 0; p < parameters->getSize(); ++p) {
                parameters->get(p)->getRawValue().getArray(values);
                texts += values.getSize();
            }
        }
    }
    return texts;
}

std::uint32_t compare() {
    CProtocolDiffing::ProtocolDiffs result;
    CProtocolDiffing::compareProtocols(left().get(), right().get(), result, 0, nullptr);
    return result.getSize();
}

// The peak resident memory since the last reset, in MB (Linux keeps it per process).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double residentMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::strtod(line.c_str() + std::string(field).size(), nullptr) / 1024.0;
        }
    }
    return 0;
}

struct Measure {
    double seconds;
    double peakAboveStart;  // MB of peak resident memory above what the protocols already hold
};

Measure measure(const std::function<void()>& work) {
    resetPeak();
    const double start = residentMb("VmRSS:");
    const auto begin = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    return {took.count(), residentMb("VmHWM:") - start};
}

void ReadEveryValueOnBothSides(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readEveryValue());
    }
}

void CompareProtocols(benchmark::State& state) {
    if (compare() != 2) {
        state.SkipWithError("expected the changed component and the protocol's item");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(compare());
    }
}

BENCHMARK(ReadEveryValueOnBothSides)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareProtocols)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto reference = reporter.value("ReadEveryValueOnBothSides");
    const auto ours = reporter.value("CompareProtocols");
    if (reference && ours) {
        std::printf("Later comparisons of the same protocols: %.1f ms, reference %.1f ms, ratio %.2f\n", *ours * 1000,
                    *reference * 1000, *ours / *reference);
        bench::timeRow("comparing two protocols of 2,000 / reading every value of both", *ours, *reference, "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The first comparison of freshly built protocols is the one a user waits for: measured alone,
    // before the repeated runs, with the peak memory it adds.
    left();
    right();
    const Measure reference = measure([] { benchmark::DoNotOptimize(readEveryValue()); });
    const Measure first = measure([] { benchmark::DoNotOptimize(compare()); });
    std::printf("First comparison %.1f ms, peak +%.1f MB; reference (every value text read on both sides) %.1f ms, "
                "peak +%.1f MB; ratio %.2f (goal: within 3, under 1 s)\n\n",
                first.seconds * 1000, first.peakAboveStart, reference.seconds * 1000, reference.peakAboveStart,
                first.seconds / reference.seconds);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
