// The session's cookies handed to the browser: the refresh request, the browser form of a cookie,
// and on the stand-in and the real engine: the cookies in the engine's store, host-only, sent by a
// page of the server, also when handed over from a worker.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <gtest/gtest.h>

#include "shell/ui/BrowserCookies.h"
#include "Farwire2/LocatorSoap.h"
#include "shell/model/QuillonClasses.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "appframe/Text.h"
#include "kestrel/Class.h"
#include "webview/BrowserProfile.h"
#include "zqcore/HttpCookieStore.h"

namespace {

constexpr int kTimeoutMs = 10000;

std::string narrowOf(const kestrel::WideString& text) { return appframe::toQString(text).toStdString(); }

TEST(BrowserCookies, TheRefreshRequestCarriesTheSessionAndTheWayBack) {
    EXPECT_EQ(narrowOf(CBrowserCookies::RefreshRequest(kestrel::WideString(u"https://srv:9943"), kestrel::WideString(u"a+b/c="))),
              "https://srv:9943/veltrane/recookie?$session=a%2Bb%2Fc%3D&justCookie=1"
              "&redir=https%3A%2F%2Fsrv%3A9943");
}

TEST(BrowserCookies, TheBrowserFormOfACookieIsHostOnly) {
    const struct {
        const char* what;
        const char16_t* domain;
        const char16_t* path;
        std::int64_t expiry;
        bool httpOnly;
        bool secure;
    } cases[] = {
        {"localhost in capitals", u"LOCALHOST", u"/", -1, false, false},
        {"a domain of several hosts keeps to the server's", u".example.com", u"/veltrane", 2000000000, true, true},
        {"the server's own host", u"srv.example.com", u"/", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kestrel::Ptr<CHttpCookie> cookie(CHttpCookie::newInstance());
        cookie->Set(u"NAME", u"v=1", c.domain, c.path, c.expiry, c.httpOnly, c.secure);
        const QNetworkCookie browser = CBrowserCookies::ToBrowserCookie(*cookie);
        EXPECT_EQ(browser.name().toStdString(), "NAME");
        EXPECT_EQ(browser.value().toStdString(), "v=1");
        EXPECT_TRUE(browser.domain().isEmpty());
        EXPECT_EQ(browser.path().toStdString(), appframe::toQString(c.path).toStdString());
        EXPECT_EQ(browser.isHttpOnly(), c.httpOnly);
        EXPECT_EQ(browser.isSecure(), c.secure);
        EXPECT_EQ(browser.isSessionCookie(), c.expiry == -1);
        if (c.expiry != -1) {
            EXPECT_EQ(browser.expirationDate().toSecsSinceEpoch(), c.expiry);
        }
    }
}

// A stand-in reached as "localhost", whose refresh page sets a session cookie and one of domain
// "LOCALHOST", and a page of the server; the connection logged on to it.
class BrowserCookiesOnTheStandIn : public testing::Test {
protected:
    BrowserCookiesOnTheStandIn() {
        standin::Scenario s;
        s.users.push_back({"u", "p", "S-1", {}});
        s.methods = "1;ListMethods;GetEndpoint";
        s.addresses["/page"] = "<html><body>page</body></html>";
        s.designer.reauthCookies = {"VLTSESSION={session}; Path=/; HttpOnly", "VLTHOST=h1; Domain=LOCALHOST; Path=/"};
        server = std::make_unique<standin::StandIn>(std::move(s));
        {
            std::string root = server->url();
            root.replace(root.find("127.0.0.1"), 9, "localhost");
            const std::lock_guard<std::mutex> guard(server->stateLock());
            server->scenario().settings = {{"ROOT", root}, {"SSLROOT", root}, {"SERVERVERSION", "9.0"}};
            m_root = QString::fromStdString(root);
        }
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server->wideUrl("/veltrane/locator").c_str());
        {
            const RemoteLocatorHolder locator(connection.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        connection->LoadServerSettings();
    }

    // A browser in use: the engine's store reports what enters it once a page has loaded.
    static bool startEngine(QWebEnginePage& page) {
        QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(QStringLiteral("about:blank")));
        return QTest::qWaitFor([&] { return !finished.isEmpty(); }, kTimeoutMs);
    }

    // The cookies the engine's store took.
    std::vector<QNetworkCookie> engineCookies(const QSignalSpy& added) const {
        std::vector<QNetworkCookie> cookies;
        for (const QList<QVariant>& signal : added) {
            cookies.push_back(signal.first().value<QNetworkCookie>());
        }
        return cookies;
    }
    bool pageRequestCarried(const std::string& cookie) const {
        for (const standin::HttpRequest& request : server->requests()) {
            if (request.path == "/page" && request.header("Cookie").find(cookie) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::size_t refreshRequests() const {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server->requests()) {
            count += request.path == "/veltrane/recookie" && request.queryValue("$session") == "S-1" &&
                     request.queryValue("justCookie") == "1" && request.queryValue("redir") == m_root.toStdString();
        }
        return count;
    }

    std::unique_ptr<standin::StandIn> server;
    kestrel::Ptr<CQNServerConnection> connection;
    QString m_root;
};

TEST_F(BrowserCookiesOnTheStandIn, TheSessionsCookiesReachTheEngineHostOnlyAndGoWithTheServersPages) {
    webview::BrowserProfile profile;
    {
        QWebEnginePage page(profile.engineProfile());
        ASSERT_TRUE(startEngine(page));
        QSignalSpy added(profile.engineProfile()->cookieStore(), &QWebEngineCookieStore::cookieAdded);
        CBrowserCookies::UpdateCEFCookies(*connection, &profile);
        EXPECT_EQ(refreshRequests(), 1u);

        ASSERT_TRUE(QTest::qWaitFor([&] { return added.count() >= 2; }, kTimeoutMs));
        for (const QNetworkCookie& cookie : engineCookies(added)) {
            SCOPED_TRACE(cookie.name().toStdString());
            EXPECT_TRUE(cookie.name() == "VLTSESSION" || cookie.name() == "VLTHOST");
            EXPECT_EQ(cookie.value().toStdString(), cookie.name() == "VLTSESSION" ? "S-1" : "h1");
            // Host-only: the store names the host itself, never a domain with its leading dot.
            EXPECT_EQ(cookie.domain().toStdString(), "localhost");
            EXPECT_EQ(cookie.isHttpOnly(), cookie.name() == "VLTSESSION");
        }

        // The profile carries the session itself too: its header on the server's pages, and the
        // forwarded pages' exchanges take it from there.
        EXPECT_EQ(profile.session().sessionId.toStdString(), "S-1");
        EXPECT_EQ(profile.session().server, QUrl(m_root));

        page.load(QUrl(m_root + "/page"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return pageRequestCarried("VLTSESSION=S-1"); }, kTimeoutMs));
        EXPECT_TRUE(pageRequestCarried("VLTHOST=h1"));
    }
}

TEST_F(BrowserCookiesOnTheStandIn, CookiesAskedForOnAWorkerReachTheProfileOnItsOwnThread) {
    webview::BrowserProfile profile;
    {
        QWebEnginePage page(profile.engineProfile());
        ASSERT_TRUE(startEngine(page));
        QSignalSpy added(profile.engineProfile()->cookieStore(), &QWebEngineCookieStore::cookieAdded);
        std::thread worker([&] { CBrowserCookies::UpdateCEFCookies(*connection, &profile); });
        worker.join();
        EXPECT_EQ(refreshRequests(), 1u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return added.count() >= 2; }, kTimeoutMs));
    }
}

TEST_F(BrowserCookiesOnTheStandIn, WithoutABrowserOrASessionNothingIsAsked) {
    CBrowserCookies::UpdateCEFCookies(*connection, nullptr);
    webview::BrowserProfile profile;
    connection->SetSessionID(u"");
    CBrowserCookies::UpdateCEFCookies(*connection, &profile);
    EXPECT_EQ(refreshRequests(), 0u);
    for (const standin::HttpRequest& request : server->requests()) {
        EXPECT_NE(request.path, "/veltrane/recookie");
    }
}

}  // namespace
