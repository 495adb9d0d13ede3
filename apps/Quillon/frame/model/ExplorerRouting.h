// CExplorerRouting: the main window's way to its five explorer panes: by index and id, the last
// active one, item lookups by path and identifier, and the refresh of the database trees.
#pragma once

#include <array>
#include <functional>
#include <map>

#include "kestrel/BaseString.h"

class CQNServerConnection;
struct ComponentDefStruct;

// An explorer pane as the main window uses it: the pane and its tree. Items answered stay owned by
// the tree.
class iExplorerPaneLink {
public:
    virtual ~iExplorerPaneLink() = default;
    virtual bool HasFocus() = 0;
    // The item of the database path on the tree's current server (any kind), or null.
    virtual ComponentDefStruct* FindItemPath(const kestrel::WideString& path) = 0;
    virtual ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) = 0;
    // The name the database keeps the tree's last-modified stamp under.
    virtual kestrel::WideString GetTabName() = 0;
    // The stamp the tree shows now.
    virtual int GetShownStamp() = 0;
    virtual void UpdateView(int stamp, bool flag) = 0;
    virtual bool IsShowingSearchList() = 0;
    // The focus left the pane: its search drop-down list closes.
    virtual void EnsureFindListClosed() {}
    // Shows the pane with its tree (not its search list) and the whole text of its search box
    // selected, then selects and reveals the item of the path and shows its help; false when the
    // pane cannot.
    virtual bool LocateItem(const kestrel::WideString& /*path*/) { return false; }
    // Whether the pane shows its flat list of search results instead of its tree.
    virtual bool IsFlatView() const { return false; }
    // Selects the item of the path on the server (any kind) alone in the tree and reveals it; with
    // showHelp its help shows too. False when the tree does not hold it.
    virtual bool SelectItemOf(const kestrel::WideString& /*path*/, CQNServerConnection* /*server*/, bool /*showHelp*/) {
        return false;
    }
    // The Find command reached the pane: the Network pane runs its search when the user agrees,
    // then the search box takes the focus with its text selected.
    virtual void StartFind() {}
    // The next (forward) or previous item that the pane's search found.
    virtual void FindNextItem(bool /*forward*/) {}
    // The item's usage score rose: it moves to its new rank in the pane's search hits.
    virtual void OnHitScoreChanged(const ComponentDefStruct& /*item*/) {}
    // The main window's explorer commands (33661-33677) on the view the pane shows.
    virtual void ExecuteCommand(int /*id*/) {}
    virtual bool IsCommandEnabled(int /*id*/) { return false; }
    // A command of the Network tree's server rows reached from the main menu: carried out on the
    // row of the tree's caret, as the row's own menu does; the other panes have none.
    virtual void ExecuteServerCommand(int /*id*/) {}
    virtual bool IsServerCommandEnabled(int /*id*/) { return false; }
    // ---- The application's server list changed; the Network pane's tree follows it, the other
    // panes ignore it. A server joined at the list's index, two entries exchanged places, an
    // entry's row goes or is built again, or the whole tree is built again from the list. The
    // first two may throw when the tree and the list disagree.
    virtual void AddNewServer(int /*index*/) {}
    virtual void SwapServers(int /*first*/, int /*second*/) {}
    virtual void RemoveServer(int /*index*/) {}
    virtual void UpdateServerTree(int /*index*/) {}
    virtual void ResetServers() {}
    // The further servers' worker added entries or finished connecting one: the Network pane
    // queues the connections-changed event for its worker.
    virtual void ServerConnectionsChanged() {}
};

// Index 0 User (35491), 1 Protocols (35492), 2 Components (35493), 3 All (35494), 4 Network
// (35503). A missing pane is null; until the explorer panes exist every lookup answers null.
class CExplorerRouting {
public:
    static constexpr int PaneCount = 5;
    // The last-modified stamp the database keeps under a tab name.
    using StampSource = std::function<int(const kestrel::WideString& tabName)>;

    CExplorerRouting();

    void SetPane(int index, iExplorerPaneLink* pane);
    // Null for an index out of range or a missing pane.
    iExplorerPaneLink* GetPane(int index) const;
    iExplorerPaneLink* GetPaneById(int id) const;
    iExplorerPaneLink* GetLastActivePane() const { return GetPane(m_lastActive); }
    int GetLastActiveIndex() const { return m_lastActive; }
    // The index the id maps to; an id that is no explorer pane's is entered with index 0.
    void SetLastActivePane(int id);
    // The first of Protocols, Components, User and Network that has the focus, else the last active.
    iExplorerPaneLink* GetActivePane() const;
    // The first of the User, Protocols and Components panes that has the focus; null for none.
    iExplorerPaneLink* GetFocusedCommandPane() const;
    int GetActiveIndex() const;
    // The pane id of an index (0 for an index out of range).
    static int PaneIdOf(int index);

    // Panes 0, 1 and 2 in order; a missing pane ends the search.
    ComponentDefStruct* FindItemPath(const kestrel::WideString& path) const;
    // Panes 0, 1 and 2, and Network when either flag is set. A Network hit counts with anyServer,
    // or when its item's connection is the primary one.
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid, bool includeNetwork, bool anyServer,
                                           const CQNServerConnection* primary) const;
    // The first of panes 0, 1 and 2 that holds the item of the path and can show it shows it
    // selected, with its help (LocateItem); a missing pane ends the search. False when none does.
    bool FindAndSelectItem(const kestrel::WideString& path) const;
    // The item selected in the pane of its kind, by its path: "Protocols\..." pane 1, "Components\..."
    // pane 2, any other pane 0; nothing while that pane is missing or shows its flat list.
    void SetItemSelection(const ComponentDefStruct& item, bool showHelp) const;
    // Index -1 treats panes 0, 1 and 2; 0 or 1 that pane; any other pane 2. Nothing unless panes 0, 1
    // and 2 all exist. A tree is refreshed when its stamp changed or onlyIfChanged is false; its
    // flag is true without useSearchState, else whether it shows its search list.
    void UpdateViews(int index, bool onlyIfChanged, bool useSearchState, const StampSource& stampOf) const;

private:
    std::array<iExplorerPaneLink*, PaneCount> m_panes{};
    std::map<int, int> m_indexOfId;
    int m_lastActive = 2;
};
