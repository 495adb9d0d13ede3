// Tests of zqFile over disk files and memory, and of a byte-array stream reading one.
#include "zqcore/File.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "kestrel/ByteArrayStreamValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelCoreTestSupport/TextAtReadableEnd.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqcoreTestSupport/PlainUtf8Lines.h"
#include "zqcoreTestSupport/PlainUtf8Writes.h"

namespace {

class File : public testing::Test {
protected:
    const std::filesystem::path& folder() const { return m_temp.path(); }

    std::u16string pathOf(const char* name) const { return kestrel::test::widen((folder() / name).string()); }
    std::string contentOf(const char* name) const {
        std::ifstream in(folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    kestrel::test::TempFolder m_temp;
};

TEST_F(File, WritesTextAsUtf8AndReadsItBackLineByLine) {
    const std::u16string path = pathOf("text.txt");
    {
        zqFile file;
        ASSERT_TRUE(file.Open(path.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true));
        file.WriteString(u"A\u00E9\u20AC\n");
        file.WriteChar(0xD83D);
        file.WriteChar(0xDE00);
        file.WriteFormatted("%d%hs\n", 42, "x");
        file.WriteString("tail");
        file.Close();
    }
    EXPECT_EQ(contentOf("text.txt"), "A\xC3\xA9\xE2\x82\xAC\n\xF0\x9F\x98\x80" "42x\ntail");

    zqFile file;
    ASSERT_TRUE(file.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true));
    char16_t line[16];
    int length = 0;
    ASSERT_NE(file.ReadString(line, 16, length), nullptr);
    EXPECT_EQ(std::u16string(line, length), u"A\u00E9\u20AC\n");
    char16_t one[2];
    ASSERT_NE(file.ReadString(one, 2, length), nullptr);
    EXPECT_EQ(one[0], 0xD83D) << "a pair that does not fit comes in two calls";
    ASSERT_NE(file.ReadString(one, 2, length), nullptr);
    EXPECT_EQ(one[0], 0xDE00);
    char narrow[16];
    ASSERT_NE(file.ReadString(narrow, 16, length), nullptr);
    EXPECT_EQ(std::string(narrow, length), "42x\n");
    EXPECT_FALSE(file.AtEOF());
    ASSERT_NE(file.ReadString(narrow, 16, length), nullptr);
    EXPECT_EQ(std::string(narrow, length), "tail");
    EXPECT_TRUE(file.AtEOF());
    EXPECT_EQ(file.ReadString(narrow, 16, length), nullptr);
    EXPECT_EQ(file.GetLength(), 19u);
}

TEST_F(File, OpeningAMissingFileFailsAsAsked) {
    const std::u16string path = pathOf("missing/none.bin");
    zqFile file;
    EXPECT_FALSE(file.Open(path.c_str(), zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, false));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true), kestrel::Exception);
    EXPECT_FALSE(zqFile::DoesPathExist(path.c_str()));
    EXPECT_THROW(file.Read(nullptr, 0), kestrel::Exception) << "a closed file refuses to read";
}

TEST_F(File, AByteArrayStreamReadsAnAttachedFileUpToItsMaximum) {
    const std::u16string path = pathOf("large.bin");
    std::vector<unsigned char> bytes(5000000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i % 251);
    }
    {
        zqFile out;
        out.Open(path.c_str(), zqFile::ModeWrite | zqFile::ModeBinary, zqFile::EncodingUTF8, true);
        EXPECT_EQ(out.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());
    }
    auto* file = new zqFile();
    file->addRef();
    ASSERT_TRUE(file->Open(path.c_str(), zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, true));
    kestrel::ByteArrayStreamValue stream;
    stream.setFile(file);
    ASSERT_EQ(stream.getSize(), 4000000u);
    EXPECT_EQ(stream[3999999], bytes[3999999]);
    EXPECT_EQ(file->GetPosition(), 4000000u) << "the stream neither seeks nor closes the file";
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(file->getRefCount(), 1u);
    file->release();
}

// The JSON writer's calls: single characters and texts, in call order, as UTF-8; the JSON reader's:
// one character at a time through a two-unit buffer.
TEST(MemoryFile, WritesUtf8InCallOrderAndReadsItBackOneCharacterAtATime) {
    zqFile out;
    out.OpenMemory();
    EXPECT_EQ(out.GetEncoding(), kestrel::iFileInterface::Encoding_UTF8);
    out.WriteChar(u'{');
    out.WriteString(u"\"\u00E9\"");
    out.WriteChar(0xD83D);
    out.WriteChar(0xDE00);
    out.WriteChar(u'}');
    kestrel::Array<unsigned char> bytes;
    out.GetMemoryBytes(bytes);
    const std::string expected = "{\"\xC3\xA9\"\xF0\x9F\x98\x80}";
    ASSERT_EQ(bytes.getSize(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()), expected);
    EXPECT_EQ(out.GetLength(), expected.size());

    zqFileInterface in;
    in.OpenMemory(&bytes[0], bytes.getSize());
    std::u16string read;
    char16_t one[2];
    int count = 0;
    while (!in.AtEOF()) {
        ASSERT_NE(in.ReadString(one, 2, count), nullptr);
        ASSERT_EQ(count, 1);
        read += one[0];
    }
    EXPECT_EQ(read, u"{\"\u00E9\"\U0001F600}");
    EXPECT_THROW(in.GetMemoryBytes(bytes), kestrel::Exception) << "a block being read is not handed out";

    // A character outside the basic plane as the very last one: its second half is still to come
    // after the bytes have run out.
    const std::string last = "a\xF0\x9F\x98\x80";
    zqFileInterface tail;
    tail.OpenMemory(reinterpret_cast<const unsigned char*>(last.data()), static_cast<std::uint32_t>(last.size()));
    read.clear();
    while (!tail.AtEOF()) {
        ASSERT_NE(tail.ReadString(one, 2, count), nullptr);
        ASSERT_EQ(count, 1);
        read += one[0];
    }
    EXPECT_EQ(read, u"a\U0001F600");
}

// A first half of a pair written alone waits for the next unit, whichever call brings it: a text
// written next is joined to it, and every byte stays in call order.
TEST(MemoryFile, AFirstHalfWrittenAloneIsJoinedByTheTextWrittenAfterIt) {
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    struct Row {
        std::u16string text;
        std::string bytes;
        const char* why;
    };
    const Row rows[] = {
        {std::u16string{low} + u"ab", "{\xF0\x9F\x98\x80" "ab}", "the text begins with its second half"},
        {u"ab", "{?ab}", "the text does not begin with a second half"},
        {std::u16string{high, low} + u"c", "{\xEF\xBF\xBD\xF0\x9F\x98\x80" "c}", "the text begins with a pair of its own"},
        {u"", "{\xF0\x9F\x98\x80}", "an empty text leaves the half waiting for the next character"},
    };
    for (const Row& row : rows) {
        zqFile out;
        out.OpenMemory();
        out.WriteChar(u'{');
        out.WriteChar(high);
        out.WriteString(row.text.c_str());
        if (row.text.empty()) {
            out.WriteChar(low);
        }
        out.WriteChar(u'}');
        kestrel::Array<unsigned char> bytes;
        out.GetMemoryBytes(bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()), row.bytes) << row.why;
    }
}

// UTF-8 bytes of whole characters are written as WriteString writes the text they encode, also
// after a first half that waits; room straight in the stream's buffer is lent only while no half
// waits and the file is open, and what is put there is written once committed.
TEST(MemoryFile, Utf8BytesAreWrittenAsTheTextTheyEncode) {
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    const std::u16string texts[] = {u"ab", u"\u00E9", u"\u20AC!", std::u16string{high, low} + u"c", u""};
    const auto written = [&](const std::u16string& text, bool halfWaits, bool asUtf8) {
        zqFile out;
        out.OpenMemory();
        out.WriteChar(u'{');
        if (halfWaits) {
            out.WriteChar(high);
        }
        if (asUtf8) {
            kestrel::NarrowString bytes;
            kestrel::util::ConvertStringtoUTF8(text.c_str(), bytes, -1, false);
            out.WriteUtf8(bytes.c_str(), bytes.getLength());
        } else {
            out.WriteString(text.c_str());
        }
        if (halfWaits && text.empty()) {
            out.WriteChar(low);
        }
        out.WriteChar(u'}');
        kestrel::Array<unsigned char> bytes;
        out.GetMemoryBytes(bytes);
        return std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
    };
    for (const std::u16string& text : texts) {
        for (const bool halfWaits : {false, true}) {
            EXPECT_EQ(written(text, halfWaits, true), written(text, halfWaits, false))
                << text.size() << " units, a half waiting: " << halfWaits;
        }
    }

    zqFile out;
    EXPECT_EQ(out.Utf8Room(1), nullptr) << "a closed file";
    out.OpenMemory();
    out.WriteChar(high);
    EXPECT_EQ(out.Utf8Room(1), nullptr) << "a half waiting";
    out.WriteChar(low);
    char* room = out.Utf8Room(4);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, "xyz?", 4);
    out.CommitUtf8(room + 3);
    kestrel::Array<unsigned char> bytes;
    out.GetMemoryBytes(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()), "\xF0\x9F\x98\x80xyz");
}

// A write that starts inside the bytes and ends past them writes over what it meets and adds the
// rest; one that starts at the end only adds, one that starts past it leaves zero bytes between.
TEST(MemoryFile, AWriteAcrossTheEndOverwritesThenAdds) {
    struct Step {
        std::uint32_t at;
        const char* text;
    };
    const struct {
        std::vector<Step> steps;
        std::string bytes;
    } cases[] = {
        {{{0, "0123"}, {2, "abcd"}}, "01abcd"},
        {{{0, "0123"}, {4, "ab"}}, "0123ab"},
        {{{0, "0123"}, {6, "ab"}}, std::string("0123\0\0ab", 8)},
        {{{0, "0123"}, {3, "a"}, {3, "bc"}}, "012bc"},
    };
    for (const auto& c : cases) {
        zqFile file;
        file.OpenMemory();
        for (const Step& step : c.steps) {
            ASSERT_TRUE(file.SetPosition(step.at));
            file.WriteString(step.text);
        }
        kestrel::Array<unsigned char> bytes;
        file.GetMemoryBytes(bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()), c.bytes);
    }
}

// Writes of every size at the end, inside and past the end, over a file that grows through many
// pieces of its block and many flushes of the stream's buffer, against a plain model of the same
// steps; then reads from anywhere, across the pieces, of the file and of a file over its bytes.
TEST(MemoryFile, AFileGrownByManyWritesHoldsWhatAModelOfTheWritesHolds) {
    std::mt19937 random(7);
    std::vector<unsigned char> model;
    zqFile file;
    file.OpenMemory();
    for (int step = 0; step < 600; ++step) {
        // Mostly at the end, as documents are written; now and then back inside or past the end.
        std::size_t at = model.size();
        const unsigned where = random() % 8;
        if (where == 0 && !model.empty()) {
            at = random() % model.size();
        } else if (where == 1) {
            at += random() % 5000;
        }
        // Single bytes up to more than the stream's buffer holds in one write.
        const std::size_t count = random() % 4 == 0 ? random() % 100000 : random() % 300;
        std::vector<unsigned char> bytes(count);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(random());
        }
        ASSERT_TRUE(file.SetPosition(at));
        ASSERT_EQ(file.Write(bytes.data(), static_cast<std::uint32_t>(count)), count);
        if (model.size() < at + count) {
            model.resize(at + count);
        }
        std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    kestrel::Array<unsigned char> bytes;
    file.GetMemoryBytes(bytes);
    ASSERT_EQ(bytes.getSize(), model.size());
    EXPECT_TRUE(std::equal(model.begin(), model.end(), &bytes[0]));
    EXPECT_EQ(file.GetLength(), model.size());

    zqFile copy;
    copy.OpenMemory(model.data(), static_cast<std::uint32_t>(model.size()));
    for (zqFile* reading : {&file, &copy}) {
        for (int read = 0; read < 40; ++read) {
            const std::size_t at = random() % model.size();
            const std::size_t count = std::min<std::size_t>(random() % 200000, model.size() - at);
            std::vector<unsigned char> got(count);
            ASSERT_TRUE(reading->SetPosition(at));
            ASSERT_EQ(reading->Read(got.data(), static_cast<std::uint32_t>(count)), count);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), model.begin() + static_cast<std::ptrdiff_t>(at)))
                << "read of " << count << " bytes at " << at;
        }
    }
}

// Each growth of a memory file's block that fails ends the write in the system's error, and
// closing the file then gives back every block.
TEST(MemoryFile, AGrowthThatFailsEndsTheWriteCleanly) {
    const std::string piece(70000, 'x');
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        zqFile file;
        file.OpenMemory();
        run([&] {
            for (int i = 0; i < 8; ++i) {
                file.WriteString(piece.c_str());
            }
            file.Flush();
        });
        EXPECT_NO_THROW(file.Close()) << "at allocation " << run.n();
    });
    EXPECT_GE(allocations, 5u) << "the block grows several times";
}

TEST(MemoryFile, PositionsWorkAsOnADiskFile) {
    zqFile file;
    file.OpenMemory();
    file.WriteString("0123456789");
    ASSERT_TRUE(file.SetPosition(2));
    file.WriteString("ab");
    ASSERT_TRUE(file.SetPosition(12));
    file.WriteString("z");
    kestrel::Array<unsigned char> bytes;
    file.GetMemoryBytes(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()),
              std::string("01ab456789\0\0z", 13))
        << "writing in the middle keeps the rest; past the end leaves zero bytes";
    ASSERT_TRUE(file.SetPosition(4));
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer), "456");

    const zqFile copy(file);
    EXPECT_FALSE(copy.IsOpen()) << "a copy never shares the open file";
    EXPECT_EQ(file.Read(buffer, 1), 1u);

    file.OpenMemory(nullptr, 0);
    EXPECT_TRUE(file.AtEOF()) << "an empty block";
    EXPECT_EQ(file.GetLength(), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

// Text whose characters of two, three and four bytes, and a cut-short sequence, fall at every
// offset, so that some cross each boundary of the blocks the file is read in; with the UTF-16 it
// reads as.
struct ShiftedText {
    std::string bytes;
    std::u16string text;
};

ShiftedText shiftedText() {
    ShiftedText shifted;
    for (int line = 0; line < 2000; ++line) {
        const std::string prefix(static_cast<std::size_t>(line % 13), 'a');
        shifted.bytes += prefix + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" + "\xE2\x82" + "x\n";
        shifted.text += std::u16string(prefix.begin(), prefix.end()) + u"\u00E9\u20AC\U0001F600\uFFFDx\n";
    }
    return shifted;
}

// Reads the whole file through the wide ReadString with buffers of `size` units, checking that each
// piece ends at a line feed or fills the buffer, and that after a line the position is that of
// the bytes read.
std::u16string readInPieces(zqFile& file, int size, const ShiftedText& shifted) {
    std::u16string read;
    std::vector<char16_t> buffer(static_cast<std::size_t>(size));
    int length = 0;
    std::size_t lineEnd = 0;
    while (!file.AtEOF()) {
        const char16_t* piece = file.ReadString(buffer.data(), size, length);
        EXPECT_NE(piece, nullptr);
        if (piece == nullptr) {
            break;
        }
        EXPECT_EQ(buffer[static_cast<std::size_t>(length)], 0);
        read.append(buffer.data(), static_cast<std::size_t>(length));
        if (read.back() == u'\n') {
            lineEnd = shifted.bytes.find('\n', lineEnd) + 1;
            EXPECT_EQ(file.GetPosition(), lineEnd) << "after " << read.size() << " units, pieces of " << size;
        } else {
            EXPECT_EQ(length, size - 1) << "a piece that does not end a line fills the buffer";
        }
    }
    return read;
}

TEST_F(File, ReadsTextWhoseCharactersCrossTheBlocksItIsReadIn) {
    const ShiftedText shifted = shiftedText();
    ASSERT_GT(shifted.bytes.size(), 3u * 8192u);
    const std::u16string path = pathOf("shifted.txt");
    {
        std::ofstream out(folder() / "shifted.txt", std::ios::binary);
        out << shifted.bytes;
    }
    for (const int size : {2, 3, 7, 64, 100000}) {
        zqFile disk;
        ASSERT_TRUE(disk.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true));
        EXPECT_EQ(readInPieces(disk, size, shifted), shifted.text) << "a disk file in pieces of " << size;
        zqFile memory;
        memory.OpenMemory(shifted.bytes.data(), static_cast<std::uint32_t>(shifted.bytes.size()));
        EXPECT_EQ(readInPieces(memory, size, shifted), shifted.text) << "a memory file in pieces of " << size;
    }

    // Byte reads, narrow lines and positions go on from where text reading stopped, and back.
    zqFile file;
    ASSERT_TRUE(file.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true));
    const std::size_t second = shifted.bytes.find('\n') + 1;
    char16_t wide[64];
    int length = 0;
    ASSERT_NE(file.ReadString(wide, 64, length), nullptr);
    char byte = 0;
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, shifted.bytes[second]);
    char narrow[64];
    ASSERT_NE(file.ReadString(narrow, 64, length), nullptr);
    EXPECT_EQ(std::string(narrow, length), shifted.bytes.substr(second + 1, shifted.bytes.find('\n', second) - second));
    ASSERT_TRUE(file.SetPosition(second + 1));
    ASSERT_NE(file.ReadString(wide, 64, length), nullptr);
    const std::size_t secondText = shifted.text.find(u'\n') + 1;
    EXPECT_EQ(std::u16string(wide, length),
              shifted.text.substr(secondText + 1, shifted.text.find(u'\n', secondText) - secondText));
}

// The size of the blocks in which the file reads and writes (its stream's buffer): the reads decode
// what waits in a block sixteen bytes at a time where they can, and byte by byte where a character
// crosses into the next block.
constexpr std::size_t kStreamBlock = 65536;

// What the wide ReadString hands out, piece by piece, with buffers of `size` units.
std::vector<std::u16string> piecesRead(zqFile& file, int size) {
    std::vector<std::u16string> pieces;
    std::vector<char16_t> buffer(static_cast<std::size_t>(size));
    int length = 0;
    while (!file.AtEOF() && file.ReadString(buffer.data(), size, length) != nullptr) {
        pieces.emplace_back(buffer.data(), static_cast<std::size_t>(length));
    }
    return pieces;
}

// Where two lists of pieces first differ, for a message that shows it rather than every piece.
std::string firstDifference(const std::vector<std::u16string>& read, const std::vector<std::u16string>& plain) {
    // Compared as bytes, which the tests' unoptimised builds do far faster than unit by unit.
    const auto same = [](const std::u16string& a, const std::u16string& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    };
    std::size_t at = 0;
    while (at < read.size() && at < plain.size() && same(read[at], plain[at])) {
        ++at;
    }
    if (at == read.size() && at == plain.size()) {
        return {};
    }
    const auto show = [](const std::vector<std::u16string>& pieces, std::size_t i) {
        std::string units;
        if (i < pieces.size()) {
            for (const char16_t unit : pieces[i]) {
                units += " " + std::to_string(static_cast<unsigned>(unit));
            }
        }
        return units;
    };
    return "piece " + std::to_string(at) + " of " + std::to_string(plain.size()) + ": read" + show(read, at) +
           " / plain" + show(plain, at);
}

// The pieces of text whose bytes the reads must take as the plain decoding does, wherever they
// stand in a block and however the buffer cuts them.
struct TextPiece {
    std::string bytes;
    const char* proves;
};
const TextPiece kTextPieces[] = {
    {"a", "one ASCII byte"},
    {"0123456789abcde", "a run one short of sixteen"},
    {"0123456789abcdef", "a run of sixteen"},
    {"0123456789abcdefg", "a run one past sixteen"},
    {"0123456789abcdef0123456789ABCDEF!", "a run of two blocks of sixteen and one more"},
    {"\n", "a line feed"},
    {"\r", "a carriage return, which ends no line"},
    {"\r\n", "a carriage return and line feed"},
    {"\xC3\xA9", "two bytes"},
    {"\xE2\x82\xAC", "three bytes"},
    {"\xF0\x9F\x98\x80", "four bytes, a pair"},
    {"\xFF", "a byte that leads nothing"},
    {"\x80", "a continuation byte alone"},
    {"\xC0\x80", "a lead that only too long forms have"},
    {"\xE2\x82", "three bytes cut short by what follows"},
    {"\xF0\x9F\x98", "four bytes cut short by what follows"},
    {"\xE0\x80\x80", "a too long three-byte form"},
    {"\xF0\x8F\xBF\xBF", "a too long four-byte form"},
    {"\xED\xA0\x80", "a surrogate written as UTF-8"},
    {"\xF4\x90\x80\x80", "beyond U+10FFFF"},
    {"\xC1\xBF", "the other lead that only too long forms have"},
    {"\xF5\x80\x80\x80", "a lead past F4, with three bytes that would continue it"},
    {"\xC2\x80\xDF\xBF", "the first and last two-byte characters"},
    {"\xE0\xA0\x80\xEF\xBF\xBF", "the first and last three-byte characters"},
    {"\xED\x9F\xBF\xEE\x80\x80", "the three-byte characters either side of the surrogates"},
    {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "the first and last four-byte characters"},
};

// Reads the bytes from a disk file and from memory with buffers of the sizes.
void expectPlainDecodingRead(const std::filesystem::path& folder, const std::string& bytes, const std::string& what,
                             std::initializer_list<int> sizes) {
    const std::u16string plain = zqcore::test::plainUtf8Decoding(bytes);
    {
        std::ofstream out(folder / "plain.txt", std::ios::binary);
        out << bytes;
    }
    const std::u16string path = kestrel::test::widen((folder / "plain.txt").string());
    for (const int size : sizes) {
        const std::vector<std::u16string> expected = zqcore::test::linePieces(plain, size);
        zqFile disk;
        ASSERT_TRUE(disk.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true));
        EXPECT_EQ(firstDifference(piecesRead(disk, size), expected), "") << what << ", disk file, pieces of " << size;
        zqFile memory;
        memory.OpenMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_EQ(firstDifference(piecesRead(memory, size), expected), "")
            << what << ", memory file, pieces of " << size;
    }
}

// Every piece at every split over the end of a block: the block-wise decoding of the waiting bytes
// and the byte-by-byte reading of what crosses into the next block must together read what the
// plain decoding does.
TEST_F(File, LinesReadInBlocksAreThePlainDecodingOfTheirBytesAtEveryBlockEdge) {
    // Lines of ASCII up to the block's end less `before`, so that the piece is cut there.
    std::string lines;
    while (lines.size() < kStreamBlock) {
        lines += lines.size() % 61 == 60 ? '\n' : 'x';
    }
    for (const TextPiece& piece : kTextPieces) {
        for (std::size_t before = 0; before <= piece.bytes.size(); ++before) {
            std::string bytes = lines.substr(0, kStreamBlock - before);
            bytes += piece.bytes + "tail\xC3\xA9\n" + piece.bytes + piece.bytes + "\n";
            // Buffers too small for a run of sixteen (a pair split at the edge), just enough, and
            // more than a line.
            expectPlainDecodingRead(folder(), bytes,
                                    std::string(piece.proves) + ", " + std::to_string(before) +
                                        " bytes before the block's end",
                                    {17, 4096});
            if (HasFailure()) {
                return;
            }
        }
    }
}

// Pieces in a fixed random order over several blocks: runs of every length between characters of
// every kind, lines that end at every offset of the decoding's blocks of sixteen.
TEST_F(File, LinesReadInBlocksAreThePlainDecodingOfTheirBytesInAnyMix) {
    std::minstd_rand random(20261229);
    std::string bytes;
    const std::size_t count = sizeof kTextPieces / sizeof kTextPieces[0];
    while (bytes.size() < 3 * kStreamBlock + 1000) {
        bytes += kTextPieces[random() % count].bytes;
    }
    // Buffers too small for a run of sixteen, just enough, more, and far more than a line.
    expectPlainDecodingRead(folder(), bytes, "a random mix", {2, 3, 16, 17, 18, 19, 40, 4096});
}

// A line is decoded in blocks of sixteen bytes from its start, so each piece goes at every place of
// the first two blocks: alone before the line feed, twice in a row (a character straight after
// another), over a block's end (its bytes there taken by the block before) and followed by a run.
TEST_F(File, LinesReadWholeAreThePlainDecodingOfEachPieceAtEveryPlaceInABlock) {
    for (const TextPiece& piece : kTextPieces) {
        std::string bytes;
        for (std::size_t at = 0; at <= 33; ++at) {
            const std::string before(at, 'x');
            bytes += before + piece.bytes + "\n";
            bytes += before + piece.bytes + piece.bytes + "yz\n";
            bytes += before + piece.bytes + std::string(40, 'r') + "\n";
        }
        // Room for far more than a line, and for a block or two, ending at different places of the
        // last block.
        expectPlainDecodingRead(folder(), bytes, piece.proves, {40, 64, 4096});
        if (HasFailure()) {
            return;
        }
    }
}

// Bytes that are not UTF-8 read as U+FFFD, each taking only the bytes it spans, however the text
// is cut into pieces by the reader's buffer.
TEST(MemoryFile, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
    struct Row {
        std::string bytes;
        std::u16string text;
        const char* proves;
    };
    const Row rows[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", u"a\u00E9\u20AC\U0001F600z", "two, three and four bytes"},
        {"a\xC0\x80z", u"a\uFFFD\uFFFDz", "a lead that only overlong forms have, and its follower"},
        {"a\xE0\x80\x80z", u"a\uFFFDz", "an overlong three-byte form"},
        {"a\xF0\x8F\xBF\xBFz", u"a\uFFFDz", "an overlong four-byte form"},
        {"a\xED\xA0\x80z", u"a\uFFFDz", "a surrogate written as UTF-8"},
        {"a\xF4\x90\x80\x80z", u"a\uFFFDz", "beyond U+10FFFF"},
        {"a\x80z", u"a\uFFFDz", "a continuation byte alone"},
        {"a\xFF\xFEz", u"a\uFFFD\uFFFDz", "bytes that lead nothing"},
        {"a\xE2\x82z", u"a\uFFFDz", "a sequence cut short by a byte that does not continue it"},
        {"a\xE2\xE2\x82\xACz", u"a\uFFFD\u20ACz", "cut short by the lead of the next"},
        {"a\xF0\x9F\x98", u"a\uFFFD", "cut short by the end"},
    };
    for (const Row& row : rows) {
        for (const int size : {2, 3, 64}) {
            SCOPED_TRACE(testing::Message() << row.proves << ", pieces of " << size);
            zqFile file;
            file.OpenMemory(row.bytes.data(), static_cast<std::uint32_t>(row.bytes.size()));
            std::u16string read;
            std::vector<char16_t> buffer(static_cast<std::size_t>(size));
            int length = 0;
            while (!file.AtEOF() && file.ReadString(buffer.data(), size, length) != nullptr) {
                read.append(buffer.data(), static_cast<std::size_t>(length));
            }
            EXPECT_EQ(read, row.text);
        }
    }
}

// Thousands of small writes of every kind reach the file as UTF-8 in call order, whether the file
// is on the disk or in memory, and read back as written.
TEST_F(File, ManySmallWritesOfEveryKindArriveInCallOrder) {
    std::string expected;
    std::u16string expectedText;
    const auto writeAll = [&](zqFile& file, bool record) {
        for (int i = 0; i < 3000; ++i) {
            file.WriteChar(u'[');
            file.WriteString(u"\u00E9");
            file.WriteString("n");
            file.WriteChar(0x20AC);
            file.WriteChar(0xD83D);
            file.WriteChar(0xDE00);
            file.WriteString(u"a\xD800" "b\xDC00");
            const std::string number = std::to_string(i);
            file.WriteFormatted("%d", i);
            file.Write("|", 1);
            file.WriteFormatted(u"%ls", u"\U0001F600");
            file.WriteChar(u']');
            file.WriteChar(u'\n');
            if (record) {
                expected += "[\xC3\xA9n\xE2\x82\xAC\xF0\x9F\x98\x80" "a?b?" + number + "|\xF0\x9F\x98\x80]\n";
                expectedText += u"[\u00E9n\u20AC\U0001F600a?b?" + std::u16string(number.begin(), number.end()) +
                                u"|\U0001F600]\n";
            }
        }
        // Halves that do not pair: a first half followed by another first half, a second half alone.
        file.WriteChar(0xD800);
        file.WriteChar(0xD800);
        file.WriteChar(0xDC00);
        file.WriteChar(0xDC00);
        // A text longer than any buffer, with pairs at every offset.
        std::u16string longText;
        for (int i = 0; i < 600; ++i) {
            longText += (i % 3 == 0) ? u"\U0001F600" : u"x";
        }
        file.WriteString(longText.c_str());
        if (record) {
            expected += "\xEF\xBF\xBD\xF0\x90\x80\x80?";
            expectedText += u"\uFFFD\U00010000?";
            for (int i = 0; i < 600; ++i) {
                expected += (i % 3 == 0) ? "\xF0\x9F\x98\x80" : "x";
            }
            expectedText += longText;
        }
    };

    const std::u16string path = pathOf("writes.txt");
    zqFile disk;
    ASSERT_TRUE(disk.Open(path.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true));
    writeAll(disk, true);
    EXPECT_EQ(disk.GetLength(), expected.size()) << "the length counts what is still buffered";
    disk.Close();
    EXPECT_EQ(contentOf("writes.txt"), expected);

    zqFile memory;
    memory.OpenMemory();
    writeAll(memory, false);
    kestrel::Array<unsigned char> bytes;
    memory.GetMemoryBytes(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()), expected);

    zqFile in;
    ASSERT_TRUE(in.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true));
    std::u16string read;
    char16_t buffer[50];
    int length = 0;
    while (in.ReadString(buffer, 50, length) != nullptr) {
        read.append(buffer, static_cast<std::size_t>(length));
    }
    EXPECT_EQ(read, expectedText);

    zqFile closed;
    closed.WriteString(u"");
    closed.WriteChar(0);
    EXPECT_THROW(closed.WriteString(u"x"), kestrel::Exception) << "a closed file refuses text";
    EXPECT_THROW(closed.WriteChar(u'x'), kestrel::Exception);
}

// Text written where the stream's block ends: what fits goes straight into the block, the rest
// through the encoder's own buffer; the bytes must be the plain encoding of the text, in call order,
// whether written as texts or unit by unit, at every offset of each character over the block's end.
TEST_F(File, TextWrittenOverTheEndOfABlockIsItsPlainEncoding) {
    struct Row {
        std::u16string text;
        std::string bytes;
        const char* proves;
    };
    const Row rows[] = {
        {u"ascii", "ascii", "ASCII"},
        {u"\u00E9", "\xC3\xA9", "two bytes"},
        {u"\u20AC", "\xE2\x82\xAC", "three bytes"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", "a pair, four bytes"},
        {std::u16string(1, char16_t(0xD800)) + u"b", "?b", "a first half followed by ASCII"},
        {std::u16string(1, char16_t(0xDC00)), "?", "a second half alone"},
        {u"\r\n", "\r\n", "a carriage return and line feed"},
    };
    std::u16string text;
    std::string expected;
    for (const Row& row : rows) {
        text += row.text;
        expected += row.bytes;
    }
    for (std::size_t before = 0; before <= 6; ++before) {
        const std::string lines(kStreamBlock - before, 'x');
        const std::u16string wideLines(lines.begin(), lines.end());
        for (const bool byUnits : {false, true}) {
            SCOPED_TRACE(testing::Message() << before << " bytes before the block's end"
                                            << (byUnits ? ", unit by unit" : ", as texts"));
            const auto writeAll = [&](zqFile& file) {
                file.WriteString(wideLines.c_str());
                for (int round = 0; round < 2; ++round) {
                    for (const Row& row : rows) {
                        if (byUnits) {
                            for (const char16_t unit : row.text) {
                                file.WriteChar(unit);
                            }
                        } else {
                            file.WriteString(row.text.c_str());
                        }
                    }
                }
            };
            const std::string plain = lines + expected + expected;
            const std::u16string path = pathOf("edge.txt");
            zqFile disk;
            ASSERT_TRUE(disk.Open(path.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true));
            writeAll(disk);
            disk.Close();
            EXPECT_TRUE(contentOf("edge.txt") == plain) << "a disk file";
            zqFile memory;
            memory.OpenMemory();
            writeAll(memory);
            kestrel::Array<unsigned char> bytes;
            memory.GetMemoryBytes(bytes);
            EXPECT_TRUE(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()) == plain)
                << "a memory file";
        }
    }
}

}  // namespace

// Where two byte texts first differ, for a message that shows it rather than 64 KB of bytes.
std::string firstByteDifference(const std::string& written, const std::string& plain) {
    const std::size_t common = std::min(written.size(), plain.size());
    std::size_t at = 0;
    while (at < common && written[at] == plain[at]) {
        ++at;
    }
    if (at == written.size() && at == plain.size()) {
        return {};
    }
    const auto show = [at](const std::string& bytes) {
        std::string hex;
        for (std::size_t i = at; i < bytes.size() && i < at + 8; ++i) {
            hex += " " + std::to_string(static_cast<unsigned char>(bytes[i]));
        }
        return hex;
    };
    return "byte " + std::to_string(at) + " of " + std::to_string(plain.size()) + ": written" + show(written) +
           " / plain" + show(plain);
}

// One call of a text write: a text, or a text's units one WriteChar each.
struct TextWrite {
    std::u16string text;
    bool byUnits;
};

// The pieces of the writes below: ASCII runs shorter than, as long as and longer than the sixteen
// units the file copies at a time, characters of 2, 3 and 4 bytes, and the halves of pairs alone,
// in the wrong order and split between two calls.
const TextWrite kTextWrites[] = {
    {u"a", false},
    {u"0123456789abcde", false},
    {u"0123456789abcdef", false},
    {u"0123456789abcdefg", false},
    {u"0123456789abcdef0123456789abcdef!", false},
    {u"0123456789abcde\U0001F600", false},
    {u"0123456789abc\u20AC\u00E9", false},
    {u"r\u00E9sum\u00E9", false},
    {u"\u20AC 12.50", false},
    {u"\U0001F600", false},
    {u"x\U0001F600\U0001F600y", false},
    {std::u16string(1, char16_t(0xD83D)) + u"q", false},
    {std::u16string(1, char16_t(0xD83D)), false},
    {std::u16string(1, char16_t(0xDE00)), false},
    {std::u16string(1, char16_t(0xDE00)) + std::u16string(1, char16_t(0xD83D)), false},
    {u"\u07FF\u0800\uFFFF\u0080\u007F", false},
    {u"{", true},
    {u"name", true},
    {u"\u00E9\u20AC", true},
    {u"\U0001F600", true},
    {std::u16string(1, char16_t(0xD83D)), true},
    {std::u16string(1, char16_t(0xDE00)), true},
    {std::u16string(1, char16_t(0xD83D)) + std::u16string(1, char16_t(0xD83D)), true},
    {std::u16string(1, char16_t(0xD83D)) + std::u16string(1, u'\0'), true},
    {u"\n", true},
};

// The writes through the file as the caller names it: inline where the class is known, through
// its operation table where only the interface is.
void writeAll(zqFile& file, const std::vector<TextWrite>& writes, bool throughInterface) {
    kestrel::iFileInterface& anyFile = file;
    for (const TextWrite& write : writes) {
        if (!write.byUnits) {
            throughInterface ? anyFile.WriteString(write.text.c_str()) : file.WriteString(write.text.c_str());
            continue;
        }
        for (const char16_t unit : write.text) {
            throughInterface ? anyFile.WriteChar(unit) : file.WriteChar(unit);
        }
    }
}

// The same writes into the plain model, unit by unit where the caller writes units.
void modelAll(zqcore::test::PlainUtf8Writes& plain, const std::vector<TextWrite>& writes) {
    for (const TextWrite& write : writes) {
        if (!write.byUnits) {
            plain.writeString(write.text.c_str());
            continue;
        }
        for (const char16_t unit : write.text) {
            plain.writeChar(unit);
        }
    }
}

// Text written at every place before the end of the stream's block, on the disk and in memory,
// inline and through the interface: the bytes must be those that the plain encoding of the same
// calls gives, unit by unit. The places cover the room of the longest character, of a run of
// sixteen units and of both together, and the encoder's own buffer used near the end.
TEST_F(File, TextWritesAtEveryPlaceBeforeABlocksEndAreThePlainEncodingOfTheirUnits) {
    std::minstd_rand random(20261229);
    std::vector<TextWrite> writes;
    const std::size_t count = sizeof kTextWrites / sizeof kTextWrites[0];
    for (const TextWrite& write : kTextWrites) {
        writes.push_back(write);
    }
    while (writes.size() < 300) {
        writes.push_back(kTextWrites[random() % count]);
    }
    for (std::size_t before = 0; before <= 40; ++before) {
        const std::u16string lines(kStreamBlock - before, u'x');
        zqcore::test::PlainUtf8Writes plain;
        plain.writeString(lines.c_str());
        modelAll(plain, writes);
        for (const bool throughInterface : {false, true}) {
            SCOPED_TRACE(testing::Message() << before << " bytes before the block's end"
                                            << (throughInterface ? ", through the interface" : ", inline"));
            const std::u16string path = pathOf("writes.txt");
            zqFile disk;
            ASSERT_TRUE(disk.Open(path.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true));
            disk.WriteString(lines.c_str());
            writeAll(disk, writes, throughInterface);
            disk.Close();
            EXPECT_EQ(firstByteDifference(contentOf("writes.txt"), plain.bytes()), "") << "a disk file";
            zqFile memory;
            memory.OpenMemory();
            memory.WriteString(lines.c_str());
            writeAll(memory, writes, throughInterface);
            kestrel::Array<unsigned char> bytes;
            memory.GetMemoryBytes(bytes);
            EXPECT_EQ(firstByteDifference(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()),
                                          plain.bytes()),
                      "")
                << "a memory file";
        }
    }
}

// Each piece written first at every place before the end of the stream's block, followed by the
// next pieces, in memory, inline and through the interface: the lines before it stay as they were
// and what follows them is the plain encoding of the same calls. So a run of sixteen, a character
// of every length and each half of a pair meets the room of the encoder's every step.
TEST_F(File, EachPieceWrittenAtEveryPlaceBeforeABlocksEndIsThePlainEncodingOfItsUnits) {
    const std::size_t count = sizeof kTextWrites / sizeof kTextWrites[0];
    for (std::size_t first = 0; first < count; ++first) {
        std::vector<TextWrite> writes;
        for (std::size_t i = 0; i < 4; ++i) {
            writes.push_back(kTextWrites[(first + i) % count]);
        }
        zqcore::test::PlainUtf8Writes plain;
        modelAll(plain, writes);
        for (std::size_t before = 0; before <= 40; ++before) {
            const std::u16string lines(kStreamBlock - before, u'x');
            const std::string lineBytes(lines.size(), 'x');
            for (const bool throughInterface : {false, true}) {
                zqFile memory;
                memory.OpenMemory();
                memory.WriteString(lines.c_str());
                writeAll(memory, writes, throughInterface);
                kestrel::Array<unsigned char> bytes;
                memory.GetMemoryBytes(bytes);
                const auto* written = reinterpret_cast<const char*>(&bytes[0]);
                const bool same = bytes.getSize() == lineBytes.size() + plain.bytes().size() &&
                                  std::memcmp(written, lineBytes.data(), lineBytes.size()) == 0 &&
                                  std::memcmp(written + lineBytes.size(), plain.bytes().data(), plain.bytes().size()) == 0;
                if (!same) {
                    ADD_FAILURE() << "piece " << first << " written " << before << " bytes before the block's end"
                                  << (throughInterface ? ", through the interface: " : ", inline: ")
                                  << firstByteDifference(std::string(written, bytes.getSize()),
                                                         lineBytes + plain.bytes());
                }
            }
        }
    }
}

// The bytes a memory file holds after the texts are written to it, one WriteString each.
std::string writtenThroughMemory(const std::vector<std::u16string>& texts) {
    zqFile memory;
    memory.OpenMemory();
    for (const std::u16string& text : texts) {
        memory.WriteString(text.c_str());
    }
    kestrel::Array<unsigned char> bytes;
    memory.GetMemoryBytes(bytes);
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// The units that may end a run of ASCII, each at every place in the first and second sixteen units
// of a text, then more ASCII: the run ends exactly there and the unit is encoded as the plain model
// encodes it. ASCII units are taken sixteen at a time, packed to bytes with saturation, so each row
// stands for one way a unit can come out of that packing.
TEST(FileTextWrites, AnAsciiRunEndsAtEveryKindOfUnitWhereverItStands) {
    struct Stop {
        char16_t unit;
        const char* why;
    };
    const Stop stops[] = {
        {0x0000, "the terminator: a zero byte"},
        {0x007F, "the last ASCII unit, which does not end the run"},
        {0x0001, "the first ASCII unit after the terminator, which does not end it either"},
        {0x0080, "the first unit beyond ASCII: its byte has the top bit set"},
        {0x00FF, "the last unit that packs to itself"},
        {0x0100, "the first unit that saturates to 0xFF"},
        {0x07FF, "the last unit of two bytes"},
        {0x7FFF, "the last unit that is positive as a signed unit"},
        {0x8000, "the first unit that is negative as a signed unit: it packs to a zero byte"},
        {0xD83D, "a first half, here followed by its second"},
        {0xDE00, "a second half alone"},
        {0xFFFF, "the last unit"},
    };
    for (const Stop& stop : stops) {
        for (std::size_t before = 0; before <= 33; ++before) {
            std::u16string text;
            for (std::size_t i = 0; i < before; ++i) {
                text += static_cast<char16_t>(u'a' + i % 26);
            }
            text += stop.unit;
            if (stop.unit == 0xD83D) {
                text += char16_t(0xDE00);
            }
            text += u"tail of ASCII after it";
            // A zero unit ends the text: the file sees only what stands before it.
            zqcore::test::PlainUtf8Writes plain;
            plain.writeString(text.c_str());
            EXPECT_EQ(firstByteDifference(writtenThroughMemory({text}), plain.bytes()), "")
                << stop.why << ", after " << before << " ASCII units";
        }
    }
}

// Texts that end at the very end of a page of memory, with a page that cannot be read after it: the
// file reads sixteen units at once only where they lie in the text's own page, so none of these
// writes touches the next page, and each gives the plain encoding. Of every length up to 40 units,
// ASCII and with a character beyond it, so that every place of the terminator in a block of
// sixteen units meets the page's end.
TEST(FileTextWrites, TextEndingAtAPagesEndIsReadNoFurther) {
    kestrel::test::TextAtReadableEnd edge;
    for (const char16_t inside : {u'x', u'\u00E9'}) {
        for (std::size_t length = 0; length <= 40; ++length) {
            std::u16string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += i == length / 2 ? inside : static_cast<char16_t>(u'a' + i % 26);
            }
            const char16_t* const placed = edge.place(text);
            ASSERT_NE(placed, nullptr);
            zqcore::test::PlainUtf8Writes plain;
            plain.writeString(text.c_str());
            zqFile memory;
            memory.OpenMemory();
            memory.WriteString(placed);
            kestrel::Array<unsigned char> bytes;
            memory.GetMemoryBytes(bytes);
            const std::string written = length == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
            EXPECT_EQ(firstByteDifference(written, plain.bytes()), "") << length << " units";
        }
    }
}

// The messages of the failure the call raises, first to last, narrowed; none when it raises none.
std::vector<std::string> failureOf(const std::function<void()>& call) {
    std::vector<std::string> messages;
    try {
        call();
    } catch (const kestrel::Exception& e) {
        for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
            messages.push_back(kestrel::test::narrow(e.getErrorMessage(i)));
        }
    }
    return messages;
}

// A text write that cannot go where the file's bytes go fails, inline as through the interface: on
// a file never opened or closed ("File is not open"), on a file opened for reading and on a device
// that takes no bytes ("Unable to write to the file"), each error naming the operation. On the full
// device every byte before the end of the stream's block is taken, the write that passes it is
// the first to fail, and the close fails after it, since the bytes of that block never arrived.
TEST_F(File, TextWritesThatCannotReachTheFileFailAndNameTheOperation) {
    const std::u16string readable = pathOf("readable.txt");
    {
        std::ofstream(folder() / "readable.txt") << "line\n";
    }
    for (const bool throughInterface : {false, true}) {
        SCOPED_TRACE(throughInterface ? "through the interface" : "inline");
        const auto writeChar = [&](zqFile& file, char16_t unit) {
            kestrel::iFileInterface& anyFile = file;
            throughInterface ? anyFile.WriteChar(unit) : file.WriteChar(unit);
        };
        const auto writeString = [&](zqFile& file, const char16_t* text) {
            kestrel::iFileInterface& anyFile = file;
            throughInterface ? anyFile.WriteString(text) : file.WriteString(text);
        };

        zqFile never;
        zqFile closed;
        closed.OpenMemory();
        closed.Close();
        for (zqFile* file : {&never, &closed}) {
            EXPECT_TRUE(failureOf([&] { writeString(*file, nullptr); }).empty()) << "no text asks nothing";
            EXPECT_TRUE(failureOf([&] { writeString(*file, u""); }).empty());
            EXPECT_TRUE(failureOf([&] { writeChar(*file, 0); }).empty());
            const std::vector<std::string> text = failureOf([&] { writeString(*file, u"x"); });
            ASSERT_GE(text.size(), 2u);
            EXPECT_EQ(text[0], "File is not open");
            EXPECT_NE(text[1].find("zqFile"), std::string::npos) << text[1];
            EXPECT_NE(text[1].find("WriteString"), std::string::npos) << text[1];
            const std::vector<std::string> unit = failureOf([&] { writeChar(*file, u'x'); });
            ASSERT_GE(unit.size(), 2u);
            EXPECT_EQ(unit[0], "File is not open");
            EXPECT_NE(unit[1].find("WriteChar"), std::string::npos) << unit[1];
        }

        zqFile reading;
        ASSERT_TRUE(reading.Open(readable.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true));
        char16_t line[16];
        int length = 0;
        ASSERT_NE(reading.ReadString(line, 16, length), nullptr);
        for (const char16_t* text : {u"x", u"\u00E9", u"0123456789abcdef0123"}) {
            const std::vector<std::string> failure = failureOf([&] { writeString(reading, text); });
            ASSERT_FALSE(failure.empty()) << "a file being read takes no text";
            EXPECT_EQ(failure[0], "Unable to write to the file");
        }
        const std::vector<std::string> unit = failureOf([&] { writeChar(reading, u'x'); });
        ASSERT_FALSE(unit.empty()) << "a file being read takes no unit";
        EXPECT_EQ(unit[0], "Unable to write to the file");

        for (const bool byUnits : {false, true}) {
            SCOPED_TRACE(byUnits ? "unit by unit" : "as texts of 100 units");
            zqFile full;
            ASSERT_TRUE(full.Open(u"/dev/full", zqFile::ModeWrite, zqFile::EncodingUTF8, true));
            const std::u16string hundred(100, u'x');
            std::size_t taken = 0;
            std::vector<std::string> failure;
            while (failure.empty() && taken <= kStreamBlock) {
                failure = failureOf([&] { byUnits ? writeChar(full, u'x') : writeString(full, hundred.c_str()); });
                if (failure.empty()) {
                    taken += byUnits ? 1 : hundred.size();
                }
            }
            ASSERT_GE(failure.size(), 2u);
            EXPECT_EQ(failure[0], "Unable to write to the file");
            EXPECT_NE(failure[1].find(byUnits ? "WriteChar" : "WriteString"), std::string::npos) << failure[1];
            EXPECT_EQ(taken, byUnits ? kStreamBlock : kStreamBlock / 100 * 100)
                << "every byte before the block's end is taken, the write that passes it fails";
            const std::vector<std::string> flushing = failureOf([&] { full.Flush(); });
            ASSERT_GE(flushing.size(), 2u) << "the bytes the device did not take are not written by a flush";
            EXPECT_EQ(flushing[0], "Unable to write to the file");
            EXPECT_NE(flushing[1].find("Flush"), std::string::npos) << flushing[1];
            const std::vector<std::string> closing = failureOf([&] { full.Close(); });
            ASSERT_FALSE(closing.empty()) << "the bytes the device did not take are not written by the close";
            EXPECT_EQ(closing[0], "Unable to write to the file");
            EXPECT_FALSE(full.IsOpen());
        }
    }
}
