// CGoDocument: the ordered top-level objects, their walks and moves, and the scene they live on.
#include "diagram/GoDocument.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include <QtCore/QMetaObject>
#include <QtCore/QRectF>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>

#include "diagram/GoArea.h"
#include "diagram/GoLink.h"
#include "diagram/GoObject.h"
#include "diagram/GoView.h"
#include "GoMemoryLines.h"

namespace {

// The item and those below it that the scene's index holds: the children of an item that contains
// its children (an area) are kept out of it.
std::size_t indexedItems(const QGraphicsItem& item) {
    std::size_t count = 1;
    if ((item.flags() & QGraphicsItem::ItemContainsChildrenInShape) == 0) {
        for (const QGraphicsItem* child : item.childItems()) {
            count += indexedItems(*child);
        }
    }
    return count;
}

// About four items to a cell of the index, and never fewer than 32 cells. Qt's own guess, made once
// when the scene is first indexed, counts every item of the scene (the children kept out of the
// index too) and aims at one item a cell. A diagram's items span several such cells, and every move
// takes an item out of each cell it covers, so that the finer index costs an undo that moves every
// node more than it saves a look-up.
int indexDepthFor(std::size_t items) {
    // The levels that give each item a cell of its own: 2^levels >= items.
    const int levels = items > 1 ? static_cast<int>(std::bit_width(items - 1)) : 0;
    return std::max(5, levels - 2);
}

}  // namespace

CGoDocument::CGoDocument() {
    m_scene.setBackgroundBrush(m_paperColor);
    m_scene.setSceneRect(QRectF(0, 0, 0, 0));  // not Qt's default, which grows with the items
}

// The objects leave the document before the scene deletes their items; the views that still show
// the document are left showing nothing.
CGoDocument::~CGoDocument() {
    TearDown();
    while (!m_views.empty()) {
        m_views.back()->SetDocument(nullptr);
    }
}

void CGoDocument::attachView(CGoView* view) { m_views.push_back(view); }

void CGoDocument::detachView(CGoView* view) { m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end()); }

GoRect CGoDocument::GetObjectExtents() const {
    if (!m_extentsKnown) {
        m_extentsKnown = true;
        m_anyShown = false;
        for (GoPosition pos = GetFirstObjectPos(); pos;) {
            const CGoObject* object = GetNextObjectAtTop(pos);
            if (object->IsVisible()) {
                extentsGain(object->GetBoundingRect());
            }
        }
    }
    return m_anyShown ? m_extents : GoRect();
}

// A rectangle strictly inside the extents set none of their edges: the others still cover them.
// Extents not known stay so until asked for.
void CGoDocument::extentsLose(const GoRect& before) const {
    if (!m_extentsKnown) {
        return;
    }
    const bool inside = before.left > m_extents.left && before.right < m_extents.right &&
                        before.top < m_extents.top && before.bottom > m_extents.bottom;
    if (!inside) {
        m_extentsKnown = false;
    }
}

void CGoDocument::extentsGain(const GoRect& after) const {
    if (!m_extentsKnown) {
        return;
    }
    if (!m_anyShown) {
        m_extents = after;
        m_anyShown = true;
        return;
    }
    m_extents = GoRect{std::min(m_extents.left, after.left), std::max(m_extents.top, after.top),
                       std::max(m_extents.right, after.right), std::min(m_extents.bottom, after.bottom)};
}

void CGoDocument::objectLeaving(const CGoObject* object) {
    for (CGoView* view : m_views) {
        view->forgetObject(object);
    }
}

CGoObject* CGoDocument::GetNextObject(GoPosition& pos) const {
    CGoObject* object = pos.object();
    if (object == nullptr) {
        return nullptr;
    }
    CGoObject* next = nullptr;
    if (object->IsArea()) {
        next = static_cast<CGoArea*>(object)->m_children.first();
    }
    for (CGoObject* o = object; next == nullptr && o != nullptr; o = o->m_parent) {
        next = o->m_next;
    }
    pos = GoPosition(next);
    return object;
}

CGoObject* CGoDocument::GetNextObjectAtTop(GoPosition& pos) const {
    CGoObject* object = pos.object();
    pos = GoPosition(object != nullptr ? object->m_next : nullptr);
    return object;
}

CGoObject* CGoDocument::GetPrevObjectAtTop(GoPosition& pos) const {
    CGoObject* object = pos.object();
    pos = GoPosition(object != nullptr ? object->m_prev : nullptr);
    return object;
}

GoPosition CGoDocument::AddObjectAtHead(CGoObject* object) { return adopt(nullptr, object); }

GoPosition CGoDocument::AddObjectAtTail(CGoObject* object) { return adopt(m_objects.last(), object); }

GoPosition CGoDocument::InsertObjectAfter(GoPosition pos, CGoObject* object) {
    if (pos && (!owns(pos.object()) || pos.object()->m_parent != nullptr)) {
        return GoPosition();
    }
    return adopt(pos.object(), object);
}

GoPosition CGoDocument::adopt(CGoObject* after, CGoObject* object) {
    if (object == nullptr || object->m_document != nullptr || object->m_parent != nullptr) {
        return GoPosition();
    }
    m_objects.insertAfter(after, object);
    m_scene.addItem(object);  // its children come with it
    object->setOwner(this, nullptr);
    if (object->IsVisible()) {
        extentsGain(object->GetBoundingRect());
    }
    return GoPosition(object);
}

bool CGoDocument::owns(const CGoObject* object) const { return object != nullptr && object->m_document == this; }

bool CGoDocument::RemoveObject(CGoObject* object) {
    if (!owns(object)) {
        return false;
    }
    if (object->m_parent != nullptr) {
        return object->m_parent->RemoveChild(object);
    }
    if (object->IsVisible()) {
        extentsLose(object->GetBoundingRect());
    }
    m_objects.remove(object);
    m_scene.removeItem(object);
    object->setOwner(nullptr, nullptr);
    return true;
}

void CGoDocument::DeleteObject(CGoObject* object) {
    if (RemoveObject(object)) {
        delete object;
    }
}

void CGoDocument::DeleteContents() { deleteAll(); }

// Every item leaves the scene one by one, and the scene looks each up in its lists of items not yet
// polished or not yet indexed: a window closed before the event loop ran (never shown or painted)
// would pay for each item the length of those lists. Polishing and indexing them first, as the event
// loop would have done, keeps the close linear.
void CGoDocument::deleteAll() {
    if (m_objects.first() != nullptr) {
        QMetaObject::invokeMethod(&m_scene, "_q_polishItems", Qt::DirectConnection);
        m_scene.items(QRectF(0, 0, 1, 1));  // builds the index of what is still unindexed
    }
    while (CGoObject* object = m_objects.first()) {
        DeleteObject(object);
    }
}

// The scene goes with the document, so every item on it goes too, and the scene lets them go all
// at once: it forgets its index in one step and deletes its top-level items first to last. Taken
// out one by one in this document's order instead, each would be looked for in the scene's list of
// top-level items, which holds them in the order they were added (or by stacking once painted): a
// search and a shift of that list for each, the cost of the close growing with the square of the
// diagram. Each object leaves this document as its item is deleted (its views forget it, its
// destructor runs while it is still in the cache), not in a walk of its own before: in a large
// diagram that walk read every item once more, from memory. A port that goes lets go of its links
// rather than deleting them out of the middle of the scene's list: the scene deletes them in their
// turn.
void CGoDocument::TearDown() {
    if (m_objects.first() != nullptr) {
        // The scene looks each item it deletes up in its list of items not yet polished (a window
        // closed before the event loop ran): polished first, as the event loop would have done.
        QMetaObject::invokeMethod(&m_scene, "_q_polishItems", Qt::DirectConnection);
    }
    // Nothing is left to keep the extents of.
    m_extentsKnown = false;
    m_tearingDown = true;
    m_scene.clear();
    m_tearingDown = false;
    countChange();  // its objects left it from their destructors, which count nothing
    // An object that was on no scene stays for its owner, outside the document.
    while (CGoObject* object = m_objects.first()) {
        leave(object);
    }
    m_extentsKnown = true;
    m_anyShown = false;
}

// The scene deletes its top-level items from the front of its list, which holds them in the order
// they were added or, once sorted for a paint, by stacking from the top: this document's order or
// its reverse, told by which end of the list goes. Walked from the one going, each object ahead is
// still in the list (an object leaves it as it is deleted) and its link to the next was asked for
// a step earlier; an order of neither kind asks for nothing.
void CGoDocument::askAheadOfTearDown(const CGoObject* going) const {
    const bool forward = going == m_objects.first();
    if (!forward && going != m_objects.last()) {
        return;
    }
    const CGoObject* ahead[CGoObject::kDeletionSteps + 1] = {};
    const CGoObject* at = going;
    for (const CGoObject*& next : ahead) {
        at = at == nullptr ? nullptr : forward ? at->m_next : at->m_prev;
        next = at;
    }
    // ahead[0] is deleted next and takes the last step; the farthest has only its first line.
    if (const CGoObject* farthest = ahead[CGoObject::kDeletionSteps]) {
        // The allocator's header before it and the link to the next, the last word of the
        // object's own data.
        __builtin_prefetch(diagram_memory::blockHeaderOf(farthest));
        __builtin_prefetch(reinterpret_cast<const char*>(farthest) + sizeof(CGoObject) - 1);
    }
    for (int step = 0; step < CGoObject::kDeletionSteps; ++step) {
        if (const CGoObject* object = ahead[CGoObject::kDeletionSteps - 1 - step]) {
            object->AskAheadOfDeletion(step);
        }
    }
}

// A top-level object leaves the document but stays on the scene, for the scene to delete.
void CGoDocument::leave(CGoObject* object) {
    m_objects.remove(object);
    object->setOwner(nullptr, nullptr);
}

GoObjectList& CGoDocument::listOf(CGoObject* object) {
    return object->m_parent != nullptr ? object->m_parent->m_children : m_objects;
}

void CGoDocument::BringObjectToFront(CGoObject* object) {
    if (owns(object) && listOf(object).last() != object) {
        listOf(object).remove(object);
        listOf(object).addAtTail(object);
        countChange();
    }
}

void CGoDocument::SendObjectToBack(CGoObject* object) {
    if (owns(object) && listOf(object).first() != object) {
        listOf(object).remove(object);
        listOf(object).addAtHead(object);
        countChange();
    }
}

bool CGoDocument::MoveObjectAfter(GoPosition pos, CGoObject* object) {
    if (!owns(object) || object->m_parent != nullptr || pos.object() == object ||
        (pos && (!owns(pos.object()) || pos.object()->m_parent != nullptr))) {
        return false;
    }
    m_objects.remove(object);
    m_objects.insertAfter(pos.object(), object);
    countChange();
    return true;
}

void CGoDocument::FitSceneIndex() {
    if (m_scene.itemIndexMethod() != QGraphicsScene::BspTreeIndex) {
        return;
    }
    std::size_t items = 0;
    for (GoPosition pos = GetFirstObjectPos(); pos;) {
        items += indexedItems(*GetNextObjectAtTop(pos));
    }
    const int depth = indexDepthFor(items);
    if (m_scene.bspTreeDepth() != depth) {
        m_scene.setBspTreeDepth(depth);  // the items are indexed again when the scene is next asked
    }
}

void CGoDocument::SetPaperColor(const QColor& color) {
    m_paperColor = color;
    m_scene.setBackgroundBrush(color);
}

void CGoDocument::SetDocumentSize(QSize size) {
    m_documentSize = size.expandedTo(m_minimumSize);
    m_scene.setSceneRect(QRectF(diagram::toScene(QPoint(0, 0)), QSizeF(m_documentSize)));
}

void CGoDocument::SetMinimumSize(QSize size) {
    m_minimumSize = size;
    if (m_documentSize.width() < size.width() || m_documentSize.height() < size.height()) {
        SetDocumentSize(m_documentSize);
    }
}
