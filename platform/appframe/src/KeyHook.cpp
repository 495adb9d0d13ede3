// appframe::KeyHook: an application-wide look at every key press before the window it goes to.
#include "appframe/KeyHook.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "kestrelCore/CatchProtocol.h"

namespace appframe {

namespace {

// The live widget that is the receiver, found by address alone: key presses also reach windows of
// other kinds and objects part-way through their destruction (a hidden web view passing its focus
// on), on which no member may be called.
QWidget* liveWidget(QObject* receiver) {
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (static_cast<QObject*>(widget) == receiver) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace

KeyHook::KeyHook(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

KeyHook::~KeyHook() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool KeyHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_handler) {
        return QObject::eventFilter(watched, event);
    }
    QWidget* widget = liveWidget(watched);
    if (widget == nullptr) {
        return false;
    }
    bool consumed = false;
    // A handler that throws is logged and the key goes on as if it had not been looked at.
    kestrel::guardedCatch(u"KeyHook", u"eventFilter", [&] { consumed = m_handler(widget, *static_cast<QKeyEvent*>(event)); });
    return consumed;
}

}  // namespace appframe
