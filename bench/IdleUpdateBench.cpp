// The main window's idle pass over what its bars show and its keys reach (every toolbar button's
// and control's state, the commands with keys), with a protocol of 1,000, 4,000 and 10,000
// components open and shown: once after nothing changed, and once after a node moved, as after each
// mouse move of a drag. Printed: the time of a pass at each size and its growth from the smallest
// to the largest (goal: under 1 ms a pass at 10,000 components, flat in the components).
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "frame/ui/MainFrame.h"
#include "nodes/ui/LinkNode.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"

namespace {

constexpr int kSizes[] = {1000, 4000, 10000};

QTemporaryDir* g_folder = nullptr;

QString fileFor(int members) { return g_folder->filePath(QStringLiteral("Large%1.qnxml").arg(members)); }

// The window with the protocol open in it, as the user sees it after opening the file.
struct OpenWindow {
    explicit OpenWindow(int members) : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        frame.show();
        doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(fileFor(members)), true));
        QApplication::processEvents();
    }
    ~OpenWindow() {
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    CWyvNetDoc* doc = nullptr;
};

void idlePass(benchmark::State& state) {
    OpenWindow window(static_cast<int>(state.range(0)));
    if (window.doc == nullptr || static_cast<int>(window.doc->GetNodeMap().getCount()) != state.range(0)) {
        state.SkipWithError("the protocol was not drawn whole");
        return;
    }
    for (auto _ : state) {
        window.frame.GetCommands().updateShownAndKeyed();
    }
}
BENCHMARK(idlePass)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

// A node in the middle of the diagram moves back and forth by a few units before each pass (a node
// on the diagram's edge has the extents measured again at each move).
void idlePassAfterMove(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    OpenWindow window(members);
    const int middle = members / 2 / bench::kLargeColumns * bench::kLargeColumns + bench::kLargeColumns / 2;
    if (window.doc == nullptr || window.doc->GetNodeMap().find(middle) == window.doc->GetNodeMap().end()) {
        state.SkipWithError("the protocol was not drawn whole");
        return;
    }
    CLinkNode* node = window.doc->GetNodeMap().find(middle)->getValue();
    const QPoint home = node->GetLocation();
    int step = 0;
    for (auto _ : state) {
        node->SetLocation(home + QPoint(step++ % 2 == 0 ? 8 : 0, 0));
        window.frame.GetCommands().updateShownAndKeyed();
    }
}
BENCHMARK(idlePassAfterMove)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\n");
    const std::pair<const char*, const char*> passes[] = {{"idlePass", "after no change"},
                                                          {"idlePassAfterMove", "after a node moved"}};
    for (const auto& [pass, what] : passes) {
        std::optional<double> smallest;
        for (const int members : kSizes) {
            const auto seconds = reporter.value(std::string(pass) + "/" + std::to_string(members) + "/real_time");
            if (!seconds) {
                continue;
            }
            if (!smallest) {
                smallest = seconds;
            }
            std::printf("The idle pass %s, %d components: %.4f ms (goal: under 1 ms at 10,000); growth from %d "
                        "components %.2f\n",
                        what, members, *seconds * 1000, kSizes[0], *seconds / *smallest);
            if (members == kSizes[std::size(kSizes) - 1]) {
                bench::timeRow(std::string("idle pass ") + what + ", " + std::to_string(members) +
                                   " components / at " + std::to_string(kSizes[0]),
                               *seconds, *smallest, "under 1 ms, flat");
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
        std::ofstream out(fileFor(members).toStdString());
        bench::writeLargeProtocolFile(out, members);
    }
    BenchDocumentServices services;
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
