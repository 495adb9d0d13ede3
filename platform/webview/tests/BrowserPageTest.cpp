// Tests of pages: the "res" scheme, the script bridge, script answers, navigation requests handed
// to the owner and printing, on pages served from a resource table.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "webview/BrowserPage.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

// A published object that records what the page calls.
class Recorder : public QObject {
    Q_OBJECT

public:
    QStringList calls;

public Q_SLOTS:
    QString record(const QString& text) {
        calls << text;
        return text.toUpper();
    }
};

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The pages, served as res://myapp/<name>; every address asked for is noted.
class BrowserPages : public testing::Test {
protected:
    void SetUp() override {
        profile.setResourceProvider([this](const QUrl& url) -> std::optional<webview::Resource> {
            asked.push_back(url.toString());
            if (url.path() == "/broken.html") {
                throw std::runtime_error("the provider failed");
            }
            const auto found = resources.find(url.path().mid(1));
            if (found == resources.end()) {
                return std::nullopt;
            }
            return found->second;
        });
    }

    static QUrl res(const char* name) { return QUrl(QStringLiteral("res://myapp/") + QLatin1String(name)); }

    void html(const QString& name, const QString& body) {
        resources[name] = {("<html><head><title>" + name + "</title></head><body>" + body + "</body></html>").toUtf8(),
                           "text/html"};
    }

    webview::BrowserProfile profile;
    std::map<QString, webview::Resource> resources;
    std::vector<QString> asked;
};

TEST_F(BrowserPages, TextInFontsTheDesktopLacksIsDrawnInTheDesktopsUiFont) {
    // The same words in the Windows faces the suite's pages name, in no font at all, in the
    // desktop's UI font by name, and in the engine's serif: the first two are as wide as the third.
    const QString words = QStringLiteral("Debug Messages and Search Results");
    html("fonts.html", "<span id='listed' style='font-family:Segoe UI,Tahoma,Microsoft Sans Serif,Arial'>" + words +
                           "</span><br><span id='none'>" + words + "</span><br><span id='ui' style=\"font-family:'" +
                           QGuiApplication::font().family() + "'\">" + words +
                           "</span><br><span id='serif' style='font-family:serif'>" + words + "</span>");
    webview::BrowserView view(profile);
    view.resize(600, 200);
    view.show();
    ASSERT_TRUE(webviewTest::loadAndWait(*view.browserPage(), res("fonts.html")));
    const auto widths = webviewTest::runAndWait(
        *view.browserPage(), "['listed','none','ui','serif'].map(function(id) {"
                             " return document.getElementById(id).getBoundingClientRect().width; }).join(' ')");
    ASSERT_TRUE(widths.ok) << widths.error.toStdString();
    const QStringList w = widths.value.toString().split(' ');
    ASSERT_EQ(w.size(), 4) << widths.value.toString().toStdString();
    EXPECT_EQ(w[0], w[2]) << "the listed faces fall back to the UI font";
    EXPECT_EQ(w[1], w[2]) << "a page that names no font is in the UI font";
    EXPECT_NE(w[3], w[2]) << "the measure tells the serif apart";
}

TEST_F(BrowserPages, AResourcePageLoadsItsImageByARelativeAddress) {
    html("page.html", "<img id='logo' src='logo.png'>");
    resources["logo.png"] = {png(3, 2), "image/png"};
    webview::BrowserView view(profile);
    view.resize(200, 100);
    view.show();

    ASSERT_TRUE(webviewTest::loadAndWait(*view.browserPage(), res("page.html")));
    EXPECT_EQ(view.title(), "page.html");
    const auto size = webviewTest::runAndWait(*view.browserPage(), "var i = document.getElementById('logo');"
                                                                   "[i.naturalWidth, i.naturalHeight]");
    ASSERT_TRUE(size.ok) << size.error.toStdString();
    EXPECT_EQ(size.value, QVariant(QVariantList{3, 2}));
    EXPECT_EQ(asked, (std::vector<QString>{"res://myapp/page.html", "res://myapp/logo.png"}));

    // A name that the provider does not know fails the load, and so does a provider that throws.
    EXPECT_FALSE(webviewTest::loadAndWait(*view.browserPage(), res("missing.html")));
    EXPECT_FALSE(webviewTest::loadAndWait(*view.browserPage(), res("broken.html")));
}

TEST_F(BrowserPages, PageScriptCallsAPublishedObjectAndGetsItsAnswer) {
    html("bridge.html",
         "<script>webChannelObjects.then(function (objects) {"
         "  objects.recorder.record('from ' + location.protocol, function (answer) { document.title = answer; });"
         "});</script>");
    Recorder recorder;
    webview::BrowserPage page(profile);
    page.publishObject("recorder", &recorder);
    QSignalSpy titles(&page, &QWebEnginePage::titleChanged);

    ASSERT_TRUE(webviewTest::loadAndWait(page, res("bridge.html")));
    // The answer reaches the page, whose new title reaches the owner.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !titles.isEmpty() && titles.last().first() == "FROM RES:"; },
                                webviewTest::kTimeoutMs))
        << page.title().toStdString();
    EXPECT_EQ(recorder.calls, QStringList{"from res:"});

    // Every new document gets the bridge again, and the object is a global once it is up.
    ASSERT_TRUE(webviewTest::loadAndWait(page, res("bridge.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() == 2; }, webviewTest::kTimeoutMs));
    const auto global = webviewTest::runAndWait(page, "typeof window.recorder.record");
    EXPECT_EQ(global.value.toString(), "function");
}

TEST_F(BrowserPages, ScriptsAnswerTheirValueOrWhatTheyThrew) {
    html("blank.html", "");
    webview::BrowserPage page(profile);
    ASSERT_TRUE(webviewTest::loadAndWait(page, res("blank.html")));

    struct Case {
        const char* script;
        bool ok;
        QVariant value;
        const char* error;
    };
    const Case cases[] = {
        {"6 * 7", true, 42, ""},
        {"'a' + 'b'", true, "ab", ""},
        {"[1, 'x', true]", true, QVariantList{1, "x", true}, ""},
        {"({k: 'v'})", true, QVariantMap{{"k", "v"}}, ""},
        {"var kept = 5; kept", true, 5, ""},                 // declared at the page's global scope...
        {"kept + 1", true, 6, ""},                           // ...so the next script sees it
        {"document.title", true, "blank.html", ""},
        {"null", true, QVariant(), ""},
        {"throw new Error('bad input')", false, QVariant(), "bad input"},
        {"throw 'plain text'", false, QVariant(), "plain text"},
        {"noSuchName", false, QVariant(), "noSuchName is not defined"},
        {"1 +", false, QVariant(), "Unexpected end of input"},
    };
    for (const Case& c : cases) {
        const auto result = webviewTest::runAndWait(page, c.script);
        EXPECT_EQ(result.ok, c.ok) << c.script << ": " << result.error.toStdString();
        EXPECT_EQ(result.value, c.value) << c.script;
        EXPECT_EQ(result.error, c.error) << c.script;
    }
}

TEST_F(BrowserPages, ALinkClickGoesToTheOwnerInsteadOfNavigating) {
    html("links.html", "<a id='link' href='target.html'>target</a>");
    html("target.html", "");
    webview::BrowserPage page(profile);
    std::vector<std::pair<QUrl, QWebEnginePage::NavigationType>> requests;
    page.setNavigationHandler([&](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        EXPECT_TRUE(isMainFrame);
        requests.emplace_back(url, type);
        return type == QWebEnginePage::NavigationTypeLinkClicked;  // the owner takes link clicks only
    });
    ASSERT_TRUE(webviewTest::loadAndWait(page, res("links.html")));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second, QWebEnginePage::NavigationTypeTyped);  // the program's own load passes

    webviewTest::runAndWait(page, "document.getElementById('link').click()");
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 2; }, webviewTest::kTimeoutMs));
    EXPECT_EQ(requests[1].first, res("target.html"));
    EXPECT_EQ(requests[1].second, QWebEnginePage::NavigationTypeLinkClicked);
    QTest::qWait(200);
    EXPECT_EQ(page.url(), res("links.html"));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "res://myapp/target.html"), 0);
}

TEST_F(BrowserPages, APagePrintsToAPdfFile) {
    html("print.html", "<p>Printed text</p>");
    webview::BrowserPage page(profile);
    ASSERT_TRUE(webviewTest::loadAndWait(page, res("print.html")));
    QTemporaryDir folder;
    const QString path = folder.filePath("page.pdf");
    // Shared with the callback, which may come after the wait has given up.
    const auto written = std::make_shared<std::optional<bool>>();
    page.printToPdfFile(path, [written](bool ok) { *written = ok; });
    ASSERT_TRUE(QTest::qWaitFor([written] { return written->has_value(); }, webviewTest::kTimeoutMs));
    EXPECT_TRUE(**written);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

}  // namespace

#include "BrowserPageTest.moc"
