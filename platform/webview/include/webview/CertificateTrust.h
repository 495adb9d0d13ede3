// webview::CertificateTrust: certificate authorities that the engine's own store does not hold but
// that the program's own service calls trust, and the engine's certificate errors they settle.
#pragma once

#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtNetwork/QSslCertificate>

class QWebEngineCertificateError;

namespace webview {

// The engine verifies a page's certificate against its own store, which the program does not
// change. A profile given this trust lends its authorities to the engine's verification for as
// long as it holds them (in memory only), so that the engine accepts their servers itself; where
// the engine could not take them, an authority trusted here settles exactly one kind of refusal: a
// certificate whose issuer the engine does not know is accepted when its chain (leaf first, as the
// engine gives it) leads to one of these authorities, is valid now, is meant for a server and names
// the page's host. Every other refusal stands. An empty trust settles nothing.
class CertificateTrust {
public:
    CertificateTrust();
    ~CertificateTrust();
    CertificateTrust(const CertificateTrust&);
    CertificateTrust& operator=(const CertificateTrust&);

    // The authorities of a PEM file and of a folder of hashed certificate files, as OpenSSL reads
    // them; an empty path is left out, and a location that cannot be read adds nothing.
    static CertificateTrust fromLocations(const QString& file, const QString& folder);
    // The locations that OpenSSL's variables name (SSL_CERT_FILE, SSL_CERT_DIR): the trust of the
    // program's service calls. Without them, nothing.
    static CertificateTrust fromOpenSslVariables();

    bool isEmpty() const { return m_store == nullptr; }
    // The authorities' certificates, in DER, as the locations hold them (of a folder, the files
    // named by a subject's hash).
    QList<QByteArray> authorities() const;
    // Whether the chain leads to one of the authorities for the host (a name or an IP address).
    bool vouchesFor(const QList<QSslCertificate>& chain, const QString& host) const;
    // Whether the engine's refusal is one this trust settles (see above).
    bool settles(const QWebEngineCertificateError& error) const;

private:
    struct Store;
    std::shared_ptr<const Store> m_store;
};

}  // namespace webview
