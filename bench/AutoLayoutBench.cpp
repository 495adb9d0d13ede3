// The diagram's layout after one edit (a node moved by hand), under automatic layout, on protocols
// of 200 to 10,000 components in pipelines of ten with a fail branch each, beside the protocol
// layout engine alone on the same model. The time per layout, the ratio of the view's layout to the
// engine's and the growth of each one's cost per component against its cost at 1,000 are printed
// (goal: under 100 ms at 200 components; a layout that grows with the protocol stays near 1).
#include <cstdio>
#include <cstdlib>
#include <optional>


#include "BenchDocumentServices.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "OffscreenBench.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "view/ui/WyvNetView.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "appframe/MdiArea.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace {

constexpr int kPipeline = 10;

void setText(kestrel::iComponentInfo* c, const char16_t* name, const char16_t* value) {
    c->setParameter(name, VLT_StringType, 0, u"", u"");
    c->getParameterValues()->find(name)->setValue(value);
}

kestrel::Ptr<kestrel::iComponentInfo> makeProtocol(int members) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> protocol(static_cast<kestrel::iComponentInfo*>(made.get()));
    protocol->setName(u"Large");
    auto* model = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
    for (int i = 0; i < members; ++i) {
        kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
        component->setName(u"Filter");
        component->setLocalID(i);
        kestrel::WideString point;
        point.format(u"%d %d", 50 + (i % kPipeline) * 250, -50 - (i / kPipeline) * 400);
        setText(component.get(), VLT_ComponentPoint, point.c_str());
        model->addComponent(component.get(), false);
        const int place = i % kPipeline;
        if (place > 0 && place < kPipeline - 1) {
            model->connectComponents(i - 1, i, 1);
        } else if (place == kPipeline - 1) {
            // The last of each pipeline hangs off the fail port of the one before the previous.
            model->connectComponents(i - 2, i, 2);
        }
    }
    return protocol;
}

BenchDocumentServices* g_services = nullptr;
appframe::MdiArea* g_area = nullptr;

// One step of the row, a function of its own so that a profiler can count the step alone
// (callgrind --toggle-collect='*moveOneAndLayOut*') without the set-up.
[[gnu::noinline]] int moveOneAndLayOut(CWyvNetView& view, CLinkNode* moved) {
    const QPoint at = moved->GetSpotLocation(GoSpotTopLeft);
    moved->SetSpotLocation(GoSpotTopLeft, at.x() + 24, at.y() - 25);
    return view.AutoLayoutObjects();
}

void viewLayout(benchmark::State& state) {
    CWyvNetDocTemplateFactory factory(*g_area);
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile({}, true));
    const auto protocol = makeProtocol(static_cast<int>(state.range(0)));
    doc->SetProtocolNode(protocol.get(), g_services->connection.get());
    doc->GetRootNode()->SetAutoLayout(true);
    CWyvNetView* view = doc->GetView();
    view->DrawProtocol(true, false);
    view->AutoLayoutObjects();
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    if (static_cast<int>(nodes.getSize()) != state.range(0)) {
        state.SkipWithError("the protocol was not drawn whole");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            moveOneAndLayOut(*view, nodes[static_cast<std::uint32_t>(step++ % static_cast<int>(nodes.getSize()))]));
    }
}
constexpr int kSizes[] = {200, 1000, 2000, 4000, 8000, 10000};

void sizes(benchmark::internal::Benchmark* bench) {
    for (const int members : kSizes) {
        bench->Arg(members);
    }
}

BENCHMARK(viewLayout)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void engineLayout(benchmark::State& state) {
    const auto protocol = makeProtocol(static_cast<int>(state.range(0)));
    auto* model = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
    for (auto _ : state) {
        CProtocolLayoutUtils engine;
        kestrel::BitsetValue changed;
        bool notesChanged = false;
        engine.LayoutProtocol(model, nullptr, changed, notesChanged);
    }
}
BENCHMARK(engineLayout)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost per component of that run against its cost at 1,000 components.
std::optional<double> growth(const bench::RatioReporter& reporter, const char* name, int members) {
    char at[64];
    char base[64];
    std::snprintf(at, sizeof at, "%s/%d/real_time", name, members);
    std::snprintf(base, sizeof base, "%s/1000/real_time", name);
    const auto value = reporter.value(at);
    const auto reference = reporter.value(base);
    if (!value || !reference) {
        return std::nullopt;
    }
    return (*value / members) / (*reference / 1000);
}

void printRatios(const bench::RatioReporter& reporter) {
    for (const int members : kSizes) {
        char viewName[64];
        char engineName[64];
        std::snprintf(viewName, sizeof viewName, "viewLayout/%d/real_time", members);
        std::snprintf(engineName, sizeof engineName, "engineLayout/%d/real_time", members);
        const auto view = reporter.value(viewName);
        const auto engine = reporter.value(engineName);
        if (view && engine) {
            std::printf("\nAutoLayoutObjects after one edit on %d components: %.2f ms (goal at 200: under 100 ms); "
                        "the layout engine alone %.2f ms; ratio %.2f\n",
                        members, *view * 1000, *engine * 1000, *view / *engine);
            bench::timeRow("layout after one edit, " + std::to_string(members) + " components / the engine alone", *view,
                           *engine, members == 200 ? "under 100 ms" : "");
        }
        const auto viewGrowth = growth(reporter, "viewLayout", members);
        const auto engineGrowth = growth(reporter, "engineLayout", members);
        if (members > 1000 && viewGrowth && engineGrowth) {
            std::printf("  cost per component against 1,000: view %.2fx, engine %.2fx (goal at 10,000: within 1.5x)\n",
                        *viewGrowth, *engineGrowth);
            bench::ratioRow("layout after one edit: cost per component at " + std::to_string(members) +
                                " over 1,000 (view)",
                            *viewGrowth, members == 10000 ? "within 1.5" : "");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench start(argc, argv);
    BenchDocumentServices services;
    g_services = &services;
    appframe::MdiArea area;
    area.resize(1200, 900);
    g_area = &area;
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
