// ShowExceptionDialog and CClientErrorReport: the one place where the designer shows an error, and
// the catch of every window handler.
#pragma once

#include "core/model/ShellUI.h"
#include "kestrelCore/Exception.h"

// Shows the exception's messages and leaves its stack empty; never throws. With a main window, the
// error list dialog runs modally; before the main window exists or after it is gone, a message box
// shows the first message (the failure itself) alone. Both are titled with the program's name (the
// application's display name, "Quillon").
void ShowExceptionDialog(kestrel::Exception& error);

// The window layer's answer to what handlers ask of the user interface: the report above, and the
// lost session posted by value to the main window (CConnectionUiDispatcher::SessionLost) when there
// is one. UI thread only.
class CClientErrorReport : public iShellUI {
public:
    static CClientErrorReport& Get();

    void ShowExceptionDialog(kestrel::Exception& error) override;
    void PostLostSession() override;
};

// The four catch clauses around a window handler's body (shellui::catchForUI) reporting through
// CClientErrorReport. False when the body failed.
template <class Body>
bool catchForWindow(const char16_t* cls, const char16_t* method, Body&& body) {
    return shellui::catchForUI(CClientErrorReport::Get(), cls, method, static_cast<Body&&>(body));
}
