// The item model behind a report control's tree view: the populated rows, one column per column.
#pragma once

#include <vector>

#include <QtCore/QAbstractItemModel>

namespace grids {

class ReportControl;
struct ReportRow;

// Holds no rows of its own, only a reference to the control whose row tree it reads, so the
// control has to outlive any use of the model.
class ReportModel : public QAbstractItemModel {
public:
    explicit ReportModel(ReportControl& control) : m_control(control) {}

    static ReportRow* rowAt(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Opens QAbstractItemModel's protected reset calls to outside callers. Rows have to be
    // replaced between the two calls: indexes carry raw ReportRow pointers, and the reset is what
    // makes views drop the ones they hold.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    const std::vector<ReportRow*>& rowsBelow(const QModelIndex& parent) const;

    ReportControl& m_control;
};

}  // namespace grids
