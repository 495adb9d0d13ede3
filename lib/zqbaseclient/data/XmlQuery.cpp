// QueryResult, XMLQuery and XMLQueryList: setting queries and evaluating them over node trees.
#include "zqbaseclient/XmlQuery.h"

#include <cstdint>

#include "XmlQueryNames.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/OnFailure.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/TreeUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"

using kestrel::iNode;
using kestrel::iProperty;
using kestrel::WideString;

namespace {

using xmlquery::npos;

// The XPath evaluation of a data node takes these option bits for a query handed over whole.
constexpr std::uint32_t kXPathQueryOptions = 3;

// Trees come from outside (documents, messages), so their depth does: evaluation refuses to follow
// a tree deeper than this rather than exhaust the stack.
constexpr unsigned kMaxEvaluationDepth = 1000;

// Thrown by assignment of an XMLQuery and by both ways of copying an XMLQueryList that already
// holds queries.
constexpr const char16_t* kCopyRefused = u"Cannot copy class XMLQuery";
// A wildcard attribute test passes over the property of this name; a test that names it outright
// still finds it.
constexpr const char16_t* kValuePropertyName = u"text-content";

// Looks at the size of the list alone, so a search must start with an empty list. Results left
// from an earlier search would end a first-only search before it found anything.
bool stopHere(bool firstOnly, const kestrel::Array<QueryResult>& results) { return firstOnly && results.getSize() > 0; }

}  // namespace

// ---- QueryResult

QueryResult::QueryResult(ResultType type, iNode* node, iProperty* property, iProperty* metadata, unsigned queryIndex)
    : m_type(type), m_node(node), m_property(property), m_metadata(metadata), m_queryIndex(queryIndex) {}

void resetSlot(QueryResult& slot) { slot = QueryResult(); }

// ---- XMLQuery

XMLQuery& XMLQuery::operator=(const XMLQuery&) { throw kestrel::Exception(kCopyRefused); }

XMLQuery::~XMLQuery() = default;

// Splits the query into m_steps and works out its type, then prepares one of two ways of
// evaluation. A simple query gets a list of tests; any other keeps its text whole for the XPath
// evaluation and has no tests.
void XMLQuery::setQuery(const char16_t* query, const char16_t* separator, const char16_t* prefix, bool simple) {
    kestrel::guarded(u"XMLQuery", u"setQuery", [&] {
        m_query = query;
        m_simple = simple;
        kestrel::util::singleStringToMultipleStrings(query, separator, m_steps, false);
        m_tests.resize(0);
        // The type comes from the last step alone, by comparing its first character with the first
        // character of the prefix. With separator "/" and prefix "@", "/a/@b" is an attribute
        // query and "/a/b" an element query. A null or empty prefix gives an element query.
        if (prefix != nullptr && prefix[0] != 0) {
            if (m_steps.getSize() == 0) {
                // The arguments are the index asked for and the highest valid one, which is -1
                // when there are no steps.
                throw kestrel::InvalidIndexException(0, -1);
            }
            const WideString& last = m_steps[m_steps.getSize() - 1];
            m_type = !last.isEmpty() && last.c_str()[0] == prefix[0] ? QueryTypeAttribute : QueryTypeElement;
        } else {
            m_type = QueryTypeElement;
        }
        // Both nodes are made once and kept, so setting another query on the same object uses them
        // again. executeXPath relies on them being there.
        if (!m_simple) {
            if (m_scratchRoot.get() == nullptr) {
                kestrel::util::tree::NewNode(m_scratchRoot, nullptr);
            }
            if (m_placeholder.get() == nullptr) {
                kestrel::util::tree::NewNode(m_placeholder, nullptr);
            }
            return;
        }
        buildTests(separator, prefix);
    });
}

// Turns m_steps into m_tests, one test for each step that is not empty. It adds to m_tests, so
// setQuery must have emptied that list first.
void XMLQuery::buildTests(const char16_t* separator, const char16_t* prefix) {
    const std::uint32_t count = m_steps.getSize();
    if (count == 0) {
        throw kestrel::InvalidIndexException(0, -1);
    }
    // An empty step makes the step after it a descendant step: "//b" at the start, "/a//b" later.
    kestrel::Array<bool> descendant;
    descendant.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        descendant[i] = false;
    }
    // "//b" splits into "", "" and "b", which marks index 2. "/a//b" splits into "", "a", "" and
    // "b", where the empty step at index 2 marks index 3. The loop starts at 2 because index 1 is
    // empty after a leading double separator, which the first check handles; its bound keeps the
    // write at i + 1 inside the array.
    if (count >= 3) {
        if (m_steps[0].isEmpty() && m_steps[1].isEmpty()) {
            descendant[2] = true;
        }
        for (std::uint32_t i = 2; i + 1 < count; ++i) {
            if (m_steps[i].isEmpty()) {
                descendant[i + 1] = true;
            }
        }
    }
    // A leading separator shows up as an empty first step. "/a" and "./a" pass, while "a/b" is
    // refused because its first step is "a".
    const WideString& first = m_steps[0];
    if (!first.isEmpty() && !first.equalsNoCase(u".") && !first.equalsNoCase(u"..")) {
        const char16_t* sep = separator != nullptr ? separator : u"";
        throw kestrel::Exception(u"Queries must begin with %ls, %ls%ls, \".\", or \"..\", found: %ls", sep, sep, sep,
                                 m_query.c_str() != nullptr ? m_query.c_str() : u"");
    }
    // Empty steps have done their work through the descendant marks and get no test, so indexes
    // into m_tests and m_steps differ. A query made only of empty steps ends up with no tests, and
    // evaluate then returns the start node itself.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (m_steps[i].isEmpty()) {
            continue;
        }
        // The test is added first and then filled in place through the reference that add returns.
        XMLQueryTest& test = m_tests.add(XMLQueryTest());
        test.setItem(m_steps[i].c_str(), descendant[i], prefix);
    }
}

// Accepts an array but insists on exactly one entry; none or several throw. Lists of queries
// belong in XMLQueryList.
void XMLQuery::setQueries(const kestrel::Array<WideString>& queries, const char16_t* separator, const char16_t* prefix,
                          bool simple) {
    kestrel::guarded(u"XMLQuery", u"setQueries", [&] {
        if (queries.getSize() != 1) {
            throw kestrel::Exception(u"Can only set a single query in XMLQuery::setQueries");
        }
        setQuery(queries[0].c_str(), separator, prefix, simple);
    });
}

// A simple query is relative when its first test is "." or "..". No steps at all means not
// relative, while steps without tests throw, so a query set with simple false cannot be asked
// this.
bool XMLQuery::isRelative() const {
    return kestrel::guarded(u"XMLQuery", u"isRelative", [&] {
        if (m_steps.getSize() == 0) {
            return false;
        }
        if (m_tests.getSize() == 0) {
            throw kestrel::InvalidIndexException(0, -1);
        }
        return m_tests[0].isSelf() || m_tests[0].isParent();
    });
}

// Clears the caller's results before searching. executeQueryInternal only appends, so code that
// calls it directly has to empty the list itself, as XMLQueryList does with m_working.
void XMLQuery::executeQuery(iNode* start, unsigned flags, kestrel::Array<QueryResult>& results) {
    kestrel::guarded(u"XMLQuery", u"executeQuery", [&] {
        results.resize(0);
        executeQueryInternal(start, (flags & SimpleQueryCreate) != 0, (flags & SimpleQueryRenameRoot) != 0,
                             (flags & SimpleQueryFirstOnly) != 0, 0, results);
    });
}

void XMLQuery::executeQueryInternal(iNode* node, bool create, bool renameRoot, bool firstOnly, unsigned testIndex,
                                    kestrel::Array<QueryResult>& results) {
    kestrel::guarded(u"XMLQuery", u"executeQueryInternal", [&] {
        // The XPath way takes neither the create, rename and first-only choices nor testIndex: it
        // reports whatever the whole query finds.
        if (!m_simple) {
            executeXPath(node, results);
            return;
        }
        evaluate(node, create, renameRoot, firstOnly, testIndex, results, 0);
    });
}

// Applies the test at testIndex to the node and recurses, moving on to the next test, down the
// tree, or both. For "/a/b" started at a node a, test 0 matches that node itself, test 1 matches
// its child b, and the call with testIndex 2 finds no test left and records b.
void XMLQuery::evaluate(iNode* node, bool create, bool renameRoot, bool firstOnly, unsigned testIndex,
                        kestrel::Array<QueryResult>& results, unsigned depth) {
    // Depth grows by one on each recursive call, whether it moves to another node or only to the
    // next test, so long queries use up the allowance too. Depth 1000 still runs and 1001 throws.
    if (depth > kMaxEvaluationDepth) {
        throw kestrel::Exception(u"Query evaluation exceeds %d levels of nesting",
                                 static_cast<int>(kMaxEvaluationDepth));
    }
    // Passing every test makes the node a result. Property and metadata results are added
    // elsewhere, because those tests end the path without coming back here.
    if (testIndex >= m_tests.getSize()) {
        results.add(QueryResult(QueryResult::ResultNode, node, nullptr, nullptr, m_queryIndex));
        return;
    }
    const XMLQueryTest& test = m_tests[testIndex];
    if (test.isMetadata()) {
        evaluateMetadataTest(node, create, firstOnly, testIndex, results);
        return;
    }
    if (test.isAttribute()) {
        evaluateAttributeTest(node, create, firstOnly, testIndex, results);
        // For "/a//@x" the node's own properties come first; its children are then evaluated with
        // the same testIndex, and each repeats this for its own children.
        if (!stopHere(firstOnly, results) && test.isDescendantQuery()) {
            evaluateDescendants(node, node->getNumberOfChildren(), create, firstOnly, testIndex, results, depth);
        }
        return;
    }
    // A node without a parent gives no result and no error. The rename choice is dropped from here
    // on, since it concerns only the start node under test 0.
    if (test.isParent()) {
        iNode* parent = node->findParent();
        if (parent != nullptr) {
            evaluate(parent, create, false, firstOnly, testIndex + 1, results, depth + 1);
        }
        return;
    }
    // "." stays on the node and uses up one test. In "./b" the element test therefore has index 1
    // and looks among the children of the start node, whereas in "/b" it has index 0 and looks at
    // the start node itself.
    if (test.isSelf()) {
        evaluate(node, create, false, firstOnly, testIndex + 1, results, depth + 1);
        return;
    }
    // A child this step creates is not searched again as a descendant: it holds nothing yet, and
    // searching it would create below it without end.
    const std::uint32_t existing = node->getNumberOfChildren();
    evaluateElementTest(node, create, renameRoot, firstOnly, testIndex, results, depth);
    if (!stopHere(firstOnly, results) && test.isDescendantQuery()) {
        evaluateDescendants(node, existing, create, firstOnly, testIndex, results, depth);
    }
}

void XMLQuery::evaluateMetadataTest(iNode* node, bool create, bool firstOnly, unsigned testIndex,
                                    kestrel::Array<QueryResult>& results) {
    // A node without metadata gives nothing here even when create is set; creation applies to
    // items inside entries that already exist.
    const kestrel::iMetaData* info = node->findInfo();
    if (info == nullptr || info->findMetaData() == nullptr) {
        return;
    }
    // The metadata entries of a node are properties whose own metadata holds the items.
    kestrel::iPropertyCollection* entries = node->getInfo()->getMetaData();
    const XMLQueryTest& test = m_tests[testIndex];
    for (std::uint32_t i = 0; i < entries->getSize(); ++i) {
        matchMetadata(entries->get(i), node, create, firstOnly, test, results);
        if (stopHere(firstOnly, results)) {
            return;
        }
    }
    // Metadata ends a path. This check is reached after the entries have been walked, so a
    // first-only search that finds an item returns before it.
    if (testIndex + 1 < m_tests.getSize()) {
        throw kestrel::Exception(u"Cannot have any test after a metadata test");
    }
}

void XMLQuery::evaluateAttributeTest(iNode* node, bool create, bool firstOnly, unsigned testIndex,
                                     kestrel::Array<QueryResult>& results) {
    const XMLQueryTest& test = m_tests[testIndex];
    kestrel::iPropertyCollection* properties = node->getProperties();
    // A wildcard reports the properties that exist and never creates one, whatever create says.
    if (test.isWildcard()) {
        for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
            iProperty* property = properties->get(i);
            if (xmlquery::namesEqual(property->getName(), kValuePropertyName)) {
                continue;
            }
            matchedProperty(property, node, create, firstOnly, testIndex, results);
            if (stopHere(firstOnly, results)) {
                return;
            }
        }
        return;
    }
    iProperty* property = properties->find(test.getName().c_str());
    // Runs for each node the test is applied to, so a descendant attribute test with create set
    // defines the property on every visited node that lacks it, until a first-only search stops.
    if (property == nullptr && create) {
        property = properties->define(test.getName().c_str(), 0);
    }
    if (property != nullptr) {
        matchedProperty(property, node, create, firstOnly, testIndex, results);
    }
}

void XMLQuery::evaluateElementTest(iNode* node, bool create, bool renameRoot, bool firstOnly, unsigned testIndex,
                                   kestrel::Array<QueryResult>& results, unsigned depth) {
    const XMLQueryTest& test = m_tests[testIndex];
    // A path begins with the name of the start node, so test 0 is checked against the node itself
    // and later tests against its children. Only this check can receive the rename choice, and no
    // child is created for test 0.
    if (testIndex == 0) {
        if (test.checkElement(node, renameRoot)) {
            evaluate(node, create, false, firstOnly, 1, results, depth + 1);
        }
        return;
    }
    // Set as soon as a child passes this test, even if the tests after it find nothing. With
    // create and "/a/b/c" on a tree that has a and b but no c, b counts as matched, c is created
    // beneath it, and no second b appears.
    bool matched = false;
    // The count is read on every turn: evaluating a child may create siblings through "..".
    for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
        iNode* child = node->getChildAt(i);
        if (!test.checkElement(child, false)) {
            continue;
        }
        matched = true;
        evaluate(child, create, false, firstOnly, testIndex + 1, results, depth + 1);
        if (stopHere(firstOnly, results)) {
            return;
        }
    }
    if (matched || !create) {
        return;
    }
    kestrel::Ptr<iNode> created;
    test.createIfPossible(created, node);
    // The pointer stays null when the test could not create a node, and the path then ends without
    // a result. Otherwise the remaining tests run on the new node and can go on creating below it.
    if (created.get() != nullptr) {
        evaluate(created.get(), create, false, firstOnly, testIndex + 1, results, depth + 1);
    }
}

// Passes the same testIndex to each child, so the test is tried again one level further down. The
// first bound leaves out children added since the caller counted; the second keeps the index valid
// should the evaluation shorten the list.
void XMLQuery::evaluateDescendants(iNode* node, std::uint32_t children, bool create, bool firstOnly, unsigned testIndex,
                                   kestrel::Array<QueryResult>& results, unsigned depth) {
    for (std::uint32_t i = 0; i < children && i < node->getNumberOfChildren(); ++i) {
        evaluate(node->getChildAt(i), create, false, firstOnly, testIndex, results, depth + 1);
        if (stopHere(firstOnly, results)) {
            return;
        }
    }
}

void XMLQuery::matchedProperty(iProperty* property, iNode* node, bool create, bool firstOnly, unsigned testIndex,
                               kestrel::Array<QueryResult>& results) {
    kestrel::guarded(u"XMLQuery", u"matchedProperty", [&] {
        // Cannot wrap below zero, because the caller is working on an existing test and the list
        // is therefore not empty.
        const std::uint32_t last = m_tests.getSize() - 1;
        if (testIndex == last) {
            results.add(QueryResult(QueryResult::ResultProperty, node, property, nullptr, m_queryIndex));
            return;
        }
        // A property has no children to step into, so only one metadata test may follow it, and it
        // must be the last. With three tests, a property test at index 1 needs a metadata test at
        // index 2.
        const XMLQueryTest& next = m_tests[testIndex + 1];
        if (!next.isMetadata()) {
            throw kestrel::Exception(u"Property tests can only be followed by metadata items");
        }
        if (testIndex + 1 != last) {
            throw kestrel::Exception(u"Property tests can have at most one metadata item after themselves");
        }
        matchMetadata(property, node, create, firstOnly, next, results);
    });
}

void XMLQuery::matchMetadata(iProperty* property, iNode* node, bool create, bool /*firstOnly*/,
                             const XMLQueryTest& test, kestrel::Array<QueryResult>& results) {
    kestrel::guarded(u"XMLQuery", u"matchMetadata", [&] {
        const kestrel::iMetaData* info = property->findInfo();
        // Without create, a property that has no metadata is left alone here, before the calls
        // below fetch its collection for use.
        if ((info == nullptr || info->findMetaData() == nullptr) && !create) {
            return;
        }
        kestrel::iPropertyCollection* items = property->getInfo()->getMetaData();
        // As with attributes, a wildcard lists what is there and defines nothing, so with create
        // set it can still add no result.
        if (test.isWildcard()) {
            for (std::uint32_t i = 0; i < items->getSize(); ++i) {
                results.add(QueryResult(QueryResult::ResultMetadata, node, property, items->get(i), m_queryIndex));
            }
            return;
        }
        iProperty* item = items->find(test.getName().c_str());
        if (item == nullptr && create) {
            item = items->define(test.getName().c_str(), 0);
        }
        if (item != nullptr) {
            results.add(QueryResult(QueryResult::ResultMetadata, node, property, item, m_queryIndex));
        }
    });
}

// The node becomes the document element of a fresh document for the query, and goes back to its
// place among its siblings afterwards, also when the query fails.
void XMLQuery::executeXPath(iNode* node, kestrel::Array<QueryResult>& results) {
    // Both are held for the whole move, because the node is for a time outside its parent's list
    // of children.
    kestrel::Ptr<iNode> held(node);
    kestrel::Ptr<iNode> parent(node->findParent());
    kestrel::NodeReferenceSet found;
    // These record how far the move has got. Each is set only after its call has succeeded, so the
    // undo does not reverse a step that never took place.
    bool replaced = false;
    bool attached = false;
    {
        // Undoes the move in reverse order when the block is left by an exception: the node must
        // leave the scratch root before it can take its old place again. The normal path does the
        // same two steps after the block.
        kestrel::OnFailure putBack([&] {
            kestrel::guardedDestructor(u"XMLQuery", [&] {
                if (attached) {
                    m_scratchRoot->removeChild(node);
                }
                if (replaced) {
                    parent->replaceChild(node, m_placeholder.get());
                }
            });
        });
        if (parent.get() != nullptr) {
            // The placeholder marks the position. Children x, node, y become x, placeholder, y,
            // and the later swap restores the order without any index to remember.
            parent->replaceChild(m_placeholder.get(), node);
            replaced = true;
        }
        m_scratchRoot->appendChild(node);
        attached = true;
        m_scratchRoot->query(m_query.c_str(), kXPathQueryOptions, found);
    }
    m_scratchRoot->removeChild(node);
    if (replaced) {
        parent->replaceChild(node, m_placeholder.get());
    }
    // Results are copied out once the node is back in its own tree, and they are appended to
    // whatever the list already holds.
    for (std::uint32_t i = 0; i < found.getSize(); ++i) {
        results.add(QueryResult(QueryResult::ResultNode, found[i], nullptr, nullptr, m_queryIndex));
    }
}

// Looks for "@" right after the last "/", whatever separator and prefix setQuery was given.
// "/a/@b" is true; "/a/b", "/a/" and a bare "@b" are false, the last because it has no slash. Null
// counts as empty text.
bool XMLQuery::isAttributeQuery(const char16_t* query) {
    const WideString text(query != nullptr ? query : u"");
    const std::uint32_t slash = text.findLast(u"/");
    return slash != npos && slash + 1 < text.getLength() && text.c_str()[slash + 1] == u'@';
}

// Changes the text in place and returns true only if it did. In "/a/b" the last slash is at index
// 2, so "@" goes in at index 3 and gives "/a/@b". Text with no slash, nothing after the last
// slash, or an "@" already there stays as it is.
bool XMLQuery::makeIntoAttributeQuery(WideString& query) {
    return kestrel::guarded(u"XMLQuery", u"makeIntoAttributeQuery", [&] {
        const std::uint32_t slash = query.findLast(u"/");
        if (slash == npos || slash + 1 >= query.getLength() || query.c_str()[slash + 1] == u'@') {
            return false;
        }
        query.insert(slash + 1, u"@");
        return true;
    });
}

// The reverse of makeIntoAttributeQuery: "/a/@b" loses the character at index 3 and becomes
// "/a/b". False means the text was not changed.
bool XMLQuery::makeIntoElementQuery(WideString& query) {
    const std::uint32_t slash = query.findLast(u"/");
    if (slash == npos || slash + 1 >= query.getLength() || query.c_str()[slash + 1] != u'@') {
        return false;
    }
    query.remove(slash + 1, 1);
    return true;
}

// ---- XMLQueryList

XMLQueryList::XMLQueryList(const XMLQueryList& other) {
    // Only a list without queries can be copied, which lets objects that contain a still unused
    // list be copied.
    kestrel::guarded(u"XMLQueryList", u"XMLQueryList", [&] {
        if (!other.m_queries.empty()) {
            throw kestrel::Exception(kCopyRefused);
        }
        m_working = other.m_working;
    });
}

XMLQueryList& XMLQueryList::operator=(const XMLQueryList& other) {
    return kestrel::guarded(u"XMLQueryList", u"operator=", [&]() -> XMLQueryList& {
        // The check comes before any write, so a refused assignment leaves the target as it was.
        if (!other.m_queries.empty()) {
            throw kestrel::Exception(kCopyRefused);
        }
        m_working = other.m_working;
        return *this;
    });
}

XMLQueryList::~XMLQueryList() = default;

void XMLQueryList::setQuery(const char16_t* query, const char16_t* separator, const char16_t* prefix, bool simple) {
    kestrel::guarded(u"XMLQueryList", u"setQuery", [&] {
        // The old queries go first, so if the new one is rejected the list is left empty rather
        // than holding the old query. The new query is added only after it has been set
        // successfully.
        clear();
        XMLQuery one;
        one.setQuery(query, separator, prefix, simple);
        one.setQueryIndex(0);
        m_queries.push_back(one);
    });
}

void XMLQueryList::setQueries(const kestrel::Array<WideString>& queries, const char16_t* separator,
                              const char16_t* prefix, bool simple) {
    kestrel::guarded(u"XMLQueryList", u"setQueries", [&] {
        clear();
        for (std::uint32_t i = 0; i < queries.getSize(); ++i) {
            XMLQuery one;
            one.setQuery(queries[i].c_str(), separator, prefix, simple);
            // The index is the position in the caller's array and is stamped on each result, which
            // lets the caller tell which query found it. If a later query is rejected, those
            // before it stay in the list.
            one.setQueryIndex(i);
            m_queries.push_back(one);
        }
    });
}

// Runs the queries in list order, collecting each one's results in m_working and merging them into
// the caller's list. First-only applies to each query separately: three queries can give up to
// three results.
void XMLQueryList::executeQuery(iNode* start, unsigned flags, kestrel::Array<QueryResult>& results) {
    kestrel::guarded(u"XMLQueryList", u"executeQuery", [&] {
        results.resize(0);
        const bool firstOnly = (flags & SimpleQueryFirstOnly) != 0;
        // Empties the working list on failure too, so that it does not go on referring to nodes
        // after the call.
        kestrel::OnFailure forgetWorking([this] { m_working.resize(0); });
        for (XMLQuery& query : m_queries) {
            // Each query needs an empty list of its own; otherwise a result from the query before
            // it would stop a first-only search at once.
            m_working.resize(0);
            query.executeQueryInternal(start, (flags & SimpleQueryCreate) != 0,
                                       (flags & SimpleQueryRenameRoot) != 0, firstOnly, 0, m_working);
            mergeWorking(firstOnly, results);
        }
        m_working.resize(0);
    });
}

// Keeps the first occurrence of each result. If "/a/b" at index 0 and "//b" at index 1 reach the
// same node b, it appears once, with index 0. Under first-only, duplicates are skipped before the
// one allowed result is taken, so a later result can fill the place.
void XMLQueryList::mergeWorking(bool firstOnly, kestrel::Array<QueryResult>& results) {
    for (std::uint32_t i = 0; i < m_working.getSize(); ++i) {
        const QueryResult& result = m_working[i];
        const bool duplicate =
            containsNode(results, result) || containsProperty(results, result) || containsMetadata(results, result);
        if (duplicate) {
            continue;
        }
        results.add(result);
        if (firstOnly) {
            return;
        }
    }
}

// Compares nodes by identity, not by name or content, and ignores the query index. Another result
// type gives false, so for any one result at most one of the three contains methods can answer
// true.
bool XMLQueryList::containsNode(const kestrel::Array<QueryResult>& results, const QueryResult& result) const {
    if (result.getType() != QueryResult::ResultNode) {
        return false;
    }
    for (std::uint32_t i = 0; i < results.getSize(); ++i) {
        if (results[i].getType() == QueryResult::ResultNode && results[i].getNode() == result.getNode()) {
            return true;
        }
    }
    return false;
}

bool XMLQueryList::containsProperty(const kestrel::Array<QueryResult>& results, const QueryResult& result) const {
    if (result.getType() != QueryResult::ResultProperty) {
        return false;
    }
    for (std::uint32_t i = 0; i < results.getSize(); ++i) {
        const QueryResult& other = results[i];
        // The node is compared as well as the property, so both must be the same objects for a
        // result to count as a duplicate.
        if (other.getType() == QueryResult::ResultProperty && other.getNode() == result.getNode() &&
            other.getProperty() == result.getProperty()) {
            return true;
        }
    }
    return false;
}

bool XMLQueryList::containsMetadata(const kestrel::Array<QueryResult>& results, const QueryResult& result) const {
    if (result.getType() != QueryResult::ResultMetadata) {
        return false;
    }
    for (std::uint32_t i = 0; i < results.getSize(); ++i) {
        const QueryResult& other = results[i];
        // All three parts must agree; two different items on the same property are separate
        // results.
        if (other.getType() == QueryResult::ResultMetadata && other.getNode() == result.getNode() &&
            other.getProperty() == result.getProperty() && other.getMetadata() == result.getMetadata()) {
            return true;
        }
    }
    return false;
}

// True only when every query has the type, so a mixed list is false for each type it mixes. An
// empty list gives true.
bool XMLQueryList::checkQueryType(XMLQuery::QueryType type) const {
    for (const XMLQuery& query : m_queries) {
        if (!query.checkQueryType(type)) {
            return false;
        }
    }
    return true;
}

// One relative query is enough, unlike checkQueryType, and an empty list gives false. The search
// stops at the first relative query, so those after it are not asked.
bool XMLQueryList::isRelative() const {
    return kestrel::guarded(u"XMLQueryList", u"isRelative", [&] {
        for (const XMLQuery& query : m_queries) {
            if (query.isRelative()) {
                return true;
            }
        }
        return false;
    });
}

// Returns a reference into the list, which setQuery and setQueries end by clearing it. Index 3 in
// a list of two throws with 3 and the highest valid index, 1.
const XMLQuery& XMLQueryList::getQuery(unsigned index) const {
    return kestrel::guarded(u"XMLQueryList", u"getQuery", [&]() -> const XMLQuery& {
        if (index >= m_queries.size()) {
            throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_queries.size()) - 1);
        }
        return m_queries[index];
    });
}

void XMLQueryList::clear() { m_queries.clear(); }

// Searches direct children only and returns the first match in child order, or null when no name
// matches.
iNode* XMLQueryList::findChild(const iNode* node, const char16_t* name) {
    return kestrel::guarded(u"XMLQueryList", u"findChild", [&]() -> iNode* {
        const std::uint32_t count = node->getNumberOfChildren();
        for (std::uint32_t i = 0; i < count; ++i) {
            const iNode* child = node->getChildAt(i);
            if (xmlquery::namesEqual(child->getName(), name)) {
                // The child is found through a read-only view of its parent; it is the caller's
                // to use as the tree allows.
                return const_cast<iNode*>(child);
            }
        }
        return nullptr;
    });
}
