// Tests of kestrel::ByteArrayValue (element reads, the XML, abridged and debug texts, the bitset
// conversions) and kestrel::ByteArrayStreamValue (reading an attached file on first use).
#include "kestrel/ByteArrayValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "kestrel/BitsetValue.h"
#include "kestrel/ByteArrayStreamValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::narrow;

// The braces accept only constants that fit a byte: writing 256 in such a list would not compile.
ByteArrayValue bytesOf(std::initializer_list<unsigned char> bytes) {
    ByteArrayValue array;
    for (const unsigned char byte : bytes) {
        array.append(byte);
    }
    return array;
}

// count bytes, byte i holding i & 0xFF.
ByteArrayValue countingBytes(std::uint32_t count) {
    ByteArrayValue array;
    for (std::uint32_t i = 0; i < count; ++i) {
        array.append(static_cast<unsigned char>(i));
    }
    return array;
}

// Gives a null text a visible form, so that a check for an empty text can't be passed by a null
// one.
std::string narrowTextOf(const WideString& text) { return text.isNull() ? "<null>" : narrow(text.c_str()); }

// ---- Byte arrays

TEST(ByteArray, ElementsReadAsNumbersAndStoreTheLowEightBits) {
    ByteArrayValue array = bytesOf({255, 0, 7});
    WideString text;
    array.getIthString(0, text);
    EXPECT_EQ(narrowTextOf(text), "255");
    EXPECT_EQ(array.getIthInteger(0), 255);
    EXPECT_FALSE(array.getIthBoolean(1));
    EXPECT_TRUE(array.getIthBoolean(2));

    // Storing keeps the low eight bits of the integer: 256 is 0x100 and leaves 0, and -1 has all
    // bits on and leaves 255.
    array.setIthValue(0, IntegerValue(256));
    EXPECT_EQ(array[0], 0);
    array.setIthValue(0, IntegerValue(-1));
    EXPECT_EQ(array[0], 255);

    ObjPtr<Value> held;
    // The element goes out as an IntegerValue, although the item type that the array reports is
    // ByteValue. Code that picks a class from getItemValueType can't expect getIthValue to hand
    // out the same one.
    array.getIthValue(0, held);
    EXPECT_TRUE(held->isA(IntegerValue::Tag())) << "elements go out as integer values";
    EXPECT_EQ(held->getInteger(), 255);
    EXPECT_EQ(array.getItemValueType(), ByteValue::Tag());

    // Multiplies by 31 and adds each byte: (65 * 31 + 66) * 31 + 67 = 64578.
    EXPECT_EQ(bytesOf({0x41, 0x42, 0x43}).hash(), 64578u);
    EXPECT_EQ(bytesOf({}).hash(), 0u);
}

TEST(ByteArray, RefusesBooleanAndDoubleListsEvenWhenEmpty) {
    // An empty array has no element that could fail to convert, so the exceptions show that the
    // conversion as a whole is refused, not single elements.
    const ByteArrayValue empty;
    Array<double> numbers;
    Array<bool> flags;
    try {
        empty.getArray(numbers);
        ADD_FAILURE() << "bytes became doubles";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Cannot convert a byte array to a double array");
    }
    try {
        empty.getArray(flags);
        ADD_FAILURE() << "bytes became booleans";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Cannot convert a byte array to a boolean array");
    }
}

TEST(ByteArrayXML, IsOneBase64TextAndRefusesTextThatIsNotBase64) {
    WideString text;
    WideString typeName(u"x");
    // No bytes give an empty text, not a null one, and the method still returns true.
    EXPECT_TRUE(bytesOf({}).getXMLText(text, typeName));
    EXPECT_EQ(narrowTextOf(text), "");
    EXPECT_EQ(narrowTextOf(typeName), "");
    EXPECT_TRUE(bytesOf({}).hasXMLText());

    ByteArrayValue array;
    array.setFromXMLText(WideString(u"AAEC"), WideString());
    ASSERT_EQ(array.getSize(), 3u);
    EXPECT_EQ(array[2], 2);
    array.getXMLText(text, typeName);
    EXPECT_EQ(narrowTextOf(text), "AAEC");

    // The text is valid up to the star, so a decoder that wrote into the array as it went would
    // already have replaced the bytes when it failed.
    EXPECT_THROW(array.setFromXMLText(WideString(u"AAEC*AAA"), WideString()), Exception);
    EXPECT_EQ(array.getSize(), 3u) << "a bad text leaves the bytes as they were";
}

TEST(ByteArrayXML, AbridgedTextStopsAtSixtyBytes) {
    WideString text;
    WideString typeName;
    WideString full;
    const ByteArrayValue shorter = countingBytes(59);
    EXPECT_TRUE(shorter.getAbridgedXMLText(text, typeName));
    shorter.getXMLText(full, typeName);
    EXPECT_EQ(narrowTextOf(text), narrowTextOf(full)) << "below 60 bytes the whole text";

    const ByteArrayValue sixty = countingBytes(60);
    // Sixty bytes are already abridged: the text holds all of them and still gets the ending with
    // the count. Sixty is a multiple of three, so the encoded part ends without padding and the
    // ending can follow it directly.
    sixty.getXMLText(full, typeName);
    EXPECT_TRUE(sixty.getAbridgedXMLText(text, typeName));
    EXPECT_EQ(narrowTextOf(text), narrowTextOf(full) + "... (60 bytes)");

    const ByteArrayValue longer = countingBytes(1000);
    longer.getAbridgedXMLText(text, typeName);
    // full still holds the text of the sixty-byte array. The longer array begins with the same
    // sixty bytes, so its encoded part must be equal and only the count differs.
    EXPECT_EQ(narrowTextOf(text), narrowTextOf(full) + "... (1000 bytes)") << "only the first 60 bytes are encoded";
}

TEST(ByteArrayDump, WritesHexBytesAndAbridgesAfterAHundred) {
    WideString text;
    // With 1 the dump begins with the class name and a colon. With 2, further down, the name is
    // missing and the text starts with the space before the first byte.
    EXPECT_TRUE(bytesOf({0x0A, 0xFF}).dump(text, 1));
    EXPECT_EQ(narrowTextOf(text), "Veltrane.value.ByteArrayValue: 0A FF");

    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        hundred += ' ';
        // Writes the high digit and then the low one: for i = 26, 26 >> 4 is 1 and 26 & 15 is 10,
        // which gives " 1A".
        hundred += digits[i >> 4];
        hundred += digits[i & 15];
    }
    EXPECT_TRUE(countingBytes(100).dump(text, 2));
    EXPECT_EQ(narrowTextOf(text), hundred);
    // The return value tells whether everything was written: 100 bytes still fit and give true,
    // and 101 are cut after the first hundred and give false.
    EXPECT_FALSE(countingBytes(101).dump(text, 2));
    EXPECT_EQ(narrowTextOf(text), hundred + ";... (101 items)");
    EXPECT_TRUE(countingBytes(101).dump(text, 0)) << "without the flag every byte is written";
}

TEST(ByteArrayConversion, BitsetsTakeEightBitsPerByteLeastSignificantFirst) {
    BitsetValue nine(9);
    nine.setOn(0);
    nine.setOn(8);
    ByteArrayValue bytes;
    // Nine bits are rounded up to two bytes. Bit 8 is the lowest bit of the second byte, so both
    // bytes are 1.
    nine.assignTo(bytes);
    ASSERT_EQ(bytes.getSize(), 2u);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x01);

    BitsetValue bits;
    // Two bytes give 16 bits. The 0x80 in the second byte is its bit 7, so position 8 + 7 = 15.
    // Position 7 must be clear: it would be on if the 0x01 were read from the most significant
    // end.
    bytesOf({0x01, 0x80}).assignTo(bits);
    EXPECT_EQ(bits.getNumBits(), 16u);
    EXPECT_TRUE(bits.isOn(0));
    EXPECT_TRUE(bits.isOn(15));
    EXPECT_FALSE(bits.isOn(7));

    BitsetValue empty;
    // The array still holds two bytes from the first conversion, so a size of 0 shows that they
    // are removed.
    empty.assignTo(bytes);
    EXPECT_EQ(bytes.getSize(), 0u) << "an empty bitset gives no bytes";
}

TEST(ByteArrayConversion, AnEmptyArrayHasNoFirstByte) {
    // Holds 9 so that the last check can tell that the failed conversion did not change the
    // target.
    ByteValue target(static_cast<unsigned char>(9));
    try {
        bytesOf({}).assignTo(target);
        ADD_FAILURE() << "an empty array gave a byte";
    } catch (const InvalidIndexException& e) {
        EXPECT_EQ(narrow(e.what()), "Unable to get a byte from a zero-length array of type Veltrane.value.ByteArrayValue.");
    }
    EXPECT_EQ(target.getByte(), 9);
}

TEST(ByteArrayPool, KeepsUpToTenThousandBytesOfStorage) {
    ByteArrayValue array = countingBytes(10000);
    // At exactly 10000 bytes deactivation keeps the array as it is, content included. One byte
    // more crosses the limit, and then the storage is given up, leaving a capacity of 0.
    array.onDeactivate();
    EXPECT_EQ(array.getSize(), 10000u);
    array.append(1);
    array.onDeactivate();
    EXPECT_EQ(array.getArray().getCapacity(), 0u);
}

// ---- Byte-array streams

// A file of `length` bytes, byte i holding i & 0xFF, that records the size of each read request.
// It fails the read with the given number (counted from 1) when failAtRead is set.
class FakeFile : public iFileInterface {
public:
    // Takes the creator's own reference, so whoever makes a file owes one release. The checks on
    // getRefCount count from this 1.
    explicit FakeFile(std::uint64_t length) : m_length(length) { addRef(); }
    // Deletes itself, so a FakeFile must be made with new.
    void deleteInstance() override { delete this; }

    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        // The request is recorded before the failure check, so a failing read counts too. The
        // throw comes before the position moves, and a later read goes on from the same place.
        m_requests.push_back(count);
        if (m_failAtRead != 0 && m_requests.size() == m_failAtRead) {
            throw Exception(u"disk gone");
        }
        // The minimum is taken in 64 bits, so a long remainder isn't cut short before the
        // comparison. The result is at most count and fits 32 bits again. At the end of the file
        // it is 0.
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, m_length - m_position));
        for (std::uint32_t i = 0; i < n; ++i) {
            // The value comes from the position in the file, not from the index in the buffer, so
            // the content shows which part of the file was read.
            static_cast<unsigned char*>(buffer)[i] = static_cast<unsigned char>(m_position + i);
        }
        m_position += n;
        return n;
    }
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_length; }

    bool AtEOF() const override { return m_position == m_length; }
    char* ReadString(char*, int, int&) override { return nullptr; }
    char16_t* ReadString(char16_t*, int, int&) override { return nullptr; }
    void WriteChar(char16_t) override {}
    void WriteString(const char16_t*) override {}
    void WriteString(const char*) override {}
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    void Flush() override {}
    void Close() override {}
    bool IsOpen() const override { return true; }
    // Refuses to seek, so a file that has been read can't be rewound, and tests that read on
    // depend on the position staying where it is.
    bool SetPosition(std::uint64_t) override { return false; }
    void WriteFormattedV(const char*, FormatArgs) override {}
    void WriteFormattedV(const char16_t*, FormatArgs) override {}

    std::vector<std::uint32_t> m_requests;
    std::size_t m_failAtRead = 0;

private:
    std::uint64_t m_length;
    std::uint64_t m_position = 0;
};

// The test's own reference to a fake file.
struct HeldFile {
    // Adds no reference of its own, because it takes over the one from the FakeFile constructor.
    // The destructor gives it back even when a failed ASSERT leaves the test early.
    explicit HeldFile(std::uint64_t length) : file(new FakeFile(length)) {}
    ~HeldFile() { file->release(); }
    // A copy would release the same single reference a second time.
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    FakeFile* file;
};

TEST(ByteArrayStream, ReadsTheFileOnFirstUseAndLetsItGo) {
    HeldFile held(10);
    ByteArrayStreamValue stream;
    stream.append(99);
    stream.setFile(held.file);
    // One reference belongs to held and one to the stream, so the file stays alive for whichever
    // lets go last.
    EXPECT_EQ(held.file->getRefCount(), 2u);
    EXPECT_TRUE(held.file->m_requests.empty()) << "attaching reads nothing";
    EXPECT_EQ(stream.getFile(), held.file);

    // Asking for the size is the first use: it reads the ten bytes in place of the 99, then drops
    // the file and its reference.
    EXPECT_EQ(stream.getSize(), 10u) << "the bytes held before are replaced";
    EXPECT_EQ(stream.getFile(), nullptr);
    EXPECT_EQ(held.file->getRefCount(), 1u);
    EXPECT_EQ(stream[9], 9);

    stream.setFile(held.file);
    // The pending file is read before the byte is added. It stands at its end and yields nothing,
    // but this still replaces the ten old bytes, so 42 ends up alone.
    stream.append(42);
    EXPECT_EQ(stream.getSize(), 1u) << "the file was at its end; the byte follows its content";
    EXPECT_EQ(stream[0], 42);
}

TEST(ByteArrayStream, ReadsInRequestsOfAtMostFourKilobytesUpToTheMaximum) {
    // Empties the log so that a line from an earlier test can't satisfy the check for the report
    // below.
    test::clearErrorLog();
    HeldFile large(5000000);
    ByteArrayStreamValue stream;
    stream.setFile(large.file);
    EXPECT_EQ(stream.getSize(), 4000000u);
    const std::vector<std::uint32_t>& requests = large.file->m_requests;
    // 976 requests of 4096 bytes make 3997696, and one more of 2304 reaches the 4000000 allowed.
    // The ASSERT also guards the use of end() - 1 and back() that follows.
    ASSERT_EQ(requests.size(), 977u);
    EXPECT_TRUE(std::all_of(requests.begin(), requests.end() - 1, [](std::uint32_t n) { return n == 4096; }));
    EXPECT_EQ(requests.back(), 4000000u - 976u * 4096u) << "the last request stops at the maximum";
    EXPECT_EQ(stream[3999999], static_cast<unsigned char>(3999999));

    const std::vector<std::string> log = test::errorLogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("holds more than the maximum read size") != std::string::npos;
    })) << "a cut file is reported";

    HeldFile small(5000000);
    // The maximum caps the request itself: ten bytes are asked for, not a full block that is then
    // cut down.
    stream.setMaximumReadSize(10);
    stream.setFile(small.file);
    EXPECT_EQ(stream.getSize(), 10u);
    EXPECT_EQ(small.file->m_requests, std::vector<std::uint32_t>{10});

    HeldFile unread(100);
    // A maximum of 0 means that nothing is read, not that there is no limit. The file is still let
    // go on first use.
    stream.setMaximumReadSize(0);
    stream.setFile(unread.file);
    EXPECT_EQ(stream.getSize(), 0u);
    EXPECT_TRUE(unread.file->m_requests.empty());
    EXPECT_EQ(unread.file->getRefCount(), 1u) << "released unread";
}

TEST(ByteArrayStream, AFailedReadKeepsTheFileForTheNextAttempt) {
    HeldFile held(10000);
    // The first request delivers 4096 bytes and the second one throws in the middle of the load.
    held.file->m_failAtRead = 2;
    ByteArrayStreamValue stream;
    stream.setFile(held.file);
    try {
        (void)stream.getSize();
        ADD_FAILURE() << "the failing read passed unnoticed";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.what()), "disk gone");
    }
    EXPECT_EQ(stream.getFile(), held.file);
    // The second attempt begins with an empty array again, and the file goes on at 4096. The 4096
    // bytes of the first attempt are not in the result, which leaves 10000 - 4096 = 5904.
    held.file->m_failAtRead = 0;
    EXPECT_EQ(stream.getSize(), 10000u - 4096u) << "the next attempt reads on from the file's position";
}

TEST(ByteArrayStream, PresentsItselfAsAByteArray) {
    ByteArrayStreamValue stream;
    // The tag and the class are those of the plain byte array, so code that goes by them handles a
    // stream as one. Only isA also knows the stream's own tag.
    EXPECT_EQ(stream.getClassTag(), ByteArrayValue::Tag());
    EXPECT_EQ(&stream.getClass(), &ByteArrayValue::m_class());
    EXPECT_TRUE(stream.isA(ByteArrayStreamValue::Tag()));
    EXPECT_TRUE(stream.isA(ByteArrayValue::Tag()));
    EXPECT_TRUE(stream.isA(ArrayValue::Tag()));

    HeldFile held(3);
    stream.setFile(held.file);
    test::VectorOutput out(2);
    // Writing counts as a use: the pending file is read first, and its bytes 0, 1 and 2 stand at
    // the end of the output.
    stream.serialize(out);
    EXPECT_EQ(test::hexOf(out.m_bytes), "0C 00 01 02") << "written as the byte array of the file's bytes";

    HeldFile again(300);
    stream.setFile(again.file);
    IntegerArrayValue ints;
    stream.assignTo(ints);
    ASSERT_EQ(ints.getSize(), 300u) << "a conversion reads the file first";
    // The file's bytes start again from 0 after 255, so byte 299 holds 299 - 256 = 43.
    EXPECT_EQ(ints[299], 299 & 0xFF);
}

TEST(ByteArrayStream, CopiesAndComparisonsReadPendingFiles) {
    HeldFile first(6);
    ByteArrayStreamValue source;
    source.setMaximumReadSize(4);
    source.setFile(first.file);
    // Copying reads the source's file first, four of its six bytes, and lets it go. Both streams
    // then hold the bytes, and neither shares a file position with the other.
    ByteArrayStreamValue copy(source);
    EXPECT_EQ(source.getFile(), nullptr);
    EXPECT_EQ(copy.getFile(), nullptr);
    EXPECT_EQ(copy.getSize(), 4u);
    EXPECT_EQ(source.getSize(), 4u);

    HeldFile second(6);
    copy.setFile(second.file);
    // The second file has six bytes too, so getting four shows that the limit came along with the
    // copy.
    EXPECT_EQ(copy.getSize(), 4u) << "the copy took the maximum read size";

    HeldFile left(5);
    HeldFile right(6);
    ByteArrayStreamValue a;
    ByteArrayStreamValue b;
    a.setFile(left.file);
    b.setFile(right.file);
    // compare loads both sides, the one passed in as well, and the shorter array comes first.
    EXPECT_EQ(a.compare(b), -1) << "both files read: 5 bytes against 6";
    EXPECT_EQ(b.getFile(), nullptr);
    // A stream equals a plain byte array with the same bytes, since both go by the same class tag.
    EXPECT_EQ(a.compare(bytesOf({0, 1, 2, 3, 4})), 0);
}

TEST(ByteArrayStream, GoesBackToItsPoolWithoutItsFile) {
    HeldFile held(10);
    ByteArrayStreamValue* stream = ByteArrayStreamValue::newInstance();
    stream->setMaximumReadSize(2);
    stream->setFile(held.file);
    // Handing the stream back has to drop the file's reference at once. Otherwise an idle stream
    // in the pool would keep the file alive.
    stream->deleteInstance();
    EXPECT_TRUE(held.file->m_requests.empty()) << "the file is let go unread";
    EXPECT_EQ(held.file->getRefCount(), 1u);

    // Whether or not the pool gives out the same object again, it must look new: no file, no
    // bytes, and no trace of the maximum of 2 set earlier.
    stream = ByteArrayStreamValue::newInstance();
    EXPECT_EQ(stream->getFile(), nullptr);
    EXPECT_EQ(stream->getSize(), 0u);
    HeldFile next(10);
    stream->setFile(next.file);
    EXPECT_EQ(stream->getSize(), 10u) << "the default maximum read size is back";
    stream->deleteInstance();
}

TEST(ByteArrayStream, SearchesTheFilesBytes) {
    HeldFile held(4);
    ByteArrayStreamValue stream;
    stream.setFile(held.file);
    // The first search triggers the reading of the bytes 0 to 3. The byte 9 is not among them, and
    // find reports that with 0xFFFFFFFF instead of an index.
    EXPECT_EQ(stream.find(9, 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(stream.find(3, 0xFFFFFFFF), 3u);
    try {
        (void)stream.get(9, 0xFFFFFFFF);
        // get differs from find for an absent byte: it throws, so callers that can't be sure of a
        // match need find.
        ADD_FAILURE() << "get of an absent byte did not throw";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.what()), "ArrayValueImpl::get, array value was not found");
    }
}

}  // namespace
}  // namespace kestrel
