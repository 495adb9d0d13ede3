// Drawing a protocol of 500 components of which 50 are database shortcuts, each look-up of the
// database costing 5 ms as a server across a network does, beside the same protocol whose 50
// subprotocols are plain copies. The time, the number of database calls and the ratio are printed
// (goal: one database call per distinct shortcut, under 2 s).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>


#include "BenchDocumentServices.h"
#include "nodes/ui/ProtocolNode.h"
#include "shell/model/QuillonClasses.h"
#include "OffscreenBench.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "document/ui/WyvNetDoc.h"
#include "core/model/WyvNetDocServices.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "view/ui/WyvNetView.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "appframe/MdiArea.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kMembers = 500;
// Must divide kMembers evenly: 500 / 50 = 10 makes every tenth member a subprotocol, which gives
// exactly 50.
constexpr int kShortcuts = 50;
constexpr auto kCallCost = std::chrono::milliseconds(5);

// Returned through the interface pointer, which keeps hold of the object after the local made is
// gone. The protocol has a name and no members.
kestrel::Ptr<kestrel::iComponentInfo> newProtocol(const char16_t* name) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> component(static_cast<kestrel::iComponentInfo*>(made.get()));
    component->setName(name);
    return component;
}

void setText(kestrel::iComponentInfo* c, const char16_t* name, const char16_t* value) {
    // The parameter is declared first, with an empty value, so that the look-up by name on the
    // next line has an entry to fill.
    c->setParameter(name, VLT_StringType, 0, u"", u"");
    c->getParameterValues()->find(name)->setValue(value);
}

// 450 components and 50 subprotocols in a chain; the subprotocols are shortcuts of distinct GUIDs
// or plain copies.
kestrel::Ptr<kestrel::iComponentInfo> makeProtocol(bool shortcuts) {
    auto protocol = newProtocol(u"Large");
    auto* model = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
    for (int i = 0; i < kMembers; ++i) {
        // True for members 0, 10, 20 and so on up to 490.
        const bool sub = i % (kMembers / kShortcuts) == 0;
        kestrel::Ptr<kestrel::iComponentInfo> member;
        if (sub) {
            member = newProtocol(u"Sub");
            kestrel::WideString guid;
            // Built from the member's index, so no two shortcuts share a GUID and one look-up
            // cannot serve several of them.
            guid.format(u"{SUB-%d}", i);
            setText(member.get(), VLT_ComponentGUID, guid.c_str());
            member->setParameter(VLT_ByReference, VLT_BoolType, 0, u"", u"");
            // The copies carry the same GUID and the same parameter, set to false, so the two
            // protocols differ in this flag alone.
            member->getParameterValues()->find(VLT_ByReference)->setValue(kestrel::BooleanValue(shortcuts));
        } else {
            kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
            made->setName(u"Filter");
            member = kestrel::Ptr<kestrel::iComponentInfo>(made.get());
        }
        member->setLocalID(i);
        kestrel::WideString point;
        // A grid of 20 columns, 200 apart, with rows going down into negative y. Member 45 is in
        // column 5 of row 2 and gets "1050 -450".
        point.format(u"%d %d", 50 + (i % 20) * 200, -50 - (i / 20) * 200);
        setText(member.get(), VLT_ComponentPoint, point.c_str());
        model->addComponent(member.get(), false);
        // Each member is joined to the one before it, which has already been added; the first has
        // none, so the chain has 499 connections.
        if (i > 0) {
            model->connectComponents(i - 1, i, 1);
        }
    }
    return protocol;
}

// The documents' application: the stand-in's connection, and a database whose every call costs 5 ms.
class BenchServices : public BenchDocumentServices {
public:
    // Counts the call, waits, and answers with an empty protocol of the name asked for. Fifty such
    // calls alone take at least 250 ms.
    bool GetTopLevelComponentInfo(CQNServerConnection*, const char16_t* name,
                                  kestrel::Ptr<kestrel::iComponentInfo>& component) override {
        ++calls;
        std::this_thread::sleep_for(kCallCost);
        component = newProtocol(name);
        return true;
    }
    // Finds nothing, but is counted and delayed as well, so a draw that turns to this look-up
    // shows it in both the time and the count.
    bool CreateComponentByName(CQNServerConnection*, const char16_t*, int, kestrel::Ptr<kestrel::iComponentInfo>&,
                               bool) override {
        ++calls;
        std::this_thread::sleep_for(kCallCost);
        return false;
    }

    int calls = 0;
};

// Benchmark functions receive only their state, so main leaves its services and area here. Both
// point to locals of main and must be set before the benchmarks run.
BenchServices* g_services = nullptr;
appframe::MdiArea* g_area = nullptr;

void draw(benchmark::State& state, bool shortcuts) {
    CWyvNetDocTemplateFactory factory(*g_area);
    int calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile({}, true));
        const auto protocol = makeProtocol(shortcuts);
        doc->SetProtocolNode(protocol.get(), g_services->connection.get());
        // Reset after the protocol is handed to the document, so the count covers just the timed
        // DrawProtocol call.
        g_services->calls = 0;
        state.ResumeTiming();
        doc->GetView()->DrawProtocol(true, false);
        state.PauseTiming();
        calls = g_services->calls;
        // A draw that left nodes out would look fast; comparing the node count with all 500
        // members keeps such a time from passing as a result.
        if (doc->GetNodeMap().getCount() != kMembers) {
            state.SkipWithError("the protocol was not drawn whole");
        }
        // The timer has to be running when an iteration ends, because the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
    // Holds the count of the last iteration, not a sum over the three.
    state.counters["database_calls"] = calls;
}

void DrawProtocol_WithShortcuts(benchmark::State& state) { draw(state, true); }
// The waits of the look-ups use almost no processor time, so wall-clock time is what has to be
// measured.
BENCHMARK(DrawProtocol_WithShortcuts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void DrawProtocol_WithCopies(benchmark::State& state) { draw(state, false); }
BENCHMARK(DrawProtocol_WithCopies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void printRatios(const bench::RatioReporter& reporter) {
    // The names carry the suffixes that Iterations(3) and UseRealTime add. Change either
    // registration and these strings must follow, or nothing is printed.
    const auto shortcuts = reporter.value("DrawProtocol_WithShortcuts/iterations:3/real_time");
    const auto copies = reporter.value("DrawProtocol_WithCopies/iterations:3/real_time");
    if (shortcuts && copies) {
        std::printf("\nDrawProtocol of %d components with %d shortcuts (5 ms a database call): %.1f ms (goal: under "
                    "2000 ms, one call per distinct shortcut); with copies instead %.1f ms; ratio %.1f\n",
                    kMembers, kShortcuts, *shortcuts * 1000, *copies * 1000, *shortcuts / *copies);
        bench::timeRow("drawing 500 components with 50 shortcuts / with copies", *shortcuts, *copies, "under 2000 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench start(argc, argv);
    // The services and the area are declared after start and are therefore destroyed before it,
    // once the benchmarks that reach them through the globals have finished.
    BenchServices services;
    g_services = &services;
    appframe::MdiArea area;
    area.resize(1200, 900);
    g_area = &area;
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
