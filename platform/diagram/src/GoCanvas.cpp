// GoCanvas: Qt's mouse and keyboard events turned into the view's gesture operations.
#include "GoCanvas.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include "diagram/GoView.h"

namespace diagram {

int mouseFlags(const QMouseEvent& event) {
    int flags = 0;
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
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
}

bool GoCanvas::forEditor(QMouseEvent* event) const {
    const QGraphicsScene* current = scene();
    if (current == nullptr || current->focusItem() == nullptr) {
        return false;
    }
    const QGraphicsItem* focus = current->focusItem();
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
    if (event->button() == Qt::LeftButton) {
        m_view.DoLButtonDblClk(mouseFlags(*event), client, m_view.ClientToDoc(client));
    }
    event->accept();
}

void GoCanvas::keyPressEvent(QKeyEvent* event) {
    if (scene() != nullptr && scene()->focusItem() != nullptr) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape && m_view.GetGestureState() != GoGestureNone) {
        m_view.endGesture();
        viewport()->update();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void GoCanvas::drawForeground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawForeground(painter, rect);
    const QPoint topLeft = toDocument(rect.topLeft());
    const QPoint bottomRight = toDocument(rect.bottomRight());
    painter->save();
    m_view.DoDrawViewObjects(*painter, GoRect{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
    painter->restore();
    m_view.drawForeground(*painter);
}

}  // namespace diagram
