// The server curl would reach for an address, by curl's own parser.
#include "CurlAddress.h"

#include <curl/curl.h>

#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace vltfuzz {

namespace {

std::string folded(const char* text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}


// As the HTTP client hands its address to curl.
std::string utf8Of(const std::u16string& text) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(text.c_str(), narrow, -1, false);
    return narrow.c_str() != nullptr ? std::string(narrow.c_str()) : std::string();
}

}  // namespace

bool curlServerRoot(const std::u16string& address, std::string& root) {
    root.clear();
    CURLU* url = curl_url();
    if (url == nullptr) {
        return false;
    }
    bool read = false;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(url, CURLUPART_URL, utf8Of(address).c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        root = folded(scheme) + "://" + folded(host) + ":" + port;
        read = true;
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(url);
    return read;
}

}  // namespace vltfuzz
