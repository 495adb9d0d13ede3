// CGoArea: an object that holds other objects, in order, and moves them with it.
#pragma once

#include <cstddef>

#include "diagram/GoObject.h"
#include "diagram/GoObjectList.h"

// An object made of child objects, kept in drawing order (the first at the back). The area owns its
// children and deletes them with itself; its children are drawn above it and move with it.
//
// Its bounding rectangle is the union of its children's, visible or not, brought up to date
// whenever a child is added, removed or changes its rectangle (so that it shrinks when a child
// moves back inside); an area without children keeps the rectangle it was last given. Moving an
// area moves its children by the same distance (their own GeometryChange is not called). Setting
// the size of an area that has children changes nothing: its size is theirs.
class CGoArea : public CGoObject {
public:
    CGoArea();
    ~CGoArea() override;

    GoPosition GetFirstChildPos() const { return GoPosition(m_children.first()); }
    GoPosition GetLastChildPos() const { return GoPosition(m_children.last()); }
    // The child at the position, moving the position on to the next child; null at the end.
    CGoObject* GetNextChild(GoPosition& pos) const;
    std::size_t GetNumChildren() const { return m_children.count(); }

    // Adds an object that has no owner yet as a child, keeping its document position, and answers
    // its position; an object that belongs somewhere already, or the area itself or one of its
    // ancestors, is refused (null position). InsertChildAfter with a null position inserts at the
    // head; with a position of an object that is not a child of this area it refuses.
    GoPosition AddChildAtHead(CGoObject* child);
    GoPosition AddChildAtTail(CGoObject* child);
    GoPosition InsertChildAfter(GoPosition pos, CGoObject* child);
    // Takes a child out of the area and gives it to the caller, who then owns it; its document
    // position stays. False when it is not a child of this area.
    bool RemoveChild(CGoObject* child);

    void SetBoundingRect(const GoRect& bounds) override;
    CGoObject* Copy() const override;

protected:
    CGoObject* CreateEmpty() const override;

private:
    friend class CGoObject;
    friend class CGoDocument;

    GoPosition adopt(CGoObject* after, CGoObject* child, bool atHead);
    void childGeometryChanged();

    GoObjectList m_children;
    bool m_fitting = false;
};
