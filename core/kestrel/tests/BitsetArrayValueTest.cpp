// Tests of the bitset array: element storage, binary form, comparison and conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::Bytes;
using test::hexOf;
using test::messageOf;
using test::textOf;
using test::VectorInput;
using test::VectorOutput;

BitsetValue setOfBits(std::uint32_t bits, std::initializer_list<std::uint32_t> positions) {
    BitsetValue set(bits);
    for (const std::uint32_t p : positions) {
        set.setOn(p);
    }
    return set;
}

BitsetArrayValue arrayOf(std::initializer_list<BitsetValue> elements) {
    BitsetArrayValue array;
    for (const BitsetValue& element : elements) {
        array.append(element);
    }
    return array;
}

Bytes integerBytes(std::initializer_list<std::int32_t> values) {
    VectorOutput out(5);
    for (const std::int32_t v : values) {
        out.writeInt(v);
    }
    return out.m_bytes;
}

template <class Body>
std::u16string arrayFailureOf(Body&& body) {
    try {
        body();
    } catch (const Exception& e) {
        return messageOf(e);
    }
    return u"(no failure)";
}

TEST(BitsetArray, SlotsReusedAfterAShrinkStartEmpty) {
    BitsetArrayValue array;
    array.resize(3);
    EXPECT_EQ(array[2].getNumBits(), 0u);
    array[1] = setOfBits(40, {3});
    array[2] = setOfBits(8, {1});
    array.resize(1);
    array.resize(3);
    EXPECT_EQ(array[1].getNumBits(), 0u);
    EXPECT_EQ(array[2].getNumBits(), 0u);

    array[1] = setOfBits(8, {1});
    array.remove(0);
    array.resize(3);
    EXPECT_EQ(array[0].getNumBits(), 8u);
    EXPECT_EQ(array[2].getNumBits(), 0u);
}

TEST(BitsetArray, BinaryFormIsTheCountThenEachElementsForm) {
    EXPECT_EQ(hexOf([] {
                  VectorOutput out(5);
                  BitsetArrayValue().serialize(out);
                  return out.m_bytes;
              }()),
              hexOf(integerBytes({0})));

    const BitsetArrayValue array = arrayOf({setOfBits(10, {0, 3, 4}), BitsetValue()});
    VectorOutput out(5);
    array.serialize(out);
    EXPECT_EQ(hexOf(out.m_bytes), hexOf(integerBytes({2, 10, 1, 25, 0, 0})));

    BitsetArrayValue back = arrayOf({setOfBits(3, {1}), setOfBits(3, {1}), setOfBits(3, {1})});
    VectorInput in(out.m_bytes, 5);
    back.deserialize(in);
    EXPECT_EQ(back.getSize(), 2u);
    EXPECT_EQ(back.compare(array), 0);
    EXPECT_EQ(back.hash(), array.hash());

    // A hostile element inside the array fails the read.
    VectorInput hostile(integerBytes({1, 40, 1, 7}), 5);
    EXPECT_THROW(back.deserialize(hostile), Exception);
}

TEST(BitsetArray, InsertAppendAndIndexFailures) {
    BitsetArrayValue array = arrayOf({BitsetValue(2), BitsetValue(3)});
    array.insertValue(0, BooleanValue(true));
    ASSERT_EQ(array.getSize(), 3u);
    EXPECT_EQ(array[0].getNumBits(), 1u);
    EXPECT_TRUE(array[0].isOn(0));
    EXPECT_EQ(arrayFailureOf([&] { array.insertValue(5, BooleanValue(true)); }),
              u"An invalid index value (5) has been detected; legal values are between 0 and 2");
    EXPECT_EQ(array.getSize(), 3u);

    IntegerArrayValue integerBytes;
    integerBytes.append(5);
    integerBytes.append(7);
    BitsetArrayValue appended;
    appended.appendValue(integerBytes);
    ASSERT_EQ(appended.getSize(), 2u);
    EXPECT_EQ(appended[0].getNumBits(), 32u);
    EXPECT_EQ(appended[0].getArray()[0], 5u);
    EXPECT_EQ(appended[1].getArray()[0], 7u);
    appended.appendValue(IntegerArrayValue());
    EXPECT_EQ(appended.getSize(), 2u);
}

TEST(BitsetArray, CompareByCountThenElements) {
    const BitsetArrayValue three = arrayOf({BitsetValue(1), BitsetValue(1), BitsetValue(1)});
    const BitsetArrayValue two = arrayOf({BitsetValue(1), BitsetValue(1)});
    EXPECT_EQ(three.compare(two), -1);
    EXPECT_EQ(two.compare(three), 1);
    EXPECT_EQ(arrayOf({setOfBits(4, {1})}).compare(arrayOf({setOfBits(5, {1})})), 1);
    EXPECT_EQ(arrayOf({setOfBits(5, {1})}).compare(arrayOf({setOfBits(4, {1})})), -1);
    EXPECT_EQ(BitsetArrayValue().compare(BitsetArrayValue()), 0);
    EXPECT_EQ(BitsetArrayValue().hash(), 0u);
}

TEST(BitsetArrayConversion, EachTargetTakesTheElements) {
    const BitsetArrayValue array = arrayOf({setOfBits(10, {0, 3}), BitsetValue(10)});
    StringValue text;
    array.assignTo(text);
    EXPECT_EQ(textOf(text.getString()), u"1 4\n");

    StringArrayValue texts;
    array.assignTo(texts);
    ASSERT_EQ(texts.getSize(), 2u);
    EXPECT_EQ(textOf(texts[0]), u"1 4");

    IntegerValue first;
    array.assignTo(first);
    EXPECT_EQ(first.getInteger(), 9);

    BitsetValue element;
    array.assignTo(element);
    EXPECT_TRUE(element == setOfBits(10, {0, 3}));

    BitsetArrayValue fromText;
    StringValue(u"2 3").assignTo(fromText);
    ASSERT_EQ(fromText.getSize(), 1u);
    EXPECT_EQ(fromText[0].getNumBits(), 3u);

    NullValue().assignTo(fromText);
    EXPECT_EQ(fromText.getSize(), 0u);
}

TEST(BitsetArrayConversion, AnEmptyArrayFailsWithItsMessages) {
    const BitsetArrayValue empty;
    IntegerValue integer;
    EXPECT_EQ(arrayFailureOf([&] { empty.assignTo(integer); }),
              u"Unable to get an integer from a zero-length array of type Veltrane.value.BitsetArrayValue.");
    BitsetValue set;
    EXPECT_EQ(arrayFailureOf([&] { empty.assignTo(set); }),
              u"An invalid index value (0) has been detected; there are zero items");
    StringValue text(u"x");
    empty.assignTo(text);
    EXPECT_EQ(textOf(text.getString()), u"");
}

}  // namespace
}  // namespace kestrel
