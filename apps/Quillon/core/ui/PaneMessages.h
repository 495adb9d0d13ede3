// PaneMessages: the typed messages that the main frame and the watch manager hand to panes through
// the UI dispatcher, and the two ways they travel (posted: later, in order; sent: at once).
#pragma once

#include <QtCore/QObject>

class CLinkNode;
class QWidget;
namespace kestrel {
struct iProperty;
}

namespace PaneMessages {

// 41443 to the Debug Messages pane: the console has news for the running job (both parameters 0).
struct ConsoleUpdate {};
// 32879 to a data-watch pane: the session changed, so its page is loaded again on next use.
struct ReloadOnNextUse {};
// 1924 to the Help pane: show the help of the node's parameter (sent; the node may be null).
struct ParameterHelp {
    kestrel::iProperty* property = nullptr;
    CLinkNode* node = nullptr;
};
// To the Help pane: an HTML page became the active window without a node; show that page's help.
struct HtmlPageHelp {
    QWidget* view = nullptr;
};

// Queued for the window's handler of the payload's type; dropped without an application, a
// handler or the window.
template <class Payload>
void Post(QObject* window, Payload payload);
// Handled at once by the window's handler of the payload's type; nothing without one.
template <class Payload>
void Send(QObject* window, Payload payload);

}  // namespace PaneMessages

#include "appframe/Application.h"
#include "appframe/UiDispatcher.h"

template <class Payload>
void PaneMessages::Post(QObject* window, Payload payload) {
    appframe::Application* application = appframe::Application::instance();
    if (application == nullptr || window == nullptr) {
        return;
    }
    if (const appframe::UiDispatcher::Target target = application->dispatcher().targetOf(window)) {
        application->dispatcher().post(target, std::move(payload));
    }
}

template <class Payload>
void PaneMessages::Send(QObject* window, Payload payload) {
    appframe::Application* application = appframe::Application::instance();
    if (application == nullptr || window == nullptr) {
        return;
    }
    if (const appframe::UiDispatcher::Target target = application->dispatcher().targetOf(window)) {
        application->dispatcher().send(target, payload);
    }
}
