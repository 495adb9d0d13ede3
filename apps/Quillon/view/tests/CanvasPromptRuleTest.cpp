// Where an empty diagram shows its prompt, and when it never does.
#include <gtest/gtest.h>

#include "view/model/CanvasPromptRule.h"

// Checks that a 2000 by 600 window places the prompt at 150, 350, and that a window too small for
// it ends the rule for good.
TEST(CanvasPromptRule, TheBoxIsCentredAndASmallWindowNeverShowsIt) {
    CCanvasPromptRule rule;
    int x = 0;
    int y = 0;
    ASSERT_TRUE(rule.Place(0, 600, 2000, 0, x, y));
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 350);

    // With 150 free on both sides of 2000 the box is 1700 wide, so 1699 is one unit short; the
    // second window is too low.
    struct Row {
        int left, top, right, bottom;
    } small[] = {{0, 600, 1699, 0}, {0, 99, 2000, 0}};
    for (const Row& row : small) {
        CCanvasPromptRule once;
        EXPECT_FALSE(once.Place(row.left, row.top, row.right, row.bottom, x, y));
        EXPECT_TRUE(once.IsDone());
        // The size that succeeded above is refused now: one failed attempt is final for that rule
        // object.
        EXPECT_FALSE(once.Place(0, 600, 2000, 0, x, y));
    }
}
