// webview::SessionInterceptor: adds the session header to the requests for the server's origin.
#pragma once

#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QMutex>
#include <QtCore/QUrl>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>

namespace webview {

// The server and session of the profile, read by the request interceptor and the cookie filter;
// the engine may call the filter on its own threads, hence the lock.
struct SessionOrigin {
    QMutex mutex;
    QUrl server;
    QByteArray sessionId;

    void set(const QUrl& url, const QByteArray& id);
    // The server and session id as one consistent pair.
    std::pair<QUrl, QByteArray> get();
};

struct ForwardSettings;

// A request that the program carries out itself goes to its forwarding address instead; every
// other request for the server's origin gets the session header.
class SessionInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    SessionInterceptor(std::shared_ptr<SessionOrigin> origin, std::shared_ptr<ForwardSettings> forward,
                       QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::shared_ptr<SessionOrigin> m_origin;
    std::shared_ptr<ForwardSettings> m_forward;
};

}  // namespace webview
