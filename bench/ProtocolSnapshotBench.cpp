// The protocol snapshot: loading protocols of 100, 1,000 and 5,000 components laid out in layers of
// 25, and the distances from the start nodes over 40 layers of 25. No outside library does this
// work; beside our distance sweep runs the walk that copies its path at every step and re-walks a
// component each time its distance grows, to show what the sweep saves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Xylem/ProtocolInfo.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ProtocolUtils.h"

namespace {

using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;

constexpr int kLayerWidth = 25;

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

// Layers of 25: component i of a layer feeds components i and i + 1 of the next layer and
// component i two layers down, so that components are reached by paths of different lengths.
Ptr<iProtocolInfo> layeredProtocol(int components) {
    Ptr<iProtocolInfo> protocol = made<iProtocolInfo>(kestrel::kProtocolInfoClassTag);
    kestrel::WideString text;
    for (int i = 0; i < components; ++i) {
        Ptr<iComponentInfo> component = made<iComponentInfo>(kestrel::kComponentInfoClassTag);
        text.format(u"c%d", i);
        component->setName(text.c_str());
        text.format(u"%d %d", (i % kLayerWidth) * 100, -(i / kLayerWidth) * 100);
        component->getParameterValues()->define(u"ComponentPoint", text.c_str(), 0);
        protocol->addComponent(component.get(), true);
    }
    const auto connect = [&](int from, int to) {
        if (to < components) {
            protocol->connectComponents(from, to, 1);
        }
    };
    for (int i = 0; i < components; ++i) {
        const int layer = i / kLayerWidth;
        const int column = i % kLayerWidth;
        connect(i, (layer + 1) * kLayerWidth + column);
        connect(i, (layer + 1) * kLayerWidth + (column + 1) % kLayerWidth);
        connect(i, (layer + 2) * kLayerWidth + column);
    }
    return protocol;
}

void LoadProtocol(benchmark::State& state) {
    const auto components = static_cast<int>(state.range(0));
    Ptr<iProtocolInfo> protocol = layeredProtocol(components);
    CProtocolUtils snapshot;
    for (auto _ : state) {
        snapshot.LoadProtocolComponents(protocol.get());
        benchmark::DoNotOptimize(snapshot.GetNumComponents());
    }
    state.SetItemsProcessed(state.iterations() * components);
}

// Reaches the distance step of a loaded snapshot, and the neighbour sets for the walk beside it.
class Probe : public CProtocolUtils {
public:
    void distances() { PerceiveDistanceFromStartNode(); }
    int distanceOf(std::uint32_t i) const { return m_distanceFromStart[i]; }

    // The path-copying walk: from each start, a stack of (component, distance, path); a component
    // is expanded again whenever its distance grows; a neighbour on the path closes a loop.
    int pathCopyingWalk() const {
        const std::uint32_t n = GetNumComponents();
        std::vector<int> best(n, -1);
        std::vector<int> local(n);
        struct Entry {
            std::uint32_t component;
            int distance;
            kestrel::BitsetValue path;
        };
        std::vector<Entry> stack;
        for (std::uint32_t start = 0; start < n; ++start) {
            if (!m_adjacent[AdjacentInput].isEmpty(start)) {
                continue;
            }
            std::fill(local.begin(), local.end(), -1);
            stack.push_back(Entry{start, 0, kestrel::BitsetValue(n)});
            while (!stack.empty()) {
                Entry top = std::move(stack.back());
                stack.pop_back();
                top.path.setOn(top.component);
                const bool improved = local[top.component] < top.distance;
                if (improved) {
                    local[top.component] = top.distance;
                }
                for (const std::uint32_t e : m_adjacent[AdjacentPassOrFail].of(top.component)) {
                    if (!top.path.isOn(e) && improved) {
                        stack.push_back(Entry{e, top.distance + 1, top.path});
                    }
                }
            }
            for (std::uint32_t i = 0; i < n; ++i) {
                best[i] = local[i] > best[i] ? local[i] : best[i];
            }
        }
        return best[n - 1];
    }
};

constexpr int kDistanceLayers = 40;

void DistancesBySweep(benchmark::State& state) {
    Ptr<iProtocolInfo> protocol = layeredProtocol(kDistanceLayers * kLayerWidth);
    Probe snapshot;
    snapshot.LoadProtocolComponents(protocol.get());
    for (auto _ : state) {
        snapshot.distances();
        benchmark::DoNotOptimize(snapshot.distanceOf(0));
    }
}

void DistancesByPathCopyingWalk(benchmark::State& state) {
    Ptr<iProtocolInfo> protocol = layeredProtocol(kDistanceLayers * kLayerWidth);
    Probe snapshot;
    snapshot.LoadProtocolComponents(protocol.get());
    if (snapshot.pathCopyingWalk() != snapshot.distanceOf(snapshot.GetNumComponents() - 1)) {
        state.SkipWithError("the two walks disagree");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(snapshot.pathCopyingWalk());
    }
}

}  // namespace

BENCHMARK(LoadProtocol)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(DistancesBySweep)->Unit(benchmark::kMillisecond);
BENCHMARK(DistancesByPathCopyingWalk)->Unit(benchmark::kMillisecond);
