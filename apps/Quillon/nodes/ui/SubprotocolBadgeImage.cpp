// SubprotocolBadgeImage: the badge pictures. The resource files they stand for are not on this
// system; each state gets a small picture of its own that reads at 13 pixels: a shortcut arrow,
// a copy's two sheets, the save mark of a changed copy and the looped arrow of an internal
// shortcut, on white, or on yellow while the subprotocol is highlighted.
#include "nodes/ui/SubprotocolBadgeImage.h"

#include <map>

#include <QtCore/QRectF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace SubprotocolBadgeImage {

namespace {

enum class Mark { Shortcut, Copy, Save, Internal };

struct Look {
    Mark mark;
    bool highlighted;
};

bool lookOf(int resourceId, Look& look) {
    switch (resourceId) {
    case 598:
        look = {Mark::Shortcut, false};
        return true;
    case 657:
        look = {Mark::Shortcut, true};
        return true;
    case 654:
        look = {Mark::Copy, false};
        return true;
    case 658:
        look = {Mark::Copy, true};
        return true;
    case 727:
        look = {Mark::Save, false};
        return true;
    case 728:
        look = {Mark::Save, true};
        return true;
    case 110:
        look = {Mark::Internal, false};
        return true;
    case 112:
        look = {Mark::Internal, true};
        return true;
    default:
        return false;
    }
}

// An arrow from the lower left to the upper right, its head in the upper right corner.
void arrow(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath shaft;
    shaft.moveTo(3.0, 10.5);
    shaft.cubicTo(3.0, 6.0, 5.5, 4.5, 9.0, 4.5);
    p.drawPath(shaft);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(8.0, 1.8), QPointF(11.6, 4.5), QPointF(8.0, 7.2)}));
}

QImage paint(const Look& look) {
    // Painted four times larger and scaled down, so that the strokes are smooth at 13 pixels.
    constexpr int scale = 4;
    QImage big(Side * scale, Side * scale, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(64, 64, 64), 1.0));
    p.setBrush(look.highlighted ? QColor(255, 236, 64) : QColor(255, 255, 255));
    p.drawRect(QRectF(0.5, 0.5, Side - 1.0, Side - 1.0));
    switch (look.mark) {
    case Mark::Shortcut:
        arrow(p, QColor(0, 70, 200));
        break;
    case Mark::Internal:
        arrow(p, QColor(0, 140, 60));
        p.setBrush(QColor(0, 140, 60));
        p.drawEllipse(QPointF(3.0, 10.5), 1.6, 1.6);
        break;
    case Mark::Copy:
        p.setPen(QPen(QColor(40, 40, 40), 1.0));
        p.setBrush(QColor(210, 210, 210));
        p.drawRect(QRectF(2.5, 2.5, 5.0, 6.0));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(5.5, 4.5, 5.0, 6.0));
        break;
    case Mark::Save:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 60, 150));
        p.drawRect(QRectF(2.5, 2.5, 8.0, 8.0));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(4.0, 2.5, 5.0, 3.0));
        p.drawRect(QRectF(4.0, 7.0, 5.0, 3.5));
        break;
    }
    p.end();
    return big.scaled(Side, Side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage ForResource(int resourceId) {
    static std::map<int, QImage> painted;
    Look look{};
    if (!lookOf(resourceId, look)) {
        return QImage();
    }
    auto found = painted.find(resourceId);
    if (found == painted.end()) {
        found = painted.emplace(resourceId, paint(look)).first;
    }
    return found->second;
}

void Draw(QPainter& painter, const QRectF& icon, int resourceId) {
    const QImage image = ForResource(resourceId);
    if (image.isNull()) {
        return;
    }
    painter.drawImage(QRectF(icon.left() + 10, icon.bottom() - 36 - Side, Side, Side), image);
}

}  // namespace SubprotocolBadgeImage
