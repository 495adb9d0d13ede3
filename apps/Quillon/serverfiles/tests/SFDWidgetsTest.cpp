// The server file dialog's anchors on real widgets, its light static control and its toolbar.
#include <gtest/gtest.h>

#include <QtWidgets/QToolBar>
#include <QtWidgets/QWidget>

#include "serverfiles/ui/SFDWidgets.h"

namespace {

// The dialog grows by 100 in both directions. The static keeps its place and grows from 100 to 200
// high, the right-anchored widget moves from x 200 to 300, and the parentless one stays put.
TEST(SFDWidgets, AnchorsFollowTheDialogAndAWindowWithoutParentStays) {
    QWidget dialog;
    dialog.resize(300, 200);
    CSFDColorStatic left(&dialog);
    left.setGeometry(10, 20, 50, 100);
    QWidget right(&dialog);
    right.setGeometry(200, 10, 80, 30);
    QWidget loose;
    loose.setGeometry(5, 6, 7, 8);
    CSFDRightAnchor rightAnchor;
    CSFDRightAnchor looseAnchor;
    CSFDWidgetWindow rightWindow(&right);
    CSFDWidgetWindow looseWindow(&loose);
    // The list is given addresses, so the anchors and windows are declared before it and outlive
    // it.
    CSFDAnchorList anchors;
    anchors.Add(&left.Anchor(), &left.AnchorWindow());
    anchors.Add(&rightAnchor, &rightWindow);
    anchors.Add(&looseAnchor, &looseWindow);
    // Without a parent there is nothing to follow, so adding the anchor leaves it unattached.
    EXPECT_FALSE(looseAnchor.IsAttached());

    dialog.resize(400, 300);
    anchors.RepositionAll();
    EXPECT_EQ(left.geometry(), QRect(10, 20, 50, 200));
    EXPECT_EQ(right.geometry(), QRect(300, 10, 80, 30));
    EXPECT_EQ(loose.geometry(), QRect(5, 6, 7, 8));
}

TEST(SFDWidgets, TheStaticShowsBlackOnTheLightColour) {
    QWidget dialog;
    CSFDColorStatic text(&dialog);
    EXPECT_EQ(text.Background(), dialog.palette().color(QPalette::Light));
    EXPECT_EQ(text.palette().color(QPalette::Window), text.Background());
    EXPECT_EQ(text.palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(text.autoFillBackground());
}

TEST(SFDWidgets, TheToolbarCarriesItsSixCommandsAtItsPlace) {
    QToolBar* none = nullptr;
    // Without a parent no toolbar is made and the call returns false.
    EXPECT_FALSE(CreateSFDToolBar(none, nullptr, 0, 0, 20));
    QWidget dialog;
    dialog.resize(400, 300);
    QToolBar* bar = nullptr;
    ASSERT_TRUE(CreateSFDToolBar(bar, &dialog, 120, 8, 22));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &dialog);
    // The caller gives the position and the height; the width of 138 is the toolbar's own, and the
    // dialog's layout leaves room for it.
    EXPECT_EQ(bar->geometry(), QRect(120, 8, 138, 22));
    std::vector<int> commands;
    for (QAction* action : bar->actions()) {
        commands.push_back(action->data().toInt());
    }
    // The same ids, in the same order, that the dialog handles as its kCmd constants.
    EXPECT_EQ(commands, (std::vector<int>{32765, 32766, 32767, 33623, 32769, 32771}));
    EXPECT_EQ(bar->actions()[0]->toolTip(), QStringLiteral("Up One Level (Backspace)"));
    EXPECT_EQ(bar->actions()[1]->toolTip(), QStringLiteral("Delete File or Folder (Del)"));
    EXPECT_EQ(bar->actions()[3]->toolTip(), QStringLiteral("Create new shortcut"));
}

}  // namespace
