// The nodes' documents as the protocol document's class: the nodes reach their documents through
// the windows' interfaces, and the areas above the document ask for its class, which only the
// document's area knows.
#include "document/ui/WyvNetDoc.h"
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"

CWyvNetDoc* CLinkNode::GetWyvNetDoc() const { return dynamic_cast<CWyvNetDoc*>(GetDocument()); }

CWyvNetDoc* CLinkNode::GetTopLevelDocument() const { return dynamic_cast<CWyvNetDoc*>(GetTopLevelProtocolDoc()); }

CWyvNetDoc* CProtocolNode::GetOwner() const { return dynamic_cast<CWyvNetDoc*>(m_owner); }

void CProtocolNode::SetOwner(CWyvNetDoc* owner) {
    m_owner = owner;
    ResetComments();
}

CWyvNetDoc* CProtocolNode::GetOpenSubprotocolDocument() const {
    return dynamic_cast<CWyvNetDoc*>(GetOpenSubprotocolDoc());
}
