// CSearchListBase: rows, headings, separators, stepping and the one-item drag of the search lists.
#include "explorer/ui/SearchListBase.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "core/model/QNVisualStyle.h"
#include "explorer/model/SearchHitList.h"
#include "explorer/model/SearchPane.h"
#include "explorer/ui/ExplorerTipText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Shows search hits as rows of a flat tree widget, and lets the user step through them, see their
// help and tips, and drag one out. m_rows knows what kind each row is, while the widget holds the
// text and a pointer to the record; the two are matched by row number, so they must grow and be
// emptied together. AddHitRow only collects rows in m_pending, and FlushRows must run before they
// can be selected, stepped to or looked up. Help requests go to m_pane, and a drag goes to the one
// starter shared by all lists.
constexpr const char16_t* kListClass = u"CSearchListBase";
// The role under which column 0 of a hit row keeps its record pointer; AddHitRow writes it and
// GetRowItem reads it.
constexpr int kItemRole = Qt::UserRole + 1;

// A static inside the function is created on first use, so the starter can be installed before any
// list exists.
CSearchListBase::DragStarter& dragStarter() {
    static CSearchListBase::DragStarter starter;
    return starter;
}

QColor gridLineColor() {
    const QNColor color = QNVisualStyle::Get().gridLineColor;
    return QColor(QNRed(color), QNGreen(color), QNBlue(color));
}

// The heading's solid line under its text and the dotted line above the first never-used item.
class SearchRowDelegate : public QStyledItemDelegate {
public:
    // The list becomes the delegate's parent and deletes it, which setItemDelegate alone would not
    // arrange. The cast is needed because a QObject parent cannot be const.
    explicit SearchRowDelegate(const CSearchListBase& list) : QStyledItemDelegate(const_cast<CSearchListBase*>(&list)), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The normal cell is painted first so that its background does not cover the lines.
        QStyledItemDelegate::paint(painter, option, index);
        const int row = index.row();
        const SearchListRows& rows = m_list.GetRows();
        painter->save();
        if (row == rows.GetHeadingTextRow() && row < rows.GetRowCount()) {
            painter->setPen(QPen(gridLineColor(), 0));
            // Starting and ending one pixel to the left makes the line continuous across columns:
            // cells covering 0 to 99 and 100 to 199 draw from -1 to 98 and from 99 to 198.
            painter->drawLine(option.rect.left() - 1, option.rect.bottom() - 1, option.rect.right() - 1,
                              option.rect.bottom() - 1);
        } else if (m_list.IsSeparatorRow(row)) {
            painter->setPen(QPen(gridLineColor(), 0, Qt::DotLine));
            // Only the first column is indented: with its left edge at 0 the dots begin at 22,
            // while further columns start at their own edge.
            const int left = index.column() == 0 ? option.rect.left() + 22 : option.rect.left();
            painter->drawLine(left, option.rect.top(), option.rect.right() - 1, option.rect.top());
        }
        painter->restore();
    }

private:
    const CSearchListBase& m_list;
};

}  // namespace

CSearchListBase::CSearchListBase(iSearchPane& pane, CSearchHitList& hits, QWidget* parent)
    : QTreeWidget(parent), m_pane(pane), m_hits(hits) {
    setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which matters for long lists; every
    // row must therefore have the same height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setItemDelegate(new SearchRowDelegate(*this));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { OnItemClicked(item); });
}

// Rows never flushed have no parent to delete them. Flushed rows belong to the widget and are no
// longer in m_pending.
CSearchListBase::~CSearchListBase() { qDeleteAll(m_pending); }

void CSearchListBase::SetDragStarter(DragStarter starter) { dragStarter() = std::move(starter); }

void CSearchListBase::RemoveAllItems() {
    kestrel::guarded(kListClass, u"RemoveAllItems", [&] {
        // Unflushed rows go as well, or the next flush would add them to the new list. The records
        // behind the rows are not deleted, as the rows only point to them.
        qDeleteAll(m_pending);
        m_pending.clear();
        clear();
        m_rows.RemoveAllItems();
    });
}

// Tens of thousands of rows go into the list at once: one insertion instead of one per row.
void CSearchListBase::FlushRows() {
    if (!m_pending.empty()) {
        addTopLevelItems(QList<QTreeWidgetItem*>(m_pending.begin(), m_pending.end()));
        // The widget owns the rows from here on; leaving them in m_pending would delete them
        // twice.
        m_pending.clear();
    }
}

// Appends the hit, preceded by whatever descriptive rows the model inserts for it, and returns the
// hit's row for the caller to complete. The record is kept as a bare pointer and must outlive the
// row.
QTreeWidgetItem* CSearchListBase::AddHitRow(int kind, bool used, bool wantHeadings, ComponentDefStruct* item) {
    return kestrel::guarded(kListClass, u"CharacterizeRowProperties", [&] {
        const int before = m_rows.GetRowCount();
        m_rows.AddHit(kind, used, wantHeadings);
        // Rows the model added before the hit: a spacer and a heading, or a heading alone.
        for (int row = before; row + 1 < m_rows.GetRowCount(); ++row) {
            auto* descriptive = new QTreeWidgetItem;
            m_pending.push_back(descriptive);
            // Leaving out the selectable and drag flags keeps spacers and headings out of the
            // selection.
            descriptive->setFlags(Qt::ItemIsEnabled);
            if (m_rows.GetRow(row).kind == SearchListRows::Heading) {
                // A heading at row 0 opens the list and gets the first text; one further down gets
                // the other.
                descriptive->setText(0, QString::fromLatin1(m_rows.GetHeadingRow() == 0 ? SuggestionsText : OtherSuggestionsText));
                QFont bold = font();
                bold.setWeight(QFont::Bold);
                descriptive->setFont(0, bold);
                descriptive->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
            }
        }
        auto* row = new QTreeWidgetItem;
        m_pending.push_back(row);
        row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(item)));
        row->setText(0, appframe::toQString(item->name));
        return row;
    });
}

// Null for a row outside the widget, and also for spacers and headings, which carry no pointer.
ComponentDefStruct* CSearchListBase::GetRowItem(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item == nullptr ? nullptr : static_cast<ComponentDefStruct*>(item->data(0, kItemRole).value<void*>());
}

void CSearchListBase::SelectItem(int row, bool select, bool showHelp) {
    kestrel::guarded(kListClass, u"SelectItem", [&] {
        QTreeWidgetItem* item = topLevelItem(row);
        if (item == nullptr) {
            return;
        }
        if (select) {
            scrollToItem(item);
            item->setSelected(true);
            // The explicit Select flag moves the current item without clearing the rest of the
            // selection, which HighlightListItem relies on when it is to keep it.
            setCurrentItem(item, 0, QItemSelectionModel::Select);
            if (showHelp) {
                m_pane.ShowItemHelp(GetRowItem(row));
            }
        } else {
            item->setSelected(false);
        }
    });
}

void CSearchListBase::ClearSelection() {
    kestrel::guarded(kListClass, u"ClearSelection", [&] { clearSelection(); });
}

void CSearchListBase::HighlightListItem(int row, bool keepSelection, bool select) {
    kestrel::guardedCatch(kListClass, u"HighlightListItem", [&] {
        if (!keepSelection) {
            ClearSelection();
        }
        SelectItem(row, select, true);
    });
}

// The topmost selected row, not the current one, is where stepping starts; -1 when nothing is
// selected.
int CSearchListBase::firstSelectedRow() const {
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->isSelected()) {
            return row;
        }
    }
    return -1;
}

void CSearchListBase::HighlightNextListItem(bool keepSelection, bool select) {
    kestrel::guardedCatch(kListClass, u"HighlightNextListItem", [&] {
        const int row = m_rows.NextHitRow(firstSelectedRow(), true);
        // When there is no further hit, the selection stays as it is, even if it was not to be
        // kept.
        if (row >= 0) {
            HighlightListItem(row, keepSelection, select);
        }
    });
}

void CSearchListBase::HighlightPrevListItem(bool keepSelection, bool select) {
    kestrel::guardedCatch(kListClass, u"HighlightPrevListItem", [&] {
        const int row = m_rows.NextHitRow(firstSelectedRow(), false);
        if (row >= 0) {
            HighlightListItem(row, keepSelection, select);
        }
    });
}

void CSearchListBase::ShowHelpOnSelectedItem() {
    kestrel::guarded(kListClass, u"ShowHelpOnSelectedItem", [&] {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        const int row = selected.size() == 1 ? indexOfTopLevelItem(selected.front()) : -1;
        // With no selection, several rows or a descriptive row, the pane gets null instead of a
        // record.
        m_pane.ShowItemHelp(row >= 0 && !IsDescriptiveRow(row) ? GetRowItem(row) : nullptr);
    });
}

void CSearchListBase::OnItemClicked(QTreeWidgetItem* item) {
    kestrel::guardedCatch(kListClass, u"OnNMclick", [&] {
        const int row = indexOfTopLevelItem(item);
        // Unlike ShowHelpOnSelectedItem, a click on a heading or spacer sends nothing to the pane,
        // so its help is left alone.
        if (row >= 0 && !IsDescriptiveRow(row)) {
            m_pane.ShowItemHelp(GetRowItem(row));
        }
        setFocus();
    });
}

// Replaces Qt's own drag entirely: the base method is not called, and without an installed starter
// nothing is dragged.
void CSearchListBase::startDrag(Qt::DropActions /*supportedActions*/) {
    kestrel::guardedCatch(kListClass, u"OnBeginDrag", [&] {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        if (selected.size() != 1) {
            return;  // one item at a time goes onto a diagram
        }
        const ComponentDefStruct* item = GetRowItem(indexOfTopLevelItem(selected.front()));
        if (item != nullptr && dragStarter()) {
            dragStarter()(*item, this);
        }
    });
}

bool CSearchListBase::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTreeWidget::viewportEvent(event);
    }
    bool handled = true;
    kestrel::guardedCatch(kListClass, u"OnToolTipText", [&] {
        const auto* help = static_cast<QHelpEvent*>(event);
        QTreeWidgetItem* item = itemAt(help->pos());
        const ComponentDefStruct* record = item != nullptr ? GetRowItem(indexOfTopLevelItem(item)) : nullptr;
        const QString summary = record != nullptr ? appframe::toQString(record->GetToolTipText(256)) : QString();
        if (summary.isEmpty()) {
            // Covers empty space, descriptive rows and records without a tip text. A tip still
            // showing from another row is removed, and the event is left unhandled.
            QToolTip::hideText();
            event->ignore();
            handled = false;
            return;
        }
        // Passing the row's rectangle makes Qt hide the tip as soon as the mouse leaves that row.
        QToolTip::showText(help->globalPos(), explorertip::WrappedTipText(summary), viewport(), visualItemRect(item),
                           ToolTipMs);
    });
    return handled;
}
