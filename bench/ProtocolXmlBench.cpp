// Writing and reading a protocol of 1,000 components as XML, beside a bare expat parse (no handlers)
// of the same bytes, with the ratios printed: the parse is the floor under any reading of the document.
// Reading is also timed at 10,000 and 100,000 components, to show that it grows with the document.
// The reader lets go of what it read only at its next read, so every timed read but a run's first
// also destroys the protocol read before it: a row of few iterations carries fewer destructions
// (the 100,000-component row's single iteration none), which makes its time per component lower.
// A 1,000-component protocol's objects (3-4 MB) fit in a large shared last-level cache and
// those of 10,000 (ten times as much) do not, so the same work per component takes longer from 10,000 on.
// Also reading a protocol document of about 1 MB declared in encodings that expat does not know
// (windows-1252, Shift_JIS) against the same document in UTF-8: the reader then describes the
// encoding to expat itself, and the ratio shows what that costs.
// Also reading protocol files of a few members that hold one 20 MB token, a comment or an attribute
// value, from the file as a designer's open does, against a bare expat parse of the same file read
// whole: a token many reads long must not cost more than a few parses of it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "ExpatReference.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CodePage.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kComponents = 1000;

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::Ptr;

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// UTF-8 text as UTF-16.
std::u16string utf16(const std::string& text) {
    kestrel::WideString converted;
    kestrel::util::ConvertUTF8toString(converted, reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()), true, false);
    return converted.c_str() != nullptr ? converted.c_str() : u"";
}

void setText(kestrel::iParameter* parameter, const char16_t* text) {
    static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()))->setValue(text);
}

// A chain of components, each with the arguments a typical one has: shown ones with help and legal
// values, a hidden one, a never-shown one, and its location as a data parameter. The names start
// with the prefix.
Ptr<CProtocolInfo> makeProtocol(int components, const std::string& prefix) {
    // The parameter collections come from zqParser by tag: naming its class keeps it linked.
    benchmark::DoNotOptimize(CParameterCollection::Tag().getName());
    Ptr<CProtocolInfo> protocol(CProtocolInfo::newInstance());
    protocol->setName(u"Benchmark");
    kestrel::Array<kestrel::WideString> legal;
    for (const char16_t* value : {u"first", u"last", u"all"}) {
        legal.add(kestrel::WideString(value));
    }
    for (int i = 0; i < components; ++i) {
        Ptr<CComponentInfo> component(CComponentInfo::newInstance());
        component->setName(utf16(prefix + std::to_string(i)).c_str());
        component->setClassName("Veltrane.Filter");
        kestrel::iParameter* mode = component->setParameter(u"Mode", u"StringType", 0x07, u"How records are picked", nullptr);
        mode->setLegalValues(legal);
        setText(mode, u"first");
        setText(component->setParameter(u"Threshold", u"DoubleType", 0x0B, u"Smallest score", nullptr), u"0.25");
        setText(component->setParameter(u"Expression", u"ExpressionType", 0x02, u"Kept when true", nullptr),
                u"$score > 0.25 & $name != \"x\"");
        setText(component->setParameter(u"ComponentIcon", u"StringType", 0, u"Component Icon", nullptr), u"FILTER");
        component->getParameterValues()->define(u"ComponentPoint", wide(std::to_string(10 * i) + ",0").c_str(), 0);
        protocol->addComponent(component.get(), true);
        if (i > 0) {
            protocol->connectComponents(i - 1, i, 1 + i % 2);
        }
    }
    return protocol;
}

std::string writeProtocol(const CProtocolInfo& protocol) {
    kestrel::CXMLWriterFunctions writer;
    kestrel::Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, &protocol, false, nullptr);
    return std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

const CProtocolInfo& protocol() {
    static const Ptr<CProtocolInfo> made = makeProtocol(kComponents, "Component ");
    return *made;
}

const std::string& document() {
    static const std::string bytes = writeProtocol(protocol());
    return bytes;
}

void BM_WriteProtocol(benchmark::State& state) {
    kestrel::CXMLWriterFunctions writer;
    kestrel::Array<unsigned char> bytes;
    for (auto _ : state) {
        writer.WriteToBuffer(bytes, &protocol(), false, nullptr);
        benchmark::DoNotOptimize(bytes.getSize());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document().size()));
}
BENCHMARK(BM_WriteProtocol)->Unit(benchmark::kMillisecond);

void BM_ReadProtocol(benchmark::State& state) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(document().data()), static_cast<std::uint32_t>(document().size()));
    kestrel::CXMLReaderFunctions reader;
    reader.SetReferenceResolutionHandling(0, nullptr);
    for (auto _ : state) {
        kestrel::Ptr<kestrel::CountedObject> object;
        reader.ReadXMLFromBuffer(bytes, object, false, true, nullptr);
        benchmark::DoNotOptimize(object.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document().size()));
}
BENCHMARK(BM_ReadProtocol)->Unit(benchmark::kMillisecond);

void BM_ExpatParse(benchmark::State& state) {
    const std::string& bytes = document();
    for (auto _ : state) {
        if (!bench::expatParses(bytes.data(), bytes.size())) {
            state.SkipWithError("the written document does not parse");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

// ---- Growth: the same kind of document at 1,000, 10,000 and 100,000 components, read and parsed

const std::string& sizedDocument(int components) {
    static std::map<int, std::string> made;
    const auto found = made.find(components);
    if (found != made.end()) {
        return found->second;
    }
    return made[components] = writeProtocol(*makeProtocol(components, "Component "));
}

void BM_ReadProtocolOfSize(benchmark::State& state) {
    const std::string& text = sizedDocument(static_cast<int>(state.range(0)));
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    kestrel::CXMLReaderFunctions reader;
    reader.SetReferenceResolutionHandling(0, nullptr);
    for (auto _ : state) {
        kestrel::Ptr<kestrel::CountedObject> object;
        reader.ReadXMLFromBuffer(bytes, object, false, true, nullptr);
        benchmark::DoNotOptimize(object.get());
    }
}
BENCHMARK(BM_ReadProtocolOfSize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExpatParseOfSize(benchmark::State& state) {
    const std::string& text = sizedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!bench::expatParses(text.data(), text.size())) {
            state.SkipWithError("the written document does not parse");
            break;
        }
    }
}
BENCHMARK(BM_ExpatParseOfSize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- The same document in other encodings

// Components enough for about 1 MB; each name holds the section sign, which windows-1252 writes in
// one byte and Shift_JIS in two, so that both encodings carry characters beyond ASCII.
constexpr int kEncodedComponents = 720;

const std::string& utf8Document() {
    static const std::string bytes = writeProtocol(*makeProtocol(kEncodedComponents, "Component \u00A7 "));
    return bytes;
}

// The UTF-8 document in the named encoding, its declaration saying so.
std::string encodedDocument(const char* encoding) {
    const std::string& utf8 = utf8Document();
    const std::u16string text = utf16(utf8);
    const int handle = kestrel::util::iconv_open(encoding, nullptr);
    std::string bytes(text.size() * 2, '\0');
    const std::size_t made = kestrel::util::iconv_from_wc(handle, text.data(), static_cast<int>(text.size()), bytes.data(),
                                                          static_cast<int>(bytes.size()));
    kestrel::util::iconv_close(handle);
    bytes.resize(made == static_cast<std::size_t>(-1) ? 0 : made);
    const std::string declared = "encoding=\"UTF-8\"";
    const std::size_t at = bytes.find(declared);
    if (at != std::string::npos) {
        bytes.replace(at, declared.size(), "encoding=\"" + std::string(encoding) + "\"");
    }
    return bytes;
}

void readDocument(benchmark::State& state, const std::string& document) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(document.data()), static_cast<std::uint32_t>(document.size()));
    kestrel::CXMLReaderFunctions reader;
    reader.SetReferenceResolutionHandling(0, nullptr);
    for (auto _ : state) {
        kestrel::Ptr<kestrel::CountedObject> object;
        reader.ReadXMLFromBuffer(bytes, object, false, true, nullptr);
        if (object.get() == nullptr) {
            state.SkipWithError("the document did not read");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document.size()));
}

void BM_ReadUtf8Document(benchmark::State& state) { readDocument(state, utf8Document()); }
BENCHMARK(BM_ReadUtf8Document)->Unit(benchmark::kMillisecond);

void BM_ReadWindows1252Document(benchmark::State& state) {
    static const std::string document = encodedDocument("windows-1252");
    readDocument(state, document);
}
BENCHMARK(BM_ReadWindows1252Document)->Unit(benchmark::kMillisecond);

void BM_ReadShiftJisDocument(benchmark::State& state) {
    static const std::string document = encodedDocument("Shift_JIS");
    readDocument(state, document);
}
BENCHMARK(BM_ReadShiftJisDocument)->Unit(benchmark::kMillisecond);

// ---- Protocol files holding one long token

constexpr std::size_t kLongToken = 20u << 20;

// A file in the temporary folder that is removed at the end of the run.
class TemporaryFile {
public:
    TemporaryFile(const std::string& name, const std::string& text)
        : m_path("/tmp/" + name + "-" + std::to_string(::getpid()) + ".xml") {
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~TemporaryFile() { std::remove(m_path.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& smallDocument() {
    static const std::string bytes = writeProtocol(*makeProtocol(10, "Component "));
    return bytes;
}

// The small protocol with a 20 MB comment after its declaration.
const TemporaryFile& longCommentFile() {
    static const TemporaryFile file("ProtocolXmlBench-comment", [] {
        std::string text = smallDocument();
        text.insert(text.find("?>") + 2, "\n<!--" + std::string(kLongToken, 'c') + "-->");
        return text;
    }());
    return file;
}

// The small protocol whose first member's name is 20 MB long.
const TemporaryFile& longAttributeFile() {
    static const TemporaryFile file("ProtocolXmlBench-attribute", [] {
        std::string text = smallDocument();
        const std::string name = "name=\"Component 0\"";
        text.replace(text.find(name), name.size(), "name=\"" + std::string(kLongToken, 'a') + "\"");
        return text;
    }());
    return file;
}

void readFile(benchmark::State& state, const TemporaryFile& file) {
    const std::u16string path = wide(file.path());
    kestrel::CXMLReaderFunctions reader;
    reader.SetReferenceResolutionHandling(0, nullptr);
    for (auto _ : state) {
        kestrel::Ptr<kestrel::CountedObject> object;
        reader.ReadXMLFromFile(path.c_str(), object, false);
        if (object.get() == nullptr) {
            state.SkipWithError("the file did not read");
            break;
        }
    }
}

void parseFile(benchmark::State& state, const TemporaryFile& file) {
    for (auto _ : state) {
        std::ifstream in(file.path(), std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!bench::expatParses(bytes.data(), bytes.size())) {
            state.SkipWithError("the file does not parse");
            break;
        }
    }
}

void BM_ReadFileWithLongComment(benchmark::State& state) { readFile(state, longCommentFile()); }
BENCHMARK(BM_ReadFileWithLongComment)->Unit(benchmark::kMillisecond);

void BM_ExpatParseFileWithLongComment(benchmark::State& state) { parseFile(state, longCommentFile()); }
BENCHMARK(BM_ExpatParseFileWithLongComment)->Unit(benchmark::kMillisecond);

void BM_ReadFileWithLongAttribute(benchmark::State& state) { readFile(state, longAttributeFile()); }
BENCHMARK(BM_ReadFileWithLongAttribute)->Unit(benchmark::kMillisecond);

void BM_ExpatParseFileWithLongAttribute(benchmark::State& state) { parseFile(state, longAttributeFile()); }
BENCHMARK(BM_ExpatParseFileWithLongAttribute)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto write = reporter.value("BM_WriteProtocol");
    const auto read = reporter.value("BM_ReadProtocol");
    const auto parse = reporter.value("BM_ExpatParse");
    std::printf("document: %zu bytes, %d components\n", document().size(), kComponents);
    if (write && parse) {
        std::printf("writing takes %.2f times a bare expat parse of the same bytes\n", *write / *parse);
        bench::timeRow("protocol XML write of 1,000 components / a bare expat parse", *write, *parse, "");
    }
    if (read && parse) {
        std::printf("reading takes %.2f times a bare expat parse of the same bytes\n", *read / *parse);
        bench::timeRow("protocol XML read of 1,000 components / a bare expat parse", *read, *parse, "ratio 1.8");
    }
    for (const int components : {1000, 10000, 100000}) {
        const std::string size = std::to_string(components);
        const auto sizedRead = reporter.value("BM_ReadProtocolOfSize/" + size);
        const auto sizedParse = reporter.value("BM_ExpatParseOfSize/" + size);
        if (sizedRead && sizedParse) {
            std::printf("%6d components: reading %.2f us per component, %.2f times a bare expat parse\n", components,
                        *sizedRead * 1e6 / components, *sizedRead / *sizedParse);
            if (components != 1000) {
                bench::timeRow("protocol XML read of " + size + " components / a bare expat parse", *sizedRead,
                               *sizedParse, "");
            }
        }
    }
    const auto utf8 = reporter.value("BM_ReadUtf8Document");
    const auto windows1252 = reporter.value("BM_ReadWindows1252Document");
    const auto shiftJis = reporter.value("BM_ReadShiftJisDocument");
    if (utf8) {
        std::printf("encoded document: %zu bytes in UTF-8, %d components\n", utf8Document().size(), kEncodedComponents);
    }
    if (utf8 && windows1252) {
        std::printf("reading it in windows-1252 takes %.2f times reading it in UTF-8 (goal: at most 2)\n",
                    *windows1252 / *utf8);
        bench::timeRow("protocol XML read in windows-1252 / in UTF-8", *windows1252, *utf8, "ratio at most 2");
    }
    if (utf8 && shiftJis) {
        std::printf("reading it in Shift_JIS takes %.2f times reading it in UTF-8 (goal: at most 2)\n",
                    *shiftJis / *utf8);
        bench::timeRow("protocol XML read in Shift_JIS / in UTF-8", *shiftJis, *utf8, "ratio at most 2");
    }
    for (const char* token : {"Comment", "Attribute"}) {
        const auto fileRead = reporter.value(std::string("BM_ReadFileWithLong") + token);
        const auto fileParse = reporter.value(std::string("BM_ExpatParseFileWithLong") + token);
        if (fileRead && fileParse) {
            std::printf("a protocol file with a %zu MB %s reads in %.2f times a bare expat parse of it "
                        "(goal: at most 3)\n",
                        kLongToken >> 20, token[0] == 'C' ? "comment" : "attribute value", *fileRead / *fileParse);
            bench::timeRow(std::string("protocol file with a 20 MB ") + (token[0] == 'C' ? "comment" : "attribute") +
                               " / a bare expat parse",
                           *fileRead, *fileParse, "ratio at most 3");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
