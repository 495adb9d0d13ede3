// CDataWatchMgr: the main frame's keeper of the data-watch panes 35511-35513, which binds the
// watched nodes of the active protocol to them.
#pragma once

#include <map>

#include "kestrelCore/CriticalSection.h"

class CLinkNode;
class QIcon;
class CMainFrame;
class iWyvNetPane;

// The panes are made once, hidden, and only move between the free windows (hidden, unused) and
// the active windows (shown, bound to a watched node). The docking panes own the widgets; the
// manager keeps them by id. Update takes the manager's lock; re-entry of the refresh is kept out
// by the main frame's watch-update flag. Used on the UI thread.
class CDataWatchMgr {
public:
    using PaneMap = std::map<int, iWyvNetPane*>;

    CDataWatchMgr() = default;
    CDataWatchMgr(const CDataWatchMgr&) = delete;
    CDataWatchMgr& operator=(const CDataWatchMgr&) = delete;

    // Makes the three watch panes through the frame, keeps them as free windows and hides each;
    // "Failed to create watch window: Watch %d" when the frame makes none.
    void InitializeWatchPanes(CMainFrame& frame);
    // What 3 and 4 (a change of session) do nothing; any other binds the watched nodes of the
    // active protocol (its top-level document's) to their windows and frees the others.
    void Update(int what);
    // Update(0), then the first active window is shown.
    void Show();
    // The active window of the id, or null.
    iWyvNetPane* GetWatchPane(int id) const;
    // The window of the id, active or free, or null.
    iWyvNetPane* FindPane(int id) const;
    // Only for 3 and 4: every active, then every free, window is told to load its page again on
    // next use.
    void PreNotifyUpdate(int what);

    void ReleaseWatch(PaneMap& map, int id);
    void ReleaseAllWatches();
    void ActivateOrCreateWatch(int id, CLinkNode* node);

    // How many updates bound the windows (what 3 and 4 not counted): for tests.
    int GetUpdateCount() const;
    // The icon of watch window 1 to 3: image n of the strip of bitmap 950, magenta clear; a null
    // icon for other numbers.
    static QIcon GetWatchIcon(int number);

private:
    mutable kestrel::ForcedCriticalSection m_lock;
    CMainFrame* m_frame = nullptr;
    PaneMap m_active;
    PaneMap m_free;
    int m_updates = 0;
};
