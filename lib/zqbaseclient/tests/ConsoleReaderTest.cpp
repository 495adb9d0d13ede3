// CConsoleReader and CConsoleEntry: entries of a console log fixture, escapes, following a file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/ConsoleReader.h"
#include "zqcore/MemoryStringFile.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::wide;
using kestrel::WideString;

std::u16string pairsOf(const CConsoleEntry& entry) {
    std::u16string text;
    for (std::uint32_t i = 0; i < entry.GetPairs().getSize(); ++i) {
        const CConsoleEntry::NameValue& pair = entry.GetPairs()[i];
        text += pair.name.c_str() ? pair.name.c_str() : u"";
        text += u"=";
        text += pair.value.c_str() ? pair.value.c_str() : u"";
        text += u"|";
    }
    return text;
}

std::vector<std::u16string> readAll(CConsoleReader& reader) {
    std::vector<std::u16string> entries;
    CConsoleEntry entry;
    while (reader.GetNextEntry(entry)) {
        entries.push_back(pairsOf(entry));
    }
    return entries;
}

const std::string kFixture = std::string(ZQB_TEST_DATA) + "/console.console";

TEST(ConsoleReader, ReadsTheEntriesOfTheFixture) {
    CConsoleReader reader(wide(kFixture).c_str(), 0);
    const std::vector<std::u16string> expected = {
        u"Message=first|Severity=Error|ComponentID=7|",
        // Capitals and text around the marker; escapes; the tab-less and nameless lines skipped;
        // further tabs belong to the value; a "%" not followed by n, t or p stays.
        u"Message=a\nb\tc%d|Message=second\ttab|Odd=50%|Odder=%x%N|",
        // Cut off by the end of the file.
        u"Message=cut off|",
    };
    EXPECT_EQ(readAll(reader), expected);
    CConsoleEntry entry;
    EXPECT_FALSE(reader.GetNextEntry(entry));
}

TEST(ConsoleReader, APositionKeptFollowsOnlyWhatIsAppended) {
    kestrel::test::TempFolder folder;
    const std::string path = folder.pathOf("VeltraneConsoleFile.console");
    {
        std::ofstream out(path, std::ios::binary);
        out << "<Entry>\nMessage\tone\n</Entry>\n";
    }
    std::int64_t position = 0;
    {
        CConsoleReader reader(wide(path).c_str(), 0);
        EXPECT_EQ(readAll(reader).size(), 1u);
        position = reader.GetPosition();
        EXPECT_GT(position, 0);
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "<Entry>\nMessage\ttwo\n</Entry>\n";
    }
    CConsoleReader later(wide(path).c_str(), position);
    const CConsoleReader copy(later);
    EXPECT_EQ(readAll(later), std::vector<std::u16string>{u"Message=two|"});
    CConsoleReader copied(copy);
    EXPECT_EQ(readAll(copied), std::vector<std::u16string>{u"Message=two|"});
}

// The fixture's bytes held in memory read as the file does; a position kept follows what is
// appended to the text in memory, the earlier reader keeping the copy it was made over. A text in
// UTF-16 with its byte-order mark and an empty text read as files of those bytes do.
TEST(ConsoleReader, ATextFileInMemoryReadsAsTheFileDoes) {
    std::ifstream in(kFixture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CConsoleReader fromFile(wide(kFixture).c_str(), 0);
    CConsoleReader fromMemory(zqMemoryStringFile(bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
    EXPECT_EQ(readAll(fromMemory), readAll(fromFile));
    EXPECT_EQ(fromMemory.GetPosition(), fromFile.GetPosition());

    zqMemoryStringFile text(u"<Entry>\nMessage\tone\n</Entry>\n");
    CConsoleReader first(text, 0);
    EXPECT_EQ(readAll(first), std::vector<std::u16string>{u"Message=one|"});
    const std::int64_t position = first.GetPosition();
    text.Append(u"<ENTRY>\nMessage\ttwo %p\n</entry>\n");
    CConsoleReader later(text, position);
    const CConsoleReader copy(later);
    EXPECT_EQ(readAll(later), std::vector<std::u16string>{u"Message=two %|"});
    CConsoleReader copied(copy);
    EXPECT_EQ(readAll(copied), std::vector<std::u16string>{u"Message=two %|"}) << "a copy reads from where it stood";
    CConsoleEntry entry;
    EXPECT_FALSE(first.GetNextEntry(entry)) << "the first reader reads the text as it was";

    const char utf16[] = "\xFF\xFE<\0E\0n\0t\0r\0y\0>\0\n\0M\0\t\0\xE9\0\n\0";
    CConsoleReader wideText(zqMemoryStringFile(utf16, sizeof utf16 - 1), 0);
    EXPECT_EQ(readAll(wideText), std::vector<std::u16string>{u"M=\u00e9|"});
    CConsoleReader empty(zqMemoryStringFile(u""), 0);
    EXPECT_FALSE(empty.GetNextEntry(entry));
    EXPECT_EQ(empty.GetPosition(), 0);
}

// A zero byte in a line hides nothing after it: the line still ends its entry, as a reader of the
// file's bytes (the Debug Messages pane, which reads a copy once it ends with a whole entry) sees.
TEST(ConsoleReader, AZeroByteInALineHidesNoEndOfEntry) {
    const char bytes[] = "<Entry>\nMessage\tfirst\r\0x</Entry>\nComponentID\t12:3\n</Entry>\n";
    CConsoleReader reader(zqMemoryStringFile(bytes, sizeof bytes - 1), 0);
    const std::vector<std::u16string> read = readAll(reader);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].find(u"ComponentID"), std::u16string::npos) << "the entry ended at the zero's line";
}

TEST(ConsoleReader, AMissingFileIsAClosedReader) {
    CConsoleReader reader(u"/nonexistent/folder/VeltraneConsoleFile.console", 10);
    CConsoleEntry entry;
    entry.SetValue(u"keep", u"me");
    EXPECT_FALSE(reader.GetNextEntry(entry));
    EXPECT_EQ(pairsOf(entry), u"keep=me|");
    EXPECT_EQ(reader.GetPosition(), 0);
}

TEST(ConsoleEntry, PairsFoundSetAndRemovedByFoldedName) {
    CConsoleEntry entry;
    entry.SetValue(u"Message", u"first");
    entry.SetValue(u"Severity", u"Break");
    entry.SetValue(u"MESSAGE", u"changed");
    ASSERT_NE(entry.FindValue(u"message"), nullptr);
    EXPECT_EQ(*entry.FindValue(u"message"), WideString(u"changed"));
    EXPECT_EQ(entry.FindValue(nullptr), nullptr);
    entry.SetValue(nullptr, u"nameless");
    EXPECT_EQ(*entry.FindValue(u""), WideString(u"nameless"));
    entry.RemoveValue(u"message");
    EXPECT_EQ(pairsOf(entry), u"Severity=Break|=nameless|");
    const CConsoleEntry copy(entry);
    entry.Clear();
    EXPECT_EQ(pairsOf(copy), u"Severity=Break|=nameless|");
}

TEST(ConsoleReader, DecodingEscapes) {
    struct Case {
        const char16_t* text;
        const char16_t* decoded;
    } cases[] = {
        {u"a%nb%tc%pd", u"a\nb\tc%d"}, {u"ends%", u"ends%"}, {u"%x", u"%x"}, {u"%%n", u"%\n"}, {u"%N", u"%N"},
    };
    for (const Case& c : cases) {
        WideString out;
        CConsoleReader::Decode(c.text, std::char_traits<char16_t>::length(c.text), out);
        EXPECT_EQ(std::u16string(out.c_str() ? out.c_str() : u""), std::u16string(c.decoded)) << &c - cases;
    }
}

TEST(ConsoleReader, ReadingUnderFailingAllocations) {
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CConsoleReader reader(wide(kFixture).c_str(), 0);
        CConsoleEntry entry;
        run([&] {
            while (reader.GetNextEntry(entry)) {
            }
        });
    });
}

}  // namespace
