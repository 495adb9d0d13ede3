// CXPathParser: the flags' rewriting, every result kind over a fixture tree, the own-value string
// rule, refusals and errors, and the node queries of data nodes, XMLQuery and the tree utilities
// running through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/ObjPtr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/StringValue.h"
#include "kestrel/TreeUtils.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "Xylem/XPathParser.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/NodeQueryData.h"
#include "zqbaseclient/XmlQuery.h"

namespace {

using kestrel::iNode;
using kestrel::Ptr;
using kestrel::test::narrow;
using kestrel::test::raised;

// Builds small node trees in memory, runs XPath queries over them through CXPathParser and checks
// each form of result: nodes, properties, number, text and boolean. Most tests share the fixture's
// shape and run many queries on one parser, so a query must leave nothing behind that changes the
// next answer. Result nodes become short labels, which lets a table row write its expected set as
// plain strings. The last tests send their queries through a node's own query method, XMLQuery and
// MoveNodes instead of calling the parser.
iNode* addChild(iNode* parent, const char16_t* name, const char16_t* value = nullptr) {
    Ptr<iNode> child(CBaseNode::newInstance());
    child->setName(name);
    // Without a value the node stays null-valued, which label() and the check for a missing text
    // child depend on.
    if (value != nullptr) {
        child->setValue(kestrel::StringValue(value));
    }
    // The local Ptr lets go at the end of this function, so the parent's hold is what keeps the
    // returned raw pointer valid.
    parent->appendChild(child.get());
    return child.get();
}

void define(iNode* node, const char16_t* name, const char16_t* value) {
    node->getProperties()->define(name, kestrel::StringValue(value), 0u);
}

// A molecule with two atoms and a label, beside a schema of four particles as a WSDL reader
// would give it (prefixed names, minOccurs as a property).
struct Fixture {
    // Holds the whole tree; molecule and label are borrowed pointers that last only as long as
    // this one.
    Ptr<iNode> root;
    iNode* molecule;
    iNode* label;
    Fixture() : root(CBaseNode::newInstance()) {
        root->setName(u"Veltrane.data.Document");
        molecule = addChild(root.get(), u"Veltrane.data.Molecule", u"M1");
        define(molecule, u"Name", u"water");
        define(molecule, u"Weight", u"18");
        // The order of adding counts: tests reach the O atom, the H atom and the label as children
        // 0, 1 and 2 of the molecule, and the schema as child 1 of the root.
        define(addChild(molecule, u"Veltrane.data.Atom", u"O"), u"Symbol", u"O");
        define(addChild(molecule, u"Veltrane.data.Atom", u"H"), u"Symbol", u"H");
        label = addChild(molecule, u"Label", u"Water");
        iNode* schema = addChild(root.get(), u"xsd:schema");
        iNode* a = addChild(schema, u"xsd:element");
        define(a, u"name", u"a");
        define(a, u"minOccurs", u"1");
        iNode* b = addChild(schema, u"xsd:element");
        define(b, u"name", u"b");
        define(b, u"minOccurs", u"0");
        // Left without minOccurs on purpose of the query not(@minOccurs), which has to match a
        // missing attribute as well as a value of 1.
        define(addChild(schema, u"xsd:element"), u"name", u"c");
        define(addChild(schema, u"xsd:complexType"), u"name", u"t");
    }
};

// "name" or "name=value", or "name@property" for a node named by its "name" property.
std::string label(const iNode* node) {
    std::string text = narrow(node->getName());
    // The property is looked for before the value, so the molecule reads
    // "Veltrane.data.Molecule@water" and not "=M1". It is defined as "Name" and still found here,
    // so find() ignores case.
    if (node->hasProperties() && node->getProperties()->find(u"name") != nullptr) {
        kestrel::WideString name;
        node->getProperties()->find(u"name")->getValue().getString(name);
        return text + "@" + narrow(name.c_str());
    }
    if (!node->hasNullValue()) {
        kestrel::WideString value;
        node->getValue().getString(value);
        text += "=" + narrow(value.c_str());
    }
    return text;
}

// Keeps the order of the set, so comparing with an expected list checks the order of the result as
// well as its content.
std::vector<std::string> labels(const kestrel::NodeReferenceSet& nodes) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        out.push_back(label(nodes[i]));
    }
    return out;
}

// The parser is given a plain pointer to the tree. Tests declare the tree first, so the parser is
// destroyed before it.
kestrel::ObjPtr<CXPathParser> parserOver(const iNode* root) {
    return kestrel::ObjPtr<CXPathParser>(CXPathParser::newInstance(root));
}

TEST(XPathParser, NodeSetQueriesWithTheirFlags) {
    const Fixture f;
    const kestrel::ObjPtr<CXPathParser> parser = parserOver(f.root.get());
    using Labels = std::vector<std::string>;
    // Flag 1 folds case, flag 2 drops the prefix, and 3 does both: the first row's query then
    // matches as /data.molecule/data.atom. In the particle row, a passes with minOccurs 1 and c by
    // having none, while b fails with 0 and t is no element.
    const struct {
        const char16_t* query;
        std::uint32_t flags;
        Labels expected;
        const char* proves;
    } rows[] = {
        {u"/Veltrane.data.Molecule/VELTRANE.DATA.ATOM", 3, {"Veltrane.data.Atom=O", "Veltrane.data.Atom=H"},
         "default flags: lower-cased and stripped after each /"},
        {u"/data.molecule/label", 3, {"Label=Water"}, "names lose their prefix under flag 2"},
        {u"/Veltrane.data.Molecule/Label", 0, {"Label=Water"}, "no flags: names as they are"},
        {u"/data.molecule", 0, {}, "no flags: the prefix stays on names"},
        {u"/veltrane.data.molecule", 1, {"Veltrane.data.Molecule@water"}, "flag 1 alone keeps the prefix"},
        {u"Veltrane.data.Molecule", 3, {}, "a prefix not behind / stays in the query"},
        {u"/data.molecule[@name=\"water\"]", 3, {"Veltrane.data.Molecule@water"}, "attribute names are lower-cased"},
        {u"/data.molecule[@name=\"WATER\"]", 3, {}, "double-quoted strings keep their case"},
        {u"/data.molecule[@name='WATER']", 3, {"Veltrane.data.Molecule@water"}, "apostrophes do not protect"},
        {u"//*[@symbol='h']", 3, {}, "values are not folded: 'h' is no H"},
        {u"//*[local-name()='element'][@minOccurs>=1 or not(@minOccurs)]", 3,
         {"xsd:element@a", "xsd:element@c"}, "the WSDL schema's required particles"},
        {u"//*[name()='xsd:complextype']", 3, {"xsd:complexType@t"}, "name() keeps the name's prefix"},
        {u"//@symbol", 3, {"Veltrane.data.Atom=O", "Veltrane.data.Atom=H"}, "attributes give their nodes"},
        {u"/data.molecule/label/..", 3, {"Veltrane.data.Molecule@water"}, "the parent axis"},
        {u"/", 3, {"Veltrane.data.Document"}, "the document node is the root"},
    };
    for (const auto& row : rows) {
        kestrel::NodeReferenceSet nodes;
        // Query returns true for the rows that expect nothing too: an empty node set is still a
        // node set, and false is kept for a result of another kind.
        EXPECT_TRUE(parser->Query(row.query, f.root.get(), row.flags, nodes)) << row.proves;
        EXPECT_EQ(labels(nodes), row.expected) << row.proves;
    }
}

TEST(XPathParser, NumberStringAndBooleanResults) {
    const Fixture f;
    const kestrel::ObjPtr<CXPathParser> parser = parserOver(f.root.get());
    const struct {
        const char16_t* query;
        bool isNumber;
        int number;
        bool isText;
        const char* text;
        bool truth;
        const char* proves;
    } rows[] = {
        {u"count(/*)", true, 2, false, "", true, "the root's children are the top elements"},
        {u"count(//*)", true, 9, false, "", true, "every node below the root"},
        {u"number('abc')", true, 0, false, "", false, "NaN gives 0"},
        {u"-7.9", true, -7, false, "", true, "truncated toward zero"},
        {u"1e20", true, 2147483647, false, "", true, "beyond the int range: its end"},
        {u"sum(//@weight) + 0.5", true, 18, false, "", true, "attribute values as numbers"},
        {u"string(/data.molecule/label)", false, -1, true, "Water", true, "a leaf's string is its value"},
        {u"string(/data.molecule)", false, -1, true, "M1", true, "an element's string is its own value only"},
        {u"concat(/data.molecule, '-', /data.molecule/label)", false, -1, true, "M1-Water", true,
         "node-set arguments of the text functions too"},
        {u"string-length(/data.molecule)", true, 2, false, "", true, "and of string-length"},
        {u"string(\"AbC\")", false, -1, true, "AbC", true, "double quotes keep the case"},
        {u"string('AbC')", false, -1, true, "abc", true, "apostrophes do not"},
        {u"//label", false, -1, false, "", true, "a node set is true when it holds a node"},
        {u"//nothing", false, -1, false, "", false, "and false when empty"},
        {u"1 = 2", false, -1, false, "", false, "a boolean result"},
    };
    for (const auto& row : rows) {
        // No row expects 99, so an overload that left the number untouched would show.
        int number = 99;
        EXPECT_EQ(parser->Query(row.query, f.root.get(), 3, number), row.isNumber) << row.proves;
        EXPECT_EQ(number, row.number) << row.proves;
        // The old text must be gone even when the result is not a string, which this start value
        // makes visible.
        kestrel::WideString text(u"stale");
        EXPECT_EQ(parser->Query(row.query, f.root.get(), 3, text), row.isText) << row.proves;
        EXPECT_EQ(narrow(text.c_str()), row.text) << row.proves;
        // Starts as the opposite of the expected answer, so an unwritten result cannot pass.
        bool truth = !row.truth;
        // Any kind of result converts to a boolean, so this overload returns true for every row:
        // NaN gives false, -7.9 and a filled string give true.
        EXPECT_TRUE(parser->Query(row.query, f.root.get(), 3, truth)) << row.proves;
        EXPECT_EQ(truth, row.truth) << row.proves;
    }
}

TEST(XPathParser, AttributeSetsAsPropertiesAndTextsAsTextNodes) {
    const Fixture f;
    const kestrel::ObjPtr<CXPathParser> parser = parserOver(f.root.get());
    kestrel::PropertyReferenceSet properties;
    ASSERT_TRUE(parser->Query(u"//@symbol | /data.molecule", f.root.get(), 3, properties));
    ASSERT_EQ(properties.getSize(), 2u) << "the element is skipped";
    // Pointers are compared, not values: the set must refer to the tree's own property objects.
    EXPECT_EQ(properties[0], f.molecule->getChildAt(0)->getProperties()->find(u"Symbol"));
    EXPECT_EQ(properties[1], f.molecule->getChildAt(1)->getProperties()->find(u"Symbol"));
    // A count is no node set, so the call returns false, and the two properties of the query
    // before must be cleared.
    EXPECT_FALSE(parser->Query(u"count(//@*)", f.root.get(), 3, properties));
    EXPECT_EQ(properties.getSize(), 0u);

    kestrel::NodeReferenceSet nodes;
    ASSERT_TRUE(parser->Query(u"//label/text()", f.root.get(), 3, nodes));
    ASSERT_EQ(nodes.getSize(), 1u);
    // The text node is made for the result: it is named "text", carries the label's value and
    // knows its parent, though the parent does not list it.
    EXPECT_EQ(label(nodes[0]), "text=Water");
    EXPECT_EQ(nodes[0]->findParent(), f.label);
    EXPECT_EQ(f.label->getNumberOfChildren(), 0u) << "the text node is no child of its node";
    EXPECT_FALSE(parser->Query(u"'x'", f.root.get(), 3, nodes));
    EXPECT_EQ(nodes.getSize(), 0u);
}

TEST(XPathParser, RefusalsAndErrors) {
    const Fixture f;
    const kestrel::ObjPtr<CXPathParser> parser = parserOver(f.root.get());
    bool truth = false;
    EXPECT_EQ(raised([&] { parser->Query(u"//*[@a='x' and 1 &gt; 0]", f.root.get(), 3, truth); }),
              "The XPath query processor doesn't support strings with the '&' character.");
    const std::string error = raised([&] { parser->Query(u"//*[", f.root.get(), 3, truth); });
    // rfind with position 0 matches only at the start, so the message has to open with the query
    // and then the error code.
    EXPECT_EQ(error.rfind("Error in XPath processing query: //*[\nError code: ", 0), 0u) << error;
    // The first line ends at index 37 (33 characters of message and 4 of query), so a search from
    // 40 demands a second line break, after the code.
    EXPECT_NE(error.find('\n', 40), std::string::npos) << error;
    const std::string unknown = raised([&] { parser->Query(u"nothere(1)", f.root.get(), 3, truth); });
    // Searched for anywhere in the text, because messages of the failed query before may stand in
    // front of it.
    EXPECT_NE(unknown.find("Error in XPath processing query: nothere(1)"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("Invalid expression\n"), std::string::npos) << "texts collected so far stay: " << unknown;

    // A prefix that is declared may be used; one that is not fails.
    EXPECT_NE(raised([&] { parser->Query(u"count(//q:x)", f.root.get(), 3, truth); }), "");
    kestrel::Array<kestrel::WideString> prefixes;
    kestrel::Array<kestrel::WideString> uris;
    prefixes.add(kestrel::WideString(u"q"));
    // One prefix with an empty URI list leaves q undeclared, so the same query has to fail again.
    parser->AddNamespaceDeclaration(prefixes, uris);
    EXPECT_NE(raised([&] { parser->Query(u"count(//q:x)", f.root.get(), 3, truth); }), "")
        << "two prefixes and one URI declare nothing";
    uris.add(kestrel::WideString(u"urn:q"));
    parser->AddNamespaceDeclaration(prefixes, uris);
    int count = -1;
    // With q bound the query compiles and succeeds, but q:x asks for the URI urn:q, which no node
    // has, hence 0.
    EXPECT_TRUE(parser->Query(u"count(//q:x)", f.root.get(), 3, count));
    EXPECT_EQ(count, 0) << "nodes have no namespace URI";
}

TEST(XPathParser, RecordsAndNames) {
    const Fixture f;
    const kestrel::ObjPtr<CXPathParser> parser = parserOver(f.root.get());
    int count = 0;
    // A null context node is accepted. The record calls below are made after this query, and the
    // names they return are folded and stripped as its flags 3 ask.
    ASSERT_TRUE(parser->Query(u"count(/*)", nullptr, 3, count));
    EXPECT_EQ(parser->GetQueryDataStruct(f.root.get())->getNodeType(), cqnNodeQueryData::DocumentNode);
    EXPECT_EQ(parser->GetOwnerDocument()->getNode(), f.root.get());

    const iNode* atom = f.molecule->getChildAt(0);
    EXPECT_EQ(std::string(parser->GetNodeName(atom).c_str()), "data.atom");
    EXPECT_EQ(std::string(parser->GetNodeNameLocal(f.root->getChildAt(1)).c_str()), "schema");
    // The node's value is its property "text-content", attribute 0.
    EXPECT_EQ(parser->GetAttributeAt(atom, 2), nullptr) << "two properties: no attribute 2";
    // Attribute 0 is taken by the node's value, so the atom's first real property, Symbol, is
    // attribute 1.
    cqnNodeQueryData* symbol = parser->GetAttributeAt(atom, 1);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(std::string(parser->GetAttrNsName(symbol).c_str()), "symbol");
    EXPECT_EQ(std::string(parser->GetAttrNsValueAsString(symbol).c_str()), "O");
    // The second argument picks the direction: false looks before the node, true after it.
    EXPECT_EQ(parser->GetSibling(atom, false), nullptr) << "no sibling before the first child";
    EXPECT_EQ(parser->GetSibling(f.label, true), nullptr) << "none after the last";
    EXPECT_EQ(parser->GetSibling(atom, true)->getNode(), f.molecule->getChildAt(1));
    EXPECT_EQ(parser->GetNodeChildAt(f.molecule, 2)->getNode(), f.label);
    // The label has no children of its own, so index 0 already falls on the text node made from
    // its value.
    cqnNodeQueryData* text = parser->GetNodeChildAt(f.label, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getNodeType(), cqnNodeQueryData::TextNode);
    EXPECT_EQ(text->getNode()->findParent(), f.label);
    // The schema has four children and no value, so an index past them gives null.
    EXPECT_EQ(parser->GetNodeChildAt(f.root->getChildAt(1), 9), nullptr) << "no value, no text";

    // The ObjPtr would release the copy if clone() did return one.
    EXPECT_EQ(raised([&] { kestrel::ObjPtr<kestrel::Object> copy(parser->clone()); }), "Unable to Clone CXPathParser");
}

TEST(XPathParser, DeepTreesAreMirroredWithoutRecursion) {
    Ptr<iNode> root(CBaseNode::newInstance());
    iNode* node = root.get();
    // 20000 levels, deep enough that a walk calling itself once per level would risk the stack.
    for (int i = 0; i < 20000; ++i) {
        node = addChild(node, u"n");
    }
    node->setValue(kestrel::StringValue(u"bottom"));
    const kestrel::ObjPtr<CXPathParser> parser = parserOver(root.get());
    int count = 0;
    EXPECT_TRUE(parser->Query(u"count(//n)", root.get(), 3, count));
    EXPECT_EQ(count, 20000);
    kestrel::WideString text;
    // Picks the one n without an n child, which is the bottom node and the only one with a value.
    EXPECT_TRUE(parser->Query(u"string(//n[not(n)])", root.get(), 3, text));
    EXPECT_EQ(narrow(text.c_str()), "bottom");
    // Taken apart from the bottom, so that no release recurses through the whole chain.
    while (node != root.get()) {
        // The parent is fetched first, since removing the child may destroy the node that is asked
        // for it.
        iNode* parent = node->findParent();
        parent->removeChildAt(0);
        node = parent;
    }
}

// ---- The node queries that run through the parser

TEST(XPathParserUsers, DataNodeQueriesFindTheParserByItsTag) {
    const Fixture f;
    int count = 0;
    EXPECT_TRUE(f.root->query(u"count(/*)", 3, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(f.molecule->query(u"count(/*)", 3, count)) << "a node is the document of its own queries";
    // Counted from the molecule: two atoms and the label. Counted from the root it was 2, the
    // molecule and the schema.
    EXPECT_EQ(count, 3);
    kestrel::PropertyReferenceSet properties;
    EXPECT_TRUE(f.molecule->query(u"//@symbol", 3, properties));
    EXPECT_EQ(properties.getSize(), 2u);
    kestrel::WideString text;
    EXPECT_TRUE(f.root->query(u"string(//LABEL)", 3, text));
    EXPECT_EQ(narrow(text.c_str()), "Water");

    // The tree is read afresh by every query.
    addChild(f.root.get(), u"late");
    // The same root gave 2 above, so 3 shows that no earlier reading of the tree is reused.
    EXPECT_TRUE(f.root->query(u"count(/*)", 3, count));
    EXPECT_EQ(count, 3);
}

TEST(XPathParserUsers, XmlQueryAndTreeUtilitiesInFullXPathMode) {
    const Fixture f;
    XMLQuery query;
    // Here the path starts with the root's own name, unlike the parser queries above, where "/"
    // already is the root. The label has no symbol and drops out.
    query.setQuery(u"/data.document/data.molecule/*[@symbol]", u"/", u"@", false);
    kestrel::Array<QueryResult> results;
    query.executeQuery(f.root.get(), SimpleQueryNone, results);
    ASSERT_EQ(results.getSize(), 2u);
    EXPECT_EQ(label(results[1].getNode()), "Veltrane.data.Atom=H");

    Ptr<iNode> root(CBaseNode::newInstance());
    iNode* from = addChild(root.get(), u"from");
    addChild(from, u"x");
    addChild(from, u"y");
    iNode* to = addChild(root.get(), u"to");
    // The tree utilities query without flags: names as they are.
    kestrel::util::tree::MoveNodes(root.get(), u"/from/*", u"/to", false, false);
    EXPECT_EQ(from->getNumberOfChildren(), 0u);
    ASSERT_EQ(to->getNumberOfChildren(), 2u);
    // The moved nodes keep their order, x before y.
    EXPECT_EQ(narrow(to->getChildAt(1)->getName()), "y");
}

}  // namespace
