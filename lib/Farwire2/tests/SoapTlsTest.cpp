// The TLS road: a server whose certificate does not chain to the default trust paths fails the
// handshake with SOAP_SSL_ERROR, and the call frame does not try it again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "Farwire2/SoapStruct.h"
#include "SoapTransport.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "soapH.h"

namespace {

// A TLS listener on 127.0.0.1 with a self-signed certificate for the name, made for the test; it
// counts the handshakes tried and answers nothing.
class SelfSignedListener {
public:
    explicit SelfSignedListener(const char* commonName) {
        m_key = EVP_RSA_gen(2048);
        m_certificate = X509_new();
        X509_set_version(m_certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                                   -1, 0);
        X509_set_issuer_name(m_certificate, name);
        X509_sign(m_certificate, m_key, EVP_sha256());
        m_context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_context, m_certificate);
        SSL_CTX_use_PrivateKey(m_context, m_key);

        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SelfSignedListener() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_context);
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }

    // The certificate as PEM, for a trust file.
    void writeCertificate(const std::string& path) const {
        FILE* file = std::fopen(path.c_str(), "w");
        PEM_write_X509(file, m_certificate);
        std::fclose(file);
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/vlt/locator"; }
    int handshakes() const { return m_handshakes; }

private:
    void serve() {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0) {
                continue;
            }
            ++m_handshakes;
            SSL* ssl = SSL_new(m_context);
            SSL_set_fd(ssl, socket);
            SSL_accept(ssl);  // the client refuses the certificate
            SSL_free(ssl);
            ::close(socket);
        }
    }

    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
    SSL_CTX* m_context = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_handshakes{0};
    std::thread m_thread;
};

// The default trust paths are OpenSSL's, which SSL_CERT_FILE points at a file of the test's own.
TEST(SoapTls, TheCertificateMustChainAndNameTheHost) {
    const struct {
        const char* name;  // the certificate's common name
        bool trusted;      // the certificate is in the trust file
        bool fails;        // the handshake fails with SOAP_SSL_ERROR
    } rows[] = {
        {"127.0.0.1", false, true},     // does not chain to a trusted certificate
        {"other.example", true, true},  // names another host
        {"127.0.0.1", true, false},     // verifies; the silent server then ends the call otherwise
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.trusted ? " trusted" : ""));
        SelfSignedListener listener(row.name);
        kestrel::test::TempFolder temp;
        const std::string trust = temp.pathOf("trust.pem");
        if (row.trusted) {
            listener.writeCertificate(trust);
        }
        kestrel::test::ScopedEnv file("SSL_CERT_FILE", row.trusted ? trust.c_str() : temp.pathOf("none.pem").c_str());
        kestrel::test::ScopedEnv folder("SSL_CERT_DIR", temp.path().c_str());
        // A process reads its trust store once; each row reads its own.
        Farwire2::forgetTlsClient();
        SoapUtils::SoapStruct s(true, nullptr, true, false, nullptr);
        StringArray messages;
        const int result =
            soap_call_vlt__GetMessages(s.m_soap, listener.url().c_str(), nullptr, const_cast<char*>("SID"), &messages);
        EXPECT_EQ(result == SOAP_SSL_ERROR, row.fails) << result;
        EXPECT_EQ(listener.handshakes(), 1);
    }
    Farwire2::forgetTlsClient();
}

}  // namespace
