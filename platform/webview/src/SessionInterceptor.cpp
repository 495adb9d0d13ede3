// webview::SessionInterceptor: adds the session header to the requests for the server's origin.
#include "SessionInterceptor.h"

#include <QtCore/QMutexLocker>
#include <QtWebEngineCore/QWebEngineUrlRequestInfo>

#include "ForwardSchemeHandler.h"
#include "webview/BrowserSession.h"
#include "webview/RequestForwarding.h"

namespace webview {

void SessionOrigin::set(const QUrl& url, const QByteArray& id) {
    QMutexLocker lock(&mutex);
    server = url;
    sessionId = id;
}

std::pair<QUrl, QByteArray> SessionOrigin::get() {
    QMutexLocker lock(&mutex);
    return {server, sessionId};
}

SessionInterceptor::SessionInterceptor(std::shared_ptr<SessionOrigin> origin, std::shared_ptr<ForwardSettings> forward,
                                       QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_origin(std::move(origin)), m_forward(std::move(forward)) {}

void SessionInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const bool web = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
                     url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (web && m_forward && m_forward->decides(url, info.requestMethod())) {
        info.redirect(toForwardUrl(url));
        return;
    }
    const auto [server, sessionId] = m_origin->get();
    if (!sessionId.isEmpty() && sameOrigin(info.requestUrl(), server)) {
        info.setHttpHeader(kSessionHeader, sessionId);
    }
}

}  // namespace webview
