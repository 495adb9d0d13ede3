// CPort and CLink: the ports of a diagram node and the pipes between them.
#include "DiagramLinks.h"

#include "LinkNode.h"

// The input port is made 5 by 5 and the outputs 3 by 3. Users can draw new links from the outputs
// only, which matches ValidSourcePort.
CPort::CPort(int type) : CGoPort(QPoint(0, 0), type == InputPort ? 5 : 3, type == InputPort ? 5 : 3), m_type(type) {
    SetSelectable(false);
    SetDraggable(false);
    SetResizable(false);
    SetUserCreatedLinks(type != InputPort);
}

CLinkNode* CPort::GetNode() const { return dynamic_cast<CLinkNode*>(GetParent()); }

// 0x96 is 150: it stands in the green byte for pass and in the red byte for fail. The input port
// gets 0, black.
unsigned int CPort::GetPortColor(int type) {
    if (type == PassPort) {
        return 0x00009600;
    }
    return type == FailPort ? 0x00000096u : 0u;
}

CLink::CLink(CPort* from, CPort* to) : CGoLink(from, to) {}

// The results are cleared before any check, so a null link is allowed and leaves both nodes null.
// A false fromPass may therefore also mean that there is no known source; check from first.
void CLink::GetLinkInfo(const CGoLink* link, CLinkNode*& from, bool& fromPass, CLinkNode*& to) {
    from = nullptr;
    to = nullptr;
    fromPass = false;
    if (link == nullptr) {
        return;
    }
    if (auto* port = dynamic_cast<CPort*>(link->GetFromPort())) {
        from = port->GetNode();
        fromPass = port->GetPortType() == CPort::PassPort;
    }
    if (auto* port = dynamic_cast<CPort*>(link->GetToPort())) {
        to = port->GetNode();
    }
}
