// CGoDocument: the objects of one diagram, in order, on one graphics scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtWidgets/QGraphicsScene>

#include "diagram/GoCoordinates.h"
#include "diagram/GoObjectList.h"

class CGoObject;
class CGoView;

// The document of a diagram: its top-level objects in drawing order (the first at the back, the
// last on top) and the one graphics scene that every view of it shows. The document owns its
// top-level objects and, through its areas, every object below them; DeleteContents and the
// document's destruction delete them. Used on the UI thread only.
//
// It is no QObject, so that a program's document class can be both a document of its own framework
// (a QObject) and a diagram document.
//
// The walks follow the MFC habit of a position handed in and moved on:
//     for (GoPosition pos = doc.GetFirstObjectPos(); pos;) { CGoObject* obj = doc.GetNextObject(pos); ... }
class CGoDocument {
public:
    CGoDocument();
    virtual ~CGoDocument();
    CGoDocument(const CGoDocument&) = delete;
    CGoDocument& operator=(const CGoDocument&) = delete;

    // The position of the first (bottom-most) and last (topmost) top-level object; null when empty.
    GoPosition GetFirstObjectPos() const { return GoPosition(m_objects.first()); }
    GoPosition GetLastObjectPos() const { return GoPosition(m_objects.last()); }
    // The object at the position, moving the position on through every object of the document:
    // an area is followed by its children (depth first, each list in order) before its next
    // sibling. Null at the end.
    CGoObject* GetNextObject(GoPosition& pos) const;
    // The object at the position, moving the position on to the object's next sibling (the next
    // top-level object, for a top-level one): the children of areas are skipped. Null at the end.
    CGoObject* GetNextObjectAtTop(GoPosition& pos) const;
    // The object at the position, moving the position back to its previous sibling.
    CGoObject* GetPrevObjectAtTop(GoPosition& pos) const;
    std::size_t GetNumObjects() const { return m_objects.count(); }
    // A number that moves on with every change of what the document holds and in which order: an
    // object added to it or to one of its areas, taken out or moved within its list, and a link
    // connected, let go or moved within a port's list of links. Places and sizes do not move it. A
    // caller that put the objects in an order of its own knows, while the number stands, that they
    // are still in it.
    std::uint64_t GetChangeCount() const { return m_changes; }

    // Adds an object that has no owner yet as a top-level object and answers its position. An
    // object that already belongs to a document or an area is refused (null position, nothing
    // changes). InsertObjectAfter with a null position inserts at the head; with a position of
    // an object that is not top-level in this document it refuses as well.
    GoPosition AddObjectAtHead(CGoObject* object);
    GoPosition AddObjectAtTail(CGoObject* object);
    GoPosition InsertObjectAfter(GoPosition pos, CGoObject* object);

    // Takes an object of this document (top-level or a child of one of its areas) out of it and
    // out of the scene, and gives it to the caller, who then owns it; false when it is not here.
    bool RemoveObject(CGoObject* object);
    // Removes the object and deletes it with its children; an object not in this document is left
    // alone.
    void DeleteObject(CGoObject* object);
    // Deletes every object.
    virtual void DeleteContents();

    // Moves the object to the top or the bottom of its own list: the document's for a top-level
    // object, its area's for a child, which stays within its area.
    void BringObjectToFront(CGoObject* object);
    void SendObjectToBack(CGoObject* object);
    // Moves a top-level object of this document to just after another one (to the head for a null
    // position) without taking it out of the document, so that its links stay; false, and nothing
    // moves, when either is no top-level object here or they are the same.
    bool MoveObjectAfter(GoPosition pos, CGoObject* object);

    // Lays the top-level objects out in layers along their links. Taken are the visible top-level
    // objects that are not strokes and not excluded (SetNoLayout); a link between ports of two of
    // them (or of their areas) is an edge from the one to the other. An object's layer is one past
    // the furthest of the objects that link into it (objects without such links: the first layer),
    // edges that would close a cycle counting for nothing; within a layer the objects are ordered
    // by document order and then by `sweeps` passes that move each to the mean place of its
    // neighbours, which uncrosses links. Direction 0 runs the layers from left to right, each a
    // column whose objects' top-left corners stand rowSpacing apart downwards, the columns
    // layerSpacing apart; direction 1 runs them from top to bottom, rows of objects rowSpacing apart
    // to the right, layerSpacing apart downwards (any other direction counts as 0). The first
    // object of the first layer has its top-left corner at (originX + margin, originY - margin).
    // No options are defined: the argument is taken for the callers that pass it. Links follow
    // their ports.
    void LayoutDiagram(int direction, int rowSpacing, int layerSpacing, int margin, int sweeps, int options,
                       int originX, int originY);

    // The logical units of one inch of paper at a scale of 100 percent; documents size themselves
    // in it.
    int GetUnitSize() const { return 100; }
    // The paper that views scroll over: from the origin to the right and downwards, so that it
    // covers the document rectangle (0, 0) to (width, -height). It is never smaller than the
    // minimum size in either direction, and it does not grow by itself when an object lies
    // outside it. Both sizes are 0 x 0 in a new document.
    QSize GetDocumentSize() const { return m_documentSize; }
    void SetDocumentSize(QSize size);
    QSize GetMinimumSize() const { return m_minimumSize; }
    // A document smaller than the new minimum grows to it.
    void SetMinimumSize(QSize size);
    GoRect GetDocumentRect() const { return GoRect::fromTopLeft(QPoint(0, 0), m_documentSize); }

    QColor GetPaperColor() const { return m_paperColor; }
    void SetPaperColor(const QColor& color);

    // The views that show the document, in the order they began to; null or empty without one.
    CGoView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    const std::vector<CGoView*>& GetViews() const { return m_views; }

    // Fits the depth of the scene's index to the items it holds now; called after a whole diagram
    // is drawn. Nothing changes while the depth fits.
    void FitSceneIndex();

    // The rectangle that all visible top-level objects cover; all zero without one. The toolbar
    // asks for it on every idle pass: it is kept as the objects change, grown in place, and
    // measured again over every object only after one that stood on its edge moved, shrank, hid or
    // left.
    GoRect GetObjectExtents() const;

    // The scene that the views show; its items are the objects, y pointing down (GoCoordinates.h).
    QGraphicsScene& scene() { return m_scene; }
    const QGraphicsScene& scene() const { return m_scene; }

protected:
    // Deletes every object and every other item of the scene at once, for a document about to go
    // (its destructor calls it; a derived document's destructor may call it sooner). The document
    // stays usable, empty.
    void TearDown();

private:
    friend class CGoArea;
    friend class CGoObject;
    friend class CGoPort;
    friend class CGoView;

    void countChange() { ++m_changes; }

    void attachView(CGoView* view);
    void detachView(CGoView* view);
    // An object leaves the document (removed or deleted): no view may keep it.
    void objectLeaving(const CGoObject* object);
    // A visible top-level object's rectangle left the extents (before) or joined them (after).
    void extentsLose(const GoRect& before) const;
    void extentsGain(const GoRect& after) const;

    bool owns(const CGoObject* object) const;
    // The list that holds the object: the document's or its area's.
    GoObjectList& listOf(CGoObject* object);
    GoPosition adopt(CGoObject* after, CGoObject* object);
    void deleteAll();
    void leave(CGoObject* object);
    // Called as each top-level object goes in TearDown: asks for the lines of the objects the scene
    // deletes next (see CGoObject::AskAheadOfDeletion).
    void askAheadOfTearDown(const CGoObject* going) const;

    GoObjectList m_objects;
    std::uint64_t m_changes = 0;
    std::vector<CGoView*> m_views;
    QGraphicsScene m_scene;
    QColor m_paperColor = Qt::white;
    QSize m_documentSize{0, 0};
    QSize m_minimumSize{0, 0};
    // The extents while known (m_extentsKnown); m_anyShown is false while no object is visible.
    mutable GoRect m_extents;
    mutable bool m_extentsKnown = true;
    mutable bool m_anyShown = false;
    // While TearDown deletes the scene's items: a port that goes lets go of its links, which the
    // scene deletes in their turn, rather than deleting them.
    bool m_tearingDown = false;
};
