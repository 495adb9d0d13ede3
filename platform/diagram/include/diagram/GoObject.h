// CGoObject: one object of a diagram (bounds, spots, flags, place in its document or area).
#pragma once

#include <cstdint>

#include <QtCore/QPoint>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtWidgets/QGraphicsItem>

#include "diagram/GoCoordinates.h"

class CGoArea;
class CGoDocument;
class CGoSelection;
class CGoView;

// The spots of an object's bounding rectangle, numbered clockwise from the top-left corner around
// the centre 0.
enum GoSpot : int {
    GoSpotCenter = 0,
    GoSpotTopLeft = 1,
    GoSpotTopMiddle = 2,
    GoSpotTopRight = 3,
    GoSpotRightMiddle = 4,
    GoSpotBottomRight = 5,
    GoSpotBottomMiddle = 6,
    GoSpotBottomLeft = 7,
    GoSpotLeftMiddle = 8,
};

// One object of a diagram. It is a graphics item of its document's scene; its bounds, location and
// spots are in document coordinates (GoCoordinates.h). An object belongs to at most one owner at a
// time: its document, when it is a top-level object, or its area. The owner deletes it; removing it
// from its owner gives it back to the caller. Used on the UI thread only.
//
// Where an object stands among its siblings is the order of its owner's list: the first is drawn
// first (at the back), the last on top. The items' stacking in the scene follows that order.
class CGoObject : public QGraphicsItem {
public:
    CGoObject();
    explicit CGoObject(const GoRect& bounds);
    // An object deleted while it belongs to a document or an area leaves its owner's list first
    // (its area does not shrink for it).
    ~CGoObject() override;

    CGoObject(const CGoObject&) = delete;
    CGoObject& operator=(const CGoObject&) = delete;

    // The bounding rectangle, document coordinates. Setting it moves and sizes the object; an
    // object whose rectangle changed tells its area and then runs GeometryChange.
    GoRect GetBoundingRect() const;
    virtual void SetBoundingRect(const GoRect& bounds);

    QPoint GetTopLeft() const { return GetBoundingRect().topLeft(); }
    QSize GetSize() const { return m_size; }
    int GetWidth() const { return m_size.width(); }
    int GetHeight() const { return m_size.height(); }
    // The location is the top-left corner: setting it moves the object without resizing it.
    QPoint GetLocation() const { return GetTopLeft(); }
    void SetLocation(QPoint topLeft);
    void SetLocation(int x, int y) { SetLocation(QPoint(x, y)); }
    // The location at (x + dx, y + dy).
    void SetLocationOffset(QPoint point, int dx, int dy) { SetLocation(point.x() + dx, point.y() + dy); }
    void SetSize(QSize size);

    // The point of a spot of the bounding rectangle (GoSpot). Middles are taken with integer halves
    // (truncated) of the width and height; a number outside 0-8 counts as the centre.
    QPoint GetSpotLocation(int spot) const;
    // The same spot of any rectangle.
    static QPoint SpotOf(const GoRect& rect, int spot);
    // The rectangle moved by the distance.
    static GoRect MovedBy(const GoRect& rect, QPoint by);
    // Moves the object, without resizing it, so that its spot lies at the point, at the point plus
    // an offset, or at another object's spot (plus an offset).
    void SetSpotLocation(int spot, QPoint point);
    void SetSpotLocation(int spot, int x, int y) { SetSpotLocation(spot, QPoint(x, y)); }
    void SetSpotLocation(int spot, const CGoObject& other, int otherSpot);
    void SetSpotLocationOffset(int spot, int x, int y, int dx, int dy);
    void SetSpotLocationOffset(int spot, const CGoObject& other, int otherSpot, int dx, int dy);

    // For a walk that reads or sets the places of many objects in turn: asks for the lines of the
    // object's scene item that its place is read from, a few objects before the walk reaches it, so
    // that the misses of the objects ahead overlap instead of following one another. It changes
    // nothing.
    void AskForPlace() const;

    // For a walk that deletes many objects in turn (a closing document's, see CGoDocument): asks,
    // a few objects before the walk reaches this one, for the lines its deletion will read, in steps
    // one object apart, each reading only what the step before asked for. Step 0 comes once the
    // object's first line has been asked for: its own lines and its item's data (the default); step
    // 1, the first lines of its parts, read from its own; step 2, its parts' own lines and data (their
    // step 0); step 3, what their deletion reads beyond (their step 1). The default asks for nothing
    // after step 0. It changes nothing.
    static constexpr int kDeletionSteps = 4;
    virtual void AskAheadOfDeletion(int step) const;

    bool IsVisible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    bool IsSelectable() const { return m_selectable; }
    void SetSelectable(bool selectable) { m_selectable = selectable; }
    bool IsResizable() const { return m_resizable; }
    void SetResizable(bool resizable) { m_resizable = resizable; }
    bool IsDraggable() const { return m_draggable; }
    void SetDraggable(bool draggable) { m_draggable = draggable; }

    // Whether the document's automatic layout leaves the object where it is.
    bool GetNoLayout() const { return m_noLayout; }
    void SetNoLayout(bool noLayout) { m_noLayout = noLayout; }

    // Asks for the object to be drawn again at the next paint; false withdraws nothing already asked.
    virtual void SetUpdateNeeded(bool needed);

    // The area that holds the object, null for a top-level object or one without an owner.
    CGoArea* GetParent() const { return m_parent; }
    // The document that holds the object or its topmost area; null before it is added to one.
    CGoDocument* GetDocument() const { return m_document; }
    // The object's top-level ancestor (the object itself when it is top-level).
    CGoObject* GetTopLevelObject();

    // The first view of the object's document; null when the object or its document has none.
    CGoView* GetView() const;

    bool IsArea() const { return m_isArea; }

    // Whether a document point is on the object: within its bounding rectangle, edges included.
    virtual bool PtInObject(QPoint document) const;

    // Told after a view's selection took the object in or let it go; the defaults do nothing.
    virtual void GainedSelection(CGoSelection* selection);
    virtual void LostSelection(CGoSelection* selection);

    // The object's own mouse handling (flags are GoMouseFlag bits, the point in document
    // coordinates). The view offers each press, click, release, double click and button-less move
    // to the visible object under the pointer, selectable or not, and then to the areas that hold
    // it, until one answers true (handled); a release goes to the object that took the press. A
    // click is a press and release on an object without a drag between. The defaults take nothing.
    virtual bool DoLButtonDown(int flags, QPoint document, CGoView* view);
    virtual bool DoLButtonUp(int flags, QPoint document, CGoView* view);
    virtual bool DoLButtonClick(int flags, QPoint document, CGoView* view);
    virtual bool DoLButtonDblClk(int flags, QPoint document, CGoView* view);
    virtual bool DoRButtonDown(int flags, QPoint document, CGoView* view);
    virtual bool DoRButtonUp(int flags, QPoint document, CGoView* view);
    virtual bool DoUncapturedMouseMove(int flags, QPoint document, CGoView* view);

    // Resizing by one of its selection handles (the view's gesture, for a resizable object): at the
    // press (GoEventLButtonDown, the handle where it is) and at each mouse event of the drag
    // (GoEventMouseMove, then GoEventLButtonUp) the rectangle at the start, the handle's spot and
    // where the handle is dragged to. The default takes ResizedRect's answer
    // as its bounding rectangle, at least one unit each way.
    virtual void DoResize(CGoView* view, const GoRect& start, int spot, QPoint handle, int event);
    // The rectangle with the edges the spot moves (a corner two, a middle one) taken to the handle
    // point, no smaller than the least size: a moved edge stops where the size would fall below it,
    // and the others stay.
    static GoRect ResizedRect(const GoRect& start, int spot, QPoint handle, QSize least);

    // A new object of the same class with the same rectangle and flags, and for an area copies of
    // its children in their order; it belongs to no document or area until the caller adds it. A
    // class with members of its own overrides Copy: it calls its base's Copy, which makes an object
    // of its class through CreateEmpty, and copies its own members onto the result. A class whose
    // copy would come out as another class (CreateEmpty not overridden) throws std::logic_error.
    virtual CGoObject* Copy() const;

    // QGraphicsItem: the item's own rectangle in scene orientation; a plain object draws nothing.
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // A number that moves on, in every document and outside any, whenever an object is added to or
    // taken out of a document or an area, a link's end comes to a port or leaves it, or a port's
    // list of links changes. Places, sizes and the order of a document's or an area's objects do
    // not move it; destroying an object moves it through its links. While it stands, every port
    // lists the links it listed, in that order, each link has the ends it had, and every object
    // that was not destroyed has the parent it had.
    static std::uint64_t GetStructureChangeCount();

protected:
    // Called wherever one of the changes above is made.
    static void countStructureChange();
    // For an override of AskAheadOfDeletion, a part's steps one step behind the object's own: at
    // step 1 the part's first lines (read from the object's), then the part's own steps 0 and 1.
    static void askAheadOfPartDeletion(const CGoObject* part, int step);
    // A new, empty object of the same class as this one: every class that may be copied overrides
    // it (`return new MyClass;`).
    virtual CGoObject* CreateEmpty() const;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    // Called when the object joins a document (directly or through its area) or leaves it (null),
    // after the object is in its new place; an area passes the document on to its children. The
    // base tells the views of the document it leaves, which forget the object. An override calls
    // the base first.
    virtual void SetDocument(CGoDocument* document);

    // Called after the bounding rectangle changed, with the one before; the default does nothing.
    virtual void GeometryChange(const GoRect& oldBounds);

    // Sets the rectangle without telling the area (the area's own fitting to its children).
    void setBoundsQuietly(const GoRect& bounds);
    explicit CGoObject(bool isArea);
    // Called from the constructor of a class that overrides movedWithArea: an area tells only such
    // children, and the areas among its children, that it moved.
    void HearMovesWithArea() { m_hearsMoves = true; }

private:
    friend class CGoArea;
    friend class CGoDocument;
    friend class GoObjectList;

    void setOwner(CGoDocument* document, CGoArea* parent);
    // The item's scene position, from its own and its parents' positions.
    static QPointF scenePositionOf(const QGraphicsItem& item);
    // A visible top-level object of a document: its rectangle counts in the document's extents.
    bool coversExtents() const;
    // Called on each object inside an area (at any depth) that hears moves (HearMovesWithArea) after
    // the area moved by the distance given, taking it along without a SetBoundingRect of its own; the
    // default does nothing. (Qt's own notice of such moves walks every watching item of the scene for
    // each move, which costs a large diagram dearly.)
    virtual void movedWithArea(QPoint by);
    // Called on each such object just before its area tells them all of a move, for the lines its
    // movedWithArea reads beyond the object's own (asked for earlier, see CGoArea::AskForMovers);
    // the default asks for nothing. It changes nothing.
    virtual void askAheadOfMoveWithArea() const;
    // Called at the end of every setBoundsQuietly with the rectangle the object now has, before anyone
    // is told; the default does nothing.
    virtual void boundsSet(const GoRect& bounds);
    // Tells the area and then the object itself that the rectangle changed from old.
    void afterBoundsChange(const GoRect& old);

    QSize m_size{0, 0};
    bool m_selectable = true;
    bool m_resizable = true;
    bool m_draggable = true;
    bool m_noLayout = false;
    bool m_isArea = false;
    bool m_hearsMoves = false;
    CGoArea* m_parent = nullptr;
    CGoDocument* m_document = nullptr;
    // The neighbours in the owner's list (GoObjectList).
    CGoObject* m_prev = nullptr;
    CGoObject* m_next = nullptr;
};
