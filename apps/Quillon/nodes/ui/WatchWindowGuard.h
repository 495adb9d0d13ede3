// CWatchWindowGuard: pauses the refresh of the watch windows while an edit changes many nodes.
#pragma once

// With leaveRunning false the main frame's watch updates are suspended for the guard's life and,
// with notifyAtEnd, the watch windows are refreshed once when it ends. A guard inside another
// leaves the suspension and the refresh to the outer one, so an edit refreshes once, at its end.
// Without a main frame (tests of nodes alone) it does nothing. UI thread only.
class CWatchWindowGuard {
public:
    explicit CWatchWindowGuard(bool leaveRunning, bool notifyAtEnd = true);
    ~CWatchWindowGuard();
    CWatchWindowGuard(const CWatchWindowGuard&) = delete;
    CWatchWindowGuard& operator=(const CWatchWindowGuard&) = delete;

private:
    bool m_notifyAtEnd;
    bool m_leaveRunning;
};
