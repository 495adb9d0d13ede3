// The drop feedback of a node dragged over diagrams of 1,500, 5,000 and 10,000 pipes, per mouse
// move of a left drag through the view's mouse handling (the node moved, the object under the
// pointer picked, the decision, the pipes highlighted), beside the drop decision alone on a
// scene built once. The time per move at each size, its growth from the smallest to the largest and
// the ratio to the decision are printed (goal: under 1 ms a move at 10,000 pipes, flat in the pipes).
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>


#include "BenchDocumentServices.h"
#include "view/model/DropDecision.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "OffscreenBench.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "view/ui/WyvNetView.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoSelection.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "appframe/MdiArea.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"

namespace {

constexpr int kColumns = 25;
constexpr int kSpacingX = 250;
constexpr int kSpacingY = 250;

// The sizes measured: pipes, and the nodes that carry them.
struct DragSize {
    int pipes;
    int nodes;
};
constexpr DragSize kSizes[] = {{1500, 1040}, {5000, 3450}, {10000, 6900}};

void setText(kestrel::iComponentInfo* c, const char16_t* name, const char16_t* value) {
    c->setParameter(name, VLT_StringType, 0, u"", u"");
    c->getParameterValues()->find(name)->setValue(value);
}

// Rows of 25 nodes, each fed by its left neighbour, and every other one also by the node above it,
// until the size's pipes are laid.
kestrel::Ptr<kestrel::iComponentInfo> makeProtocol(const DragSize& size) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> protocol(static_cast<kestrel::iComponentInfo*>(made.get()));
    auto* model = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
    int pipes = 0;
    for (int i = 0; i < size.nodes; ++i) {
        kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
        component->setName(u"Filter");
        component->setLocalID(i);
        kestrel::WideString point;
        point.format(u"%d %d", 50 + (i % kColumns) * kSpacingX, -50 - (i / kColumns) * kSpacingY);
        setText(component.get(), VLT_ComponentPoint, point.c_str());
        model->addComponent(component.get(), false);
        if (i % kColumns > 0 && pipes < size.pipes) {
            model->connectComponents(i - 1, i, 1);
            ++pipes;
        }
        if (i >= kColumns && i % 2 == 0 && pipes < size.pipes) {
            model->connectComponents(i - kColumns, i, 2);
            ++pipes;
        }
    }
    return protocol;
}

// Along the pipes of the middle rows, where the decision has most to weigh.
QPoint movePoint(int step) {
    return QPoint(60 + (step * 37) % (kColumns * kSpacingX), -125 - ((step / 40) % 10 + 15) * kSpacingY);
}

BenchDocumentServices* g_services = nullptr;
appframe::MdiArea* g_area = nullptr;

void viewFeedback(benchmark::State& state) {
    const DragSize& size = kSizes[state.range(0)];
    CWyvNetDocTemplateFactory factory(*g_area);
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile({}, true));
    const auto protocol = makeProtocol(size);
    doc->SetProtocolNode(protocol.get(), g_services->connection.get());
    doc->GetRootNode()->SetAutoLayout(false);
    CWyvNetView* view = doc->GetView();
    view->DrawProtocol(true, false);
    // As every layout of the program does: the paper grows to cover the nodes, and with it the
    // scene that indexes them.
    doc->ReorderNodeObjects();
    CLinkNode* dragged = doc->NewItem(g_services->connection.get(), u"Components\\Dragged", false, 0, QPoint(50, 500), 0);
    if (dragged == nullptr) {
        state.SkipWithError("no dragged node");
        return;
    }
    // A left drag of the node, as the user makes it: pressed on its icon, moved past the drag
    // distance, then moved over the diagram.
    const GoRect icon = dragged->GetIcon()->GetBoundingRect();
    const QPoint grab((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
    const QPoint client(400, 300);
    view->GetSelection()->ClearSelection();
    view->DoLButtonDown(GoMouseLeft, client, grab);
    view->DoMouseMove(GoMouseLeft, client + QPoint(40, 40), grab + QPoint(40, -40));
    if (view->GetGestureState() != GoGestureMoving) {
        state.SkipWithError("no drag");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        view->DoMouseMove(GoMouseLeft, client + QPoint(40, 40), movePoint(step++));
        benchmark::DoNotOptimize(view->GetDropFeedback().feedback);
    }
    view->EndGesture();
    view->ClearDropFeedback();
    state.counters["pipes"] = size.pipes;
}
BENCHMARK(viewFeedback)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

DropScene g_scenes[std::size(kSizes)];

void decisionAlone(benchmark::State& state) {
    const DropScene& scene = g_scenes[state.range(0)];
    int step = 0;
    for (auto _ : state) {
        const QPoint point = movePoint(step++);
        const DropDecision decision = CDropDecision::Decide(scene, -1, DropPick{}, point.x(), point.y(), true, true);
        benchmark::DoNotOptimize(decision.kind);
    }
}
BENCHMARK(decisionAlone)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\n");
    std::optional<double> smallest;
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        const auto view = reporter.value("viewFeedback/" + std::to_string(i) + "/real_time");
        const auto alone = reporter.value("decisionAlone/" + std::to_string(i) + "/real_time");
        if (!view || !alone) {
            continue;
        }
        if (!smallest) {
            smallest = view;
        }
        std::printf("Drag feedback over %d nodes and %d pipes: %.4f ms a mouse move (goal: under 1 ms); the "
                    "decision alone on a built scene %.4f ms; ratio %.1f; growth from %d pipes %.2f\n",
                    kSizes[i].nodes, kSizes[i].pipes, *view * 1000, *alone * 1000, *view / *alone, kSizes[0].pipes,
                    *view / *smallest);
        bench::timeRow("drag feedback through the view, " + std::to_string(kSizes[i].pipes) +
                           " pipes / the decision alone",
                       *view, *alone, "under 1 ms a move, flat");
    }
}

// The same diagrams as the decision sees them: icons of 60 x 52 at the stored points.
void buildScenes() {
    for (std::size_t s = 0; s < std::size(kSizes); ++s) {
        DropScene& scene = g_scenes[s];
        for (int i = 0; i < kSizes[s].nodes; ++i) {
            const int left = 50 + (i % kColumns) * kSpacingX;
            const int top = -50 - (i / kColumns) * kSpacingY;
            DropNode node;
            node.icon = DropRect{left, top, left + 60, top - 52};
            node.hasInput = node.hasPass = node.hasFail = true;
            scene.nodes.push_back(node);
            const auto pipes = static_cast<int>(scene.pipes.size());
            if (i % kColumns > 0 && pipes < kSizes[s].pipes) {
                scene.pipes.push_back(DropPipe{i - 1, i, 1, false});
            }
            if (i >= kColumns && i % 2 == 0 && static_cast<int>(scene.pipes.size()) < kSizes[s].pipes) {
                scene.pipes.push_back(DropPipe{i - kColumns, i, 2, false});
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench start(argc, argv);
    class DragServices : public BenchDocumentServices {
    public:
        bool CreateComponentByName(CQNServerConnection*, const char16_t*, int,
                                   kestrel::Ptr<kestrel::iComponentInfo>& component, bool) override {
            kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
            made->setName(u"Dragged");
            component = kestrel::Ptr<kestrel::iComponentInfo>(made.get());
            return true;
        }
    } services;
    g_services = &services;
    appframe::MdiArea area;
    area.resize(1200, 900);
    g_area = &area;
    buildScenes();
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
