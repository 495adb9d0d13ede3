// GoCanvas: Qt's mouse and keyboard events turned into the view's gesture operations.
#include "GoCanvas.h"

#include <QtGui/QDrag>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QToolTip>

#include "diagram/GoView.h"

namespace diagram {

// Passes Qt's mouse, key, drag, tooltip and paint events on to the CGoView held by reference,
// which must outlive their handling. The mouse handlers first ask forEditor whether the item with
// the scene's focus lies under the pointer; if so, QGraphicsView passes the event to the scene.
// Otherwise the view gets the flags built here, the viewport point and the document point that
// ClientToDoc makes of it. The drag handlers hand the view's chosen action back to Qt, and
// painting puts the view's own marks over the scene.
int mouseFlags(const QMouseEvent& event) {
    int flags = 0;
    // A release no longer lists its button in buttons(), only in button(), so both are joined: a
    // left release still carries GoMouseLeft. For a move button() is NoButton and adds nothing.
    const Qt::MouseButtons buttons = event.buttons() | event.button();
    if (buttons & Qt::LeftButton) {
        flags |= GoMouseLeft;
    }
    if (buttons & Qt::RightButton) {
        flags |= GoMouseRight;
    }
    if (event.modifiers() & Qt::ShiftModifier) {
        flags |= GoMouseShift;
    }
    if (event.modifiers() & Qt::ControlModifier) {
        flags |= GoMouseControl;
    }
    return flags;
}

GoCanvas::GoCanvas(CGoView& view, QWidget* parent) : QGraphicsView(parent), m_view(view) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without anchors Qt does not shift the scroll position by itself when the transform or the
    // widget's size changes.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // Moves arrive with no button held too; otherwise DoMouseMove would run only during a drag.
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
    setAcceptDrops(true);
    // The view draws above the objects (selection handles, port frames, drop feedback) where no
    // object lies, and those marks follow objects that move or go: a change anywhere repaints the
    // whole canvas, so that no mark stays behind where its object was.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

bool GoCanvas::forEditor(QMouseEvent* event) const {
    const QGraphicsScene* current = scene();
    if (current == nullptr || current->focusItem() == nullptr) {
        return false;
    }
    const QGraphicsItem* focus = current->focusItem();
    // itemAt gives the topmost item at the viewport point; climbing its parents makes a hit on a
    // child of the focused item count as a hit on the editor.
    for (QGraphicsItem* item = itemAt(event->position().toPoint()); item != nullptr; item = item->parentItem()) {
        if (item == focus) {
            return true;
        }
    }
    return false;
}

void GoCanvas::mousePressEvent(QMouseEvent* event) {
    if (forEditor(event)) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // A press outside an editor ends the edit the way leaving a text field does.
    if (scene() != nullptr && scene()->focusItem() != nullptr) {
        // Clearing the focus comes before the view's button-down, so the editor has lost its focus
        // by the time a new gesture starts.
        scene()->setFocusItem(nullptr);
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint client = event->position().toPoint();
    const QPoint document = m_view.ClientToDoc(client);
    if (event->button() == Qt::LeftButton) {
        m_view.DoLButtonDown(mouseFlags(*event), client, document);
    } else if (event->button() == Qt::RightButton) {
        m_view.DoRButtonDown(mouseFlags(*event), client, document);
    }
    event->accept();
}

void GoCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Only a move with a button held, such as selecting text, goes to the editor; plain hovering
    // over it still reaches the view.
    if (forEditor(event) && event->buttons() != Qt::NoButton) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint client = event->position().toPoint();
    m_view.DoMouseMove(mouseFlags(*event), client, m_view.ClientToDoc(client));
    event->accept();
}

void GoCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (forEditor(event)) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPoint client = event->position().toPoint();
    const QPoint document = m_view.ClientToDoc(client);
    if (event->button() == Qt::LeftButton) {
        m_view.DoLButtonUp(mouseFlags(*event), client, document);
    } else if (event->button() == Qt::RightButton) {
        m_view.DoRButtonUp(mouseFlags(*event), client, document);
    }
    event->accept();
}

void GoCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (forEditor(event)) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint client = event->position().toPoint();
    // Qt sends this event in place of the second press, so mousePressEvent does not run for that
    // click, though a release still follows. Other buttons are accepted without any action.
    if (event->button() == Qt::LeftButton) {
        m_view.DoLButtonDblClk(mouseFlags(*event), client, m_view.ClientToDoc(client));
    }
    event->accept();
}

void GoCanvas::keyPressEvent(QKeyEvent* event) {
    // Keys follow the focus alone, wherever the pointer is: while any scene item has it, the
    // view's OnKeyDown sees none of them.
    if (scene() != nullptr && scene()->focusItem() != nullptr) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    int flags = 0;
    if (event->modifiers() & Qt::ShiftModifier) {
        flags |= GoMouseShift;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        flags |= GoMouseControl;
    }
    // OnKeyDown gets 1 for the first press and 2 for each auto-repeat, not a running count.
    const int repeat = event->isAutoRepeat() ? 2 : 1;
    if (!m_view.OnKeyDown(event->key(), repeat, flags)) {
        QGraphicsView::keyPressEvent(event);
    }
}

void GoCanvas::dragEnterEvent(QDragEnterEvent* event) {
    const Qt::DropAction effect = m_view.OnDragEnter(*event->mimeData(), event->modifiers(), event->position().toPoint());
    event->setDropAction(effect);
    event->setAccepted(effect != Qt::IgnoreAction);
}

void GoCanvas::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint client = event->position().toPoint();
    // Scrolling comes first: if it moves the content, the same client point stands over another
    // document point by the time OnDragOver looks.
    m_view.OnDragScroll(event->modifiers(), client);
    const Qt::DropAction effect = m_view.OnDragOver(*event->mimeData(), event->modifiers(), client);
    event->setDropAction(effect);
    event->setAccepted(effect != Qt::IgnoreAction);
}

void GoCanvas::dragLeaveEvent(QDragLeaveEvent* event) {
    m_view.OnDragLeave();
    event->accept();
}

void GoCanvas::dropEvent(QDropEvent* event) {
    const bool taken = m_view.OnDrop(*event->mimeData(), event->dropAction(), event->position().toPoint());
    event->setAccepted(taken);
}

bool GoCanvas::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QGraphicsView::viewportEvent(event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    QRect area;
    // A hit with an empty text counts as no hit, and any tip still showing is hidden. Both
    // branches return true, so the base class never handles a tooltip event itself.
    if (m_view.OnToolHitTest(help->pos(), text, area) >= 0 && !text.isEmpty()) {
        // Qt hides the tip once the pointer leaves area; a time of -1 lets Qt choose how long it
        // stays.
        QToolTip::showText(help->globalPos(), m_view.FitToolTip(text), viewport(), area,
                           m_view.GetToolTipTime() > 0 ? m_view.GetToolTipTime() : -1);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void GoCanvas::drawForeground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawForeground(painter, rect);
    // The exposed rectangle comes in scene coordinates, while the view's objects are drawn by
    // document coordinates, so both corners are converted.
    const QPoint topLeft = toDocument(rect.topLeft());
    const QPoint bottomRight = toDocument(rect.bottomRight());
    // The save and restore keep pen, brush or transform changes made by DoDrawViewObjects from
    // reaching the view's drawForeground.
    painter->save();
    m_view.DoDrawViewObjects(*painter, GoRect{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
    painter->restore();
    m_view.drawForeground(*painter);
}

}  // namespace diagram
