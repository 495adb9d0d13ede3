// The designer's property grids driven offscreen as a user drives them: clicks on buttons and
// values, the F4 name list, tooltips, the diagnostic copy, reloads, the date popup's place and the
// control splitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QLocale>
#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>

#include "dialogs/tests/DialogDriver.h"
#include "grids/ui/ControlSplitter.h"
#include "grids/model/GridCompletion.h"
#include "grids/tests/GridFakes.h"
#include "grids/model/GridItemFlags.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "connection/model/ServerList.h"
#include "grids/ui/PropertyGridEditors.h"
#include "grids/ui/PropertyGridItems.h"
#include "grids/ui/PropertyGridView.h"
#include "grids/PropertyGridDatePopup.h"

namespace {

using gridtest::FakeNode;

// Hears the grid's notifications as an owner pane does and hands them to the grid.
class RecordingOwner : public iGridOwner {
public:
    // Recorded before it is passed on, so a notification raised while the grid handles this one is
    // listed after it. The grid's own answer is returned, which keeps its normal handling in play.
    int OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) override {
        codes.push_back(code);
        rows.push_back(item != nullptr ? item->caption().toStdString() : "(none)");
        return grid.OnGridNotify(code, item);
    }
    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    // Both lists grow by one entry per notification, so codes.back() and rows.back() belong to the
    // same one.
    std::vector<int> codes;
    std::vector<std::string> rows;
};

// A parameter grid whose F4 list offers fixed names.
class NamesGrid : public CParamPropertyGrid {
public:
    // Both arguments are ignored: every name key gets the same list, and it is empty until a test
    // fills names.
    QStringList CandidateNames(int, grids::PropertyGridItem*) override { return names; }
    QStringList names;
};

// A component with a text, a dialog parameter without edit box (a two-line value), a choice, an
// invalid required parameter, a group with an invalid member and a group of long member names.
class ParameterGrid : public ::testing::Test {
protected:
    // The node is filled first and LoadGrid called after it, because the rows are built from the
    // parameters present at that moment. A test that adds parameters later has to load the grid
    // again.
    void SetUp() override {
        // The rows' display values ask for the grid's server, here the primary.
        CQNServerList::GetInstance().Append(primary.get());
        node.param(u"Text").setValue(u"");
        node.param(u"Script").setType(u"TextType");
        node.param(u"Script").setValue(u"line one\nline two");
        CParameter& choice = node.param(u"Choice");
        kestrel::Array<kestrel::WideString> legal;
        legal.add(kestrel::WideString(u"red"));
        legal.add(kestrel::WideString(u"green"));
        choice.setLegalValues(legal);
        // Enforced legal values leave no free text: the row is expected to carry the drop-down
        // flag and nothing else.
        choice.setLegalValuesAreEnforced(true);
        choice.setValue(u"red");
        CParameter& required = node.param(u"Required");
        // Required together with the empty value set next makes this parameter invalid, which is
        // what the validation tooltip test hovers over.
        required.setFlags(CParameter::FLAG_REQUIRED | CParameter::FLAG_VISIBLE);
        required.setValue(u"");
        // A member's full name starts with its group's name and a space. Rows are looked up by
        // this full name, while the tooltip of a cut-off member shows the part after the prefix.
        node.param(u"Group").addMember(u"Group Member");
        CParameter& member = node.param(u"Group Member");
        member.setFlags(CParameter::FLAG_REQUIRED | CParameter::FLAG_VISIBLE);
        member.setValue(u"");
        node.param(u"Options").addMember(u"Options A rather long member name that is cut off");
        node.param(u"Options A rather long member name that is cut off").setValue(u"x");
        // Enough rows to overflow a grid 300 pixels high; without them the tests of the top row
        // and of scrolling would have nothing to scroll.
        for (int i = 0; i < 30; ++i) {
            kestrel::WideString name;
            name.format(u"Filler %d", i);
            node.param(name.c_str()).setValue(u"f");
        }
        grid.SetOwner(&owner);
        grid.SetLinkNode(&node);
        grid.LoadGrid();
        grid.resize(420, 300);
        grid.show();
        // Clicks, hovering and popups need a window that is really shown, so a failure here ends
        // the set-up instead of letting each test fail obscurely.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Narrow enough to cut off the long member name and wide enough for "Text", so both
        // tooltip cases occur.
        grid.view()->setColumnWidth(0, 180);
    }

    // The server list is shared by the whole process. It is emptied while the fixture's members
    // still exist, so that no later test meets this connection.
    void TearDown() override { CQNServerList::GetInstance().Clear(); }

    QWidget* viewport() const { return grid.view()->viewport(); }
    // Looked up by caption at each call instead of being kept, since a reload builds the rows
    // anew.
    grids::PropertyGridItem* row(const char* caption) const { return grid.findItem(QString::fromUtf8(caption)); }
    QPoint valueCentre(const char* caption) const { return grid.valueRect(row(caption)).center(); }
    // The height comes from the value's rectangle, which lies in the same row; x is counted from
    // the viewport's left edge, where the caption column begins.
    QPoint captionPoint(const char* caption, int x) const { return QPoint(x, grid.valueRect(row(caption)).center().y()); }
    // The cursor is placed and a move event sent as well, so code that asks for the cursor's
    // position and code that reads the event see the same point.
    void hover(const QPoint& point) {
        QCursor::setPos(viewport()->mapToGlobal(point));
        QTest::mouseMove(viewport(), point);
    }

    // Members are destroyed in reverse order of declaration: the grid goes first, while the node
    // and the owner it points to are still alive. Keep it last.
    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedServices services{false};
    FakeNode node;
    RecordingOwner owner;
    NamesGrid grid;
};

TEST_F(ParameterGrid, RowsGetTheirFlagsFromTheirValues) {
    // Only these two bits are compared: the row must have an edit box and no drop-down, whatever
    // other flags it carries.
    EXPECT_EQ(row("Text")->flags() & (gridflags::Edit | gridflags::DropDown), unsigned(gridflags::Edit));
    EXPECT_EQ(row("Script")->flags() & gridflags::Edit, 0u);
    EXPECT_EQ(row("Choice")->flags(), unsigned(gridflags::DropDown));
    ASSERT_NE(row("Group Member"), nullptr);
    EXPECT_EQ(row("Group Member")->parentItem(), row("Group"));
}

TEST_F(ParameterGrid, TheDialogButtonOfARowWithoutEditBoxSendsNotification5) {
    grids::PropertyGridItem* script = row("Script");
    // The flag gives the row its button; it is added to the existing ones so that the missing edit
    // flag, which this test is about, stays missing.
    script->setFlags(script->flags() | gridflags::Expand);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, CPropertyGridItem::GetButtonRect(script).center());
    EXPECT_EQ(owner.count(grids::InplaceButtonDown), 1);
    // The value of such a row opens the dialog as well.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, valueCentre("Script") - QPoint(40, 0));
    EXPECT_EQ(owner.count(grids::InplaceButtonDown), 2);
    EXPECT_EQ(owner.rows.back(), "Script");
}

TEST_F(ParameterGrid, AClickOnTheValueOfADropDownRowOpensItsListOfLegalValues) {
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, valueCentre("Choice") - QPoint(40, 0));
    auto* combo = qobject_cast<QComboBox*>(grid.inplaceEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "green");
    // Choosing an entry writes it into the parameter.
    combo->hidePopup();
    combo->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is raised by hand to stand for the user's choice.
    Q_EMIT combo->activated(1);
    EXPECT_EQ(node.valueChanged, (std::vector<std::string>{"Choice"}));
}

TEST_F(ParameterGrid, CtrlF12CopiesTheSelectedRowOrSaysNoneIsSelected) {
    grid.setSelectedItem(nullptr);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "No Item Selected");
    grid.setSelectedItem(row("Choice"));
    QTest::keyClick(grid.view(), Qt::Key_F12, Qt::ControlModifier);
    // Only the end of the copied text is checked, the caption and the value; the fields before
    // them are left open.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(";Choice;red")) << QGuiApplication::clipboard()->text().toStdString();
}

TEST_F(ParameterGrid, HoveringTheCaptionOfAnInvalidParameterShowsItsValidationDetails) {
    hover(captionPoint("Required", 20));
    // The view's own record is compared first and then Qt's tooltip, so a failure tells whether
    // the text was chosen wrongly or just not shown.
    EXPECT_EQ(grid.View().ShownToolTip(), "This parameter is required.");
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "This parameter is required.");
    // A caption that fits needs no tooltip.
    hover(captionPoint("Text", 20));
    // Qt hides a tooltip after a delay, hence the wait of up to two seconds instead of an
    // immediate check.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(ParameterGrid, HoveringACollapsedGroupWithAnInvalidMemberExpandsIt) {
    grids::PropertyGridItem* group = row("Group");
    group->collapse();
    // The group itself is valid; its member is not.
    node.param(u"Group").setFlags(CParameter::FLAG_REQUIRED | CParameter::FLAG_VISIBLE);
    node.param(u"Group").setValue(u"");
    hover(captionPoint("Group", 60));
    // Hovering opens the group so that the invalid member inside it comes into sight.
    EXPECT_TRUE(group->isExpanded());
}

TEST_F(ParameterGrid, ACutOffMemberCaptionShowsTheMembersOwnName) {
    // A member of a collapsed group has no place on the screen, so the group is opened before its
    // row is hovered.
    row("Options")->expand();
    hover(captionPoint("Options A rather long member name that is cut off", 60));
    EXPECT_EQ(grid.View().ShownToolTip(), "A rather long member name that is cut off");
}

TEST_F(ParameterGrid, ALongAddressShowsItsWholeValueAndALongTextDoesNot) {
    const char16_t* longText = u"https://server.example/a/long/path/that/does/not/fit/into/the/value/column.html";
    node.param(u"Address").setType(u"URLType");
    node.param(u"Address").setValue(longText);
    // The same text as the address but without the URL type, so the type alone makes the
    // difference between the two tooltips.
    node.param(u"Words").setValue(longText);
    grid.LoadGrid();
    // The added rows lie below the fillers and must be scrolled into view, or the hover would miss
    // them.
    grid.view()->scrollToBottom();
    hover(valueCentre("Address"));
    EXPECT_EQ(grid.View().ShownToolTip(), QString::fromUtf16(longText));
    EXPECT_TRUE(QToolTip::isVisible());
    hover(valueCentre("Words"));
    EXPECT_TRUE(grid.View().ShownToolTip().isEmpty());
}

TEST_F(ParameterGrid, ARightClickBelowTheLastRowStillNotifiesWithNoRow) {
    grid.category(0)->collapse();  // one row shown, empty space below it
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(50, viewport()->height() - 20));
    // Stops the test when nothing was heard, since back() on an empty vector is undefined.
    ASSERT_FALSE(owner.codes.empty());
    EXPECT_EQ(owner.codes.back(), grids::RightClick);
    EXPECT_EQ(owner.rows.back(), "(none)");
}

TEST_F(ParameterGrid, AReloadReselectsTheSameCaptionAndTopRow) {
    grid.setTopRowIndex(6);
    grid.setSelectedItem(row("Filler 10"));
    // Read back instead of assuming 6, as the grid may settle on another row. It must be above 0,
    // or a reload that merely jumps to the top would pass.
    const int top = grid.topRowIndex();
    ASSERT_GT(top, 0);
    grid.LoadGrid();
    ASSERT_NE(grid.selectedItem(), nullptr);
    EXPECT_EQ(grid.selectedItem()->caption(), "Filler 10");
    EXPECT_EQ(grid.topRowIndex(), top);
    // A row that no longer exists leaves the selection empty.
    node.parameters->remove(u"Filler 10");
    grid.LoadGrid();
    EXPECT_EQ(grid.selectedItem(), nullptr);
}

// The F4 list over the edit of the "Text" row.
class NameCompletion : public ParameterGrid {
protected:
    QLineEdit* openEdit(const QString& text, int caret) {
        grid.editItem(row("Text"));
        auto* edit = qobject_cast<QLineEdit*>(grid.inplaceEditor());
        // EXPECT instead of ASSERT, because a fatal assertion can stand only in a function
        // returning void. Callers therefore check the returned pointer themselves.
        EXPECT_NE(edit, nullptr);
        if (edit != nullptr) {
            edit->setFocus();
            edit->setText(text);
            // Set after the text, since setText moves the caret to the end.
            edit->setCursorPosition(caret);
        }
        return edit;
    }
    CPropertyGridF4Item* text() const { return dynamic_cast<CPropertyGridF4Item*>(row("Text")); }
};

TEST_F(NameCompletion, F4OnAnEmptyValueInsertsTheChosenNameAndPutsTheCaretAfterIt) {
    grid.names = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    QLineEdit* edit = openEdit(QString(), 0);
    ASSERT_NE(edit, nullptr);
    const unsigned flags = text()->flags();
    QTest::keyClick(edit, Qt::Key_F4);
    CPropertyGridInplaceList* list = grid.NameList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    // While the list is open the notifications are off and the edit stays the grid's editor,
    // although the list now takes the keys. Both have to hold for the chosen name to be written
    // back into the same edit.
    EXPECT_FALSE(grid.Core().GetNotificationsEnabled());
    EXPECT_EQ(grid.inplaceEditor(), edit);
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(grid.inplaceEditor(), edit);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(grid.Core().GetNotificationsEnabled());
    EXPECT_EQ(edit->text(), "Beta");
    // Inserted at 0, the four letters of "Beta" leave the caret at 4.
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(text()->flags(), flags);
    // Leaving the edit raises one value change, which reaches the parameter.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();  // the view commits an edit on Return through a queued call
    EXPECT_EQ(owner.count(grids::ValueChanged), 1);
    EXPECT_EQ(node.valueChanged, (std::vector<std::string>{"Text"}));
}

TEST_F(NameCompletion, ThePartialWordIsReplacedAndItsStartPreselectsAnEntry) {
    grid.names = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    // The caret stands at the end: "left + " has 7 characters and "be" adds 2. Only the word
    // before the caret is replaced, so the result ends at 7 + 4 = 11.
    QLineEdit* edit = openEdit(QStringLiteral("left + be"), 9);
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_F9);
    // F9 asks for names under its own code, yet the list that opens and the way it writes the name
    // back are the same as for F4.
    EXPECT_EQ(owner.codes.back(), CInplaceGridEdit::kDataNamesCode);
    CPropertyGridInplaceList* list = grid.NameList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentRow(), 1);  // "be" starts "Beta" without regard to case
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "left + Beta");
    EXPECT_EQ(edit->cursorPosition(), 11);
}

TEST_F(NameCompletion, AListOfNoNamesChangesNothingAndGivesTheFlagsBack) {
    // No names are set in this test, so the list holds just its placeholder, and Return on that
    // must not put "No properties found" into the edit.
    QLineEdit* edit = openEdit(QStringLiteral("keep"), 4);
    ASSERT_NE(edit, nullptr);
    const unsigned flags = text()->flags();
    QTest::keyClick(edit, Qt::Key_F4, Qt::ShiftModifier);
    CPropertyGridInplaceList* list = grid.NameList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isPlaceholderOnly());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "No properties found");
    EXPECT_TRUE(list->item(0)->font().italic());
    EXPECT_NE(text()->flags(), flags);  // the drop-down flag while the list is open
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "keep");
    EXPECT_EQ(text()->flags(), flags);
    // The row must not keep the list's entries as its own constraints once the list is closed.
    EXPECT_TRUE(text()->constraints().isEmpty());
    // Escape on a list cancels it just as well and switches the notifications on again.
    QTest::keyClick(edit, Qt::Key_F4);
    QTest::keyClick(grid.NameList(), Qt::Key_Escape);
    EXPECT_TRUE(grid.Core().GetNotificationsEnabled());
    EXPECT_EQ(text()->flags(), flags);
}

TEST_F(ParameterGrid, ADayChosenInTheCalendarOfADateRowBecomesItsValue) {
    QLocale::setDefault(QLocale::c());
    // The category takes ownership of the new row through the unique_ptr; the pointer kept here is
    // borrowed and valid as long as the grid keeps the row.
    auto* when = static_cast<CPropertyGridDateItem*>(
        grid.category(0)->addChildItem(std::make_unique<CPropertyGridDateItem>(QStringLiteral("When"), 45293.0)));
    grid.view()->scrollToBottom();
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, grid.valueRect(when).center());
    auto* popup = qobject_cast<grids::PropertyGridDatePopup*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    // The value is a day count in which 45293 is January 2, 2024. March 5 is 63 days later (29
    // left in January, 29 in the leap year's February, 5 in March), which gives the 45356 expected
    // below.
    EXPECT_EQ(popup->selectedDate(), QDate(2024, 1, 2));
    popup->setSelectedDate(QDate(2024, 3, 5));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(when->value(), "03/05/2024");
    EXPECT_EQ(when->GetDateValue(), 45356.0);
    // Choosing the day and closing the calendar together count as one change, not two.
    EXPECT_EQ(owner.count(grids::ValueChanged), 1);
}

TEST_F(ParameterGrid, TheSingleParameterGridShowsItsParameterAndNamesRowsAfterIt) {
    // The name is given in lower case and still finds the parameter "Group". The caption shows the
    // parameter's own spelling, while the top row's prefix is the name as it was passed in.
    CSingleParamPropertyGrid single(0, u"group", nullptr, nullptr);
    single.SetLinkNode(&node);
    single.LoadGrid();
    ASSERT_EQ(single.categoryCount(), 1);
    ASSERT_EQ(single.category(0)->childCount(), 1);
    grids::PropertyGridItem* group = single.category(0)->child(0);
    EXPECT_EQ(group->caption(), "Group");
    QString prefix;
    single.GetItemNamePrefix(group, prefix);
    EXPECT_EQ(prefix, "group");
    single.GetItemNamePrefix(group->child(0), prefix);
    // For a member the prefix is its group's name with the separating space, so prefix and own
    // name together make the full name.
    EXPECT_EQ(prefix, "Group ");
    EXPECT_EQ(single.GetInterfaceBuilderCommand(), 0);
    EXPECT_FALSE(single.UndoStepsBelongToNode());
    EXPECT_TRUE(grid.UndoStepsBelongToNode());
    // A click below the last row reports a selection change with no row.
    RecordingOwner singleOwner;
    single.SetOwner(&singleOwner);
    single.resize(300, 200);
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    QTest::mouseClick(single.view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 180));
    // The whole list is compared, so any further notification from this click would fail the test.
    ASSERT_EQ(singleOwner.codes, (std::vector<int>{CPropertyGridBase::kSelectionChanged}));
    EXPECT_EQ(singleOwner.rows.back(), "(none)");
}

TEST(DataRow, ATextThatIsNoEntryLeavesTheStoredValue) {
    // The stored value is the data of an entry and the shown text its constraint. The two are
    // paired by position, so each addConstraint is followed by the addData that belongs to it.
    CPropertyGridItemWithData row(QStringLiteral("Style"), QStringLiteral("b.xsl"));
    row.addConstraint(QStringLiteral("Plain"));
    row.addData(QStringLiteral("a.xsl"));
    row.addConstraint(QStringLiteral("Bold"));
    row.addData(QStringLiteral("b.xsl"));
    EXPECT_EQ(row.viewValue(), "Bold");
    row.onValueChanged(QStringLiteral("Italic"));
    EXPECT_EQ(row.value(), "b.xsl");
    row.onValueChanged(QStringLiteral("Plain"));
    EXPECT_EQ(row.value(), "a.xsl");
    // Unlike a typed text, a value set by code is stored even if no entry has it; the row then
    // shows a placeholder instead of the raw name.
    row.setValue(QStringLiteral("gone.xsl"));
    EXPECT_EQ(row.viewValue(), "<stylesheet missing>");
}

TEST(DatePopupPlace, BelowTheRowRightAlignedAndAboveItNearTheBottom) {
    const QRect workArea(0, 0, 800, 600);
    const QSize size(200, 150);
    // The row's right edge is at 100 + 300 = 400, so a popup 200 wide starts at 200; its top is
    // the row's lower edge, 100 + 20 = 120.
    EXPECT_EQ(grids::PropertyGridDatePopup::placeBelowRow(QRect(100, 100, 300, 20), size, workArea),
              QRect(200, 120, 200, 150));
    // Near the bottom: it ends 1 pixel above the row.
    EXPECT_EQ(grids::PropertyGridDatePopup::placeBelowRow(QRect(100, 500, 300, 20), size, workArea),
              QRect(200, 350, 200, 150));
    // Shifted into the work area at the left.
    EXPECT_EQ(grids::PropertyGridDatePopup::placeBelowRow(QRect(-50, 100, 100, 20), size, workArea).left(), 0);
}

TEST(DateRow, AnInvalidTextShowsNothingAndAValidOneTheLongDate) {
    // The long date takes its day and month names from the default locale, so this is fixed here.
    // It applies to the whole process and is set to the C locale again at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CPropertyGridDateItem empty(QStringLiteral("When"), QStringLiteral("not a date"));
    EXPECT_EQ(empty.value(), "");
    EXPECT_EQ(empty.viewValue(), "");
    QDate day;
    // A row without a valid date reports failure here, so a caller must check the result before
    // using the day.
    EXPECT_FALSE(empty.GetSystemTimeValue(day));
    CPropertyGridDateItem known(QStringLiteral("When"), 45293.0);
    EXPECT_EQ(known.value(), "01/02/2024");
    EXPECT_EQ(known.viewValue(), "Tuesday, January 2, 2024");
    EXPECT_EQ(known.flags(), unsigned(gridflags::DropDown));
    QLocale::setDefault(QLocale::c());
}

// A dialog with a tab control above the bar and an information pane below it.
class Splitter : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.resize(300, 400);
        // The controls and the bar are children of the dialog, which deletes them; the fixture's
        // pointers only borrow them.
        upper = new QTextEdit(&dialog);
        upper->setGeometry(10, 10, 280, 180);
        CControlSplitter::SetControlId(upper, 1001);
        lower = new QTextEdit(&dialog);
        lower->setGeometry(10, 200, 280, 190);
        CControlSplitter::SetControlId(lower, 1002);
        splitter = new CControlSplitter(&dialog);
        // The bar fills the gap of 10 pixels exactly: the upper control ends at 190 and the lower
        // one starts at 200.
        splitter->setGeometry(10, 190, 280, 10);
        splitter->SetOrientation(CControlSplitterRules::Vertical);
        splitter->AddToTopOrLeftControls(1001, 0xA0);
        splitter->AddToBottomOrRightControls(1002, 0x50);
        splitter->AddToBottomOrRightControls(4711, 0x10);  // no such control: ignored
        QObject::connect(splitter, &CControlSplitter::splitMoved, [this](CControlSplitter*, QPoint) { ++moves; });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Presses and moves but does not release, so a test can check the state in mid-drag and must
    // release the button itself. Both points are relative to the bar.
    void drag(const QPoint& from, const QPoint& to) {
        QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand so that the event reports the left button as held during the move, which
        // is what makes it a drag.
        QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(splitter, &move);
    }

    QWidget dialog;
    QTextEdit* upper = nullptr;
    QTextEdit* lower = nullptr;
    CControlSplitter* splitter = nullptr;
    int moves = 0;
};

TEST_F(Splitter, AVerticalDragMovesOnlyTheFlaggedEdges) {
    // 50 pixels down: the bar goes from 190 to 240, the upper control grows from 180 to 230, and
    // the lower one starts at 250 and shrinks from 190 to 140.
    drag(QPoint(100, 5), QPoint(100, 55));
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(100, 55));
    EXPECT_EQ(upper->geometry(), QRect(10, 10, 280, 230));   // its bottom edge only
    EXPECT_EQ(lower->geometry(), QRect(10, 250, 280, 140));  // its top edge only
    EXPECT_EQ(splitter->geometry().top(), 240);
    EXPECT_EQ(moves, 1);
}

TEST_F(Splitter, ADragTo30PixelsFromALimitMovesNothingAndAReleaseWithoutMoveStillSignals) {
    // The limit is the lower control's bottom (390): the bar's bottom 360 is 30 pixels from it.
    drag(QPoint(100, 5), QPoint(100, 165));
    EXPECT_EQ(splitter->geometry().top(), 190);
    EXPECT_EQ(lower->geometry(), QRect(10, 200, 280, 190));
    // Back away from the limit, it moves again, measured from the press.
    QMouseEvent back(QEvent::MouseMove, QPoint(100, 164), splitter->mapToGlobal(QPoint(100, 164)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &back);
    // The move to 164 is 159 pixels from the press at 5, so the top is 190 + 159 = 349 and the
    // bottom 359, 31 pixels from the limit. One pixel more was refused above.
    EXPECT_EQ(splitter->geometry().top(), 349);
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
    QTest::mouseClick(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
    // The signal comes with the release: once for the drag with its two moves and once for the
    // click that moved nothing.
    EXPECT_EQ(moves, 2);
}

// Whether the area of the picture holds anything drawn on its background (its top right pixel):
// text, a glyph or a swatch.
bool hasInk(const QImage& picture, const QRect& area) {
    // Taken one pixel in from the corner to avoid a border line. The area must be wide enough that
    // its text does not reach this point, or the text itself would be taken for the background.
    const QColor background = picture.pixelColor(area.topRight() + QPoint(-1, 1));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Lightness runs from 0 to 255; a difference above 96 passes over faint lines and soft
            // shading and answers to clear strokes.
            if (std::abs(pixel.lightness() - background.lightness()) > 96) {
                return true;
            }
        }
    }
    return false;
}

// Looks for one pixel of exactly this colour, leaving transparency out of account. That suits
// evenly filled areas such as a highlight or a swatch; blended edges do not match.
bool holds(const QImage& picture, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixelColor(x, y).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

// A picture of the loaded grid, written in the test's own folder, holds what the grid shows: each
// row shown whole has its caption drawn in its place, the selected row is in the highlight and the
// colour row shows its swatch. With QUILLON_TEST_SHOTS it is kept for a person to look at.
TEST_F(ParameterGrid, APictureOfTheGrid) {
    node.param(u"Colour").setValue(u"#3366cc");
    grid.LoadGrid();
    // Set after LoadGrid, since the reload creates the rows with the flags derived from their
    // values and would lose these.
    row("Colour")->setFlags(row("Colour")->flags() | gridflags::ColorSwatch | gridflags::Expand);
    row("Script")->setFlags(row("Script")->flags() | gridflags::Expand);
    grid.setSelectedItem(row("Filler 29"));
    grid.view()->scrollToBottom();
    // Lets the pending scrolling and layout take place, so that the picture and the rectangles
    // read later agree.
    QApplication::processEvents();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("property-grid.png"));
    ASSERT_TRUE(grid.grab().save(path));
    dialogtest::saveShot(grid, "property-grid");
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    // Also makes sure that one picture pixel is one widget pixel; on a scaled screen the
    // rectangles below would point to the wrong places.
    ASSERT_EQ(picture.size(), grid.size());

    // Rows in viewport coordinates, the picture in the grid's.
    const QPoint origin = viewport()->mapTo(&grid, QPoint(0, 0));
    const int captionWidth = grid.view()->columnWidth(0);
    std::vector<std::string> drawn;
    std::vector<std::string> blank;
    std::vector<QString> captions = {QStringLiteral("Colour")};
    for (int i = 0; i < 30; ++i) {
        captions.push_back(QStringLiteral("Filler %1").arg(i));
    }
    for (const QString& caption : captions) {
        const QRect shown = grid.itemRect(grid.findItem(caption));
        // Rows scrolled out or cut by the edge are passed over, as their caption may rightly be
        // missing from the picture.
        if (shown.isEmpty() || !viewport()->rect().contains(shown)) {
            continue;
        }
        const QRect area = QRect(shown.left(), shown.top(), captionWidth, shown.height()).translated(origin);
        (hasInk(picture, area) ? drawn : blank).push_back(caption.toStdString());
    }
    // Guards the next check: if no row were looked at, the list of blank ones would be empty as
    // well and prove nothing.
    EXPECT_GE(drawn.size(), 5u) << "the rows at the bottom are shown";
    EXPECT_EQ(blank, std::vector<std::string>{}) << "rows shown without their caption";
    // The whole row is searched, since the highlight need not fill a particular column.
    const QRect selected = grid.itemRect(row("Filler 29")).translated(origin);
    EXPECT_TRUE(holds(picture, selected, grid.view()->palette().color(QPalette::Highlight)));
    EXPECT_TRUE(holds(picture, grid.valueRect(row("Colour")).translated(origin), QColor(0x33, 0x66, 0xcc)))
        << "the colour row's swatch";
}

}  // namespace
