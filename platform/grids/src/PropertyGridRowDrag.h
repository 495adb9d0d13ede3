// The state of a row drag of grids::PropertyGrid and the widget that draws its drop mark.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "grids/PropertyGrid.h"

namespace grids {

// Draws the owner's mark over the rows; the mouse goes through it to the rows.
class RowDropOverlay : public QWidget {
public:
    explicit RowDropOverlay(QWidget* viewport);
    RowDropMark mark;

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct RowDragState {
    bool enabled = false;
    // The row under the last left press; none once a drag ends or the rows are made again.
    PropertyGridItem* pressed = nullptr;
    QElapsedTimer sincePress;
    bool dragging = false;
    RowDropMark mark;
    RowDropOverlay* overlay = nullptr;
};

}  // namespace grids
