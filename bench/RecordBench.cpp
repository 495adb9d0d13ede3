// Data records: building 1,000 records of 20 mixed properties under one node, writing the tree in
// its binary form and reading it back, as every job's data and every stored protocol does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/BaseNode.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr int kRecords = 1000;
constexpr int kProperties = 20;

// The property names, made once: real records repeat a few names over and over.
const kestrel::WideString& nameFor(int i) {
    static const kestrel::WideString* const names = [] {
        auto* made = new kestrel::WideString[kProperties];
        for (int p = 0; p < kProperties; ++p) {
            made[p].format(u"Property%d", p);
        }
        return made;
    }();
    return names[i];
}

// A tree of kRecords children of the root, each with kProperties properties: a quarter integers
// (as values), a quarter doubles, half short texts.
kestrel::Ptr<kestrel::iNode> buildRecords() {
    kestrel::Ptr<kestrel::iNode> root(CBaseNode::newInstance());
    root->setName(u"records");
    kestrel::ObjPtr<kestrel::IntegerValue> integer(kestrel::IntegerValue::newInstance());
    kestrel::WideString text;
    for (int r = 0; r < kRecords; ++r) {
        kestrel::Ptr<kestrel::iNode> record(CBaseNode::newInstance());
        record->setName(u"record");
        kestrel::iPropertyCollection* properties = record->getProperties();
        for (int p = 0; p < kProperties; ++p) {
            switch (p % 4) {
            case 0:
                *integer = r * kProperties + p;
                properties->define(nameFor(p).c_str(), *integer, 0);
                break;
            case 1:
                properties->define(nameFor(p).c_str(), r * 0.5 + p, 0);
                break;
            default:
                text.format(u"value %d of record %d", p, r);
                properties->define(nameFor(p).c_str(), text.c_str(), 0);
                break;
            }
        }
        root->appendChild(record.get());
    }
    return root;
}

void BM_BuildRecords(benchmark::State& state) {
    for (auto _ : state) {
        kestrel::Ptr<kestrel::iNode> root = buildRecords();
        benchmark::DoNotOptimize(root->getNumberOfChildren());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BuildRecords)->Unit(benchmark::kMillisecond);

void BM_WriteRecords(benchmark::State& state) {
    kestrel::Ptr<kestrel::iNode> root = buildRecords();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        zqMemoryByteOutputStream out;
        root->serialize(out);
        bytes += out.getSize();
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State& state) {
    zqMemoryByteOutputStream out;
    buildRecords()->serialize(out);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        zqMemoryByteInputStream in(out.getBytes());
        kestrel::Ptr<kestrel::iNode> root(CBaseNode::newInstance());
        root->deserialize(in);
        bytes += out.getSize();
        benchmark::DoNotOptimize(root->getNumberOfChildren());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

}  // namespace
