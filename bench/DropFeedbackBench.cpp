// The drop decision and the pipes an insert would cut, per mouse move of a drag over diagrams of
// 1,500, 5,000 and 10,000 pipes, beside the reference: one bare pass over the same nodes that finds
// the nearest one. Its main prints the time per move at each size against the 1 ms goal, the ratio
// and the growth from the smallest size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "view/model/DropDecision.h"
#include "BenchTable.h"
#include "RatioReporter.h"

namespace {

// The sizes measured: pipes, and the nodes that carry them.
struct FeedbackSize {
    int pipes;
    int nodes;
};
constexpr FeedbackSize kSizes[] = {{1500, 1020}, {5000, 3400}, {10000, 6800}};
constexpr int kColumns = 40;
constexpr int kMoves = 64;

// Rows of 40 nodes, 200 apart across and 150 down; each node feeds its right neighbour, and every
// second one also the node below it.
DropScene benchScene(const FeedbackSize& size) {
    DropScene scene;
    for (int i = 0; i < size.nodes; ++i) {
        DropNode node;
        const int x = 100 + (i % kColumns) * 200;
        const int y = -100 - (i / kColumns) * 150;
        node.icon = DropRect{x - 25, y + 25, x + 25, y - 25};
        node.hasInput = node.hasPass = true;
        scene.nodes.push_back(node);
    }
    for (int i = 0; i + 1 < size.nodes && static_cast<int>(scene.pipes.size()) < size.pipes; ++i) {
        if ((i + 1) % kColumns != 0) {
            scene.pipes.push_back(DropPipe{i, i + 1, 1, false});
        }
        if (i % 2 == 0 && i + kColumns < size.nodes && static_cast<int>(scene.pipes.size()) < size.pipes) {
            scene.pipes.push_back(DropPipe{i, i + kColumns, 1, false});
        }
    }
    return scene;
}

// Pointer positions across the diagram, between and on nodes.
std::vector<std::pair<int, int>> benchMoves() {
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < kMoves; ++i) {
        moves.emplace_back(60 + (i * 397) % (kColumns * 200), -100 - ((i * 7) % 25) * 150);
    }
    return moves;
}

void BM_DropFeedback(benchmark::State& state) {
    const DropScene scene = benchScene(kSizes[state.range(0)]);
    const auto moves = benchMoves();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = moves[i++ % moves.size()];
        const DropDecision decision = CDropDecision::Decide(scene, -1, DropPick{}, x, y, true, true);
        benchmark::DoNotOptimize(CDropDecision::PipesToHighlight(scene, decision, DropPick{}));
    }
}
BENCHMARK(BM_DropFeedback)->DenseRange(0, 2);

void BM_NearestNodeReference(benchmark::State& state) {
    const DropScene scene = benchScene(kSizes[state.range(0)]);
    const auto moves = benchMoves();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = moves[i++ % moves.size()];
        int best = -1;
        int bestDistance = 0;
        for (int n = 0; n < static_cast<int>(scene.nodes.size()); ++n) {
            const DropRect& icon = scene.nodes[n].icon;
            const int d = std::abs(x - icon.centreX()) + std::abs(y - (icon.top + icon.bottom) / 2);
            if (best < 0 || d < bestDistance) {
                best = n;
                bestDistance = d;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_NearestNodeReference)->DenseRange(0, 2);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\n");
    std::optional<double> smallest;
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        const auto ours = reporter.value("BM_DropFeedback/" + std::to_string(i));
        const auto reference = reporter.value("BM_NearestNodeReference/" + std::to_string(i));
        if (!ours || !reference || *reference <= 0) {
            continue;
        }
        if (!smallest) {
            smallest = ours;
        }
        std::printf("drop feedback over %d nodes and %d pipes: %.4f ms a move (goal 1 ms), %.2f times a bare "
                    "nearest-node pass; growth from %d pipes %.2f\n",
                    kSizes[i].nodes, kSizes[i].pipes, *ours * 1000.0, *ours / *reference, kSizes[0].pipes,
                    *ours / *smallest);
        bench::timeRow("drop feedback over " + std::to_string(kSizes[i].pipes) + " pipes, a move / nearest-node pass",
                       *ours, *reference, "under 1 ms a move");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
