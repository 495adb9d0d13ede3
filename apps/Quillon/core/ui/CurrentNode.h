// iCurrentNode: the node whose parameters the panes show, and the watch windows that follow the
// watched nodes.
#pragma once

class CLinkNode;

// Installed by the main window while it lives (Set); without one every call does nothing and the
// current node is none. UI thread only.
class iCurrentNode {
public:
    virtual ~iCurrentNode() = default;

    // The node the panes show, or null.
    virtual CLinkNode* Current() { return nullptr; }
    // The panes show the node (null: none).
    virtual void SetCurrent(CLinkNode* node) { (void)node; }
    // The panes let the node go without showing another.
    virtual void ClearCurrent() {}
    // After a component was added or dropped: the Implementation pane shows its parameter tab.
    virtual void ShowParamTab() {}
    // A node's double-click: the Parameters pane selects its first row.
    virtual void SelectFirstParameterRow() {}
    // A node's Alt double-click: the Parameters pane opens the first row it can edit; true when one
    // opened or no node is shown.
    virtual bool EditFirstParameter() { return true; }
    // The watch windows follow the watched nodes again, unless their updates are suspended.
    virtual void NotifyWatchWindows() {}
    virtual bool IsWatchUpdateSuppressed() { return false; }
    virtual void SetWatchUpdateSuppressed(bool suppressed) { (void)suppressed; }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iCurrentNode* current);
    static iCurrentNode& Get();
};
