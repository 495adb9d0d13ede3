// grids::PropertyGridDatePopup: a month calendar that drops down below a date row.
#include "grids/PropertyGridDatePopup.h"

#include <QtGui/QKeyEvent>

namespace grids {

// Shows a month calendar as a popup under a row and reports either a chosen date or a dismissal. A
// click, an activation or Enter leads to choose; Escape or any other hide ends in hideEvent.
// m_done is shared by both paths and lets just one of the two signals out. Closing also deletes
// the widget.
PropertyGridDatePopup::PropertyGridDatePopup(QWidget* owner) : QCalendarWidget(owner) {
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QCalendarWidget::clicked, this, &PropertyGridDatePopup::choose);
    connect(this, &QCalendarWidget::activated, this, &PropertyGridDatePopup::choose);
}

PropertyGridDatePopup::~PropertyGridDatePopup() = default;

QRect PropertyGridDatePopup::placeBelowRow(const QRect& row, const QSize& size, const QRect& workArea) {
    QRect popup(QPoint(row.right() - size.width() + 1, row.bottom() + 1), size);
    // The popup flips above the row only if it overflows the bottom and starts in the lower half.
    if (workArea.bottom() < popup.bottom() && popup.top() > workArea.center().y()) {
        popup.moveBottom(row.top() - 1);
    }
    if (popup.right() > workArea.right()) {
        popup.moveRight(workArea.right());
    }
    // Tested after the right edge, so a popup wider than the work area keeps its left side
    // visible.
    if (popup.left() < workArea.left()) {
        popup.moveLeft(workArea.left());
    }
    return popup;
}

void PropertyGridDatePopup::popUp(const QDate& date, const QRect& row, const QRect& workArea) {
    if (date.isValid()) {
        setSelectedDate(date);
    }
    const QSize size = sizeHint();
    if (!size.isEmpty()) {
        setGeometry(placeBelowRow(row, size, workArea));
    }
    show();
    setFocus(Qt::PopupFocusReason);
}

void PropertyGridDatePopup::choose(QDate date) {
    if (m_done) {
        return;
    }
    // Set before close(), which runs hideEvent at once; otherwise dismissed would go out ahead of
    // chosen.
    m_done = true;
    close();
    Q_EMIT chosen(date);
}

void PropertyGridDatePopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose(selectedDate());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QCalendarWidget::keyPressEvent(event);
}

void PropertyGridDatePopup::hideEvent(QHideEvent* event) {
    QCalendarWidget::hideEvent(event);
    if (!m_done) {
        m_done = true;
        Q_EMIT dismissed();
    }
}

}  // namespace grids
