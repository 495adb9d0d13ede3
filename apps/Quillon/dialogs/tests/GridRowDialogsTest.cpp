// The dialogs that the parameter rows' "..." buttons and the row menu open in the program, driven as a user drives
// them, through the program's dialog provider.
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "shell/ui/GridDialogs.h"
#include "definitions/ui/LinkDialogs.h"
#include "dialogs/ui/CheckListBoxEx.h"
#include "dialogs/ui/MultiSelectDlg.h"
#include "dialogs/ui/MultiValueDlg.h"
#include "dialogs/ui/ScrollEdit.h"
#include "editors/ui/TextDlg.h"
#include "editor/EditorView.h"
#include "appframe/Text.h"

namespace {

// Keeps the order given, which the tests below rely on when they compare rows and results.
kestrel::Array<kestrel::WideString> texts(std::initializer_list<const char16_t*> items) {
    kestrel::Array<kestrel::WideString> out;
    for (const char16_t* item : items) {
        out.add(kestrel::WideString(item));
    }
    return out;
}

// Turns a whole array into a Qt list, so that one comparison covers length, order and text, and a
// failure prints both lists.
QStringList qtexts(const kestrel::Array<kestrel::WideString>& items) {
    QStringList out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out.append(appframe::toQString(items[i]));
    }
    return out;
}

// The list's items as shown, a ticked one with "+" before it.
QStringList shownTicks(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) {
        // With A ticked and B not, the result is "+A", "B". Only a full tick counts.
        out.append((list.item(i)->checkState() == Qt::Checked ? "+" : "") + list.item(i)->text());
    }
    return out;
}

// The cast is not checked at run time, so the id must be that of a push button.
QPushButton* button(CQuillonBaseDlg& dialog, int id) { return static_cast<QPushButton*>(dialog.GetDlgItem(id)); }

}  // namespace

TEST(GridRowDialogs, TheValuesDialogShowsOneValueALineAndGivesTheEditedLinesBack) {
    CMultiValueDlg dialog(kestrel::WideString(u"Names"), texts({u"a", u"b"}));
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Names"));
        // Each value ends with a line break, the last one too, which leaves an empty line ready
        // for the next value.
        EXPECT_EQ(dialog.GetEdit()->toPlainText(), QStringLiteral("a\nb\n"));
        dialogtest::saveShot(dialog, "multivalue-dialog");
        // The end is the empty line after "b", so what is typed becomes a third value and does not
        // lengthen "b".
        dialog.GetEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog.GetEdit(), QStringLiteral("c  \\"));
        QTest::keyClick(dialog.GetEdit(), Qt::Key_Return);
        QTest::keyClicks(dialog.GetEdit(), QStringLiteral("d"));
        dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // The lines "c  \" and "d" come back as one value. The break between them is written as a
    // backslash and the letter n, not as a real line break, and the two spaces before it are kept.
    EXPECT_EQ(qtexts(dialog.GetValues()), QStringList({"a", "b", "c  \\nd"}))
        << "a line ending with a backslash goes on in the next one";
}

TEST(GridRowDialogs, TheSelectionDialogTicksTheValueAndOffersAddOnlyForAnOpenList) {
    const struct {
        bool closed;
        const char16_t* value;
        QStringList shown;
    } cases[] = {
        {false, u"A,C", {"+A", "B", "+C"}},  // an open list's one text holds the values separated by ","
        {true, u"A,C", {"A", "B", "C"}},     // a closed list's text is one value, none of the legal ones
        {true, u"B", {"A", "+B", "C"}},
    };
    // Each case gets a dialog of its own, so no ticks carry over from one to the next.
    for (const auto& row : cases) {
        SCOPED_TRACE(QString::fromUtf16(row.value).toStdString() + (row.closed ? " closed" : " open"));
        CMultiSelectDlg dialog(kestrel::WideString(u"Fields"), texts({u"A", u"B", u"C"}), row.closed, texts({row.value}));
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fields"));
            EXPECT_EQ(shownTicks(*dialog.GetList()), row.shown);
            // A widget counts as visible only while its window is shown, so this is asked while
            // the dialog is open and not after DoModal.
            EXPECT_EQ(dialog.GetDlgItem(CMultiSelectDlg::IDC_ADD)->isVisible(), !row.closed);
            EXPECT_EQ(dialog.GetDlgItem(CMultiSelectDlg::IDC_NEW_VALUE)->isVisible(), !row.closed);
            // Cancel is enough here, since only the state in which the dialog opens is compared.
            dialogtest::click(button(dialog, CQuillonBaseDlg::IDCANCEL));
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    }
}

TEST(GridRowDialogs, TheSelectionDialogsButtonsTickAndAddAndOkGivesTheTickedValuesInListOrder) {
    CMultiSelectDlg dialog(kestrel::WideString(u"Fields"), texts({u"A", u"B", u"C"}), false, texts({u"B"}));
    dialogtest::whenModal([&](QDialog&) {
        dialogtest::click(button(dialog, CMultiSelectDlg::IDC_SELECT_ALL));
        EXPECT_EQ(shownTicks(*dialog.GetList()), QStringList({"+A", "+B", "+C"}));
        dialogtest::saveShot(dialog, "multiselect-dialog");
        // This also removes the tick B opened with, so the values given back at the end come only
        // from the steps that follow.
        dialogtest::click(button(dialog, CMultiSelectDlg::IDC_CLEAR_ALL));
        EXPECT_EQ(shownTicks(*dialog.GetList()), QStringList({"A", "B", "C"}));
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(CMultiSelectDlg::IDC_NEW_VALUE));
        QTest::keyClicks(edit, QStringLiteral("D"));
        QTest::keyClick(edit, Qt::Key_Return);  // adds, and leaves the dialog open
        EXPECT_TRUE(dialog.isVisible());
        // The field must be empty again, or the "E" typed next would make "DE".
        EXPECT_EQ(edit->text(), QString());
        QTest::keyClicks(edit, QStringLiteral("E"));
        dialogtest::click(button(dialog, CMultiSelectDlg::IDC_ADD));
        QListWidget* list = dialog.GetList();
        list->item(2)->setCheckState(Qt::Checked);  // C ticked by hand
        // New values go to the end of the list and are ticked at once, so C is still row 2 and D
        // and E need no click.
        EXPECT_EQ(shownTicks(*list), QStringList({"A", "B", "+C", "+D", "+E"}));
        dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // C was ticked last but comes first: the result follows the rows of the list, not the order of
    // the clicks.
    EXPECT_EQ(qtexts(dialog.GetSelected()), QStringList({"C", "D", "E"}));
}

namespace {

// An item view takes its mouse events on the viewport, and visualItemRect answers in the
// viewport's coordinates, so the click is sent there. The row has to be scrolled into view for its
// centre to be hit.
void clickItem(CCheckListBoxEx& list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(list.item(row)).center());
}

}  // namespace

// One list goes through all the clicks, so each expected state builds on the one before, and so
// does the row from which a Shift range is counted.
TEST(GridRowDialogs, TheSelectionDialogsClicksSelectAndTheSelectionTicks) {
    CMultiSelectDlg dialog(kestrel::WideString(u"Colours"), texts({u"A", u"B", u"C"}), false, texts({u"A,C"}));
    dialogtest::whenModal([&](QDialog&) {
        CCheckListBoxEx& list = *dialog.GetList();
        EXPECT_EQ(shownTicks(list), QStringList({"+A", "B", "+C"}));
        // A opened with a tick, so the first plain click removes it. C keeps its tick, as a plain
        // click changes only its own row.
        clickItem(list, 0);
        EXPECT_EQ(shownTicks(list), QStringList({"A", "B", "+C"})) << "a plain click on a ticked item clears it";
        clickItem(list, 0);
        EXPECT_EQ(shownTicks(list), QStringList({"+A", "B", "+C"})) << "and again ticks it";
        // The range runs from the last plain click, row 0, to row 2 and so takes in B.
        clickItem(list, 2, Qt::ShiftModifier);
        EXPECT_EQ(shownTicks(list), QStringList({"+A", "+B", "+C"})) << "Shift ticks the range";
        // The range still starts at row 0 and now ends at row 1, so row 2 falls out of it and
        // loses its tick.
        clickItem(list, 1, Qt::ShiftModifier);
        EXPECT_EQ(shownTicks(list), QStringList({"+A", "+B", "C"})) << "the shrunk range clears what it left";
        // B was ticked through the range and not by a click of its own, yet a plain click clears
        // it like any other ticked row.
        clickItem(list, 1);
        EXPECT_EQ(shownTicks(list), QStringList({"+A", "B", "C"}));
        clickItem(list, 0, Qt::ControlModifier);
        EXPECT_EQ(shownTicks(list), QStringList({"+A", "B", "C"})) << "Ctrl on a ticked item keeps it";
        dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(qtexts(dialog.GetSelected()), QStringList({"A"}));
}

TEST(GridRowDialogs, TheSelectionDialogsKeysMoveTheCaretWithoutTickingAndEnterToggles) {
    CMultiSelectDlg dialog(kestrel::WideString(u"Colours"), texts({u"A", u"B", u"C"}), true, texts({u"B"}));
    dialogtest::whenModal([&](QDialog&) {
        CCheckListBoxEx& list = *dialog.GetList();
        // Gives the list the caret on row 0 and a tick on A, the state from which the steps below
        // start.
        clickItem(list, 0);
        ASSERT_EQ(shownTicks(list), QStringList({"+A", "+B", "C"}));
        // One key, the row the caret must be on afterwards and the ticks then expected. The steps
        // share one list, so their order matters: Enter on row 1 clears the B that was ticked from
        // the start, and later rows expect it to stay cleared.
        const struct {
            Qt::Key key;
            int caret;
            QStringList ticks;
            const char* proves;
        } steps[] = {
            {Qt::Key_Down, 1, {"+A", "+B", "C"}, "an arrow moves the caret and ticks nothing"},
            {Qt::Key_Return, 1, {"+A", "B", "C"}, "Enter toggles the caret item"},
            {Qt::Key_End, 2, {"+A", "B", "C"}, "End goes to the last"},
            {Qt::Key_Right, 2, {"+A", "B", "C"}, "past the end nothing moves"},
            {Qt::Key_Enter, 2, {"+A", "B", "+C"}, "the keypad's Enter too"},
            {Qt::Key_Home, 0, {"+A", "B", "+C"}, "Home goes to the first"},
            {Qt::Key_Space, 0, {"+A", "B", "+C"}, "other keys are swallowed"},
            {Qt::Key_Escape, 0, {"+A", "B", "+C"}, "Escape does not close the dialog"},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.proves);
            QTest::keyClick(&list, step.key);
            EXPECT_EQ(list.currentRow(), step.caret);
            EXPECT_EQ(shownTicks(list), step.ticks);
            // Checked after every key, because a QDialog by itself answers Enter with its default
            // button and Escape by closing. The list has to take both keys before they reach the
            // dialog.
            EXPECT_TRUE(dialog.isVisible());
        }
        QTest::keyClick(&list, Qt::Key_Tab);
        EXPECT_FALSE(list.hasFocus()) << "Tab leaves the list";
        EXPECT_EQ(shownTicks(list), QStringList({"+A", "B", "+C"}));
        // Tab has just moved the focus away, so it is put back; otherwise the next check would
        // pass without Shift+Tab doing anything.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Backtab);
        EXPECT_FALSE(list.hasFocus()) << "Shift+Tab leaves it too";
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers()}) {
            // Qt sends this event before it treats a key as a shortcut. A widget that accepts it
            // gets the key as ordinary input, and one that leaves it lets the shortcut run.
            QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_C, modifiers);
            // An event starts out accepted, so the mark is cleared first; what is read afterwards
            // is then the list's own decision.
            shortcut.setAccepted(false);
            QApplication::sendEvent(&list, &shortcut);
            EXPECT_EQ(shortcut.isAccepted(), modifiers == Qt::NoModifier) << "Alt keys are left to the dialog's mnemonics";
        }
        EXPECT_FALSE(dialog.GetDlgItem(CMultiSelectDlg::IDC_ADD)->isVisible()) << "enforced legal values: no Add";
        dialogtest::click(button(dialog, CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // B opened ticked and was cleared by Enter, A was ticked by the click and C by the keypad's
    // Enter. The caret ended on A, which plays no part in the result.
    EXPECT_EQ(qtexts(dialog.GetSelected()), QStringList({"A", "C"}));
}

TEST(GridRowDialogs, TheSelectionDialogKeepsItsPlacementOnOkOnly) {
    // Opens a new dialog, optionally resizes it, closes it with the given button and returns the
    // size it opened with. As each call builds its own dialog, a size can pass from one call to
    // the next only if it is kept outside the dialog.
    const auto openAndClose = [](const QSize& size, int button) {
        CMultiSelectDlg dialog(kestrel::WideString(u"Colours"), texts({u"A"}), true, texts({u"A"}));
        QSize shown;
        dialogtest::whenModal([&](QDialog&) {
            // Read before the resize, so it is the size the dialog came up with and not the one
            // asked for here.
            shown = dialog.size();
            // A default QSize is -1 by -1 and therefore not valid, which here means that the size
            // is left as it is.
            if (size.isValid()) {
                dialog.resize(size);
            }
            dialogtest::click(static_cast<QPushButton*>(dialog.GetDlgItem(button)));
        });
        dialog.DoModal();
        return shown;
    };
    const QSize kept(470, 520);
    openAndClose(kept, CQuillonBaseDlg::IDOK);
    // Cancelled at 510 by 560, a size that must be forgotten. The next dialog has to open at 470
    // by 520, the size of the OK before it.
    openAndClose(QSize(kept.width() + 40, 560), CQuillonBaseDlg::IDCANCEL);
    EXPECT_EQ(openAndClose(QSize(), CQuillonBaseDlg::IDCANCEL), kept) << "the size of the last OK";
}

TEST(GridRowDialogs, TheValuesEditShowsItsBarsOnlyWhileTheTextDoesNotFit) {
    CScrollEdit edit;
    edit.resize(200, 120);
    edit.show();
    // Waits until the edit is really on screen, since its bars depend on the size it is shown at.
    // The test stops here if the window never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.SetText(QString());
    EXPECT_FALSE(edit.IsHorzScrollBarShown());
    EXPECT_FALSE(edit.IsVertScrollBarShown()) << "an empty text is one line";
    // Eighty letters in an edit 200 pixels wide leave 2.5 pixels for each, so the line does not
    // fit in any readable font.
    const QString wide = QString(80, QLatin1Char('w'));
    // Thirteen lines in all, the wide one and a to l, which leaves about 9 pixels a line in a
    // height of 120.
    edit.SetText(wide + QStringLiteral("\n") + QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl"));
    EXPECT_TRUE(edit.IsHorzScrollBarShown());
    EXPECT_TRUE(edit.IsVertScrollBarShown());
    // The edit switches its bars through the policy, AlwaysOn or AlwaysOff, and does not leave the
    // choice to Qt's as-needed mode.
    EXPECT_EQ(edit.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The new size is worked out from the font, so it fits on any platform: the widest line plus
    // 80 pixels, and 16 lines plus 40 pixels for a text of 13.
    edit.resize(edit.fontMetrics().horizontalAdvance(wide) + 80, edit.fontMetrics().height() * 16 + 40);
    EXPECT_FALSE(edit.IsHorzScrollBarShown()) << "resized until all fits";
    EXPECT_FALSE(edit.IsVertScrollBarShown());
    EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    edit.moveCursor(QTextCursor::End);
    // Eight more lines make 21. At 15 pixels a line that is 315 pixels of text in an edit 280
    // high, so it no longer fits.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    EXPECT_TRUE(edit.IsVertScrollBarShown()) << "typing checks again";
}

// The program's provider answers each registered dialog: OK gives the dialog's result, Cancel false
// with the result left alone.
TEST(GridRowDialogs, TheProgramsProviderAnswersWhatItsDialogsGive) {
    CGridDialogs provider;
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Closes whichever dialog is open with the button of this pass. All of the provider's
        // dialogs derive from CQuillonBaseDlg, which the unchecked cast relies on.
        const auto answer = [ok](QDialog& dialog) {
            dialogtest::click(static_cast<QPushButton*>(static_cast<CQuillonBaseDlg&>(dialog).GetDlgItem(
                ok ? CQuillonBaseDlg::IDOK : CQuillonBaseDlg::IDCANCEL)));
        };

        griddialogs::TextRequest text;
        text.text = kestrel::WideString(u"hello");
        text.caption = kestrel::WideString(u"Notes");
        // A starting text that no dialog would give, so that a result written on Cancel would
        // show.
        kestrel::WideString edited(u"untouched");
        dialogtest::whenModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Notes"));
            auto& textDialog = static_cast<CTextDlg&>(dialog);
            editor::EditorView& view = textDialog.GetView()->Control();
            EXPECT_EQ(view.documentText(), QStringLiteral("hello"));
            // Offset 5 is the end of "hello", so the typed text is added after it.
            view.setCaretOffset(5);
            QTest::keyClicks(&view, QStringLiteral(" world"));
            answer(dialog);
        });
        EXPECT_EQ(provider.EditText(text, edited), ok);
        EXPECT_EQ(appframe::toQString(edited), ok ? QStringLiteral("hello world") : QStringLiteral("untouched"));

        griddialogs::MultiSelectRequest values;
        // No legal values are set yet, so this request is for the dialog with free lines. They are
        // added further down for the selection dialog.
        values.selected = texts({u"a"});
        griddialogs::Texts chosen = texts({u"untouched"});
        dialogtest::whenModal([&](QDialog& dialog) {
            // A checked cast this time, because the point is which of the two dialogs the provider
            // opened.
            ASSERT_NE(dynamic_cast<CMultiValueDlg*>(&dialog), nullptr);
            answer(dialog);
        });
        EXPECT_EQ(provider.MultiValue(values, chosen), ok);
        EXPECT_EQ(qtexts(chosen), ok ? QStringList({"a"}) : QStringList({"untouched"}));

        values.legalValues = texts({u"a", u"b"});
        // After OK the list holds "a", which is also what the next dialog must give. Without the
        // reset, a call that wrote nothing would pass unnoticed.
        chosen = texts({u"untouched"});
        dialogtest::whenModal([&](QDialog& dialog) {
            ASSERT_NE(dynamic_cast<CMultiSelectDlg*>(&dialog), nullptr);
            answer(dialog);
        });
        EXPECT_EQ(provider.MultiSelect(values, chosen), ok);
        EXPECT_EQ(qtexts(chosen), ok ? QStringList({"a"}) : QStringList({"untouched"}));

        griddialogs::ColorRequest color;
        color.color = kestrel::WideString(u"Red");
        color.title = kestrel::WideString(u"Counter - Shade");
        kestrel::WideString picked(u"untouched");
        dialogtest::whenModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Counter - Shade"));
            answer(dialog);
        });
        EXPECT_EQ(provider.ChooseColor(color, picked), ok);
        // The colour is not changed in the dialog, so OK gives back the one it was opened with.
        EXPECT_EQ(appframe::toQString(picked), ok ? QStringLiteral("Red") : QStringLiteral("untouched"));
    }
}

namespace {

// The visible combo box of the parent-parameter dialog.
QComboBox* shownNameBox(QDialog& dialog) {
    // The answer depends on visibility, so this works only while the dialog is shown. It is the
    // first visible box, or nullptr when there is none.
    for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
        if (box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

using dialogtest::itemsOf;

}  // namespace

// Promote offers the parent's parameters sorted and takes a typed name; Parent Parameter offers
// them in the parent's order and takes only a listed one. "Promote entire group" stands only for a
// group that may go whole.
TEST(GridRowDialogs, TheParentParameterDialogPromotesToATypedNameOrInitialisesFromAListedOne) {
    CGridDialogs provider;
    griddialogs::ParentParameterRequest request;
    // Neither sorted nor reversed, so the sorted list of the first dialog and the parent's own
    // order in the second cannot be mistaken for each other.
    request.candidates = texts({u"Zeta", u"Alpha", u"Count"});
    // Written in lower case although the candidate is "Count": the editable box must show the text
    // as given and not swap it for the entry that matches.
    request.preselected = kestrel::WideString(u"count");
    request.promotion = true;
    // Allowed on purpose although the request names no group, to show that this flag alone does
    // not bring up the check box.
    request.allowWholeGroup = true;
    griddialogs::ParentParameterResult result;
    dialogtest::whenModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Promote Parameter to Parent"));
        EXPECT_FALSE(dialog.findChild<QCheckBox*>()->isVisible()) << "no group: no whole-group choice";
        QComboBox* names = shownNameBox(dialog);
        ASSERT_NE(names, nullptr);
        EXPECT_TRUE(names->isEditable());
        EXPECT_EQ(itemsOf(*names), QStringList({"Alpha", "Count", "Zeta"}));
        EXPECT_EQ(names->currentText(), QStringLiteral("count"));
        dialogtest::saveShot(dialog, "promote-dialog");
        // Selects the "count" already in the field, so that typing replaces it and does not add to
        // it.
        names->lineEdit()->selectAll();
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Limit"));
        dialogtest::click(static_cast<CQuillonBaseDlg&>(dialog).GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_TRUE(provider.ChooseParentParameter(request, result));
    EXPECT_EQ(appframe::toQString(result.name), QStringLiteral("Limit"));
    EXPECT_FALSE(result.wholeGroup);

    // The same request is used again with the same candidates, so the differences below come from
    // the promotion flag and the new preselection.
    request.promotion = false;
    request.preselected = kestrel::WideString(u"Alpha");
    dialogtest::whenModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Initialize Using Parent Parameter"));
        QComboBox* names = shownNameBox(dialog);
        ASSERT_NE(names, nullptr);
        EXPECT_FALSE(names->isEditable());
        EXPECT_EQ(itemsOf(*names), QStringList({"Zeta", "Alpha", "Count"}));
        EXPECT_EQ(names->currentText(), QStringLiteral("Alpha"));
        // Row 0 is "Zeta" in the parent's order but would be "Alpha" in a sorted list, so the
        // answer also confirms the order.
        names->setCurrentIndex(0);
        dialogtest::click(static_cast<CQuillonBaseDlg&>(dialog).GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_TRUE(provider.ChooseParentParameter(request, result));
    EXPECT_EQ(appframe::toQString(result.name), QStringLiteral("Zeta"));
}

TEST(GridRowDialogs, TheWholeGroupChoiceStandsForAGroupThatMayGoWhole) {
    // The check box is expected only when both conditions hold; either one alone leaves it hidden.
    const struct {
        bool group;
        bool allowed;
        bool shown;
    } cases[] = {
        {true, true, true},    // a group whose members are not promoted yet
        {true, false, false},  // a member promoted already: only the parameter itself
        {false, true, false},  // no group
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.group) + std::to_string(row.allowed));
        CLinkParentParameterDlg dialog(kestrel::WideString(u"Series"), texts({u"Series"}), row.group);
        // Set before DoModal, as the check box must already be right when the dialog comes up.
        dialog.SetGroupPromotionAllowed(row.allowed);
        dialogtest::whenModal([&](QDialog&) {
            // The title follows the group alone: a group that may not go whole still has the group
            // title.
            EXPECT_EQ(dialog.windowTitle(), row.group ? QStringLiteral("Promote Parameter Group to Parent")
                                                      : QStringLiteral("Promote Parameter to Parent"));
            auto* whole = static_cast<QCheckBox*>(dialog.GetDlgItem(CLinkParentParameterDlg::IDC_WHOLE_GROUP));
            EXPECT_EQ(whole->isVisible(), row.shown);
            EXPECT_EQ(whole->isChecked(), row.shown) << "a group that may go whole goes whole unless the user says";
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
        // Nothing was clicked but OK, so this is the default: true where the box was shown, false
        // where it was hidden.
        EXPECT_EQ(dialog.GetPromoteEntireGroup(), row.shown);
    }
}

// The property link dialog names a global or data property, or confirms a script, with the
// reinitialise choice where it is offered.
TEST(GridRowDialogs, ThePropertyLinkDialogShowsItsFormAndGivesTheNameAndTheChoice) {
    CGridDialogs provider;
    // The name field is hidden only for a script, and the check box follows the offer alone. The
    // caption tells the three forms apart.
    const struct {
        bool global;
        bool expression;
        bool offer;
        const char* caption;
        bool nameShown;
    } cases[] = {
        {true, false, false, "Initialize Parameter Using Global Property", true},
        {false, false, true, "Initialize Parameter Using Data Property", true},
        {false, true, true, "Initialize Parameter Using KestrelScript", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.caption);
        griddialogs::LinkPropertyRequest request;
        request.global = row.global;
        request.expression = row.expression;
        request.offerReinitialize = row.offer;
        // On in every case, so that a click on the check box has something to turn off.
        request.reinitialize = true;
        request.linkText = kestrel::WideString(u"Old");
        griddialogs::LinkPropertyResult result;
        dialogtest::whenModal([&](QDialog& dialog) {
            auto& link = static_cast<CQuillonBaseDlg&>(dialog);
            EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(row.caption));
            EXPECT_FALSE(static_cast<QLabel*>(link.GetDlgItem(CLinkPropertyDlg::IDC_INSTRUCTION))->text().isEmpty());
            auto* name = static_cast<QLineEdit*>(link.GetDlgItem(CLinkPropertyDlg::IDC_NAME));
            EXPECT_EQ(name->isVisible(), row.nameShown);
            // The text is filled in even where the field is hidden, as in the script case.
            EXPECT_EQ(name->text(), QStringLiteral("Old"));
            auto* again = static_cast<QCheckBox*>(link.GetDlgItem(CLinkPropertyDlg::IDC_REINITIALIZE));
            EXPECT_EQ(again->isVisible(), row.offer);
            // True for the data property case only, so just one picture is saved.
            if (row.offer && !row.expression) {
                dialogtest::saveShot(dialog, "data-property-dialog");
            }
            // Clicked only where it is offered, since a hidden check box cannot be used by the
            // user either.
            if (row.offer) {
                dialogtest::click(again);
            }
            // Set directly and not typed, because the field is hidden in the script case. The new
            // text must come back from there as well.
            name->setText(QStringLiteral("New"));
            dialogtest::click(link.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        ASSERT_TRUE(provider.EditLinkProperty(request, result));
        EXPECT_EQ(appframe::toQString(result.linkText), QStringLiteral("New"));
        // The request starts with true. Where the box is offered, the click turns it to false;
        // where it is not, the true comes back unchanged.
        EXPECT_EQ(result.reinitialize, !row.offer) << "the check box clicked where it stands";
    }
}
