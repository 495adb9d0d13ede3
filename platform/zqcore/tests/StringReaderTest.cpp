// Tests of zqStringReader: encodings by byte-order mark, line ends, bytes that are not text,
// positions and files that cannot be read.
#include "zqcore/StringReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqcore/MemoryStringFile.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using namespace std::string_literals;

std::vector<std::u16string> readLines(zqStringReader& reader) {
    std::vector<std::u16string> lines;
    kestrel::WideString line;
    while (reader.GetLine(line)) {
        lines.emplace_back(line.c_str() != nullptr ? line.c_str() : u"");
    }
    EXPECT_TRUE(reader.AtEOF());
    lines.emplace_back(u"<end>");
    return lines;
}

// Every line of the file's bytes, then "<end>" once GetLine answers false. The same bytes held as a
// text file in memory must read the same.
std::vector<std::u16string> linesOf(const std::string& bytes) {
    kestrel::test::TempFolder folder;
    std::ofstream(folder.pathOf("f"), std::ios::binary) << bytes;
    zqStringReader reader;
    reader.SetFileName(kestrel::test::widen(folder.pathOf("f")).c_str());
    const std::vector<std::u16string> lines = readLines(reader);
    zqStringReader inMemory;
    inMemory.SetStringFile(zqMemoryStringFile(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    EXPECT_TRUE(inMemory.IsOpen());
    EXPECT_EQ(readLines(inMemory), lines) << "in memory";
    return lines;
}

TEST(StringReader, DecodesByTheByteOrderMarkElseUtf8) {
    const struct {
        std::string bytes;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"a\r\nb\nc", {u"a", u"b", u"c", u"<end>"}},        // CR LF and LF end lines; the last needs none
        {"a\n\n", {u"a", u"", u"<end>"}},                   // an empty line, and no line after the last LF
        {"", {u"<end>"}},
        {"caf\xC3\xA9\r", {u"caf\u00E9", u"<end>"}},        // a CR alone at the end goes too
        {"\xEF\xBB\xBFx\xF0\x9F\x98\x80", {u"x\U0001F600", u"<end>"}},  // UTF-8 mark; a pair
        {"\xFF\xFEh\0i\0\n\0j\0"s, {u"hi", u"j", u"<end>"}},  // UTF-16 LE
        {"\xFE\xFF\0h\0\r\0\n\x20\xAC"s, {u"h", u"\u20AC", u"<end>"}},  // UTF-16 BE
        {"\xFF\xFEh", {u"\uFFFD", u"<end>"}},               // half a unit
        // Bytes that are not UTF-8 read as U+FFFD each, and the next byte is read afresh.
        {"\xC3(\xFF\xE2\x82", {u"\uFFFD(\uFFFD\uFFFD\uFFFD", u"<end>"}},
        {"\xED\xA0\x80", {u"\uFFFD\uFFFD\uFFFD", u"<end>"}},  // an encoded surrogate
        // A zero reads as U+FFFD too: a line's text would end at it, and the rest would be lost.
        {"a\0b\nc"s, {u"a\uFFFDb", u"c", u"<end>"}},
        {"\xFF\xFE" "a\0\0\0b\0"s, {u"a\uFFFDb", u"<end>"}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(linesOf(each.bytes), each.lines) << each.bytes;
    }
}

TEST(StringReader, PositionsAreByteOffsetsAndSeekSkipsTheMark) {
    kestrel::test::TempFolder folder;
    std::ofstream(folder.pathOf("f"), std::ios::binary) << "\xEF\xBB\xBFone\ntwo\n";
    zqStringReader reader;
    reader.SetFileName(kestrel::test::widen(folder.pathOf("f")).c_str());
    EXPECT_EQ(reader.GetPosition(), 0);
    kestrel::WideString line;
    ASSERT_TRUE(reader.GetLine(line));
    EXPECT_EQ(reader.GetPosition(), 7);
    ASSERT_TRUE(reader.Seek(0, 0));
    ASSERT_TRUE(reader.GetLine(line));
    EXPECT_EQ(std::u16string(line.c_str()), u"one");
    ASSERT_TRUE(reader.Seek(-4, 2));
    ASSERT_TRUE(reader.GetLine(line));
    EXPECT_EQ(std::u16string(line.c_str()), u"two");
    EXPECT_FALSE(reader.Seek(-100, 1));
}

TEST(StringReader, AFileThatCannotBeReadIsAtItsEnd) {
    zqStringReader reader;
    reader.SetFileName(u"/nonexistent/folder/file");
    kestrel::WideString line(u"old");
    EXPECT_FALSE(reader.GetLine(line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(reader.AtEOF());
    EXPECT_FALSE(reader.Seek(0, 0));
    zqStringReader unnamed;
    EXPECT_TRUE(unnamed.AtEOF());
}

}  // namespace
