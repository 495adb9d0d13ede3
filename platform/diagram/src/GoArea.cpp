// CGoArea: ordered children that move with the area, and the area's bounds fitted to them.
#include "diagram/GoArea.h"

#include <algorithm>
#include <memory>

#include "diagram/GoCoordinates.h"
#include "diagram/GoDocument.h"
#include "diagram/GoPort.h"
#include "GoMemoryLines.h"

namespace {

// Diagram items are only ever moved, never rotated or scaled, so a child's place in the scene is
// its area's place plus its own position: the very sum the scene transform is made of, without
// bringing each child's transform up to date (an area fits itself to its children after every
// child it takes in, and then moves them all back).
QPointF childScenePos(QPointF areaScenePos, const CGoObject& child) { return areaScenePos + child.pos(); }

}  // namespace

// An area always covers its children (see coverChildren), so the scene may keep them out of its
// index: moving a node then takes one item out of the index instead of the node and each of its
// parts. A text being edited lets its areas' children out while its editor is open.
CGoArea::CGoArea() : CGoObject(true) { setFlag(QGraphicsItem::ItemContainsChildrenInShape, true); }

// Each child is unhooked before it is deleted so that it does not walk back into this half-destroyed
// area; its document's views still hear that it goes.
CGoArea::~CGoArea() {
    m_movers.clear();
    while (CGoObject* child = m_children.first()) {
        m_children.remove(child);
        child->m_parent = nullptr;
        if (child->m_document != nullptr) {
            child->m_document->objectLeaving(child);
            child->m_document = nullptr;
        }
        delete child;
    }
}

bool CGoArea::PtInObject(QPoint document) const {
    for (const CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        if (child->IsVisible() && child->PtInObject(document)) {
            return true;
        }
    }
    return false;
}

CGoObject* CGoArea::CreateEmpty() const { return new CGoArea(); }

CGoObject* CGoArea::Copy() const {
    std::unique_ptr<CGoObject> copy(CGoObject::Copy());
    auto* area = static_cast<CGoArea*>(copy.get());
    area->m_grabChildSelection = m_grabChildSelection;
    for (const CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        area->AddChildAtTail(child->Copy());
    }
    return copy.release();
}

void CGoArea::SetDocument(CGoDocument* document) {
    CGoObject::SetDocument(document);
    for (CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        child->SetDocument(document);
    }
}

CGoObject* CGoArea::GetNextChild(GoPosition& pos) const {
    CGoObject* child = pos.object();
    pos = GoPosition(child != nullptr ? child->m_next : nullptr);
    return child;
}

GoPosition CGoArea::AddChildAtHead(CGoObject* child) { return adopt(nullptr, child, true); }

GoPosition CGoArea::AddChildAtTail(CGoObject* child) { return adopt(m_children.last(), child, false); }

GoPosition CGoArea::InsertChildAfter(GoPosition pos, CGoObject* child) {
    if (pos && pos.object()->m_parent != this) {
        return GoPosition();
    }
    return adopt(pos.object(), child, pos.object() == nullptr);
}

GoPosition CGoArea::adopt(CGoObject* after, CGoObject* child, bool atHead) {
    if (child == nullptr || child->m_document != nullptr || child->m_parent != nullptr ||
        GetTopLevelObject() == child) {
        return GoPosition();
    }
    // A child keeps its place in the document; Qt keeps an item's position relative to its parent.
    const QPointF scenePoint = child->scenePos();
    child->setParentItem(this);
    child->setPos(mapFromScene(scenePoint));
    if (atHead) {
        m_children.addAtHead(child);
    } else {
        m_children.insertAfter(after, child);
    }
    listMovers();
    child->setOwner(GetDocument(), this);
    coverChildren();
    return GoPosition(child);
}

bool CGoArea::RemoveChild(CGoObject* child) {
    if (child == nullptr || child->m_parent != this) {
        return false;
    }
    m_children.remove(child);
    forgetMover(child);
    const QPointF scenePoint = child->scenePos();
    child->setParentItem(nullptr);
    if (child->scene() != nullptr) {
        child->scene()->removeItem(child);
    }
    child->setPos(scenePoint);
    child->setOwner(nullptr, nullptr);
    return true;
}

void CGoArea::SetBoundingRect(const GoRect& bounds) {
    const GoRect old = GetBoundingRect();
    if (bounds == old) {
        return;
    }
    setBoundsQuietly(bounds);  // the children, being Qt children, move with its top-left corner
    // An area covers its children and its kept place (which stands beside a child), and a move
    // carries them all along: what it covered it covers still, and its children are not looked at
    // again, which a layout moving every node of a large diagram pays for child by child.
    const bool moveOnly = bounds.width() == old.width() && bounds.height() == old.height() &&
                          (old.width() != 0 || old.height() != 0);
    if (!moveOnly) {
        const GoRect covering = coveringChildren(bounds);
        if (covering != bounds) {
            placeAround(covering);
        }
    }
    if (bounds.topLeft() != old.topLeft()) {
        // Every child takes the move before any link is stroked: a link between two of them is
        // stroked from where both now stand (and once).
        CGoLinkStrokeBatch strokes;
        tellChildrenMoved(bounds.topLeft() - old.topLeft());
    }
    afterBoundsChange(old);
}

// Walked by index: a mover told does not take children out of the area, but should one, the walk
// stays on the list.
void CGoArea::tellChildrenMoved(QPoint by) {
    // Each mover's move reads memory of its own (a port's list of links): asked for all first, the
    // misses overlap instead of following one another.
    AskAheadOfMove();
    for (std::size_t i = 0; i < m_movers.size(); ++i) {
        CGoObject* child = m_movers[i];
        child->movedWithArea(by);
        if (child->IsArea()) {
            static_cast<CGoArea*>(child)->tellChildrenMoved(by);
        }
    }
}

void CGoArea::AskAheadOfMove() const {
    for (const CGoObject* child : m_movers) {
        child->askAheadOfMoveWithArea();
    }
}

void CGoArea::AskForMoverList() const {
    if (!m_movers.empty()) {
        __builtin_prefetch(m_movers.data());
    }
}

// A mover's move reads its class and kind at its start and its kept place (a port's or an icon's)
// within its first three lines.
void CGoArea::AskForMovers() const {
    constexpr std::size_t kMoverLines = 3;
    for (const CGoObject* child : m_movers) {
        diagram_memory::askForLines(child, kMoverLines);
    }
}

void CGoArea::AskAheadOfDeletion(int step) const {
    CGoObject::AskAheadOfDeletion(step);
    if (step == 0) {
        diagram_memory::askForObject(this, sizeof(CGoArea));
        AskForMoverList();
        return;
    }
    for (const CGoObject* child : m_movers) {
        askAheadOfPartDeletion(child, step);
    }
}

void CGoArea::listMovers() {
    m_movers.clear();
    for (CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        if (child->m_hearsMoves || child->m_isArea) {
            m_movers.push_back(child);
        }
    }
}

void CGoArea::forgetMover(const CGoObject* child) { std::erase(m_movers, child); }

void CGoArea::ShrinkToFit() {
    if (m_children.first() == nullptr) {
        return;
    }
    const GoRect old = GetBoundingRect();
    const GoRect fitted = coveringChildren(GoRect{});
    if (fitted != old) {
        placeAround(fitted);
        afterBoundsChange(old);
    }
}

void CGoArea::GeometryChangeChild(CGoObject*, const GoRect&) {}

GoRect CGoArea::KeptPlace() const { return GoRect{}; }

void CGoArea::childGeometryChanged(CGoObject* child, const GoRect& oldBounds) {
    if (m_fitting) {
        return;
    }
    coverChildren();
    GeometryChangeChild(child, oldBounds);
}

void CGoArea::coverChildren() {
    const GoRect old = GetBoundingRect();
    const GoRect covering = coveringChildren(old);
    if (covering != old) {
        placeAround(covering);
        afterBoundsChange(old);
    }
}

// A rectangle of no size counts for nothing, so that a new area does not reach out to the origin.
GoRect CGoArea::coveringChildren(GoRect rect) const {
    bool empty = rect.width() == 0 && rect.height() == 0;
    const QPointF origin = scenePositionOf(*this);
    for (const CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        const GoRect r = GoRect::fromTopLeft(diagram::toDocument(childScenePos(origin, *child)), child->GetSize());
        if (empty) {
            rect = r;
            empty = false;
            continue;
        }
        rect.left = std::min(rect.left, r.left);
        rect.top = std::max(rect.top, r.top);
        rect.right = std::max(rect.right, r.right);
        rect.bottom = std::min(rect.bottom, r.bottom);
    }
    const GoRect kept = KeptPlace();
    if (kept.width() == 0 && kept.height() == 0) {
        return rect;
    }
    if (empty) {
        return kept;
    }
    rect.left = std::min(rect.left, kept.left);
    rect.top = std::max(rect.top, kept.top);
    rect.right = std::max(rect.right, kept.right);
    rect.bottom = std::min(rect.bottom, kept.bottom);
    return rect;
}

// Moving the area's item would carry its children along: they are put back where they were.
void CGoArea::placeAround(const GoRect& rect) {
    m_fitting = true;
    const QPointF before = scenePositionOf(*this);
    setBoundsQuietly(rect);
    const QPointF after = scenePositionOf(*this);
    for (CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        child->setPos(childScenePos(before, *child) - after);
    }
    m_fitting = false;
}
