// iDiagramNodes: the nodes and pipes of a protocol document's diagram found by local id, by
// pipeline order, by checkpoint or by watch.
#pragma once

class CLink;
class CLinkNode;
class iProtocolDocument;

// Implemented for each protocol document; reached from the document (Of) or from its view
// (iDiagramView::FindNodeInView, FindLinkInView). Each lookup reads the diagram as it stands and
// answers null when nothing matches. UI thread only.
class iDiagramNodes {
public:
    virtual ~iDiagramNodes() = default;

    // The node map's entry for the local id (not refreshed); null for -1.
    virtual CLinkNode* FindNodeByID(int id) = 0;
    // The first pipe of the diagram from the node of fromId, leaving its pass port (fromPass) or
    // its fail port, to the node of toId; a node without a component counts as id -1.
    virtual CLink* FindLink(int fromId, bool fromPass, int toId) = 0;
    // In the top-level document (this one, or the one above a subprotocol document): the first
    // top-level node with a run state whose pipeline order is order; null for an order below 1.
    virtual CLinkNode* FindPipeStartingNode(int order) = 0;
    // Of the nodes of the top-level document and of its open subprotocols, in diagram order: the
    // first whose checkpoint bits hold all of bits; the first user checkpoint watched under
    // watchId; the first user checkpoint sharing a bit with bits whose identifier is cpid (A-Z in
    // any case; null for an empty cpid or bits 0).
    virtual CLinkNode* GetFirstPinnedComponent(int bits) = 0;
    virtual CLinkNode* GetDWComponent(int watchId) = 0;
    virtual CLinkNode* GetLinkNodeByCPID(const char16_t* cpid, int bits) = 0;

    // The lookups of the document (iProtocolDocument::GetDiagramNodes), or null for null.
    static iDiagramNodes* Of(iProtocolDocument* document);
};
