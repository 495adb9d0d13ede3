// Tests of the compact codings of kestrel::iByteOutputStream and kestrel::iByteInputStream.
#include "kestrel/ByteStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::Bytes;
using test::bytesOf;
using test::hexOf;
using test::messageOf;
using test::ArrayOutput;
using test::textOf;
using test::VectorInput;
using test::VectorOutput;
using test::WindowInput;

// ---- Integers

TEST(StreamCoding, IntegerBoundariesTakeTheShortestForm) {
    struct Row {
        std::int32_t value;
        const char* bytes;
        const char* proves;
    };
    const Row rows[] = {
        {0, "00", "zero is one byte"},
        {1, "04", "one byte holds the value shifted left by two"},
        {15, "3C", "largest one-byte value"},
        {-1, "FC", "negative one-byte values keep their two's complement"},
        {-16, "C0", "smallest one-byte value"},
        {16, "01 10", "just above the one-byte range takes marker 1"},
        {-17, "01 EF", "just below it too"},
        {127, "01 7F", "largest signed byte"},
        {-128, "01 80", "smallest signed byte"},
        {128, "02 80 00", "just above a byte takes marker 2, little-endian"},
        {-129, "02 7F FF", "just below a byte"},
        {32767, "02 FF 7F", "largest short"},
        {-32768, "02 00 80", "smallest short"},
        {32768, "03 00 80 00 00", "just above a short takes marker 3"},
        {-32769, "03 FF 7F FF FF", "just below a short"},
        {2147483647, "03 FF FF FF 7F", "largest int"},
        {-2147483647 - 1, "03 00 00 00 80", "smallest int"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorOutput out(2);
        out.writeInt(row.value);
        EXPECT_EQ(hexOf(out.m_bytes), row.bytes) << "writing " << row.value;

        VectorInput in(bytesOf(row.bytes), 2);
        std::int32_t read = 0;
        in.readInt(read);
        EXPECT_EQ(read, row.value);
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(StreamCoding, IntegerHeadersIgnoreTheirLowBits) {
    struct Row {
        unsigned char header;
        std::int32_t value;
        const char* proves;
    };
    const Row rows[] = {
        {0x80, -32, "the sign comes from the top bit"},
        {0x7C, 31, "the largest header that is no marker"},
        {0x05, 1, "low bits other than a marker are dropped"},
        {0xFF, -1, "all bits set"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorInput in({row.header}, 2);
        std::int32_t read = 0;
        in.readInt(read);
        EXPECT_EQ(read, row.value);
    }
}

// Integers read one at a time until the first failure, with its text (or "" when none failed).
std::pair<std::vector<std::int32_t>, std::u16string> integersOneByOne(iByteInputStream& in, std::size_t count) {
    std::vector<std::int32_t> values;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            std::int32_t value = 0;
            in.readInt(value);
            values.push_back(value);
        }
    } catch (const Exception& e) {
        return {values, messageOf(e)};
    }
    return {values, u""};
}

// Integers and booleans in turn, read one at a time from a window, equal those read through a
// stream without one: every header of the one-byte form, each marker with its value, and the
// stream cut at every byte, where the failure and the bytes left must be the same too.
TEST(StreamCoding, IntegersAndBooleansReadFromAWindowAreThoseReadThroughTheStream) {
    Bytes bytes;
    for (int header = 0; header < 256; ++header) {
        bytes.push_back(static_cast<unsigned char>(header));
        bytes.push_back(static_cast<unsigned char>(255 - header));
    }
    for (const char* form : {"01 80", "02 7F FF", "03 00 00 00 80", "00"}) {
        const Bytes more = bytesOf(form);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    // Values read, the failure's text and the bytes left, with the integers and booleans taking
    // turns until the data ends.
    const auto outcome = [](iByteInputStream& in) {
        std::string read;
        std::u16string message;
        try {
            for (bool integer = true;; integer = !integer) {
                std::int32_t value = 7;
                bool flag = false;
                if (integer) {
                    in.readInt(value);
                    read += std::to_string(value) + " ";
                } else {
                    in.readBool(flag);
                    read += flag ? "t " : "f ";
                }
            }
        } catch (const Exception& e) {
            message = messageOf(e);
        }
        return std::make_tuple(read, message, in.bytesRemaining());
    };
    for (std::size_t cut = 0; cut <= 12; ++cut) {
        SCOPED_TRACE(testing::Message() << cut << " bytes cut off");
        const Bytes kept(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
        VectorInput plain(kept, 2);
        WindowInput window(kept, 2);
        EXPECT_EQ(outcome(window), outcome(plain));
    }
}

// As integersOneByOne through the bulk reader, which fills its slots as it goes.
std::pair<std::vector<std::int32_t>, std::u16string> integersInBulk(iByteInputStream& in, std::size_t count) {
    constexpr std::int32_t kUnread = 0x5A5A5A5A;
    std::vector<std::int32_t> slots(count, kUnread);
    std::u16string failure;
    try {
        in.readInts(slots.data(), static_cast<std::uint32_t>(count));
    } catch (const Exception& e) {
        failure = messageOf(e);
    }
    const auto read = failure.empty() ? slots.end() : std::find(slots.begin(), slots.end(), kUnread);
    return {std::vector<std::int32_t>(slots.begin(), read), failure};
}

// Runs check with the bulk integer coders held to sixteen values a step, then with them thirty-two
// a step where the processor has those; they are left in their usual form. check is told the bytes
// a step looks at.
void underEachIntegerCoder(const std::function<void(std::size_t)>& check) {
    for (const bool wide : {false, true}) {
        if (useWideIntegerCoders(wide) != wide) {
            continue;
        }
        SCOPED_TRACE(wide ? "thirty-two values a step" : "sixteen values a step");
        check(wide ? 64 : 32);
    }
    useWideIntegerCoders(true);
}

// The bulk writes of values, straight into the bytes whatever their room and through a stream,
// equal writeInt's one at a time; and the bulk reads of those bytes, from windows that end after
// them, inside the last of them and as far back as `cuts` bytes, equal readInt's.
void expectBulkIntegersAsOneAtATime(const std::vector<std::int32_t>& values, std::size_t cuts) {
    VectorOutput each(2);
    for (const std::int32_t value : values) {
        each.writeInt(value);
    }
    for (const std::uint32_t room : {0u, 9u, 64u, 100000u}) {
        ArrayOutput direct(2, room);
        direct.writeInts(values.data(), static_cast<std::uint32_t>(values.size()));
        EXPECT_EQ(hexOf(direct.bytes()), hexOf(each.m_bytes)) << "room " << room;
    }
    VectorOutput through(2);
    through.writeInts(values.data(), static_cast<std::uint32_t>(values.size()));
    EXPECT_EQ(hexOf(through.m_bytes), hexOf(each.m_bytes));

    const Bytes& bytes = each.m_bytes;
    for (std::size_t cut = 0; cut <= cuts && cut <= bytes.size(); ++cut) {
        const Bytes window(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
        SCOPED_TRACE(testing::Message() << cut << " bytes cut off");
        VectorInput plain(window, 2);
        WindowInput bulk(window, 2);
        const auto expected = integersOneByOne(plain, values.size());
        EXPECT_EQ(integersInBulk(bulk, values.size()), expected);
        if (cut == 0) {
            EXPECT_EQ(expected.first, values);
        }
    }
}

TEST(StreamCoding, BulkIntegersAreThoseOfOneAtATimeInRunsOfEveryForm) {
    // One value of each form, at both ends of its range.
    const std::int32_t oneByte[] = {0, 15, -16, 7};
    const std::int32_t withByte[] = {16, -17, 127, -128, 99};
    const std::int32_t wider[] = {128, -129, 32767, -32768, 32768, INT32_MIN, INT32_MAX};
    const auto run = [](const std::int32_t* forms, std::size_t kinds, std::size_t length, std::size_t shift) {
        std::vector<std::int32_t> values;
        for (std::size_t i = 0; i < length; ++i) {
            values.push_back(forms[(i + shift) % kinds]);
        }
        return values;
    };
    struct Row {
        std::vector<std::int32_t> values;
        const char* proves;
    };
    std::vector<Row> rows;
    // Runs of one form about the thirty-two, sixteen and eight that go at once, and runs of one form
    // that break off.
    for (const std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 40u, 63u, 64u, 65u}) {
        rows.push_back({run(oneByte, 4, length, 0), "a run of one-byte forms"});
        rows.push_back({run(withByte, 5, length, 0), "a run of forms with a byte"});
        rows.push_back({run(wider, 4, length, 0), "a run of forms of a short"});
        rows.push_back({run(wider + 4, 3, length, 0), "a run of forms of an int"});
        for (const std::int32_t other : {wider[0], wider[5], oneByte[1], withByte[1]}) {
            for (const std::size_t at : {std::size_t{0}, length / 2, std::min<std::size_t>(length - 1, 8), length - 1}) {
                std::vector<std::int32_t> one = run(oneByte, 4, length, 1);
                one[at] = other;
                rows.push_back({one, "a one-byte run broken by another form"});
                std::vector<std::int32_t> two = run(withByte, 5, length, 2);
                two[at] = other;
                rows.push_back({two, "a run with a byte broken by another form"});
            }
        }
    }
    // Runs of each form in turn, as a column of small counts holds them, and every form at random.
    std::vector<std::int32_t> turns;
    for (std::int32_t i = 0; i < 1000; ++i) {
        turns.push_back(i % 100);
    }
    rows.push_back({turns, "runs of sixteen one-byte forms between runs of 84 with a byte"});
    std::vector<std::int32_t> mixed;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t pick = (seed >> 8) % 16;
        mixed.push_back(pick < 4 ? oneByte[pick] : pick < 9 ? withByte[pick - 4] : wider[pick - 9]);
    }
    rows.push_back({mixed, "every form at random"});

    underEachIntegerCoder([&](std::size_t looksAt) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.proves << ", " << row.values.size() << " values");
            expectBulkIntegersAsOneAtATime(row.values, looksAt + 8);
        }
    });
}

TEST(StreamCoding, BulkIntegerReadsTakeTheFormsOtherWritersMake) {
    // Every header but a marker is a one-byte form, whatever its low bits; a form with a byte may hold
    // what one byte would, markers among them.
    struct Row {
        const char* bytes;
        std::vector<std::int32_t> values;
        const char* proves;
    };
    const Row rows[] = {
        {"01 01 01 02 01 03 01 00 01 FF 01 04 01 10 01 80", {1, 2, 3, 0, -1, 4, 16, -128}, "markers as the byte of a form"},
        {"05 FF 7D 06 07 80 00 FD", {1, -1, 31, 1, 1, -32, 0, -1}, "headers with low bits set"},
        {"01 05 01 01 01 02 01 03 01 00 01 FF 01 04 01 10 03 07 00 00 00", {5, 1, 2, 3, 0, -1, 4, 16, 7},
         "a run with a byte followed by a longer form"},
        {"04 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 04", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         "a run with a byte that starts one byte on"},
    };
    underEachIntegerCoder([&](std::size_t) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.proves);
            // The row once and eight times over, so that runs of sixteen and of thirty-two meet
            // its forms; then bytes after the values, so that a window of sixty-four reaches them.
            for (const int times : {1, 8}) {
                Bytes bytes;
                std::vector<std::int32_t> values;
                for (int i = 0; i < times; ++i) {
                    const Bytes once = bytesOf(row.bytes);
                    bytes.insert(bytes.end(), once.begin(), once.end());
                    values.insert(values.end(), row.values.begin(), row.values.end());
                }
                bytes.insert(bytes.end(), 64, 0x01);
                WindowInput bulk(bytes, 2);
                EXPECT_EQ(integersInBulk(bulk, values.size()), std::make_pair(values, std::u16string())) << times << " times";
            }
        }
    });
}

TEST(StreamCoding, BulkIntegersInRandomRunsAreThoseOfOneAtATime) {
    // Runs of random length of one form, their values at the ends of its range or anywhere in it,
    // now and then a single value of another form: whichever step the coders take, the bytes are
    // writeInt's and read back as readInt reads them.
    struct Range {
        std::int32_t least;
        std::int32_t greatest;
    };
    const Range forms[] = {{-16, 15}, {-128, -17}, {16, 127}, {-32768, -129}, {128, 32767}, {INT32_MIN, -32769}, {32768, INT32_MAX}};
    std::uint32_t seed = 20240601;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const auto valueOf = [&next](const Range& range) {
        switch (next(4)) {
        case 0:
            return range.least;
        case 1:
            return range.greatest;
        default:
            return static_cast<std::int32_t>(range.least + static_cast<std::int64_t>(next(1u << 24)) *
                                                               (static_cast<std::int64_t>(range.greatest) - range.least) / ((1 << 24) - 1));
        }
    };
    underEachIntegerCoder([&](std::size_t looksAt) {
        for (int sample = 0; sample < 40; ++sample) {
            std::vector<std::int32_t> values;
            while (values.size() < 400) {
                // Mostly the two short forms, which the runs are for.
                const Range& range = forms[next(8) < 6 ? next(3) : next(7)];
                for (std::uint32_t length = 1 + next(80); length > 0; --length) {
                    values.push_back(valueOf(range));
                }
            }
            SCOPED_TRACE(testing::Message() << "sample " << sample);
            expectBulkIntegersAsOneAtATime(values, looksAt + 8);
        }
    });
}

// ---- Doubles

TEST(StreamCoding, DoublesTakeTheShortestForm) {
    const double na = std::bit_cast<double>(std::uint64_t{0x7FF80000000007A2});
    struct Row {
        double value;
        const char* bytes;
        double readBack;
        const char* proves;
    };
    const Row rows[] = {
        {0.0, "00", 0.0, "zero is one byte"},
        {-0.0, "00", 0.0, "negative zero equals zero, and reads back as +0.0"},
        {1.0, "01", 1.0, "one is one byte"},
        {2.5, "02 00 00 00 00 00 00 04 40", 2.5, "anything else: marker 2 and the little-endian bits"},
        {-1.0, "02 00 00 00 00 00 00 F0 BF", -1.0, "minus one is not special"},
        {na, "02 A2 07 00 00 00 00 F8 7F", na, "NaN keeps its payload bits"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorOutput out(2);
        out.writeDouble(row.value);
        EXPECT_EQ(hexOf(out.m_bytes), row.bytes);

        VectorInput in(bytesOf(row.bytes), 2);
        double read = 7.0;
        in.readDouble(read);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(row.readBack));
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(StreamCoding, AnyOtherDoubleMarkerIsFollowedByTheValue) {
    VectorInput in(bytesOf("07 00 00 00 00 00 00 04 40"), 2);
    double read = 0.0;
    in.readDouble(read);
    EXPECT_EQ(read, 2.5);
    EXPECT_TRUE(in.atEnd());
}

// ---- Texts

TEST(StreamCoding, WideTextsFollowTheStreamVersion) {
    struct Row {
        const char16_t* text;
        std::int32_t version;
        const char* bytes;
        const char* proves;
    };
    const Row rows[] = {
        {nullptr, 1, "00", "a null string is the count 0"},
        {nullptr, 0, "00", "and needs no known version"},
        {u"", 2, "04", "an empty string is the count 1"},
        {u"", 0, "04", "and needs no known version either"},
        {u"A\u00E9\u20AC", 1, "10 41 00 E9 00 AC 20", "version 1: UTF-16LE units"},
        {u"A\u00E9\u20AC", 2, "10 41 C3 A9 E2 82 AC", "version 2: one, two and three bytes per unit"},
        {u"A\u00E9\u20AC", 5, "10 41 C3 A9 E2 82 AC", "later versions code texts as version 2"},
        {u"\U0001F600", 1, "0C 3D D8 00 DE", "a surrogate pair is two units"},
        {u"\U0001F600", 2, "0C ED A0 BD ED B8 80", "each surrogate is its own three-byte sequence"},
        {u"\u07FF\u0800\u007F\u0080", 2, "14 DF BF E0 A0 80 7F C2 80", "the UTF-8 length boundaries"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorOutput fromString(row.version);
        fromString.writeString(WideString(row.text));
        EXPECT_EQ(hexOf(fromString.m_bytes), row.bytes);
        VectorOutput fromCText(row.version);
        fromCText.writeString(row.text);
        EXPECT_EQ(hexOf(fromCText.m_bytes), row.bytes) << "a C text writes what a string holding it writes";

        VectorInput in(bytesOf(row.bytes), row.version);
        WideString read(u"previous");
        in.readString(read);
        EXPECT_EQ(read.isNull(), row.text == nullptr);
        EXPECT_EQ(std::u16string(read.isNull() ? u"" : read.c_str()), std::u16string(row.text ? row.text : u""));
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(StreamCoding, NarrowTextsAreBytesInEveryVersion) {
    struct Row {
        const char* text;
        std::int32_t version;
        const char* bytes;
        const char* proves;
    };
    const Row rows[] = {
        {nullptr, 2, "00", "a null string is the count 0"},
        {"", 2, "04", "an empty string is the count 1"},
        {"ab", 0, "0C 61 62", "the version plays no part"},
        {"\xC3\xA9", 1, "0C C3 A9", "bytes go as they are, even in the UTF-16 version"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorOutput fromString(row.version);
        fromString.writeString(NarrowString(row.text));
        EXPECT_EQ(hexOf(fromString.m_bytes), row.bytes);
        VectorOutput fromCText(row.version);
        fromCText.writeString(row.text);
        EXPECT_EQ(hexOf(fromCText.m_bytes), row.bytes);

        VectorInput in(bytesOf(row.bytes), row.version);
        NarrowString read("previous");
        in.readString(read);
        EXPECT_EQ(read.isNull(), row.text == nullptr);
        EXPECT_EQ(std::string(read.isNull() ? "" : read.c_str()), std::string(row.text ? row.text : ""));
        EXPECT_TRUE(in.atEnd());
    }
}

// A zero unit is text like any other: the count read is the length kept, so the text is written
// back whole rather than cut at the zero.
TEST(StreamCoding, TextsHoldingAZeroUnitKeepTheirCountedLength) {
    struct Row {
        const char* bytes;
        std::int32_t version;  // 0 stands for a narrow text
        const char* proves;
    };
    const Row rows[] = {
        {"10 61 00 00 00 62 00", 1, "wide version 1"},
        {"10 61 00 62", 2, "wide version 2"},
        {"10 61 00 62", 0, "narrow"},
        {"0C 00 00", 2, "wide, only zero units"},
        {"0C 00 00", 0, "narrow, only zero bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const Bytes bytes = bytesOf(row.bytes);
        const std::uint32_t length = (bytes[0] >> 2) - 1;
        VectorInput in(bytes, std::max(row.version, 1));
        VectorOutput out(std::max(row.version, 1));
        if (row.version == 0) {
            NarrowString text("previous");
            in.readString(text);
            EXPECT_EQ(text.getLength(), length);
            EXPECT_EQ(std::string(text.c_str(), text.getLength()),
                      std::string(reinterpret_cast<const char*>(&bytes[1]), length));
            out.writeString(text);
        } else {
            WideString text(u"previous");
            in.readString(text);
            EXPECT_EQ(text.getLength(), length);
            EXPECT_EQ(text.c_str()[length], u'\0') << "terminated after the last unit";
            out.writeString(text);
        }
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(hexOf(out.m_bytes), row.bytes);
    }
    // The units themselves, for the wide forms.
    for (const std::int32_t version : {1, 2}) {
        VectorInput in(bytesOf(version == 1 ? "10 61 00 00 00 62 00" : "10 61 00 62"), version);
        WideString text;
        in.readString(text);
        EXPECT_EQ(std::u16string(text.c_str(), text.getLength()), std::u16string(u"a\0b", 3)) << "version " << version;
    }
}

TEST(StreamCoding, AnEmptyNarrowTextReadsAsNullIntoAStringWithoutBuffer) {
    NarrowString fresh;
    VectorInput(bytesOf("04"), 2).readString(fresh);
    EXPECT_TRUE(fresh.isNull());

    NarrowString holding("abc");
    VectorInput(bytesOf("04"), 2).readString(holding);
    EXPECT_FALSE(holding.isNull());
    EXPECT_EQ(holding.getLength(), 0u);
}

TEST(StreamCoding, ForeignFourByteSequencesBecomeSurrogatePairs) {
    struct Row {
        const char* bytes;
        const char16_t* text;
        const char* proves;
    };
    const Row rows[] = {
        {"0C F0 9F 98 80", u"\U0001F600", "one sequence gives both counted units"},
        {"14 41 F0 9F 98 80 42", u"A\U0001F600B", "units before and after stay in place"},
        {"0C F4 8F BF BF", u"\U0010FFFF", "the last code point"},
        {"0C F0 90 80 80", u"\U00010000", "the first code point beyond the basic plane"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorInput in(bytesOf(row.bytes), 2);
        WideString read;
        in.readString(read);
        EXPECT_EQ(std::u16string(read.c_str()), std::u16string(row.text));
        EXPECT_TRUE(in.atEnd());
    }
}

// Memory streams code texts in place; what they write and read, and how they fail, must be what
// any other stream writes and reads.
TEST(StreamCoding, MemoryStreamsCodeTextsAsOtherStreamsDo) {
    std::u16string longText;
    for (int i = 0; i < 300; ++i) {
        longText += static_cast<char16_t>(u"a\u00E9\u20AC\U0001F600"[i % 5]);
    }
    const char16_t* const texts[] = {nullptr, u"", u"Name", u"r\u00E9sum\u00E9", u"\u20AC 12", u"\U0001F600",
                                     u"\u07FF\u0800\u007F\u0080", u"abcdefgh\u00E9", u"abcdefghijklmnopq\u20AC",
                                     longText.c_str()};
    for (const std::int32_t version : {1, 2}) {
        // No room, room for part of the texts, room for them all.
        for (const std::uint32_t room : {0u, 9u, 4096u}) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", room " << room);
            VectorOutput expected(version);
            ArrayOutput out(version, room);
            for (const char16_t* text : texts) {
                expected.writeString(text).writeString(WideString(text));
                out.writeString(text).writeString(WideString(text));
            }
            EXPECT_EQ(hexOf(out.bytes()), hexOf(expected.m_bytes));
        }
    }

    struct Row {
        const char* bytes;
        std::int32_t version;
        const char* proves;
    };
    const Row rows[] = {
        {"10 41 C3 A9 E2 82 AC", 2, "one, two and three bytes per unit"},
        {"0C ED A0 BD ED B8 80", 2, "surrogates as their own sequences"},
        {"14 41 F0 9F 98 80 42", 2, "a foreign four-byte sequence"},
        {"01 0A 41 42 43 44", 2, "a count in its two-byte form"},
        {"10 41 00 E9 00 AC 20", 1, "version 1 units"},
        {"01", 2, "a count cut short"},
        {"0C 61", 2, "a unit missing"},
        {"10 41 E2 82", 2, "a three-byte sequence cut short by the end"},
        {"0C C3 41", 2, "a two-byte sequence that the count ends inside"},
        {"08 80", 2, "a continuation lead"},
        {"0C F4 90 80 80", 2, "a four-byte sequence beyond U+10FFFF"},
        {"08 F0 9F 98 80", 2, "a pair where the count leaves room for one unit"},
        {"10 41 42", 2, "units run out"},
        {"0C 41 00 42", 1, "half a version 1 unit"},
        {"28 61 62 63 64 65 66 67 68 C3 A9", 2, "eight ASCII bytes at once, then a two-byte unit"},
        {"24 61 62 63 64 65 66 67 C3 A9", 2, "a run of eight bytes that holds a lead byte"},
        {"2C 61 62 63 64 65 66 67 68 69 6A 6B 6C", 2, "the count ends after a run of eight"},
        {"4C 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70", 2, "two runs of eight, the text cut short"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // The text read, or the units kept and the message; then what is left of the stream.
        const auto outcome = [&](iByteInputStream& in) {
            WideString text(u"a longer previous text");
            std::u16string message;
            try {
                in.readString(text);
            } catch (const Exception& e) {
                message = messageOf(e);
            }
            return textOf(text) + u"|" + message + u"|" + std::u16string(in.bytesRemaining(), u'.');
        };
        VectorInput plain(bytesOf(row.bytes), row.version);
        WindowInput window(bytesOf(row.bytes), row.version);
        EXPECT_EQ(outcome(window), outcome(plain));
    }
}

// ---- Texts read whole from a window and written straight into a memory stream's bytes

// Everything a wide-text read leaves: the units (zero units included) or null, the message of a
// failure, and how many bytes the stream still holds.
std::u16string wideOutcome(iByteInputStream& in, WideString& text) {
    std::u16string message;
    try {
        in.readString(text);
    } catch (const Exception& e) {
        message = messageOf(e);
    }
    const std::u16string units = text.isNull() ? u"(null)" : std::u16string(text.c_str(), text.getLength());
    EXPECT_TRUE(text.isNull() || text.c_str()[text.getLength()] == 0) << "terminated after its last unit";
    return units + u"|" + message + u"|" + std::u16string(in.bytesRemaining(), u'.');
}

// A text of `units` units (the count's forms and the eight-unit runs show with length), every
// eighth of them beyond ASCII when mixed.
std::u16string textOfUnits(std::uint32_t units, bool mixed) {
    std::u16string text;
    for (std::uint32_t i = 0; i < units; ++i) {
        text += mixed && i % 8 == 7 ? static_cast<char16_t>(0x100 + i % 0x700) : static_cast<char16_t>(u'a' + i % 26);
    }
    return text;
}

// Targets of each kind: none yet, a short buffer that has to grow, a roomy buffer holding more units
// than most texts, whose units past the read ones the read must not show.
WideString targetOfKind(int kind) {
    if (kind == 0) {
        return WideString();
    }
    return WideString(kind == 1 ? u"ab" : u"a longer previous text of forty units ...");
}

TEST(StreamCoding, WindowReadsEqualPlainReadsWhereverTheWindowEnds) {
    // What the writer makes: ASCII of lengths about the eight-byte runs, two- and three-byte units in
    // and across them, surrogates as their own sequences, zero units.
    const std::u16string written[] = {
        u"",
        u"x",
        u"Name",
        u"abcdefg",
        u"abcdefgh",
        u"abcdefghi",
        u"Temperature",
        u"abcdefghijklmnop",
        u"abcdefghijklmnopq",
        u"r\u00E9sum\u00E9",
        u"\u20AC 12",
        u"abcdefg\u00E9",
        u"\u00E9abcdefgh",
        u"abcdefgh\u20ACabcdefgh",
        u"\u07FF\u0800\u007F\u0080\uFFFF",
        u"\U0001F600",
        std::u16string(u"a\0b\0\0\0\0\0\0\0c", 11),
        textOfUnits(40, true),
    };
    std::vector<Bytes> streams;
    for (const std::u16string& text : written) {
        VectorOutput out(2);
        out.writeString(WideString(text.c_str()));
        // A zero unit ends the C text: the units go as a counted text instead.
        if (text.find(u'\0') != std::u16string::npos) {
            out.m_bytes.clear();
            out.writeInt(static_cast<std::int32_t>(text.size() + 1));
            for (const char16_t unit : text) {
                out.writeUnsignedChar(static_cast<unsigned char>(unit));
            }
        }
        streams.push_back(out.m_bytes);
    }
    // Foreign bytes: four-byte sequences (whole, split, beyond U+10FFFF, overrunning the count),
    // leads that start nothing, sequences the count ends inside, continuation bytes as leads.
    for (const char* hex : {"0C F0 9F 98 80", "14 41 F0 9F 98 80 42", "08 F0 9F 98 80", "0C F4 90 80 80",
                            "2C 61 62 63 64 65 66 67 68 69 F0 9F 98 80", "08 80", "08 F8 88 80 80 80", "08 FE",
                            "0C C3 41", "10 41 E2 82 41 41", "28 61 62 63 64 65 66 67 68 BF", "FC", "03 FF FF FF FF"}) {
        streams.push_back(bytesOf(hex));
    }
    // After each text come bytes that look like the start of multi-byte units, so that the eight
    // bytes a run takes in at once reach past the text into bytes that are not its own.
    const Bytes after = bytesOf("C3 A9 E2 82 AC FF 80 41 42 43");
    for (const Bytes& text : streams) {
        Bytes whole = bytesOf("0C 70 71");  // a text before, so that the window does not start at 0
        whole.insert(whole.end(), text.begin(), text.end());
        whole.insert(whole.end(), after.begin(), after.end());
        for (std::size_t end = 0; end <= whole.size(); ++end) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(end));
            for (int kind = 0; kind < 3; ++kind) {
                SCOPED_TRACE(testing::Message() << hexOf(cut) << ", target " << kind);
                VectorInput plain(cut, 2);
                WindowInput window(cut, 2);
                WideString fromPlain = targetOfKind(kind);
                WideString fromWindow = targetOfKind(kind);
                const std::u16string first = wideOutcome(plain, fromPlain);
                EXPECT_EQ(wideOutcome(window, fromWindow), first);
                EXPECT_EQ(wideOutcome(window, fromWindow), wideOutcome(plain, fromPlain));
            }
        }
    }
}

TEST(StreamCoding, WindowReadsTakeEveryFormOfTheCount) {
    struct Row {
        const char* bytes;
        const char* proves;
    };
    const Row rows[] = {
        {"01 0C 61 62", "a count in the two-byte form where one byte would do"},
        {"02 0C 00 61 62", "in the three-byte form"},
        {"03 0C 00 00 00 61 62", "in the five-byte form"},
        {"01 01", "an empty text in a longer form"},
        {"03 00 00 00 00", "a null text in the longest form"},
        {"01 FF", "a negative count in the two-byte form"},
        {"02 00 80 61", "the smallest short as a count"},
        {"03 00 00 00 80", "the smallest int as a count"},
        {"03 FF FF FF 7F 61 62", "the largest count, the text cut short"},
        {"01", "a two-byte count cut short"},
        {"02 0C", "a three-byte count cut short"},
        {"03 0C 00 00", "a five-byte count cut short"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorInput plain(bytesOf(row.bytes), 2);
        WindowInput window(bytesOf(row.bytes), 2);
        WideString fromPlain(u"previous");
        WideString fromWindow(u"previous");
        EXPECT_EQ(wideOutcome(window, fromWindow), wideOutcome(plain, fromPlain));
    }
    // Texts whose counts take each form, written straight into the bytes and read back from a window.
    for (const std::uint32_t units : {14u, 15u, 126u, 127u, 32766u, 32767u, 70000u}) {
        for (const bool mixed : {false, true}) {
            SCOPED_TRACE(testing::Message() << units << " units, mixed " << mixed);
            const std::u16string text = textOfUnits(units, mixed);
            VectorOutput expected(2);
            expected.writeString(text.c_str());
            ArrayOutput out(2, 4 * units + 16);
            out.writeString(text.c_str());
            ASSERT_EQ(out.bytes(), expected.m_bytes);
            WindowInput window(out.bytes(), 2);
            WideString read(u"x");
            window.readString(read);
            EXPECT_EQ(std::u16string(read.c_str(), read.getLength()), text);
            EXPECT_EQ(window.bytesRemaining(), 0);
        }
    }
}

// A stream over a caller's array that it appends to itself, as a memory stream does.
class CallersArrayOutput : public iByteOutputStream {
public:
    explicit CallersArrayOutput(Array<unsigned char>& bytes) : m_bytes(bytes) {
        m_version = 2;
        m_directBytes = &m_bytes;
    }
    void write(const void* data, std::uint32_t count) override {
        m_bytes.append(static_cast<const unsigned char*>(data), count);
    }

private:
    Array<unsigned char>& m_bytes;
};

TEST(StreamCoding, TextsWrittenStraightIntoTheBytesAreThoseOfAnyStream) {
    // Units about the ASCII boundary and units whose low byte alone would pass for ASCII, at every
    // place of texts of one to seventeen units, so that each falls in each group of four the writer
    // packs and among the last units after them; the reads take them in runs of eight.
    const char16_t specials[] = {0x0000, 0x007F, 0x0080, 0x00FF, 0x0100, 0x0141,
                                 0x07FF, 0x0800, 0x7F41, 0xD83D, 0xFFFF};
    for (std::uint32_t length = 1; length <= 17; ++length) {
        for (std::uint32_t at = 0; at < length; ++at) {
            for (const char16_t special : specials) {
                std::u16string text = textOfUnits(length, false);
                text[at] = special;
                SCOPED_TRACE(testing::Message() << "length " << length << ", unit " << std::hex << int{special}
                                                << " at " << std::dec << at);
                WideString source;
                source.reserve(length, true);
                std::copy(text.begin(), text.end(), source.getBuffer());
                source.setLength(length);
                VectorOutput expected(2);
                expected.writeString(source);
                // Room for the longest form exactly, one byte short of it, and plenty.
                for (const std::uint32_t room : {3 * length + 4, 3 * length + 5, 4096u}) {
                    ArrayOutput out(2, room);
                    out.writeString(source);
                    EXPECT_EQ(hexOf(out.bytes()), hexOf(expected.m_bytes)) << "room " << room;
                }
                WindowInput window(expected.m_bytes, 2);
                WideString read;
                window.readString(read);
                EXPECT_EQ(std::u16string(read.c_str(), read.getLength()), text);
            }
        }
    }
    // The array's slots past what was written keep their zeros: a later growth of the array shows
    // nothing of a text.
    Array<unsigned char> bytes;
    bytes.reserve(64, true);
    CallersArrayOutput out(bytes);
    out.writeString(u"r\u00E9sum\u00E9").writeString(u"Temperature").writeString(u"\u20AC 12");
    const std::uint32_t written = bytes.getSize();
    bytes.resize(bytes.getCapacity());
    for (std::uint32_t i = written; i < bytes.getSize(); ++i) {
        EXPECT_EQ(bytes[i], 0) << "slot " << i << " after " << written << " written bytes";
    }
}

TEST(StreamCoding, TextReadsFailCleanlyAtEachAllocationAsPlainReadsDo) {
    VectorOutput out(2);
    out.writeString(textOfUnits(40, true).c_str()).writeString(u"Name").writeString(textOfUnits(300, false).c_str());
    const Bytes bytes = out.m_bytes;
    // Each pass reads the texts through a plain stream and through a window with the same allocation
    // failing: both fail the same way and leave the same target and stream behind.
    const std::uint64_t allocations = test::failEachAllocation([&](test::FailingRun& run) {
        const auto outcome = [&](iByteInputStream& in) {
            WideString text(u"ab");
            // Room made before, so that only the reads allocate while the failure is armed.
            std::u16string seen;
            seen.reserve(1024);
            run([&] {
                for (int i = 0; i < 3; ++i) {
                    in.readString(text);
                    seen.append(text.c_str(), text.getLength()).append(u",");
                }
            });
            return seen + u"#" + textOf(text) + u"#" + std::u16string(in.bytesRemaining(), u'.');
        };
        VectorInput plain(bytes, 2);
        WindowInput window(bytes, 2);
        const std::u16string fromPlain = outcome(plain);
        EXPECT_EQ(outcome(window), fromPlain) << "failing allocation " << run.n();
    });
    EXPECT_GE(allocations, 2u) << "the long texts allocate";
}

// ---- Short texts coded in the caller
//
// Texts of up to fourteen units take a one-byte count, and with it fit in sixteen bytes: the stream
// header codes them in the caller, ASCII sixteen units at a time and the others unit by unit. What
// it writes and reads, wherever the room or the window ends, must be what any other stream does.

// The units of a text in hexadecimal, for the failure messages of the long tables below.
std::string unitsOf(const std::u16string& text) {
    std::string hex;
    char digits[8];
    for (const char16_t unit : text) {
        std::snprintf(digits, sizeof digits, hex.empty() ? "%04X" : " %04X", static_cast<unsigned>(unit));
        hex += digits;
    }
    return hex;
}

// ASCII texts of 1 to 16 units (the short form ends at 14) and each of them with one unit of each
// kind at each place (or, for the reads, at the places next to the text's ends and in its middle):
// the ASCII edges, units whose low byte alone would pass for ASCII, two- and three-byte units,
// surrogates, zero units; then texts with several units beyond ASCII.
std::vector<std::u16string> textsAboutTheShortForm(bool everywhere) {
    const std::vector<char16_t> specials =
        everywhere ? std::vector<char16_t>{0x0000, 0x007F, 0x0080, 0x00E9, 0x00FF, 0x0100, 0x07FF,
                                           0x0800, 0x20AC, 0x7F80, 0x8000, 0xD83D, 0xFFFF}
                   : std::vector<char16_t>{0x0000, 0x007F, 0x0080, 0x07FF, 0x0800, 0xFFFF};
    std::vector<std::u16string> texts;
    for (std::uint32_t length = 1; length <= 16; ++length) {
        const std::u16string ascii = textOfUnits(length, false);
        texts.push_back(ascii);
        for (std::uint32_t at = 0; at < length; ++at) {
            if (!everywhere && at > 1 && at != length / 2 && at + 2 < length) {
                continue;
            }
            for (const char16_t special : specials) {
                std::u16string text = ascii;
                text[at] = special;
                texts.push_back(text);
            }
        }
    }
    texts.push_back(u"r\u00E9sum\u00E9");
    texts.push_back(u"\u20AC 12");
    texts.push_back(std::u16string(14, u'\u00E9'));
    texts.push_back(std::u16string(14, u'\u20AC'));
    texts.push_back(u"\U0001F600\U0001F600abc\U0001F600");
    return texts;
}

// The text in a string whose buffer holds units beyond ASCII after it, as a string that held a
// longer text does, so that a coder that looked past the text's end would show them. Counted or
// to be counted when asked.
WideString sourceOf(const std::u16string& text, bool counted) {
    WideString source;
    source.reserve(std::max<std::uint32_t>(static_cast<std::uint32_t>(text.size()), 15), true);
    std::fill(source.getBuffer(), source.getBuffer() + source.getCapacity(), u'\u00E9');
    std::copy(text.begin(), text.end(), source.getBuffer());
    source.setLength(static_cast<std::uint32_t>(text.size()));
    if (!counted) {
        source.resetLength();
    }
    return source;
}

TEST(StreamCoding, ShortTextsWrittenInTheCallerAreThoseOfAnyStreamWhateverTheRoom) {
    for (const std::u16string& text : textsAboutTheShortForm(true)) {
        const auto units = static_cast<std::uint32_t>(text.size());
        // A text with a zero unit is one only when its length is stated.
        for (const bool counted : {true, false}) {
            if (!counted && text.find(u'\0') != std::u16string::npos) {
                continue;
            }
            VectorOutput expected(2);
            expected.writeString(sourceOf(text, counted)).writeString(WideString(u"xyz"));
            // No room, less and more than the sixteen bytes of a block, about the longest form of the
            // text (three bytes a unit and the count), about the room the caller's coding asks, plenty.
            for (const std::uint32_t room : {0u, 15u, 16u, 17u, 3 * units, 3 * units + 1, 3 * units + 2,
                                             streamtext::kShortRoom - 1, streamtext::kShortRoom, 4096u}) {
                Array<unsigned char> bytes;
                bytes.reserve(room, true);
                CallersArrayOutput out(bytes);
                out.writeString(sourceOf(text, counted)).writeString(WideString(u"xyz"));
                const Bytes written = bytes.getSize() == 0 ? Bytes() : Bytes(&bytes[0], &bytes[0] + bytes.getSize());
                EXPECT_EQ(hexOf(written), hexOf(expected.m_bytes))
                    << "units " << unitsOf(text) << ", counted " << counted << ", room " << room;
                // The slots past what was written keep their zeros: a later growth shows nothing of a text.
                const std::uint32_t size = bytes.getSize();
                bytes.resize(bytes.getCapacity());
                for (std::uint32_t i = size; i < bytes.getSize(); ++i) {
                    if (bytes[i] != 0) {
                        ADD_FAILURE() << "units " << unitsOf(text) << ", room " << room << ": slot " << i << " after "
                                      << size << " written bytes holds " << int{bytes[i]};
                        break;
                    }
                }
            }
        }
    }
}

TEST(StreamCoding, ShortTextsWrittenInTheCallerLeaveOutTheAsciiTheirBufferHoldsAfterThem) {
    // A string that held a longer ASCII text keeps its units after the terminator, and the block the
    // caller's coding loads takes them in with the text. As ASCII they do not send the text to the
    // unit-by-unit coding, so only the mask keeps them out: of the bytes counted as written and of the
    // array's slots past them, which must stay zeros.
    for (const char16_t after : {u'Z', u'\u007F'}) {
        for (std::uint32_t length = 1; length <= streamtext::kShortUnits; ++length) {
            WideString source;
            source.reserve(streamtext::kBlock, true);
            std::fill(source.getBuffer(), source.getBuffer() + source.getCapacity(), after);
            const std::u16string text = textOfUnits(length, false);
            std::copy(text.begin(), text.end(), source.getBuffer());
            source.setLength(length);
            VectorOutput expected(2);
            expected.writeString(source);
            Array<unsigned char> bytes;
            bytes.reserve(64, true);
            CallersArrayOutput out(bytes);
            out.writeString(source);
            const std::uint32_t size = bytes.getSize();
            EXPECT_EQ(hexOf(Bytes(&bytes[0], &bytes[0] + size)), hexOf(expected.m_bytes))
                << "length " << length << " before " << int{after};
            bytes.resize(bytes.getCapacity());
            for (std::uint32_t i = size; i < bytes.getSize(); ++i) {
                if (bytes[i] != 0) {
                    ADD_FAILURE() << "length " << length << " before " << int{after} << ": slot " << i << " after "
                                  << size << " written bytes holds " << int{bytes[i]};
                    break;
                }
            }
        }
    }
}

TEST(StreamCoding, TextsWrittenInBulkAreThoseOfOneAtATimeWhateverTheRoom) {
    // Every text about the short form, counted and to be counted, between null, empty and long
    // texts, which the bulk writer hands to the stream's own writing.
    std::vector<WideString> texts;
    for (const std::u16string& text : textsAboutTheShortForm(false)) {
        texts.push_back(sourceOf(text, true));
        texts.push_back(sourceOf(text, false));
        if (texts.size() % 7 == 0) {
            texts.push_back(WideString());
            texts.push_back(WideString(u""));
            texts.push_back(WideString(textOfUnits(40, texts.size() % 2 == 0).c_str()));
        }
    }
    const auto count = static_cast<std::uint32_t>(texts.size());
    for (const std::int32_t version : {1, 2}) {
        VectorOutput expected(version);
        for (const WideString& text : texts) {
            expected.writeString(text);
        }
        // No room, less than one short text's and about it, room for a few, for all.
        for (const std::uint32_t room : {0u, 1u, streamtext::kShortRoom - 1, streamtext::kShortRoom,
                                         streamtext::kShortRoom + 1, 200u, 1000000u}) {
            Array<unsigned char> bytes;
            bytes.reserve(room, true);
            CallersArrayOutput out(bytes);
            out.m_version = version;
            out.writeStrings(texts.data(), count);
            const Bytes written = bytes.getSize() == 0 ? Bytes() : Bytes(&bytes[0], &bytes[0] + bytes.getSize());
            ASSERT_EQ(hexOf(written), hexOf(expected.m_bytes)) << "version " << version << ", room " << room;
            // What the longest forms did not use shows nothing of a text when the array grows.
            const std::uint32_t size = bytes.getSize();
            bytes.resize(bytes.getCapacity());
            for (std::uint32_t i = size; i < bytes.getSize(); ++i) {
                if (bytes[i] != 0) {
                    ADD_FAILURE() << "room " << room << ": slot " << i << " after " << size << " holds " << int{bytes[i]};
                    break;
                }
            }
        }
    }
}

TEST(StreamCoding, ShortTextsReadInTheCallerAreThoseOfAnyStreamWhereverTheWindowEnds) {
    std::vector<Bytes> inputs;
    for (const std::u16string& text : textsAboutTheShortForm(false)) {
        VectorOutput out(2);
        out.writeString(sourceOf(text, true));
        inputs.push_back(out.m_bytes);
    }
    // Foreign bytes in and about the short form: counts whose low two bits are set, the largest
    // short count, one-byte counts beyond it, four-byte and illegal leads, continuation leads,
    // sequences cut short or running past the count.
    for (const char* hex : {"09 61", "0B 61 62", "0E C3 A9", "3F 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E",
                            "40 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F",
                            "7C 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 41 42 43 44",
                            "0C F0 9F 98 80", "0C C3", "0C 80 41", "10 E2 82 41 42", "08 F8 88 80 80 80", "08 FE",
                            "0C 61 C3", "14 61 62 63 E2 82", "0C 00 00", "05", "06", "07", "00"}) {
        inputs.push_back(bytesOf(hex));
    }
    // After the text comes a text of one unit and then bytes that look like leads of multi-byte
    // units: the block the caller looks at takes them in.
    const Bytes filler = bytesOf("08 C3 A9 E2 82 AC FF 80 BF 41 42 43 C3 A9 E2 82 AC FF 80 BF 41");
    // Targets without a buffer and with room for sixteen units holding other text (the roomy kind of
    // the window tests reads as this one does).
    const auto targetOf = [](int kind) {
        return kind == 1 ? sourceOf(std::u16string(15, u'\u20AC'), true) : WideString();
    };
    // The text before, the text and the one after it.
    const auto outcome = [](iByteInputStream& in, WideString& text) {
        std::u16string all;
        for (int i = 0; i < 3; ++i) {
            all += wideOutcome(in, text) + u"#";
        }
        return all;
    };
    const Bytes before = bytesOf("0C 70 71");
    for (const Bytes& text : inputs) {
        Bytes whole = before;
        whole.insert(whole.end(), text.begin(), text.end());
        whole.insert(whole.end(), filler.begin(), filler.end());
        // Zeros after the filler, so that the window can hold all the caller's coding asks after any text.
        whole.resize(whole.size() + streamtext::kShortRoom, 0x00);
        // The window ends at the text's end and where the caller's checks decide: sixteen bytes from
        // the text's start, the longest form of its units, the room the caller's coding asks. (Ends
        // inside a text are the window tests' above.)
        const std::size_t start = before.size();
        const std::size_t units = (text[0] >> 2) & 0x3F;
        const std::size_t ends[] = {start + text.size(), start + text.size() + 1,
                                         start + 15, start + 16, start + 17, start + 3 * units,
                                         start + 3 * units + 1, start + 3 * units + 2,
                                         start + streamtext::kShortRoom - 1, start + streamtext::kShortRoom,
                                         whole.size()};
        for (const std::size_t end : ends) {
            if (end < start || end > whole.size()) {
                continue;
            }
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(end));
            for (int kind = 0; kind < 2; ++kind) {
                VectorInput plain(cut, 2);
                WindowInput window(cut, 2);
                WideString fromPlain = targetOf(kind);
                WideString fromWindow = targetOf(kind);
                EXPECT_EQ(outcome(window, fromWindow), outcome(plain, fromPlain)) << hexOf(cut) << ", target " << kind;
            }
        }
    }
}

TEST(StreamCoding, NullAndEmptyTextsAreTheirCountAloneInEveryVersion) {
    for (const std::int32_t version : {0, 1, 2, 5}) {
        for (const std::uint32_t room : {0u, 1u, 2u, 16u}) {
            VectorOutput expected(version);
            ArrayOutput out(version, room);
            expected.writeString(WideString()).writeString(WideString(u"")).writeString(static_cast<const char16_t*>(nullptr));
            out.writeString(WideString()).writeString(WideString(u"")).writeString(static_cast<const char16_t*>(nullptr));
            expected.writeString(u"");
            out.writeString(u"");
            EXPECT_EQ(hexOf(out.bytes()), hexOf(expected.m_bytes)) << "version " << version << ", room " << room;
        }
        // Null and empty counts in each form, into a target without and with a buffer.
        for (const char* hex : {"00", "04", "05", "06", "07", "01 00", "01 01", "02 01 00", "03 00 00 00 00"}) {
            for (int kind = 0; kind < 3; ++kind) {
                VectorInput plain(bytesOf(hex), version);
                WindowInput window(bytesOf(hex), version);
                WideString fromPlain = targetOfKind(kind);
                WideString fromWindow = targetOfKind(kind);
                EXPECT_EQ(wideOutcome(window, fromWindow), wideOutcome(plain, fromPlain))
                    << hex << ", version " << version << ", target " << kind;
                EXPECT_EQ(fromWindow.getCapacity(), fromPlain.getCapacity()) << hex << ", target " << kind;
            }
        }
    }
}

TEST(StreamCoding, ShortTextReadsIntoANullTargetFailCleanlyAtEachAllocationAsPlainReadsDo) {
    // Each text after a null one finds the target without a buffer again.
    VectorOutput out(2);
    out.writeString(u"Name").writeString(u"").writeString(WideString()).writeString(u"").writeString(WideString());
    out.writeString(u"r\u00E9sum\u00E9").writeString(WideString()).writeString(u"\u20AC 12");
    out.writeString(u"Temperature").writeString(WideString()).writeString(u"x");
    const Bytes bytes = out.m_bytes;
    const std::uint64_t allocations = test::failEachAllocation([&](test::FailingRun& run) {
        const auto outcome = [&](iByteInputStream& in) {
            WideString text;
            std::u16string seen;
            seen.reserve(1024);
            run([&] {
                for (int i = 0; i < 11; ++i) {
                    in.readString(text);
                    // Appended in place: a string made here would allocate while the failure is armed.
                    if (text.isNull()) {
                        seen.append(u"(null),");
                    } else {
                        seen.append(text.c_str(), text.getLength()).append(u",");
                    }
                }
            });
            return seen + u"#" + textOf(text) + u"#" + std::u16string(in.bytesRemaining(), u'.');
        };
        // Padding after the texts, so that the window holds a block of sixteen bytes after each.
        Bytes padded = bytes;
        padded.resize(bytes.size() + 16, 0x00);
        VectorInput plain(padded, 2);
        WindowInput window(padded, 2);
        const std::u16string fromPlain = outcome(plain);
        EXPECT_EQ(outcome(window), fromPlain) << "failing allocation " << run.n();
    });
    EXPECT_GE(allocations, 5u) << "each text after a null one allocates";
}

TEST(StreamCoding, NullEmptyAndShortTextsReadIntoTargetsWithAndWithoutBufferWhereverTheWindowEnds) {
    // The texts most records hold, read where the window ends at every byte: before the count, inside
    // the units, just after the text, and far enough after it for the reading in the caller. A text
    // the window holds whole is read whole and the stream left after it; a text cut short fails,
    // keeps the units whose bytes all arrived, and leaves the stream at the window's end.
    struct Row {
        std::int32_t version;
        const char* bytes;
        const char16_t* text;  // null for a null text
        std::uint32_t units;
        const char* proves;
    };
    const Row rows[] = {
        {2, "00", nullptr, 0, "a null text"},
        {1, "00", nullptr, 0, "a null text in the first version"},
        {2, "04", u"", 0, "an empty text"},
        {2, "07", u"", 0, "an empty text, the count's low bits set"},
        {2, "08 7A", u"z", 1, "the shortest text"},
        {2, "14 4E 61 6D 65", u"Name", 4, "a short ASCII text"},
        {2, "3C 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E", u"abcdefghijklmn", 14, "the longest short text"},
        {2, "1C 72 C3 A9 73 75 6D C3 A9", u"r\u00E9sum\u00E9", 6, "a short text with two-byte units"},
        {2, "14 E2 82 AC 20 31 32", u"\u20AC 12", 4, "a short text with a three-byte unit"},
        {1, "0C 41 00 42 00", u"AB", 2, "a short text in the first version"},
    };
    // After the text: another text and room, so that every end up to one the caller's reading asks for
    // lies behind the text.
    const Bytes after = bytesOf("08 71");
    // A target never given a buffer, and one that holds another text.
    const auto targetOf = [](bool buffered) { return buffered ? WideString(u"previous text") : WideString(); };
    for (const Row& row : rows) {
        const Bytes text = bytesOf(row.bytes);
        Bytes whole = text;
        whole.insert(whole.end(), after.begin(), after.end());
        whole.resize(text.size() + streamtext::kShortRoom + 1, 0x00);
        // Where each unit's bytes end, counted from the start of the text.
        std::vector<std::size_t> unitEnds;
        std::size_t end = 1;
        for (std::uint32_t i = 0; i < row.units; ++i) {
            const char16_t unit = row.text[i];
            end += row.version == 1 ? 2 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
            unitEnds.push_back(end);
        }
        ASSERT_EQ(end, text.size()) << row.proves;
        for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
            for (const bool buffered : {false, true}) {
                SCOPED_TRACE(testing::Message() << row.proves << ", window of " << cut << " bytes, buffered " << buffered);
                WindowInput in(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), row.version);
                WideString target = targetOf(buffered);
                const std::uint32_t capacityBefore = target.getCapacity();
                bool failed = false;
                try {
                    in.readString(target);
                } catch (const Exception&) {
                    failed = true;
                }
                if (cut >= text.size()) {
                    ASSERT_FALSE(failed);
                    EXPECT_EQ(in.bytesRemaining(), static_cast<std::int64_t>(cut - text.size()));
                    if (row.text == nullptr) {
                        EXPECT_TRUE(target.isNull());
                        EXPECT_EQ(target.getCapacity(), 0u);
                        continue;
                    }
                    ASSERT_FALSE(target.isNull());
                    EXPECT_EQ(std::u16string(target.c_str(), target.getLength()), std::u16string(row.text));
                    EXPECT_EQ(target.c_str()[target.getLength()], 0);
                } else {
                    EXPECT_TRUE(failed);
                    EXPECT_EQ(in.bytesRemaining(), 0);
                    if (cut == 0) {
                        EXPECT_EQ(textOf(target), textOf(targetOf(buffered))) << "nothing was read";
                        continue;
                    }
                    ASSERT_FALSE(target.isNull());
                    const auto arrived = static_cast<std::size_t>(
                        std::count_if(unitEnds.begin(), unitEnds.end(), [&](std::size_t e) { return e <= cut; }));
                    EXPECT_EQ(textOf(target), std::u16string(row.text, arrived));
                }
                // A target with a buffer keeps it; one without is given the smallest, as any text of
                // these sizes gives it.
                EXPECT_EQ(target.getCapacity(), buffered ? capacityBefore : WideString::kMinimumCapacity);
            }
        }
    }
}

TEST(StreamCoding, LongTextsRoundTripWhetherOrNotTheStreamKnowsItsLength) {
    // Longer than the allocation a stream of unknown length is allowed up front, so the target grows.
    std::u16string units;
    for (int i = 0; i < 200000; ++i) {
        units += static_cast<char16_t>(u"a\u00E9\u20AC\U0001F600"[i % 5]);
    }
    const WideString text(units.c_str());
    for (const std::int32_t version : {1, 2}) {
        for (const bool knowsLength : {true, false}) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", knows length " << knowsLength);
            VectorOutput out(version);
            out.writeString(text).writeString("narrow");
            VectorInput in(out.m_bytes, version, knowsLength);
            WideString read;
            NarrowString narrow;
            in.readString(read).readString(narrow);
            EXPECT_TRUE(read == text);
            EXPECT_STREQ(narrow.c_str(), "narrow");
            EXPECT_TRUE(in.atEnd());
        }
    }
}

TEST(StreamCoding, TextsNeedAKnownVersion) {
    VectorOutput out(0);
    try {
        out.writeString(WideString(u"ab"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"iByteOutputStream::String: Unknown serialization version 0\n");
    }
    EXPECT_EQ(hexOf(out.m_bytes), "0C") << "the count is written before the version is looked at";

    VectorOutput negative(-3);
    try {
        negative.writeString(u"ab");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unknown serialization version -3\n");
    }

    VectorInput in(bytesOf("0C 61 62"), 0);
    WideString read;
    try {
        in.readString(read);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unknown serialization version 0\n");
    }
}

// ---- Booleans and bytes

TEST(StreamCoding, BooleansAndBytesAreSingleBytes) {
    VectorOutput out(2);
    out.writeBool(true).writeBool(false).writeUnsignedChar(0xAB);
    EXPECT_EQ(hexOf(out.m_bytes), "01 00 AB");

    VectorInput in(bytesOf("01 00 07 AB"), 2);
    bool first = false;
    bool second = true;
    bool third = false;
    unsigned char byte = 0;
    in.readBool(first).readBool(second).readBool(third).readUnsignedChar(byte);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third) << "any non-zero byte is true";
    EXPECT_EQ(byte, 0xAB);
}

// ---- Failures

TEST(StreamCoding, TruncatedAndMalformedInputFailsWithItsText) {
    WideString wide;
    NarrowString narrow;
    std::int32_t integer = 0;
    double real = 0.0;
    bool flag = false;
    unsigned char byte = 0;
    using Reader = std::function<void(iByteInputStream&)>;
    const Reader readInt = [&](iByteInputStream& in) { in.readInt(integer); };
    const Reader readDouble = [&](iByteInputStream& in) { in.readDouble(real); };
    const Reader readBool = [&](iByteInputStream& in) { in.readBool(flag); };
    const Reader readByte = [&](iByteInputStream& in) { in.readUnsignedChar(byte); };
    const Reader readWide = [&](iByteInputStream& in) { in.readString(wide); };
    const Reader readNarrow = [&](iByteInputStream& in) { in.readString(narrow); };
    struct Row {
        const char* bytes;
        std::int32_t version;
        const Reader* reader;
        const char16_t* message;
        const char* proves;
    };
    const Row rows[] = {
        {"", 2, &readInt, u"EOF reading int header", "no header byte"},
        {"01", 2, &readInt, u"EOF reading int as byte", "marker 1 without its byte"},
        {"02 00", 2, &readInt, u"EOF reading int as short", "marker 2 with one of two bytes"},
        {"03 00 00 00", 2, &readInt, u"EOF reading int as int", "marker 3 with three of four bytes"},
        {"", 2, &readDouble, u"EOF reading unsigned char", "no double marker"},
        {"02 00 00 00", 2, &readDouble, u"EOF reading double", "marker 2 with half the value"},
        {"", 2, &readBool, u"EOF reading bool", "no boolean byte"},
        {"", 2, &readByte, u"EOF reading unsigned char", "no byte"},
        {"", 2, &readWide, u"EOF reading int header", "no text count"},
        {"0C", 2, &readWide, u"EOF reading byte 1 in string of length 2", "no unit at all"},
        {"0C 61", 2, &readWide, u"EOF reading byte 2 in string of length 2", "a unit missing"},
        {"08 C3", 2, &readWide, u"EOF reading wchar_t additional bytes", "a sequence cut short"},
        {"08 80", 2, &readWide, u"Found illegal UTF8 byte header char: 128 (decimal)\n", "a continuation lead"},
        {"08 FE", 2, &readWide, u"Found illegal UTF8 byte header char: 254 (decimal)\n", "FE leads nothing"},
        {"08 FF", 2, &readWide, u"Found illegal UTF8 byte header char: 255 (decimal)\n", "nor does FF"},
        {"08 F8 88 80 80 80", 2, &readWide, u"Found illegal UTF8 byte header char: 248 (decimal)\n",
         "five-byte forms name no Unicode character"},
        {"08 FC 84 80 80 80 80", 2, &readWide, u"Found illegal UTF8 byte header char: 252 (decimal)\n",
         "nor do six-byte forms"},
        {"0C F4 90 80 80", 2, &readWide, u"Found illegal four-byte UTF8 sequence for code point 0x110000\n",
         "beyond U+10FFFF"},
        {"0C F0 8F BF BF", 2, &readWide, u"Found illegal four-byte UTF8 sequence for code point 0xffff\n",
         "an overlong form of a basic-plane unit"},
        {"08 F0 9F 98 80", 2, &readWide, u"Surrogate pair at unit 1 overruns string of length 1\n",
         "a pair where the count leaves room for one unit"},
        {"0C 41 00", 1, &readWide, u"EOF reading string of length 2", "version 1 units cut short"},
        {"0C 41 00 42", 1, &readWide, u"EOF reading string of length 2", "half a version 1 unit"},
        {"0C 61", 2, &readNarrow, u"EOF reading string of length 2", "narrow bytes cut short"},
        {"0C", 2, &readNarrow, u"EOF reading string of length 2", "no narrow bytes at all"},
        {"0C", 1, &readWide, u"EOF reading string of length 2", "no version 1 units at all"},
        {"FC", 2, &readWide, u"Invalid count -1 read from a stream", "a negative count"},
        {"FC", 2, &readNarrow, u"Invalid count -1 read from a stream", "a negative narrow count"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        VectorInput in(bytesOf(row.bytes), row.version);
        try {
            (*row.reader)(in);
            ADD_FAILURE() << "no exception for " << row.bytes;
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message);
        }
    }
}

TEST(StreamCoding, AFailedTextKeepsTheUnitsReadSoFar) {
    struct Row {
        const char* bytes;
        std::int32_t version;
        const char* proves;
    };
    const Row rows[] = {
        {"10 41 00 42 00 43", 1, "version 1: whole units only"},
        {"10 41 42", 2, "version 2"},
    };
    for (const Row& row : rows) {
        for (const bool knowsLength : {true, false}) {
            SCOPED_TRACE(testing::Message() << row.proves << ", knows length " << knowsLength);
            WideString text(u"a longer previous text");
            VectorInput in(bytesOf(row.bytes), row.version, knowsLength);
            EXPECT_THROW(in.readString(text), Exception);
            EXPECT_EQ(std::u16string(text.c_str()), u"AB");
        }
    }
    NarrowString narrow("a longer previous text");
    VectorInput in(bytesOf("10 61 62"), 2);
    EXPECT_THROW(in.readString(narrow), Exception);
    EXPECT_STREQ(narrow.c_str(), "ab");
}

TEST(StreamCoding, AnnouncedHugeTextsFailAtTheEndOfTheDataWithoutAllocatingThem) {
    // The largest count a stream can hold, 2^31 - 2 units (4 GB in version 1), before 4 bytes of data.
    const Bytes huge = bytesOf("03 FF FF FF 7F 41 00 42 00");
    struct Row {
        bool wide;
        std::int32_t version;
        const char16_t* message;
        const char* proves;
    };
    const Row rows[] = {
        {true, 1, u"EOF reading string of length 2147483646", "version 1 units run out"},
        {true, 2, u"EOF reading byte 5 in string of length 2147483646", "version 2 units run out"},
        {false, 2, u"EOF reading string of length 2147483646", "narrow bytes run out"},
    };
    for (const Row& row : rows) {
        for (const bool knowsLength : {true, false}) {
            SCOPED_TRACE(testing::Message() << row.proves << ", knows length " << knowsLength);
            VectorInput in(huge, row.version, knowsLength);
            WideString wide;
            NarrowString narrow;
            try {
                if (row.wide) {
                    in.readString(wide);
                } else {
                    in.readString(narrow);
                }
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_EQ(messageOf(e), row.message);
            }
            const std::uint32_t capacity = row.wide ? wide.getCapacity() : narrow.getCapacity();
            EXPECT_LE(capacity, 2 * iByteInputStream::kUnverifiedAllocationLimit)
                << "the target grew only as far as the data went";
        }
    }
}

TEST(StreamCoding, AnnouncedCountsAllocateNoMoreThanTheDataHolds) {
    struct Row {
        bool knowsLength;
        std::int32_t count;
        std::uint32_t minBytesEach;
        std::uint32_t allocatable;
        const char* proves;
    };
    const Row rows[] = {
        {true, 8, 8, 8, "64 bytes hold 8 doubles"},
        {true, 9, 8, 8, "but not 9"},
        {true, 0x7FFFFFFF, 1, 64, "a forged count is cut to the data"},
        {true, 100, 0, 64, "an item takes at least a byte"},
        {false, 0x7FFFFFFF, 8, iByteInputStream::kUnverifiedAllocationLimit, "unknown length: a bounded start"},
        {false, 100, 8, 100, "a count within the bound is taken as it is"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const VectorInput in(Bytes(64), 2, row.knowsLength);
        EXPECT_EQ(in.allocatableCount(row.count, row.minBytesEach), row.allocatable);
    }
    try {
        VectorInput(Bytes(64), 2).allocatableCount(-1, 1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Invalid count -1 read from a stream");
    }
}

}  // namespace
}  // namespace kestrel
