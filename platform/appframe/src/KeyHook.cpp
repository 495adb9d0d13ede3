// appframe::KeyHook: an application-wide look at every key press before the window it goes to.
#include "appframe/KeyHook.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include "kestrelCore/CatchProtocol.h"

namespace appframe {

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
    bool consumed = false;
    // A handler that throws is logged and the key goes on as if it had not been looked at.
    kestrel::guardedCatch(u"KeyHook", u"eventFilter", [&] { consumed = m_handler(watched, *static_cast<QKeyEvent*>(event)); });
    return consumed;
}

}  // namespace appframe
