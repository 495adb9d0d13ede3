// CGoGridView: the grid's nearest points and the snapping move.
#include "diagram/GoGridView.h"

#include <algorithm>

#include "diagram/GoObject.h"

namespace {

// The multiple of step from origin nearest to value (halves go up).
int nearestOnAxis(int value, int origin, int step) {
    const int from = value - origin;
    // Integer division rounds towards zero, so negative distances are rounded down by hand. For
    // value -7, origin 0 and step 5, below is -10; the remainder 3 doubled reaches 5, so the
    // result is -5.
    const int below = (from >= 0 ? from / step : -((-from + step - 1) / step)) * step;
    return (from - below) * 2 >= step ? origin + below + step : origin + below;
}

}  // namespace

CGoGridView::CGoGridView(QWidget* parent) : CGoView(parent) {}

// A step below 1 becomes 1, since nearestOnAxis divides by it.
void CGoGridView::SetGridSize(QSize step) { m_step = QSize(std::max(step.width(), 1), std::max(step.height(), 1)); }

QPoint CGoGridView::FindNearestGridPoint(QPoint document) const {
    return QPoint(nearestOnAxis(document.x(), m_origin.x(), m_step.width()),
                  nearestOnAxis(document.y(), m_origin.y(), m_step.height()));
}

void CGoGridView::SnapObject(CGoObject* object) {
    if (object != nullptr) {
        object->SetLocation(FindNearestGridPoint(object->GetTopLeft()));
    }
}

void CGoGridView::MoveSelection(QPoint offset, QPoint document, int event) {
    const CGoObject* reference = GetDragObject() != nullptr ? GetDragObject() : GetSelection()->GetPrimarySelection();
    if (reference != nullptr) {
        // The reference object's destination is snapped, not the offset: with its left at 3, a
        // step of 10 and an offset of 4, it lands on 10, so the offset becomes 7.
        offset = FindNearestGridPoint(reference->GetTopLeft() + offset) - reference->GetTopLeft();
    }
    if (!offset.isNull()) {
        CGoView::MoveSelection(offset, document, event);
    }
}
