// The object XML writer: the layout of every value kind against a byte-exact fixture, the text
// conventions, the settings and the failures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ObjectXMLSupport.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/UnusedInterfaces.h"

namespace {

using kestrel::CCentralObjectXMLWriter;
using kestrel::Ptr;
using kestrel::XMLArgs;
using objxml::define;
using objxml::newNode;
using objxml::writeDocument;

// The file is read in binary mode, so line ends reach the comparison exactly as stored. A file
// that cannot be opened gives an empty string, and the test then fails on the comparison instead
// of here.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(XYLEM_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The elements of a document between its header and its footer.
std::string body(const std::string& document) {
    // Searching from the start of the b:datadoc tag skips the > that closes the XML declaration,
    // and the + 1 steps past the tag's own >. Neither frame mark is checked for: when both are
    // absent, npos + 1 wraps to 0 and the whole text is returned.
    const std::size_t start = document.find('>', document.find("<b:datadoc")) + 1;
    return document.substr(start, document.rfind("</b:datadoc>") - start);
}

// The settings are taken by value, so each call starts from the level and options its caller
// passed and the caller's own copy stays as it was. Settings made on the writer itself do carry
// over from one call to the next.
std::string writeObject(CCentralObjectXMLWriter& writer, const kestrel::Object* object, XMLArgs args = {}) {
    return body(writeDocument(writer, {object}, args));
}

// The node and a bare property collection go into the same document, one after the other, and the
// whole text is compared, frame included. A change to the layout or to everyValueTree therefore
// needs ObjectValues.xml changed with it.
TEST(ObjectXMLWriter, EveryValueKindMatchesTheFixture) {
    Ptr<kestrel::iNode> tree = objxml::everyValueTree();
    kestrel::ObjPtr<kestrel::iPropertyCollection> list(CPropertyCollection::newInstance());
    list->define(u"p", u"v", 0);
    CCentralObjectXMLWriter writer;
    EXPECT_EQ(writeDocument(writer, {tree.get(), list.get()}, objxml::indented()), fixture("ObjectValues.xml"));
}

// With no objects the footer follows the header directly, so this pins the namespaces and schema
// locations that body() cuts away for the tests going through writeObject.
TEST(ObjectXMLWriter, DocumentFrame) {
    CCentralObjectXMLWriter writer;
    EXPECT_EQ(writeDocument(writer, {}, {}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b:datadoc xmlns:b=\"urn:veltrane:objectxml:base\" "
              "xmlns:c=\"urn:veltrane:objectxml:chem\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"urn:veltrane:objectxml:base vondrel_base.xsd urn:veltrane:objectxml:chem "
              "vondrel_chem.xsd\"></b:datadoc>");
}

// Without indentation nothing separates the elements.
TEST(ObjectXMLWriter, CompactLayoutOfOneProperty) {
    // Each case fills a fresh node with one property. The expected text holds just that property's
    // element; the loop adds the node and properties tags around it, so a case stays readable.
    struct Case {
        const char* what;
        std::function<void(kestrel::iNode&)> fill;
        std::string expected;
    };
    const Case cases[] = {
        {"a text is escaped and needs no type on its value",
         [](kestrel::iNode& n) { define(n, u"T", kestrel::StringValue(u"a<b")); },
         R"(<b:property name="T" xsi:type="b:stringvalue"><b:val>a&lt;b</b:val></b:property>)"},
        {"a null value has no text: the property closes at once",
         [](kestrel::iNode& n) { define(n, u"N", kestrel::NullValue()); },
         R"(<b:property name="N" xsi:type="b:nullvalue"/>)"},
        {"an empty array writes no value",
         [](kestrel::iNode& n) { define(n, u"E", kestrel::IntegerArrayValue()); },
         R"(<b:property name="E" xsi:type="b:integerarrayvalue"/>)"},
        {"an empty hash table writes no entries",
         [](kestrel::iNode& n) { define(n, u"H", kestrel::HashTableValue()); },
         R"(<b:property name="H" xsi:type="b:hashtablevalue"/>)"},
        {"metadata keeps an end tag on a property without value",
         [](kestrel::iNode& n) {
             // The metadata hangs on the property's info and is a collection of its own, so its
             // entry comes out in the ordinary property layout, nested inside b:metadata. A null
             // value alone would have closed the property at once.
             define(n, u"M", kestrel::NullValue())->getInfo()->getMetaData()->define(u"u", u"1", 0);
         },
         R"(<b:property name="M" xsi:type="b:nullvalue"><b:metadata><b:property name="u" xsi:type="b:stringvalue">)"
         R"(<b:val>1</b:val></b:property></b:metadata></b:property>)"},
        {"attribute form wins when both xmlflag bits are set; then readonly",
         [](kestrel::iNode& n) { define(n, u"F", kestrel::IntegerValue(1), 0x01 | 0x08 | 0x02); },
         R"(<b:property name="F" xmlflag="attribute" readonly="true" xsi:type="b:integervalue"><b:val>1</b:val>)"
         R"(</b:property>)"},
        {"a flexible value types its text",
         [](kestrel::iNode& n) { define(n, u"X", kestrel::FlexValue(2.5)); },
         R"(<b:property name="X" xsi:type="b:flexvalue"><b:val xsi:type="xsd:double">2.5</b:val></b:property>)"},
        {"a value array whose first item is null takes the null type as default",
         [](kestrel::iNode& n) {
             // Both items are nulls, so the array's deftype is b:nullvalue. Each item still
             // repeats its xsi:type and gets a start and an end tag, unlike a property holding a
             // null, which closes at once.
             kestrel::ValueArrayValue items;
             items.appendValue(kestrel::NullValue().cloneValue());
             items.appendValue(kestrel::NullValue().cloneValue());
             define(n, u"V", items);
         },
         R"(<b:property name="V" xsi:type="b:valuearrayvalue"><b:val deftype="b:nullvalue">)"
         R"(<b:val xsi:type="b:nullvalue"></b:val><b:val xsi:type="b:nullvalue"></b:val></b:val></b:property>)"},
    };
    for (const Case& c : cases) {
        // Node and writer are made anew for every case, so a property or setting of one case
        // cannot show up in the output of the next.
        Ptr<kestrel::iNode> node = newNode(u"n");
        c.fill(*node);
        CCentralObjectXMLWriter writer;
        EXPECT_EQ(writeObject(writer, node.get()),
                  "<b:node elementname=\"n\"><b:properties>" + c.expected + "</b:properties></b:node>")
            << c.what;
    }
}

TEST(ObjectXMLWriter, PathSanitizationCleansTextValuesWithSeparatorsOnly) {
    Ptr<kestrel::iNode> node = objxml::newNode(u"n");
    // Cutting the folder /home/ann out of /home/ann/in.csv leaves /in.csv. The second text,
    // home/ann, lacks the leading separator, so the folder does not occur in it and it is written
    // unchanged.
    define(*node, u"F", kestrel::StringValue(u"/home/ann/in.csv"));
    define(*node, u"W", kestrel::StringValue(u"home/ann"));
    CCentralObjectXMLWriter writer;
    XMLArgs args;
    args.sanitizeFilePaths = true;
    args.filePathSanitization = u"/home/ann";
    const std::string cleaned = writeObject(writer, node.get(), args);
    EXPECT_NE(cleaned.find("<b:val>/in.csv</b:val>"), std::string::npos) << cleaned;
    EXPECT_NE(cleaned.find("<b:val>home/ann</b:val>"), std::string::npos) << "a text without the folder stays";
    // The same writer is used again with default arguments and writes the full path. The cleaning
    // thus depends on the arguments of each call, and the writer does not remember it.
    EXPECT_NE(writeObject(writer, node.get()).find("<b:val>/home/ann/in.csv</b:val>"), std::string::npos)
        << "nothing is cleaned unless asked";
}

TEST(ObjectXMLWriter, HashTablesAsEntryTexts) {
    Ptr<kestrel::iNode> node = newNode(u"n");
    kestrel::HashTableValue table;
    table.addKeyAndItem(kestrel::StringValue(u"k"), kestrel::IntegerValue(7));
    define(*node, u"H", table);
    CCentralObjectXMLWriter writer;
    // In this format an entry becomes a single text, key and item joined by an equals sign: key k
    // with item 7 gives k=7. The property keeps the type b:hashtablevalue.
    writer.SetHashFormatIsArray(true);
    EXPECT_EQ(writeObject(writer, node.get()), "<b:node elementname=\"n\"><b:properties><b:property name=\"H\" "
                                               "xsi:type=\"b:hashtablevalue\"><b:val>k=7</b:val></b:property>"
                                               "</b:properties></b:node>");
}

// Code points XML cannot carry are replaced, so that the document stays readable.
TEST(ObjectXMLWriter, TextIsEncodedAsReadableUtf8) {
    // The text is passed on through c_str(), so it ends at its first zero unit; a case with an
    // embedded U+0000 would test only the part before it.
    struct Case {
        std::u16string text;
        std::string bytes;
        const char* what;
    };
    // Literals such as u"a\xD800" u"b" are split on purpose: a hex escape takes every hex digit
    // that follows, so an adjoining b would be read as part of the number. The expected bytes are
    // plain UTF-8; U+00E9, for example, gives C3 A9.
    const Case cases[] = {
        {u"\U0001F600", "\xF0\x9F\x98\x80", "a surrogate pair is one four-byte character"},
        {u"a\xD800" u"b", "a?b", "a lone high surrogate becomes ? and the next unit stands alone"},
        {u"a\xDC00" u"b", "a?b", "a lone low surrogate becomes ? too"},
        {u"a\xFFFE" u"b\xFFFF", "a?b?", "the two non-characters become ?"},
        {u"\f\x01\x1F", "   ", "control characters become blanks"},
        {u"\t\n\r", "\t\n\r", "tab, line feed and carriage return pass"},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC", "two- and three-byte characters"},
    };
    CCentralObjectXMLWriter writer;
    for (const Case& c : cases) {
        // The encoder appends to the array it is given, so each case needs an empty one. The
        // writer is shared by all cases, which also shows that a lone surrogate at one call leaves
        // nothing behind for the next.
        kestrel::Array<unsigned char> bytes;
        writer.EncodeAndAppendToBuffer(c.text.c_str(), bytes);
        EXPECT_EQ(objxml::text(bytes), c.bytes) << c.what;
    }
    // Long texts go through the local buffer in several pieces.
    const std::u16string longText(1000, u'\u00E9');
    // U+00E9 takes two bytes, so 1000 characters must give exactly 2000. A character lost, doubled
    // or cut at the edge between two pieces would change the count.
    kestrel::Array<unsigned char> bytes;
    writer.EncodeAndAppendToBuffer(longText.c_str(), bytes);
    EXPECT_EQ(bytes.getSize(), 2000u);
}

TEST(ObjectXMLWriter, MaxLevelsLeaveOutDeeperObjectsButNotCollections) {
    Ptr<kestrel::iNode> root = newNode(u"r");
    Ptr<kestrel::iNode> child = newNode(u"c");
    root->appendChild(child.get());
    CCentralObjectXMLWriter writer;
    // The root is at level 0 and is still written at a limit of 0; its child, one level deeper, is
    // left out. The root keeps a separate end tag although nothing stands between its tags,
    // because it does have a child.
    writer.SetMaxLevels(0);
    EXPECT_EQ(writeObject(writer, root.get()), "<b:node elementname=\"r\"></b:node>");
    kestrel::ObjPtr<kestrel::iPropertyCollection> list(CPropertyCollection::newInstance());
    list->define(u"p", u"v", 0);
    XMLArgs deep;
    // Level 5 is far beyond the limit of 0 still set on the writer, yet the property collection is
    // written in full.
    deep.level = 5;
    EXPECT_EQ(writeObject(writer, list.get(), deep),
              "<b:properties><b:property name=\"p\" xsi:type=\"b:stringvalue\"><b:val>v</b:val></b:property>"
              "</b:properties>");
    // A limit of -1 lets the child through again, here written as a self-closing element because
    // it has neither properties nor children.
    writer.SetMaxLevels(-1);
    EXPECT_EQ(writeObject(writer, root.get()), "<b:node elementname=\"r\"><b:node elementname=\"c\"/></b:node>");
}

TEST(ObjectXMLWriter, PropertiesThatAreNotWrittenStillCount) {
    Ptr<kestrel::iNode> node = newNode(u"n");
    // Flag 0x04 keeps the property out of the output, but the collection is not empty, so the
    // b:properties tags are written around nothing. A node without properties has no such tags at
    // all.
    define(*node, u"Gone", kestrel::IntegerValue(1), 0x04);
    CCentralObjectXMLWriter writer;
    EXPECT_EQ(writeObject(writer, node.get()), "<b:node elementname=\"n\"><b:properties></b:properties></b:node>");
}

TEST(ObjectXMLWriter, ByteValueLimit) {
    Ptr<kestrel::iNode> node = newNode(u"n");
    // These two texts sit on either side of the limit: 10000 characters pass whole, while 10001
    // are cut to the first 10000, followed by a note giving the full length.
    define(*node, u"Exact", kestrel::StringValue(std::u16string(10000, u'x').c_str()));
    define(*node, u"Long", kestrel::StringValue(std::u16string(10001, u'y').c_str()));
    kestrel::Array<unsigned char> bytes;
    for (int i = 0; i < 100; ++i) {
        bytes.add(static_cast<unsigned char>(i));
    }
    define(*node, u"Bytes", kestrel::ByteArrayValue(bytes));
    CCentralObjectXMLWriter writer;
    // Despite its name the setting also shortens texts, as the property Long shows. The byte array
    // is shortened already at 100 bytes, so texts and byte arrays do not share one threshold.
    writer.SetLimitByteValues(true);
    const std::string out = writeObject(writer, node.get());
    EXPECT_NE(out.find("<b:val>" + std::string(10000, 'x') + "</b:val>"), std::string::npos);
    EXPECT_NE(out.find("<b:val>" + std::string(10000, 'y') + "... (10001 characters)</b:val>"), std::string::npos);
    EXPECT_NE(out.find("... (100 bytes)</b:val>"), std::string::npos);
}

// A plug-in that writes its own element for every node named "mol", and asks the central writer
// for the rest.
class MoleculeWriter final : public kestrel::iObjectXMLWriter {
    KESTREL_CLASS(MoleculeWriter, kestrel::kNoPool)

public:
    MoleculeWriter() = default;
    bool CanWriteObjectXML(const kestrel::Object* object) const override {
        // findAs gives null for an object that is not a node, so such an object is declined before
        // its name is read. The string view makes the comparison go by characters, not by pointer.
        const auto* node = static_cast<const kestrel::iNode*>(object->findAs(kestrel::iNode::Tag()));
        return node != nullptr && std::u16string_view(node->getName()) == u"mol";
    }
    // The object is not looked at, so every accepted node gives the same element and its
    // properties and children are not written. EncodeAndAppendToBuffer does not escape, which is
    // why markup can be passed through it.
    void WriteObjectXML(const kestrel::iCentralXMLWriter* writer, const kestrel::Object*,
                        kestrel::Array<unsigned char>& output, XMLArgs& args) const override {
        writer->Indent(output, args);
        writer->EncodeAndAppendToBuffer(u"<c:mol/>", output);
    }
};

// A data record holding one object, or nothing.
class TreeRecord final : public kestrel::test::UnusedDataRecord {
    KESTREL_CLASS(TreeRecord, kestrel::kNoPool)

public:
    TreeRecord() = default;
    kestrel::Ptr<kestrel::CountedObject> data;
    kestrel::Object* getData() override { return data.get(); }
    // The count must agree with getData(): 0 goes with a null pointer and 1 with an object, so a
    // reader relying on the count never meets a null item.
    std::uint32_t getDataCount() const override { return data.get() != nullptr ? 1 : 0; }
};

TEST(ObjectXMLWriter, DataRecordsAndDataTrees) {
    kestrel::ObjPtr<TreeRecord> record(TreeRecord::newInstance());
    CCentralObjectXMLWriter writer;
    EXPECT_EQ(writeObject(writer, record.get()), "<b:data/>");
    // A data tree is written without its properties.
    kestrel::test::TestNode* tree = kestrel::test::TestNode::make(u"t");
    record->data = static_cast<kestrel::iNode*>(tree);
    tree->getProperties()->define(u"p", u"v", 0);
    tree->addChild(u"c");
    // When indented, each element starts on a new line, the first one included, hence the leading
    // line feed. Every level adds two blanks, so the child node at level 2 has four.
    EXPECT_EQ(writeObject(writer, record.get(), objxml::indented()),
              "\n<b:data>\n  <b:node elementname=\"t\">\n    <b:node elementname=\"c\"/>\n  </b:node>\n</b:data>");
}

}  // namespace

// The unnamed namespace is closed before these two lines and opened again after them, so the
// macros expand at global scope, where the classes can still be named without a qualifier.
KESTREL_DEFINE_CLASS(TreeRecord, "Veltrane.test.TreeRecord", kestrel::iDataRecord)
KESTREL_DEFINE_CLASS(MoleculeWriter, "Veltrane.test.MoleculeWriter", kestrel::iObjectXMLWriter)

namespace {

TEST(ObjectXMLWriter, PlugInWriterIsAskedFirstUnlessBaseSchemaOnly) {
    Ptr<kestrel::iNode> root = newNode(u"r");
    Ptr<kestrel::iNode> mol = newNode(u"mol");
    root->appendChild(mol.get());
    CCentralObjectXMLWriter writer;
    writer.SetChemWriter(MoleculeWriter::newInstance());
    // The plug-in is consulted for nested nodes as well: it declines r, which gets the standard
    // layout, and accepts mol inside it. Its element lands where the standard one would have been.
    EXPECT_EQ(writeObject(writer, root.get()), "<b:node elementname=\"r\"><c:mol/></b:node>");
    writer.SetUseBaseSchemaOnly(true);
    EXPECT_EQ(writeObject(writer, root.get()), "<b:node elementname=\"r\"><b:node elementname=\"mol\"/></b:node>");
}

TEST(ObjectXMLWriter, Failures) {
    CCentralObjectXMLWriter writer;
    kestrel::ObjPtr<kestrel::IntegerValue> notData(kestrel::IntegerValue::newInstance());
    kestrel::Array<unsigned char> bytes;
    XMLArgs args;
    // An integer value is an object but no node, collection or data record, so no layout applies
    // and the call raises an error. The message names the object's registered class and contains
    // tabs, which the comparison includes.
    EXPECT_EQ(kestrel::test::raised([&] { writer.DelegateWriteObjectXML(notData.get(), bytes, args); }),
              "CCentralObjectXMLWriter::delegateWriteObjectXML,\tunknown\tkestrel::Object "
              "Veltrane.value.IntegerValue.");
    kestrel::ObjPtr<CCentralObjectXMLWriter> made(CCentralObjectXMLWriter::newInstance());
    EXPECT_EQ(kestrel::test::raised([&] { made->clone(); }), "Unable to clone CCentralObjectXMLWriter");
}

// Writing with allocations failing ends in a clean error or the whole document.
TEST(ObjectXMLWriter, AllocationFailures) {
    Ptr<kestrel::iNode> tree = objxml::everyValueTree();
    CCentralObjectXMLWriter first;
    const std::string expected = writeDocument(first, {tree.get()}, {});
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // Writer, buffer and arguments are new in every round, so what a failed round left half
        // written cannot reach the next one. Only the four writing calls run inside the failing
        // part.
        CCentralObjectXMLWriter writer;
        kestrel::Array<unsigned char> bytes;
        kestrel::XMLArgs args;
        const bool failed = run([&] {
            writer.WriteXMLVersion(bytes);
            writer.WriteXMLHeader(bytes);
            writer.DelegateWriteObjectXML(tree.get(), bytes, args);
            writer.WriteXMLFooter(bytes);
        });
        // The level must be back at 0 even when an allocation fails deep in the tree, so each step
        // down has to be undone while the error passes through. The bytes are compared only for a
        // round that did not fail, since a failed one may leave a partial document.
        EXPECT_EQ(args.level, 0) << "at allocation " << run.n();
        if (!failed) {
            EXPECT_EQ(objxml::text(bytes), expected) << "at allocation " << run.n();
        }
    });
    // The lower bound guards the loop itself: with few or no allocations seen, the checks above
    // would pass without having tested much.
    EXPECT_GT(allocations, 100u);
}

}  // namespace
