// webview::CertificateTrust: the authorities of the program's service calls, checked with OpenSSL.
#include "webview/CertificateTrust.h"

#include <memory>
#include <vector>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtWebEngineCore/QWebEngineCertificateError>

namespace webview {

struct CertificateTrust::Store {
    explicit Store(X509_STORE* made) : store(made) {}
    ~Store() { X509_STORE_free(store); }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    X509_STORE* store;
};

namespace {

struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, CertificateFree>;

Certificate openSslOf(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return Certificate(d2i_X509(nullptr, &bytes, der.size()));
}

QString variable(const char* name) {
    return QFile::decodeName(qgetenv(name));
}

}  // namespace

CertificateTrust::CertificateTrust() = default;
CertificateTrust::~CertificateTrust() = default;
CertificateTrust::CertificateTrust(const CertificateTrust&) = default;
CertificateTrust& CertificateTrust::operator=(const CertificateTrust&) = default;

CertificateTrust CertificateTrust::fromLocations(const QString& file, const QString& folder) {
    CertificateTrust trust;
    if (file.isEmpty() && folder.isEmpty()) {
        return trust;
    }
    auto store = std::make_shared<Store>(X509_STORE_new());
    if (store->store == nullptr) {
        return trust;
    }
    bool loaded = false;
    if (!file.isEmpty()) {
        loaded = X509_STORE_load_file(store->store, QFile::encodeName(file).constData()) == 1;
    }
    if (!folder.isEmpty()) {
        loaded = X509_STORE_load_path(store->store, QFile::encodeName(folder).constData()) == 1 || loaded;
    }
    // A location that does not read leaves its reasons on the thread's error queue; they are no
    // failure of a later call.
    ERR_clear_error();
    if (loaded) {
        trust.m_store = std::move(store);
    }
    return trust;
}

CertificateTrust CertificateTrust::fromOpenSslVariables() {
    return fromLocations(variable("SSL_CERT_FILE"), variable("SSL_CERT_DIR"));
}

bool CertificateTrust::vouchesFor(const QList<QSslCertificate>& chain, const QString& host) const {
    if (m_store == nullptr || chain.isEmpty() || host.isEmpty()) {
        return false;
    }
    const Certificate leaf = openSslOf(chain.first());
    if (leaf == nullptr) {
        return false;
    }
    // The rest of the chain only shows the way to an authority; it is trusted for nothing itself.
    std::vector<Certificate> kept;
    STACK_OF(X509)* untrusted = sk_X509_new_null();
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    bool verified = false;
    if (untrusted != nullptr && context != nullptr) {
        bool complete = true;
        for (qsizetype i = 1; i < chain.size() && complete; ++i) {
            kept.push_back(openSslOf(chain[i]));
            complete = kept.back() != nullptr && sk_X509_push(untrusted, kept.back().get()) > 0;
        }
        if (complete && X509_STORE_CTX_init(context, m_store->store, leaf.get(), untrusted) == 1) {
            X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context);
            X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
            const bool named = QHostAddress(host).isNull()
                                   ? X509_VERIFY_PARAM_set1_host(parameters, host.toUtf8().constData(), 0) == 1
                                   : X509_VERIFY_PARAM_set1_ip_asc(parameters, host.toLatin1().constData()) == 1;
            verified = named && X509_verify_cert(context) == 1;
        }
    }
    X509_STORE_CTX_free(context);
    sk_X509_free(untrusted);
    ERR_clear_error();
    return verified;
}

bool CertificateTrust::settles(const QWebEngineCertificateError& error) const {
    return error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && error.isOverridable() &&
           error.url().scheme() == QLatin1String("https") && vouchesFor(error.certificateChain(), error.url().host());
}

}  // namespace webview
