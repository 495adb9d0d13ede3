// The overlay drawings: a small padlock in the lower right corner, or a red cross for a server
// that is not connected; everything else transparent, so that the item's own image shows.
#include "document/ui/OverlayImages.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

QImage transparentSquare() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage padlock(QColor body) {
    QImage image = transparentSquare();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The shackle above the body.
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.drawRect(QRect(10, 7, 3, 3));
    // The body with a dark outline and a keyhole.
    painter.setPen(QPen(body.darker(160), 1));
    painter.setBrush(body);
    painter.drawRect(QRect(8, 10, 7, 5));
    painter.setPen(QPen(QColor(32, 32, 32), 1));
    painter.drawPoint(11, 12);
    return image;
}

QImage disconnectedServer() {
    QImage image = transparentSquare();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(200, 0, 0), 2.0));
    painter.drawLine(QPointF(9, 9), QPointF(15, 15));
    painter.drawLine(QPointF(15, 9), QPointF(9, 15));
    return image;
}

}  // namespace

namespace OverlayImages {

QImage Drawing(int id) {
    switch (id) {
    case RedLockId:
        return padlock(QColor(220, 30, 30));
    case GreenLockId:
        return padlock(QColor(30, 170, 60));
    case DisconnectedServerId:
        return disconnectedServer();
    default:
        return QImage();
    }
}

QImage Merged(const QImage& base, const QImage& overlay) {
    QImage merged = transparentSquare();
    QPainter painter(&merged);
    if (!base.isNull()) {
        painter.drawImage(merged.rect(), base);
    }
    painter.drawImage(merged.rect(), overlay);
    return merged;
}

}  // namespace OverlayImages
