// Tests of kestrel::FlexValue: storage codes, typed reads, hash and order, the XML and binary forms
// and the conversions into and out of it.
#include "kestrel/FlexValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "kestrel/ByteValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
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

// Checks a value that can hold one of several storage kinds, mostly through tables whose rows pair
// an input with the exact text, number, bytes or message it must give. The proves string of a row
// names the rule in the failure output. Values are built through converting constructors, so the
// C++ type of a literal or cast decides which storage code is under test. The text conversion here
// reads any of the kinds, the round trip joins serialize and deserialize through in-memory
// streams, and each test builds its own values.
std::u16string stringOf(const FlexValue& value) {
    WideString text;
    value.getString(text);
    return textOf(text);
}

// A default FlexValue holds integer 0, so it has to be cleared before it can stand for a null in
// the tables.
FlexValue nullFlex() {
    FlexValue value;
    value.clear();
    return value;
}

TEST(FlexValue, ConstructionPicksTheStorageCode) {
    struct Row {
        const char* proves;
        FlexValue value;
        FlexValue::StorageType code;
        std::u16string text;
    };
    // The suffixes and casts pick the constructor: a plain 200 would be stored as an integer, not
    // a byte. The two 64-bit rows lose their high half: 5000000000 - 4294967296 = 705032704, and
    // 0x1FFFFFFFF leaves 0xFFFFFFFF = 4294967295. The narrow row keeps its storage code although
    // its text comes out as decoded wide characters.
    const Row rows[] = {
        {"no argument is integer 0, not null", FlexValue(), FlexValue::intType, u"0"},
        {"clear makes a null", nullFlex(), FlexValue::nullType, u"(null)"},
        {"a 64-bit integer keeps its low 32 bits", FlexValue(5000000000LL), FlexValue::intType, u"705032704"},
        {"an unsigned 64-bit integer keeps its low 32 bits", FlexValue(0x1FFFFFFFFULL), FlexValue::uintType,
         u"4294967295"},
        {"a short is an integer", FlexValue(std::int16_t{-3}), FlexValue::intType, u"-3"},
        {"an unsigned is written unsigned", FlexValue(std::uint32_t{4000000000U}), FlexValue::uintType,
         u"4000000000"},
        {"a float keeps its code", FlexValue(1.5F), FlexValue::floatType, u"1.5"},
        {"a double", FlexValue(0.25), FlexValue::doubleType, u"0.25"},
        {"a boolean's word", FlexValue(true), FlexValue::boolType, u"true"},
        {"a byte in decimal", FlexValue(static_cast<unsigned char>(200)), FlexValue::byteType, u"200"},
        {"a wide text", FlexValue(u"a<b"), FlexValue::wstringType, u"a<b"},
        {"a narrow text decoded from UTF-8", FlexValue("\xC3\xA9t\xC3\xA9"), FlexValue::cstringType, u"\u00E9t\u00E9"},
        {"another value converted", FlexValue(IntegerValue(7)), FlexValue::intType, u"7"},
        {"a null value gives a null, not integer 0", FlexValue(NullValue()), FlexValue::nullType, u"(null)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.getStorageType(), row.code) << row.proves;
        // Checked along with the code, because the code alone would not show a number cut or
        // signed wrongly, and a text such as "7" alone would not tell an integer from a byte.
        EXPECT_EQ(stringOf(row.value), row.text) << row.proves;
    }
}

// Asks every row for an int, a double and a boolean. A stored value with no number in it answers 0
// and 0.0 instead of throwing, as the word "yes" does.
TEST(FlexValue, TypedReadsNeverFail) {
    struct Row {
        const char* proves;
        FlexValue value;
        int integer;
        double number;
        bool boolean;
    };
    // The three columns follow separate rules. The unsigned 0xFFFFFFFF is -1 as an int but
    // 4294967295.0 as a double. The boolean of a text is not simply whether its number is nonzero:
    // " 42 " reads as true, while "7.5" reads as false although its number is 7.5.
    const Row rows[] = {
        {"a null reads as zero and false", nullFlex(), 0, 0.0, false},
        {"a double truncates toward zero", FlexValue(3.9), 3, 3.9, true},
        {"below zero too", FlexValue(-3.9), -3, -3.9, true},
        {"a float widens", FlexValue(-2.5F), -2, -2.5, true},
        {"an unsigned reads as its 32 bits", FlexValue(std::uint32_t{0xFFFFFFFFU}), -1, 4294967295.0, true},
        {"a wide text is read as numbers", FlexValue(u" 42 "), 42, 42.0, true},
        {"a narrow text likewise", FlexValue("7.5"), 7, 7.5, false},
        {"a boolean word", FlexValue(u"yes"), 0, 0.0, true},
        {"a byte", FlexValue(static_cast<unsigned char>(255)), 255, 255.0, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.getInteger(), row.integer) << row.proves;
        // An exact comparison is enough: 3.9 comes back as the double that was stored, and -2.5
        // and 7.5 have exact binary forms, so widening or parsing them loses nothing.
        EXPECT_EQ(row.value.getDouble(), row.number) << row.proves;
        EXPECT_EQ(row.value.getBoolean(), row.boolean) << row.proves;
    }
    // 4294967295 lies above the int maximum of 2147483647, so the unsigned read has to cover the
    // upper half of the 32-bit range as well.
    EXPECT_EQ(FlexValue(4294967295.0).getUnsignedInteger(), 0xFFFFFFFFU);
    // C++ does not define the conversion of a NaN to int; this pins the answer callers get to
    // -2147483648.
    EXPECT_EQ(FlexValue(std::numeric_limits<double>::quiet_NaN()).getInteger(), std::numeric_limits<int>::min());
}

// The accessors without an argument give the stored text in its own character width, so each
// serves one storage kind and throws for the other. The getString that fills a WideString converts
// instead, which is why stringOf can use it on any row.
TEST(FlexValue, TextAccessorsRefuseTheOtherKind) {
    const FlexValue wide(u"w");
    const FlexValue narrow("n");
    EXPECT_EQ(std::u16string(wide.getWString()), u"w");
    EXPECT_EQ(std::string(narrow.getString()), "n");
    try {
        (void)wide.getString();
        // FAIL leaves the test function, so the narrow half below does not run once this half has
        // gone wrong.
        FAIL() << "a wide text has no narrow text";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Cannot getString for a non-cstring");
    }
    try {
        (void)narrow.getWString();
        FAIL() << "a narrow text has no wide text";
    } catch (const Exception& e) {
        // Both messages say getString, whichever accessor threw; the kind at the end tells them
        // apart.
        EXPECT_EQ(messageOf(e), u"Cannot getString for a non-wstring");
    }
}

TEST(FlexValue, NativeTypeAndClass) {
    struct Row {
        FlexValue value;
        std::u16string native;
        const char* className;
    };
    // The native type is coarser than the storage code: an unsigned reports intType and the
    // IntegerValue class, a float reports doubleType and the DoubleValue class. Code that needs
    // the exact kind has to ask getStorageType.
    const Row rows[] = {
        {nullFlex(), u"nullType", "Veltrane.value.NullValue"},
        {FlexValue(std::uint32_t{1}), u"intType", "Veltrane.value.IntegerValue"},
        {FlexValue(1.0F), u"doubleType", "Veltrane.value.DoubleValue"},
        {FlexValue(false), u"boolType", "Veltrane.value.BooleanValue"},
        {FlexValue(static_cast<unsigned char>(1)), u"byteType", "Veltrane.value.ByteValue"},
        {FlexValue("n"), u"stringType", "Veltrane.value.StringValue"},
    };
    for (const Row& row : rows) {
        WideString native;
        row.value.getNativeType(native);
        EXPECT_EQ(textOf(native), row.native) << row.className;
        EXPECT_STREQ(row.value.getKestrelType().getName(), row.className);
        // The class is checked by two routes, the tag that getKestrelType announces and the tag of
        // the object getValue makes, so the announcement cannot drift from what is handed out.
        ObjPtr<Value> held;
        row.value.getValue(held);
        EXPECT_STREQ(held->getClassTag().getName(), row.className);
    }
    ObjPtr<Value> text;
    // Two UTF-8 bytes have to become the one unit U+00E9; a conversion byte by byte would give two
    // units.
    FlexValue("\xC3\xA9").getValue(text);
    WideString decoded;
    text->getString(decoded);
    EXPECT_EQ(textOf(decoded), u"\u00E9") << "a narrow text's value is decoded";
}

TEST(FlexValue, HashAndOrder) {
    EXPECT_EQ(FlexValue(static_cast<unsigned char>(200)).hash(), 1U);
    // 0xC3 is 195 as an unsigned byte and 195 - 256 = -61 as a signed one; widened to 64 bits, the
    // expected hash is 2^64 - 61.
    EXPECT_EQ(FlexValue("\xC3").hash(), static_cast<std::uint64_t>(-61)) << "bytes count as signed";
    // Sign extension sets all 64 bits; a zero-extended -1 would hash to 0xFFFFFFFF instead.
    EXPECT_EQ(FlexValue(-1).hash(), ~std::uint64_t{0}) << "an integer is sign-extended";
    // Each step multiplies the hash so far by 31 and adds the next unit: 97 for "a", then 97 * 31
    // + 98 = 3105.
    EXPECT_EQ(FlexValue(u"ab").hash(), 97U * 31 + 98);
    EXPECT_EQ(nullFlex().hash(), 0U);

    // The result is 1 in both directions, so for integers compare separates equal from unequal but
    // cannot drive a sort.
    EXPECT_EQ(FlexValue(1).compare(FlexValue(2)), 1) << "unequal integers are not ordered";
    EXPECT_EQ(FlexValue(2).compare(FlexValue(1)), 1);
    // Both hold the number one, yet they are unequal: differing storage codes settle the result
    // before the numbers are looked at.
    EXPECT_EQ(FlexValue(1).compare(FlexValue(1.0)), -1) << "the storage code decides first";
    EXPECT_LT(FlexValue(u"a").compare(FlexValue(u"b")), 0);
    EXPECT_EQ(FlexValue(u"a").compare(FlexValue(u"a")), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A value holding a NaN therefore does not even equal its own copy, so a search by compare
    // cannot find it.
    EXPECT_EQ(FlexValue(nan).compare(FlexValue(nan)), 1) << "a NaN equals nothing";
    // The number is the same on both sides, but IntegerValue is a different class, and that alone
    // makes the two unequal.
    EXPECT_GT(FlexValue(1).compare(IntegerValue(1)), 0) << "another class orders by class name";
}

TEST(FlexValue, XmlTextCarriesTheKind) {
    struct Row {
        const char* proves;
        FlexValue value;
        std::u16string text;
        std::u16string typeName;
    };
    // 0.5 and 7 would read alike in several kinds, so the type name has to carry the difference.
    // Numbers and booleans use xsd names, while the two text kinds use b names that keep wide and
    // narrow apart.
    const Row rows[] = {
        {"integer", FlexValue(-4), u"-4", u"xsd:integer"},
        {"unsigned", FlexValue(std::uint32_t{7}), u"7", u"xsd:unsignedInt"},
        {"double", FlexValue(0.5), u"0.5", u"xsd:double"},
        {"float", FlexValue(0.5F), u"0.5", u"xsd:float"},
        {"boolean", FlexValue(true), u"true", u"xsd:boolean"},
        {"byte", FlexValue(static_cast<unsigned char>(9)), u"9", u"xsd:byte"},
        {"a wide text is escaped", FlexValue(u"a<b&\"'>"), u"a&lt;b&amp;&quot;&apos;&gt;", u"b:wstring"},
        {"a narrow text is escaped", FlexValue("x&y"), u"x&amp;y", u"b:cstring"},
    };
    for (const Row& row : rows) {
        WideString text;
        WideString typeName;
        // A true result is required for each kind in the table; null has no row here.
        EXPECT_TRUE(row.value.getXMLText(text, typeName)) << row.proves;
        EXPECT_EQ(textOf(text), row.text) << row.proves;
        EXPECT_EQ(textOf(typeName), row.typeName) << row.proves;
    }
}

// The reading side does not undo the escaping that getXMLText applies. The caller has to pass text
// that is already unescaped, as an XML parser delivers it, or "a<b" would come back as "a&lt;b".
TEST(FlexValue, XmlTextReadBackByTypeName) {
    struct Row {
        const char* proves;
        const char16_t* text;
        const char16_t* typeName;
        FlexValue::StorageType code;
        std::u16string read;
    };
    // Numbers that do not fit are cut, not refused: -1 becomes 0xFFFFFFFF = 4294967295, 257 - 256
    // leaves byte 1, and 1e300 is far above the float maximum of about 3.4e38, so it turns into
    // infinity. A type name that is unknown or empty falls back to a wide text, so no row throws.
    const Row rows[] = {
        {"integer", u"-12", u"xsd:integer", FlexValue::intType, u"-12"},
        {"unsigned keeps the parsed bits", u"-1", u"xsd:unsignedInt", FlexValue::uintType, u"4294967295"},
        {"double", u"2.5", u"xsd:double", FlexValue::doubleType, u"2.5"},
        {"float", u"2.5", u"xsd:float", FlexValue::floatType, u"2.5"},
        {"a float beyond its range is infinite", u"1e300", u"xsd:float", FlexValue::floatType, u"Inf"},
        {"only the exact word true is true", u"TRUE", u"xsd:boolean", FlexValue::boolType, u"false"},
        {"1 is not true either", u"1", u"xsd:boolean", FlexValue::boolType, u"false"},
        {"true", u"true", u"xsd:boolean", FlexValue::boolType, u"true"},
        {"a byte keeps the low 8 bits", u"257", u"xsd:byte", FlexValue::byteType, u"1"},
        {"narrow text", u"\u00E9", u"b:cstring", FlexValue::cstringType, u"\u00E9"},
        {"wide text is taken unescaped", u"a&lt;b", u"b:wstring", FlexValue::wstringType, u"a&lt;b"},
        {"xsd:string gives a wide text", u"a<b", u"xsd:string", FlexValue::wstringType, u"a<b"},
        {"an unknown type name gives a wide text", u"a<b", u"xsd:whatever", FlexValue::wstringType, u"a<b"},
        {"no type name gives a wide text", u"a<b", u"", FlexValue::wstringType, u"a<b"},
    };
    for (const Row& row : rows) {
        FlexValue value;
        value.setFromXMLText(WideString(row.text), WideString(row.typeName));
        EXPECT_EQ(value.getStorageType(), row.code) << row.proves;
        // The value starts as integer 0, so in the integer row only the text -12, not the code,
        // shows that anything was read.
        EXPECT_EQ(stringOf(value), row.read) << row.proves;
    }
}

// Writes the value to a stream of the version and reads it back into a value that held something
// else, so that every field has to come from the stream.
FlexValue roundTrip(const FlexValue& value, std::int32_t version, std::string* hex = nullptr) {
    // Writer and reader must be given the same version, because it decides how the characters of a
    // wide text are laid out.
    VectorOutput out(version);
    value.serialize(out);
    if (hex != nullptr) {
        *hex = hexOf(out.m_bytes);
    }
    VectorInput in(out.m_bytes, version);
    FlexValue read(u"previous");
    read.deserialize(in);
    // Proves that the reader took exactly the bytes written; a leftover byte would shift whatever
    // follows in a longer stream.
    EXPECT_TRUE(in.atEnd());
    return read;
}

TEST(FlexValue, EveryStorageKindSurvivesTheBinaryForm) {
    struct Row {
        const char* proves;
        FlexValue value;
        std::int32_t version;
        std::string hex;
    };
    // A default NarrowString has no characters at all, not even an empty text, and the binary form
    // has to keep the two apart.
    NarrowString noCharacters;
    // The first byte is the storage code. A text then gives its length plus one, which leaves 0 to
    // mean no characters: the two narrow bytes C3 A9 follow 0x0C, and 0x0C >> 2 = 3. A wide text
    // counts units even when written as UTF-8, so U+00E9 has 0x08 >> 2 = 2 before its two bytes.
    // 0xFC read as signed is -4, and -4 >> 2 = -1.
    const Row rows[] = {
        // Compact integers below 16 are one byte holding the value shifted left by 2.
        {"null is its code alone", nullFlex(), 2, "04"},
        {"integer", FlexValue(5), 2, "08 14"},
        {"unsigned with all bits set travels as -1", FlexValue(std::uint32_t{0xFFFFFFFFU}), 2, "0C FC"},
        {"double", FlexValue(1.0), 2, "10 01"},
        {"float as four little-endian bytes", FlexValue(1.5F), 2, "14 00 00 C0 3F"},
        {"boolean as one byte", FlexValue(true), 2, "18 01"},
        {"byte as one raw byte", FlexValue(static_cast<unsigned char>(0xAB)), 2, "1C AB"},
        {"wide text, UTF-16 in version 1", FlexValue(u"a"), 1, "20 08 61 00"},
        {"wide text, UTF-8 from version 2", FlexValue(u"\u00E9"), 2, "20 08 C3 A9"},
        {"narrow text as its bytes whatever the version", FlexValue("\xC3\xA9"), 1, "24 0C C3 A9"},
        {"an empty narrow text stays empty", FlexValue(""), 2, "24 04"},
        {"a narrow text without characters stays one", FlexValue(noCharacters), 2, "24 00"},
        {"an empty wide text stays empty", FlexValue(u""), 2, "20 04"},
    };
    for (const Row& row : rows) {
        std::string hex;
        const FlexValue read = roundTrip(row.value, row.version, &hex);
        // The fixed bytes catch what a round trip cannot: a layout change made in writer and
        // reader alike would still read back correctly, but data stored earlier would not.
        EXPECT_EQ(hex, row.hex) << row.proves;
        EXPECT_EQ(read.getStorageType(), row.value.getStorageType()) << row.proves;
        EXPECT_EQ(read.compare(row.value), 0) << row.proves;
    }
    // Looks at the pointers themselves, since a text without characters must come back as null and
    // an empty one as a real, empty string.
    const FlexValue narrowNull = roundTrip(FlexValue(noCharacters), 2);
    EXPECT_EQ(narrowNull.getString(), nullptr);
    const FlexValue narrowEmpty = roundTrip(FlexValue(""), 2);
    ASSERT_NE(narrowEmpty.getString(), nullptr);
    EXPECT_STREQ(narrowEmpty.getString(), "");
}

TEST(FlexValue, BinaryFormFailures) {
    struct Row {
        const char* proves;
        test::Bytes bytes;
        std::u16string message;
    };
    // 0x28 >> 2 = 10 is one past the narrow text's code 9, and 0 is one below null's code 1. The
    // other rows give a valid code and then run out: the float has two of its four bytes, the
    // boolean and the byte have none.
    const Row rows[] = {
        {"an unknown code", {0x28}, u"FlexValue deserializing unknown type 10"},
        {"code 0", {0x00}, u"FlexValue deserializing unknown type 0"},
        {"a float cut short", {0x14, 0x00, 0x00}, u"EOF reading float"},
        {"a boolean missing", {0x18}, u"EOF reading bool"},
        {"a byte missing", {0x1C}, u"EOF reading unsigned char"},
    };
    for (const Row& row : rows) {
        VectorInput in(row.bytes, 2);
        // Holds 3 beforehand so that the check after the catch can show a failed read changes
        // nothing; the payload has to be read in full before it is stored.
        FlexValue value(3);
        try {
            value.deserialize(in);
            // Unlike FAIL, this does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << row.proves << ": no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message) << row.proves;
        }
        EXPECT_EQ(value.getInteger(), 3) << row.proves << ": the value keeps what it held";
    }
    // The version selects UTF-16 or UTF-8 for a wide text, so version 0 leaves no layout to write
    // in and serialize throws. The line feed belongs to the message.
    VectorOutput out(0);
    try {
        FlexValue(u"w").serialize(out);
        FAIL() << "a wide text needs a known version";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unknown serialization version 0\n");
    }
}

TEST(FlexValue, ListsFromAFlexValue) {
    Array<int> integers;
    FlexValue(u"1 2 3").getArray(integers);
    EXPECT_EQ(integers.getSize(), 3U) << "a text is read as a list";
    // The array still holds 1, 2 and 3 here, so a size of one also shows that getArray replaces
    // the old elements instead of adding to them.
    FlexValue(9.7).getArray(integers);
    ASSERT_EQ(integers.getSize(), 1U) << "a number is one element";
    EXPECT_EQ(integers[0], 9);
    Array<WideString> texts;
    // The element type asked for decides whether a text is split: the same "1 2 3" gives three
    // integers but a single text.
    FlexValue(u"1 2 3").getArray(texts);
    ASSERT_EQ(texts.getSize(), 1U) << "a text is not split into texts";
    EXPECT_EQ(textOf(texts[0]), u"1 2 3");
}

TEST(FlexValue, Conversions) {
    struct Row {
        const char* proves;
        std::function<void(Value&)> convert;
        std::function<ObjPtr<Value>()> makeTarget;
        std::u16string expected;
    };
    // The source is captured by value, so the closure keeps its own copy after the temporary in
    // the table row is gone.
    auto from = [](FlexValue source) { return [source](Value& target) { source.assignTo(target); }; };
    // Wraps a class's newInstance so that targets of different classes fit one column. The target
    // is made when the row runs, not when the table is built.
    auto into = [](auto make) { return [make]() { return ObjPtr<Value>(make()); }; };
    // Values going into a byte wrap and do not saturate: 258 - 256 = 2, and -1 keeps its low eight
    // bits as 255. A double drops its fraction, so -2.5 gives -2 and not -3.
    const Row rows[] = {
        {"a text list into integers", from(FlexValue(u"3 5 7")), into(IntegerArrayValue::newInstance), u"3,5,7"},
        {"an integer into integers", from(FlexValue(7)), into(IntegerArrayValue::newInstance), u"7"},
        {"a text list into texts stays whole", from(FlexValue(u"3 5 7")), into(StringArrayValue::newInstance),
         u"3 5 7"},
        {"a null into a byte is 0", from(nullFlex()), into(ByteValue::newInstance), u"0"},
        {"a text into a byte keeps the low 8 bits", from(FlexValue(u"258")), into(ByteValue::newInstance), u"2"},
        {"an integer into a byte keeps the low 8 bits", from(FlexValue(-1)), into(ByteValue::newInstance), u"255"},
        {"a double into an integer", from(FlexValue(-2.5)), into(IntegerValue::newInstance), u"-2"},
        {"a narrow text into a text", from(FlexValue("\xC3\xA9")), into(StringValue::newInstance), u"\u00E9"},
    };
    for (const Row& row : rows) {
        ObjPtr<Value> target = row.makeTarget();
        row.convert(*target);
        // Reading the target as a list of texts works for single values and lists alike. The
        // commas added below then separate three elements, "3,5,7", from one text, "3 5 7".
        Array<WideString> texts;
        target->getArray(texts);
        std::u16string joined;
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            joined += (i > 0 ? u"," : u"") + textOf(texts[i]);
        }
        EXPECT_EQ(joined, row.expected) << row.proves;
    }
    // One target goes through all three assignments, so each has to replace the kind left by the
    // one before: integer, null, wide text, byte.
    FlexValue target(5);
    NullValue().assignTo(target);
    EXPECT_EQ(target.getStorageType(), FlexValue::nullType) << "a null value makes a null";
    StringValue(u"x").assignTo(target);
    EXPECT_EQ(target.getStorageType(), FlexValue::wstringType);
    ByteValue byte;
    byte = static_cast<unsigned char>(9);
    byte.assignTo(target);
    EXPECT_EQ(target.getStorageType(), FlexValue::byteType);
}

TEST(FlexValue, PoolHandsOutIntegerZero) {
    FlexValue* taken = FlexValue::newInstance();
    *taken = u"text";
    // The instance goes back while it holds a text, and taken must not be used after this. Whether
    // or not the next newInstance hands out the same object, it has to look like a freshly
    // constructed one.
    taken->deleteInstance();
    ObjPtr<Value> again(FlexValue::newInstance());
    EXPECT_EQ(static_cast<FlexValue&>(*again).getStorageType(), FlexValue::intType);
    EXPECT_EQ(again->getInteger(), 0);
}

}  // namespace
}  // namespace kestrel
