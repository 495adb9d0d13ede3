// Tests of kestrel::BooleanArrayValue: element reads, hashing, appending and ordering.
#include "kestrel/BooleanArrayValue.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "kestrel/BooleanValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::narrow;

// Appends in the order given. An empty list gives an empty array, which the hash and append tests
// use.
BooleanArrayValue booleans(std::initializer_list<bool> elements) {
    BooleanArrayValue array;
    for (const bool element : elements) {
        array.append(element);
    }
    return array;
}

TEST(BooleanArray, ElementsReadAsNumbersTextsAndValues) {
    const BooleanArrayValue array = booleans({true, false});
    WideString text;
    array.getIthString(0, text);
    EXPECT_EQ(narrow(text.c_str()), "true");
    array.getIthString(1, text);
    EXPECT_EQ(narrow(text.c_str()), "false");
    EXPECT_EQ(array.getIthInteger(0), 1);
    EXPECT_EQ(array.getIthDouble(0), 1.0);
    EXPECT_EQ(array.getIthDouble(1), 0.0);

    ObjPtr<Value> held;
    // An empty pointer receives a value of the element's own class, a BooleanValue. A value passed
    // in directly, as below, keeps its class and takes the element converted: false becomes the
    // integer 0 in place of the 7.
    array.getIthValue(0, held);
    ASSERT_TRUE(held->isA(BooleanValue::Tag()));
    EXPECT_TRUE(held->getBoolean());
    IntegerValue number(7);
    array.getIthValue(1, number);
    EXPECT_EQ(number.getInteger(), 0) << "the element converted into the target's class";

    try {
        (void)array.getIthBoolean(2);
        ADD_FAILURE() << "an index past the end was read";
    } catch (const InvalidIndexException& e) {
        EXPECT_EQ(narrow(e.what()), "An invalid index value (2) has been detected; legal values are between 0 and 1");
    }
}

TEST(BooleanArray, HashesElementsAsOnesAndZeros) {
    EXPECT_EQ(booleans({}).hash(), 0u);
    // Each step multiplies by 31 and adds the element as 1 or 0: (1 * 31 + 0) * 31 + 1 = 962. An
    // empty array stays at the starting value 0.
    EXPECT_EQ(booleans({true, false, true}).hash(), 962u);
}

TEST(BooleanArray, AppendsEachElementOfAnArrayAndTheFirstOnlyOnInsert) {
    BooleanArrayValue array = booleans({true});
    // The steps give: one true, unchanged by the empty array; then true, true, false after
    // appending both elements; then false in front. The second element of the inserted array,
    // true, is not taken over.
    array.appendValue(booleans({}));
    array.appendValue(booleans({true, false}));
    array.insertValue(0, booleans({false, true}));
    ASSERT_EQ(array.getSize(), 4u);
    EXPECT_FALSE(array[0]) << "an inserted array gives its first element";
    EXPECT_TRUE(array[1]);
    EXPECT_TRUE(array[2]);
    EXPECT_FALSE(array[3]);
}

TEST(BooleanArray, OrdersAnotherClassByTagNameAlone) {
    const BooleanArrayValue array = booleans({true});
    const IntegerArrayValue ints;
    // The class names decide and the elements are not looked at. The result is the distance
    // between the first letters that differ, 73 - 66 = 7, so its size carries meaning here, unlike
    // the plain 1 two checks below.
    EXPECT_EQ(array.compare(ints), 'I' - 'B') << "the other's name against this one's";
    EXPECT_EQ(array.compare(booleans({true})), 0);
    EXPECT_EQ(array.compare(booleans({false})), 1) << "false before true";
}

}  // namespace
}  // namespace kestrel
