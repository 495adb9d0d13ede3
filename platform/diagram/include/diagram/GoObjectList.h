// GoPosition and GoObjectList: the ordered list of objects that a document or an area holds.
#pragma once

#include <cstddef>

class CGoObject;

// A place in an ordered object list: the object that the next step of a walk returns. A null
// position is the end of the walk.
class GoPosition {
public:
    GoPosition() = default;
    explicit GoPosition(CGoObject* object) : m_object(object) {}

    CGoObject* object() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(GoPosition, GoPosition) = default;

private:
    CGoObject* m_object = nullptr;
};

// The objects of one owner in drawing order, first at the back: a list threaded through the objects
// themselves, so that every insertion, removal and move to an end takes constant time. It keeps the
// items' stacking values in the same order (each object's z between its neighbours', renumbered
// only when the gaps run out). It neither owns nor deletes: its owner does.
class GoObjectList {
public:
    CGoObject* first() const { return m_first; }
    CGoObject* last() const { return m_last; }
    std::size_t count() const { return m_count; }

    void addAtHead(CGoObject* object);
    void addAtTail(CGoObject* object);
    // Inserts after the given member; after null means at the head.
    void insertAfter(CGoObject* after, CGoObject* object);
    void remove(CGoObject* object);

private:
    void link(CGoObject* after, CGoObject* object);
    void placeStacking(CGoObject* object);
    void renumberStacking();

    CGoObject* m_first = nullptr;
    CGoObject* m_last = nullptr;
    std::size_t m_count = 0;
};
