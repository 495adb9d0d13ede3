// JSON parsing and writing over a generated document of about 10 MB of records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/Array.h"
#include "zqbaseclient/JsonElement.h"
#include "zqbaseclient/JsonParser.h"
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

// The size of the document as UTF-8 bytes, as it is stored and sent.
std::int64_t documentBytes() {
    static const std::int64_t bytes = [] {
        zqFile file;
        file.OpenMemory();
        file.WriteString(documentText().c_str());
        kestrel::Array<unsigned char> content;
        file.GetMemoryBytes(content);
        return static_cast<std::int64_t>(content.getSize());
    }();
    return bytes;
}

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

}  // namespace
