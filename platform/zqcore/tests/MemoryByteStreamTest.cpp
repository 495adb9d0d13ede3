// Tests of zqMemoryByteOutputStream and zqMemoryByteInputStream.
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/MemoryByteStream.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrelCore/Exception.h"
#include "zqcore/StreamVersion.h"
#include "zqcoreTestSupport/StreamSample.h"

namespace {

using kestrel::test::messageOf;

TEST(MemoryByteStream, WhatIsWrittenReadsBackByteForByteInEveryVersion) {
    for (const std::int32_t version : {1, 2, zqCurrentStreamVersion}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        zqMemoryByteOutputStream out;
        out.m_version = version;
        zqcore::test::writeSample(out);

        zqMemoryByteInputStream in(out.getBytes());
        in.m_version = version;
        EXPECT_EQ(in.bytesRemaining(), out.getSize());
        zqcore::test::checkSample(in);
        EXPECT_EQ(in.bytesRemaining(), 0);
        EXPECT_EQ(in.getPosition(), out.getSize());
    }
}

TEST(MemoryByteStream, NewStreamsCarryTheSameVersion) {
    // A copy made through memory (write, then read the same bytes) needs nothing set by hand.
    zqMemoryByteOutputStream out;
    zqcore::test::writeSample(out);
    zqMemoryByteInputStream in(out.getBytes());
    EXPECT_EQ(in.m_version, out.m_version);
    zqcore::test::checkSample(in);
}

TEST(MemoryByteStream, ACallersArrayReceivesTheBytesFromItsStart) {
    kestrel::Array<unsigned char> bytes;
    const unsigned char old[] = {9, 9, 9};
    bytes.assign(old, 3);
    zqMemoryByteOutputStream out(bytes);
    EXPECT_EQ(bytes.getSize(), 0u) << "the old content is gone";
    out.writeInt(1).writeInt(16);
    ASSERT_EQ(bytes.getSize(), 3u);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x10);
    EXPECT_EQ(&out.getBytes(), &bytes);
}

TEST(MemoryByteStream, InputOverABlockEndsWithTheBlock) {
    const unsigned char bytes[] = {0x04, 0x08, 0x0C};
    zqMemoryByteInputStream in(bytes, 2);
    std::int32_t value = 0;
    in.readInt(value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(in.bytesRemaining(), 1);
    in.readInt(value);
    EXPECT_EQ(value, 2);
    try {
        in.readInt(value);
        ADD_FAILURE() << "read beyond the block";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), u"EOF reading int header");
    }

    zqMemoryByteInputStream empty(nullptr, 10);
    EXPECT_EQ(empty.bytesRemaining(), 0) << "a null block is empty";
    unsigned char byte = 0;
    EXPECT_EQ(empty.readByte(byte), 0);
}

TEST(MemoryByteStream, AHugeAnnouncedTextFailsAtTheEndOfTheData) {
    const unsigned char bytes[] = {0x03, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x42};
    for (const std::int32_t version : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        zqMemoryByteInputStream in(bytes, sizeof bytes);
        in.m_version = version;
        kestrel::WideString text;
        try {
            in.readString(text);
            ADD_FAILURE() << "no exception";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(messageOf(e), version == 1 ? u"EOF reading string of length 2147483646"
                                                 : u"EOF reading byte 3 in string of length 2147483646");
        }
        EXPECT_LE(text.getCapacity(), 64u) << "room only for what the stream held";
    }
}

}  // namespace
