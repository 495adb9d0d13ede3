// CGoView: a window onto a diagram document: scale, coordinates, picking, selection and gestures.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/Qt>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <vector>

#include "diagram/GoCoordinates.h"
#include "diagram/GoObjectList.h"
#include "diagram/GoSelection.h"

class CGoDocument;
class CGoObject;
class CGoPort;
class CGoLink;
class QGraphicsView;
class QMimeData;
class QPainter;
class QPrinter;
class QWidget;

namespace diagram {
class GoCanvas;
}

// Mouse-key flags of a gesture, as the gesture hooks receive them.
enum GoMouseFlag : int {
    GoMouseLeft = 1,
    GoMouseRight = 2,
    GoMouseShift = 4,
    GoMouseControl = 8,
};

// The mouse events that the drag hooks receive, numbered as the designer's code compares them.
enum GoMouseEvent : int {
    GoEventMouseMove = 512,
    GoEventLButtonDown = 513,
    GoEventLButtonUp = 514,
    GoEventRButtonDown = 516,
    GoEventRButtonUp = 517,
};

// What the view is doing between a button press and its release.
enum GoGesture : int {
    GoGestureNone = 0,
    GoGesturePressed = 1,           // a button went down on an object
    GoGestureRubberBand = 2,        // a band (or a lasso) is being drawn from the background
    GoGestureMoving = 3,            // the selection is being dragged
    GoGestureNewLinkFromSource = 5, // a new link is drawn from a source port
    GoGestureNewLinkToTarget = 6,   // a new link is drawn towards a destination port
    GoGestureObjectLeft = 7,        // an object took a left press (its own handling)
    GoGestureObjectRight = 8,       // an object took a right press
    GoGestureRightPressed = 9,      // the right button went down on an object
    GoGestureResizing = 10,         // a selected object is resized by one of its handles
};

// A view of a document. It is not a widget itself, so that a class of the application can be both
// a window of its own framework and a view of the kit: the widget that shows the diagram is
// widget(), a graphics view over the document's scene that hands its mouse and keyboard input to the
// view's virtual gesture operations. Every point the operations take or give is in document
// coordinates (y up), except those named client points: pixels of the widget's viewport.
//
// The gesture operations are the override points: each Do... operation is the kit's own handling,
// which an override calls to keep it. The left button selects (a click selects only the object,
// Shift or Ctrl adds it, a click on the background clears the selection unless Shift or Ctrl is
// held), drags the selection (only draggable objects move) and draws a rubber band from the
// background that selects what lies wholly inside it; from a port that allows it, it draws a new
// link to a valid port. A plain click on an editable text of an object that was already selected
// edits the text in place.
class CGoView {
public:
    explicit CGoView(QWidget* parent = nullptr);
    virtual ~CGoView();
    CGoView(const CGoView&) = delete;
    CGoView& operator=(const CGoView&) = delete;

    // The widget showing the diagram. The view owns it (and deletes it with itself); its Qt parent
    // only shows it. Should the parent be destroyed first, the widget goes with it, and the view
    // may then only be destroyed.
    QWidget* widget() const;
    QGraphicsView& canvas() const;

    // Shows a document, or nothing with null; the selection empties. The view does not own it.
    void SetDocument(CGoDocument* document);
    CGoDocument* GetDocument() const { return m_document; }

    // Scale in percent, from 10 to 200 (a value outside is brought to the nearer end). The point at
    // the centre of the view stays where it is. The factor is taken for the callers that pass one
    // and does not change what is shown.
    virtual void SetScale(int percent, float factor = 1.0f);
    int GetScale() const { return m_scale; }
    // The largest whole scale (10-200) at which the objects' extent, with margin pixels on each
    // side, fits the view; 100 for an empty document.
    int GetScaleToFit(int margin) const;
    // Scales to GetScaleToFit and scrolls the extent into view.
    void SetScaleToFit(int margin);
    // The rectangle that all visible top-level objects cover; all zero for an empty document.
    GoRect GetObjectExtents() const;

    QPoint ClientToDoc(QPoint client) const;
    QPoint DocToClient(QPoint document) const;
    QRect DocToClient(const GoRect& document) const;
    // The part of the document that the view shows now.
    GoRect GetClientRectLP() const;

    CGoSelection* GetSelection() { return &m_selection; }
    const CGoSelection* GetSelection() const { return &m_selection; }
    // The colour (0xRRGGBB) the selection handles are drawn in: their outline, and the fill of the
    // primary one's. The primary selection colour, black, unless the application shows the
    // selection as inactive in another.
    static constexpr unsigned int PrimarySelectionColor = 0x000000;
    void SetSelectionHandleColor(unsigned int rgb);
    unsigned int GetSelectionHandleColor() const { return m_handleColor; }

    // The topmost visible object at the point: children of areas before the area, later objects
    // before earlier ones. With selectableOnly the answer is what a click would select: the object
    // or, when an area grabs its children's selection, that area; objects not selectable are passed
    // over. Null over the background.
    virtual CGoObject* DoPickInDocument(QPoint document, bool selectableOnly);
    // Whether an object that is in no document's list is still one of this view's own (drawn in
    // its scene above the document), so that it may be selected; the kit's views have none.
    virtual bool IsViewObject(const CGoObject*) const { return false; }

    // Whether a text of this view's document is being edited in place (it then has the keyboard).
    bool IsEditingTextControl() const;

    // Scrolls so that the object is wholly in view (as far as the view is large enough).
    void ScrollToObject(const CGoObject* object);
    // Scrolls one step towards a client point near or beyond an edge (within 16 pixels); answers
    // whether it scrolled.
    bool AutoScroll(QPoint client);

    // The bird's-eye view: the whole diagram scaled to fit for a look around; a left click in it
    // (or EndBirdsEyeView) returns to the scale before it, centred on the clicked point.
    void DoBirdsEyeView(bool start, bool centreOnSelection = false);
    void EndBirdsEyeView(bool restoreScale);
    bool IsBirdsEyeView() const { return m_birdsEyeScale != 0; }

    // Selection by a freehand outline instead of a rectangle: one switch for every view of the
    // process, as the user picks the selection style once for all diagrams. UI thread only.
    static bool IsLassoMode();
    static void SetLassoMode(bool lasso);

    // Gesture state (GoGesture), the object under the pointer when the gesture began, the distance
    // from that object's top-left corner to the pressed point, and the mouse-key flags recorded at
    // the press (GoMouseFlag).
    int GetGestureState() const { return m_gesture; }
    void SetGestureState(int state) { m_gesture = state; }
    CGoObject* GetDragObject() const { return m_dragObject; }
    QPoint GetGrabOffset() const { return m_grabOffset; }
    int GetGestureFlags() const { return m_gestureFlags; }
    // Back to no gesture (the drag object forgotten, a new link abandoned), for an override that
    // finishes a gesture in its own way.
    void EndGesture();

    // Output: the whole diagram (its object extents) as an image file, the format from the suffix
    // (png, jpg/jpeg, bmp), at the given scale; false when it cannot be written. Printing lays the
    // extent out over as many pages as it needs at the view's scale, left to right, then down.
    bool ExportImage(const QString& path, int scalePercent = 100);
    int PageCount(QPrinter& printer) const;
    void Print(QPrinter& printer);
    void PrintPreview(QWidget* parent);

    // The cursor an object shows while the pointer rests on it (set from its
    // DoUncapturedMouseMove); it goes once the pointer moves where no object takes the move.
    void SetObjectCursor(Qt::CursorShape shape);

    // Gesture hooks, each with the kit's own handling (flags are GoMouseFlag bits).
    virtual bool DoLButtonDown(int flags, QPoint client, QPoint document);
    virtual bool DoLButtonUp(int flags, QPoint client, QPoint document);
    virtual bool DoLButtonDblClk(int flags, QPoint client, QPoint document);
    virtual bool DoRButtonDown(int flags, QPoint client, QPoint document);
    virtual bool DoRButtonUp(int flags, QPoint client, QPoint document);
    virtual bool DoMouseMove(int flags, QPoint client, QPoint document);
    // A click on the background (nothing selectable under the pointer); the default does nothing.
    virtual void OnClickOnBackground(QPoint document);
    // Adds to the selection, in document order, each visible selectable top-level object whose
    // bounding rectangle lies inside the box (which is normalised first).
    virtual void DoSelectionInBox(const GoRect& box);
    // Every mouse event of a drag of the selection (event: GoMouseEvent): moves the selection so
    // that the drag object's top-left corner keeps its grab offset from the pointer; with flags it
    // scrolls towards a pointer near an edge.
    virtual void DoMoveSelection(QPoint client, QPoint document, int event, int flags);
    // Moves every draggable selected object (and no child whose area is selected too) by offset.
    virtual void MoveSelection(QPoint offset, QPoint document, int event);
    // After the selection was moved by a drag; the default does nothing.
    virtual void GeometryUpdatedSelection();

    // New links between ports: whether a link may go from one port to the other (default: both
    // ports are there, differ and belong to this view's document, the first is a valid source and
    // the second a valid destination); the link made when the user releases on a valid port
    // (default: a new CGoLink between them, added at the tail of the document and stroked); and the
    // start of the gesture on a port (0 when no link may start there).
    virtual bool ValidLink(CGoPort* from, CGoPort* to);
    virtual CGoLink* NewLink(CGoPort* from, CGoPort* to);
    virtual int StartNewLink(CGoPort* port, QPoint document);
    // The ports the new link may reach, marked while it is drawn: those to which a link from the
    // port is valid, or (2) those from which a link to it is.
    void SetValidPorts(CGoPort* from);
    void SetValidPorts2(CGoPort* to);
    // The port the new link started at, and the temporary port and link that follow the pointer;
    // null outside the gesture.
    CGoPort* GetNewLinkStartPort() const { return m_newLinkPort; }
    CGoPort* GetTempPort() const { return m_tempPort; }
    CGoLink* GetTempLink() const { return m_tempLink; }

    // The keyboard while no text is edited in place: key is a Qt::Key, repeat the count of the
    // key's auto-repeats plus one, flags GoMouseFlag's Shift and Ctrl bits. The kit's own handling
    // ends a gesture on Escape; answers whether the key was used.
    virtual bool OnKeyDown(int key, int repeat, int flags);

    // Dropping onto the view, in client points. OnDragEnter decides the drop's effect (Qt's drop
    // actions: 0 none, 1 copy, 2 move, 4 link) and OnDragOver answers it at each move; OnDragScroll
    // scrolls towards an edge while the drag goes on; OnDrop answers whether the data was taken.
    // The defaults take no drops.
    virtual Qt::DropAction OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint client);
    virtual Qt::DropAction OnDragOver(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint client);
    virtual void OnDragLeave();
    virtual Qt::DropAction OnDragScroll(Qt::KeyboardModifiers keys, QPoint client);
    virtual bool OnDrop(const QMimeData& data, Qt::DropAction effect, QPoint client);

    // The tooltip at a client point: its text and the client rectangle it belongs to; the answer is
    // an id of the tip, or -1 for none (the default).
    virtual int OnToolHitTest(QPoint client, QString& text, QRect& area);
    // How long a tooltip stays shown, in milliseconds; 0 or less: the platform's own time.
    void SetToolTipTime(int milliseconds) { m_toolTipTime = milliseconds; }
    int GetToolTipTime() const { return m_toolTipTime; }
    // The widest a tooltip may be, in pixels; 0 or less: no limit. Qt's tooltips have no width of
    // their own, so a longer text is shown as rich text wrapped at this width.
    void SetToolTipMaxWidth(int pixels) { m_toolTipMaxWidth = pixels; }
    int GetToolTipMaxWidth() const { return m_toolTipMaxWidth; }
    // The text as the tooltip shows it: unchanged while every line fits the width, else escaped
    // rich text in a block of exactly the width, its line breaks kept.
    QString FitToolTip(const QString& text) const;

    // Called after the document's objects were drawn in an area, on screen, in an exported image or
    // on paper, with the painter in scene coordinates (y down: diagram::toScene): the override
    // point for drawing above the objects. The default draws nothing.
    virtual void DoDrawViewObjects(QPainter& painter, const GoRect& area);

protected:
    // The temporary link drawn while a new link is being drawn (a plain CGoLink by default); the
    // kit connects it to the start port and the temporary port and adds it to the document.
    virtual CGoLink* NewTempLink();
    // Called when the bird's-eye view ends; the default does nothing.
    virtual void EndBirdsEyeViewHook() {}
    // Draws the document rectangle with its top-left corner at the painter's origin, one unit per
    // painter unit (for the application's own image output).
    void renderArea(QPainter& painter, const GoRect& area);

private:
    friend class diagram::GoCanvas;
    friend class CGoDocument;

    void applyScale(int percent);
    // What a pick answers for a visible object under the point, or null to look further down.
    using PickRule = CGoObject* (CGoView::*)(CGoObject*) const;
    // The topmost visible object under the point that the rule takes: children of areas before the
    // area, later objects before earlier ones.
    CGoObject* pickAmong(GoPosition last, QPoint document, PickRule rule) const;
    CGoObject* anyObject(CGoObject* object) const { return object; }
    CGoObject* selectionTarget(CGoObject* object) const;
    CGoObject* portOnly(CGoObject* object) const;
    void selectDrawnBand(QPoint end);
    void startEditAt(int flags, QPoint document);
    void forgetObject(const CGoObject* object);
    // Offers a mouse event to the object under the document point and then to its areas, until
    // one handles it; answers the one that did, or null.
    CGoObject* offerToObjects(QPoint document, int flags, bool (CGoObject::*handler)(int, QPoint, CGoView*));
    void endGesture();
    void drawForeground(QPainter& painter);
    // The new-link gesture (GoViewLinks.cpp).
    // The topmost port under the point, whatever lies above it: links end on top of their ports.
    CGoPort* pickPort(QPoint document) const;
    bool startLinkAt(QPoint document);
    // The resize gesture: a press on a handle of a selected resizable object starts it.
    bool startResizeAt(QPoint document);
    void followResize(QPoint document, int event);
    void followNewLink(QPoint document);
    void finishNewLink(QPoint document);
    void abandonNewLink();
    void forgetLinkObject(const CGoObject* object);
    void markValidPorts(CGoPort* start, bool fromStart);
    // The frame drawn around a port the new link may reach, a few pixels outside the port.
    GoRect validPortFrame(const CGoPort& port) const;
    void drawValidPorts(QPainter& painter);

    QPointer<diagram::GoCanvas> m_canvas;
    CGoDocument* m_document = nullptr;
    CGoSelection m_selection;
    int m_scale = 100;
    int m_toolTipTime = 0;
    int m_toolTipMaxWidth = 0;
    int m_birdsEyeScale = 0;
    QPoint m_birdsEyeCentre;

    bool m_objectCursor = false;
    int m_gesture = GoGestureNone;
    int m_gestureFlags = 0;
    CGoObject* m_dragObject = nullptr;
    bool m_pressedSelected = false;
    QPoint m_grabOffset;
    QPoint m_pressClient;
    QPoint m_pressDocument;
    QPoint m_pointerDocument;
    std::vector<QPoint> m_lasso;
    int m_resizeSpot = 0;
    GoRect m_resizeStart;
    QPoint m_resizeGrab;  // the handle's spot less the press point

    CGoPort* m_newLinkPort = nullptr;
    CGoPort* m_tempPort = nullptr;
    CGoLink* m_tempLink = nullptr;
    std::vector<CGoPort*> m_validPorts;
    unsigned int m_handleColor = PrimarySelectionColor;
};
