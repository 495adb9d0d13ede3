// The component database client resolving a protocol of 500 shared-component references over 200
// names, against the loopback stand-in, with its component-information cache on and
// off; its main prints the cached read's time as a fraction of the uncached one and the calls each
// made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Farwire2/SessionSettings.h"
#include "Farwire2/XmldbSoap.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "StandIn/StandIn.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/ByteCodecs.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Times one client call that reads a protocol whose members point at shared components, once with
// the client's cache on and once with it off. A single in-process server, built on first use,
// answers both runs from generated XML and keeps the log of requests from which the calls are
// counted. Each pass resets the cache, notes the count, reads the protocol and takes the
// difference. The two timings meet in the reporter, which main hands to the runner together with
// the function that prints their ratio.
constexpr int kReferences = 500;
constexpr int kNames = 200;

// The reader and the parameter collections it makes by class tag, bound as a program binds them.
const bool readerBound =
    kestrel::CXMLReaderFunctions::Tag().getName() != nullptr && CParameterCollection::Tag().getName() != nullptr;

std::string base64(const std::string& bytes) {
    kestrel::Array<unsigned char> data;
    data.assign(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    kestrel::NarrowString text;
    kestrel::util::Base64::Encode(data, text);
    // A null text becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    return text.c_str() != nullptr ? text.c_str() : "";
}

// Stops inside the root's start tag, so whatever is appended must begin with the object attribute
// and close the tag.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" ";

std::string protocol() {
    std::string members;
    for (int i = 0; i < kReferences; ++i) {
        // The remainder spreads the references over the names: C0, C200 and C400 all refer to
        // Shared0, while C100 and C300 refer to Shared100. Shared0 to Shared99 thus occur three
        // times and the other hundred twice, 500 in all.
        members += "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"C" + std::to_string(i) +
                   "\" version=\"2\" ref=\"Shared" + std::to_string(i % kNames) + "\"/></vlt:data>";
    }
    return std::string(kHead) + "object=\"Veltrane.Protocol.1\"><vlt:dbitem><vlt:component name=\"Main\" " +
           "version=\"2\"/><vlt:protocol>" + members + "</vlt:protocol></vlt:dbitem></vlt:data>";
}

std::string component(const std::string& name) {
    return std::string(kHead) + "object=\"Veltrane.Filter\"><vlt:component name=\"" + name +
           "\" version=\"2\"><vlt:arg name=\"P\" type=\"StringType\" required=\"false\" visibility=\"visible\" "
           "multi=\"false\"><vlt:value>v</vlt:value></vlt:arg></vlt:component></vlt:data>";
}

// The stand-in's component database holds the shared components; the protocol's top-level XML is
// its canned answer.
standin::StandIn& server() {
    static standin::StandIn standIn([] {
        standin::Scenario scenario;
        scenario.users = {{"u", "p", "S-1", {}}};
        scenario.methods = "1;GetComponentVersion";
        // Encoded because the protocol is itself an XML document, with its own declaration, and
        // has to travel as plain text inside the response element.
        scenario.replies["GetComponentTopLevelXML"] = "<vlt:GetComponentTopLevelXMLResponse><componentXML>" +
                                                      base64(protocol()) +
                                                      "</componentXML></vlt:GetComponentTopLevelXMLResponse>";
        for (int i = 0; i < kNames; ++i) {
            const std::string name = "Shared" + std::to_string(i);
            scenario.database.components[name].versions[1] = component(name);
        }
        return scenario;
    }(), nullptr, false);
    return standIn;
}

// Counts over the whole request log, so a caller needs the difference of two counts to get the
// calls of one pass.
long versionCalls() {
    long calls = 0;
    for (const standin::HttpRequest& request : server().requests()) {
        calls += request.operation == "GetComponentVersion" ? 1 : 0;
    }
    return calls;
}

void readProtocol(benchmark::State& state, bool caching) {
    // The first call to server() builds the scenario here, ahead of the timed loop. The session
    // text matches the one given to the scenario's user.
    CXmldbSoap client(server().wideUrl("/vlt/xmldb").c_str(), u"S-1", CSessionSettings());
    long calls = 0;
    for (auto _ : state) {
        client.EnableComponentInfoCaching(!caching);  // each pass starts from an empty cache
        client.EnableComponentInfoCaching(caching);
        const long before = versionCalls();
        int version = -1;
        kestrel::Ptr<kestrel::iComponentInfo> info;
        if (!client.GetComponentInfo(u"Main", version, true, info, 254, false, true)) {
            state.SkipWithError("the protocol was not read");
            return;
        }
        // Overwritten on each pass, so the counter reports the last pass alone and not a sum.
        calls = versionCalls() - before;
    }
    state.counters["calls"] = static_cast<double>(calls);
}

void BM_ProtocolCacheOn(benchmark::State& state) { readProtocol(state, true); }
void BM_ProtocolCacheOff(benchmark::State& state) { readProtocol(state, false); }

BENCHMARK(BM_ProtocolCacheOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtocolCacheOff)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto on = reporter.value("BM_ProtocolCacheOn");
    const auto off = reporter.value("BM_ProtocolCacheOff");
    // Prints nothing unless both benchmarks gave a result, as when a filter leaves one out; the
    // test against zero protects the division.
    if (on && off && *off > 0) {
        std::printf("\n%d references of %d names: cache on takes %.3f of the time without it\n", kReferences,
                    kNames, *on / *off);
        bench::timeRow("500 shared-component references, cache on / cache off", *on, *off, "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!readerBound) {
        return 1;
    }
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
