// Document coordinates of the diagram kit (y up) and their one crossing to the graphics scene (y down).
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>

// Every operation of the kit takes and returns document coordinates: whole logical units with y
// growing upwards, so that a rectangle's top is at or above its bottom. Qt's graphics scene has y
// growing downwards; the sign of y is flipped here and nowhere else.
namespace diagram {

inline QPointF toScene(QPoint document) { return QPointF(document.x(), -document.y()); }

// Scene positions of the kit's items are whole numbers; rounding only absorbs the float's noise.
inline QPoint toDocument(QPointF scene) {
    return QPoint(static_cast<int>(qRound(scene.x())), static_cast<int>(qRound(-scene.y())));
}

}  // namespace diagram

// A rectangle in document coordinates: top >= bottom for a rectangle of positive height. Unlike
// QRect, right and bottom lie on the far edge (right - left is the width), and nothing is
// normalised behind the caller's back.
struct GoRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static GoRect fromTopLeft(QPoint topLeft, QSize size) {
        return GoRect{topLeft.x(), topLeft.y(), topLeft.x() + size.width(), topLeft.y() - size.height()};
    }

    int width() const { return right - left; }
    int height() const { return top - bottom; }
    QPoint topLeft() const { return QPoint(left, top); }
    QSize size() const { return QSize(width(), height()); }

    friend bool operator==(const GoRect&, const GoRect&) = default;
};
