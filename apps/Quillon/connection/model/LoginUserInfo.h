// LoginUserInfo: one log-on request: who logs on to which server, with what, and how far the log-on
// may ask the user.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

// Built on the stack by whoever logs on (start-up, a change of server or user, a new log-on after a
// lost session), handed to the connection's log-on, which fills what is missing and reads the
// dialog's answers back into it.
struct LoginUserInfo {
    // The defaults; the save-password choice is the user's preference.
    LoginUserInfo();

    kestrel::WideString server;          // filled from the connection when empty
    kestrel::WideString userName;
    kestrel::WideString password;
    kestrel::WideString domain;          // the dialog shows the domain, a backslash and the user
    kestrel::WideString promptText;      // when not empty, the dialog's heading
    kestrel::WideString singleSignOnTicket;  // the "CASTGC" cookie's value given on the command line
    kestrel::WideString singleSignOnHost;    // the cookie's domain
    bool tryIntegratedLogOn = false;
    // 0 and 1 never show the dialog or a failure message, 2 shows the dialog when no usable saved
    // log-on exists and after a failure, 3 shows it first every time; anything else is refused.
    std::int32_t interactionLevel = 2;
    bool useSavedLogOns = true;
    bool savePassword = false;
    // The dialog then reads "Update credentials for all connected servers".
    bool updateAllServers = false;
    bool compareUser = false;  // read only by the application's change of user
    // The next failed attempt shows no message; the flag is then cleared, and so it is by the dialog.
    bool quietFirstFailure = false;
    // Set by a log-on that went through when the password it was to save was kept nowhere (no
    // secret store answered).
    bool passwordNotSaved = false;
};
