// iProtocolDocument: a protocol window's document as the other windows ask it: its root node and
// nodes, its server, its kind and mode, and the edit steps of its undo history.
#pragma once

#include "kestrel/Array.h"

class CLinkNode;
class CProtocolNode;
class CQNServerConnection;
class iDiagramNodes;
class iDiagramView;

// The kind of window a protocol document fills.
enum class ProtocolDocumentKind {
    // A protocol of its own: a new one, or one opened from a file, an address or the database.
    Protocol,
    // The inside of a subprotocol node of another document's diagram.
    Subprotocol,
    // One side of a comparison of two protocols.
    Comparison,
};

// Implemented by the protocol document; reached from a node (its diagram's document), a view or the
// window tabs. UI thread only.
class iProtocolDocument {
public:
    virtual ~iProtocolDocument() = default;

    // The root node: the protocol a top-level document owns, or the subprotocol node whose inside a
    // subprotocol document shows; null while it has none.
    virtual CProtocolNode* GetRootNode() const = 0;
    // The diagram's nodes, top-level, in document order.
    virtual void GetLinkNodes(kestrel::Array<CLinkNode*>& nodes) const = 0;
    virtual CQNServerConnection* GetServerConnection() const = 0;
    virtual ProtocolDocumentKind GetKind() const = 0;
    // The design-mode switch of the governing document's root.
    virtual bool IsInDesignMode() = 0;
    // Whether the governing document's run status says a job is followed.
    virtual bool IsRunning() = 0;
    // An edit step begins: true when it may (not in a comparison; unless skipRunCheck, not while
    // the protocol runs, which the user is told). The governing document's history records it.
    virtual bool PreCheckPoint(const char16_t* description, bool skipRunCheck) = 0;
    // The edit step ended: the document is modified.
    virtual void PostCheckPoint(const char16_t* description) = 0;
    // The diagram view that shows the document, or null.
    virtual iDiagramView* GetDiagramView() const = 0;
    // The top-level document above a subprotocol document, else this one.
    virtual iProtocolDocument* GetGoverning() = 0;
    // Its diagram's nodes and pipes found by id, pipeline order, checkpoint or watch.
    virtual iDiagramNodes& GetDiagramNodes() = 0;
};
