// The object XML reader: documents of the writer read back into the same objects, documents that
// break the rules refused with their reasons, the bounds on what a document may make, and reading
// with allocations failing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ObjectXMLSupport.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "XmlReadSupport.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/AuthUtils.h"

namespace {

using kestrel::CCentralObjectXMLWriter;
using kestrel::CCentralXMLHandler;
using kestrel::Ptr;
using objxml::define;
using objxml::newNode;
using objxml::readDocument;
using objxml::writeDocument;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(XYLEM_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

const std::string kHeader = R"(<b:datadoc xmlns:b="urn:veltrane:objectxml:base">)";

std::string document(const std::string& body) { return kHeader + body + "</b:datadoc>"; }

// The objects written again as one document.
std::string rewrite(const objxml::ReadResult& result, kestrel::XMLArgs args) {
    std::vector<const kestrel::Object*> objects;
    for (std::uint32_t i = 0; i < result.objects.getSize(); ++i) {
        objects.push_back(result.objects[i].get());
    }
    CCentralObjectXMLWriter writer;
    return writeDocument(writer, objects, args);
}

kestrel::iNode& nodeOf(const Ptr<kestrel::CountedObject>& object) {
    return *static_cast<kestrel::iNode*>(object->getAs(kestrel::iNode::Tag()));
}

std::string propertiesOf(const Ptr<kestrel::CountedObject>& object) {
    return xmltest::describe(*nodeOf(object).getProperties());
}

// Reading and writing again gives the same bytes, whole and fed in small pieces.
TEST(ObjectXMLReader, FixtureReadsBackIntoTheSameObjects) {
    const std::string bytes = fixture("ObjectValues.xml");
    for (std::size_t piece : {0, 7, 1}) {
        CCentralXMLHandler reader;
        const objxml::ReadResult result = readDocument(reader, bytes, piece);
        ASSERT_TRUE(result.parsed) << reader.GetErrorString();
        ASSERT_EQ(result.objects.getSize(), 2u);
        EXPECT_TRUE(result.objects[0]->isA(kestrel::iNode::Tag()));
        EXPECT_TRUE(result.objects[1]->isA(kestrel::iPropertyCollection::Tag()));
        EXPECT_EQ(rewrite(result, objxml::indented()), bytes) << "pieces of " << piece;
        EXPECT_EQ(reader.getXMLRoot(), nullptr);
    }
}

TEST(ObjectXMLReader, ValuesComeBackWithTheirClassesAndFlags) {
    CCentralXMLHandler reader;
    const objxml::ReadResult result = readDocument(reader, fixture("ObjectValues.xml"));
    ASSERT_EQ(result.objects.getSize(), 2u);
    kestrel::iPropertyCollection& properties = *nodeOf(result.objects[0]).getProperties();
    EXPECT_EQ(xmltest::describe(properties.get(u"Title")->getValue()), "StringValue:a<b & \"c\" 'd'");
    EXPECT_EQ(xmltest::describe(properties.get(u"Mixed")->getValue()),
              "ValueArrayValue[IntegerValue:5|StringValue:s|NullValue:|IntegerArrayValue[IntegerValue:3|"
              "IntegerValue:4]|ValueArrayValue[IntegerValue:6|IntegerValue:7]|IntegerValue:8]");
    EXPECT_EQ(properties.get(u"Locked")->getInfo()->getMetaDataFlags().getWord() & 0x3F, 0x03u);
    EXPECT_EQ(properties.find(u"Hidden"), nullptr);
    const auto& table = static_cast<const kestrel::HashTableValue&>(properties.get(u"Table")->getValue());
    EXPECT_FALSE(table.getCaseSensitive());
    ASSERT_NE(table.findKeyItem(kestrel::IntegerValue(3)), nullptr);
    EXPECT_EQ(xmltest::describe(*table.findKeyItem(kestrel::IntegerValue(3))), "StringValue:three");
}

// Texts come back unit for unit: characters beyond ASCII, pairs, and line ends of every kind.
TEST(ObjectXMLReader, TextsComeBackAsWritten) {
    const std::u16string texts[] = {u"\u00E9\u20AC\U0001F600", u"a\r\nb\rc\n", u" \t lead and trail \t ", u"<&>\"'"};
    for (const std::u16string& text : texts) {
        Ptr<kestrel::iNode> node = newNode(u"n");
        define(*node, text.c_str(), kestrel::StringValue(text.c_str()));
        CCentralObjectXMLWriter writer;
        CCentralXMLHandler reader;
        const objxml::ReadResult result = readDocument(reader, writeDocument(writer, {node.get()}, {}));
        ASSERT_EQ(result.objects.getSize(), 1u);
        kestrel::iProperty* property = nodeOf(result.objects[0]).getProperties()->get(0u);
        kestrel::WideString back;
        property->getValue().getString(back);
        EXPECT_EQ(std::u16string(back.c_str()), text);
        EXPECT_EQ(std::u16string(property->getName()), text);
    }
}

// The value classes outside the fixture come back with their class and content too.
TEST(ObjectXMLReader, OtherValueClassesRoundTrip) {
    kestrel::BitsetValue bits(12);
    bits.set(1, true);
    bits.set(10, true);
    kestrel::DateTimeValue when;
    when.set(2024, 2, 29, 13, 45, 30, 0);
    kestrel::Array<double> doubles;
    doubles.add(0.25);
    doubles.add(-1e300);
    kestrel::Array<bool> flags;
    flags.add(true);
    flags.add(false);
    const kestrel::DoubleArrayValue numbers(doubles);
    const kestrel::BooleanArrayValue truths(flags);
    const kestrel::StringArrayValue texts(kestrel::test::wideTexts({u"a,b", u"", u"c"}));
    const kestrel::Value* values[] = {&bits, &when, &numbers, &truths, &texts};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        Ptr<kestrel::iNode> node = newNode(u"n");
        define(*node, u"v", *values[i]);
        CCentralObjectXMLWriter writer;
        CCentralXMLHandler reader;
        const objxml::ReadResult result = readDocument(reader, writeDocument(writer, {node.get()}, {}));
        ASSERT_EQ(result.objects.getSize(), 1u);
        EXPECT_EQ(propertiesOf(result.objects[0]), "v=" + xmltest::describe(*values[i]) + "\n");
    }
}

TEST(ObjectXMLReader, TopLevelObjectsComeOutInOrderAsTheyEnd) {
    CCentralXMLHandler reader;
    reader.CreateParser();
    const std::string first = kHeader + R"(<b:node elementname="one"/><b:node elementname="two">)";
    ASSERT_TRUE(reader.Parse(first.data(), static_cast<int>(first.size()), false));
    EXPECT_NE(reader.getXMLRoot(), nullptr);
    Ptr<kestrel::CountedObject> one(reader.getNextXMLRootChild());
    one->release();
    EXPECT_EQ(std::u16string_view(nodeOf(one).getName()), u"one");
    EXPECT_EQ(nodeOf(one).findParent(), nullptr);
    EXPECT_EQ(reader.getNextXMLRootChild(), nullptr);
    ASSERT_TRUE(reader.Parse("</b:node></b:datadoc>", -1, true));
    Ptr<kestrel::CountedObject> two(reader.getNextXMLRootChild());
    two->release();
    EXPECT_EQ(std::u16string_view(nodeOf(two).getName()), u"two");
    EXPECT_EQ(reader.getNextXMLRootChild(), nullptr);
    EXPECT_EQ(reader.getXMLRoot(), nullptr);
}

TEST(ObjectXMLReader, ClearedHalfWayTheRestIsNotRead) {
    CCentralXMLHandler reader;
    reader.CreateParser();
    const std::string first = kHeader + R"(<b:node elementname="one"><b:node elementname="inner">)";
    ASSERT_TRUE(reader.Parse(first.data(), static_cast<int>(first.size()), false));
    reader.Clear();
    EXPECT_EQ(reader.getXMLRoot(), nullptr);
    EXPECT_TRUE(reader.Parse(R"(</b:node></b:node><b:node elementname="two"/></b:datadoc>)", -1, true));
    EXPECT_EQ(reader.getNextXMLRootChild(), nullptr);
    EXPECT_EQ(readDocument(reader, document(R"(<b:node elementname="ok"/>)")).objects.getSize(), 1u);
}

TEST(ObjectXMLReader, OlderAndAlternativeForms) {
    struct Case {
        const char* what;
        std::string properties;
        std::string expected;
    };
    const Case cases[] = {
        {"the older form of value arrays, one b:valval per item",
         R"(<b:property name="V" xsi:type="b:valuearrayvalue"><b:valval xsi:type="b:val_integervalue"><b:val>5</b:val>)"
         R"(</b:valval><b:valval xsi:type="b:val_stringvalue"><b:val>s</b:val></b:valval></b:property>)",
         "V=ValueArrayValue[IntegerValue:5|StringValue:s]\n"},
        {"hash tables written as entry texts",
         R"(<b:property name="H" xsi:type="b:hashtablevalue"><b:val>k=7</b:val><b:val>j=8</b:val></b:property>)",
         "H=HashTableValue[StringValue:k=7|StringValue:j=8]\n"},
        {"an item of another class than the default type",
         R"(<b:property name="V" xsi:type="b:valuearrayvalue"><b:val deftype="b:integervalue"><b:val>1</b:val>)"
         R"(<b:val xsi:type="b:stringvalue">x</b:val></b:val></b:property>)",
         "V=ValueArrayValue[IntegerValue:1|StringValue:x]\n"},
        {"a flexible item, typed by its XML Schema type",
         R"(<b:property name="V" xsi:type="b:valuearrayvalue"><b:val deftype="b:integervalue"><b:val>1</b:val>)"
         R"(<b:val xsi:type="xsd:integer">2</b:val></b:val></b:property>)",
         "V=ValueArrayValue[IntegerValue:1|FlexValue:2]\n"},
        {"values are compared exactly: capitals set no flag",
         R"(<b:property name="R" readonly="TRUE" xmlflag="Text" xsi:type="b:integervalue"><b:val>3</b:val>)"
         R"(</b:property>)",
         "R=IntegerValue:3\n"},
        {"unknown property attributes go to the metadata, known ones in any case do not",
         R"(<b:property name="U" Name="x" unit="mg" xsi:type="b:integervalue"><b:val>4</b:val></b:property>)",
         "U=IntegerValue:4\n"},
    };
    for (const Case& c : cases) {
        CCentralXMLHandler reader;
        const objxml::ReadResult result =
            readDocument(reader, document(R"(<b:node elementname="n"><b:properties>)" + c.properties +
                                          "</b:properties></b:node>"));
        ASSERT_TRUE(result.parsed) << c.what;
        ASSERT_EQ(result.objects.getSize(), 1u) << c.what;
        EXPECT_EQ(propertiesOf(result.objects[0]), c.expected) << c.what;
    }
}

TEST(ObjectXMLReader, OnlyNodeClassesAreMadeFromElementNames) {
    CCentralXMLHandler reader;
    const objxml::ReadResult result = readDocument(
        reader, document(R"(<b:node elementname="Veltrane.value.IntegerValue" unit="mg" infra="true"/>)"));
    ASSERT_TRUE(result.parsed);
    ASSERT_EQ(result.objects.getSize(), 1u);
    kestrel::iNode& node = nodeOf(result.objects[0]);
    EXPECT_TRUE(result.objects[0]->isA(CBaseNode::Tag()));
    EXPECT_EQ(std::u16string_view(node.getName()), u"Veltrane.value.IntegerValue");
    EXPECT_EQ(xmltest::describe(*node.getInfo()->getMetaData()), "unit=StringValue:mg\n");
    EXPECT_TRUE(node.findInfo()->getMetaDataFlags().isSet(0x01));
}

// A password value is written as a password text and read back in clear only when decryption is
// allowed, even with metadata between the property and its value.
TEST(ObjectXMLReader, EncryptedValues) {
    Ptr<kestrel::iNode> node = newNode(u"n");
    define(*node, u"Secret", kestrel::StringValue(u"pa<ss&"), 0x20)
        ->getInfo()
        ->getMetaData()
        ->define(u"hint", u"h", 0);
    CCentralObjectXMLWriter writer;
    const std::string bytes = writeDocument(writer, {node.get()}, {});
    // The ciphertext is random, so only the clear text itself, raw or escaped, must be absent.
    EXPECT_EQ(bytes.find("pa<ss&"), std::string::npos);
    EXPECT_EQ(bytes.find("pa&lt;ss&amp;"), std::string::npos);
    for (bool allow : {true, false}) {
        CCentralXMLHandler reader;
        reader.AllowDecrypt(allow);
        const objxml::ReadResult result = readDocument(reader, bytes);
        ASSERT_EQ(result.objects.getSize(), 1u);
        kestrel::iProperty* secret = nodeOf(result.objects[0]).getProperties()->get(u"Secret");
        kestrel::WideString text;
        secret->getValue().getString(text);
        if (allow) {
            EXPECT_EQ(xmltest::narrow(text.c_str()), "pa<ss&");
        } else {
            kestrel::WideString clear;
            CAuthUtils::DecryptPassword(text.c_str(), clear, nullptr);
            EXPECT_EQ(xmltest::narrow(clear.c_str()), "pa&lt;ss&amp;");
        }
        EXPECT_TRUE(secret->getInfo()->getMetaDataFlags().isSet(0x20));
        EXPECT_NE(secret->getInfo()->getMetaData()->find(u"hint"), nullptr);
    }
}

// A plug-in for "c:mol": a node named after the element, under the node above it.
class MoleculeHandler final : public kestrel::iXMLHandler {
    KESTREL_CLASS(MoleculeHandler, kestrel::kNoPool)

public:
    MoleculeHandler() = default;
    bool CanHandleElement(const char16_t* name) override { return std::u16string_view(name) == u"c:mol"; }
    void HandleStartElement(const char16_t*, kestrel::XMLHandlerState& state) override {
        Ptr<kestrel::iNode> node = newNode(u"mol");
        static_cast<kestrel::iNode*>(state.parentObject()->getAs(kestrel::iNode::Tag()))->appendChild(node.get());
        state.current().object = node.get();
    }
    void HandleEndElement(const char16_t*, const char16_t* characters, kestrel::XMLHandlerState& state) override {
        static_cast<kestrel::iNode*>(state.current().object->getAs(kestrel::iNode::Tag()))
            ->getProperties()
            ->define(u"text", characters, 0);
    }
};

TEST(ObjectXMLReader, PlugInHandlerTakesItsElements) {
    CCentralXMLHandler reader;
    reader.SetChemHandler(MoleculeHandler::newInstance());
    const objxml::ReadResult result = readDocument(reader, document("<c:mol>C1CC1</c:mol><b:data/>"));
    ASSERT_TRUE(result.parsed);
    ASSERT_EQ(result.objects.getSize(), 2u);
    EXPECT_EQ(propertiesOf(result.objects[0]), "text=StringValue:C1CC1\n");
    EXPECT_EQ(nodeOf(result.objects[1]).getNumberOfChildren(), 0u);
}

// The text of an element is what follows its last child: the text of a child that takes none (and
// that the reader does not gather) neither joins nor ends it.
TEST(ObjectXMLReader, PlugInTextAfterAChildThatTakesNone) {
    CCentralXMLHandler reader;
    reader.SetChemHandler(MoleculeHandler::newInstance());
    const objxml::ReadResult result =
        readDocument(reader, document("<c:mol>C1<b:data>layout<b:data>x</b:data>y</b:data>CC1</c:mol>"));
    ASSERT_TRUE(result.parsed);
    ASSERT_EQ(result.objects.getSize(), 1u);
    EXPECT_EQ(propertiesOf(result.objects[0]), "text=StringValue:CC1\n");
    EXPECT_EQ(nodeOf(result.objects[0]).getNumberOfChildren(), 1u);
}

struct Refusal {
    const char* what;
    std::string document;
    std::string message;
};

std::string deepNodes(int depth) {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        open += R"(<b:node elementname="d">)";
        close += "</b:node>";
    }
    return document(open + close);
}

const std::string kProperties = R"(<b:node elementname="n"><b:properties>)";
const std::string kEnd = "</b:properties></b:node>";

// Each document stops the parse at its fault: Parse answers false with expat's "parsing aborted",
// and the reason is the error log's message.
TEST(ObjectXMLReader, RefusedDocumentsNameTheirFault) {
    const Refusal cases[] = {
        {"an element without prefix and no plug-in", document("<c:mol/>"), "OnStartElement cannot handle c:mol"},
        {"an unknown b: element", document(R"(<b:node elementname="n"><b:nope/></b:node>)"),
         "CBaseXMLHandler::HandleStartElement unable to handle type b:nope"},
        {"another document element", R"(<b:node elementname="n"/>)",
         "The document element must be b:datadoc, not b:node"},
        {"a second document element inside", document(R"(<b:node elementname="n"><b:datadoc/></b:node>)"),
         "b:datadoc can only be the document element"},
        {"a value directly below the document element", document("<b:val>1</b:val>"),
         "b:val cannot stand directly inside b:datadoc"},
        {"a node without name", document("<b:node/>"), "elementname attribute not defined!"},
        {"a property without name", document(kProperties + R"(<b:property xsi:type="b:integervalue"/>)" + kEnd),
         "name attribute not defined!"},
        {"a property without type", document(kProperties + R"(<b:property name="p"/>)" + kEnd),
         "xsi:type attribute not defined!"},
        {"a value class that is not bound",
         document(kProperties + R"(<b:property name="p" xsi:type="b:nosuchvalue"/>)" + kEnd),
         "Class Veltrane.value.nosuchvalue not registered."},
        {"an item class that is no value class",
         document(kProperties + R"(<b:property name="p" xsi:type="b:valuearrayvalue">)"
                                R"(<b:val deftype="Veltrane.data.BaseNode"><b:val>1</b:val></b:val>)"
                                R"(</b:property>)" + kEnd),
         "Class Veltrane.data.BaseNode is not a value class."},
        {"an item without type",
         document(kProperties + R"(<b:property name="p" xsi:type="b:valuearrayvalue"><b:val><b:val>1</b:val></b:val>)"
                                R"(</b:property>)" + kEnd),
         "StartVal type is empty"},
        {"an n-dimensional array without dimensions",
         document(kProperties + R"(<b:property name="p" xsi:type="b:ndimensionalvaluearrayvalue"><b:val/>)"
                                R"(</b:property>)" + kEnd),
         "NDimensionalValueArrayValue is missing a 'dim' attribute"},
        {"dimensions that no document could fill",
         document(kProperties + R"(<b:property name="p" xsi:type="b:ndimensionalvaluearrayvalue">)"
                                R"(<b:val dim="100000,100000"/></b:property>)" + kEnd),
         "NDimensionalValueArrayValue dimensions 100000,100000 are too large"},
        {"nested items of the older form",
         document(kProperties + R"(<b:property name="p" xsi:type="b:valuearrayvalue">)"
                                R"(<b:valval xsi:type="b:val_integervalue"><b:valval xsi:type="b:val_integervalue"/>)"
                                R"(</b:valval></b:property>)" + kEnd),
         "Cannot handle nested ValueArrayValues in the old XML format."},
        {"an item of the older form outside a property",
         document(R"(<b:node elementname="n"><b:valval xsi:type="b:val_integervalue"/></b:node>)"),
         "CBaseXMLHandler::HandleStartValVal: Parent is not a property."},
        {"properties inside a scalar value",
         document(kProperties + R"(<b:property name="p" xsi:type="b:integervalue"><b:val><b:properties/></b:val>)"
                                R"(</b:property>)" + kEnd),
         "CBaseXMLHandler::HandleStartProperties"},
        {"a key outside an entry",
         document(kProperties + R"(<b:property name="p" xsi:type="b:integervalue"><b:key xsi:type="b:integervalue"/>)"
                                R"(</b:property>)" + kEnd),
         "b:key can only stand inside b:entry"},
        {"too deep a document", deepNodes(CCentralXMLHandler::MaxDepth),
         "Object XML nesting is deeper than 1000 levels"},
    };
    for (const Refusal& c : cases) {
        kestrel::test::clearErrorLog();
        CCentralXMLHandler reader;
        const objxml::ReadResult result = readDocument(reader, c.document);
        EXPECT_FALSE(result.parsed) << c.what;
        EXPECT_EQ(std::string(reader.GetErrorString()), "parsing aborted") << c.what;
        bool found = false;
        for (const std::string& line : kestrel::test::errorLogLines()) {
            found = found || line.find(": " + c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.what << ": no log line with " << c.message;
        // The reader reads the next document.
        EXPECT_EQ(readDocument(reader, document(R"(<b:node elementname="ok"/>)")).objects.getSize(), 1u) << c.what;
    }
}

TEST(ObjectXMLReader, MalformedXmlStopsAtTheFault) {
    CCentralXMLHandler reader;
    const objxml::ReadResult result =
        readDocument(reader, document(R"(<b:node elementname="a"/><b:node elementname="b">)"));
    EXPECT_FALSE(result.parsed);
    EXPECT_EQ(std::string(reader.GetErrorString()), "mismatched tag");
    EXPECT_EQ(reader.GetCurrentLineNumber(), 1);
    // What ended before the fault was handed out.
    EXPECT_EQ(result.objects.getSize(), 1u);
}

// The parser wrapper's own operations on the reader: Reset after a document that failed half-way
// starts a clean one (its open elements closed); a parser made with the wrapper's Create with an
// encoding reads as the reader's own; the position of a fault and its input context are at hand;
// callbacks the reader does not take can be switched on and change nothing.
TEST(ObjectXMLReader, TheWrappersOperationsServeTheReader) {
    CCentralXMLHandler reader;
    ASSERT_TRUE(reader.CreateParser());
    const std::string broken = kHeader + R"(<b:node elementname="one"><b:bogus/>)";
    EXPECT_FALSE(reader.Parse(broken.data(), static_cast<int>(broken.size()), false));
    EXPECT_EQ(reader.GetErrorCode(), XML_ERROR_ABORTED);
    reader.Clear();
    ASSERT_TRUE(reader.Reset());
    reader.EnableCommentHandler();
    reader.EnableProcessingInstructionHandler();
    const std::string good = document(R"(<!-- note --><?pi data?><b:node elementname="two"/>)");
    ASSERT_TRUE(reader.Parse(good.data(), static_cast<int>(good.size()), true)) << reader.GetErrorString();
    Ptr<kestrel::CountedObject> two(reader.getNextXMLRootChild());
    ASSERT_NE(two.get(), nullptr);
    two->release();
    EXPECT_EQ(std::u16string_view(nodeOf(two).getName()), u"two");

    ASSERT_TRUE(reader.Create("ISO-8859-1", nullptr));
    const std::string latin = kHeader + "<b:node elementname=\"caf\xE9\"/></b:datadoc>";
    ASSERT_TRUE(reader.Parse(latin.data(), static_cast<int>(latin.size()), true)) << reader.GetErrorString();
    Ptr<kestrel::CountedObject> cafe(reader.getNextXMLRootChild());
    ASSERT_NE(cafe.get(), nullptr);
    cafe->release();
    EXPECT_EQ(std::u16string_view(nodeOf(cafe).getName()), u"caf\u00e9");

    ASSERT_TRUE(reader.CreateParser());
    const std::string malformed = kHeader + "<b:node elementname=\"a\"></b:datadoc>";
    EXPECT_FALSE(reader.Parse(malformed.data(), static_cast<int>(malformed.size()), true));
    EXPECT_EQ(reader.GetErrorCode(), XML_ERROR_TAG_MISMATCH);
    EXPECT_STREQ(reader.GetErrorString(), CCentralXMLHandler::GetErrorString(XML_ERROR_TAG_MISMATCH));
    // expat places a mismatched end tag at its name.
    EXPECT_EQ(reader.GetCurrentByteIndex(), static_cast<int>(malformed.find("</b:datadoc>") + 2));
    EXPECT_FALSE(std::string(CCentralXMLHandler::GetExpatVersion()).empty());
}

TEST(ObjectXMLReader, AttributeTextsTakeTheRoomTheyNeed) {
    CCentralXMLHandler reader;
    ASSERT_TRUE(readDocument(reader, fixture("ObjectValues.xml")).parsed);
    EXPECT_GT(reader.GetMemoryUsage(), 0);
    EXPECT_LT(reader.GetMemoryUsage(), 100000);
    reader.ClearParser();
    EXPECT_EQ(reader.GetMemoryUsage(), 0);
}

// Every pass ends in a complete read or a stopped parse, keeps no block, and the reader reads the
// document whole afterwards.
TEST(ObjectXMLReader, AllocationFailures) {
    const std::string bytes = fixture("ObjectValues.xml");
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CCentralXMLHandler reader;
        objxml::ReadResult result;
        run([&] { result = readDocument(reader, bytes); });
        if (result.parsed) {
            EXPECT_EQ(rewrite(result, objxml::indented()), bytes) << "at allocation " << run.n();
        }
        result.objects.deallocate();
        const objxml::ReadResult again = readDocument(reader, bytes);
        EXPECT_TRUE(again.parsed) << "read again after failing allocation " << run.n();
        EXPECT_EQ(again.objects.getSize(), 2u) << "read again after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 100u);
}

// A document refused in the middle of a hash entry, with the entry's scratch values made: every
// pass ends in a stopped parse and keeps nothing of them.
TEST(ObjectXMLReader, AllocationFailuresOfARefusedDocument) {
    const std::string bytes =
        document(kProperties + R"(<b:property name="H" xsi:type="b:hashtablevalue"><b:entries><b:entry>)"
                               R"(<b:key xsi:type="b:stringvalue"><b:val>k</b:val></b:key><b:item xsi:type="b:nosuch">)"
                               R"(</b:item></b:entry></b:entries></b:property>)" + kEnd);
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CCentralXMLHandler reader;
        objxml::ReadResult result;
        run([&] { result = readDocument(reader, bytes); });
        EXPECT_FALSE(result.parsed) << "at allocation " << run.n();
        result.objects.deallocate();
        reader.Clear();
    });
    EXPECT_GT(allocations, 20u);
}

}  // namespace

KESTREL_DEFINE_CLASS(MoleculeHandler, "Veltrane.test.MoleculeHandler", kestrel::iXMLHandler)
