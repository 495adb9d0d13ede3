// CWatchWindowGuard: the main frame's watch-update flag held for a scope.
#include "nodes/ui/WatchWindowGuard.h"

#include "core/ui/CurrentNode.h"
#include "kestrelCore/CatchProtocol.h"

// Suppresses watch updates in the constructor and lifts that in the destructor; m_leaveRunning
// marks a guard that set nothing and so must undo nothing, which keeps nested guards from ending
// the outer one's hold.
CWatchWindowGuard::CWatchWindowGuard(bool leaveRunning, bool notifyAtEnd)
    : m_notifyAtEnd(notifyAtEnd), m_leaveRunning(leaveRunning) {
    if (m_leaveRunning) {
        return;
    }
    iCurrentNode& watches = iCurrentNode::Get();
    if (watches.IsWatchUpdateSuppressed()) {
        m_leaveRunning = true;  // an outer guard holds it
        return;
    }
    watches.SetWatchUpdateSuppressed(true);
}

CWatchWindowGuard::~CWatchWindowGuard() {
    static_cast<void>(kestrel::guardedCatch(u"CDataWatchMgr", u"~CWatchWindowGuard()", [&] {
        if (m_leaveRunning) {
            return;
        }
        iCurrentNode& watches = iCurrentNode::Get();
        // Cleared before the notification below, so the refresh runs with updates no longer
        // suppressed.
        watches.SetWatchUpdateSuppressed(false);
        if (m_notifyAtEnd) {
            watches.NotifyWatchWindows();
        }
    }));
}
