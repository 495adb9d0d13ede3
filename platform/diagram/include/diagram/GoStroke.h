// CGoStroke: a line through points (straight or poly-Bezier) with its pen, highlight and arrowheads.
#pragma once

#include <cstddef>
#include <vector>

#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <QtGui/QPainterPath>

#include "diagram/GoObject.h"

// A line drawn through points given in document coordinates. The highlight, a wider line in its own
// colour, is drawn under the pen; a highlight of width 0 (the default) is not drawn. A stroke of
// fewer than two points draws nothing.
//
// With poly-Bezier drawing on, the first point starts the curve and every following group of three
// points is one cubic Bezier piece (two control points, then the point the piece ends at); one or
// two points left over at the end are joined by straight lines.
//
// Arrowheads are filled triangles in the pen's colour, their tip on the first point (the from end)
// or the last point (the to end), pointing along the stroke's first or last segment.
//
// The bounding rectangle covers the points, grown on every side by half the wider of the pen and
// the highlight (rounded up) and, with an arrowhead at either end, by the arrowhead's length or half
// its width, whichever is larger; since a Bezier piece lies inside the hull of its points, it covers
// the curve too. It is made from the points: setting it moves the points by the distance its
// top-left corner moves, and a size of the caller's is not kept.
class CGoStroke : public CGoObject {
public:
    CGoStroke();
    ~CGoStroke() override;
    // Its lines and its points.
    void AskAheadOfDeletion(int step) const override;

    int GetNumPoints() const { return static_cast<int>(m_points.size()); }
    // The point at index 0 .. GetNumPoints() - 1; another index throws std::out_of_range.
    QPoint GetPoint(int index) const;
    const std::vector<QPoint>& GetPoints() const { return m_points; }
    void AddPoint(QPoint point);
    void AddPoint(int x, int y) { AddPoint(QPoint(x, y)); }
    // Another index than an existing point's throws std::out_of_range.
    void SetPoint(int index, QPoint point);
    // Replaces every point at once: a new stroke is told to the class (StrokeChanged) once, where
    // adding the points one by one tells it at every point. The points given by pointer and count
    // must not be the stroke's own.
    void SetPoints(const std::vector<QPoint>& points);
    void SetPoints(const QPoint* points, std::size_t count);
    void RemoveAllPoints();

    // The pen: black, 1 unit wide and solid in a new stroke. SetStockPen gives the pen of a stock
    // number: black, 1 unit wide, in the style of Qt's pen style of that number (0 none, 1 solid,
    // 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot); every other number is a solid pen.
    QColor GetPenColor() const { return m_penColor; }
    void SetPenColor(const QColor& color);
    int GetPenWidth() const { return m_penWidth; }
    void SetPenWidth(int width);
    Qt::PenStyle GetPenStyle() const { return m_penStyle; }
    void SetStockPen(int stockPen);

    QColor GetHighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(const QColor& color);
    int GetHighlightWidth() const { return m_highlightWidth; }
    void SetHighlightWidth(int width);

    bool IsPolyBezier() const { return m_polyBezier; }
    void SetPolyBezier(bool polyBezier);

    // Arrowheads, none in a new stroke; 10 units long and 8 wide unless set.
    bool HasFromArrowhead() const { return m_fromArrowhead; }
    void SetFromArrowhead(bool on);
    bool HasToArrowhead() const { return m_toArrowhead; }
    void SetToArrowhead(bool on);
    int GetArrowheadLength() const { return m_arrowLength; }
    int GetArrowheadWidth() const { return m_arrowWidth; }
    void SetArrowheadSize(int length, int width);

    // Segment i runs from point i to point i + 1 (for a Bezier stroke these are the lines between
    // its points, not the curve). The midpoint is taken with integer halves (truncated); the angle
    // is in degrees from 0 up to 360, counter-clockwise from the x axis with y up (so 90 points up).
    // An index without a segment throws std::out_of_range.
    QPoint GetSegmentMidpoint(int segment) const;
    double GetSegmentAngle(int segment) const;
    // The segment nearest the point (the first of equally near ones); -1 with fewer than two points.
    int GetNearestSegment(QPoint point) const;

    // Whether the point lies within the tolerance (document units) of the drawn line's edge: of the
    // curve itself for a Bezier stroke, the wider of pen and highlight counting as the line.
    bool HitTest(QPoint point, int tolerance) const;
    // A stroke is on a point near its line (HitTest with PickTolerance), not anywhere in its
    // rectangle; the scene picks it the same way (shape).
    static constexpr int PickTolerance = 3;
    bool PtInObject(QPoint document) const override;

    void SetBoundingRect(const GoRect& bounds) override;
    CGoObject* Copy() const override;

    // QGraphicsItem: the line grown by PickTolerance on each side.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    CGoObject* CreateEmpty() const override;
    // Called after the points changed or moved, once the rectangle covers them; the default does
    // nothing.
    virtual void StrokeChanged();
    // The line as drawn, through the points in document coordinates (y up).
    QPainterPath StrokePath() const;

private:
    int lineWidth() const;
    void pointsChanged();
    void fitBounds();

    std::vector<QPoint> m_points;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    QColor m_highlightColor = Qt::black;
    int m_highlightWidth = 0;
    bool m_polyBezier = false;
    bool m_fromArrowhead = false;
    bool m_toArrowhead = false;
    int m_arrowLength = 10;
    int m_arrowWidth = 8;
};
