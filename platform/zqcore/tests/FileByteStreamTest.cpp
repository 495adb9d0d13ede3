// Tests of zqFileByteOutputStream and zqFileByteInputStream.
#include "zqcore/FileByteStream.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/MemoryByteStream.h"
#include "zqcoreTestSupport/StreamSample.h"

namespace {

using kestrel::test::messageOf;

// Writes samples through the file streams and checks them against zqMemoryByteOutputStream, which
// serves as the reference for the byte format. The same writeLargeSample call feeds both, so a
// difference can come only from the file stream's own buffering and writing. The samples are then
// read back in the order they were written, since the values are told apart by position. The other
// tests cover a missing file, a closed one and a device whose length cannot be known.
std::u16string widened(const std::string& text) {
    return kestrel::test::widen(text);
}

// The folder is a member, so it lives as long as the test that writes into it.
class FileByteStream : public testing::Test {
protected:
    const std::filesystem::path& folder() const { return m_temp.path(); }

    std::string pathOf(const char* name) const { return (folder() / name).string(); }

    kestrel::test::TempFolder m_temp;
};

// Enough of everything to cross the streams' buffers many times: a long text, a raw block larger
// than a buffer, and thousands of small values.
void writeLargeSample(kestrel::iByteOutputStream& out, const std::vector<unsigned char>& block) {
    std::u16string units;
    for (int i = 0; i < 100000; ++i) {
        units += static_cast<char16_t>(u"x\u00E9\u20AC"[i % 3]);
    }
    out.writeString(kestrel::WideString(units.c_str()));
    out.write(block.data(), static_cast<std::uint32_t>(block.size()));
    for (int i = 0; i < 20000; ++i) {
        zqcore::test::writeSample(out);
    }
}

TEST_F(FileByteStream, AFileHoldsTheBytesOfTheMemoryStreamAndReadsBack) {
    std::vector<unsigned char> block(200000);
    for (std::size_t i = 0; i < block.size(); ++i) {
        // The cast keeps the low eight bits, so the values run 0, 7, 14 and so on and wrap after
        // 252 to 3. Neighbouring bytes differ, and a shift by one shows.
        block[i] = static_cast<unsigned char>(i * 7);
    }
    const std::string path = pathOf("sample.bin");
    zqMemoryByteOutputStream memory;
    writeLargeSample(memory, block);
    zqFileByteOutputStream file(path.c_str());
    writeLargeSample(file, block);
    // Closed before the file is read through another handle, so that bytes still held in the
    // stream's buffer are on disk.
    file.close();

    std::ifstream raw(path, std::ios::binary);
    const std::vector<unsigned char> written{std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>()};
    const unsigned char* expected = &memory.getBytes()[0];
    // Compared with == inside EXPECT_TRUE, so that a mismatch prints one sentence and not the
    // contents of two large vectors.
    EXPECT_TRUE(written == std::vector<unsigned char>(expected, expected + memory.getSize()))
        << "the file differs from the memory stream's bytes";

    zqFileByteInputStream in(path.c_str());
    // Asked before the first read, the remaining count is the whole file. After the last sample it
    // has to be 0, which shows that the reader consumed exactly what the writer produced.
    EXPECT_EQ(in.bytesRemaining(), static_cast<std::int64_t>(written.size()));
    kestrel::WideString text;
    in.readString(text);
    EXPECT_EQ(text.getLength(), 100000u);
    std::vector<unsigned char> readBlock(block.size());
    EXPECT_EQ(in.read(readBlock.data(), static_cast<std::uint32_t>(readBlock.size())), block.size());
    EXPECT_EQ(readBlock, block);
    // Stops at the first sample that fails. Once the position is off, each later sample would fail
    // too and bury the useful message under thousands of others.
    for (int i = 0; i < 20000 && !HasFailure(); ++i) {
        zqcore::test::checkSample(in);
    }
    EXPECT_EQ(in.bytesRemaining(), 0);
    bool flag = false;
    try {
        // With nothing left the read must throw and not return a value. ADD_FAILURE marks the case
        // where it comes back normally.
        in.readBool(flag);
        ADD_FAILURE() << "read beyond the file";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), u"EOF reading bool");
    }
}

// The message carries the path and, for a failed open, the system's own reason, so a log line
// alone tells which file was meant.
TEST_F(FileByteStream, FailuresNameTheFile) {
    const std::string missing = pathOf("missing.bin");
    try {
        zqFileByteInputStream in(missing.c_str());
        ADD_FAILURE() << "opened a missing file";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), widened("Unable to open file " + missing + ": No such file or directory"));
    }

    const std::string path = pathOf("closed.bin");
    zqFileByteOutputStream out(path.c_str());
    out.close();
    // Closing a second time has to pass without an exception; only the write after it fails.
    out.close();
    try {
        out.writeInt(1);
        ADD_FAILURE() << "wrote to a closed file";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), widened("File " + path + " is closed"));
    }
}

// /dev/null opens like a file but is a device, so its size says nothing about what can be read.
// The stream reports kUnknownRemaining and not 0, and the end shows only when a read is tried: the
// first readInt throws.
TEST_F(FileByteStream, AFileThatIsNoRegularFileHasNoKnownLength) {
    zqFileByteInputStream in("/dev/null");
    EXPECT_EQ(in.bytesRemaining(), kestrel::iByteInputStream::kUnknownRemaining);
    std::int32_t value = 0;
    EXPECT_THROW(in.readInt(value), kestrel::Exception);
}

}  // namespace
