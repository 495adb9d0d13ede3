// Where the proportional layout puts a child when its page grows or doubles, by the child's flags.
#include <gtest/gtest.h>

#include "definitions/model/ProportionalLayoutRules.h"

namespace {


TEST(ProportionalLayoutRules, GrowthByAHundredAndDoublingFollowTheFlags) {
    // A child at 40..100 of a 200 pixel page.
    const proplayout::Span child{40, 100};
    const struct {
        int flags;
        int newSize;
        int nearEdge;
        int farEdge;
    } cases[] = {
        {5, 300, 140, 200},  // moves with the far side
        {6, 300, 40, 200},   // near edge stays, stretches
        {3, 300, 40, 100},   // fixed
        {2, 300, 40, 150},   // near edge stays, far edge scales
        {1, 300, 60, 120},   // position scales, size kept
        {0, 300, 60, 150},   // both scale
        {0, 400, 80, 200},   // doubling doubles both edges
        {4, 300, 60, 200},   // far edge follows, near edge scales
        {3, 100, 40, 100},   // shrinking keeps a fixed child too
        {6, 150, 40, 50},
    };
    for (const auto& c : cases) {
        const proplayout::Span placed = PlaceSpan(child, c.flags, 200, c.newSize);
        EXPECT_EQ(placed.nearEdge, c.nearEdge) << "flags " << c.flags << " size " << c.newSize;
        EXPECT_EQ(placed.farEdge, c.farEdge) << "flags " << c.flags << " size " << c.newSize;
    }
}

TEST(ProportionalLayoutRules, ScaledEdgesAreTruncatedTowardZero) {
    // 3 / 2 = 1.5: 15 * 1.5 = 22.5 and 33 * 1.5 = 49.5.
    const proplayout::Span placed = PlaceSpan(proplayout::Span{15, 33}, 0, 200, 300);
    EXPECT_EQ(placed.nearEdge, 22);
    EXPECT_EQ(placed.farEdge, 49);
    // A page recorded with no size does not divide by zero.
    const proplayout::Span fromNothing = PlaceSpan(proplayout::Span{10, 20}, 0, 0, 50);
    EXPECT_EQ(fromNothing.nearEdge, 10);
    EXPECT_EQ(fromNothing.farEdge, 20);
}

}  // namespace
