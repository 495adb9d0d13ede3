// Parameter collections: writing a collection of 1,000, 10,000 and 100,000 parameters (typed, with
// help, flags and legal values, a group every 100) in its binary form and reading it back, as every
// stored protocol carries its components' parameters. Reading adds each group's members one by one,
// and each addition asks whether the name already stands in a group (a parameter stands in one
// group only); the ratio of reading to writing is printed per size, so that growth beyond the
// work shows.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr int kGroupEvery = 100;
constexpr int kSizes[] = {1000, 10000, 100000};

kestrel::Ptr<CParameterCollection> makeCollection(int parameters) {
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    kestrel::Array<kestrel::WideString> legalValues;
    legalValues.add(kestrel::WideString(u"Yes"));
    legalValues.add(kestrel::WideString(u"No"));
    kestrel::WideString name;
    kestrel::WideString group;
    for (int i = 0; i < parameters; ++i) {
        name.format(u"Parameter%d", i);
        auto* parameter = static_cast<CParameter*>(collection->declare(name.c_str())->getAs(CParameter::Tag()));
        parameter->setValue(u"a value of some length");
        parameter->setType(i % 2 == 0 ? u"StringType" : u"BoolType");
        parameter->setHelp(u"What the parameter sets, as its component's author wrote it.");
        parameter->setFlags(CParameter::FLAG_VISIBLE);
        if (i % 2 == 1) {
            parameter->setLegalValues(legalValues);
        }
        if (i % kGroupEvery == 0) {
            group = name;
        } else {
            static_cast<CParameter*>(collection->get(group.c_str())->getAs(CParameter::Tag()))
                ->addMember(name.c_str());
        }
    }
    return collection;
}

void WriteCollection(benchmark::State& state) {
    const auto parameters = static_cast<int>(state.range(0));
    kestrel::Ptr<CParameterCollection> collection = makeCollection(parameters);
    for (auto _ : state) {
        zqMemoryByteOutputStream out;
        collection->serialize(out);
        benchmark::DoNotOptimize(out.getSize());
    }
    state.SetItemsProcessed(state.iterations() * parameters);
}

void ReadCollection(benchmark::State& state) {
    const auto parameters = static_cast<int>(state.range(0));
    kestrel::Ptr<CParameterCollection> collection = makeCollection(parameters);
    zqMemoryByteOutputStream out;
    collection->serialize(out);
    for (auto _ : state) {
        kestrel::Ptr<CParameterCollection> read(CParameterCollection::newInstance());
        zqMemoryByteInputStream in(out.getBytes());
        read->deserialize(in);
        benchmark::DoNotOptimize(read->getSize());
    }
    state.SetItemsProcessed(state.iterations() * parameters);
}

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nreading / writing the same collection\n");
    for (const int size : kSizes) {
        const auto read = reporter.value("ReadCollection/" + std::to_string(size));
        const auto write = reporter.value("WriteCollection/" + std::to_string(size));
        if (read && write && *write > 0) {
            std::printf("%7d parameters: %10.3f ms / %8.3f ms = %6.2f\n", size, *read * 1e3, *write * 1e3,
                        *read / *write);
            bench::timeRow("parameter collection of " + std::to_string(size) + ": read / its write", *read, *write,
                           "ratio 2.5");
        }
    }
}

}  // namespace

// Each size's write runs right before its read, so that both find the heap as a collection of that
// size leaves it. Run all writes first, the read of 10,000 came after the collection of 100,000 was
// made and let go, and walked its parameters in the blocks that one left scattered, while the write
// it was compared with ran on a heap that had held nothing larger: the ratio measured the order.
BENCHMARK(WriteCollection)->Arg(kSizes[0])->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCollection)->Arg(kSizes[0])->Unit(benchmark::kMillisecond);
BENCHMARK(WriteCollection)->Arg(kSizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCollection)->Arg(kSizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(WriteCollection)->Arg(kSizes[2])->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCollection)->Arg(kSizes[2])->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
