// The start-up clean-up of the client temporary root beside std::filesystem::remove_all of the same
// tree: 100,000 files in 1,000 folders (goal: under 5 s on 2 cores). The tree is made again, untimed,
// before every run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ClientTempFiles.h"
#include "RatioReporter.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

fs::path benchRoot() { return fs::temp_directory_path() / ("cleanup-bench-" + std::to_string(::getpid())); }

void makeTree(const fs::path& root) {
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path dir = root / ("folder" + std::to_string(folder));
        fs::create_directories(dir);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            std::ofstream(dir / ("file" + std::to_string(file) + ".tmp")) << "x";
        }
    }
}

void BM_CleanupDirectory(benchmark::State& state) {
    const fs::path root = benchRoot();
    kestrel::WideString wideRoot;
    kestrel::util::ConvertUTF8toString(wideRoot, root.c_str(), -1, true, false);
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(root);
        state.ResumeTiming();
        if (!CClientTempFiles::CleanupDirectory(wideRoot.c_str(), true)) {
            state.SkipWithError("the clean-up left entries behind");
        }
    }
    fs::remove_all(root);
}
BENCHMARK(BM_CleanupDirectory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const auto ours = reporter.value("BM_CleanupDirectory/iterations:1/real_time");
    const auto reference = reporter.value("BM_RemoveAll/iterations:1/real_time");
    if (ours && reference) {
        std::printf("\n%d files in %d folders: clean-up %.3f s / remove_all %.3f s = %.2fx (goal: under 5 s)\n",
                    kFolders * kFilesPerFolder, kFolders, *ours, *reference, *ours / *reference);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The error log is off: the benchmark times the clean-up, not log lines.
    kestrel::Exception::SetErrorLogSize(0);
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
