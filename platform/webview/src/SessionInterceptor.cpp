// webview::SessionInterceptor: adds the session header to the requests for the server's origin.
#include "SessionInterceptor.h"

#include <QtCore/QMutexLocker>
#include <QtWebEngineCore/QWebEngineUrlRequestInfo>

#include "webview/BrowserSession.h"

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

SessionInterceptor::SessionInterceptor(std::shared_ptr<SessionOrigin> origin, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_origin(std::move(origin)) {}

void SessionInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const auto [server, sessionId] = m_origin->get();
    if (!sessionId.isEmpty() && sameOrigin(info.requestUrl(), server)) {
        info.setHttpHeader(kSessionHeader, sessionId);
    }
}

}  // namespace webview
