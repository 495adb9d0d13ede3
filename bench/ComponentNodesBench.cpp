// Component nodes at the size of a large protocol: 1,000 nodes and 1,500 pipes drawn whole into a
// 2000 x 1500 image, once with the run display of every node shown (record counts on the pipes and
// beside the unconnected outputs, checkpoint images, option markers) and once without: the ratio is what the
// run display costs a full repaint (goal: within 1.5).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "DiagramLinks.h"
#include "LinkNode.h"
#include "RatioReporter.h"
#include "Xylem/ComponentInfo.h"
#include "diagram/GoDocument.h"
#include "diagram/GoText.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kNodes = 1000;
constexpr int kColumns = 40;
constexpr int kPipes = 1500;
constexpr int kStepX = 200;
constexpr int kStepY = 120;

struct Diagram {
    CGoDocument document;
    std::vector<CComponentNode*> nodes;
    std::vector<CLink*> pipes;

    explicit Diagram(bool runDisplay) {
        (void)CParameterCollection::Tag();
        for (int i = 0; i < kNodes; ++i) {
            kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
            component->setName(u"Component");
            auto* node = new CComponentNode(nullptr, component.get());
            node->Initialize(QPoint(50 + (i % kColumns) * kStepX, -50 - (i / kColumns) * kStepY), QSize(60, 52), false);
            document.AddObjectAtTail(node);
            nodes.push_back(node);
        }
        int made = 0;
        for (int i = 0; i < kNodes && made < kPipes; ++i) {
            if ((i + 1) % kColumns != 0) {
                join(i, CPort::PassPort, i + 1);
                ++made;
            }
        }
        for (int i = 0; made < kPipes && i + kColumns < kNodes; ++i, ++made) {
            join(i, CPort::FailPort, i + kColumns);
        }
        if (runDisplay) {
            for (CComponentNode* node : nodes) {
                node->SetUserCheckpoint(true);
                node->SetRunToCompletionState(1);
                for (int type = CPort::PassPort; type <= CPort::FailPort; ++type) {
                    if (!node->HasLinks(type)) {
                        node->GetCountLabel(type)->SetString(QStringLiteral("1234"));
                        node->GetCountLabel(type)->SetVisible(true);
                    }
                }
            }
            for (CLink* pipe : pipes) {
                pipe->GetCountLabel()->SetString(QStringLiteral("1234"));
                pipe->GetCountLabel()->SetVisible(true);
            }
        }
    }

    void join(int from, int type, int to) {
        auto* pipe = new CLink(nodes[from]->GetPort(type), nodes[to]->GetPort(CPort::InputPort));
        document.AddObjectAtTail(pipe);
        pipe->AutoStroke();
        pipes.push_back(pipe);
    }
};

// Kept out of line so that a profiler can tell the timed repaints from the first one.
[[gnu::noinline]] void render(Diagram& diagram, QImage& image) {
    image.fill(Qt::white);
    QPainter painter(&image);
    diagram.document.scene().render(&painter);
}

// The first paint of a diagram lays out and shapes every text and loads every image; what is
// timed is the repaint that scrolling or a run refresh asks for, of a diagram already shown.
void repaint(benchmark::State& state, bool runDisplay) {
    Diagram diagram(runDisplay);
    QImage image(2000, 1500, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        diagram.document.scene().render(&painter);
    }
    for (auto _ : state) {
        render(diagram, image);
    }
}

void Repaint_RunDisplay(benchmark::State& state) { repaint(state, true); }
void Repaint_Plain(benchmark::State& state) { repaint(state, false); }

BENCHMARK(Repaint_RunDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint_Plain)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto shown = reporter.value("Repaint_RunDisplay");
    const auto plain = reporter.value("Repaint_Plain");
    if (shown && plain) {
        std::printf("\nFull repaint with the run display over without (goal: within 1.5):\n");
        std::printf("  %8.2f ms  %8.2f ms  ratio %.2f\n", *shown * 1000, *plain * 1000, *shown / *plain);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
