// The drop feedback of a node dragged over a diagram of 1,000 nodes and 1,500 pipes, per mouse
// move through the view (the scene read from the diagram, the decision, the pipes highlighted),
// beside the drop decision alone on a scene built once. The time per move and the ratio are printed
// (goal: under 8 ms a move).
#include <cstdio>
#include <cstdlib>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "BenchDocumentServices.h"
#include "view/model/DropDecision.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "RatioReporter.h"
#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetDocTemplate.h"
#include "view/ui/WyvNetView.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "appframe/MdiArea.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"

namespace {

constexpr int kNodes = 1000;
constexpr int kColumns = 25;
constexpr int kSpacingX = 250;
constexpr int kSpacingY = 250;

void setText(kestrel::iComponentInfo* c, const char16_t* name, const char16_t* value) {
    c->setParameter(name, VLT_StringType, 0, u"", u"");
    c->getParameterValues()->find(name)->setValue(value);
}

// Rows of 25 nodes, each fed by its left neighbour, and every other one also by the node above it:
// 960 + 540 = 1,500 pipes.
kestrel::Ptr<kestrel::iComponentInfo> makeProtocol() {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> protocol(static_cast<kestrel::iComponentInfo*>(made.get()));
    auto* model = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
    int pipes = 0;
    for (int i = 0; i < kNodes; ++i) {
        kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
        component->setName(u"Filter");
        component->setLocalID(i);
        kestrel::WideString point;
        point.format(u"%d %d", 50 + (i % kColumns) * kSpacingX, -50 - (i / kColumns) * kSpacingY);
        setText(component.get(), VLT_ComponentPoint, point.c_str());
        model->addComponent(component.get(), false);
        if (i % kColumns > 0) {
            model->connectComponents(i - 1, i, 1);
            ++pipes;
        }
        if (i >= kColumns && i % 2 == 0 && pipes < 1500) {
            model->connectComponents(i - kColumns, i, 2);
            ++pipes;
        }
    }
    return protocol;
}

BenchDocumentServices* g_services = nullptr;
appframe::MdiArea* g_area = nullptr;

void viewFeedback(benchmark::State& state) {
    CWyvNetDocTemplateFactory factory(*g_area);
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile({}, true));
    const auto protocol = makeProtocol();
    doc->SetProtocolNode(protocol.get(), g_services->connection.get());
    doc->GetRootNode()->SetAutoLayout(false);
    CWyvNetView* view = doc->GetView();
    view->DrawProtocol(true, false);
    CLinkNode* dragged = doc->NewItem(g_services->connection.get(), u"Components\\Dragged", false, 0, QPoint(50, 500), 0);
    if (dragged == nullptr) {
        state.SkipWithError("no dragged node");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Along the pipes of the middle rows, where the decision has most to weigh.
        const QPoint point(60 + (step * 37) % (kColumns * kSpacingX), -125 - ((step / 40) % 10 + 15) * kSpacingY);
        ++step;
        CGoObject* dropObject = doc->PickObjectNearestMe(dragged, point, false, false);
        int feedback = 0;
        bool changed = false;
        view->SetVisualFeedbackForDropOff(1, dropObject, point, true, true, dragged, feedback, changed);
        benchmark::DoNotOptimize(feedback);
    }
}
BENCHMARK(viewFeedback)->Unit(benchmark::kMillisecond)->UseRealTime();

DropScene g_scene;

void decisionAlone(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        const int x = 60 + (step * 37) % (kColumns * kSpacingX);
        const int y = -125 - ((step / 40) % 10 + 15) * kSpacingY;
        ++step;
        const DropDecision decision = CDropDecision::Decide(g_scene, -1, DropPick{}, x, y, true, true);
        benchmark::DoNotOptimize(decision.kind);
    }
}
BENCHMARK(decisionAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const bench::RatioReporter& reporter) {
    const auto view = reporter.value("viewFeedback/real_time");
    const auto alone = reporter.value("decisionAlone/real_time");
    if (view && alone) {
        std::printf("\nDrag feedback over %d nodes and 1,500 pipes: %.3f ms a mouse move (goal: under 8 ms); the "
                    "decision alone on a built scene %.4f ms; ratio %.1f\n",
                    kNodes, *view * 1000, *alone * 1000, *view / *alone);
    }
}

// The same diagram as the decision sees it: icons of 60 x 52 at the stored points.
void buildScene() {
    for (int i = 0; i < kNodes; ++i) {
        const int left = 50 + (i % kColumns) * kSpacingX;
        const int top = -50 - (i / kColumns) * kSpacingY;
        DropNode node;
        node.icon = DropRect{left, top, left + 60, top - 52};
        node.hasInput = node.hasPass = node.hasFail = true;
        g_scene.nodes.push_back(node);
        if (i % kColumns > 0) {
            g_scene.pipes.push_back(DropPipe{i - 1, i, 1, false});
        }
        if (i >= kColumns && i % 2 == 0 && g_scene.pipes.size() < 1500) {
            g_scene.pipes.push_back(DropPipe{i - kColumns, i, 2, false});
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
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
    buildScene();
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
