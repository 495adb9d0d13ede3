// CInternalShortcutPropertyHelper: after a parameter edit or an undo, the other members of an
// internal shortcut group take the edited member's parameters; and the sticky notes of one member
// written into every linked member.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class iShortcutNode;
namespace kestrel {
struct iProtocolInfo;
}

// One per update. The source is the edited node when it is an internal shortcut, the parent the
// edited node's parent when that is one; either may be empty. Failures pass on with
// "CInternalShortcutPropertyHelper" and the operation's name.
class CInternalShortcutPropertyHelper {
public:
    // The parameter grids call this after a change with the edited node and the active root node;
    // the undo history after restoring a step with the restored root node and the current one.
    // A null node does nothing.
    static void UpdateInternalShortcutsInProtocol(iShortcutNode* node, iShortcutNode* root);

    void SetSource(iShortcutNode* node);
    void SetParent(iShortcutNode* node);
    // The members of the source's and the parent's groups under the root take their parameters; the
    // changed groups' nodes are redrawn and the design-mode views told (change 6).
    void UpdateLocalShortcuts(iShortcutNode* root);

    // The number of changes made to the members of the GUID's group inside target (target itself
    // when it is one; the content of a member is not searched). 0 when either is null or both are
    // the same protocol.
    static int UpdateInternalShortcuts(const kestrel::WideString& guid, kestrel::iProtocolInfo* source,
                                       kestrel::iProtocolInfo* target);
    // Makes target's parameters those of source: parameters source lacks go (infrastructure
    // parameters stay), new ones come (a copied reference "$(...)" is emptied), implementation states
    // and implementation parameters' values are copied; after any change the order follows the
    // source's. The number of changes.
    static int UpdateProperties(const kestrel::WideString& guid, kestrel::iProtocolInfo* source,
                                kestrel::iProtocolInfo* target);

private:
    iShortcutNode* m_source = nullptr;
    iShortcutNode* m_parent = nullptr;
};

// After a sticky note was added to or removed from an internal shortcut node: the node's notes go
// into every linked member's "Protocol Sticky Notes" in the active root protocol, and the other
// nodes of the group read their notes again.
void UpdateAddProtocolShickyNote(iShortcutNode* node);

// The nodes of the open documents that show the internal-shortcut groups a node lies inside: the
// GUIDs of the internal shortcuts among the node's parent (given) and its parents, and every node
// of those groups. Nothing for a null parent.
void FindAncestorShortcutNodes(iShortcutNode* parent, kestrel::Array<iShortcutNode*>& nodes);
// After an edit inside a subprotocol (a node added there): while the active document is in design
// mode, the nodes of the groups it lies inside hear the change code.
void UpdateAncestorShortcutDesigner(iShortcutNode* parent, int changeCode);
