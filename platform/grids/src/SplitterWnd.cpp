/*
 * Divides a window into one or two panes, side by side or one above the other, on top of
 * QSplitter. Callers name a cell by row and column, which indexOf turns into QSplitter's index 0
 * or 1. The size setters apply a minimum at once but only record the ideal size, which
 * RecalcLayout applies. While the left button drags the bar, a limit taken at the press holds it
 * back after each move. A view exchanged by ReplaceView stays alive but hidden, and is deleted
 * with the splitter if it has no parent by then.
 */
#include "grids/SplitterWnd.h"

#include <algorithm>

#include <QtGui/QMouseEvent>

namespace grids {

// The bar between the panes: a press with the left button starts the splitter's tracking, the
// release ends it after the bar has moved.
class SplitterTrackingHandle : public QSplitterHandle {
public:
    SplitterTrackingHandle(Qt::Orientation orientation, SplitterWnd* splitter)
        : QSplitterHandle(orientation, splitter), m_splitter(splitter) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_splitter->StartTracking();
        }
        QSplitterHandle::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class goes first: without opaque resizing it moves the bar only on release, and
        // that move must still find m_tracking set to be held inside the limit.
        QSplitterHandle::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && m_splitter->m_tracking) {
            m_splitter->StopTracking(true);
        }
    }

private:
    SplitterWnd* m_splitter;
};

bool sendPaneCommand(QWidget* from, int command) {
    // The search starts at the parent, so a widget that passes a command on is not asked again.
    // The first target found decides, even when it answers false.
    for (QWidget* up = from != nullptr ? from->parentWidget() : nullptr; up != nullptr; up = up->parentWidget()) {
        if (auto* target = dynamic_cast<CommandTarget*>(up)) {
            return target->OnPaneCommand(command);
        }
    }
    return false;
}

// More than one row takes precedence over columns: (3, 2) becomes two rows of one column, (1, 5)
// one row of two columns.
SplitterWnd::SplitterWnd(int rows, int columns, QWidget* parent)
    : QSplitter(rows > 1 ? Qt::Vertical : Qt::Horizontal, parent), m_rows(rows > 1 ? 2 : 1),
      m_columns(rows > 1 ? 1 : std::clamp(columns, 1, 2)) {
    setChildrenCollapsible(false);
    // Each cell starts with an empty widget, because the panes are later set by replacing what is
    // there.
    for (int i = 0; i < std::max(m_rows, m_columns); ++i) {
        addWidget(new QWidget(this));
    }
    connect(this, &QSplitter::splitterMoved, this, &SplitterWnd::holdInsideLimit);
}

SplitterWnd::~SplitterWnd() {
    for (const auto& view : m_takenOut) {
        // A view with a parent belongs to that parent, and one deleted elsewhere has turned its
        // QPointer null. Only the rest are deleted here.
        if (view && view->parent() == nullptr) {
            delete view.data();
        }
    }
}

int SplitterWnd::indexOf(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
        return -1;
    }
    return m_rows > 1 ? row : column;
}

void SplitterWnd::SetPane(int row, int column, QWidget* pane) {
    const int index = indexOf(row, column);
    if (index < 0 || pane == nullptr) {
        return;
    }
    // replaceWidget hands back the old pane without a parent, so it is deleted here. For a pane
    // already in the splitter it changes nothing and returns null.
    delete replaceWidget(index, pane);
}

QWidget* SplitterWnd::GetPane(int row, int column) const {
    const int index = indexOf(row, column);
    return index < 0 ? nullptr : widget(index);
}

bool SplitterWnd::IsChildPane(const QWidget* window, int* row, int* column) const {
    // The qualified name is needed because this class's own indexOf(row, column) hides
    // QSplitter's.
    const int index = window != nullptr ? QSplitter::indexOf(const_cast<QWidget*>(window)) : -1;
    if (index < 0) {
        return false;
    }
    if (row != nullptr) {
        *row = m_rows > 1 ? index : 0;
    }
    if (column != nullptr) {
        *column = m_rows > 1 ? 0 : index;
    }
    return true;
}

void SplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
    if (m_rows == 1 && column >= 0 && column < m_columns) {
        m_ideal[column] = ideal;
        m_minimum[column] = minimum;
        widget(column)->setMinimumWidth(std::max(0, minimum));
    }
}

void SplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
    current = 0;
    minimum = 0;
    if (m_rows == 1 && column >= 0 && column < m_columns) {
        current = sizes().value(column);
        minimum = m_minimum[column];
    }
}

void SplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    if (m_columns == 1 && row >= 0 && row < m_rows) {
        m_ideal[row] = ideal;
        m_minimum[row] = minimum;
        widget(row)->setMinimumHeight(std::max(0, minimum));
    }
}

void SplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
    current = 0;
    minimum = 0;
    if (m_columns == 1 && row >= 0 && row < m_rows) {
        current = sizes().value(row);
        minimum = m_minimum[row];
    }
}

void SplitterWnd::RecalcLayout() {
    if (count() < 2 || m_hiddenRow >= 0) {
        return;
    }
    // Only the first pane's ideal size counts; the second pane takes what is left.
    applySize(m_ideal[0]);
}

void SplitterWnd::applySize(int first) {
    const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
    // With a width of 400 and a handle of 4, 396 remain: an ideal of 100 gives 100 and 296, one of
    // 500 gives 396 and 0. The inner maximum keeps the clamp's bounds in order when the splitter
    // is smaller than its handle.
    const int head = std::clamp(first, 0, std::max(0, total));
    setSizes({head, std::max(0, total - head)});
}

QWidget* SplitterWnd::ReplaceView(int row, int column, QWidget* view) {
    const int index = indexOf(row, column);
    if (index < 0 || view == nullptr || view == widget(index)) {
        return nullptr;
    }
    // The view coming back belongs to the splitter again, so it leaves the list, together with
    // entries whose widget has been deleted.
    std::erase_if(m_takenOut, [view](const QPointer<QWidget>& out) { return !out || out == view; });
    QWidget* out = replaceWidget(index, view);
    if (out != nullptr) {
        out->hide();
        m_takenOut.emplace_back(out);
    }
    view->show();
    return out;
}

void SplitterWnd::HideRow(int row) {
    const int index = indexOf(row, 0);
    if (m_rows < 2 || index < 0 || m_hiddenRow >= 0) {
        return;
    }
    widget(index)->hide();
    m_hiddenRow = row;
}

void SplitterWnd::ShowRow() {
    if (m_hiddenRow < 0) {
        return;
    }
    widget(m_hiddenRow)->show();
    // Cleared before RecalcLayout, which does nothing while a row is hidden.
    m_hiddenRow = -1;
    RecalcLayout();
}

bool SplitterWnd::OnPaneCommand(int command) { return HandleCommand(command) || sendPaneCommand(this, command); }

void SplitterWnd::StartTracking() {
    m_tracking = true;
    m_limit = TrackingLimit();
}

void SplitterWnd::StopTracking(bool /*accept*/) { m_tracking = false; }

QSplitterHandle* SplitterWnd::createHandle() { return new SplitterTrackingHandle(orientation(), this); }

void SplitterWnd::holdInsideLimit(int position, int index) {
    // A null rectangle means no limit. With two panes the bar between them has index 1.
    if (!m_tracking || index != 1 || m_limit.isNull()) {
        return;
    }
    const bool across = orientation() == Qt::Horizontal;
    const int low = across ? m_limit.left() : m_limit.top();
    // The width is added because QRect's right() is one less: left 100 and width 200 allow 100 to
    // 300, so a bar at 350 goes back to 300.
    const int high = across ? m_limit.left() + m_limit.width() : m_limit.top() + m_limit.height();
    const int held = std::clamp(position, low, std::max(low, high));
    if (held != position) {
        moveSplitter(held, index);
    }
}

}  // namespace grids
