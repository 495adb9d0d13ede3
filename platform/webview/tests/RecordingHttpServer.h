// RecordingHttpServer: a loopback HTTP server for the browser tests that serves fixed bodies and
// records the headers of every request it receives.
#pragma once

#include <map>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

class RecordingHttpServer : public QTcpServer {
public:
    struct Request {
        QByteArray path;
        std::map<QByteArray, QByteArray> headers;  // names in lower case

        QByteArray header(const QByteArray& name) const;
    };

    // Listens on an ephemeral port of 127.0.0.1.
    RecordingHttpServer();

    // The body and MIME type served for a path; other paths answer 404.
    void serve(const QByteArray& path, const QByteArray& mimeType, const QByteArray& body);
    QUrl url(const QByteArray& path) const;
    const std::vector<Request>& requests() const { return m_requests; }
    bool received(const QByteArray& path) const;

private:
    void answer(QTcpSocket* socket);

    std::map<QByteArray, std::pair<QByteArray, QByteArray>> m_bodies;
    std::vector<Request> m_requests;
};
