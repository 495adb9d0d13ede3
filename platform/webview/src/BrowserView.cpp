// webview::BrowserView: the widget that shows one BrowserPage.
#include "webview/BrowserView.h"

namespace webview {

BrowserView::BrowserView(BrowserProfile& profile, QWidget* parent)
    : QWebEngineView(parent), m_page(new BrowserPage(profile, this)) {
    setPage(m_page);
}

}  // namespace webview
