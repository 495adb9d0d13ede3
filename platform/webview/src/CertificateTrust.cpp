// webview::CertificateTrust: the authorities of the program's service calls, checked with OpenSSL.
#include "webview/CertificateTrust.h"

#include <memory>
#include <vector>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtWebEngineCore/QWebEngineCertificateError>

namespace webview {

// Owns the OpenSSL store and frees it once, hence no copying. Copies of a CertificateTrust share
// one Store, which stays const after fromLocations has filled it.
struct CertificateTrust::Store {
    explicit Store(X509_STORE* made) : store(made) {}
    ~Store() { X509_STORE_free(store); }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    X509_STORE* store;
    QList<QByteArray> authorities;
};

namespace {

struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, CertificateFree>;

Certificate openSslOf(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    // d2i_X509 moves the pointer it is given, so it gets one of its own. Bytes that do not parse
    // give a null Certificate, which callers must test.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return Certificate(d2i_X509(nullptr, &bytes, der.size()));
}

// An unset variable gives an empty path, which fromLocations leaves out.
QString variable(const char* name) {
    return QFile::decodeName(qgetenv(name));
}

// The DER form of every certificate of a PEM file, appended.
void readAuthorities(const QString& file, QList<QByteArray>& authorities) {
    BIO* input = BIO_new_file(QFile::encodeName(file).constData(), "r");
    if (input == nullptr) {
        return;
    }
    // Reads a bundle one certificate at a time and stops at the end of the file or at the first
    // certificate that fails to parse. The error this leaves on OpenSSL's queue is cleared by
    // fromLocations.
    while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
        unsigned char* der = nullptr;
        // With a null der, i2d_X509 allocates the buffer itself, so it must be released with
        // OPENSSL_free. On failure the size is not positive and nothing is appended.
        const int size = i2d_X509(certificate, &der);
        if (size > 0) {
            authorities.append(QByteArray(reinterpret_cast<const char*>(der), size));
        }
        OPENSSL_free(der);
        X509_free(certificate);
    }
    BIO_free(input);
}

// The certificates OpenSSL finds in a folder: the files named by a subject's hash ("1a2b3c4d.0").
void readFolderAuthorities(const QString& folder, QList<QByteArray>& authorities) {
    // "1a2b3c4d.0" matches, while "ca.pem" and a revocation list such as "1a2b3c4d.r0" do not.
    static const QRegularExpression hashed(QStringLiteral("^[0-9a-f]{8}\\.[0-9]+$"));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (hashed.match(name).hasMatch()) {
            readAuthorities(QDir(folder).filePath(name), authorities);
        }
    }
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
        if (loaded) {
            readAuthorities(file, store->authorities);
        }
    }
    // OpenSSL looks up a folder's certificates by hash only when a verification needs them, so the
    // list for authorities() has to be read separately.
    if (!folder.isEmpty() && X509_STORE_load_path(store->store, QFile::encodeName(folder).constData()) == 1) {
        loaded = true;
        readFolderAuthorities(folder, store->authorities);
    }
    // A location that does not read leaves its reasons on the thread's error queue; they are no
    // failure of a later call.
    ERR_clear_error();
    // One loaded location is enough. Otherwise m_store stays null, which is what isEmpty() reports
    // and vouchesFor() refuses.
    if (loaded) {
        trust.m_store = std::move(store);
    }
    return trust;
}

CertificateTrust CertificateTrust::fromOpenSslVariables() {
    return fromLocations(variable("SSL_CERT_FILE"), variable("SSL_CERT_DIR"));
}

QList<QByteArray> CertificateTrust::authorities() const { return m_store == nullptr ? QList<QByteArray>() : m_store->authorities; }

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
    // The stack only borrows its certificates: kept owns them and must outlive the verification.
    STACK_OF(X509)* untrusted = sk_X509_new_null();
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    bool verified = false;
    if (untrusted != nullptr && context != nullptr) {
        bool complete = true;
        // Starts at 1 because the leaf is handed over separately. A certificate that cannot be
        // converted or added ends the check with false, rather than verifying a shortened chain.
        for (qsizetype i = 1; i < chain.size() && complete; ++i) {
            kept.push_back(openSslOf(chain[i]));
            complete = kept.back() != nullptr && sk_X509_push(untrusted, kept.back().get()) > 0;
        }
        if (complete && X509_STORE_CTX_init(context, m_store->store, leaf.get(), untrusted) == 1) {
            // The parameters belong to the context, so they are not freed here. They must be set
            // after the init and before X509_verify_cert, which applies purpose, host and validity
            // dates together.
            X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context);
            X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
            // An IP address is compared with the certificate's IP entries, a name with its host
            // names. The length 0 tells OpenSSL to measure the string itself.
            const bool named = QHostAddress(host).isNull()
                                   ? X509_VERIFY_PARAM_set1_host(parameters, host.toUtf8().constData(), 0) == 1
                                   : X509_VERIFY_PARAM_set1_ip_asc(parameters, host.toLatin1().constData()) == 1;
            // If the host could not be set, OpenSSL would verify the chain without comparing any
            // host, so that case must count as a failure.
            verified = named && X509_verify_cert(context) == 1;
        }
    }
    // The context refers to the stack and the leaf, so it goes first. Both calls accept null,
    // which covers a failed allocation above, and sk_X509_free leaves the certificates themselves
    // to kept.
    X509_STORE_CTX_free(context);
    sk_X509_free(untrusted);
    ERR_clear_error();
    return verified;
}

bool CertificateTrust::settles(const QWebEngineCertificateError& error) const {
    // The chain is verified only after the cheaper tests pass. An expired certificate or a wrong
    // host reported as such has another type and stops at the first test; vouchesFor still checks
    // both, as the unknown issuer may not be the only problem.
    return error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && error.isOverridable() &&
           error.url().scheme() == QLatin1String("https") && vouchesFor(error.certificateChain(), error.url().host());
}

}  // namespace webview
