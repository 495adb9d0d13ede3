// CDataWatchMgr: the data-watch panes by id and the watches they show.
#include "DataWatchMgr.h"

#include "MainFrame.h"
#include "PaneMessages.h"
#include "WyvNetPane.h"
#include "WyvNetPaneTable.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps two maps keyed by the same watch id under one lock: the panes the frame made, and the
// watched nodes those panes show. InitializeWatchPanes fills the pane map and has to run before
// Show can find a pane. The two notifications split the values of what between them: 3 and 4 go to
// PreNotifyUpdate, the rest to Update.
constexpr const char16_t* kClass = u"CDataWatchMgr";
// What UpdatePanes and PreNotifyPanes call a change of session.
bool IsSessionChange(int what) { return what == 3 || what == 4; }

}  // namespace

void CDataWatchMgr::InitializeWatchPanes(CMainFrame& frame) {
    kestrel::guarded(kClass, u"InitializeWatchPanes", [&] {
        for (int id = WyvNetPanes::FirstWatch; id <= WyvNetPanes::LastWatch; ++id) {
            iWyvNetPane* pane = frame.CreateWatchPane(id);
            {
                // The lock covers just the map write, so it is not held while the frame creates or
                // hides a pane. A null pane is stored as it comes; Update tests for that, and Show
                // returns null for it as for an unknown id.
                kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
                m_panes[id] = pane;
            }
            frame.HidePane(id);
        }
    });
}

void CDataWatchMgr::Update(int what) {
    kestrel::guarded(kClass, u"Update", [&] {
        if (IsSessionChange(what)) {
            return;
        }
        kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
        // Counts the call even when no watch is held.
        ++m_updates;
        // No node is watched yet: every watch held is released and its pane shows none.
        for (const auto& [id, node] : m_watches) {
            const auto pane = m_panes.find(id);
            if (pane != m_panes.end() && pane->second != nullptr) {
                pane->second->SetLinkNode(nullptr);
            }
        }
        // The panes themselves stay in m_panes, so Show still finds them after their watches are
        // gone.
        m_watches.clear();
    });
}

iWyvNetPane* CDataWatchMgr::Show(int id) const {
    return kestrel::guarded(kClass, u"Show", [&]() -> iWyvNetPane* {
        kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
        const auto found = m_panes.find(id);
        return found == m_panes.end() ? nullptr : found->second;
    });
}

void CDataWatchMgr::PreNotifyUpdate(int what) {
    kestrel::guarded(kClass, u"PreNotifyUpdate", [&] {
        if (!IsSessionChange(what)) {
            return;
        }
        std::map<int, iWyvNetPane*> panes;
        std::map<int, CLinkNode*> watches;
        {
            kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
            panes = m_panes;
            watches = m_watches;
        }
        // Sent outside the lock: a pane's handler may ask the manager again.
        for (const auto& [id, node] : watches) {
            if (const auto pane = panes.find(id); pane != panes.end()) {
                PaneMessages::Send(pane->second, PaneMessages::ReloadOnNextUse{});
            }
        }
        // A pane that has a watch gets the message a second time here.
        for (const auto& [id, pane] : panes) {
            PaneMessages::Send(pane, PaneMessages::ReloadOnNextUse{});
        }
    });
}

int CDataWatchMgr::GetUpdateCount() const {
    kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
    return m_updates;
}
