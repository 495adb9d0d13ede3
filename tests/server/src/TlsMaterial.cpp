/*
 * Makes one throwaway certificate authority, two server certificates signed by it, and a third
 * signed by a second authority that clients are not told about, all as PEM text in memory. The
 * constructor does the whole chain: a fresh key, a certificate over it, then both as PEM, with
 * OpenSSL failures in the checked steps thrown as std::runtime_error. Only the first authority's
 * certificate is kept for writeCaFile, so a client that trusts that file accepts the first
 * authority's signatures and not the second's.
 */
#include "StandIn/TlsMaterial.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace standin {

namespace {

struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeBio {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
using Cert = std::unique_ptr<X509, FreeCertificate>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("TLS material: ") + what);
    }
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "cannot make a key");
    return key;
}

// The context carries issuer and subject because some values are computed from them, such as
// "hash" from the subject's public key. X509_add_ext stores a copy, so the extension made here is
// freed here.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "cannot add an extension");
    X509_EXTENSION_free(extension);
}

// A certificate of the key for the common name, signed by the issuer (itself when null).
Cert newCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, const char* names,
                    long serial) {
    Cert certificate(X509_new());
    check(certificate != nullptr, "cannot make a certificate");
    X509* c = certificate.get();
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Valid from an hour ago to a day ahead, so a peer whose clock runs slightly behind still
    // accepts it.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME* subject = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509_set_issuer_name(c, issuer == nullptr ? subject : X509_get_subject_name(issuer));
    X509* signer = issuer == nullptr ? c : issuer;
    // Without names the certificate is an authority that may sign others; with names it is a
    // server's leaf, valid for those names only.
    if (names == nullptr) {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(c, signer, NID_ext_key_usage, "serverAuth");
        addExtension(c, signer, NID_subject_alt_name, names);
    }
    addExtension(c, signer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension set above. The
    // call returns the signature's length, hence the test for more than 0.
    check(X509_sign(c, issuerKey == nullptr ? key : issuerKey, EVP_sha256()) > 0, "cannot sign");
    return certificate;
}

template <class Write>
std::string pem(Write write) {
    std::unique_ptr<BIO, FreeBio> bio(BIO_new(BIO_s_mem()));
    check(bio != nullptr && write(bio.get()) == 1, "cannot write PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The memory belongs to the BIO, so it is copied out before the BIO is freed on return.
    return std::string(data, static_cast<std::size_t>(size));
}

std::string certificatePem(X509* certificate) {
    return pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
}

std::string keyPem(EVP_PKEY* key) {
    return pem([&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

Certificate server(X509* ca, EVP_PKEY* caKey, const char* commonName, const char* names, long serial) {
    Key key = newKey();
    Cert certificate = newCertificate(key.get(), commonName, ca, caKey, names, serial);
    return Certificate{certificatePem(certificate.get()), keyPem(key.get())};
}

}  // namespace

TlsMaterial::TlsMaterial() {
    Key caKey = newKey();
    Cert ca = newCertificate(caKey.get(), "Stand-in test CA", nullptr, nullptr, nullptr, 1);
    m_caPem = certificatePem(ca.get());
    m_trusted = server(ca.get(), caKey.get(), "127.0.0.1", "IP:127.0.0.1,DNS:localhost", 2);
    // Serials 2 and 3 differ because one issuer must not use a serial twice; the second authority
    // below counts afresh.
    m_otherHost = server(ca.get(), caKey.get(), kOtherHost, "DNS:other.invalid", 3);
    Key strangerKey = newKey();
    Cert stranger = newCertificate(strangerKey.get(), "Untrusted test CA", nullptr, nullptr, nullptr, 1);
    // Same names as the trusted certificate, so the signer is all that makes a client refuse it.
    m_untrusted = server(stranger.get(), strangerKey.get(), "127.0.0.1", "IP:127.0.0.1,DNS:localhost", 2);
}

void TlsMaterial::writeCaFile(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << m_caPem;
    // Closed before the test, so that an error in flushing the last bytes is seen too.
    file.close();
    if (!file) {
        throw std::runtime_error("TLS material: cannot write " + path);
    }
}

}  // namespace standin
