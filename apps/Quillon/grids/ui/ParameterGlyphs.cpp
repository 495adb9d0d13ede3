// The glyphs of grid row buttons and the rows below a row.
#include "grids/ui/ParameterGlyphs.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPalette>

#include "grids/PropertyGridItem.h"
#include "kestrelCore/CatchProtocol.h"

namespace ParameterUtil {

namespace {

// Truncated toward zero, as the centre of a rectangle with an odd sum must be.
int centre(int low, int high) { return (low + high) / 2; }

// The dots' colour: the system button-text colour, asked again for each dot.
QColor buttonTextColour() { return QGuiApplication::palette().color(QPalette::ButtonText); }

void drawDots(QPainter& painter, int cx, int cy) {
    for (int dx : {-4, 0, 4}) {
        painter.fillRect(cx + dx, cy + 3, 2, 2, buttonTextColour());
    }
}

}  // namespace

namespace Icon {

void Draw3DotsButtonIcon(QPainter* painter, const QRect& rect) {
    kestrel::guarded(u"ParameterUtil", u"Icon::Draw3DotsButtonIcon", [&] {
        if (painter == nullptr) {
            return;
        }
        // QRect's right and bottom are one less than the rectangle's edges.
        drawDots(*painter, centre(rect.left(), rect.right() + 1), centre(rect.top(), rect.bottom() + 1));
    });
}

void DrawExpressionIcon(QPainter* painter, const QRect& rect) {
    kestrel::guarded(u"ParameterUtil", u"Icon::DrawExpressionIcon", [&] {
        if (painter == nullptr) {
            return;
        }
        const int cx = centre(rect.left(), rect.right() + 1);
        const int cy = centre(rect.top(), rect.bottom() + 1);
        const int y = cy - 3;
        // Vertical strokes of the diamond; the centre column leaves (cx, y) open.
        const struct {
            int x;
            int from;
            int to;
        } strokes[] = {{cx - 3, y, y},         {cx - 2, y - 1, y + 1}, {cx - 1, y - 2, y + 2}, {cx, y - 3, y - 1},
                       {cx, y + 1, y + 3},     {cx + 1, y - 2, y + 2}, {cx + 2, y - 1, y + 1}, {cx + 3, y, y}};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QColor(0, 0, 0, 255), 2.0));
        for (const auto& stroke : strokes) {
            painter->drawLine(QPointF(stroke.x, stroke.from), QPointF(stroke.x, stroke.to));
        }
        painter->restore();
        drawDots(*painter, cx, cy);
    });
}

}  // namespace Icon

void GetChildren(grids::PropertyGridItem* item, std::vector<grids::PropertyGridItem*>& items) {
    kestrel::guarded(u"ParameterUtil", u"GetChildren", [&] {
        if (item == nullptr) {
            return;
        }
        for (int i = 0; i < item->childCount(); ++i) {
            grids::PropertyGridItem* child = item->child(i);
            items.push_back(child);
            GetChildren(child, items);
        }
    });
}

}  // namespace ParameterUtil
