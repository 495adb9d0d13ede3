// webview::BrowserProfile: the shared profile with the session and the "res" pages.
#include "webview/BrowserProfile.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineDownloadRequest>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>

#include "EngineTrust.h"
#include "ForwardSchemeHandler.h"
#include "ResourceSchemeHandler.h"
#include "SessionInterceptor.h"
#include "webview/BrowserEngine.h"
#include "webview/BrowserPage.h"

namespace webview {

namespace {

// A session cookie as the store keeps it: without a domain it is a host-only cookie of the
// address it is set for.
QNetworkCookie boundToOrigin(QNetworkCookie cookie) {
    cookie.setDomain(QString());
    return cookie;
}

}  // namespace

// The profile is the first child, so it goes before the interceptor and the handler it uses.
BrowserProfile::BrowserProfile(QObject* parent)
    : QObject(parent),
      m_profile(new QWebEngineProfile(this)),
      m_origin(std::make_shared<SessionOrigin>()),
      m_forward(std::make_shared<ForwardSettings>()),
      m_interceptor(new SessionInterceptor(m_origin, m_forward, this)),
      m_resources(new ResourceSchemeHandler(this)),
      m_forwarder(new ForwardSchemeHandler(m_forward, this)) {
    // A page whose fonts the desktop lacks (the Windows faces the suite's pages name) or that names
    // none is drawn in the desktop's UI font, as the panes around it are, never in the engine's
    // serif default.
    const QString uiFont = QGuiApplication::font().family();
    m_profile->settings()->setFontFamily(QWebEngineSettings::StandardFont, uiFont);
    m_profile->settings()->setFontFamily(QWebEngineSettings::SansSerifFont, uiFont);
    m_profile->setUrlRequestInterceptor(m_interceptor);
    m_profile->installUrlSchemeHandler(kResourceScheme, m_resources);
    m_profile->installUrlSchemeHandler(kForwardScheme, m_forwarder);
    m_profile->installUrlSchemeHandler(kForwardSecureScheme, m_forwarder);
    // The store binds a cookie to a host, never to a port or a scheme: without the filter another
    // origin of the server's host would be sent the session's cookies.
    m_profile->cookieStore()->setCookieFilter(
        [origin = m_origin](const QWebEngineCookieStore::FilterRequest& request) {
            const QUrl server = origin->get().first;
            return server.host().isEmpty() ||
                   request.origin.host().compare(server.host(), Qt::CaseInsensitive) != 0 ||
                   sameOrigin(request.origin, server);
        });
    // A download goes where the page that started it says; the engine saves nothing on its own.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, [](QWebEngineDownloadRequest* download) {
        auto* page = dynamic_cast<BrowserPage*>(download->page());
        const QString path = page != nullptr && page->downloadHandler()
                                 ? page->downloadHandler()(download->suggestedFileName())
                                 : QString();
        if (path.isEmpty()) {
            download->cancel();
            return;
        }
        const QFileInfo target(path);
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        download->accept();
    });
}

BrowserProfile::~BrowserProfile() = default;

void BrowserProfile::setCertificateTrust(CertificateTrust trust) {
    m_engineTrust.reset();
    m_trust = std::move(trust);
    m_engineTrust = std::make_unique<EngineTrust>(m_trust.authorities());
}

void BrowserProfile::setSession(const BrowserSession& session) {
    QWebEngineCookieStore* store = m_profile->cookieStore();
    for (const QNetworkCookie& cookie : m_session.cookies) {
        store->deleteCookie(boundToOrigin(cookie), m_session.server);
    }
    m_session = session;
    m_origin->set(session.server, session.sessionId);
    for (const QNetworkCookie& cookie : m_session.cookies) {
        store->setCookie(boundToOrigin(cookie), m_session.server);
    }
}

void BrowserProfile::setCookie(const QNetworkCookie& cookie, const QUrl& address) {
    m_profile->cookieStore()->setCookie(cookie, address);
}

void BrowserProfile::setForwarding(ForwardDecider decider, ForwardRunner runner) {
    std::lock_guard<std::mutex> lock(m_forward->mutex);
    m_forward->decide = std::move(decider);
    m_forward->run = std::move(runner);
}

void BrowserProfile::setResourceProvider(ResourceProvider provider) {
    m_resources->setProvider(std::move(provider));
}

}  // namespace webview
