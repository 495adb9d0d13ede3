// CStyledListCtrl: item records, style setters and the delegate that paints the resolved styles.
#include "dialogs/controls/StyledListCtrl.h"

#include <algorithm>
#include <stdexcept>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

#include "appframe/Text.h"

namespace {

// Packs the channels in the order that ToQColor unpacks them; alpha is dropped.
ListColor fromQColor(const QColor& color) {
    return ListRgb(static_cast<unsigned>(color.red()), static_cast<unsigned>(color.green()),
                   static_cast<unsigned>(color.blue()));
}

// Paints each cell with the colours and font the list resolves for it.
class StyledListDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's QObject parent and so deletes it; setItemDelegate takes no
    // ownership.
    explicit StyledListDelegate(CStyledListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The selection state is read before the flag is cleared below, as it decides which set of
        // styles is resolved.
        const bool selected = (option->state & QStyle::State_Selected) != 0;
        const ResolvedCellStyle style = m_list.ResolveCell(index.row(), index.column(), selected);
        // The list paints the selection itself, from the resolved colours.
        option->state &= ~QStyle::State_Selected;
        option->palette.setColor(QPalette::Text, CStyledListCtrl::ToQColor(style.textColor));
        option->backgroundBrush = QBrush(CStyledListCtrl::ToQColor(style.bkColor));
        // Without a resolved font the option keeps the one the base class gave it.
        if (style.font != nullptr) {
            option->font = CStyledListCtrl::ToQFont(*style.font);
        }
    }

private:
    CStyledListCtrl& m_list;
};

}  // namespace

CStyledListCtrl::CStyledListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemDelegate(new StyledListDelegate(*this));
    // A QTreeWidget starts with one column. Dropping it makes the column count match the empty
    // m_columnStyles, and InsertColumn and DeleteColumn then change both together.
    setColumnCount(0);
    const QPalette& colours = palette();
    // The defaults are taken from the palette and font once, at construction. They are the last
    // level that ResolveCell falls back on.
    m_defaults.textColor = fromQColor(colours.color(QPalette::Text));
    m_defaults.bkColor = fromQColor(colours.color(QPalette::Base));
    m_defaults.selectionTextColor = fromQColor(colours.color(QPalette::HighlightedText));
    m_defaults.selectionBkColor = fromQColor(colours.color(QPalette::Highlight));
    const QFont base = font();
    m_defaults.baseFont.height = base.pointSize();
    m_defaults.baseFont.face = appframe::toWideString(base.family());
}

CStyledListCtrl::~CStyledListCtrl() {
    // Rows go before their records, so that a row still in the list can always be looked up in
    // m_records.
    clear();
    m_records.clear();
}

// Red is in the lowest byte, then green, then blue: 0xFF8040 gives red 64, green 128 and blue 255.
QColor CStyledListCtrl::ToQColor(ListColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QFont CStyledListCtrl::ToQFont(const ListFont& font) {
    QFont result(appframe::toQString(font.face));
    // A height of 0 or less sets no size and leaves the QFont's own.
    if (font.height > 0) {
        result.setPointSize(font.height);
    }
    // Weights are reduced to two steps: 700 and above is bold, while 600 is drawn as normal.
    result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    return result;
}

// The new column may go at any place from 0 to the current count, which appends it. Another
// position is answered with -1, not an exception. A negative width leaves the column width alone.
int CStyledListCtrl::InsertColumn(int column, const QString& heading, int width) {
    const int count = columnCount();
    if (column < 0 || column > count) {
        return -1;
    }
    // The headings are collected with the new one in place and set again at the end, since raising
    // the column count only adds a column on the right.
    QStringList headings;
    for (int i = 0; i < count; ++i) {
        headings << headerItem()->text(i);
    }
    headings.insert(column, heading);
    setColumnCount(count + 1);
    // Texts of later columns move one place to the right.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        // Runs from right to left so that no text is overwritten before it is moved. With two
        // columns and an insertion at 1, the text of column 1 goes to column 2 and column 1 is
        // then blanked.
        for (int c = count; c > column; --c) {
            row->setText(c, row->text(c - 1));
        }
        row->setText(column, QString());
        ListItemRecord& styles = *m_records.at(row);
        // The subItems list starts at column 1, so column 1 has index 0 and column 3 has index 2.
        // The blank style keeps later cell styles beside the texts just moved.
        styles.subItems.insert(styles.subItems.begin() + std::max(0, column - 1), std::make_unique<ListStyle>());
    }
    setHeaderLabels(headings);
    // A null entry means the column has no style; target creates one on first use.
    m_columnStyles.insert(m_columnStyles.begin() + column, nullptr);
    if (width >= 0) {
        setColumnWidth(column, width);
    }
    return column;
}

bool CStyledListCtrl::DeleteColumn(int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= m_columnStyles.size()) {
        throw std::out_of_range("CStyledListCtrl::DeleteColumn");
    }
    m_columnStyles.erase(m_columnStyles.begin() + column);
    const int count = columnCount();
    // Removing the only column leaves the rows nothing to show, so they go too, and the loop over
    // the rows below finds none.
    if (column == 0 && count < 2) {
        DeleteAllItems();
    }
    QStringList headings;
    for (int i = 0; i < count; ++i) {
        if (i != column) {
            headings << headerItem()->text(i);
        }
    }
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        // Runs from left to right, the reverse of InsertColumn, as each text moves one place to
        // the left.
        for (int c = column; c + 1 < count; ++c) {
            row->setText(c, row->text(c + 1));
        }
        ListItemRecord& styles = *m_records.at(row);
        // Same mapping as in InsertColumn: column 2 is at index 1.
        const std::size_t at = static_cast<std::size_t>(std::max(0, column - 1));
        if (at < styles.subItems.size()) {
            styles.subItems.erase(styles.subItems.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    setColumnCount(count - 1);
    setHeaderLabels(headings);
    return true;
}

int CStyledListCtrl::InsertItem(int item, const QString& text) {
    auto* row = new QTreeWidgetItem();
    row->setText(0, text);
    auto styles = std::make_unique<ListItemRecord>();
    // One style for each column after the first, so the record matches the present columns;
    // InsertColumn and DeleteColumn keep it in step later.
    for (int c = 1; c < columnCount(); ++c) {
        styles->subItems.push_back(std::make_unique<ListStyle>());
    }
    // The record is stored before the row enters the list, because ResolveCell throws for a row
    // without one.
    m_records[row] = std::move(styles);
    // A position outside the list is moved to the nearest end: -1 inserts at the top, and 100 in a
    // list of three appends at 3. The caller gets the real index.
    const int at = std::clamp(item, 0, topLevelItemCount());
    insertTopLevelItem(at, row);
    return at;
}

int CStyledListCtrl::InsertItem(int item, const QString& text, std::intptr_t itemData) {
    const int at = InsertItem(item, text);
    ListItemRecord& styles = record(at);
    styles.userData = itemData;
    // This flag separates an item given the value 0 from one inserted without data. SetItemData
    // works only where it is set.
    styles.hasUserData = true;
    return at;
}

// Finds the record by the row's pointer, not its index, so insertions and sorting need no
// renumbering. Throws when there is no such item, while the text methods and DeleteItem check for
// themselves and report failure by their result.
ListItemRecord& CStyledListCtrl::record(int item) const {
    QTreeWidgetItem* row = item >= 0 ? topLevelItem(item) : nullptr;
    if (row == nullptr) {
        throw std::out_of_range("CStyledListCtrl: no such item");
    }
    return *m_records.at(row);
}

bool CStyledListCtrl::SetItemText(int item, int column, const QString& text) {
    QTreeWidgetItem* row = item >= 0 ? topLevelItem(item) : nullptr;
    if (row == nullptr || column < 0 || column >= columnCount()) {
        return false;
    }
    row->setText(column, text);
    return true;
}

QString CStyledListCtrl::GetItemText(int item, int column) const {
    QTreeWidgetItem* row = item >= 0 ? topLevelItem(item) : nullptr;
    return row != nullptr ? row->text(column) : QString();
}

bool CStyledListCtrl::DeleteItem(int item) {
    QTreeWidgetItem* row = item >= 0 ? topLevelItem(item) : nullptr;
    if (row == nullptr) {
        return false;
    }
    delete takeTopLevelItem(item);
    // The row is already deleted here; its pointer serves only as the map key and is not followed.
    m_records.erase(row);
    return true;
}

void CStyledListCtrl::DeleteAllItems() {
    clear();
    m_records.clear();
}

bool CStyledListCtrl::SetItemData(int item, std::intptr_t itemData) {
    ListItemRecord& styles = record(item);
    if (styles.hasUserData) {
        styles.userData = itemData;
    }
    return styles.hasUserData;
}

std::intptr_t CStyledListCtrl::GetItemData(int item) const {
    const ListItemRecord& styles = record(item);
    return styles.hasUserData ? styles.userData : 0;
}

int CStyledListCtrl::FindItemData(std::intptr_t itemData, int start) const {
    for (int i = start + 1; i < topLevelItemCount(); ++i) {
        const ListItemRecord& styles = record(i);
        // An item without data does not match even a search for 0, although GetItemData answers 0
        // for it.
        if (styles.hasUserData && styles.userData == itemData) {
            return i;
        }
    }
    return -1;
}

// The rows are taken out, sorted and put back. Their pointers stay the same, so each row keeps its
// record, with data and styles.
void CStyledListCtrl::SortItems(CompareFunction compare) {
    std::vector<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0) {
        rows.push_back(takeTopLevelItem(0));
    }
    auto dataOf = [this](QTreeWidgetItem* row) {
        const ListItemRecord& styles = *m_records.at(row);
        // Items without data sort as 0: with a function that returns first minus second, the data
        // 3, 1 and none come out as none, 1, 3.
        return styles.hasUserData ? styles.userData : 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        // A negative result puts the first item earlier. The function must order consistently, as
        // std::stable_sort requires; items that compare as 0 keep their order.
        return compare(dataOf(a), dataOf(b)) < 0;
    });
    for (QTreeWidgetItem* row : rows) {
        addTopLevelItem(row);
    }
}

void CStyledListCtrl::AutoSizeColumn(int column) { resizeColumnToContents(column); }

// Finds the style object that a setter changes. Row ignores the column, and Column ignores the
// item. The reference is meant for immediate use, since column and row changes can destroy the
// object.
ListStyle& CStyledListCtrl::target(Level level, int item, int column, bool selected) {
    ListStyle* style = nullptr;
    if (level == Column) {
        if (column < 0 || static_cast<std::size_t>(column) >= m_columnStyles.size()) {
            throw std::out_of_range("CStyledListCtrl: no such column");
        }
        auto& entry = m_columnStyles[static_cast<std::size_t>(column)];
        if (entry == nullptr) {
            entry = std::make_unique<ListStyle>();
        }
        style = entry.get();
    } else if (level == Row) {
        style = &record(item).Row();
    } else {
        style = record(item).Cell(column);
        if (style == nullptr) {
            throw std::out_of_range("CStyledListCtrl: no such column");
        }
    }
    return selected ? style->Selected() : *style;
}

// Called after each style setter, because a cell's merged font can depend on its row and column
// styles as well as its own.
void CStyledListCtrl::changed(Level level, int item) {
    // Merged fonts of every cell the level reaches are rebuilt on their next paint.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        // A column style can affect any row, so all are visited; a cell or row change concerns
        // just its own item.
        if (level != Column && i != item) {
            continue;
        }
        ListItemRecord& styles = record(i);
        for (int c = 0; c < columnCount(); ++c) {
            if (ListStyle* cell = styles.Cell(c)) {
                cell->DropMergedFont();
            }
        }
    }
    // Styles are kept outside the item model, so changing one sends no model signal that would
    // repaint the list.
    viewport()->update();
}

void CStyledListCtrl::SetStyle(Level level, int item, int column, bool selected, std::int32_t flags) {
    target(level, item, column, selected).SetFlags(flags);
    changed(level, item);
}

void CStyledListCtrl::SetTextColor(Level level, int item, int column, bool selected, ListColor color) {
    target(level, item, column, selected).textColor = color;
    changed(level, item);
}

void CStyledListCtrl::SetBkColor(Level level, int item, int column, bool selected, ListColor color) {
    target(level, item, column, selected).bkColor = color;
    changed(level, item);
}

void CStyledListCtrl::SetFont(Level level, int item, int column, bool selected, const ListFont* font) {
    target(level, item, column, selected).SetFont(font);
    changed(level, item);
}

ResolvedCellStyle CStyledListCtrl::ResolveCell(int item, int column, bool selected) {
    ListItemRecord& styles = record(item);
    // A column without a style, or outside the list, passes null for this level. An item outside
    // the list has already thrown in record.
    ListStyle* columnStyle = column >= 0 && static_cast<std::size_t>(column) < m_columnStyles.size()
                                 ? m_columnStyles[static_cast<std::size_t>(column)].get()
                                 : nullptr;
    return ResolveCellStyle(styles.Cell(column), styles.RowOrNull(), columnStyle, selected, m_defaults);
}
