// iConnectionUi: what a server connection asks of the user and tells the main window.
#pragma once

#include "core/model/ShellUI.h"

struct LoginUserInfo;

// The shell's interface (the error report, the lost-session message 33934) and what the log-on adds.
// The log-on may run on a worker (the application's connect thread) as well as on the UI thread; an
// implementation asks the UI thread and waits for its answer. Without one (a program without
// windows) the dialog counts as cancelled and messages go nowhere.
class iConnectionUi : public iShellUI {
public:
    // Posted to the main window's target when a session is lost.
    struct SessionLost {};

    // The log-on dialog over the request: user name, domain, server, prompt text, save-password and
    // update-all flags go in; on OK (true) the user name, password, domain and save-password choice
    // come back into the request. False: cancelled.
    virtual bool ShowLogOnDialog(LoginUserInfo& request) = 0;
    // A message box with OK.
    virtual void ShowMessage(const char16_t* text) = 0;
    // The session's key changed: the embedded browser takes the new session's cookies.
    virtual void UpdateBrowserCookies() = 0;

    // The process-wide one (null: none); set by the application at start, cleared before it goes.
    static iConnectionUi* Get();
    static void Set(iConnectionUi* ui);
};
