// The start-up clean-up of the client temporary root beside std::filesystem::remove_all of the same
// tree: 100,000 files in 1,000 folders (goal: under 5 s on 2 cores). The tree is made again, untimed,
// before every run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/model/ClientTempFiles.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

// Taken once, before a benchmark points TMPDIR elsewhere.
fs::path benchRoot() {
    static const fs::path root = fs::temp_directory_path() / ("cleanup-bench-" + std::to_string(::getpid()));
    return root;
}

void makeTree(const fs::path& root) {
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path dir = root / ("folder" + std::to_string(folder));
        fs::create_directories(dir);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            std::ofstream(dir / ("file" + std::to_string(file) + ".tmp")) << "x";
        }
    }
}

// The start-up clean-up, CleanupAll, of the designer's root in a user temporary folder of its own.
void BM_CleanupAll(benchmark::State& state) {
    const fs::path base = benchRoot();
    fs::create_directories(base);
    ::setenv("TMPDIR", base.c_str(), 1);
    CClientTempFiles::InitializeVltDirectory(u"Quillon");
    kestrel::WideString wideRoot;
    CClientTempFiles::GetTemporaryFilePath(wideRoot);
    kestrel::NarrowString narrowRoot;
    kestrel::util::ConvertStringtoUTF8(wideRoot.c_str(), narrowRoot, -1, false);
    const fs::path root = narrowRoot.c_str();
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(root);
        // The instance starts after the tree was made: everything in it is old enough to go.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        CClientTempFiles::InitializeVltDirectory(u"Quillon");
        state.ResumeTiming();
        CClientTempFiles::CleanupAll();
        state.PauseTiming();
        if (!fs::is_empty(root)) {
            state.SkipWithError("the clean-up left entries behind");
        }
        state.ResumeTiming();
    }
    fs::remove_all(base);
}
BENCHMARK(BM_CleanupAll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemoveAll(benchmark::State& state) {
    const fs::path root = benchRoot();
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(root);
        state.ResumeTiming();
        fs::remove_all(root);
    }
}
BENCHMARK(BM_RemoveAll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatios(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_CleanupAll/iterations:1/real_time");
    const auto reference = reporter.value("BM_RemoveAll/iterations:1/real_time");
    if (ours && reference) {
        std::printf("\n%d files in %d folders: clean-up %.3f s / remove_all %.3f s = %.2fx (goal: under 5 s)\n",
                    kFolders * kFilesPerFolder, kFolders, *ours, *reference, *ours / *reference);
        bench::timeRow("clean-up of 100,000 files / remove_all", *ours, *reference, "under 5 s");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The error log is off: the benchmark times the clean-up, not log lines.
    kestrel::Exception::SetErrorLogSize(0);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
