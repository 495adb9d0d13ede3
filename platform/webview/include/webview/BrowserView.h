// webview::BrowserView: the widget that shows one BrowserPage.
#pragma once

#include <functional>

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

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    BrowserPage* m_page;
    std::function<void(QMenu&)> m_contextMenuHook;
};

}  // namespace webview
