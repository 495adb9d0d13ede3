// webview::ForwardSchemeHandler: answers the forwarding schemes with what the program's runner got.
#pragma once

#include <memory>
#include <mutex>

#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>

#include "webview/RequestForwarding.h"

namespace webview {

// The forwarding settings shared by the request interceptor and the scheme handler.
struct ForwardSettings {
    std::mutex mutex;
    ForwardDecider decide;
    ForwardRunner run;

    bool decides(const QUrl& url, const QByteArray& method);
};

class ForwardSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    ForwardSchemeHandler(std::shared_ptr<ForwardSettings> settings, QObject* parent);
    ~ForwardSchemeHandler() override;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    struct Alive;
    std::shared_ptr<ForwardSettings> m_settings;
    std::shared_ptr<Alive> m_alive;
};

}  // namespace webview
