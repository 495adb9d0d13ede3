// grids::PropertyGrid: the view's top row, the row at a point and the caption column's share of
// the width.
#include <algorithm>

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

void PropertyGrid::fitCaptionColumn() {
    if (m_view == nullptr || m_structureDepth > 0) {
        return;
    }
    const int width = m_view->viewport()->width();
    if (width <= 0) {
        return;
    }
    // The tree view's own measure of the shown rows (public through its base).
    const int wanted = static_cast<const QAbstractItemView*>(m_view)->sizeHintForColumn(0);
    // The value column keeps at least its least width, so that the row ends within the view.
    const int room = std::max(0, width - m_view->header()->minimumSectionSize());
    const int fitted = std::min(std::clamp(wanted, width / 2, width * 2 / 3), room);
    if (m_view->columnWidth(0) != fitted) {
        m_view->setColumnWidth(0, fitted);
    }
}

double PropertyGrid::dividerPosition() const {
    const int width = m_view->viewport()->width();
    return width > 0 ? static_cast<double>(m_view->columnWidth(0)) / width : 0.5;
}

}  // namespace grids
