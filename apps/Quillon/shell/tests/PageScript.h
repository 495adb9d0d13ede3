// A script run in a page of the designer's browser, waited for, its answer as text.
#pragma once

#include <memory>
#include <string>

#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <gtest/gtest.h>

#include "webview/BrowserView.h"

namespace shelltest {

// The answer is shared with the page's callback: one that comes after the wait has given up
// writes into it, never into this call's frame, which is gone by then.
inline std::string evaluatePage(webview::BrowserView& view, const QString& script, int waitMs = 15000) {
    struct Answer {
        QString text;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    view.page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->text = value.toString();
        answer->done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([answer] { return answer->done; }, waitMs)) << script.toStdString();
    return answer->text.toStdString();
}

}  // namespace shelltest
