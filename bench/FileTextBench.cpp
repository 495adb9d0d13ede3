// zqFile's text writes and line reads beside plain fwrite/fread of the same bytes, its line reads
// beside stdio's own line reads (fgets, bytes as they are, nothing decoded) of them, and its byte
// read of the whole file in one call beside fread's. fwrite and fread take the bytes as they are,
// in one call each: they encode, decode and split nothing.
//
// Both writes empty the file of the iteration before as they open it, and a file system that
// starts writing a file back when a file that was emptied is closed (ext4 does) makes that open
// wait for the disk, as does one mounted to discard the blocks a file frees: on a shared machine
// the wait moves with the disk's other work, and with it both times and their ratio, whichever
// runs first. Both sides wait alike; what zqFile takes beyond fwrite is mostly its encoding.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "zqcore/File.h"

namespace {

constexpr int kLines = 100000;

// The fragments a writer of nested text sends: a character, a short name, a value, a line feed;
// some beyond ASCII.
const char16_t* const kFragments[] = {u"\"name\"", u"r\u00E9sum\u00E9", u"\u20AC 12.50", u"value", u"\U0001F600"};

std::string tempPath() { return "/tmp/zqFileBench." + std::to_string(::getpid()); }

void writeThroughFile(zqFile& file) {
    for (int i = 0; i < kLines; ++i) {
        file.WriteChar(u'{');
        for (const char16_t* fragment : kFragments) {
            file.WriteString(fragment);
            file.WriteChar(u',');
        }
        file.WriteChar(u'}');
        file.WriteChar(u'\n');
    }
}

// The same bytes, made once in memory.
const std::string& expectedBytes() {
    static const std::string bytes = [] {
        zqFile file;
        file.OpenMemory();
        writeThroughFile(file);
        kestrel::Array<unsigned char> written;
        file.GetMemoryBytes(written);
        return std::string(reinterpret_cast<const char*>(&written[0]), written.getSize());
    }();
    return bytes;
}

// Each iteration's work is a function of its own, so that an instruction count can be taken of
// it alone (valgrind --tool=callgrind --toggle-collect=<name>).
__attribute__((noinline)) void writeOnceZqFile(const std::u16string& widePath) {
    zqFile file;
    file.Open(widePath.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true);
    writeThroughFile(file);
    file.Close();
}

__attribute__((noinline)) void writeOnceFwrite(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

__attribute__((noinline)) std::int64_t readOnceZqFile(const std::u16string& widePath, std::vector<char16_t>& line) {
    zqFile file;
    file.Open(widePath.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true);
    int length = 0;
    std::int64_t units = 0;
    while (!file.AtEOF() && file.ReadString(line.data(), static_cast<int>(line.size()), length) != nullptr) {
        units += length;
    }
    return units;
}

__attribute__((noinline)) std::size_t readOnceZqFileBytes(const std::u16string& widePath, std::vector<char>& buffer) {
    zqFile file;
    file.Open(widePath.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true);
    return file.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
}

__attribute__((noinline)) std::size_t readOnceFread(const std::string& path, std::vector<char>& buffer) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    return got;
}

__attribute__((noinline)) std::int64_t readOnceFgets(const std::string& path, std::vector<char>& line) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::int64_t bytes = 0;
    while (std::fgets(line.data(), static_cast<int>(line.size()), f) != nullptr) {
        bytes += static_cast<std::int64_t>(std::strlen(line.data()));
    }
    std::fclose(f);
    return bytes;
}

void BM_WriteTextZqFile(benchmark::State& state) {
    const std::string path = tempPath();
    const std::u16string widePath(path.begin(), path.end());
    for (auto _ : state) {
        writeOnceZqFile(widePath);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * expectedBytes().size());
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteTextZqFile)->Unit(benchmark::kMillisecond);

void BM_WriteTextFwrite(benchmark::State& state) {
    const std::string path = tempPath();
    const std::string& bytes = expectedBytes();
    for (auto _ : state) {
        writeOnceFwrite(path, bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteTextFwrite)->Unit(benchmark::kMillisecond);

void writeExpectedFile(const std::string& path) {
    const std::string& bytes = expectedBytes();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_ReadTextZqFile(benchmark::State& state) {
    const std::string path = tempPath();
    writeExpectedFile(path);
    const std::u16string widePath(path.begin(), path.end());
    std::vector<char16_t> line(256);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readOnceZqFile(widePath, line));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * expectedBytes().size());
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadTextZqFile)->Unit(benchmark::kMillisecond);

// The bytes alone, in one read, as fread reads them: what zqFile adds to a bulk read.
void BM_ReadBytesZqFile(benchmark::State& state) {
    const std::string path = tempPath();
    writeExpectedFile(path);
    const std::u16string widePath(path.begin(), path.end());
    std::vector<char> buffer(expectedBytes().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readOnceZqFileBytes(widePath, buffer));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * expectedBytes().size());
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadBytesZqFile)->Unit(benchmark::kMillisecond);

void BM_ReadTextFread(benchmark::State& state) {
    const std::string path = tempPath();
    writeExpectedFile(path);
    std::vector<char> buffer(expectedBytes().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readOnceFread(path, buffer));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * expectedBytes().size());
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadTextFread)->Unit(benchmark::kMillisecond);

void BM_ReadLinesFgets(benchmark::State& state) {
    const std::string path = tempPath();
    writeExpectedFile(path);
    std::vector<char> line(256);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readOnceFgets(path, line));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * expectedBytes().size());
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadLinesFgets)->Unit(benchmark::kMillisecond);

void printRatio(const bench::RatioReporter& reporter, const char* what, const char* mine, const char* plain) {
    const auto a = reporter.value(mine);
    const auto b = reporter.value(plain);
    if (a && b) {
        std::printf("%6s: %8.2f / %8.2f = %6.1fx\n", what, *a * 1e3, *b * 1e3, *a / *b);
        bench::timeRow(std::string("zqFile text ") + what + " / plain stdio", *a, *b, "");
    }
}

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\n%.1f MB of text; zqFile / plain stdio of the same bytes (ms)\n",
                static_cast<double>(expectedBytes().size()) / 1e6);
    printRatio(reporter, "write", "BM_WriteTextZqFile", "BM_WriteTextFwrite");
    printRatio(reporter, "read", "BM_ReadTextZqFile", "BM_ReadTextFread");
    printRatio(reporter, "lines", "BM_ReadTextZqFile", "BM_ReadLinesFgets");
    printRatio(reporter, "bytes", "BM_ReadBytesZqFile", "BM_ReadTextFread");
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
