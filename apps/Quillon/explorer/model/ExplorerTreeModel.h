// CExplorerTreeModel: the items of one explorer tree as plain data (servers, folders, components,
// protocols and the "To Be Loaded" placeholders of folders not read yet), how they are built from
// folder-state documents, sorted, looked up, walked, and how their expansion is saved and restored.
// The explorer's tree window shows one and forwards the user's actions to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "document/model/ExplorerEvent.h"
#include "document/model/ExplorerTreeSink.h"
#include "explorer/model/ExplorerTree.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class iExplorerImportPrompter;

// One item of the tree. A placeholder has no record.
struct ExplorerTreeNode {
    kestrel::WideString text;
    std::int32_t image = 0;
    std::int32_t selectedImage = 0;
    std::unique_ptr<ComponentDefStruct> record;
    ExplorerTreeNode* parent = nullptr;
    // The place among the parent's children, kept by the tree: the walk steps to the next sibling
    // without a search.
    std::size_t row = 0;
    std::vector<std::unique_ptr<ExplorerTreeNode>> children;
    bool expanded = false;
    bool bold = false;
};

// What the tree asks of the program around it. The defaults are what a tree without a program
// needs: no servers, no saved state, nothing to fetch.
class iExplorerTreeHost {
public:
    using Bytes = kestrel::Array<unsigned char>;
    virtual ~iExplorerTreeHost() = default;
    // The application's server list in its order; the primary first.
    virtual std::vector<CQNServerConnection*> GetServers() { return {}; }
    // The folder-state document of the path on the server; failures throw.
    virtual void GetFolderState(CQNServerConnection& server, const kestrel::WideString& path, Bytes& bytes);
    // The database stamp of the top folder on the server; failures throw.
    virtual int GetLastModifiedStamp(CQNServerConnection& server, const kestrel::WideString& path);
    // The saved state text of the pane index (0 user, 1 "Protocols", 2 "Components", 3 "All").
    virtual kestrel::WideString GetSavedStateText(int /*index*/) { return kestrel::WideString(u""); }
    // Whether the tree's pane is shown (the primary's folders are then loaded at once).
    virtual bool IsPaneVisible() { return true; }
    // The items are about to change: whatever points into them (the search hits) lets go.
    virtual void OnItemsChanging() {}
    // The All tab's folder ("Protocols", "Components" or the user's) is its folder tab's: that tab
    // rebuilds it.
    virtual void RebuildFolderTab(const kestrel::WideString& /*tabName*/) {}
};

// What a window showing the tree hears. Changes come in nested Begin/End pairs; the window reads the
// tree again when the outermost one ends.
class iExplorerTreeObserver {
public:
    virtual ~iExplorerTreeObserver() = default;
    virtual void BeginChange() = 0;
    virtual void EndChange() = 0;
    // Painting off and on (the redraw suspension).
    virtual void SetRedraw(bool /*on*/) {}
};

class CExplorerTreeModel : public iExplorerTree {
public:
    // The panes' trees: the Network tree of all servers, the All tab with the three top folders of
    // the primary, and the three folder tabs showing one top folder's content at their root.
    enum Kind { Network, All, UserTab, ProtocolsTab, ComponentsTab };
    // Match kinds of findItemPath.
    enum Match { FoldersOnly = 0, ItemsOnly = 1, AnyItem = 2 };
    // Bits of the state map.
    static constexpr int StateExpanded = 2;
    static constexpr int StateFirstVisible = 4;
    static constexpr const char16_t* Placeholder = u"To Be Loaded";

    // One server of the Network tree.
    struct ServerBranch {
        ExplorerTreeNode* serverItem = nullptr;
        ExplorerTreeNode* userItem = nullptr;
        ExplorerTreeNode* protocolsItem = nullptr;
        ExplorerTreeNode* componentsItem = nullptr;
        ExplorerTreeNode* usersItem = nullptr;
        std::vector<ExplorerTreeNode*> userItems;
        kestrel::WideString hostAndPort;
        std::int32_t state = 0;
        kestrel::Ptr<CQNServerConnection> server;
    };

    // The tab name of a folder tab is its folder ("Protocols", "Components", the user name).
    CExplorerTreeModel(Kind kind, const kestrel::WideString& tabName, iExplorerTreeHost& host,
                       iExplorerItemLookups& lookups);
    ~CExplorerTreeModel() override;
    CExplorerTreeModel(const CExplorerTreeModel&) = delete;
    CExplorerTreeModel& operator=(const CExplorerTreeModel&) = delete;

    Kind GetKind() const { return m_kind; }
    const kestrel::WideString& GetTabName() const { return m_tabName; }
    // The user tab follows the primary's user.
    void SetTabName(const kestrel::WideString& name) { m_tabName = name; }
    void SetServer(CQNServerConnection* server);
    CQNServerConnection* GetServer() const { return m_server.get(); }
    // A folder tab's mirror: the All tab's tree, whose matching top folder gets the same items.
    void LinkAllTree(CExplorerTreeModel* allTree);
    void SetObserver(iExplorerTreeObserver* observer) { m_observer = observer; }
    int GetLastModifiedStamp() const { return m_lastModifiedStamp; }
    void SetLastModifiedStamp(int stamp) { m_lastModifiedStamp = stamp; }
    bool IsFullyLoaded() const { return m_fullyLoaded; }

    // ---- Items
    const std::vector<std::unique_ptr<ExplorerTreeNode>>& GetRoots() const { return m_roots; }
    static ExplorerTreeNode* Node(ExplorerTreeItem item) {
        return const_cast<ExplorerTreeNode*>(static_cast<const ExplorerTreeNode*>(item));
    }
    ExplorerTreeNode* AddCategory(const kestrel::WideString& name, ExplorerTreeNode* parent, CQNServerConnection* server,
                                  int folderType);
    void BuildVirtualFolder(ExplorerTreeNode* item);
    // The All tab's user-folder root takes a new user's name (its text, name and path); false when
    // the tree has none.
    bool RenameUserRoot(const kestrel::WideString& userName);
    // A folder made on the server shown at once as the parent's first child (null: the root), the
    // parent opened; the next rebuild sorts it in.
    ExplorerTreeNode* InsertNewFolder(ExplorerTreeNode* parent, const kestrel::WideString& name,
                                      const kestrel::WideString& path, CQNServerConnection* server);
    static bool IsVirtualFolder(const ExplorerTreeNode* item);
    // Frees the item with everything below it.
    void Delete(ExplorerTreeNode* item);
    // The children of the item go; without one, every item.
    void ClearTree(ExplorerTreeNode* item);
    void SetExpanded(ExplorerTreeNode* item, bool expanded);
    // The tab tree's and the All tab's top folders, the Network tree's server rows.
    void ResetTree();
    const std::vector<ServerBranch>& GetServerRows() const { return m_rows; }
    // The connection state the server's row keeps (nothing for a server without a row).
    void SetServerRowState(const CQNServerConnection* server, std::int32_t state) {
        const int row = rowOf(server);
        if (row >= 0) {
            m_rows[static_cast<std::size_t>(row)].state = state;
        }
    }
    ExplorerTreeNode* GetAllTreeRoot(const kestrel::WideString& tabName) const;
    // The top folder of the All tab's tree that a folder tab mirrors into; null otherwise.
    ExplorerTreeNode* GetTabRootItem() const;

    // ---- Building
    // One folder of the server: its document fetched (or taken from the background loader) and read
    // below the parent (null: this tree's root and the All tab's mirror), then sorted.
    void BuildTree(CQNServerConnection* server, const kestrel::WideString& path, ExplorerTreeNode* parent);
    // The same from a document at hand. "Invalid data" for another root, the reader's message for
    // broken XML; the items read before a failure stay.
    void BuildTreeFromDocument(CQNServerConnection* server, const kestrel::WideString& path, ExplorerTreeNode* parent,
                               const kestrel::Array<unsigned char>& bytes);
    void SortBranch(ExplorerTreeNode* item);
    // A document fetched elsewhere (by the pane's worker) that the next read of that folder on
    // that server takes instead of asking the server.
    void UseDocument(CQNServerConnection* server, const kestrel::WideString& path, kestrel::Array<unsigned char> bytes);
    // A folder's document read off the UI thread (by the pane's worker) for a change the UI
    // thread then makes.
    struct FolderDocument {
        kestrel::Ptr<CQNServerConnection> server;
        kestrel::WideString path;
        kestrel::Array<unsigned char> bytes;
    };
    // Makes the change from the documents given instead of asking the server: a folder whose
    // document is not among them is left unread ("To Be Loaded") to be read when it is opened, and
    // the documents the change did not take go at its end.
    void ApplyWithDocuments(std::vector<FolderDocument> documents, const std::function<void()>& change);
    // Loads a virtual folder (its placeholder replaced by its content).
    void LoadVirtualFolder(ExplorerTreeNode* item);
    void LoadAllBranches();
    // A folder of a logged-on server that LoadAllBranches still has to read.
    struct PendingFolder {
        kestrel::Ptr<CQNServerConnection> server;
        kestrel::WideString path;
        kestrel::WideString hostAndPort;
    };
    std::vector<PendingFolder> GetPendingBranches() const;

    // ---- Refresh
    // What the tree does when its window is made: its items built (from the stamp, -1 for unknown)
    // and the state saved by the last run restored.
    void OnCreate(int stamp);
    void UpdateView(int stamp);
    // Reloads the folder item in place, its expansion kept.
    void RebuildBranch(ExplorerTreeNode* item, const kestrel::WideString& path, CQNServerConnection* server);
    // The part of the tree showing the path on the server; UpdateView for the tab's own path.
    void UpdateBranch(const kestrel::WideString& path, CQNServerConnection* server);
    // The folders (server and path) whose documents UpdateBranch of the path reads in the Network
    // tree: the folder of the path, every user folder for "Users" in administrator mode, and for
    // a path that names no folder of the row, what building the server's row again reads (the
    // primary's top folders while the pane shows) and the row's open folders its expansion opens
    // again. Nothing for the other trees, whose rebuild is their folder's document.
    struct FolderRead {
        kestrel::Ptr<CQNServerConnection> server;
        kestrel::WideString path;
    };
    std::vector<FolderRead> GetBranchReads(const kestrel::WideString& path, CQNServerConnection* server) const;
    // The server's row of the Network tree built again, its expansion kept.
    void UpdateServerTree(CQNServerConnection* server);
    // The Network tree following the application's server list (the other trees ignore these). A
    // server joined at the list's index: its row added and, when it is logged on, filled; a row
    // already there for it is built again only when its connection state changed. "Servers mismatch
    // in tree and app." when the server's row is at another index, "Mismatching numbers of servers
    // in App and tree!" when rows before the index are missing. True when the tree changed.
    bool AddNewServer(int index);
    // The further servers' connections moved on: AddNewServer for every entry after the primary,
    // so only the rows of servers that joined or whose state changed are built again. The caller
    // holds the list's lock. Answers how many rows changed.
    int FollowServerConnections();
    // Two entries of the list exchanged places: both rows built again for the servers now there,
    // their expansion kept, and the primary's row selected.
    void SwapServers(int first, int second);
    // The row of the list's index goes with everything below it; never the primary's (index 0).
    void RemoveServer(int index);
    // A tab tree rebuilds only when its tab's stamp on the server changed; true when it did.
    bool RefreshIfStampChanged();
    // The pane's refresh command: a folder tab rebuilt; in the Network tree the selected item's
    // branch (its server's row for a server or "Users" item), or everything without a selection.
    // The All tab's folders are its folder tabs' to rebuild. Answers the event (code 11, the path
    // refreshed or "All") that tells the other panes, for the caller to post.
    ExplorerEvent RefreshTab(ExplorerPaneId pane);
    // 0 a search over the loaded items can run; 1 a top folder still waits to be loaded; 2 several
    // servers are logged in; 3 administrator mode; 4 a further server is still connecting.
    int IsSearchable();

    // ---- View state
    using StateMap = std::unordered_map<std::u16string, int>;
    kestrel::WideString GenerateTreeStateMapKey(const ComponentDefStruct& record) const;
    void SaveState(StateMap& map) const;
    void RestoreState(const StateMap& map);
    kestrel::WideString SaveStateText() const;
    static void ParseStateText(const kestrel::WideString& text, StateMap& map);
    void LoadInitialState();
    StateMap& GetStateMap() { return m_treeState; }
    // The item at the top of the window, which the window keeps up to date.
    ExplorerTreeNode* GetFirstVisible() const { return m_firstVisible; }
    void SetFirstVisible(ExplorerTreeNode* item) { m_firstVisible = item; }

    // ---- Lookups and the walk
    ExplorerTreeNode* findItemPath(const kestrel::WideString& path, CQNServerConnection* server, Match match) const;
    ExplorerTreeNode* findItemPathByGuid(const kestrel::WideString& guid) const;
    // A component or protocol below the parent with that path; folders are never the answer.
    ExplorerTreeNode* findItem(ExplorerTreeNode* parent, const kestrel::WideString& path) const;
    // The next (or previous) item after start that the matcher accepts; the next item when the
    // matcher holds no search token.
    ExplorerTreeNode* findItem(CSearchHelper& helper, bool forward, ExplorerTreeNode* start);
    // The records of the item's children, a virtual folder loaded first; false for no item.
    bool GetChildren(ExplorerTreeNode* item, std::vector<ComponentDefStruct*>& records);
    void GetChildrenComponents(ExplorerTreeNode* item, std::vector<ComponentDefStruct*>& records, bool recurse,
                               bool includeFolders) const;
    void SetSelection(const std::vector<ExplorerTreeNode*>& selection) { m_selection = selection; }
    const std::vector<ExplorerTreeNode*>& GetSelection() const { return m_selection; }
    // The selected items; false and empty when they have different parents.
    bool GetSelectedTreeItems(std::vector<ExplorerTreeNode*>& items) const;
    bool GetSelectedItems(std::vector<ComponentDefStruct*>& records) const;
    ExplorerTreeNode* GetNextItem(const ExplorerTreeNode* item) const;
    ExplorerTreeNode* GetPrevItem(const ExplorerTreeNode* item) const;
    ExplorerTreeNode* GetLastItem() const;
    ExplorerTreeNode* GetLastItemOnBranch(const ExplorerTreeNode* item) const;
    // "New Folder<n>", n one above the largest number of the parent's "New Folder" children.
    kestrel::WideString GenerateUniqueName(ExplorerTreeNode* parent);
    // What opening an item does: how 0 a double-click, 1 the open command, 2 the context command
    // "open", 3 its "insert". A protocol opens unless it is inserted, or, when it is used as a
    // component, only on "open"; anything else goes into the active protocol.
    enum OpenAction { OpenNothing, OpenProtocol, InsertItem };
    static OpenAction ActionFor(const ComponentDefStruct* record, int how);
    // The tip of an item: a component's or protocol's own; for a server row of a server that is
    // not logged on, its last connection error (or "Connection failed for unknown reason!"), a text
    // above 256 characters cut to 253 and "..."; none for other folders.
    static kestrel::WideString ToolTipOf(const ExplorerTreeNode& node);
    // Collapses the selected item, or every item when nothing is selected or the whole tree is asked.
    void OnTreeCloseAll(bool wholeTree);

    // ---- iExplorerTree
    ExplorerTreeItem GetParentItem(ExplorerTreeItem item) const override;
    std::vector<ExplorerTreeItem> GetChildItems(ExplorerTreeItem item) const override;
    ComponentDefStruct* GetItemRecord(ExplorerTreeItem item) const override;
    bool IsItemExpanded(ExplorerTreeItem item) const override;
    bool IsTabTree() const override { return m_kind != Network; }
    bool ShowsAllBranches() const override { return m_kind == Network || m_kind == All; }
    kestrel::WideString GetTabText() const override { return m_tabName; }
    CQNServerConnection* GetTabServer() const override { return m_server.get(); }
    int GetConnectedServerCount() const override;
    ExplorerTreeItem findItemPath(const kestrel::WideString& path, const CQNServerConnection* server,
                                  bool foldersOnly) const override;
    ExplorerTreeItem FindNextSearchHit(CSearchHelper& helper, ExplorerTreeItem after, SearchHitInfo& info) override;
    void SetRedraw(bool on) override;
    // The import's registration (ExplorerImport.cpp), told through the prompter the tree's window
    // sets; without one nothing is registered and the import stops.
    bool RegisterXML(const kestrel::Array<unsigned char>& xml, const kestrel::WideString& folder,
                     const kestrel::WideString& filePath, int& importMode, CQNServerConnection* server) override;
    void SetImportPrompter(iExplorerImportPrompter* prompter) { m_importPrompter = prompter; }

private:
    // The reader's insertions into this tree.
    class Sink : public iExplorerTreeSink {
    public:
        explicit Sink(CExplorerTreeModel& tree) : m_tree(tree) {}
        Item InsertItem(Item parent, const kestrel::WideString& text, std::int32_t image, std::int32_t selectedImage,
                        std::unique_ptr<ComponentDefStruct> record) override;
        Item GetParentItem(Item item) override;
        ComponentDefStruct* GetItemRecord(Item item) override;
        void DisplayLockStatus(Item item) override;

    private:
        CExplorerTreeModel& m_tree;
    };

    ExplorerTreeNode* append(ExplorerTreeNode* parent, std::unique_ptr<ExplorerTreeNode> node);
    std::vector<std::unique_ptr<ExplorerTreeNode>>& childrenOf(ExplorerTreeNode* parent) {
        return parent == nullptr ? m_roots : parent->children;
    }
    const std::vector<std::unique_ptr<ExplorerTreeNode>>& childrenOf(const ExplorerTreeNode* parent) const {
        return parent == nullptr ? m_roots : parent->children;
    }
    // What UpdateBranch of the path rebuilds in the Network tree: the folders named (each rebuilt
    // on its own), the server's whole row, or nothing. The folder of a path is read by that path,
    // the user folders of "Users" each by its own.
    struct BranchTarget {
        enum Kind { Nothing, Folders, ServerRow } kind = Nothing;
        std::vector<ExplorerTreeNode*> folders;
        bool ownPaths = false;
    };
    BranchTarget networkBranchOf(const kestrel::WideString& path, CQNServerConnection* server) const;
    bool usesFolderOrder(const ExplorerTreeNode* item) const;
    void sortChildren(ExplorerTreeNode* item, bool recurse);
    // The top folders of a logged-on server's row, which LoadAllBranches reads; none for another.
    static std::vector<ExplorerTreeNode*> branchesToLoad(const ServerBranch& row);
    void resetServersTree();
    void createServerTreeStructure(std::size_t row, CQNServerConnection* server);
    void createServerTreeBranches(std::size_t row, CQNServerConnection* server);
    void buildServerTree(std::size_t row, CQNServerConnection* server);
    void updateServerHostDisplay(std::size_t row);
    void cleanServerTree(std::size_t row);
    // The row emptied and filled again for the server, as the server is now; no state kept.
    void refillServerRow(std::size_t row, CQNServerConnection* server);
    // The row of the server: its row, else the row at its place in the application's list.
    int serverRowOf(CQNServerConnection* server) const;
    int rowOf(const CQNServerConnection* server) const;
    // The keyed path look-up: the items by their paths (A-Z folded), each key's items in the
    // order of the walk, built when a look-up needs it and dropped when a change begins.
    struct PathIndex {
        struct Entry {
            std::size_t order;  // the item's place in the walk from the first top-level item
            ExplorerTreeNode* node;
        };
        std::unordered_map<std::u16string, std::vector<Entry>> byPath;
        std::vector<std::size_t> rootOrders;  // the place in the walk of each top-level item
        bool built = false;
    };
    static std::u16string pathKey(const kestrel::WideString& path);
    const PathIndex& pathIndex() const;
    // The first item from start on in the walk with the path, the server and the match that the
    // index holds; null when it holds none, the walk then being the answer.
    ExplorerTreeNode* indexedItemPath(const kestrel::WideString& wanted, const ExplorerTreeNode* start,
                                      CQNServerConnection* server, Match match) const;
    ExplorerTreeNode* firstNodeWhere(const ExplorerTreeNode* start, bool (*test)(const ExplorerTreeNode&, const void*),
                                     const void* argument) const;
    // A change of the items: painting off and the window told, for the scope's length, nesting.
    struct ChangeScope {
        explicit ChangeScope(CExplorerTreeModel& tree);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

        CExplorerTreeModel& m_tree;
        ExplorerRedrawScope m_redraw;
    };

    Kind m_kind;
    Sink m_sink{*this};
    kestrel::WideString m_tabName;
    iExplorerTreeHost& m_host;
    iExplorerItemLookups& m_lookups;
    iExplorerTreeObserver* m_observer = nullptr;
    iExplorerImportPrompter* m_importPrompter = nullptr;
    kestrel::Ptr<CQNServerConnection> m_server;
    CExplorerTreeModel* m_allTree = nullptr;
    std::vector<std::unique_ptr<ExplorerTreeNode>> m_roots;
    std::vector<ServerBranch> m_rows;
    ExplorerTreeNode* m_userRoot = nullptr;
    ExplorerTreeNode* m_protocolsRoot = nullptr;
    ExplorerTreeNode* m_componentsRoot = nullptr;
    std::vector<ExplorerTreeNode*> m_selection;
    ExplorerTreeNode* m_firstVisible = nullptr;
    StateMap m_treeState;
    struct FetchedDocument {
        const CQNServerConnection* server;
        kestrel::WideString path;
        kestrel::Array<unsigned char> bytes;
    };
    std::vector<FetchedDocument> m_fetched;
    // While ApplyWithDocuments runs: a folder without its document is not asked of the server.
    bool m_documentsOnly = false;
    // Open change scopes: while a change runs the items may be half made, and the index is not used.
    int m_changeDepth = 0;
    mutable PathIndex m_pathIndex;
    int m_lastModifiedStamp = -1;
    bool m_fullyLoaded = true;
    bool m_serversBuilt = false;
};
