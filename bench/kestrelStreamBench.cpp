// The binary codings through the memory streams: what every copy and serialisation of a record costs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "kestrel/BaseString.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr int kValues = 1000000;

// Short texts of a few units, some beyond ASCII, as property names and values are.
const kestrel::WideString& textFor(int i) {
    static const kestrel::WideString texts[] = {
        kestrel::WideString(u"Name"), kestrel::WideString(u"Temperature"), kestrel::WideString(u"r\u00E9sum\u00E9"),
        kestrel::WideString(u"\u20AC 12"), kestrel::WideString(u"x")};
    return texts[i % 5];
}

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

}  // namespace
