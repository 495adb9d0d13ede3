// ShowExceptionDialog and CClientErrorReport.
#include "dialogs/ui/ClientErrorReport.h"

#include <vector>

#include <QtGui/QGuiApplication>

#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "dialogs/ui/ShowErrors.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"

namespace {

// Reports a caught error to the user in the form the application's state allows, and passes a lost
// session on to the main window. Both paths first look up the main window: with one, errors open
// the full list dialog and the session notice is posted; without one, errors shrink to a message
// box and the notice is dropped.
QWidget* mainWindow() {
    appframe::Application* app = appframe::Application::instance();
    return app != nullptr ? app->mainWindow() : nullptr;
}

}  // namespace

void ShowExceptionDialog(kestrel::Exception& error) {
    try {
        std::vector<kestrel::WideString> messages;
        std::vector<kestrel::WideString> locations;
        error.dumpStack(messages, locations, true);
        if (mainWindow() != nullptr) {
            // Titled with the program's name, as every message box of the program is.
            const kestrel::WideString caption = appframe::toWideString(QGuiApplication::applicationDisplayName());
            CShowErrors dialog(std::move(messages), caption.c_str(), nullptr);
            dialog.DoModal();
        } else {
            // The list can be empty, so front() is guarded; the box then opens with no text.
            const QString first = messages.empty() ? QString() : appframe::toQString(messages.front());
            appframe::MessageBox(QString(), first, QMessageBox::Ok, appframe::MessageIcon::Error).exec();
        }
    } catch (...) {
        // The report cannot fail outward: a failure to show a failure is dropped.
    }
}

CClientErrorReport& CClientErrorReport::Get() {
    static CClientErrorReport report;
    return report;
}

// The leading :: selects the free function; without it the method would call itself without end.
void CClientErrorReport::ShowExceptionDialog(kestrel::Exception& error) { ::ShowExceptionDialog(error); }

void CClientErrorReport::PostLostSession() {
    QWidget* window = mainWindow();
    if (window == nullptr) {
        return;
    }
    // A window was found, so the application instance behind it exists and needs no test of its
    // own.
    appframe::UiDispatcher& dispatcher = appframe::Application::instance()->dispatcher();
    dispatcher.post(dispatcher.targetOf(window), CConnectionUiDispatcher::SessionLost{});
}
