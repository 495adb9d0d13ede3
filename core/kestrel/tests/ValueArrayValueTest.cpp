// Tests of the value array: owned elements of mixed classes, their views and the binary form with
// its refusals.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::textOf;

// A class bound in this process that is not a value: a stream may name it, but must not get it.
class NotAValue final : public DynamicObject {
    KESTREL_CLASS(NotAValue, kNoPool)

private:
    NotAValue() = default;
    NotAValue(const NotAValue&) = default;
    ~NotAValue() override = default;
};

// Binds the name that the first refusal row below writes into a stream. The base is DynamicObject
// and not Value, which is why that row expects "is not a value class" instead of "not registered".
KESTREL_DEFINE_CLASS(NotAValue, "Veltrane.test.NotAValue", DynamicObject)

using test::serialized;

std::string nameAt(const ValueArrayValue& array, std::uint32_t i) { return array[i].getClassTag().getName(); }

// An array holding one array holding one array ... `depth` arrays in all, the innermost empty.
ObjPtr<ValueArrayValue> nested(int depth) {
    // With a depth of 1 the loop does not run and this empty array is the result; nested(3) runs
    // it twice and puts two more arrays around it.
    ObjPtr<ValueArrayValue> outer(ValueArrayValue::newInstance());
    for (int d = 1; d < depth; ++d) {
        ValueArrayValue* wrapper = ValueArrayValue::newInstance();
        // release() gives up outer's pointer before wrapper takes the array in, so the assignment
        // to outer that follows does not touch the array now held inside wrapper.
        wrapper->appendValue(static_cast<Value*>(outer.release()));
        outer = wrapper;
    }
    return outer;
}

TEST(ValueArray, MixedElementsRoundTripWithTheirClasses) {
    ValueArrayValue inner;
    inner.appendValue(IntegerValue(5));
    ValueArrayValue array;
    array.appendValue(IntegerValue(3));
    array.appendValue(StringValue(u"x"));
    array.appendValue(inner);

    test::VectorInput in(serialized(array), 5);
    ValueArrayValue back;
    // An element already in the target shows that reading replaces the content: 3 elements are
    // expected afterwards, not 4.
    back.appendValue(DoubleValue(1.0));
    back.deserialize(in);
    // The read has to use up every byte, those of the nested array included; bytes left over would
    // be misread by whatever follows in a longer stream.
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(back.getSize(), 3u);
    EXPECT_EQ(nameAt(back, 0), "Veltrane.value.IntegerValue");
    EXPECT_EQ(nameAt(back, 1), "Veltrane.value.StringValue");
    EXPECT_EQ(nameAt(back, 2), "Veltrane.value.ValueArrayValue");
    EXPECT_EQ(back.getIthInteger(0), 3);
    WideString text;
    back.getIthString(1, text);
    EXPECT_EQ(textOf(text), u"x");
    EXPECT_EQ(back.compare(array), 0);
}

TEST(ValueArray, StreamsNamingWhatIsNotABoundValueClassAreRefused) {
    NotAValue::m_class();
    struct Row {
        const char* proves;
        const char* name;
        std::u16string message;
    };
    const Row rows[] = {
        {"a bound class that is not a value", "Veltrane.test.NotAValue",
         u"Class Veltrane.test.NotAValue is not a value class."},
        {"a name nothing has registered; no library is looked for", "Veltrane.value.NoSuchValue",
         u"Class Veltrane.value.NoSuchValue not registered."},
        {"the empty name", "", u"Class  not registered."},
        {"an abstract value class cannot be made", "Veltrane.value.ArrayValue",
         u"It is invalid to create an interface instance: Veltrane.value.ArrayValue"},
    };
    for (const Row& row : rows) {
        test::VectorOutput out(5);
        // The stream holds a count of 1 and a class name with nothing behind them, so the refusal
        // must come from the name, before any content of the element is read.
        out.writeInt(1);
        out.writeString(row.name);
        test::VectorInput in(out.m_bytes, 5);
        ValueArrayValue array;
        try {
            array.deserialize(in);
            ADD_FAILURE() << row.proves << ": read without failure";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message) << row.proves;
        }
        // The count of 1 was read before the failure, yet the refused element must not leave a
        // position behind.
        EXPECT_EQ(array.getSize(), 0u) << row.proves;
    }
}

TEST(ValueArray, NestingDeeperThanTheLimitIsRefused) {
    {
        test::VectorInput in(serialized(*nested(64)), 5);
        ValueArrayValue back;
        back.deserialize(in);
        EXPECT_EQ(back.getSize(), 1u);
    }
    // Writing 65 levels raises no error, as this call stands outside the try block; the limit is
    // met only when they are read back.
    test::VectorInput in(serialized(*nested(65)), 5);
    ValueArrayValue back;
    try {
        back.deserialize(in);
        ADD_FAILURE() << "65 levels were read";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Values are nested deeper than 64 levels");
    }
    // The next read on this thread starts from the top again.
    test::VectorInput again(serialized(*nested(3)), 5);
    // Had the refused read left its depth counted, these three levels would be added to it and be
    // refused as well.
    back.deserialize(again);
    EXPECT_EQ(back.getSize(), 1u);
}

TEST(ValueArray, TextElementsAreParsedOrSkippedInNumberLists) {
    ValueArrayValue array;
    array.appendValue(IntegerValue(3));
    array.appendValue(StringValue(u"4"));
    array.appendValue(StringValue(u"x"));
    Array<int> numbers;
    array.getArray(numbers);
    ASSERT_EQ(numbers.getSize(), 2u);
    EXPECT_EQ(numbers[0], 3);
    EXPECT_EQ(numbers[1], 4);
    // The conversion asks each element instead: the x reads as 0.
    IntegerArrayValue converted;
    array.assignTo(converted);
    ASSERT_EQ(converted.getSize(), 3u);
    EXPECT_EQ(converted[2], 0);
}

TEST(ValueArray, PositionsAlwaysHoldValues) {
    ValueArrayValue array;
    array.resize(3);
    EXPECT_STREQ(array.getHomogeneousItemTag(), "Veltrane.value.NullValue");
    // The text starts filled, so the check fails if a null element leaves the caller's text
    // untouched.
    WideString text(u"stale");
    array.getIthString(1, text);
    EXPECT_EQ(textOf(text), u"");

    array.setIthValue(1, IntegerValue(7));
    // The caller owns the detached value, while the array keeps its length and gets a null value
    // in the gap.
    ObjPtr<Value> detached(array.detachIthValue(1));
    EXPECT_EQ(detached->getInteger(), 7);
    EXPECT_EQ(array.getSize(), 3u);
    EXPECT_EQ(nameAt(array, 1), "Veltrane.value.NullValue");

    // Position 3 equals the size, so this insertion appends and the size becomes 4. Position 5
    // then lies beyond the end and is refused.
    array.insertValue(3, IntegerValue(9));
    EXPECT_EQ(array.getIthInteger(3), 9);
    EXPECT_THROW(array.insertValue(5, IntegerValue(1)), InvalidIndexException);
    // Three null values and one integer have no class in common, so there is no tag to return.
    EXPECT_EQ(array.getHomogeneousItemTag(), nullptr);
    array.remove(0);
    EXPECT_EQ(array.getSize(), 3u);
    array.resize(1);
    EXPECT_EQ(array.getSize(), 1u);
}

TEST(ValueArray, LongerArraysCompareGreaterAndEqualLengthsByElement) {
    ValueArrayValue shortArray;
    shortArray.appendValue(IntegerValue(100));
    ValueArrayValue longArray;
    longArray.appendValue(IntegerValue(1));
    longArray.appendValue(IntegerValue(1));
    // Length decides first: [1, 1] is greater than [100] although its first element is smaller.
    EXPECT_GT(longArray.compare(shortArray), 0);
    EXPECT_LT(shortArray.compare(longArray), 0);
    ValueArrayValue other;
    other.appendValue(IntegerValue(1));
    other.appendValue(IntegerValue(2));
    // The lengths and the first elements are equal here, so the second elements decide, 1 against
    // 2.
    EXPECT_LT(longArray.compare(other), 0);
}

}  // namespace
}  // namespace kestrel
