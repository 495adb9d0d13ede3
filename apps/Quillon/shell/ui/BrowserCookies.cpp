// CBrowserCookies: the cookie refresh request, the cookies' browser form and their hand-over to the profile.
#include "shell/ui/BrowserCookies.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include "connection/model/ServerConnection.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/UrlCoding.h"
#include "webview/BrowserProfile.h"
#include "zqcore/Http.h"
#include "zqcore/HttpCookieStore.h"

namespace {

// Asks the primary server to set its session cookies again, collects them in a temporary store and
// installs them in the browser profile together with the session id. The network request runs on
// the calling thread, whereas the profile is touched only on its own thread. UpdateCEFCookies
// drives the sequence: it builds the address with RefreshRequest, converts each stored cookie with
// ToBrowserCookie and passes the finished list to setSession.
constexpr const char16_t* kClass = u"CWyvNetApp";

// A null text becomes an empty array, so a cookie without a path, say, can still be converted.
QByteArray bytesOf(const char* text) { return QByteArray(text != nullptr ? text : ""); }

// The profile's session: the cookies, and the session header on the server's own pages (the
// forwarded ones included), which reaches no other origin.
void setSession(webview::BrowserProfile& profile, const QList<QNetworkCookie>& cookies, const QUrl& root,
                const QByteArray& sessionId) {
    webview::BrowserSession session;
    session.server = root;
    session.sessionId = sessionId;
    session.cookies = cookies;
    profile.setSession(session);
}

}  // namespace

kestrel::WideString CBrowserCookies::RefreshRequest(const kestrel::WideString& root,
                                                    const kestrel::WideString& session) {
    kestrel::WideString request(root);
    request += VLT_ReauthEndpoint;
    request += u"?";
    request += VLT_CGISession;
    request += u"=";
    // Encoding keeps characters such as & and = inside the value; unencoded, they would end it and
    // start another parameter.
    request += kestrel::util::urlEncode(session.c_str(), true, false);
    request += u"&justCookie=1&";
    request += VLT_CGIRedir;
    request += u"=";
    request += kestrel::util::urlEncode(root.c_str(), true, false);
    return request;
}

QNetworkCookie CBrowserCookies::ToBrowserCookie(const kestrel::iHttpCookie& cookie) {
    QNetworkCookie browser(bytesOf(cookie.GetName()), bytesOf(cookie.GetValue()));
    browser.setPath(QString::fromUtf8(bytesOf(cookie.GetPath())));
    browser.setSecure(cookie.IsSecure());
    // The HTTP-only flag is read from the concrete CHttpCookie, not through the interface. A
    // cookie of another implementation is treated as not HTTP-only.
    const auto* stored = dynamic_cast<const CHttpCookie*>(&cookie);
    browser.setHttpOnly(stored != nullptr && stored->IsHttpOnly());
    // For -1 no date is set, and QNetworkCookie then counts as a session cookie. Other values are
    // seconds since the epoch in UTC.
    if (cookie.GetExpiryTime() != -1) {
        browser.setExpirationDate(QDateTime::fromSecsSinceEpoch(cookie.GetExpiryTime(), Qt::UTC));
    }
    return browser;
}

void CBrowserCookies::UpdateCEFCookies(CQNServerConnection& primary, webview::BrowserProfile* profile) {
    kestrel::guarded(kClass, u"UpdateCEFCookies", [&] {
        if (profile == nullptr) {
            return;
        }
        kestrel::WideString session;
        primary.GetSessionID(session);
        const kestrel::WideString root = primary.GetWebRootAddress();
        const QUrl rootUrl(appframe::toQString(root));
        // Without a session there is nothing to renew, and without a host the cookies could not be
        // looked up. Both cases return before any request, leaving the profile's present session
        // as it is.
        if (session.isEmpty() || rootUrl.host().isEmpty()) {
            return;
        }

        // A new store for each call means the cookies read back below come from this exchange and
        // not from an earlier session.
        const kestrel::Ptr<CHttpCookieStore> store(CHttpCookieStore::newInstance());
        CHttp http;
        http.SetCookieStore(store.get());
        // The request names a redirect target, so a 302 is a normal answer here and must not count
        // as a failure.
        http.AddValidResponseCode(302);
        http.Open(RefreshRequest(root, session).c_str());

        // Only the cookies of the server's own host, whatever their path.
        kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>> stored;
        // The temporary string from host() lives until the end of this whole call, so the pointer
        // taken from it remains valid throughout. The https comparison tells the store whether the
        // address is a secure one.
        store->GetCookiesForHost(reinterpret_cast<const char16_t*>(rootUrl.host().utf16()), nullptr, 0,
                                 rootUrl.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0, stored);
        QList<QNetworkCookie> cookies;
        for (std::uint32_t i = 0; i < stored.getSize(); ++i) {
            cookies.append(ToBrowserCookie(*stored[i]));
        }
        const QByteArray sessionId = appframe::toQString(session).toUtf8();
        if (QThread::currentThread() == profile->thread()) {
            setSession(*profile, cookies, rootUrl, sessionId);
            return;
        }
        // The values are captured by copy because this function may have returned before the
        // queued call runs. The QPointer is tested inside the call, on the profile's own thread.
        QMetaObject::invokeMethod(
            profile, [target = QPointer<webview::BrowserProfile>(profile), cookies, rootUrl, sessionId] {
                if (target != nullptr) {
                    setSession(*target, cookies, rootUrl, sessionId);
                }
            },
            Qt::QueuedConnection);
    });
}
