// Path queries over data-node trees: one result (QueryResult), one parsed step (XMLQueryTest), one
// query (XMLQuery) and a list of queries whose results are merged (XMLQueryList).
//
// A query such as /order/item[@id='7']/@price selects nodes, properties of nodes or metadata items
// of nodes and properties, and can create what it does not find. The simple mode parses and
// evaluates the query here; the full XPath mode hands the text to the XPath evaluation of a data
// node and gets only nodes back.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"

// One result of a query: a node, a property of a node, or a metadata item. The result holds a
// counted reference on its node; the property and the item belong to the node's collections.
class QueryResult {
public:
    enum ResultType : std::int32_t { ResultNone = 0, ResultNode = 1, ResultProperty = 2, ResultMetadata = 3 };

    QueryResult() = default;
    QueryResult(ResultType type, kestrel::iNode* node, kestrel::iProperty* property, kestrel::iProperty* metadata,
                unsigned queryIndex);

    ResultType getType() const { return m_type; }
    void setType(ResultType type) { m_type = type; }
    // The node found, or the node that owns the property.
    kestrel::iNode* getNode() const { return m_node.get(); }
    // The property found, or the property (or metadata entry of the node) whose metadata holds the
    // item; null for a node result.
    kestrel::iProperty* getProperty() const { return m_property; }
    kestrel::iProperty* getMetadata() const { return m_metadata; }
    unsigned getQueryIndex() const { return m_queryIndex; }

private:
    ResultType m_type = ResultNone;
    kestrel::Ptr<kestrel::iNode> m_node;
    kestrel::iProperty* m_property = nullptr;
    kestrel::iProperty* m_metadata = nullptr;
    unsigned m_queryIndex = 0;
};

// A result slot that leaves use lets its node go.
void resetSlot(QueryResult& slot);

// The options of executeQuery, a bit set.
enum SimpleQueryFlags : unsigned {
    SimpleQueryNone = 0,
    // Missing elements, properties and metadata items along the path are created.
    SimpleQueryCreate = 1,
    // The first step of an absolute query need not match the start node's name: when its
    // predicates hold, the start node takes the step's name.
    SimpleQueryRenameRoot = 2,
    // Evaluation stops at the first result (per query in a list).
    SimpleQueryFirstOnly = 4
};

// One step of a simple query: the name test, its kind and its predicates.
class XMLQueryTest {
public:
    // One bracketed predicate of a step.
    class XMLPredicate {
    public:
        enum Operator : int {
            OperatorExists = 1,
            OperatorIndex = 2,
            OperatorEqual = 3,
            OperatorLess = 4,
            OperatorLessOrEqual = 5,
            OperatorNotEqual = 6,
            OperatorGreater = 7,
            OperatorGreaterOrEqual = 8
        };
        enum OperandKind : int { OperandConstant = 0, OperandProperty = 1, OperandChild = 2, OperandFunction = 3 };
        enum Function : int { FunctionNone = 0, FunctionPosition = 1, FunctionLast = 2 };

        // The left operand read for the node under the step's test; false when the named property or
        // child element does not exist.
        bool getA(const XMLQueryTest& test, const kestrel::iNode* node, int& value) const;
        bool getA(const XMLQueryTest& test, const kestrel::iNode* node, double& value) const;
        bool getA(const XMLQueryTest& test, const kestrel::iNode* node, kestrel::WideString& value) const;

        int m_operator = OperatorExists;
        // The property or child name, the function text, or the constant index.
        kestrel::WideString m_left;
        int m_kind = OperandChild;
        int m_function = FunctionNone;
        kestrel::WideString m_right;
        // The right operand as a number, for < <= > >=.
        double m_number = 0.0;

    private:
        // The value of a property or child operand; null when it does not exist.
        const kestrel::Value* findOperandValue(const kestrel::iNode* node) const;
        // The value of a function operand.
        int functionValue(const XMLQueryTest& test, const kestrel::iNode* node) const;
    };

    // Parses one step; descendant marks it as applying to every descendant too.
    void setItem(const char16_t* step, bool descendant, const char16_t* prefix);
    void addPredicate(const char16_t* text, const char16_t* prefix);
    // Name test and predicates; with rename a name mismatch renames the node instead of failing.
    bool checkElement(kestrel::iNode* node, bool rename) const;
    bool checkPredicate(const XMLPredicate& predicate, const kestrel::iNode* node) const;
    // created: the child made under parent for this step, or null when the step cannot create one.
    void createIfPossible(kestrel::Ptr<kestrel::iNode>& created, kestrel::iNode* parent) const;
    // The text after the last closing "]" of a step with predicates; a step without "[" leaves it as
    // it was.
    const kestrel::WideString& getItem() const { return m_remainder; }
    bool isDescendantQuery() const { return m_descendant; }
    void clear();

    // The name test of the step: the name, or every node under a wildcard.
    bool passesNameTest(const kestrel::iNode* node) const;

    const kestrel::WideString& getName() const { return m_name; }
    bool isWildcard() const { return m_wildcard; }
    bool isMetadata() const { return m_metadata; }
    bool isAttribute() const { return m_attribute; }
    bool isParent() const { return m_parent; }
    bool isSelf() const { return m_self; }
    const kestrel::Array<XMLPredicate>& getPredicates() const { return m_predicates; }

private:
    bool checkIndex(const XMLPredicate& predicate, const kestrel::iNode* node) const;
    // Whether the step names enough to create its element; lastIndexPredicate: the position of the
    // last index predicate, or -1.
    bool canCreate(int& lastIndexPredicate) const;
    void appendNewChild(kestrel::Ptr<kestrel::iNode>& created, kestrel::iNode* parent) const;

    kestrel::WideString m_remainder;
    bool m_descendant = false;
    kestrel::WideString m_name;
    bool m_wildcard = false;
    bool m_metadata = false;
    bool m_attribute = false;
    bool m_parent = false;
    bool m_self = false;
    kestrel::Array<XMLPredicate> m_predicates;
    kestrel::WideString m_operand;
};

void resetSlot(XMLQueryTest::XMLPredicate& slot);
void resetSlot(XMLQueryTest& slot);

// One query over a node tree, in the simple or the full XPath mode.
class XMLQuery {
public:
    enum QueryType : std::int32_t { QueryTypeElement = 0, QueryTypeAttribute = 1, QueryTypeUnset = 2 };

    XMLQuery() = default;
    // Copies every field; the scratch nodes of the full XPath mode are shared.
    XMLQuery(const XMLQuery& other) = default;
    // Always fails with "Cannot copy class XMLQuery".
    XMLQuery& operator=(const XMLQuery& other);
    ~XMLQuery();

    void setQuery(const char16_t* query, const char16_t* separator, const char16_t* prefix, bool simple);
    // queries must hold exactly one text.
    void setQueries(const kestrel::Array<kestrel::WideString>& queries, const char16_t* separator,
                    const char16_t* prefix, bool simple);
    // Empties results, then evaluates the query from start with the SimpleQueryFlags bits of flags.
    void executeQuery(kestrel::iNode* start, unsigned flags, kestrel::Array<QueryResult>& results);
    // Applies the tests from testIndex on to node, appending to results.
    void executeQueryInternal(kestrel::iNode* node, bool create, bool renameRoot, bool firstOnly, unsigned testIndex,
                              kestrel::Array<QueryResult>& results);

    QueryType getQueryType() const { return m_type; }
    bool checkQueryType(QueryType type) const { return m_type == type; }
    void setQueryIndex(unsigned index) { m_queryIndex = index; }
    unsigned getQueryIndex() const { return m_queryIndex; }
    const kestrel::WideString& getQueryText() const { return m_query; }
    bool isSimple() const { return m_simple; }
    // Whether the first test is "." or "..".
    bool isRelative() const;

    // These three always use "/" and "@".
    static bool isAttributeQuery(const char16_t* query);
    static bool makeIntoAttributeQuery(kestrel::WideString& query);
    static bool makeIntoElementQuery(kestrel::WideString& query);

private:
    void evaluate(kestrel::iNode* node, bool create, bool renameRoot, bool firstOnly, unsigned testIndex,
                  kestrel::Array<QueryResult>& results, unsigned depth);
    void evaluateMetadataTest(kestrel::iNode* node, bool create, bool firstOnly, unsigned testIndex,
                              kestrel::Array<QueryResult>& results);
    void evaluateAttributeTest(kestrel::iNode* node, bool create, bool firstOnly, unsigned testIndex,
                               kestrel::Array<QueryResult>& results);
    void evaluateElementTest(kestrel::iNode* node, bool create, bool renameRoot, bool firstOnly, unsigned testIndex,
                             kestrel::Array<QueryResult>& results, unsigned depth);
    // The same test on the first children of node, and below them.
    void evaluateDescendants(kestrel::iNode* node, std::uint32_t children, bool create, bool firstOnly,
                             unsigned testIndex, kestrel::Array<QueryResult>& results, unsigned depth);
    void matchedProperty(kestrel::iProperty* property, kestrel::iNode* node, bool create, bool firstOnly,
                         unsigned testIndex, kestrel::Array<QueryResult>& results);
    void matchMetadata(kestrel::iProperty* property, kestrel::iNode* node, bool create, bool firstOnly,
                       const XMLQueryTest& test, kestrel::Array<QueryResult>& results);
    void executeXPath(kestrel::iNode* node, kestrel::Array<QueryResult>& results);
    void buildTests(const char16_t* separator, const char16_t* prefix);

    bool m_simple = true;
    QueryType m_type = QueryTypeUnset;
    kestrel::WideString m_query;
    unsigned m_queryIndex = 0;
    kestrel::Array<kestrel::WideString> m_steps;
    kestrel::Array<XMLQueryTest> m_tests;
    kestrel::Ptr<kestrel::iNode> m_scratchRoot;
    kestrel::Ptr<kestrel::iNode> m_placeholder;
};

// Several queries over one tree, their results merged without duplicates.
class XMLQueryList {
public:
    XMLQueryList() = default;
    // Copying or assigning fails with "Cannot copy class XMLQuery" when the source holds a query.
    XMLQueryList(const XMLQueryList& other);
    XMLQueryList& operator=(const XMLQueryList& other);
    ~XMLQueryList();

    // The list becomes this one query, with index 0.
    void setQuery(const char16_t* query, const char16_t* separator, const char16_t* prefix, bool simple);
    // One query per text, in order, each numbered by its position.
    void setQueries(const kestrel::Array<kestrel::WideString>& queries, const char16_t* separator,
                    const char16_t* prefix, bool simple);
    void executeQuery(kestrel::iNode* start, unsigned flags, kestrel::Array<QueryResult>& results);
    // True when every query has the type (true for an empty list).
    bool checkQueryType(XMLQuery::QueryType type) const;
    bool isRelative() const;
    const XMLQuery& getQuery(unsigned index) const;
    unsigned getSize() const { return static_cast<unsigned>(m_queries.size()); }
    void clear();

    // The first child of node whose name equals name (A-Z folded), or null.
    static kestrel::iNode* findChild(const kestrel::iNode* node, const char16_t* name);

private:
    // Appends the working results that results does not hold yet.
    void mergeWorking(bool firstOnly, kestrel::Array<QueryResult>& results);
    bool containsNode(const kestrel::Array<QueryResult>& results, const QueryResult& result) const;
    bool containsProperty(const kestrel::Array<QueryResult>& results, const QueryResult& result) const;
    bool containsMetadata(const kestrel::Array<QueryResult>& results, const QueryResult& result) const;

    // A list that grows copy-constructs its queries, which cannot be assigned.
    std::vector<XMLQuery> m_queries;
    kestrel::Array<QueryResult> m_working;
};
