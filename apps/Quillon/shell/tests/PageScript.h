// A script run in a page of the designer's browser, waited for, its answer as text.
#pragma once

#include <string>

#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <gtest/gtest.h>

#include "webview/BrowserView.h"

namespace shelltest {

inline std::string evaluatePage(webview::BrowserView& view, const QString& script, int waitMs = 15000) {
    QString answer;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
        answer = value.toString();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, waitMs)) << script.toStdString();
    return answer.toStdString();
}

}  // namespace shelltest
