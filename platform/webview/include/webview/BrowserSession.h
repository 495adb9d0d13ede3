// webview::BrowserSession: the log-on session that the browser carries to the connected server.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkCookie>

namespace webview {

// The request header that carries the session to the server.
inline constexpr char kSessionHeader[] = "X-Kestrel-Session";

struct BrowserSession {
    // The connected server. Only requests to its origin (scheme, host and port all equal) carry the
    // session; any other address, another port of the same host included, never does.
    QUrl server;
    // The value of the session header; empty: no header is added.
    QByteArray sessionId;
    // The session's cookies. They are bound to the server's origin: a domain they name is not
    // used, so that they reach neither other hosts of that domain nor other ports of the host.
    QList<QNetworkCookie> cookies;
};

// Whether two addresses have the same origin: scheme and host equal ignoring case, and the same
// port, an address without a port standing for its scheme's default one. Addresses without a
// host (or invalid ones) have no origin and match nothing.
bool sameOrigin(const QUrl& first, const QUrl& second);

}  // namespace webview
