// Tests of an object's geometry: document coordinates with y up against the scene's y down, spot
// locations and offsets, and areas whose bounds follow their children.
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include "diagram/GoArea.h"
#include "diagram/GoCoordinates.h"
#include "diagram/GoDocument.h"
#include "diagram/GoObject.h"

// How a failed comparison shows a rectangle (GoogleTest finds it beside GoRect).
void PrintTo(const GoRect& r, std::ostream* out) {
    *out << "{left " << r.left << ", top " << r.top << ", right " << r.right << ", bottom " << r.bottom << "}";
}

namespace {

// An area that records the rectangles its hooks were given.
class RecordingArea : public CGoArea {
public:
    std::vector<GoRect> changes;
    std::vector<GoRect> childChanges;

protected:
    void GeometryChange(const GoRect& oldBounds) override { changes.push_back(oldBounds); }
    void GeometryChangeChild(CGoObject*, const GoRect& oldBounds) override { childChanges.push_back(oldBounds); }
};

// A text-like object with a member of its own, copied the way such classes copy.
class TaggedObject : public CGoObject {
public:
    int tag = 0;

    CGoObject* Copy() const override {
        auto* copy = static_cast<TaggedObject*>(CGoObject::Copy());
        copy->tag = tag;
        return copy;
    }

protected:
    CGoObject* CreateEmpty() const override { return new TaggedObject(); }
};

// Forgot to say how it is made.
class ForgetfulObject : public CGoObject {};

}  // namespace

TEST(GoObjectGeometry, DocumentYPointsUpAndFlipsOnlyAtTheScene) {
    CGoDocument doc;
    auto* low = new CGoObject(GoRect{10, 50, 50, 30});  // 40 wide, 20 high: its top is above its bottom
    auto* high = new CGoObject();
    high->SetBoundingRect(GoRect::fromTopLeft(QPoint(10, 80), QSize(40, 20)));
    doc.AddObjectAtTail(low);
    doc.AddObjectAtTail(high);

    EXPECT_EQ(low->GetBoundingRect(), (GoRect{10, 50, 50, 30}));
    EXPECT_EQ(high->GetBoundingRect(), (GoRect{10, 80, 50, 60}));
    EXPECT_EQ(low->GetTopLeft(), QPoint(10, 50));
    EXPECT_EQ(low->GetSize(), QSize(40, 20));
    EXPECT_EQ(low->sceneBoundingRect(), QRectF(10, -50, 40, 20));
    EXPECT_EQ(high->sceneBoundingRect(), QRectF(10, -80, 40, 20));

    // Picking in the scene at document points finds the object above or below.
    EXPECT_EQ(doc.scene().itemAt(diagram::toScene(QPoint(20, 40)), QTransform()), low);
    EXPECT_EQ(doc.scene().itemAt(diagram::toScene(QPoint(20, 70)), QTransform()), high);
    EXPECT_EQ(doc.scene().itemAt(diagram::toScene(QPoint(20, 55)), QTransform()), nullptr);
    EXPECT_EQ(diagram::toDocument(diagram::toScene(QPoint(-7, 13))), QPoint(-7, 13));
    EXPECT_EQ(CGoObject().GetBoundingRect(), GoRect{}) << "a new object has no size";

    // Moving keeps the size; resizing keeps the top-left corner, so the bottom goes down.
    low->SetLocation(-20, -5);
    EXPECT_EQ(low->GetBoundingRect(), (GoRect{-20, -5, 20, -25}));
    low->SetSize(QSize(10, 30));
    EXPECT_EQ(low->GetBoundingRect(), (GoRect{-20, -5, -10, -35}));
    EXPECT_EQ(low->sceneBoundingRect(), QRectF(-20, 5, 10, 30));
}

TEST(GoObjectGeometry, SpotLocationsAndPlacingBySpot) {
    // 41 x 21 so that the middles show the truncated halves.
    const GoRect bounds{10, 50, 51, 29};
    struct Case {
        int spot;
        QPoint expected;
        const char* what;
    };
    const Case cases[] = {
        {0, {30, 40}, "centre"},
        {1, {10, 50}, "top-left"},
        {2, {30, 50}, "top middle"},
        {3, {51, 50}, "top-right"},
        {4, {51, 40}, "right middle"},
        {5, {51, 29}, "bottom-right"},
        {6, {30, 29}, "bottom middle"},
        {7, {10, 29}, "bottom-left"},
        {8, {10, 40}, "left middle"},
        {9, {30, 40}, "a number outside 0-8 is the centre"},
        {-1, {30, 40}, "a negative number too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGoObject object(bounds);
        EXPECT_EQ(object.GetSpotLocation(c.spot), c.expected);
        object.SetSpotLocation(c.spot, 100, -100);
        EXPECT_EQ(object.GetSpotLocation(c.spot), QPoint(100, -100));
        EXPECT_EQ(object.GetSize(), QSize(41, 21));
        object.SetSpotLocationOffset(c.spot, 100, -100, 7, -3);
        EXPECT_EQ(object.GetSpotLocation(c.spot), QPoint(107, -103));
    }
}

TEST(GoObjectGeometry, PlacesBesideAnotherObjectsSpot) {
    const CGoObject icon(GoRect{0, 0, 60, -40});
    struct Case {
        const char* what;
        int spot;
        int iconSpot;
        int dx;
        int dy;
        GoRect expected;  // of a 10 x 10 object
    };
    const Case cases[] = {
        {"centre on the icon's left middle, 4 further left", 0, 8, -4, 0, {-9, -15, 1, -25}},
        {"left middle on the icon's right middle, 14 back inside", 8, 4, -14, 0, {46, -15, 56, -25}},
        {"top-left 10 below the icon's bottom-left", 1, 7, 0, -10, {0, -50, 10, -60}},
        {"bottom-right on the icon's top-left", 5, 1, 0, 0, {-10, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGoObject port(GoRect{500, 500, 510, 490});
        port.SetSpotLocationOffset(c.spot, icon, c.iconSpot, c.dx, c.dy);
        EXPECT_EQ(port.GetBoundingRect(), c.expected);
        CGoObject same(GoRect{500, 500, 510, 490});
        if (c.dx == 0 && c.dy == 0) {
            same.SetSpotLocation(c.spot, icon, c.iconSpot);
            EXPECT_EQ(same.GetBoundingRect(), c.expected);
        }
    }
    // Placing a node to the right of and below another by its top-left, width and height.
    CGoObject node(GoRect{0, 0, 30, -30});
    const QPoint iconTopLeft = icon.GetTopLeft();
    node.SetSpotLocationOffset(1, iconTopLeft.x(), iconTopLeft.y(), icon.GetWidth(), -icon.GetHeight() - 10);
    EXPECT_EQ(node.GetTopLeft(), QPoint(60, -50));
}

TEST(GoAreaGeometry, CoversItsChildrenAndShrinksOnlyWhenAsked) {
    CGoDocument doc;
    auto* area = new RecordingArea();
    auto* a = new CGoObject(GoRect{0, 100, 10, 90});
    auto* b = new CGoObject(GoRect{50, 40, 70, 20});
    area->AddChildAtTail(a);
    area->AddChildAtTail(b);
    doc.AddObjectAtTail(area);
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{0, 100, 70, 20})) << "a new area does not reach to the origin";
    EXPECT_EQ(area->sceneBoundingRect(), QRectF(0, -100, 70, 80));
    area->changes.clear();

    // Moving the area carries the children; their scene places agree with their bounds.
    area->SetLocation(100, 200);
    EXPECT_EQ(a->GetBoundingRect(), (GoRect{100, 200, 110, 190}));
    EXPECT_EQ(b->GetBoundingRect(), (GoRect{150, 140, 170, 120}));
    EXPECT_EQ(b->sceneBoundingRect(), QRectF(150, -140, 20, 20));
    ASSERT_EQ(area->changes.size(), 1U);
    EXPECT_EQ(area->changes[0], (GoRect{0, 100, 70, 20}));
    EXPECT_TRUE(area->childChanges.empty());

    // A child that moves inside leaves the area as it is; the child hook hears of it.
    area->changes.clear();
    b->SetLocation(105, 195);
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{100, 200, 170, 120}));
    EXPECT_TRUE(area->changes.empty());
    ASSERT_EQ(area->childChanges.size(), 1U);
    EXPECT_EQ(area->childChanges[0], (GoRect{150, 140, 170, 120}));

    // One that moves out makes it grow, once, and stays where it was put.
    b->SetLocation(160, 250);
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{100, 250, 180, 120}));
    EXPECT_EQ(b->GetBoundingRect(), (GoRect{160, 250, 180, 230}));
    EXPECT_EQ(a->GetBoundingRect(), (GoRect{100, 200, 110, 190}));
    EXPECT_EQ(area->changes.size(), 1U);

    area->ShrinkToFit();
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{100, 250, 180, 190}));

    // A larger size is kept; one too small for the children grows back around them.
    area->SetSize(QSize(500, 500));
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{100, 250, 600, -250}));
    EXPECT_EQ(b->GetBoundingRect(), (GoRect{160, 250, 180, 230}));
    area->SetSize(QSize(1, 1));
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{100, 250, 180, 190}));

    // A removed child keeps its place; the area keeps its size until shrunk.
    ASSERT_TRUE(area->RemoveChild(a));
    EXPECT_EQ(a->GetBoundingRect(), (GoRect{100, 200, 110, 190}));
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{100, 250, 180, 190}));
    EXPECT_FALSE(area->RemoveChild(a));
    area->ShrinkToFit();
    EXPECT_EQ(area->GetBoundingRect(), b->GetBoundingRect());
    delete a;
}

// An area that keeps a place to the right of its first child, as a node keeps one for a part it
// makes only when first shown.
class KeepingArea : public CGoArea {
public:
    void KeepBeside() { CoverKeptPlace(); }

protected:
    GoRect KeptPlace() const override {
        const QPoint at = GetFirstChildPos().object()->GetTopLeft();
        return GoRect{at.x() + 20, at.y(), at.x() + 40, at.y() - 10};
    }
};

TEST(GoAreaGeometry, AMovedAreaStillCoversItsChildrenAndItsKeptPlace) {
    CGoDocument doc;
    auto* area = new KeepingArea();
    auto* child = new CGoObject(GoRect{0, 0, 10, -10});
    area->AddChildAtTail(child);
    doc.AddObjectAtTail(area);
    area->KeepBeside();
    ASSERT_EQ(area->GetBoundingRect(), (GoRect{0, 0, 40, -10}));

    // Moved, the area, its child and the place beside it go together, more than once.
    area->SetLocation(100, -50);
    area->SetLocation(-30, 70);
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{-30, 70, 10, 60}));
    EXPECT_EQ(child->GetBoundingRect(), (GoRect{-30, 70, -20, 60}));
    // A size too small for them, at a new place, grows back around the child and the kept place.
    area->SetBoundingRect(GoRect{0, 0, 5, -5});
    EXPECT_EQ(area->GetBoundingRect(), (GoRect{0, 0, 40, -10}));
    EXPECT_EQ(child->GetBoundingRect(), (GoRect{0, 0, 10, -10}));
}

TEST(GoAreaGeometry, NestedAreasGrowFromTheInnermostOut) {
    CGoDocument doc;
    auto* outer = new CGoArea();
    auto* inner = new CGoArea();
    auto* leaf = new CGoObject(GoRect{0, 0, 10, -10});
    auto* other = new CGoObject(GoRect{-50, 50, -40, 40});
    inner->AddChildAtTail(leaf);
    outer->AddChildAtTail(other);
    outer->AddChildAtTail(inner);
    doc.AddObjectAtTail(outer);
    EXPECT_EQ(outer->GetBoundingRect(), (GoRect{-50, 50, 10, -10}));

    leaf->SetLocation(90, -90);
    EXPECT_EQ(inner->GetBoundingRect(), (GoRect{0, 0, 100, -100}));
    EXPECT_EQ(outer->GetBoundingRect(), (GoRect{-50, 50, 100, -100}));
    EXPECT_EQ(leaf->sceneBoundingRect(), QRectF(90, 90, 10, 10));

    outer->SetSpotLocation(GoSpotTopLeft, 0, 0);
    EXPECT_EQ(leaf->GetBoundingRect(), (GoRect{140, -140, 150, -150}));
    EXPECT_EQ(inner->GetBoundingRect(), (GoRect{50, -50, 150, -150}));
    EXPECT_EQ(other->GetBoundingRect(), (GoRect{0, 0, 10, -10}));
}

TEST(GoObjectCopy, CopiesClassGeometryFlagsAndChildrenButNoOwner) {
    CGoDocument doc;
    auto* area = new CGoArea();
    auto* tagged = new TaggedObject();
    tagged->tag = 7;
    tagged->SetBoundingRect(GoRect{0, 0, 20, -10});
    tagged->SetSelectable(false);
    tagged->SetVisible(false);
    auto* inner = new CGoArea();
    inner->AddChildAtTail(new CGoObject(GoRect{30, 30, 40, 20}));
    area->AddChildAtTail(tagged);
    area->AddChildAtTail(inner);
    area->SetDraggable(false);
    doc.AddObjectAtTail(area);

    std::unique_ptr<CGoObject> copy(area->Copy());
    ASSERT_TRUE(copy->IsArea());
    auto* areaCopy = static_cast<CGoArea*>(copy.get());
    EXPECT_EQ(copy->GetDocument(), nullptr);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->scene(), nullptr);
    EXPECT_EQ(copy->GetBoundingRect(), area->GetBoundingRect());
    EXPECT_FALSE(copy->IsDraggable());
    ASSERT_EQ(areaCopy->GetNumChildren(), 2U);

    GoPosition pos = areaCopy->GetFirstChildPos();
    auto* taggedCopy = dynamic_cast<TaggedObject*>(areaCopy->GetNextChild(pos));
    ASSERT_NE(taggedCopy, nullptr);
    EXPECT_NE(taggedCopy, tagged);
    EXPECT_EQ(taggedCopy->tag, 7);
    EXPECT_EQ(taggedCopy->GetBoundingRect(), (GoRect{0, 0, 20, -10}));
    EXPECT_FALSE(taggedCopy->IsSelectable());
    EXPECT_FALSE(taggedCopy->IsVisible());
    EXPECT_EQ(taggedCopy->GetParent(), areaCopy);
    auto* innerCopy = static_cast<CGoArea*>(areaCopy->GetNextChild(pos));
    ASSERT_TRUE(innerCopy->IsArea());
    EXPECT_EQ(innerCopy->GetNumChildren(), 1U);
    EXPECT_EQ(innerCopy->GetBoundingRect(), (GoRect{30, 30, 40, 20}));

    // The copy goes its own way (the area's top is the inner child's, 30 above the tagged one).
    EXPECT_EQ(copy->GetTopLeft(), QPoint(0, 30));
    copy->SetLocation(1000, 1000);
    EXPECT_EQ(tagged->GetTopLeft(), QPoint(0, 0));
    EXPECT_EQ(taggedCopy->GetTopLeft(), QPoint(1000, 970));
    ASSERT_TRUE(doc.AddObjectAtTail(copy.release()));
    EXPECT_EQ(taggedCopy->GetDocument(), &doc);
}

TEST(GoObjectCopy, AClassThatCannotMakeItselfIsRefused) {
    CGoArea area;
    area.AddChildAtTail(new CGoObject(GoRect{0, 0, 5, -5}));
    area.AddChildAtTail(new ForgetfulObject());
    EXPECT_THROW(delete area.Copy(), std::logic_error);  // nothing of the half-made copy is left
}

TEST(GoDocumentSize, CoversTheOriginDownwardsAndNeverShrinksBelowTheMinimum) {
    CGoDocument doc;
    const int unit = doc.GetUnitSize();
    doc.SetMinimumSize(QSize(unit * 21 / 4, unit * 28 / 4));
    doc.SetDocumentSize(QSize(unit * 42, unit * 56));
    EXPECT_EQ(doc.GetDocumentSize(), QSize(unit * 42, unit * 56));
    EXPECT_EQ(doc.GetDocumentRect(), (GoRect{0, 0, unit * 42, -unit * 56}));
    EXPECT_EQ(doc.scene().sceneRect(), QRectF(0, 0, unit * 42, unit * 56));

    // An object beyond the paper leaves it as it is.
    doc.AddObjectAtTail(new CGoObject(GoRect{-500, 500, 100000, -100000}));
    EXPECT_EQ(doc.scene().sceneRect(), QRectF(0, 0, unit * 42, unit * 56));

    doc.SetDocumentSize(QSize(10, 100000));
    EXPECT_EQ(doc.GetDocumentSize(), QSize(unit * 21 / 4, 100000)) << "each direction kept to the minimum";
    doc.SetMinimumSize(QSize(50000, 10));
    EXPECT_EQ(doc.GetDocumentSize(), QSize(50000, 100000)) << "grown to a larger minimum";
    EXPECT_EQ(doc.scene().sceneRect(), QRectF(0, 0, 50000, 100000));
}
