// Tests of kestrel::NullArrayValue: an array that is only a count of null items, its item reads, its
// binary form and its conversions.
#include "kestrel/NullArrayValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::hexOf;
using test::messageOf;
using test::textOf;
using test::VectorInput;
using test::VectorOutput;

// Only the count is set, as no item objects exist.
NullArrayValue nulls(std::uint32_t count) {
    NullArrayValue array;
    array.resize(count);
    return array;
}

// The message of what the call throws, or "(nothing)".
std::u16string messageThrownBy(const std::function<void()>& call) {
    // Catching the base class by reference covers derived kinds such as InvalidIndexException. An
    // exception of another family passes through and fails the calling test.
    try {
        call();
    } catch (const Exception& e) {
        return messageOf(e);
    }
    // A call that throws nothing gives a text that differs from the expected messages, so a
    // missing exception shows up in the comparison.
    return u"(nothing)";
}

TEST(NullArray, ItemsReadAsTheNullValue) {
    const NullArrayValue array = nulls(3);
    EXPECT_EQ(array.hash(), 0U);
    EXPECT_TRUE(util::isNA(array.getIthDouble(1)));
    // The text starts as "old" so that a read which left its output untouched would be noticed.
    WideString text(u"old");
    array.getIthString(2, text);
    EXPECT_EQ(textOf(text), u"");
    WideString none;
    array.getIthString(0, none);
    EXPECT_EQ(textOf(none), u"") << "a null text becomes empty, as the null value's text is";
    EXPECT_EQ(messageThrownBy([&] { (void)array.getIthInteger(0); }), u"Invalid request: a NullValue type cannot hold a value");
    EXPECT_EQ(messageThrownBy([&] { (void)array.getIthBoolean(0); }), u"Invalid request: a NullValue type cannot hold a value");
    // The index is checked before the item is read: index 3 gives the range error, not the message
    // that a null holds no integer. The handler names InvalidIndexException, so another kind of
    // exception would not satisfy the test.
    try {
        (void)array.getIthInteger(3);
        FAIL() << "index 3 of 3 items";
    } catch (const InvalidIndexException& e) {
        EXPECT_EQ(messageOf(e), u"An invalid index value (3) has been detected; legal values are between 0 and 2");
    }
}

TEST(NullArray, InsertAppendsAndRemoveDropsOne) {
    NullArrayValue array;
    array.insertValue(0, NullValue());
    // Index 100 lies far beyond the single item present, and the insert still adds just one.
    array.insertValue(100, NullValue());
    EXPECT_EQ(array.getSize(), 2U) << "the index is not used";
    // The higher index goes first because each index is checked against the current count. After
    // remove(0) one item would be left and index 1 would be out of range.
    array.remove(1);
    array.remove(0);
    EXPECT_EQ(array.getSize(), 0U);
    // An empty array has no legal range to name, so the message differs from the one for an index
    // that is too large.
    EXPECT_EQ(messageThrownBy([&] { array.remove(0); }), u"An invalid index value (0) has been detected; there are zero items");
}

TEST(NullArray, AppendValueAddsOneItemPerElement) {
    NullArrayValue array;
    // The count runs 1, 1, 6, 7 through this test: a null value adds one, an empty array none,
    // five doubles five and a single integer one.
    array.appendValue(NullValue());
    EXPECT_EQ(array.getSize(), 1U) << "a null value is one item although its size is 0";
    array.appendValue(StringArrayValue());
    EXPECT_EQ(array.getSize(), 1U) << "an empty array adds nothing";
    // The temporary list lives until the end of this statement, so the pointer from begin() stays
    // valid while the array is built from it.
    array.appendValue(DoubleArrayValue(Array<double>(std::initializer_list<double>{1, 2, 3, 4, 5}.begin(), 5)));
    EXPECT_EQ(array.getSize(), 6U) << "five elements that convert to null values";
    array.appendValue(IntegerValue(4));
    EXPECT_EQ(array.getSize(), 7U);
}

TEST(NullArray, BinaryFormIsTheCountAlone) {
    VectorOutput out(2);
    nulls(3).serialize(out);
    // The count 3 is written as one byte, 0x0C, which is 3 * 4. The byte 0xFC further down fits
    // the same pattern: as a signed byte it is -4, and it reads as -1.
    EXPECT_EQ(hexOf(out.m_bytes), "0C");
    VectorInput in(out.m_bytes, 2);
    // The target starts with nine items so that a result of 3 can only come from replacing the
    // count, not from adding to it.
    NullArrayValue read = nulls(9);
    read.deserialize(in);
    EXPECT_EQ(read.getSize(), 3U);

    // A count of 2^31 - 1 costs nothing to hold; a negative one is refused.
    VectorOutput large(2);
    // This is the largest count a signed 32-bit field can state.
    large.writeInt(0x7FFFFFFF);
    VectorInput largeIn(large.m_bytes, 2);
    read.deserialize(largeIn);
    EXPECT_EQ(read.getSize(), 0x7FFFFFFFU);
    VectorInput negative(test::Bytes{0xFC}, 2);
    EXPECT_EQ(messageThrownBy([&] { read.deserialize(negative); }), u"NullArrayValue: invalid item count -1");
    // The negative count is refused before the array is touched, so the count from the previous
    // read is still there.
    EXPECT_EQ(read.getSize(), 0x7FFFFFFFU);
}

TEST(NullArray, OrderByCount) {
    EXPECT_EQ(nulls(2).compare(nulls(5)), -1);
    EXPECT_EQ(nulls(5).compare(nulls(2)), 1);
    EXPECT_EQ(nulls(4).compare(nulls(4)), 0);
    EXPECT_EQ(nulls(1).compare(NullValue()), 1) << "by the sign of the class names";
}

// The target's content as its list of texts, joined by commas.
std::u16string nullContentOf(const Value& value) {
    // A target that holds a single value gives one text without a comma, while four empty texts
    // give three commas. An empty list and a list of one empty text both give an empty result, so
    // this text alone cannot tell them apart.
    Array<WideString> texts;
    value.getArray(texts);
    std::u16string joined;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        joined += (i > 0 ? u"," : u"") + textOf(texts[i]);
    }
    return joined;
}

TEST(NullArray, ConvertsToEachTarget) {
    struct Row {
        const char* proves;
        std::function<ObjPtr<Value>()> makeTarget;
        std::u16string expected;
    };
    // Turns a newInstance function into a factory of ObjPtr<Value>, so targets of different
    // classes fit in one table. The inner lambda copies make because it is called after into has
    // returned.
    auto into = [](auto make) { return [make]() { return ObjPtr<Value>(make()); }; };
    const Row rows[] = {
        {"four false", into(BooleanArrayValue::newInstance), u"false,false,false,false"},
        {"four 0", into(IntegerArrayValue::newInstance), u"0,0,0,0"},
        {"four NA numbers", into(DoubleArrayValue::newInstance), u"NA,NA,NA,NA"},
        {"four empty texts", into(StringArrayValue::newInstance), u",,,"},
        {"the first item's text", into(StringValue::newInstance), u""},
        {"the first item's number", into(DoubleValue::newInstance), u"NA"},
    };
    const NullArrayValue source = nulls(4);
    for (const Row& row : rows) {
        // The target is made when its row runs, so no row sees what another one left behind.
        ObjPtr<Value> target = row.makeTarget();
        source.assignTo(*target);
        EXPECT_EQ(nullContentOf(*target), row.expected) << row.proves;
    }
    // The bitset shrinks from 9 bits to 4, and bit 2 lies inside the part that remains. A mere
    // resize would keep it on, so the second check proves that the bits are cleared as well.
    BitsetValue bits(9);
    bits.setOn(2);
    source.assignTo(bits);
    EXPECT_EQ(bits.getNumBits(), 4U);
    EXPECT_FALSE(bits.isOn(2)) << "every bit cleared";
    // Nothing is compared here: the step passes if four nulls convert to a null value without an
    // exception. An array with no items fails at the same conversion.
    NullValue null;
    source.assignTo(null);
}

TEST(NullArray, ConversionsThatFail) {
    struct Row {
        const char* proves;
        std::uint32_t items;
        std::function<ObjPtr<Value>()> makeTarget;
        std::u16string message;
    };
    auto into = [](auto make) { return [make]() { return ObjPtr<Value>(make()); }; };
    // Two causes are kept apart. With two items, the first is read and the null itself refuses to
    // be an integer or a boolean. With none, the message names the type that was asked for, except
    // for a null target, where reading item 0 gives the index error.
    const Row rows[] = {
        {"an empty array is no null", 0, into(NullValue::newInstance),
         u"An invalid index value (0) has been detected; there are zero items"},
        {"a null item has no integer", 2, into(IntegerValue::newInstance),
         u"Invalid request: a NullValue type cannot hold a value"},
        {"nor a boolean", 2, into(BooleanValue::newInstance), u"Invalid request: a NullValue type cannot hold a value"},
        {"an empty array has no integer", 0, into(IntegerValue::newInstance),
         u"Unable to get an integer from a zero-length array of type Veltrane.value.NullArrayValue."},
        {"nor a text", 0, into(StringValue::newInstance),
         u"Unable to get a string from a zero-length array of type Veltrane.value.NullArrayValue."},
        {"nor a double", 0, into(DoubleValue::newInstance),
         u"Unable to get a double from a zero-length array of type Veltrane.value.NullArrayValue."},
        {"nor a boolean", 0, into(BooleanValue::newInstance),
         u"Unable to get a boolean from a zero-length array of type Veltrane.value.NullArrayValue."},
    };
    for (const Row& row : rows) {
        const NullArrayValue source = nulls(row.items);
        ObjPtr<Value> target = row.makeTarget();
        // The lambda refers to source and target by reference, which holds because it runs before
        // this statement ends.
        EXPECT_EQ(messageThrownBy([&] { source.assignTo(*target); }), row.message) << row.proves;
    }
}

TEST(NullArray, NullValueConvertsToOneItem) {
    NullArrayValue array = nulls(5);
    // The conversion replaces the five items by one. Nothing is appended, or the count would be 6.
    NullValue().assignTo(array);
    EXPECT_EQ(array.getSize(), 1U);
}

}  // namespace
}  // namespace kestrel
