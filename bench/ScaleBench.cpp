// The designer at the size its users keep: protocols of 1,000, 4,000 and 10,000 components (pipelines
// of ten, each ending on the fail port of the one before the previous), each step timed on its own:
// the file opened and drawn in a protocol window, the window closed before any paint (printed: the
// close over the open), the automatic layout of the whole diagram, and a paint of the diagram into
// an image. Beside them, the reference: the same number of bare graphics
// items (a rectangle and a text per component, a line per pipe) built and painted. Printed: each
// step's time, its cost per component, and its growth (the cost per component at 10,000 over that
// at 1,000; goal: within 1.5), and the three steps together at 10,000 (goal: under 1.5 s), and the
// heap an open protocol holds per component (goal: at most 12 KB). Beside the
// layout of those trees runs the layout of the same pipelines each opening on a diamond, a ring for
// the layout engine (goal: its growth within 1.3).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>

#include "BenchDocumentServices.h"
#include "LargeProtocolFile.h"
#include "OffscreenBench.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "nodes/ui/ProtocolNode.h"
#include "view/ui/WyvNetView.h"
#include "appframe/MdiArea.h"
#include "kestrel/Class.h"

namespace {

constexpr int kSizes[] = {1000, 4000, 10000};
struct Setting {
    QTemporaryDir* folder = nullptr;
    appframe::MdiArea* area = nullptr;
};
Setting g_setting;

QString fileFor(int members, bench::LargePipes pipes = bench::LargePipes::Pipelines) {
    return g_setting.folder->filePath(
        QStringLiteral("Large%1%2.qnxml").arg(members).arg(pipes == bench::LargePipes::Rings ? "Rings" : ""));
}

CWyvNetDoc* open(CWyvNetDocTemplateFactory& factory, int members,
                 bench::LargePipes pipes = bench::LargePipes::Pipelines) {
    return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
        appframe::OpenRequest::localFile(fileFor(members, pipes)), true));
}

// A factory of its own for each document: its templates close their documents when it goes.
std::unique_ptr<CWyvNetDocTemplateFactory> newFactory() {
    return std::make_unique<CWyvNetDocTemplateFactory>(*g_setting.area);
}

void Open(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto factory = newFactory();
        state.ResumeTiming();
        CWyvNetDoc* doc = open(*factory, members);
        if (doc == nullptr || static_cast<int>(doc->GetNodeMap().getCount()) != members) {
            state.SkipWithError("the protocol was not drawn whole");
        }
        state.PauseTiming();
        factory.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Open)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

void layOut(benchmark::State& state, bench::LargePipes pipes) {
    const int members = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto factory = newFactory();
        CWyvNetDoc* doc = open(*factory, members, pipes);
        doc->GetRootNode()->SetAutoLayout(true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc->GetView()->AutoLayoutObjects());
        state.PauseTiming();
        factory.reset();
        state.ResumeTiming();
    }
}

void Layout(benchmark::State& state) { layOut(state, bench::LargePipes::Pipelines); }
BENCHMARK(Layout)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

void LayoutRings(benchmark::State& state) { layOut(state, bench::LargePipes::Rings); }
BENCHMARK(LayoutRings)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

// Closing the window of a protocol that was never painted: every component and pipe leaves the scene.
// The event loop runs once after the open, as it does before a user can close the window: the items
// it polishes are then not polished by the close.
void Close(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto factory = newFactory();
        if (open(*factory, members) == nullptr) {
            state.SkipWithError("the protocol did not open");
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        factory.reset();
    }
}
BENCHMARK(Close)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

// The first paint shapes every text and loads every image, as a protocol's first showing does.
void Paint(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    QImage image(2000, 1500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        auto factory = newFactory();
        CWyvNetDoc* doc = open(*factory, members);
        image.fill(Qt::white);
        state.ResumeTiming();
        {
            QPainter painter(&image);
            doc->scene().render(&painter);
        }
        state.PauseTiming();
        factory.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Paint)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

// The heap an open protocol holds per component, after its open, its layout and a paint: what the
// C library's allocator has handed out and not taken back, before the open and after, over the
// components. A first open and close of the same file comes before, so that what the process makes
// once on first use (fonts, images, class objects) is not counted.
std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::map<int, double> g_bytesPerComponent;

void HeapPerComponent(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    QImage image(2000, 1500, QImage::Format_ARGB32_Premultiplied);
    {
        auto factory = newFactory();
        open(*factory, members);
    }
    for (auto _ : state) {
        // The objects that earlier opens handed back to the class pools would serve this open
        // without an allocation, and hide what it holds.
        kestrel::Class::clearAllClassPools();
        const std::size_t before = heapInUse();
        auto factory = newFactory();
        CWyvNetDoc* doc = open(*factory, members);
        doc->GetRootNode()->SetAutoLayout(true);
        doc->GetView()->AutoLayoutObjects();
        {
            QPainter painter(&image);
            doc->scene().render(&painter);
        }
        const std::size_t after = heapInUse();
        g_bytesPerComponent[members] = (static_cast<double>(after) - static_cast<double>(before)) / members;
        state.counters["bytes_per_component"] = g_bytesPerComponent[members];
        state.PauseTiming();
        factory.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(HeapPerComponent)->Arg(kSizes[0])->Arg(kSizes[2])->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: bare graphics items for the same components and pipes, built and painted.
void Bare(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    QImage image(2000, 1500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto scene = std::make_unique<QGraphicsScene>();
        std::vector<QPointF> places;
        places.reserve(static_cast<std::size_t>(members));
        for (int id = 0; id < members; ++id) {
            const QPointF at(100 + (id % bench::kLargeColumns) * bench::kLargeStepX,
                             100 + (id / bench::kLargeColumns) * bench::kLargeStepY);
            places.push_back(at);
            scene->addRect(at.x(), at.y(), 48, 48, QPen(Qt::darkBlue), QBrush(Qt::blue));
            scene->addSimpleText(QStringLiteral("C%1").arg(id))->setPos(at.x(), at.y() + 52);
            const int place = id % bench::kLargePipeline;
            if (place > 0) {
                const int before = place == bench::kLargePipeline - 1 ? id - 2 : id - 1;
                const QPointF from = places[static_cast<std::size_t>(before)];
                scene->addLine(from.x() + 48, from.y() + 24, at.x(), at.y() + 24, QPen(Qt::gray, 4));
            }
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter);
    }
}
BENCHMARK(Bare)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

std::optional<double> valueOf(const bench::RatioReporter& reporter, const char* step, int members) {
    return reporter.value(std::string(step) + "/" + std::to_string(members) + "/real_time");
}

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nStep        components      time   per component   (growth: cost per component at 10,000 over 1,000)\n");
    double total = 0;
    for (const char* step : {"Open", "Close", "Layout", "LayoutRings", "Paint", "Bare"}) {
        for (const int members : kSizes) {
            if (const auto seconds = valueOf(reporter, step, members)) {
                std::printf("%-11s %8d %9.1f ms %12.2f us\n", step, members, *seconds * 1000,
                            *seconds * 1e6 / members);
                if (members == kSizes[2] && (std::string(step) == "Open" || std::string(step) == "Layout" ||
                                             std::string(step) == "Paint")) {
                    total += *seconds;
                }
            }
        }
        const auto small = valueOf(reporter, step, kSizes[0]);
        const auto large = valueOf(reporter, step, kSizes[2]);
        if (small && large) {
            std::printf("%-11s growth %.2f (goal: within %s)\n", step, (*large / kSizes[2]) / (*small / kSizes[0]),
                        std::string(step) == "LayoutRings" ? "1.3" : "1.5");
            if (std::string(step) != "Bare") {
                bench::ratioRow(std::string("designer ") + step + ": cost per component at 10,000 over 1,000",
                                (*large / kSizes[2]) / (*small / kSizes[0]),
                                std::string(step) == "LayoutRings" ? "within 1.3" : "within 1.5");
            }
        }
    }
    const auto opened = valueOf(reporter, "Open", kSizes[2]);
    const auto closed = valueOf(reporter, "Close", kSizes[2]);
    if (opened && closed) {
        std::printf("Close of 10,000 components over their open: %.2f (goal: well under 1)\n", *closed / *opened);
    }
    for (const auto& [members, bytes] : g_bytesPerComponent) {
        std::printf("Heap held per component of an open protocol of %d components, laid out and painted: %.0f bytes "
                    "(goal: at most 12 KB)\n",
                    members, bytes);
        if (members == kSizes[2]) {
            bench::tableRow("designer: heap held per component of 10,000 open, laid out and painted", bytes / 1024, 0,
                            "KB", "at most 12 KB");
        }
    }
    const auto bare = valueOf(reporter, "Bare", kSizes[2]);
    if (total > 0 && bare) {
        std::printf("Open, lay out and paint 10,000 components: %.1f ms (goal: under 1500 ms); bare items %.1f ms; "
                    "ratio %.1f\n",
                    total * 1000, *bare * 1000, total / *bare);
        bench::timeRow("designer: open, lay out and paint 10,000 components / bare graphics items", total, *bare,
                       "under 1500 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench start(argc, argv);
    QTemporaryDir& folder = start.Folder();
    g_setting.folder = &folder;
    for (const int members : kSizes) {
        for (const bench::LargePipes pipes : {bench::LargePipes::Pipelines, bench::LargePipes::Rings}) {
            std::ofstream out(fileFor(members, pipes).toStdString());
            bench::writeLargeProtocolFile(out, members, pipes);
        }
    }
    BenchDocumentServices services;
    appframe::MdiArea area;
    area.resize(1200, 900);
    g_setting.area = &area;
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
