// GoObjectList: the intrusive ordered list of a document's or an area's objects and their stacking.
#include "diagram/GoObjectList.h"

#include "diagram/GoObject.h"

void GoObjectList::addAtHead(CGoObject* object) { link(nullptr, object); }

void GoObjectList::addAtTail(CGoObject* object) { link(m_last, object); }

void GoObjectList::insertAfter(CGoObject* after, CGoObject* object) { link(after, object); }

void GoObjectList::link(CGoObject* after, CGoObject* object) {
    CGoObject* before = after != nullptr ? after->m_next : m_first;
    object->m_prev = after;
    object->m_next = before;
    (after != nullptr ? after->m_next : m_first) = object;
    (before != nullptr ? before->m_prev : m_last) = object;
    ++m_count;
    placeStacking(object);
}

void GoObjectList::remove(CGoObject* object) {
    (object->m_prev != nullptr ? object->m_prev->m_next : m_first) = object->m_next;
    (object->m_next != nullptr ? object->m_next->m_prev : m_last) = object->m_prev;
    object->m_prev = nullptr;
    object->m_next = nullptr;
    --m_count;
}

// Qt stacks sibling items by z, and among equal z by insertion, which cannot express an insertion in
// the middle; each object therefore takes a z between its neighbours'.
void GoObjectList::placeStacking(CGoObject* object) {
    const CGoObject* prev = object->m_prev;
    const CGoObject* next = object->m_next;
    if (prev == nullptr && next == nullptr) {
        object->setZValue(0);
    } else if (next == nullptr) {
        object->setZValue(prev->zValue() + 1);
    } else if (prev == nullptr) {
        object->setZValue(next->zValue() - 1);
    } else {
        const qreal middle = prev->zValue() + (next->zValue() - prev->zValue()) / 2;
        if (middle <= prev->zValue() || middle >= next->zValue()) {
            renumberStacking();
            return;
        }
        object->setZValue(middle);
    }
}

void GoObjectList::renumberStacking() {
    qreal z = 0;
    for (CGoObject* o = m_first; o != nullptr; o = o->m_next) {
        o->setZValue(z);
        z += 1;
    }
}
