// CInternalShortcutPasteHelper: one paste command's pasted subprotocol nodes, and the repair of their
// internal shortcut groups once everything is placed.
#pragma once

#include "document/model/ShortcutPasteeData.h"
#include "kestrel/Array.h"

// Made with the root node of the document pasted into. Failures pass on with
// "CInternalShortcutPasteHelper" and the operation's name.
class CInternalShortcutPasteHelper {
public:
    explicit CInternalShortcutPasteHelper(iShortcutNode* target) : m_target(target) {}

    // For every pasted protocol node, before the node is added to the document. Nothing without a
    // target or for a null node.
    void AddPastee(iShortcutNode* node);
    bool HasPastedShortcuts() const { return m_flags != 0; }
    int GetFlags() const { return m_flags; }
    const kestrel::Array<CShortcutPasteeData>& GetPastees() const { return m_pastees; }

    // After all objects are placed and connected. Within one root protocol (cross false) each pastee
    // drops the shortcuts that would hold their own container; from another root protocol the pasted
    // groups get new GUIDs of their own in the target. Nothing without a target or a root node.
    void UpdatePastedShortcuts(iShortcutNode* root, bool cross);
    void UpdateCrossProtocolShortcuts(iShortcutNode* root);

private:
    iShortcutNode* m_target;
    kestrel::Array<CShortcutPasteeData> m_pastees;
    int m_flags = 0;
};
