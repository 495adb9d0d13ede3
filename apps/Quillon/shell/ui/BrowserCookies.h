// CBrowserCookies: the primary server's session cookies handed to the embedded browser.
#pragma once

#include <QtNetwork/QNetworkCookie>

#include "kestrel/BaseString.h"

class CQNServerConnection;

namespace kestrel {
struct iHttpCookie;
}
namespace webview {
class BrowserProfile;
}

// The server sets the session's cookies again when asked by its cookie refresh page; the cookies
// it sets are copied into the browser's profile for the server's secure root address, so that the
// server's pages the designer shows run in the user's session. Each cookie is host-only there: it
// goes to the server it came from and to no other host of its domain.
class CBrowserCookies {
public:
    // root + "/veltrane/recookie?$session=<session>&justCookie=1&redir=<root>", both values
    // percent-encoded.
    static kestrel::WideString RefreshRequest(const kestrel::WideString& root, const kestrel::WideString& session);

    // The browser's form of a cookie of the core store: name, value, path, the secure and
    // HTTP-only flags and its expiry (-1: a cookie of the browser's session); no domain.
    static QNetworkCookie ToBrowserCookie(const kestrel::iHttpCookie& cookie);

    // Asks the connection's server (its secure root address, with its session) for the session's
    // cookies and puts them into the profile. Null profile (no browser), no secure root or no
    // session: nothing happens. Any thread: the request is made on the calling one, the cookies are
    // handed to the profile's thread (dropped if the profile is gone by then). Failures pass on.
    static void UpdateCEFCookies(CQNServerConnection& primary, webview::BrowserProfile* profile);
};
