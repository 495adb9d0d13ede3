// A script run in a page of the designer's browser, waited for, its answer as text.
#pragma once

#include <string>

#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <gtest/gtest.h>

#include "core/tests/PageAnswer.h"
#include "webview/BrowserView.h"

namespace shelltest {

// A failure of the test when the page has not answered in time.
inline std::string evaluatePage(webview::BrowserView& view, const QString& script, int waitMs = 15000) {
    const auto answer = coretest::askPage(*view.page(), script);
    EXPECT_TRUE(QTest::qWaitFor([answer] { return answer->done; }, waitMs)) << script.toStdString();
    return answer->text.toStdString();
}

}  // namespace shelltest
