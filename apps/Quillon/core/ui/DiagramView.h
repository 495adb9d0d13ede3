// iDiagramView: a protocol window's diagram view as its nodes and the other windows ask it.
#pragma once

class CCommentNode;
class CGoObject;
class CGoGridView;
class CLink;
class CLinkNode;
class iProtocolDocument;
namespace appframe {
class CommandTable;
}

// What the view draws again (Redraw).
enum class DiagramRedraw {
    // The diagram laid out by the chosen algorithm (only snapped with automatic layout off).
    Layout,
    // The grid moved nodes snap to, after the root's automatic layout changed.
    LayoutGrid,
    // The record counts of the last run beside every node.
    RecordCounts,
};

// What the view may be asked to let the user do now (Allows).
enum class DiagramAction {
    // Edit a node's name in place.
    EditLabel,
    // Collapse the selected nodes into a subprotocol.
    CollapseSelection,
};

// Implemented by the protocol view; reached from its document or a node of its diagram. UI thread
// only.
class iDiagramView {
public:
    virtual ~iDiagramView() = default;

    // The document the view shows, or null.
    virtual iProtocolDocument* GetProtocolDoc() const = 0;
    // The diagram kit's view: selection, scale, cursor, scrolling, grid.
    virtual CGoGridView* GetGoView() = 0;
    // The view's command table: the node and note commands act on the hooked node or note.
    virtual appframe::CommandTable& GetViewCommands() = 0;
    // The node that the last right-click, double-click or node command addressed (it reads as none
    // once deleted), and the sticky note of the last right-click.
    virtual void SetHookedNode(CLinkNode* node) = 0;
    virtual void SetHookedNote(CCommentNode* note) = 0;
    // The objects drawn above the document (sticky notes, watch marks), in drawing order.
    virtual void AddFloatingObject(CGoObject* object) = 0;
    virtual void ForgetFloatingObject(const CGoObject* object) = 0;
    virtual void Redraw(DiagramRedraw what) = 0;
    virtual bool Allows(DiagramAction action) const = 0;
    // After the click: the node's pipeline runs from the node, unless the node is gone by then.
    virtual void PostRunPipeline(CLinkNode* node) = 0;
    // The selection shown as active, or greyed while the focus is in an explorer pane.
    virtual void SetSelectionHandles(bool show) = 0;

    // The node and the pipe of the view's document found by ids (iDiagramNodes); null without a
    // document (DiagramNodes.cpp).
    CLinkNode* FindNodeInView(int id) const;
    CLink* FindLinkInView(int fromId, bool fromPass, int toId) const;
};
