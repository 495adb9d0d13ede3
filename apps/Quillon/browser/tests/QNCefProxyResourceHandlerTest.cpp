// The forwarded server pages in the embedded browser, offscreen, against the stand-in: the page
// shows its rewritten body, the stand-in saw the designer's client with the session, a 302 is
// followed by the engine, and a stopped server fails the load.
#include "browser/ui/QNCefProxyResourceHandler.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>

#include "browser/tests/BrowserFixture.h"
#include "browser/model/CefByteReplacement.h"
#include "browser/model/CefProxyRules.h"
#include "StandIn/StandIn.h"
#include "webview/BrowserView.h"

namespace {

using browsertest::narrow;

class ForwardedPages : public browsertest::BrowserFixture {
protected:
    ForwardedPages() {
        rules = appframe::toWideString(QStringLiteral(QUILLON_BROWSER_TEST_DATA "/byterep"));
        CQNCefByteReplacement::SetRuleFolder(rules.c_str());
        standin::Scenario scenario;
        scenario.webPages["/jobs/12/a.htm"] = {
            200, "text/html; charset=utf-8",
            "<html><head><style>td.grey {\n  background: grey;\n}</style></head><body><p id='p'>job 12</p></body></html>",
            {}};
        scenario.webPages["/jobs/12/moved"] = {302, "text/html", "", {{"Location", "/jobs/12/a.htm"}}};
        server = std::make_unique<standin::StandIn>(std::move(scenario));
        root = QString::fromStdString(server->url());
        webview::BrowserSession session;
        session.server = QUrl(root);
        session.sessionId = "S1";
        profile.setSession(session);
        forwarder = std::make_unique<CQNCefProxyResourceHandler>(profile, [this] {
            std::vector<kestrel::WideString> roots;
            roots.push_back(QNCefProxyRules::GetServerRootFromURL(appframe::toWideString(root).c_str()));
            return roots;
        });
        forwarder->SetConnectTimeout(3000);
    }
    ~ForwardedPages() override {
        client.reset();
        forwarder.reset();
        CQNCefByteReplacement::SetRuleFolder(nullptr);
    }

    kestrel::WideString rules;
    std::unique_ptr<standin::StandIn> server;
    QString root;
    std::unique_ptr<CQNCefProxyResourceHandler> forwarder;
};

TEST_F(ForwardedPages, AJobPageShowsItsRewrittenBodyLoadedWithTheSession) {
    makeClient();
    createBrowser();
    host.show();
    ASSERT_TRUE(client->LoadFromUrl(appframe::toWideString(root + QStringLiteral("/jobs/12/a.htm"))));
    ASSERT_TRUE(waitForDocuments(1));
    EXPECT_EQ(answerOf(u"document.getElementById('p').textContent"), R"({"type":"string","value":"job 12"})");
    EXPECT_EQ(answerOf(u"document.querySelector('style').textContent"),
              R"({"type":"string","value":"td.grey { background: white; }"})");

    const std::vector<standin::HttpRequest> log = server->requests();
    ASSERT_FALSE(log.empty());
    const standin::HttpRequest& page = log.front();
    EXPECT_EQ(page.path, "/jobs/12/a.htm");
    EXPECT_EQ(page.header("X-Kestrel-Session"), "S1");
    EXPECT_EQ(page.headerCount("X-Kestrel-Session"), 1u);
    EXPECT_LE(page.headerCount("Accept"), 1u);
    // The rewritten body shows that the page came through the designer's client, not the engine's.
    EXPECT_EQ(log.size(), 1u);

    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        client->GetBrowser()->grab().save(QDir(folder).filePath("forwarded-job-page.png"));
    }
}

TEST_F(ForwardedPages, ARedirectIsFollowedByTheEngine) {
    makeClient();
    createBrowser();
    host.show();
    ASSERT_TRUE(client->LoadFromUrl(appframe::toWideString(root + QStringLiteral("/jobs/12/moved"))));
    ASSERT_TRUE(waitForDocuments(1));
    EXPECT_EQ(answerOf(u"document.getElementById('p') ? 'shown' : 'missing'"), R"({"type":"string","value":"shown"})");
    std::vector<std::string> paths;
    for (const standin::HttpRequest& request : server->requests()) {
        paths.push_back(request.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/jobs/12/moved", "/jobs/12/a.htm"}));
}

TEST_F(ForwardedPages, AStoppedServerFailsTheLoad) {
    const QString address = root + QStringLiteral("/jobs/12/a.htm");
    server.reset();
    makeClient();
    createBrowser();
    host.show();
    ASSERT_TRUE(client->LoadFromUrl(appframe::toWideString(address)));
    ASSERT_TRUE(waitForDocuments(1));
    EXPECT_EQ(answerOf(u"document.getElementById('p') ? 'shown' : 'missing'"), R"({"type":"string","value":"missing"})");
}

}  // namespace
