// Fuzz harness: the rules of forwarding a page's request to its server, as the engine hands over
// what a page asked for: an address split into its parts and its server root, whether the request
// goes out through the designer's own client (which adds the log-on session), and the page's
// headers kept once each and masked in traces.
//
// Option byte: bit 0 UTF-16LE address (else each byte widened), bit 1 the first server runs in
// process. The address up to the first 0 byte, then the headers, one "name:value" a line. The
// connected servers are fixed: "http://good.example" and "https://[::1]:8443".
#include <algorithm>
#include <string>
#include <vector>

#include "CurlAddress.h"
#include "FuzzSupport.h"
#include "browser/model/CefProxyRules.h"

namespace {

using QNCefProxyRules::HeaderList;

void checkAddress(const std::u16string& address, bool inProcess) {
    CQNUrlParts parts;
    const kestrel::WideString root = QNCefProxyRules::GetServerRootFromURL(address.c_str(), &parts);
    if (root.isEmpty() != parts.host.isEmpty()) {
        __builtin_trap();
    }
    // The root of a web address is the root of itself (the servers' roots are compared with it).
    const bool web = parts.scheme.equalsNoCase(u"http") || parts.scheme.equalsNoCase(u"https");
    if (web && !QNCefProxyRules::GetServerRootFromURL(root.c_str()).equals(root.c_str())) {
        __builtin_trap();
    }
    const std::vector<kestrel::WideString> roots{kestrel::WideString(u"http://good.example:80"),
                                                 kestrel::WideString(u"https://[::1]:8443")};
    if (!QNCefProxyRules::ShouldHandleRequest(address.c_str(), roots, inProcess)) {
        return;
    }
    // A request that goes out with the session reaches a connected server, as curl reads its address
    // (an address curl refuses sends nothing).
    std::string reached;
    if (inProcess || (vltfuzz::curlServerRoot(address, reached) && reached != "http://good.example:80" &&
                      reached != "https://[::1]:8443")) {
        __builtin_trap();
    }
}

HeaderList headersOf(const std::string& text) {
    HeaderList headers;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t colon = line.find(':');
        headers.emplace_back(line.substr(0, colon), colon == std::string::npos ? std::string() : line.substr(colon + 1));
        start = end + 1;
    }
    return headers;
}

bool sameFolded(const std::string& a, const char* b) {
    if (a.size() != std::char_traits<char>::length(b)) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

// Every pair once, ordered by name, the pairs of one name in their order; nothing added or lost.
void checkHeaders(const HeaderList& given) {
    HeaderList kept = given;
    QNCefProxyRules::KeepUniqueHeaders(kept);
    HeaderList expected;
    for (const auto& header : given) {
        if (std::find(expected.begin(), expected.end(), header) == expected.end()) {
            expected.push_back(header);
        }
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (kept != expected) {
        __builtin_trap();
    }
    for (const auto& header : expected) {
        const std::string shown = QNCefProxyRules::TraceHeaderValue(header.first, header.second);
        const bool secret = sameFolded(header.first, "cookie") || sameFolded(header.first, "set-cookie") ||
                            sameFolded(header.first, "x-kestrel-session");
        if (secret ? shown != "****" : shown != header.second) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::u16string address = vltfuzz::wideText(input.takeUntilZero(), (mode & 1) != 0);
    const std::string headers(reinterpret_cast<const char*>(input.rest()), input.restSize());
    if (address.find(u'\0') != std::u16string::npos) {
        return 0;  // addresses are texts ending at their first zero unit
    }
    vltfuzz::refusedIsFine([&] {
        checkAddress(address, (mode & 2) != 0);
        checkHeaders(headersOf(headers));
    });
    return 0;
}
