// iDiagramView: a protocol window's diagram view as its nodes and the other windows ask it.
#pragma once

class CGoObject;
class CGoView;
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

// Implemented by the protocol view; reached from its document or a node of its diagram. UI thread
// only.
class iDiagramView {
public:
    virtual ~iDiagramView() = default;

    // The document the view shows, or null.
    virtual iProtocolDocument* GetProtocolDoc() const = 0;
    // The diagram kit's view: selection, scale, cursor, scrolling.
    virtual CGoView* GetGoView() = 0;
    // The view's command table: the node and diagram commands act on the hooked node.
    virtual appframe::CommandTable& GetViewCommands() = 0;
    // The node that the last right-click, double-click or node command addressed; null when none
    // or when it was deleted since.
    virtual void SetHookedNode(CLinkNode* node) = 0;
    virtual CLinkNode* GetHookedNode() const = 0;
    // The objects drawn above the document (sticky notes, watch marks), in drawing order.
    virtual void AddFloatingObject(CGoObject* object) = 0;
    virtual void ForgetFloatingObject(const CGoObject* object) = 0;
    virtual void Redraw(DiagramRedraw what) = 0;
    // The window of the object's diagram comes forward, with the object selected and scrolled to.
    virtual void ShowLinkNode(CGoObject* object) = 0;
    // Whether a node's name may be edited in place now.
    virtual bool IsLabelEditingAllowed() const = 0;
};
