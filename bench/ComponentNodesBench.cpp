// Component nodes at the size of a large protocol: 1,000 nodes and 1,500 pipes, each node with its
// checkpoint image and an option marker, drawn whole into a 2000 x 1500 image, once with a run's
// statistics shown (the record counts on every pipe and beside every unconnected output, as a run
// refresh sets them from one snapshot) and once without: the ratio is what the statistics cost a
// full repaint (goal: within 1.5). A third diagram without checkpoints and markers gives what the
// whole run display costs over a bare diagram.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "BenchTable.h"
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

    Diagram(bool statistics, bool marks) {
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
        for (CComponentNode* node : nodes) {
            if (marks) {
                node->SetUserCheckpoint(true);
                node->SetRunToCompletionState(1);
            }
            node->ShowOpenPortCounts(statistics, 1234, 1234);
        }
        if (statistics) {
            for (CLink* pipe : pipes) {
                CGoText* count = pipe->MakeCountLabel();
                count->SetString(QStringLiteral("1234"));
                count->SetVisible(true);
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
void repaint(benchmark::State& state, bool statistics, bool marks) {
    Diagram diagram(statistics, marks);
    QImage image(2000, 1500, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        diagram.document.scene().render(&painter);
    }
    for (auto _ : state) {
        render(diagram, image);
    }
}

void Repaint_Statistics(benchmark::State& state) { repaint(state, true, true); }
void Repaint_NoStatistics(benchmark::State& state) { repaint(state, false, true); }
void Repaint_Bare(benchmark::State& state) { repaint(state, false, false); }

BENCHMARK(Repaint_Statistics)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint_NoStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint_Bare)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto shown = reporter.value("Repaint_Statistics");
    const auto plain = reporter.value("Repaint_NoStatistics");
    const auto bare = reporter.value("Repaint_Bare");
    if (shown && plain) {
        std::printf("\nFull repaint with the run statistics over without (goal: within 1.5):\n");
        std::printf("  %8.2f ms  %8.2f ms  ratio %.2f\n", *shown * 1000, *plain * 1000, *shown / *plain);
        bench::timeRow("repaint of 1,000 nodes with the run statistics / without", *shown, *plain, "ratio within 1.5");
    }
    if (shown && bare) {
        std::printf("With statistics, checkpoints and markers over a bare diagram:\n");
        std::printf("  %8.2f ms  %8.2f ms  ratio %.2f\n", *shown * 1000, *bare * 1000, *shown / *bare);
        bench::timeRow("repaint with the whole run display / a bare diagram", *shown, *bare, "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
