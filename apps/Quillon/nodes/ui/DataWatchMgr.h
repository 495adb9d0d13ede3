// CDataWatchMgr: the main frame's keeper of the data-watch panes 35511-35513 and of the watches
// they show.
#pragma once

#include <map>

#include "kestrelCore/CriticalSection.h"

class CLinkNode;
class CMainFrame;
class iWyvNetPane;

// The panes are the docking panes' (the manager only keeps them by id); the watches are kept by
// watch id, the pane id that shows the node. Both maps are kept under the manager's own lock.
// Until documents keep the watched nodes of their protocol, no node is watched: an update then
// only releases what is held. Used on the UI thread.
class CDataWatchMgr {
public:
    CDataWatchMgr() = default;
    CDataWatchMgr(const CDataWatchMgr&) = delete;
    CDataWatchMgr& operator=(const CDataWatchMgr&) = delete;

    // Makes the three watch panes through the frame and hides each.
    void InitializeWatchPanes(CMainFrame& frame);
    // What 3 and 4 (a change of session) do nothing; any other brings the watch panes in step
    // with the watched nodes of the active protocol.
    void Update(int what);
    // The watch pane kept under the id, or null.
    iWyvNetPane* Show(int id) const;
    // Only for 3 and 4: every current watch's pane, then every watch pane, is told to load its page
    // again on next use.
    void PreNotifyUpdate(int what);

    // How many updates brought the panes in step (what 3 and 4 not counted): for tests.
    int GetUpdateCount() const;

private:
    mutable kestrel::ForcedCriticalSection m_lock;
    std::map<int, iWyvNetPane*> m_panes;
    std::map<int, CLinkNode*> m_watches;
    int m_updates = 0;
};
