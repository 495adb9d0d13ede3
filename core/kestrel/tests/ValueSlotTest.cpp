// Tests of the value-slot rules: coercing, setting and appending the value a property owns.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;

// "ClassName[item,item]" for a slot's value, "(empty)" for an empty slot.
std::string describe(const Value* value) {
    if (value == nullptr) {
        return "(empty)";
    }
    std::string text = value->getClassTag().getName();
    text += "[";
    Array<WideString> items;
    value->getArray(items);
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        text += test::narrow(items[i].c_str()) + (i + 1 < items.getSize() ? "," : "");
    }
    return text + "]";
}

// Owns a slot for the length of a test.
struct Slot {
    Value* value = nullptr;
    explicit Slot(const Value* initial = nullptr) : value(initial != nullptr ? initial->cloneValue() : nullptr) {}
    ~Slot() {
        if (value != nullptr) {
            value->deleteInstance();
        }
    }
};

TEST(ValueSlot, SetValueOverwritesTheSameClassAndReplacesAnother) {
    Slot slot(std::make_unique<IntegerValue>(1).get());
    Value* held = slot.value;
    util::SetValue(slot.value, IntegerValue(2), false, u"p");
    EXPECT_EQ(slot.value, held) << "the same class is overwritten in place";
    EXPECT_EQ(describe(slot.value), "Veltrane.value.IntegerValue[2]");
    util::SetValue(slot.value, DoubleValue(2.5), false, u"p");
    EXPECT_EQ(describe(slot.value), "Veltrane.value.DoubleValue[2.5]");
    Slot empty;
    util::SetValue(empty.value, StringValue(u"x"), true, u"p");
    EXPECT_EQ(describe(empty.value), "Veltrane.value.StringValue[x]") << "an empty read-only slot takes a value";
}

// A value of the held value's class is written into it, whatever the class; any other class
// replaces it. The number and the truth value take a shorter way than the other classes, so each
// pair of them is here, both ways.
TEST(ValueSlot, SetValueWritesEachClassInPlaceAndReplacesEveryOther) {
    const DoubleValue number(2.5);
    const BooleanValue truth(true);
    const IntegerValue whole(7);
    const StringValue text(u"seven");
    StringArrayValue texts;
    texts.appendValue(StringValue(u"a"));
    texts.appendValue(StringValue(u"b"));
    const DoubleValue oldNumber(-1);
    const BooleanValue oldTruth(false);
    const IntegerValue oldWhole(0);
    const StringValue oldText(u"old");
    const StringArrayValue oldTexts;
    struct Row {
        const Value& held;
        const Value& written;
        const char* proves;
    };
    const Row rows[] = {
        {oldNumber, number, "a number over a number"},
        {oldTruth, truth, "a truth value over a truth value"},
        {oldWhole, whole, "an integer over an integer"},
        {oldText, text, "a text over a text"},
        {oldTexts, texts, "an array over an array"},
        {oldTruth, number, "a number over a truth value"},
        {oldNumber, truth, "a truth value over a number"},
        {oldWhole, number, "a number over an integer"},
        {oldNumber, whole, "an integer over a number"},
        {oldText, truth, "a truth value over a text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        Slot slot(&row.held);
        const Value* const before = slot.value;
        util::SetValue(slot.value, row.written, false, u"p");
        EXPECT_EQ(describe(slot.value), describe(&row.written));
        EXPECT_EQ(slot.value->compare(row.written), 0);
        if (row.held.getClassTag() == row.written.getClassTag()) {
            EXPECT_EQ(slot.value, before) << "the same class is written in place";
        }
    }
}

// A value that lives inside the one it replaces (an element of the array the slot holds) is
// copied before the old value goes.
TEST(ValueSlot, SetValueCopiesAValueThatLivesInsideTheOldOne) {
    // An unpooled element class, so that the old value's release really frees it.
    ValueArrayValue array;
    array.appendValue(BitsetValue3D());
    array.appendValue(IntegerValue(7));
    Slot slot(&array);
    const Value& inner = static_cast<ValueArrayValue*>(slot.value)->getIthValue(0);
    util::SetValue(slot.value, inner, false, u"p");
    EXPECT_EQ(std::string(slot.value->getClassTag().getName()), "Veltrane.value.Bitset3DValue");
}

TEST(ValueSlot, ReadOnlySlotsTakeOnlyWhatTheyHold) {
    Slot slot(std::make_unique<IntegerValue>(5).get());
    util::SetValue(slot.value, IntegerValue(5), true, u"Width");
    EXPECT_EQ(describe(slot.value), "Veltrane.value.IntegerValue[5]");
    try {
        util::SetValue(slot.value, IntegerValue(6), true, u"Width");
        FAIL() << "a different value is refused";
    } catch (const PropertyAccessException& e) {
        EXPECT_EQ(messageOf(e), u"Read-only property Width cannot be updated");
    }
    EXPECT_EQ(describe(slot.value), "Veltrane.value.IntegerValue[5]");
    try {
        util::AppendToValue(slot.value, IntegerValue(5), true, u"Width");
        FAIL() << "nothing is appended to a read-only value";
    } catch (const PropertyAccessException& e) {
        EXPECT_EQ(messageOf(e), u"Read-only property Width cannot be updated");
    }
    EXPECT_EQ(describe(slot.value), "Veltrane.value.IntegerValue[5]");
}

TEST(ValueSlot, AppendingMakesRoomForTheNewValue) {
    struct Row {
        const Value* held;  // null: an empty slot
        const Value* added;
        const char* expected;
        const char* why;
    };
    const IntegerValue one(1);
    const IntegerValue two(2);
    const DoubleValue twoAndHalf(2.5);
    const StringValue x(u"x");
    const StringValue seven(u"7");
    const StringValue empty(u"");
    const DoubleValue half(0.5);
    const StringValue nine(u"9.5");
    const NullValue null;
    const NullArrayValue nullArray;
    IntegerArrayValue pair;
    pair.getArray().add(1);
    pair.getArray().add(2);
    const Row rows[] = {
        {&one, &two, "Veltrane.value.IntegerArrayValue[1,2]", "two integers make an integer array"},
        {&one, &twoAndHalf, "Veltrane.value.DoubleArrayValue[1,2.5]", "a double turns integers into doubles"},
        {&one, &x, "Veltrane.value.ValueArrayValue[1,x]", "a non-number text makes a value array"},
        {&one, &empty, "Veltrane.value.ValueArrayValue[1,]", "an empty text is not a number either"},
        {&pair, &x, "Veltrane.value.ValueArrayValue[1,2,x]", "each integer becomes an element"},
        {&one, &seven, "Veltrane.value.IntegerArrayValue[1,7]", "a number text joins the integers"},
        {&half, &nine, "Veltrane.value.DoubleArrayValue[0.5,9.5]", "a number text joins the doubles"},
        {&half, &x, "Veltrane.value.ValueArrayValue[0.5,x]", "a non-number text next to a double"},
        {&null, &x, "Veltrane.value.StringValue[x]", "a null value is replaced"},
        {&nullArray, &two, "Veltrane.value.IntegerArrayValue[2]", "a null array takes the added value's array class"},
        {nullptr, &two, "Veltrane.value.IntegerValue[2]", "an empty slot takes a copy"},
        {&pair, &pair, "Veltrane.value.IntegerArrayValue[1,2,1,2]", "an array appended takes the elements"},
    };
    for (const Row& row : rows) {
        Slot slot(row.held);
        util::AppendToValue(slot.value, *row.added, false, u"p");
        EXPECT_EQ(describe(slot.value), row.expected) << row.why;
    }
}

TEST(ValueSlot, AppendingAScalarToItselfAppendsACopy) {
    Slot slot(std::make_unique<StringValue>(u"a").get());
    util::AppendToValue(slot.value, *slot.value, false, u"p");
    EXPECT_EQ(describe(slot.value), "Veltrane.value.StringArrayValue[a,a]");
}

TEST(ValueSlot, CoercionConvertsOrKeepsTheOldValue) {
    Slot slot(std::make_unique<IntegerValue>(3).get());
    util::CoerceToType(slot.value, StringValue::Tag());
    EXPECT_EQ(describe(slot.value), "Veltrane.value.StringValue[3]");
    Value* held = slot.value;
    util::CoerceToType(slot.value, StringValue::Tag());
    EXPECT_EQ(slot.value, held) << "a value of the class stays";
    Slot empty;
    util::CoerceToType(empty.value, IntegerArrayValue::Tag());
    EXPECT_EQ(describe(empty.value), "Veltrane.value.IntegerArrayValue[]") << "an empty slot gets an empty value";
    Slot values(std::make_unique<ValueArrayValue>().get());
    const std::string before = describe(values.value);
    EXPECT_THROW(util::CoerceToType(values.value, NullArrayValue::Tag()), Exception);
    EXPECT_EQ(describe(values.value), before) << "a failed conversion leaves the old value";
}

}  // namespace
}  // namespace kestrel
