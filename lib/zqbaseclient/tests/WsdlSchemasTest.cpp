// Tests of the WSDL reader's schemas: the schema list, schema files read from imports and includes
// (and the locations refused), the annotations written onto the schema trees, and the lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WsdlTestSupport.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/WsdlParser.h"

namespace {

using kestrel::test::raised;
using kestrel::test::TempFolder;
using wsdltest::utf8;
using wsdltest::wide;
using NS = CWsdlParser::CNamespace;

// The root declares xsd and tns, so the fragments passed in can use both prefixes without
// declaring them.
std::string wsdlWithTypes(const std::string& types) {
    return "<wsdl:definitions targetNamespace=\"urn:t\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:t\"><wsdl:types>" +
           types + "</wsdl:types></wsdl:definitions>";
}

// An empty targetNamespace leaves the attribute out instead of writing an empty one, which is how
// the tests make a schema without a target. The file declares xsd itself because it is parsed as a
// document of its own.
std::string schemaFile(const std::string& targetNamespace, const std::string& content) {
    return "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"" +
           (targetNamespace.empty() ? std::string() : " targetNamespace=\"" + targetNamespace + "\"") + ">" + content +
           "</xsd:schema>";
}

// The schema list of a WSDL file written into the folder.
class WsdlSchemas : public testing::Test {
protected:
    // Writes the WSDL to disk and parses it by path, which gives relative schema locations a
    // folder to resolve against. The default name matters too: a location ending in a slash is
    // turned into service.xsd from it. The result refers to the list inside m_parser, not to a
    // copy.
    const kestrel::Array<CWsdlParser::CSchema>& schemasOf(const std::string& types,
                                                           const std::string& name = "service.wsdl") {
        m_path = wide(wsdltest::writeFile(m_folder, name, wsdlWithTypes(types)));
        m_parser.Parse(m_path.c_str());
        return m_parser.GetSchemaInfo();
    }

    std::string file(const std::string& name, const std::string& text) {
        return wsdltest::writeFile(m_folder, name, text);
    }

    // Lists the schema files in the order they were recorded. Only the file name is shown, because
    // the temporary folder's path changes from run to run, and the url appears without its
    // protocol.
    std::string externals() const {
        std::string out;
        for (std::uint32_t i = 0; i < m_parser.externalSchemas.getSize(); ++i) {
            const CWsdlParser::CExternalSchema& entry = m_parser.externalSchemas[i];
            out += "[" + std::filesystem::path(utf8(entry.path)).filename().string() + " " + utf8(entry.ns.url) + "]";
        }
        return out;
    }

    // Members are destroyed in reverse order, so the parser goes before the folder that holds the
    // files it read.
    TempFolder m_folder;
    std::u16string m_path;
    CWsdlParser m_parser;
};

TEST_F(WsdlSchemas, AnInlineSchemaIsListedTwiceAndSchemaFilesOnce) {
    const std::u16string path = wide(wsdltest::fixture("DocLiteral.wsdl"));
    m_parser.Parse(path.c_str());
    const kestrel::Array<CWsdlParser::CSchema>& schemas = m_parser.GetSchemaInfo();
    // Four entries come from one inline schema listed twice and two files. Code that walks this
    // list must expect the repeat, and the first file is at index 2, which later tests rely on.
    ASSERT_EQ(schemas.getSize(), 4u);
    EXPECT_EQ(schemas[0].node.get(), schemas[1].node.get()) << "found below types, then as its child";
    EXPECT_EQ(utf8(schemas[2].getTargetNamespace()), "example.com/orders");
    EXPECT_EQ(utf8(schemas[2].getTargetNamespaceProtocol()), "http://");
    EXPECT_TRUE(schemas[2].getIsElementFormQualified());
    EXPECT_FALSE(schemas[3].getIsElementFormQualified());
    EXPECT_EQ(externals(), "[DocLiteralOrders.xsd example.com/orders][DocLiteralCommon.xsd ]")
        << "an include records no namespace";
    // Comparing addresses shows that the second call returns the same array, so files are not read
    // again and references taken earlier stay usable.
    EXPECT_EQ(&m_parser.GetSchemaInfo(), &schemas) << "built once";
    EXPECT_TRUE(m_parser.importExternalSchemaElements(schemas[2]));
}

// Building the list also writes attributes such as scope, required, form and targetNamespace onto
// the schema nodes. GetSchemaInfo must therefore run before anything reads them.
TEST_F(WsdlSchemas, TheSchemaTreesAreAnnotated) {
    const std::u16string path = wide(wsdltest::fixture("DocLiteral.wsdl"));
    m_parser.Parse(path.c_str());
    const CWsdlParser::CSchema orders = m_parser.GetSchemaInfo()[2];
    // An element and a complexType are both called Order, so the node name has to be part of the
    // search. The two asserts stop the test before a null type is dereferenced below.
    kestrel::iNode* top = m_parser.findNodeByAttr(orders.node.get(), u"element", u"name", u"Order", true).get();
    kestrel::iNode* type = m_parser.findNodeByAttr(orders.node.get(), u"complexType", u"name", u"Order", true).get();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(type, nullptr);
    kestrel::iNode* id = type->getChildAt(0)->getChildAt(0);
    // Index 0 is the inline schema, which gives the rows a node whose target namespace differs
    // from that of the orders file.
    const CWsdlParser::CSchema shop = m_parser.GetSchemaInfo()[0];
    kestrel::iNode* placeOrder = m_parser.findNodeByAttr(shop.node.get(), u"element", u"name", u"PlaceOrder", true).get();
    kestrel::iNode* note = placeOrder->getChildAt(0)->getChildAt(0)->getChildAt(2);
    struct Row {
        kestrel::iNode* node;
        const char16_t* attribute;
        const char* expected;
        const char* proves;
    };
    const Row rows[] = {
        {top, u"scope", "global", "a top-level element"},
        {type, u"scope", "global", "a top-level type"},
        {id, u"scope", "(none)", "a member is not global"},
        {id, u"required", "true", "no minOccurs"},
        {note, u"required", "false", "minOccurs 0"},
        {type, u"required", "(none)", "only elements are required or not"},
        {type, u"form", "qualified", "top-level nodes are qualified"},
        {id, u"form", "qualified", "the schema's elementFormDefault"},
        {id, u"targetNamespace", "http://example.com/orders", "protocol and url"},
        {note, u"targetNamespace", "http://example.com/shop", "the inline schema's own"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(wsdltest::attribute(row.node, row.attribute), row.expected);
    }
}

TEST_F(WsdlSchemas, SchemaFilesAreFoundAndReadOnce) {
    file("types.xsd", schemaFile("urn:types", "<xsd:element name=\"e\" type=\"xsd:string\"/>"));
    // This name differs from the one above in case alone, so the test needs a file system that
    // keeps both files.
    file("Types.xsd", schemaFile("urn:capital", ""));
    // The two files import each other. Reading ends because a file already recorded is not read
    // again when cycle-b names cycle-a.
    file("cycle-a.xsd", schemaFile("urn:a", "<xsd:import schemaLocation=\"cycle-b.xsd\"/>"));
    file("cycle-b.xsd", schemaFile("urn:b", "<xsd:import schemaLocation=\"cycle-a.xsd\"/>"));
    file("service.xsd", schemaFile("urn:service", ""));
    file("chameleon.xsd", schemaFile("", "<xsd:simpleType name=\"c\"/>"));
    // The folder has to exist before the next two files are written into it.
    std::filesystem::create_directories(m_folder.pathOf("sub"));
    file("sub/deep.xsd", schemaFile("urn:deep", ""));
    const std::string absolute = file("sub/absolute.xsd", schemaFile("urn:absolute", ""));
    // The first import gives the namespace "urn:given" although the file says "urn:types", to show
    // which one is recorded. The other imports give none, so the file's own target namespace is
    // taken.
    schemasOf("<xsd:schema targetNamespace=\"urn:t\">"
              "<xsd:import namespace=\"urn:given\" schemaLocation=\"types.xsd\"/>"
              "<xsd:import schemaLocation=\"./types.xsd\"/>"
              "<xsd:import schemaLocation=\"Types.xsd\"/>"
              "<xsd:import schemaLocation=\"cycle-a.xsd\"/>"
              "<xsd:import location=\"sub/\"/>"
              "<xsd:include schemaLocation=\"chameleon.xsd\"/>"
              "<xsd:import SCHEMALOCATION=\"sub/deep.xsd\"/>"
              "<xsd:import schemaLocation=\"" + absolute + "\"/>"
              "<xsd:import/>"
              "</xsd:schema>");
    // Ten locations leave eight entries: "./types.xsd" repeats a file, the import without a
    // location adds nothing, and cycle-a brings in cycle-b, while the rest add one each. For
    // "sub/" the file read is the service.xsd beside the WSDL, since none was written into sub.
    EXPECT_EQ(externals(),
              "[types.xsd urn:given]"
              "[Types.xsd urn:capital]"
              "[cycle-a.xsd urn:a][cycle-b.xsd urn:b]"
              "[service.xsd urn:service]"
              "[chameleon.xsd ]"
              "[deep.xsd urn:deep]"
              "[absolute.xsd urn:absolute]")
        << "the same file under another name read once; names that differ in case are two files; a cycle "
           "ends; a location ending in / names the WSDL's own name with xsd; an include needs no namespace; "
           "the location attribute found without case; an absolute location; an import without location";
    // The types element now holds the inline schema and every file's document element, the files
    // an import brings in before it.
    kestrel::iNode* types = m_parser.findNode(m_parser.root.get(), u"types", true).get();
    // The two orders differ for the cycle. A file is recorded before its own imports are followed,
    // giving a then b above, but its document element is attached after them, giving b then a
    // here. The "(none)" is the included file without a target namespace.
    std::string order;
    for (std::uint32_t i = 0; i < types->getNumberOfChildren(); ++i) {
        order += wsdltest::attribute(types->getChildAt(i), u"targetNamespace") + " ";
    }
    EXPECT_EQ(order, "urn:t urn:types urn:capital urn:b urn:a urn:service (none) urn:deep urn:absolute ");
}

TEST_F(WsdlSchemas, LocationsOutsideTheLocalFilesAreRefused) {
    struct Row {
        const char* location;
        const char* expected;
    };
    const Row rows[] = {
        {"http://h/x.xsd", "Unable to read schema http://h/x.xsd: schemas are read only from local files"},
        {"HTTPS://h/x.xsd", "Unable to read schema HTTPS://h/x.xsd: schemas are read only from local files"},
        {"file:///etc/passwd", "Unable to read schema file:///etc/passwd: schemas are read only from local files"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.location);
        CWsdlParser parser;
        const std::u16string path = wide(wsdltest::writeFile(
            m_folder, "refused.wsdl",
            wsdlWithTypes(std::string("<xsd:schema targetNamespace=\"urn:t\"><xsd:import schemaLocation=\"") +
                          row.location + "\"/></xsd:schema>")));
        parser.Parse(path.c_str());
        EXPECT_EQ(raised([&] { parser.GetSchemaInfo(); }), row.expected);
        // The refusal comes before the location is recorded, so no entry is left for a file that
        // was not read.
        EXPECT_EQ(parser.externalSchemas.getSize(), 0u);
    }
    // A WSDL that names an address: its relative locations would be addresses too.
    CWsdlParser parser;
    parser.setWsdlUrl(u"http://h/service?wsdl");
    parser.Parse(wsdltest::bytesOf(wsdlWithTypes("<xsd:schema><xsd:import schemaLocation=\"x.xsd\"/></xsd:schema>")));
    EXPECT_EQ(raised([&] { parser.GetSchemaInfo(); }),
              "Unable to read schema http://h/x.xsd: schemas are read only from local files");
}

TEST_F(WsdlSchemas, RelativeLocationsNeedTheWsdlFilesLocation) {
    file("types.xsd", schemaFile("urn:types", ""));
    const std::string types = "<xsd:schema><xsd:import schemaLocation=\"types.xsd\"/></xsd:schema>";
    CWsdlParser parser;
    // Parsing from bytes gives the parser no path. The file types.xsd does exist in the folder, so
    // the failure comes from the unknown base and not from a missing file.
    parser.Parse(wsdltest::bytesOf(wsdlWithTypes(types)));
    EXPECT_EQ(raised([&] { parser.GetSchemaInfo(); }),
              "Unable to read schema types.xsd: the WSDL file's location is not known");
    // The second call returns an empty list without raising. A caller has to act on the first
    // failure, because later calls look like those for a document with no schemas.
    EXPECT_EQ(parser.GetSchemaInfo().getSize(), 0u) << "after a failed build the list stays as it was";

    // Reset keeps the location, so a document from bytes resolves against it.
    const std::u16string path = wide(m_folder.pathOf("service.wsdl"));
    CWsdlParser again;
    // The order is location, Reset, then Parse. Reset drops the earlier document but not the
    // location, so "types.xsd" is found beside service.wsdl, a path that need not exist as a file.
    again.setWsdlUrl(path.c_str());
    again.Reset();
    again.Parse(wsdltest::bytesOf(wsdlWithTypes(types)));
    EXPECT_EQ(again.GetSchemaInfo().getSize(), 3u) << "the inline schema twice and the file";
}

TEST_F(WsdlSchemas, SchemaFilesThatCannotBeReadFail) {
    file("untargeted.xsd", schemaFile("", ""));
    file("broken.xsd", "<xsd:schema>");
    struct Row {
        const char* location;
        const char* expected;
    };
    // The first file is well formed but has no target namespace, and its import supplies none
    // either, so there is nothing to record it under. An include of such a file is accepted.
    const Row rows[] = {
        {"untargeted.xsd", "Property 'targetNamespace' not found"},
        {"broken.xsd", "Parse error: no element found"},
        {"missing.xsd", "Unable to open file "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.location);
        CWsdlParser parser;
        const std::u16string path = wide(wsdltest::writeFile(
            m_folder, "failing.wsdl",
            wsdlWithTypes(std::string("<xsd:schema><xsd:import schemaLocation=\"") + row.location +
                          "\"/></xsd:schema>")));
        parser.Parse(path.c_str());
        const std::string message = raised([&] { parser.GetSchemaInfo(); });
        // Only the start of the message is compared, because the text for a missing file goes on
        // with details that vary. The whole message is printed if the check fails.
        EXPECT_EQ(message.substr(0, std::string(row.expected).size()), row.expected) << message;
    }
}

TEST_F(WsdlSchemas, SchemasWithoutTypesOrTargetNamespace) {
    EXPECT_EQ(schemasOf("").getSize(), 0u) << "an empty types element";
    CWsdlParser none;
    none.Parse(wsdltest::bytesOf("<definitions targetNamespace=\"urn:t\"/>"));
    EXPECT_EQ(none.GetSchemaInfo().getSize(), 0u);
    EXPECT_EQ(none.GetSchemaInfo().getSize(), 0u) << "and so on every later call";

    // Two inline schemas, each listed twice, give four entries. All are listed once before the
    // repeats begin, so index 1 is the second schema and not the first one again.
    CWsdlParser parser;
    parser.Parse(wsdltest::bytesOf(
        wsdlWithTypes("<xsd:schema elementFormDefault=\"Qualified\"><xsd:element name=\"e\"/></xsd:schema>"
                      "<xsd:schema targetNamespace=\"urn:q\" elementFormDefault=\"Qualified\""
                      " attributeFormDefault=\"qualified\"/>")));
    const kestrel::Array<CWsdlParser::CSchema>& schemas = parser.GetSchemaInfo();
    ASSERT_EQ(schemas.getSize(), 4u);
    EXPECT_TRUE(schemas[0].getTargetNamespace().isEmpty());
    // The name is set even when the attribute is absent, so an empty url, not an empty name, is
    // the sign of a schema without a target.
    EXPECT_EQ(utf8(schemas[0].targetNamespace.name), "targetNamespace");
    EXPECT_FALSE(schemas[0].getIsElementFormQualified()) << "without a target namespace nothing more is read";
    EXPECT_EQ(wsdltest::attribute(schemas[0].node->getChildAt(0), u"scope"), "(none)") << "nor annotated";
    // The same spelling "Qualified" was passed over in the first schema, so the difference comes
    // from the target namespace and not from the capital letter.
    EXPECT_TRUE(schemas[1].getIsElementFormQualified()) << "Qualified counts";
    EXPECT_TRUE(schemas[1].getIsAttributeFormQualified());
}

TEST_F(WsdlSchemas, LookupsByNamespaceAndName) {
    // The file holds one node of each kind under a different name, so each lookup shows which
    // kinds it accepts.
    file("groups.xsd", schemaFile("urn:g", "<xsd:group name=\"G\"><xsd:sequence/></xsd:group>"
                                           "<xsd:complexType name=\"T\"/><xsd:simpleType name=\"S\"/>"
                                           "<xsd:element name=\"E\" type=\"xsd:int\"/>"));
    schemasOf("<xsd:schema targetNamespace=\"urn:t\"><xsd:import schemaLocation=\"groups.xsd\"/></xsd:schema>");
    NS g;
    g.setUrl(u"urn:g");
    NS missing;
    missing.setUrl(u"urn:missing");
    EXPECT_EQ(m_parser.GetSchemaByTargetNS(g).node.get(), m_parser.GetSchemaInfo()[2].node.get());
    // A failed lookup raises instead of returning an empty schema, so callers need not test the
    // node for null.
    EXPECT_EQ(raised([&] { m_parser.GetSchemaByTargetNS(missing); }), "Can't find schema with targetNamespace=urn:missing");
    EXPECT_EQ(m_parser.FindSchemaContainingElement(g, u"G").node.get(), m_parser.GetSchemaInfo()[2].node.get())
        << "a group of the name counts";
    EXPECT_EQ(raised([&] { m_parser.FindSchemaContainingElement(g, u"X"); }),
              "Cannot find a schema with targetNamespace = urn:g and element = X");
    // The name is both input and output: "T[]" is searched for as "T" and the caller's text is
    // changed to match. Pass a copy if the array mark is still needed.
    CWsdlParser::Text name(u"T[]");
    EXPECT_NE(m_parser.FindSchemaContainingCustomType(g, name).node.get(), nullptr);
    EXPECT_EQ(utf8(name), "T") << "the array mark is removed";
    name = u"S";
    EXPECT_NE(m_parser.FindSchemaContainingCustomType(g, name).node.get(), nullptr);
    // E exists in this namespace, but as an element, and the type lookup accepts complex and
    // simple types.
    name = u"E";
    EXPECT_EQ(raised([&] { m_parser.FindSchemaContainingCustomType(g, name); }),
              "Cannot find a schema with targetNamespace=urn:g and customType=E");

    const CWsdlParser::CSchema schema = m_parser.GetSchemaByTargetNS(g);
    CWsdlParser::CElement element;
    EXPECT_TRUE(m_parser.GetSchemaElement_Doc(schema, u"E", element));
    EXPECT_EQ(utf8(element.type), "xsd:int");
    EXPECT_EQ(wsdltest::attribute(element.node.get(), u"form"), "qualified") << "a top-level element already is";
    // This schema has no target namespace, so building the list left its nodes without
    // annotations. That makes it possible to see the lookup itself write form onto the node, which
    // means a lookup can change the tree.
    CWsdlParser plain;
    plain.Parse(wsdltest::bytesOf(wsdlWithTypes("<xsd:schema><xsd:element name=\"U\"/></xsd:schema>")));
    EXPECT_TRUE(plain.GetSchemaElement_Doc(plain.GetSchemaInfo()[0], u"U", element));
    EXPECT_EQ(wsdltest::attribute(element.node.get(), u"form"), "unqualified") << "written by the lookup";
    // The element still holds U from the lookup before, so the empty node and type show that a
    // miss clears the output.
    EXPECT_FALSE(m_parser.GetSchemaElement_Doc(schema, u"X", element));
    EXPECT_EQ(element.node.get(), nullptr);
    EXPECT_TRUE(element.type.isEmpty());

    // The prefix "other" is not declared in the WSDL, so the first call fails; the line break is
    // part of the message. Once the part carries its own declaration, "other" leads to "urn:g",
    // then to the schema in groups.xsd and its element E.
    CWsdlParser::CPart part;
    part.element = u"other:E";
    EXPECT_EQ(raised([&] { m_parser.GetSchemaForPartDoc(part); }), "Can't find namespace other\n");
    part.namespaces.add(NS(u"other"));
    part.namespaces[0].setUrl(u"urn:g");
    EXPECT_TRUE(m_parser.GetMatchingSchemaElementDoc(part, element)) << "through the part's own declaration";
}

}  // namespace
