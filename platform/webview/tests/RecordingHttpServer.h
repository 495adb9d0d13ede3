// RecordingHttpServer: a loopback HTTP server (or HTTPS, with a certificate given) for the browser
// tests that serves fixed bodies and records the headers of every request it receives.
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

    // From now on every connection speaks TLS with the certificate and its key (PEM), and the
    // addresses are https ones.
    void useTls(const QByteArray& certificatePem, const QByteArray& keyPem);

    // The body and MIME type served for a path; other paths answer 404.
    void serve(const QByteArray& path, const QByteArray& mimeType, const QByteArray& body);
    QUrl url(const QByteArray& path) const;
    const std::vector<Request>& requests() const { return m_requests; }
    bool received(const QByteArray& path) const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QTcpSocket* socket);

    std::map<QByteArray, std::pair<QByteArray, QByteArray>> m_bodies;
    std::vector<Request> m_requests;
    QByteArray m_certificatePem;
    QByteArray m_keyPem;
};
