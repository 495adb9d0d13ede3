// Waits of the browser tests: each bounded, so that an engine that never answers fails the test
// instead of hanging it.
#pragma once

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
inline webview::BrowserPage::ScriptResult runAndWait(webview::BrowserPage& page, const QString& script) {
    bool answered = false;
    webview::BrowserPage::ScriptResult result;
    page.runScript(script, [&](const webview::BrowserPage::ScriptResult& answer) {
        result = answer;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, kTimeoutMs)) {
        result.error = QStringLiteral("timed out");
    }
    return result;
}

}  // namespace webviewTest
