// webview::BrowserView: the widget that shows one BrowserPage.
#include "webview/BrowserView.h"

#include <QtCore/QChildEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

namespace webview {

BrowserView::BrowserView(BrowserProfile& profile, QWidget* parent)
    : QWebEngineView(parent), m_page(new BrowserPage(profile, this)) {
    setPage(m_page);
}

bool BrowserView::takeUserGesture(int withinMs) {
    // The default limit refuses a click 2500 ms old but does not mark it as taken, so a later call
    // with a longer limit can still take it.
    if (m_gestureTaken || !m_lastGesture.isValid() || m_lastGesture.elapsed() > withinMs) {
        return false;
    }
    m_gestureTaken = true;
    return true;
}

void BrowserView::childEvent(QChildEvent* event) {
    QWebEngineView::childEvent(event);
    // The engine can add its input widget after construction, so each child widget is watched from
    // the moment it is added.
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
    }
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    bool gesture = event->type() == QEvent::MouseButtonRelease;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        gesture = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    if (gesture) {
        // A new gesture replaces one not yet taken: two quick clicks allow one action, not two.
        m_lastGesture.start();
        m_gestureTaken = false;
    }
    // The filter only notes the gesture; the event goes on, so the page still receives it.
    return QWebEngineView::eventFilter(watched, event);
}

void BrowserView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_contextMenuHook) {
        m_contextMenuHook(*menu);
    }
    // An empty menu is never shown and so never closes, which leaves WA_DeleteOnClose without
    // effect; it is deleted here.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}

}  // namespace webview
