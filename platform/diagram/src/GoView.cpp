// CGoView: scale, coordinates, picking and the gestures of the left button.
#include "diagram/GoView.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QColor>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include "GoCanvas.h"
#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoObject.h"
#include "diagram/GoText.h"

namespace {

// Percent limits, applied by both applyScale and GetScaleToFit.
constexpr int kMinScale = 10;
constexpr int kMaxScale = 200;
// The selection style of every view (see IsLassoMode).
bool g_lassoMode = false;
// Pixels from an edge within which a dragging pointer scrolls the view, and the step it scrolls.
constexpr int kAutoScrollMargin = 16;
constexpr int kAutoScrollStep = 16;
// Side of a selection handle in pixels, whatever the scale.
constexpr int kHandlePixels = 6;

// Document y grows upwards, so the top of the result is the larger y. Corners (10, 5) and (2, 20)
// give left 2, top 20, right 10, bottom 5.
GoRect normalised(const GoRect& box) {
    return GoRect{std::min(box.left, box.right), std::max(box.top, box.bottom), std::max(box.left, box.right),
                  std::min(box.top, box.bottom)};
}

// Edges that coincide count as inside. Both rectangles must already have top >= bottom and left <=
// right; DoSelectionInBox normalises its band for this.
bool inside(const GoRect& inner, const GoRect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top <= outer.top &&
           inner.bottom >= outer.bottom;
}

// Only the corner is converted and the size is carried over as it is, so this relies on document
// and scene units having the same length.
QRectF sceneRectOf(const GoRect& rect) {
    return QRectF(diagram::toScene(rect.topLeft()), QSizeF(rect.width(), rect.height()));
}

// Looks at the areas above the object but not at the object itself. MoveSelection uses it to leave
// out children that travel with a selected area.
bool hasSelectedAncestor(const CGoSelection& selection, const CGoObject* object) {
    for (const CGoArea* area = object->GetParent(); area != nullptr; area = area->GetParent()) {
        if (selection.IsInSelection(area)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CGoView::IsLassoMode() { return g_lassoMode; }

void CGoView::SetLassoMode(bool lasso) { g_lassoMode = lasso; }

CGoView::CGoView(QWidget* parent) : m_canvas(new diagram::GoCanvas(*this, parent)), m_selection(*this) {}

CGoView::~CGoView() {
    // Detaching while the canvas still exists ends the gesture, empties the selection and takes
    // the scene off the canvas before it is deleted.
    SetDocument(nullptr);
    delete m_canvas.data();
}

QWidget* CGoView::widget() const { return m_canvas; }

QGraphicsView& CGoView::canvas() const { return *m_canvas; }

void CGoView::SetDocument(CGoDocument* document) {
    if (document == m_document) {
        return;
    }
    // Must come before m_document changes: abandonNewLink compares the temporary link's document
    // with m_document to decide whether the document has to delete it.
    endGesture();
    m_selection.ClearSelection();
    if (m_document != nullptr) {
        m_document->detachView(this);
    }
    m_document = document;
    if (document != nullptr) {
        document->attachView(this);
    }
    if (m_canvas != nullptr) {
        m_canvas->setScene(document != nullptr ? &document->scene() : nullptr);
    }
}

// ---- scale and coordinates ----

void CGoView::applyScale(int percent) {
    m_scale = std::clamp(percent, kMinScale, kMaxScale);
    // Read before the transform changes, so that the point in the middle of the viewport is still
    // in the middle afterwards.
    const QPointF centre = m_canvas->mapToScene(m_canvas->viewport()->rect().center());
    // The transform is replaced, not multiplied, so repeated calls do not add up: 50 after 50 is
    // still 50 percent.
    m_canvas->setTransform(QTransform::fromScale(m_scale / 100.0, m_scale / 100.0));
    m_canvas->centerOn(centre);
}

void CGoView::SetScale(int percent, float) { applyScale(percent); }

GoRect CGoView::GetObjectExtents() const { return m_document != nullptr ? m_document->GetObjectExtents() : GoRect(); }

// Returns the largest whole percentage at which the extents fit with the margin, in pixels, left
// free on each side. A viewport of 812 x 612 with margin 6 leaves 800 x 600; extents of 1600 x
// 1000 then allow 50 and 60, so the result is 50. Integer division rounds down, which keeps the
// content within the room.
int CGoView::GetScaleToFit(int margin) const {
    const GoRect extents = GetObjectExtents();
    // With no size in either direction there is nothing to fit. If only one side is zero, as with
    // a straight line, that side is skipped below and the other decides.
    if (extents.width() <= 0 && extents.height() <= 0) {
        return 100;
    }
    const QSize room = m_canvas->viewport()->size() - QSize(2 * margin, 2 * margin);
    int scale = kMaxScale;
    if (extents.width() > 0) {
        scale = std::min(scale, room.width() * 100 / extents.width());
    }
    if (extents.height() > 0) {
        scale = std::min(scale, room.height() * 100 / extents.height());
    }
    // A margin larger than the viewport makes the room negative; the clamp turns that into the
    // smallest scale.
    return std::clamp(scale, kMinScale, kMaxScale);
}

void CGoView::SetScaleToFit(int margin) {
    SetScale(GetScaleToFit(margin));
    // applyScale keeps the old centre, so the content still has to be brought to the middle.
    m_canvas->centerOn(sceneRectOf(GetObjectExtents()).center());
}

QPoint CGoView::ClientToDoc(QPoint client) const { return diagram::toDocument(m_canvas->mapToScene(client)); }

QPoint CGoView::DocToClient(QPoint document) const { return m_canvas->mapFromScene(diagram::toScene(document)); }

// The scene rectangle maps to a polygon in the viewport; its bounding box is the client rectangle.
QRect CGoView::DocToClient(const GoRect& document) const {
    return m_canvas->mapFromScene(sceneRectOf(document)).boundingRect();
}

GoRect CGoView::GetClientRectLP() const {
    const QRect client = m_canvas->viewport()->rect();
    const QPoint topLeft = ClientToDoc(client.topLeft());
    // QRect::bottomRight() lies one pixel short of the far edge: 799 for a viewport 800 wide.
    // Adding width and height gives the edge itself, 800.
    const QPoint bottomRight = ClientToDoc(client.topLeft() + QPoint(client.width(), client.height()));
    return GoRect{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

// ---- picking ----

CGoObject* CGoView::pickAmong(GoPosition last, QPoint document, PickRule rule) const {
    // Goes from the last object, which is on top, down to the first. GetPrevObjectAtTop advances
    // pos, so every continue still makes progress.
    for (GoPosition pos = last; pos;) {
        CGoObject* object = m_document->GetPrevObjectAtTop(pos);
        // An invisible area hides its children too, because they are not searched.
        if (!object->IsVisible()) {
            continue;
        }
        // Children come before the area that holds them, and are searched even if the point misses
        // the area itself.
        if (object->IsArea()) {
            if (CGoObject* child = pickAmong(static_cast<CGoArea*>(object)->GetLastChildPos(), document, rule)) {
                return child;
            }
        }
        if (!object->PtInObject(document)) {
            continue;
        }
        // The rule may return another object than the one hit, such as an enclosing area, or null
        // to reject it. After a rejection the search goes on below, so an object the rule refuses
        // does not block what it covers.
        if (CGoObject* chosen = (this->*rule)(object)) {
            return chosen;
        }
    }
    return nullptr;
}

// What a click on the object selects: the object or the outermost of the areas above it that grab
// their children's selection, when that one may be selected.
CGoObject* CGoView::selectionTarget(CGoObject* object) const {
    // The climb stops at the first parent that does not grab. For an object in A in B in C, where
    // A and C grab but B does not, the result is A.
    while (object->GetParent() != nullptr && object->GetParent()->GetGrabChildSelection()) {
        object = object->GetParent();
    }
    // If the area reached is not selectable the answer is null, with no return to the child that
    // was hit; pickAmong then tries the next candidate.
    return object->IsSelectable() ? object : nullptr;
}

CGoObject* CGoView::DoPickInDocument(QPoint document, bool selectableOnly) {
    if (m_document == nullptr) {
        return nullptr;
    }
    // With selectableOnly the result is what a click would select; without it, it is the innermost
    // visible object under the point, which offerToObjects needs as its starting point.
    return pickAmong(m_document->GetLastObjectPos(), document,
                     selectableOnly ? &CGoView::selectionTarget : &CGoView::anyObject);
}

bool CGoView::IsEditingTextControl() const {
    // The question is put to the document's scene, not to this view's own state.
    return m_document != nullptr && CGoText::GetEditingText(m_document->scene()) != nullptr;
}

// ---- scrolling and the bird's-eye view ----

void CGoView::ScrollToObject(const CGoObject* object) {
    if (object != nullptr) {
        m_canvas->ensureVisible(sceneRectOf(object->GetBoundingRect()), 20, 20);
    }
}

// Scrolls one step per call and tells whether a scroll bar really moved. In a viewport 400 wide, x
// = 10 scrolls left, x = 390 scrolls right and x = 384 does not scroll. A pointer dragged beyond
// the edge counts as being in the margin.
bool CGoView::AutoScroll(QPoint client) {
    const QRect area = m_canvas->viewport()->rect();
    const auto stepFor = [](int at, int size) {
        if (at < kAutoScrollMargin) {
            return -kAutoScrollStep;
        }
        return at > size - kAutoScrollMargin ? kAutoScrollStep : 0;
    };
    QScrollBar* horizontal = m_canvas->horizontalScrollBar();
    QScrollBar* vertical = m_canvas->verticalScrollBar();
    const int oldX = horizontal->value();
    const int oldY = vertical->value();
    horizontal->setValue(oldX + stepFor(client.x(), area.width()));
    vertical->setValue(oldY + stepFor(client.y(), area.height()));
    // setValue limits the value to the range of the bar, so comparing afterwards shows whether the
    // end had already been reached.
    return horizontal->value() != oldX || vertical->value() != oldY;
}

void CGoView::DoBirdsEyeView(bool start, bool centreOnSelection) {
    if (!start) {
        EndBirdsEyeView(true);
        return;
    }
    // A second start would store the fitted scale as the one to return to.
    if (IsBirdsEyeView()) {
        return;
    }
    m_birdsEyeScale = m_scale;
    // Taken before applyScale below changes what the viewport shows. A click during the bird's-eye
    // view replaces this point with the one clicked.
    m_birdsEyeCentre = centreOnSelection && m_selection.GetPrimarySelection() != nullptr
                           ? m_selection.GetPrimarySelection()->GetSpotLocation(GoSpotCenter)
                           : ClientToDoc(m_canvas->viewport()->rect().center());
    applyScale(GetScaleToFit(6));
    m_canvas->centerOn(sceneRectOf(GetObjectExtents()).center());
}

// Without restoreScale the present scale and position stay. The hook runs in both cases, after the
// scale has been settled, but not if no bird's-eye view was active.
void CGoView::EndBirdsEyeView(bool restoreScale) {
    if (!IsBirdsEyeView()) {
        return;
    }
    const int before = m_birdsEyeScale;
    m_birdsEyeScale = 0;
    if (restoreScale) {
        applyScale(before);
        m_canvas->centerOn(diagram::toScene(m_birdsEyeCentre));
    }
    EndBirdsEyeViewHook();
}

// ---- gestures ----

bool CGoView::DoLButtonDown(int flags, QPoint client, QPoint document) {
    // The press is used up by leaving the bird's-eye view: the point clicked becomes the centre at
    // the old scale, and no gesture starts.
    if (IsBirdsEyeView()) {
        m_birdsEyeCentre = document;
        EndBirdsEyeView(true);
        return true;
    }
    // Clears what is left of an earlier gesture, for instance one whose release never arrived.
    endGesture();
    m_gestureFlags = flags;
    m_pressClient = client;
    m_pressDocument = document;
    m_pointerDocument = document;
    // The order sets who wins where things overlap: a port that can start a link, then a resize
    // handle, then an object that handles the press itself, and last selection and dragging.
    if (startLinkAt(document)) {
        return true;
    }
    if (startResizeAt(document)) {
        return true;
    }
    // The object that takes the press is remembered and gets the release too, wherever the pointer
    // is by then.
    if (CGoObject* taker = offerToObjects(document, flags, &CGoObject::DoLButtonDown)) {
        m_gesture = GoGestureObjectLeft;
        m_dragObject = taker;
        return true;
    }
    CGoObject* object = DoPickInDocument(document, true);
    const bool adding = (flags & (GoMouseShift | GoMouseControl)) != 0;
    if (object == nullptr) {
        // With Shift or Control the selection is kept, so the band adds to it.
        if (!adding) {
            m_selection.ClearSelection();
        }
        OnClickOnBackground(document);
        m_gesture = GoGestureRubberBand;
        m_lasso.assign(1, document);
        return true;
    }
    // Recorded before the selection changes, since startEditAt has to know whether the object was
    // selected before this press. An object already selected leaves the selection alone when
    // pressed plainly, so that several objects can be dragged together.
    m_pressedSelected = m_selection.IsInSelection(object);
    if (adding) {
        m_selection.ExtendSelection(object);
    } else if (!m_pressedSelected) {
        m_selection.SelectObject(object);
    }
    m_gesture = GoGesturePressed;
    m_dragObject = object;
    // Where in the object it was grabbed, so that it does not jump to the pointer. With the top
    // left at (100, 200) and a press at (110, 190) this is (10, -10).
    m_grabOffset = document - object->GetTopLeft();
    return true;
}

bool CGoView::DoMouseMove(int flags, QPoint client, QPoint document) {
    m_pointerDocument = document;
    switch (m_gesture) {
        case GoGesturePressed:
            // Until the pointer has gone far enough the gesture stays a press, and its release
            // counts as a click. The object must also still be selected, as the drag moves the
            // selection.
            if ((client - m_pressClient).manhattanLength() < QApplication::startDragDistance() ||
                m_dragObject == nullptr || !m_dragObject->IsDraggable() || !m_selection.IsInSelection(m_dragObject)) {
                return false;
            }
            m_gesture = GoGestureMoving;
            DoMoveSelection(client, document, GoEventMouseMove, flags);
            return true;
        case GoGestureRightPressed:
            // A right drag moves the selection as a left drag does; what its release means is the
            // application's (DoRButtonUp).
            if ((client - m_pressClient).manhattanLength() < QApplication::startDragDistance() ||
                m_dragObject == nullptr || !m_dragObject->IsDraggable()) {
                return false;
            }
            // The right press selected nothing, so an unselected object is selected only now that
            // the drag begins.
            if (!m_selection.IsInSelection(m_dragObject)) {
                m_selection.SelectObject(m_dragObject);
            }
            m_gesture = GoGestureMoving;
            DoMoveSelection(client, document, GoEventMouseMove, flags);
            return true;
        case GoGestureMoving:
            DoMoveSelection(client, document, GoEventMouseMove, flags);
            return true;
        case GoGestureResizing:
            followResize(document, GoEventMouseMove);
            AutoScroll(client);
            return true;
        case GoGestureRubberBand:
            // Points are collected in box mode too, though only the lasso reads them.
            m_lasso.push_back(document);
            AutoScroll(client);
            m_canvas->viewport()->update();
            return true;
        case GoGestureNewLinkFromSource:
        case GoGestureNewLinkToTarget:
            followNewLink(document);
            AutoScroll(client);
            return true;
        case GoGestureNone: {
            // With no gesture running, the objects under the pointer may react to it, for example
            // through SetObjectCursor. When none takes the move, a cursor set that way earlier is
            // removed.
            const bool taken = offerToObjects(document, flags, &CGoObject::DoUncapturedMouseMove) != nullptr;
            if (!taken && m_objectCursor) {
                m_objectCursor = false;
                m_canvas->viewport()->unsetCursor();
            }
            return taken;
        }
        default:
            return false;
    }
}

bool CGoView::DoLButtonUp(int flags, QPoint client, QPoint document) {
    m_pointerDocument = document;
    switch (m_gesture) {
        case GoGestureMoving:
            // The last move comes before endGesture, which clears the m_dragObject it is measured
            // from. The hook follows when the gesture is over.
            DoMoveSelection(client, document, GoEventLButtonUp, flags);
            endGesture();
            GeometryUpdatedSelection();
            break;
        case GoGestureResizing:
            followResize(document, GoEventLButtonUp);
            endGesture();
            break;
        case GoGestureRubberBand:
            // A shorter movement is a plain click on the background, which the press has already
            // dealt with.
            if ((client - m_pressClient).manhattanLength() >= QApplication::startDragDistance()) {
                selectDrawnBand(document);
            }
            endGesture();
            break;
        case GoGestureNewLinkFromSource:
        case GoGestureNewLinkToTarget:
            // finishNewLink calls endGesture itself, because it has to read the gesture and the
            // marked ports first.
            finishNewLink(document);
            break;
        case GoGesturePressed:
            // The gesture ends before the handlers run, so they may start something of their own
            // without it being cleared here. m_pressedSelected survives endGesture and is still
            // valid in startEditAt.
            endGesture();
            if (offerToObjects(document, flags, &CGoObject::DoLButtonClick) == nullptr) {
                startEditAt(flags, document);
            }
            break;
        case GoGestureObjectLeft: {
            CGoObject* taker = m_dragObject;
            endGesture();
            if (taker != nullptr) {
                taker->DoLButtonUp(flags, document, this);
            }
            break;
        }
        default:
            endGesture();
            return false;
    }
    m_canvas->viewport()->update();
    return true;
}

bool CGoView::DoLButtonDblClk(int flags, QPoint, QPoint document) {
    return offerToObjects(document, flags, &CGoObject::DoLButtonDblClk) != nullptr;
}

bool CGoView::DoRButtonDown(int flags, QPoint client, QPoint document) {
    // A right press during another gesture is ignored, so it cannot overwrite the press point or
    // the dragged object.
    if (m_gesture != GoGestureNone) {
        return false;
    }
    m_gestureFlags = flags;
    m_pressClient = client;
    m_pressDocument = document;
    if (CGoObject* taker = offerToObjects(document, flags, &CGoObject::DoRButtonDown)) {
        m_gesture = GoGestureObjectRight;
        m_dragObject = taker;
        return true;
    }
    // Nothing is selected yet: the release or the start of a drag does that.
    if (CGoObject* object = DoPickInDocument(document, true)) {
        m_gesture = GoGestureRightPressed;
        m_dragObject = object;
        m_grabOffset = document - object->GetTopLeft();
        return true;
    }
    return false;
}

// A right click on an object selects it (unless it is selected already) and then lets it or its
// areas under the press handle the release: their context menus. A right drag ends as a left one.
bool CGoView::DoRButtonUp(int flags, QPoint client, QPoint document) {
    // Copied because endGesture resets the gesture and the object before they are used below.
    const int gesture = m_gesture;
    CGoObject* object = m_dragObject;
    const QPoint pressed = m_pressDocument;
    if (gesture == GoGestureMoving) {
        m_pointerDocument = document;
        DoMoveSelection(client, document, GoEventRButtonUp, flags);
        endGesture();
        GeometryUpdatedSelection();
        m_canvas->viewport()->update();
        return true;
    }
    // A right release in the middle of a left gesture, such as a band or a resize, leaves that
    // gesture running.
    if (gesture != GoGestureObjectRight && gesture != GoGestureRightPressed) {
        if (gesture == GoGestureNone) {
            endGesture();
        }
        return false;
    }
    endGesture();
    if (object == nullptr) {
        return false;
    }
    if (gesture == GoGestureObjectRight) {
        object->DoRButtonUp(flags, document, this);
        return true;
    }
    if (!m_selection.IsInSelection(object)) {
        m_selection.SelectObject(object);
    }
    // The menu is that of what was pressed, not of whatever lies under the release.
    return offerToObjects(pressed, flags, &CGoObject::DoRButtonUp) != nullptr;
}

QString CGoView::FitToolTip(const QString& text) const {
    // A limit of zero or less means no limit. Rich text is returned as it is, since escaping it
    // would show its tags.
    if (m_toolTipMaxWidth <= 0 || Qt::mightBeRichText(text)) {
        return text;
    }
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool fits = true;
    for (const QString& line : lines) {
        fits = fits && metrics.horizontalAdvance(line) <= m_toolTipMaxWidth;
    }
    if (fits) {
        return text;
    }
    // The result is read as HTML, so characters such as < have to be escaped and line ends become
    // br tags.
    QStringList escaped;
    for (const QString& line : lines) {
        escaped << line.toHtmlEscaped();
    }
    // The text goes in last. Put in first, a "%1" within it would be replaced by the width.
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>%2</td></tr></table>")
        .arg(m_toolTipMaxWidth)
        .arg(escaped.join(QStringLiteral("<br>")));
}

void CGoView::SetObjectCursor(Qt::CursorShape shape) {
    m_objectCursor = true;
    m_canvas->viewport()->setCursor(shape);
}

// Starts at the innermost object under the point and climbs through its areas until a handler
// returns true; that object is returned. Objects lying beneath it that are not its parents are not
// asked.
CGoObject* CGoView::offerToObjects(QPoint document, int flags, bool (CGoObject::*handler)(int, QPoint, CGoView*)) {
    for (CGoObject* object = DoPickInDocument(document, false); object != nullptr; object = object->GetParent()) {
        if ((object->*handler)(flags, document, this)) {
            return object;
        }
    }
    return nullptr;
}

// A plain click on an editable text of an object that was already selected edits the text.
void CGoView::startEditAt(int flags, QPoint document) {
    if (!m_pressedSelected || (flags & (GoMouseShift | GoMouseControl)) != 0) {
        return;
    }
    // Picks without the selection rule, so a text inside an area that grabs the selection is still
    // found.
    if (auto* text = dynamic_cast<CGoText*>(DoPickInDocument(document, false)); text != nullptr && text->IsEditable()) {
        text->DoStartEdit(this, document);
    }
}

void CGoView::OnClickOnBackground(QPoint) {}

bool CGoView::OnKeyDown(int key, int, int) {
    if (key != Qt::Key_Escape || m_gesture == GoGestureNone) {
        return false;
    }
    // Cancels a link being drawn or a band. Objects already moved or resized stay as the last
    // mouse move left them.
    endGesture();
    m_canvas->viewport()->update();
    return true;
}

// The drag and drop handlers here accept nothing; OnDragScroll still scrolls at the edges.
Qt::DropAction CGoView::OnDragEnter(const QMimeData&, Qt::KeyboardModifiers, QPoint) { return Qt::IgnoreAction; }

Qt::DropAction CGoView::OnDragOver(const QMimeData&, Qt::KeyboardModifiers, QPoint) { return Qt::IgnoreAction; }

void CGoView::OnDragLeave() {}

Qt::DropAction CGoView::OnDragScroll(Qt::KeyboardModifiers, QPoint client) {
    AutoScroll(client);
    return Qt::IgnoreAction;
}

bool CGoView::OnDrop(const QMimeData&, Qt::DropAction, QPoint) { return false; }

int CGoView::OnToolHitTest(QPoint, QString&, QRect&) { return -1; }

void CGoView::selectDrawnBand(QPoint end) {
    if (!IsLassoMode()) {
        // The corners may come in either order, as DoSelectionInBox normalises them.
        DoSelectionInBox(GoRect{m_pressDocument.x(), m_pressDocument.y(), end.x(), end.y()});
        return;
    }
    QPainterPath outline;
    // The press put the first point into m_lasso, so front() exists while a band is drawn.
    outline.moveTo(m_lasso.front());
    for (const QPoint& point : m_lasso) {
        outline.lineTo(point);
    }
    outline.closeSubpath();
    for (GoPosition pos = m_document->GetFirstObjectPos(); pos;) {
        CGoObject* object = m_document->GetNextObjectAtTop(pos);
        const GoRect r = object->GetBoundingRect();
        // The path is in document coordinates, so its rectangles are too: y up.
        if (object->IsVisible() && object->IsSelectable() &&
            outline.contains(QRectF(r.left, r.bottom, r.width(), r.height()))) {
            m_selection.ExtendSelection(object);
        }
    }
}

// Adds objects that lie wholly within the band; touching or crossing it is not enough. Nothing is
// deselected here: the press on the background has done that where needed.
void CGoView::DoSelectionInBox(const GoRect& box) {
    if (m_document == nullptr) {
        return;
    }
    const GoRect band = normalised(box);
    for (GoPosition pos = m_document->GetFirstObjectPos(); pos;) {
        CGoObject* object = m_document->GetNextObjectAtTop(pos);
        if (object->IsVisible() && object->IsSelectable() && inside(object->GetBoundingRect(), band)) {
            m_selection.ExtendSelection(object);
        }
    }
}

void CGoView::DoMoveSelection(QPoint client, QPoint document, int event, int flags) {
    if (m_dragObject == nullptr) {
        return;
    }
    // Measured from where the object is now, not from the last pointer position, so a move that
    // was limited or changed is made up for next time. With the top left at x = 100 and a grab
    // offset of 10, a pointer at 130 gives 20.
    const QPoint offset = document - m_dragObject->GetTopLeft() - m_grabOffset;
    if (!offset.isNull()) {
        MoveSelection(offset, document, event);
    }
    if (flags != 0) {
        AutoScroll(client);
    }
}

void CGoView::MoveSelection(QPoint offset, QPoint, int) {
    // Collected first: a move may tell hooks that change the selection.
    std::vector<CGoObject*> moving;
    for (CGoObject* object : m_selection.GetObjects()) {
        // A child of a selected area moves with the area; moving it by itself as well would shift
        // it twice.
        if (object->IsDraggable() && !hasSelectedAncestor(m_selection, object)) {
            moving.push_back(object);
        }
    }
    for (CGoObject* object : moving) {
        // A hook run by an earlier move may have deselected or deleted this object. forgetObject
        // takes it out of the selection, so the test comes before the pointer is used.
        if (m_selection.IsInSelection(object)) {
            object->SetLocation(object->GetTopLeft() + offset);
        }
    }
}

void CGoView::GeometryUpdatedSelection() {}

void CGoView::DoDrawViewObjects(QPainter&, const GoRect&) {}

void CGoView::EndGesture() {
    endGesture();
}

bool CGoView::startResizeAt(QPoint document) {
    if (!m_selection.HandlesShown()) {
        return false;
    }
    // Half a handle in document units, so the target keeps its size on screen: 3 units at 100
    // percent, 6 at 50, 1.5 at 200.
    const double half = kHandlePixels * 100.0 / m_scale / 2;
    for (CGoObject* object : m_selection.GetObjects()) {
        if (!object->IsResizable() || !object->IsVisible()) {
            continue;
        }
        // Relies on the eight handle spots having consecutive values from GoSpotTopLeft to
        // GoSpotLeftMiddle, as drawForeground does too.
        for (int spot = GoSpotTopLeft; spot <= GoSpotLeftMiddle; ++spot) {
            const QPoint at = object->GetSpotLocation(spot);
            if (std::abs(document.x() - at.x()) <= half && std::abs(document.y() - at.y()) <= half) {
                m_gesture = GoGestureResizing;
                m_dragObject = object;
                m_resizeSpot = spot;
                m_resizeStart = object->GetBoundingRect();
                // Distance from the pointer to the exact spot. followResize adds it back, so the
                // edge does not jump when a handle is caught off its centre.
                m_resizeGrab = at - document;
                object->DoResize(this, m_resizeStart, spot, at, GoEventLButtonDown);
                return true;
            }
        }
    }
    return false;
}

void CGoView::followResize(QPoint document, int event) {
    if (m_dragObject != nullptr) {
        // Passes the rectangle from the start of the gesture, not the current one, so each step is
        // worked out afresh.
        m_dragObject->DoResize(this, m_resizeStart, m_resizeSpot, document + m_resizeGrab, event);
        m_canvas->viewport()->update();
    }
}

// Common end of all gestures, also called when none is running. Callers that still need m_gesture,
// m_dragObject or the marked ports must copy or use them first.
void CGoView::endGesture() {
    abandonNewLink();
    m_gesture = GoGestureNone;
    m_dragObject = nullptr;
    m_lasso.clear();
}

// Drops each pointer the view holds to the object. It only compares addresses here. Gestures that
// depend on the dragged object end with it; a band goes on.
void CGoView::forgetObject(const CGoObject* object) {
    m_selection.forget(object);
    if (m_dragObject == object) {
        m_dragObject = nullptr;
        if (m_gesture == GoGesturePressed || m_gesture == GoGestureMoving || m_gesture == GoGestureObjectLeft ||
            m_gesture == GoGestureObjectRight || m_gesture == GoGestureRightPressed || m_gesture == GoGestureResizing) {
            m_gesture = GoGestureNone;
        }
    }
    forgetLinkObject(object);
}

// ---- what the view draws above the objects: handles and the band ----

void CGoView::SetSelectionHandleColor(unsigned int rgb) {
    if (rgb == m_handleColor) {
        return;
    }
    m_handleColor = rgb;
    if (m_canvas != nullptr) {
        m_canvas->viewport()->update();
    }
}

void CGoView::drawForeground(QPainter& painter) {
    painter.save();
    // The painter works in scene units: at 50 percent one pixel is 2 units, so a handle of 6
    // pixels is drawn 12 units wide.
    const double unitsPerPixel = 100.0 / m_scale;
    if (m_selection.HandlesShown()) {
        const double side = kHandlePixels * unitsPerPixel;
        for (const CGoObject* object : m_selection.GetObjects()) {
            const bool primary = object == m_selection.GetPrimarySelection();
            const QColor colour = QColor::fromRgb(static_cast<QRgb>(m_handleColor));
            // A pen of width 0 is cosmetic in Qt: one pixel wide at every scale.
            painter.setPen(QPen(colour, 0));
            painter.setBrush(primary ? QBrush(colour) : QBrush(Qt::white));
            // Handles are drawn on objects that cannot be resized as well, since they also show
            // the selection; startResizeAt skips those objects.
            for (int spot = GoSpotTopLeft; spot <= GoSpotLeftMiddle; ++spot) {
                const QPointF at = diagram::toScene(object->GetSpotLocation(spot));
                painter.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
            }
        }
    }
    drawValidPorts(painter);
    if (m_gesture == GoGestureRubberBand) {
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        if (IsLassoMode()) {
            QPolygonF outline;
            for (const QPoint& point : m_lasso) {
                outline << diagram::toScene(point);
            }
            painter.drawPolygon(outline);
        } else {
            // The drag may run up or to the left, which would give a negative width or height
            // without normalized().
            painter.drawRect(QRectF(diagram::toScene(m_pressDocument), diagram::toScene(m_pointerDocument)).normalized());
        }
    }
    painter.restore();
}
