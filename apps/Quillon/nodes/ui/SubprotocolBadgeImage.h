// SubprotocolBadgeImage: the 13 x 13 badge pictures of subprotocol nodes, painted by the designer.
#pragma once

#include <QtGui/QImage>

class QPainter;
class QRectF;

namespace SubprotocolBadgeImage {

// The side of every badge, in pixels at 100 %.
constexpr int Side = 13;

// The picture of a badge resource (110, 112, 598, 657, 654, 658, 727, 728); a null image for any
// other number. Painted once and kept (UI thread only).
QImage ForResource(int resourceId);

// Draws the badge of the resource over the icon whose rectangle (scene units, y down) is given:
// 10 in from its left edge, its bottom 36 above the icon's bottom.
void Draw(QPainter& painter, const QRectF& icon, int resourceId);

}  // namespace SubprotocolBadgeImage
