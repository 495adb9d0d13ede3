// webview::ResourceSchemeHandler: serves the "res" scheme from the program's resource provider.
#include "ResourceSchemeHandler.h"

#include <QtCore/QBuffer>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>

namespace webview {

ResourceSchemeHandler::ResourceSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

void ResourceSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    std::optional<Resource> resource;
    try {
        if (m_provider) {
            resource = m_provider(job->requestUrl());
        }
    } catch (...) {
        // The engine's call must not unwind; the page sees a failed request.
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    if (!resource) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer and deletes it with itself once the engine has read it.
    auto* body = new QBuffer(job);
    body->setData(resource->data);
    body->open(QIODevice::ReadOnly);
    job->reply(resource->mimeType, body);
}

}  // namespace webview
