// Tests of CXMLWriterBase: node trees written as XML under each layout setting, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "Xylem/XMLWriterBase.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/BaseNode.h"
#include "zqcore/File.h"

namespace {

using kestrel::CXMLWriterBase;
using kestrel::iNode;
using kestrel::Ptr;
using kestrel::test::raised;

// Opens the settings to the tests and writes one document of the given nodes into memory.
class Writer : public CXMLWriterBase {
public:
    using CXMLWriterBase::SetAllLowercaseElementName;
    using CXMLWriterBase::SetArrayValueElementName;
    using CXMLWriterBase::SetCommentElementName;
    using CXMLWriterBase::SetDocumentElementName;
    using CXMLWriterBase::SetElementEncoding;
    using CXMLWriterBase::SetIncludeNamespaces;
    using CXMLWriterBase::SetIndent;
    using CXMLWriterBase::SetNodeElementName;
    using CXMLWriterBase::SetPropertiesAreLeafElements;
    using CXMLWriterBase::SetPropertyElementName;
    using CXMLWriterBase::SetTerseEndElement;
    using CXMLWriterBase::SetUnwindArrays;
    using CXMLWriterBase::SetWriteEmptyAttributes;
    using CXMLWriterBase::SetWritePropertyType;
    using CXMLWriterBase::SetWriteXMLPropertyType;
    using CXMLWriterBase::SetXMLHeaderFlag;

    // With the declaration and the indentation off, an expected string can begin at the first
    // element; the CR LF after text content still appears, as in "hi\r\n<Book". A test that needs
    // another setting changes it on the same object later.
    Writer() {
        SetXMLHeaderFlag(false);
        SetIndent(false);
    }

    // The settings stay with the writer while the memory file is new for each call, so a test can
    // write the same node twice and change one setting in between. The order matters:
    // StartDocument, then AddTopLevelElement before each ProcessNode, and EndDocument before the
    // bytes are fetched.
    std::string write(std::initializer_list<const iNode*> nodes) {
        zqFile file;
        file.OpenMemory();
        StartDocument(file);
        for (const iNode* node : nodes) {
            AddTopLevelElement();
            ProcessNode(node);
        }
        EndDocument(file);
        kestrel::Array<unsigned char> bytes;
        file.GetMemoryBytes(bytes);
        std::string text;
        // Copied by index and size, so an empty document gives an empty string and a zero byte
        // would not cut the text short.
        for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
            text += static_cast<char>(bytes[i]);
        }
        return text;
    }
};

Ptr<iNode> node(const char16_t* name) {
    Ptr<iNode> made(CBaseNode::newInstance());
    made->setName(name);
    return made;
}

// The local Ptr lets go at the return, so the raw pointer handed back depends on the parent's hold
// on the child: use it while the parent is alive.
iNode* child(iNode* parent, const char16_t* name) {
    Ptr<iNode> made = node(name);
    parent->appendChild(made.get());
    return made.get();
}

void define(iNode* target, const char16_t* name, const kestrel::Value& value) {
    target->getProperties()->define(name, value, 0u);
}

TEST(XMLWriterBase, PropertiesAsAttributesWithTextContent) {
    Ptr<iNode> root = node(u"Shelf");
    define(root.get(), u"label", kestrel::StringValue(u"a<b"));
    define(root.get(), u"empty", kestrel::StringValue(u""));
    define(root.get(), u"text-content", kestrel::StringValue(u"hi"));
    define(child(root.get(), u"Book"), u"title", kestrel::StringValue(u"T"));
    Writer writer;
    // The property "text-content" becomes text between the tags instead of an attribute and comes
    // before the child element. The empty property is left out until empty attributes are asked
    // for.
    EXPECT_EQ(writer.write({root.get()}), "<Shelf label=\"a&lt;b\">hi\r\n<Book title=\"T\"/></Shelf>");
    writer.SetWriteEmptyAttributes(true);
    writer.SetTerseEndElement(true);
    // The terse form shortens the end tag of Shelf to "</>"; Book has no content and still closes
    // itself.
    EXPECT_EQ(writer.write({root.get()}), "<Shelf label=\"a&lt;b\" empty=\"\">hi\r\n<Book title=\"T\"/></>");
}

TEST(XMLWriterBase, ElementNamesEncodedWithANameAttribute) {
    Ptr<iNode> root = node(u"two words");
    Writer writer;
    EXPECT_EQ(writer.write({root.get()}), "<two words/>");
    writer.SetElementEncoding(kestrel::CXMLWriterFunctions::EncodeUnderscore);
    // The blank had to change, so the node's own name is kept in a "name" attribute; without an
    // encoding, as above, the name goes out as it is and no attribute is added.
    EXPECT_EQ(writer.write({root.get()}), "<two_words name=\"two words\"/>");
    writer.SetNodeElementName(u"Node");
    writer.SetAllLowercaseElementName(true);
    // The set name "Node" replaces the node's own as the tag and is then lowercased, and the
    // "name" attribute still tells which node it was.
    EXPECT_EQ(writer.write({root.get()}), "<node name=\"two words\"/>");
}

TEST(XMLWriterBase, PropertiesAsLeafElements) {
    Ptr<iNode> root = node(u"R");
    const int three[] = {1, 2, 3};
    const int one[] = {7};
    const unsigned char hi[] = {'h', 'i'};
    define(root.get(), u"n", kestrel::IntegerArrayValue(kestrel::Array<int>(three, 3)));
    define(root.get(), u"one", kestrel::IntegerArrayValue(kestrel::Array<int>(one, 1)));
    define(root.get(), u"b", kestrel::ByteArrayValue(kestrel::Array<unsigned char>(hi, 2)));
    define(root.get(), u"d", kestrel::DoubleValue(1.5));
    Writer writer;
    writer.SetPropertiesAreLeafElements(true);
    writer.SetUnwindArrays(true);
    // Unwinding repeats the property's element per array entry: {1, 2, 3} gives three <n> elements
    // and {7} a single <one>. The byte array is not unwound here but written as one base64 text,
    // "hi" as "aGk=".
    EXPECT_EQ(writer.write({root.get()}), "<R><n>1</n><n>2</n><n>3</n><one>7</one><b>aGk=</b><d>1.5</d></R>");
    writer.SetUnwindArrays(false);
    writer.SetArrayValueElementName(u"v");
    writer.SetPropertyElementName(u"P");
    writer.SetWriteXMLPropertyType(true);
    // Now there is one P per property with its name in an attribute, and the entries sit in <v>
    // elements inside it, even for the array of one. The integer arrays get no xsi:type, while the
    // double gets xs:double.
    EXPECT_EQ(writer.write({root.get()}),
              "<R><P name=\"n\"><v>1</v><v>2</v><v>3</v></P><P name=\"one\"><v>7</v></P>"
              "<P name=\"b\" xsi:type=\"xs:base64Binary\"><v>104</v><v>105</v></P>"
              "<P name=\"d\" xsi:type=\"xs:double\">1.5</P></R>");
}

TEST(XMLWriterBase, TypeAttributesAndNamespaces) {
    Ptr<iNode> root = node(u"R");
    define(root.get(), u"d", kestrel::DoubleValue(2));
    Writer writer;
    writer.SetPropertiesAreLeafElements(true);
    writer.SetWritePropertyType(true);
    EXPECT_EQ(writer.write({root.get()}), "<R><d xsi:type=\"DoubleValue\">2</d></R>");
    writer.SetIncludeNamespaces(true);
    writer.SetDocumentElementName(u"Doc");
    // The same node is passed twice; with a document element named, two top-level nodes are
    // allowed, which the next test shows to be refused otherwise.
    const std::string written = writer.write({root.get(), root.get()});
    // A search backwards from position 0 can match at the start of the text alone, so this checks
    // a prefix.
    EXPECT_EQ(written.rfind("<Doc xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:vlt=\"", 0), 0u)
        << written;
    // With namespaces included, the type name gains the "vlt:" prefix it lacked above, and the
    // second <R> directly after the first shows both roots in one document.
    EXPECT_NE(written.find("<R><d xsi:type=\"vlt:DoubleValue\">2</d></R><R>"), std::string::npos) << written;
}

TEST(XMLWriterBase, RefusalsAndRootPaths) {
    Ptr<iNode> root = node(u"R");
    Writer writer;
    EXPECT_EQ(raised([&] { writer.write({root.get(), root.get()}); }),
              "Must specify document element name if writing multiple data records to a single document");
    // This file was not opened, neither on disk nor in memory, which is what both calls below must
    // refuse.
    zqFile closed;
    EXPECT_EQ(raised([&] { writer.StartDocument(closed); }), "Cannot start writing XML to a closed file");
    EXPECT_EQ(raised([&] { writer.EndDocument(closed); }), "Cannot end writing XML to a closed file");

    kestrel::ClassTag tag;
    // The tag filled in here is the input of the reverse lookup below, so the pair proves a round
    // trip: xs:dateTime to a class tag and back to xs:dateTime.
    EXPECT_TRUE(CXMLWriterBase::XSTypeHasClassTag(u"xs:dateTime", tag));
    kestrel::WideString type;
    EXPECT_TRUE(CXMLWriterBase::ClassTagHasXSType(tag, type));
    EXPECT_EQ(std::u16string(type.c_str()), u"xs:dateTime");
    EXPECT_FALSE(CXMLWriterBase::XSTypeHasClassTag(u"xs:float", tag));
}

}  // namespace
