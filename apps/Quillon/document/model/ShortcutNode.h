// iShortcutNode and iShortcutDocuments: what the internal-shortcut rules ask of a subprotocol node of
// a diagram and of the open protocol documents, so that the rules stay apart from the widgets.
#pragma once

#include "nodes/model/InternalShortcutSearches.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CGoObject;
namespace kestrel {
struct iProtocolInfo;
}

// A subprotocol node (or the root node of a protocol document). UI thread only.
class iShortcutNode {
public:
    virtual ~iShortcutNode() = default;

    // The node's protocol model; null when it has none.
    virtual kestrel::iProtocolInfo* GetProtocolInfo() const = 0;
    // The node's "ComponentGUID" as the node reads it (retired GUIDs not mapped).
    virtual kestrel::WideString GetShortcutGuid() const = 0;
    // The subprotocol (or root) node the node belongs to; null at the top.
    virtual iShortcutNode* GetParentShortcutNode() const = 0;
    // One step of the walk up through subprotocol windows: the root node of the document whose
    // diagram holds the node, while that document shows a subprotocol; null otherwise.
    virtual iShortcutNode* GetEnclosingNode() const = 0;
    // The document whose root the node is brings its protocol model up to date from its diagram.
    virtual void UpdateDocumentProtocol() = 0;
    // Writes the node's sticky notes into its protocol's "Protocol Sticky Notes".
    virtual void SaveProtocolComments() = 0;
    // Reads its sticky notes again from its protocol (after another member's notes changed).
    virtual void ReloadComments() = 0;

    bool IsInternalShortcut() const;
};

using ShortcutNodeList = kestrel::Array<iShortcutNode*>;

// The open documents as the rules see them. The designer's document layer sets the one in use;
// tests set their own. Without one, Get fails with "The shortcut rules have no documents".
class iShortcutDocuments {
public:
    virtual ~iShortcutDocuments() = default;

    // The diagram object as a subprotocol node; null for any other object.
    virtual iShortcutNode* AsShortcutNode(CGoObject* object) = 0;
    // Deletes a diagram object that nobody else holds.
    virtual void DeleteObject(CGoObject* object) = 0;
    // Whether the active root protocol still holds the node (the node may have been deleted).
    virtual bool FindProtocolNode(const iShortcutNode* node) = 0;
    // The root protocol model of the active document; null when none is active.
    virtual kestrel::iProtocolInfo* GetActiveRootProtocol() = 0;
    // The subprotocol nodes at the top of every open document whose GUID is in the set, each once.
    virtual void FindAllLocalShortcutNodes(const ShortcutGuidSet& guids, ShortcutNodeList& nodes) = 0;
    // The nodes check their parameters again and redraw their icons and ports.
    virtual void UpdateLocalShortcutNodeDisplays(const ShortcutNodeList& nodes) = 0;
    // The design-mode views of the nodes' documents hear of the change (with checkDesignMode only
    // when the active document is in design mode).
    virtual void UpdateDesigner(const ShortcutNodeList& nodes, int changeCode, bool checkDesignMode) = 0;

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iShortcutDocuments* documents);
    static iShortcutDocuments& Get();
    // The one set, or null.
    static iShortcutDocuments* Find();
};
