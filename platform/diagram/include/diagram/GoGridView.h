// CGoGridView: a diagram view with a grid that moved objects snap to.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

#include "diagram/GoView.h"

// A view with a grid of points from an origin at a step in each direction (document coordinates).
// Moving the selection with the mouse snaps: the drag object's top-left corner lands on the grid
// point nearest to where the pointer would put it, and the other selected objects move by the same
// offset. SnapObject puts one object's top-left corner on the nearest grid point. The grid is not
// drawn.
class CGoGridView : public CGoView {
public:
    explicit CGoGridView(QWidget* parent = nullptr);

    QPoint GetGridOrigin() const { return m_origin; }
    void SetGridOrigin(QPoint origin) { m_origin = origin; }
    QSize GetGridSize() const { return m_step; }
    // A step below 1 in a direction counts as 1 (no snapping in it).
    void SetGridSize(QSize step);

    // The grid point nearest to a document point.
    QPoint FindNearestGridPoint(QPoint document) const;
    void SnapObject(CGoObject* object);

    // Moves the selection so that the reference object (the drag object, else the primary
    // selection) has its top-left corner on the grid point nearest to where offset would put it.
    void MoveSelection(QPoint offset, QPoint document, int event) override;

private:
    QPoint m_origin{0, 0};
    QSize m_step{10, 10};
};
