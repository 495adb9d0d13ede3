// grids::PropertyGrid: the view's top row, the row at a point and the caption column's share of
// the width.
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include "grids/PropertyGrid.h"
#include "PropertyGridModel.h"

namespace grids {

int PropertyGrid::topRowIndex() const {
    QModelIndex top = m_view->indexAt(QPoint(1, 1));
    if (!top.isValid()) {
        return -1;
    }
    int index = 0;
    for (QModelIndex above = m_view->indexAbove(top); above.isValid(); above = m_view->indexAbove(above)) {
        ++index;
    }
    return index;
}

void PropertyGrid::setTopRowIndex(int index) {
    if (index < 0) {
        return;
    }
    QModelIndex row = m_view->model()->index(0, 0);
    for (int i = 0; i < index && row.isValid(); ++i) {
        row = m_view->indexBelow(row);
    }
    if (row.isValid()) {
        m_view->scrollTo(row, QAbstractItemView::PositionAtTop);
    }
}

PropertyGridItem* PropertyGrid::itemAt(const QPoint& point) const {
    return PropertyGridModel::itemAt(m_view->indexAt(point));
}

double PropertyGrid::dividerPosition() const {
    const int width = m_view->viewport()->width();
    return width > 0 ? static_cast<double>(m_view->columnWidth(0)) / width : 0.5;
}

}  // namespace grids
