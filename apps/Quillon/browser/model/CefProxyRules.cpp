// The rules of forwarding a page's request to its server.
#include "browser/model/CefProxyRules.h"

#include <algorithm>
#include <set>

#include "kestrel/CText.h"
#include "kestrel/HashCode.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

std::u16string folded(const char16_t* text) {
    std::u16string result(text != nullptr ? text : u"");
    std::transform(result.begin(), result.end(), result.begin(), [](char16_t unit) { return kestrel::foldAscii(unit); });
    return result;
}

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// Digits from at, at least one; the position after them, or npos.
std::size_t skipDigits(const std::u16string& text, std::size_t at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at == start ? std::u16string::npos : at;
}

// "qnweb." digits, three times "_" and digits, ".js", starting at at.
bool versionedScriptAt(const std::u16string& path, std::size_t at) {
    at += 6;  // "qnweb."
    at = skipDigits(path, at);
    for (int group = 0; group < 3 && at != std::u16string::npos; ++group) {
        at = at < path.size() && path[at] == u'_' ? skipDigits(path, at + 1) : std::u16string::npos;
    }
    return at != std::u16string::npos && path.compare(at, 3, u".js") == 0;
}

bool holdsVersionedScript(const std::u16string& path) {
    for (std::size_t at = path.find(u"qnweb."); at != std::u16string::npos; at = path.find(u"qnweb.", at + 1)) {
        if (versionedScriptAt(path, at)) {
            return true;
        }
    }
    return false;
}

bool equalsFolded(const std::string& a, const char* b) {
    // The size first: a name holding a zero byte must not match the text before it.
    return a.size() == std::char_traits<char>::length(b) && kestrel::textEqualsNoCase(a.c_str(), b);
}

}  // namespace

namespace QNCefProxyRules {

bool SplitUrl(const char16_t* url, CQNUrlParts& parts) {
    parts = CQNUrlParts();
    const std::u16string text(url != nullptr ? url : u"");
    const std::size_t schemeEnd = text.find(u"://");
    if (schemeEnd == std::u16string::npos || schemeEnd == 0) {
        return false;
    }
    const std::size_t authorityStart = schemeEnd + 3;
    std::size_t authorityEnd = text.find_first_of(u"/?#", authorityStart);
    if (authorityEnd == std::u16string::npos) {
        authorityEnd = text.size();
    }
    std::u16string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    const std::size_t at = authority.rfind(u'@');
    if (at != std::u16string::npos) {
        authority.erase(0, at + 1);
    }
    // The port follows the last ":" that is not inside the brackets of an IPv6 address.
    const std::size_t closing = authority.rfind(u']');
    const std::size_t colon = authority.rfind(u':');
    std::u16string host = authority;
    std::u16string port;
    if (colon != std::u16string::npos && (closing == std::u16string::npos || colon > closing)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return false;
    }
    std::size_t pathEnd = text.find_first_of(u"?#", authorityEnd);
    if (pathEnd == std::u16string::npos) {
        pathEnd = text.size();
    }
    parts.scheme = text.substr(0, schemeEnd).c_str();
    parts.host = host.c_str();
    parts.port = port.c_str();
    parts.path = text.substr(authorityEnd, pathEnd - authorityEnd).c_str();
    return true;
}

kestrel::WideString GetServerRootFromURL(const char16_t* url, CQNUrlParts* partsOut) {
    return kestrel::guarded(u"CQNCefProxyResourceHandler", u"GetServerRootFromURL", [&] {
        CQNUrlParts parts;
        kestrel::WideString root;
        if (!SplitUrl(url, parts)) {
            if (partsOut != nullptr) {
                *partsOut = parts;
            }
            return root;
        }
        const std::u16string scheme = folded(parts.scheme.c_str());
        std::u16string text = scheme + u"://" + folded(parts.host.c_str());
        if (scheme == u"http" || scheme == u"https") {
            std::u16string port(parts.port.c_str());
            if (port.empty()) {
                port = scheme == u"http" ? u"80" : u"443";
            }
            text += u":" + port;
        }
        root = text.c_str();
        if (partsOut != nullptr) {
            *partsOut = parts;
        }
        return root;
    });
}

bool ShouldHandleRequest(const char16_t* url, const std::vector<kestrel::WideString>& serverRoots,
                         bool firstServerInProcess) {
    const char16_t* const address = url != nullptr ? url : u"";
    CQNUrlParts parts;
    const kestrel::WideString root = GetServerRootFromURL(url, &parts);
    const std::u16string scheme = folded(parts.scheme.c_str());
    if (scheme != u"http" && scheme != u"https") {
        kestrel::Exception::debug(kDebugTarget,
                                  u"CQNCefProxyResourceHandler::ShouldHandleRequest: servers did not match, returning false for %ls",
                                  address);
        return false;
    }
    if (firstServerInProcess) {
        return false;
    }
    const bool known = std::any_of(serverRoots.begin(), serverRoots.end(), [&](const kestrel::WideString& server) {
        return !server.isEmpty() && server.equals(root.c_str());
    });
    if (!known) {
        kestrel::Exception::debug(kDebugTarget,
                                  u"CQNCefProxyResourceHandler::ShouldHandleRequest: servers did not match, returning false for %ls",
                                  address);
        return false;
    }
    const std::u16string path = folded(parts.path.c_str());
    bool forwarded = path.rfind(u"/jobs/", 0) == 0;
    for (const char16_t* piece : {u"/veltrane-bin/cache.fcgi", u"chkpoint_data",
                                  u"/appcatalog_dexclient/javascript/appcatalog.js", u"/bin/lang/javascript/qnweb.js",
                                  u"/appcatalog_dexclient/css/appcatalog.css"}) {
        forwarded = forwarded || path.find(piece) != std::u16string::npos;
    }
    forwarded = forwarded ||
                (path.find(u"/bin/lang/javascript/qnweb.") != std::u16string::npos && holdsVersionedScript(path));
    kestrel::Exception::debug(kDebugTarget,
                              forwarded ? u"CQNCefProxyResourceHandler::ShouldHandleRequest: returning true for %ls"
                                        : u"CQNCefProxyResourceHandler::ShouldHandleRequest: paths did not match, returning false for %ls",
                              address);
    return forwarded;
}

void KeepUniqueHeaders(HeaderList& headers) {
    kestrel::guarded(u"CQNCefProxyResourceHandler", u"KeepUniqueHeaders", [&] {
        std::set<std::pair<std::string, std::string>> seen;
        HeaderList kept;
        for (auto& header : headers) {
            if (seen.insert(header).second) {
                kept.push_back(std::move(header));
            }
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        headers = std::move(kept);
    });
}

std::string TraceHeaderValue(const std::string& name, const std::string& value) {
    if (equalsFolded(name, "Cookie") || equalsFolded(name, "Set-Cookie") || equalsFolded(name, "X-Kestrel-Session")) {
        return "****";
    }
    return value;
}

}  // namespace QNCefProxyRules
