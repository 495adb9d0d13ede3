// The pane tests' question to a pane's page: a script's answer as text, waited for.
#pragma once

#include <memory>
#include <string>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <gtest/gtest.h>

#include "browser/ui/BaseHtmlWnd.h"
#include "browser/ui/QNCefClient.h"
#include "webview/BrowserView.h"

namespace frametest {

// The script's value as text; a failure of the test when the page has not answered in time.
inline std::string evaluateInPage(CBaseHtmlWnd& window, const QString& script, int waitMs = 15000) {
    webview::BrowserView* view = window.GetClient()->GetBrowser();
    // Shared with the callback, which may come after the wait has given up.
    struct Answer {
        QString text;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    view->page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->text = value.toString();
        answer->done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([answer] { return answer->done; }, waitMs)) << script.toStdString();
    return answer->text.toStdString();
}

}  // namespace frametest
