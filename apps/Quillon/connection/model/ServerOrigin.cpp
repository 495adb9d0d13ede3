// CServerOrigin: addresses read with the HTTP client library's own URL parser, so that the host
// compared is the host that a request would reach.
#include "connection/model/ServerOrigin.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"

namespace {

const char16_t* const kClass = u"CServerOrigin";

struct Origin {
    std::string scheme;
    std::string host;
    long port = 0;
};

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};

// Only A-Z are folded, whatever the locale.
std::string lowered(const char* text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The part of the parsed address, or null.
std::unique_ptr<char, PartDeleter> partOf(CURLU* url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) {
        return nullptr;
    }
    return std::unique_ptr<char, PartDeleter>(text);
}

// False for anything but an http or https address with a host.
bool readOrigin(const char16_t* address, Origin& origin) {
    if (address == nullptr || *address == 0) {
        return false;
    }
    kestrel::NarrowString text;
    kestrel::util::ConvertStringtoUTF8(address, text, -1, false);
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    const auto scheme = partOf(url.get(), CURLUPART_SCHEME, 0);
    const auto host = partOf(url.get(), CURLUPART_HOST, 0);
    const auto port = partOf(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || *host == 0) {
        return false;
    }
    origin.scheme = lowered(scheme.get());
    if (origin.scheme != "http" && origin.scheme != "https") {
        return false;
    }
    origin.host = lowered(host.get());
    origin.port = std::strtol(port.get(), nullptr, 10);
    return true;
}

}  // namespace

CServerOrigin::CServerOrigin(const char16_t* address) {
    kestrel::guarded(kClass, u"CServerOrigin", [&] {
        Origin origin;
        if (readOrigin(address, origin)) {
            m_scheme = origin.scheme;
            m_host = origin.host;
            m_port = origin.port;
        }
    });
}

bool CServerOrigin::IsOriginOf(const char16_t* address) const {
    return kestrel::guarded(kClass, u"IsOriginOf", [&] {
        Origin origin;
        return !IsEmpty() && readOrigin(address, origin) && origin.scheme == m_scheme && origin.host == m_host &&
               origin.port == m_port;
    });
}
