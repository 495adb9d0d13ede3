// A wrapper's call over TLS to the server stand-in: the trusted certificate answers; the other
// host's and the untrusted CA's fail the call with SOAP_SSL_ERROR after one handshake, not retried.
#include <gtest/gtest.h>

#include <string>

#include "Farwire2/LocatorSoap.h"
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

TEST(WrapperTls, OnlyTheTrustedCertificateForThisHostAnswers) {
    const standin::TlsMaterial material;
    kestrel::test::TempFolder trust;
    const std::string caFile = trust.pathOf("ca.pem");
    material.writeCaFile(caFile);
    // The default trust paths are OpenSSL's: here the stand-in's CA alone.
    kestrel::test::ScopedEnv file("SSL_CERT_FILE", caFile.c_str());
    kestrel::test::ScopedEnv folder("SSL_CERT_DIR", trust.path().c_str());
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

}  // namespace
