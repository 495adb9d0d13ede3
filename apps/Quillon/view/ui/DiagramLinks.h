// CPort and CLink: the ports of a diagram node (input, pass, fail) and the pipes between them.
#pragma once

#include "diagram/GoLink.h"
#include "diagram/GoPort.h"

class CLinkNode;

// A port of a node; its type is 0 input, 1 pass output, 2 fail output.
class CPort : public CGoPort {
public:
    static constexpr int InputPort = 0;
    static constexpr int PassPort = 1;
    static constexpr int FailPort = 2;

    explicit CPort(int type);
    int GetPortType() const { return m_type; }
    // The node that holds the port (its area), or null.
    CLinkNode* GetNode() const;
    // Pass ports draw green, fail ports red (Windows colour values, red in the low byte).
    static unsigned int GetPortColor(int type);

    bool ValidSourcePort() const override { return m_type != InputPort; }
    bool ValidDestinationPort() const override { return m_type == InputPort; }

private:
    int m_type;
};

// A pipe from an output port to an input port.
class CLink : public CGoLink {
public:
    CLink(CPort* from, CPort* to);

    // The nodes at both ends (null where a port is missing) and whether the link leaves its source
    // by the pass port.
    static void GetLinkInfo(const CGoLink* link, CLinkNode*& from, bool& fromPass, CLinkNode*& to);
    // Whether a dropped point touches the stroke.
    bool DoesDropPointIntersectLink(QPoint point) const { return PtInObject(point); }
};
