// WaitCondition: a condition with its own lock and a remembered signal, for the designer's workers.
#pragma once

#include "kestrelCore/Condition.h"
#include "kestrelCore/CriticalSection.h"

// A worker waits on it between passes and its owner signals it to ask the worker to stop (or the
// worker signals it as its last act). The signal is remembered until Reset, so a signal sent before
// anybody waits is not lost. Any thread may call any operation; the flag is read and written only
// under the lock, which the waiting thread does not hold while it waits. The owner destroys it
// after the thread that waits on it has ended.
class WaitCondition {
public:
    WaitCondition();
    ~WaitCondition();
    WaitCondition(const WaitCondition&) = delete;
    WaitCondition& operator=(const WaitCondition&) = delete;

    // Marks the object signalled and wakes one waiter.
    void signal();
    // Wakes one waiter and leaves the flag as it is.
    void wake();
    // Marks the object signalled and wakes every waiter.
    void broadcast();
    // Waits at most that long unless already signalled (0 never waits); answers the flag.
    bool wait(int milliseconds);
    // Clears the flag, so that the object can serve a new thread.
    void Reset();

private:
    kestrel::ForcedCriticalSection m_lock;  // first: the condition below holds a reference to it
    kestrel::Condition m_condition;
    bool m_signalled = false;
};
