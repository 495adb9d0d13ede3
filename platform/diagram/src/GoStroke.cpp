// CGoStroke: points, pens and arrowheads, the rectangle that covers them, drawing and hit testing.
#include "diagram/GoStroke.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include <QtCore/QLineF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

#include "GoMemoryLines.h"

namespace {

// Projects p onto the line through a and b, with t clamped to 0..1 so that a point past an end is
// measured to that end. From (0,0) to (10,0), p = (5,3) gives t = 50/100 and distance 3, while p =
// (14,3) gives 1.4, clamped to 1, and distance 5. When a equals b, t stays 0, which avoids
// dividing by zero.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    double t = lengthSquared > 0 ? QPointF::dotProduct(p - a, ab) / lengthSquared : 0;
    t = std::clamp(t, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

}  // namespace

CGoStroke::CGoStroke() = default;

CGoStroke::~CGoStroke() = default;

void CGoStroke::AskAheadOfDeletion(int step) const {
    CGoObject::AskAheadOfDeletion(step);
    if (step == 0) {
        diagram_memory::askForObject(this, sizeof(CGoStroke));
        // The points lie in a block of their own, apart from the object, so they need a separate
        // prefetch.
        if (!m_points.empty()) {
            __builtin_prefetch(m_points.data());
        }
    }
}

CGoObject* CGoStroke::CreateEmpty() const { return new CGoStroke(); }

CGoObject* CGoStroke::Copy() const {
    // Held by a unique_ptr until the end, so an exception while the points are copied does not
    // leak the new object.
    std::unique_ptr<CGoObject> copy(CGoObject::Copy());
    auto* stroke = static_cast<CGoStroke*>(copy.get());
    stroke->m_penColor = m_penColor;
    stroke->m_penWidth = m_penWidth;
    stroke->m_penStyle = m_penStyle;
    stroke->m_highlightColor = m_highlightColor;
    stroke->m_highlightWidth = m_highlightWidth;
    stroke->m_polyBezier = m_polyBezier;
    stroke->m_fromArrowhead = m_fromArrowhead;
    stroke->m_toArrowhead = m_toArrowhead;
    stroke->m_arrowLength = m_arrowLength;
    stroke->m_arrowWidth = m_arrowWidth;
    // Comes last: the fields above are set without refitting, and SetPoints fits the rectangle
    // from the widths and arrowhead sizes already in place.
    stroke->SetPoints(m_points);
    return copy.release();
}

// Throws for a bad index; GetSegmentMidpoint and GetSegmentAngle rely on this for their own range
// check.
QPoint CGoStroke::GetPoint(int index) const {
    if (index < 0 || index >= GetNumPoints()) {
        throw std::out_of_range("stroke point index out of range");
    }
    return m_points[static_cast<std::size_t>(index)];
}

void CGoStroke::AddPoint(QPoint point) {
    m_points.push_back(point);
    pointsChanged();
}

void CGoStroke::SetPoint(int index, QPoint point) {
    if (index < 0 || index >= GetNumPoints()) {
        throw std::out_of_range("stroke point index out of range");
    }
    m_points[static_cast<std::size_t>(index)] = point;
    pointsChanged();
}

void CGoStroke::SetPoints(const std::vector<QPoint>& points) {
    m_points = points;
    pointsChanged();
}

// The list keeps its room: a link stroked again on every move of its ends allocates nothing.
void CGoStroke::SetPoints(const QPoint* points, std::size_t count) {
    // The range must not lie inside m_points, which vector::assign does not allow. A count of 0
    // empties the stroke.
    m_points.assign(points, points + count);
    pointsChanged();
}

void CGoStroke::RemoveAllPoints() {
    m_points.clear();
    pointsChanged();
}

// Each change to the points ends here. StrokeChanged runs last, so it finds the rectangle already
// fitted to the new points.
void CGoStroke::pointsChanged() {
    fitBounds();
    update();
    StrokeChanged();
}

void CGoStroke::StrokeChanged() {}

void CGoStroke::SetPenColor(const QColor& color) {
    m_penColor = color;
    update();
}

void CGoStroke::SetPenWidth(int width) {
    m_penWidth = std::max(width, 0);
    fitBounds();
    update();
}

void CGoStroke::SetStockPen(int stockPen) {
    m_penColor = Qt::black;
    // Only the plain Qt styles from NoPen (0) to DashDotDotLine (5) are taken; 6 or -1, for
    // example, gives a solid line.
    m_penStyle = stockPen >= Qt::NoPen && stockPen <= Qt::DashDotDotLine ? static_cast<Qt::PenStyle>(stockPen)
                                                                         : Qt::SolidLine;
    // Also refits and repaints, which covers the colour and style assigned directly above.
    SetPenWidth(1);
}

void CGoStroke::SetHighlightColor(const QColor& color) {
    m_highlightColor = color;
    update();
}

void CGoStroke::SetHighlightWidth(int width) {
    m_highlightWidth = std::max(width, 0);
    fitBounds();
    update();
}

// No refit is needed: fitBounds uses the points alone, and a Bezier curve stays within the hull of
// its control points.
void CGoStroke::SetPolyBezier(bool polyBezier) {
    m_polyBezier = polyBezier;
    update();
}

void CGoStroke::SetFromArrowhead(bool on) {
    m_fromArrowhead = on;
    fitBounds();
    update();
}

void CGoStroke::SetToArrowhead(bool on) {
    m_toArrowhead = on;
    fitBounds();
    update();
}

void CGoStroke::SetArrowheadSize(int length, int width) {
    m_arrowLength = std::max(length, 0);
    m_arrowWidth = std::max(width, 0);
    fitBounds();
    update();
}

int CGoStroke::lineWidth() const { return std::max(m_penWidth, m_highlightWidth); }

// The rectangle follows the points; with none it keeps its place and has no size.
void CGoStroke::fitBounds() {
    if (m_points.empty()) {
        CGoObject::SetBoundingRect(GoRect::fromTopLeft(GetTopLeft(), QSize(0, 0)));
        return;
    }
    // Half the line width, rounded up: a width of 3 gives 2. An arrowhead 10 long and 7 wide then
    // adds max(10, 4), making 12 on every side.
    int margin = (lineWidth() + 1) / 2;
    if (m_fromArrowhead || m_toArrowhead) {
        margin += std::max(m_arrowLength, (m_arrowWidth + 1) / 2);
    }
    // Starts at the first point, not at zero, so the origin is not drawn into the rectangle. With
    // y up, top takes the largest y and bottom the smallest.
    GoRect r{m_points[0].x(), m_points[0].y(), m_points[0].x(), m_points[0].y()};
    for (const QPoint& p : m_points) {
        r.left = std::min(r.left, p.x());
        r.right = std::max(r.right, p.x());
        r.top = std::max(r.top, p.y());
        r.bottom = std::min(r.bottom, p.y());
    }
    // The base's method is called by name because the override below would treat this as a move,
    // shift the points and come back here.
    CGoObject::SetBoundingRect(GoRect{r.left - margin, r.top + margin, r.right + margin, r.bottom - margin});
}

// A stroke with points can only be moved this way; the size asked for is ignored. Moving the
// top-left from (0,100) to (30,80) adds (30,-20) to each point, and the refit then puts the
// rectangle there.
void CGoStroke::SetBoundingRect(const GoRect& bounds) {
    if (m_points.empty()) {
        CGoObject::SetBoundingRect(bounds);
        return;
    }
    const QPoint offset = bounds.topLeft() - GetTopLeft();
    if (offset.isNull()) {
        return;
    }
    for (QPoint& p : m_points) {
        p += offset;
    }
    pointsChanged();
}

QPoint CGoStroke::GetSegmentMidpoint(int segment) const {
    const QPoint a = GetPoint(segment);
    const QPoint b = GetPoint(segment + 1);
    // Integer halving rounds towards a: from 0 to 5 gives 2, from 5 to 0 gives 3.
    return QPoint(a.x() + (b.x() - a.x()) / 2, a.y() + (b.y() - a.y()) / 2);
}

double CGoStroke::GetSegmentAngle(int segment) const {
    const QPoint a = GetPoint(segment);
    const QPoint b = GetPoint(segment + 1);
    const double degrees = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180, brought here to 0 up to 360: a segment pointing straight down, with
    // y up, turns from -90 into 270.
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Returns -1 with fewer than two points, and the earlier segment on a tie. Distances are to the
// straight lines between points, even when the stroke is drawn as a curve.
int CGoStroke::GetNearestSegment(QPoint point) const {
    int nearest = -1;
    double best = 0;
    for (int i = 0; i + 1 < GetNumPoints(); ++i) {
        const double d = distanceToSegment(point, m_points[static_cast<std::size_t>(i)],
                                           m_points[static_cast<std::size_t>(i) + 1]);
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    return nearest;
}

QPainterPath CGoStroke::StrokePath() const {
    QPainterPath path;
    const std::size_t count = m_points.size();
    if (count < 2) {
        return path;
    }
    path.moveTo(m_points[0]);
    std::size_t i = 1;
    if (m_polyBezier) {
        // Each curve takes two control points and an end point, starting where the last one ended.
        // Seven points make two curves; six make one, and the remaining two points are joined by
        // straight lines below.
        for (; i + 2 < count; i += 3) {
            path.cubicTo(m_points[i], m_points[i + 1], m_points[i + 2]);
        }
    }
    for (; i < count; ++i) {
        path.lineTo(m_points[i]);
    }
    return path;
}

bool CGoStroke::HitTest(QPoint point, int tolerance) const {
    const double reach = tolerance + lineWidth() / 2.0;
    // Curves are flattened into short straight pieces here, so one distance test serves both kinds
    // of stroke. Arrowheads are not part of the path and do not count as hits.
    for (const QPolygonF& line : StrokePath().toSubpathPolygons()) {
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            if (distanceToSegment(point, line[i], line[i + 1]) <= reach) {
                return true;
            }
        }
    }
    return false;
}

bool CGoStroke::PtInObject(QPoint document) const { return HitTest(document, PickTolerance); }

QPainterPath CGoStroke::shape() const {
    // Document coordinates to the item's own: y flips, then the scene's placement is undone.
    const QTransform toItem = QTransform::fromScale(1, -1) * sceneTransform().inverted();
    QPainterPathStroker stroker;
    // The stroker's width spans both sides of the line, hence twice the tolerance; this matches
    // the reach HitTest uses on each side.
    stroker.setWidth(std::max(lineWidth(), 1) + 2 * PickTolerance);
    return stroker.createStroke(toItem.map(StrokePath()));
}

void CGoStroke::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (m_points.size() < 2) {
        return;
    }
    const QTransform toItem = QTransform::fromScale(1, -1) * sceneTransform().inverted();
    const QPainterPath path = toItem.map(StrokePath());
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // Drawn before the pen's line, so the highlight shows only where it is wider or the pen leaves
    // gaps.
    if (m_highlightWidth > 0) {
        painter->setPen(QPen(m_highlightColor, m_highlightWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(path);
    }
    painter->setPen(QPen(m_penColor, m_penWidth, m_penStyle, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(path);

    // An arrowhead lies along the segment that ends at its tip (for a curve, its tangent there).
    auto drawArrowhead = [&](QPointF tip, QPointF from) {
        const QLineF back(tip, from);
        // Two equal points give no direction, and the division below would be by zero.
        if (back.length() == 0) {
            return;
        }
        // Unit vectors along and across the segment. With the tip at (0,0), from at (10,0), length
        // 8 and width 6, the other corners are (8,3) and (8,-3).
        const QPointF along = (from - tip) / back.length();
        const QPointF across(-along.y(), along.x());
        const QPointF base = tip + along * m_arrowLength;
        const QPolygonF head{tip, base + across * (m_arrowWidth / 2.0), base - across * (m_arrowWidth / 2.0)};
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_penColor);
        painter->drawPolygon(toItem.map(head));
    };
    // The early return for fewer than two points keeps last - 1 and index 1 valid.
    const std::size_t last = m_points.size() - 1;
    if (m_fromArrowhead) {
        drawArrowhead(m_points[0], m_points[1]);
    }
    if (m_toArrowhead) {
        drawArrowhead(m_points[last], m_points[last - 1]);
    }
    painter->restore();
}
