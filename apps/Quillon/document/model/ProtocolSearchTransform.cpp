// The XSLT step of "Find in Protocol", on libxslt.
#include "document/model/ProtocolSearchTransform.h"

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kestrelCore/CatchProtocol.h"

namespace docsearch {

namespace {

// Neither input may reach outside: no entities substituted from elsewhere, no network. Short texts
// are kept inside their nodes (a protocol holds a great many), which spares an allocation each.
constexpr int kSearchParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

struct SearchDocuments {
    xmlDocPtr data = nullptr;
    xsltStylesheetPtr sheet = nullptr;  // owns its document
    xmlDocPtr sheetDoc = nullptr;       // only until the sheet owns it
    xmlDocPtr result = nullptr;
    xsltTransformContextPtr context = nullptr;
    xsltSecurityPrefsPtr security = nullptr;
    SearchDocuments() = default;
    SearchDocuments(const SearchDocuments&) = delete;
    SearchDocuments& operator=(const SearchDocuments&) = delete;
    ~SearchDocuments() {
        if (context != nullptr) {
            xsltFreeTransformContext(context);
        }
        if (security != nullptr) {
            xsltFreeSecurityPrefs(security);
        }
        if (result != nullptr) {
            xmlFreeDoc(result);
        }
        if (sheet != nullptr) {
            xsltFreeStylesheet(sheet);
        } else if (sheetDoc != nullptr) {
            xmlFreeDoc(sheetDoc);
        }
        if (data != nullptr) {
            xmlFreeDoc(data);
        }
    }
};

constexpr const char* kProtocolNamespace = "http://www.veltrane.com/xml/vlt";
// The attribute the stylesheet reads a component's level path from; a namespace of its own keeps it
// apart from anything a protocol holds.
constexpr const char* kSearchNamespace = "urn:x-veltrane-search";

bool isProtocolElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->ns != nullptr && node->ns->href != nullptr &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kProtocolNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// An attribute without a namespace, or none.
std::optional<std::string> plainAttribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

void markAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const std::string& value) {
    if (xmlSetNsProp(node, ns, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(value.c_str())) ==
        nullptr) {
        throw kestrel::Exception(u"Failed to parse protocol xml into the search buffer");
    }
}

// Marks the component's parameters whose values ("value") and whose names ("name") the search text
// shows: a named parameter that is no help, error handler or attribute list, and is shown (its
// values also when it is the hidden "Registrant"). The comparisons are those of XPath's "!=" on an
// attribute: a missing attribute is never unequal.
void markShownParameters(xmlNodePtr component, xmlNsPtr ns) {
    for (xmlNodePtr arg = component->children; arg != nullptr; arg = arg->next) {
        if (!isProtocolElement(arg, "arg")) {
            continue;
        }
        const std::optional<std::string> name = plainAttribute(arg, "name");
        if (!name || *name == "ComponentHelp" || *name == "OnGeneralError" || *name == "OnDataTypeError" ||
            *name == "ComponentAttributes") {
            continue;
        }
        const std::optional<std::string> visibility = plainAttribute(arg, "visibility");
        const bool shown = visibility && *visibility != "nevershow";
        if (shown || *name == "Registrant") {
            markAttribute(arg, ns, "value", "1");
        }
        if (shown) {
            markAttribute(arg, ns, "name", "1");
        }
    }
}

// Writes on every "vlt:component" the position of each enclosing "vlt:data" among its "vlt:data"
// siblings, outermost first, joined by ",", and marks its shown parameters: one walk, each list of
// siblings counted once. The walk keeps its own stack, so that a deep document cannot exhaust the
// thread's.
void markLevels(xmlDocPtr doc) {
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root == nullptr) {
        return;
    }
    const auto* href = reinterpret_cast<const xmlChar*>(kSearchNamespace);
    xmlNsPtr ns = xmlSearchNsByHref(doc, root, href);
    // A prefix the document already uses for something else is passed over.
    for (int n = 0; ns == nullptr && n < 16; ++n) {
        const std::string prefix = n == 0 ? "vltsearch" : "vltsearch" + std::to_string(n);
        ns = xmlNewNs(root, href, reinterpret_cast<const xmlChar*>(prefix.c_str()));
    }
    if (ns == nullptr) {
        throw kestrel::Exception(u"Failed to parse protocol xml into the search buffer");
    }
    struct Frame {
        xmlNodePtr next;      // the next child to visit
        std::size_t length;   // the length of the path where this element's children start
        int dataSeen;         // "vlt:data" children met so far
    };
    std::string path;
    std::vector<Frame> stack;
    // The document node stands as the outermost parent, so that the root element counts as the
    // first "vlt:data" of its siblings.
    stack.push_back({doc->children, 0, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        xmlNodePtr node = frame.next;
        if (node == nullptr) {
            stack.pop_back();
            continue;
        }
        frame.next = node->next;
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        path.resize(frame.length);
        if (isProtocolElement(node, "data")) {
            if (!path.empty()) {
                path += ',';
            }
            path += std::to_string(++frame.dataSeen);
        } else if (isProtocolElement(node, "component")) {
            markAttribute(node, ns, "level", path);
            markShownParameters(node, ns);
        }
        stack.push_back({node->children, path.size(), 0});
    }
}

}  // namespace

std::string TransformForSearch(const std::string& xml, const std::string& stylesheet) {
    return kestrel::guarded(u"CProtocolSearchHelper", u"TransformForSearch", [&] {
        SearchDocuments docs;
        docs.data = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "data.xml", nullptr, kSearchParseOptions);
        if (docs.data == nullptr) {
            throw kestrel::Exception(u"Failed to parse protocol xml into the search buffer");
        }
        markLevels(docs.data);
        docs.sheetDoc = xmlReadMemory(stylesheet.data(), static_cast<int>(stylesheet.size()), "sheet.xsl", nullptr,
                                      kSearchParseOptions);
        if (docs.sheetDoc != nullptr) {
            docs.sheet = xsltParseStylesheetDoc(docs.sheetDoc);
        }
        if (docs.sheet == nullptr) {
            throw kestrel::Exception(u"Failed to parse predefined style sheet");
        }
        docs.context = xsltNewTransformContext(docs.sheet, docs.data);
        // The stylesheet reads and writes nothing but its input and output.
        docs.security = xsltNewSecurityPrefs();
        if (docs.context == nullptr || docs.security == nullptr ||
            xsltSetSecurityPrefs(docs.security, XSLT_SECPREF_READ_FILE, xsltSecurityForbid) != 0 ||
            xsltSetSecurityPrefs(docs.security, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid) != 0 ||
            xsltSetSecurityPrefs(docs.security, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid) != 0 ||
            xsltSetSecurityPrefs(docs.security, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid) != 0 ||
            xsltSetSecurityPrefs(docs.security, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid) != 0 ||
            xsltSetCtxtSecurityPrefs(docs.security, docs.context) != 0) {
            throw kestrel::Exception(u"Failed to create the processor to perform search");
        }
        docs.result = xsltApplyStylesheetUser(docs.sheet, docs.data, nullptr, nullptr, nullptr, docs.context);
        if (docs.result == nullptr) {
            throw kestrel::Exception(u"Failed to run the search transformation");
        }
        xmlChar* text = nullptr;
        int length = 0;
        if (xsltSaveResultToString(&text, &length, docs.result, docs.sheet) != 0) {
            throw kestrel::Exception(u"Failed to run the search transformation");
        }
        std::string out;
        if (text != nullptr) {
            out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
            xmlFree(text);
        }
        return out;
    });
}

}  // namespace docsearch
