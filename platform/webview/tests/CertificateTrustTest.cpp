// Tests of the certificate trust beside the engine's store: which chains it vouches for, and pages
// of a loopback HTTPS server that load only when the profile's trust settles their issuer.
#include <fstream>
#include <string>

#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtWebEngineCore/QWebEngineCertificateError>

#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "RecordingHttpServer.h"
#include "StandIn/TlsMaterial.h"
#include "webview/BrowserPage.h"
#include "webview/BrowserProfile.h"
#include "webview/CertificateTrust.h"

namespace {

// The stand-in's certificates, and its CA written where a trust can read it.
class CertificateTrustTest : public testing::Test {
protected:
    CertificateTrustTest() { material.writeCaFile(caFile().toStdString()); }

    QString caFile() const { return folder.filePath(QStringLiteral("ca.pem")); }
    static QList<QSslCertificate> chainOf(const standin::Certificate& certificate) {
        return QSslCertificate::fromData(QByteArray::fromStdString(certificate.certificatePem), QSsl::Pem);
    }

    QTemporaryDir folder;
    standin::TlsMaterial material;
};

TEST_F(CertificateTrustTest, AChainIsVouchedForOnlyByItsOwnAuthorityForItsOwnHost) {
    const webview::CertificateTrust trust = webview::CertificateTrust::fromLocations(caFile(), QString());
    ASSERT_FALSE(trust.isEmpty());
    const struct {
        const char* what;
        const standin::Certificate& certificate;
        QString host;
        bool vouched;
    } cases[] = {
        {"the authority's certificate for its address", material.trusted(), QStringLiteral("127.0.0.1"), true},
        {"the same for its name", material.trusted(), QStringLiteral("localhost"), true},
        {"the authority's certificate for another host", material.trusted(), QStringLiteral("127.0.0.2"), false},
        {"a certificate of the authority named for another host", material.otherHost(), QStringLiteral("127.0.0.1"),
         false},
        {"that certificate for its own host", material.otherHost(), QString::fromLatin1(standin::TlsMaterial::kOtherHost),
         true},
        {"a certificate of another authority", material.untrusted(), QStringLiteral("127.0.0.1"), false},
        {"no host at all", material.trusted(), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trust.vouchesFor(chainOf(c.certificate), c.host), c.vouched);
    }
    EXPECT_FALSE(trust.vouchesFor({}, QStringLiteral("127.0.0.1"))) << "no chain";
    // The authority's own certificate, offered as the chain's second link, proves nothing: the
    // leaf of another authority stays unknown.
    QList<QSslCertificate> forged = chainOf(material.untrusted());
    forged += QSslCertificate::fromData(QByteArray::fromStdString(material.caPem()), QSsl::Pem);
    EXPECT_FALSE(trust.vouchesFor(forged, QStringLiteral("127.0.0.1")));
}

TEST_F(CertificateTrustTest, LocationsThatDoNotReadTrustNothing) {
    std::ofstream(folder.filePath(QStringLiteral("empty.pem")).toStdString()) << "not a certificate\n";
    for (const QString& file : {QString(), folder.filePath(QStringLiteral("missing.pem")),
                                folder.filePath(QStringLiteral("empty.pem"))}) {
        SCOPED_TRACE(file.toStdString());
        const webview::CertificateTrust trust = webview::CertificateTrust::fromLocations(file, QString());
        EXPECT_TRUE(trust.isEmpty());
        EXPECT_FALSE(trust.vouchesFor(chainOf(material.trusted()), QStringLiteral("127.0.0.1")));
    }
}

// A page of an HTTPS server whose certificate the engine's own store does not know: it loads when
// the profile trusts the server's authority, which the engine then takes as its own and refuses
// nothing, and the engine's refusal stands otherwise.
TEST_F(CertificateTrustTest, APageLoadsOnlyWhenTheProfileTrustsItsAuthority) {
    const struct {
        const char* what;
        bool trusted;  // the profile trusts the CA
        const standin::Certificate& served;
        bool loads;
    } cases[] = {
        {"trusted authority", true, material.trusted(), true},
        {"no trust given", false, material.trusted(), false},
        {"another authority's certificate", true, material.untrusted(), false},
        {"a certificate named for another host", true, material.otherHost(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        webview::BrowserProfile profile;
        if (c.trusted) {
            profile.setCertificateTrust(webview::CertificateTrust::fromLocations(caFile(), QString()));
        }
        RecordingHttpServer server;
        server.useTls(QByteArray::fromStdString(c.served.certificatePem), QByteArray::fromStdString(c.served.keyPem));
        server.serve("/page.html", "text/html", "<html><head><title>Served</title></head><body>ok</body></html>");
        {
            webview::BrowserPage page(profile);
            int refusals = 0;
            QObject::connect(&page, &QWebEnginePage::certificateError, [&](const QWebEngineCertificateError&) { ++refusals; });
            const bool loaded = webviewTest::loadAndWait(page, server.url("/page.html"));
            EXPECT_EQ(loaded, c.loads);
            EXPECT_EQ(refusals == 0, c.loads) << refusals;
            EXPECT_EQ(server.received("/page.html"), c.loads);
            if (c.loads) {
                EXPECT_EQ(page.title(), QStringLiteral("Served"));
            }
        }
    }
}

}  // namespace
