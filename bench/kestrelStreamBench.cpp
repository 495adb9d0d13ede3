// The binary codings through the memory streams: what every copy and serialisation of a record costs.
// The clock of a shared machine moves by a fifth or more from run to run: count instructions too, with
// callgrind collecting writeAll and readAll (--toggle-collect), which the machine's load leaves alone;
// --zero-before=benchmark::State::StartKeepRunning() leaves out the untimed first pass, which grows the
// array, so that with --benchmark_min_time=0.001 what is left is one timed write and read of each value.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr int kValues = 1000000;

// Short texts of a few units, some beyond ASCII, as property names and values are.
constexpr int kTextCount = 5;

const kestrel::WideString* shortTexts() {
    static const kestrel::WideString texts[kTextCount] = {
        kestrel::WideString(u"Name"), kestrel::WideString(u"Temperature"), kestrel::WideString(u"r\u00E9sum\u00E9"),
        kestrel::WideString(u"\u20AC 12"), kestrel::WideString(u"x")};
    return texts;
}

const kestrel::WideString& textFor(int i) { return shortTexts()[i % kTextCount]; }

// A million values: a third integers of every width, a third doubles, a third short texts.
void writeMixed(kestrel::iByteOutputStream& out) {
    for (int i = 0; i < kValues; ++i) {
        switch (i % 3) {
        case 0:
            out.writeInt(i * 37 - 500000);
            break;
        case 1:
            out.writeDouble(i * 0.25);
            break;
        default:
            out.writeString(textFor(i));
            break;
        }
    }
}

void BM_WriteMixed(benchmark::State& state) {
    std::int64_t bytes = 0;
    for (auto _ : state) {
        zqMemoryByteOutputStream out;
        writeMixed(out);
        bytes += out.getSize();
        benchmark::DoNotOptimize(out.getSize());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_WriteMixed)->Unit(benchmark::kMillisecond);

void BM_ReadMixed(benchmark::State& state) {
    zqMemoryByteOutputStream out;
    writeMixed(out);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        zqMemoryByteInputStream in(out.getBytes());
        std::int32_t integer = 0;
        double real = 0.0;
        kestrel::WideString text;
        for (int i = 0; i < kValues; ++i) {
            switch (i % 3) {
            case 0:
                in.readInt(integer);
                break;
            case 1:
                in.readDouble(real);
                break;
            default:
                in.readString(text);
                break;
            }
        }
        benchmark::DoNotOptimize(integer);
        benchmark::DoNotOptimize(real);
        benchmark::DoNotOptimize(text.c_str());
        bytes += out.getSize();
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ReadMixed)->Unit(benchmark::kMillisecond);

// ---- Each kind of value alone, written and read back through a reused buffer, beside memcpy of
// the same bytes there and back.

std::int32_t integerFor(int i) { return i * 37 - 500000; }
double doubleFor(int i) { return i * 0.25 + 0.125; }

enum class Kind { integers, doubles, texts };

// Out of line, so that a profile shows the writing and the reading of a pass apart.
[[gnu::noinline]] void writeAll(kestrel::iByteOutputStream& out, Kind kind) {
    if (kind == Kind::texts) {
        // The texts in turn, without the harness's own indexing and static guard in the timing.
        const kestrel::WideString* const texts = shortTexts();
        int next = 0;
        for (int i = 0; i < kValues; ++i) {
            out.writeString(texts[next]);
            next = next + 1 == kTextCount ? 0 : next + 1;
        }
        return;
    }
    for (int i = 0; i < kValues; ++i) {
        if (kind == Kind::integers) {
            out.writeInt(integerFor(i));
        } else {
            out.writeDouble(doubleFor(i));
        }
    }
}

[[gnu::noinline]] void readAll(kestrel::iByteInputStream& in, Kind kind) {
    std::int32_t integer = 0;
    double real = 0.0;
    kestrel::WideString text;
    for (int i = 0; i < kValues; ++i) {
        if (kind == Kind::integers) {
            in.readInt(integer);
        } else if (kind == Kind::doubles) {
            in.readDouble(real);
        } else {
            in.readString(text);
        }
    }
    benchmark::DoNotOptimize(integer);
    benchmark::DoNotOptimize(real);
    benchmark::DoNotOptimize(text.c_str());
}

void BM_Stream(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    kestrel::Array<unsigned char> buffer;
    {
        // Sized once before the timing, as every timed pass after the first finds it.
        zqMemoryByteOutputStream out(buffer);
        writeAll(out, kind);
    }
    for (auto _ : state) {
        zqMemoryByteOutputStream out(buffer);
        writeAll(out, kind);
        zqMemoryByteInputStream in(buffer);
        readAll(in, kind);
    }
    state.SetBytesProcessed(state.iterations() * buffer.getSize());
}
BENCHMARK(BM_Stream)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    zqMemoryByteOutputStream encoded;
    writeAll(encoded, kind);
    const std::uint32_t size = encoded.getSize();
    std::vector<unsigned char> there(size);
    std::vector<unsigned char> back(size);
    for (auto _ : state) {
        std::memcpy(there.data(), &encoded.getBytes()[0], size);
        benchmark::ClobberMemory();
        std::memcpy(back.data(), there.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A whole array value of the same numbers serialised and read back; its bytes are those of
// BM_Stream/0 or /1 plus the array's few bytes of header, so BM_Memcpy of that kind is its yardstick.
template <class ArrayValueType, class Element>
void streamArrayValue(benchmark::State& state, Element (*elementFor)(int)) {
    kestrel::Array<Element> elements;
    elements.resize(kValues);
    for (int i = 0; i < kValues; ++i) {
        elements[static_cast<std::uint32_t>(i)] = elementFor(i);
    }
    const ArrayValueType value(elements);
    ArrayValueType back;
    kestrel::Array<unsigned char> buffer;
    for (auto _ : state) {
        zqMemoryByteOutputStream out(buffer);
        value.serialize(out);
        zqMemoryByteInputStream in(buffer);
        back.deserialize(in);
        benchmark::DoNotOptimize(back.getBuffer());
    }
    state.SetBytesProcessed(state.iterations() * buffer.getSize());
}

int smallIntegerFor(int i) { return i % 100; }
kestrel::WideString textElementFor(int i) { return textFor(i); }

void BM_ArrayValue(benchmark::State& state) {
    switch (state.range(0)) {
        case 0:
            streamArrayValue<kestrel::IntegerArrayValue, int>(state, integerFor);
            break;
        case 1:
            streamArrayValue<kestrel::DoubleArrayValue, double>(state, doubleFor);
            break;
        case 2:
            streamArrayValue<kestrel::IntegerArrayValue, int>(state, smallIntegerFor);
            break;
        default:
            streamArrayValue<kestrel::StringArrayValue, kestrel::WideString>(state, textElementFor);
            break;
    }
}
BENCHMARK(BM_ArrayValue)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The yardstick of the arrays of small integers (one byte each) and of short texts: memcpy of
// their own bytes there and back.
void BM_MemcpyOfArray(benchmark::State& state) {
    zqMemoryByteOutputStream encoded;
    if (state.range(0) == 2) {
        kestrel::Array<int> elements;
        for (int i = 0; i < kValues; ++i) {
            elements.add(smallIntegerFor(i));
        }
        kestrel::IntegerArrayValue(elements).serialize(encoded);
    } else {
        kestrel::Array<kestrel::WideString> elements;
        for (int i = 0; i < kValues; ++i) {
            elements.add(textFor(i));
        }
        kestrel::StringArrayValue(elements).serialize(encoded);
    }
    const std::uint32_t size = encoded.getSize();
    std::vector<unsigned char> there(size);
    std::vector<unsigned char> back(size);
    for (auto _ : state) {
        std::memcpy(there.data(), &encoded.getBytes()[0], size);
        benchmark::ClobberMemory();
        std::memcpy(back.data(), there.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_MemcpyOfArray)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nwrite+read of %d values: speed as a fraction of memcpy of the same bytes\n", kValues);
    const char* const names[] = {"integers", "doubles", "texts"};
    for (int kind = 0; kind < 3; ++kind) {
        const auto stream = reporter.value("BM_Stream/" + std::to_string(kind));
        const auto copy = reporter.value("BM_Memcpy/" + std::to_string(kind));
        if (!stream || !copy) {
            continue;
        }
        std::printf("%9s: %8.3f ms / memcpy %7.3f ms = %6.3f\n", names[kind], *stream * 1e3, *copy * 1e3,
                    *copy / *stream);
        bench::ratioRow(std::string("stream write+read of a million ") + names[kind] + ": share of memcpy",
                        *copy / *stream, "");
        // BM_ArrayValue/2 is of small integers, not of these texts.
        const auto array = kind < 2 ? reporter.value("BM_ArrayValue/" + std::to_string(kind)) : std::nullopt;
        if (array) {
            std::printf("%9s: %8.3f ms / memcpy %7.3f ms = %6.3f (as one array value)\n", names[kind],
                        *array * 1e3, *copy * 1e3, *copy / *array);
            bench::ratioRow(std::string("array value of a million ") + names[kind] + ": share of memcpy",
                            *copy / *array, "");
        }
    }
    const char* const arrays[] = {"small integers", "short texts"};
    for (int kind = 2; kind < 4; ++kind) {
        const auto array = reporter.value("BM_ArrayValue/" + std::to_string(kind));
        const auto copy = reporter.value("BM_MemcpyOfArray/" + std::to_string(kind));
        if (array && copy) {
            std::printf("%9s: %8.3f ms / memcpy %7.3f ms = %6.3f (as one array value; goal: at least %s)\n",
                        arrays[kind - 2], *array * 1e3, *copy * 1e3, *copy / *array, kind == 2 ? "0.33" : "0.15");
            bench::ratioRow(std::string("array value of a million ") + arrays[kind - 2] + ": share of memcpy",
                            *copy / *array, kind == 2 ? "at least 0.33" : "at least 0.15");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
