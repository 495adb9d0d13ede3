// Tests of the value and property helpers: items of values, defining and updating properties,
// reading them in a wanted shape and collections kept in a property. Assigning and attaching values
// are tested over the data-node library's collections and nodes.
#include "kestrel/PropertyUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iXML.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::TestCollection;
using test::TestNode;
using test::TestProperty;
using test::messageOf;
using test::unusedOperation;

using test::joined;

// The value's texts joined by "|", after its class name.
std::string classAndTexts(const Value& value) {
    Array<WideString> items;
    value.getArray(items);
    return std::string(value.getClassTag().getName()) + ":" + joined(items);
}

std::string hex(const Array<unsigned char>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        text += (i > 0 ? " " : "");
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

StringArrayValue texts(std::initializer_list<const char16_t*> items) {
    StringArrayValue value;
    for (const char16_t* item : items) {
        value.add(item);
    }
    return value;
}

TEST(PropertyItems, TextsAreSplitTrimmedAndOptionallyThinned) {
    struct Row {
        const Value* value;
        bool dropEmpty;
        const char* expected;
        const char* why;
    };
    const StringValue list(u"a, b,,c");
    const StringArrayValue two = texts({u" x;y", u"z "});
    IntegerArrayValue numbers;
    numbers.getArray().add(1);
    numbers.getArray().add(22);
    const IntegerArrayValue noNumbers;
    const NullArrayValue noNulls;
    const Row rows[] = {
        {&list, true, "a|b|c", "empty items dropped"},
        {&list, false, "a|b||c", "empty items kept"},
        {&two, false, "x|y|z", "each element split, then trimmed"},
        {&numbers, false, "1|22", "other values as their texts"},
        {&noNumbers, false, "", "an empty array gives no items"},
        {&noNulls, false, "", "whatever its class"},
    };
    for (const Row& row : rows) {
        Array<WideString> items;
        items.add(WideString(u"stale"));
        util::expandTextValue(*row.value, WideString(u",;"), items, row.dropEmpty);
        EXPECT_EQ(joined(items), row.expected) << row.why;
    }
    FlexArrayValue flexible;
    flexible.getArray().add(FlexValue());
    flexible.getArray()[0] = "p, q";
    Array<WideString> items;
    util::expandTextValue(flexible, u",", items, false);
    EXPECT_EQ(joined(items), "p|q");
}

TEST(PropertyItems, MultiValuePropertiesGiveTheirElementsOrTheirSplitText) {
    Ptr<TestCollection> properties(TestCollection::make());
    properties->define(u"one", StringValue(u"a;b "), 0);
    properties->define(u"many", texts({u"c;d", u"e"}), 0);
    properties->define(u"blank", StringValue(u""), 0);
    struct Row {
        const char16_t* name;
        const char* expected;
    };
    const Row rows[] = {{u"one", "a|b "}, {u"many", "c;d|e"}, {u"blank", ""}, {u"missing", ""}};
    for (const Row& row : rows) {
        Array<WideString> items;
        util::findMultiValueProperty(properties.get(), row.name, items, u";");
        EXPECT_EQ(joined(items), row.expected) << test::narrow(row.name);
    }
}

TEST(PropertyDefinitions, SettingAppendingAndDefiningArrays) {
    Ptr<TestCollection> properties(TestCollection::make());
    util::setOrDefine(properties.get(), u"n", IntegerValue(1));
    util::setOrDefine(properties.get(), u"N", IntegerValue(2));
    EXPECT_EQ(classAndTexts(properties->get(u"n")->getValue()), "Veltrane.value.IntegerValue:2");
    util::appendOrDefine(properties.get(), u"n", IntegerValue(3));
    util::appendOrDefine(properties.get(), u"n", u"x");
    EXPECT_EQ(classAndTexts(properties->get(u"n")->getValue()), "Veltrane.value.ValueArrayValue:2|3|x");
    util::appendOrDefine(properties.get(), u"t", u"first");
    EXPECT_EQ(classAndTexts(properties->get(u"t")->getValue()), "Veltrane.value.StringValue:first");

    Array<int> numbers;
    numbers.add(4);
    numbers.add(5);
    util::defineIntegerArrayValue(properties.get(), u"t", numbers);
    EXPECT_EQ(classAndTexts(properties->get(u"t")->getValue()), "Veltrane.value.IntegerArrayValue:4|5") << "redefined";
    Array<WideString> words;
    words.add(WideString(u"w"));
    util::defineStringArrayValue(properties.get(), u"w", words);
    EXPECT_EQ(classAndTexts(properties->get(u"w")->getValue()), "Veltrane.value.StringArrayValue:w");
    Array<unsigned char> bytes;
    bytes.add(0xAB);
    util::defineByteArrayValue(properties.get(), u"b", bytes);
    Array<unsigned char> read;
    EXPECT_TRUE(util::getByteArray(properties.get(), u"b", read));
    EXPECT_EQ(hex(read), "AB");
    Array<BitsetValue> sets;
    sets.add(BitsetValue(3));
    sets[0].setOn(2);
    iProperty* defined = util::defineBitsetArrayValue(properties.get(), u"sets", sets);
    const auto* stored = static_cast<const BitsetArrayValue*>(defined->getValue().findAs(BitsetArrayValue::Tag()));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->getArray().getSize(), 1u);
    EXPECT_EQ(stored->getArray()[0].getNumBits(), 3u);
    EXPECT_TRUE(stored->getArray()[0].isOn(2));
}

TEST(PropertyDefinitions, PaddingToASizeAndAddingAtAnIndex) {
    Ptr<TestCollection> properties(TestCollection::make());
    EXPECT_EQ(util::confirmPropValSize(properties.get(), u"p", 0), nullptr) << "count 0 only looks";
    iProperty* padded = util::confirmPropValSize(properties.get(), u"p", 3);
    EXPECT_EQ(classAndTexts(padded->getValue()), "Veltrane.value.StringArrayValue:||");
    util::addValueToPropList(properties.get(), u"p", StringValue(u"four"), 3);
    EXPECT_EQ(classAndTexts(padded->getValue()), "Veltrane.value.StringArrayValue:|||four");
    util::confirmPropValSize(properties.get(), u"p", 2);
    EXPECT_EQ(padded->getValue().getSize(), 4u) << "a larger value is kept";
    util::addValueToPropList(properties.get(), u"p", IntegerValue(9), 0);
    EXPECT_EQ(classAndTexts(properties->get(u"p")->getValue()), "Veltrane.value.IntegerValue:9") << "index 0 redefines";
}

TEST(PropertyShapes, ByteArraysFromEveryClassThatHasThem) {
    Ptr<TestCollection> properties(TestCollection::make());
    BitsetValue bits(10);
    bits.setOn(0);
    bits.setOn(9);
    properties->define(u"bits", bits, 0);
    properties->define(u"noBits", BitsetValue(), 0);
    DoubleArrayValue doubles;
    for (double d : {2.9, -1.5, 300.0}) {
        doubles.getArray().add(d);
    }
    properties->define(u"doubles", doubles, 0);
    IntegerArrayValue integers;
    integers.getArray().add(263);
    integers.getArray().add(-1);
    properties->define(u"integers", integers, 0);
    FlexArrayValue flexible;
    flexible.getArray().add(FlexValue());
    flexible.getArray()[0] = 513;
    properties->define(u"flexible", flexible, 0);
    struct Row {
        const char16_t* name;
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {u"bits", "01 02", "least significant bit first"},
        {u"noBits", "", "an empty bitset gives no bytes"},
        {u"doubles", "02 FF 2C", "truncated toward zero, low eight bits"},
        {u"integers", "07 FF", "low eight bits"},
        {u"flexible", "01", "the element's integer"},
    };
    for (const Row& row : rows) {
        Array<unsigned char> bytes;
        EXPECT_TRUE(util::getByteArray(properties.get(), row.name, bytes)) << row.why;
        EXPECT_EQ(hex(bytes), row.expected) << row.why;
    }
    Array<unsigned char> bytes;
    EXPECT_FALSE(util::getByteArray(properties.get(), u"missing", bytes));
    properties->define(u"text", StringValue(u"t"), 0);
    try {
        util::getByteArray(properties.get(), u"text", bytes);
        FAIL() << "a text has no bytes";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"getByteArray: Property text cannot be coerced into a byte array value");
    }
}

TEST(PropertyShapes, FindingAndContainingTexts) {
    Ptr<TestCollection> properties(TestCollection::make());
    properties->define(u"list", texts({u"x", u"abc"}), 0);
    properties->define(u"one", StringValue(u"Abc"), 0);
    int index = 7;
    util::findStringValue(properties.get(), WideString(u"list"), WideString(u"ABC"), &index);
    EXPECT_EQ(index, 1) << "found without regard to case";
    util::findStringValue(properties.get(), WideString(u"one"), WideString(u"abc"), &index);
    EXPECT_EQ(index, 0);
    util::findStringValue(properties.get(), WideString(u"missing"), WideString(u"abc"), &index);
    EXPECT_EQ(index, -1);
    try {
        util::findStringValue(properties.get(), WideString(u"list"), WideString(), &index);
        FAIL() << "no text";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"findStringValue: Null value specified.");
    }
    const StringArrayValue list = texts({u"x", u"abc"});
    EXPECT_FALSE(util::contains(list, u"ABC")) << "contains is exact";
    EXPECT_TRUE(util::contains(list, u"abc"));
    EXPECT_FALSE(util::contains(IntegerValue(1), u"1")) << "only texts contain texts";
}

TEST(PropertyShapes, IthTextsAndTheirRangeErrors) {
    Ptr<TestCollection> properties(TestCollection::make());
    properties->define(u"one", StringValue(u"a"), 0);
    properties->define(u"list", texts({u"b", u"c"}), 0);
    properties->define(u"number", IntegerValue(5), 0);
    WideString text;
    util::getIthStringValue(properties.get(), 1, 1, text);
    EXPECT_EQ(test::textOf(text), u"c");
    util::setIthStringValue(properties.get(), 0, 0, u"A");
    util::setIthStringValue(properties.get(), 1, 0, u"B");
    EXPECT_EQ(classAndTexts(properties->get(u"one")->getValue()), "Veltrane.value.StringValue:A");
    EXPECT_EQ(classAndTexts(properties->get(u"list")->getValue()), "Veltrane.value.StringArrayValue:B|c");
    text = u"kept";
    util::getIthStringValue(properties.get(), 2, 0, text);
    EXPECT_EQ(test::textOf(text), u"kept") << "other classes give nothing";

    try {
        util::getIthStringValue(properties.get(), 3, 0, text);
        FAIL();
    } catch (const util::CPropertyOutOfRange& e) {
        EXPECT_EQ(messageOf(e), u"zqPropListUtils::GetIthStringValue: Trying to access property # 4 but there's only 3");
    }
    try {
        util::setIthStringValue(properties.get(), 1, 2, u"x");
        FAIL();
    } catch (const util::CPropertyIndexOutOfRange& e) {
        EXPECT_EQ(messageOf(e),
                  u"zqPropListUtils::SetIthStringValue: Trying to access value # 3 of property list but there's only 2");
    }
    try {
        util::getIthStringValue(properties.get(), 0, 1, text);
        FAIL();
    } catch (const util::CPropertyIndexOutOfRange& e) {
        EXPECT_EQ(messageOf(e),
                  u"zqPropListUtils::GetIthStringValue: Trying to access value # 2 of property one but there's only 1");
    }
}

// Writes the number of properties as one byte; reads one byte back as that many properties.
class XMLDouble final : public iXMLWriterFunctions, public iXMLReaderFunctions {
    KESTREL_CLASS(XMLDouble, kNoPool)

    int resets = 0;

    void WriteToFile(const char16_t*, const CountedObject*, bool, const char16_t*) override { unusedOperation(); }
    void WriteToFile(const char16_t*, const iPropertyCollection*, bool, const char16_t*) override { unusedOperation(); }
    void WriteToBuffer(Array<unsigned char>&, const CountedObject*, bool, const char16_t*) override { unusedOperation(); }
    void WriteToBuffer(Array<unsigned char>& buffer, const iPropertyCollection* collection, bool,
                       const char16_t*) override {
        buffer.resize(0);
        buffer.add(static_cast<unsigned char>(collection->getSize()));
    }
    void ReadXMLFromFile(const char16_t*, Array<Ptr<iPropertyCollection>>&, const char16_t*) override { unusedOperation(); }
    bool ReadXMLFromFile(const char16_t*, Ptr<iPropertyCollection>&, bool) override { unusedOperation(); }
    bool ReadXMLFromFile(const char16_t*, Ptr<CountedObject>&, bool) override { unusedOperation(); }
    void ReadXMLFromBuffer(const Array<unsigned char>&, Array<Ptr<iPropertyCollection>>&, const char16_t*) override {
        unusedOperation();
    }
    void ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<iPropertyCollection>& collection, bool,
                           bool) override {
        collection = TestCollection::make();
        for (unsigned i = 0; i < buffer[0]; ++i) {
            collection->define(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str(), IntegerValue(1), 0);
        }
    }
    void ReadXMLFromBuffer(const Array<unsigned char>&, Ptr<CountedObject>&, bool, bool, const char16_t*) override {
        unusedOperation();
    }
    void ReadXMLFromBufferWithRepeatTag(const Array<unsigned char>&, const char16_t*, Array<Ptr<CountedObject>>&, bool,
                                        bool) override {
        unusedOperation();
    }
    void ReadTopLevelXMLFromBuffer(const Array<unsigned char>&, Array<unsigned char>&, bool) override { unusedOperation(); }
    void ReadTopLevelXMLFromFile(const char16_t*, Array<unsigned char>&) override { unusedOperation(); }
    void ReadTopLevelParameters(const Array<unsigned char>&, Ptr<iPropertyCollection>&, bool) override { unusedOperation(); }
    void SetEncryptionSecret(const char*) override { unusedOperation(); }
    void Reset() override { ++resets; }
    void setResetParserOnEachCall(bool) override { unusedOperation(); }
    void SetReferenceResolutionHandling(int, iComponentInfoProvider*) override { unusedOperation(); }
    void SetShareLocalReferences(bool) override { unusedOperation(); }
    void SetKeepShortcutCopies(bool) override { unusedOperation(); }
};

KESTREL_DEFINE_CLASS(XMLDouble, "Veltrane.test.XMLDouble", iXMLWriterFunctions, iXMLReaderFunctions)

TEST(PropertyCollections, ACollectionTravelsInsideAProperty) {
    XMLDouble xml;
    Ptr<TestCollection> inner(TestCollection::make());
    inner->define(u"x", IntegerValue(1), 0);
    inner->define(u"y", IntegerValue(2), 0);
    Ptr<TestProperty> holder(TestProperty::make(u"holder"));
    holder->setValue(IntegerValue(3));
    util::setPropertyCollectionValue(holder.get(), inner.get(), &xml);
    EXPECT_EQ(classAndTexts(holder->getValue()), "Veltrane.value.ByteArrayValue:2") << "the written bytes";

    Ptr<iPropertyCollection> read(TestCollection::make());
    util::getPropertyCollectionValue(holder.get(), read, &xml);
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->getSize(), 2u);
    EXPECT_EQ(xml.resets, 1) << "a supplied reader is reset first";

    util::setPropertyCollectionValue(holder.get(), nullptr, &xml);
    EXPECT_TRUE(holder->getValue().isA(NullValue::Tag())) << "no collection leaves a null value";
    util::getPropertyCollectionValue(holder.get(), read, &xml);
    EXPECT_EQ(read.get(), nullptr) << "a value that is no byte array gives no collection";
}

}  // namespace
}  // namespace kestrel
