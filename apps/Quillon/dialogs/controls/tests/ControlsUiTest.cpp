// Tests of the check combo, the hint edit, the tooltip and its list box and the numeric spin button, driven offscreen.
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include "dialogs/controls/ui/CheckComboBox.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/controls/ui/EditHint.h"
#include "dialogs/controls/ui/NumericSpinButton.h"
#include "dialogs/controls/ui/FontListBox.h"
#include "dialogs/controls/ui/ToolTip2.h"

TEST(CCheckComboBox, AClickTogglesOneEntryAndTheListStaysOpen) {
    QWidget window;
    auto* combo = new CCheckComboBox(&window);
    combo->setGeometry(10, 10, 200, 24);
    for (const char* text : {"<select all>", "a", "b", "c"}) {
        combo->AddString(QString::fromLatin1(text));
    }
    // Entry 0 plays the part of a "select all" line. It can be checked like the others, but its
    // text must stay out of the joined one.
    combo->SetExcludedIndex(0);
    combo->SetCheck(1, true);
    combo->SetCheck(3, true);
    combo->SetCheck(0, true);
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("a;c")) << "the excluded entry never counts";
    window.resize(240, 200);
    window.show();
    int changes = 0;
    // Connected only after the checks above, so the counter holds just the changes made by mouse
    // and keyboard.
    QObject::connect(combo, &CCheckComboBox::selectionChanged, [&] { ++changes; });
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // An assertion, because the row rectangle and the click below need a list that is on screen.
    ASSERT_TRUE(list->isVisible());
    // Row 2 is "b", the one entry that isn't checked yet, so the click has to add it between a and
    // c.
    const QRect b = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, b.center());
    EXPECT_TRUE(list->isVisible()) << "the list stays open";
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("a;b;c"));
    EXPECT_EQ(changes, 1);
    dialogtest::saveShot(*list->window(), "check-combo-open");
    // Space toggles the list's current row. Row 1 is "a", which is checked, so it goes from the
    // text and the counter rises to 2.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("b;c"));
    EXPECT_EQ(changes, 2);
    combo->hidePopup();
    // The first entry added became the combo's current one. The rows clicked and moved to in the
    // open list must not replace it when the list closes.
    EXPECT_EQ(combo->currentIndex(), 0) << "closing the list never changes the selection";
    dialogtest::saveShot(window, "check-combo");
}

TEST(CEditHint, TheHintGoesOnFocusAndATypedHintBecomesTheHint) {
    QToolBar bar;
    // A second edit gives the focus somewhere to go, because the hint returns only when the hint
    // edit loses it.
    auto* other = new QLineEdit(&bar);
    bar.addWidget(other);
    CEditBoxButtonHint button(QStringLiteral("Search"));
    bar.addAction(&button);
    // Replaces the hint given to the constructor. The edit was already made when the action was
    // added to the bar, so the new hint has to reach an existing widget.
    button.SetHint(QStringLiteral("Search protocol database"));
    bar.show();
    auto* edit = qobject_cast<CEditHint*>(bar.widgetForAction(&button));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Search protocol database"));
    EXPECT_EQ(button.GetHint(), QStringLiteral("Search protocol database"));
    // The hint's colour is read while the hint shows, and the later checks compare against it
    // instead of a fixed grey.
    const QColor grey = edit->palette().color(QPalette::Text);
    dialogtest::saveShot(bar, "hint-edit");
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(edit->text().isEmpty());
    // "Search" is only the beginning of the hint, so it counts as user text and gets the normal
    // colour. The next keys complete the hint, and the colour must change back while the edit
    // still has the focus.
    QTest::keyClicks(edit, QStringLiteral("Search"));
    EXPECT_NE(edit->palette().color(QPalette::Text), grey) << "the user's text is not grey";
    QTest::keyClicks(edit, QStringLiteral(" protocol database"));
    EXPECT_EQ(edit->palette().color(QPalette::Text), grey) << "a text equal to the hint is the hint";
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(edit->IsHintShowing()) << "the typed hint is the hint";
    EXPECT_EQ(edit->palette().color(QPalette::Text), grey);
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST(CEditHint, DeleteIsTheEditsOwn) {
    QToolBar bar;
    CEditBoxButtonHint button(QStringLiteral("Search"));
    bar.addAction(&button);
    bool shortcutRan = false;
    // This command competes for the Delete key in the same window. If the edit didn't claim the
    // key first, the shortcut would run and the text would stay as it was.
    QAction deleteCommand(QStringLiteral("Delete"), &bar);
    deleteCommand.setShortcut(QKeySequence(Qt::Key_Delete));
    bar.addAction(&deleteCommand);
    QObject::connect(&deleteCommand, &QAction::triggered, [&] { shortcutRan = true; });
    bar.show();
    auto* edit = qobject_cast<CEditHint*>(bar.widgetForAction(&button));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText(QStringLiteral("abcdef"));
    edit->setCursorPosition(6);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("abcdef")) << "at the end nothing happens";
    // With the caret at 2 and nothing selected, the unit after it, "c", goes.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("abdef"));
    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("def"));
    // The deletion must go through the edit's own undo history: one undo brings back the selected
    // "ab" but not the "c" deleted before it.
    edit->undo();
    EXPECT_EQ(edit->text(), QStringLiteral("abdef")) << "undo gets it back";
    EXPECT_FALSE(shortcutRan);
}

// HoverAt stands in for a mouse move, so the test needs no real pointer and no waiting time.
TEST(CToolTipListBox, TheTipFollowsTheEntriesAndGoesInEmptySpace) {
    CToolTipListBox list;
    list.resize(200, 200);
    list.addItem(QStringLiteral("first"));
    list.addItem(QStringLiteral("second"));
    // Only the second entry gets data. The first one passes an empty QVariant to the callback,
    // which toInt() turns into the 0 expected below.
    list.item(1)->setData(Qt::UserRole, 42);
    list.SetTextCallback([](int index, QVariant data) {
        return QStringLiteral("Entry %1\ndata %2  \n\n ").arg(index).arg(data.toInt());
    }, true);
    list.show();
    list.HoverAt(list.visualItemRect(list.item(0)).center());
    EXPECT_TRUE(list.Tip().IsShown());
    EXPECT_EQ(list.Tip().GetText(), QStringLiteral("Entry 0\ndata 0"));
    // Measured with the tip's own font, since font sizes differ between platforms. The blanks and
    // line feeds at the end of the callback's text must not add to the two lines.
    const int lineHeight = QFontMetrics(list.Tip().font()).height();
    EXPECT_EQ(list.Tip().height(), 2 * lineHeight + 2) << "no empty last line";
    dialogtest::saveShot(list.Tip(), "tooltip");
    list.HoverAt(list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(list.Tip().GetText(), QStringLiteral("Entry 1\ndata 42"));
    EXPECT_EQ(list.HoverIndex(), 1);
    // The two rows end well above y = 190 in a list 200 pixels high, so this point is over no
    // entry, and the tip and the hover index are both reset.
    list.HoverAt(QPoint(10, 190));
    EXPECT_FALSE(list.Tip().IsShown());
    EXPECT_EQ(list.HoverIndex(), -1);
}

// Show answers whether it brought the tip up. A call while the tip is visible gives false and
// neither lays it out again nor counts as a new one.
TEST(CToolTip2, ShowTwiceLaysOutOnce) {
    QWidget owner;
    owner.show();
    CToolTip2 tip(&owner);
    EXPECT_FALSE(tip.Show(QPoint(5, 5))) << "an empty text shows nothing";
    tip.SetText(QStringLiteral("one"));
    EXPECT_TRUE(tip.Show(QPoint(5, 5)));
    EXPECT_FALSE(tip.Show(QPoint(9, 9)));
    // Neither the call with the empty text nor the repeated one did a layout.
    EXPECT_EQ(tip.Layouts(), 1);
    tip.Hide();
    EXPECT_TRUE(tip.Show(QPoint(9, 9)));
}

// The value lives in the buddy's text: the spin button reads it from there, steps it and writes it
// back. The steps below therefore build on each other.
TEST(CNumericSpinButton, ArrowsStepTheBuddysValue) {
    QWidget dialog;
    auto* buddy = new QLineEdit(&dialog);
    buddy->setGeometry(0, 0, 60, 22);
    auto* spin = new CNumericSpinButton(&dialog);
    spin->setGeometry(60, 0, 16, 22);
    EXPECT_EQ(spin->GetPos(), 0.0) << "no buddy, no value";
    spin->SetBuddy(buddy);
    dialog.show();
    spin->SetPos(99.5);
    // The button is 22 pixels high, so y = 3 lies in the upper arrow and y = 19, used further
    // down, in the lower one. From 99.5 a step of 1 would reach 100.5 and is capped at 100.
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(8, 3));
    EXPECT_EQ(buddy->text(), QStringLiteral("100")) << "the upper arrow, capped";
    spin->SetWrap(true);
    // From 100 one more step passes the maximum and, with wrapping on, lands on 0. The lower arrow
    // then goes from 0 back to 100.
    spin->StepBy(1);
    EXPECT_EQ(buddy->text(), QStringLiteral("0")) << "wrapped";
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(8, 19));
    EXPECT_EQ(buddy->text(), QStringLiteral("100")) << "the lower arrow, wrapped back";
    spin->SetRangeAndDelta(0, 100, 0.5);
    EXPECT_EQ(spin->IntRange(), 200);
    spin->SetDecimals(3);
    spin->SetPos(2.5);
    EXPECT_EQ(buddy->text(), QStringLiteral("2.5"));
    // The integer position counts steps from the minimum: 2.5 / 0.5 = 5.
    EXPECT_EQ(spin->IntPosition(), 5);
    // The Up and Down keys in the buddy step as the arrows do.
    QTest::keyClick(buddy, Qt::Key_Up);
    EXPECT_EQ(buddy->text(), QStringLiteral("3"));
    QTest::keyClick(buddy, Qt::Key_Down);
    QTest::keyClick(buddy, Qt::Key_Down);
    EXPECT_EQ(buddy->text(), QStringLiteral("2"));
    // The arrows follow the buddy's enable state and step nothing while it is off.
    buddy->setEnabled(false);
    // No events are processed in between, so the spin button has to follow the buddy's state at
    // once.
    EXPECT_FALSE(spin->isEnabled());
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(8, 3));
    EXPECT_EQ(buddy->text(), QStringLiteral("2"));
    buddy->setEnabled(true);
    EXPECT_TRUE(spin->isEnabled());
    // Validate judges the text now in the buddy against 0 to 1000, not against the stepping range
    // of 0 to 100, and typed text isn't capped on the way.
    buddy->setText(QStringLiteral("1000.5"));
    EXPECT_FALSE(spin->Validate());
    EXPECT_EQ(QString::fromUtf16(spin->GetError().c_str()), QStringLiteral("Value must be between 0 and 1000"));
    buddy->setText(QStringLiteral("-1"));
    EXPECT_FALSE(spin->Validate());
    buddy->setText(QStringLiteral("12.5"));
    EXPECT_TRUE(spin->Validate());
    dialogtest::saveShot(dialog, "numeric-spin");
}

// The list takes its dialog's font, and scrolls over its widest line and 3 pixels, nothing when empty.
TEST(CFontListBox, TakesTheDialogsFontAndMeasuresItsWidestLine) {
    QWidget dialog;
    // A size that differs from the default, so a list left with the application's font would be
    // noticed.
    QFont large = dialog.font();
    large.setPointSize(large.pointSize() + 6);
    dialog.setFont(large);
    auto* list = new CFontListBox(&dialog);
    list->setFont(QFont());
    list->UseMainFrameFont();
    EXPECT_EQ(list->font().pointSize(), large.pointSize());
    // An empty list gives 0 and not the 3 pixels that are added to a line's width.
    list->UpdateHorizontalExtent();
    EXPECT_EQ(list->GetHorizontalExtent(), 0);
    list->addItem(QStringLiteral("short"));
    list->addItem(QStringLiteral("a much longer line"));
    list->UpdateHorizontalExtent();
    EXPECT_EQ(list->GetHorizontalExtent(), QFontMetrics(large).horizontalAdvance(QStringLiteral("a much longer line")) + 3);
}
