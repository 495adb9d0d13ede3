// The server and port of an endpoint URL.
#include "EndpointUrl.h"

#include "kestrel/CText.h"

namespace Farwire2 {

bool parseEndpointUrl(const char16_t* text, EndpointUrl& url) {
    const std::u16string whole(text != nullptr ? text : u"");
    const std::size_t scheme = whole.find(u"://");
    if (scheme == std::u16string::npos || scheme == 0) {
        return false;
    }
    const std::size_t start = scheme + 3;
    std::u16string authority = whole.substr(start, whole.find_first_of(u"/?#", start) - start);
    const std::size_t at = authority.rfind(u'@');
    if (at != std::u16string::npos) {
        authority.erase(0, at + 1);
    }
    // A bracketed IPv6 address keeps its colons.
    const std::size_t bracket = authority.rfind(u']');
    const std::size_t colon = authority.find(u':', bracket == std::u16string::npos ? 0 : bracket);
    url.server = authority.substr(0, colon);
    if (url.server.empty()) {
        return false;
    }
    if (colon != std::u16string::npos && colon + 1 < authority.size()) {
        url.port = authority.substr(colon + 1);
    } else {
        url.port = kestrel::compareNoCase(whole.c_str(), u"https:", 6) ? u"443" : u"80";
    }
    return true;
}

}  // namespace Farwire2
