// Path queries over node trees: step and predicate parsing, evaluation, creation, lists and the
// full XPath mode's hand-over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrel/StringValue.h"
#include "kestrel/TreeUtils.h"
#include "kestrel/iXML.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/XmlQuery.h"
#include "zqbaseclientTestSupport/XPathDouble.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::addTreeChild;
using zqtest::newTreeNode;
using kestrel::iNode;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using Predicate = XMLQueryTest::XMLPredicate;
constexpr int kNone = Predicate::FunctionNone;

void setText(iNode* node, const char16_t* name, const char16_t* text) {
    node->getProperties()->define(name, text, 0);
}

// A node as its path of names, each below the root with its position among all its siblings:
// "a/b#2" is the third child of a, named b.
std::string label(const iNode* node) {
    const iNode* parent = node->findParent();
    if (parent == nullptr) {
        return narrow(node->getName());
    }
    return label(parent) + "/" + narrow(node->getName()) + "#" + std::to_string(parent->getChildIndex(node));
}

std::string label(const QueryResult& result) {
    std::string text = label(result.getNode());
    if (result.getType() != QueryResult::ResultNode) {
        text += "/@" + narrow(result.getProperty()->getName());
    }
    if (result.getType() == QueryResult::ResultMetadata) {
        text += "/@@" + narrow(result.getMetadata()->getName());
    }
    return text;
}

std::vector<std::string> labels(const kestrel::Array<QueryResult>& results) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < results.getSize(); ++i) {
        out.push_back(label(results[i]));
    }
    return out;
}

// A tree as text: name, {properties} and (children); a property without value shows its name.
std::string treeText(const iNode* node) {
    std::string text = narrow(node->getName());
    const kestrel::iPropertyCollection* properties = node->getProperties();
    if (properties != nullptr && properties->getSize() > 0) {
        text += "{";
        for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
            const kestrel::iProperty* property = properties->get(i);
            text += (i > 0 ? "," : "") + narrow(property->getName());
            if (!property->hasNullValue()) {
                WideString value;
                property->getValue().getString(value);
                text += "=" + narrow(value.c_str());
            }
        }
        text += "}";
    }
    if (node->getNumberOfChildren() > 0) {
        text += "(";
        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
            text += (i > 0 ? "," : "") + treeText(node->getChildAt(i));
        }
        text += ")";
    }
    return text;
}

std::vector<std::string> run(iNode* start, const char16_t* query, unsigned flags = SimpleQueryNone) {
    XMLQuery parsed;
    parsed.setQuery(query, u"/", u"@", true);
    kestrel::Array<QueryResult> results;
    parsed.executeQuery(start, flags, results);
    return labels(results);
}

using kestrel::test::raised;

using Labels = std::vector<std::string>;

// ---- Parsing of steps and predicates

TEST(XmlQueryStep, StepsSetTheirKindFromPrefixAndForm) {
    struct Case {
        const char16_t* step;
        const char* name;
        bool attribute, metadata, wildcard, parent, self;
        const char* remainder;
    } cases[] = {
        {u"item", "item", false, false, false, false, false, ""},       // plain element test
        {u"*", "*", false, false, true, false, false, ""},              // element wildcard
        {u"@price", "price", true, false, false, false, false, ""},     // attribute: prefix once
        {u"@*", "*", true, false, true, false, false, ""},              // every property
        {u"@@m", "m", true, true, false, false, false, ""},             // metadata carries both flags
        {u"..", "..", false, false, false, true, false, ""},            // parent
        {u".", ".", false, false, false, false, true, ""},              // self
        {u"b[1]tail", "b", false, false, false, false, false, "tail"},  // text after the last ] stays
        {u"b[1][@k='v']", "b", false, false, false, false, false, ""},  // several predicates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.step));
        XMLQueryTest test;
        test.setItem(c.step, false, u"@");
        EXPECT_EQ(narrow(test.getName().c_str()), c.name);
        EXPECT_EQ(test.isAttribute(), c.attribute);
        EXPECT_EQ(test.isMetadata(), c.metadata);
        EXPECT_EQ(test.isWildcard(), c.wildcard);
        EXPECT_EQ(test.isParent(), c.parent);
        EXPECT_EQ(test.isSelf(), c.self);
        EXPECT_EQ(narrow(test.getItem().c_str()), c.remainder);
    }
}

TEST(XmlQueryStep, PredicatesParseIntoOperatorOperandsAndNumber) {
    struct Case {
        const char16_t* step;
        int op, kind, function;
        const char* left;
        const char* right;
        double number;
    } cases[] = {
        // an integer is an index
        {u"b[2]", Predicate::OperatorIndex, Predicate::OperandConstant, kNone, "2", "", 0},
        // a property operand; one quote each side goes, spaces around the operands too
        {u"b[ @id = '7' ]", Predicate::OperatorEqual, Predicate::OperandProperty, kNone, "id", "7", 0},
        // double quotes stay; a lone quote at one end goes on its own
        {u"b[@k=\"v\"]", Predicate::OperatorEqual, Predicate::OperandProperty, kNone, "k", "\"v\"", 0},
        {u"b[@k='v'']", Predicate::OperatorEqual, Predicate::OperandProperty, kNone, "k", "v'", 0},
        // a child operand, compared as a number
        {u"b[price>=10.5]", Predicate::OperatorGreaterOrEqual, Predicate::OperandChild, kNone, "price",
         "10.5", 10.5},
        {u"b[price<3]", Predicate::OperatorLess, Predicate::OperandChild, kNone, "price", "3", 3},
        {u"b[price<= 3]", Predicate::OperatorLessOrEqual, Predicate::OperandChild, kNone, "price", "3",
         3},
        {u"b[price>3]", Predicate::OperatorGreater, Predicate::OperandChild, kNone, "price", "3", 3},
        {u"b[x != 'a b']", Predicate::OperatorNotEqual, Predicate::OperandChild, kNone, "x", "a b", 0},
        // functions alone are indexes; their names are read without regard to case
        {u"b[last()]", Predicate::OperatorIndex, Predicate::OperandFunction, Predicate::FunctionLast, "last()", "", 0},
        {u"b[POSITION()]", Predicate::OperatorIndex, Predicate::OperandFunction, Predicate::FunctionPosition,
         "POSITION()", "", 0},
        {u"b[position()<2]", Predicate::OperatorLess, Predicate::OperandFunction, Predicate::FunctionPosition,
         "position()", "2", 2},
        // no operator, or one at the very start: an existence test of the whole text
        {u"b[c]", Predicate::OperatorExists, Predicate::OperandChild, kNone, "c", "", 0},
        {u"b[=x]", Predicate::OperatorExists, Predicate::OperandChild, kNone, "=x", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.step));
        XMLQueryTest test;
        test.setItem(c.step, false, u"@");
        ASSERT_EQ(test.getPredicates().getSize(), 1u);
        const Predicate& p = test.getPredicates()[0];
        EXPECT_EQ(p.m_operator, c.op);
        EXPECT_EQ(p.m_kind, c.kind);
        EXPECT_EQ(p.m_function, c.function);
        EXPECT_EQ(narrow(p.m_left.c_str()), c.left);
        EXPECT_EQ(narrow(p.m_right.c_str()), c.right);
        EXPECT_DOUBLE_EQ(p.m_number, c.number);
    }
}

TEST(XmlQuery, MalformedQueriesFailWhenSet) {
    struct Case {
        const char16_t* query;
        const char* message;
    } cases[] = {
        {u"a/b", "Queries must begin with /, //, \".\", or \"..\", found: a/b"},
        {u"/a/b[1", "Found opening [, but no closing"},
        {u"/a/b[foo()]", "Unimplemented function foo()"},
        {u"/a/b[x!3]", "Found ! but no =: x!3"},
        {u"/a/b[child::c]", "Axis not supported yet: child::c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.query));
        XMLQuery query;
        EXPECT_EQ(raised([&] { query.setQuery(c.query, u"/", u"@", true); }), c.message);
    }
}

TEST(XmlQuery, EmptyQueryTextIsAnIndexError) {
    XMLQuery simple;
    EXPECT_THROW(simple.setQuery(u"", u"/", u"", true), kestrel::InvalidIndexException);
    XMLQuery full;
    EXPECT_THROW(full.setQuery(u"", u"/", u"@", false), kestrel::InvalidIndexException);
    // The full mode without a prefix has nothing to check.
    XMLQuery fullNoPrefix;
    EXPECT_NO_THROW(fullNoPrefix.setQuery(u"", u"/", u"", false));
}

TEST(XmlQuery, TypeAndRelativityFollowTheSteps) {
    struct Case {
        const char16_t* query;
        XMLQuery::QueryType type;
        bool relative;
    } cases[] = {
        {u"/a/b", XMLQuery::QueryTypeElement, false},
        {u"/a/@b", XMLQuery::QueryTypeAttribute, false},
        {u"./b", XMLQuery::QueryTypeElement, true},
        {u"../@b", XMLQuery::QueryTypeAttribute, true},
        {u"//b", XMLQuery::QueryTypeElement, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.query));
        XMLQuery query;
        query.setQuery(c.query, u"/", u"@", true);
        EXPECT_EQ(query.getQueryType(), c.type);
        EXPECT_TRUE(query.checkQueryType(c.type));
        EXPECT_EQ(query.isRelative(), c.relative);
    }
    XMLQuery unset;
    EXPECT_EQ(unset.getQueryType(), XMLQuery::QueryTypeUnset);
    EXPECT_FALSE(unset.isRelative());
    // Steps but no tests: the root query "/" and the full XPath mode.
    XMLQuery root;
    root.setQuery(u"/", u"/", u"@", true);
    EXPECT_THROW(root.isRelative(), kestrel::InvalidIndexException);
    XMLQuery full;
    full.setQuery(u"/a", u"/", u"@", false);
    EXPECT_THROW(full.isRelative(), kestrel::InvalidIndexException);
}

TEST(XmlQuery, AttributeAndElementFormsOfQueryTexts) {
    struct Case {
        const char16_t* text;
        bool isAttribute;
        const char* asAttribute;  // after makeIntoAttributeQuery
        const char* asElement;    // after makeIntoElementQuery
    } cases[] = {
        {u"/a/b", false, "/a/@b", "/a/b"},
        {u"/a/@b", true, "/a/@b", "/a/b"},
        {u"/a/", false, "/a/", "/a/"},  // nothing after the last "/"
        {u"b", false, "b", "b"},        // no "/"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        EXPECT_EQ(XMLQuery::isAttributeQuery(c.text), c.isAttribute);
        WideString attribute(c.text);
        EXPECT_EQ(XMLQuery::makeIntoAttributeQuery(attribute), narrow(c.text) != c.asAttribute);
        EXPECT_EQ(narrow(attribute.c_str()), c.asAttribute);
        WideString element(c.text);
        EXPECT_EQ(XMLQuery::makeIntoElementQuery(element), narrow(c.text) != c.asElement);
        EXPECT_EQ(narrow(element.c_str()), c.asElement);
    }
}

// ---- Evaluation

// a{x,y,value}( b{id=7}(price=12), c, b{id=8}(b) ), with metadata m and n on x.
class XmlQueryTree : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = newTreeNode(u"a");
        m_root->setValue(kestrel::StringValue(u"root text"));
        setText(m_root.get(), u"x", u"1");
        setText(m_root.get(), u"y", u"2");
        kestrel::iPropertyCollection* items = m_root->getProperties()->find(u"x")->getInfo()->getMetaData();
        items->define(u"m", u"first", 0);
        items->define(u"n", u"second", 0);
        iNode* b1 = addTreeChild(m_root.get(), u"b");
        setText(b1, u"id", u"7");
        addTreeChild(b1, u"price")->setValue(kestrel::StringValue(u"12"));
        addTreeChild(m_root.get(), u"c");
        m_b2 = addTreeChild(m_root.get(), u"b");
        setText(m_b2, u"id", u"8");
        addTreeChild(m_b2, u"b");
    }

    Ptr<iNode> m_root;
    iNode* m_b2 = nullptr;
};

TEST_F(XmlQueryTree, QueriesSelectNodesPropertiesAndMetadata) {
    struct Case {
        const char16_t* query;
        Labels expected;
    } cases[] = {
        {u"/", {"a"}},                                   // no tests: the start node itself
        {u"/A", {"a"}},                                  // names fold A-Z
        {u"/other", {}},
        {u"/a/b", {"a/b#0", "a/b#2"}},
        {u"/a/b[2]", {"a/b#2"}},                         // the second b is the third child
        {u"/a/*[2]", {"a/c#1"}},                         // under * every child counts
        {u"/a/b[last()]", {"a/b#2"}},
        {u"/a/b[position()<2]", {"a/b#0"}},
        {u"/a/b[@id='7']", {"a/b#0"}},
        {u"/a/b[@id=7]", {"a/b#0"}},
        {u"/a/b[@id=07]", {}},                           // texts compare exactly
        {u"/a/b[@id!='7']", {"a/b#2"}},
        {u"/a/b[@missing!='7']", {}},                    // a missing operand makes any comparison false
        {u"/a/b[price>10]", {"a/b#0"}},                  // the child's value as a number
        {u"/a/b[price>12]", {}},
        {u"/a/b[price]", {"a/b#0"}},
        {u"/a/b[9]", {}},
        {u"/a/@*", {"a/@x", "a/@y"}},                    // every property but the value
        {u"/a/@x", {"a/@x"}},
        {u"/a/@x/@@m", {"a/@x/@@m"}},
        {u"/a/@x/@@*", {"a/@x/@@m", "a/@x/@@n"}},
        {u"/a/b/b", {"a/b#2/b#0"}},
        {u"/a/b/..", {"a", "a"}},                        // each b leads back to a
        {u"/a/./c", {"a/c#1"}},
        {u"//b", {"a/b#0", "a/b#2", "a/b#2/b#0"}},       // descendants of the start node
        {u"/a//b", {"a/b#0", "a/b#2", "a/b#2/b#0"}},
        {u"/a//price", {"a/b#0/price#0"}},
        {u"/a/b//@id", {"a/b#0/@id", "a/b#2/@id"}},      // a descendant attribute test
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.query));
        EXPECT_EQ(run(m_root.get(), c.query), c.expected);
    }
}

TEST_F(XmlQueryTree, RelativeQueriesStartAtTheGivenNode) {
    EXPECT_EQ(run(m_b2, u"./b"), Labels({"a/b#2/b#0"}));
    EXPECT_EQ(run(m_b2, u"../c"), Labels({"a/c#1"}));
    EXPECT_EQ(run(m_root.get(), u".."), Labels{});  // the root has no parent
    EXPECT_EQ(run(m_b2, u"//b"), Labels({"a/b#2", "a/b#2/b#0"}));
}

TEST_F(XmlQueryTree, FirstOnlyStopsAtTheFirstResult) {
    EXPECT_EQ(run(m_root.get(), u"//b", SimpleQueryFirstOnly), Labels({"a/b#0"}));
    EXPECT_EQ(run(m_root.get(), u"/a/@*", SimpleQueryFirstOnly), Labels({"a/@x"}));
}

TEST_F(XmlQueryTree, RenameRootGivesTheStartNodeTheStepsName) {
    EXPECT_EQ(run(m_root.get(), u"/order"), Labels{});
    EXPECT_EQ(narrow(m_root->getName()), "a");
    EXPECT_EQ(run(m_root.get(), u"/order/c", SimpleQueryRenameRoot), Labels({"order/c#1"}));
    EXPECT_EQ(narrow(m_root->getName()), "order");
    // The predicates must still hold.
    EXPECT_EQ(run(m_root.get(), u"/other[@x='9']", SimpleQueryRenameRoot), Labels{});
    EXPECT_EQ(narrow(m_root->getName()), "order");
}

TEST_F(XmlQueryTree, TestsAfterPropertiesAndMetadataAreRefused) {
    EXPECT_EQ(raised([&] { run(m_root.get(), u"/a/@x/b"); }), "Property tests can only be followed by metadata items");
    EXPECT_EQ(raised([&] { run(m_root.get(), u"/a/@x/@@m/@@n"); }),
              "Property tests can have at most one metadata item after themselves");
    // Without the property nothing is matched, so nothing is refused, unless it is created.
    EXPECT_EQ(run(m_root.get(), u"/a/@nothing/b"), Labels{});
    EXPECT_EQ(raised([&] { run(m_root.get(), u"/a/@nothing/b", SimpleQueryCreate); }),
              "Property tests can only be followed by metadata items");
    // A metadata test of a node: only a node that has metadata refuses what follows it.
    EXPECT_EQ(run(m_root.get(), u"/a/@@m/b"), Labels{});
    m_root->getInfo()->getMetaData()->define(u"entry", u"e", 0);
    EXPECT_EQ(raised([&] { run(m_root.get(), u"/a/@@m/b"); }), "Cannot have any test after a metadata test");
}

TEST_F(XmlQueryTree, NodeMetadataTestsLookInsideTheNodesMetadataEntries) {
    kestrel::iProperty* entry = m_root->getInfo()->getMetaData()->define(u"entry", u"e", 0);
    entry->getInfo()->getMetaData()->define(u"m", u"inner", 0);
    EXPECT_EQ(run(m_root.get(), u"/a/@@m"), Labels({"a/@entry/@@m"}));
    EXPECT_EQ(run(m_root.get(), u"/a/@@*"), Labels({"a/@entry/@@m"}));
}

// ---- Creation

TEST(XmlQueryCreate, MissingPartsOfThePathAreCreated) {
    struct Case {
        const char16_t* query;
        Labels results;
        const char* tree;  // the tree afterwards, from a(b)
    } cases[] = {
        {u"/a/@x", {"a/@x"}, "a{x}(b)"},                          // a property without value
        {u"/a/c", {"a/c#1"}, "a(b,c)"},
        {u"/a/b", {"a/b#0"}, "a(b)"},                             // found, nothing made
        {u"/a/b[3]", {"a/b#2"}, "a(b,b,b)"},                      // filled up to the index
        {u"/a/b[@k='v']", {"a/b#1"}, "a(b,b{k=v})"},
        {u"/a/b[2][@k='v']", {"a/b#1"}, "a(b,b{k=v})"},
        {u"/a/*", {"a/b#0"}, "a(b)"},
        {u"/a/c/*", {}, "a(b,c)"},                                // a wildcard names nothing to make
        {u"/a/b[c]", {}, "a(b)"},                                 // nor does an existence test
        {u"/a/b/@x/@@m", {"a/b#0/@x/@@m"}, "a(b{x})"},
        {u"/a/c/d/@e", {"a/c#1/d#0/@e"}, "a(b,c(d{e}))"},
        // a descendant step creates where a level lacks the name, but never below what it created
        {u"/a//c", {"a/c#1", "a/b#0/c#0"}, "a(b(c),c)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.query));
        Ptr<iNode> root = newTreeNode(u"a");
        addTreeChild(root.get(), u"b");
        EXPECT_EQ(run(root.get(), c.query, SimpleQueryCreate), c.results);
        EXPECT_EQ(treeText(root.get()), c.tree);
    }
}

TEST(XmlQueryCreate, AnIndexThatExistsLeavesNothingForAPropertyToGoTo) {
    Ptr<iNode> root = newTreeNode(u"a");
    addTreeChild(root.get(), u"b");
    addTreeChild(root.get(), u"b");
    EXPECT_EQ(raised([&] { run(root.get(), u"/a/b[1][@k='v']", SimpleQueryCreate); }),
              "Cannot dereference a NULL pointer");
    EXPECT_EQ(treeText(root.get()), "a(b,b)");
}

// ---- Lists

TEST_F(XmlQueryTree, ListsMergeResultsWithoutDuplicates) {
    kestrel::Array<WideString> texts;
    texts.add(WideString(u"/a/b"));
    texts.add(WideString(u"//b"));
    texts.add(WideString(u"/a/@x"));
    XMLQueryList list;
    list.setQueries(texts, u"/", u"@", true);
    kestrel::Array<QueryResult> results;
    list.executeQuery(m_root.get(), SimpleQueryNone, results);
    EXPECT_EQ(labels(results), Labels({"a/b#0", "a/b#2", "a/b#2/b#0", "a/@x"}));
    std::vector<unsigned> indexes;
    for (std::uint32_t i = 0; i < results.getSize(); ++i) {
        indexes.push_back(results[i].getQueryIndex());
    }
    EXPECT_EQ(indexes, std::vector<unsigned>({0, 0, 1, 2}));

    // At most one new result per query; the next query still runs.
    list.executeQuery(m_root.get(), SimpleQueryFirstOnly, results);
    EXPECT_EQ(labels(results), Labels({"a/b#0", "a/@x"}));

    EXPECT_FALSE(list.checkQueryType(XMLQuery::QueryTypeElement));
    EXPECT_FALSE(list.isRelative());
    EXPECT_EQ(narrow(list.getQuery(1).getQueryText().c_str()), "//b");
    EXPECT_THROW(list.getQuery(3), kestrel::InvalidIndexException);
}

TEST(XmlQueryList, CopiesAreRefusedOnceAQueryIsHeld) {
    XMLQueryList empty;
    XMLQueryList copy(empty);
    EXPECT_TRUE(copy.checkQueryType(XMLQuery::QueryTypeAttribute));  // vacuously, for no queries
    XMLQueryList list;
    list.setQuery(u"/a", u"/", u"@", true);
    EXPECT_EQ(raised([&] { XMLQueryList refused(list); }), "Cannot copy class XMLQuery");
    EXPECT_EQ(raised([&] { copy = list; }), "Cannot copy class XMLQuery");
    XMLQuery query;
    EXPECT_EQ(raised([&] { query = list.getQuery(0); }), "Cannot copy class XMLQuery");
    kestrel::Array<WideString> two;
    two.add(WideString(u"/a"));
    two.add(WideString(u"/b"));
    EXPECT_EQ(raised([&] { query.setQueries(two, u"/", u"@", true); }),
              "Can only set a single query in XMLQuery::setQueries");
}

// ---- The full XPath mode

// The XPath parser is a separate component: without it the query fails, and the start node is
// back in its place among its siblings all the same.
TEST(XmlQueryXPath, StartNodeReturnsToItsPlaceWhenTheQueryFails) {
    Ptr<iNode> root = newTreeNode(u"a");
    addTreeChild(root.get(), u"b");
    iNode* c = addTreeChild(root.get(), u"c");
    addTreeChild(root.get(), u"d");
    XMLQuery query;
    query.setQuery(u"/c", u"/", u"@", false);
    kestrel::Array<QueryResult> results;
    const std::string error = raised([&] { query.executeQuery(c, SimpleQueryNone, results); });
    EXPECT_NE(error.find(kestrel::kXPathParserClassTag), std::string::npos) << error;
    EXPECT_EQ(results.getSize(), 0u);
    EXPECT_EQ(treeText(root.get()), "a(b,c,d)");
    EXPECT_EQ(root->getChildAt(1), c);
    EXPECT_EQ(c->findParent(), root.get());
}

// With the engine present: the start node is the document element of the query, the results are
// the engine's nodes with the query's index, and the node is back in its place afterwards.
TEST(XmlQueryXPath, TheStartNodeIsTheDocumentElementAndGoesBackInPlace) {
    const zqtest::ScopedXPathDouble engine;
    Ptr<iNode> root = newTreeNode(u"a");
    addTreeChild(root.get(), u"b");
    iNode* c = addTreeChild(root.get(), u"c");
    addTreeChild(addTreeChild(c, u"x"), u"y");
    addTreeChild(c, u"x");
    addTreeChild(root.get(), u"d");
    const struct {
        const char16_t* query;
        Labels expected;
        const char* proves;
    } rows[] = {
        {u"/c", {"a/c#1"}, "the start node is the top element, cut off from its parent"},
        {u"/C/X", {"a/c#1/x#0", "a/c#1/x#1"}, "names and query are compared in lower case"},
        {u"//y", {"a/c#1/x#0/y#0"}, "descendants"},
        {u"/c/nothing", {}, "nothing found"},
        {u"/a", {}, "the old parent is out of sight"},
    };
    for (const auto& row : rows) {
        XMLQuery query;
        query.setQuery(row.query, u"/", u"@", false);
        query.setQueryIndex(4);
        kestrel::Array<QueryResult> results;
        query.executeQuery(c, SimpleQueryNone, results);
        EXPECT_EQ(labels(results), row.expected) << row.proves;
        for (std::uint32_t i = 0; i < results.getSize(); ++i) {
            EXPECT_EQ(results[i].getType(), QueryResult::ResultNode);
            EXPECT_EQ(results[i].getQueryIndex(), 4u);
        }
        EXPECT_EQ(treeText(root.get()), "a(b,c(x(y),x),d)") << row.proves;
        EXPECT_EQ(root->getChildAt(1), c) << row.proves;
    }

    // A node without parent, and a list that drops the second finding of a node.
    XMLQueryList list;
    kestrel::Array<WideString> texts;
    texts.add(WideString(u"//x"));
    texts.add(WideString(u"/c/x"));
    list.setQueries(texts, u"/", u"@", false);
    kestrel::Array<QueryResult> results;
    list.executeQuery(c, SimpleQueryNone, results);
    EXPECT_EQ(labels(results), Labels({"a/c#1/x#0", "a/c#1/x#1"}));
    Ptr<iNode> lone = newTreeNode(u"lone");
    list.executeQuery(lone.get(), SimpleQueryNone, results);
    EXPECT_EQ(results.getSize(), 0u);
    EXPECT_EQ(lone->findParent(), nullptr);
}

}  // namespace
