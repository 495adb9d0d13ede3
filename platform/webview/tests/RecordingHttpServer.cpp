// RecordingHttpServer: a loopback HTTP or HTTPS server that records request headers.
#include "RecordingHttpServer.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>

QByteArray RecordingHttpServer::Request::header(const QByteArray& name) const {
    const auto found = headers.find(name.toLower());
    return found == headers.end() ? QByteArray() : found->second;
}

RecordingHttpServer::RecordingHttpServer() {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void RecordingHttpServer::useTls(const QByteArray& certificatePem, const QByteArray& keyPem) {
    m_certificatePem = certificatePem;
    m_keyPem = keyPem;
}

void RecordingHttpServer::incomingConnection(qintptr descriptor) {
    if (m_certificatePem.isEmpty()) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(QSslCertificate(m_certificatePem, QSsl::Pem));
    socket->setPrivateKey(QSslKey(m_keyPem, QSsl::Ec, QSsl::Pem));
    socket->startServerEncryption();
    addPendingConnection(socket);
}

void RecordingHttpServer::serve(const QByteArray& path, const QByteArray& mimeType, const QByteArray& body) {
    m_bodies[path] = {mimeType, body};
}

QUrl RecordingHttpServer::url(const QByteArray& path) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_certificatePem.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
                    .arg(serverPort())
                    .arg(QString::fromLatin1(path)));
}

bool RecordingHttpServer::received(const QByteArray& path) const {
    for (const Request& request : m_requests) {
        if (request.path == path) {
            return true;
        }
    }
    return false;
}

// The browser sends no bodies here (GET only), so a request ends with its blank line.
void RecordingHttpServer::answer(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
    }
    m_requests.push_back(request);

    const auto body = m_bodies.find(request.path);
    QByteArray reply;
    if (body == m_bodies.end()) {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        reply = "HTTP/1.1 200 OK\r\nContent-Type: " + body->second.first +
                "\r\nContent-Length: " + QByteArray::number(body->second.second.size()) +
                "\r\nConnection: close\r\n\r\n" + body->second.second;
    }
    socket->write(reply);
    socket->disconnectFromHost();
}
