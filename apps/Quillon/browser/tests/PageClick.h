// A user's click on an element of an HTML window's page: a mouse click of Qt's on the engine's own
// input widget at the element's place, which the page gets as a trusted click (a script's click()
// is not one, and the designer's help pages follow no link on it).
#pragma once

#include <memory>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>

#include "browser/ui/BaseHtmlWnd.h"
#include "browser/ui/QNCefClient.h"
#include "webview/BrowserView.h"

namespace browsertest {

// element: a script expression of the element (null when there is none). False when the page has
// no such element or gave no answer in time.
inline bool clickInPage(CBaseHtmlWnd& window, const QString& element, int waitMs = 15000) {
    webview::BrowserView* view = window.GetClient() != nullptr ? window.GetClient()->GetBrowser() : nullptr;
    if (view == nullptr || view->focusProxy() == nullptr) {
        return false;
    }
    struct Answer {
        QVariantList centre;
        bool done = false;
    };
    // Brought into view first (where it is not), and measured again once the page has drawn the
    // scrolled place, where the engine's hit test looks.
    auto centreOf = [&](const char* bringIntoView) {
        const auto answer = std::make_shared<Answer>();
        view->page()->runJavaScript(
            QStringLiteral("(function() { var e = (%1); if (!e) { return []; } %2"
                           " var r = e.getClientRects()[0]; return r ? [r.left + r.width / 2, r.top + r.height / 2] : []; })()")
                .arg(element, QLatin1String(bringIntoView)),
            [answer](const QVariant& value) {
                answer->centre = value.toList();
                answer->done = true;
            });
        return QTest::qWaitFor([answer] { return answer->done; }, waitMs) ? answer->centre : QVariantList();
    };
    if (centreOf("e.scrollIntoView({block: 'nearest', inline: 'nearest'});").size() != 2) {
        return false;
    }
    QTest::qWait(100);
    const QVariantList centre = centreOf("");
    if (centre.size() != 2) {
        return false;
    }
    const double zoom = view->page()->zoomFactor();
    const QPoint at(static_cast<int>(centre[0].toDouble() * zoom), static_cast<int>(centre[1].toDouble() * zoom));
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
    return true;
}

}  // namespace browsertest
