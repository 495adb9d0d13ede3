// grids::PropertyGrid: dragging rows, with the owner's drop mark drawn over the rows.
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include "PropertyGridModel.h"
#include "PropertyGridRowDrag.h"
#include "grids/PropertyGrid.h"

namespace grids {

namespace {

// A row moved this soon after its press is a click that slipped, not a drag.
constexpr qint64 kRowDragDelayMs = 300;

}  // namespace

// The overlay is the viewport's child, so its geometry is in viewport coordinates, as are the
// mark's. No layout resizes it, which is why setRowDropMark fits it to the viewport again each
// time.
RowDropOverlay::RowDropOverlay(QWidget* viewport) : QWidget(viewport) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(viewport->rect());
}

void RowDropOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!mark.highlight.isEmpty()) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(110);
        painter.fillRect(mark.highlight, fill);
    }
    painter.setPen(QPen(Qt::black, 2));
    // A negative lineY drops both lines, even with lineX set. lineRight is exclusive: lineLeft 0
    // and lineRight 200 draw the pixels 0 to 199.
    if (mark.lineY >= 0) {
        painter.drawLine(mark.lineLeft, mark.lineY, mark.lineRight - 1, mark.lineY);
    }
    if (mark.lineX >= 0 && mark.lineY >= 0) {
        painter.drawLine(mark.lineX, 0, mark.lineX, height());
    }
}

void PropertyGrid::setRowDragEnabled(bool on) {
    if (m_rowDrag == nullptr) {
        m_rowDrag = std::make_unique<RowDragState>();
        m_view->installEventFilter(this);
    }
    m_rowDrag->enabled = on;
    if (!on) {
        endRowDrag();
    }
}

bool PropertyGrid::isRowDragging() const { return m_rowDrag != nullptr && m_rowDrag->dragging; }

void PropertyGrid::setRowDropMark(const RowDropMark& mark) {
    // A mark counts only during a drag; one set before or after it is dropped, so no old mark or
    // cursor can stay on the view.
    if (m_rowDrag == nullptr || !m_rowDrag->dragging) {
        return;
    }
    m_rowDrag->mark = mark;
    if (m_rowDrag->overlay != nullptr) {
        m_rowDrag->overlay->mark = mark;
        m_rowDrag->overlay->setGeometry(m_view->viewport()->rect());
        m_rowDrag->overlay->update();
    }
    m_view->viewport()->setCursor(mark.allowed ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

const RowDropMark& PropertyGrid::rowDropMark() const {
    static const RowDropMark none;
    return m_rowDrag != nullptr ? m_rowDrag->mark : none;
}

void PropertyGrid::endRowDrag() {
    if (m_rowDrag == nullptr) {
        return;
    }
    m_rowDrag->dragging = false;
    m_rowDrag->pressed = nullptr;
    m_rowDrag->mark = RowDropMark();
    delete m_rowDrag->overlay;
    m_rowDrag->overlay = nullptr;
    if (m_view != nullptr) {
        m_view->viewport()->unsetCursor();
        m_view->viewport()->update();
    }
}

// Needs m_rowDrag, so setRowDragEnabled must have run once before. True is returned for what the
// drag takes for itself: Escape while dragging, its moves and the release that ends it.
bool PropertyGrid::rowDragEvent(QObject* watched, QEvent* event) {
    RowDragState& drag = *m_rowDrag;
    if (!drag.enabled || m_view == nullptr) {
        return false;
    }
    QWidget* viewport = m_view->viewport();
    if (watched == m_view && event->type() == QEvent::KeyPress && drag.dragging &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endRowDrag();
        return true;
    }
    if (watched != viewport) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Clears a drag whose release never arrived. It also resets pressed, so it has to come
            // before the new row is stored.
            endRowDrag();
            drag.pressed = itemAt(mouse->position().toPoint());
            drag.sincePress.start();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) == 0 || drag.pressed == nullptr) {
            return false;
        }
        if (!drag.dragging) {
            // Moves at 0 to 299 ms after the press are left to the view; the first one at 300 ms
            // or later starts the drag, whatever the distance.
            if (drag.sincePress.elapsed() < kRowDragDelayMs) {
                return false;
            }
            // Set before rowDragMoved is emitted, because a slot answering the first move with
            // setRowDropMark would otherwise be ignored.
            drag.dragging = true;
            m_view->selectionModel()->clearSelection();
            drag.overlay = new RowDropOverlay(viewport);
            drag.overlay->show();
        }
        const QPoint point = mouse->position().toPoint();
        // Beyond the rows' top or bottom the rows scroll one at a time.
        if (point.y() < 0) {
            // One step for each move event, with no timer: a mouse held still outside the viewport
            // scrolls no further. The scroll bar keeps the value within its range.
            m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() - 1);
        } else if (point.y() >= viewport->height()) {
            m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() + 1);
        }
        Q_EMIT rowDragMoved(drag.pressed, point);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        if (!drag.dragging) {
            drag.pressed = nullptr;
            return false;
        }
        // endRowDrag clears pressed and the mark, so the row is copied first. The drag is over
        // before rowDropped goes out, and a slot that rebuilds the rows or asks isRowDragging
        // finds no drag under way. A release outside the viewport ends the drag without a drop.
        PropertyGridItem* dragged = drag.pressed;
        const QPoint point = mouse->position().toPoint();
        const bool inside = viewport->rect().contains(point);
        endRowDrag();
        if (inside) {
            Q_EMIT rowDropped(dragged, point);
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace grids
