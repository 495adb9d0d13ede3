// Tests of the browser client as an HTML window drives it: pages of the program's resources, loads
// kept until the browser exists, answered scripts and their typed JSON, page function calls (those
// made while the page loads waiting for it) and the page's request to close its window.
#include <optional>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include "browser/tests/BrowserFixture.h"
#include "browser/model/QNCefResource.h"
#include "RecordingHttpServer.h"
#include "webview/BrowserView.h"

namespace {

using browsertest::narrow;
using kestrel::WideString;

class BrowserClient : public browsertest::BrowserFixture {
protected:
    static WideString pageUrl(const char16_t* name) {
        WideString url = GetURLFromResource(appframe::wideText(QCoreApplication::applicationFilePath()), 949);
        url.remove(url.getLength() - 3, 3);
        url += name;
        return url;
    }
};

TEST_F(BrowserClient, AResourcePageLoadsWithItsStyleSheetScriptAndPicture) {
    makeClient();
    createBrowser();
    host.show();
    ASSERT_TRUE(client->LoadFromResource(949));
    ASSERT_TRUE(waitForDocuments(1));
    const WideString expected = GetURLFromResource(appframe::wideText(QCoreApplication::applicationFilePath()), 949);
    EXPECT_EQ(documents[0], narrow(expected));

    EXPECT_EQ(answerOf(u"document.contentType"), R"({"type":"string","value":"text/html"})");
    // The style sheet came as text/css: a standards-mode page applies no other.
    EXPECT_EQ(answerOf(u"getComputedStyle(document.body).color"), R"j({"type":"string","value":"rgb(1, 2, 3)"})j");
    EXPECT_EQ(answerOf(u"[window.utilsRan, document.getElementById('heading').getAttribute('data-utils')]"),
              R"({"type":"array","value":[{"type":"bool","value":true}, {"type":"string","value":"ran"}]})");
    // A picture whose name ends in ".JPEG" is served as text/html: only "jpg" is known.
    EXPECT_EQ(answerOf(u"document.getElementById('logo').naturalWidth"), R"({"type":"int","value":0})");
    EXPECT_EQ(titles.back(), "Welcome");

    // A picture of the window for a person to look at.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        client->GetBrowser()->grab().save(QDir(folder).filePath("browser-949.png"));
    }

    ASSERT_TRUE(client->LoadFromUrl(pageUrl(u"LOGO.JPEG")));
    ASSERT_TRUE(waitForDocuments(2));
    EXPECT_EQ(answerOf(u"document.contentType"), R"({"type":"string","value":"text/html"})");
}

TEST_F(BrowserClient, AnAddressOfAnotherModuleIsRefused) {
    makeClient();
    createBrowser();
    ASSERT_TRUE(client->LoadFromUrl(WideString(u"res://myapp/%2Fetc%2Fpasswd/949")));
    ASSERT_TRUE(waitForDocuments(1));
    EXPECT_EQ(answerOf(u"document.getElementById('heading') === null"), R"({"type":"bool","value":true})");
}

TEST_F(BrowserClient, AnswersComeAsTypedJson) {
    makeClient();
    createBrowser();
    ASSERT_TRUE(client->LoadFromResource(949));
    ASSERT_TRUE(waitForDocuments(1));
    struct Case {
        const char16_t* script;
        const char* answer;
    };
    const Case cases[] = {
        {u"1+1", R"({"type":"int","value":2})"},
        {u"[1,'x']", R"({"type":"array","value":[{"type":"int","value":1}, {"type":"string","value":"x"}]})"},
        {u"'a\"b'", R"({"type":"string","value":"a\"b"})"},
        {u"({a:1,b:true})", R"({"type":"object","value":{"a":{"type":"int","value":1},"b":{"type":"bool","value":true}}})"},
        {u"undefined", R"({"type":"undefined","value":null})"},
        {u"null", R"({"type":"null","value":null})"},
        {u"new Date(0)", R"({"type":"date","value":0})"},
        {u"0.5", R"({"type":"double","value":0.5})"},
        {u"-0", R"({"type":"double","value":0})"},                 // not the int 0
        {u"[1, -0, 2.5]", R"({"type":"array","value":[{"type":"int","value":1}, {"type":"double","value":0}, {"type":"double","value":2.5}]})"},
        {u"0/0", R"({"type":"double","value":NaN})"},
        {u"-1/0", R"({"type":"double","value":-Inf})"},
        {u"(function named() {})", R"({"type":"function","value":"named"})"},
        {u"var kept = 5; kept", R"({"type":"int","value":5})"},   // at the page's global scope
        {u"throw new Error('bad input')", "error: bad input"},
        {u"1 +", "error: Unexpected end of input"},
        {u"var a = []; a.push(a); a", "error: The value holds itself"},
        {u"var d = []; for (var i = 0; i < 100; ++i) d = [d]; d", "error: The value nests deeper than 64 levels"},
        {u"kept + 1", R"({"type":"int","value":6})"},           // the page is alive after a refusal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerOf(c.script), c.answer) << narrow(WideString(c.script));
    }
}

TEST_F(BrowserClient, AnEmptyRequestIdentifierBecomesAGuidAndAGivenOneIsKept) {
    makeClient();
    WideString id;
    EXPECT_FALSE(client->ExecuteArbitraryJS(WideString(u"1"), id));  // before the browser: refused
    EXPECT_TRUE(id.isEmpty());
    createBrowser();
    ASSERT_TRUE(client->LoadFromResource(949));
    ASSERT_TRUE(waitForDocuments(1));
    ASSERT_TRUE(client->ExecuteArbitraryJS(WideString(u"1"), id));
    const std::string guid = narrow(id);
    ASSERT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_EQ(guid.back(), '}');
    WideString given(u"request-7");
    ASSERT_TRUE(client->ExecuteArbitraryJS(WideString(u"2"), given));
    EXPECT_EQ(narrow(given), "request-7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, browsertest::kTimeoutMs));
    EXPECT_EQ(narrow(answers[0].id), guid);
    EXPECT_EQ(narrow(answers[1].id), "request-7");
}

TEST_F(BrowserClient, LoadsBeforeTheBrowserExistsShowOnlyTheLastOnce) {
    makeClient();
    EXPECT_FALSE(client->LoadFromUrl(pageUrl(u"bridge.html")));
    EXPECT_FALSE(client->LoadFromString(WideString(u"<p>text</p>")));
    EXPECT_FALSE(client->LoadFromResource(949));
    EXPECT_FALSE(client->ExecuteJS(WideString(u"f")));  // scripts are not kept
    createBrowser();
    ASSERT_TRUE(waitForDocuments(1));
    QTest::qWait(500);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0], narrow(GetURLFromResource(appframe::wideText(QCoreApplication::applicationFilePath()), 949)));
}

TEST_F(BrowserClient, WithAnInitialPageKeptContentShowsAfterItsFirstLoad) {
    makeClient(true);
    EXPECT_FALSE(client->LoadFromString(WideString(u"<title>later</title><p>later</p>")));
    createBrowser(QUrl(appframe::toQString(pageUrl(u"bridge.html"))));
    ASSERT_TRUE(waitForDocuments(2));
    EXPECT_EQ(documents[0], narrow(pageUrl(u"bridge.html")));
    EXPECT_EQ(documents[1], narrow(WideString(CQNCefClient::kStringPageUrl)));
    EXPECT_EQ(answerOf(u"document.title"), R"({"type":"string","value":"later"})");
}

TEST_F(BrowserClient, PageFunctionsAreCalledWithEncodedArguments) {
    makeClient();
    createBrowser();
    ASSERT_TRUE(client->LoadFromUrl(pageUrl(u"bridge.html")));
    ASSERT_TRUE(waitForDocuments(1));
    ASSERT_TRUE(client->ExecuteJS(WideString(u"f")));
    ASSERT_TRUE(client->ExecuteJS(WideString(u"f"), WideString(u"it's\n\"")));
    ASSERT_TRUE(client->ExecuteJS(WideString(u"f"), {WideString(u"a"), WideString(u"b")}));
    EXPECT_EQ(answerOf(u"JSON.stringify(window.received)"), R"({"type":"string","value":"[[],[\"it's\\n\\\"\"],[\"a\",\"b\"]]"})");
}

// Page functions called while their page loads wait for it: they reach the loaded page, in order.
TEST_F(BrowserClient, FunctionsCalledWhileThePageLoadsReachItOnceItHasLoaded) {
    makeClient();
    createBrowser();
    ASSERT_TRUE(client->LoadFromUrl(pageUrl(u"bridge.html")));
    ASSERT_TRUE(client->ExecuteJS(WideString(u"f"), WideString(u"first")));
    ASSERT_TRUE(client->ExecuteJS(WideString(u"f"), WideString(u"second")));
    ASSERT_TRUE(waitForDocuments(1));
    EXPECT_EQ(answerOf(u"JSON.stringify(window.received)"), R"({"type":"string","value":"[[\"first\"],[\"second\"]]"})");
}

TEST_F(BrowserClient, ADeferredCloseIsOneNoticeAndThePageStays) {
    makeClient();
    client->SetDeferredClose(true);
    createBrowser();
    ASSERT_TRUE(client->LoadFromResource(949));
    ASSERT_TRUE(waitForDocuments(1));
    client->ExecuteArbitraryJS(WideString(u"window.close()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deferredCloses > 0; }, browsertest::kTimeoutMs));
    QTest::qWait(300);
    EXPECT_EQ(deferredCloses, 1);
    ASSERT_NE(client->GetBrowser(), nullptr);
    EXPECT_EQ(answerOf(u"1+1"), R"({"type":"int","value":2})");
}

TEST_F(BrowserClient, AfterTheBrowserClosesNothingReachesTheHost) {
    makeClient();
    createBrowser();
    ASSERT_TRUE(client->LoadFromResource(949));
    ASSERT_TRUE(waitForDocuments(1));
    const auto delivered = [&] { return answers.size() + documents.size() + titles.size(); };
    // What the client posted before it closed may still be queued when the browser is gone (the
    // closing script's answer, say, when the engine hands it over in the same pass as the close),
    // so the count at the close is taken in the order of the posts: a mark posted as the page asks
    // to close, after the client's own handler (connected first) has closed the browser.
    std::optional<std::size_t> atClose;
    QObject::connect(client->GetBrowser()->browserPage(), &QWebEnginePage::windowCloseRequested, &host, [&] {
        dispatcher.post(hostTarget, Mark{[&] { atClose = delivered(); }});
    });
    WideString id;
    ASSERT_TRUE(client->ExecuteArbitraryJS(WideString(u"window.close(); 1"), id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->GetBrowser() == nullptr && atClose.has_value(); },
                                browsertest::kTimeoutMs));
    EXPECT_FALSE(client->LoadFromResource(949));
    EXPECT_FALSE(client->ExecuteJS(WideString(u"f")));
    QTest::qWait(300);
    ASSERT_TRUE(waitForPostedNotices());
    EXPECT_EQ(delivered(), *atClose);
    EXPECT_EQ(deferredCloses, 0);
}

TEST_F(BrowserClient, DropsAreRefusedAndADownloadIsSavedWhereTheUserChooses) {
    RecordingHttpServer server;
    server.serve("/report.csv", "application/octet-stream", "a,b\n1,2\n");
    QTemporaryDir folder;
    std::vector<QString> suggested;
    makeClient();
    client->SetSaveFileChooser([&](const QString& name) {
        suggested.push_back(name);
        return folder.filePath("chosen.csv");
    });
    createBrowser();
    EXPECT_FALSE(client->GetBrowser()->acceptDrops());
    ASSERT_TRUE(client->LoadFromUrl(appframe::toWideString(server.url("/report.csv").toString())));
    QFile saved(folder.filePath("chosen.csv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 8; }, browsertest::kTimeoutMs));
    EXPECT_EQ(suggested, std::vector<QString>{"report.csv"});
}

}  // namespace
