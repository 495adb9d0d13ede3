// kestrel::CXMLPropertyListWriter: a property list of every value kind against a byte-exact fixture
// (tests/data/PropertyList.xml), encrypted values, left-out properties, Base64 in pieces, named
// subsets and the values that cannot be written.
#include "Xylem/XMLPropertyListWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Xylem/XMLWriterFunctions.h"
#include "XmlReadSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::Array;
using kestrel::CXMLWriterFunctions;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::raised;
using kestrel::test::wideTexts;

// These are bits of one flag word and may be combined with the or operator. The property count
// below is read-only and hidden, 2 and 128, which the reader's description shows as +130. The
// numbers must match those the property collection and the writer use.
constexpr std::uint32_t kReadOnly = 2;
// A property with this bit does not reach the document at all, unlike a hidden one, which is
// written with a mark.
constexpr std::uint32_t kLeftOut = 4;
constexpr std::uint32_t kEncrypted = 32;
constexpr std::uint32_t kHidden = 128;

// An empty array has no element 0 whose address could be taken, so it is answered first. The
// length is passed along with the pointer, so a zero byte does not end the text early.
std::string textOf(const Array<unsigned char>& bytes) {
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// Binary mode keeps the carriage returns, without which a byte-for-byte comparison would fail on
// Windows. A file that cannot be opened gives an empty text, and the comparison with it then
// fails.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The property list of the fixture: every value class the layout knows, the text escapes, the
// attribute marks of the metadata flags, and a property that is left out.
Ptr<kestrel::iPropertyCollection> everyKind() {
    // The plain pointer is used to fill the collection while the counted one keeps it alive and is
    // returned, so c must not be used any longer than held or a copy of it exists.
    CPropertyCollection* c = CPropertyCollection::newInstance();
    Ptr<kestrel::iPropertyCollection> held(c);
    // The text joins the characters with a meaning in XML, both quotes, a tab, a carriage return
    // with a line feed, a letter beyond ASCII and a character beyond 16 bits. The last takes two
    // code units, which is why the read-back test expects two escapes for it.
    c->define(u"text", kestrel::StringValue(u"a<b>&\"'\tc\r\nd \u00e9\U0001F600"), 0);
    c->define(u"empty", kestrel::StringValue(u""), 0);
    c->define(u"count", kestrel::IntegerValue(-42), kReadOnly | kHidden);
    c->define(u"ratio", kestrel::DoubleValue(2.5), 0);
    c->define(u"flag", kestrel::BooleanValue(true), kReadOnly);
    c->define(u"byte", kestrel::ByteValue(7), 0);
    kestrel::DateTimeValue when;
    // The date is a leap day, and hour, minute and second all differ, so fields that change places
    // would show; it is read back as Thu Feb 29 13:05:09 2024.
    when.set(2024, 2, 29, 13, 5, 9, 0);
    c->define(u"when", when, 0);
    Array<int> ints;
    ints.add(1);
    ints.add(-2);
    c->define(u"ints", kestrel::IntegerArrayValue(ints), 0);
    Array<double> doubles;
    doubles.add(0.5);
    c->define(u"doubles", kestrel::DoubleArrayValue(doubles), 0);
    Array<bool> bools;
    bools.add(true);
    bools.add(false);
    c->define(u"bools", kestrel::BooleanArrayValue(bools), kHidden);
    c->define(u"names", kestrel::StringArrayValue(wideTexts({u"x", u"y & z"})), 0);
    // The bytes include both ends of the range. The length 4 is given separately because the first
    // byte is zero and cannot serve as an end mark.
    const unsigned char raw[] = {0, 1, 2, 255};
    c->define(u"bytes", kestrel::ByteArrayValue(raw, 4), 0);
    // A null is put at two depths, directly in this array and in the array inside it, because the
    // layout treats the two differently: the first comes back as an empty string, the second as a
    // null.
    kestrel::ValueArrayValue mixed;
    mixed.appendValue(kestrel::IntegerValue(1));
    mixed.appendValue(kestrel::StringValue(u"s"));
    mixed.appendValue(kestrel::NullValue());
    kestrel::ValueArrayValue inner;
    inner.appendValue(kestrel::DoubleValue(1.5));
    inner.appendValue(kestrel::NullValue());
    mixed.appendValue(inner);
    c->define(u"mixed", mixed, 0);
    kestrel::HashTableValue table;
    // The keys are added as k and then j, against the alphabet, so a table written in sorted order
    // would differ from the fixture.
    table.addKeyAndItem(kestrel::StringValue(u"k"), kestrel::IntegerValue(5));
    table.addKeyAndItem(kestrel::StringValue(u"j"), kestrel::StringValue(u"v"));
    c->define(u"table", table, 0);
    kestrel::NullArrayValue nulls;
    nulls.resize(2);
    c->define(u"nulls", nulls, 0);
    kestrel::MissingValue missing;
    missing.setMissingString(WideString(u"NA"));
    c->define(u"missing", missing, 0);
    c->define(u"nothing", kestrel::NullValue(), 0);
    c->define(u"flex", kestrel::FlexValue(3), 0);
    c->define(u"flextext", kestrel::FlexValue(u"three"), 0);
    // The three items are of different kinds, an integer, a text and a boolean, so the list cannot
    // be written under one type and comes back as a value array.
    kestrel::FlexArrayValue flexes;
    flexes.append(kestrel::FlexValue(1));
    flexes.append(kestrel::FlexValue(u"two"));
    flexes.append(kestrel::FlexValue(true));
    c->define(u"flexes", flexes, 0);
    c->define(u"left out", kestrel::StringValue(u"never written"), kLeftOut);
    return held;
}

// Each call uses a writer of its own, so no secret from an earlier call stays in force. The
// default secret is null, which suffices as long as the collection has no value marked as
// encrypted. The document is neither compressed nor encrypted as a whole, so the bytes can be
// compared as text.
std::string writtenList(const kestrel::iPropertyCollection* collection, const char* secret = nullptr) {
    CXMLWriterFunctions writer;
    writer.SetEncryptionSecret(secret);
    Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, collection, false, nullptr);
    return textOf(bytes);
}

TEST(XMLPropertyListWriter, EveryValueKindMatchesTheFixtureByteForByte) {
    const Ptr<kestrel::iPropertyCollection> collection = everyKind();
    const std::string actual = writtenList(collection.get());
    const std::filesystem::path fixture = std::filesystem::path(XYLEM_TEST_DATA) / "PropertyList.xml";
    const std::string expected = fileText(fixture);
    // The texts are compared by hand so that a failure leaves the output in a file for a
    // comparison tool instead of printing two whole documents. After a wanted change of the layout
    // that file can be looked over and take the place of the fixture.
    if (actual != expected) {
        const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / "PropertyList.actual.xml";
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete when the message names it. Binary mode keeps the line ends as they were
        // written.
        std::ofstream(out, std::ios::binary) << actual;
        ADD_FAILURE() << "the output differs from " << fixture << "; it is in " << out;
    }
}

// What the reader makes of the list: each value as written, except for the losses of the layout
// (flex values come back as the scalar or value array their kind names, a null directly inside a
// value array as an empty string, a left-out property not at all).
TEST(XMLPropertyListWriter, TheListReadsBackWithOnlyTheLossesOfTheLayout) {
    const Ptr<kestrel::iPropertyCollection> collection = everyKind();
    const Ptr<kestrel::iPropertyCollection> read = xmltest::readCollection(writtenList(collection.get()));
    // A null result would be followed in the next statement, so the test ends here if the list
    // gave no collection.
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(xmltest::describe(*read),
              "text=StringValue:a<b>&\"'\tc\r\nd \\u00E9\\uD83D\\uDE00\n"
              "empty=StringValue:\n"
              "count=IntegerValue:-42 +130\n"
              "ratio=DoubleValue:2.5\n"
              "flag=BooleanValue:true +2\n"
              "byte=ByteValue:7\n"
              "when=DateTimeValue:Thu Feb 29 13:05:09 2024\n"
              "ints=IntegerArrayValue[IntegerValue:1|IntegerValue:-2]\n"
              "doubles=DoubleArrayValue[DoubleValue:0.5]\n"
              "bools=BooleanArrayValue[BooleanValue:true|BooleanValue:false] +128\n"
              "names=StringArrayValue[StringValue:x|StringValue:y & z]\n"
              "bytes=ByteArrayValue[IntegerValue:0|IntegerValue:1|IntegerValue:2|IntegerValue:255]\n"
              // The null directly in the value array comes back as an empty string; the nested one
              // as a null.
              "mixed=ValueArrayValue[IntegerValue:1|StringValue:s|StringValue:|ValueArrayValue[DoubleValue:1.5|NullValue:]]\n"
              "table=HashTableValue[StringValue:k=5|StringValue:j=v]\n"
              "nulls=NullArrayValue[NullValue:|NullValue:]\n"
              "missing=MissingValue:\n"
              "nothing=NullValue:\n"
              // Flex values come back as the plain values their kinds name.
              "flex=IntegerValue:3\n"
              "flextext=StringValue:three\n"
              "flexes=ValueArrayValue[IntegerValue:1|StringValue:two|BooleanValue:true]\n");
    const auto& missing = static_cast<const kestrel::MissingValue&>(read->get(u"missing")->getRawValue());
    // The description prints a missing value without its text, so the text is checked on the value
    // itself.
    EXPECT_EQ(missing.getMissingString(), u"NA");
}

TEST(XMLPropertyListWriter, EncryptedValuesCarryTheMarkAndDecryptUnderTheSecret) {
    CPropertyCollection* c = CPropertyCollection::newInstance();
    Ptr<kestrel::iPropertyCollection> held(c);
    // The password has a letter beyond ASCII, so the round trip also shows that the character
    // encoding is the same before encryption and after decryption.
    c->define(u"password", kestrel::StringValue(u"s\u00e9cret"), kEncrypted);
    c->define(u"blank", kestrel::StringValue(u""), kEncrypted);
    c->define(u"several", kestrel::StringArrayValue(wideTexts({u"p1", u"p2"})), kEncrypted);
    const std::string out = writtenList(c, "site secret");

    const std::string open = "<vlt:propval name=\"password\" encrypt=\"bf_1\">";
    const std::size_t at = out.find(open);
    // The position goes into the arithmetic below, which would give meaningless offsets if the tag
    // had not been found.
    ASSERT_NE(at, std::string::npos) << out;
    // The next opening bracket belongs to the end tag, so the cipher text lies between the two.
    // With the start tag at 200, its 44 characters and the next bracket at 268, it is 268 - 200 -
    // 44 = 24 characters long.
    const std::size_t end = out.find('<', at + open.size());
    const std::u16string passwordText = kestrel::test::widen(out.substr(at + open.size(), end - at - open.size()));
    WideString clear;
    CAuthUtils::DecryptPassword(passwordText.c_str(), clear, "site secret");
    EXPECT_EQ(clear, u"s\u00e9cret");
    // Decryption without the secret has to fail. Had the writer ignored the secret, this call
    // would succeed while the one above failed.
    EXPECT_EQ(raised([&] { CAuthUtils::DecryptPassword(passwordText.c_str(), clear, nullptr); }), "Error in Decrypt")
        << "the secret, not the default key, was used";

    EXPECT_NE(out.find("<vlt:propval name=\"blank\"/>"), std::string::npos) << "an empty secret has no mark";
    // In a list the mark stands once on the enclosing element, after the type, and not on the
    // single values.
    EXPECT_NE(out.find("<vlt:mpropval name=\"several\" type=\"StringType\" encrypt=\"bf_1\">"), std::string::npos);
    // Cipher text is random and may contain "p1" by chance; clear text would stand as a whole
    // element text.
    EXPECT_EQ(out.find(">p1<"), std::string::npos) << "no clear text is written";

    // The reader has to be given the secret the writer had. The blank property comes back without
    // the flag 32, since an empty value was written without the mark from which the reader
    // restores it.
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader = xmltest::newReader();
    reader->SetEncryptionSecret("site secret");
    const Ptr<kestrel::iPropertyCollection> read = xmltest::readCollection(*reader, out);
    EXPECT_EQ(xmltest::describe(*read),
              "password=StringValue:s\\u00E9cret +32\n"
              "blank=StringValue:\n"
              "several=StringArrayValue[StringValue:p1|StringValue:p2] +32\n");
}

TEST(XMLPropertyListWriter, LargeByteArraysAreEncodedInPiecesThatJoinIntoTheWholeText) {
    kestrel::ByteArrayValue bytes;
    // The values run through all 256 bytes before they repeat, because 31 is odd: index 8 gives
    // 248 and index 9 gives 279, which wraps to 23. The 12000 bytes are divisible by three, so the
    // whole text is 16000 characters without padding.
    for (int i = 0; i < 12000; ++i) {
        bytes.getArray().add(static_cast<unsigned char>(i * 31));
    }
    CPropertyCollection* c = CPropertyCollection::newInstance();
    Ptr<kestrel::iPropertyCollection> held(c);
    c->define(u"blob", bytes, 0);
    kestrel::NarrowString whole;
    // The expected text is encoded in one call. A piece that ended off a multiple of three bytes
    // would put padding into the middle of the written text, and the search below would not find
    // this one.
    kestrel::util::Base64::Encode(bytes.getArray(), whole);
    EXPECT_NE(writtenList(c).find("<vlt:propval name=\"blob\" base64=\"UI1\">" + std::string(whole.c_str()) +
                                  "</vlt:propval>"),
              std::string::npos);
}

TEST(XMLPropertyListWriter, ANamedSubsetIsWrittenInTheOrderOfTheNames) {
    CPropertyCollection* c = CPropertyCollection::newInstance();
    Ptr<kestrel::iPropertyCollection> held(c);
    c->define(u"a", u"1", 0);
    c->define(u"b", u"2", 0);
    c->define(u"c", u"3", 0);
    CXMLWriterFunctions writer;
    // Without the XML header the output starts with the list element, so the expected text can be
    // given in full.
    writer.setXMLHeaderFlag(false);
    Array<unsigned char> bytes;
    Ptr<kestrel::CXMLPropertyListWriter> lists(kestrel::CXMLPropertyListWriter::newInstance());
    // The list is written between StartBuffer and StopBuffer, and bytes is looked at only after
    // the second call. The array has to outlive both.
    writer.StartBuffer(bytes, nullptr, false);
    // The names are in another order than the definitions, and b is not among them: the list of
    // names decides both the order and the choice.
    const Array<WideString> names = wideTexts({u"c", u"a"});
    lists->WriteCollection(&writer, c, u"vlt:metaproplist", &names);
    writer.StopBuffer(false);
    EXPECT_EQ(textOf(bytes),
              "<vlt:metaproplist xmlns:vlt=\"http://www.veltrane.com/xml/vlt\">\r\n"
              "\t<vlt:propval name=\"c\">3</vlt:propval>\r\n"
              "\t<vlt:propval name=\"a\">1</vlt:propval>\r\n"
              "</vlt:metaproplist>\r\n");
}

TEST(XMLPropertyListWriter, ValuesWithoutALayoutAreRefused) {
    // Each case brings a function that defines its property, as the values are of different
    // classes, and the exact message that the writer must raise.
    struct Case {
        const char* proves;
        std::function<void(CPropertyCollection&)> define;
        std::string message;
    };
    const Case cases[] = {
        {"a two-dimensional bitset", [](CPropertyCollection& c) { c.define(u"p", kestrel::BitsetValue2D(2, 2), 0); },
         "Cannot map BitsetValue2D"},
        {"a byte inside a value array",
         [](CPropertyCollection& c) {
             kestrel::ValueArrayValue array;
             array.appendValue(kestrel::ByteValue(1));
             c.define(u"p", array, 0);
         },
         "Found type cannot be written: Veltrane.value.ByteValue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        // Each case gets its own collection, since all of them define a property of the same name
        // and a value left over from the case before could raise the message instead.
        CPropertyCollection* collection = CPropertyCollection::newInstance();
        Ptr<kestrel::iPropertyCollection> held(collection);
        c.define(*collection);
        CXMLWriterFunctions writer;
        Array<unsigned char> bytes;
        // The helper gives the message of the exception, or an empty text if none was thrown, so a
        // value that is written after all fails here too. A byte is refused only inside a value
        // array; as a property of its own it has a layout, as the fixture shows.
        EXPECT_EQ(raised([&] { writer.WriteToBuffer(bytes, collection, false, nullptr); }), c.message);
    }
}

}  // namespace
