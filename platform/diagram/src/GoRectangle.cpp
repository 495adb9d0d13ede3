// CGoRectangle: a filled, outlined rectangle.
#include "diagram/GoRectangle.h"

#include <algorithm>

#include <QtGui/QPainter>
#include <QtGui/QPen>

// Paints a rectangle over the object's bounds, the fill first and the outline on top. The setters
// store what paint reads and ask for a repaint without touching the bounds, and Copy carries the
// same fields over.
CGoRectangle::CGoRectangle() = default;

CGoRectangle::CGoRectangle(const GoRect& bounds) : CGoObject(bounds) {}

void CGoRectangle::SetPenColor(const QColor& color) {
    m_penColor = color;
    update();
}

void CGoRectangle::SetPenWidth(int width) {
    m_penWidth = std::max(width, 0);
    update();
}

// Resets colour and width too, so choose those after this call. Numbers outside Qt's range from
// NoPen to DashDotDotLine, such as -1, give a solid line.
void CGoRectangle::SetStockPen(int stockPen) {
    m_penColor = Qt::black;
    m_penWidth = 1;
    m_penStyle = stockPen >= Qt::NoPen && stockPen <= Qt::DashDotDotLine ? static_cast<Qt::PenStyle>(stockPen)
                                                                         : Qt::SolidLine;
    update();
}

void CGoRectangle::SetBrushColor(const QColor& color) {
    m_brushColor = color;
    update();
}

void CGoRectangle::SetStockBrush(int stockBrush) {
    m_brush = stockBrush != 0;
    update();
}

CGoObject* CGoRectangle::CreateEmpty() const { return new CGoRectangle(); }

CGoObject* CGoRectangle::Copy() const {
    auto* copy = static_cast<CGoRectangle*>(CGoObject::Copy());
    copy->m_penColor = m_penColor;
    copy->m_penWidth = m_penWidth;
    copy->m_penStyle = m_penStyle;
    copy->m_brushColor = m_brushColor;
    copy->m_brush = m_brush;
    return copy;
}

void CGoRectangle::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF area = boundingRect();
    if (m_brush) {
        painter->fillRect(area, m_brushColor);
    }
    if (m_penStyle != Qt::NoPen && m_penWidth > 0) {
        QPen pen(m_penColor, m_penWidth, m_penStyle);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Qt centres a pen on its line, so half the width is taken off each side to keep the
        // outline within the bounds: width 4 on 100 by 50 draws 96 by 46.
        const qreal inset = m_penWidth / 2.0;
        painter->drawRect(area.adjusted(inset, inset, -inset, -inset));
    }
}
