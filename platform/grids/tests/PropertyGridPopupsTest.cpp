// The popups of the property grid (the list of a row's constraints, the calendar's place), the
// notice of a new in-place editor and the view's top row.
#include <memory>
#include <utility>
#include <vector>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "grids/PropertyGrid.h"
#include "grids/PropertyGridDatePopup.h"
#include "grids/PropertyGridInplaceList.h"

namespace {

using grids::PropertyGridItem;

// Counts how the list went away.
class CountingList : public grids::PropertyGridInplaceList {
public:
    using grids::PropertyGridInplaceList::PropertyGridInplaceList;
    int killed = 0;
    int killedWhileClosing = 0;

protected:
    void onKillFocus(bool closing) override {
        ++killed;
        killedWhileClosing += closing ? 1 : 0;
        grids::PropertyGridInplaceList::onKillFocus(closing);
    }
};

TEST(PropertyGridInplaceList, ShowsTheConstraintsAndReportsEveryWayItCloses) {
    QWidget host;
    host.show();
    PropertyGridItem row(QStringLiteral("Name"));
    row.addConstraint(QStringLiteral("one"));
    row.addConstraint(QStringLiteral("two"));
    CountingList list(&host);
    QSignalSpy accepted(&list, &grids::PropertyGridInplaceList::accepted);
    QSignalSpy cancelled(&list, &grids::PropertyGridInplaceList::cancelled);

    list.create(&row, QRect(10, 10, 120, 18));
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentRow(), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toInt(), 1);
    EXPECT_EQ(list.killedWhileClosing, 1);

    // Hidden from outside (a click elsewhere): cancelled once.
    list.create(&row, QRect(10, 10, 120, 18));
    list.hide();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(list.killed, 2);
    EXPECT_EQ(list.killedWhileClosing, 1);

    // The placeholder is no choice, drawn grey and italic.
    list.create(&row, QRect(10, 10, 120, 18));
    list.setPlaceholderOnly(true);
    EXPECT_TRUE(list.item(0)->font().italic());
    EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsSelectable);
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 2);
}

TEST(PropertyGridDatePopup, ABadlyPlacedPopupMovesInsideTheWorkArea) {
    const QRect workArea(0, 0, 640, 480);
    // Right-aligned with the row, directly below it.
    EXPECT_EQ(grids::PropertyGridDatePopup::placeBelowRow(QRect(300, 40, 200, 20), QSize(180, 160), workArea),
              QRect(320, 60, 180, 160));
    // A row at the very top right never pushes the popup outside.
    const QRect placed = grids::PropertyGridDatePopup::placeBelowRow(QRect(560, 0, 200, 20), QSize(180, 160), workArea);
    EXPECT_EQ(placed.right(), workArea.right());
    // Near the bottom but in the upper half (a short work area): it stays below.
    EXPECT_EQ(grids::PropertyGridDatePopup::placeBelowRow(QRect(0, 100, 200, 20), QSize(180, 160), QRect(0, 0, 640, 250))
                  .top(),
              120);
}

TEST(PropertyGrid, AnEditorNoticeNamesTheRowAndTheTopRowComesBack) {
    grids::PropertyGrid grid;
    PropertyGridItem* category = grid.addCategory(QStringLiteral("General"));
    grid.setPropertySort(grids::PropertySort::NoSort);
    for (int i = 0; i < 40; ++i) {
        category->addChildItem(std::make_unique<PropertyGridItem>(QStringLiteral("Row %1").arg(i), QStringLiteral("v")));
    }
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<std::pair<PropertyGridItem*, QWidget*>> created;
    QObject::connect(&grid, &grids::PropertyGrid::inplaceEditorCreated,
                     [&created](PropertyGridItem* item, QWidget* editor) { created.emplace_back(item, editor); });
    PropertyGridItem* row = grid.findItem(QStringLiteral("Row 3"));
    grid.editItem(row);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].first, row);
    EXPECT_NE(qobject_cast<QLineEdit*>(created[0].second), nullptr);

    EXPECT_EQ(grid.topRowIndex(), 0);
    grid.setTopRowIndex(12);
    EXPECT_EQ(grid.topRowIndex(), 12);
    EXPECT_EQ(grid.itemAt(QPoint(5, 2)), grid.findItem(QStringLiteral("Row 11")));  // the category is row 0
    EXPECT_GT(grid.dividerPosition(), 0.0);
    EXPECT_LT(grid.dividerPosition(), 1.0);
}

}  // namespace
