// Tests of the WSDL reader's names: namespace values, name matching with and without prefixes, the
// prefix tables of the root and declarations found on nodes and their ancestors.
#include <gtest/gtest.h>

#include <string>

#include "WsdlTestSupport.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/WsdlParser.h"

namespace {

using kestrel::test::raised;
using wsdltest::bytesOf;
using wsdltest::utf8;
using NS = CWsdlParser::CNamespace;

TEST(WsdlNames, NamespacesSplitTheirSchemeAndCompareWithoutIt) {
    struct Row {
        const char* text;
        const char* url;
        const char* protocol;
        const char* proves;
    };
    const Row rows[] = {
        {"http://example.com/a", "example.com/a", "http://", "plain"},
        {"https://example.com/a", "example.com/a", "https://", "secure"},
        {"HTTPS://example.com/a", "example.com/a", "https://", "scheme in capitals"},
        {"ftp://example.com/a", "example.com/a", "http://", "any other scheme counts as http"},
        {"urn:example:a", "urn:example:a", "", "a URN is all url"},
        {"", "", "", "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Each row gets a new object, so a protocol left by the row before cannot make an empty
        // one look right. The name p is there to show that setUrl writes the url and protocol
        // without changing it.
        NS ns(u"p");
        ns.setUrl(wsdltest::wide(row.text).c_str());
        EXPECT_EQ(utf8(ns.getUrl()), row.url);
        EXPECT_EQ(utf8(ns.getProtocol()), row.protocol);
        EXPECT_EQ(utf8(ns.name), "p") << "the name is not touched";
    }
    // A null value is accepted and gives an empty url, so a caller may pass on an absent attribute
    // without testing it first.
    NS ns;
    ns.setUrl(nullptr);
    EXPECT_TRUE(ns.getUrl().isEmpty());

    NS schema;
    schema.setUrl(u"http://www.w3.org/2001/XMLSchema/");
    EXPECT_TRUE(schema.urlIsEqual(u"www.w3.org/2001/XMLSchema")) << "one trailing slash of the url is ignored";
    EXPECT_FALSE(schema.urlIsEqual(u"www.w3.org/2001/XMLSchema//"));
    EXPECT_TRUE(schema.urlIsEqual(u"WWW.W3.ORG/2001/xmlschema"));
    EXPECT_TRUE(schema.isXmlSchemaNs());
    EXPECT_FALSE(schema.isXmlSchema99Ns());
    NS empty;
    EXPECT_TRUE(empty.urlIsEqual(u""));
    EXPECT_FALSE(empty.urlIsEqual(u"x"));

    // Both objects hold the url "example.com/a", so only the protocol can tell them apart. This
    // makes operator== stricter than urlIsEqual, which never sees a scheme. The third object
    // differs in name and in the case of the host and still compares equal.
    NS plain;
    NS secure;
    plain.setUrl(u"http://example.com/a");
    secure.setUrl(u"https://example.com/a");
    EXPECT_FALSE(plain == secure) << "the scheme counts";
    NS other(u"q");
    other.setUrl(u"http://EXAMPLE.com/a");
    EXPECT_TRUE(plain == other) << "the name does not count";

    // The same object is given a second value, so the checks also show that setUrl replaces the
    // old url. The two SOAP addresses share a beginning, and a test by prefix alone would take
    // soap12 for SOAP 1.1.
    NS soap;
    soap.setUrl(u"http://schemas.xmlsoap.org/wsdl/soap/");
    EXPECT_TRUE(soap.isWsdlSoap11SchemaNs());
    soap.setUrl(u"http://schemas.xmlsoap.org/wsdl/soap12/");
    EXPECT_TRUE(soap.isWsdlSoap12SchemaNs());
    EXPECT_FALSE(soap.isWsdlSoap11SchemaNs());
}

// Equals_NS has two modes. With ignorePrefix true it compares what follows the colon; with false
// it needs the placeholder _WSDLSOAPNS_ on one side and a prefix listed in soapPrefixes on the
// other.
TEST(WsdlNames, NamesMatchByLocalPartOrThroughTheSoapPlaceholder) {
    CWsdlParser parser;
    // The list is filled by hand because no document is parsed here; normally GetDefinitionsInfo
    // fills it. Without these two entries the placeholder rows that expect a match would have no
    // prefix to match.
    parser.soapPrefixes.add(CWsdlParser::Text(u"soap"));
    parser.soapPrefixes.add(CWsdlParser::Text(u"soap12"));
    struct Row {
        const char16_t* actual;
        const char16_t* wanted;
        bool ignorePrefix;
        bool matches;
        const char* proves;
    };
    const Row rows[] = {
        {u"wsdl:Operation", u"operation", true, true, "prefixes ignored, case of A-Z ignored"},
        {u"operation", u"x:operation", true, true, "either side may have the prefix"},
        {u"wsdl:operation", u"operations", true, false, "local parts differ"},
        {u"soap:address", u"_WSDLSOAPNS_:address", false, true, "a SOAP prefix"},
        {u"SOAP12:address", u"_WSDLSOAPNS_:address", false, true, "the second SOAP prefix, in capitals"},
        {u"_WSDLSOAPNS_:address", u"soap:address", false, true, "the placeholder on the actual side"},
        {u"address", u"_WSDLSOAPNS_:address", false, false, "a name without prefix never matches strictly"},
        {u"http:address", u"_WSDLSOAPNS_:address", false, false, "a prefix of another binding"},
        {u"soap:body", u"_WSDLSOAPNS_:address", false, false, "another local part"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(parser.Equals_NS(row.actual, row.wanted, row.ignorePrefix), row.matches);
    }
    // In strict mode two ordinary prefixes cannot be judged without their declarations, so the
    // call raises instead of answering false. The local parts are equal here, which shows that the
    // prefixes cause the failure.
    EXPECT_EQ(raised([&] { parser.Equals_NS(u"a:b", u"c:b", false); }), "Invalid namespace comparison between 'a:b' == 'c:b'");
}

// One document serves three tests, so its order and repeats matter. The prefix tns is declared on
// the root and again on the second service, service occurs twice, and two bindings have names
// equal but for a prefix. The node other declares p before its default namespace, the reverse of
// child.
const char* const kDefinitions =
    "<wsdl:definitions targetNamespace=\"urn:t\" name=\"d\""
    " xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
    " xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xs=\"http://www.w3.org/1999/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns=\"urn:default\" xmlns:tns=\"https://t.example/\">"
    "<wsdl:service name=\"first\"/>"
    "<wsdl:binding name=\"b\" n=\"1\"/><binding name=\"tns:b\" n=\"2\"/>"
    "<wsdl:service name=\"second\" xmlns:tns=\"urn:inner\">"
    "  <child xmlns=\"urn:near\" xmlns:p=\"urn:p\"><leaf/></child>"
    "  <other xmlns:p=\"urn:p\" xmlns=\"urn:late\"/>"
    "</wsdl:service>"
    "</wsdl:definitions>";

// GetDefinitionsInfo reads the root's attributes once Parse has built the tree. It returns the
// target namespace through its argument and sorts the declared prefixes into the parser's tables
// by their namespace address, in document order.
TEST(WsdlNames, TheRootGivesTheTargetNamespaceAndThePrefixTables) {
    CWsdlParser parser;
    parser.Parse(bytesOf(kDefinitions));
    CWsdlParser::Text targetNamespace;
    parser.GetDefinitionsInfo(targetNamespace);
    EXPECT_EQ(utf8(targetNamespace), "urn:t");
    // The brackets keep entries apart, so an empty or merged prefix would show up in the
    // comparison, as would a change of order.
    auto joined = [](const kestrel::Array<CWsdlParser::Text>& texts) {
        std::string out;
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            out += "[" + utf8(texts[i]) + "]";
        }
        return out;
    };
    EXPECT_EQ(joined(parser.soapPrefixes), "[soap][soap12]");
    EXPECT_EQ(joined(parser.wsdlPrefixes), "[wsdl]");
    EXPECT_EQ(joined(parser.xsdPrefixes), "[xsd][xs]") << "both schema namespaces; not the schema-instance one";
    EXPECT_EQ(utf8(parser.soapEncodingPrefix), "enc");

    // The tables are not cleared on entry. Calling this twice on one parser doubles the SOAP list
    // from two entries to four, so code that relies on its size must call it once.
    parser.GetDefinitionsInfo(targetNamespace);
    EXPECT_EQ(joined(parser.soapPrefixes), "[soap][soap12][soap][soap12]") << "a second call appends again";

    // With no SOAP address declared, the list still receives the prefix "soap", so placeholder
    // names such as _WSDLSOAPNS_:address can match soap:address in such a document.
    CWsdlParser none;
    none.Parse(bytesOf("<definitions targetNamespace=\"urn:t\"/>"));
    none.GetDefinitionsInfo(targetNamespace);
    EXPECT_EQ(joined(none.soapPrefixes), "[soap]") << "without a SOAP binding namespace";
}

TEST(WsdlNames, DefinitionsThatCannotBeReadFail) {
    struct Row {
        const char* document;
        const char* expected;
    };
    // An absent and an empty targetNamespace give the same message. The last row has a target
    // namespace and so gets past that check; it fails because the WSDL address stands in an
    // attribute that is not an xmlns declaration.
    const Row rows[] = {
        {"<definitions/>", "missing targetNamespace"},
        {"<definitions targetNamespace=\"\"/>", "missing targetNamespace"},
        {"<definitions targetNamespace=\"urn:t\" location=\"http://schemas.xmlsoap.org/wsdl/\"/>",
         "Unable to parse namespaces"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        CWsdlParser parser;
        parser.Parse(bytesOf(row.document));
        CWsdlParser::Text targetNamespace;
        EXPECT_EQ(raised([&] { parser.GetDefinitionsInfo(targetNamespace); }), row.expected);
    }
    CWsdlParser empty;
    CWsdlParser::Text targetNamespace;
    EXPECT_EQ(raised([&] { empty.GetDefinitionsInfo(targetNamespace); }), "missing targetNamespace") << "no document";
}

TEST(WsdlNames, ChildrenAndAttributesAreFoundByName) {
    CWsdlParser parser;
    parser.Parse(bytesOf(kDefinitions));
    kestrel::iNode* root = parser.root.get();
    // findNode keeps the last match while findNodeByAttr below stops at the first, so the two
    // cannot be swapped where names repeat.
    EXPECT_EQ(wsdltest::attribute(parser.findNode(root, u"service", true).get(), u"name"), "second")
        << "the last of two";
    EXPECT_EQ(parser.findNode(root, u"nothing", true).get(), nullptr);
    EXPECT_EQ(wsdltest::attribute(parser.findNodeByAttr(root, u"binding", u"name", u"x:b", true).get(), u"n"), "1")
        << "the first of two whose names match without prefixes";
    // The array starts with the root in it, so one old entry plus two bindings gives three. A
    // caller that wants only the new matches must pass an empty array.
    kestrel::Array<CWsdlParser::NodeRef> found;
    found.add(CWsdlParser::NodeRef(root));
    parser.findNodes(root, u"binding", found, true);
    EXPECT_EQ(found.getSize(), 3u) << "appended to what the array held";

    // The stale text proves that a miss empties the output, so the value is never left over from
    // an earlier lookup. The wanted prefix "other" is ignored and the root's plain name attribute
    // is found.
    CWsdlParser::Text value(u"stale");
    EXPECT_TRUE(parser.findAttrVal(root, u"other:name", value, true));
    EXPECT_EQ(utf8(value), "d");
    EXPECT_FALSE(parser.findAttrVal(root, u"missing", value, true));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(parser.findAttr(nullptr, u"name", true), nullptr);

    CWsdlParser::Text prefix;
    CWsdlParser::Text localName;
    parser.getNodeType(root, prefix, localName);
    EXPECT_EQ(utf8(prefix) + "|" + utf8(localName), "wsdl|definitions");
    // The variable still holds "wsdl" from the call above, so the empty result shows that a
    // default declaration overwrites the output.
    parser.getNamespaceName(u"xmlns", prefix);
    EXPECT_TRUE(prefix.isEmpty());
    parser.getNamespaceName(u"xmlns:tns", prefix);
    EXPECT_EQ(utf8(prefix), "tns");
}

TEST(WsdlNames, DeclarationsAreFoundOnTheNodeAndUpwards) {
    CWsdlParser parser;
    parser.Parse(bytesOf(kDefinitions));
    // These raw pointers are taken from short-lived references; the parser's tree keeps the nodes
    // alive, so the parser must outlast them. Child indexes count elements here: the spaces before
    // child in the document do not take index 0.
    kestrel::iNode* service = parser.findNode(parser.root.get(), u"service", true).get();
    kestrel::iNode* child = service->getChildAt(0);
    kestrel::iNode* leaf = child->getChildAt(0);
    kestrel::iNode* other = service->getChildAt(1);

    // Unlike findNodes, findNodeNamespaces replaces what the array held: the stale entry is gone
    // and two declarations remain.
    kestrel::Array<NS> declared;
    declared.add(NS(u"stale"));
    parser.findNodeNamespaces(other, declared);
    ASSERT_EQ(declared.getSize(), 2u);
    EXPECT_EQ(utf8(declared[0].name) + "=" + utf8(declared[0].url), "p=urn:p");
    EXPECT_EQ(utf8(declared[1].name) + "=" + utf8(declared[1].url), "=urn:late")
        << "a default declaration after a prefixed one has an empty name";
    parser.findNodeNamespaces(nullptr, declared);
    EXPECT_EQ(declared.getSize(), 2u) << "no node leaves the array alone";

    struct Row {
        kestrel::iNode* from;
        const char16_t* prefix;
        const char* expected;
        const char* proves;
    };
    const Row rows[] = {
        {leaf, nullptr, "urn:near", "an absent prefix: the nearest default declaration"},
        {leaf, u"tns", "urn:inner", "the nearest declaration of the prefix"},
        {leaf, u"TNS", "urn:inner", "the prefix compared without case of A-Z"},
        {service, u"xsd", "www.w3.org/2001/XMLSchema", "found on the root"},
        {leaf, u"nope", "(not found)", "declared nowhere"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        NS found(u"untouched");
        const bool ok = parser.FindDefiningNamespace(row.from, row.prefix, found);
        EXPECT_EQ(ok ? utf8(found.url) : std::string("(not found)"), row.expected);
        if (!ok) {
            EXPECT_EQ(utf8(found.name), "untouched");
        }
    }

    NS found;
    EXPECT_TRUE(parser.FindNamespaceInDefinitions(u"tns", found));
    EXPECT_EQ(utf8(found.name) + " " + utf8(found.protocol) + utf8(found.url), "tns https://t.example/")
        << "only the root counts";
    EXPECT_FALSE(parser.FindNamespaceInDefinitions(u"p", found));

    // The search climbs from leaf through child and service, none of which has a targetNamespace,
    // to the root's "urn:t". A null start node gives false.
    EXPECT_TRUE(parser.findTargetNamespace(leaf, found));
    EXPECT_EQ(utf8(found.url), "urn:t");
    EXPECT_FALSE(parser.findTargetNamespace(nullptr, found));
}

}  // namespace
