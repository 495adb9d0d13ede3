// webview::BrowserView: the widget that shows one BrowserPage.
#pragma once

#include <QtWebEngineWidgets/QWebEngineView>

#include "webview/BrowserPage.h"

namespace webview {

class BrowserProfile;

// A view with its own page on the program's profile; the view owns the page. UI thread only.
class BrowserView : public QWebEngineView {
public:
    explicit BrowserView(BrowserProfile& profile, QWidget* parent = nullptr);

    BrowserPage* browserPage() const { return m_page; }

private:
    BrowserPage* m_page;
};

}  // namespace webview
