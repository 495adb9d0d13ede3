// CGoLink and CGoLabeledLink: the ends of a link, its route between them, and its labels.
#include "diagram/GoLink.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QtWidgets/QGraphicsScene>

#include "diagram/GoPort.h"
#include "diagram/GoText.h"
#include "GoMemoryLines.h"

// A link's shape follows its ports: no handle resizes it.
CGoLink::CGoLink() { SetResizable(false); }

// Attaching only registers the link with its ports; the route waits for AutoStroke, which a port's
// move or SetBoundingRect sets off.
CGoLink::CGoLink(CGoPort* from, CGoPort* to) {
    SetResizable(false);
    SetFromPort(from);
    SetToPort(to);
}

// Leaving the stroke batch comes first, or the batch's end would stroke a deleted link. When both
// ends are one port, the second detach finds nothing left to erase.
CGoLink::~CGoLink() {
    CGoLinkStrokeBatch::forget(this);
    if (m_fromPort != nullptr) {
        m_fromPort->detach(this);
    }
    if (m_toPort != nullptr) {
        m_toPort->detach(this);
    }
}

CGoObject* CGoLink::CreateEmpty() const { return new CGoLink(); }

void CGoLink::SetFromPort(CGoPort* port) { replaceEnd(m_fromPort, m_toPort, port); }

void CGoLink::SetToPort(CGoPort* port) { replaceEnd(m_toPort, m_fromPort, port); }

// The old port keeps the link while it is still the other end.
void CGoLink::replaceEnd(CGoPort*& end, const CGoPort* otherEnd, CGoPort* port) {
    CGoPort* old = end;
    if (port == old) {
        return;
    }
    // Counted here too: an end that leaves a port still holding the link's other end detaches nothing.
    countStructureChange();
    // Set before attach: AddLink refuses a link that has neither end on the port.
    end = port;
    if (old != nullptr && old != otherEnd) {
        old->detach(this);
    }
    if (port != nullptr) {
        port->attach(this);
    }
}

// A dying port calls this on a link it does not delete through a document. Both ends are checked,
// since a link may start and end at the same port, and the link's destructor must not reach the
// port afterwards.
void CGoLink::forgetPort(CGoPort* port) {
    if (m_fromPort == port) {
        m_fromPort = nullptr;
    }
    if (m_toPort == port) {
        m_toPort = nullptr;
    }
    port->detach(this);
}

// Builds a route of two to four points: the ends, plus a short piece out of each port whose
// direction is 0, 90, 180 or 270. With an end missing, the points stay as they were.
void CGoLink::AutoStroke() {
    if (m_fromPort == nullptr || m_toPort == nullptr) {
        return;
    }
    const QPoint from = m_fromPort->GetFromLinkPoint();
    const QPoint to = m_toPort->GetToLinkPoint();
    // The pieces grow with the distance between the ports, per axis. Division is whole, so a gap
    // below CalcLinkSegment gives 0 and is raised to MinLinkSegment.
    const int segX = std::clamp(std::abs(from.x() - to.x()) / CalcLinkSegment, MinLinkSegment, MaxLinkSegment);
    const int segY = std::clamp(std::abs(from.y() - to.y()) / CalcLinkSegment, MinLinkSegment, MaxLinkSegment);
    // An arrowhead wants its own straight piece to sit on.
    auto horizontal = [&](const CGoPort* port, bool arrowhead) {
        // The arrowhead's length replaces the port's minimum: pen 2, arrowhead 10 and segX 8 give
        // 12, whatever GetMinXOffset says.
        return std::max(arrowhead ? GetPenWidth() + GetArrowheadLength() : port->GetMinXOffset(), segX);
    };
    auto offset = [&](int direction, int h) {
        switch (direction) {
            case 0: return QPoint(h, 0);
            case 90: return QPoint(0, segY);
            case 180: return QPoint(-h, 0);
            case 270: return QPoint(0, -segY);
            default: return QPoint(0, 0);
        }
    };
    const QPoint fromOffset = offset(m_fromPort->GetFromLinkDir(), horizontal(m_fromPort, HasFromArrowhead()));
    const QPoint toOffset = offset(m_toPort->GetToLinkDir(), horizontal(m_toPort, HasToArrowhead()));

    // With pieces 10 long, from (0,0) facing 0 to (100,50) facing 180 gives (0,0), (10,0),
    // (90,50), (100,50).
    std::vector<QPoint> points{from};
    if (!fromOffset.isNull()) {
        points.push_back(from + fromOffset);
    }
    if (!toOffset.isNull()) {
        points.push_back(to + toOffset);
    }
    points.push_back(to);
    SetPoints(points);
}

// With both ports set, the bounds asked for are ignored and the route is worked out anew, so
// SetLocation and SetSize cannot pull the link off its ports.
void CGoLink::SetBoundingRect(const GoRect& bounds) {
    if (m_fromPort != nullptr && m_toPort != nullptr) {
        AutoStroke();
        return;
    }
    CGoStroke::SetBoundingRect(bounds);
}

CGoLabeledLink::CGoLabeledLink() = default;

CGoLabeledLink::CGoLabeledLink(CGoPort* from, CGoPort* to) : CGoLink(from, to) {}

// Each label's item destructor takes it out of its parent item, so the link's own item destructor
// does not delete it again.
CGoLabeledLink::~CGoLabeledLink() {
    for (CGoObject* label : m_labels) {
        delete label;
    }
}

CGoObject* CGoLabeledLink::CreateEmpty() const { return new CGoLabeledLink(); }

// Step 0 asks for the label array that later steps walk. Labels run two steps behind: step 3 here
// is a label's step 1.
void CGoLabeledLink::AskAheadOfDeletion(int step) const {
    CGoLink::AskAheadOfDeletion(step);
    if (step == 0) {
        diagram_memory::askForObject(this, sizeof(CGoLabeledLink));
        if (!m_labels.empty()) {
            __builtin_prefetch(m_labels.data());
        }
        return;
    }
    for (const CGoObject* label : m_labels) {
        askAheadOfPartDeletion(label, step);
    }
}

CGoObject* CGoLabeledLink::Copy() const {
    std::unique_ptr<CGoObject> copy(CGoLink::Copy());
    auto* link = static_cast<CGoLabeledLink*>(copy.get());
    for (const CGoObject* label : m_labels) {
        link->AddLabel(label->Copy());
    }
    return copy.release();
}

// On true the link owns the label and deletes it with itself; on false it stays the caller's. A
// label already added is refused, as it has a parent item.
bool CGoLabeledLink::AddLabel(CGoObject* label) {
    if (label == nullptr || label == this || label->GetDocument() != nullptr || label->GetParent() != nullptr ||
        label->parentItem() != nullptr || label->scene() != nullptr) {
        return false;
    }
    // Qt keeps a child's position relative to its parent; the label keeps its document position.
    const QPointF scenePoint = label->scenePos();
    label->setParentItem(this);
    label->setPos(mapFromScene(scenePoint));
    m_labels.push_back(label);
    // Moves the label to the middle of the route; the position kept above lasts only while the
    // link has no points.
    PositionLabel(label);
    return true;
}

// Hands the label back to the caller, who must delete it or add it elsewhere.
bool CGoLabeledLink::RemoveLabel(CGoObject* label) {
    const auto it = std::find(m_labels.begin(), m_labels.end(), label);
    if (it == m_labels.end()) {
        return false;
    }
    m_labels.erase(it);
    const QPointF scenePoint = label->scenePos();
    label->setParentItem(nullptr);
    // Without a parent the item would stay in the scene as a top-level one, and AddLabel would
    // refuse it later.
    if (label->scene() != nullptr) {
        label->scene()->removeItem(label);
    }
    label->setPos(scenePoint);
    return true;
}

CGoLinkText* CGoLabeledLink::CreateLabel(const QString& text, int) {
    return new CGoLinkText(QPoint(0, 0), QSize(0, CGoText::DefaultLineHeight()), text);
}

CGoLabeledLink* CGoLabeledLink::GetLabelLink(const CGoObject* label) {
    auto* link = label != nullptr ? dynamic_cast<CGoLabeledLink*>(label->parentItem()) : nullptr;
    // Being a child item is not enough: only those in m_labels count as labels.
    if (link == nullptr || std::find(link->m_labels.begin(), link->m_labels.end(), label) == link->m_labels.end()) {
        return nullptr;
    }
    return link;
}

void CGoLabeledLink::LayoutLabels() {
    for (CGoObject* label : m_labels) {
        PositionLabel(label);
    }
}

bool CGoLabeledLink::PtInObject(QPoint document) const {
    if (CGoLink::PtInObject(document)) {
        return true;
    }
    return std::any_of(m_labels.begin(), m_labels.end(), [&](const CGoObject* label) {
        return label->IsVisible() && label->PtInObject(document);
    });
}

void CGoLabeledLink::PositionLabel(CGoObject* label) {
    if (GetNumPoints() == 0) {
        return;
    }
    // Half of the path's length, not the middle point: straight pieces through (0,0), (10,0),
    // (10,30) are 40 long, so the label centres on (10,10).
    const QPointF middle = GetNumPoints() == 1 ? QPointF(GetPoint(0)) : StrokePath().pointAtPercent(0.5);
    label->SetSpotLocation(GoSpotCenter, middle.toPoint());
}

void CGoLabeledLink::StrokeChanged() { LayoutLabels(); }
