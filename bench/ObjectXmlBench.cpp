// Writing and reading an object XML document of 1,000 nodes, beside a bare expat parse (no
// handlers) of the same bytes, with the ratios printed: the parse is the floor under any reading.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ExpatReference.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "Xylem/ObjectXMLReader.h"
#include "Xylem/ObjectXMLWriter.h"
#include "kestrel/Array.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/BaseNode.h"

namespace {

constexpr int kNodes = 1000;

using kestrel::Ptr;

// A root with a row of children, each with the properties a typical record has.
Ptr<kestrel::iNode> makeTree() {
    Ptr<kestrel::iNode> root(CBaseNode::newInstance());
    root->setName(u"records");
    kestrel::Array<int> counts;
    for (int i = 0; i < 8; ++i) {
        // Each record carries the same eight numbers, 0, 7, 14 and so on up to 49.
        counts.add(i * 7);
    }
    for (int i = 0; i < kNodes; ++i) {
        Ptr<kestrel::iNode> node(CBaseNode::newInstance());
        node->setName(u"record");
        kestrel::iPropertyCollection* properties = node->getProperties();
        properties->define(u"Id", kestrel::IntegerValue(i), 0);
        // The text holds characters with a meaning in XML, so writing has to escape them and
        // reading has to turn them back.
        properties->define(u"Name", kestrel::StringValue(u"sample <a> & \"b\""), 0);
        // Multiples of a quarter are exact in binary, so the scores, up to 249.75, have short
        // decimal texts.
        properties->define(u"Score", kestrel::DoubleValue(0.25 * i), 0);
        properties->define(u"Counts", kestrel::IntegerArrayValue(counts), 0);
        root->appendChild(node.get());
    }
    return root;
}

// Made on the first call and held by the static pointer until the program ends, so the returned
// reference stays valid for each benchmark.
const kestrel::iNode& tree() {
    static const Ptr<kestrel::iNode> made = makeTree();
    return *made;
}

void writeDocument(kestrel::CCentralObjectXMLWriter& writer, kestrel::Array<unsigned char>& bytes) {
    kestrel::XMLArgs args;
    args.indent = true;
    args.newLine = true;
    // The four writes below add to the same array in document order: version, header, objects,
    // footer. Emptying it first lets a caller reuse one array; otherwise a second document would
    // follow the first.
    bytes.resize(0);
    writer.WriteXMLVersion(bytes);
    writer.WriteXMLHeader(bytes);
    writer.DelegateWriteObjectXML(&tree(), bytes, args);
    writer.WriteXMLFooter(bytes);
}

// Written once and then shared: the read and the bare parse take exactly these bytes, which is
// what makes their ratio meaningful.
const std::string& document() {
    static const std::string text = [] {
        kestrel::CCentralObjectXMLWriter writer;
        kestrel::Array<unsigned char> bytes;
        writeDocument(writer, bytes);
        // The length is passed along because the array is a run of bytes with no terminating zero
        // to rely on.
        return std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
    }();
    return text;
}

void BM_WriteObjects(benchmark::State& state) {
    // Writer and array outlive the iterations, so after the first pass the array can be filled
    // again without starting from a new one.
    kestrel::CCentralObjectXMLWriter writer;
    kestrel::Array<unsigned char> bytes;
    for (auto _ : state) {
        writeDocument(writer, bytes);
        benchmark::DoNotOptimize(bytes.getSize());
    }
    // Each pass writes the same tree with the same arguments as document() does, so that text's
    // size is the byte count of one iteration. It is asked for after the loop, outside the timing.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document().size()));
}
BENCHMARK(BM_WriteObjects)->Unit(benchmark::kMillisecond);

void BM_ReadObjects(benchmark::State& state) {
    const std::string& bytes = document();
    kestrel::CCentralXMLHandler reader;
    for (auto _ : state) {
        // Each pass parses a whole document, flagged as complete by the last argument of Parse, so
        // each begins with a new parser.
        reader.CreateParser();
        if (!reader.Parse(bytes.data(), static_cast<int>(bytes.size()), true)) {
            state.SkipWithError("the written document does not read");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
        // Takes out the objects read until none is left and releases each, so passes do not pile
        // up objects. The time of a read therefore includes freeing what it built.
        while (kestrel::CountedObject* object = reader.getNextXMLRootChild()) {
            object->release();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadObjects)->Unit(benchmark::kMillisecond);

void BM_ExpatParse(benchmark::State& state) {
    const std::string& bytes = document();
    for (auto _ : state) {
        // Parses the same bytes without building objects, so the gap between this time and that of
        // BM_ReadObjects is the cost of making and releasing them.
        if (!bench::expatParses(bytes.data(), bytes.size())) {
            state.SkipWithError("the written document does not parse");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto write = reporter.value("BM_WriteObjects");
    const auto read = reporter.value("BM_ReadObjects");
    const auto parse = reporter.value("BM_ExpatParse");
    // Printed whatever benchmarks ran, since document() writes the text itself if none has asked
    // for it yet.
    std::printf("document: %zu bytes, %d nodes\n", document().size(), kNodes);
    // Both ratios divide by the bare parse, so a run without BM_ExpatParse prints neither.
    if (write && parse) {
        std::printf("writing takes %.2f times a bare expat parse of the same bytes\n", *write / *parse);
        bench::timeRow("object XML write of 1,000 nodes / a bare expat parse", *write, *parse, "");
    }
    if (read && parse) {
        std::printf("reading takes %.2f times a bare expat parse of the same bytes\n", *read / *parse);
        bench::timeRow("object XML read of 1,000 nodes / a bare expat parse", *read, *parse, "ratio 2");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
