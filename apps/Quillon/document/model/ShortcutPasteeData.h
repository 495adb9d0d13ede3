// CShortcutPasteeData: one pasted subprotocol node and the GUIDs of the internal shortcuts it holds,
// with the same-protocol repair that keeps pasted content from holding its own container.
#pragma once

#include "nodes/model/InternalShortcutSearches.h"

class iShortcutNode;

// Failures pass on with "CShortcutPasteeData" and the operation's name.
class CShortcutPasteeData {
public:
    // What SetPastee answers, or-ed.
    static constexpr int kRecursiveShortcuts = 1;
    static constexpr int kShortcuts = 2;

    CShortcutPasteeData() = default;
    // Copies are deep: both sets entry by entry.
    CShortcutPasteeData(const CShortcutPasteeData& other);
    CShortcutPasteeData& operator=(const CShortcutPasteeData& other);

    // Records the node pasted into the target's document: the recursive set (the node's shortcuts
    // whose GUID is the target's or an enclosing shortcut's) and the shortcut set (every internal
    // shortcut in the node, itself included, at any depth). 0 for a null target or node; else
    // kRecursiveShortcuts when the recursive set is not empty, or-ed with kShortcuts when the
    // shortcut set is not empty.
    int SetPastee(iShortcutNode* target, iShortcutNode* node);
    // Adds the shortcut set's GUIDs to the set.
    void GetShortcutGuids(ShortcutGuidSet& set) const;
    // The pasted node's shortcuts of the recursive set, and every pasted subprotocol on the way to
    // them, become plain subprotocols; whether any did.
    bool CopyRecursiveShortcuts();

    iShortcutNode* GetPastee() const { return m_node; }
    const ShortcutGuidSet& GetRecursiveSet() const { return m_recursive; }
    const ShortcutGuidSet& GetShortcutSet() const { return m_shortcuts; }

private:
    iShortcutNode* m_node = nullptr;
    ShortcutGuidSet m_recursive;
    ShortcutGuidSet m_shortcuts;
};

// The GUIDs of the internal shortcuts in shortcut's protocol that would nest inside themselves when
// shortcut is pasted into node's document: node's own GUID when shortcut is a member of node's group
// (value false), and the GUID of each node on the way up from node through subprotocol windows that
// shortcut holds a member of. Nothing without a shortcut node.
void FindRecursiveInternalShortcutGuids(iShortcutNode* node, iShortcutNode* shortcut, ShortcutGuidSet& result);
