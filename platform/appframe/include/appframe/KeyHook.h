// appframe::KeyHook: an application-wide look at every key press before the window it goes to.
#pragma once

#include <functional>

#include <QtCore/QObject>

class QKeyEvent;

namespace appframe {

// While it lives, every key press of the application that goes to a widget is handed to the handler
// first with that widget, whatever widget has the focus (a dialog's included); a handler that answers true consumes the key, which
// then reaches no widget. A key that a widget passes on to its parents may be offered again for
// each of them. Made and used on the UI thread.
class KeyHook : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(QObject* receiver, QKeyEvent& key)>;

    explicit KeyHook(Handler handler, QObject* parent = nullptr);
    ~KeyHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

}  // namespace appframe
