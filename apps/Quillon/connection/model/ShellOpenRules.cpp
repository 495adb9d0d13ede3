// The rules of opening content: kinds, hosts, the re-authenticating address, origins, error texts.
#include "connection/model/ShellOpenRules.h"
#include "kestrel/CText.h"

#include <string>

#include "kestrelCore/UrlCoding.h"

using kestrel::WideString;

namespace {


std::u16string foldedPath(std::u16string text) {
    for (char16_t& c : text) {
        c = kestrel::foldAscii(c);
    }
    return text;
}

bool beginsNoCase(const std::u16string& text, const char16_t* prefix) {
    const std::u16string p(prefix);
    return text.size() >= p.size() && foldedPath(text.substr(0, p.size())) == p;
}

// The parts of a web address that name where it goes.
struct Origin {
    bool web = false;
    bool secure = false;
    std::u16string host;  // as written
    std::u16string port;  // empty when none is named
};

Origin originOf(const char16_t* address) {
    Origin origin;
    const std::u16string text(address != nullptr ? address : u"");
    std::size_t start = 0;
    if (beginsNoCase(text, u"https://")) {
        origin.secure = true;
        start = 8;
    } else if (beginsNoCase(text, u"http://")) {
        start = 7;
    } else {
        return origin;
    }
    origin.web = true;
    std::size_t end = text.find_first_of(u"/?#", start);
    std::u16string authority = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    const std::size_t at = authority.rfind(u'@');
    if (at != std::u16string::npos) {
        authority.erase(0, at + 1);
    }
    // A bracketed IPv6 literal keeps its colons.
    const std::size_t bracket = authority.rfind(u']');
    const std::size_t colon = authority.rfind(u':');
    if (colon != std::u16string::npos && (bracket == std::u16string::npos || colon > bracket)) {
        origin.port = authority.substr(colon + 1);
        authority.erase(colon);
    }
    origin.host = authority;
    return origin;
}

}  // namespace

namespace shellopen {

bool IsHttpAddress(const char16_t* target) {
    const std::u16string text(target != nullptr ? target : u"");
    return beginsNoCase(text, u"http:") || beginsNoCase(text, u"https:");
}

WideString ContentExtension(const char16_t* target) {
    std::u16string copy(target != nullptr ? target : u"");
    const std::size_t query = copy.find(u'?');
    if (query != std::u16string::npos && query > 0) {
        copy.erase(query);
    }
    const std::size_t dot = copy.rfind(u'.');
    if (dot == std::u16string::npos || dot == 0 || dot + 1 == copy.size()) {
        return WideString(u"");
    }
    return WideString(copy.substr(dot + 1).c_str());
}

bool ExtractTargetUrlHost(const char16_t* address, WideString& host) {
    host = u"";
    const Origin origin = originOf(address);
    if (!origin.web) {
        return false;
    }
    std::u16string text = origin.host;
    if (!origin.port.empty()) {
        text += u":" + origin.port;
    }
    host = text.c_str();
    return origin.secure;
}

bool GetRecookiedTargetEndpoint(const char16_t* sessionId, const char16_t* address, WideString& result) {
    result = u"";
    if (address == nullptr || address[0] == 0) {
        return false;
    }
    WideString host;
    const bool secure = ExtractTargetUrlHost(address, host);
    const WideString session = kestrel::util::urlEncode(sessionId != nullptr ? sessionId : u"", true, false);
    const WideString target = kestrel::util::urlEncode(address, true, false);
    result.format(u"%ls%ls%ls?%ls=%ls&%ls=%ls", secure ? u"https://" : u"http://", host.c_str(), kReauthEndpoint,
                  kSessionParameter, session.c_str(), kRedirectParameter, target.c_str());
    return true;
}

bool SameOrigin(const char16_t* first, const char16_t* second) {
    const Origin a = originOf(first);
    const Origin b = originOf(second);
    if (!a.web || !b.web || a.host.empty() || a.secure != b.secure) {
        return false;
    }
    const std::u16string defaultPort = a.secure ? u"443" : u"80";
    const std::u16string portA = a.port.empty() ? defaultPort : a.port;
    const std::u16string portB = b.port.empty() ? defaultPort : b.port;
    return foldedPath(a.host) == foldedPath(b.host) && portA == portB;
}

WideString ShellErrorText(int code) {
    switch (code) {
    case 0: return WideString(u"The operating system is out of memory or resources.");
    case 2: return WideString(u"The specified file was not found.");
    case 3: return WideString(u"The specified path was not found.");
    case 5: return WideString(u"The operating system denied access to the specified file.");
    case 8: return WideString(u"There was not enough memory to complete the operation.");
    case 11: return WideString(u"The .exe file is invalid (non-Microsoft Win32\u00AE .exe or error in .exe image).");
    case 26: return WideString(u"A sharing violation occurred.");
    case 27: return WideString(u"The file name association is incomplete or invalid.");
    case 28: return WideString(u"The DDE transaction could not be completed because the request timed out.");
    case 29: return WideString(u"The DDE transaction failed.");
    case 30:
        return WideString(u"The Dynamic Data Exchange (DDE) transaction could not be completed because other DDE "
                          u"transactions were being processed.");
    case 31:
        return WideString(u"There is no application associated with the given file name extension.\r\n"
                          u"This error will also be returned if you attempt to print a file that is not printable.");
    case 32: return WideString(u"The specified dynamic-link library (DLL) was not found.");
    default: return WideString(kUnableToOpenLink);
    }
}

WideString ShellErrorMessage(int code, const char16_t* target) {
    const WideString text = ShellErrorText(code);
    if (code == 0) {
        return text;
    }
    WideString message;
    message.format(u"%ls\r\n%ls", target != nullptr ? target : u"", text.c_str());
    return message;
}

}  // namespace shellopen
