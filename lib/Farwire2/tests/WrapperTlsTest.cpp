// A wrapper's call over TLS to the server stand-in: the trusted certificate answers; the other
// host's and the untrusted CA's fail the call with SOAP_SSL_ERROR after one handshake, not retried.
// TLS is set up once per process and only for TLS connections.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "Farwire2/LocatorSoap.h"
#include "Farwire2/SoapStruct.h"
#include "StandIn/StandIn.h"
#include "SoapTransport.h"
#include "StandIn/TlsMaterial.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "soapH.h"

namespace {

using kestrel::test::narrow;

standin::Scenario configured() {
    standin::Scenario scenario;
    scenario.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"}};
    return scenario;
}

TEST(WrapperTls, OnlyTheTrustedCertificateForThisHostAnswers) {
    const standin::TlsMaterial material;
    kestrel::test::TempFolder trust;
    const std::string caFile = trust.pathOf("ca.pem");
    material.writeCaFile(caFile);
    // The default trust paths are OpenSSL's: here the stand-in's CA alone.
    kestrel::test::ScopedEnv file("SSL_CERT_FILE", caFile.c_str());
    kestrel::test::ScopedEnv folder("SSL_CERT_DIR", trust.path().c_str());
    // A process reads its trust store once: here it is read from the stand-in's CA.
    Farwire2::forgetTlsClient();
    // The wrapper's settings come from a plain locator, so that the TLS server sees the call alone.
    standin::StandIn plain(configured());
    const std::u16string plainUrl = plain.wideUrl("/vlt/locator");
    const struct {
        const char* what;
        const standin::Certificate& certificate;
        bool answers;
    } rows[] = {
        {"trusted", material.trusted(), true},
        {"other host", material.otherHost(), false},
        {"untrusted CA", material.untrusted(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        standin::StandIn server(configured());
        server.useTls(row.certificate);
        CLocatorSoap locator(plainUrl.c_str(), u"S1", false);
        locator.Initialize(server.wideUrl("/vlt/locator").c_str(), u"S1", plainUrl.c_str());
        CLocatorSoap::TextMap settings;
        std::string block;
        try {
            locator.GetConfigurationSettings(settings);
        } catch (kestrel::Exception& e) {
            block = narrow(e.getErrorMessageBlock(u"\n"));
        }
        EXPECT_EQ(server.connections(), 1) << "one handshake, no retry";
        if (row.answers) {
            EXPECT_EQ(block, "");
            EXPECT_EQ(settings.getCount(), 2u);
            continue;
        }
        EXPECT_NE(block.find("Error code: " + std::to_string(SOAP_SSL_ERROR)), std::string::npos) << block;
        EXPECT_NE(block.find("soap_call_vlt__GetConfigurationSettings() failed"), std::string::npos) << block;
        EXPECT_EQ(settings.getCount(), 0u);
        EXPECT_TRUE(server.requests().empty()) << "a failed handshake is no request";
    }
    Farwire2::forgetTlsClient();
}

// TLS is set up at the first TLS connection of a context, never for http, and once per process: the
// contexts after the first share its client context (and so the trust store read once). A fresh
// context resumes the last session with the server instead of a whole handshake.
TEST(WrapperTls, TlsIsSetUpOncePerProcessAndOnlyForTls) {
    const standin::TlsMaterial material;
    kestrel::test::TempFolder trust;
    const std::string caFile = trust.pathOf("ca.pem");
    material.writeCaFile(caFile);
    kestrel::test::ScopedEnv file("SSL_CERT_FILE", caFile.c_str());
    kestrel::test::ScopedEnv folder("SSL_CERT_DIR", trust.path().c_str());
    Farwire2::forgetTlsClient();
    standin::StandIn plain(configured());
    standin::StandIn secure(configured());
    secure.useTls(material.trusted());
    auto settingsFrom = [](SoapUtils::SoapStruct& s, const standin::StandIn& server) {
        NameValuePairArray settings;
        EXPECT_EQ(soap_call_vlt__GetConfigurationSettings(s.m_soap, server.url("/vlt/locator").c_str(), nullptr,
                                                          &settings),
                  SOAP_OK);
        return settings.__size;
    };

    SoapUtils::SoapStruct http(true, nullptr, true, false, nullptr);
    EXPECT_EQ(settingsFrom(http, plain), 2);
    EXPECT_EQ(http.m_soap->ctx, nullptr) << "http sets no TLS up";

    auto first = std::make_unique<SoapUtils::SoapStruct>(true, nullptr, true, false, nullptr);
    EXPECT_EQ(first->m_soap->ctx, nullptr) << "a new context sets no TLS up";
    EXPECT_EQ(settingsFrom(*first, secure), 2);
    ASSERT_NE(first->m_soap->ctx, nullptr);
    ASSERT_NE(first->m_soap->ssl, nullptr);
    EXPECT_FALSE(SSL_session_reused(first->m_soap->ssl));
    SoapUtils::SoapStruct second(true, nullptr, true, false, nullptr);
    EXPECT_EQ(settingsFrom(second, secure), 2);
    EXPECT_EQ(second.m_soap->ctx, first->m_soap->ctx);

    first.reset();  // its connection closes and leaves its session
    SoapUtils::SoapStruct third(true, nullptr, true, false, nullptr);
    EXPECT_EQ(settingsFrom(third, secure), 2);
    ASSERT_NE(third.m_soap->ssl, nullptr);
    EXPECT_TRUE(SSL_session_reused(third.m_soap->ssl));
    EXPECT_EQ(secure.connections(), 3);
    Farwire2::forgetTlsClient();
}

}  // namespace
