// The editor view's completion list and the model of its entries.
#include "CompletionPopup.h"

#include <algorithm>

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QStyle>

#include "CompletionRowDelegate.h"

namespace editor {

namespace {

// Folds a-z only, so any other letter must match exactly as written.
char16_t foldLetter(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// An empty prefix matches every text.
bool startsWithFolded(QStringView text, QStringView prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (foldLetter(text[i].unicode()) != foldLetter(prefix[i].unicode())) {
            return false;
        }
    }
    return true;
}

// The image number after the entry's first "?", or -1 when the entry names none.
int imageOf(QStringView entry, qsizetype& textLength) {
    // Set first, so that each return of -1 below leaves the entry's whole text to be shown.
    // "name?3" gives image 3 and length 4, while "name?" and "a?b" keep their "?" as text.
    textLength = entry.size();
    const qsizetype mark = entry.indexOf(u'?');
    if (mark < 0 || mark + 1 == entry.size()) {
        return -1;
    }
    bool ok = false;
    const int image = entry.mid(mark + 1).toInt(&ok);
    if (!ok || image < 0) {
        return -1;
    }
    textLength = mark;
    return image;
}

}  // namespace

// ---- The model

void CompletionListModel::setEntries(const QString& entries, const QHash<int, QPixmap>& images) {
    // The entries are offsets into m_text, so text and entries are replaced together inside one
    // reset, and no view reads old offsets against the new text.
    beginResetModel();
    m_text = entries;
    m_images = images;
    m_entries.clear();
    const QStringView text(m_text);
    qsizetype start = 0;
    // Empty lines make no row. "ab\n\ncd?2" gives one entry at 0 with length 2 and no image, and
    // one at 4 with length 2 and image 2. When start equals the size, the last piece is empty and
    // the loop ends after it.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            end = text.size();
        }
        if (end > start) {
            qsizetype length = 0;
            const int image = imageOf(text.mid(start, end - start), length);
            m_entries.push_back({static_cast<int>(start), static_cast<int>(length), image});
        }
        start = end + 1;
    }
    endResetModel();
}

int CompletionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CompletionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return entryText(index.row()).toString();
    }
    if (role == Qt::DecorationRole && entry.image >= 0) {
        // A number with no image in the map gives a row without a picture; its "?n" has been cut
        // from the text all the same.
        const auto found = m_images.constFind(entry.image);
        if (found != m_images.constEnd()) {
            return found.value();
        }
    }
    return {};
}

QStringView CompletionListModel::entryText(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(row)];
    return QStringView(m_text).mid(entry.start, entry.length);
}

// Goes through the rows in list order, so of several matches the topmost wins, and an empty typed
// text gives row 0 when there is one. The -1 for no match can go straight to choose, which then
// clears the choice.
int CompletionListModel::firstMatch(QStringView typed) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (startsWithFolded(entryText(row), typed)) {
            return row;
        }
    }
    return -1;
}

// ---- The popup

CompletionPopup::CompletionPopup(QWidget* editor) : QListView(editor) {
    // The list floats as a window of its own but takes neither activation nor focus, so the
    // keyboard stays with the editor while it is open.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("completionList"));
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    m_model = new CompletionListModel(this);
    setModel(m_model);
}

void CompletionPopup::setEntries(const QString& entries, const QHash<int, QPixmap>& images, const QFont& font) {
    // The delegate keeps the advances it measured, which hold for one font only.
    if (m_delegate == nullptr || font != this->font()) {
        setFont(font);
        // Read before applyTo puts a new delegate in place. A view does not own the delegate set
        // on it, so the replaced one is deleted here, but only when it is this popup's child; one
        // with another parent is left to that parent.
        QAbstractItemDelegate* old = itemDelegate();
        m_delegate = CompletionRowDelegate::applyTo(*this);
        if (old != nullptr && old->parent() == this) {
            delete old;
        }
    }
    m_model->setEntries(entries, images);
}

int CompletionPopup::chosenRow() const {
    const QModelIndexList chosen = selectionModel()->selectedRows();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

// A negative row clears the choice, and a row past the end chooses the last one.
void CompletionPopup::choose(int row) {
    if (row < 0 || m_model->rowCount() == 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(std::min(row, m_model->rowCount() - 1), 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, EnsureVisible);
}

void CompletionPopup::moveChoice(int rows) {
    const int count = m_model->rowCount();
    if (count == 0) {
        return;
    }
    int row = chosenRow();
    // With nothing chosen, row is -1: a move of +1 lands on row 0, and a move of -1 starts from
    // count, so among 5 rows it lands on row 4. Moves stop at either end and do not wrap round.
    if (row < 0 && rows < 0) {
        row = count;
    }
    choose(std::clamp(row + rows, 0, count - 1));
}

// At least 1, so that an empty list still has the height of one row.
int CompletionPopup::visibleRows() const { return std::clamp(m_model->rowCount(), 1, kMaxRows); }

int CompletionPopup::widestEntryRow() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    int widestWidth = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // setEntries sets the delegate before it fills the model, so wherever there is a row to
        // measure there is a delegate.
        const int width = m_delegate->textWidth(metrics, m_model->entryText(row));
        if (width > widestWidth) {
            widest = row;
            widestWidth = width;
        }
    }
    return widest;
}

void CompletionPopup::showAt(const QPoint& below, const QPoint& above) {
    const int frame = 2 * frameWidth();
    int rowHeight = fontMetrics().height();
    int rowWidth = 0;
    if (m_model->rowCount() > 0) {
        // The first row's height stands for all rows, and only the row with the widest text is
        // asked for its width, which spares a size hint for each entry.
        rowHeight = sizeHintForIndex(m_model->index(0, 0)).height();
        rowWidth = sizeHintForIndex(m_model->index(widestEntryRow(), 0)).width();
    }
    // The limit holds for the row alone; the scroll bar and frame are added afterwards and so take
    // nothing from the text. Longer entries are elided on the right.
    rowWidth = std::min(rowWidth, kMaxCharacters * fontMetrics().averageCharWidth());
    const bool scrolls = m_model->rowCount() > kMaxRows;
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    const QSize size(rowWidth + scrollBar + frame, visibleRows() * rowHeight + frame);
    // Set to match the width reserved above, so that the bar shows exactly when there is space for
    // it.
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    QPoint corner = below;
    if (const QScreen* screen = QGuiApplication::screenAt(below)) {
        const QRect room = screen->availableGeometry();
        // The list goes above only when it would pass the screen's bottom and fits above. With a
        // bottom of 1079, below at 1000, above at 980 and a height of 200, its top goes to 780.
        // When neither side has room it stays below.
        if (below.y() + size.height() > room.bottom() && above.y() - size.height() >= room.top()) {
            corner.setY(above.y() - size.height());
        }
        // The left edge is applied last, so a list wider than the screen keeps the start of its
        // entries in view.
        corner.setX(std::max(room.left(), std::min(corner.x(), room.right() - size.width())));
    }
    setGeometry(QRect(corner, size));
    show();
    raise();
    // The choice may have been scrolled to while the list had another size, so it is brought into
    // view again at the new one.
    const int row = chosenRow();
    if (row >= 0) {
        scrollTo(m_model->index(row, 0), EnsureVisible);
    }
}

}  // namespace editor
