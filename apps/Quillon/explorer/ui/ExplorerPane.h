// CExplorerPane: one explorer pane of the main window (the user's, "Protocols", "Components", "All"
// or "Network"): its tree as the main window's routing sees it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "document/model/ExplorerEvent.h"
#include "explorer/model/ExplorerPaneWorker.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/SearchPane.h"
#include "explorer/ui/ExplorerSearchCombo.h"
#include "explorer/ui/ExplorerTreeCtrl.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/ui/WyvNetCaptionPane.h"

class CExplorerLoadingPictures;
namespace appframe {
class CommandTable;
}
class CMainFrame;
class CSearchHitList;
class CSearchResultList;
class QMimeData;
class QTimer;
class QToolButton;
struct ExplorerTreeSelection;
struct ExplorerListSelection;

// Each pane has a worker thread for the change events it takes: the worker does the server's part
// (the stamp, the folder's document) and hands the result to the UI thread, which alone changes
// the tree.
class CExplorerPane : public iWyvNetCaptionPane,
                      public iExplorerPaneLink,
                      public iExplorerEventObserver,
                      private iExplorerTreeHost,
                      private iSearchPane,
                      private iExplorerSearchOwner {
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
    // The main window the pane belongs to.
    CMainFrame& GetFrame() const { return m_frame; }
    // The state text the next start restores.
    kestrel::WideString SaveStateText() const { return m_tree->SaveStateText(); }

    // ---- iExplorerPaneLink
    bool HasFocus() override;
    ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override;
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) override;
    // The GUIDs of the components below the folder of the path, in its sub-folders too, appended
    // to keys (nothing for a folder the tree does not show).
    void GetComponentsFromFolder(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& keys);
    kestrel::WideString GetTabName() override;
    int GetShownStamp() override { return m_tree->GetLastModifiedStamp(); }
    void UpdateView(int stamp, bool flag) override;
    bool IsShowingSearchList() override;
    bool LocateItem(const kestrel::WideString& path) override;
    bool SelectItemOf(const kestrel::WideString& path, CQNServerConnection* server, bool showHelp) override;
    void EnsureFindListClosed() override;
    void StartFind() override;
    void FindNextItem(bool forward) override { FindNextItem(forward, false); }
    void OnHitScoreChanged(const ComponentDefStruct& item) override;
    // The main window's explorer commands (33661-33677), to the view that is shown.
    void ExecuteCommand(int id) override;
    bool IsCommandEnabled(int id) override;
    // The main menu's "Remove Protocol Database" on the Network tree's selected server row, which
    // the row's menu would offer (ExplorerPaneServers.cpp).
    void ExecuteServerCommand(int id) override;
    bool IsServerCommandEnabled(int id) override;
    // The server list's changes, followed by the Network pane once it has read its servers
    // (ExplorerPaneServers.cpp).
    void AddNewServer(int index) override;
    void SwapServers(int first, int second) override;
    void RemoveServer(int index) override;
    void UpdateServerTree(int index) override;
    void ResetServers() override;
    void ServerConnectionsChanged() override;

    void OnShowPane(bool shown) override;
    void ShowPaneContextMenu(const QPoint& point) override;

    // ---- Change events (the sender's thread, the UI thread)
    void OnChangeEvent(const ExplorerEvent& event) override;
    CExplorerPaneWorker& GetWorker() { return m_events; }

    // ---- The search row and the flat view
    static constexpr int ToggleId = 33606;
    CExplorerSearchCombo& GetSearchCombo() { return *m_search; }
    CSearchResultList& GetResultList() { return *m_list; }
    CSearchHitList& GetHitList() { return *m_hits; }
    QToolButton& GetToggleButton() { return *m_toggle; }
    bool IsFlatView() const override { return m_flatView; }
    // Flat view on or off (the toggle button's command).
    void OnToggleFlatView();
    // The search box emptied, the search forgotten.
    void ResetSearch();
    // What the user sees: the tree's lines, or the flat list's rows, and the drop-down list's rows
    // while it shows.
    QStringList VisibleLines() const;
    // The tree's search: the next (or previous) hit, or row in the flat view.
    void FindNextItem(bool down, bool extend) override;
    // F1 and the Help command: the help of the tree's or the list's item, whichever has the focus,
    // else the application's general help.
    void DoHelp() override;
    // The help of the item in the Help pane (none: cleared).
    void ShowItemHelp(const ComponentDefStruct* item) override;

    // Whether the pane's worker is idle, waited for up to the time with the wait cursor: an
    // operation on what the pane shows waits for a change that is being applied.
    bool ReadyForOperation(int milliseconds);
    // The loading pictures over the shown view: each operation that reads shows them and hides
    // them again; they go when the last one ends.
    void ShowLoadingImage(bool show);
    bool IsShowingLoadingImage() const;
    // An operation that reads is under way, whether or not the pane shows (its pictures then).
    bool IsLoading() const { return m_busyCount > 0; }
    CExplorerLoadingPictures& GetLoadingPictures() { return *m_loading; }
    // The pictures shown for the scope's length.
    struct LoadingScope {
        explicit LoadingScope(CExplorerPane& owner) : pane(owner) { owner.ShowLoadingImage(true); }
        ~LoadingScope() { pane.ShowLoadingImage(false); }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;
        CExplorerPane& pane;
    };

    // The pane's command table: the commands of its tree's and list's context menus, which the
    // menus offer as items of their own ids.
    appframe::CommandTable& GetMenuCommands() { return *m_menuCommands; }
    // The tree's context-menu commands that the pane carries out itself (the item and tab menus'
    // commands and the server rows' ones), added to the table.
    void InstallTreeCommands(appframe::CommandTable& commands);
    // The item commands the tree and the flat list share. "Find Usage": the protocols that use the
    // item, through the main window's catalog search (nothing without a server or a name).
    void FindUsage(const ComponentDefStruct& item);
    // "Validate Protocol": the item's latest version validated on the server given, when its rule
    // is on there; the validator shows what it finds.
    void ValidateItem(CQNServerConnection* server, const ComponentDefStruct& item);
    // A publication endpoint's command (300 + its index) on a protocol: the endpoint of the item's
    // server publishes it. Other ids and items do nothing.
    void PublishItem(int menuId, const ComponentDefStruct& item);

    // Files or explorer items let go on the tree, into the folder given (null: the tab's own
    // folder); what fails is told (ExplorerPaneDrop.cpp).
    void DropOnTree(const QMimeData& dropped, ExplorerTreeNode* highlighted);

    // ---- The tree's and the list's selection as the command rules read it
    ExplorerTreeSelection TreeSelection() const;
    ExplorerListSelection ListSelection() const;

protected:
    // Tells the tree's clicks from its keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The entry points of the menus and of the commands built beside the pane
    // (ExplorerPaneMenus.cpp): the tree's context menu at the screen point (a right click on an
    // item selects it first), the tab's, and import, export, copy and mail of the selection.
    virtual void ShowContextMenu(const QPoint& screenPoint);
    virtual void ShowTabContextMenu(const QPoint& screenPoint);
    virtual void OnImport(bool folder);
    virtual void OnExport();
    virtual void OnCopyItem();
    virtual void OnMailItem();
    // "Show Versions..." of the tree's caret or of the flat list's selected row.
    virtual void OnShowVersions();

private:
    // ---- iExplorerTreeHost
    std::vector<CQNServerConnection*> GetServers() override;
    kestrel::WideString GetSavedStateText(int index) override;
    bool IsPaneVisible() override;
    void OnItemsChanging() override;
    void RebuildFolderTab(const kestrel::WideString& tabName) override;

    // ---- iSearchPane
    iExplorerTree* GetSearchTree() override { return m_tree.get(); }
    bool IsUpdateInterrupted() override;
    bool IsSingleServerPane() const override { return m_index != 4; }
    bool FindsEverywhere() const override { return false; }

    // ---- iExplorerSearchOwner
    void OnSearchTextChanged() override;
    void OnSearchFocused() override;
    void MoveSearchToNextPane() override;
    void FocusView() override;
    void OpenSelectedItem() override;
    void RevealHit(int hitIndex) override;
    bool TreeHasFocus() const override;

    // ---- The search (ExplorerPaneSearch.cpp)
    void buildSearchRow();
    void handleTextChange(bool openListAllowed);
    void UpdateHitList(bool force, bool regenerate, bool withSort);
    void DoListSearch(bool force, bool regenerate);
    void find(bool forward);
    bool ConfirmSearch(const char16_t* verb);
    // The search data of every server fetched behind the progress dialog (ExplorerPaneRetrieval.cpp);
    // false when cancelled or failed, the folders fetched so far kept.
    bool LoadSearchData();
    void restoreSavedState();
    void revealNode(ExplorerTreeNode* node);
    bool viewsExist() const;
    // The flat list's sort order, when the list is sorted by a column.
    bool listSortInfo(struct HitListSortInfo& sort) const;

    // ---- The commands (ExplorerPaneCommands.cpp)
    void executeTreeCommand(int id);
    void executeListCommand(int id);
    const ComponentDefStruct* listSelectedRecord() const;
    // The item a tree menu was opened on: the one selected record, else the caret's.
    const ComponentDefStruct* menuRecord() const;
    void OnTreeNewFolder();
    void OnRename();
    // Moving the selection (ExplorerPaneMove.cpp).
    void OnMove();
    void dropOnTree(const QMimeData& dropped, ExplorerTreeNode* highlighted);
    // The import of dropped local paths into the target folder; the refresh flag.
    bool importDropped(const std::vector<kestrel::WideString>& paths, ExplorerTreeNode* target,
                       CQNServerConnection* connection, kestrel::WideString& failure);
    void OnEndLabelEdit(ExplorerTreeNode* node, const QString& text);
    void installTreeHooks();
    // A click's help waits while a double click may follow, when the help comes from a
    // publication server; a key's shows at once.
    void onTreeSelected();
    void showClickedHelp();
    // The flat list's keys, double click and rename in place.
    void installListHooks();
    void OnListRename();
    void openFromList();
    bool renameListItem(ComponentDefStruct& item, const QString& text);
    void clearTreeSelection();
    // The help the rules chose, through the application's help.
    void askHelp(const ExplorerHelpRequest& request);
    void treeHelp();
    // ---- The server rows' commands (ExplorerPaneServers.cpp)
    CQNServerConnection* caretServer() const;
    void OnTreeSetPrimaryServer();
    void OnTreeChangeLoginUser();
    void OnTreeSwitchAdminRole();
    void OnTreeAddServer();
    void OnTreeRemoveServer();
    void OnTreeDelete();
    bool runDelete(const std::vector<ComponentDefStruct*>& records, kestrel::WideString& failure);
    void OnListDelete();
    ExplorerTreeNode* caretNode() const;

    // The tree's server is the primary; a folder tab's mirror is the All pane's tree. False
    // without a primary server.
    bool prepare();
    void ensureCreated();
    // The Network pane, once it has read its servers.
    bool followsServerList() const;

    // The worker's part of an event.
    void applyEvent(const ExplorerEvent& event, const std::function<bool()>& exitNow);
    // The Network tree's rebuild of the event's branches (the UI thread): the folders it needs are
    // read on the worker, behind the loading pictures, and the branches rebuilt here from them.
    void rebuildBranches(const ExplorerEvent& event);
    // A folder opened for the first time (the UI thread): read on the worker, behind the loading
    // pictures, and opened here once read, if it is still there and unread.
    void readFolder(ExplorerTreeNode* folder);
    bool isFolderInRead(const CQNServerConnection* server, const kestrel::WideString& path) const;
    // The loading pictures hidden, from the worker, once the step has handed its result over (or
    // failed); the hiding comes after the result.
    struct HideLoadingWhenDone {
        CExplorerPane* pane;
        ~HideLoadingWhenDone();
    };
    // What the worker reads of the tree, kept by the UI thread.
    // The connections-changed event in the Network tree (the UI thread).
    void followServerConnections();
    void keepTreeFacts();

    class WorkerLink;
    int m_index;
    CMainFrame& m_frame;
    std::unique_ptr<CExplorerTreeModel> m_tree;
    appframe::CommandTable* m_menuCommands = nullptr;
    CExplorerTreeCtrl* m_ctrl;
    bool m_created = false;
    ExplorerImageSource m_images;
    CExplorerTreeCtrl::Actions m_actions;
    CExplorerPaneWorker m_events;
    std::mutex m_factsLock;
    kestrel::WideString m_tabNameCopy;
    kestrel::Ptr<CQNServerConnection> m_serverCopy;
    std::atomic<int> m_shownStamp{-1};
    // The search row and the flat view.
    std::unique_ptr<CSearchHitList> m_hits;
    CExplorerSearchCombo* m_search = nullptr;
    QToolButton* m_toggle = nullptr;
    CSearchResultList* m_list = nullptr;
    bool m_flatView = false;
    CExplorerLoadingPictures* m_loading = nullptr;
    QTimer* m_clickTimer = nullptr;
    bool m_treePressed = false;  // between a mouse press on the tree and its release
    kestrel::WideString m_clickPath;
    kestrel::Ptr<CQNServerConnection> m_clickServer;
    int m_busyCount = 0;
    bool m_searchTextEmpty = false;
    bool m_findForward = true;
    kestrel::WideString m_searchText;
    kestrel::WideString m_prevFindText;
    ExplorerTreeNode* m_firstHit = nullptr;
    ExplorerTreeNode* m_lastShownHit = nullptr;
    ExplorerTreeNode* m_currentHit = nullptr;
    CExplorerTreeModel::StateMap m_savedState;
    // A text change waits to be handled: a search under way stops for it.
    bool m_textChangeQueued = false;
    // The folders whose first read is under way (server and path): another opening waits for it.
    std::vector<std::pair<const CQNServerConnection*, kestrel::WideString>> m_foldersInRead;
    std::unique_ptr<WorkerLink> m_worker;  // last: its thread ends before the rest goes
};
