// Fuzz harness: the links a page of the designer's HTML windows sends, as a page can make them say
// anything: the link grammar, which addresses the user's web browser may open, the host of an
// address, and the address through the re-authentication page that carries the log-on session.
//
// Option byte: bit 0 UTF-16LE text (else each byte widened). The session id up to the first 0 byte,
// then the link. The connected servers are fixed: "http://good.example" and "https://[::1]:8443".
#include <string>
#include <vector>

#include "CurlAddress.h"
#include "FuzzSupport.h"
#include "browser/model/HtmlWndLinks.h"

namespace {

const std::vector<kestrel::WideString>& connectedRoots() {
    static const std::vector<kestrel::WideString> roots{kestrel::WideString(u"http://good.example:80"),
                                                        kestrel::WideString(u"https://[::1]:8443")};
    return roots;
}

bool isConnectedRoot(const std::string& root) { return root == "http://good.example:80" || root == "https://[::1]:8443"; }

std::u16string textOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

std::u16string folded(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return text;
}

// A link splits at its first "::" and the pieces put back together give the link.
void checkGrammar(const std::u16string& link) {
    kestrel::WideString kind;
    kestrel::WideString value;
    if (!HtmlWndLinks::SplitLink(link.c_str(), kind, value)) {
        if (link.find(u"::") != std::u16string::npos) {
            __builtin_trap();
        }
        return;
    }
    if (textOf(kind).find(u"::") != std::u16string::npos || textOf(kind) + u"::" + textOf(value) != link) {
        __builtin_trap();
    }
    vltfuzz::refusedIsFine([&] { HtmlWndLinks::ClassifyLinkKind(kind.c_str()); });
}

// An address the browser may open is http or https by its scheme (the text before its first ":")
// and names a host; its host is the one the address gives.
void checkOpenable(const std::u16string& address) {
    const bool openable = HtmlWndLinks::IsOpenableAddress(address.c_str());
    kestrel::WideString host;
    const bool https = HtmlWndLinks::ExtractTargetUrlHost(address.c_str(), host);
    if (openable != !host.isEmpty() || (https && !openable)) {
        __builtin_trap();
    }
    if (!openable) {
        return;
    }
    const std::u16string scheme = folded(address.substr(0, address.find(u':')));
    if (scheme != (https ? u"https" : u"http")) {
        __builtin_trap();
    }
}

// The session goes out only in an address of a connected server, as curl reads the address made.
void checkSessionAddress(const std::u16string& address, const std::u16string& session) {
    kestrel::WideString made;
    HtmlWndLinks::ConvertURLwithSessionID(address.c_str(), session.c_str(), connectedRoots(), made);
    if (textOf(made) == address) {
        return;
    }
    std::string root;
    if (session.empty() || !vltfuzz::curlServerRoot(textOf(made), root) || !isConnectedRoot(root) ||
        textOf(made).find(u"/veltrane/recookie?$session=") == std::u16string::npos) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const bool utf16 = (input.takeByte() & 1) != 0;
    const std::u16string session = vltfuzz::wideText(input.takeUntilZero(), utf16);
    const std::u16string link = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
    if (link.find(u'\0') != std::u16string::npos || session.find(u'\0') != std::u16string::npos) {
        return 0;  // the engine hands links over as texts ending at their first zero unit
    }
    vltfuzz::refusedIsFine([&] {
        checkGrammar(link);
        kestrel::WideString kind;
        kestrel::WideString value;
        const std::u16string address = HtmlWndLinks::SplitLink(link.c_str(), kind, value) ? textOf(value) : link;
        checkOpenable(address);
        checkSessionAddress(address, session);
    });
    return 0;
}
