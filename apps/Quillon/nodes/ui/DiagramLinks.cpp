// CPort, CLink and CLinkText: the ports of a diagram node and the pipes between them.
#include "nodes/ui/DiagramLinks.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "nodes/ui/LinkNode.h"
#include "nodes/model/LinkRouting.h"
#include "appframe/ColorRef.h"
#include "diagram/GoDocument.h"
#include "nodes/ui/ProtocolNode.h"
#include "appframe/Text.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/ProtocolDocument.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Copies the kit's ports, strokes and icons into plain points and rectangles, lets CLinkRouting
// decide on them, and writes the result back to the pipe: its stroke, its label's place, a drop
// hit or the output to switch to. Nodes are reached through ports, since a port finds its node by
// its parent, and GetLinkInfo does this for both ends of a pipe. A pipe's colour also serves as
// state: brightness is read back from the pen, and AutoStroke resets the normal colours unless the
// pipe is bright or marked with diff kind 8 or 9.
constexpr const char16_t* kLinkClass = u"CLink";

NodeRect rectOf(const GoRect& r) { return NodeRect{r.left, r.top, r.right, r.bottom}; }
NodePoint pointOf(QPoint p) { return NodePoint{p.x(), p.y()}; }

// A node as the routing's upstream walk sees it.
class StrokeNode : public iStrokeNode {
public:
    explicit StrokeNode(const CLinkNode* node) : m_node(node) {}
    ~StrokeNode() override {
        // A wrapper owns the wrappers it handed out, so destroying the first one frees the whole
        // walked tree. Pointers from GetUpstreamNodes are therefore valid no longer than the node
        // they were asked from.
        for (const iStrokeNode* made : m_made) {
            delete made;
        }
    }
    bool HasInputPort() const override { return m_node->GetPort(CPort::InputPort) != nullptr; }
    NodeRect GetBounds() const override { return rectOf(m_node->GetBoundingRect()); }
    // Makes new wrappers on each call, so a node reached by two pipes appears as two objects, and
    // comparing iStrokeNode pointers does not tell whether two nodes are the same. Pipes whose
    // source is no CPort, or whose port has no node, are left out.
    void GetUpstreamNodes(kestrel::Array<const iStrokeNode*>& nodes) const override {
        const CPort* input = m_node->GetPort(CPort::InputPort);
        if (input == nullptr) {
            return;
        }
        for (const CGoLink* link : input->GetLinks()) {
            const auto* from = dynamic_cast<const CPort*>(link->GetFromPort());
            const CLinkNode* node = from != nullptr ? from->GetNode() : nullptr;
            if (node != nullptr) {
                auto* made = new StrokeNode(node);
                // Recorded as owned before it is handed out, so a failure in add cannot lose it.
                m_made.push_back(made);
                nodes.add(made);
            }
        }
    }

private:
    const CLinkNode* m_node;
    mutable std::vector<const iStrokeNode*> m_made;
};

// True without a protocol document, but false when there is a document that has no root node;
// otherwise the root's own setting decides.
bool autoLayoutOrNoDocument(const CGoObject* link) {
    const auto* doc = dynamic_cast<const iProtocolDocument*>(link->GetDocument());
    if (doc == nullptr) {
        return true;
    }
    const CProtocolNode* root = doc->GetRootNode();
    return root != nullptr && root->GetAutoLayout();
}

}  // namespace

CPort::CPort(int type) : CGoPort(QPoint(0, 0), type == InputPort ? 5 : 3, type == InputPort ? 5 : 3), m_type(type) {
    SetSelectable(false);
    SetDraggable(false);
    SetResizable(false);
    SetUserCreatedLinks(type != InputPort);
    // Pipes come into a node from the left and leave it to the right, by the port's kind: the kit's
    // own choice, by the port's place against its node's middle, sends an output's pipes back
    // across the icon when the node's name reaches far to the right of it.
    SetLinkDir(type == InputPort ? 180 : 0);
}

CLinkNode* CPort::GetNode() const { return CWyvNetUtils::GetLinkNode(GetParent()); }

unsigned int CPort::GetPortColor(int type) { return CPortKinds::GetPortColor(type); }

QString CPort::GetPortName(int type) { return appframe::toQString(kestrel::WideString(CPortKinds::GetPortName(type))); }

int CPort::GetPortBitmapID(int type) { return CPortKinds::GetPortBitmapID(type); }

QSize CPort::GetPortSize(int type) {
    int width = 0;
    int height = 0;
    CPortKinds::GetPortSize(type, width, height);
    return QSize(width, height);
}

const char16_t* CPort::GetPortAttribute(int type) { return CPortKinds::GetPortAttribute(type); }

CLink::CLink() = default;

// Pen, widths and colours are set here and not in the default constructor, which CreateEmpty uses.
// The highlight is 10 units wider than the pen, 16 against 6.
CLink::CLink(CPort* from, CPort* to) : CGoLabeledLink(from, to) {
    SetStockPen(20);
    SetPenWidth(6);
    SetHighlightWidth(16);
    setColors(NormalPen, NormalHighlight);
}

void CLink::GetLinkInfo(const CGoLink* link, CLinkNode*& from, bool& fromPass, CLinkNode*& to) {
    // The results are cleared first, so a null link or a missing port leaves defined values. A
    // false fromPass therefore does not prove a fail port: it also stands for a missing source
    // port.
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

// Every stroke sets the normal colours again: a pipe that has them already is not repainted for it.
void CLink::setColors(std::uint32_t pen, std::uint32_t highlight) {
    const QColor penColor = appframe::FromColorRef(pen);
    if (GetPenColor() != penColor) {
        SetPenColor(penColor);
    }
    const QColor highlightColor = appframe::FromColorRef(highlight);
    if (GetHighlightColor() != highlightColor) {
        SetHighlightColor(highlightColor);
    }
}

void CLink::AutoStroke() {
    kestrel::guardedCatch(kLinkClass, u"AutoStroke", [&] {
        CGoPort* fromPort = GetFromPort();
        CGoPort* toPort = GetToPort();
        // With an end missing the pipe keeps the points it had.
        if (fromPort == nullptr || toPort == nullptr) {
            return;
        }
        StrokeEnds ends;
        ends.from = pointOf(fromPort->GetFromLinkPoint());
        ends.fromDir = fromPort->GetFromLinkDir();
        ends.fromMinOffset = fromPort->GetMinXOffset();
        ends.fromArrow = HasFromArrowhead();
        ends.to = pointOf(toPort->GetToLinkPoint());
        ends.toDir = toPort->GetToLinkDir();
        ends.toMinOffset = toPort->GetMinXOffset();
        ends.toArrow = HasToArrowhead();
        ends.penWidth = GetPenWidth();
        ends.calcLinkSegment = CGoLink::CalcLinkSegment;
        ends.minLinkSegment = CGoLink::MinLinkSegment;
        ends.maxLinkSegment = CGoLink::MaxLinkSegment;
        int detourY = 0;
        bool detour = false;
        // Only a pipe that runs backwards may go around its from-node: a forward one (most of them)
        // needs neither node nor document.
        if (ends.to.x < ends.from.x) {
            const auto* typed = dynamic_cast<const CPort*>(fromPort);
            const CLinkNode* fromNode = typed != nullptr ? typed->GetNode() : nullptr;
            if (fromNode != nullptr) {
                const auto* toTyped = dynamic_cast<const CPort*>(toPort);
                const bool hasToNode = toTyped != nullptr && toTyped->GetNode() != nullptr;
                // Lives on the stack for the one decision below; the upstream wrappers made during
                // the walk go with it.
                StrokeNode node(fromNode);
                // typed cannot be null here, because fromNode was found through it. A missing
                // to-node does not stop the decision, it is just passed on as a flag; detourY is
                // filled in by the call.
                detour = CLinkRouting::DecideDetour(&node, hasToNode, autoLayoutOrNoDocument(this),
                                                    typed->GetPortType(), ends.from, ends.to, detourY);
            }
        }
        StrokePoints points;
        CLinkRouting::AutoStroke(ends, detour, detourY, points);
        // A fixed array spares an allocation on each stroke; it relies on points.count never
        // exceeding StrokePoints::Most.
        std::array<QPoint, StrokePoints::Most> stroke;
        for (std::uint32_t i = 0; i < points.count; ++i) {
            stroke[i] = QPoint(points.points[i].x, points.points[i].y);
        }
        SetPoints(stroke.data(), points.count);
        // The test reads m_diffKind, which SetDiffLabel sets and SetDiffPenColor does not. A pipe
        // coloured by SetDiffPenColor alone goes back to the normal colours at its next stroke, so
        // a lasting diff colour needs both calls.
        if (!IsBright() && m_diffKind != 8 && m_diffKind != 9) {
            setColors(NormalPen, NormalHighlight);
        }
    });
}

// The label starts hidden and the second argument is ignored. It belongs to the caller until
// AddLabel accepts it.
CGoLinkText* CLink::CreateLabel(const QString& text, int) {
    auto* label = new CLinkText(QPoint(0, 0), QSize(0, CGoText::DefaultLineHeight()), text, CGoText::DefaultFaceName(),
                                CGoText::DefaultLineHeight(), 400);
    label->SetSelectable(false);
    label->SetResizable(false);
    label->SetDraggable(false);
    label->SetVisible(false);
    return label;
}

CGoText* CLink::GetCountLabel() const {
    // The count label is known by its place at the front of the list, so a label added before it
    // would be taken for it.
    return GetLabels().empty() ? nullptr : dynamic_cast<CGoText*>(GetLabels().front());
}

// Most pipes never show a count: the label is made hidden, showing "0", at the first count.
CGoText* CLink::MakeCountLabel() {
    if (CGoText* label = GetCountLabel()) {
        return label;
    }
    auto* label = CreateLabel(QStringLiteral("0"), 0);
    // A refused label is still owned here and has to be deleted.
    if (!AddLabel(label)) {
        delete label;
        return nullptr;
    }
    return label;
}

void CLink::PositionLabel(CGoObject* label) {
    auto* text = dynamic_cast<CGoText*>(label);
    // Without two points there is no segment to place the text along, so the kit's own placement
    // is used, as it is for a label that is no text.
    if (text == nullptr || GetNumPoints() < 2) {
        CGoLabeledLink::PositionLabel(label);
        return;
    }
    kestrel::Array<NodePoint> points;
    for (const QPoint& p : GetPoints()) {
        points.add(pointOf(p));
    }
    CLinkNode* fromNode = nullptr;
    CLinkNode* toNode = nullptr;
    bool pass = false;
    GetLinkInfo(this, fromNode, pass, toNode);
    // Whatever is not a pass port counts as a fail port here, a missing source port included.
    const int kind = pass ? CPort::PassPort : CPort::FailPort;
    // Set just for a pipe that leaves by the pass port of a node whose checkpoint is set; the fail
    // pipe of the same node gets the ordinary placement.
    const bool special = pass && fromNode != nullptr && fromNode->GetCheckpointState().IsSet();
    const LabelPlacement placed = CLinkRouting::PositionLabel(points, text->GetWidth(), text->GetHeight(),
                                                              text->GetLineHeight(), CGoText::DefaultLineHeight(),
                                                              special, kind);
    // A line height of 0 or less in the placement means that the text keeps its own.
    if (placed.lineHeight > 0) {
        text->SetLineHeight(placed.lineHeight);
    }
    text->SetLocation(QPoint(placed.location.x, placed.location.y));
}

bool CLink::DoesDropPointIntersectLink(QPoint point) const {
    bool hit = false;
    kestrel::guardedCatch(kLinkClass, u"DoesDropPointIntersectLink", [&] {
        CLinkNode* fromNode = nullptr;
        CLinkNode* toNode = nullptr;
        bool pass = false;
        GetLinkInfo(this, fromNode, pass, toNode);
        // The size of the hit box comes from the to-node's icon, so without one nothing can be
        // hit.
        if (toNode == nullptr || toNode->GetIcon() == nullptr) {
            return;
        }
        // Every mouse move of a drag asks each pipe: one far from the point is passed over before
        // its stroke is sampled. The samples lie on the stroke, inside its bounds.
        const GoRect icon = toNode->GetIcon()->GetBoundingRect();
        // The extra 1 makes up for the integer division, so this quick test is not narrower than a
        // quarter of the icon. With an icon 42 wide the reach is 42 / 4 + 1 = 11, and a stroke
        // from x 100 to 300 is sampled for points from x 89 to 311.
        const int reachX = std::abs(icon.width()) / 4 + 1;
        const int reachY = std::abs(icon.height()) / 4 + 1;
        const GoRect bounds = GetBoundingRect();
        if (point.x() < std::min(bounds.left, bounds.right) - reachX || point.x() > std::max(bounds.left, bounds.right) + reachX ||
            point.y() < std::min(bounds.top, bounds.bottom) - reachY || point.y() > std::max(bounds.top, bounds.bottom) + reachY) {
            return;
        }
        kestrel::Array<NodePoint> points;
        for (const QPoint& p : GetPoints()) {
            points.add(pointOf(p));
        }
        hit = CLinkRouting::DoesDropPointIntersect(points, rectOf(toNode->GetIcon()->GetBoundingRect()), pointOf(point));
    });
    return hit;
}

void CLink::SetBrightColor(bool bright, bool update) {
    kestrel::guardedCatch(kLinkClass, u"SetBrightColor", [&] {
        // A repeated call changes nothing, the update flag included.
        if (bright == IsBright()) {
            return;
        }
        setColors(bright ? BrightPen : NormalPen, bright ? BrightHighlight : NormalHighlight);
        // Switching the brightness off flags the update whatever the caller passed; switching it
        // on leaves that to the argument.
        SetUpdateNeeded(update || !bright);
    });
}

// The pen colour is the sole record of brightness, so BrightPen has to stay different from the
// normal, new and deleted pens. If it equalled NormalPen, for example, every normal pipe would
// count as bright and SetBrightColor(true) would do nothing.
bool CLink::IsBright() const { return GetPenColor() == appframe::FromColorRef(BrightPen); }

void CLink::SetDiffPenColor(int kind) {
    if (kind == 8) {
        setColors(NewPen, NewHighlight);
    } else if (kind == 9) {
        setColors(DeletedPen, DeletedHighlight);
    } else {
        setColors(NormalPen, NormalHighlight);
    }
}

// Just records the values: the colours stay until SetDiffPenColor is called, while a kind of 8 or
// 9 keeps AutoStroke from resetting them.
void CLink::SetDiffLabel(const char16_t* key, int kind) {
    m_diffKey = key != nullptr ? key : u"";
    m_diffKind = kind;
}

int CLink::GetSwitchKind() const {
    const auto* from = dynamic_cast<const CPort*>(GetFromPort());
    const CLinkNode* node = from != nullptr ? from->GetNode() : nullptr;
    if (node == nullptr) {
        return -1;
    }
    // The index is the port type, so the order must follow InputPort 0, PassPort 1 and FailPort 2.
    // A pass pipe on a node that also has a fail port passes type 1 with has[2] true.
    const bool has[3] = {node->GetPort(0) != nullptr, node->GetPort(1) != nullptr, node->GetPort(2) != nullptr};
    return CLinkRouting::SwitchedKind(from->GetPortType(), has);
}
