// Tests of the session: which addresses share the server's origin, and what the server and
// another origin receive from pages of the browser.
#include <QtNetwork/QNetworkCookie>

#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "RecordingHttpServer.h"
#include "webview/BrowserPage.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserSession.h"

namespace {

TEST(BrowserSession, SameOriginNeedsSchemeHostAndPort) {
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"http://server:8080/a", "http://server:8080/b?x=1", true},  // paths and queries do not count
        {"HTTP://Server:8080/", "http://server:8080/", true},        // scheme and host without case
        {"http://server/", "http://server:80/", true},               // the default port, named or not
        {"https://server/", "https://server:443/x", true},
        {"http://server:8080/", "http://server:8081/", false},       // another port
        {"http://server/", "https://server/", false},                // another scheme
        {"https://server:80/", "http://server:80/", false},
        {"http://server/", "http://server.example/", false},         // another host
        {"http://server/", "http://sub.server/", false},
        {"res://myapp/a", "res://myapp/a", true},
        {"file:///tmp/a", "file:///tmp/a", false},                   // no host, no origin
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webview::sameOrigin(QUrl(c.first), QUrl(c.second)), c.same) << c.first << " / " << c.second;
        EXPECT_EQ(webview::sameOrigin(QUrl(c.second), QUrl(c.first)), c.same) << c.second << " / " << c.first;
    }
}

// Two loopback servers: the connected one and another origin on another port of the same host.
// The server's page pulls an image from each; then the other origin's page is opened.
class SessionRequests : public testing::Test {
protected:
    void SetUp() override {
        other.serve("/page", "text/html", "<html><body><img src='/other.png'></body></html>");
        other.serve("/other.png", "image/png", QByteArray());
        server.serve("/page", "text/html",
                     "<html><body><img src='/own.png'><img src='" + other.url("/cross.png").toEncoded() +
                         "'></body></html>");
        server.serve("/own.png", "image/png", QByteArray());
        other.serve("/cross.png", "image/png", QByteArray());
    }

    static webview::BrowserSession sessionOf(const QUrl& url, const QByteArray& id, const QByteArray& cookieValue) {
        QNetworkCookie cookie("VLTSID", cookieValue);
        cookie.setPath("/");
        return {url, id, {cookie}};
    }

    // Opens the server's page and the other origin's page, until each server got its requests.
    void browse(RecordingHttpServer& first, RecordingHttpServer& second) {
        ASSERT_TRUE(webviewTest::loadAndWait(page, first.url("/page")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.received("/cross.png") && first.received("/own.png"); },
                                    webviewTest::kTimeoutMs));
        ASSERT_TRUE(webviewTest::loadAndWait(page, second.url("/page")));
    }

    RecordingHttpServer server;
    RecordingHttpServer other;
    webview::BrowserProfile profile;
    webview::BrowserPage page{profile};
};

TEST_F(SessionRequests, OnlyTheServersOriginGetsTheSessionHeaderAndCookie) {
    profile.setSession(sessionOf(server.url("/"), "S-1", "c1"));
    browse(server, other);

    ASSERT_TRUE(server.received("/page"));
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.header("X-Kestrel-Session"), "S-1") << request.path.constData();
        EXPECT_TRUE(request.header("Cookie").contains("VLTSID=c1")) << request.path.constData();
    }
    ASSERT_TRUE(other.received("/page"));
    for (const auto& request : other.requests()) {
        EXPECT_EQ(request.header("X-Kestrel-Session"), "") << request.path.constData();
        EXPECT_EQ(request.header("Cookie"), "") << request.path.constData();
    }
}

TEST_F(SessionRequests, ANewSessionTakesHeaderAndCookieAwayFromTheFormerServer) {
    profile.setSession(sessionOf(server.url("/"), "S-1", "c1"));
    profile.setSession(sessionOf(other.url("/"), "S-2", "c2"));
    browse(server, other);

    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.header("X-Kestrel-Session"), "") << request.path.constData();
        EXPECT_EQ(request.header("Cookie"), "") << request.path.constData();
    }
    ASSERT_TRUE(other.received("/page"));
    for (const auto& request : other.requests()) {
        EXPECT_EQ(request.header("X-Kestrel-Session"), "S-2") << request.path.constData();
        EXPECT_EQ(request.header("Cookie"), "VLTSID=c2") << request.path.constData();
    }
}

// A cookie put into the store for an address goes with the requests of a page of that address, and
// a second one of the same name and path replaces it.
TEST_F(SessionRequests, ACookieSetForAnAddressGoesWithItsPages) {
    QNetworkCookie cookie("TICKET", "t1");
    cookie.setPath("/");
    profile.setCookie(cookie, server.url("/"));
    cookie.setValue("t2");
    profile.setCookie(cookie, server.url("/"));
    QNetworkCookie narrow("OTHER", "o1");
    narrow.setPath("/page");
    profile.setCookie(narrow, server.url("/page"));
    ASSERT_TRUE(webviewTest::loadAndWait(page, server.url("/page")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received("/own.png"); }, webviewTest::kTimeoutMs));

    for (const auto& request : server.requests()) {
        const QByteArray sent = request.header("Cookie");
        EXPECT_TRUE(sent.contains("TICKET=t2")) << request.path.constData() << ": " << sent.constData();
        EXPECT_FALSE(sent.contains("TICKET=t1")) << request.path.constData();
        // A cookie's path still counts: the image lies outside "/page".
        EXPECT_EQ(sent.contains("OTHER=o1"), request.path == "/page") << request.path.constData();
    }
}

}  // namespace
