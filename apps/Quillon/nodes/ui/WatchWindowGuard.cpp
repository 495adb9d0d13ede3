// CWatchWindowGuard: the main frame's watch-update flag held for a scope.
#include "nodes/ui/WatchWindowGuard.h"

#include "frame/ui/MainFrame.h"
#include "kestrelCore/CatchProtocol.h"

CWatchWindowGuard::CWatchWindowGuard(bool leaveRunning, bool notifyAtEnd)
    : m_notifyAtEnd(notifyAtEnd), m_leaveRunning(leaveRunning) {
    if (m_leaveRunning) {
        return;
    }
    CMainFrame* frame = CMainFrame::Find();
    if (frame == nullptr || frame->IsWatchUpdateSuppressed()) {
        m_leaveRunning = true;  // nothing to hold, or an outer guard holds it
        return;
    }
    frame->SetWatchUpdateSuppressed(true);
}

CWatchWindowGuard::~CWatchWindowGuard() {
    static_cast<void>(kestrel::guardedCatch(u"CDataWatchMgr", u"~CWatchWindowGuard()", [&] {
        if (m_leaveRunning) {
            return;
        }
        CMainFrame* frame = CMainFrame::Find();
        if (frame == nullptr) {
            return;
        }
        frame->SetWatchUpdateSuppressed(false);
        if (m_notifyAtEnd) {
            frame->NotifyWatchWindows();
        }
    }));
}
