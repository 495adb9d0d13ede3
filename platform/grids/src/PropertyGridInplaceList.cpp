// grids::PropertyGridInplaceList: a list of a row's constraints shown over the row, to choose one.
#include "grids/PropertyGridInplaceList.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include "grids/PropertyGridItem.h"

namespace grids {

// Offers a row's constraints in a popup list and reports the outcome as accepted with a row
// number, or as cancelled. create fills and shows the list; Enter or a left click on an entry
// accepts, Escape cancels. Both go through close, which sets m_closing before hiding, so hideEvent
// can tell a deliberate close from a popup that was hidden some other way, and turns the latter
// into a cancel.
PropertyGridInplaceList::PropertyGridInplaceList(QWidget* parent) : QListWidget(parent) {
    setWindowFlags(Qt::Popup);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

PropertyGridInplaceList::~PropertyGridInplaceList() = default;

void PropertyGridInplaceList::create(PropertyGridItem* item, const QRect& globalRect) {
    m_item = item;
    m_placeholderOnly = false;
    m_closing = false;
    clear();
    if (item != nullptr) {
        addItems(item->constraints());
    }
    if (count() > 0) {
        setCurrentRow(0);
    }
    // Three constraints give three rows of height; twenty give eight, and the rest are reached by
    // scrolling.
    const int rows = qBound(1, count(), 8);
    const int height = sizeHintForRow(0) * rows + 2 * frameWidth();
    setGeometry(globalRect.left(), globalRect.bottom() + 1, globalRect.width(), height);
    show();
    setFocus(Qt::PopupFocusReason);
}

// Restyles just the entries present now, so call it after create, which refills the list and
// resets the flag.
void PropertyGridInplaceList::setPlaceholderOnly(bool placeholderOnly) {
    m_placeholderOnly = placeholderOnly;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        QFont font = this->font();
        font.setItalic(placeholderOnly);
        entry->setFont(font);
        entry->setForeground(placeholderOnly ? palette().brush(QPalette::Disabled, QPalette::Text)
                                             : palette().brush(QPalette::Text));
        entry->setFlags(placeholderOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

void PropertyGridInplaceList::close() {
    m_closing = true;
    hide();
}

void PropertyGridInplaceList::acceptEntry() {
    // Read before hiding, so nothing that runs during the hide can alter the number sent; it is -1
    // when no row is current.
    const int row = currentRow();
    close();
    Q_EMIT accepted(row);
}

void PropertyGridInplaceList::cancel() {
    close();
    Q_EMIT cancelled();
}

void PropertyGridInplaceList::onKillFocus(bool closing) {
    if (!closing) {
        cancel();
    }
}

void PropertyGridInplaceList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        acceptEntry();
        return;
    case Qt::Key_Escape:
        cancel();
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void PropertyGridInplaceList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr) {
        acceptEntry();
    }
}

void PropertyGridInplaceList::hideEvent(QHideEvent* event) {
    QListWidget::hideEvent(event);
    // The old mark is kept for the decision, since the next line overwrites it.
    const bool closing = m_closing;
    m_closing = true;
    onKillFocus(closing);
}

}  // namespace grids
