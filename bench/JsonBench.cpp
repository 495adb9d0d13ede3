// JSON parsing, reading into data nodes and writing over a generated document of about 11 MB of
// records, each path beside RapidJSON doing the same work, with the ratios printed.
//
// The trees made here are tens of megabytes: whether the C library hands a freed tree back to the
// system, to be faulted in again by the next iteration, depends on what the benchmarks before left
// in the heap, and on a virtual machine that can cost more than the parse. For steady ratios run
// each pair alone, e.g. --benchmark_filter='BM_ParseRecords$|BM_RapidParse$', or all of them with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000.
//
// Of the parse row's clock beyond the parser's own work, most goes to the allocator. The
// tree before is let go as some 217,000 blocks, and the C library merges the small ones among them
// in one walk over the tree's memory when the next parse first asks for a block of a kilobyte or
// more, or when a block let go merges past 64 KB. Left to one walk at the end of the release, over
// memory long out of the caches, that was about a fifth of the row; the elements now ask for the
// merge every few hundred elements as they are let go. The same walk leaves the free memory merged:
// parses that put off or avoided the large requests ran slower here, their time going into malloc
// and free instead. Adding glibc.malloc.mxfast=0 to the tunables, which merges each small block as
// it is let go, shows the row without any walk.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "zqbaseclient/JsonElement.h"
#include "zqbaseclient/JsonParser.h"
#include "zqbaseclient/JsonReader.h"
#include "zqbaseclient/JsonWriter.h"
#include "zqcore/File.h"

namespace {

// About 210 bytes of JSON each: 50000 records make a document of about 10 MB.
constexpr int kRecords = 50000;

struct Record {
    std::int32_t id;
    std::u16string name;
    std::u16string city;
    double score;
    double ratio;
    bool active;
    std::vector<std::int32_t> tags;
    std::u16string note;
};

// A fixed pseudo-random sequence, so that every run measures the same document.
class Sequence {
public:
    std::uint32_t next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    std::uint32_t m_state = 12345;
};

std::vector<Record> makeRecords() {
    static const char16_t* const cities[] = {u"Z\u00FCrich", u"Lyon", u"S\u00E3o Paulo", u"Oslo", u"\u6771\u4EAC",
                                             u"Springfield"};
    static const char16_t* const notes[] = {
        u"plain text without anything special in it at all",
        u"quoted \"words\" and a back\\slash",
        u"line one\nline two\ttabbed",
        u"closing </tag> inside a text, \u20AC 12.50",
    };
    Sequence random;
    std::vector<Record> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        Record r;
        r.id = static_cast<std::int32_t>(random.next() % 10000000) - 5000000;
        r.name = u"customer-" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"-" +
                 std::u16string(6, static_cast<char16_t>(u'a' + random.next() % 26));
        r.city = cities[random.next() % 6];
        r.score = static_cast<double>(random.next() % 1000000) / 1000.0;
        r.ratio = 1.0 / (1.0 + random.next() % 97);
        r.active = random.next() % 2 == 0;
        for (int t = 0; t < 5; ++t) {
            r.tags.push_back(static_cast<std::int32_t>(random.next() % 100000));
        }
        r.note = notes[random.next() % 4];
        records.push_back(std::move(r));
    }
    return records;
}

const std::vector<Record>& records() {
    static const std::vector<Record> made = makeRecords();
    return made;
}

// {"records":[{...},...]}, each record on a line of its own.
void writeDocument(CJsonWriter& writer) {
    writer.object().key(u"records").array();
    for (const Record& r : records()) {
        writer.object();
        writer.key(u"id").value(r.id);
        writer.key(u"name").value(r.name.c_str());
        writer.key(u"city").value(r.city.c_str());
        writer.key(u"score").value(r.score);
        writer.key(u"ratio").value(r.ratio);
        writer.key(u"active").value(r.active);
        writer.key(u"tags").array();
        for (const std::int32_t tag : r.tags) {
            writer.value(tag);
        }
        writer.endArray();
        writer.key(u"note").value(r.note.c_str());
        writer.key(u"missing").value(u"null", false);
        writer.endObject().writeNewLine();
    }
    writer.endArray().endObject();
}

// The writer's own cost: characters into a growing text.
class TextSink final : public CJsonWriter::Writer {
public:
    explicit TextSink(std::u16string& text) : m_text(text) {}
    void writeChar(char16_t unit) override { m_text += unit; }
    void writeString(const char16_t* text) override { m_text += text; }

private:
    std::u16string& m_text;
};

const std::u16string& documentText() {
    static const std::u16string text = [] {
        std::u16string made;
        CJsonWriter writer(new TextSink(made), nullptr);
        writeDocument(writer);
        return made;
    }();
    return text;
}

// The document as UTF-8 bytes, as it is stored and sent.
const std::string& documentUtf8() {
    static const std::string bytes = [] {
        zqFile file;
        file.OpenMemory();
        file.WriteString(documentText().c_str());
        kestrel::Array<unsigned char> content;
        file.GetMemoryBytes(content);
        return std::string(reinterpret_cast<const char*>(&content[0]), content.getSize());
    }();
    return bytes;
}

std::int64_t documentBytes() { return static_cast<std::int64_t>(documentUtf8().size()); }

class TextSource final : public cajun::json::CharSource {
public:
    explicit TextSource(const std::u16string& text) : m_text(text) {}
    bool EndOfStream() override { return m_next >= m_text.size(); }
    char16_t Peek() override { return m_text[m_next]; }
    char16_t Get() override { return m_text[m_next++]; }
    // The whole rest at hand, as a buffered file hands out its block.
    std::u16string_view Buffered() override { return std::u16string_view(m_text).substr(m_next); }
    void Skip(std::size_t count) override { m_next += count; }

private:
    const std::u16string& m_text;
    std::size_t m_next = 0;
};

void BM_ParseRecords(benchmark::State& state) {
    const std::u16string& text = documentText();
    for (auto _ : state) {
        TextSource source(text);
        cajun::json::Object document;
        cajun::json::Reader::Read(document, source);
        if (document.Size() != 1) {
            state.SkipWithError("the document did not read back");
            break;
        }
        benchmark::DoNotOptimize(document.Size());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond);

// From UTF-8 bytes in a memory file, as a stored document is read, into one root data node with a
// child node per record. The file is filled once and read again from its start each time: RapidJSON
// parses bytes already in memory, and copying 11 MB into fresh pages on every iteration would
// measure the memory file's setup rather than the reading.
void BM_ReadRecordsToNodes(benchmark::State& state) {
    const std::string& bytes = documentUtf8();
    zqFile file;
    file.OpenMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    for (auto _ : state) {
        if (!file.SetPosition(0)) {
            state.SkipWithError("the memory file did not go back to its start");
            break;
        }
        kestrel::Ptr<CJsonReader> reader(new CJsonReader(&file));
        kestrel::Array<kestrel::Ptr<kestrel::iNode>> nodes;
        if (!reader->ReadNextObject(nodes) || nodes.getSize() != 1 ||
            nodes[0]->getNumberOfChildren() != static_cast<std::uint32_t>(kRecords)) {
            state.SkipWithError("the document did not read back");
            break;
        }
        benchmark::DoNotOptimize(nodes[0].get());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadRecordsToNodes)->Unit(benchmark::kMillisecond);

void BM_WriteRecordsToText(benchmark::State& state) {
    const std::size_t expected = documentText().size();
    for (auto _ : state) {
        std::u16string text;
        text.reserve(expected);
        CJsonWriter writer(new TextSink(text), nullptr);
        writeDocument(writer);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteRecordsToText)->Unit(benchmark::kMillisecond);

// Through the file interface into a memory file: UTF-8, as a document is stored.
void BM_WriteRecordsToFile(benchmark::State& state) {
    for (auto _ : state) {
        zqFile file;
        file.OpenMemory();
        CJsonWriter* writer = JsonUtilities::CreateJsonWriter(&file, nullptr);
        writeDocument(*writer);
        JsonUtilities::DestroyJsonWriter(writer);
        file.Flush();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteRecordsToFile)->Unit(benchmark::kMillisecond);

// ---- The same work by RapidJSON

using RapidUtf16 = rapidjson::UTF16<char16_t>;
using RapidDocument16 = rapidjson::GenericDocument<RapidUtf16>;

// The UTF-16 text into a DOM of UTF-16 strings, as our parser reads it into elements.
void BM_RapidParse(benchmark::State& state) {
    const std::u16string& text = documentText();
    for (auto _ : state) {
        RapidDocument16 document;
        document.Parse(text.c_str());
        if (document.HasParseError() || document.MemberCount() != 1) {
            state.SkipWithError("RapidJSON did not read the document");
            break;
        }
        benchmark::DoNotOptimize(document.MemberCount());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RapidParse)->Unit(benchmark::kMillisecond);

// The UTF-8 bytes into a DOM: the yardstick of reading a stored document into data nodes.
void BM_RapidParseUtf8(benchmark::State& state) {
    const std::string& bytes = documentUtf8();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(bytes.data(), bytes.size());
        if (document.HasParseError() || document.MemberCount() != 1) {
            state.SkipWithError("RapidJSON did not read the document");
            break;
        }
        benchmark::DoNotOptimize(document.MemberCount());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RapidParseUtf8)->Unit(benchmark::kMillisecond);

// The records written from their UTF-16 texts, as writeDocument writes them.
template <class RapidWriter>
void rapidWriteDocument(RapidWriter& writer) {
    writer.StartObject();
    writer.Key(u"records");
    writer.StartArray();
    for (const Record& r : records()) {
        writer.StartObject();
        writer.Key(u"id");
        writer.Int(r.id);
        writer.Key(u"name");
        writer.String(r.name.data(), static_cast<rapidjson::SizeType>(r.name.size()));
        writer.Key(u"city");
        writer.String(r.city.data(), static_cast<rapidjson::SizeType>(r.city.size()));
        writer.Key(u"score");
        writer.Double(r.score);
        writer.Key(u"ratio");
        writer.Double(r.ratio);
        writer.Key(u"active");
        writer.Bool(r.active);
        writer.Key(u"tags");
        writer.StartArray();
        for (const std::int32_t tag : r.tags) {
            writer.Int(tag);
        }
        writer.EndArray();
        writer.Key(u"note");
        writer.String(r.note.data(), static_cast<rapidjson::SizeType>(r.note.size()));
        writer.Key(u"missing");
        writer.Null();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

void BM_RapidWriteUtf8(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer, RapidUtf16, rapidjson::UTF8<>> writer(buffer);
        rapidWriteDocument(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RapidWriteUtf8)->Unit(benchmark::kMillisecond);

void BM_RapidWriteUtf16(benchmark::State& state) {
    using Buffer = rapidjson::GenericStringBuffer<RapidUtf16>;
    for (auto _ : state) {
        Buffer buffer;
        rapidjson::Writer<Buffer, RapidUtf16, RapidUtf16> writer(buffer);
        rapidWriteDocument(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(state.iterations() * documentBytes());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RapidWriteUtf16)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    struct Pair {
        const char* what;
        const char* ours;
        const char* reference;
        const char* goal;
    };
    static const Pair pairs[] = {
        {"parse into elements (UTF-16 text)", "BM_ParseRecords", "BM_RapidParse", ""},
        {"read into data nodes (UTF-8 bytes)", "BM_ReadRecordsToNodes", "BM_RapidParseUtf8", "ratio 2.5"},
        {"write UTF-8 (memory file)", "BM_WriteRecordsToFile", "BM_RapidWriteUtf8", "ratio 1.3"},
        {"write UTF-16 (text)", "BM_WriteRecordsToText", "BM_RapidWriteUtf16", ""},
    };
    std::printf("\nours / RapidJSON on the same %.1f MB document\n", static_cast<double>(documentBytes()) / 1e6);
    for (const Pair& pair : pairs) {
        const auto ours = reporter.value(pair.ours);
        const auto reference = reporter.value(pair.reference);
        if (!ours || !reference) {
            continue;
        }
        std::printf("%-36s %8.2f ms / %7.2f ms = %5.2fx\n", pair.what, *ours * 1e3, *reference * 1e3,
                    *ours / *reference);
        bench::timeRow(std::string("JSON ") + pair.what + " / RapidJSON", *ours, *reference, pair.goal);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
