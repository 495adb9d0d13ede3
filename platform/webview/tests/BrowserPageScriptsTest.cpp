// Tests of what a page offers its owner beside loading: document scripts for trusted pages, page
// calls through the channel from trusted pages only, and downloads to a path the owner chooses.
#include <map>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "RecordingHttpServer.h"
#include "webview/BrowserPage.h"
#include "webview/BrowserProfile.h"

namespace {

class PageScripts : public testing::Test {
protected:
    void SetUp() override {
        profile.setResourceProvider([this](const QUrl& url) -> std::optional<webview::Resource> {
            const auto found = resources.find(url.path().mid(1));
            return found == resources.end() ? std::nullopt : std::optional<webview::Resource>(found->second);
        });
        resources["blank.html"] = {"<html><body>blank</body></html>", "text/html"};
        server.serve("/page", "text/html", "<html><body>server</body></html>");
        other.serve("/page", "text/html", "<html><body>other</body></html>");
        profile.setSession({server.url("/"), "S-1", {}});
    }

    static QUrl res(const char* name) { return QUrl(QStringLiteral("res://myapp/") + QLatin1String(name)); }

    QVariant valueIn(const QUrl& url, const char* script) {
        EXPECT_TRUE(webviewTest::loadAndWait(page, url)) << url.toString().toStdString();
        return webviewTest::runAndWait(page, script).value;
    }

    std::map<QString, webview::Resource> resources;
    RecordingHttpServer server;
    RecordingHttpServer other;
    webview::BrowserProfile profile;
    webview::BrowserPage page{profile};
};

TEST_F(PageScripts, ATrustedDocumentScriptRunsOnlyInResAndServerPages) {
    page.setDocumentScript("data", "window.given = 'yes';", webview::BrowserPage::ScriptPages::Trusted);
    page.setDocumentScript("everywhere", "window.seen = 1;", webview::BrowserPage::ScriptPages::All);
    EXPECT_EQ(valueIn(res("blank.html"), "[window.given, window.seen]"), QVariant(QVariantList{"yes", 1}));
    EXPECT_EQ(valueIn(server.url("/page"), "[window.given, window.seen]"), QVariant(QVariantList{"yes", 1}));
    // Another port of the same host is another origin.
    EXPECT_EQ(valueIn(other.url("/page"), "[typeof window.given, window.seen]"),
              QVariant(QVariantList{"undefined", 1}));
}

TEST_F(PageScripts, AReplacedScriptShowsInTheNextDocumentOnly) {
    page.setDocumentScript("data", "window.given = 1;", webview::BrowserPage::ScriptPages::Trusted);
    EXPECT_EQ(valueIn(res("blank.html"), "window.given"), QVariant(1));
    page.setDocumentScript("data", "window.given = 2;", webview::BrowserPage::ScriptPages::Trusted);
    EXPECT_EQ(webviewTest::runAndWait(page, "window.given").value, QVariant(1));
    EXPECT_EQ(valueIn(res("blank.html"), "window.given"), QVariant(2));
}

TEST_F(PageScripts, CallsReachTheOwnerQueuedAndInOrderFromTrustedPagesOnly) {
    std::vector<std::pair<QString, QVariantList>> calls;
    std::vector<QUrl> refused;
    page.publishCalls(
        "bridge", [&](const QString& name, const QVariantList& arguments) { calls.emplace_back(name, arguments); },
        [&](const QUrl& url, const QString&) { refused.push_back(url); });
    const char* script = "webChannelObjects.then(function (o) { o.bridge.call('first', [1, 'a', [true]]);"
                         " o.bridge.call('second', []); })";

    ASSERT_TRUE(webviewTest::loadAndWait(page, res("blank.html")));
    webviewTest::runAndWait(page, script);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, webviewTest::kTimeoutMs));
    EXPECT_EQ(calls[0].first, "first");
    EXPECT_EQ(calls[0].second, (QVariantList{1.0, "a", QVariantList{true}}));
    EXPECT_EQ(calls[1].first, "second");
    EXPECT_TRUE(calls[1].second.isEmpty());

    ASSERT_TRUE(webviewTest::loadAndWait(page, other.url("/page")));
    webviewTest::runAndWait(page, script);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() == 2; }, webviewTest::kTimeoutMs));
    EXPECT_EQ(refused[0], other.url("/page"));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PageScripts, ADownloadGoesToThePathTheOwnerChooses) {
    server.serve("/file.bin", "application/octet-stream", "payload");
    QTemporaryDir folder;
    std::vector<QString> suggested;
    page.setDownloadHandler([&](const QString& name) {
        suggested.push_back(name);
        return folder.filePath("saved.bin");
    });
    page.load(server.url("/file.bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(folder.filePath("saved.bin")).size() == 7; }, webviewTest::kTimeoutMs));
    EXPECT_EQ(suggested, std::vector<QString>{"file.bin"});
}

}  // namespace
