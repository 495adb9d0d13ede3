// Tests of zqFile over disk files and memory, and of a byte-array stream reading one.
#include "zqcore/File.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrel/ByteArrayStreamValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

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

}  // namespace
