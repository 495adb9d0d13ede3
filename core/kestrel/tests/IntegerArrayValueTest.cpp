// Tests of the integer array value: its constructors, element views, hash, order and binary form.
#include "kestrel/IntegerArrayValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::textOf;

std::vector<int> itemsOf(const IntegerArrayValue& array) {
    std::vector<int> items;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        items.push_back(array[i]);
    }
    return items;
}

IntegerArrayValue integerArrayOf(std::vector<int> items) {
    return IntegerArrayValue(items.data(), static_cast<std::uint32_t>(items.size()));
}

TEST(IntegerArrayValue, PointerConstructorsKeepEveryItemIn32Bits) {
    const unsigned int unsignedItems[] = {0, 2147483648u, 0xFFFFFFFFu};
    EXPECT_EQ(itemsOf(IntegerArrayValue(unsignedItems, 3)), (std::vector<int>{0, INT_MIN, -1}));

    const long fitting[] = {static_cast<long>(INT_MIN), -1, static_cast<long>(INT_MAX)};
    EXPECT_EQ(itemsOf(IntegerArrayValue(fitting, 3)), (std::vector<int>{INT_MIN, -1, INT_MAX}));
    EXPECT_EQ(IntegerArrayValue(static_cast<const int*>(nullptr), 4).getSize(), 0u);

    // A long past 32 bits is refused rather than cut to its low word.
    const long tooLarge[] = {1, 0x100000001L};
    try {
        IntegerArrayValue refused(tooLarge, 2);
        ADD_FAILURE() << "a 33-bit item was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Item 1 (4294967297) does not fit in a 32-bit integer");
    }
    const long tooSmall[] = {static_cast<long>(INT_MIN) - 1};
    EXPECT_THROW(IntegerArrayValue(tooSmall, 1), Exception);
}

TEST(IntegerArrayValue, ElementViewsReadTheElementAndRefuseIndexesPastTheEnd) {
    IntegerArrayValue array = integerArrayOf({-5, 0, 42});
    WideString text;
    array.getIthString(0, text);
    EXPECT_EQ(textOf(text), u"-5");
    EXPECT_EQ(array.getIthDouble(2), 42.0);
    EXPECT_TRUE(array.getIthBoolean(0));
    EXPECT_FALSE(array.getIthBoolean(1));

    ObjPtr<Value> holder;
    array.getIthValue(2, holder);
    EXPECT_EQ(holder->getClassTag(), IntegerValue::Tag());
    EXPECT_EQ(holder->getInteger(), 42);

    StringValue target(u"old");
    array.getIthValue(0, target);
    EXPECT_EQ(textOf(target.getString()), u"-5");

    array.setIthValue(1, StringValue(u" 12 "));
    EXPECT_EQ(array[1], 12);

    EXPECT_THROW(array.getIthInteger(3), InvalidIndexException);
    EXPECT_THROW(array.getIthString(3, text), InvalidIndexException);
    EXPECT_THROW(array.setIthValue(3, IntegerValue(1)), InvalidIndexException);
    EXPECT_THROW(array.insertValue(4, IntegerValue(1)), InvalidIndexException);
    array.insertValue(3, IntegerValue(7));
    EXPECT_EQ(itemsOf(array), (std::vector<int>{-5, 12, 42, 7}));
}

TEST(IntegerArrayValue, ListsReadAsTheOtherElementTypes) {
    const IntegerArrayValue array = integerArrayOf({0, -1, 42});
    Array<WideString> texts;
    array.getArray(texts);
    ASSERT_EQ(texts.getSize(), 3u);
    EXPECT_EQ(textOf(texts[1]), u"-1");
    Array<bool> flags;
    array.getArray(flags);
    ASSERT_EQ(flags.getSize(), 3u);
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    Array<double> numbers;
    array.getArray(numbers);
    ASSERT_EQ(numbers.getSize(), 3u);
    EXPECT_EQ(numbers[1], -1.0);
}

TEST(IntegerArrayValue, HashSignExtendsEachElement) {
    EXPECT_EQ(integerArrayOf({}).hash(), 0u);
    EXPECT_EQ(integerArrayOf({1, 2}).hash(), 33u);
    // -1 sign-extended, then 31 * that + 1 wraps in 64 bits.
    EXPECT_EQ(integerArrayOf({-1}).hash(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(integerArrayOf({-1, 1}).hash(), 0xFFFFFFFFFFFFFFFFull * 31 + 1);
}

TEST(IntegerArrayValue, ComparesWithAnotherClassByTagName) {
    const IntegerArrayValue ints = integerArrayOf({1});
    StringArrayValue texts;
    texts.add(u"1");
    // The names differ first at I against S.
    EXPECT_EQ(ints.compare(texts), 'S' - 'I');
    EXPECT_EQ(texts.compare(ints), 'I' - 'S');
    EXPECT_EQ(ints.compare(integerArrayOf({1})), 0);
    EXPECT_EQ(ints.compare(integerArrayOf({2})), -1);
}

TEST(IntegerArrayValue, TheWidestIntegersSurviveTheBinaryForm) {
    const IntegerArrayValue source = integerArrayOf({INT_MIN, INT_MAX, 0});
    test::VectorOutput out(2);
    source.serialize(out);
    test::VectorInput in(out.m_bytes, 2);
    IntegerArrayValue copy = integerArrayOf({9});
    copy.deserialize(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(itemsOf(copy), (std::vector<int>{INT_MIN, INT_MAX, 0}));
}

}  // namespace
}  // namespace kestrel
