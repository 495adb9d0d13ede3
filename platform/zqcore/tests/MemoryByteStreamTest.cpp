// Tests of zqMemoryByteOutputStream and zqMemoryByteInputStream.
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/MemoryByteStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "kestrel/DoubleArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrelCore/Exception.h"
#include "zqcore/StreamVersion.h"
#include "zqcoreTestSupport/StreamSample.h"

namespace {

using kestrel::test::messageOf;
using Bytes = std::vector<unsigned char>;

// Streams that offer the codings no direct bytes: everything goes through write, read and readByte.
class PlainOutput : public kestrel::iByteOutputStream {
public:
    explicit PlainOutput(std::int32_t version) { m_version = version; }
    void write(const void* data, std::uint32_t count) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    }
    Bytes m_bytes;
};

class PlainInput : public kestrel::iByteInputStream {
public:
    PlainInput(Bytes bytes, std::int32_t version) : m_bytes(std::move(bytes)) { m_version = version; }
    std::uint32_t read(void* buffer, std::uint32_t count) override {
        const std::size_t n = std::min<std::size_t>(count, m_bytes.size() - m_position);
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position), n, static_cast<unsigned char*>(buffer));
        m_position += n;
        return static_cast<std::uint32_t>(n);
    }
    int readByte(unsigned char& byte) override { return static_cast<int>(read(&byte, 1)); }
    std::int64_t bytesRemaining() const override { return static_cast<std::int64_t>(m_bytes.size() - m_position); }

private:
    Bytes m_bytes;
    std::size_t m_position = 0;
};

Bytes bytesOf(const kestrel::Array<unsigned char>& bytes) {
    return bytes.getSize() == 0 ? Bytes() : Bytes(&bytes[0], &bytes[0] + bytes.getSize());
}

// Reads the sample; answers the failure's text, empty when the whole sample was read.
std::u16string failureReadingSample(kestrel::iByteInputStream& in) {
    try {
        zqcore::test::checkSample(in);
    } catch (const kestrel::Exception& e) {
        return messageOf(e);
    }
    return {};
}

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

TEST(MemoryByteStream, EachTextReadStopsWhereItsWritingStopped) {
    // Texts the caller codes (ASCII, two- and three-byte units, surrogates, the longest short text)
    // between texts it leaves to the stream (empty, null, one past the short ones), and a number
    // after each text, so that a read that stops a byte early or late shows in the position and in
    // what comes next. The last texts meet the window's end, where the caller leaves them all.
    const std::u16string texts[] = {u"Name", u"r\u00E9sum\u00E9", u"\u20AC 12", u"x", u"\U0001F600!",
                                    u"fourteen units", u"fifteen units !", u"", u"\u00E9\u00E9\u00E9"
                                    u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"};
    zqMemoryByteOutputStream out;
    std::vector<std::uint32_t> ends;
    for (int round = 0; round < 3; ++round) {
        for (const std::u16string& text : texts) {
            out.writeString(kestrel::WideString(text.c_str()));
            ends.push_back(out.getSize());
            out.writeInt(round);
            ends.push_back(out.getSize());
        }
    }
    out.writeString(static_cast<const char16_t*>(nullptr));
    ends.push_back(out.getSize());

    zqMemoryByteInputStream in(out.getBytes());
    kestrel::WideString text;
    std::size_t next = 0;
    for (int round = 0; round < 3; ++round) {
        for (const std::u16string& expected : texts) {
            in.readString(text);
            ASSERT_NE(text.c_str(), nullptr);
            EXPECT_EQ(std::u16string(text.c_str()), expected) << "round " << round;
            EXPECT_EQ(in.getPosition(), ends[next++]) << "after the text, round " << round;
            std::int32_t number = -1;
            in.readInt(number);
            EXPECT_EQ(number, round);
            EXPECT_EQ(in.getPosition(), ends[next++]) << "after the number, round " << round;
        }
    }
    in.readString(text);
    EXPECT_EQ(text.c_str(), nullptr);
    EXPECT_EQ(in.getPosition(), ends[next]);
    EXPECT_EQ(in.bytesRemaining(), 0);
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

// The memory streams write into their array directly and read from their bytes directly, while it
// has room or they hold the whole field; the bytes and the failures must be those of any stream.
TEST(MemoryByteStream, DirectCodingMatchesAPlainStream) {
    for (const std::int32_t version : {1, 2, zqCurrentStreamVersion}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        PlainOutput plain(version);
        zqcore::test::writeSample(plain);

        zqMemoryByteOutputStream own;
        own.m_version = version;
        zqcore::test::writeSample(own);
        EXPECT_EQ(bytesOf(own.getBytes()), plain.m_bytes);

        // A reused array whose old contents must not show, with room for part of the sample only.
        kestrel::Array<unsigned char> reused;
        reused.resize(7);
        std::fill_n(&reused[0], 7, static_cast<unsigned char>(0xEE));
        zqMemoryByteOutputStream out(reused);
        out.m_version = version;
        zqcore::test::writeSample(out);
        EXPECT_EQ(bytesOf(reused), plain.m_bytes);
    }
}

TEST(MemoryByteStream, EveryTruncationFailsAsAPlainStreamDoes) {
    for (const std::int32_t version : {1, 2}) {
        PlainOutput full(version);
        zqcore::test::writeSample(full);
        for (std::size_t cut = 0; cut <= full.m_bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", " << cut << " bytes");
            const Bytes bytes(full.m_bytes.begin(), full.m_bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            PlainInput plain(bytes, version);
            zqMemoryByteInputStream memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            memory.m_version = version;
            const std::u16string expected = failureReadingSample(plain);
            EXPECT_EQ(failureReadingSample(memory), expected);
            EXPECT_EQ(memory.bytesRemaining(), plain.bytesRemaining()) << "the same bytes were passed over";
            EXPECT_EQ(expected.empty(), cut == full.m_bytes.size());
        }
    }
}

// ---- The bulk number coders against one call per value

// Each integer length boundary and each double form, repeated past the writers' 4 KB blocks.
const std::int32_t kIntegers[] = {0,     -16,    15,    -17,    16,     -128,    127,    -129,
                                  128,   -32768, 32767, -32769, 32768,  INT_MIN, INT_MAX, -1};
const double kDoubles[] = {0.0, -0.0, 1.0, -1.0, 0.5, NAN, INFINITY, 1e300};

template <class T, std::size_t N>
std::vector<T> repeated(const T (&values)[N], std::size_t times) {
    std::vector<T> all;
    for (std::size_t i = 0; i < times; ++i) {
        all.insert(all.end(), values, values + N);
    }
    return all;
}

Bytes singleInts(const std::vector<std::int32_t>& values) {
    PlainOutput out(2);
    for (const std::int32_t v : values) {
        out.writeInt(v);
    }
    return out.m_bytes;
}

Bytes singleDoubles(const std::vector<double>& values) {
    PlainOutput out(2);
    for (const double v : values) {
        out.writeDouble(v);
    }
    return out.m_bytes;
}

TEST(MemoryByteStream, BulkNumberWritersGiveTheBytesOfOneCallPerValue) {
    const std::vector<std::int32_t> integers = repeated(kIntegers, 1000);
    const std::vector<double> doubles = repeated(kDoubles, 1000);
    const auto intCount = static_cast<std::uint32_t>(integers.size());
    const auto doubleCount = static_cast<std::uint32_t>(doubles.size());

    PlainOutput plain(2);
    plain.writeInts(integers.data(), intCount).writeDoubles(doubles.data(), doubleCount);
    zqMemoryByteOutputStream own;
    own.writeInts(integers.data(), intCount).writeDoubles(doubles.data(), doubleCount);
    // A reused array with room for part of the data only.
    kestrel::Array<unsigned char> reused;
    reused.resize(7);
    zqMemoryByteOutputStream small(reused);
    small.writeInts(integers.data(), intCount).writeDoubles(doubles.data(), doubleCount);

    Bytes expected = singleInts(integers);
    const Bytes doubleBytes = singleDoubles(doubles);
    expected.insert(expected.end(), doubleBytes.begin(), doubleBytes.end());
    EXPECT_EQ(plain.m_bytes, expected);
    EXPECT_EQ(bytesOf(own.getBytes()), expected);
    EXPECT_EQ(bytesOf(reused), expected);
}

// Reads count values one call at a time or in one bulk call into a target filled with a marker;
// answers the failure's text, empty when all were read.
template <class T>
std::u16string readNumbers(kestrel::iByteInputStream& in, std::vector<T>& target, std::size_t count, bool bulk) {
    target.assign(count, T(77));
    try {
        if (bulk) {
            if constexpr (std::is_same_v<T, double>) {
                in.readDoubles(target.data(), static_cast<std::uint32_t>(count));
            } else {
                in.readInts(target.data(), static_cast<std::uint32_t>(count));
            }
        } else {
            for (T& value : target) {
                if constexpr (std::is_same_v<T, double>) {
                    in.readDouble(value);
                } else {
                    in.readInt(value);
                }
            }
        }
    } catch (const kestrel::Exception& e) {
        return messageOf(e);
    }
    return {};
}

// Compares values bit for bit, so that NaN equals itself.
template <class T>
void expectSameValues(const std::vector<T>& a, const std::vector<T>& b) {
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0);
}

// Every cut of the data, for a plain stream and for a memory stream: the same failure, the same
// values stored, the same bytes passed over. The whole data read back gives the values written.
template <class T>
void checkBulkReadsAtEveryCut(const Bytes& full, std::size_t count) {
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << cut << " of " << full.size() << " bytes");
        const Bytes bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        PlainInput single(bytes, 2);
        std::vector<T> expected;
        const std::u16string failure = readNumbers(single, expected, count, false);
        EXPECT_EQ(failure.empty(), cut == full.size());

        PlainInput plain(bytes, 2);
        std::vector<T> viaPlain;
        EXPECT_EQ(readNumbers(plain, viaPlain, count, true), failure);
        expectSameValues(viaPlain, expected);
        EXPECT_EQ(plain.bytesRemaining(), single.bytesRemaining());

        zqMemoryByteInputStream memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        std::vector<T> viaMemory;
        EXPECT_EQ(readNumbers(memory, viaMemory, count, true), failure);
        expectSameValues(viaMemory, expected);
        EXPECT_EQ(memory.bytesRemaining(), single.bytesRemaining());
    }
}

TEST(MemoryByteStream, BulkNumberReadersMatchOneCallPerValueAtEveryCut) {
    const std::vector<std::int32_t> integers = repeated(kIntegers, 2);
    checkBulkReadsAtEveryCut<std::int32_t>(singleInts(integers), integers.size());
    const std::vector<double> doubles = repeated(kDoubles, 2);
    checkBulkReadsAtEveryCut<double>(singleDoubles(doubles), doubles.size());

    // Read back whole, -0.0 is 0.0 and everything else as written.
    const Bytes bytes = singleDoubles(doubles);
    zqMemoryByteInputStream memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    std::vector<double> back;
    EXPECT_EQ(readNumbers(memory, back, doubles.size(), true), u"");
    std::vector<double> written = doubles;
    std::replace(written.begin(), written.end(), -0.0, 0.0);
    expectSameValues(back, written);
    const Bytes intBytes = singleInts(integers);
    zqMemoryByteInputStream intMemory(intBytes.data(), static_cast<std::uint32_t>(intBytes.size()));
    std::vector<std::int32_t> intBack;
    EXPECT_EQ(readNumbers(intMemory, intBack, integers.size(), true), u"");
    EXPECT_EQ(intBack, integers);
}

// A stream that cannot tell how much is left, so that arrays read it one element at a time.
class UnsizedInput : public PlainInput {
public:
    using PlainInput::PlainInput;
    std::int64_t bytesRemaining() const override { return kUnknownRemaining; }
};

template <class ArrayValueType>
std::u16string deserializeFrom(kestrel::iByteInputStream& in, ArrayValueType& value) {
    try {
        value.deserialize(in);
    } catch (const kestrel::Exception& e) {
        return messageOf(e);
    }
    return {};
}

// Large arrays read from a memory stream a block at a time; cut anywhere, they fail as a reading
// one element at a time does and keep the same elements.
template <class ArrayValueType, class T, std::size_t N>
void checkArrayValueAtCuts(const T (&table)[N]) {
    kestrel::Array<T> elements;
    for (std::size_t i = 0; i < 20000; ++i) {
        elements.add(table[i % N]);
    }
    const ArrayValueType value(elements);
    zqMemoryByteOutputStream out;
    value.serialize(out);
    const Bytes full = bytesOf(out.getBytes());
    for (const std::size_t cut : {full.size(), full.size() - 1, full.size() - 20, full.size() / 2, std::size_t{40}}) {
        SCOPED_TRACE(testing::Message() << cut << " of " << full.size() << " bytes");
        const Bytes bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        UnsizedInput single(bytes, out.m_version);
        ArrayValueType expected;
        const std::u16string failure = deserializeFrom(single, expected);
        EXPECT_EQ(failure.empty(), cut == full.size());
        zqMemoryByteInputStream memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        memory.m_version = out.m_version;
        ArrayValueType back;
        EXPECT_EQ(deserializeFrom(memory, back), failure);
        ASSERT_EQ(back.getSize(), expected.getSize());
        if (back.getSize() > 0) {
            EXPECT_EQ(std::memcmp(back.getBuffer(), expected.getBuffer(), back.getSize() * sizeof(T)), 0);
        }
    }
}

TEST(MemoryByteStream, NumberArrayValuesReadInBlocksFailAsOneElementAtATime) {
    checkArrayValueAtCuts<kestrel::IntegerArrayValue>(kIntegers);
    checkArrayValueAtCuts<kestrel::DoubleArrayValue>(kDoubles);
}

}  // namespace
