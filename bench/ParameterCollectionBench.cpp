// Parameter collections: writing a collection of 10,000 parameters (typed, with help, flags and
// legal values, a group every 100) in its binary form and reading it back, as every stored protocol
// carries its components' parameters. Reading adds each group's members one by one, and each
// addition asks every group of the collection whether it already lists the name (a parameter stands
// in one group only): the time grows with parameters times members.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr int kParameters = 10000;
constexpr int kGroupEvery = 100;

kestrel::Ptr<CParameterCollection> makeCollection() {
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    kestrel::Array<kestrel::WideString> legalValues;
    legalValues.add(kestrel::WideString(u"Yes"));
    legalValues.add(kestrel::WideString(u"No"));
    kestrel::WideString name;
    kestrel::WideString group;
    for (int i = 0; i < kParameters; ++i) {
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
    kestrel::Ptr<CParameterCollection> collection = makeCollection();
    for (auto _ : state) {
        zqMemoryByteOutputStream out;
        collection->serialize(out);
        benchmark::DoNotOptimize(out.getSize());
    }
    state.SetItemsProcessed(state.iterations() * kParameters);
}

void ReadCollection(benchmark::State& state) {
    kestrel::Ptr<CParameterCollection> collection = makeCollection();
    zqMemoryByteOutputStream out;
    collection->serialize(out);
    for (auto _ : state) {
        kestrel::Ptr<CParameterCollection> read(CParameterCollection::newInstance());
        zqMemoryByteInputStream in(out.getBytes());
        read->deserialize(in);
        benchmark::DoNotOptimize(read->getSize());
    }
    state.SetItemsProcessed(state.iterations() * kParameters);
}

}  // namespace

BENCHMARK(WriteCollection)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCollection)->Unit(benchmark::kMillisecond);
