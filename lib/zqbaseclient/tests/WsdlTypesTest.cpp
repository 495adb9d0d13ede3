// Tests of the WSDL reader's types: custom types resolved one level (structures, arrays,
// enumerations, simple types, the constructs refused) and the atomic-type rules of RPC-style parts,
// document-style parts and schema elements.
#include <gtest/gtest.h>

#include <string>

#include "WsdlTestSupport.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/WsdlParser.h"

namespace {

using kestrel::test::raised;
using wsdltest::utf8;
using Kind = CWsdlParser::CCustomType::Kind;
using Type = CWsdlParser::CCustomType;

// One schema holds a small type for each construct, most used by a single check, so a change here
// shows up in few tests. The root declares no default namespace, which is what makes the
// unprefixed part of message M unresolvable; message Defaulted repeats that part under a default
// namespace of its own. The types whose names start with Lost, as well as Looping, are broken on
// purpose.
const char* const kTypes = R"(<wsdl:definitions targetNamespace="urn:t"
    xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/"
    xmlns:tns="urn:t">
  <wsdl:types>
    <xsd:schema targetNamespace="urn:t">
      <xsd:complexType name="Order">
        <xsd:annotation><xsd:documentation>two members</xsd:documentation></xsd:annotation>
        <xsd:sequence>
          <xsd:element name="item" type="xsd:string"/>
          <xsd:element name="quantity" type="xsd:int"/>
        </xsd:sequence>
      </xsd:complexType>
      <xsd:complexType name="Strings">
        <xsd:complexContent>
          <xsd:restriction base="soapenc:Array">
            <xsd:attribute ref="soapenc:arrayType" wsdl:arrayType="xsd:string[]"/>
          </xsd:restriction>
        </xsd:complexContent>
      </xsd:complexType>
      <xsd:complexType name="Repeated">
        <xsd:sequence>
          <xsd:element name="first" type="xsd:string"/>
          <xsd:element name="values" type="xsd:int[]" maxOccurs="unbounded"/>
        </xsd:sequence>
      </xsd:complexType>
      <xsd:simpleType name="Limited">
        <xsd:restriction base="xsd:string">
          <xsd:enumeration value="a"/>
          <xsd:enumeration value="b"/>
          <xsd:enumeration value="c"/>
          <xsd:maxLength value="1"/>
        </xsd:restriction>
      </xsd:simpleType>
      <xsd:simpleType name="Colour">
        <xsd:restriction base="xsd:string">
          <xsd:enumeration value="red"/>
          <xsd:enumeration value="green"/>
        </xsd:restriction>
      </xsd:simpleType>
      <xsd:complexType name="Base"><xsd:sequence><xsd:element name="id" type="xsd:int"/></xsd:sequence></xsd:complexType>
      <xsd:complexType name="Derived">
        <xsd:complexContent>
          <xsd:extension base="tns:Base">
            <xsd:sequence><xsd:element name="extra" type="xsd:string"/></xsd:sequence>
          </xsd:extension>
        </xsd:complexContent>
      </xsd:complexType>
      <xsd:complexType name="Chosen">
        <xsd:sequence>
          <xsd:element name="before" type="xsd:string"/>
          <xsd:choice>
            <xsd:element name="one" type="xsd:string"/>
            <xsd:element name="other" type="xsd:int"/>
          </xsd:choice>
        </xsd:sequence>
      </xsd:complexType>
      <xsd:group name="Pair"><xsd:sequence>
        <xsd:element name="left" type="xsd:int"/><xsd:element name="right" type="xsd:int"/>
      </xsd:sequence></xsd:group>
      <xsd:complexType name="Grouped"><xsd:group ref="tns:Pair"/></xsd:complexType>
      <xsd:element name="Shared" type="xsd:dateTime"/>
      <xsd:complexType name="Referring"><xsd:sequence><xsd:element ref="tns:Shared"/></xsd:sequence></xsd:complexType>
      <xsd:complexType name="Empty"/>
      <xsd:complexType name="Attributed"><xsd:attribute name="a" type="xsd:string"/></xsd:complexType>
      <xsd:complexType name="Unknown"><xsd:simpleContent/></xsd:complexType>
      <xsd:complexType name="TwoContents"><xsd:complexContent><xsd:restriction base="soapenc:Array"/><xsd:x/></xsd:complexContent></xsd:complexType>
      <xsd:complexType name="BareArray"><xsd:complexContent><xsd:restriction base="soapenc:Array"/></xsd:complexContent></xsd:complexType>
      <xsd:complexType name="AnyType"><xsd:complexContent><xsd:restriction base="anyType"/></xsd:complexContent></xsd:complexType>
      <xsd:simpleType name="Listed"><xsd:list itemType="xsd:int"/></xsd:simpleType>
      <xsd:complexType name="LostGroup"><xsd:group ref="nowhere:Pair"/></xsd:complexType>
      <xsd:complexType name="LostElement"><xsd:sequence><xsd:element ref="tns:Nothing"/></xsd:sequence></xsd:complexType>
      <xsd:group name="Loop"><xsd:sequence><xsd:group ref="tns:Loop"/></xsd:sequence></xsd:group>
      <xsd:complexType name="Looping"><xsd:group ref="tns:Loop"/></xsd:complexType>
      <xsd:element name="Anonymous">
        <xsd:complexType><xsd:sequence><xsd:element name="inner" type="xsd:string"/></xsd:sequence></xsd:complexType>
      </xsd:element>
      <xsd:element name="Opaque"><xsd:annotation/></xsd:element>
    </xsd:schema>
  </wsdl:types>
  <wsdl:message name="M">
    <wsdl:part name="order" type="tns:Order"/>
    <wsdl:part name="unprefixed" type="Order"/>
    <wsdl:part name="strings" type="tns:Strings"/>
    <wsdl:part name="document" element="tns:Anonymous"/>
    <wsdl:part name="opaque" element="tns:Opaque"/>
  </wsdl:message>
  <wsdl:message name="Defaulted" xmlns="urn:t">
    <wsdl:part name="unprefixed" type="Order"/>
  </wsdl:message>
</wsdl:definitions>)";

// googletest builds a new fixture object for each test. The tests change the parser's style, its
// compatibility switch and its last atomic type, and none of that reaches the next test.
class WsdlTypes : public testing::Test {
protected:
    WsdlTypes() {
        m_parser.Parse(wsdltest::bytesOf(kTypes));
        CWsdlParser::Text targetNamespace;
        // Comes between Parse and the message lookups, the order used throughout these tests. The
        // namespace it returns is not needed.
        m_parser.GetDefinitionsInfo(targetNamespace);
        m_parser.GetMessageInfo(u"tns:M", m_message);
        m_parser.GetMessageInfo(u"tns:Defaulted", m_defaulted);
    }

    // Finds a part of message M by name. The reference points into m_message and stays good for
    // the length of the test.
    const CWsdlParser::CPart& part(const char* name) const {
        for (std::uint32_t i = 0; i < m_message.parts.getSize(); ++i) {
            if (utf8(m_message.parts[i].name) == name) {
                return m_message.parts[i];
            }
        }
        // A misspelt name in a test stops it here with that name, instead of carrying on with some
        // other part.
        throw std::logic_error(name);
    }

    // The named type of the schema, resolved in the given style.
    Type named(const char16_t* name, CWsdlParser::Style style) {
        // The style is set before resolving because it can change the result: Repeated is an array
        // in RPC style and a structure in document style. It stays set on the parser after this
        // call.
        m_parser.style = style;
        Type type;
        // Index 0 is the urn:t schema of kTypes. Names are given here without a prefix.
        m_parser.GetCustomTypeOutOfSchema(m_parser.GetSchemaInfo()[0], name, type);
        return type;
    }

    // Writes the elements as one text, such as [item:xsd:string][quantity:xsd:int], so that a
    // single comparison covers their number, order, names and types. An element without a name
    // shows as nothing before the colon.
    static std::string members(const Type& type) {
        std::string out;
        for (std::uint32_t i = 0; i < type.elements.getSize(); ++i) {
            out += "[" + utf8(type.elements[i].name) + ":" + utf8(type.elements[i].type) + "]";
        }
        return out;
    }

    CWsdlParser m_parser;
    CWsdlParser::CMsg m_message;
    // Read from the message that declares a default namespace; its part has the same type text,
    // Order, as the part of M that fails to resolve.
    CWsdlParser::CMsg m_defaulted;
};

TEST_F(WsdlTypes, ANewValueHoldsNothing) {
    const Type type;
    // An untouched value already counts as an array, so the kind by itself does not show that a
    // type has been resolved.
    EXPECT_EQ(type.kind, Type::KIND_ARRAY);
    EXPECT_TRUE(type.elementName.isEmpty());
    EXPECT_FALSE(type.hasSuperClass());
    const CWsdlParser::CSchema schema;
    // The namespace of a new schema already has this fixed name; it is the attribute's name and
    // not a value read from a document.
    EXPECT_EQ(utf8(schema.targetNamespace.name), "targetNamespace");
    EXPECT_FALSE(schema.getIsElementFormQualified() || schema.getIsAttributeFormQualified());

    struct Row {
        const char16_t* type;
        bool isArray;
        const char* stripped;
    };
    // The two functions look at different places. IsArrayType wants the brackets at the end, so
    // the leading pair in the second row does not count, yet StripArrayFromTypeName removes it all
    // the same. One pair goes per call: a[][] becomes a[], which is still an array.
    const Row rows[] = {
        {u"xsd:string[]", true, "xsd:string"},
        {u"[]xsd:string", false, "xsd:string"},
        {u"a[][]", true, "a[]"},
        {u"a", false, "a"},
    };
    for (const Row& row : rows) {
        CWsdlParser::CElement element;
        element.type = row.type;
        // Checked before the strip, which changes element.type in place.
        EXPECT_EQ(element.IsArrayType(), row.isArray) << utf8(row.type);
        CWsdlParser::StripArrayFromTypeName(element.type);
        EXPECT_EQ(utf8(element.type), row.stripped);
    }
}

TEST_F(WsdlTypes, RpcPartsResolveToStructuresAndArrays) {
    Type order;
    m_parser.GetCustomTypeInfoRPC(part("order"), order);
    EXPECT_TRUE(m_parser.IsRPCStyle());
    EXPECT_EQ(order.kind, Type::KIND_STRUCTURE);
    EXPECT_EQ(utf8(order.name), "Order");
    EXPECT_EQ(members(order), "[item:xsd:string][quantity:xsd:int]") << "in document order";
    // Each element keeps the schema node it was read from, so attributes that have no field in
    // CElement can still be looked up.
    EXPECT_EQ(wsdltest::attribute(order.elements[1].node.get(), u"name"), "quantity");
    // Compares addresses: the type points at the very schema node in the parser's list, not at an
    // equal copy.
    EXPECT_EQ(order.schema.node.get(), m_parser.GetSchemaInfo()[0].node.get());

    Type strings;
    m_parser.GetCustomTypeInfoRPC(part("strings"), strings);
    EXPECT_EQ(strings.kind, Type::KIND_ARRAY);
    EXPECT_EQ(members(strings), "[strings:xsd:string[]]") << "the item takes the part's name";
    // The schema type gives its item no name. GetCustomTypeInfoRPC takes the name from the part,
    // and a lookup through the schema has no part to take it from.
    EXPECT_TRUE(members(named(u"Strings", CWsdlParser::STYLE_RPC)) == "[:xsd:string[]]") << "unnamed in the schema";

    // Order has no prefix here, and neither the part nor the elements around it declare a default
    // namespace, so nothing says which schema to search.
    EXPECT_EQ(raised([&] {
                  Type type;
                  m_parser.GetCustomTypeInfoRPC(part("unprefixed"), type);
              }),
              "Can't derive target namespace from ns-name Order")
        << "more than one schema and no default namespace";
    Type defaulted;
    m_parser.GetCustomTypeInfoRPC(m_defaulted.parts[0], defaulted);
    EXPECT_EQ(members(defaulted), "[item:xsd:string][quantity:xsd:int]") << "through the default namespace";
}

TEST_F(WsdlTypes, RepeatedMembersAreArraysInRpcStyleAndStructuresInDocumentStyle) {
    struct Row {
        CWsdlParser::Style style;
        bool compatible70;
        Kind kind;
        const char* elementName;
        const char* proves;
    };
    // The same schema type, read three ways. Its second member repeats, and in RPC style that
    // makes the whole type an array whose elementName is the repeated member; in document style it
    // stays a structure with an empty elementName. The compatibility switch brings the array
    // reading back for document style.
    const Row rows[] = {
        {CWsdlParser::STYLE_RPC, false, Type::KIND_ARRAY, "values", "RPC style"},
        {CWsdlParser::STYLE_DOC, false, Type::KIND_STRUCTURE, "", "document style"},
        {CWsdlParser::STYLE_DOC, true, Type::KIND_ARRAY, "values", "document style as in release 7.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Set in each row, so a row does not depend on what the one before it left behind. It has
        // to come before named(), which sets the style and nothing else.
        m_parser.SetBackwardCompatible70(row.compatible70);
        const Type type = named(u"Repeated", row.style);
        EXPECT_EQ(type.kind, row.kind);
        EXPECT_EQ(utf8(type.elementName), row.elementName);
        // Both members are listed whichever kind was chosen. The type of values is written as
        // xsd:int[] in the schema and also has maxOccurs, so a second pair of brackets would show
        // up here.
        EXPECT_EQ(members(type), "[first:xsd:string][values:xsd:int[]]") << "\"[]\" is added once";
        EXPECT_EQ(utf8(type.targetNamespace.url), "urn:t");
    }

    struct Occurs {
        const char* attributes;
        bool isArray;
    };
    // A maxOccurs that is present decides alone: with 1 the element is no array even though
    // minOccurs is 5. Without it, a minOccurs above 1 is enough, so 2 gives an array and 1 does
    // not. The word unbounded is accepted in either case of letters.
    const Occurs occurs[] = {
        {"maxOccurs=\"unbounded\"", true}, {"maxOccurs=\"UNBOUNDED\"", true}, {"maxOccurs=\"2\"", true},
        {"maxOccurs=\"1\" minOccurs=\"5\"", false}, {"minOccurs=\"2\"", true}, {"minOccurs=\"1\"", false},
        {"", false},
    };
    for (const Occurs& row : occurs) {
        CWsdlParser parser;
        // The element is the whole document, so its attributes are all that IsArrayType can go by.
        parser.Parse(wsdltest::bytesOf(std::string("<e ") + row.attributes + "/>"));
        EXPECT_EQ(parser.IsArrayType(parser.root.get()), row.isArray) << row.attributes;
    }
}

TEST_F(WsdlTypes, SimpleTypesEnumerationsAndExtensions) {
    // Three enumeration values followed by a maxLength. That one facet turns the kind from
    // enumeration to simple, and with it the superclass is filled in; Colour below has no such
    // facet and no superclass.
    const Type limited = named(u"Limited", CWsdlParser::STYLE_DOC);
    EXPECT_EQ(limited.kind, Type::KIND_SIMPLE) << "a facet after the enumerations";
    EXPECT_EQ(members(limited), "[a:xsd:string][b:xsd:string][c:xsd:string]") << "the values are kept";
    EXPECT_EQ(utf8(limited.superClass), "xsd:string");
    // In the schema, maxLength is a child element with a value. The reader writes it as an
    // attribute on the type's node, and that is where users of the type find it.
    EXPECT_EQ(wsdltest::attribute(limited.node.get(), u"maxLength"), "1") << "on the restriction";

    const Type colour = named(u"Colour", CWsdlParser::STYLE_DOC);
    EXPECT_EQ(colour.kind, Type::KIND_ENUMERATION);
    EXPECT_EQ(members(colour), "[red:xsd:string][green:xsd:string]");
    EXPECT_FALSE(colour.hasSuperClass());

    const Type derived = named(u"Derived", CWsdlParser::STYLE_DOC);
    EXPECT_EQ(derived.kind, Type::KIND_STRUCTURE);
    EXPECT_EQ(utf8(derived.superClass), "tns:Base");
    // The name is empty because it is read from the extension element, not from the complexType
    // called Derived around it. Code that reports such a type has to keep the name it asked for.
    EXPECT_TRUE(derived.name.isEmpty()) << "the extension's own name";
    EXPECT_EQ(members(derived), "[extra:xsd:string]");
    Type base;
    // The superclass name goes in as it stands, prefix included, so the lookup accepts tns:Base as
    // well as the bare names used by named(). The inherited id is found by this second lookup and
    // is not among the members of Derived.
    m_parser.GetCustomTypeOutOfSchema(m_parser.GetSchemaInfo()[0], derived.superClass.c_str(), base);
    EXPECT_EQ(members(base), "[id:xsd:int]");

    // A complexType without any content is reported as simple, although it is declared as complex.
    EXPECT_EQ(named(u"Empty", CWsdlParser::STYLE_DOC).kind, Type::KIND_SIMPLE);
    EXPECT_EQ(members(named(u"Grouped", CWsdlParser::STYLE_DOC)), "[left:xsd:int][right:xsd:int]")
        << "the members of the referenced group's sequence";
    // The member has just a ref; its name and its type come from the global element it points to.
    EXPECT_EQ(members(named(u"Referring", CWsdlParser::STYLE_DOC)), "[Shared:xsd:dateTime]");
}

TEST_F(WsdlTypes, OnlyTheMembersOfAChoiceAreMarked) {
    const Type chosen = named(u"Chosen", CWsdlParser::STYLE_DOC);
    // The choice leaves no level of its own: its members follow the others in one flat list. The
    // attribute checked below is what tells them apart.
    EXPECT_EQ(members(chosen), "[before:xsd:string][one:xsd:string][other:xsd:int]");
    EXPECT_EQ(wsdltest::attribute(chosen.elements[0].node.get(), u"choice"), "(none)");
    EXPECT_EQ(wsdltest::attribute(chosen.elements[1].node.get(), u"choice"), "true");
    EXPECT_EQ(wsdltest::attribute(chosen.elements[2].node.get(), u"choice"), "true");
}

TEST_F(WsdlTypes, AnonymousTypesOfDocumentParts) {
    Type type;
    // The part names an element whose complexType has no name, so the reader has to go through the
    // element to reach the type.
    m_parser.GetCustomTypeInfoDoc(part("document"), type);
    EXPECT_TRUE(m_parser.IsDOCStyle());
    EXPECT_EQ(type.kind, Type::KIND_STRUCTURE);
    EXPECT_EQ(utf8(type.name), "Anonymous") << "named after the element";
    EXPECT_EQ(members(type), "[inner:xsd:string]");
    EXPECT_EQ(type.schema.node.get(), m_parser.GetSchemaInfo()[0].node.get());

    Type rpc;
    // This part has a type and no element. The document-style call accepts it and finds the same
    // two members as the RPC call does.
    m_parser.GetCustomTypeInfoDoc(part("order"), rpc);
    EXPECT_TRUE(m_parser.IsDOCStyle()) << "a typed part resolved in RPC manner keeps document style";
    EXPECT_EQ(members(rpc), "[item:xsd:string][quantity:xsd:int]");
}

TEST_F(WsdlTypes, UnsupportedConstructsFailWithTheirMessage) {
    struct Row {
        const char16_t* type;
        const char* expected;
    };
    // The texts are compared in full, including names filled in from the schema. BareArray
    // restricts the SOAP array without an arrayType, TwoContents has a second child beside the
    // restriction, and LostGroup uses a prefix that the document does not declare. Looping leads
    // to a group that refers to itself; the depth limit of 512 turns this endless recursion into
    // an error.
    const Row rows[] = {
        {u"Attributed", "Complex types with custom attributes are not supported"},
        {u"Unknown", "Unknown type: <complexType><xsd:simpleContent>"},
        {u"TwoContents", "<complexContent> other than an array is not supported"},
        {u"BareArray", "Can't have an array with no elements"},
        {u"AnyType", "Can't handle <restriction> to base type (anyType)"},
        {u"Listed", "<simpleType> with <xsd:list> types or restriction is not supported."},
        {u"Missing", "Unknown node type defines type with name Missing"},
        {u"LostGroup", "Cannot find reference group (nowhere:Pair). Check that the (nowhere) namespace is correctly "
                       "defined or imported."},
        {u"LostElement", "Cannot find a schema with targetNamespace = urn:t and element = Nothing"},
        {u"Looping", "The type definitions nest more than 512 deep (does a group refer to itself?)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(utf8(row.type));
        // All rows share the fixture's parser, so the test also shows that a failed lookup leaves
        // it able to answer the next one.
        EXPECT_EQ(raised([&] { (void)named(row.type, CWsdlParser::STYLE_DOC); }), row.expected);
    }
    // The element exists but has neither a type attribute nor a type inside it, so there is no
    // name to put between the quotes of the message.
    EXPECT_EQ(raised([&] {
                  Type type;
                  m_parser.GetCustomTypeInfoDoc(part("opaque"), type);
              }),
              "Can't understand custom type: \"\"") << "an element with only an annotation";
    // The part was read by the fixture's parser and is handed to another one whose document has no
    // types section. The lookup goes by the second parser's schemas, and there are none.
    CWsdlParser empty;
    empty.Parse(wsdltest::bytesOf("<definitions targetNamespace=\"urn:t\"/>"));
    EXPECT_EQ(raised([&] {
                  Type type;
                  empty.GetCustomTypeInfoRPC(part("order"), type);
              }),
              "Can't find <schema> node in wsdl, needed for definition of type Order");
}

// ---- Atomic types

TEST_F(WsdlTypes, RpcPartsAreAtomicByTheBuiltInListOrTheirOwnDeclaration) {
    struct Row {
        const char16_t* type;
        const char16_t* declaredPrefix;  // a schema declaration on the part itself
        bool atomic;
        const char* recorded;
        const char* proves;
    };
    // A part with no declaration of its own needs two things: a prefix that the root binds to a
    // schema or SOAP encoding namespace, and a local name in the built-in list. So xsd:time fails
    // although its prefix is right. A declaration on the part itself replaces both tests:
    // s:anything passes by its prefix, and is recorded as written instead of in the list's
    // spelling.
    const Row rows[] = {
        {u"xsd:string", nullptr, true, "string", "the schema prefix of the root"},
        {u"XSD:STRING", nullptr, true, "string", "recorded as the list writes it"},
        {u"xsd:dateTime", nullptr, true, "dateTime", "in the list"},
        {u"xsd:base64Binary", nullptr, true, "base64binary", "in the list, as the list writes it"},
        {u"xsd:time", nullptr, false, "", "not in the list"},
        {u"soapenc:string", nullptr, true, "string", "the SOAP encoding prefix"},
        {u"xsi:string", nullptr, false, "", "the schema-instance prefix is no schema prefix"},
        {u"string", nullptr, false, "", "no prefix"},
        {u"s:anything", u"s", true, "s:anything", "the part's own declaration decides by the prefix alone"},
        {u"string", u"", false, "", "a default declaration on the part never matches"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        CWsdlParser::CPart part;
        part.type = row.type;
        // A null prefix means that the part declares nothing, while an empty one means a default
        // declaration; the last row depends on this difference.
        if (row.declaredPrefix != nullptr) {
            part.namespaces.add(CWsdlParser::CNamespace(row.declaredPrefix));
            // The constructor takes just the prefix, so the address is set on the entry after it
            // has been stored in the array.
            part.namespaces[0].setUrl(u"http://www.w3.org/2001/XMLSchema");
        }
        // Cleared before each query, so that the empty text expected for the rows that are not
        // atomic proves that a failed query records nothing, not even the name from the row
        // before.
        m_parser.lastAtomicType = u"";
        EXPECT_EQ(m_parser.IsOfAtomicType(part), row.atomic);
        EXPECT_EQ(utf8(m_parser.GetLastAtomicTypeQueried()), row.recorded);
    }
}

TEST_F(WsdlTypes, ElementsAreAtomicByTheDeclarationsAroundThem) {
    CWsdlParser parser;
    parser.Parse(wsdltest::bytesOf(
        "<root xmlns=\"http://www.w3.org/1999/XMLSchema\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
        " xmlns:tns=\"urn:t\" xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<near xmlns=\"urn:other\"><e/></near>"
        "<schema2001 xmlns=\"http://www.w3.org/2001/XMLSchema\"><e/></schema2001>"
        "</root>"));
    // The pieces of the document join without white space, so child 0 of the root is near and
    // child 1 is schema2001. The pointers lead into this parser's tree and are good while it
    // lives.
    kestrel::iNode* underOther = parser.root->getChildAt(0)->getChildAt(0);
    kestrel::iNode* under2001 = parser.root->getChildAt(1)->getChildAt(0);
    struct Row {
        kestrel::iNode* node;
        const char16_t* type;
        CWsdlParser::Style style;
        bool atomic;
        const char* proves;
    };
    // Here the prefix settles the matter, so xsd:time is atomic, unlike in the RPC parts above.
    // For a type without a prefix the default namespace counts. For int under near, document style
    // stops at near's own default, urn:other, and says no; RPC style goes on up to the root's
    // default, the 1999 schema namespace, and says yes.
    const Row rows[] = {
        {underOther, u"xsd:int", CWsdlParser::STYLE_DOC, true, "a prefix bound to the 2001 namespace"},
        {underOther, u"xsd:time", CWsdlParser::STYLE_DOC, true, "the prefix decides, not the list"},
        {underOther, u"enc:string", CWsdlParser::STYLE_DOC, true, "a prefix bound to the SOAP encoding"},
        {underOther, u"tns:Order", CWsdlParser::STYLE_DOC, false, "a prefix of another namespace"},
        {underOther, u"xsd:int[]", CWsdlParser::STYLE_DOC, true, "judged without the array mark"},
        {under2001, u"int", CWsdlParser::STYLE_DOC, true, "document style: the nearest default is 2001"},
        {underOther, u"int", CWsdlParser::STYLE_DOC, false, "document style: the nearest default is another"},
        {underOther, u"int", CWsdlParser::STYLE_RPC,
         true, "RPC style: the walk goes past another default to the 1999 namespace"},
        {under2001, u"", CWsdlParser::STYLE_DOC, false, "document style needs a type"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        CWsdlParser::CElement element;
        // The element itself declares nothing, so the declarations are found by going up from this
        // node through its parents.
        element.node = row.node;
        element.type = row.type;
        EXPECT_EQ(parser.IsOfAtomicType(element, row.style), row.atomic);
    }
    // This element has no node to climb from, so the answer comes from its own declaration. The
    // declared prefix x is not the prefix of tns:Anything, and the type still counts as atomic and
    // is recorded with its prefix.
    CWsdlParser::CElement declared;
    declared.type = u"tns:Anything";
    declared.namespaces.add(CWsdlParser::CNamespace(u"x"));
    declared.namespaces[0].setUrl(u"http://www.w3.org/1999/XMLSchema");
    EXPECT_TRUE(parser.IsOfAtomicType(declared, CWsdlParser::STYLE_DOC)) << "a schema declaration on the element";
    EXPECT_EQ(utf8(parser.GetLastAtomicTypeQueried()), "tns:Anything");
}

TEST_F(WsdlTypes, DocumentPartsAreJudgedByTheirElement) {
    CWsdlParser parser;
    const std::u16string path = wsdltest::wide(wsdltest::fixture("TwoSoapVersions.wsdl"));
    parser.Parse(path.c_str());
    CWsdlParser::Text text;
    // Needed before the message lookups, as in the fixture's constructor; the text it returns is
    // not used.
    parser.GetDefinitionsInfo(text);
    CWsdlParser::CMsg message;
    parser.GetMessageInfo(u"tns:EchoOut", message);
    EXPECT_TRUE(parser.IsOfAtomicType(message.parts[0]));
    // The recorded name keeps its prefix, whereas the built-in list used for RPC parts records
    // string alone. Code that compares the recorded name has to expect both forms.
    EXPECT_EQ(utf8(parser.GetLastAtomicTypeQueried()), "s:string");
    CWsdlParser::CMsg input;
    parser.GetMessageInfo(u"tns:EchoIn", input);
    EXPECT_FALSE(parser.IsOfAtomicType(input.parts[0])) << "an anonymous complex type";
}

}  // namespace
