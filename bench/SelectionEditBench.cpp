// Edits of a whole diagram at the size its users keep: every component of a protocol of 1,000, 2,000
// and 4,000 components selected (Select All), cut and pasted back, through the view's commands in
// the main window, once for pipelines of ten and once for one chain of every component (where each
// component lies downstream of all before it). Printed: each step's cost per component and its
// growth, the cost per component at 4,000 over that at 1,000 (goal: within 1.5: no edit of a
// selection grows faster than the selection).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "BenchDocumentServices.h"
#include "LargeProtocolFile.h"
#include "OffscreenBench.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "diagram/GoSelection.h"
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "frame/ui/MainFrame.h"
#include "view/ui/WyvNetView.h"
#include "appframe/MdiArea.h"

namespace {

constexpr int kSizes[] = {1000, 2000, 4000};
constexpr int kChain = 1;  // the second argument of each run: 0 pipelines, 1 one chain

QTemporaryDir* g_folder = nullptr;

QString fileFor(int members, int shape) {
    return g_folder->filePath(QStringLiteral("Large%1-%2.qnxml").arg(members).arg(shape));
}

// One main window for the whole run, and each protocol opened in it once.
struct Setting {
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CWyvNetDocTemplateFactory> factory;
    std::map<std::pair<int, int>, CWyvNetDoc*> documents;
};
Setting g_setting;

CWyvNetDoc* documentOf(int members, int shape) {
    CWyvNetDoc*& doc = g_setting.documents[{members, shape}];
    if (doc == nullptr) {
        doc = dynamic_cast<CWyvNetDoc*>(g_setting.factory->GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(fileFor(members, shape)), true));
        QApplication::processEvents();
    }
    return doc;
}

// The designer's event loop runs between the user's commands.
void settle() { QApplication::processEvents(); }

CWyvNetView* viewOf(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    CWyvNetDoc* doc = documentOf(members, static_cast<int>(state.range(1)));
    if (doc == nullptr || static_cast<int>(doc->GetNodeMap().getCount()) != members) {
        state.SkipWithError("the protocol was not drawn whole");
        return nullptr;
    }
    return doc->GetView();
}

void SelectAll(benchmark::State& state) {
    CWyvNetView* view = viewOf(state);
    if (view == nullptr) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        view->GetSelection()->ClearSelection();
        state.ResumeTiming();
        view->OnEditSelectAll();
    }
    view->GetSelection()->ClearSelection();
}

// Every component cut and the copies pasted back, the one step timed: the cut, or the paste.
void cutAndPasteBack(benchmark::State& state, bool timeTheCut) {
    CWyvNetView* view = viewOf(state);
    if (view == nullptr) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        view->OnEditSelectAll();
        settle();
        if (timeTheCut) {
            state.ResumeTiming();
        }
        view->OnEditCut();
        if (timeTheCut) {
            state.PauseTiming();
        }
        settle();
        if (!timeTheCut) {
            state.ResumeTiming();
        }
        view->OnEditPaste();
        if (!timeTheCut) {
            state.PauseTiming();
        }
        settle();
        state.ResumeTiming();
    }
}

void CutAll(benchmark::State& state) { cutAndPasteBack(state, true); }
void PasteAll(benchmark::State& state) { cutAndPasteBack(state, false); }

void sizesAndShapes(benchmark::internal::Benchmark* bench) {
    for (const int shape : {0, kChain}) {
        for (const int members : kSizes) {
            bench->Args({members, shape});
        }
    }
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(SelectAll)->Apply(sizesAndShapes);
BENCHMARK(CutAll)->Apply(sizesAndShapes);
BENCHMARK(PasteAll)->Apply(sizesAndShapes);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nStep       shape      components      time   per component   (growth: cost per component at "
                "%d over %d; goal: within 1.5)\n",
                kSizes[2], kSizes[0]);
    for (const char* step : {"SelectAll", "CutAll", "PasteAll"}) {
        for (const int shape : {0, kChain}) {
            const char* shapeName = shape == kChain ? "one chain" : "pipelines";
            std::optional<double> first;
            std::optional<double> last;
            for (const int members : kSizes) {
                const auto seconds = reporter.value(std::string(step) + "/" + std::to_string(members) + "/" +
                                                    std::to_string(shape) + "/real_time");
                if (!seconds) {
                    continue;
                }
                const double perComponent = *seconds / members;
                if (!first) {
                    first = perComponent;
                }
                last = perComponent;
                std::printf("%-10s %-10s %6d  %9.1f ms  %9.2f us\n", step, shapeName, members, *seconds * 1000,
                            perComponent * 1e6);
            }
            if (first && last) {
                std::printf("%-10s %-10s growth %.2f\n", step, shapeName, *last / *first);
                bench::ratioRow(std::string(step) + " of " + shapeName + ": cost per component at 4,000 over 1,000",
                                *last / *first, "within 1.5");
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench start(argc, argv);
    QTemporaryDir& folder = start.Folder();
    g_folder = &folder;
    for (const int members : kSizes) {
        for (const int shape : {0, kChain}) {
            std::ofstream out(fileFor(members, shape).toStdString());
            bench::writeLargeProtocolFile(out, members,
                                          shape == kChain ? bench::LargePipes::Chain : bench::LargePipes::Pipelines);
        }
    }
    BenchDocumentServices services;
    g_setting.frame = std::make_unique<CMainFrame>(QSize(1280, 1024), true);
    g_setting.frame->show();
    g_setting.factory = std::make_unique<CWyvNetDocTemplateFactory>(g_setting.frame->GetMdiArea());
    bench::RatioReporter reporter;
    const int result = bench::runWithRatios(argc, argv, reporter, printRatios);
    // The windows hold edits made since their files were read: closing them would ask whether to
    // save. The run ends without them, its files removed.
    std::fflush(stdout);
    folder.remove();
    std::_Exit(result);
}
