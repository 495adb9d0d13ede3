// CGoRectangle: a diagram object drawn as a filled rectangle with an outline.
#pragma once

#include <QtGui/QColor>

#include "diagram/GoObject.h"

// A rectangle filling its bounding rectangle with its brush and outlining it with its pen (drawn
// inside the rectangle). Stock pens are the kit's stroke pens (GoStroke.h): black, 1 unit, the Qt
// pen style of the number, every other number solid. Stock brushes: 0 none, every other number a
// solid brush; SetBrushColor keeps the brush's style. New rectangles have a black solid pen and a
// white solid brush. Classes that draw themselves override paint, in the item's own coordinates
// (y down, one unit a pixel at 100%).
class CGoRectangle : public CGoObject {
public:
    CGoRectangle();
    explicit CGoRectangle(const GoRect& bounds);

    QColor GetPenColor() const { return m_penColor; }
    void SetPenColor(const QColor& color);
    int GetPenWidth() const { return m_penWidth; }
    void SetPenWidth(int width);
    Qt::PenStyle GetPenStyle() const { return m_penStyle; }
    void SetStockPen(int stockPen);

    QColor GetBrushColor() const { return m_brushColor; }
    void SetBrushColor(const QColor& color);
    bool HasBrush() const { return m_brush; }
    void SetStockBrush(int stockBrush);

    CGoObject* Copy() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    CGoObject* CreateEmpty() const override;

private:
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    QColor m_brushColor = Qt::white;
    bool m_brush = true;
};
