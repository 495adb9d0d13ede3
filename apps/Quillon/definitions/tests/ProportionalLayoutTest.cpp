// The proportional layout on a real page: children recorded when it is attached, flags set by
// window, name and class, and placed again when the page grows.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include "definitions/ui/ProportionalLayout.h"

namespace {

// Runs the layout on real widgets: the children get their geometry, Attach records them, flags are
// set per child or class, and Apply places them after the page is resized. Attach has to come
// after the children are placed and before the resize, since the recorded sizes are the base for
// the new ones. The two flag arguments are for the horizontal and the vertical direction.
TEST(ProportionalLayoutTest, AGrownPageMovesStretchesAndKeepsItsChildrenByTheirFlags) {
    QWidget page;
    page.resize(200, 100);
    auto* moving = new QPushButton(&page);
    moving->setGeometry(150, 10, 40, 20);
    auto* stretching = new QLabel(&page);
    stretching->setObjectName(QStringLiteral("comment"));
    stretching->setGeometry(10, 40, 100, 20);
    auto* fixed = new QLabel(&page);
    fixed->setGeometry(10, 70, 30, 20);
    CProportionalLayout layout;
    layout.Attach(&page);
    EXPECT_TRUE(layout.SetWindowFlags(moving, 5, 3));
    EXPECT_TRUE(layout.SetItemFlags(QStringLiteral("comment"), 6, 3));
    EXPECT_FALSE(layout.SetItemFlags(QStringLiteral("nothing"), 6, 3));
    EXPECT_TRUE(layout.SetWindowFlags(fixed, 3, 3));
    page.resize(300, 200);
    layout.Apply();
    // The page grew by 100 in width, so flags 5 move the left edge from 150 to 250 and keep the
    // width of 40. Vertical flags 3 hold the top at 10 although the height doubled.
    EXPECT_EQ(moving->geometry(), QRect(250, 10, 40, 20));
    // Flags 6 hold the left edge at 10 and let the right edge follow the page, so the width grows
    // from 100 to 200.
    EXPECT_EQ(stretching->geometry(), QRect(10, 40, 200, 20));
    EXPECT_EQ(fixed->geometry(), QRect(10, 70, 30, 20));
}

TEST(ProportionalLayoutTest, ClassFlagsTakeTheWholeClassNameAndUnflaggedChildrenScale) {
    QWidget page;
    page.resize(200, 100);
    auto* first = new QLabel(&page);
    first->setGeometry(20, 10, 50, 20);
    auto* second = new QLabel(&page);
    second->setGeometry(100, 50, 40, 10);
    auto* button = new QPushButton(&page);
    button->setGeometry(0, 0, 10, 10);
    CProportionalLayout layout;
    layout.Attach(&page);
    EXPECT_EQ(layout.SetClassFlags("QLab", 3, 3), 0) << "the start of a class name is not the name";
    // The result is the number of children that took the flags: both labels, but not the button.
    EXPECT_EQ(layout.SetClassFlags("QLabel", 3, 3), 2);
    page.resize(400, 200);
    layout.Apply();
    EXPECT_EQ(first->geometry(), QRect(20, 10, 50, 20));
    EXPECT_EQ(second->geometry(), QRect(100, 50, 40, 10));
    // The page went from 200 by 100 to 400 by 200, so the factor is 2 both ways and the 10 pixel
    // button becomes 20.
    EXPECT_EQ(button->geometry(), QRect(0, 0, 20, 20)) << "flags 0 double with the page";
}

}  // namespace
