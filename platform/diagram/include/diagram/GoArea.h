// CGoArea: an object that holds other objects, in order, and moves them with it.
#pragma once

#include <cstddef>
#include <vector>

#include "diagram/GoObject.h"
#include "diagram/GoObjectList.h"

// An object made of child objects, kept in drawing order (the first at the back). The area owns its
// children and deletes them with itself; its children are drawn above it and move with it.
//
// Its bounding rectangle is the one it was given, grown whenever needed to cover its children,
// visible or not: when a child is added or changes its rectangle, and when the area is given a
// rectangle too small for them. It never shrinks on its own: a child that moves inside or leaves
// changes nothing until ShrinkToFit is called. An area of no size (a new one) covers nothing of
// its own, so its first child gives it that child's rectangle. A subclass may name a place it
// covers besides its children (KeptPlace), which counts as a child's rectangle would. Setting the rectangle moves the
// children by the distance its top-left corner moves (their own GeometryChange is not called); a
// new size does not scale them. Because it covers them, it tells the scene that its children lie
// inside it (Qt's ItemContainsChildrenInShape), which keeps them out of the scene's index; a text
// of the area being edited lifts that until its edit ends.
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

    // Whether a click on a child selects the area instead (the default) or the child itself.
    bool GetGrabChildSelection() const { return m_grabChildSelection; }
    void SetGrabChildSelection(bool grab) { m_grabChildSelection = grab; }
    // An area is hit where one of its visible children is; its own rectangle between them is not.
    bool PtInObject(QPoint document) const override;

    void SetBoundingRect(const GoRect& bounds) override;
    // For a walk that moves many areas (see AskForPlace): asks for the list of the children a move
    // tells and, called a step or two later once that list has come, for those children's lines.
    void AskForMoverList() const;
    void AskForMovers() const;
    // Called a step after AskForMovers, once the movers' lines have come: asks for what each
    // mover's move reads beyond its own lines (a port's list of links).
    void AskAheadOfMove() const;
    // Its own lines and then, a step at a time, its movers' (a port's, an area's): the parts a
    // subclass knows of itself it asks for in its own override.
    void AskAheadOfDeletion(int step) const override;
    // Makes the rectangle exactly the union of the children's; nothing without children.
    void ShrinkToFit();
    CGoObject* Copy() const override;

protected:
    CGoObject* CreateEmpty() const override;
    void SetDocument(CGoDocument* document) override;
    // Called when a child's rectangle changed (oldBounds is the child's before), after the area has
    // grown to cover it; the default does nothing.
    virtual void GeometryChangeChild(CGoObject* child, const GoRect& oldBounds);
    // A place (document coordinates) the area covers as if a child stood there, for a part made only
    // when first shown; a rectangle of no size (the default) is none. Asked whenever the area fits
    // itself to its children; after it changes, CoverKeptPlace grows the area to cover it.
    virtual GoRect KeptPlace() const;
    void CoverKeptPlace() { coverChildren(); }

private:
    friend class CGoObject;
    friend class CGoDocument;

    GoPosition adopt(CGoObject* after, CGoObject* child, bool atHead);
    void childGeometryChanged(CGoObject* child, const GoRect& oldBounds);
    GoRect coveringChildren(GoRect rect) const;
    void placeAround(const GoRect& rect);
    void tellChildrenMoved(QPoint by);
    void coverChildren();
    void listMovers();
    void forgetMover(const CGoObject* child);

    GoObjectList m_children;
    // The children that hear the area's moves (those that asked to, and areas), listed in the
    // children's order whenever one is added: a move tells them without touching the others.
    std::vector<CGoObject*> m_movers;
    bool m_fitting = false;
    bool m_grabChildSelection = true;
};
