// iExplorerTree: what the explorer's rules, search and lists ask of an explorer tree: its shape
// (parents, children in order), each item's record, the tree's kind, its tab, path lookup, the
// search walk and the suspension of its redrawing.
#pragma once

#include <mutex>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
class CSearchHelper;
struct ComponentDefStruct;
struct SearchHitInfo;

// A tree item; null is none (and, as a parent, the tree's invisible root).
using ExplorerTreeItem = const void*;

class iExplorerTree {
public:
    virtual ~iExplorerTree() = default;

    // Null for a top-level item.
    virtual ExplorerTreeItem GetParentItem(ExplorerTreeItem item) const = 0;
    // The children in tree order; of null, the top-level items.
    virtual std::vector<ExplorerTreeItem> GetChildItems(ExplorerTreeItem item) const = 0;
    // The item's record, owned by the tree; null for none.
    virtual ComponentDefStruct* GetItemRecord(ExplorerTreeItem item) const = 0;
    virtual bool IsItemExpanded(ExplorerTreeItem item) const = 0;

    // Server tree: not a tab tree, all branches. "All" tab: a tab tree with all branches. Area tab:
    // a tab tree of one branch, named by the tab text.
    virtual bool IsTabTree() const = 0;
    virtual bool ShowsAllBranches() const = 0;
    virtual kestrel::WideString GetTabText() const = 0;
    virtual CQNServerConnection* GetTabServer() const = 0;
    virtual int GetConnectedServerCount() const = 0;

    // The item of the database path on the server (folders only when asked); null when none.
    virtual ExplorerTreeItem findItemPath(const kestrel::WideString& path, const CQNServerConnection* server,
                                          bool foldersOnly) const = 0;
    // The next item after `after` (null: from the start) in tree order that the helper takes as a
    // hit, its match in info; null at the end.
    virtual ExplorerTreeItem FindNextSearchHit(CSearchHelper& helper, ExplorerTreeItem after, SearchHitInfo& info) = 0;

    // Switches the tree's painting off and on; ExplorerRedrawScope counts the nesting.
    virtual void SetRedraw(bool on) = 0;

    // Registers the object of one imported file's XML into the database folder on the server,
    // the import mode shared by the files of one import; false stops the import of further files.
    // A tree that cannot import registers nothing and stops it.
    virtual bool RegisterXML(const kestrel::Array<unsigned char>& xml, const kestrel::WideString& folder,
                             const kestrel::WideString& filePath, int& importMode, CQNServerConnection* server) {
        (void)xml;
        (void)folder;
        (void)filePath;
        (void)importMode;
        (void)server;
        return false;
    }

    // The count and switch of the redraw suspension, kept by every tree.
    struct RedrawState {
        std::mutex lock;
        int count = 0;
        bool enabled = true;
    };
    RedrawState& GetRedrawState() { return m_redraw; }

private:
    RedrawState m_redraw;
};

// The item after `item` in tree order (depth first, children before the next sibling); null
// starts at the first top-level item. Null at the end.
ExplorerTreeItem NextInTreeOrder(const iExplorerTree& tree, ExplorerTreeItem item);

// Suspends the tree's redrawing while it lives: scopes nest and the tree paints again, in full,
// when the outermost one ends. Nothing happens while the tree's switch is off.
class ExplorerRedrawScope {
public:
    explicit ExplorerRedrawScope(iExplorerTree& tree);
    ~ExplorerRedrawScope();
    ExplorerRedrawScope(const ExplorerRedrawScope&) = delete;
    ExplorerRedrawScope& operator=(const ExplorerRedrawScope&) = delete;

private:
    iExplorerTree& m_tree;
    bool m_counted = false;
};
