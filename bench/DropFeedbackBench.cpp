// The drop decision and the pipes an insert would cut, per mouse move of a drag over a diagram of
// 1,000 nodes and 1,500 pipes, beside the reference: one bare pass over the same nodes that finds
// the nearest one. Its main prints the time per move against the 8 ms goal and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "view/model/DropDecision.h"
#include "RatioReporter.h"

namespace {

constexpr int kNodes = 1000;
constexpr int kPipes = 1500;
constexpr int kColumns = 40;
constexpr int kMoves = 64;

// Rows of 40 nodes, 200 apart across and 150 down; each node feeds its right neighbour, and every
// second one also the node below it.
DropScene benchScene() {
    DropScene scene;
    for (int i = 0; i < kNodes; ++i) {
        DropNode node;
        const int x = 100 + (i % kColumns) * 200;
        const int y = -100 - (i / kColumns) * 150;
        node.icon = DropRect{x - 25, y + 25, x + 25, y - 25};
        node.hasInput = node.hasPass = true;
        scene.nodes.push_back(node);
    }
    for (int i = 0; i + 1 < kNodes && static_cast<int>(scene.pipes.size()) < kPipes; ++i) {
        if ((i + 1) % kColumns != 0) {
            scene.pipes.push_back(DropPipe{i, i + 1, 1, false});
        }
        if (i % 2 == 0 && i + kColumns < kNodes && static_cast<int>(scene.pipes.size()) < kPipes) {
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
    const DropScene scene = benchScene();
    const auto moves = benchMoves();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = moves[i++ % moves.size()];
        const DropDecision decision = CDropDecision::Decide(scene, -1, DropPick{}, x, y, true, true);
        benchmark::DoNotOptimize(CDropDecision::PipesToHighlight(scene, decision, DropPick{}));
    }
}
BENCHMARK(BM_DropFeedback);

void BM_NearestNodeReference(benchmark::State& state) {
    const DropScene scene = benchScene();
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
BENCHMARK(BM_NearestNodeReference);

void printRatios(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_DropFeedback");
    const auto reference = reporter.value("BM_NearestNodeReference");
    if (ours && reference && *reference > 0) {
        std::printf("\ndrop feedback over %d nodes and %d pipes: %.4f ms a move (goal 8 ms), %.2f times a bare "
                    "nearest-node pass\n",
                    kNodes, kPipes, *ours * 1000.0, *ours / *reference);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
