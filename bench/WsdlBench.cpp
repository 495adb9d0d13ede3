// The WSDL reader over a generated document of about 5 MB with 20 imported schema files: reading
// it, listing its ports, building its schemas and resolving every operation's input, beside a bare
// expat parse (no handlers) of the same bytes, with the ratios printed: the parse is the floor
// under any reading of the documents.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExpatReference.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "Xylem/XPathParser.h"
#include "zqbaseclient/WsdlParser.h"

namespace {

constexpr int kSchemas = 20;
// With 20 schemas this makes 8,000 complex types.
constexpr int kTypesPerSchema = 400;
constexpr int kOperations = 4000;

// The generated texts stay in memory beside their files: the reader is given the path, while the
// expat reference parses the strings directly.
struct Documents {
    std::filesystem::path folder;
    std::u16string wsdlPath;
    std::vector<std::string> texts;  // the WSDL, then each schema file
    std::size_t bytes = 0;
};

// Inside each file the prefix s stands for the file's own namespace, so schema 3 declares its
// types in urn:s3, the namespace the WSDL binds to the prefix s3.
std::string schemaText(int index) {
    std::ostringstream out;
    out << "<xsd:schema targetNamespace=\"urn:s" << index << "\" elementFormDefault=\"qualified\""
        << " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:s=\"urn:s" << index << "\">\n";
    for (int t = 0; t < kTypesPerSchema; ++t) {
        out << "  <xsd:complexType name=\"Type" << t << "\">\n    <xsd:sequence>\n"
            << "      <xsd:element name=\"id\" type=\"xsd:int\"/>\n"
            << "      <xsd:element name=\"name\" type=\"xsd:string\" minOccurs=\"0\"/>\n"
            << "      <xsd:element name=\"values\" type=\"xsd:double\" maxOccurs=\"unbounded\"/>\n"
            << "      <xsd:element name=\"next\" type=\"s:Type" << (t + 1) % kTypesPerSchema << "\" minOccurs=\"0\"/>\n"
            << "    </xsd:sequence>\n  </xsd:complexType>\n";
    }
    out << "</xsd:schema>\n";
    return out.str();
}

std::string wsdlText() {
    std::ostringstream out;
    out << "<wsdl:definitions targetNamespace=\"urn:bench\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
        << " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
        << " xmlns:tns=\"urn:bench\"";
    // Declared on the root element, so that the message parts further down can name types of any
    // schema.
    for (int s = 0; s < kSchemas; ++s) {
        out << " xmlns:s" << s << "=\"urn:s" << s << "\"";
    }
    out << ">\n<wsdl:types><xsd:schema targetNamespace=\"urn:bench\">\n";
    for (int s = 0; s < kSchemas; ++s) {
        // The locations are relative and must match the names documents() gives the files,
        // schema0.xsd to schema19.xsd.
        out << "<xsd:import namespace=\"urn:s" << s << "\" schemaLocation=\"schema" << s << ".xsd\"/>\n";
    }
    out << "</xsd:schema></wsdl:types>\n";
    for (int o = 0; o < kOperations; ++o) {
        // Because 20 divides 400, the type number also fixes the schema: operation 423 takes
        // s3:Type23. The inputs thus name 400 different types, each used by ten operations, and
        // not all 8,000.
        const int schema = o % kSchemas;
        const int type = o % kTypesPerSchema;
        // Each input has one part of a schema type and one plain string, so BM_ResolveEveryInput
        // meets both kinds.
        out << "<wsdl:message name=\"In" << o << "\"><wsdl:part name=\"value\" type=\"s" << schema << ":Type" << type
            << "\"/><wsdl:part name=\"note\" type=\"xsd:string\"/></wsdl:message>\n"
            << "<wsdl:message name=\"Out" << o << "\"><wsdl:part name=\"result\" type=\"xsd:boolean\"/></wsdl:message>\n";
    }
    out << "<wsdl:portType name=\"PT\">\n";
    for (int o = 0; o < kOperations; ++o) {
        out << "<wsdl:operation name=\"Op" << o << "\"><wsdl:input message=\"tns:In" << o
            << "\"/><wsdl:output message=\"tns:Out" << o << "\"/></wsdl:operation>\n";
    }
    out << "</wsdl:portType>\n<wsdl:binding name=\"B\" type=\"tns:PT\">"
        << "<soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n";
    // Repeats the operation names of the port type, Op0 to Op3999, which is what ties a binding's
    // operation to its messages.
    for (int o = 0; o < kOperations; ++o) {
        out << "<wsdl:operation name=\"Op" << o << "\"><soap:operation soapAction=\"urn:bench#Op" << o << "\"/>"
            << "<wsdl:input><soap:body use=\"encoded\" namespace=\"urn:bench\"/></wsdl:input>"
            << "<wsdl:output><soap:body use=\"encoded\" namespace=\"urn:bench\"/></wsdl:output></wsdl:operation>\n";
    }
    // The single service has a single port, the one BM_ResolveEveryInput reads as ports[0].
    out << "</wsdl:binding>\n<wsdl:service name=\"Bench\"><wsdl:port name=\"P\" binding=\"tns:B\">"
        << "<soap:address location=\"http://localhost/bench\"/></wsdl:port></wsdl:service>\n</wsdl:definitions>\n";
    return out.str();
}

// Written once into a private folder, removed at exit.
const Documents& documents() {
    // The first call does the generating and writing, and later calls return the same object. It
    // is never deleted, so references to it hold until the process ends.
    static const Documents* const made = [] {
        auto* docs = new Documents();
        std::string pattern = (std::filesystem::temp_directory_path() / "vlt-bench-wsdl-XXXXXX").string();
        // mkdtemp replaces the six X in place, so pattern holds the real folder name only after
        // this call.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        docs->folder = pattern;
        // The exit handler captures nothing and can reach only static data. This path is
        // constructed before the handler is registered, so it is destroyed after the handler has
        // run.
        static const std::filesystem::path folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            // The overload with an error code does not throw, and an exception leaving an exit
            // handler would end the process through std::terminate.
            std::filesystem::remove_all(folder, ignored);
        });
        docs->texts.push_back(wsdlText());
        for (int s = 0; s < kSchemas; ++s) {
            docs->texts.push_back(schemaText(s));
        }
        for (std::size_t i = 0; i < docs->texts.size(); ++i) {
            // Relies on the order of the texts: index 0 is the WSDL and index i is schema i - 1,
            // so index 1 becomes schema0.xsd.
            const std::string name = i == 0 ? "bench.wsdl" : "schema" + std::to_string(i - 1) + ".xsd";
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before anything reads it. Binary mode keeps its size equal to the text's.
            std::ofstream(docs->folder / name, std::ios::binary) << docs->texts[i];
            docs->bytes += docs->texts[i].size();
        }
        const std::string path = (docs->folder / "bench.wsdl").string();
        docs->wsdlPath.assign(path.begin(), path.end());
        return docs;
    }();
    return *made;
}

// For benchmarks that go through all the documents in each iteration; the casts keep the product
// in 64 bits.
void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(documents().bytes));
}

// A parser with the document read, its definitions, ports and operations known.
struct Loaded {
    CWsdlParser parser;
    kestrel::Array<CWsdlParser::CPort> ports;

    // The order matters: the document is read first, GetServiceInfo then fills the ports, and only
    // then does each port have a port type name by which its operations can be completed in place.
    Loaded() {
        parser.Parse(documents().wsdlPath.c_str());
        CWsdlParser::Text text;
        parser.GetDefinitionsInfo(text);
        parser.GetServiceInfo(text, ports);
        for (std::uint32_t i = 0; i < ports.getSize(); ++i) {
            parser.GetOperationInfoFromPortType(ports[i].binding.portType.c_str(), ports[i].binding.operations);
        }
    }
};

void BM_Parse(benchmark::State& state) {
    for (auto _ : state) {
        // A new parser for each iteration, so its construction and destruction are timed along
        // with the reading.
        CWsdlParser parser;
        parser.Parse(documents().wsdlPath.c_str());
        benchmark::DoNotOptimize(parser.root.get());
    }
    // The rate counts the WSDL's own bytes, texts[0], and leaves out the schema files.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(documents().texts[0].size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_GetServiceInfo(benchmark::State& state) {
    Loaded loaded;
    CWsdlParser::Text name;
    for (auto _ : state) {
        // Starts empty each time, so ports from earlier iterations cannot pile up.
        kestrel::Array<CWsdlParser::CPort> ports;
        loaded.parser.GetServiceInfo(name, ports);
        benchmark::DoNotOptimize(ports.getSize());
    }
}
BENCHMARK(BM_GetServiceInfo)->Unit(benchmark::kMillisecond);

void BM_GetSchemaInfo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Each timed call gets a parser on which GetSchemaInfo has not yet been called. It
            // lives on the heap so that it can be deleted while the timer is paused, which keeps
            // both loading and teardown out of the result.
            auto* loaded = new Loaded();
            state.ResumeTiming();
            benchmark::DoNotOptimize(loaded->parser.GetSchemaInfo().getSize());
            state.PauseTiming();
            delete loaded;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GetSchemaInfo)->Unit(benchmark::kMillisecond);

void BM_ResolveEveryInput(benchmark::State& state) {
    Loaded loaded;
    // Called before the loop so that building the schemas is not counted as part of resolving the
    // inputs.
    loaded.parser.GetSchemaInfo();
    const kestrel::Array<CWsdlParser::COperation>& operations = loaded.ports[0].binding.operations;
    for (auto _ : state) {
        for (std::uint32_t o = 0; o < operations.getSize(); ++o) {
            const CWsdlParser::CMsg& input = operations[o].input;
            for (std::uint32_t p = 0; p < input.parts.getSize(); ++p) {
                // Parts of atomic type, such as the string note, have no structure to resolve;
                // they cost only this test.
                if (!loaded.parser.IsOfAtomicType(input.parts[p])) {
                    CWsdlParser::CCustomType type;
                    loaded.parser.GetCustomTypeInfoRPC(input.parts[p], type);
                    benchmark::DoNotOptimize(type.elements.getSize());
                }
            }
        }
    }
}
BENCHMARK(BM_ResolveEveryInput)->Unit(benchmark::kMillisecond);

void BM_ExpatParse(benchmark::State& state) {
    for (auto _ : state) {
        // Parses all 21 texts from memory, with no file access in the time.
        for (const std::string& text : documents().texts) {
            if (!bench::expatParses(text.data(), text.size())) {
                state.SkipWithError("a generated document does not parse");
                return;
            }
        }
    }
    setBytes(state);
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("documents: %zu bytes, %d schema files, %d operations\n", documents().bytes, kSchemas, kOperations);
    // Every ratio is divided by this time, so without it, as when a filter leaves the expat
    // benchmark out, there is nothing to print.
    const auto floor = reporter.value("BM_ExpatParse");
    if (!floor) {
        return;
    }
    for (const char* name : {"BM_Parse", "BM_GetServiceInfo", "BM_GetSchemaInfo", "BM_ResolveEveryInput"}) {
        if (const auto value = reporter.value(name)) {
            // The divisor covers all the documents for each benchmark, including BM_Parse, whose
            // own byte rate counts the WSDL alone.
            std::printf("%s takes %.2f times a bare expat parse of all the documents\n", name, *value / *floor);
            bench::timeRow(std::string("WSDL reader ") + name + " / a bare expat parse", *value, *floor, "");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The XPath of the schema annotations comes from Xylem by class tag: naming its class keeps it
    // linked.
    benchmark::DoNotOptimize(CXPathParser::Tag().getName());
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
