// CCheckListBoxEx: clicks that select, keys handled before the list.
#include "dialogs/ui/CheckListBoxEx.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

CCheckListBoxEx::CCheckListBoxEx(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
}

QListWidgetItem* CCheckListBoxEx::AddCheckItem(const QString& text, bool ticked) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags((item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable) & ~Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool CCheckListBoxEx::IsTicked(int index) const {
    const QListWidgetItem* it = item(index);
    return it != nullptr && it->checkState() == Qt::Checked;
}

void CCheckListBoxEx::SetTicked(int index, bool ticked) {
    if (QListWidgetItem* it = item(index)) {
        it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<int> CCheckListBoxEx::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            rows.push_back(i);
        }
    }
    return rows;
}

bool CCheckListBoxEx::clickOnEnabledItem(QMouseEvent* event) const {
    const QListWidgetItem* under = itemAt(event->position().toPoint());
    return event->button() == Qt::LeftButton && under != nullptr && (under->flags() & Qt::ItemIsEnabled) != 0;
}

void CCheckListBoxEx::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    m_pressedOnItem = clickOnEnabledItem(event);
    m_pressedWithModifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    if (m_pressedOnItem) {
        QListWidget::mousePressEvent(event);
    }
}

void CCheckListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressedOnItem) {
        return;
    }
    m_pressedOnItem = false;
    // A press on a selected item selects on the release: the notice follows both halves.
    QListWidget::mouseReleaseEvent(event);
    Q_EMIT selectionClicked(m_pressedWithModifier);
}

void CCheckListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    m_pressedOnItem = clickOnEnabledItem(event);
    if (m_pressedOnItem) {
        QListWidget::mouseDoubleClickEvent(event);
    }
}

void CCheckListBoxEx::moveCaret(int target) {
    const int caret = currentRow();
    if (target == caret || target < 0 || target >= count()) {
        return;
    }
    // Without a notice: a plain move of the caret ticks nothing.
    const QSignalBlocker blockList(this);
    const QSignalBlocker blockSelection(selectionModel());
    clearSelection();
    selectionModel()->setCurrentIndex(model()->index(target, 0), QItemSelectionModel::NoUpdate);
    scrollToItem(item(target));
    viewport()->update();
}

bool CCheckListBoxEx::event(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
        return QListWidget::event(event);
    }
    // Keys with Alt are the dialog's (its mnemonics), as system keys are.
    if ((static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier) != 0) {
        event->ignore();
        return false;
    }
    // The dialog's other shortcuts (the default button) do not see keys meant for the list.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const int caret = currentRow();
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The keyboard alone must be able to leave the list: Tab goes on as in any dialog.
        focusNextPrevChild(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
                           (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier) == 0);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (caret >= 0) {
            Q_EMIT caretToggleRequested();
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveCaret(caret + 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveCaret(caret - 1);
        break;
    case Qt::Key_Home:
        moveCaret(0);
        break;
    case Qt::Key_End:
        moveCaret(count() - 1);
        break;
    default:
        break;
    }
    return true;
}
