// webview::RequestForwarding: page requests that the program carries out itself instead of the
// engine's network stack, and the forwarding schemes that bring the answers back into the engine.
#pragma once

#include <functional>

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QUrl>

namespace webview {

// A forwarded http (https) address travels in the engine as the same address under these schemes
// (same host, port, path and query), so that relative links of a forwarded page resolve to further
// addresses of its server, which are decided on again.
inline constexpr char kForwardScheme[] = "vltfwd";
inline constexpr char kForwardSecureScheme[] = "vltfwds";

QUrl toForwardUrl(const QUrl& url);
// The http or https address of a forwarding address; any other address as it is.
QUrl fromForwardUrl(const QUrl& url);

// What the program answers for one forwarded request. The engine's scheme jobs carry no status and
// no response headers: a page's body reaches it with its MIME type, a redirect as a redirect, and a
// failed exchange as a failed request.
struct ForwardReply {
    enum class Kind { Body, Redirect, Failed };
    Kind kind = Kind::Failed;
    QByteArray mimeType;
    QByteArray body;
    QUrl redirect;  // Redirect: the address, resolved against the request's
};

// Called on the UI thread for every http and https request (and again for each forwarding
// request): whether the program carries it out.
using ForwardDecider = std::function<bool(const QUrl& url, const QByteArray& method)>;
// Called on the UI thread for each request to carry out, with the headers the engine would have
// sent; it calls done exactly once, from any thread (a worker of its own), and must outlive the
// profile's use of it.
using ForwardRunner = std::function<void(const QUrl& url, const QByteArray& method,
                                         const QMap<QByteArray, QByteArray>& headers,
                                         std::function<void(ForwardReply)> done)>;

}  // namespace webview
