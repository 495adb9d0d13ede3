// CLostSessionHandler: the re-log-on after the primary server's session was found invalid.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
class Exception;
}

// What the re-log-on asks of the main window; the window implements it, tests script it.
class iLostSessionHost {
public:
    virtual ~iLostSessionHost() = default;
    // Marks the primary connection's session lost (log-on state 8); throws when there is none.
    virtual void MarkPrimarySessionLost() = 0;
    // Offers the log-on again with the expired notice; nothing when the primary server asks for no
    // log-on.
    virtual void ShowLogOn() = 0;
    // Whether the primary connection is logged on (state 2).
    virtual bool IsPrimaryLoggedOn() = 0;
    virtual int GetModifiedDocCount() = 0;
    virtual void MarkAllDocsUnmodified() = 0;
    // The question with the error icon and Yes and No; true for Yes.
    virtual bool AskYesNo(const kestrel::WideString& question) = 0;
    // Queued: the window closes (no save question is left to ask), or the handling runs once more.
    virtual void PostClose() = 0;
    virtual void PostRunAgain() = 0;
    // The error log gets the failure with the class and method named.
    virtual void ReportFailure(kestrel::Exception& error, const char16_t* method) = 0;
};

// The lost-session message may come from any thread and many times; the window hands each to
// Handle on the UI thread. One handling at a time: a message that arrives while the log-on dialog
// is open (its modal loop delivers it) is merged into one pending run, which is dropped when that
// log-on succeeds or the handling itself already asked for another run or the close.
//
// A failure inside the handling never closes the window unasked: it is reported, and the
// question is asked as after a failed log-on (Yes closes, No offers the log-on again).
class CLostSessionHandler {
public:
    explicit CLostSessionHandler(iLostSessionHost& host) : m_host(host) {}

    // 0, or 1 after an internal failure.
    int Handle();
    bool IsHandling() const { return m_handling; }

private:
    enum class Outcome { LoggedOn, Closing, RunAgain, Nothing };
    Outcome RunOnce(bool& failed);
    Outcome Ask();

    iLostSessionHost& m_host;
    bool m_handling = false;
    bool m_pending = false;
};
