// TlsMaterial: the certificates of the stand-in's TLS side, made in memory at start with the
// OpenSSL API, for any loopback TLS server of the tests:
// - a CA, trusted by the tests (its PEM can be written to a file for SSL_CERT_FILE);
// - "trusted": for 127.0.0.1 and localhost, signed by the CA;
// - "otherHost": for another host name, signed by the CA;
// - "untrusted": for 127.0.0.1 and localhost, signed by a second CA that nobody trusts.
// Keys are P-256; certificates are valid from an hour ago for a day.
#pragma once

#include <string>

namespace standin {

struct Certificate {
    std::string certificatePem;
    std::string keyPem;
};

class TlsMaterial {
public:
    // Throws std::runtime_error when OpenSSL fails to make them.
    TlsMaterial();

    const std::string& caPem() const { return m_caPem; }
    const Certificate& trusted() const { return m_trusted; }
    const Certificate& otherHost() const { return m_otherHost; }
    const Certificate& untrusted() const { return m_untrusted; }

    // Writes the CA certificate as PEM to the path (for SSL_CERT_FILE); throws when it cannot.
    void writeCaFile(const std::string& path) const;

    // The host name of otherHost.
    static constexpr const char* kOtherHost = "other.invalid";

private:
    std::string m_caPem;
    Certificate m_trusted;
    Certificate m_otherHost;
    Certificate m_untrusted;
};

}  // namespace standin
