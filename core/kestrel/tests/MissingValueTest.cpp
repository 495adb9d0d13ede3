// Tests of kestrel::MissingValue: a null value with a missing string, its stream form from version
// 5 on, its order and its conversions.
#include "kestrel/MissingValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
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

// Passing a default WideString makes the missing string null, which the stream and the ordering
// keep apart from an empty text.
MissingValue missing(const WideString& text) {
    MissingValue value;
    value.setMissingString(text);
    return value;
}

TEST(MissingValue, IsANullValueThatTurnsIntoItsMissingString) {
    const MissingValue value;
    // Asking for the base class tag must give back the address of this very object, not of a
    // separate null value.
    EXPECT_EQ(value.getAs(NullValue::Tag()), static_cast<const void*>(&value));
    WideString text;
    value.getString(text);
    EXPECT_EQ(textOf(text), u"") << "its own text is the null's";
    StringValue converted;
    value.assignTo(converted);
    EXPECT_EQ(textOf(converted.getString()), u" ") << "converted, it is its missing string";
    WideString typeName;
    EXPECT_FALSE(value.getXMLText(text, typeName));
    EXPECT_TRUE(util::isNA(value.getDouble()));
    // The number 17 is a marker: a failed lookup must report false and leave the caller's variable
    // alone.
    int untouched = 17;
    EXPECT_FALSE(value.findInteger(untouched));
    EXPECT_EQ(untouched, 17);
    // A plain try block is used because the message is checked as well as the type. The text names
    // NullValue even though the object is a MissingValue.
    try {
        (void)value.getInteger();
        FAIL() << "a missing value holds no integer";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Invalid request: a NullValue type cannot hold a value");
    }
}

TEST(MissingValue, ConvertsToZeroFalseAndEmptyLists) {
    const MissingValue value = missing(WideString(u"n/a"));
    // Each scalar target starts with a value other than the expected one, so a conversion that did
    // nothing would fail here.
    IntegerValue integer(5);
    value.assignTo(integer);
    EXPECT_EQ(integer.getInteger(), 0);
    DoubleValue number(5.0);
    value.assignTo(number);
    EXPECT_EQ(number.getDouble(), 0.0) << "zero, not the NA number of getDouble";
    BooleanValue boolean(true);
    value.assignTo(boolean);
    EXPECT_FALSE(boolean.getBoolean());
    // The list starts with three items, so size 0 proves that the conversion clears old content.
    // The null and value arrays below receive one item instead.
    IntegerArrayValue list(Array<int>(std::initializer_list<int>{1, 2, 3}.begin(), 3));
    value.assignTo(list);
    EXPECT_EQ(list.getSize(), 0U);
    NullArrayValue nulls;
    value.assignTo(nulls);
    EXPECT_EQ(nulls.getSize(), 1U) << "one null item";
    ValueArrayValue values;
    value.assignTo(values);
    ASSERT_EQ(values.getSize(), 1U);
    // The lookup result is cast straight to MissingValue, which is right only because the same
    // class's tag was asked for. The null check must come before the element is read.
    const auto* element = static_cast<const MissingValue*>(values[0].findAs(MissingValue::Tag()));
    ASSERT_NE(element, nullptr) << "the element is a missing value";
    EXPECT_EQ(textOf(element->getMissingString()), u"n/a");
    Array<int> integers(std::initializer_list<int>{1, 2, 3}.begin(), 3);
    // As with the conversion above, the three existing integers must be dropped, not kept or
    // appended to.
    value.getArray(integers);
    EXPECT_EQ(integers.getSize(), 0U);
}

TEST(MissingValue, ConversionsIntoIt) {
    // One object goes through all the steps, so their order matters: each check relies on the text
    // left by the step before. The reset to a space, for example, is visible only because the
    // string was "gone" until then.
    MissingValue value = missing(WideString(u"kept"));
    DoubleValue(2.5).assignTo(value);
    EXPECT_EQ(textOf(value.getMissingString()), u"kept") << "a number leaves the missing string";
    StringValue(u"gone").assignTo(value);
    EXPECT_EQ(textOf(value.getMissingString()), u"gone") << "a text becomes the missing string";
    NullValue().assignTo(value);
    EXPECT_EQ(textOf(value.getMissingString()), u" ") << "a null resets it";
    value.setFromXMLText(WideString(u"xml"), WideString());
    EXPECT_EQ(textOf(value.getMissingString()), u"xml");
}

TEST(MissingValue, TheMissingStringIsWrittenOnlyFromStreamVersion5) {
    struct Row {
        const char* proves;
        std::int32_t version;
        WideString written;
        std::string hex;
        std::u16string read;
    };
    // The last two rows keep null and empty apart in the stream: null is the byte 00, empty is 04,
    // and each must come back as what it was.
    const Row rows[] = {
        {"version 4 writes nothing and the reader keeps its own", 4, WideString(u"x"), "", u"reader"},
        {"version 1 likewise", 1, WideString(u"x"), "", u"reader"},
        {"version 5 writes the text", 5, WideString(u"x"), "08 78", u"x"},
        {"a null text travels as null", 5, WideString(), "00", u"(null)"},
        {"an empty text stays empty", 6, WideString(u""), "04", u""},
    };
    for (const Row& row : rows) {
        VectorOutput out(row.version);
        missing(row.written).serialize(out);
        EXPECT_EQ(hexOf(out.m_bytes), row.hex) << row.proves;
        // Input and output get the same version, because the version alone decides whether a
        // string is present in the bytes.
        VectorInput in(out.m_bytes, row.version);
        // The reader starts with its own text, so a string that was not read can be told from one
        // that was. Below version 5 that text must survive.
        MissingValue reader = missing(WideString(u"reader"));
        reader.deserialize(in);
        // Nothing may be left over, or a following value in the same stream would be read from the
        // wrong position.
        EXPECT_TRUE(in.atEnd()) << row.proves;
        EXPECT_EQ(textOf(reader.getMissingString()), row.read) << row.proves;
    }
}

TEST(MissingValue, OrderByMissingString) {
    // The result is a difference of character codes, not just a sign: after the shared space, 0 -
    // 32 = -32. Null strings sort before any text and equal each other, as the next rows show.
    EXPECT_EQ(missing(WideString(u" ")).compare(missing(WideString(u"  "))), -32) << "a prefix gives 0 minus the next";
    EXPECT_EQ(missing(WideString()).compare(missing(WideString(u"a"))), -1);
    EXPECT_EQ(missing(WideString(u"a")).compare(missing(WideString())), 1);
    EXPECT_EQ(missing(WideString()).compare(missing(WideString())), 0);
    EXPECT_EQ(MissingValue().compare(NullValue()), 1) << "'N' after 'M' in the class name";
}

TEST(MissingValue, PoolAndCopiesKeepTheRules) {
    // The raw pointer is handed back by hand and must not be used after deleteInstance. The text
    // is changed before that, so a reused object that was not reset would show "old" below.
    MissingValue* taken = MissingValue::newInstance();
    taken->setMissingString(WideString(u"old"));
    taken->deleteInstance();
    ObjPtr<MissingValue> again(MissingValue::newInstance());
    EXPECT_EQ(textOf(again->getMissingString()), u" ") << "a pooled value starts blank";
    const MissingValue source = missing(WideString(u"copy"));
    ObjPtr<Value> clone(source.cloneValue());
    // The clone comes back typed as Value; the downcast holds because cloning keeps the class as
    // well as the missing string.
    EXPECT_EQ(textOf(static_cast<MissingValue&>(*clone).getMissingString()), u"copy");
    // Built from a plain null value, which has no missing string to copy, the object gets the
    // default single space.
    EXPECT_EQ(textOf(MissingValue(NullValue()).getMissingString()), u" ");
}

}  // namespace
}  // namespace kestrel
