// A script's answer from a page of the designer's browser, for a test to wait for, and how long a test waits.
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWebEngineCore/QWebEnginePage>

namespace coretest {

// How long a test waits for a page of the designer's browser to load or answer.
inline constexpr int kPageWaitMs = 15000;

// A script's answer as text, and whether it has come.
struct PageAnswer {
    QString text;
    bool done = false;
};

// Runs the script; its answer fills the object returned. The answer is shared with the page's
// callback: one that comes after the caller's wait has given up writes into it, never into the
// caller's frame, which may be gone by then. The caller waits for done, with its own bound and failure.
inline std::shared_ptr<const PageAnswer> askPage(QWebEnginePage& page, const QString& script) {
    const auto answer = std::make_shared<PageAnswer>();
    page.runJavaScript(script, [answer](const QVariant& value) {
        answer->text = value.toString();
        answer->done = true;
    });
    return answer;
}

}  // namespace coretest
