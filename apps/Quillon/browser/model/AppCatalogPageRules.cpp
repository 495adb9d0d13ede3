// The texts of the protocol search page.
#include "browser/model/AppCatalogPageRules.h"

#include <string>

#include "kestrel/TextEscaping.h"

namespace appcatalog {

namespace {

void replaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

kestrel::WideString pageEscaped(const kestrel::WideString& value) {
    kestrel::WideString text(value);
    return kestrel::util::JSONEncode(text);
}

}  // namespace

kestrel::WideString PageAddress(const kestrel::WideString& root) {
    std::u16string text(kPageAddress);
    replaceAll(text, u"%SERVERAPP%", root.c_str() != nullptr ? root.c_str() : u"");
    return kestrel::WideString(text.c_str());
}

kestrel::WideString SearchServerJson(const kestrel::WideString& root, const kestrel::WideString& endpoint) {
    kestrel::WideString json;
    json.format(u"{\"SEARCH_SERVER\":\"%ls\", \"CATALOG_ENDPOINT\":\"%ls\"}", pageEscaped(root).c_str(),
                pageEscaped(endpoint).c_str());
    return json;
}

kestrel::WideString HighlightText(const kestrel::WideString& linkText) {
    std::u16string text(linkText.c_str() != nullptr ? linkText.c_str() : u"");
    replaceAll(text, u"&quot;", u"\"");
    replaceAll(text, u"uses:\"", u"\"");
    return kestrel::WideString(text.c_str());
}

}  // namespace appcatalog
