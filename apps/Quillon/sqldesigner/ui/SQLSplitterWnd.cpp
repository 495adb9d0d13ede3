/*
 * Keeps the bars of a pane splitter within a margin of its inner edges. Dragging and resizing work
 * from the same rectangle, InsideRect shrunk by m_margin: TrackingLimit bounds a drag with it, and
 * RecentreBars tests the bars against it. Focus calls translate between widgets and pane places.
 */
#include "sqldesigner/ui/SQLSplitterWnd.h"

#include <QtWidgets/QApplication>

#include "sqldesigner/model/SQLPaneGeometry.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

namespace {

// The right and bottom edges lie one past the last pixel, unlike QRect::right() and bottom(): a
// QRect at 0 with width 100 gives 100 here, not 99.
sqlpanes::PaneRect splitterPaneRect(const QRect& rect) {
    return sqlpanes::PaneRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

CSQLSplitterWnd::CSQLSplitterWnd(int rows, int columns, QWidget* parent) : grids::SplitterWnd(rows, columns, parent) {}

QRect CSQLSplitterWnd::TrackingLimit() const {
    const sqlpanes::PaneRect shrunk = sqlpanes::shrinkByMargin(splitterPaneRect(InsideRect()), m_margin);
    return QRect(shrunk.left, shrunk.top, shrunk.width(), shrunk.height());
}

// The labels are placed after the base class has ended the drag. A cancelled drag, or a splitter
// without an owner, leaves them alone.
void CSQLSplitterWnd::StopTracking(bool accept) {
    grids::SplitterWnd::StopTracking(accept);
    if (accept && m_owner != nullptr) {
        m_owner->PlaceHintLabels();
    }
}

QWidget* CSQLSplitterWnd::GetActivePane(int* row, int* column) const {
    QWidget* focus = QApplication::focusWidget();
    // The focus is often on a widget deep inside a pane, so the parents are climbed until one is a
    // pane of this splitter.
    for (QWidget* up = focus; up != nullptr; up = up->parentWidget()) {
        if (IsChildPane(up, row, column)) {
            return up;
        }
    }
    return nullptr;
}

// Row and column count only when no window is given.
void CSQLSplitterWnd::SetActivePane(int row, int column, QWidget* window) {
    QWidget* target = window != nullptr ? window : GetPane(row, column);
    if (target != nullptr) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

void CSQLSplitterWnd::RecentreBars() {
    const sqlpanes::PaneRect shrunk = sqlpanes::shrinkByMargin(splitterPaneRect(InsideRect()), m_margin);
    int current = 0;
    int minimum = 0;
    if (GetColumnCount() > 1) {
        GetColumnInfo(0, current, minimum);
        // An empty result means the bar may stay, and then neither sizes nor layout are touched.
        if (const auto middle = sqlpanes::recentredSize(current, shrunk.left, shrunk.right)) {
            int secondCurrent = 0;
            int secondMinimum = 0;
            // The second pane's minimum is read first because SetColumnInfo writes size and
            // minimum together. Both panes get the same size.
            GetColumnInfo(1, secondCurrent, secondMinimum);
            SetColumnInfo(0, *middle, minimum);
            SetColumnInfo(1, *middle, secondMinimum);
            RecalcLayout();
        }
    }
    // The same for the bar between the rows, against the top and bottom edges.
    if (GetRowCount() > 1) {
        GetRowInfo(0, current, minimum);
        if (const auto middle = sqlpanes::recentredSize(current, shrunk.top, shrunk.bottom)) {
            int secondCurrent = 0;
            int secondMinimum = 0;
            GetRowInfo(1, secondCurrent, secondMinimum);
            SetRowInfo(0, *middle, minimum);
            SetRowInfo(1, *middle, secondMinimum);
            RecalcLayout();
        }
    }
}
