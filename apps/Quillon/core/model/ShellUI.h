// iShellUI: what the shell's model asks of the user interface (the client's error report and the
// lost-session message), and the catch of a user-interface handler that reports through it.
#pragma once

#include "kestrelCore/Exception.h"

// The widgets implement it on the UI thread; tests record the calls.
class iShellUI {
public:
    // Message 33934, posted to the main window: the session is gone and a new log-on starts.
    static constexpr int kLostSessionMessage = 33934;

    virtual ~iShellUI() = default;
    // The client's error report of the exception with its message stack (ShowExceptionDialog).
    virtual void ShowExceptionDialog(kestrel::Exception& error) = 0;
    // Posts the lost-session message to the main window, when there is one; shows nothing.
    virtual void PostLostSession() = 0;
    // The application's wait cursor, shown and ended in pairs.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

namespace shellui {

// Runs the body of a handler that lets no exception escape. A lost session adds "%ls::%ls: Invalid
// Session exception caught" and posts the lost-session message; a failed interface lookup adds
// "%ls::%ls: Unsupported interface: %ls", any other error "%ls::%ls: Quillon exception caught" and
// a foreign exception is named "%ls::%ls: Severe Exception Caught"; these three are shown in the
// error report. False when the body failed.
template <class Body>
bool catchForUI(iShellUI& ui, const char16_t* cls, const char16_t* method, Body&& body);

// The four clauses, applied to the exception being handled (call inside a catch block only). The
// failure hook, when one is installed, hears of the failure first.
void reportCurrentException(iShellUI& ui, const char16_t* cls, const char16_t* method);

// A handler that fails may leave an edit made part-way. What an upper area must do about that (the
// undo histories take the state shown as a new one) is installed here; null removes it. UI thread.
using FailureHook = void (*)();
void SetFailureHook(FailureHook hook);

// The same four lines for a function whose caller reports: the exception being handled gets its
// line and passes on (a lost session "Invalid Session exception caught", a failed interface lookup
// "Unsupported interface: %ls", any other error "Quillon exception caught"); a foreign exception
// becomes a new error "%ls::%ls: Severe error caught". Call inside a catch block only.
[[noreturn]] void rethrowCurrentException(const char16_t* cls, const char16_t* method);

template <class Body>
bool catchForUI(iShellUI& ui, const char16_t* cls, const char16_t* method, Body&& body) {
    try {
        body();
        return true;
    } catch (...) {
        reportCurrentException(ui, cls, method);
    }
    return false;
}

}  // namespace shellui
