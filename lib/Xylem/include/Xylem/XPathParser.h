// CXPathParser: XPath 1.0 queries over a tree of data nodes, and CXPathTextNode, the node that
// stands for a node's text in query answers.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Class.h"
#include "kestrel/iNode.h"
#include "kestrel/iXML.h"
#include "zqbaseclient/BaseNode.h"

// What a parser holds apart from its flags: records, result buffers, the last query's mirror.
struct XPathParserState;

// How the tree looks to a query: the root given to Init is the document node; every node below
// it is an element named by its name (normalised by the query flags, below), with one attribute
// per property in collection order (named by the property's name, a blank in it written as "_",
// valued by the property's raw value as text) and, when the node has a value with text, one text
// node behind its children. There are no namespace nodes and no namespace URIs: a name with a
// colon has the part before it as prefix and the part after it as local name.
//
// Query flags (each query sets them; 3 after construction):
//   1  names are lower-cased (A-Z only), and so is the query outside double-quoted strings;
//   2  a leading "Veltrane." (any case) is dropped from element names, local names and prefixes,
//      and from the query wherever it directly follows a "/". Attribute names keep it.
//
// The string value of an element is the node's own value as text, as node queries have always
// answered: string(), number(), sum() and the text functions that take a node set read the first
// node's own value. A comparison of an element with a text in a predicate ([x='1']) follows
// standard XPath, which joins the texts of the element and its descendants; for a node without
// children that is its own value too.
//
// The tree is read afresh by every query, so changes between queries are always seen. A query
// holding "&" is refused with "The XPath query processor doesn't support strings with the '&'
// character.". Errors of the query text fail with "Error in XPath processing query: ..." and the
// texts collected from the engine; the collected texts only grow over the parser's life.
//
// kestrel::kXPathParserClassTag, not pooled; clone throws "Unable to Clone CXPathParser". A parser is
// used by one thread at a time (data nodes run their queries under their own lock).
class CXPathParser : public kestrel::iXPathParser {
    KESTREL_CLASS(CXPathParser, kestrel::kNoPool)

    CXPathParser();
    // Parsers are not copied: "Unable to Clone CXPathParser".
    CXPathParser(const CXPathParser& other);
    CXPathParser& operator=(const CXPathParser&) = delete;

    // A parser over the tree of root.
    static CXPathParser* newInstance(const kestrel::iNode* root);

    void SetQueryFlags(int flags) { m_flags = static_cast<std::uint32_t>(flags); }
    int GetQueryFlags() const { return static_cast<int>(m_flags); }

    // ---- kestrel::iXPathParser
    // A new root; namespace declarations are dropped, the records of nodes seen so far stay.
    void Init(const kestrel::iNode* root) override;
    // Text result of the query: true with the text, or false and empty for another kind.
    bool Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags,
               kestrel::WideString& result) override;
    // Number result, truncated toward zero (NaN gives 0, beyond the int range the nearest end):
    // true; -1 and false for another kind.
    bool Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags, int& result) override;
    // The boolean of any result (a node set: whether it holds a node); always true.
    bool Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags, bool& result) override;
    // Node-set result: the nodes in document order (an attribute gives its node, a text a new
    // CXPathTextNode under its node); false, empty, for another kind.
    bool Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags,
               kestrel::NodeReferenceSet& result) override;
    // Node-set result: the properties its attributes stand for (other members are skipped); false,
    // empty, for another kind.
    bool Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags,
               kestrel::PropertyReferenceSet& result) override;
    // Nothing when the arrays differ in length. Prefixes declared here may be used by later queries.
    void AddNamespaceDeclaration(const kestrel::Array<kestrel::WideString>& prefixes,
                                 const kestrel::Array<kestrel::WideString>& namespaces) override;
    // UTF-8 texts, each in a buffer of its own operation that the next call overwrites.
    const kestrel::NarrowString& GetNodeName(const kestrel::iNode* node) override;
    const kestrel::NarrowString& GetNodeNameURI(const kestrel::iNode* node) override;
    const kestrel::NarrowString& GetNodeNameLocal(const kestrel::iNode* node) override;
    const kestrel::NarrowString& GetNodeValueAsString(const kestrel::iNode* node) override;
    // Records of the tree, owned by the parser and kept for its life.
    cqnNodeQueryData* GetSibling(const kestrel::iNode* node, bool next) override;
    cqnNodeQueryData* GetAttributeAt(const kestrel::iNode* node, std::uint32_t index) override;
    cqnNodeQueryData* GetNamespaceAt(const kestrel::iNode*, std::uint32_t) override { return nullptr; }
    const kestrel::NarrowString& GetAttrNsName(cqnNodeQueryData* record) override;
    const kestrel::NarrowString& GetAttrNsValueAsString(cqnNodeQueryData* record) override;
    int GetNamespaceCount(const kestrel::iNode*) override { return 0; }
    // Child index of the node, or behind the last child its text (the one shared text node).
    cqnNodeQueryData* GetNodeChildAt(const kestrel::iNode* node, std::uint32_t index) override;
    cqnNodeQueryData* GetOwnerDocument() override;
    cqnNodeQueryData* RetrieveDocument() override { return nullptr; }
    cqnNodeQueryData* GetQueryDataStruct(const kestrel::iNode* node) override;
    // Runs the query (context null: the root); the Query forms read its result.
    bool RunQuery(const char16_t* query, std::uint32_t flags, const kestrel::iNode* context) override;

    ~CXPathParser() override;

private:
    // The query text as the engine gets it, after the flags' rewriting.
    static kestrel::NarrowString PrepareQuery(const char16_t* query, std::uint32_t flags);
    void NormaliseName(kestrel::NarrowString& name) const;

    std::unique_ptr<XPathParserState> m_state;
    std::uint32_t m_flags = 3;
};

// A node's text as a node of its own, named "text", whose parent is the node it belongs to (the
// parent does not count it among its children).
//
// "Veltrane.data.XPathTextNode", without a pool (unlike the other data nodes): a parser makes one
// and shares it.
class CXPathTextNode : public CBaseNode {
    KESTREL_CLASS(CXPathTextNode, kestrel::kNoPool)

protected:
    CXPathTextNode();
    CXPathTextNode(const CXPathTextNode& other);
    CXPathTextNode& operator=(const CXPathTextNode& other);
    ~CXPathTextNode() override;
};
