// Tests of links: routes from their ports in document coordinates (y up), re-routing when the ports
// move, the rectangle and hit test of a stroke, Bezier drawing, labels and copies.
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"
#include "diagram/GoText.h"

namespace {

std::vector<QPoint> pointsOf(const CGoStroke& stroke) { return stroke.GetPoints(); }

// A labelled link of a class of its own, to see that copies keep the class.
class NamedLabeledLink : public CGoLabeledLink {
public:
    int name = 0;

    CGoObject* Copy() const override {
        // The cast holds because CGoLabeledLink::Copy builds the new object through CreateEmpty,
        // which is overridden below to return this class. Without that override the object would
        // not be a NamedLabeledLink, and writing name through the cast pointer would be undefined
        // behaviour.
        auto* copy = static_cast<NamedLabeledLink*>(CGoLabeledLink::Copy());
        copy->name = name;
        return copy;
    }

protected:
    CGoObject* CreateEmpty() const override { return new NamedLabeledLink(); }
};

// A label that counts the living labels, so that a test sees them go with their link.
class CountedLabel : public CGoObject {
public:
    // One counter serves the whole test program, so each test that reads it sets it to 0 first.
    static inline int alive = 0;

    // Copies made through CreateEmpty also pass through this constructor, so they are counted like
    // labels made by hand.
    explicit CountedLabel(QSize size = QSize(20, 10)) : CGoObject(GoRect::fromTopLeft(QPoint(0, 0), size)) { ++alive; }
    ~CountedLabel() override { --alive; }
    CGoObject* Copy() const override { return CGoObject::Copy(); }

protected:
    CGoObject* CreateEmpty() const override { return new CountedLabel(); }
};

// Renders the document rectangle from (left, top) of the given size, one pixel per unit.
QImage render(CGoDocument& doc, QPoint topLeft, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, and the tests compare the background
    // with exact white.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The source and target rectangles have the same size, so nothing is scaled. toScene negates
    // y: the document's top-left (-50, 150) is the scene point (-50, -150).
    doc.scene().render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(diagram::toScene(topLeft), QSizeF(size)));
    return image;
}

// Image rows count down from the top while document y counts up, hence top minus y. With the
// top-left at (-50, 150), the document point (50, 75) is column 100, row 75. The point must lie
// inside the rendered rectangle.
QRgb pixelAt(const QImage& image, QPoint topLeft, QPoint document) {
    return image.pixel(document.x() - topLeft.x(), topLeft.y() - document.y());
}

}  // namespace

// Argument-dependent lookup searches the namespace of QPoint, so this must stand outside the
// unnamed namespace for GoogleTest to find it.
void PrintTo(const QPoint& p, std::ostream* out) { *out << "(" << p.x() << ", " << p.y() << ")"; }

// Three parts: routes between two ports for several directions, a link that has only one port, and
// a connected link moved along with both its ports.
TEST(GoLinkStroke, AutoStrokeLeavesAndEntersAlongThePortDirections) {
    // From-port 10 x 10 at the origin; to-port 10 x 10 with its bottom-left at (200, 100) unless a
    // case moves it. Segments are a quarter of the distance, kept within 10..40.
    struct Case {
        const char* why;
        int fromDir;
        int toDir;
        GoRect to;
        // The least x offset of the from-port. A value of 10 changes nothing, as a segment is at
        // least that long anyway; the case with 15 shows it lengthening the segment.
        int fromMinX;
        bool toArrowhead;
        std::vector<QPoint> points;
    };
    // GoRect takes left, top, right, bottom, and with y up the top is the larger y.
    const GoRect far{200, 110, 210, 100};
    // The distance that is quartered runs along the port's own axis. In the upward case the link
    // points are (5, 10) and (205, 100): 90 / 4 gives 22, so the route turns at y 32 and y 78,
    // whatever the 200 across. In the short cases 20 / 4 = 5 is raised to 10, then to 15 by the
    // port's offset, or to 12 by the arrowhead. The two inner points may then pass each other, as
    // 25 and 20 do.
    const Case cases[] = {
        {"right to left: out 40 (190 / 4 capped), in 40", 0, 180, far, 10, false,
         {{10, 5}, {50, 5}, {160, 105}, {200, 105}}},
        {"up and in from above: 90 adds y (y up), 270 comes down onto the target", 90, 270, far, 10, false,
         {{5, 10}, {5, 32}, {205, 78}, {205, 100}}},
        {"backwards: out to the left, in from the right", 180, 0, far, 10, false,
         {{0, 5}, {-40, 5}, {250, 105}, {210, 105}}},
        {"directions of none of the four: the straight line between centres", 45, 300, far, 10, false,
         {{5, 5}, {205, 105}}},
        {"short: the minimum segment 10, and the port's own least offset 15", 0, 180, GoRect{30, 10, 40, 0}, 15, false,
         {{10, 5}, {25, 5}, {20, 5}, {30, 5}}},
        {"an arrowhead at the to end gets pen width 2 + length 10", 0, 180, GoRect{30, 10, 40, 0}, 10, true,
         {{10, 5}, {20, 5}, {18, 5}, {30, 5}}},
    };
    for (const Case& c : cases) {
        CGoPort from(QPoint(0, 10), 10, 10);
        CGoPort to;
        to.SetBoundingRect(c.to);
        from.SetLinkDir(c.fromDir);
        from.SetMinXOffset(c.fromMinX);
        to.SetLinkDir(c.toDir);
        CGoLink link(&from, &to);
        // Only the arrowhead case depends on this width: 2 plus the length 10 that a new stroke
        // has makes the last segment 12, from x 18 to 30.
        link.SetPenWidth(2);
        link.SetToArrowhead(c.toArrowhead);
        EXPECT_EQ(link.GetNumPoints(), 0) << "connecting does not stroke: " << c.why;
        link.AutoStroke();
        EXPECT_EQ(pointsOf(link), c.points) << c.why;
    }

    CGoPort only;
    CGoLink halfway(&only, nullptr);
    halfway.AddPoint(1, 2);
    halfway.AutoStroke();
    EXPECT_EQ(pointsOf(halfway), std::vector<QPoint>{QPoint(1, 2)}) << "without both ports the stroke stays";
    // The move is relative to GetTopLeft, which includes the pen's margin, so the point shifts by
    // exactly (10, 10) whatever the pen width.
    halfway.SetLocation(halfway.GetTopLeft() + QPoint(10, 10));
    EXPECT_EQ(pointsOf(halfway), std::vector<QPoint>{QPoint(11, 12)}) << "and moves like any stroke";

    // Dragged together with its ports, in either order, a connected link stays on them.
    CGoPort a(QPoint(0, 10), 10, 10);
    CGoPort b(QPoint(100, 10), 10, 10);
    CGoLink joined(&a, &b);
    joined.AutoStroke();
    // Round 0 moves the link before its ports, round 1 after them. In round 1 the ports have
    // already taken the link from y 55 to y 105 when its own SetLocation comes; a plain shift of
    // its points would leave it at 155, off the ports.
    for (int round = 0; round < 2; ++round) {
        const QPoint offset(0, 50);
        if (round == 0) {
            joined.SetLocation(joined.GetTopLeft() + offset);
        }
        a.SetLocation(a.GetTopLeft() + offset);
        b.SetLocation(b.GetTopLeft() + offset);
        if (round == 1) {
            joined.SetLocation(joined.GetTopLeft() + offset);
        }
        EXPECT_EQ(joined.GetPoint(0), a.GetFromLinkPoint()) << "round " << round;
        EXPECT_EQ(joined.GetPoint(joined.GetNumPoints() - 1), b.GetToLinkPoint()) << "round " << round;
    }
}

// The out port is a child of an area and the in port stands alone in the document, so both ways a
// port can move are covered, first inside the document and then outside it.
TEST(GoLinkStroke, MovingAPortOrAnAreaThatHoldsItStrokesTheLinkAgain) {
    CGoDocument doc;
    auto* node = new CGoArea();
    node->AddChildAtTail(new CGoObject(GoRect{0, 100, 100, 0}));
    auto* out = new CGoPort(QPoint(100, 55), 10, 10);
    node->AddChildAtTail(out);
    auto* in = new CGoPort(QPoint(300, 55), 10, 10);
    auto* link = new CGoLink(out, in);
    doc.AddObjectAtTail(node);
    doc.AddObjectAtTail(in);
    doc.AddObjectAtTail(link);
    link->AutoStroke();
    ASSERT_EQ(link->GetPoint(0), QPoint(110, 50));

    // The top goes from 100 to 300 and carries the port's link point from y 50 to y 250. The other
    // end belongs to a port that did not move.
    node->SetLocation(QPoint(0, 300));  // the area moves its port quietly, 200 up
    EXPECT_EQ(link->GetPoint(0), QPoint(110, 250));
    EXPECT_EQ(link->GetPoint(link->GetNumPoints() - 1), QPoint(300, 50));

    in->SetLocation(QPoint(400, 85));
    EXPECT_EQ(link->GetPoint(link->GetNumPoints() - 1), QPoint(400, 80));
    // Resizing keeps the top-left corner, so the left middle drops from 85 - 5 = 80 to 85 - 15 =
    // 70.
    in->SetSize(QSize(10, 30));  // a new size moves the link point without moving the port
    EXPECT_EQ(link->GetPoint(link->GetNumPoints() - 1), QPoint(400, 70));

    // Outside a document a port hears its own moves; it strokes again for what it missed on joining.
    ASSERT_TRUE(doc.RemoveObject(link));
    auto loose = std::make_unique<CGoLink>(out, in);
    ASSERT_TRUE(doc.RemoveObject(node));
    EXPECT_EQ(out->GetNumLinks(), 2u) << "links outside the document stay with a removed port";
    node->SetLocation(QPoint(0, 0));
    // The port is placed directly, after its area has moved, so its link point is 25 - 5 = 20.
    // Joining the document again must give the same start.
    out->SetLocation(QPoint(100, 25));
    EXPECT_EQ(loose->GetPoint(0), QPoint(110, 20));
    doc.AddObjectAtTail(node);
    EXPECT_EQ(loose->GetPoint(0), QPoint(110, 20));
    delete link;
}

// An area tells only some of its children that it moved; which ones is kept as children come and
// go. After each change a move of the area strokes again the links of exactly the ports it then
// holds, at any depth, and a child that left or died is not told.
TEST(GoLinkStroke, AnAreaMovesTheLinksOfThePortsItHoldsAfterEachChangeOfItsChildren) {
    // What the area's move does to a link: its start moves along, its start stays, or its
    // from-port has died and the link no longer points to one.
    enum class Then { Follows, Stays, Gone };
    struct Parts {
        // Declared before the links, so it is destroyed after them: the links let go of their
        // ports while the ports still exist.
        CGoDocument doc;
        CGoArea* node = new CGoArea();   // the area that moves
        CGoArea* inner = new CGoArea();  // an area inside it
        CGoArea* other = new CGoArea();  // another top-level area
        CGoPort* port = new CGoPort(QPoint(100, 55), 10, 10);
        CGoPort* deep = new CGoPort(QPoint(100, 25), 10, 10);
        CGoPort* far = new CGoPort(QPoint(400, 55), 10, 10);
        // Outside the document, so that a port taken out keeps its link.
        std::unique_ptr<CGoLink> link;
        std::unique_ptr<CGoLink> deepLink;
    };
    struct Case {
        const char* change;
        // The lambdas in the table capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*apply)(Parts&);
        Then port;
        Then deep;
    };
    const Case cases[] = {
        {"none", [](Parts&) {}, Then::Follows, Then::Follows},
        {"port taken out", [](Parts& p) { p.node->RemoveChild(p.port); p.doc.AddObjectAtTail(p.port); },
         Then::Stays, Then::Follows},
        {"port taken out and put back at the head",
         [](Parts& p) { p.node->RemoveChild(p.port); p.node->AddChildAtHead(p.port); }, Then::Follows,
         Then::Follows},
        {"port given to the other area", [](Parts& p) { p.node->RemoveChild(p.port); p.other->AddChildAtTail(p.port); },
         Then::Stays, Then::Follows},
        {"port given to the inner area", [](Parts& p) { p.node->RemoveChild(p.port); p.inner->AddChildAtTail(p.port); },
         Then::Follows, Then::Follows},
        {"port deleted", [](Parts& p) { delete p.port; p.port = nullptr; }, Then::Gone, Then::Follows},
        {"inner area taken out", [](Parts& p) { p.node->RemoveChild(p.inner); p.doc.AddObjectAtTail(p.inner); },
         Then::Follows, Then::Stays},
        {"inner area deleted", [](Parts& p) { delete p.inner; p.deep = nullptr; }, Then::Follows, Then::Gone},
        {"deep port deleted", [](Parts& p) { delete p.deep; p.deep = nullptr; }, Then::Follows, Then::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Every case gets fresh parts, since a change may delete some of them.
        Parts p;
        p.node->AddChildAtTail(new CGoObject(GoRect{0, 100, 100, 0}));
        p.node->AddChildAtTail(p.port);
        p.inner->AddChildAtTail(p.deep);
        p.node->AddChildAtTail(p.inner);
        // Gives the other area an extent of its own, well away from the first one, before any port
        // joins it.
        p.other->AddChildAtTail(new CGoObject(GoRect{0, -200, 100, -300}));
        p.doc.AddObjectAtTail(p.node);
        p.doc.AddObjectAtTail(p.other);
        p.doc.AddObjectAtTail(p.far);
        p.link = std::make_unique<CGoLink>(p.port, p.far);
        p.deepLink = std::make_unique<CGoLink>(p.deep, p.far);
        p.link->AutoStroke();
        p.deepLink->AutoStroke();
        c.apply(p);
        // Read after the change, so that only the area's move is measured. This also needs a link
        // to keep its points when its port dies, because GetPoint throws for an index without a
        // point.
        const QPoint linkStart = p.link->GetPoint(0);
        const QPoint deepStart = p.deepLink->GetPoint(0);

        p.node->SetLocation(p.node->GetLocation() + QPoint(0, 200));
        // With the port still held, the start goes from (110, 50) to (110, 250); with the port
        // gone, only the cleared from-port is checked and the points are not.
        const auto expectStart = [](Then then, const CGoLink& link, QPoint before) {
            if (then == Then::Follows) {
                EXPECT_EQ(link.GetPoint(0), before + QPoint(0, 200));
            } else if (then == Then::Stays) {
                EXPECT_EQ(link.GetPoint(0), before);
            } else {
                EXPECT_EQ(link.GetFromPort(), nullptr);
            }
        };
        expectStart(c.port, *p.link, linkStart);
        expectStart(c.deep, *p.deepLink, deepStart);
        // True just for the port given to the other area. The first area's move left the link
        // where it was, so the expected start is still counted from linkStart.
        if (p.port != nullptr && p.port->GetParent() == p.other) {
            p.other->SetLocation(p.other->GetLocation() + QPoint(0, 100));
            EXPECT_EQ(p.link->GetPoint(0), linkStart + QPoint(0, 100)) << "the area it joined moves it";
        }
        // A child that left and then died is not told of the next move (the sanitizers would see it).
        if (p.port != nullptr && p.port->GetTopLevelObject() != p.node) {
            delete p.port;
        }
        // Deleting the inner area takes the deep port with it. Where a change already deleted
        // either of them, deep was set to null, so this test also guards against deleting inner
        // twice.
        if (p.deep != nullptr && p.deep->GetTopLevelObject() != p.node) {
            delete p.inner;
        }
        // If the area still kept a pointer to a child deleted just above, this move would go
        // through it.
        p.node->SetLocation(p.node->GetLocation() + QPoint(0, 200));
    }
}

// The margin around the points is half the widest pen, rounded up, plus room for an arrowhead if
// there is one. The points span x 0 to 100 and y -20 to 50 throughout the first part.
TEST(GoLinkGeometry, BoundsCoverTheStrokeItsWidestPenAndArrowheads) {
    CGoStroke stroke;
    EXPECT_EQ(stroke.GetBoundingRect(), GoRect{});
    stroke.AddPoint(0, 0);
    stroke.AddPoint(100, 50);
    stroke.AddPoint(40, -20);
    EXPECT_EQ(stroke.GetBoundingRect(), (GoRect{-1, 51, 101, -21})) << "a 1-wide pen: half rounded up";
    stroke.SetPenWidth(4);
    stroke.SetHighlightWidth(9);
    EXPECT_EQ(stroke.GetBoundingRect(), (GoRect{-5, 55, 105, -25})) << "half the highlight, rounded up";
    stroke.SetToArrowhead(true);
    // The arguments are length, then width. The margin grows by the larger of the length and half
    // the width: 5 + 15 = 20 for 12 by 30, and 5 + 16 = 21 for 16 by 8 below.
    stroke.SetArrowheadSize(12, 30);
    EXPECT_EQ(stroke.GetBoundingRect(), (GoRect{-20, 70, 120, -40})) << "plus half the arrowhead's width";
    stroke.SetArrowheadSize(16, 8);
    EXPECT_EQ(stroke.GetBoundingRect(), (GoRect{-21, 71, 121, -41})) << "or its length";

    // Moving the stroke moves its points; its size stays the one its points give.
    stroke.SetLocation(QPoint(-11, 81));
    EXPECT_EQ(stroke.GetPoint(0), QPoint(10, 10));
    EXPECT_EQ(stroke.GetPoint(1), QPoint(110, 60));
    // Only the corner of this rectangle counts. The size stays 142 by 112, which gives right -11 +
    // 142 = 131 and bottom 81 - 112 = -31.
    stroke.SetBoundingRect(GoRect{-11, 81, 500, -500});
    EXPECT_EQ(stroke.GetBoundingRect(), (GoRect{-11, 81, 131, -31}));

    CGoDocument doc;
    auto* item = new CGoStroke();
    item->SetPoints({{0, 0}, {100, 50}});
    doc.AddObjectAtTail(item);
    EXPECT_EQ(item->sceneBoundingRect(), QRectF(-1, -51, 102, 52)) << "the scene sees the same rectangle, y down";
    const auto pick = [&](QPoint p) { return doc.scene().itemAt(diagram::toScene(p), QTransform()); };
    // At x 50 the line is at y 25, so the point lies almost 2 units off it, more than half of the
    // 1-wide pen: picking allows some slack.
    EXPECT_EQ(pick(QPoint(50, 27)), item) << "the scene picks it near its line";
    EXPECT_EQ(pick(QPoint(20, 45)), nullptr) << "but not anywhere in its rectangle";
    EXPECT_TRUE(item->PtInObject(QPoint(50, 27)));
    EXPECT_FALSE(item->PtInObject(QPoint(20, 45)));
    EXPECT_THROW(item->GetPoint(2), std::out_of_range);
    EXPECT_THROW(item->SetPoint(-1, QPoint()), std::out_of_range);
}

TEST(GoLinkGeometry, HitTestFindsTheDrawnLineNotItsRectangle) {
    CGoStroke straight;
    straight.SetPoints({{0, 0}, {100, 0}, {100, 100}});
    straight.SetPenWidth(4);  // 2 on each side of the line
    struct Case {
        const char* why;
        QPoint point;
        int tolerance;
        bool hit;
    };
    // A hit means a distance of at most half the pen plus the tolerance, the limit included: 2 + 3
    // = 5 reaches (50, 5), and 2 + 1 = 3 reaches (103, 50). The point (104, 104) is about 5.7 from
    // the end, beyond 3.
    const Case cases[] = {
        {"on the first segment", QPoint(50, 0), 0, true},
        {"at the pen's edge", QPoint(50, 2), 0, true},
        {"beyond the pen", QPoint(50, 3), 0, false},
        {"beyond the pen, within the tolerance", QPoint(50, 5), 3, true},
        {"near the second segment", QPoint(103, 50), 1, true},
        {"inside the rectangle, far from the line", QPoint(50, 50), 5, false},
        {"past the end", QPoint(104, 104), 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(straight.HitTest(c.point, c.tolerance), c.hit) << c.why;
    }

    CGoStroke curve;
    curve.SetPoints({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    EXPECT_TRUE(curve.HitTest(QPoint(0, 100), 2)) << "as lines, the control point's corner is on it";
    curve.SetPolyBezier(true);
    EXPECT_FALSE(curve.HitTest(QPoint(0, 100), 2)) << "the curve does not reach its control point";
    // At t = 1/2 the cubic weighs its points 1, 3, 3, 1 over 8: x = (300 + 100) / 8 = 50 and y =
    // (300 + 300) / 8 = 75.
    EXPECT_TRUE(curve.HitTest(QPoint(50, 75), 1)) << "its middle, 3/4 of the way up";
    // Four points make one cubic, and each further cubic would need three more. These two are not
    // enough, so the stroke goes on in lines from (100, 0) to (200, 0) and up to (200, 100).
    curve.AddPoint(200, 0);
    curve.AddPoint(200, 100);
    EXPECT_TRUE(curve.HitTest(QPoint(150, 0), 1)) << "points left over after the groups of three: straight";
    EXPECT_TRUE(curve.HitTest(QPoint(200, 50), 1));
}

TEST(GoLinkGeometry, SegmentsMidpointsAnglesAndTheNearestOne) {
    CGoStroke stroke;
    EXPECT_EQ(stroke.GetNearestSegment(QPoint(0, 0)), -1);
    // The last segment runs back down and to the left, by (-101, -51), which is an angle of about
    // 207 degrees. Four points make the segments 0 to 2, so index 3 throws.
    stroke.SetPoints({{0, 0}, {101, 0}, {101, 51}, {0, 0}});
    EXPECT_EQ(stroke.GetSegmentMidpoint(0), QPoint(50, 0)) << "integer halves";
    EXPECT_EQ(stroke.GetSegmentMidpoint(1), QPoint(101, 25));
    EXPECT_DOUBLE_EQ(stroke.GetSegmentAngle(0), 0.0);
    EXPECT_DOUBLE_EQ(stroke.GetSegmentAngle(1), 90.0) << "y up: an upward segment is 90";
    EXPECT_GT(stroke.GetSegmentAngle(2), 180.0);
    EXPECT_LT(stroke.GetSegmentAngle(2), 270.0);
    EXPECT_EQ(stroke.GetNearestSegment(QPoint(60, -5)), 0);
    EXPECT_EQ(stroke.GetNearestSegment(QPoint(110, 30)), 1);
    // The slanted segment is at y 20 for x 40, a little over 4 away, while the first segment is 25
    // away.
    EXPECT_EQ(stroke.GetNearestSegment(QPoint(40, 25)), 2);
    EXPECT_THROW(stroke.GetSegmentAngle(3), std::out_of_range);
}

TEST(GoLinkDrawing, PensHighlightAndBezierCurvesReachThePixels) {
    CGoDocument doc;
    auto* stroke = new CGoStroke();
    stroke->SetPoints({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    stroke->SetPenColor(Qt::red);
    stroke->SetPenWidth(4);
    doc.AddObjectAtTail(stroke);
    // The image covers x from -50 to 150 and y from 150 down to -50, which leaves a margin around
    // the whole stroke.
    const QPoint origin(-50, 150);
    const QSize size(200, 200);
    const QPoint onCurve(50, 75);    // the cubic's middle: (0 + 3*0 + 3*100 + 100) / 8, (3*100 + 3*100) / 8
    const QPoint onCorner(50, 100);  // the middle of the straight second segment

    QImage lines = render(doc, origin, size);
    EXPECT_EQ(pixelAt(lines, origin, onCorner), qRgb(255, 0, 0)) << "as lines: through the control points";
    EXPECT_EQ(pixelAt(lines, origin, onCurve), qRgb(255, 255, 255));

    stroke->SetPolyBezier(true);
    QImage curve = render(doc, origin, size);
    EXPECT_EQ(pixelAt(curve, origin, onCurve), qRgb(255, 0, 0)) << "as a curve: through its middle";
    EXPECT_EQ(pixelAt(curve, origin, onCorner), qRgb(255, 255, 255));
    EXPECT_EQ(pixelAt(curve, origin, QPoint(50, 0)), qRgb(255, 255, 255)) << "not the chord";

    // The highlight lies under the pen and shows beside it.
    stroke->SetHighlightColor(Qt::blue);
    stroke->SetHighlightWidth(12);
    QImage highlighted = render(doc, origin, size);
    EXPECT_EQ(pixelAt(highlighted, origin, onCurve), qRgb(255, 0, 0));
    // The highlight reaches 6 to each side of the curve and the pen only 2, so 4 above the middle
    // shows the highlight alone.
    EXPECT_EQ(pixelAt(highlighted, origin, onCurve + QPoint(0, 4)), qRgb(0, 0, 255));

    // A stock pen: black, 1 wide, in Qt's style of that number (3 dotted); others solid.
    stroke->SetStockPen(3);
    EXPECT_EQ(stroke->GetPenStyle(), Qt::DotLine);
    EXPECT_EQ(stroke->GetPenColor(), QColor(Qt::black));
    EXPECT_EQ(stroke->GetPenWidth(), 1);
    stroke->SetStockPen(20);
    EXPECT_EQ(stroke->GetPenStyle(), Qt::SolidLine);
}

TEST(GoLinkDrawing, AnArrowheadPointsIntoTheToEnd) {
    CGoDocument doc;
    auto* stroke = new CGoStroke();
    stroke->SetPoints({{0, 0}, {100, 0}});
    stroke->SetToArrowhead(true);
    stroke->SetArrowheadSize(20, 16);
    doc.AddObjectAtTail(stroke);
    const QPoint origin(-50, 50);
    QImage image = render(doc, origin, QSize(200, 100));
    // The head is 20 long and 16 wide with its tip at x 100. At x 85, which is 15 behind the tip,
    // it reaches 8 * 15 / 20 = 6 to each side, so 4 is inside it, while the 1-wide pen alone would
    // not get there.
    EXPECT_EQ(pixelAt(image, origin, QPoint(85, 4)), qRgb(0, 0, 0)) << "wide towards its base";
    EXPECT_EQ(pixelAt(image, origin, QPoint(5, 4)), qRgb(255, 255, 255)) << "no head at the from end";
    EXPECT_EQ(pixelAt(image, origin, QPoint(102, 0)), qRgb(255, 255, 255)) << "nothing past the tip";
}

TEST(GoLabeledLinkTest, LabelsSitOnTheMiddleAndFollowTheLink) {
    CountedLabel::alive = 0;
    CGoDocument doc;
    auto* from = new CGoPort(QPoint(0, 10), 10, 10);
    auto* to = new CGoPort(QPoint(200, 10), 10, 10);
    auto* link = new CGoLabeledLink(from, to);
    doc.AddObjectAtTail(from);
    doc.AddObjectAtTail(to);
    doc.AddObjectAtTail(link);
    CGoLabeledLink bare;
    // This label stays with the bare link to the end of the test, so it remains in the count of
    // living labels.
    auto* unplaced = new CountedLabel();
    ASSERT_TRUE(bare.AddLabel(unplaced));
    EXPECT_EQ(unplaced->GetBoundingRect(), (GoRect{0, 0, 20, -10})) << "no stroke yet: it stays";

    // The ports stroked the link as they joined the document: (10,5) (50,5) (160,5) (200,5).
    auto* label = new CountedLabel();
    ASSERT_TRUE(link->AddLabel(label));
    EXPECT_EQ(label->GetSpotLocation(GoSpotCenter), QPoint(105, 5));
    EXPECT_EQ(label->scene(), &doc.scene()) << "drawn in the link's scene";
    EXPECT_EQ(label->GetDocument(), nullptr) << "not an object of the document";

    to->SetLocation(QPoint(200, 210));  // the link is stroked again, its labels with it
    EXPECT_EQ(label->GetSpotLocation(GoSpotCenter), QPoint(105, 105));
    link->SetPolyBezier(false);
    // Points set by hand move the labels too, although the link still has both its ports.
    link->SetPoints({{0, 0}, {0, 40}});
    EXPECT_EQ(label->GetSpotLocation(GoSpotCenter), QPoint(0, 20));

    EXPECT_TRUE(link->PtInObject(QPoint(0, 10))) << "on the stroke";
    // The label is 20 by 10 around (0, 20), so it covers x -10 to 10 and y 15 to 25. This point is
    // inside it but 9 away from the stroke, and (0, 10) above is on the stroke but below the
    // label.
    EXPECT_TRUE(link->PtInObject(QPoint(9, 24))) << "on its label";
    label->SetVisible(false);
    EXPECT_FALSE(link->PtInObject(QPoint(9, 24))) << "not on a hidden label";
    label->SetVisible(true);
    EXPECT_EQ(CGoLabeledLink::GetLabelLink(label), link);
    EXPECT_EQ(CGoLabeledLink::GetLabelLink(from), nullptr);

    // The link's own text label, made and then added by the caller.
    std::unique_ptr<CGoLinkText> text(link->CreateLabel("0", 0));
    EXPECT_EQ(text->GetString(), "0");
    EXPECT_EQ(text->GetLineHeight(), CGoText::DefaultLineHeight());
    EXPECT_EQ(text->GetFaceName(), CGoText::DefaultFaceName());
    EXPECT_EQ(CGoLabeledLink::GetLabelLink(text.get()), nullptr) << "not added yet";
    ASSERT_TRUE(link->AddLabel(text.get()));
    EXPECT_EQ(CGoLabeledLink::GetLabelLink(text.get()), link);
    // Taking the label off again leaves the unique_ptr as its sole owner. Left on the link, it
    // would be deleted with the link and then once more by the pointer.
    ASSERT_TRUE(link->RemoveLabel(text.get()));

    // A refused AddLabel changes no owner: the label stays with its link and the port with its
    // document.
    EXPECT_FALSE(link->AddLabel(label)) << "already a label";
    EXPECT_FALSE(link->AddLabel(from)) << "an object of the document";
    CGoLabeledLink other;
    EXPECT_FALSE(other.AddLabel(label)) << "a label of another link";

    auto* second = new CountedLabel();
    link->AddLabel(second);
    ASSERT_TRUE(link->RemoveLabel(second));
    EXPECT_EQ(second->scene(), nullptr);
    EXPECT_EQ(second->GetSpotLocation(GoSpotCenter), QPoint(0, 20)) << "given back where it was";
    EXPECT_FALSE(link->RemoveLabel(second));
    EXPECT_EQ(link->GetLabels(), std::vector<CGoObject*>{label});
    // A removed label belongs to the caller again.
    delete second;

    doc.DeleteObject(link);
    // The one left is the label of the bare link; the deleted link took its own label along, and
    // the second was deleted above.
    EXPECT_EQ(CountedLabel::alive, 1) << "labels go with their link";
}

TEST(GoLinkCopy, ACopyHasTheStrokePensAndLabelsButNoPorts) {
    CountedLabel::alive = 0;
    CGoPort from(QPoint(0, 10), 10, 10);
    CGoPort to(QPoint(200, 10), 10, 10);
    NamedLabeledLink link;
    link.SetFromPort(&from);
    link.SetToPort(&to);
    link.name = 7;
    // Must come before the colour and the width, because a stock pen resets both. What remains of
    // it is the style, number 2, a dashed line.
    link.SetStockPen(2);
    link.SetPenColor(Qt::green);
    link.SetPenWidth(6);
    link.SetHighlightColor(Qt::gray);
    link.SetHighlightWidth(16);
    link.SetPolyBezier(true);
    link.SetFromArrowhead(true);
    link.SetArrowheadSize(7, 9);
    link.AddLabel(new CountedLabel());
    link.AutoStroke();

    // Held as the base class on purpose: the dynamic_cast below then proves that the copy is of
    // the link's own class.
    std::unique_ptr<CGoObject> copied(link.Copy());
    auto* copy = dynamic_cast<NamedLabeledLink*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, 7);
    EXPECT_EQ(copy->GetFromPort(), nullptr);
    EXPECT_EQ(copy->GetToPort(), nullptr);
    // The port still counts the original alone, so the copy has not registered with it.
    EXPECT_EQ(from.GetNumLinks(), 1u);
    EXPECT_EQ(pointsOf(*copy), pointsOf(link));
    EXPECT_EQ(copy->GetBoundingRect(), link.GetBoundingRect());
    EXPECT_EQ(copy->GetPenStyle(), Qt::DashLine);
    EXPECT_EQ(copy->GetPenColor(), QColor(Qt::green));
    EXPECT_EQ(copy->GetPenWidth(), 6);
    EXPECT_EQ(copy->GetHighlightColor(), QColor(Qt::gray));
    EXPECT_EQ(copy->GetHighlightWidth(), 16);
    EXPECT_TRUE(copy->IsPolyBezier());
    EXPECT_TRUE(copy->HasFromArrowhead());
    // With just the from end set on the original, a copy that mixed up the two ends would show
    // here.
    EXPECT_FALSE(copy->HasToArrowhead());
    EXPECT_EQ(copy->GetArrowheadLength(), 7);
    EXPECT_EQ(copy->GetArrowheadWidth(), 9);
    ASSERT_EQ(copy->GetLabels().size(), 1u);
    // The copy has a label object of its own, so two are alive, and destroying the copy takes away
    // one and leaves the original's.
    EXPECT_NE(copy->GetLabels()[0], link.GetLabels()[0]);
    EXPECT_EQ(copy->GetLabels()[0]->GetBoundingRect(), link.GetLabels()[0]->GetBoundingRect());
    EXPECT_EQ(CountedLabel::alive, 2);
    copied.reset();
    EXPECT_EQ(CountedLabel::alive, 1);
}
