// The client services on large files: comparing two identical 1 GB result files beside a plain
// block-by-block memcmp of the same files, and uploading a 1 GB file over the loopback (deflated,
// as multipart form parts) beside libcurl posting the same bytes as they are. Each run reports the
// process's peak resident memory as well, since both paths must stay in constant memory.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "RatioReporter.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/DiffFiles.h"
#include "zqbaseclient/SoapUtils.h"
#include "StandIn/StandIn.h"
#include "zqcore/VltDir.h"

namespace {

// 1,073,741,824 bytes. The 64-bit type matters for products such as 2 * kFileSize, which is 2^31
// and would not fit a 32-bit int.
constexpr std::uint64_t kFileSize = 1ull << 30;

// "<user temporary folder>/ServicesBench", made once, with the two identical text files of numbers.
const std::string& folder() {
    static const std::string made = [] {
        kestrel::WideString temporary;
        zqVltDir::GetUserTempDirectory(temporary);
        kestrel::NarrowString narrow;
        kestrel::util::ConvertStringtoUTF8(temporary.c_str(), narrow, -1, false);
        std::string name = std::string(narrow.c_str()) + "/ServicesBench";
        std::filesystem::create_directories(name);
        for (const char* file : {"/one.txt", "/two.txt"}) {
            // Files from an earlier run are used again if they reach full size; a shorter one, as
            // an interrupted run leaves behind, is written anew. Whoever changes the row format
            // must delete the old files, or they will go on being used.
            if (std::filesystem::exists(name + file) && std::filesystem::file_size(name + file) >= kFileSize) {
                continue;
            }
            std::ofstream out(name + file, std::ios::binary | std::ios::trunc);
            std::string line;
            // The rows depend on i alone, which is what makes the two files identical even when
            // written in different runs. Row 1 is "row 1", "0.001000" and "1.23456789 x" parted by
            // tabs, 28 bytes with its line end. Writing stops after the row that reaches the size,
            // so a file may be a few bytes longer.
            for (std::uint64_t written = 0, i = 0; written < kFileSize; ++i) {
                line = "row " + std::to_string(i) + "\t" + std::to_string(i * 0.001) + "\t1.23456789 x\n";
                out << line;
                written += line.size();
            }
        }
        return name;
    }();
    return made;
}

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void reportMemory(benchmark::State& state) {
    // Linux gives ru_maxrss in KiB, so dividing by 1024 yields MiB. It is the peak since the
    // process started and never falls: a benchmark that runs later reports at least the peak of
    // those before it. To judge one path's memory, run it alone.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CompareFilesDiffFiles(benchmark::State& state) {
    const std::u16string one = wide(folder() + "/one.txt");
    const std::u16string two = wide(folder() + "/two.txt");
    for (auto _ : state) {
        CDiffFiles diff;
        benchmark::DoNotOptimize(diff.CompareFiles(one.c_str(), two.c_str(), 5, false));
    }
    // Counts both files, since each is read in full when they are equal. The nominal size is used,
    // not the slightly larger real one.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kFileSize));
    reportMemory(state);
}

void BM_CompareFilesMemcmp(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* a = std::fopen((folder() + "/one.txt").c_str(), "rb");
        std::FILE* b = std::fopen((folder() + "/two.txt").c_str(), "rb");
        // Blocks of 1 MiB, allocated in each pass, keep the memory of the reference constant
        // whatever the file size.
        std::vector<char> x(1 << 20);
        std::vector<char> y(1 << 20);
        bool same = true;
        for (;;) {
            const std::size_t n = std::fread(x.data(), 1, x.size(), a);
            const std::size_t m = std::fread(y.data(), 1, y.size(), b);
            // The lengths are compared first, so memcmp runs only when both buffers hold n fresh
            // bytes. Files of different length are caught here as well, at the block where one of
            // them ends.
            if (n != m || std::memcmp(x.data(), y.data(), n) != 0) {
                same = false;
                break;
            }
            // Reached only with n equal to m, so zero means that both files ended together without
            // a difference. For 1 GiB and 10 bytes that is after 1,024 full blocks and one of 10
            // bytes.
            if (n == 0) {
                break;
            }
        }
        std::fclose(a);
        std::fclose(b);
        benchmark::DoNotOptimize(same);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kFileSize));
    reportMemory(state);
}

// One server for all uploads, started on the first call. It answers each request with 200 and
// "ok", whatever was sent.
standin::StandIn& server() {
    static standin::StandIn standIn([](const standin::HttpRequest&) { return standin::HttpAnswer{200, "ok"}; },
                                    false);
    return standIn;
}

void BM_UploadViaCGI(benchmark::State& state) {
    const std::u16string path = wide(folder() + "/one.txt");
    // Asking for the address here starts the server before the clock runs.
    const std::u16string url = server().wideUrl("/upload");
    for (auto _ : state) {
        // The benchmark's argument, 1 or 0, sets this one flag, so the same upload is measured
        // both ways.
        zqSoapUtils::UploadViaCGI(path.c_str(), u"one.txt", nullptr, u"session", state.range(0) != 0, url.c_str(),
                                  nullptr);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    reportMemory(state);
}

// libcurl calls this whenever it wants more of the body; the last parameter is the FILE set as
// CURLOPT_READDATA. fread counts elements and libcurl expects bytes, which is the same number when
// size is 1. A result of 0 ends the body.
std::size_t readFile(char* buffer, std::size_t size, std::size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

void BM_UploadCurlPlain(benchmark::State& state) {
    const std::string url = server().url("/upload");
    for (auto _ : state) {
        std::FILE* file = std::fopen((folder() + "/one.txt").c_str(), "rb");
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        // With no POSTFIELDS set, libcurl takes the body from the read callback, and the size
        // given here lets it announce the length up front. The cast is needed because
        // curl_easy_setopt is variadic and can't convert the argument itself.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(std::filesystem::file_size(folder() + "/one.txt")));
        // Keeps proxy settings in the environment from drawing the loopback upload away from the
        // local server.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        // Closed only after the transfer, since the callback reads from the file until
        // curl_easy_perform returns.
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    reportMemory(state);
}

// One pass each, as a single one already reads a gigabyte or more. The count becomes part of the
// reported name.
BENCHMARK(BM_CompareFilesDiffFiles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareFilesMemcmp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadViaCGI)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadCurlPlain)->Iterations(1)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    // Prints nothing when either run is absent or the reference is zero. Times of 1.8 s and 0.6 s
    // print as 3.00. The row's last text stays empty, as no goal is set for these pairs.
    auto ratio = [&](const char* ours, const char* reference) {
        const auto a = reporter.value(ours);
        const auto b = reporter.value(reference);
        if (a && b && *b > 0) {
            std::printf("%s / %s: %.2f\n", ours, reference, *a / *b);
            bench::timeRow(std::string(ours) + " / " + reference, *a, *b, "");
        }
    };
    ratio("BM_CompareFilesDiffFiles/iterations:1", "BM_CompareFilesMemcmp/iterations:1");
    // The name is built as function, argument, iterations: "/1" is the run with the flag set and
    // "/0" the one without. Both are held against the same plain libcurl upload.
    ratio("BM_UploadViaCGI/1/iterations:1", "BM_UploadCurlPlain/iterations:1");
    ratio("BM_UploadViaCGI/0/iterations:1", "BM_UploadCurlPlain/iterations:1");
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
