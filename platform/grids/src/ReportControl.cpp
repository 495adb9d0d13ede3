// grids::ReportControl: records in columns, sorted, grouped, selected and edited in place.
#include "grids/ReportControl.h"

#include <algorithm>

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QSignalBlocker>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ReportModel.h"

namespace grids {

// ---- ReportColumn ----

void ReportColumn::setWidth(int width) {
    // Stored before columnChanged, which reads it back for the header. For a hidden column the
    // header is left alone, and the new width is applied when the column is shown again.
    m_width = width;
    m_control.columnChanged(*this);
}

void ReportColumn::setVisible(bool visible) {
    m_visible = visible;
    m_control.columnChanged(*this);
}

// ---- ReportControl ----

ReportControl::ReportControl(QWidget* parent) : QWidget(parent), m_model(std::make_unique<ReportModel>(*this)) {
    m_view = new QTreeView(this);
    m_view->setModel(m_model.get());
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The view measures one row and uses that height for all, which keeps long reports quick;
    // content that needs rows of different heights would not fit this.
    m_view->setUniformRowHeights(true);
    m_view->setRootIsDecorated(true);
    m_view->header()->setSectionsClickable(true);
    m_view->header()->setStretchLastSection(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_view->header(), &QHeaderView::sectionClicked, this, [this](int section) { headerClicked(section); });
    connect(m_view->header(), &QHeaderView::sectionMoved, this, [this] { Q_EMIT columnOrderChanged(); });
    connect(m_view->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        ReportColumn* resized = column(section);
        // Hiding a section is reported as a resize to 0. Ignoring it keeps the stored width: a
        // column of 120 that is hidden and shown again comes back at 120.
        if (resized != nullptr && resized->isVisible() && size > 0) {
            resized->m_width = size;
        }
    });
    // The open state is kept in the record because rows are thrown away by each populate(). Group
    // rows have no record, so theirs is not kept and populate() opens them anew.
    auto expandedChanged = [this](const QModelIndex& index, bool expanded) {
        ReportRow* row = ReportModel::rowAt(index);
        if (row != nullptr && row->record != nullptr) {
            row->record->m_expanded = expanded;
        }
    };
    connect(m_view, &QTreeView::expanded, this, [expandedChanged](const QModelIndex& index) { expandedChanged(index, true); });
    connect(m_view, &QTreeView::collapsed, this, [expandedChanged](const QModelIndex& index) { expandedChanged(index, false); });
    // The selection model is made by setModel, so this connection has to come after it; another
    // setModel call would leave it tied to the old selection model.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Q_EMIT selectionChanged(); });
    connect(m_view, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        ReportRow* row = ReportModel::rowAt(index);
        if (row != nullptr && row->record != nullptr) {
            Q_EMIT recordClicked(row->record, index.column());
        }
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        ReportRow* row = ReportModel::rowAt(index);
        if (row != nullptr && row->record != nullptr) {
            Q_EMIT recordDoubleClicked(row->record, index.column());
        }
    });
    m_view->viewport()->installEventFilter(this);
}

bool ReportControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && m_view != nullptr && watched == m_view->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        int column = -1;
        ReportRecord* record = mouse->button() == Qt::LeftButton ? recordAt(at, &column) : nullptr;
        // Only a release over the text of the link that was pressed: the view's own click rule.
        if (record != nullptr && m_view->indexAt(at) == m_view->currentIndex().siblingAtColumn(column) &&
            hyperlinkRect(record, column).contains(at)) {
            Q_EMIT hyperlinkClicked(record, column);
        }
    }
    // The release is passed on even after hyperlinkClicked, so the view still finishes its own
    // click handling.
    return QWidget::eventFilter(watched, event);
}

// Left to QWidget's destructor, the view would be deleted only after the members, with the model
// already gone. The null pointer afterwards is what eventFilter tests for.
ReportControl::~ReportControl() {
    m_view->viewport()->removeEventFilter(this);
    delete m_view;  // before the model and the rows it shows
    m_view = nullptr;
}

QString ReportControl::noVisibleColumnsText() { return QStringLiteral("No visible column headers in the report control"); }
QString ReportControl::noRecordsText() { return QStringLiteral("No records in the report control"); }

ReportColumn* ReportControl::addColumn(const QString& caption, int width, bool sortable) {
    m_model->beginReset();
    // columnCount() is read before the push, so the new column's index is the old count: the first
    // column gets 0. The index is the header's logical one and does not change when columns are
    // moved.
    m_columns.push_back(std::unique_ptr<ReportColumn>(new ReportColumn(*this, columnCount(), caption, width)));
    m_columns.back()->m_sortable = sortable;
    m_model->endReset();
    // The header has a section for the new column only once the reset has ended, so the width
    // cannot be set earlier. The reset also closes the tree, hence applyExpansion.
    m_view->header()->resizeSection(columnCount() - 1, width);
    applyExpansion(m_topRows);
    return m_columns.back().get();
}

void ReportControl::addColumns(const QStringList& captions, const std::vector<int>& widths, bool sortable) {
    const int first = columnCount();
    m_model->beginReset();
    for (int i = 0; i < captions.size(); ++i) {
        // Captions without a width get 100: three captions with the widths 80 and 60 give 80, 60
        // and 100. Surplus widths are ignored.
        const int width = static_cast<std::size_t>(i) < widths.size() ? widths[static_cast<std::size_t>(i)] : 100;
        m_columns.push_back(std::unique_ptr<ReportColumn>(new ReportColumn(*this, columnCount(), captions[i], width)));
        m_columns.back()->m_sortable = sortable;
    }
    m_model->endReset();
    for (int index = first; index < columnCount(); ++index) {
        m_view->header()->resizeSection(index, m_columns[static_cast<std::size_t>(index)]->width());
    }
    applyExpansion(m_topRows);
}

// The records go together with the columns. Rows point to records, so they are cleared first, and
// all of it happens inside one reset so that the view never asks for a row that is gone.
void ReportControl::removeAllColumns() {
    m_model->beginReset();
    m_topRows.clear();
    m_rowStore.clear();
    m_records.clear();
    m_columns.clear();
    m_highlighted.clear();
    m_sortColumn = -1;
    m_groupColumn = -1;
    m_model->endReset();
    m_view->header()->setSortIndicatorShown(false);
}

void ReportControl::setColumnsMovable(bool movable) { m_view->header()->setSectionsMovable(movable); }

int ReportControl::columnPosition(const ReportColumn* of) const {
    return of != nullptr ? m_view->header()->visualIndex(of->index()) : -1;
}

void ReportControl::moveColumn(const ReportColumn* moved, int position) {
    if (moved == nullptr) {
        return;
    }
    QHeaderView* header = m_view->header();
    const QSignalBlocker quiet(header);  // a move in code is no drag by the user
    // moveSection takes visual places on both sides, while a column knows its logical index, so
    // the index is translated first.
    header->moveSection(header->visualIndex(moved->index()), position);
    header->viewport()->update();
}

void ReportControl::setTreeColumn(int index) { m_view->setTreePosition(index); }

namespace {

constexpr quint32 kStateMagic = 0x52435354;  // "RCST"
constexpr quint32 kStateVersion = 1;

}  // namespace

// Writes the sort column, direction and column count, then width, visibility and visual place for
// each column in index order. restoreState reads the same types in the same order, so a change
// here needs a change there and a new kStateVersion.
QByteArray ReportControl::saveState() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the stream format, so that bytes saved under one Qt 6 release can be read under
    // another.
    out.setVersion(QDataStream::Qt_6_0);
    out << kStateMagic << kStateVersion << qint32(m_sortColumn) << m_sortAscending << qint32(columnCount());
    for (const std::unique_ptr<ReportColumn>& each : m_columns) {
        out << qint32(each->width()) << each->isVisible() << qint32(columnPosition(each.get()));
    }
    return bytes;
}

bool ReportControl::restoreState(const QByteArray& state) {
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 version = 0;
    qint32 sortBy = -1;
    bool ascending = true;
    qint32 count = 0;
    in >> magic >> version >> sortBy >> ascending >> count;
    // The count comes from the bytes and is checked before it sizes the vector; a negative one
    // would become a huge size. Every way to return false lies before the first change to a
    // column, so refused bytes leave the control as it was.
    if (in.status() != QDataStream::Ok || magic != kStateMagic || version != kStateVersion || count < 0 ||
        count > 4096) {
        return false;
    }
    struct Saved {
        qint32 width = 0;
        bool visible = true;
        qint32 position = -1;
    };
    std::vector<Saved> saved(static_cast<std::size_t>(count));
    for (Saved& each : saved) {
        in >> each.width >> each.visible >> each.position;
    }
    if (in.status() != QDataStream::Ok) {
        return false;
    }
    // Columns are matched by index. With five saved and three present the first three are
    // restored; with more present than saved, the extra ones keep their width and visibility.
    const int shared = std::min(count, columnCount());
    for (int index = 0; index < shared; ++index) {
        const Saved& each = saved[static_cast<std::size_t>(index)];
        ReportColumn* target = column(index);
        if (each.width > 0) {
            // Written straight to the field because setVisible just below runs columnChanged,
            // which hands both visibility and width to the header. A width of 0 or less keeps the
            // present one.
            target->m_width = each.width;
        }
        target->setVisible(each.visible);
    }
    // The places in the header's order, the leftmost first, so that each move keeps the earlier ones.
    std::vector<int> byPlace;
    for (int index = 0; index < shared; ++index) {
        byPlace.push_back(index);
    }
    std::stable_sort(byPlace.begin(), byPlace.end(), [&saved](int a, int b) {
        return saved[static_cast<std::size_t>(a)].position < saved[static_cast<std::size_t>(b)].position;
    });
    // Ranks are used instead of the saved positions, so columns that no longer exist leave no
    // gaps. Saved positions 2, 0, 1 for the columns 0, 1, 2 give the order 1, 2, 0: column 1 moves
    // to place 0, column 2 to place 1, column 0 to place 2.
    for (std::size_t place = 0; place < byPlace.size(); ++place) {
        moveColumn(column(byPlace[place]), static_cast<int>(place));
    }
    // A sort column that does not exist here becomes -1, meaning unsorted. The rows keep their
    // order until the next populate().
    setSortColumn(sortBy >= 0 && sortBy < columnCount() ? sortBy : -1, ascending);
    return true;
}

void ReportControl::setColumnHighlighted(int index, bool highlighted) {
    if (index < 0 || index >= columnCount()) {
        return;
    }
    // The flags grow only here, so the vector may be shorter than the column list;
    // isColumnHighlighted therefore checks against the vector's own size.
    m_highlighted.resize(m_columns.size(), false);
    if (m_highlighted[static_cast<std::size_t>(index)] != highlighted) {
        m_highlighted[static_cast<std::size_t>(index)] = highlighted;
        Q_EMIT m_model->headerDataChanged(Qt::Horizontal, index, index);
    }
}

bool ReportControl::isColumnHighlighted(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_highlighted.size() && m_highlighted[static_cast<std::size_t>(index)];
}

ReportColumn* ReportControl::column(int index) const {
    return index >= 0 && index < columnCount() ? m_columns[static_cast<std::size_t>(index)].get() : nullptr;
}

int ReportControl::visibleColumnCount() const {
    return static_cast<int>(std::count_if(m_columns.begin(), m_columns.end(),
                                          [](const std::unique_ptr<ReportColumn>& each) { return each->isVisible(); }));
}

ReportColumn* ReportControl::visibleColumnAt(int position) const {
    const QHeaderView* header = m_view->header();
    int shown = 0;
    for (int visual = 0; visual < columnCount(); ++visual) {
        ReportColumn* each = column(header->logicalIndex(visual));
        // The counter moves only for visible columns, since && stops before it for the others.
        // With A, hidden B and C from left to right, position 1 yields C; a negative or too large
        // position yields null.
        if (each != nullptr && each->isVisible() && shown++ == position) {
            return each;
        }
    }
    return nullptr;
}

void ReportControl::columnChanged(ReportColumn& changed) {
    m_view->header()->setSectionHidden(changed.index(), !changed.isVisible());
    if (changed.isVisible()) {
        m_view->header()->resizeSection(changed.index(), changed.width());
    }
}

// Takes ownership of the record, which must not be null. Nothing appears until populate() makes
// its row, and the returned pointer dies with resetContent or removeAllColumns.
ReportRecord* ReportControl::addRecord(std::unique_ptr<ReportRecord> record) {
    record->m_parent = nullptr;
    record->attach(this);
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

ReportRecord* ReportControl::record(int index) const {
    return index >= 0 && index < recordCount() ? m_records[static_cast<std::size_t>(index)].get() : nullptr;
}

// Drops records and rows but keeps the columns and the sort and group settings, so new records can
// be added and populated at once.
void ReportControl::resetContent() {
    m_model->beginReset();
    m_topRows.clear();
    m_rowStore.clear();
    m_records.clear();
    m_model->endReset();
}

void ReportControl::setIcons(std::vector<QIcon> icons) { m_icons = std::move(icons); }

// Stores the choice and updates the header's arrow only; like setGroupColumn, it reorders no rows
// until populate() runs.
void ReportControl::setSortColumn(int column, bool ascending) {
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_view->header()->setSortIndicatorShown(column >= 0);
    if (column >= 0) {
        m_view->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void ReportControl::setGroupColumn(int column) { m_groupColumn = column; }

void ReportControl::headerClicked(int section) {
    // Emitted for columns that cannot be sorted too. The column is looked up after the signal, so
    // a slot that changes the columns is taken into account.
    Q_EMIT columnHeaderClicked(section);
    const ReportColumn* clicked = column(section);
    if (clicked == nullptr || !clicked->isSortable()) {
        return;
    }
    // Clicking the sorted column flips its direction, and any other column starts ascending: with
    // column 2 ascending, a click on 2 makes it descending and a click on 0 then sorts 0
    // ascending.
    setSortColumn(section, section == m_sortColumn ? !m_sortAscending : true);
    populate();
}

namespace {

const ReportRecordItem* cellOf(const ReportRow* row, int column) {
    return row->record != nullptr ? row->record->item(column) : nullptr;
}

// Missing cells sort as empty ones.
int compareCells(const ReportRecordItem* a, const ReportRecordItem* b) {
    static const ReportRecordItem empty;
    return (a != nullptr ? *a : empty).compare(b != nullptr ? *b : empty);
}

}  // namespace

void ReportControl::sortRows(std::vector<ReportRow*>& rows) const {
    if (m_sortColumn >= 0 && m_sortColumn < columnCount()) {
        const int by = m_sortColumn;
        const bool ascending = m_sortAscending;
        std::stable_sort(rows.begin(), rows.end(), [by, ascending](const ReportRow* a, const ReportRow* b) {
            const int order = compareCells(cellOf(a, by), cellOf(b, by));
            // Descending order swaps the test instead of reversing the result, so equal rows keep
            // the order of their records in both directions. Equal cells must give false, as the
            // sort needs a strict order.
            return ascending ? order < 0 : order > 0;
        });
    }
    // Runs even when nothing is sorted: indexOf builds model indexes from these numbers, so they
    // must match the final places in the list.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->indexInParent = static_cast<int>(i);
    }
}

ReportRow* ReportControl::newRow(ReportRecord* record, ReportRow* parent) {
    // The store owns every row; parents, children and records hold plain pointers. Each row is
    // allocated on its own, so these pointers stay good while the vector grows.
    m_rowStore.push_back(std::make_unique<ReportRow>());
    ReportRow* row = m_rowStore.back().get();
    row->record = record;
    row->parent = parent;
    if (record != nullptr) {
        record->m_row = row;
    }
    return row;
}

// The row must have a record, so this is not for group rows. Children are sorted after all are
// added, which also numbers them; the recursion goes as deep as the records are nested.
void ReportControl::addChildRows(ReportRow& row) {
    for (const std::unique_ptr<ReportRecord>& child : row.record->m_children) {
        ReportRow* childRow = newRow(child.get(), &row);
        row.children.push_back(childRow);
        addChildRows(*childRow);
    }
    sortRows(row.children);
}

void ReportControl::populate() {
    // Selection and focus are remembered as records, because the rows and the view's selection are
    // lost in the reset while the records stay. Each record's m_row leads to its new row
    // afterwards.
    const std::vector<ReportRecord*> selected = selectedRecords();
    ReportRecord* focused = focusedRecord();

    m_model->beginReset();
    m_topRows.clear();
    m_rowStore.clear();
    std::vector<ReportRow*> rows;
    for (const std::unique_ptr<ReportRecord>& each : m_records) {
        ReportRow* row = newRow(each.get(), nullptr);
        addChildRows(*row);
        rows.push_back(row);
    }
    sortRows(rows);
    const ReportColumn* groupBy = column(m_groupColumn);
    if (groupBy == nullptr) {
        m_topRows = std::move(rows);
    } else {
        // The rows are sorted already; grouping keeps their order inside each group.
        std::stable_sort(rows.begin(), rows.end(), [this](const ReportRow* a, const ReportRow* b) {
            // Groups are always ascending, whatever the sort direction. If rows A/West, B/East,
            // C/West arrive in that order and East compares lower, the result is East with B, then
            // West with A and C.
            return compareCells(cellOf(a, m_groupColumn), cellOf(b, m_groupColumn)) < 0;
        });
        ReportRow* group = nullptr;
        for (ReportRow* row : rows) {
            const ReportRecordItem* cell = cellOf(row, m_groupColumn);
            // Comparing with the group's first row is enough, because the sort above has put equal
            // cells next to each other.
            if (group == nullptr || compareCells(cellOf(group->children.front(), m_groupColumn), cell) != 0) {
                group = newRow(nullptr, nullptr);
                group->groupCaption = groupBy->caption() + QStringLiteral(": ") + (cell != nullptr ? cell->caption() : QString());
                group->indexInParent = static_cast<int>(m_topRows.size());
                m_topRows.push_back(group);
            }
            // The row was made as a top row and numbered among all of them; both parent and number
            // must be set anew for its place in the group, or indexOf would lead to a wrong row.
            row->parent = group;
            row->indexInParent = static_cast<int>(group->children.size());
            group->children.push_back(row);
        }
    }
    m_model->endReset();

    // Must follow endReset, as the view drops spans and open rows on a reset. A top row without a
    // record is a group; it spans the columns and starts open.
    for (ReportRow* group : m_topRows) {
        if (group->record == nullptr) {
            m_view->setFirstColumnSpanned(group->indexInParent, QModelIndex(), true);
            m_view->setExpanded(indexOf(group), true);
        }
    }
    applyExpansion(m_topRows);
    QItemSelection selection;
    for (ReportRecord* record : selected) {
        const QModelIndex index = indexOf(record->m_row);
        if (index.isValid()) {
            selection.select(index, index);
        }
    }
    if (focused != nullptr && focused->m_row != nullptr) {
        // NoUpdate moves the focus without touching the selection, which is then replaced as a
        // whole in a single step. One index per record is enough, since the Rows flag widens it to
        // the full row.
        m_view->selectionModel()->setCurrentIndex(indexOf(focused->m_row), QItemSelectionModel::NoUpdate);
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Only opens rows and never closes any, so it suits a view that has just been reset. It also goes
// down below closed rows, so that nested records are already open when their parent is opened.
void ReportControl::applyExpansion(const std::vector<ReportRow*>& rows) {
    for (ReportRow* row : rows) {
        if (row->children.empty()) {
            continue;
        }
        if (row->record != nullptr && row->record->isExpanded()) {
            m_view->setExpanded(indexOf(row), true);
        }
        applyExpansion(row->children);
    }
}

void ReportControl::recordExpanded(ReportRecord& record) {
    const QModelIndex index = indexOf(record.m_row);
    // A record without a row yet gives an invalid index and nothing happens; its state is picked
    // up by applyExpansion when the rows are built.
    if (index.isValid()) {
        m_view->setExpanded(index, record.isExpanded());
    }
}

QModelIndex ReportControl::indexOf(const ReportRow* row, int column) const {
    if (row == nullptr) {
        return QModelIndex();
    }
    // Climbs to the top row and builds the index on the way back: the second child of the first
    // top row is row 1 under the index of row 0. It relies on indexInParent being current.
    return m_model->index(row->indexInParent, column, row->parent != nullptr ? indexOf(row->parent) : QModelIndex());
}

ReportRow* ReportControl::row(int index) const {
    return index >= 0 && index < rowCount() ? m_topRows[static_cast<std::size_t>(index)] : nullptr;
}

std::vector<ReportRecord*> ReportControl::selectedRecords() const {
    std::vector<ReportRecord*> records;
    const QItemSelectionModel* selection = m_view->selectionModel();
    if (!selection->hasSelection()) {
        return records;
    }
    // In the order of the rows, depth first.
    std::vector<const ReportRow*> pending(m_topRows.rbegin(), m_topRows.rend());
    while (!pending.empty()) {
        const ReportRow* row = pending.back();
        pending.pop_back();
        if (row->record != nullptr && selection->isSelected(indexOf(row))) {
            records.push_back(row->record);
        }
        pending.insert(pending.end(), row->children.rbegin(), row->children.rend());
    }
    return records;
}

ReportRecord* ReportControl::focusedRecord() const {
    const ReportRow* current = ReportModel::rowAt(m_view->currentIndex());
    return current != nullptr ? current->record : nullptr;
}

void ReportControl::setFocusedRecord(ReportRecord* record) {
    if (record == nullptr || record->m_row == nullptr) {
        return;
    }
    m_view->selectionModel()->setCurrentIndex(indexOf(record->m_row),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Over empty space the column becomes -1 and the result is null. Over a group row the result is
// null too, though the column is set, so callers should test the record.
ReportRecord* ReportControl::recordAt(const QPoint& point, int* column) const {
    const QModelIndex index = m_view->indexAt(point);
    const ReportRow* row = ReportModel::rowAt(index);
    if (column != nullptr) {
        *column = index.column();
    }
    return row != nullptr ? row->record : nullptr;
}

QRect ReportControl::cellRect(const ReportRecord* record, int column) const {
    return record != nullptr && record->m_row != nullptr ? m_view->visualRect(indexOf(record->m_row, column)) : QRect();
}

QRect ReportControl::hyperlinkRect(const ReportRecord* record, int column) const {
    const ReportRecordItem* item = record != nullptr ? record->item(column) : nullptr;
    const QRect cell = cellRect(record, column);
    if (item == nullptr || !item->isHyperlink() || cell.isEmpty()) {
        return QRect();
    }
    // Where the view's delegate puts the text: after the focus margin and any icon.
    const QStyle* style = m_view->style() != nullptr ? m_view->style() : QApplication::style();
    // Worked through: a cell starting at 100 with a margin of 3 puts the text at 103; a 16 pixel
    // icon adds 16 + 2 * 3, which moves it to 125.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    int left = cell.left() + margin;
    if (item->iconIndex() >= 0 && item->iconIndex() < static_cast<int>(m_icons.size())) {
        left += m_view->iconSize().isValid() ? m_view->iconSize().width() + 2 * margin
                                             : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_view) + 2 * margin;
    }
    QFont font = this->font();
    font.setItalic(item->isItalic());
    font.setUnderline(true);
    const QFontMetrics metrics(font);
    // QRect's right edge is inclusive, hence the -1: text 40 wide from 125 ends at 164. Longer
    // text is cut at the cell's margin, so the empty part of a cell is never part of the link.
    const int right = std::min(cell.right() - margin, left + metrics.horizontalAdvance(item->caption()) - 1);
    if (right < left) {
        return QRect();
    }
    // Centres the text line: a height of 14 in a cell of 20 starts 3 below the top. Text taller
    // than the cell starts at its top and is cut at its bottom.
    const int top = cell.top() + std::max(0, (cell.height() - metrics.height()) / 2);
    return QRect(QPoint(left, top), QPoint(right, std::min(cell.bottom(), top + metrics.height() - 1)));
}

void ReportControl::editItem(ReportRecord* record, int column) {
    if (record == nullptr || record->m_row == nullptr) {
        return;
    }
    const QModelIndex index = indexOf(record->m_row, column);
    // Records without a row and cells that are not editable are passed over silently, leaving
    // focus and selection unchanged.
    if (index.isValid() && (m_model->flags(index) & Qt::ItemIsEditable)) {
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->edit(index);
    }
}

// Two columns Name and Size, 120 and 60 wide, give "<Header: Name|Size|><Widths: 120|60|>" before
// the records. Without visible columns a requested header yields only the notice text, even if
// there are no records either; without records the header already built is dropped for the other
// notice.
QString ReportControl::serializeReport(bool header, bool lineBreaks) const {
    const QString lineEnd = lineBreaks ? QStringLiteral("\r\n") : QString();
    QString out;
    if (header) {
        const int shown = visibleColumnCount();
        if (shown == 0) {
            return noVisibleColumnsText();
        }
        out += QStringLiteral("<Header: ");
        for (int position = 0; position < shown; ++position) {
            out += visibleColumnAt(position)->caption() + QLatin1Char('|');
        }
        out += QLatin1Char('>') + lineEnd + QStringLiteral("<Widths: ");
        for (int position = 0; position < shown; ++position) {
            out += QString::number(visibleColumnAt(position)->width()) + QLatin1Char('|');
        }
        out += QLatin1Char('>') + lineEnd;
    }
    if (m_records.empty()) {
        return noRecordsText();
    }
    // Walks the records as they were added, not the sorted or grouped rows. Level -1 marks the
    // top; children get their parent's number, which is at least 1.
    serializeRecords(m_records, out, lineEnd, -1);
    return out;
}

void ReportControl::serializeRecords(const std::vector<std::unique_ptr<ReportRecord>>& records, QString& out,
                                     const QString& lineEnd, int level) const {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReportRecord* each = records[i].get();
        if (each == nullptr || each->itemCount() == 0) {
            continue;
        }
        // The number is the position in the list, so skipped records without items leave a gap in
        // the numbering.
        const int n = static_cast<int>(i) + 1;
        out += level < 1 ? QStringLiteral("<Record %1: ").arg(n) : QStringLiteral("{SubRecord %1.%2: ").arg(level).arg(n);
        for (int k = 0; k < each->itemCount() && k < columnCount(); ++k) {
            if (column(k)->isVisible()) {
                out += each->item(k)->caption() + QLatin1Char('|');
            }
        }
        // Children of closed records are left out. Open ones are written inside their parent's
        // brackets: the second record with one child gives "<Record 2: a|{SubRecord 2.1: b|}>"
        // when line breaks are off.
        if (each->isExpanded() && each->childCount() > 0) {
            // Children are labelled with their parent's position among its siblings.
            serializeRecords(each->m_children, out, lineEnd, n);
        }
        out += (level < 1 ? QStringLiteral(">") : QStringLiteral("}")) + lineEnd;
    }
}

}  // namespace grids
