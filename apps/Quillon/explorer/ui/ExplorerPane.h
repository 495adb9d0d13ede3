// CExplorerPane: one explorer pane of the main window (the user's, "Protocols", "Components", "All"
// or "Network"): its tree as the main window's routing sees it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "document/model/ExplorerEvent.h"
#include "explorer/model/ExplorerPaneWorker.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/ui/ExplorerTreeCtrl.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/ui/WyvNetCaptionPane.h"

class CMainFrame;

// Each pane has a worker thread for the change events it takes: the worker does the server's part
// (the stamp, the folder's document) and hands the result to the UI thread, which alone changes
// the tree.
class CExplorerPane : public iWyvNetCaptionPane,
                      public iExplorerPaneLink,
                      public iExplorerEventObserver,
                      private iExplorerTreeHost {
    Q_OBJECT

public:
    // The index of the main window's pane (0 user, 1 "Protocols", 2 "Components", 3 "All",
    // 4 "Network"). The lookups and images are the application's and outlive the pane.
    CExplorerPane(int index, int id, CMainFrame& frame, iExplorerItemLookups& lookups,
                  ExplorerImageSource images, CExplorerTreeCtrl::Actions actions);
    ~CExplorerPane() override;

    CExplorerTreeModel& GetTree() { return *m_tree; }
    CExplorerTreeCtrl& GetTreeCtrl() { return *m_ctrl; }
    int GetIndex() const { return m_index; }
    // The state text the next start restores.
    kestrel::WideString SaveStateText() const { return m_tree->SaveStateText(); }

    // ---- iExplorerPaneLink
    bool HasFocus() override;
    ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override;
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) override;
    kestrel::WideString GetTabName() override;
    int GetShownStamp() override { return m_tree->GetLastModifiedStamp(); }
    void UpdateView(int stamp, bool flag) override;
    bool IsShowingSearchList() override { return false; }
    bool LocateItem(const kestrel::WideString& path) override;

    void OnShowPane(bool shown) override;

    // ---- Change events (the sender's thread, the UI thread)
    void OnChangeEvent(const ExplorerEvent& event) override;
    CExplorerPaneWorker& GetWorker() { return m_events; }

private:
    // ---- iExplorerTreeHost
    std::vector<CQNServerConnection*> GetServers() override;
    kestrel::WideString GetSavedStateText(int index) override;
    bool IsPaneVisible() override;

    // The tree's server is the primary; a folder tab's mirror is the All pane's tree. False
    // without a primary server.
    bool prepare();
    void ensureCreated();

    // The worker's part of an event.
    void applyEvent(const ExplorerEvent& event, const std::function<bool()>& exitNow);
    // What the worker reads of the tree, kept by the UI thread.
    void keepTreeFacts();

    class WorkerLink;
    int m_index;
    CMainFrame& m_frame;
    std::unique_ptr<CExplorerTreeModel> m_tree;
    CExplorerTreeCtrl* m_ctrl;
    bool m_created = false;
    CExplorerPaneWorker m_events;
    std::mutex m_factsLock;
    kestrel::WideString m_tabNameCopy;
    kestrel::Ptr<CQNServerConnection> m_serverCopy;
    std::atomic<int> m_shownStamp{-1};
    std::unique_ptr<WorkerLink> m_worker;  // last: its thread ends before the rest goes
};
