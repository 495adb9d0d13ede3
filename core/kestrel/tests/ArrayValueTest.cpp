// Tests of the array value base and the typed array storage: filling from text, the dump text, the
// views of the first element, search, comparison, resizing, appending and the binary form.
#include "kestrel/ArrayValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::narrow;

// Renders an array for comparison with a list of expected texts. A null text becomes "<null>" and
// an empty one stays "", so the two can't be confused. The null check has to come first, because a
// null string has a null c_str() and there would be no text to narrow.
std::vector<std::string> itemsOf(const StringArrayValue& array) {
    std::vector<std::string> items;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        items.push_back(array[i].isNull() ? "<null>" : narrow(array[i].c_str()));
    }
    return items;
}

using test::bytesOf;

// Turns hex text such as "41 42" into an array of the two bytes 0x41 and 0x42. The local vector is
// gone once the function returns, so the result must hold its own copy of the bytes, not a pointer
// to them.
Array<unsigned char> byteArrayOf(const std::string& hex) {
    const test::Bytes bytes = bytesOf(hex);
    return Array<unsigned char>(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Serializes a value into memory and gives the bytes as hex, ready to compare with the text of a
// row. The version set on the stream decides how texts are encoded: an array holding "ab" gives 04
// 0C 61 62 in version 2 and 04 0C 61 00 62 00 in version 1.
std::string written(const Value& value, std::int32_t version) {
    test::VectorOutput out(version);
    value.serialize(out);
    return test::hexOf(out.m_bytes);
}

// ---- Filling from text

struct FillRow {
    const char16_t* text;
    char16_t separator;
    bool skipEmpty;
    // Texts as itemsOf renders them, so "" is an item that is present but empty, and an empty list
    // means that no item was added.
    std::vector<std::string> expected;
    const char* proves;
};

// A double quote opens a quoted item at the start of that item and is an ordinary character later
// on, as x"y" shows. In "ab" cd,e the item closes after ab, and cd is passed over up to the
// separator. Trimming reaches quoted text too.
TEST(ArrayFill, DoubleQuotedItemsKeepSeparatorsAndItemsAreTrimmed) {
    // "a," and "a, " differ because an item is read as long as text remains: after the last
    // separator the first has nothing left, while the second has one blank, which trims to "".
    // With skipEmpty set, an unquoted empty item is dropped but a quoted one is kept, so a caller
    // can still ask for an empty item on purpose.
    const std::vector<FillRow> rows = {
        {u"a, b ,c", u',', false, {"a", "b", "c"}, "white space around items is trimmed"},
        {u"a,,b", u',', false, {"a", "", "b"}, "two separators in a row give an empty item"},
        {u"a,,b", u',', true, {"a", "b"}, "skipEmpty leaves the empty item out"},
        {u"a,", u',', false, {"a"}, "a separator at the end adds no item"},
        {u"a, ", u',', false, {"a", ""}, "white space after the last separator adds an empty item"},
        {u",a", u',', false, {"", "a"}, "a separator at the start adds an empty first item"},
        {u"\"x, y\",z", u',', false, {"x, y", "z"}, "a quoted item holds the separator"},
        {u"\"say \"\"hi\"\"\",z", u',', false, {"say \"hi\"", "z"}, "a doubled quote stands for one"},
        {u"\"ab\" cd,e", u',', false, {"ab", "e"}, "text after the closing quote is dropped"},
        {u"\"\",x", u',', false, {"", "x"}, "an empty quoted item"},
        {u"\"\",x", u',', true, {"", "x"}, "a quoted empty item is not skipped"},
        {u"\",x", u',', false, {"", "x"}, "a quote followed by the separator gives an empty item"},
        {u"\" a \"", u',', false, {"a"}, "quoted items are trimmed too"},
        {u"a\"b", u'"', false, {"a", "b"}, "with the quote as separator quotes are never special"},
        {u"x\"y\",z", u',', false, {"x\"y\"", "z"}, "quotes inside an unquoted item are characters"},
        {u"", u',', false, {}, "an empty text adds nothing"},
    };
    for (const FillRow& row : rows) {
        StringArrayValue array;
        // Gives the array some earlier content, so the comparison also shows that filling replaces
        // it. For the empty text the result must be no items, not "old".
        array.add(u"old");
        array.fillFromString(WideString(row.text), row.separator, row.skipEmpty);
        EXPECT_EQ(itemsOf(array), row.expected) << row.proves;
    }
}

// Apostrophes inside an item stay in it: x'it''s'y keeps the outer pair and turns the doubled one
// into one, giving x'it's'y. An apostrophe at the very start of an item behaves differently, as
// 'a/b' comes out as a/b' without its opening mark. The items therefore can't be assumed to hold
// paired quotes.
TEST(ArrayFill, SingleQuotedStretchesProtectSeparatorsAndStayInTheItem) {
    const std::vector<FillRow> rows = {
        {u"a/b[n='x/y']/c", u'/', false, {"a", "b[n='x/y']", "c"}, "a quoted stretch inside an item"},
        {u"x'it''s'y", u',', false, {"x'it's'y"}, "a doubled apostrophe inside quotes collapses"},
        {u"'a/b',c", u',', false, {"a/b'", "c"}, "an opening apostrophe is consumed, the closing one stays"},
        {u"a//b", u'/', true, {"a", "b"}, "skipEmpty leaves the empty item out"},
        {u"a//b", u'/', false, {"a", "", "b"}, "two separators in a row give an empty item"},
        {u" a , b ", u',', false, {"a", "b"}, "items are trimmed"},
        {u"a'b", u'\'', false, {"a", "b"}, "with the apostrophe as separator nothing quotes"},
    };
    for (const FillRow& row : rows) {
        StringArrayValue array;
        array.fillFromSingleQuotedString(WideString(row.text), row.separator, row.skipEmpty);
        EXPECT_EQ(itemsOf(array), row.expected) << row.proves;
    }
}

TEST(ArrayFill, ItemsConvertToTheElementType) {
    DoubleArrayValue doubles;
    // Text that is no number, such as "x", becomes 0.0 and raises no exception, so a caller can't
    // tell it from a real zero afterwards.
    doubles.fillFromString(WideString(u"1.5, x, -2"), u',', false);
    // ASSERT ends the test on a wrong size, since the element checks below would otherwise index
    // past the end.
    ASSERT_EQ(doubles.getSize(), 3u);
    EXPECT_EQ(doubles[0], 1.5);
    EXPECT_EQ(doubles[1], 0.0);
    EXPECT_EQ(doubles[2], -2.0);

    BooleanArrayValue booleans;
    booleans.fillFromString(WideString(u"yes;0;T"), u';', false);
    ASSERT_EQ(booleans.getSize(), 3u);
    EXPECT_TRUE(booleans[0]);
    EXPECT_FALSE(booleans[1]);
    EXPECT_TRUE(booleans[2]);
}

// ---- Dump and the first element

TEST(ArrayDump, WritesElementsAndAbridgesAfterFifty) {
    // The temporary vector lives until the end of this full expression, so the array has to own
    // its elements by then. The same pattern of data() and a count comes back in later tests.
    IntegerArrayValue small(Array<int>(std::vector<int>{1, 2, 3}.data(), 3));
    WideString text;
    // The second argument chooses the form: with 1 the class name and a colon precede the
    // elements, with 0 the elements stand alone. The second call gives just "1;2;3", which shows
    // that dump replaces the text in the out string instead of adding to it.
    EXPECT_TRUE(small.dump(text, 1));
    EXPECT_EQ(narrow(text.c_str()), "Veltrane.value.IntegerArrayValue:1;2;3");
    EXPECT_TRUE(small.dump(text, 0));
    EXPECT_EQ(narrow(text.c_str()), "1;2;3");

    IntegerArrayValue large;
    std::string expected;
    for (int i = 0; i < 60; ++i) {
        large.append(i);
        // Collects 0 to 49 joined by semicolons, the part of the sixty elements that an abridged
        // dump keeps.
        if (i < 50) {
            expected += (i == 0 ? "" : ";") + std::to_string(i);
        }
    }
    // The return value tells whether the dump is complete. It is false here because the last ten
    // of sixty elements give way to "... (60 items)"; with 0 as the second argument the same array
    // gives true.
    EXPECT_FALSE(large.dump(text, 2));
    EXPECT_EQ(narrow(text.c_str()), expected + ";... (60 items)");
    EXPECT_TRUE(large.dump(text, 0));
}

// An array can act as a scalar through its first element. Without one, the get calls throw
// InvalidIndexException and name the class in the message, while findInteger and getXMLText report
// false. Code that isn't sure of an element can therefore ask without handling an exception.
TEST(ArrayFirstElement, EmptyArraysRefuseScalarViewsAndFindNothing) {
    const IntegerArrayValue empty;
    const std::string tail = " from a zero-length array of type Veltrane.value.IntegerArrayValue.";
    struct Row {
        // The call is wrapped so that it runs inside the try block below and not while the table
        // is being built.
        std::function<void()> view;
        std::string message;
    };
    WideString text;
    const std::vector<Row> rows = {
        {[&] { (void)empty.getInteger(); }, "Unable to get an integer" + tail},
        {[&] { (void)empty.getBoolean(); }, "Unable to get a boolean" + tail},
        {[&] { (void)empty.getDouble(); }, "Unable to get a double" + tail},
        {[&] { empty.getString(text); }, "Unable to get a string" + tail},
    };
    for (const Row& row : rows) {
        try {
            row.view();
            ADD_FAILURE() << "no exception for " << row.message;
        } catch (const InvalidIndexException& e) {
            EXPECT_EQ(narrow(e.what()), row.message);
        }
    }
    // Starts at 7 to show that a failed findInteger leaves the caller's variable as it was.
    int found = 7;
    EXPECT_FALSE(empty.findInteger(found));
    EXPECT_EQ(found, 7);
    // Starts as "x", so that finding it empty proves the type name is reset even when getXMLText
    // returns false.
    WideString typeName(u"x");
    EXPECT_FALSE(empty.getXMLText(text, typeName));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(typeName.isEmpty());

    const IntegerArrayValue one(Array<int>(std::vector<int>{42, 7}.data(), 2));
    EXPECT_EQ(one.getInteger(), 42);
    EXPECT_TRUE(one.findInteger(found));
    EXPECT_EQ(found, 42);
    EXPECT_TRUE(one.getXMLText(text, typeName));
    EXPECT_EQ(narrow(text.c_str()), "42");
}

// ---- Typed storage

TEST(TypedArrayStorage, FindStartsAfterTheGivenIndex) {
    const IntegerArrayValue ints(Array<int>(std::vector<int>{7, 3, 7}.data(), 3));
    // The search begins after the given index. 0xFFFFFFFF plus one wraps to 0, so it means "from
    // the front", and the same value is the answer for "not found". In {7, 3, 7} a search after 0
    // begins at 1 and finds 2; after 2 it begins at the size and finds nothing. A loop over the
    // matches must stop at 0xFFFFFFFF, since passing it back in starts over.
    EXPECT_EQ(ints.find(7, 0xFFFFFFFF), 0u);
    EXPECT_EQ(ints.find(7, 0), 2u);
    EXPECT_EQ(ints.find(7, 2), 0xFFFFFFFFu);
    // get follows the same start rule as find but treats a miss as an error.
    try {
        (void)ints.get(7, 2);
        ADD_FAILURE() << "get found nothing and did not throw";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.what()), "ArrayValueImpl::get, array value was not found");
    }

    DoubleArrayValue doubles;
    doubles.append(std::nan(""));
    EXPECT_EQ(doubles.find(std::nan(""), 0xFFFFFFFF), 0xFFFFFFFFu) << "NaN equals nothing";

    StringArrayValue texts;
    texts.add(u"a");
    texts.append(WideString());
    EXPECT_EQ(texts.find(WideString(u""), 0xFFFFFFFF), 1u) << "a null text equals an empty one";
}

TEST(TypedArrayStorage, CompareValuesOrdersByLengthThenFirstDifference) {
    // An empty list is passed on as size 0 with a data() pointer that may be null, so the array
    // must accept that pair.
    auto ints = [](std::vector<int> v) { return IntegerArrayValue(Array<int>(v.data(), static_cast<std::uint32_t>(v.size()))); };
    auto texts = [](std::vector<const char16_t*> v) {
        StringArrayValue array;
        for (const char16_t* t : v) {
            array.add(t);
        }
        return array;
    };
    EXPECT_EQ(ints({1, 2}).compareValues(ints({1, 2, 0})), -1) << "the shorter array is the smaller";
    EXPECT_EQ(ints({1, 3}).compareValues(ints({1, 2})), 1) << "the first unequal element decides";
    EXPECT_EQ(ints({}).compareValues(ints({})), 0);
    EXPECT_EQ(ints({-1}).compareValues(ints({1})), -1) << "ints compare signed";
    EXPECT_EQ(texts({u"ab"}).compareValues(texts({u"abc"})), -1) << "a prefix is the smaller";
    EXPECT_EQ(texts({u"b"}).compareValues(texts({u"B"})), 1) << "texts compare case-sensitively";

    DoubleArrayValue nan;
    nan.append(std::nan(""));
    // A NaN is neither less than nor equal to itself, and the answer here is 1. With a NaN inside,
    // compareValues gives no consistent order, so neither sorting nor a check for 0 can be relied
    // on.
    EXPECT_EQ(nan.compareValues(nan), 1) << "a NaN makes the first the larger, even against itself";
}

// Elements cut off by a shrink never come back: growing again gives empty elements.
TEST(TypedArrayStorage, ElementsRegrownAfterAShrinkAreEmpty) {
    IntegerArrayValue ints(Array<int>(std::vector<int>{4, 5, 6}.data(), 3));
    ints.resize(1);
    ints.resize(3);
    EXPECT_EQ(ints[0], 4);
    EXPECT_EQ(ints[1], 0);
    EXPECT_EQ(ints[2], 0);
    // Nor does the slot a remove vacates.
    IntegerArrayValue removed(Array<int>(std::vector<int>{4, 5, 6}.data(), 3));
    removed.remove(0);
    // After remove(0) the array is {5, 6} and the third slot is vacant. Growing to three must show
    // 0 there and not a leftover 6.
    removed.resize(3);
    EXPECT_EQ(removed[2], 0);

    StringArrayValue texts;
    texts.add(u"a");
    texts.add(u"b");
    texts.add(u"c");
    texts.resize(1);
    texts.resize(3);
    // itemsOf would show a null as "<null>", so this also pins down that regrown text slots are
    // empty and not null.
    EXPECT_EQ(itemsOf(texts), (std::vector<std::string>{"a", "", ""}));

    ints.clear();
    EXPECT_EQ(ints.getSize(), 0u);
    EXPECT_EQ(ints.getArray().getCapacity(), 0u) << "clear releases the storage";
}

// ---- Appending other values

// A 2 x 3 block whose cell (r, c) holds 10 r + c.
class Grid : public NDimensionalArrayValue {
public:
    // The first dimension counts rows, the second columns. getSize has to stay their product, 2 *
    // 3 = 6.
    Grid() {
        m_dimensions.add(2);
        m_dimensions.add(3);
    }
    std::uint32_t getSize() const override { return 6; }
    double getDoubleAt(const Array<unsigned int>& at) const override { return getIntegerAt(at); }
    // at[0] is the row and at[1] the column, so cell (1, 2) gives 12. The digits name the cell,
    // which makes a wrong order of traversal visible in the result.
    int getIntegerAt(const Array<unsigned int>& at) const override { return static_cast<int>(10 * at[0] + at[1]); }
    bool getBooleanAt(const Array<unsigned int>& at) const override { return at[1] == 1; }
    void getStringAt(WideString& text, const Array<unsigned int>& at) const override {
        // Emptied first because += appends; otherwise a caller that reuses one string would see
        // the texts of several cells run together.
        text = u"";
        text += getIntegerAt(at);
    }
    // This and the members below give the rest of the value interface empty or fixed answers. A
    // Grid has no stream form, and cloneValue returns null, so it can't serve where a copy is
    // needed.
    void serialize(iByteOutputStream&) const override {}
    void deserialize(iByteInputStream&) override {}
    int getInteger() const override { return 0; }
    bool getBoolean() const override { return false; }
    Value* cloneValue() const override { return nullptr; }
    double getDouble() const override { return 0; }
    void getString(WideString&) const override {}
    void getArray(Array<WideString>&) const override {}
    void getArray(Array<double>&) const override {}
    void getArray(Array<int>&) const override {}
    void getArray(Array<bool>&) const override {}
    void assignToSameClass(Value&) const override {}
    int compare(const Value&) const override { return 0; }
    void clear() override {}
    void onDeactivate() override {}
};

TEST(ArrayAppend, AppendsScalarsArraysAndBlocksRowByRow) {
    IntegerArrayValue ints;
    ints.appendValue(IntegerValue(5));
    // An empty array adds nothing, so the size checked below is 1 + 0 + 2 + 6 = 9.
    ints.appendValue(IntegerArrayValue());
    ints.appendValue(IntegerArrayValue(Array<int>(std::vector<int>{8, 9}.data(), 2)));
    ints.appendValue(Grid());
    EXPECT_EQ(ints.getSize(), 9u);
    // After 5, 8 and 9 come the cells of the block with the column running fastest: 0, 1, 2 from
    // row 0, then 10, 11, 12 from row 1.
    const std::vector<int> expected = {5, 8, 9, 0, 1, 2, 10, 11, 12};
    for (std::uint32_t i = 0; i < ints.getSize(); ++i) {
        EXPECT_EQ(ints[i], expected[i]) << "element " << i;
    }

    StringArrayValue texts;
    texts.appendValue(Grid());
    EXPECT_EQ(itemsOf(texts), (std::vector<std::string>{"0", "1", "2", "10", "11", "12"}));
}

TEST(ArrayAppend, InsertAtTheSizeAppendsAndBeyondItFails) {
    BooleanArrayValue booleans;
    booleans.insertValue(0, IntegerValue(3));
    // The first call had index 0 equal to the size and so appended true. This one inserts false in
    // front and pushes true to position 1.
    booleans.insertValue(0, IntegerValue(0));
    ASSERT_EQ(booleans.getSize(), 2u);
    EXPECT_FALSE(booleans[0]);
    EXPECT_TRUE(booleans[1]);
    try {
        booleans.insertValue(3, IntegerValue(1));
        ADD_FAILURE() << "an index past the size was accepted";
    } catch (const InvalidIndexException& e) {
        EXPECT_EQ(narrow(e.what()), "An invalid index value (3) has been detected; legal values are between 0 and 1");
    }
    EXPECT_EQ(booleans.getSize(), 2u);
}

TEST(ArrayXML, ElementsGoOutAndComeInThroughTheirValueClass) {
    IntegerArrayValue ints;
    ints.appendValueFromXMLText(WideString(u"17"), WideString());
    ASSERT_EQ(ints.getSize(), 1u);
    EXPECT_EQ(ints[0], 17);
    WideString text;
    WideString typeName;
    ints.getIthXMLText(0, text, typeName);
    EXPECT_EQ(narrow(text.c_str()), "17");
    // An array has no XML text of its own, although getXMLText hands out that of its first
    // element; the content is meant to go out element by element.
    EXPECT_FALSE(ints.hasXMLText());
}

// ---- Pools

TEST(ArrayPool, LargeArraysGiveTheirStorageBackWhenPooled) {
    BooleanArrayValue booleans;
    booleans.resize(1000);
    booleans.onDeactivate();
    // For this class onDeactivate leaves the size alone and onActivate resets it. The limit is
    // inclusive: 1000 elements keep their storage, 1001 lose it.
    EXPECT_EQ(booleans.getSize(), 1000u) << "up to 1000 elements stay";
    booleans.onActivate();
    EXPECT_EQ(booleans.getSize(), 0u);
    EXPECT_GE(booleans.getArray().getCapacity(), 1000u) << "handed out again with its storage";
    booleans.resize(1001);
    booleans.onDeactivate();
    EXPECT_EQ(booleans.getArray().getCapacity(), 0u);

    StringArrayValue texts;
    texts.add(u"short");
    WideString longText;
    longText.reserve(300);
    for (int i = 0; i < 300; ++i) {
        longText += u'x';
    }
    texts.append(longText);
    texts.onDeactivate();
    // Unlike the boolean array above, a text array is down to size 0 as soon as it is deactivated.
    EXPECT_EQ(texts.getSize(), 0u);
    // Growing again brings the two old slots back into view, which makes it possible to see which
    // buffers were kept.
    texts.resize(2);
    EXPECT_GT(texts[0].getCapacity(), 0u) << "a short text keeps its buffer";
    EXPECT_EQ(texts[1].getCapacity(), 0u) << "a text of more than 256 units gives its buffer back";
}

// ---- Binary form

struct FormRow {
    // Gives a bare pointer to a new array; the loop puts it into an ObjPtr at once.
    std::function<ArrayValue*()> make;
    std::int32_t version;
    // The stream begins with the element count as a compact integer. A small number is stored
    // times four in a single byte, so 08 stands for 2 and 14 for 5.
    std::string bytes;
    const char* proves;
};

// The low two bits of the first byte of a compact integer tell its form. With 0 the value sits in
// the upper six bits, so 1 is 04 and -1 is FC; with 1, 2 or 3 the value follows in one, two or
// four bytes, low byte first. Thus 100 is 01 64, 1000 is 02 E8 03 and 100000 is 03 A0 86 01 00.
TEST(ArrayBinaryForm, WritesTheExamplesAndReadsThemBackByteForByte) {
    auto texts = [](std::vector<const char16_t*> items) {
        StringArrayValue* array = StringArrayValue::newInstance();
        for (const char16_t* item : items) {
            array->append(item == nullptr ? WideString() : WideString(item));
        }
        return array;
    };
    // A text starts with its length plus one, which leaves 0 free for null: 00 is null, 04 is
    // empty and 0C announces two units. The doubles 0.0 and 1.0 take one byte, 00 and 01, while
    // 2.5 is a 02 followed by its eight bytes, low byte first.
    const std::vector<FormRow> rows = {
        {[] { return &(*ByteArrayValue::newInstance() = byteArrayOf("41 42")); }, 2, "08 41 42", "bytes are raw"},
        {[] { return DoubleArrayValue::newInstance(); }, 2, "00", "an empty array is its count alone"},
        {[] {
             BooleanArrayValue* a = BooleanArrayValue::newInstance();
             a->append(true);
             a->append(false);
             return a;
         },
         2, "08 01 00", "bools are one byte each"},
        {[] { return &(*IntegerArrayValue::newInstance() = Array<int>(std::vector<int>{1, -1, 100, 1000, 100000}.data(), 5)); },
         2, "14 04 FC 01 64 02 E8 03 03 A0 86 01 00", "ints are compact integers"},
        {[] { return &(*DoubleArrayValue::newInstance() = Array<double>(std::vector<double>{0.0, 1.0, 2.5}.data(), 3)); },
         2, "0C 00 01 02 00 00 00 00 00 00 04 40", "doubles are compact doubles"},
        {[&] { return texts({u"", nullptr}); }, 2, "08 04 00", "an empty and a null text stay apart"},
        {[&] { return texts({u"ab"}); }, 2, "04 0C 61 62", "texts are UTF-8 from version 2"},
        {[&] { return texts({u"ab"}); }, 1, "04 0C 61 00 62 00", "texts are UTF-16LE in version 1"},
    };
    for (const FormRow& row : rows) {
        ObjPtr<ArrayValue> source(row.make());
        EXPECT_EQ(written(*source, row.version), row.bytes) << row.proves;

        test::VectorInput in(bytesOf(row.bytes), row.version);
        // Cloning yields an object of the right class without naming it. It is cleared so that its
        // content has to come from the stream; otherwise the comparison would pass even if nothing
        // had been read.
        ObjPtr<Value> copy(source->cloneValue());
        copy->clear();
        copy->deserialize(in);
        EXPECT_TRUE(in.atEnd()) << row.proves;
        EXPECT_EQ(copy->compare(*source), 0) << row.proves;
        EXPECT_EQ(written(*copy, row.version), row.bytes) << row.proves << ", written again";
    }
}

TEST(ArrayBinaryForm, ReadsAnyNonZeroBoolByteAsTrueAndFailsOnMissingElements) {
    test::VectorInput boolIn(bytesOf("04 05"), 2);
    BooleanArrayValue booleans;
    booleans.deserialize(boolIn);
    ASSERT_EQ(booleans.getSize(), 1u);
    EXPECT_TRUE(booleans[0]);
    // The byte 05 was read as true and is written as 01, so reading and writing again doesn't
    // reproduce such a stream.
    EXPECT_EQ(written(booleans, 2), "04 01");

    // Announces three bytes and holds two.
    test::VectorInput shortIn(bytesOf("0C 01 02"), 2);
    ByteArrayValue bytes;
    try {
        bytes.deserialize(shortIn);
        ADD_FAILURE() << "a missing byte was not noticed";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.what()), "EOF reading unsigned char");
    }
    EXPECT_EQ(bytes.getSize(), 2u) << "the bytes read before the end stay";

    // FC is the compact form of -1.
    test::VectorInput negativeIn(bytesOf("FC"), 2);
    EXPECT_THROW(bytes.deserialize(negativeIn), Exception) << "a negative count is refused";
}

// A text array read again over the texts it holds: the stream's texts and no others, a null and an
// empty one apart, whatever the slots held; a failure keeps the texts read before it.
TEST(ArrayBinaryForm, TextsReadOverHeldTextsAreTheStreamsAlone) {
    // Five slots in different states: a short text, one of 2000 units, an empty one, a null one
    // and another short one. The readings below run into them in this order.
    const auto held = [] {
        StringArrayValue texts;
        texts.add(u"first text held");
        WideString longText;
        for (int i = 0; i < 2000; ++i) {
            longText += u'y';
        }
        texts.append(longText);
        texts.add(u"");
        texts.append(WideString());
        texts.add(u"fifth");
        return texts;
    };
    // "ab", null, empty: fewer than the array holds.
    StringArrayValue fewer = held();
    // The count 3, then "ab" as 0C 61 62, null as 00 and empty as 04. The null lands on the slot
    // that holds 2000 units.
    test::VectorInput fewerIn(bytesOf("0C 0C 61 62 00 04"), 2);
    fewer.deserialize(fewerIn);
    EXPECT_TRUE(fewerIn.atEnd());
    ASSERT_EQ(fewer.getSize(), 3u);
    EXPECT_EQ(fewer[0], u"ab");
    EXPECT_TRUE(fewer[1].isNull()) << "a null text over a long one";
    EXPECT_FALSE(fewer[2].isNull());
    EXPECT_EQ(fewer[2].getLength(), 0u);
    EXPECT_EQ(written(fewer, 2), "0C 0C 61 62 00 04");
    // Brings slots 3 and 4 back into view; the last of them held "fifth".
    fewer.resize(5);
    EXPECT_EQ(fewer[3].getLength(), 0u) << "no text held before shows again";
    EXPECT_EQ(fewer[4].getLength(), 0u);

    // Seven announced, six there: "a" to "f" over the five held and one more.
    StringArrayValue more = held();
    // 1C is a count of 7, and each text is 08 followed by its one byte. The sixth goes into a slot
    // beyond the five held, and the seventh meets the end of the stream.
    test::VectorInput moreIn(bytesOf("1C 08 61 08 62 08 63 08 64 08 65 08 66"), 2);
    try {
        more.deserialize(moreIn);
        ADD_FAILURE() << "a missing text was not noticed";
    } catch (const Exception&) {
    }
    ASSERT_EQ(more.getSize(), 6u) << "the texts read before the end stay";
    EXPECT_EQ(more[1], u"b");
    EXPECT_EQ(more[5], u"f");

    // Ends within the held texts.
    StringArrayValue cut = held();
    // Announces four texts, but the second promises a byte that isn't there. The size must drop to
    // 1, or the texts held in the later slots would pass for texts read.
    test::VectorInput cutIn(bytesOf("10 08 61 08"), 2);
    EXPECT_THROW(cut.deserialize(cutIn), Exception);
    ASSERT_EQ(cut.getSize(), 1u);
    EXPECT_EQ(cut[0], u"a");

    StringArrayValue negative = held();
    test::VectorInput negativeIn(bytesOf("FC"), 2);
    EXPECT_THROW(negative.deserialize(negativeIn), Exception);
    // Even when the count itself is refused, the texts held before are gone.
    EXPECT_EQ(negative.getSize(), 0u);
}

// Texts read from a window over slots that hold texts are those a plain stream gives, wherever the
// window ends: the short ones taken from the window while it holds them, the others, the slots
// without a buffer and those with a long one through the stream's own reading, a failure with the
// texts read before it.
TEST(ArrayBinaryForm, TextsReadFromAWindowOverHeldTextsAreThoseOfAPlainStream) {
    StringArrayValue source;
    // Mixes texts whose UTF-8 form is longer than their unit count, lengths of 14 and 15 units, a
    // null, an empty text, a long one and a character of four bytes.
    const char16_t* const texts[] = {u"Name", u"Temperature", u"r\u00E9sum\u00E9", u"\u20AC 12", u"x",
                                     u"exactly 14 uni", u"fifteen units!!", nullptr, u"",
                                     u"a text far longer than any short text is", u"\U0001F600 4-byte"};
    for (int i = 0; i < 40; ++i) {
        source.add(texts[i % 11]);
    }
    // An invalid lead byte in the last text, which no short reading takes.
    const test::Bytes good = bytesOf(written(source, 2));
    const test::Bytes bad = [&] {
        test::Bytes bytes = good;
        // The last of the 40 texts has index 39, and 39 % 11 = 6 picks "fifteen units!!". The
        // third byte from the end is its 's', and F8 can't begin a UTF-8 sequence.
        bytes[bytes.size() - 3] = 0xF8;
        return bytes;
    }();
    // Held slots: short texts, a long buffer a shrink would give back, nulls; fewer and more than read.
    const auto held = [](int count) {
        StringArrayValue over;
        for (int i = 0; i < count; ++i) {
            // Of ten slots, 3 and 8 are null, 4 and 9 are the long kind, and the rest hold a short
            // text.
            if (i % 5 == 3) {
                over.append(WideString());
            } else if (i % 5 == 4) {
                WideString longText;
                longText.reserve(2000);
                longText = u"held";
                over.append(longText);
            } else {
                over.add(u"held text");
            }
        }
        return over;
    };
    // Folds the outcome into one text: the exception message, if there was one, then the elements
    // with nulls marked. A single comparison so covers the error, the number of texts kept and
    // their content.
    const auto readBack = [](StringArrayValue& target, iByteInputStream& in) {
        std::string failure;
        try {
            target.deserialize(in);
        } catch (const Exception& e) {
            failure = narrow(e.what());
        }
        std::string shown = failure + " |";
        for (std::uint32_t i = 0; i < target.getSize(); ++i) {
            shown += target[i].isNull() ? std::string(" (null)") : " " + narrow(target[i].c_str());
        }
        return shown;
    };
    for (const test::Bytes* all : {&good, &bad}) {
        for (const int holding : {0, 10, 40, 60}) {
            // Takes off one byte at a time up to 60, so the window also ends inside a text or a
            // character, then goes on in steps of seven.
            for (std::size_t cut = 0; cut <= all->size(); cut += cut < 60 ? 1 : 7) {
                const test::Bytes window(all->begin(), all->end() - static_cast<std::ptrdiff_t>(cut));
                SCOPED_TRACE(testing::Message() << "holding " << holding << ", " << cut << " bytes cut off"
                                                << (all == &bad ? ", invalid lead" : ""));
                // Reading changes the target, so each stream gets its own array, both starting in
                // the same state.
                StringArrayValue plain = held(holding);
                StringArrayValue inPlace = held(holding);
                test::VectorInput plainIn(window, 2);
                test::WindowInput windowIn(window, 2);
                EXPECT_EQ(readBack(inPlace, windowIn), readBack(plain, plainIn));
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
