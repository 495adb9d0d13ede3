// Tests of kestrel::FlexArrayValue: items that keep their own kinds through appending, typed reads,
// the binary form and the conversions.
#include "kestrel/FlexArrayValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::textOf;
using test::VectorInput;
using test::VectorOutput;

// Each FlexValue takes its kind from the constructor argument, and append keeps it, so a list can
// mix integers, texts and other kinds.
FlexArrayValue items(std::initializer_list<FlexValue> values) {
    FlexArrayValue array;
    for (const FlexValue& value : values) {
        array.append(value);
    }
    return array;
}

IntegerArrayValue integers(std::initializer_list<int> values) {
    IntegerArrayValue array;
    for (const int value : values) {
        array.append(value);
    }
    return array;
}

// Text arrays choose this overload, since a plain function is preferred to a template that matches
// equally well.
std::u16string commaJoined(const Array<WideString>& texts) {
    std::u16string all;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        all += (i > 0 ? u"," : u"") + textOf(texts[i]);
    }
    return all;
}

// Numbers are formatted by WideString's += operator, which writes the double 4 as "4". Integer and
// double reads can therefore be compared with the same text.
template <class T>
std::u16string commaJoined(const Array<T>& values) {
    WideString all;
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        if (i > 0) {
            all += u",";
        }
        all += values[i];
    }
    return textOf(all);
}

TEST(FlexArray, AppendingKeepsEachElementsKind) {
    FlexArrayValue array;
    // An array of two or more items is taken apart, and each element is appended with its own
    // kind.
    array.appendValue(integers({1, 2}));
    ASSERT_EQ(array.getSize(), 2U);
    EXPECT_EQ(array[0].getStorageType(), FlexValue::intType) << "array elements stay integers";
    // The number of items decides the kind: this single integer is stored as the text "1", not as
    // an integer.
    array.appendValue(integers({1}));
    ASSERT_EQ(array.getSize(), 3U);
    EXPECT_EQ(array[2].getStorageType(), FlexValue::wstringType) << "a one-item array becomes its text";
    array.appendValue(IntegerArrayValue());
    EXPECT_EQ(array.getSize(), 3U) << "an empty array adds nothing";
    array.appendValue(StringValue(u"t"));
    EXPECT_EQ(array[3].getStorageType(), FlexValue::wstringType);
}

TEST(FlexArray, AppendingAGridWalksItsCellsLastIndexFastest) {
    NDimensionalValueArrayValue grid({2, 3});
    for (unsigned int row = 0; row < 2; ++row) {
        for (unsigned int column = 0; column < 3; ++column) {
            // The value encodes the cell's place: row 1, column 2 holds 12. The joined text below
            // therefore shows the order of the walk, with the column changing fastest.
            grid.setValueAtVar(IntegerValue(static_cast<int>(10 * row + column)), {row, column});
        }
    }
    FlexArrayValue array;
    array.appendValue(grid);
    Array<WideString> texts;
    array.getArray(texts);
    EXPECT_EQ(commaJoined(texts), u"0,1,2,10,11,12");
    // Item 4 is the cell in row 1, column 1, which holds 11; the grid's integers are not turned
    // into text on the way.
    EXPECT_EQ(array[4].getStorageType(), FlexValue::intType);
    NullArrayValue nulls;
    // A null array keeps none of the values but still counts the cells: 2 * 3 = 6.
    nulls.appendValue(grid);
    EXPECT_EQ(nulls.getSize(), 6U) << "one null item per cell";
}

TEST(FlexArray, InsertRemoveAndResize) {
    FlexArrayValue array = items({FlexValue(1), FlexValue(2)});
    array.insertValue(2, StringValue(u"end"));
    EXPECT_EQ(array.getSize(), 3U) << "at the size it appends";
    try {
        // The size is 3, so index 3 would still append and 4 is the first one refused. The array
        // must be unchanged afterwards, because the steps below go on with it.
        array.insertValue(4, IntegerValue(0));
        FAIL() << "past the size";
    } catch (const InvalidIndexException& e) {
        EXPECT_EQ(messageOf(e), u"An invalid index value (4) has been detected; legal values are between 0 and 2");
    }
    // Inserting at the front moves the rest up by one, giving 0, 1, 2, "end". The later remove(3)
    // then takes away the text.
    array.insertValue(0, IntegerValue(0));
    EXPECT_EQ(array[0].getInteger(), 0);
    EXPECT_EQ(array[1].getInteger(), 1);
    array.remove(3);
    // Cutting to one item drops the integer 1 in slot 1. Growing again must give a fresh 0 there
    // and not the old value.
    array.resize(1);
    array.resize(2);
    EXPECT_EQ(array[1].getStorageType(), FlexValue::intType) << "a slot brought back is integer 0";
    EXPECT_EQ(array[1].getInteger(), 0);
    FlexArrayValue one = items({FlexValue(u"x")});
    one.remove(0);
    EXPECT_EQ(one.getSize(), 0U);
}

TEST(FlexArray, TypedReadsJoinTheItemsLists) {
    const FlexArrayValue array = items({FlexValue(4), FlexValue(u"5 6")});
    Array<int> ints;
    array.getArray(ints);
    // The integer contributes one number and the text "5 6" two, so the result can be longer than
    // the array; do not use getSize to predict it.
    EXPECT_EQ(commaJoined(ints), u"4,5,6") << "a text item gives its list";
    Array<double> doubles;
    array.getArray(doubles);
    EXPECT_EQ(commaJoined(doubles), u"4,5,6");
    Array<WideString> texts;
    array.getArray(texts);
    EXPECT_EQ(commaJoined(texts), u"4,5 6") << "one text per item";
    Array<bool> booleans;
    // The 0 gives one boolean and "true F" gives two, which makes three.
    items({FlexValue(0), FlexValue(u"true F")}).getArray(booleans);
    EXPECT_EQ(booleans.getSize(), 3U);
}

TEST(FlexArray, HashAndOrder) {
    EXPECT_EQ(FlexArrayValue().hash(), 0U);
    // Each step multiplies the hash so far by 31 and adds the item's hash, starting from 0: {5}
    // gives 5, and {1, 2} gives 1 * 31 + 2 = 33.
    EXPECT_EQ(items({FlexValue(5)}).hash(), 5U);
    EXPECT_EQ(items({FlexValue(1), FlexValue(2)}).hash(), 33U);
    // Length is compared before content, so three small items are greater than two nines.
    EXPECT_EQ(items({FlexValue(1), FlexValue(2), FlexValue(3)}).compare(items({FlexValue(9), FlexValue(9)})), 1);
    EXPECT_EQ(items({FlexValue(1)}).compare(items({FlexValue(1), FlexValue(1)})), -1);
    // With equal lengths, 2 against 3 gives 1, so the sign must not be read as numeric order.
    EXPECT_EQ(items({FlexValue(1), FlexValue(2)}).compare(items({FlexValue(1), FlexValue(3)})), 1);
    EXPECT_EQ(items({FlexValue(1), FlexValue(2)}).compare(items({FlexValue(1), FlexValue(2)})), 0);
}

TEST(FlexArray, BinaryFormKeepsEveryStorageCode) {
    NarrowString noCharacters;
    FlexValue null;
    // The null kind is set explicitly with clear, so the test does not depend on what a default
    // FlexValue holds.
    null.clear();
    // The casts and suffixes choose the constructor and with it the storage kind: 1.5F is a float
    // where 2.5 is a double, and the cast 3 is a byte, not an int.
    const FlexArrayValue array = items({null, FlexValue(-7), FlexValue(std::uint32_t{0xFFFFFFFFU}), FlexValue(2.5),
                                        FlexValue(1.5F), FlexValue(true), FlexValue(static_cast<unsigned char>(3)),
                                        FlexValue(u"w"), FlexValue("n"), FlexValue(noCharacters)});
    VectorOutput out(2);
    array.serialize(out);
    VectorInput in(out.m_bytes, 2);
    // Starts with an old item, so the size check below also proves that reading replaces the
    // contents instead of adding to them.
    FlexArrayValue read = items({FlexValue(u"old")});
    read.deserialize(in);
    // The reader must consume exactly what was written; leftover bytes would put whatever follows
    // in a stream out of step.
    EXPECT_TRUE(in.atEnd());
    // Stops the test on a size mismatch, because the loop indexes both arrays with the same i.
    ASSERT_EQ(read.getSize(), array.getSize());
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        EXPECT_EQ(read[i].getStorageType(), array[i].getStorageType()) << "item " << i;
        EXPECT_EQ(read[i].compare(array[i]), 0) << "item " << i;
    }
    // A count larger than the stream holds ends at the stream's end, not in a huge allocation.
    VectorOutput hostile(2);
    // The item count comes first in the binary form. This stream announces 2147483647 items and
    // then has none.
    hostile.writeInt(0x7FFFFFFF);
    VectorInput hostileIn(hostile.m_bytes, 2);
    EXPECT_THROW(read.deserialize(hostileIn), Exception);
}

TEST(FlexArray, XmlTextPerItemKeepsTheKind) {
    const FlexArrayValue array = items({FlexValue(3), FlexValue(u"a<b"), FlexValue(false)});
    FlexArrayValue read;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        WideString text;
        WideString typeName;
        // Writes both the text and a type name, and both are needed to read the item back: the
        // text "3" alone could be an integer or a string. The strings are new in each round, so
        // nothing carries over from the item before.
        array.getIthXMLText(i, text, typeName);
        read.appendValueFromXMLText(text, typeName);
    }
    ASSERT_EQ(read.getSize(), 3U);
    EXPECT_EQ(read[0].getStorageType(), FlexValue::intType);
    EXPECT_EQ(read[1].getStorageType(), FlexValue::wstringType);
    EXPECT_EQ(read[2].getStorageType(), FlexValue::boolType);
}

TEST(FlexArray, ArrayValueOfTheItems) {
    ObjPtr<ArrayValue> result;
    // The result's class is chosen from the kinds of all items together. The unsigned 2 is read
    // back below as the integer 2.
    items({FlexValue(1), FlexValue(std::uint32_t{2})}).getArrayValue(result);
    EXPECT_STREQ(result->getClassTag().getName(), "Veltrane.value.IntegerArrayValue")
        << "integers and unsigned values share one native class";
    EXPECT_EQ(result->getSize(), 2U);
    EXPECT_EQ(result->getIthInteger(1), 2);
    // The same pointer is passed again and ends up with an array of another class, so keep no
    // plain pointer to the earlier result. Double and float share DoubleArrayValue.
    items({FlexValue(0.5), FlexValue(1.5F)}).getArrayValue(result);
    EXPECT_STREQ(result->getClassTag().getName(), "Veltrane.value.DoubleArrayValue");
}

using test::contentOf;

TEST(FlexArray, Conversions) {
    struct Row {
        const char* proves;
        std::function<ObjPtr<Value>()> makeSource;
        std::function<ObjPtr<Value>()> makeTarget;
        std::u16string expected;
    };
    // Wraps a function that returns a value: each call allocates a new object of that value's
    // class and copies the built value into it, so every row starts from its own source.
    auto make = [](auto build) {
        return [build]() {
            auto* held = decltype(build())::newInstance();
            *held = build();
            return ObjPtr<Value>(held);
        };
    };
    // The target counterpart takes a newInstance function and only wraps the object it returns.
    auto into = [](auto create) { return [create]() { return ObjPtr<Value>(create()); }; };
    auto mixed = [] { return items({FlexValue(4), FlexValue(u"5 6")}); };
    // Array targets receive every item's list, while single-value targets take just the first
    // item, so {4, "5 6"} gives "4,5,6" in one case and "4" in the other.
    const Row rows[] = {
        {"items' lists commaJoined into integers", make(mixed), into(IntegerArrayValue::newInstance), u"4,5,6"},
        {"items' lists commaJoined into doubles", make(mixed), into(DoubleArrayValue::newInstance), u"4,5,6"},
        {"one text per item", make(mixed), into(StringArrayValue::newInstance), u"4,5 6"},
        {"the first item's integer", make(mixed), into(IntegerValue::newInstance), u"4"},
        {"the first item's text", make(mixed), into(StringValue::newInstance), u"4"},
        {"integers become integer items", make([] { return integers({1, -2}); }), into(FlexArrayValue::newInstance),
         u"1,-2"},
        {"booleans become boolean items", make([] { return BooleanArrayValue(Array<bool>(std::initializer_list<bool>{true, false}.begin(), 2)); }),
         into(FlexArrayValue::newInstance), u"true,false"},
        {"a text becomes one wide-text item", make([] { return StringValue(u"1 2"); }),
         into(FlexArrayValue::newInstance), u"1 2"},
        {"a null array gives null items", make([] {
             NullArrayValue n;
             // Resizing creates the null items; no value is ever appended.
             n.resize(2);
             return n;
         }),
         into(FlexArrayValue::newInstance), u"(null),(null)"},
    };
    for (const Row& row : rows) {
        ObjPtr<Value> source = row.makeSource();
        ObjPtr<Value> target = row.makeTarget();
        source->assignTo(*target);
        EXPECT_EQ(contentOf(*target), row.expected) << row.proves;
    }
    FlexArrayValue bytes;
    // Kept outside the table because the joined text would not show the storage kind, and the kind
    // is what is being checked here.
    ByteArrayValue(Array<unsigned char>(std::initializer_list<unsigned char>{7}.begin(), 1)).assignTo(bytes);
    EXPECT_EQ(bytes[0].getStorageType(), FlexValue::byteType);
    IntegerValue empty;
    try {
        // A single-value target needs a first item, so an empty source throws, and the message
        // names the source's class.
        FlexArrayValue().assignTo(empty);
        FAIL() << "an empty array has no first item";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to get an integer from a zero-length array of type Veltrane.value.FlexArrayValue.");
    }
}

}  // namespace
}  // namespace kestrel
