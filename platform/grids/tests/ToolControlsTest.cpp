// Tests of the small controls: the tab control with disabled tabs and icons, the controls placed on
// toolbars and the colour picker, each driven as a user would.
#include <memory>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "grids/ColorPicker.h"
#include "grids/TabControl.h"
#include "grids/ToolbarControls.h"

namespace {

// A plain square of one colour, enough to make an icon that is not null.
QPixmap filled(Qt::GlobalColor color) {
    QPixmap pixmap(8, 8);
    pixmap.fill(color);
    return pixmap;
}

TEST(TabControl, DisabledTabsAreSkippedByClicksKeysAndSelection) {
    grids::TabControl tabs;
    tabs.setIcons({QIcon(filled(Qt::red))});
    for (const char* caption : {"One", "Two", "Three", "Four"}) {
        // The last argument is an index into the icons set above, -1 for none: "Two" and "Three"
        // get icon 0, "One" and "Four" stay without.
        tabs.addTab(new QLabel(caption), caption, caption[0] == 'T' ? 0 : -1);
    }
    tabs.resize(400, 200);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    EXPECT_FALSE(tabs.tabIcon(1).isNull());
    EXPECT_TRUE(tabs.tabIcon(0).isNull());

    ASSERT_TRUE(tabs.enableTab(1, false));
    EXPECT_FALSE(tabs.isTabEnabled(1));
    QTabBar* bar = tabs.tabBar();
    // The click lands in the middle of the disabled tab, and the selection must stay on tab 0.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_FALSE(tabs.selectTab(1));
    QTest::keyClick(bar, Qt::Key_Right);  // over the disabled tab
    EXPECT_EQ(tabs.currentIndex(), 2);

    // Disabling the selected tab moves to the next enabled one, wrapping to the first.
    tabs.selectTab(3);
    // Tabs 1 and 3 are disabled now. The search forward from 3 runs past the end and finds tab 0.
    ASSERT_TRUE(tabs.enableTab(3, false));
    EXPECT_EQ(tabs.currentIndex(), 0);
    // The flag gives the direction: false searches backwards, so 3 leads to 2, and true searches
    // forwards, so 1 leads to 2 as well. An index outside the four tabs gives -1.
    EXPECT_EQ(tabs.findNextEnabledTab(3, false), 2);
    EXPECT_EQ(tabs.findNextEnabledTab(1, true), 2);
    EXPECT_EQ(tabs.findNextEnabledTab(9, true), -1);

    // The last enabled tab cannot be disabled while selected.
    ASSERT_TRUE(tabs.enableTab(2, false));
    // Only tab 0 is still enabled, so there is nowhere for the selection to go: the call answers
    // false and changes nothing.
    EXPECT_FALSE(tabs.enableTab(0, false));
    EXPECT_TRUE(tabs.isTabEnabled(0));
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_FALSE(tabs.enableTab(7, true));
    // Enabling a tab again makes it selectable, where the same selectTab(1) failed above.
    EXPECT_TRUE(tabs.enableTab(1, true));
    EXPECT_TRUE(tabs.selectTab(1));
}

TEST(ToolbarControls, TheyWorkOnAToolbarAsTheUserUsesThem) {
    QMainWindow window;
    QToolBar* toolbar = window.addToolBar("Tools");
    // The controls are actions, and the toolbar makes the widget that shows each one. Being
    // declared after the window, they are destroyed before it, and a destroyed action takes itself
    // off the toolbar.
    grids::ControlComboBox combo("Server");
    combo.addString("alpha");
    combo.addString("beta");
    combo.setCurrentIndex(0);
    grids::ControlEdit edit("Find");
    edit.setEditHint("Search the list");
    grids::ControlCheckButton check("Wrap");
    grids::ControlPopupButton popup("More", true);
    QAction* entry = popup.popupMenu()->addAction("Entry");
    toolbar->addAction(&combo);
    toolbar->addAction(&edit);
    toolbar->addAction(&check);
    toolbar->addAction(&popup);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The widget is reached through its action. The cast gives null for any other widget type, and
    // the assertion then ends the test before the pointer is used.
    auto* comboBox = qobject_cast<QComboBox*>(toolbar->widgetForAction(&combo));
    ASSERT_NE(comboBox, nullptr);
    EXPECT_EQ(comboBox->currentText(), "alpha");
    // The spy starts after the first setCurrentIndex, so it counts only what follows. The Down key
    // moves from "alpha" to "beta" and is reported once.
    QSignalSpy picks(&combo, &grids::ControlComboBox::selectionChanged);
    QTest::keyClick(comboBox, Qt::Key_Down);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(combo.text(), "beta");
    combo.setCurrentIndex(0);  // set by the program: shown, not reported
    EXPECT_EQ(comboBox->currentText(), "alpha");
    EXPECT_EQ(picks.count(), 1);

    auto* lineEdit = qobject_cast<QLineEdit*>(toolbar->widgetForAction(&edit));
    ASSERT_NE(lineEdit, nullptr);
    EXPECT_EQ(lineEdit->placeholderText(), "Search the list");
    QSignalSpy commits(&edit, &grids::ControlEdit::textCommitted);
    QTest::keyClicks(lineEdit, "needle");
    // Six typed letters commit nothing by themselves; Return commits the whole text once.
    QTest::keyClick(lineEdit, Qt::Key_Return);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(commits[0][0].toString(), "needle");
    EXPECT_EQ(edit.editText(), "needle");

    auto* checkButton = qobject_cast<QToolButton*>(toolbar->widgetForAction(&check));
    ASSERT_NE(checkButton, nullptr);
    // One click must change both the action's state and the button's, as the two are kept in step.
    QTest::mouseClick(checkButton, Qt::LeftButton);
    EXPECT_TRUE(check.isChecked());
    EXPECT_TRUE(checkButton->isChecked());

    auto* popupButton = qobject_cast<QToolButton*>(toolbar->widgetForAction(&popup));
    ASSERT_NE(popupButton, nullptr);
    // The true passed to the constructor shows here as a split button, with one part for the
    // action and an arrow for the menu.
    EXPECT_EQ(popupButton->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(popupButton->menu(), popup.popupMenu());
    QSignalSpy pressed(&popup, &QAction::triggered);
    // The click goes 4 pixels from the left edge, well away from the arrow, so it triggers the
    // action; on the arrow it would open the menu instead.
    QTest::mouseClick(popupButton, Qt::LeftButton, Qt::NoModifier, QPoint(4, popupButton->height() / 2));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(popup.popupMenu()->actions().front(), entry);
}

TEST(ColorPicker, APaletteClickPicksTheColourAndReportsIt) {
    grids::ColorPicker picker;
    picker.setPaletteColors({Qt::red, Qt::green, Qt::blue});
    QSignalSpy changes(&picker, &grids::ColorPicker::colorChanged);
    // A colour set by the program changes the icon but is not reported, so the single report
    // counted later can only come from the click.
    picker.setColor(Qt::yellow);
    EXPECT_EQ(changes.count(), 0);
    // Samples the middle of the 16 by 16 icon, away from its edges.
    EXPECT_EQ(picker.icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::yellow));

    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // Opens the popup at the picker's lower left corner. The swatches can be clicked only once it
    // is on screen, hence the wait.
    picker.popup()->popup(picker.mapToGlobal(QPoint(0, picker.height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.popup()));
    const QList<QToolButton*> swatches = picker.popup()->findChildren<QToolButton*>();
    // The search covers all descendants of the popup, so any further tool button in it would break
    // this count. The swatches are expected in palette order, which makes index 2 blue.
    ASSERT_EQ(swatches.size(), 3);
    QTest::mouseClick(swatches[2], Qt::LeftButton);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(picker.color(), QColor(Qt::blue));
    // Picking a colour also closes the popup.
    EXPECT_FALSE(picker.popup()->isVisible());
}

}  // namespace
