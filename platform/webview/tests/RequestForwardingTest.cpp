// The forwarding schemes in the engine: registered as host-and-port schemes, so that a forwarded
// page's relative addresses resolve to further addresses of its server and are forwarded too.
#include <mutex>
#include <vector>

#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEngineUrlScheme>

#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "webview/BrowserPage.h"
#include "webview/BrowserProfile.h"
#include "webview/RequestForwarding.h"

namespace {

TEST(RequestForwarding, TheSchemesAreRegisteredWithTheirSchemesDefaultPorts) {
    const QWebEngineUrlScheme plain = QWebEngineUrlScheme::schemeByName(webview::kForwardScheme);
    const QWebEngineUrlScheme secure = QWebEngineUrlScheme::schemeByName(webview::kForwardSecureScheme);
    ASSERT_EQ(plain.name(), QByteArray(webview::kForwardScheme));
    ASSERT_EQ(secure.name(), QByteArray(webview::kForwardSecureScheme));
    EXPECT_EQ(plain.syntax(), QWebEngineUrlScheme::Syntax::HostAndPort);
    EXPECT_EQ(plain.defaultPort(), 80);
    EXPECT_EQ(secure.defaultPort(), 443);
    EXPECT_TRUE(secure.flags().testFlag(QWebEngineUrlScheme::SecureScheme));
}

TEST(RequestForwarding, AForwardedPagesRelativeImageIsForwardedAsAnAddressOfItsServer) {
    webview::BrowserProfile profile;
    std::mutex lock;
    std::vector<QUrl> forwarded;
    profile.setForwarding([](const QUrl& url, const QByteArray&) { return url.host() == QLatin1String("server.test"); },
                          [&](const QUrl& url, const QByteArray&, const QMap<QByteArray, QByteArray>&,
                              std::function<void(webview::ForwardReply)> done) {
                              {
                                  std::lock_guard<std::mutex> guard(lock);
                                  forwarded.push_back(url);
                              }
                              webview::ForwardReply reply;
                              reply.kind = webview::ForwardReply::Kind::Body;
                              reply.mimeType = url.path().endsWith(QLatin1String(".htm")) ? "text/html" : "image/png";
                              reply.body = "<html><body><img src='img/a.png'></body></html>";
                              done(reply);
                          });
    webview::BrowserPage page(profile);
    ASSERT_TRUE(webviewTest::loadAndWait(page, QUrl(QStringLiteral("http://server.test:8080/jobs/12/a.htm"))));
    const auto seen = [&](const char* address) {
        std::lock_guard<std::mutex> guard(lock);
        for (const QUrl& url : forwarded) {
            if (url == QUrl(QString::fromLatin1(address))) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen("http://server.test:8080/jobs/12/img/a.png"); },
                                webviewTest::kTimeoutMs));
    EXPECT_TRUE(seen("http://server.test:8080/jobs/12/a.htm"));
}

}  // namespace
