// CGoObject: bounds in document coordinates over the item's scene position, spots and flags.
#include "diagram/GoObject.h"

#include <algorithm>
#include <atomic>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "GoMemoryLines.h"

CGoObject::CGoObject() : CGoObject(false) {}

CGoObject::CGoObject(bool isArea) : m_isArea(isArea) {}

CGoObject::CGoObject(const GoRect& bounds) : CGoObject(false) { setBoundsQuietly(bounds); }

// An owner takes an object out of its list before deleting it; an object deleted by anyone else
// leaves the list here, and QGraphicsItem's own destructor takes it out of its parent and scene.
CGoObject::~CGoObject() {
    if (m_document != nullptr && m_parent == nullptr && m_document->m_tearingDown) {
        m_document->askAheadOfTearDown(this);
    }
    if (m_document != nullptr) {
        m_document->objectLeaving(this);
    }
    if (coversExtents() && m_document->m_extentsKnown) {
        m_document->extentsLose(GetBoundingRect());
    }
    if (m_parent != nullptr) {
        m_parent->m_children.remove(this);
        m_parent->forgetMover(this);
    } else if (m_document != nullptr) {
        m_document->m_objects.remove(this);
    }
}

bool CGoObject::coversExtents() const { return m_document != nullptr && m_parent == nullptr && isVisible(); }

// No item carries a transform of its own: an item's scene position is its position plus its
// parents'. Summed so, it is read without bringing every ancestor's cached scene transform up to
// date, which a pass over a large diagram pays for in cache misses item by item.
QPointF CGoObject::scenePositionOf(const QGraphicsItem& item) {
    QPointF at = item.pos();
    for (const QGraphicsItem* up = item.parentItem(); up != nullptr; up = up->parentItem()) {
        at += up->pos();
    }
    return at;
}

GoRect CGoObject::GetBoundingRect() const {
    return GoRect::fromTopLeft(diagram::toDocument(scenePositionOf(*this)), m_size);
}

void CGoObject::setBoundsQuietly(const GoRect& bounds) {
    // A top-level object has no parent item: its position is its scene position, read without
    // bringing the scene transform up to date (the new one is the bounds themselves).
    const bool covers = coversExtents();
    if (covers) {
        m_document->extentsLose(GoRect::fromTopLeft(diagram::toDocument(pos()), m_size));
    }
    const QSize size(bounds.width(), bounds.height());
    if (size != m_size) {
        prepareGeometryChange();
        m_size = size;
    }
    const QPointF scenePoint = diagram::toScene(bounds.topLeft());
    QGraphicsItem* parent = parentItem();
    setPos(parent != nullptr ? scenePoint - scenePositionOf(*parent) : scenePoint);
    if (covers) {
        m_document->extentsGain(GoRect::fromTopLeft(bounds.topLeft(), m_size));
    }
    boundsSet(GoRect::fromTopLeft(bounds.topLeft(), m_size));
}

void CGoObject::SetBoundingRect(const GoRect& bounds) {
    const GoRect old = GetBoundingRect();
    if (bounds == old) {
        return;
    }
    setBoundsQuietly(bounds);
    afterBoundsChange(old);
}

void CGoObject::afterBoundsChange(const GoRect& old) {
    if (m_parent != nullptr) {
        m_parent->childGeometryChanged(this, old);
    }
    GeometryChange(old);
}

void CGoObject::SetLocation(QPoint topLeft) { SetBoundingRect(GoRect::fromTopLeft(topLeft, m_size)); }

void CGoObject::SetSize(QSize size) { SetBoundingRect(GoRect::fromTopLeft(GetTopLeft(), size)); }

QPoint CGoObject::GetSpotLocation(int spot) const { return SpotOf(GetBoundingRect(), spot); }

GoRect CGoObject::MovedBy(const GoRect& r, QPoint by) {
    return GoRect{r.left + by.x(), r.top + by.y(), r.right + by.x(), r.bottom + by.y()};
}

QPoint CGoObject::SpotOf(const GoRect& r, int spot) {
    const int middleX = r.left + r.width() / 2;
    const int middleY = r.top - r.height() / 2;
    switch (spot) {
        case GoSpotTopLeft: return QPoint(r.left, r.top);
        case GoSpotTopMiddle: return QPoint(middleX, r.top);
        case GoSpotTopRight: return QPoint(r.right, r.top);
        case GoSpotRightMiddle: return QPoint(r.right, middleY);
        case GoSpotBottomRight: return QPoint(r.right, r.bottom);
        case GoSpotBottomMiddle: return QPoint(middleX, r.bottom);
        case GoSpotBottomLeft: return QPoint(r.left, r.bottom);
        case GoSpotLeftMiddle: return QPoint(r.left, middleY);
        default: return QPoint(middleX, middleY);
    }
}

void CGoObject::SetSpotLocation(int spot, QPoint point) {
    // The spot's distance from the top-left corner depends only on the size, which stays.
    SetLocation(GetTopLeft() + (point - GetSpotLocation(spot)));
}

void CGoObject::SetSpotLocation(int spot, const CGoObject& other, int otherSpot) {
    SetSpotLocation(spot, other.GetSpotLocation(otherSpot));
}

void CGoObject::SetSpotLocationOffset(int spot, int x, int y, int dx, int dy) {
    SetSpotLocation(spot, QPoint(x + dx, y + dy));
}

void CGoObject::SetSpotLocationOffset(int spot, const CGoObject& other, int otherSpot, int dx, int dy) {
    SetSpotLocation(spot, other.GetSpotLocation(otherSpot) + QPoint(dx, dy));
}

// A move reads the item's position, parent, scene and flags from Qt's private data of the item,
// which lies apart from the object.
void CGoObject::AskForPlace() const {
    constexpr std::size_t kItemDataLines = 5;
    diagram_memory::askForLines(d_ptr.data(), kItemDataLines);
}

// A deletion reads the whole of Qt's private data of the item (376 bytes in Qt 6), which lies apart
// from the object, and the allocator's header before it; where the block starts within a line, the
// two take up to eight lines.
void CGoObject::AskAheadOfDeletion(int step) const {
    if (step == 0) {
        constexpr std::size_t kItemDataLines = 8;
        diagram_memory::askForLines(diagram_memory::blockHeaderOf(d_ptr.data()), kItemDataLines);
    }
}

// From the allocator's header before it, which its free reads, to the object's link to the next.
void CGoObject::askAheadOfPartDeletion(const CGoObject* part, int step) {
    if (part == nullptr || step < 1) {
        return;
    }
    if (step == 1) {
        diagram_memory::askForLines(diagram_memory::blockHeaderOf(part), 2);
    } else {
        part->AskAheadOfDeletion(step - 2);
    }
}

void CGoObject::SetUpdateNeeded(bool needed) {
    if (needed) {
        update();
    }
}

CGoObject* CGoObject::GetTopLevelObject() {
    CGoObject* object = this;
    while (object->m_parent != nullptr) {
        object = object->m_parent;
    }
    return object;
}

CGoObject* CGoObject::CreateEmpty() const { return new CGoObject(); }

CGoObject* CGoObject::Copy() const {
    std::unique_ptr<CGoObject> copy(CreateEmpty());
    if (typeid(*copy) != typeid(*this)) {
        throw std::logic_error(std::string("CreateEmpty of ") + typeid(*this).name() + " makes another class");
    }
    copy->setBoundsQuietly(GetBoundingRect());
    copy->setVisible(isVisible());
    copy->m_selectable = m_selectable;
    copy->m_resizable = m_resizable;
    copy->m_draggable = m_draggable;
    copy->m_noLayout = m_noLayout;
    return copy.release();
}

QRectF CGoObject::boundingRect() const { return QRectF(0, 0, m_size.width(), m_size.height()); }

void CGoObject::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

// Shown or hidden by any caller, a top-level object joins or leaves what the document's objects
// cover.
QVariant CGoObject::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemVisibleHasChanged && m_document != nullptr && m_parent == nullptr) {
        if (value.toBool()) {
            m_document->extentsGain(GetBoundingRect());
        } else {
            m_document->extentsLose(GetBoundingRect());
        }
    }
    return QGraphicsItem::itemChange(change, value);
}

void CGoObject::GeometryChange(const GoRect&) {}

void CGoObject::movedWithArea(QPoint) {}

void CGoObject::askAheadOfMoveWithArea() const {}

void CGoObject::boundsSet(const GoRect&) {}

namespace {

// Atomic only so that documents on different threads never race on it.
std::atomic<std::uint64_t> g_structureChanges{0};

}  // namespace

std::uint64_t CGoObject::GetStructureChangeCount() { return g_structureChanges.load(std::memory_order_relaxed); }

void CGoObject::countStructureChange() { g_structureChanges.fetch_add(1, std::memory_order_relaxed); }

void CGoObject::setOwner(CGoDocument* document, CGoArea* parent) {
    countStructureChange();
    // Joining or leaving a document or an area changes what the documents hold.
    if (m_document != nullptr) {
        m_document->countChange();
    }
    if (document != nullptr && document != m_document) {
        document->countChange();
    }
    m_parent = parent;
    if (document != m_document) {
        SetDocument(document);
    }
}

void CGoObject::SetDocument(CGoDocument* document) {
    if (m_document != nullptr && m_document != document) {
        m_document->objectLeaving(this);
    }
    m_document = document;
}

CGoView* CGoObject::GetView() const { return m_document != nullptr ? m_document->GetFirstView() : nullptr; }

bool CGoObject::PtInObject(QPoint document) const {
    const GoRect r = GetBoundingRect();
    return document.x() >= r.left && document.x() <= r.right && document.y() <= r.top && document.y() >= r.bottom;
}

void CGoObject::GainedSelection(CGoSelection*) {}

void CGoObject::LostSelection(CGoSelection*) {}

bool CGoObject::DoLButtonDown(int, QPoint, CGoView*) { return false; }
bool CGoObject::DoLButtonUp(int, QPoint, CGoView*) { return false; }
bool CGoObject::DoLButtonClick(int, QPoint, CGoView*) { return false; }
bool CGoObject::DoLButtonDblClk(int, QPoint, CGoView*) { return false; }
bool CGoObject::DoRButtonDown(int, QPoint, CGoView*) { return false; }
bool CGoObject::DoRButtonUp(int, QPoint, CGoView*) { return false; }
bool CGoObject::DoUncapturedMouseMove(int, QPoint, CGoView*) { return false; }

void CGoObject::DoResize(CGoView*, const GoRect& start, int spot, QPoint handle, int) {
    SetBoundingRect(ResizedRect(start, spot, handle, QSize(1, 1)));
}

GoRect CGoObject::ResizedRect(const GoRect& start, int spot, QPoint handle, QSize least) {
    const bool left = spot == GoSpotTopLeft || spot == GoSpotLeftMiddle || spot == GoSpotBottomLeft;
    const bool right = spot == GoSpotTopRight || spot == GoSpotRightMiddle || spot == GoSpotBottomRight;
    const bool top = spot == GoSpotTopLeft || spot == GoSpotTopMiddle || spot == GoSpotTopRight;
    const bool bottom = spot == GoSpotBottomLeft || spot == GoSpotBottomMiddle || spot == GoSpotBottomRight;
    GoRect rect = start;
    // y grows upwards: the top edge is the larger value.
    if (left) {
        rect.left = std::min(handle.x(), start.right - least.width());
    }
    if (right) {
        rect.right = std::max(handle.x(), start.left + least.width());
    }
    if (top) {
        rect.top = std::max(handle.y(), start.bottom + least.height());
    }
    if (bottom) {
        rect.bottom = std::min(handle.y(), start.top - least.height());
    }
    return rect;
}
