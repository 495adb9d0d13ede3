// The links of the designer's HTML windows: grammar, openable addresses, the session address.
#include "browser/model/HtmlWndLinks.h"

#include <algorithm>

#include "browser/model/CefProxyRules.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/UrlCoding.h"

namespace HtmlWndLinks {

namespace {

constexpr const char16_t* kClass = u"CBaseHtmlWnd";

bool schemeIs(const CQNUrlParts& parts, const char16_t* scheme) {
    return parts.scheme.equalsNoCase(scheme);
}

// The encoding of the address leaves control characters as they are, which no address may hold.
bool holdsControl(const kestrel::WideString& text) {
    for (const char16_t* at = text.c_str(); at != nullptr && *at != 0; ++at) {
        if (*at < 0x20 || *at == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool SplitLink(const char16_t* linkText, kestrel::WideString& kind, kestrel::WideString& value) {
    return kestrel::guarded(kClass, u"DoLink", [&] {
        const kestrel::WideString link(linkText != nullptr ? linkText : u"");
        const std::uint32_t at = link.find(u"::");
        if (at == kestrel::WideString::npos) {
            return false;
        }
        link.mid(0, at, kind);
        link.mid(at + 2, link.getLength() - at - 2, value);
        return true;
    });
}

LinkKind ClassifyLinkKind(const char16_t* kindText) {
    return kestrel::guarded(kClass, u"ProcessLink", [&] {
        const kestrel::WideString kind(kindText != nullptr ? kindText : u"");
        if (kind.isEmpty()) {
            return LinkKind::Empty;
        }
        if (kind.equalsNoCase(u"LinkURL")) {
            return LinkKind::Url;
        }
        if (kind.equalsNoCase(u"LinkURLExt")) {
            return LinkKind::UrlExt;
        }
        if (kind.equalsNoCase(u"LinkAction")) {
            return LinkKind::Action;
        }
        if (kind.equalsNoCase(u"LinkMessage")) {
            return LinkKind::Message;
        }
        kestrel::WideString name;
        name.format(u"CBaseHtmlWnd::ProcessLink::%ls", kind.c_str());
        throw kestrel::NotImplementedException(name.c_str());
    });
}

bool IsOpenableAddress(const char16_t* address) {
    CQNUrlParts parts;
    return QNCefProxyRules::SplitUrl(address, parts) && (schemeIs(parts, u"http") || schemeIs(parts, u"https"));
}

bool ExtractTargetUrlHost(const char16_t* address, kestrel::WideString& host) {
    return kestrel::guarded(kClass, u"ExtractTargetUrlHost", [&] {
        host = u"";
        CQNUrlParts parts;
        if (!QNCefProxyRules::SplitUrl(address, parts) || !(schemeIs(parts, u"http") || schemeIs(parts, u"https"))) {
            return false;
        }
        host = parts.host;
        if (!parts.port.isEmpty()) {
            host += u":";
            host += parts.port;
        }
        return schemeIs(parts, u"https");
    });
}

void ConvertURLwithSessionID(const char16_t* addressText, const char16_t* sessionText,
                             const std::vector<kestrel::WideString>& serverRoots, kestrel::WideString& result) {
    kestrel::guarded(kClass, u"ConvertURLwithSessionID", [&] {
        const kestrel::WideString address(addressText != nullptr ? addressText : u"");
        const kestrel::WideString sessionId(sessionText != nullptr ? sessionText : u"");
        result = address;
        if (address.isEmpty() || sessionId.isEmpty() || holdsControl(address) || holdsControl(sessionId)) {
            return;
        }
        const kestrel::WideString root = QNCefProxyRules::GetServerRootFromURL(address.c_str());
        const bool connected = !root.isEmpty() && std::any_of(serverRoots.begin(), serverRoots.end(),
                                                              [&](const kestrel::WideString& server) {
                                                                  return server.equals(root.c_str());
                                                              });
        kestrel::WideString host;
        const bool https = ExtractTargetUrlHost(address.c_str(), host);
        if (!connected || host.isEmpty()) {
            return;
        }
        kestrel::WideString session;
        kestrel::WideString redirect;
        kestrel::util::urlEncode(sessionId.c_str(), session, true, false);
        kestrel::util::urlEncode(address.c_str(), redirect, true, false);
        kestrel::WideString made;
        made.format(u"%ls%ls%ls?%ls=%ls&%ls=%ls", https ? u"https://" : u"http://", host.c_str(), u"/veltrane/recookie",
                    u"$session", session.c_str(), u"redir", redirect.c_str());
        result = made;
    });
}

}  // namespace HtmlWndLinks
