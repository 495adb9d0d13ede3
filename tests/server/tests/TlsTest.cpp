// The TLS side: a client that trusts the stand-in's CA reaches it with the trusted certificate, and
// refuses the certificate of another host and the one of the untrusted CA; the CA file serves as
// SSL_CERT_FILE.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "Client.h"
#include "Farwire2/SoapStruct.h"
#include "StandIn/StandIn.h"

namespace standintest {
namespace {

// How a verifying client fares: the status of its request, or -1 when the handshake failed.
int fetch(const standin::StandIn& server, SSL_CTX* client) {
    // Besides a status and -1 there is a third result: 0, when the handshake succeeded but the
    // answer does not begin with an HTTP/1.1 status line.
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    EXPECT_EQ(::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    SSL* ssl = SSL_new(client);
    SSL_set_fd(ssl, connection);
    // Must be set before the handshake. Trust in the CA says nothing about the host, so without
    // this address check the certificate for another host would be accepted too.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
    int status = -1;
    if (SSL_connect(ssl) == 1) {
        const std::string request = "GET /security/sessions/current?$format=xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        std::size_t written = 0;
        SSL_write_ex(ssl, request.data(), request.size(), &written);
        std::string answer;
        char block[4096];
        std::size_t n = 0;
        // Reads until a read fails, not until a length is reached, so this returns only once the
        // server ends the connection or an error occurs.
        while (SSL_read_ex(ssl, block, sizeof block, &n) == 1) {
            answer.append(block, n);
        }
        // "HTTP/1.1 " is nine characters long, so the three from index 9 are the status: "HTTP/1.1
        // 200 OK" gives 200.
        status = answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
    }
    // SSL_set_fd leaves the socket in the caller's hands, so freeing the SSL object does not close
    // it and the close below is needed.
    SSL_free(ssl);
    ::close(connection);
    return status;
}

// Builds a client context whose only trust anchor is the given CA. The caller owns the result and
// frees it with SSL_CTX_free.
SSL_CTX* trustingClient(const std::string& caPem) {
    SSL_CTX* client = SSL_CTX_new(TLS_client_method());
    // An OpenSSL client does not verify by default; without this, a bad certificate would not stop
    // the handshake.
    SSL_CTX_set_verify(client, SSL_VERIFY_PEER, nullptr);
    BIO* bio = BIO_new_mem_buf(caPem.data(), static_cast<int>(caPem.size()));
    X509* ca = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    // The store takes its own reference to the certificate, so the one held here is released right
    // after.
    X509_STORE_add_cert(SSL_CTX_get_cert_store(client), ca);
    X509_free(ca);
    BIO_free(bio);
    return client;
}

standin::Scenario oneUser() {
    standin::Scenario scenario;
    scenario.users.push_back({"u", "p", "S1", {{"key", "S1"}}});
    return scenario;
}

TEST(StandInTls, OnlyTheTrustedCertificateForThisHostIsAccepted) {
    const standin::TlsMaterial material;
    SSL_CTX* client = trustingClient(material.caPem());
    struct Case {
        const char* what;
        const standin::Certificate& certificate;
        int expected;
    } cases[] = {
        {"trusted", material.trusted(), 200},
        {"other host", material.otherHost(), -1},
        {"untrusted CA", material.untrusted(), -1},
    };
    for (const Case& c : cases) {
        // A new server for each case starts with an empty request record, which the count at the
        // end of the loop relies on.
        standin::StandIn server(oneUser());
        server.useTls(c.certificate);
        EXPECT_EQ(server.url().rfind("https://127.0.0.1:", 0), 0u);
        EXPECT_EQ(fetch(server, client), c.expected) << c.what;
        // A failed handshake is no request.
        EXPECT_EQ(server.requests().size(), c.expected == 200 ? 1u : 0u) << c.what;
    }
    SSL_CTX_free(client);
}

TEST(StandInTls, TheCaFileServesAsTheDefaultTrust) {
    const standin::TlsMaterial material;
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("standin-ca-" + std::to_string(::getpid()) + ".pem")).string();
    material.writeCaFile(path);
    ::setenv("SSL_CERT_FILE", path.c_str(), 1);
    SSL_CTX* client = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(client, SSL_VERIFY_PEER, nullptr);
    // OpenSSL consults SSL_CERT_FILE during this call, so the variable has to be set and the file
    // written beforehand.
    ASSERT_EQ(SSL_CTX_set_default_verify_paths(client), 1);
    standin::StandIn server(oneUser());
    server.useTls(material.trusted());
    EXPECT_EQ(fetch(server, client), 200);
    SSL_CTX_free(client);
    ::unsetenv("SSL_CERT_FILE");
    std::filesystem::remove(path);
}

// The service client's own TLS road: a stub on the wrappers' SOAP context, whose trust is the default
// paths, here the stand-in's CA file alone.
TEST(StandInTls, AStubTrustingTheCaReachesOnlyTheTrustedCertificate) {
    const standin::TlsMaterial material;
    // The folder holds just the CA file. Naming it in SSL_CERT_DIR as well takes the system's
    // certificate directory out of the default paths, so no other CA can decide a case.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("standin-trust-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string caFile = (folder / "ca.pem").string();
    material.writeCaFile(caFile);
    ::setenv("SSL_CERT_FILE", caFile.c_str(), 1);
    ::setenv("SSL_CERT_DIR", folder.c_str(), 1);
    struct Case {
        const char* what;
        const standin::Certificate& certificate;
        int expected;
    } cases[] = {
        {"trusted", material.trusted(), SOAP_OK},
        {"other host", material.otherHost(), SOAP_SSL_ERROR},
        {"untrusted CA", material.untrusted(), SOAP_SSL_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::StandIn server(settingsScenario());
        server.useTls(c.certificate);
        // The strings that settings points to are allocated in this object's SOAP context, so they
        // may be read only while s lives.
        SoapUtils::SoapStruct s(true, nullptr, true, false, nullptr);
        NameValuePairArray settings;
        const int result =
            soap_call_vlt__GetConfigurationSettings(s.m_soap, server.url("/vlt/locator").c_str(), "", &settings);
        EXPECT_EQ(result, c.expected);
        if (result == SOAP_OK) {
            // Checked with ASSERT because the next line indexes the array.
            ASSERT_EQ(settings.__size, 2);
            EXPECT_STREQ(settings.__ptr[0].name, "RUNNERENDPOINT");
        }
        EXPECT_EQ(server.requests().size(), c.expected == SOAP_OK ? 1u : 0u);
    }
    ::unsetenv("SSL_CERT_FILE");
    ::unsetenv("SSL_CERT_DIR");
    std::filesystem::remove_all(folder);
}

TEST(StandInTls, AnUnusableCertificateIsRefused) {
    standin::StandIn server;
    // The text is rejected by useTls itself, before any client connects.
    EXPECT_THROW(server.useTls({"not PEM", "not PEM"}), std::runtime_error);
}

}  // namespace
}  // namespace standintest
