// A wrapper's call over TLS to the server stand-in: the trusted certificate answers; the other
// host's and the untrusted CA's fail the call with SOAP_SSL_ERROR after one handshake, not retried.
// TLS is set up once per process and only for TLS connections.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Farwire2/LocatorSoap.h"
#include "Farwire2/SoapStruct.h"
#include "SoapTransport.h"
#include "StandIn/StandIn.h"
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

// The default trust paths are OpenSSL's: here the stand-in's CA alone. A process reads its trust
// store once, so the TLS client set up by an earlier test is forgotten, on the way in and out.
struct TrustTheStandIn {
    TrustTheStandIn() { Farwire2::forgetTlsClient(); }
    ~TrustTheStandIn() { Farwire2::forgetTlsClient(); }
    const standin::TlsMaterial material;
    kestrel::test::TempFolder trust;
    const std::string caFile = written(trust.pathOf("ca.pem"));
    kestrel::test::ScopedEnv file{"SSL_CERT_FILE", caFile.c_str()};
    kestrel::test::ScopedEnv folder{"SSL_CERT_DIR", trust.path().c_str()};

    std::string written(const std::string& path) const {
        material.writeCaFile(path);
        return path;
    }
};

TEST(WrapperTls, OnlyTheTrustedCertificateForThisHostAnswers) {
    const TrustTheStandIn trusted;
    const standin::TlsMaterial& material = trusted.material;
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
}

// TLS is set up at the first TLS connection of a context, never for http, and once per process: the
// contexts after the first share its client context (and so the trust store read once). A fresh
// context resumes the last session with the server instead of a whole handshake.
TEST(WrapperTls, TlsIsSetUpOncePerProcessAndOnlyForTls) {
    const TrustTheStandIn trusted;
    standin::StandIn plain(configured());
    standin::StandIn secure(configured());
    secure.useTls(trusted.material.trusted());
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
}

// Contexts on several threads make their first TLS connections at once: one set-up serves them all,
// and the sessions they leave behind are taken up by the fresh contexts after them.
TEST(WrapperTlsThreads, FirstConnectionsOnManyThreadsShareOneSetUp) {
    const TrustTheStandIn trusted;
    standin::StandIn secure(configured());
    secure.useTls(trusted.material.trusted());
    const std::string endpoint = secure.url("/vlt/locator");
    constexpr int kThreads = 4;
    constexpr int kContexts = 3;
    struct Outcome {
        int answered = 0;
        SSL_CTX* shared = nullptr;
        bool oneSetUp = true;
    };
    std::vector<Outcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&endpoint, &outcome = outcomes[t]] {
            for (int c = 0; c < kContexts; ++c) {
                SoapUtils::SoapStruct s(true, nullptr, true, false, nullptr);
                NameValuePairArray settings;
                if (soap_call_vlt__GetConfigurationSettings(s.m_soap, endpoint.c_str(), nullptr, &settings) ==
                        SOAP_OK &&
                    settings.__size == 2) {
                    ++outcome.answered;
                }
                if (outcome.shared != nullptr && s.m_soap->ctx != outcome.shared) {
                    outcome.oneSetUp = false;
                }
                outcome.shared = s.m_soap->ctx;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.answered, kContexts);
        EXPECT_TRUE(outcome.oneSetUp);
        EXPECT_EQ(outcome.shared, outcomes[0].shared);
    }
    EXPECT_NE(outcomes[0].shared, nullptr);
}

}  // namespace
