// Tests of the property-list XML reader: every value form the writer produces read back (with the
// values that do not come back as written), attributes kept as metadata, flags, passwords, and the
// failures inside multi values.
#include <gtest/gtest.h>

#include <string>

#include "XmlReadSupport.h"
#include "Xylem/XMLPropListEventHandler.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/AuthUtils.h"

namespace {

using kestrel::CXMLPropListEventHandler;
using xmltest::describe;
using xmltest::propertyListDocument;
using xmltest::readCollection;

// One table row. The element is put into a whole property-list document before it is read, and the
// expected text leaves out the line break with which describe ends a property; the tests add it. A
// number after a plus sign is the sum of the property's flags: read-only is 2 and hidden is 128,
// so both together show as +130.
struct ReadBackCase {
    const char* what;
    const char* element;  // one property as the writer writes it
    const char* read;     // the property as read back
};

// Each row is a value as the writer writes it; the rows marked "loss" come back as another class
// or without a mark, as the format has always read them.
const ReadBackCase kReadBack[] = {
    {"string as text", R"(<vlt:propval name="p">a &amp; b</vlt:propval>)", "p=StringValue:a & b"},
    {"empty string: no text at all", R"(<vlt:propval name="p"></vlt:propval>)", "p=StringValue:"},
    {"integer in lVal", R"(<vlt:propval name="p" lVal="-7"/>)", "p=IntegerValue:-7"},
    {"double in dblVal", R"(<vlt:propval name="p" dblVal="2.5"/>)", "p=DoubleValue:2.5"},
    {"boolean in boolVal", R"(<vlt:propval name="p" boolVal="true"/>)", "p=BooleanValue:true"},
    {"byte in bVal", R"(<vlt:propval name="p" bVal="200"/>)", "p=ByteValue:200"},
    {"null: undefined empty", R"(<vlt:propval name="p" undefined=""/>)", "p=NullValue:"},
    {"missing value: undefined with its text", R"(<vlt:propval name="p" undefined="NA"/>)", "p=MissingValue:"},
    {"byte array as Base64", R"(<vlt:propval name="p" base64="UI1">AAEC/w==</vlt:propval>)",
     "p=ByteArrayValue[IntegerValue:0|IntegerValue:1|IntegerValue:2|IntegerValue:255]"},
    {"typed text follows the type", R"(<vlt:propval name="p" type="LongType">42</vlt:propval>)", "p=IntegerValue:42"},
    {"integer array", R"(<vlt:mpropval name="p" type="LongType"><vlt:value lVal="1"/><vlt:value lVal="2"/></vlt:mpropval>)",
     "p=IntegerArrayValue[IntegerValue:1|IntegerValue:2]"},
    {"double array", R"(<vlt:mpropval name="p" type="DoubleType"><vlt:value dblVal="0.5"/></vlt:mpropval>)",
     "p=DoubleArrayValue[DoubleValue:0.5]"},
    {"boolean array", R"(<vlt:mpropval name="p" type="BoolType"><vlt:value boolVal="false"/></vlt:mpropval>)",
     "p=BooleanArrayValue[BooleanValue:false]"},
    {"string array", R"(<vlt:mpropval name="p" type="StringType"><vlt:value>x</vlt:value><vlt:value/></vlt:mpropval>)",
     "p=StringArrayValue[StringValue:x|StringValue:]"},
    {"integer fingerprint", R"(<vlt:mpropval name="p" type="LongFingerprintType"><vlt:value lVal="9"/></vlt:mpropval>)",
     "p=IntegerFingerprintValue[IntegerValue:9]"},
    {"value array: integer, text and a null, which comes back as an empty text (loss)",
     R"(<vlt:mpropval name="p" type="AnyType"><vlt:value lVal="1"/><vlt:value>t</vlt:value><vlt:value/></vlt:mpropval>)",
     "p=ValueArrayValue[IntegerValue:1|StringValue:t|StringValue:]"},
    {"nested arrays; a nested null written as undefined comes back as a null",
     R"(<vlt:mpropval name="p" type="AnyType"><vlt:mpropval type="AnyType"><vlt:value undefined=""/></vlt:mpropval>)"
     R"(<vlt:mpropval type="LongType"><vlt:value lVal="3"/></vlt:mpropval></vlt:mpropval>)",
     "p=ValueArrayValue[ValueArrayValue[NullValue:]|IntegerArrayValue[IntegerValue:3]]"},
    {"hash table: items in pairs, key first",
     R"(<vlt:mpropval name="p" type="HashTableType" casesensitive="false" keystostring="true">)"
     R"(<vlt:value>k1</vlt:value><vlt:value lVal="1"/><vlt:value>k2</vlt:value><vlt:value>v</vlt:value></vlt:mpropval>)",
     "p=HashTableValue[StringValue:k1=1|StringValue:k2=v]"},
    {"null array: one empty item per null",
     R"(<vlt:mpropval name="p" type="NullArrayType"><vlt:value/><vlt:value/><vlt:value/></vlt:mpropval>)",
     "p=NullArrayValue[NullValue:|NullValue:|NullValue:]"},
    {"a flexible integer is written as lVal and comes back as an integer (loss)",
     R"(<vlt:propval name="p" lVal="5"/>)", "p=IntegerValue:5"},
    {"a bitset array is written as strings and comes back as strings (loss)",
     R"(<vlt:mpropval name="p" type="StringType"><vlt:value>0Y..1</vlt:value></vlt:mpropval>)",
     "p=StringArrayValue[StringValue:0Y..1]"},
    {"an empty encrypted value is written without encrypt and comes back unmarked (loss)",
     R"(<vlt:propval name="p"></vlt:propval>)", "p=StringValue:"},
    {"flags: read-only and hidden", R"(<vlt:propval name="p" readonly="true" ishidden="true">v</vlt:propval>)",
     "p=StringValue:v +130"},
    {"untyped multi value collects strings", R"(<vlt:mpropval name="p"><vlt:value lVal="4"/></vlt:mpropval>)",
     "p=StringArrayValue[StringValue:4]"},
    {"an attribute that supplies the value wins over the text", R"(<vlt:propval name="p" lVal="7">99</vlt:propval>)",
     "p=IntegerValue:7"},
    {"type names in any letter case", R"(<vlt:mpropval name="p" type="longtype"><vlt:value>8</vlt:value></vlt:mpropval>)",
     "p=IntegerArrayValue[IntegerValue:8]"},
};

// Each row is read as a document of its own with a single property, so the state of one value form
// cannot hide a mistake in the next.
TEST(PropertyListReader, ValuesReadBackAsTheFormatDefines) {
    for (const ReadBackCase& row : kReadBack) {
        const auto collection = readCollection(propertyListDocument(std::string("\t\t") + row.element + "\r\n"));
        // The whole description is compared, so a second property, another value class or an
        // unexpected flag fails the row, not just a wrong value.
        EXPECT_EQ(describe(*collection), std::string(row.read) + "\n") << row.what;
    }
}

// The gaps between the list's elements are read by nobody and left uncollected; text of white space
// alone that a value or an item waits for is its text.
TEST(PropertyListReader, WhiteSpaceIsKeptWhereAValueWaitsForText) {
    // Line breaks and tabs stand both around the elements and inside them. Only white space inside
    // a propval or a value element may show up in the result; the gaps between the items of an
    // array must not add items to it.
    const ReadBackCase cases[] = {
        {"a value of one space", "<vlt:propval name=\"p\"> </vlt:propval>", "p=StringValue: "},
        {"a value of a line break and a tab", "<vlt:propval name=\"p\">\n\t</vlt:propval>", "p=StringValue:\n\t"},
        {"items of white space among gaps",
         "<vlt:mpropval name=\"p\" type=\"StringType\">\n\t<vlt:value> </vlt:value>\n\t<vlt:value>x</vlt:value>\n"
         "</vlt:mpropval>",
         "p=StringArrayValue[StringValue: |StringValue:x]"},
        {"an item of white space in a nested array",
         "<vlt:mpropval name=\"p\" type=\"AnyType\">\n<vlt:mpropval type=\"StringType\">\n<vlt:value>\t</vlt:value>\n"
         "</vlt:mpropval>\n</vlt:mpropval>",
         "p=ValueArrayValue[StringArrayValue[StringValue:\t]]"},
    };
    for (const ReadBackCase& row : cases) {
        // Here the property itself also stands between gaps of white space, which must not become
        // part of its value or a property of their own.
        const auto collection = readCollection(propertyListDocument(std::string("\n\t") + row.element + "\n"));
        EXPECT_EQ(describe(*collection), std::string(row.read) + "\n") << row.what;
    }
}

TEST(PropertyListReader, FingerprintsMissingTextsAndHashTableSettingsComeBack) {
    // The fingerprint has 64 bits, of which 3 and 40 are set, so there is one in each half. Its
    // printable form is taken from the value class itself, which keeps the test independent of how
    // that text is built.
    kestrel::BitFingerprintValue fingerprint(64);
    fingerprint.setOn(3);
    fingerprint.setOn(40);
    kestrel::WideString text;
    fingerprint.getString(text);
    const std::string printable = xmltest::narrow(text.c_str());
    // Four properties cover what the description alone cannot show or what the table above leaves
    // out. The fingerprint appears once as a property and once as a typed item of a value array,
    // there with its type name in lower case.
    const auto collection = readCollection(propertyListDocument(
        "<vlt:propval name=\"f\" type=\"BitFingerprintType\">" + printable + "</vlt:propval>" +
        "<vlt:mpropval name=\"fa\" type=\"AnyType\"><vlt:value type=\"bitfingerprinttype\">" + printable +
        "</vlt:value></vlt:mpropval><vlt:propval name=\"m\" undefined=\"NA\"/>" +
        "<vlt:mpropval name=\"h\" type=\"HashTableType\" casesensitive=\"false\" keystostring=\"true\"/>"));
    // A missing value is described without its text and a hash table without its settings, so both
    // are looked up again below and asked directly.
    EXPECT_EQ(describe(*collection), "f=BitFingerprintValue:" + printable + "\nfa=ValueArrayValue[BitFingerprintValue:" +
                                         printable + "]\nm=MissingValue:\nh=HashTableValue[]\n");
    // The cast is unchecked and rests on the property m holding a MissingValue, the class that the
    // description above names for it.
    const auto& missing = static_cast<const kestrel::MissingValue&>(collection->get(u"m")->getRawValue());
    // The text comes from the undefined attribute. An empty attribute would have given a NullValue
    // instead, so the attribute's text decides the class as well as the content.
    EXPECT_EQ(xmltest::narrow(missing.getMissingString().c_str()), "NA");
    const auto& table = static_cast<const kestrel::HashTableValue&>(collection->get(u"h")->getRawValue());
    // The table element has no items at all, so its settings must come from the attributes of its
    // start tag and not from anything read with the first key.
    EXPECT_FALSE(table.getCaseSensitive());
    EXPECT_TRUE(table.getConvertKeysToStrings());
}

// The two multi values a and c follow each other directly. Neither the type nor the items of a may
// carry over: c has no type and must collect strings, although a has just collected integers.
TEST(PropertyListReader, PropertiesKeepDocumentOrderAndConsecutiveMultiValuesStaySeparate) {
    const auto collection = readCollection(propertyListDocument(
        R"(<vlt:propval name="b">1</vlt:propval><vlt:mpropval name="a" type="LongType"><vlt:value lVal="1"/></vlt:mpropval>)"
        R"(<vlt:mpropval name="c"><vlt:value>x</vlt:value></vlt:mpropval><vlt:propval name="d" dblVal="1"/>)"));
    EXPECT_EQ(describe(*collection),
              "b=StringValue:1\na=IntegerArrayValue[IntegerValue:1]\nc=StringArrayValue[StringValue:x]\nd=DoubleValue:1\n");
}

TEST(PropertyListReader, OtherAttributesBecomeMetadata) {
    // The collection is kept in a local variable because the metadata is reached through plain
    // pointers into it; it has to live until the last description is made.
    const auto collection =
        readCollection(propertyListDocument(R"(<vlt:propval name="p" unit="mg" source="lab">5</vlt:propval>)"));
    const kestrel::iMetaData* info = collection->get(u"p")->findInfo();
    // Both steps may answer null, for a property without info and for info without metadata, so
    // each pointer is checked before it is followed.
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->findMetaData(), nullptr);
    // The attributes come in document order and as strings, and name is not among them, since the
    // reader uses it itself.
    EXPECT_EQ(describe(*info->findMetaData()), "unit=StringValue:mg\nsource=StringValue:lab\n");
}

TEST(PropertyListReader, PasswordsAreDecryptedWithTheSecretOrMasked) {
    kestrel::WideString passwordText;
    // The cipher text is made at run time, as it differs from one encryption to the next and
    // cannot stand in the test as a constant.
    CAuthUtils::EncryptPassword(u"open sesame", passwordText, "s3cret");
    // The same cipher text is used twice, as a single value and as an item of a list. In the list
    // the mark stands on the enclosing element and holds for the items in it.
    const std::string body = "<vlt:propval name=\"p\" encrypt=\"bf_1\">" + xmltest::narrow(passwordText.c_str()) +
                             "</vlt:propval><vlt:mpropval name=\"m\" encrypt=\"bf_1\"><vlt:value>" +
                             xmltest::narrow(passwordText.c_str()) + "</vlt:value></vlt:mpropval>";
    auto reader = xmltest::newReader();
    reader->SetEncryptionSecret("s3cret");
    // The values come back in clear, yet the flag 32 stays on the properties, so a later writer
    // still knows that they have to be encrypted.
    EXPECT_EQ(describe(*readCollection(*reader, propertyListDocument(body))),
              "p=StringValue:open sesame +32\nm=StringArrayValue[StringValue:open sesame] +32\n");
    // The same reader is used again with its secret still set, so the switch alone makes the
    // difference. The mask has five asterisks for a text of eleven characters and so does not give
    // away the length.
    reader->SetAllowDecryption(false);
    EXPECT_EQ(describe(*readCollection(*reader, propertyListDocument(body))),
              "p=StringValue:***** +32\nm=StringArrayValue[StringValue:*****] +32\n");
}

TEST(PropertyListReader, MultiValueFailuresNameTheirCause) {
    // A nested array is refused inside a LongType list although an AnyType list takes one, as the
    // table of value forms shows: the type of the outer list decides. The last row is a single
    // value, whose type name is known but has no value class to read into.
    const struct {
        const char* body;
        const char* message;
    } rows[] = {
        {R"(<vlt:mpropval name="p"><vlt:other/></vlt:mpropval>)", "Unhandled tag 'vlt:other'"},
        {R"(<vlt:mpropval name="p" type="LongType"><vlt:mpropval/></vlt:mpropval>)",
         "Unhandled base type for nested value"},
        {R"(<vlt:propval name="p" type="Int64Type">1</vlt:propval>)", "kestrel::INT64 unsupported"},
    };
    for (const auto& row : rows) {
        try {
            readCollection(propertyListDocument(row.body));
            // This line is reached only when nothing was thrown, so a document that is read
            // without complaint fails the test instead of passing unnoticed.
            ADD_FAILURE() << row.body << " was read";
        } catch (const kestrel::Exception& e) {
            // Message 0 is the cause; an exception can carry further messages after it, which are
            // not compared here.
            EXPECT_EQ(xmltest::narrow(e.getErrorMessage(0)), row.message) << row.body;
        }
    }
}

// From name to type, letter case does not matter and several names may lead to one class. From
// type to name there is one spelling, the one the writer puts into the document.
TEST(PropertyListReader, TypeNamesMapBothWays) {
    EXPECT_TRUE(CXMLPropListEventHandler::getVariableType(u"BOOLTYPE") == kestrel::BooleanValue::Tag());
    EXPECT_TRUE(CXMLPropListEventHandler::getVariableType(u"PasswordType") == kestrel::StringValue::Tag());
    // A name that is not known falls back to a string and is no error, so a value with such a type
    // is read as its text. This differs from Int64Type above, which is refused when a value is
    // read.
    EXPECT_TRUE(CXMLPropListEventHandler::getVariableType(u"NoSuchType") == kestrel::StringValue::Tag());
    EXPECT_EQ(xmltest::narrow(CXMLPropListEventHandler::getVariableTypeName(kestrel::IntegerValue::Tag())), "LongType");
    EXPECT_EQ(xmltest::narrow(CXMLPropListEventHandler::getVariableTypeName(kestrel::BooleanValue::Tag())), "BoolType");
}

}  // namespace
