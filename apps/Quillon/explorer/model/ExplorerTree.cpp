// The tree-order walk and the redraw suspension shared by every explorer tree.
#include "explorer/model/ExplorerTree.h"

// Walks an explorer tree depth first through its parent and child queries alone, and counts nested
// redraw suspensions so that the first scope stops painting and the last restarts it. The two
// parts share nothing but the tree.
ExplorerTreeItem NextInTreeOrder(const iExplorerTree& tree, ExplorerTreeItem item) {
    if (item == nullptr) {
        const std::vector<ExplorerTreeItem> top = tree.GetChildItems(nullptr);
        return top.empty() ? nullptr : top.front();
    }
    const std::vector<ExplorerTreeItem> children = tree.GetChildItems(item);
    if (!children.empty()) {
        return children.front();
    }
    // Up until a level has a next sibling.
    for (ExplorerTreeItem at = item; at != nullptr; at = tree.GetParentItem(at)) {
        // The parent of a top-level item is null and the children of null are the top-level items,
        // so the climb tries the roots' siblings too.
        const std::vector<ExplorerTreeItem> siblings = tree.GetChildItems(tree.GetParentItem(at));
        for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
            if (siblings[i] == at) {
                return siblings[i + 1];
            }
        }
    }
    return nullptr;
}

ExplorerRedrawScope::ExplorerRedrawScope(iExplorerTree& tree) : m_tree(tree) {
    iExplorerTree::RedrawState& state = m_tree.GetRedrawState();
    const std::lock_guard<std::mutex> hold(state.lock);
    if (state.enabled) {
        // Lets the destructor undo only what was counted, even if enabled changes meanwhile.
        m_counted = true;
        if (++state.count == 1) {
            m_tree.SetRedraw(false);
        }
    }
}

ExplorerRedrawScope::~ExplorerRedrawScope() {
    if (!m_counted) {
        return;
    }
    iExplorerTree::RedrawState& state = m_tree.GetRedrawState();
    const std::lock_guard<std::mutex> hold(state.lock);
    if (--state.count == 0) {
        m_tree.SetRedraw(true);
    }
}
