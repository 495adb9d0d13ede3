// Waits of the browser tests: each bounded, so that an engine that never answers fails the test
// instead of hanging it.
#pragma once

#include <memory>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>

#include "webview/BrowserPage.h"

namespace webviewTest {

inline constexpr int kTimeoutMs = 10000;

// Loads an address and answers whether the load finished well in time.
inline bool loadAndWait(QWebEnginePage& page, const QUrl& url) {
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.load(url);
    return QTest::qWaitFor([&] { return !finished.isEmpty(); }, kTimeoutMs) &&
           finished.first().first().toBool();
}

// Runs a script and waits for its answer; an answer that does not come fails with "timed out".
// The answer is shared with the callback, which may come after the wait has given up.
inline webview::BrowserPage::ScriptResult runAndWait(webview::BrowserPage& page, const QString& script) {
    struct Answer {
        webview::BrowserPage::ScriptResult result;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page.runScript(script, [answer](const webview::BrowserPage::ScriptResult& result) {
        answer->result = result;
        answer->done = true;
    });
    if (!QTest::qWaitFor([answer] { return answer->done; }, kTimeoutMs)) {
        webview::BrowserPage::ScriptResult none;
        none.error = QStringLiteral("timed out");
        return none;
    }
    return answer->result;
}

}  // namespace webviewTest
