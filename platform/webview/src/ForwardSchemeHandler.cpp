// webview::ForwardSchemeHandler: answers the forwarding schemes with what the program's runner got.
#include "ForwardSchemeHandler.h"

#include <QtCore/QBuffer>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>

namespace webview {

QUrl toForwardUrl(const QUrl& url) {
    QUrl forward(url);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        forward.setScheme(QString::fromLatin1(kForwardSecureScheme));
    } else if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) {
        forward.setScheme(QString::fromLatin1(kForwardScheme));
    }
    return forward;
}

QUrl fromForwardUrl(const QUrl& url) {
    QUrl plain(url);
    if (url.scheme() == QLatin1String(kForwardSecureScheme)) {
        plain.setScheme(QStringLiteral("https"));
    } else if (url.scheme() == QLatin1String(kForwardScheme)) {
        plain.setScheme(QStringLiteral("http"));
    }
    return plain;
}

bool ForwardSettings::decides(const QUrl& url, const QByteArray& method) {
    std::lock_guard<std::mutex> lock(mutex);
    return decide && run && decide(url, method);
}

// Whether the handler still lives when a worker's answer comes: the worker posts only then.
struct ForwardSchemeHandler::Alive {
    std::mutex mutex;
    ForwardSchemeHandler* handler = nullptr;
};

ForwardSchemeHandler::ForwardSchemeHandler(std::shared_ptr<ForwardSettings> settings, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_settings(std::move(settings)), m_alive(std::make_shared<Alive>()) {
    m_alive->handler = this;
}

ForwardSchemeHandler::~ForwardSchemeHandler() {
    std::lock_guard<std::mutex> lock(m_alive->mutex);
    m_alive->handler = nullptr;
}

namespace {

void answer(QWebEngineUrlRequestJob* job, const ForwardReply& reply, const std::shared_ptr<ForwardSettings>& settings) {
    switch (reply.kind) {
    case ForwardReply::Kind::Body: {
        auto* buffer = new QBuffer(job);
        buffer->setData(reply.body);
        buffer->open(QIODevice::ReadOnly);
        job->reply(reply.mimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream") : reply.mimeType, buffer);
        break;
    }
    case ForwardReply::Kind::Redirect: {
        const QUrl target = fromForwardUrl(job->requestUrl()).resolved(reply.redirect);
        job->redirect(settings->decides(target, QByteArrayLiteral("GET")) ? toForwardUrl(target) : target);
        break;
    }
    case ForwardReply::Kind::Failed:
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        break;
    }
}

}  // namespace

void ForwardSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = fromForwardUrl(job->requestUrl());
    const QByteArray method = job->requestMethod();
    if (!m_settings->decides(url, method)) {
        // Not the program's to carry out (any more): the engine fetches it itself.
        job->redirect(url);
        return;
    }
    ForwardRunner run;
    {
        std::lock_guard<std::mutex> lock(m_settings->mutex);
        run = m_settings->run;
    }
    QPointer<QWebEngineUrlRequestJob> pending(job);
    run(url, method, job->requestHeaders(), [alive = m_alive, pending, settings = m_settings](ForwardReply reply) {
        std::lock_guard<std::mutex> lock(alive->mutex);
        if (alive->handler == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            alive->handler,
            [pending, settings, reply = std::move(reply)] {
                if (pending) {
                    answer(pending, reply, settings);
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace webview
