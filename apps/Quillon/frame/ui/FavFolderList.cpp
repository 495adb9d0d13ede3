// CFavFolderList: the borderless list that drops down under a favourites folder's button.
#include "frame/ui/FavFolderList.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include "frame/ui/FavoriteDrag.h"
#include "frame/model/Favorites.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Shows the entries of one favourites folder as a pop-up list and turns mouse and keyboard input
// on its rows into opening, deleting, renaming and dragging. Reset copies a folder, fills the rows
// and then sizes the window; it must run before the row operations, which index into that copy.
// Deletions and renames go to both the store and the copy, so a row number means the same child in
// each. The drag record is shared by reference with the toolbar: the list fills it when a drag
// starts and reads it to choose between hover selection and the insertion marker.
constexpr const char16_t* kClass = u"CFavFolderList";
// Room for the row's icon beside the longest text.
constexpr int kIconRoom = 25;

}  // namespace

// The base class gets no parent, so Qt does not delete the list along with the owner. The store
// and the drag record are held by reference and must outlive the list.
CFavFolderList::CFavFolderList(QNFavorites& store, FavDragSource& drag, QWidget* owner)
    : QListWidget(nullptr), m_store(store), m_drag(drag), m_owner(owner) {
    setObjectName(QStringLiteral("FavFolderList"));
    // A pop-up without a parent that never takes the activation from the main window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // Without tracking, move events come only while a button is held, and the selection could not
    // follow the pointer.
    setMouseTracking(true);
}

// The order matters: the rows come from m_folder, and CalcListSize needs the longest text and the
// rows that PopulateList leaves behind.
void CFavFolderList::Reset(const ComponentReference& folder, int folderIndex, const QRect& buttonRect, bool selectFirst) {
    kestrel::guarded(kClass, u"Reset", [&] {
        m_folder = folder;
        m_folderIndex = folderIndex;
        m_insertionIndex = -1;
        PopulateList(selectFirst);
        // Starts 3 pixels in and one pixel above the button's last line, so the two touch. For a
        // button with left 100, bottom 40 and height 22 the rectangle runs from (103, 39) down to
        // y 62; CalcListSize then replaces the height and may widen it.
        QRect rect(QPoint(buttonRect.left() + 3, buttonRect.bottom() - 1),
                   QPoint(buttonRect.right(), buttonRect.bottom() + buttonRect.height()));
        setGeometry(CalcListSize(rect));
    });
}

void CFavFolderList::PopulateList(bool selectFirst) {
    kestrel::guarded(kClass, u"PopulateList", [&] {
        setUpdatesEnabled(false);
        clear();
        m_longestText.clear();
        const QString empty = appframe::toQString(EmptyText);
        for (const ComponentReference& child : m_folder.GetStoredChildren()) {
            ComponentReference shown(child);
            auto* row = new QListWidgetItem(appframe::toQString(child.GetName()), this);
            row->setData(Qt::UserRole, shown.GetImageIndex());
            if (const QIcon icon = favdrag::IconOf(shown.GetImageIndex()); !icon.isNull()) {
                row->setIcon(icon);
            }
            // Longest is meant in characters; CalcListSize measures just this one text in pixels.
            if (row->text().size() > m_longestText.size()) {
                m_longestText = row->text();
            }
        }
        // HasChildren asks the folder copy, not the widget. An empty folder still has count() == 1
        // because of the placeholder row, which is why the row operations test HasChildren as
        // well.
        if (!HasChildren()) {
            // One grey italic row that cannot be picked.
            auto* row = new QListWidgetItem(empty, this);
            // Leaving out ItemIsSelectable keeps this row out of selectedItems, so selectedRow
            // stays -1 for an empty folder.
            row->setFlags(Qt::ItemIsEnabled);
            QFont italic = font();
            italic.setItalic(true);
            row->setFont(italic);
            row->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            row->setTextAlignment(Qt::AlignCenter);
            m_longestText = empty;
        } else if (selectFirst) {
            setCurrentRow(0);
        }
        setUpdatesEnabled(true);
        viewport()->update();
    });
}

// Takes the wished screen rectangle and returns the final one; on the way it sets m_rowHeight and
// the size hint of each row. With a font height of 16, a frame of 1 and three children, a row is
// 19 high and the list 3 x 19 + 2 = 59.
QRect CFavFolderList::CalcListSize(QRect rect) {
    return kestrel::guarded(kClass, u"CalcListSize", [&] {
        m_rowHeight = fontMetrics().height() + 3;
        int textWidth = fontMetrics().horizontalAdvance(m_longestText) + kIconRoom;
        if (m_longestText.compare(appframe::toQString(EmptyText), Qt::CaseInsensitive) == 0) {
            // "Empty" is drawn in italics, 5 pixels in from each side of its row.
            QFont italic = font();
            italic.setItalic(true);
            textWidth = QFontMetrics(italic).horizontalAdvance(m_longestText) + 10;
        }
        textWidth += 2 * frameWidth();
        const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The width only grows here, so the list is never narrower than the rectangle it was
        // given. Room for a scroll bar is reserved in the comparison even when all rows fit.
        if (rect.width() < textWidth + scrollWidth) {
            rect.setWidth(textWidth + scrollWidth);
        }
        rect.setHeight(m_rowHeight * std::max(1, m_folder.GetStoredChildCount()) + 2 * frameWidth());
        // A long folder is cut at the bottom of the main window and scrolls.
        const QWidget* main = m_owner != nullptr ? m_owner->window() : nullptr;
        if (main != nullptr) {
            const int bottom = main->mapToGlobal(main->rect().bottomLeft()).y();
            // The second test leaves the list whole when it would start at or below the window's
            // bottom, where a cut would leave no height. With the bottom at 700, a list from 600
            // to 791 ends at 700 and gets wider by a scroll bar.
            if (rect.bottom() > bottom && bottom > rect.top()) {
                rect.setBottom(bottom);
                rect.setWidth(rect.width() + scrollWidth);
            }
        }
        // The hints use the final width, so this loop has to follow the cut above. Their height
        // must equal m_rowHeight, the unit in which the list's height was counted.
        for (int i = 0; i < count(); ++i) {
            item(i)->setSizeHint(QSize(rect.width() - 3, m_rowHeight));
        }
        return rect;
    });
}

// Keeps the corner and the width and recounts the height from the folder copy. m_rowHeight must
// already have been set by CalcListSize.
void CFavFolderList::resizeToRows() {
    QRect rect = geometry();
    rect.setHeight(m_rowHeight * std::max(1, m_folder.GetStoredChildCount()) + 2 * frameWidth());
    setGeometry(rect);
    raise();
}

bool CFavFolderList::PtInList(const QPoint& screenPoint) const {
    return isVisible() && QRect(mapToGlobal(QPoint(0, 0)), size()).contains(screenPoint);
}

// Returns a gap between rows, not a row: the upper half of row r gives r, the lower half r + 1.
// For row 2 from y 38 to 56 the centre is 47, so y 40 gives 2 and y 50 gives 3. Row rectangles are
// in viewport coordinates, hence the mapping of screen points.
int CFavFolderList::GetRowIndexInList(QPoint point, bool screen) const {
    return kestrel::guarded(kClass, u"GetRowIndexInList", [&] {
        if (!isVisible()) {
            return -1;
        }
        if (screen) {
            point = viewport()->mapFromGlobal(point);
        }
        for (int row = 0; row < count(); ++row) {
            const QRect rect = visualItemRect(item(row));
            if (rect.contains(point)) {
                return point.y() < rect.center().y() ? row : row + 1;
            }
        }
        return -1;
    });
}

// Passing -1 removes the marker. For folder 0 the field keeps the -1 that Reset put there.
void CFavFolderList::SetInsertionIndicator(int row) {
    kestrel::guarded(kClass, u"SetInsertionIndicator", [&] {
        // "Most Used" is filled from the hit scores: nothing is inserted into it.
        if (m_folderIndex == 0) {
            return;
        }
        m_insertionIndex = row;
        viewport()->update();
    });
}

// Asks the selection and not the current row, since a row can be current without being selected.
int CFavFolderList::selectedRow() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

void CFavFolderList::NavigateList(bool down) {
    kestrel::guarded(kClass, u"NavigateList", [&] {
        if (count() == 0 || !HasChildren()) {
            return;
        }
        // No selection counts as row 0. The step wraps at both ends: with three rows, Down from 2
        // gives (2 + 1) % 3 = 0 and Up from 0 gives 2. The check for an empty list above also
        // keeps the modulo from dividing by zero.
        const int current = std::max(0, selectedRow());
        const int next = down ? (current + 1) % count() : (current == 0 ? count() - 1 : current - 1);
        scrollToItem(item(next));
        setCurrentRow(next);
    });
}

void CFavFolderList::DeleteFavListItem() {
    kestrel::guarded(kClass, u"DeleteFavListItem", [&] {
        const int r = selectedRow();
        if (r < 0 || !HasChildren()) {
            return;
        }
        // Store, copy and widget each drop the same row number, so all three must be edited
        // together or later rows would point at the wrong child.
        m_store.DeleteFavorite(m_folderIndex, r);
        m_folder.DeleteChildAt(r);
        // takeItem hands the item to the caller, who has to delete it.
        delete takeItem(r);
        if (!HasChildren()) {
            PopulateList(true);
            setGeometry(CalcListSize(geometry()));
        }
        resizeToRows();
        if (HasChildren()) {
            setCurrentRow(r < count() ? 0 : r - 1);
        }
    });
}

void CFavFolderList::OnFavBarRename() {
    kestrel::guarded(kClass, u"OnFavBarRename", [&] {
        const int r = selectedRow();
        if (r < 0 || !HasChildren() || !m_askName) {
            return;
        }
        FavNameRequest request;
        request.caption = u"Rename";
        request.oldName = m_folder.GetStoredChildren()[static_cast<std::size_t>(r)].GetName();
        for (const ComponentReference& child : m_folder.GetStoredChildren()) {
            request.avoid.push_back(child.GetName());
        }
        kestrel::WideString newName;
        // A cancelled, empty or unchanged name leaves both the store and the copy as they were.
        if (!m_askName(request, newName) || newName.isEmpty() || newName == request.oldName) {
            return;
        }
        if (ComponentReference* stored = m_store.GetFavorite(m_folderIndex); stored != nullptr && r < stored->GetStoredChildCount()) {
            stored->GetChildAt(r).SetName(newName);
        }
        m_folder.GetChildAt(r).SetName(newName);
        item(r)->setText(appframe::toQString(newName));
    });
}

// The range check runs against the folder copy, so the placeholder row of an empty folder opens
// nothing. Without an open handler the call does nothing.
void CFavFolderList::openRow(int row) {
    if (row >= 0 && row < m_folder.GetStoredChildCount() && m_open) {
        m_open(m_folderIndex, row);
    }
}

void CFavFolderList::keyPressEvent(QKeyEvent* event) {
    // Keys the toolbar forwards with sendEvent arrive here too. With no selection or an empty
    // folder, the key goes to QListWidget.
    if (selectedRow() >= 0 && HasChildren()) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: openRow(selectedRow()); return;
            case Qt::Key_Delete: kestrel::guardedCatch(kClass, u"OnFavItemDelete", [&] { DeleteFavListItem(); }); return;
            case Qt::Key_Down: NavigateList(true); return;
            case Qt::Key_Up: NavigateList(false); return;
            default: break;
        }
    }
    QListWidget::keyPressEvent(event);
}

void CFavFolderList::mousePressEvent(QMouseEvent* event) {
    m_pressPoint = event->pos();
    const QListWidgetItem* pressed = itemAt(event->pos());
    // Remembers the row as a candidate for a click or a drag; which one it becomes is decided by
    // the release or by the distance moved.
    m_pressRow = pressed != nullptr && HasChildren() ? row(pressed) : -1;
    if (event->button() == Qt::LeftButton && m_pressRow >= 0) {
        setCurrentRow(m_pressRow);
        return;
    }
    QListWidget::mousePressEvent(event);
}

void CFavFolderList::mouseReleaseEvent(QMouseEvent* event) {
    // Saved before it is cleared, because the click test below still needs it. Only a release over
    // the pressed row opens it.
    const int pressed = m_pressRow;
    m_pressRow = -1;
    m_drag = FavDragSource();
    SetInsertionIndicator(-1);
    if (event->button() == Qt::LeftButton && pressed >= 0 && itemAt(event->pos()) == item(pressed)) {
        kestrel::guardedCatch(kClass, u"OnNMclick", [&] { openRow(pressed); });
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CFavFolderList::mouseMoveEvent(QMouseEvent* event) {
    kestrel::guardedCatch(kClass, u"OnMouseMove", [&] {
        // The distance is the sum of both directions: with a start distance of 10, moving 6 right
        // and 4 down is enough.
        if ((event->buttons() & Qt::LeftButton) != 0 && m_pressRow >= 0 &&
            (event->pos() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            const int row = m_pressRow;
            // Cleared before the drag starts, so the same press can neither start a second drag
            // nor count as a click afterwards.
            m_pressRow = -1;
            startDrag(row);
            return;
        }
        if (m_drag.index < 0 && m_drag.child < 0) {
            if (QListWidgetItem* under = itemAt(event->pos()); under != nullptr && HasChildren()) {
                setCurrentItem(under);
            }
        } else {
            SetInsertionIndicator(GetRowIndexInList(event->pos(), false));
        }
    });
}

void CFavFolderList::startDrag(int row) {
    ComponentDefStruct record;
    m_folder.GetChildAt(row).RefToDef(record);
    // The source must be recorded before Run, because the toolbar reads m_drag to learn where a
    // dropped entry came from.
    m_drag.index = m_folderIndex;
    m_drag.child = row;
    m_drag.dragging = true;
    favdrag::Run(this, record, appframe::toQString(m_folder.GetStoredChildren()[static_cast<std::size_t>(row)].GetName()));
}

void CFavFolderList::contextMenuEvent(QContextMenuEvent* event) {
    kestrel::guardedCatch(kClass, u"OnNMRclick", [&] {
        if (m_folderIndex == 0) {
            return;
        }
        QMenu menu(this);
        QAction* remove = menu.addAction(QStringLiteral("Delete"));
        QAction* rename = menu.addAction(QStringLiteral("Rename"));
        QAction* chosen = menu.exec(event->globalPos());
        if (chosen == remove) {
            // Acts on the selected row, not on the row under the menu's point.
            DeleteFavListItem();
        } else if (chosen == rename) {
            OnFavBarRename();
        }
    });
}

// The insertion marker: a small arrow at the left and a short line between two rows.
void CFavFolderList::paintEvent(QPaintEvent* event) {
    // The rows are painted first; the marker would otherwise be covered by them.
    QListWidget::paintEvent(event);
    if (m_insertionIndex < 0 || m_folderIndex == 0 || !HasChildren() ||
        (selectedRow() < 0 && m_drag.index < 0 && m_drag.child < 0)) {
        return;
    }
    // A marker index equal to count() means behind the last row and has no item of its own. With
    // three rows, index 3 is drawn at the bottom of row 2 and index 1 at the top of row 1.
    const bool afterLast = m_insertionIndex >= count();
    const QRect rect = visualItemRect(item(afterLast ? count() - 1 : m_insertionIndex));
    const int y = afterLast ? rect.bottom() - 1 : rect.top();
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(rect.left() + 1, y - 2, rect.left() + 5, y);
    painter.drawLine(rect.left() + 1, y + 2, rect.left() + 5, y);
    painter.drawLine(rect.left() + 5, y, rect.left() + 15, y);
}

bool CFavFolderList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        kestrel::guardedCatch(kClass, u"OnToolTipText", [&] {
            auto* help = static_cast<QHelpEvent*>(event);
            const QListWidgetItem* under = itemAt(help->pos());
            if (under == nullptr || !HasChildren()) {
                QToolTip::hideText();
                return;
            }
            kestrel::WideString tip;
            m_folder.GetChildAt(row(under)).GetToolTipText(tip);
            const QString text = appframe::toQString(tip).left(80);
            if (text.isEmpty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(help->globalPos(), text, this, visualItemRect(under), 30000);
            }
        });
        // Returning true for each tooltip event keeps QListWidget from answering it with a tip of
        // its own.
        return true;
    }
    return QListWidget::viewportEvent(event);
}
