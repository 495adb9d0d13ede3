// CXPathParser: queries over a mirror of the node tree evaluated by libxml2's XPath; CXPathTextNode.
#include "Xylem/XPathParser.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/NodeQueryData.h"
#include "zqcore/DeepPropertyUtils.h"

// Answers XPath queries by copying the node tree into a document, evaluating there and mapping the
// result back. A Query overload calls RunQuery, which frees the last copy, stores the flags,
// rewrites the query text, builds a new copy and leaves the result in XPathParserState; the
// overload then converts that result to its own type. The way back runs through the _private field
// of the mirrored nodes, which points to a record holding the data node and, for an attribute, its
// property index. Flags, buffers, copy and result are shared by the whole parser, so it serves one
// query at a time.
KESTREL_DEFINE_CLASS(CXPathParser, kestrel::kXPathParserClassTag, kestrel::iXPathParser)
KESTREL_DEFINE_CLASS(CXPathTextNode, "Veltrane.data.XPathTextNode", CBaseNode)

namespace {

constexpr const char16_t* kClass = u"CXPathParser";
// Must be in lower case, since startsWithPrefix lowers only the text it is given. kPrefixLength
// must match it: eight letters and the dot make 9.
constexpr const char* kPrefix = "veltrane.";
constexpr std::size_t kPrefixLength = 9;
// A query that needs more steps than this fails instead of running on: a short text can ask for
// work that grows as a power of the tree's size.
constexpr unsigned long kOperationLimit = 20000000;

// Changes ASCII letters only. The bytes of a multi-byte UTF-8 character lie outside A to Z and
// pass through, so lowering a UTF-8 text byte by byte cannot damage it.
char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Ignores the case of the text: "VELTRANE.Data" matches. A text that is exactly the prefix matches
// too, so stripping it can leave an empty name.
bool startsWithPrefix(const char* text, std::size_t length) {
    if (length < kPrefixLength) {
        return false;
    }
    for (std::size_t i = 0; i < kPrefixLength; ++i) {
        if (lowered(text[i]) != kPrefix[i]) {
            return false;
        }
    }
    return true;
}

std::string utf8(const char16_t* text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes, -1, false);
    return std::string(bytes.c_str(), bytes.getLength());
}

void assign(kestrel::NarrowString& out, const std::string& text) {
    out.assign(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

// The node's value as UTF-8 text; the empty text for a null value.
std::string valueText(const kestrel::iNode* node) {
    if (node->hasNullValue()) {
        return std::string();
    }
    kestrel::WideString text;
    node->getValue().getString(text);
    return utf8(text.c_str());
}

// Atoms and bonds carry their value for other readers, not as text.
bool hasTextChild(const kestrel::iNode* node) {
    // A null class name counts as an ordinary node, and the check keeps strcmp from reading it.
    const char* tag = node->getClassTag().getName();
    if (tag != nullptr && (std::strcmp(tag, "Veltrane.data.Atom") == 0 || std::strcmp(tag, "Veltrane.data.Bond") == 0)) {
        return false;
    }
    // A null or empty value gives no text node, so text() finds nothing under such a node.
    return !valueText(node).empty();
}

[[noreturn]] void outOfMemory() { throw kestrel::MemoryException(1, 0); }

// Wraps engine calls that return null when memory runs out, so that callers get an exception
// instead of a null pointer.
template <class T>
T* made(T* object) {
    if (object == nullptr) {
        outOfMemory();
    }
    return object;
}

}  // namespace

// ---- State

struct XPathParserState {
    // A plain pointer that owns nothing: the tree has to stay alive while the parser uses it.
    const kestrel::iNode* root = nullptr;
    // Records live as long as the parser; their addresses are what the mirror points back to.
    std::unordered_map<const kestrel::iNode*, cqnNodeQueryData> nodeRecords;
    // The vectors move their elements when they grow, so the records sit behind unique_ptr to keep
    // their addresses. The other two maps can hold records by value, because an unordered_map does
    // not move its elements on a rehash.
    std::unordered_map<const kestrel::iNode*, std::vector<std::unique_ptr<cqnNodeQueryData>>> attributeRecords;
    std::unordered_map<const kestrel::iNode*, cqnNodeQueryData> textRecords;
    kestrel::Ptr<CXPathTextNode> sharedText;
    std::vector<std::pair<std::string, std::string>> namespaces;
    kestrel::WideString errorText;
    // The getters return references into these buffers, so a result lasts only until the next call
    // that writes the same buffer. valueBuffer serves both node values and attribute values.
    kestrel::NarrowString nameBuffer, localBuffer, prefixBuffer, valueBuffer, attributeBuffer;

    // The mirror of the last query and its result, kept until the next query.
    xmlDocPtr doc = nullptr;
    // Owned here: these are created without an element to hang on, so xmlFreeDoc does not free
    // them.
    std::vector<xmlNsPtr> prefixes;
    xmlXPathObjectPtr result = nullptr;
    // An error of ours met inside the engine's evaluation, passed on once the engine returns.
    std::exception_ptr pending;

    ~XPathParserState() { clearMirror(); }
    // The order matters. Freeing a node set reads the type of its nodes, so the result has to go
    // while the document still exists; the namespaces go last because mirrored elements point to
    // them. Calling it again, or with nothing built, does nothing.
    void clearMirror() {
        if (result != nullptr) {
            xmlXPathFreeObject(result);
            result = nullptr;
        }
        if (doc != nullptr) {
            xmlFreeDoc(doc);
            doc = nullptr;
        }
        for (xmlNsPtr ns : prefixes) {
            xmlFreeNs(ns);
        }
        prefixes.clear();
    }
    void appendError(const char* message) {
        std::string text(message != nullptr ? message : "");
        // Engine messages usually end in a line break. Stripping it and adding one below gives one
        // break per message, whether or not the message brought its own.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        kestrel::WideString wide;
        kestrel::util::ConvertUTF8toString(wide, text.c_str(), static_cast<int>(text.size()), false, false);
        errorText += wide;
        errorText += u'\n';
    }
};

namespace {

// ---- The string value of mirror nodes: a node's own value, not its descendants' texts

const cqnNodeQueryData* recordOf(const xmlNode* node) {
    return node != nullptr ? static_cast<const cqnNodeQueryData*>(node->_private) : nullptr;
}

// The type is read first: a namespace node has its type where other nodes have theirs, but no
// back-pointer.
xmlChar* ownString(xmlNodePtr node) {
    // An element or the document answers with the value of its data node, even for atoms and
    // bonds, which have no text child: string() on an atom gives its value although text() finds
    // nothing there. Attributes, texts and namespace nodes fall through to the engine's own
    // conversion. The caller frees the returned string.
    if (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE) {
        if (const cqnNodeQueryData* record = recordOf(node)) {
            return xmlStrdup(BAD_CAST valueText(record->getNode()).c_str());
        }
    }
    return xmlXPathCastNodeToString(node);
}

// XPath takes the first node in document order, and a node set need not be stored in that order,
// hence the sort before element 0 is read. A missing or empty set gives the empty text.
xmlChar* ownString(xmlNodeSetPtr nodes) {
    if (nodes == nullptr || nodes->nodeNr == 0) {
        return xmlStrdup(BAD_CAST "");
    }
    xmlXPathNodeSetSort(nodes);
    return ownString(nodes->nodeTab[0]);
}

using EngineObject = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

// Onto the engine's stack, which then owns the object.
void push(xmlXPathParserContextPtr ctxt, xmlXPathObjectPtr value) {
    EngineObject owned(made(value), &xmlXPathFreeObject);
    if (valuePush(ctxt, owned.get()) < 0) {
        outOfMemory();
    }
    (void)owned.release();
}

// A new string object that owns text; text is freed when none can be made.
xmlXPathObjectPtr wrapped(xmlChar* text) {
    // made covers a null text, which is what a failed xmlStrdup in ownString hands over.
    xmlXPathObjectPtr value = xmlXPathWrapString(made(text));
    if (value == nullptr) {
        xmlFree(text);
        outOfMemory();
    }
    return value;
}

// Valid only in contexts where RunQuery has registered the state together with
// lookupOwnValueFunction.
XPathParserState* stateOf(xmlXPathParserContextPtr ctxt) {
    return static_cast<XPathParserState*>(ctxt->context->funcLookupData);
}

// Runs body inside a call from the engine: an error of ours may not cross its C frames, so it is
// kept for the caller of the evaluation and the evaluation stopped.
template <class Body>
void insideEngine(xmlXPathParserContextPtr ctxt, Body body) {
    try {
        body();
    } catch (...) {
        XPathParserState* state = stateOf(ctxt);
        // The first error is kept, as later ones may just follow from it.
        if (state->pending == nullptr) {
            state->pending = std::current_exception();
        }
        // The memory error code serves here as the stop signal, whatever the real cause was.
        // RunQuery looks at pending before it looks at the result, so its caller gets the original
        // exception and not this code.
        xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    }
}

// Node-set arguments become their first node's own value before the built-in sees them; without
// arguments the context node's own value is the one argument, as the built-in would take it.
template <xmlXPathFunction Builtin, bool ContextDefault>
void withOwnValues(xmlXPathParserContextPtr ctxt, int nargs) {
    // Works on the engine's value stack, where the arguments are the top nargs entries. With 5
    // entries and nargs 2, the loop visits indexes 3 and 4. If the stack holds fewer entries than
    // nargs claims, nothing is converted and the built-in reports the bad call.
    insideEngine(ctxt, [&] {
        if (nargs == 0 && ContextDefault) {
            push(ctxt, wrapped(ownString(ctxt->context->node)));
            nargs = 1;
        } else if (nargs > 0 && ctxt->valueNr >= nargs) {
            for (int i = ctxt->valueNr - nargs; i < ctxt->valueNr; ++i) {
                xmlXPathObjectPtr arg = ctxt->valueTab[i];
                if (arg != nullptr && arg->type == XPATH_NODESET) {
                    // The replacement is made before the old argument is freed. If making it
                    // throws, the slot still holds the old object and the stack stays valid for
                    // the engine to clean up.
                    ctxt->valueTab[i] = wrapped(ownString(arg->nodesetval));
                    xmlXPathFreeObject(arg);
                }
            }
        }
    });
    // After a failure above the stack may lack the expected arguments, so the built-in must not
    // run.
    if (ctxt->error == XPATH_EXPRESSION_OK) {
        Builtin(ctxt, nargs);
    }
}

void sumOfOwnValues(xmlXPathParserContextPtr ctxt, int nargs) {
    // A wrong argument count or type goes to the built-in unchanged, which raises the usual XPath
    // error. What remains below is one node set on top of the stack.
    if (nargs != 1 || ctxt->valueNr < 1 || ctxt->valueTab[ctxt->valueNr - 1] == nullptr ||
        ctxt->valueTab[ctxt->valueNr - 1]->type != XPATH_NODESET) {
        xmlXPathSumFunction(ctxt, nargs);
        return;
    }
    insideEngine(ctxt, [&] {
        // Popping passes ownership to arg, so the node set is freed even when an exception leaves
        // the loop.
        const EngineObject arg(valuePop(ctxt), &xmlXPathFreeObject);
        double sum = 0;
        xmlNodeSetPtr nodes = arg->nodesetval;
        for (int i = 0; nodes != nullptr && i < nodes->nodeNr; ++i) {
            xmlChar* text = made(ownString(nodes->nodeTab[i]));
            // Values "2" and "3.5" add up to 5.5. A value that is no number, the empty text
            // included, counts as NaN and makes the whole sum NaN.
            sum += xmlXPathStringEvalNumber(text);
            xmlFree(text);
        }
        push(ctxt, xmlXPathNewFloat(sum));
    });
}

struct OwnValueFunction {
    const char* name;
    xmlXPathFunction function;
};

// The flag is true for the four functions that XPath allows without an argument; they then use the
// context node. A function missing from this table, such as count or not, gets its arguments
// untouched, and so do operators such as =, which are not looked up as functions.
const OwnValueFunction kOwnValueFunctions[] = {
    {"string", &withOwnValues<xmlXPathStringFunction, true>},
    {"string-length", &withOwnValues<xmlXPathStringLengthFunction, true>},
    {"normalize-space", &withOwnValues<xmlXPathNormalizeFunction, true>},
    {"number", &withOwnValues<xmlXPathNumberFunction, true>},
    {"concat", &withOwnValues<xmlXPathConcatFunction, false>},
    {"contains", &withOwnValues<xmlXPathContainsFunction, false>},
    {"starts-with", &withOwnValues<xmlXPathStartsWithFunction, false>},
    {"substring", &withOwnValues<xmlXPathSubstringFunction, false>},
    {"substring-before", &withOwnValues<xmlXPathSubstringBeforeFunction, false>},
    {"substring-after", &withOwnValues<xmlXPathSubstringAfterFunction, false>},
    {"translate", &withOwnValues<xmlXPathTranslateFunction, false>},
    {"sum", &sumOfOwnValues},
};

// Looked up before the built-ins of the same name; anything else goes to the built-ins.
xmlXPathFunction lookupOwnValueFunction(void*, const xmlChar* name, const xmlChar* uri) {
    // A URI means the call was written with a namespace prefix, so it is not one of the core
    // functions.
    if (uri != nullptr || name == nullptr) {
        return nullptr;
    }
    for (const OwnValueFunction& entry : kOwnValueFunctions) {
        if (xmlStrEqual(name, BAD_CAST entry.name)) {
            return entry.function;
        }
    }
    return nullptr;
}

// data is the parser state that CollectedErrors registers with the handler.
void collectError(void* data, xmlErrorPtr error) {
    if (error != nullptr) {
        static_cast<XPathParserState*>(data)->appendError(error->message);
    }
}

void collectGenericError(void* data, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    // A message longer than 511 characters is cut; vsnprintf always ends the text with a null.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    static_cast<XPathParserState*>(data)->appendError(message);
}

// The engine reports through the handlers of the calling thread: while a query runs they collect
// into the parser's error text (nothing goes to the standard error), and are put back afterwards.
class CollectedErrors {
public:
    // The initialisers read the current handlers before the body replaces them. Both kinds are
    // swapped, since the engine can report through either.
    explicit CollectedErrors(XPathParserState& state)
        : m_structured(xmlStructuredError), m_structuredContext(xmlStructuredErrorContext),
          m_generic(xmlGenericError), m_genericContext(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(&state, &collectError);
        xmlSetGenericErrorFunc(&state, &collectGenericError);
    }
    // Runs on exceptions as well, so the thread does not keep handlers that point at a state which
    // may soon be gone.
    ~CollectedErrors() {
        xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
        xmlSetGenericErrorFunc(m_genericContext, m_generic);
    }
    CollectedErrors(const CollectedErrors&) = delete;
    CollectedErrors& operator=(const CollectedErrors&) = delete;

private:
    xmlStructuredErrorFunc m_structured;
    void* m_structuredContext;
    xmlGenericErrorFunc m_generic;
    void* m_genericContext;
};

// ---- The mirror: the tree as a document of libxml2 whose nodes point back to their records

xmlNsPtr prefixNamed(XPathParserState& state, const std::string& prefix) {
    // Elements with the same prefix share one namespace object. The search is linear in the number
    // of different prefixes.
    for (xmlNsPtr ns : state.prefixes) {
        if (xmlStrEqual(ns->prefix, BAD_CAST prefix.c_str())) {
            return ns;
        }
    }
    // No namespace URI: a prefix only splits the name, as the nodes know no namespaces.
    state.prefixes.reserve(state.prefixes.size() + 1);
    // Room was reserved first, so the push_back below cannot throw and lose the new object.
    xmlNsPtr ns = made(xmlNewNs(nullptr, BAD_CAST "", BAD_CAST prefix.c_str()));
    state.prefixes.push_back(ns);
    return ns;
}

// Hands child over to parent, or frees it and throws, so the caller need not clean up in either
// case.
void linkChild(xmlNodePtr parent, xmlNodePtr child) {
    if (xmlAddChild(parent, child) == nullptr) {
        xmlFreeNode(child);
        outOfMemory();
    }
}

// Must follow the same rule as NormaliseName. Bit 1 lowers the name and bit 2 drops the prefix:
// "Veltrane.Data" becomes "data" with flags 3, "Data" with flags 2 and "veltrane.data" with flags
// 1.
std::string normalised(const CXPathParser& parser, const std::string& text) {
    std::string name = text;
    if ((parser.GetQueryFlags() & 1) != 0) {
        for (char& c : name) {
            c = lowered(c);
        }
    }
    if ((parser.GetQueryFlags() & 2) != 0 && startsWithPrefix(name.c_str(), name.size())) {
        name.erase(0, kPrefixLength);
    }
    return name;
}

xmlNodePtr addElement(CXPathParser& parser, XPathParserState& state, xmlNodePtr parent, const kestrel::iNode* node) {
    const std::string name = utf8(node->getName());
    // The first colon splits the name, and each half is normalised by itself: with flags 3,
    // "Veltrane.A:B" becomes prefix "a" and local name "b".
    const std::size_t colon = name.find(':');
    xmlNsPtr ns = nullptr;
    std::string local;
    if (colon != std::string::npos) {
        const std::string prefix = normalised(parser, name.substr(0, colon));
        local = normalised(parser, name.substr(colon + 1));
        // Both halves must be non-empty after normalising. Names such as ":b" or "a:" get no
        // namespace and are kept whole, colon included, by the branch below.
        if (!prefix.empty() && !local.empty()) {
            ns = prefixNamed(state, prefix);
        }
    }
    if (ns == nullptr) {
        local = normalised(parser, name);
    }
    cqnNodeQueryData* record = parser.GetQueryDataStruct(node);
    xmlNodePtr element = made(xmlNewDocNode(state.doc, ns, BAD_CAST local.c_str(), nullptr));
    element->_private = record;
    // Linked before the attributes are added: from here on the document owns the element, so if
    // the loop throws, clearMirror still frees it.
    linkChild(parent, element);
    const std::uint32_t count = node->hasProperties() ? node->getProperties()->getSize() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Records are made in the order of the properties, so index i leads back to property i
        // when a result is converted.
        cqnNodeQueryData* attributeRecord = parser.GetAttributeAt(node, i);
        const std::string attribute(parser.GetAttrNsName(attributeRecord).c_str(),
                                    parser.GetAttrNsName(attributeRecord).getLength());
        // Duplicate names are not merged: xmlNewNsProp adds an attribute without looking for an
        // existing one.
        xmlAttrPtr mirrored = made(xmlNewNsProp(element, nullptr, BAD_CAST attribute.c_str(),
                                                BAD_CAST parser.GetAttrNsValueAsString(attributeRecord).c_str()));
        mirrored->_private = attributeRecord;
    }
    return element;
}

void addText(CXPathParser& parser, XPathParserState& state, xmlNodePtr element, const kestrel::iNode* node) {
    cqnNodeQueryData& record = state.textRecords[node];
    // Overwritten in place for each query, so the record's address stays the same. The index -1
    // marks it as no attribute.
    record = cqnNodeQueryData(&parser, node, cqnNodeQueryData::TextNode, -1);
    xmlNodePtr text = made(xmlNewDocText(state.doc, BAD_CAST valueText(node).c_str()));
    text->_private = &record;
    // xmlAddChild merges a text into a preceding text node and frees the new one. That cannot
    // happen here, as an element gets at most one text and its other children are elements.
    linkChild(element, text);
}

// The document of the root: each node an element under its parent's, its text behind its
// children. Returns the context's mirror. Walks with a stack of its own, as trees may be deep.
xmlNodePtr buildMirror(CXPathParser& parser, XPathParserState& state, const kestrel::iNode* root,
                       const kestrel::iNode* context) {
    state.doc = made(xmlNewDoc(BAD_CAST "1.0"));
    // The root is the document itself, not an element in it. A path "/A" therefore finds children
    // of the root named A, not the root, and the root's own properties and text are not mirrored.
    state.doc->_private = parser.GetQueryDataStruct(root);
    xmlNodePtr contextMirror = context == root ? reinterpret_cast<xmlNodePtr>(state.doc) : nullptr;
    struct Frame {
        const kestrel::iNode* node;
        xmlNodePtr mirror;
        std::uint32_t next;
    };
    // A frame holds a node, its mirror and the next child to visit. For a node A with child B and
    // value "x", the walk adds A, then B, and adds the text "x" when A's frame is finished, so it
    // lands behind B.
    std::vector<Frame> stack{{root, reinterpret_cast<xmlNodePtr>(state.doc), 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.node->getNumberOfChildren()) {
            // next is advanced before the push below, since push_back may move the frames and
            // leave top dangling. For the same reason the loop starts over right after it.
            const kestrel::iNode* child = top.node->getChildAt(top.next++);
            if (child == nullptr) {
                continue;
            }
            xmlNodePtr element = addElement(parser, state, top.mirror, child);
            if (child == context) {
                contextMirror = element;
            }
            stack.push_back(Frame{child, element, 0});
            continue;
        }
        if (top.node != root && hasTextChild(top.node)) {
            addText(parser, state, top.mirror, top.node);
        }
        stack.pop_back();
    }
    // The walk never met the context, so it lies outside the root's tree. The half-used document
    // stays in the state and is freed by the next clearMirror.
    if (contextMirror == nullptr) {
        throw kestrel::Exception(u"%ls", u"The XPath context node is not in the tree of the query.");
    }
    return contextMirror;
}

}  // namespace

// ---- Life cycle

CXPathParser::CXPathParser() : m_state(std::make_unique<XPathParserState>()) { AddToLeakDetector(); }

// The body throws instead of copying: mirror, records and result belong to one parser, and the
// records point back to it.
CXPathParser::CXPathParser(const CXPathParser& other) : kestrel::Object(other), kestrel::iXPathParser(other) {
    kestrel::guarded(kClass, u"CXPathParser", [] { throw kestrel::Exception(u"Unable to Clone CXPathParser"); });
}

CXPathParser::~CXPathParser() {
    kestrel::guardedDestructor(kClass, [&] {
        // The state is torn down inside the guard, so that freeing the mirror and the shared text
        // node is covered by it too.
        m_state.reset();
        RemoveFromLeakDetector();
    });
}

// Stores the root without taking ownership of it.
CXPathParser* CXPathParser::newInstance(const kestrel::iNode* root) {
    return kestrel::guarded(kClass, u"newInstance", [&] {
        CXPathParser* parser = newInstance();
        parser->m_state->root = root;
        return parser;
    });
}

// Prepares the parser for another tree. Namespace declarations are dropped and must be added
// again; the node records stay, so pointers to them remain valid.
void CXPathParser::Init(const kestrel::iNode* root) {
    kestrel::guarded(kClass, u"Init", [&] {
        m_state->clearMirror();
        m_state->namespaces.clear();
        m_state->root = root;
    });
}

// ---- Names and values

void CXPathParser::NormaliseName(kestrel::NarrowString& name) const {
    std::string text(name.c_str(), name.getLength());
    if ((m_flags & 1) != 0) {
        for (char& c : text) {
            c = lowered(c);
        }
    }
    if ((m_flags & 2) != 0 && startsWithPrefix(text.c_str(), text.size())) {
        text.erase(0, kPrefixLength);
    }
    assign(name, text);
}

const kestrel::NarrowString& CXPathParser::GetNodeName(const kestrel::iNode* node) {
    return kestrel::guarded(kClass, u"GetNodeName", [&]() -> const kestrel::NarrowString& {
        assign(m_state->nameBuffer, utf8(node->getName()));
        NormaliseName(m_state->nameBuffer);
        return m_state->nameBuffer;
    });
}

const kestrel::NarrowString& CXPathParser::GetNodeNameLocal(const kestrel::iNode* node) {
    return kestrel::guarded(kClass, u"GetNodeNameLocal", [&]() -> const kestrel::NarrowString& {
        std::string name = utf8(node->getName());
        // Only the first colon counts: "a:b:c" gives "b:c". A name without a colon is used whole.
        const std::size_t colon = name.find(':');
        assign(m_state->localBuffer, colon == std::string::npos ? name : name.substr(colon + 1));
        NormaliseName(m_state->localBuffer);
        return m_state->localBuffer;
    });
}

const kestrel::NarrowString& CXPathParser::GetNodeNameURI(const kestrel::iNode* node) {
    return kestrel::guarded(kClass, u"GetNodeNameURI", [&]() -> const kestrel::NarrowString& {
        assign(m_state->prefixBuffer, utf8(node->getNamePrefix()));
        NormaliseName(m_state->prefixBuffer);
        return m_state->prefixBuffer;
    });
}

const kestrel::NarrowString& CXPathParser::GetNodeValueAsString(const kestrel::iNode* node) {
    return kestrel::guarded(kClass, u"GetNodeValueAsString", [&]() -> const kestrel::NarrowString& {
        assign(m_state->valueBuffer, valueText(node));
        return m_state->valueBuffer;
    });
}

// An XML attribute name cannot hold a blank: the core services rewrite it.
const kestrel::NarrowString& CXPathParser::GetAttrNsName(cqnNodeQueryData* record) {
    // Only bit 1 applies here; the "veltrane." prefix stays on attribute names. PrepareQuery
    // agrees, as a name after '@' does not directly follow a '/'. The record must carry a valid
    // property index, as those from GetAttributeAt do.
    return kestrel::guarded(kClass, u"GetAttrNsName", [&]() -> const kestrel::NarrowString& {
        const kestrel::iProperty* property =
            record->getNode()->getProperties()->get(static_cast<std::uint32_t>(record->getAttributesIndex()));
        std::string name = utf8(property->getName());
        if ((m_flags & 1) != 0) {
            for (char& c : name) {
                c = lowered(c);
            }
        }
        assign(m_state->attributeBuffer, name);
        if (name.find(' ') != std::string::npos) {
            DeepPropertyUtils::MassagePropertyName(m_state->attributeBuffer);
        }
        return m_state->attributeBuffer;
    });
}

const kestrel::NarrowString& CXPathParser::GetAttrNsValueAsString(cqnNodeQueryData* record) {
    return kestrel::guarded(kClass, u"GetAttrNsValueAsString", [&]() -> const kestrel::NarrowString& {
        // Read from the node at the time of the call: the record stores just an index, so it
        // follows whatever property now stands at that place.
        const kestrel::iProperty* property =
            record->getNode()->getProperties()->get(static_cast<std::uint32_t>(record->getAttributesIndex()));
        kestrel::WideString text;
        property->getRawValue().getString(text);
        assign(m_state->valueBuffer, utf8(text.c_str()));
        return m_state->valueBuffer;
    });
}

// ---- Records

cqnNodeQueryData* CXPathParser::GetQueryDataStruct(const kestrel::iNode* node) {
    return kestrel::guarded(kClass, u"GetQueryDataStruct", [&]() -> cqnNodeQueryData* {
        if (node == nullptr) {
            return nullptr;
        }
        // Creates the record on first use and returns the same address for the same node
        // afterwards.
        cqnNodeQueryData& record = m_state->nodeRecords[node];
        record.setXPathParser(this);
        record.setNode(node);
        return &record;
    });
}

cqnNodeQueryData* CXPathParser::GetAttributeAt(const kestrel::iNode* node, std::uint32_t index) {
    return kestrel::guarded(kClass, u"GetAttributeAt", [&]() -> cqnNodeQueryData* {
        if (node == nullptr || !node->hasProperties() || index >= node->getProperties()->getSize()) {
            return nullptr;
        }
        std::vector<std::unique_ptr<cqnNodeQueryData>>& records = m_state->attributeRecords[node];
        // Fills every gap up to index, so that a record's position equals its property index.
        // Asking for index 2 on a fresh node creates records 0, 1 and 2.
        while (records.size() <= index) {
            records.push_back(std::make_unique<cqnNodeQueryData>(
                this, node, cqnNodeQueryData::AttributeNode, static_cast<std::int32_t>(records.size())));
        }
        return records[index].get();
    });
}

cqnNodeQueryData* CXPathParser::GetSibling(const kestrel::iNode* node, bool next) {
    return kestrel::guarded(kClass, u"GetSibling", [&]() -> cqnNodeQueryData* {
        // The shared text node has a parent but is not in that parent's child list, so it has no
        // index to search from and reports no siblings.
        if (node == nullptr || node == m_state->sharedText.get() || node->findParent() == nullptr) {
            return nullptr;
        }
        const kestrel::iNode* parent = node->findParent();
        const std::uint32_t index = parent->getChildIndex(node);
        if (next) {
            // With three children, the one at index 2 has no next sibling, because 3 < 3 fails;
            // the one at index 0 has no previous one.
            return index + 1 < parent->getNumberOfChildren() ? GetQueryDataStruct(parent->getChildAt(index + 1))
                                                             : nullptr;
        }
        return index != 0 && index <= parent->getNumberOfChildren() ? GetQueryDataStruct(parent->getChildAt(index - 1))
                                                                   : nullptr;
    });
}

// Behind the last child: the node's text, as the one shared text node re-aimed at this node.
cqnNodeQueryData* CXPathParser::GetNodeChildAt(const kestrel::iNode* node, std::uint32_t index) {
    return kestrel::guarded(kClass, u"GetNodeChildAt", [&]() -> cqnNodeQueryData* {
        if (node == nullptr) {
            return nullptr;
        }
        if (index < node->getNumberOfChildren() && node->getChildAt(index) != nullptr) {
            return GetQueryDataStruct(node->getChildAt(index));
        }
        if (!hasTextChild(node)) {
            return nullptr;
        }
        if (m_state->sharedText.get() == nullptr) {
            m_state->sharedText = kestrel::Ptr<CXPathTextNode>(CXPathTextNode::newInstance());
        }
        // The same object and record serve all nodes, so a text record returned earlier changes
        // its meaning here. Callers must finish with one before asking for the next; Query creates
        // separate text nodes for its results for this reason.
        m_state->sharedText->setValue(node->getValue());
        m_state->sharedText->setParent(node);
        cqnNodeQueryData* record = GetQueryDataStruct(m_state->sharedText.get());
        record->setNodeType(cqnNodeQueryData::TextNode);
        return record;
    });
}

cqnNodeQueryData* CXPathParser::GetOwnerDocument() {
    return kestrel::guarded(kClass, u"GetOwnerDocument", [&] { return GetQueryDataStruct(m_state->root); });
}

// ---- Queries

kestrel::NarrowString CXPathParser::PrepareQuery(const char16_t* query, std::uint32_t flags) {
    const std::string text = utf8(query);
    std::string out;
    out.reserve(text.size());
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the prefix only directly behind a '/'. With flags 3,
        // "//Veltrane.Item/@Veltrane.Id" becomes "//item/@veltrane.id".
        if ((flags & 2) != 0 && i > 0 && text[i - 1] == '/' && startsWithPrefix(text.c_str() + i, text.size() - i)) {
            // Skips 8 characters; the loop's own increment skips the ninth.
            i += kPrefixLength - 1;
            continue;
        }
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        }
        // Text between double quotes keeps its case, because values in the mirror are not lowered.
        out += ((flags & 1) != 0 && !quoted) ? lowered(c) : c;
    }
    kestrel::NarrowString prepared;
    assign(prepared, out);
    return prepared;
}

bool CXPathParser::RunQuery(const char16_t* query, std::uint32_t flags, const kestrel::iNode* context) {
    return kestrel::guarded(kClass, u"RunQuery", [&] {
        // libxml2's own set-up is not safe to run from two threads at once; it runs once, here.
        static const bool engineReady = (xmlInitParser(), true);
        (void)engineReady;
        XPathParserState& state = *m_state;
        // Frees the old result and mirror even if this query fails later, so pointers into them
        // end here.
        state.clearMirror();
        // Without a stored root the context acts as the root for this query only, and without a
        // context the root takes its place. The call fails only when both are null.
        const kestrel::iNode* root = state.root != nullptr ? state.root : context;
        context = context != nullptr ? context : root;
        if (root == nullptr) {
            throw kestrel::Exception(u"%ls", u"The XPath query has no node to run over.");
        }
        // Must be set before the mirror is built, as the names of its attributes are formed from
        // m_flags. Query text and mirror have to use the same flags to match.
        m_flags = flags;
        const kestrel::NarrowString prepared = PrepareQuery(query != nullptr ? query : u"", flags);
        if (context == root) {
            GetQueryDataStruct(root)->setNodeType(cqnNodeQueryData::DocumentNode);
        }
        if (std::strchr(prepared.c_str(), '&') != nullptr) {
            throw kestrel::Exception(u"%ls",
                                     u"The XPath query processor doesn't support strings with the '&' character.");
        }
        xmlNodePtr contextMirror = buildMirror(*this, state, root, context);

        const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> owner(
            made(xmlXPathNewContext(state.doc)), &xmlXPathFreeContext);
        xmlXPathContextPtr engine = owner.get();
        engine->node = contextMirror;
        const CollectedErrors collected(state);
        engine->opLimit = kOperationLimit;
        // Passing the state here is what lets stateOf find it again from inside a function call.
        xmlXPathRegisterFuncLookup(engine, &lookupOwnValueFunction, &state);
        for (const auto& [prefix, uri] : state.namespaces) {
            if (xmlXPathRegisterNs(engine, BAD_CAST prefix.c_str(), BAD_CAST uri.c_str()) != 0) {
                throw kestrel::Exception(u"Error in CXPathParser::DeclareNamespaces. Error code: 0x%lx\n%ls\n",
                                         std::int32_t{-1}, state.errorText.isEmpty() ? u"\n" : state.errorText.c_str());
            }
        }
        state.pending = nullptr;
        // Stored in the state at once, so clearMirror frees it even when a pending error is thrown
        // below.
        state.result = xmlXPathEval(BAD_CAST prepared.c_str(), engine);
        if (state.pending != nullptr) {
            // Taken out of the state before it is thrown, so that the next query starts without
            // it.
            std::exception_ptr pending = std::exchange(state.pending, nullptr);
            std::rethrow_exception(pending);
        }
        // No result means that the query did not parse or its evaluation failed, for example by
        // reaching the step limit. Running out of memory gets its own exception type; other
        // failures carry the query, the engine's code and the collected messages.
        if (state.result == nullptr) {
            if (engine->lastError.code == XML_ERR_NO_MEMORY) {
                outOfMemory();
            }
            throw kestrel::Exception(u"Error in XPath processing query: %hs\nError code: %ld\n%ls\n", prepared.c_str(),
                                     static_cast<std::int32_t>(engine->lastError.code),
                                     state.errorText.isEmpty() ? u"\n" : state.errorText.c_str());
        }
        return true;
    });
}

namespace {

// The data node an item of a node set stands for: an attribute's node, a text's node, the root
// for the document; none for a namespace node.
const kestrel::iNode* itemNode(const xmlNode* item) {
    // The type is tested first, because a namespace node has no _private field at the place where
    // recordOf would read it.
    if (item->type == XML_NAMESPACE_DECL || recordOf(item) == nullptr) {
        return nullptr;
    }
    return recordOf(item)->getNode();
}

}  // namespace

bool CXPathParser::Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags,
                         kestrel::WideString& result) {
    return kestrel::guarded(kClass, u"Query(string)", [&] {
        RunQuery(query, flags, context);
        const xmlXPathObjectPtr value = m_state->result;
        // RunQuery throws on failure, so value is set here. There is no conversion: a path such as
        // "//a" yields a node set and returns false, while "string(//a)" yields a string.
        if (value->type != XPATH_STRING) {
            result = u"";
            return false;
        }
        const char* text = reinterpret_cast<const char*>(value->stringval != nullptr ? value->stringval : BAD_CAST "");
        kestrel::util::ConvertUTF8toString(result, text, -1, true, false);
        return true;
    });
}

bool CXPathParser::Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags, int& result) {
    return kestrel::guarded(kClass, u"Query(int)", [&] {
        RunQuery(query, flags, context);
        const xmlXPathObjectPtr value = m_state->result;
        if (value->type != XPATH_NUMBER) {
            result = -1;
            return false;
        }
        // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double number = std::trunc(value->floatval);
        // NaN is tested first because it fails both comparisons below and would reach the cast,
        // which is undefined for it. Values beyond the range of int, infinities included, are
        // clamped to its ends.
        if (std::isnan(number)) {
            result = 0;
        } else if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
            result = std::numeric_limits<int>::max();
        } else if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
            result = std::numeric_limits<int>::min();
        } else {
            result = static_cast<int>(number);
        }
        return true;
    });
}

bool CXPathParser::Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags, bool& result) {
    return kestrel::guarded(kClass, u"Query(bool)", [&] {
        RunQuery(query, flags, context);
        // Accepts any result type by the XPath rules: an empty node set, an empty string, 0 and
        // NaN are false.
        result = xmlXPathCastToBoolean(m_state->result) != 0;
        return true;
    });
}

bool CXPathParser::Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags,
                         kestrel::NodeReferenceSet& result) {
    return kestrel::guarded(kClass, u"Query(NodeReferenceSet)", [&] {
        result.clear();
        // A failure leaves the set empty, not half filled.
        const kestrel::OnFailure emptied([&] { result.clear(); });
        RunQuery(query, flags, context);
        const xmlXPathObjectPtr value = m_state->result;
        if (value->type != XPATH_NODESET) {
            return false;
        }
        const xmlNodeSetPtr nodes = value->nodesetval;
        for (int i = 0; nodes != nullptr && i < nodes->nodeNr; ++i) {
            const xmlNode* item = nodes->nodeTab[i];
            // An attribute stands for the node that owns it, so "//@id" collects nodes that have
            // the property. The document stands for the root, and namespace nodes are left out.
            const kestrel::iNode* node = itemNode(item);
            if (node == nullptr) {
                continue;
            }
            if (item->type == XML_TEXT_NODE) {
                // A new object for each text, as the parser's shared text node would be re-aimed
                // and could not stand for several results.
                kestrel::Ptr<CXPathTextNode> text(CXPathTextNode::newInstance());
                text->setValue(node->getValue());
                text->setParent(node);
                result.add(text.get());
            } else {
                result.add(const_cast<kestrel::iNode*>(node));
            }
        }
        return true;
    });
}

bool CXPathParser::Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t flags,
                         kestrel::PropertyReferenceSet& result) {
    return kestrel::guarded(kClass, u"Query(PropertyReferenceSet)", [&] {
        result.clear();
        // A failure leaves the set empty, not half filled.
        const kestrel::OnFailure emptied([&] { result.clear(); });
        RunQuery(query, flags, context);
        const xmlXPathObjectPtr value = m_state->result;
        if (value->type != XPATH_NODESET) {
            return false;
        }
        const xmlNodeSetPtr nodes = value->nodesetval;
        for (int i = 0; nodes != nullptr && i < nodes->nodeNr; ++i) {
            const xmlNode* item = nodes->nodeTab[i];
            // Elements and texts in the set are passed over without an error, so "//a" returns
            // true with an empty set and "//a/@id" returns the properties.
            const cqnNodeQueryData* record = item->type == XML_ATTRIBUTE_NODE ? recordOf(item) : nullptr;
            if (record == nullptr || record->getAttributesIndex() < 0) {
                continue;
            }
            kestrel::iNode* node = const_cast<kestrel::iNode*>(record->getNode());
            result.add(node->getProperties()->get(static_cast<std::uint32_t>(record->getAttributesIndex())));
        }
        return true;
    });
}

void CXPathParser::AddNamespaceDeclaration(const kestrel::Array<kestrel::WideString>& prefixes,
                                           const kestrel::Array<kestrel::WideString>& namespaces) {
    kestrel::guarded(kClass, u"AddNamespaceDeclaration", [&] {
        // Lists of different lengths are ignored as a whole, without an error.
        if (prefixes.getSize() != namespaces.getSize()) {
            return;
        }
        for (std::uint32_t i = 0; i < prefixes.getSize(); ++i) {
            // Declarations add up over calls until Init clears them. They are only stored here;
            // RunQuery registers them with the new engine context it makes for each query.
            m_state->namespaces.emplace_back(utf8(prefixes[i].c_str()), utf8(namespaces[i].c_str()));
        }
    });
}

// ---- CXPathTextNode

CXPathTextNode::CXPathTextNode() { setName(VLT_NODE_Text); }

CXPathTextNode::CXPathTextNode(const CXPathTextNode& other) = default;

// Copies what CBaseNode copies and nothing beyond it.
CXPathTextNode& CXPathTextNode::operator=(const CXPathTextNode& other) {
    CBaseNode::operator=(other);
    return *this;
}

CXPathTextNode::~CXPathTextNode() = default;
