// webview::BrowserView: the widget that shows one BrowserPage.
#pragma once

#include <functional>

#include <QtCore/QElapsedTimer>
#include <QtWebEngineWidgets/QWebEngineView>

#include "webview/BrowserPage.h"

namespace webview {

class BrowserProfile;

// A view with its own page on the program's profile; the view owns the page. UI thread only.
class BrowserView : public QWebEngineView {
public:
    explicit BrowserView(BrowserProfile& profile, QWidget* parent = nullptr);

    BrowserPage* browserPage() const { return m_page; }

    // Sees the page's context menu (the engine's own entries for what was clicked) before it shows,
    // and may change it.
    void setContextMenuHook(std::function<void(QMenu& menu)> hook) { m_contextMenuHook = std::move(hook); }

    // Whether the user clicked into the view, or pressed Enter or the space bar there, at most
    // withinMs ago and since the last call that answered true: each such gesture is taken once. A
    // page's script cannot make one, so that an owner can act on what the page asks for only when
    // the user asked for it.
    bool takeUserGesture(int withinMs = 2000);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrowserPage* m_page;
    std::function<void(QMenu&)> m_contextMenuHook;
    // The engine's input goes to a child widget of the view, which the view watches.
    QElapsedTimer m_lastGesture;
    bool m_gestureTaken = true;
};

}  // namespace webview
