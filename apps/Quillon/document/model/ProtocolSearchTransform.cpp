// The XSLT step of "Find in Protocol", on libxslt.
#include "ProtocolSearchTransform.h"

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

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

}  // namespace

std::string TransformForSearch(const std::string& xml, const std::string& stylesheet) {
    return kestrel::guarded(u"CProtocolSearchHelper", u"TransformForSearch", [&] {
        SearchDocuments docs;
        docs.data = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "data.xml", nullptr, kSearchParseOptions);
        if (docs.data == nullptr) {
            throw kestrel::Exception(u"Failed to parse protocol xml into the search buffer");
        }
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
