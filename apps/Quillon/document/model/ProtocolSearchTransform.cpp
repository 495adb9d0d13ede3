// The XSLT step of "Find in Protocol", on libxslt.
#include "ProtocolSearchTransform.h"

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrelCore/CatchProtocol.h"

namespace docsearch {

namespace {

// Neither input may reach outside: no entities substituted from elsewhere, no network.
constexpr int kSearchParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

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

// Writes on every "vlt:component" the position of each enclosing "vlt:data" among its "vlt:data"
// siblings, outermost first, joined by ",": one walk, each list of siblings counted once. The
// walk keeps its own stack, so that a deep document cannot exhaust the thread's.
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
        } else if (isProtocolElement(node, "component") &&
                   xmlSetNsProp(node, ns, reinterpret_cast<const xmlChar*>("level"),
                                reinterpret_cast<const xmlChar*>(path.c_str())) == nullptr) {
            throw kestrel::Exception(u"Failed to parse protocol xml into the search buffer");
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
