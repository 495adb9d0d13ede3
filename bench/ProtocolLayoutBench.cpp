// The automatic layout of protocols of 100 to 10,000 components: blocks of ten components, each a
// network with a fan-out, a diamond, a straight run and a fail branch, scattered before the layout.
// No outside library lays protocols out; beside the layout runs the load of the same protocol
// alone, which every layout starts with, to show what the layout's own phases add. The growth of
// each one's cost per component against its cost at 1,000 is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace {

using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;

constexpr int kBlock = 10;

// Each size starts with the class pools empty. The objects that the sizes before handed back
// would otherwise make this size's protocol: those of a larger protocol, given out again in the
// order they came back, scatter a smaller one over memory that held ten times as many, so that a
// size's cost would hang on which sizes ran before it in the process.
void startSize() { kestrel::Class::clearAllClassPools(); }

template <class I>
Ptr<I> made(const char* tag) {
    // Naming the model's classes keeps their libraries in the program; the objects come by tag.
    benchmark::DoNotOptimize(kestrel::CProtocolInfo::Tag().getName());
    benchmark::DoNotOptimize(CParameterCollection::Tag().getName());
    kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(tag));
    Ptr<I> held(static_cast<I*>(object->getAs(I::Tag())));
    object.release();
    return held;
}

// Within a block of ten (local ids b .. b + 9): b feeds b+1 and b+2, both feed b+3, then a run
// b+3 > b+4 > b+5 > b+6, b+6 fails to b+7, b+5 feeds b+8 and b+8 feeds b+9.
Ptr<iProtocolInfo> blockProtocol(int components) {
    Ptr<iProtocolInfo> protocol = made<iProtocolInfo>(kestrel::kProtocolInfoClassTag);
    kestrel::WideString text;
    std::uint32_t seed = 12345;
    for (int i = 0; i < components; ++i) {
        Ptr<iComponentInfo> component = made<iComponentInfo>(kestrel::kComponentInfoClassTag);
        text.format(u"c%d", i);
        component->setName(text.c_str());
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % 3000);
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 8) % 20000);
        text.format(u"%d %d", x, -y);
        component->getParameterValues()->define(u"ComponentPoint", text.c_str(), 0);
        protocol->addComponent(component.get(), true);
    }
    const auto connect = [&](int from, int to, std::uint32_t type) {
        if (to < components) {
            protocol->connectComponents(from, to, type);
        }
    };
    for (int b = 0; b < components; b += kBlock) {
        connect(b, b + 1, 1);
        connect(b, b + 2, 1);
        connect(b + 1, b + 3, 1);
        connect(b + 2, b + 3, 1);
        connect(b + 3, b + 4, 1);
        connect(b + 4, b + 5, 1);
        connect(b + 5, b + 6, 1);
        connect(b + 6, b + 7, 2);
        connect(b + 5, b + 8, 1);
        connect(b + 8, b + 9, 1);
    }
    return protocol;
}

void LoadOnly(benchmark::State& state) {
    const auto components = static_cast<int>(state.range(0));
    startSize();
    Ptr<iProtocolInfo> protocol = blockProtocol(components);
    CProtocolUtils snapshot;
    for (auto _ : state) {
        snapshot.LoadProtocolComponents(protocol.get());
        benchmark::DoNotOptimize(snapshot.GetNumComponents());
    }
    state.SetItemsProcessed(state.iterations() * components);
}

// Each pass lays out a fresh copy, so that every pass moves and writes every component. The layout
// holds the protocol it laid out until it loads the next one; the designer's layout works on the
// document's protocol and is never the last to let go of it, so the copy of the pass before is
// kept here until the layout has let go of it, and goes while the timer is stopped.
void LayoutProtocol(benchmark::State& state) {
    const auto components = static_cast<int>(state.range(0));
    startSize();
    CProtocolLayoutUtils layout;
    kestrel::BitsetValue changed;
    bool notesChanged = false;
    Ptr<iProtocolInfo> laidOut;
    for (auto _ : state) {
        state.PauseTiming();
        Ptr<iProtocolInfo> protocol = blockProtocol(components);
        state.ResumeTiming();
        layout.LayoutProtocol(protocol.get(), nullptr, changed, notesChanged);
        benchmark::DoNotOptimize(changed.getNumBitsOn());
        state.PauseTiming();
        laidOut = protocol;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * components);
}

// A laid-out protocol laid out again, as after an edit that changes nothing: every phase runs and
// nothing is written.
void LayoutProtocolAgain(benchmark::State& state) {
    const auto components = static_cast<int>(state.range(0));
    startSize();
    Ptr<iProtocolInfo> protocol = blockProtocol(components);
    CProtocolLayoutUtils layout;
    kestrel::BitsetValue changed;
    bool notesChanged = false;
    layout.LayoutProtocol(protocol.get(), nullptr, changed, notesChanged);
    for (auto _ : state) {
        layout.LayoutProtocol(protocol.get(), nullptr, changed, notesChanged);
        benchmark::DoNotOptimize(changed.getNumBitsOn());
    }
    // A layout of a laid-out protocol writes nothing.
    state.counters["written"] = changed.getNumBitsOn();
    state.SetItemsProcessed(state.iterations() * components);
}

constexpr int kSizes[] = {100, 1000, 2000, 4000, 8000, 10000};

void sizes(benchmark::internal::Benchmark* bench) {
    for (const int components : kSizes) {
        bench->Arg(components);
    }
}

void printGrowth(const bench::RatioReporter& reporter) {
    std::printf("\n");
    for (const char* name : {"LoadOnly", "LayoutProtocol", "LayoutProtocolAgain"}) {
        char base[64];
        std::snprintf(base, sizeof base, "%s/1000", name);
        const auto reference = reporter.value(base);
        for (const int components : kSizes) {
            char at[64];
            std::snprintf(at, sizeof at, "%s/%d", name, components);
            const auto value = reporter.value(at);
            if (!value || !reference || components <= 1000) {
                continue;
            }
            std::printf("%s on %d components: %.2f ms; cost per component against 1,000: %.2fx "
                        "(goal at 10,000: within 1.3x)\n",
                        name, components, *value * 1000, (*value / components) / (*reference / 1000));
            if (components == 10000) {
                bench::ratioRow(std::string(name) + ": cost per component at 10,000 over 1,000",
                                (*value / components) / (*reference / 1000), "within 1.3");
            }
        }
    }
}

}  // namespace

BENCHMARK(LoadOnly)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutProtocol)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutProtocolAgain)->Apply(sizes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printGrowth);
}
