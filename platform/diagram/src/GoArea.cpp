// CGoArea: ordered children that move with the area, and the area's bounds fitted to them.
#include "diagram/GoArea.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "diagram/GoDocument.h"

CGoArea::CGoArea() : CGoObject(true) {}

CGoArea::~CGoArea() {
    while (CGoObject* child = m_children.first()) {
        m_children.remove(child);
        child->m_parent = nullptr;
        child->m_document = nullptr;
        delete child;
    }
}

CGoObject* CGoArea::CreateEmpty() const { return new CGoArea(); }

// The copy's rectangle comes from its children once they are in; an empty area keeps the one the
// base gave it.
CGoObject* CGoArea::Copy() const {
    std::unique_ptr<CGoObject> copy(CGoObject::Copy());
    auto* area = static_cast<CGoArea*>(copy.get());
    for (const CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        area->AddChildAtTail(child->Copy());
    }
    return copy.release();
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
    child->setOwner(GetDocument(), this);
    childGeometryChanged();
    return GoPosition(child);
}

bool CGoArea::RemoveChild(CGoObject* child) {
    if (child == nullptr || child->m_parent != this) {
        return false;
    }
    m_children.remove(child);
    const QPointF scenePoint = child->scenePos();
    child->setParentItem(nullptr);
    if (child->scene() != nullptr) {
        child->scene()->removeItem(child);
    }
    child->setPos(scenePoint);
    child->setOwner(nullptr, nullptr);
    childGeometryChanged();
    return true;
}

void CGoArea::SetBoundingRect(const GoRect& bounds) {
    if (m_children.first() == nullptr) {
        CGoObject::SetBoundingRect(bounds);
        return;
    }
    const GoRect old = GetBoundingRect();
    const GoRect moved = GoRect::fromTopLeft(bounds.topLeft(), old.size());
    if (moved == old) {
        return;
    }
    setBoundsQuietly(moved);  // the children, being Qt children, move with it
    afterBoundsChange(old);
}

void CGoArea::childGeometryChanged() {
    if (m_fitting || m_children.first() == nullptr) {
        return;
    }
    GoRect fitted = m_children.first()->GetBoundingRect();
    for (CGoObject* child = m_children.first()->m_next; child != nullptr; child = child->m_next) {
        const GoRect r = child->GetBoundingRect();
        fitted.left = std::min(fitted.left, r.left);
        fitted.top = std::max(fitted.top, r.top);
        fitted.right = std::max(fitted.right, r.right);
        fitted.bottom = std::min(fitted.bottom, r.bottom);
    }
    const GoRect old = GetBoundingRect();
    if (fitted == old) {
        return;
    }
    // Moving the area's item would carry its children along: they are put back where they were.
    m_fitting = true;
    std::vector<QPointF> places;
    places.reserve(m_children.count());
    for (CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        places.push_back(child->scenePos());
    }
    setBoundsQuietly(fitted);
    std::size_t i = 0;
    for (CGoObject* child = m_children.first(); child != nullptr; child = child->m_next) {
        child->setPos(mapFromScene(places[i++]));
    }
    m_fitting = false;
    afterBoundsChange(old);
}
