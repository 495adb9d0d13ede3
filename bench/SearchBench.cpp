// "Find in Protocol" over a protocol XML of about 10 MB: the whole search of three terms (search keys,
// the stylesheet, folding and tracing every hit) beside the reference, the same XML parsed alone by
// libxml2. The times, the goal (under 1 s) and the ratio are printed.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "document/model/ProtocolSearchText.h"
#include "document/model/ProtocolSearchTransform.h"
#include "BenchTable.h"
#include "RatioReporter.h"

namespace {

// A protocol of components with a few shown parameters each, nested one subprotocol deep.
const std::string& protocolXml() {
    // Built on the first call and kept, so both benchmarks work on the very same bytes.
    static const std::string xml = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" "
                          "object=\"Veltrane.Protocol.1\"><vlt:dbitem><vlt:component name=\"Large\"/><vlt:protocol>\n";
        int component = 0;
        // Tested only between subprotocols, so the last one is always finished and the tags stay
        // balanced; the text ends a little over 10 MB.
        while (out.size() < 10u * 1024u * 1024u) {
            const std::string id = std::to_string(component++);
            out += "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"Sub " + id + "\"/><vlt:protocol>";
            for (int inner = 0; inner < 10; ++inner) {
                // The two numbers make the pattern values distinct: component 12 with inner 7
                // gives "pattern 7 of 12", the first term searched for. The same characters also
                // begin "pattern 7 of 120" in a later component. "Careful" stands in every filter,
                // ten times per subprotocol.
                out += "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"Filter " + id + "\">"
                       "<vlt:arg name=\"ComponentDisplayName\" visibility=\"show\"><vlt:value>Filter number " + id +
                       "</vlt:value></vlt:arg><vlt:arg name=\"Pattern\" visibility=\"show\"><vlt:value>pattern " +
                       std::to_string(inner) + " of " + id + "</vlt:value></vlt:arg>"
                       "<vlt:arg name=\"Mode\" visibility=\"show\"><vlt:legalval selected=\"true\">Careful</vlt:legalval>"
                       "</vlt:arg></vlt:component><vlt:proplist><vlt:propval name=\"ComponentPoint\">100 -100"
                       "</vlt:propval></vlt:proplist></vlt:data>\n";
            }
            out += "</vlt:protocol></vlt:data>\n";
        }
        out += "</vlt:protocol></vlt:dbitem></vlt:data>\n";
        return out;
    }();
    return xml;
}

const std::string& stylesheet() {
    static const std::string sheet = [] {
        // The path comes from a macro set by the build. The file is read on the first call only;
        // if it can't be opened, the result is an empty string and no error is raised here.
        std::ifstream in(QUILLON_SEARCH_SHEET, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return sheet;
}

void BM_SearchThreeTerms(benchmark::State& state) {
    const std::string& xml = protocolXml();
    std::size_t hits = 0;
    for (auto _ : state) {
        // Works from the inside out: search keys from the XML, then the stylesheet over them, then
        // lower case. All of it is repeated in each pass, because the time is meant for a whole
        // search and not only for looking up the terms.
        const std::string text = docsearch::LowerAscii(
            docsearch::TransformForSearch(docsearch::ConstructSearchKeys(xml, docsearch::kDefaultFields), stylesheet()));
        // Reset in each pass, so the counter reported at the end is the hits of one search and not
        // the sum of three.
        hits = 0;
        // The terms are written in lower case because the text has been lowered: "Careful" in the
        // XML can only match as "careful". The last term occurs nowhere in the XML and so covers a
        // search without a hit.
        for (const char* term : {"pattern 7 of 12", "careful", "no such text"}) {
            hits += docsearch::FindHitLevels(text, term).size();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_ParseAlone(benchmark::State& state) {
    const std::string& xml = protocolXml();
    for (auto _ : state) {
        // libxml2 takes the length as an int, which 10 MB fits easily. The tree belongs to the
        // caller, so it is freed in each pass, and that freeing is part of the reference time.
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "data.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}

// The fixed count and the real time both become part of the reported name, as
// "/iterations:3/real_time". printRatios looks the results up by that full name, so a change here
// must be made there as well.
BENCHMARK(BM_SearchThreeTerms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ParseAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void printRatios(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_SearchThreeTerms/iterations:3/real_time");
    const auto reference = reporter.value("BM_ParseAlone/iterations:3/real_time");
    if (ours && reference && *reference > 0) {
        // Takes seconds as they are. A search of 0.600 s over a parse of 0.150 s prints 4.00x, yet
        // the goal is judged by the 0.600 s and not by the ratio.
        std::printf("\nsearch of three terms over %.1f MB: %.3f s / parse alone %.3f s = %.2fx (goal: under 1 s)\n",
                    static_cast<double>(protocolXml().size()) / (1024.0 * 1024.0), *ours, *reference, *ours / *reference);
        bench::timeRow("Find in Protocol over 10 MB / libxml2's parse alone", *ours, *reference, "under 1000 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
