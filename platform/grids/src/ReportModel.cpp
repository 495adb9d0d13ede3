// The item model behind a report control's tree view.
#include "ReportModel.h"

#include <QtGui/QBrush>
#include <QtGui/QFont>

#include "grids/ReportControl.h"

namespace grids {

// The row pointer travels inside the index: createIndex stores it and this reads it back. An
// invalid index gives null, which callers take as the root or as no row at all.
ReportRow* ReportModel::rowAt(const QModelIndex& index) {
    return index.isValid() ? static_cast<ReportRow*>(index.internalPointer()) : nullptr;
}

const std::vector<ReportRow*>& ReportModel::rowsBelow(const QModelIndex& parent) const {
    // A null row stands for the invisible root, whose children are the control's top rows.
    const ReportRow* row = rowAt(parent);
    return row != nullptr ? row->children : m_control.m_topRows;
}

QModelIndex ReportModel::index(int row, int column, const QModelIndex& parent) const {
    const std::vector<ReportRow*>& rows = rowsBelow(parent);
    // Checked before the element is read, so a position outside gives an invalid index. With three
    // rows, row 2 is the last one accepted.
    if (row < 0 || column < 0 || column >= m_control.columnCount() || row >= static_cast<int>(rows.size())) {
        return QModelIndex();
    }
    return createIndex(row, column, rows[static_cast<std::size_t>(row)]);
}

QModelIndex ReportModel::parent(const QModelIndex& child) const {
    const ReportRow* row = rowAt(child);
    if (row == nullptr || row->parent == nullptr) {
        return QModelIndex();
    }
    // The parent's index lies in column 0, where Qt expects children to hang. It is built from
    // indexInParent, which must equal the parent's place in its own list, or one row would have
    // two different indexes.
    return createIndex(row->parent->indexInParent, 0, row->parent);
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children, so the other cells of a row report none.
    if (parent.column() > 0) {
        return 0;
    }
    return static_cast<int>(rowsBelow(parent).size());
}

int ReportModel::columnCount(const QModelIndex&) const { return m_control.columnCount(); }

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    const ReportRow* row = rowAt(index);
    if (row == nullptr) {
        return QVariant();
    }
    if (row->record == nullptr) {  // a group row, spanning the columns
        if (role == Qt::DisplayRole && index.column() == 0) {
            return row->groupCaption;
        }
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    }
    const ReportRecord& record = *row->record;
    // A record may hold fewer items than the control has columns. item() then gives null, and the
    // cell stays empty apart from the record's colours.
    const ReportRecordItem* item = record.item(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item != nullptr ? QVariant(item->caption()) : QVariant();
    case Qt::DecorationRole:
        if (item != nullptr && item->iconIndex() >= 0 && item->iconIndex() < static_cast<int>(m_control.m_icons.size())) {
            return m_control.m_icons[static_cast<std::size_t>(item->iconIndex())];
        }
        return QVariant();
    case Qt::FontRole:
        if (item != nullptr && (item->isItalic() || item->isHyperlink())) {
            QFont font = m_control.font();
            font.setItalic(item->isItalic());
            font.setUnderline(item->isHyperlink());
            return font;
        }
        return QVariant();
    case Qt::ForegroundRole:
        // The first colour found wins: the item's own, then the palette's link colour for a
        // hyperlink, then the record's. A hyperlink with its own red text is therefore drawn red.
        if (item != nullptr && item->textColor().isValid()) {
            return QBrush(item->textColor());
        }
        if (item != nullptr && item->isHyperlink()) {
            return m_control.palette().brush(QPalette::Link);
        }
        return record.textColor().isValid() ? QVariant(QBrush(record.textColor())) : QVariant();
    case Qt::BackgroundRole:
        return record.backgroundColor().isValid() ? QVariant(QBrush(record.backgroundColor())) : QVariant();
    case Qt::ToolTipRole:
        return item != nullptr && !item->tooltip().isEmpty() ? QVariant(item->tooltip()) : QVariant();
    default:
        return QVariant();
    }
}

bool ReportModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const ReportRow* row = rowAt(index);
    // flags() grants ItemIsEditable only to a row with a record and an existing item, so past this
    // check neither row->record nor item is null.
    if (role != Qt::EditRole || row == nullptr || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    ReportRecordItem* item = row->record->item(index.column());
    const QString text = value.toString();
    // An unchanged text counts as success but reaches neither the item nor the signals.
    if (text == item->caption()) {
        return true;
    }
    // The item takes the text before the signals go out, so a listener that reads the item back
    // finds the result of the edit.
    item->onEditValue(text);
    Q_EMIT dataChanged(index, index);
    Q_EMIT m_control.valueChanged(row->record, item);
    return true;
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    const ReportRow* row = rowAt(index);
    if (row == nullptr) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editing needs both the control's switch and the item's own consent. A group row has no
    // record, so it can be selected but not edited.
    if (row->record != nullptr && m_control.m_allowEdit) {
        const ReportRecordItem* item = row->record->item(index.column());
        if (item != nullptr && item->isEditable()) {
            flags |= Qt::ItemIsEditable;
        }
    }
    return flags;
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const ReportColumn* column = m_control.column(section);
    if (orientation != Qt::Horizontal || column == nullptr) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        return column->caption();
    }
    // For a column that is not highlighted the empty answer leaves the header's colours to the
    // view.
    if (m_control.isColumnHighlighted(section)) {
        if (role == Qt::BackgroundRole) {
            return m_control.palette().brush(QPalette::Highlight);
        }
        if (role == Qt::ForegroundRole) {
            return m_control.palette().brush(QPalette::HighlightedText);
        }
    }
    return QVariant();
}

}  // namespace grids
