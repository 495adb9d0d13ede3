// webview::BrowserProfile: the engine profile that every view of the program shares, with the
// session it carries to the server and the provider of the "res" pages.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkCookie>

#include "webview/BrowserSession.h"
#include "webview/CertificateTrust.h"
#include "webview/RequestForwarding.h"

class QWebEngineProfile;

namespace webview {

class EngineTrust;
class ForwardSchemeHandler;
class ResourceSchemeHandler;
class SessionInterceptor;
struct ForwardSettings;
struct SessionOrigin;

// One resource of the "res" scheme: its bytes and their MIME type ("text/html", "image/png", ...).
struct Resource {
    QByteArray data;
    QByteArray mimeType;
};

// Answers the resource that a "res" address names, or nothing when there is none (the engine then
// fails the request as not found). Called on the UI thread; an exception it throws fails the
// request and goes no further.
using ResourceProvider = std::function<std::optional<Resource>(const QUrl& url)>;

// An off-the-record profile (cookies and caches in memory only) with:
// - the session: every request to the connected server's origin gets the session header, and the
//   session's cookies are in the profile's cookie store for that origin alone (a page of another
//   port of the same host gets no cookie of that host at all, the store cannot tell ports apart);
// - the "res" scheme, served by the resource provider (BrowserEngine::registerSchemes must have
//   registered the scheme before the application object was made).
// Pages made on it (BrowserPage, BrowserView) must be destroyed before it. UI thread only.
class BrowserProfile : public QObject {
public:
    explicit BrowserProfile(QObject* parent = nullptr);
    ~BrowserProfile() override;

    QWebEngineProfile* engineProfile() const { return m_profile; }

    // Replaces the session: the cookies of the former session leave the store, the new ones enter
    // it, and from now on the new server's origin alone gets the header. An empty session (no
    // server) carries nothing.
    void setSession(const BrowserSession& session);
    const BrowserSession& session() const { return m_session; }

    void setResourceProvider(ResourceProvider provider);

    // The requests that the program carries out itself (RequestForwarding.h): from now on every
    // http or https request the decider takes goes to the runner, and its answer back to the page.
    // Empty functions forward nothing.
    void setForwarding(ForwardDecider decider, ForwardRunner runner);

    // The authorities beside the engine's own store (CertificateTrust.h), for every page made on
    // the profile: lent to the engine's verification while the profile holds them, and settling a
    // page's unknown issuer where the engine could not take them; none at first.
    void setCertificateTrust(CertificateTrust trust);
    const CertificateTrust& certificateTrust() const { return m_trust; }

    // Puts one cookie into the profile's cookie store for the address, as if a page of the address
    // had set it: a cookie without a domain is a cookie of the address's host alone. The store is
    // updated in the order of the calls, before any page loaded later asks for it. The session's
    // rule still holds: a cookie of the connected server's host reaches the server's origin only.
    void setCookie(const QNetworkCookie& cookie, const QUrl& address);

private:
    QWebEngineProfile* m_profile;
    BrowserSession m_session;
    CertificateTrust m_trust;
    std::unique_ptr<EngineTrust> m_engineTrust;
    std::shared_ptr<SessionOrigin> m_origin;
    std::shared_ptr<ForwardSettings> m_forward;
    SessionInterceptor* m_interceptor;
    ResourceSchemeHandler* m_resources;
    ForwardSchemeHandler* m_forwarder;
};

}  // namespace webview
