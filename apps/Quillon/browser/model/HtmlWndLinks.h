// The links of the designer's HTML windows: the link grammar of pages, which addresses a link may
// open, and the re-authentication address that carries the log-on session to a page.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace HtmlWndLinks {

// The kinds of link a page sends as kind "::" value.
enum class LinkKind { Empty, Url, UrlExt, Action, Message };

// Splits at the first "::": false when there is none. The value may be empty.
bool SplitLink(const char16_t* linkText, kestrel::WideString& kind, kestrel::WideString& value);
// The kind by its name ("LinkURL", "LinkURLExt", "LinkAction", "LinkMessage", A-Z folded); an
// empty kind is Empty. Any other fails with "CBaseHtmlWnd::ProcessLink::%ls" (a not-implemented
// failure naming the kind).
LinkKind ClassifyLinkKind(const char16_t* kindText);

// Whether a link may open the address in the user's web browser: http and https only, so that a
// page cannot have the designer open files or start programs through other schemes.
bool IsOpenableAddress(const char16_t* address);

// The host of an http or https address, with ":" and the port when it names one; true for https.
// Other addresses: false, host empty.
bool ExtractTargetUrlHost(const char16_t* address, kestrel::WideString& host);

// The address through the server's re-authentication page:
// "<scheme>://<host>/veltrane/recookie?$session=<session>&redir=<address>", both encoded, when the
// address and the session are not empty and the address's server root (scheme, host, port) is the
// root of one of the connected servers and neither holds a control character (U+0000-U+001F,
// U+007F), which would make no address; otherwise the address unchanged, so that the session never
// goes to another host.
void ConvertURLwithSessionID(const char16_t* addressText, const char16_t* sessionText,
                             const std::vector<kestrel::WideString>& serverRoots, kestrel::WideString& result);

}  // namespace HtmlWndLinks
