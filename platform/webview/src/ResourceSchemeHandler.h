// webview::ResourceSchemeHandler: serves the "res" scheme from the program's resource provider.
#pragma once

#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>

#include "webview/BrowserProfile.h"

namespace webview {

class ResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    explicit ResourceSchemeHandler(QObject* parent);

    void setProvider(ResourceProvider provider) { m_provider = std::move(provider); }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    ResourceProvider m_provider;
};

}  // namespace webview
