// iDiagramNodes reached from a document or its view.
#include "core/ui/DiagramNodes.h"

#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolDocument.h"

// Null passes through each step: no document gives no lookups, and no lookups give no node or
// pipe.
iDiagramNodes* iDiagramNodes::Of(iProtocolDocument* document) {
    return document != nullptr ? &document->GetDiagramNodes() : nullptr;
}

CLinkNode* iDiagramView::FindNodeInView(int id) const {
    iDiagramNodes* nodes = iDiagramNodes::Of(GetProtocolDoc());
    return nodes != nullptr ? nodes->FindNodeByID(id) : nullptr;
}

// Null means no document or no matching pipe; the caller can't tell which.
CLink* iDiagramView::FindLinkInView(int fromId, bool fromPass, int toId) const {
    iDiagramNodes* nodes = iDiagramNodes::Of(GetProtocolDoc());
    return nodes != nullptr ? nodes->FindLink(fromId, fromPass, toId) : nullptr;
}
