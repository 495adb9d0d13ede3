// webview::BrowserView: the widget that shows one BrowserPage.
#include "webview/BrowserView.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

namespace webview {

BrowserView::BrowserView(BrowserProfile& profile, QWidget* parent)
    : QWebEngineView(parent), m_page(new BrowserPage(profile, this)) {
    setPage(m_page);
}

void BrowserView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_contextMenuHook) {
        m_contextMenuHook(*menu);
    }
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}

}  // namespace webview
