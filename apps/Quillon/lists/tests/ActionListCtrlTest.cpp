// The action list with real editors, the HTML attributes dialog and the link options and number
// formatting dialogs, shown offscreen.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include "appframe/MessageBox.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/LinkOptionsDlg.h"
#include "dialogs/ui/NumberFormattingDlg.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/ActionListCtrl.h"
#include "lists/ui/FormatEditors.h"
#include "lists/ui/HTMLAttributesDlg.h"
#include "lists/ui/InPlaceEditors.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using liststest::ListWindow;
using liststest::Text;
using liststest::Texts;

// Three columns of strings; the middle cell of row 1 is disabled; counts its editors' ends.
class ThreeColumnList : public CActionListCtrl {
public:
    // Replaces the end-of-edit hook with a counter and does not call the base, so any text that
    // reaches a cell in these tests was not written by this hook.
    struct CountingEditor : public CStringEditor {
        using CStringEditor::CStringEditor;
        int ends = 0;
        void OnEndEdit(const kestrel::WideString&, int) override { ++ends; }
    };

    // The one counting editor is bound to this list and serves all columns unless a test sets
    // valueEditor. The list starts as two rows reading x, y, z.
    ThreeColumnList() : CActionListCtrl(nullptr, nullptr), m_editor(*this) {
        SetColumnTitles(Texts({u"A", u"B", u"C"}));
        for (int c = 0; c < 3; ++c) {
            InsertColumn(c, QStringLiteral("Col"), 100);
        }
        for (int r = 0; r < 2; ++r) {
            InsertItem(r, kestrel::WideString(u"x"));
            for (int c = 1; c < 3; ++c) {
                SetItemText(r, c, kestrel::WideString(c == 1 ? u"y" : u"z"));
            }
        }
    }
    // Only the middle column can be switched to another editor. The pointer is not owned, so the
    // editor set there must live as long as the list uses it.
    CFormatEditor* GetEditor(int, int column) override {
        return column == 1 && valueEditor != nullptr ? valueEditor : &m_editor;
    }
    bool IsDisabled(int row, int column) override { return row == 1 && column == 1; }
    // Makes the cell's look, such as its background and button kind, readable from the tests.
    CellLook Look(int row, int column) const { return GetCellLook(row, column); }

    CountingEditor m_editor;
    CFormatEditor* valueEditor = nullptr;  // the middle column's, when set
};

// The in-place edit on screen, if any (ended ones are hidden until they are deleted).
CInPlaceEdit* openEdit(CActionListCtrl* list) {
    // The visibility test matters after a Tab: the edit just ended may still be a child of the
    // list, and taking it would send the next key to the wrong widget.
    for (CInPlaceEdit* edit : list->findChildren<CInPlaceEdit*>()) {
        if (edit->isVisible()) {
            return edit;
        }
    }
    return nullptr;
}

// Walks one list through clicks, Tab moves and direct end-of-edit calls. The steps build on each
// other, so the active cell left by one is the start of the next.
TEST(ActionList, ClicksTabAndEndsOfEditsGoThroughTheCellsEditors) {
    ListWindow<ThreeColumnList> window;
    window.Show();
    ThreeColumnList* list = window.list;
    // Below the last row: nothing starts.
    window.ClickList(QPoint(50, list->height() - 10));
    EXPECT_EQ(list->ActiveEditor(), nullptr);
    // The disabled cell is grey, buttonless, and a click does not edit it.
    EXPECT_EQ(list->Look(1, 1).buttonKind, 0);
    // The neighbour in the same row is the reference, so the check does not depend on a particular
    // colour.
    EXPECT_NE(list->Look(1, 1).background, list->Look(1, 0).background);
    window.ClickList(window.CellCentre(1, 1));
    EXPECT_EQ(list->ActiveEditor(), nullptr);
    // Tab on the last cell goes to the first; Shift+Tab on the first to the last.
    ASSERT_TRUE(list->BeginEdit(1, 2, false, true));
    QTest::keyClick(openEdit(list), Qt::Key_Tab);
    // Moving the edit may finish through queued events, so they are run before the active cell is
    // read.
    liststest::DrainEvents();
    EXPECT_EQ(list->ActiveRow(), 0);
    EXPECT_EQ(list->ActiveColumn(), 0);
    QTest::keyClick(openEdit(list), Qt::Key_Tab, Qt::ShiftModifier);
    liststest::DrainEvents();
    EXPECT_EQ(list->ActiveRow(), 1);
    EXPECT_EQ(list->ActiveColumn(), 2);
    // Tab from (1, 0) reaches the disabled cell, where no edit starts.
    ASSERT_TRUE(list->BeginEdit(1, 0, false, true));
    QTest::keyClick(openEdit(list), Qt::Key_Tab);
    liststest::DrainEvents();
    // Both checks are needed: the first covers the list's own record of an active editor, the
    // second a widget still on screen.
    EXPECT_EQ(list->ActiveEditor(), nullptr);
    EXPECT_EQ(openEdit(list), nullptr);
    // Edits ended earlier in this test may have been counted, so the count starts again here.
    list->m_editor.ends = 0;
    // Only the row and column are filled in; without a text the end counts as a cancel, which must
    // neither call the editor's hook nor change the cell.
    EndLabelEdit cancelled;
    cancelled.row = 1;
    cancelled.column = 2;
    list->OnEndLabelEdit(cancelled);
    EXPECT_EQ(list->m_editor.ends, 0);
    EXPECT_EQ(Text(list->GetItemText(1, 2)), QStringLiteral("z"));
    // The counting hook writes nothing, so the new cell text shows that NotifyEndEdit stores the
    // text itself besides calling the hook once.
    list->m_editor.NotifyEndEdit(0, 1, kestrel::WideString(u"typed"));
    EXPECT_EQ(list->m_editor.ends, 1);
    EXPECT_EQ(Text(list->GetItemText(0, 1)), QStringLiteral("typed"));
}

// Covers what the list keeps beside the cell texts: a row's editor, its value, its expression flag
// and the previous text of each column.
TEST(ActionList, RecordsStringsWidthsAndAppliedExpressions) {
    ListWindow<ThreeColumnList> window;
    ThreeColumnList* list = window.list;
    ASSERT_TRUE(list->SetFormatEditor(0, &list->m_editor));
    list->SetRowValue(0, kestrel::WideString(u"kept"));
    list->SetIsValueExpression(0, true);
    list->SetPreviousText(0, 2, kestrel::WideString(u"old"));
    // The text stored for column 2 comes back through GetRowValue with that column. Column 3 is
    // past the last of the three and gives null rather than a text.
    EXPECT_EQ(Text(*list->GetRowValue(0, 2)), QStringLiteral("old"));
    EXPECT_EQ(list->GetRowValue(0, 3), nullptr);
    // Setting an editor again, even the same one, starts the row's record afresh: the value and
    // the expression flag set above are gone.
    ASSERT_TRUE(list->SetFormatEditor(0, &list->m_editor));
    EXPECT_EQ(list->GetRowValue(0), nullptr);
    EXPECT_FALSE(list->IsValueExpression(0));

    kestrel::Array<kestrel::WideString> strings;
    // The result counts rows while the array holds every cell, row by row. Index 3 is therefore
    // row 1, column 0 ("x"), and index 5 is row 1, column 2 ("z").
    EXPECT_EQ(list->GetStrings(strings), 2);
    ASSERT_EQ(strings.getSize(), 6u);
    EXPECT_EQ(Text(strings[3]), QStringLiteral("x"));
    EXPECT_EQ(Text(strings[5]), QStringLiteral("z"));

    // Mixes both kinds of line break. The checks fix that no line feed is left and that the first
    // one becomes a single space; how many spaces the second pair leaves is not tested.
    list->OnExpressionChangeApplied(1, 2, kestrel::WideString(u"a\nb\r\nc"));
    EXPECT_FALSE(Text(list->GetItemText(1, 2)).contains('\n'));
    EXPECT_TRUE(Text(list->GetItemText(1, 2)).startsWith(QStringLiteral("a b")));
}

// Checks the choice editors by the number of valid items: two open a list, one is written straight
// away, and the multiple-value editor offers them all as its default.
TEST(FormatValueEditors, ListEditorsOfferTheirValidChoicesAndMarkTheCell) {
    ListWindow<ThreeColumnList> window;
    window.Show();
    ThreeColumnList* list = window.list;
    CFormatEditorInPlaceList alignment(*list, formatvalues::EditorKind::Alignment);
    alignment.SetValidItems(kestrel::WideString(u"Left,Right"));
    // The cell's text is the second valid item, so the marks below must be 0 for "Left" and 1 for
    // "Right".
    list->SetItemText(0, 1, kestrel::WideString(u"Right"));
    ASSERT_TRUE(alignment.Edit(0, 1, true));
    EXPECT_EQ(alignment.Items().getSize(), 2u);
    EXPECT_EQ(liststest::FlagValues(alignment.Marks()), (std::vector<int>{0, 1}));
    // Takes the focus away from the open list of choices, so that it is gone before the check
    // further down that no such list exists.
    liststest::TakeFocus(list);

    CFormatEditorInPlaceList single(*list, formatvalues::EditorKind::BorderStyle);
    single.SetValidItems(kestrel::WideString(u"Dotted"));
    // With one valid choice there is nothing to pick: the edit succeeds, the cell holds that
    // choice, and no list is opened.
    ASSERT_TRUE(single.Edit(1, 2, true));
    EXPECT_EQ(Text(list->GetItemText(1, 2)), QStringLiteral("Dotted"));
    // findChild also finds hidden widgets, so this fails if the first editor's list is merely
    // hidden and not deleted.
    EXPECT_EQ(list->findChild<CInPlaceList*>(), nullptr);

    CMultiValueEditor borders(*list, formatvalues::EditorKind::Borders);
    borders.SetValidItems(kestrel::WideString(u"Top,Bottom"));
    EXPECT_EQ(Text(borders.GetDefaultValue()), QStringLiteral("Top,Bottom"));
}

// The expression dialog as the program installs it is a higher area's; here a stand-in for it
// saves a three-line text once and then ends with a final one, as a user would.
TEST(FormatValueEditors, TheExpressionEditorTitlesItsDialogAndTakesEverySave) {
    ListWindow<ThreeColumnList> window;
    window.Show();
    ThreeColumnList* list = window.list;
    std::vector<QString> titles;
    std::vector<QString> cellsAtSave;
    FormatEditorDialogs dialogs;
    // The function captures this test's local variables by reference, so it must be uninstalled
    // before the test ends.
    dialogs.expression = [&](QWidget*, const kestrel::WideString& title, const kestrel::WideString&,
                             kestrel::iComponentInfo*, const std::function<void(const kestrel::WideString&)>& apply,
                             kestrel::WideString& result) {
        titles.push_back(Text(title));
        apply(kestrel::WideString(u"1 +\n2 +\n3"));
        // Read while the dialog is still open, this shows that an applied text reaches the cell at
        // once and not only when the dialog ends.
        cellsAtSave.push_back(Text(list->GetItemText(0, 1)));
        // Differs from the applied text, so the cell shows afterwards which of the two was written
        // last.
        result = kestrel::WideString(u"6");
        return true;
    };
    SetFormatEditorDialogs(dialogs);
    list->valueEditor = &list->ExpressionEditor();
    // The dialog's title is expected to be the heading of the edited column, so the middle one
    // gets a name of its own.
    list->SetColumnTitles(Texts({u"A", u"Script", u"C"}));
    list->SetItemText(0, 1, kestrel::WideString(u"old"));
    // The third argument stands for a click on the cell's button, which opens the dialog even for
    // a text on one line.
    ASSERT_TRUE(list->BeginEdit(0, 1, true, true));
    EXPECT_EQ(Text(list->GetItemText(0, 1)), QStringLiteral("6"));
    // A text of several lines opens the dialog from a click anywhere in the cell.
    list->SetItemText(0, 1, kestrel::WideString(u"a\nb"));
    ASSERT_TRUE(list->BeginEdit(0, 1, false, true));
    // An EXPECT does not stop the test, so the dialogs are reset on the next line even when the
    // count is wrong; the ASSERT after that guards the indexing.
    EXPECT_EQ(titles.size(), 2u);
    SetFormatEditorDialogs({});
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], QStringLiteral("Script"));
    ASSERT_EQ(cellsAtSave.size(), 2u);
    // The three applied lines read as one line in the cell, with a space for each line break.
    EXPECT_EQ(cellsAtSave[0], QStringLiteral("1 + 2 + 3"));
    // Without the button and on one line, the text is typed in place.
    ASSERT_TRUE(list->BeginEdit(0, 1, false, true));
    EXPECT_NE(openEdit(list), nullptr);
}

// Some editors keep an internal value that differs from the text on screen. The test writes the
// internal value and checks that the cell, the value read back and the expression form agree.
TEST(FormatValueEditors, LinkOptionsAndNumberFormatsShowTheirDisplayTextsAndKeepTheirValues) {
    ListWindow<ThreeColumnList> window;
    ThreeColumnList* list = window.list;
    ASSERT_TRUE(list->SetFormatEditor(0, &list->LinkOptionsEditor()));
    // The cell shows only the window type, while the whole option text stays available as the
    // internal value and, in quotes, as an expression.
    list->LinkOptionsEditor().SetInternalText(0, 1, kestrel::WideString(u"200,New Window,True"));
    EXPECT_EQ(Text(list->GetItemText(0, 1)), QStringLiteral("New Window"));
    EXPECT_EQ(Text(list->LinkOptionsEditor().GetInternalText(0, 1)), QStringLiteral("200,New Window,True"));
    EXPECT_EQ(Text(list->LinkOptionsEditor().GetValueAsExpression(0, 1)), QStringLiteral("\"200,New Window,True\""));
    ASSERT_TRUE(list->SetFormatEditor(1, &list->NumberFormattingEditor()));
    // The "y" that the constructor put into this cell is not taken for a format, so the internal
    // text is empty until one is set.
    EXPECT_EQ(Text(list->NumberFormattingEditor().GetInternalText(1, 1)), QStringLiteral(""));
    list->NumberFormattingEditor().SetInternalText(1, 1, kestrel::WideString(u"%.2f"));
    EXPECT_EQ(Text(list->GetItemText(1, 1)), QStringLiteral("2 decimal places"));
    EXPECT_EQ(list->FontColorEditor().DrawsColorSwatch(), true);
    EXPECT_EQ(list->BoldEditor().DrawsColorSwatch(), false);
}

// Takes the attribute value through the dialog: shown as rows, extended, shortened, given an event
// handler and written back.
TEST(HTMLAttributesDialog, RowsShownWrittenAndRemoved) {
    // The first text is not a row; names and values follow it in pairs. "class" has no value after
    // it, so "id" is the only row shown.
    CHTMLAttributesDlg dialog(nullptr, Texts({u"100", u"id", u"x", u"class"}), kestrel::WideString(u"Node - Attributes"),
                              nullptr);
    dialog.show();
    CHTMLAttributesListCtrl* list = dialog.List();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(Text(list->GetItemText(0, 0)), QStringLiteral("id"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Node - Attributes"));
    list->AddNewRow(kestrel::WideString(u"b"), kestrel::WideString(u"2"));
    list->AddNewRow(kestrel::WideString(u"c"), kestrel::WideString(u"3"));
    // Of the three rows the last is removed, and the selection is then expected on row 0 and not
    // on the row above.
    list->SetSelectedRow(2);
    static_cast<QPushButton*>(dialog.GetDlgItem(CHTMLAttributesDlg::IDC_REMOVE))->click();
    EXPECT_EQ(list->GetSelectedRow(), 0);
    // "onclick" chosen for an empty value writes the handler and starts its edit.
    list->SetItemText(1, 0, kestrel::WideString(u"onclick"));
    list->SetItemText(1, 1, kestrel::WideString(u""));
    // Calls the hook directly, as if the name had just been chosen. The value cell must be empty
    // for the handler text to be filled in, which is why it was cleared first.
    list->GetEditor(1, 0)->OnEndEdit(kestrel::WideString(u"onclick"), 1);
    EXPECT_EQ(Text(list->GetItemText(1, 1)), QStringLiteral("\"alert('onclick')\""));
    EXPECT_EQ(list->ActiveColumn(), 1);
    dialog.OnOK();
    kestrel::Array<kestrel::WideString> value;
    dialog.GetAttributes(value);
    // Neither the leading "100" nor the removed row "c" shows up in the display text.
    EXPECT_EQ(Text(CHTMLAttributesDlg::GetDisplayValue(value)), QStringLiteral("id=x, onclick=\"alert('onclick')\""));

    CHTMLAttributesDlg empty(nullptr, Texts({u"100"}), kestrel::WideString(u"t"), nullptr);
    empty.show();
    EXPECT_EQ(empty.List()->GetItemCount(), 0);
    empty.OnOK();
    empty.GetAttributes(value);
    // With no rows the written value is the leading text alone, not an empty array.
    ASSERT_EQ(value.getSize(), 1u);
    EXPECT_EQ(Text(value[0]), QStringLiteral("100"));
}

// A click on a row's name, as a user selects it.
void clickRow(CListCtrlBase& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualRect(list.model()->index(row, 0)).center());
}

// The attribute buttons follow the selection: Remove with any row, Up but on the first, Down but
// on the last, Add always; the moves, clicked, reorder what OK writes.
TEST(HTMLAttributesDialog, TheButtonsFollowTheSelectedRow) {
    CHTMLAttributesDlg dialog(nullptr, Texts({u"100", u"a", u"1", u"b", u"2", u"c", u"3"}), kestrel::WideString(u"t"),
                              nullptr);
    // Gives the names of the enabled buttons as one text, so that a whole state is compared at
    // once and a failure shows every difference.
    const auto buttons = [&] {
        return dialogtest::enabledOf({{"add", dialog.GetDlgItem(CHTMLAttributesDlg::IDC_ADD)},
                                      {"remove", dialog.GetDlgItem(CHTMLAttributesDlg::IDC_REMOVE)},
                                      {"up", dialog.GetDlgItem(CHTMLAttributesDlg::IDC_UP)},
                                      {"down", dialog.GetDlgItem(CHTMLAttributesDlg::IDC_DOWN)}});
    };
    // Each step starts from the selection and row order that the one before it left, so steps
    // cannot be reordered or dropped alone.
    const struct {
        const char* step;
        int row;     // the row clicked, or -1
        int button;  // the button clicked after, or 0
        const char* enabled;
    } steps[] = {
        {"opened, nothing selected", -1, 0, "add"},
        {"the first row", 0, 0, "add remove down"},
        {"a middle row", 1, 0, "add remove up down"},
        {"the last row", 2, 0, "add remove up"},
        {"the last row moved up to the middle", -1, CHTMLAttributesDlg::IDC_UP, "add remove up down"},
        {"and up again to the top", -1, CHTMLAttributesDlg::IDC_UP, "add remove down"},
        {"the first moved down to the middle", -1, CHTMLAttributesDlg::IDC_DOWN, "add remove up down"},
    };
    std::vector<std::string> seen;
    QString okByDefault;
    // Has to be set up before DoModal, which does not return until the dialog ends; the steps run
    // inside that call.
    dialogtest::whenModal([&](QDialog&) {
        okByDefault = dialogtest::defaultButton(dialog);
        for (const auto& step : steps) {
            if (step.row >= 0) {
                clickRow(*dialog.List(), step.row);
            }
            if (step.button != 0) {
                dialogtest::click(dialog.GetDlgItem(step.button));
            }
            seen.push_back(buttons());
        }
        // Ends the modal loop; without this click DoModal would not return and the test would
        // hang.
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Guards the loop below, which uses one index for both the recorded states and the table.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], steps[i].enabled) << steps[i].step;
    }
    EXPECT_EQ(okByDefault, QStringLiteral("OK"));
    kestrel::Array<kestrel::WideString> value;
    dialog.GetAttributes(value);
    // From a, b, c the clicks on Up and Down give a, c, b, then c, a, b, then a, c, b again, and
    // OK writes that last order.
    EXPECT_EQ(Text(CHTMLAttributesDlg::GetDisplayValue(value)), QStringLiteral("a=1, c=3, b=2"));
}

// Each window type, clicked, sets its defaults and enables what applies to it: the browser bars for
// a new window only, Resizable and Window size for a new or pop-up window, the width and height
// only while Window size is on, whatever Resizable says.
TEST(LinkOptionsDialog, EachWindowTypeEnablesWhatAppliesToIt) {
    // Empty options open on the same window, which is why the first step expects nothing enabled
    // and no width.
    CLinkOptionsDlg dialog(kestrel::WideString(u""), kestrel::WideString(u""), nullptr);
    const auto controls = [&] {
        return dialogtest::enabledOf({{"status", dialog.GetDlgItem(1660)},
                                      {"toolbar", dialog.GetDlgItem(1679)},
                                      {"menu", dialog.GetDlgItem(1680)},
                                      {"resizable", dialog.GetDlgItem(1681)},
                                      {"scroll", dialog.GetDlgItem(1682)},
                                      {"address", dialog.GetDlgItem(1661)},
                                      {"size", dialog.GetDlgItem(CLinkOptionsDlg::IDC_WINDOW_SIZE)},
                                      {"width", dialog.GetDlgItem(CLinkOptionsDlg::IDC_WIDTH)},
                                      {"height", dialog.GetDlgItem(CLinkOptionsDlg::IDC_HEIGHT)}});
    };
    const char* const bars = "status toolbar menu resizable scroll address size";
    // The steps run in one dialog and depend on their order. IDC_WINDOW_SIZE appears twice in a
    // row because the second click takes the mark off again, which must also empty the width.
    const struct {
        int clicked;  // 0: as opened
        std::string enabled;
        const char* width;
    } steps[] = {
        {0, "", ""},                                                // the same window has no settings
        {CLinkOptionsDlg::IDC_SAME_WINDOW + 1, bars, ""},           // new window
        {CLinkOptionsDlg::IDC_WINDOW_SIZE, std::string(bars) + " width height", "400"},
        {CLinkOptionsDlg::IDC_WINDOW_SIZE, bars, ""},               // the size off again
        {CLinkOptionsDlg::IDC_SAME_WINDOW + 2, "resizable size width height", "400"},  // pop-up window
        {1681, "resizable size width height", "400"},               // Resizable off leaves the size
        {CLinkOptionsDlg::IDC_SAME_WINDOW + 3, "", ""},             // the three Tessary places
        {CLinkOptionsDlg::IDC_SAME_WINDOW + 4, "", ""},
        {CLinkOptionsDlg::IDC_SAME_WINDOW + 5, "", ""},
        {CLinkOptionsDlg::IDC_SAME_WINDOW + 2, "resizable size width height", "400"},
    };
    std::vector<std::string> seen;
    std::vector<std::string> widths;
    dialogtest::whenModal([&](QDialog&) {
        for (const auto& step : steps) {
            if (step.clicked != 0) {
                // A step of 0 clicks nothing and records the dialog as it opened.
                dialogtest::clickMark(dialog.GetDlgItem(step.clicked));
            }
            seen.push_back(controls());
            // The width's text is recorded along with the enabled controls, since a disabled field
            // could still show an old number.
            widths.push_back(static_cast<QLineEdit*>(dialog.GetDlgItem(CLinkOptionsDlg::IDC_WIDTH))->text().toStdString());
        }
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], steps[i].enabled) << "step " << i;
        EXPECT_EQ(widths[i], steps[i].width) << "step " << i;
    }
    // Choosing the pop-up window a second time sets its defaults again, so the Resizable mark
    // taken off earlier is back. The last three values are the window size switch and the 400 by
    // 400 that goes with it.
    EXPECT_EQ(Text(dialog.GetOptions()), QStringLiteral("200,Pop-up Window,False,False,False,True,False,False,True,400,400"));
}

// Uses show and a direct OnOK instead of a modal loop, so the controls can be read between the
// steps.
TEST(LinkOptionsDialog, OpensOnTheOptionsAndWritesTheChosenWindow) {
    CLinkOptionsDlg dialog(kestrel::WideString(u""), kestrel::WideString(u""), nullptr);
    dialog.show();
    auto* same = static_cast<QRadioButton*>(dialog.GetDlgItem(CLinkOptionsDlg::IDC_SAME_WINDOW));
    EXPECT_TRUE(same->isChecked());
    // Resizable is marked by default even though the same window offers no settings: being marked
    // and being enabled are separate states.
    EXPECT_TRUE(static_cast<QCheckBox*>(dialog.GetDlgItem(1681))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(dialog.GetDlgItem(CLinkOptionsDlg::IDC_WINDOW_SIZE))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(dialog.GetDlgItem(1660))->isEnabled());
    static_cast<QRadioButton*>(dialog.GetDlgItem(CLinkOptionsDlg::IDC_SAME_WINDOW + 1))->click();
    EXPECT_TRUE(static_cast<QCheckBox*>(dialog.GetDlgItem(1660))->isEnabled());
    dialog.OnOK();
    // With the window size off, the last two values are written as 0 and not left out, so the text
    // keeps its full number of fields.
    EXPECT_EQ(Text(dialog.GetOptions()), QStringLiteral("200,New Window,True,True,True,True,True,True,False,0,0"));

    // A bare window name without version or settings is accepted too. It selects the fifth button,
    // and OK writes it in the full form under that button's current name, "New Tessary Tab".
    CLinkOptionsDlg older(kestrel::WideString(u"Append to Current Results"), kestrel::WideString(u""), nullptr);
    older.show();
    EXPECT_TRUE(static_cast<QRadioButton*>(older.GetDlgItem(CLinkOptionsDlg::IDC_SAME_WINDOW + 4))->isChecked());
    older.OnOK();
    EXPECT_EQ(Text(older.GetOptions()), QStringLiteral("200,New Tessary Tab,True,True,True,True,True,True,False,0,0"));
}

// Opened on the link options parameter that the mapping names, with no options of its own, the
// dialog shows the options of the format parameter's row and hands back that value without it.
TEST(LinkOptionsDialog, OptionsStillInTheMappedFormatParameterMoveToTheirOwnParameter) {
    kestrel::Ptr<CPropertyCollection> component(CPropertyCollection::newInstance());
    component->define(u"ComponentGUID", u"{24D4CE03-AA57-442E-8BCC-505C01EDC59A}", 0);
    // The mapping is a pair: the format parameter first, then the parameter that takes over its
    // link options.
    kestrel::StringArrayValue mapping;
    mapping.add(u"Format");
    mapping.add(u"Link Options");
    component->define(u"Link Options Mapping", mapping, 0);
    kestrel::StringArrayValue format;
    // One leading text and then rows of three: a name, a value and an empty text. The link options
    // row is to be taken out and the font row to stay.
    for (const char16_t* text : {u"700", u"Link Options", u"200,Pop-up Window,False,False,False,True,False,False,True,400,300",
                                 u"", u"Font", u"Arial", u""}) {
        format.add(text);
    }
    component->define(u"Format", format, 0);

    // The parameter name is given in lower case while the mapping spells it with capitals, so the
    // match must ignore case.
    CLinkOptionsDlg dialog(kestrel::WideString(u""), kestrel::WideString(u"link options"), component.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Display Results As"));
    EXPECT_TRUE(dialog.GetDlgItem(CLinkOptionsDlg::IDC_SAME_WINDOW + 6)->isVisible());
    EXPECT_TRUE(static_cast<QRadioButton*>(dialog.GetDlgItem(CLinkOptionsDlg::IDC_SAME_WINDOW + 2))->isChecked());
    // The options in the format row end in 400 and 300, so a height of 300 proves that they were
    // read from there.
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.GetDlgItem(CLinkOptionsDlg::IDC_HEIGHT))->text(), QStringLiteral("300"));
    dialog.OnOK();
    EXPECT_EQ(Text(dialog.GetOptions()),
              QStringLiteral("200,Pop-up Window,False,False,False,True,False,False,True,400,300"));
    kestrel::Array<kestrel::WideString> reduced;
    ASSERT_TRUE(dialog.GetMappedFormatValue(reduced));
    EXPECT_EQ(Text(dialog.MappedFormatParameter()), QStringLiteral("Format"));
    // Of the seven texts, the three of the link options row are gone; the leading text and the
    // font row make four, with "Font" now right after the leading text.
    ASSERT_EQ(reduced.getSize(), 4u);
    EXPECT_EQ(Text(reduced[1]), QStringLiteral("Font"));

    // Another parameter, or one with options of its own, takes nothing from the format parameter.
    CLinkOptionsDlg other(kestrel::WideString(u""), kestrel::WideString(u"Other"), component.get());
    other.show();
    // With nothing taken over, the dialog opens on the seventh window button, and OK must not
    // offer a changed format value.
    EXPECT_TRUE(static_cast<QRadioButton*>(other.GetDlgItem(CLinkOptionsDlg::IDC_SAME_WINDOW + 6))->isChecked());
    other.OnOK();
    EXPECT_FALSE(other.GetMappedFormatValue(reduced));
}

// Options of an unknown version are reported at start-up; OK then reports that no window type is
// chosen, and neither ends the dialog nor replaces the options.
TEST(LinkOptionsDialog, AFailedStartUpKeepsTheDialogOpenAndTheOptionsAsTheyWere) {
    std::vector<QString> shown;
    // Answers each message box at once, which would otherwise wait for a user, and records its
    // text. The function refers to a local variable, so the previous answerer is put back once the
    // dialog calls are done.
    const auto previous = appframe::MessageBox::setAnswerer([&shown](QMessageBox& box) {
        shown.push_back(box.text());
        box.accept();
    });
    CLinkOptionsDlg dialog(kestrel::WideString(u"300,New Window"), kestrel::WideString(u""), nullptr);
    dialog.show();
    // The failed start-up left no window type chosen, so OK raises the second message and must
    // return without closing the dialog.
    dialog.OnOK();
    appframe::MessageBox::setAnswerer(previous);
    // Exactly two messages, in this order: the version at start-up, then the missing window type
    // on OK.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Unsupported Link Options version: 300"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Unsupported window button selected"))) << shown[1].toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // The original text comes back unchanged, version included, and not as a default in the
    // supported form.
    EXPECT_EQ(Text(dialog.GetOptions()), QStringLiteral("300,New Window"));
}

// Covers reading a format into digits and kind, and writing it back, including texts that lack one
// of the two.
TEST(NumberFormattingDialog, OpensOnTheDigitsAndKindAndWritesTheFormat) {
    struct Case {
        const char16_t* format;
        const char* digits;
        const char* kind;
    };
    // The cases cover two digits, a capital G read as g, a text that is no format and falls back
    // to 5 significant figures, and a format without digits, shown as 0.
    for (const Case& c : {Case{u"%.10f", "10", "decimal places"}, Case{u"%.3G", "3", "significant figures"},
                          Case{u"none", "5", "significant figures"}, Case{u"%.g", "0", "significant figures"}}) {
        CNumberFormattingDlg dialog{kestrel::WideString(c.format)};
        dialog.show();
        EXPECT_EQ(dialog.DigitsEdit()->text(), QString::fromUtf8(c.digits));
        EXPECT_EQ(dialog.KindBox()->currentText(), QString::fromUtf8(c.kind));
    }
    CNumberFormattingDlg emptied{kestrel::WideString(u"%.5g")};
    emptied.show();
    emptied.DigitsEdit()->clear();
    emptied.OnOK();
    // An emptied field writes no number at all, the same form that the last case above reads as 0
    // digits.
    EXPECT_EQ(Text(emptied.GetFormat()), QStringLiteral("%.g"));
    CNumberFormattingDlg typed{kestrel::WideString(u"%.2f")};
    typed.show();
    // The up-down control beside the digits steps them, up to 100.
    auto* spin = static_cast<QSpinBox*>(typed.GetDlgItem(CNumberFormattingDlg::IDC_SPIN));
    EXPECT_EQ(spin->value(), 2);
    spin->stepUp();
    EXPECT_EQ(typed.DigitsEdit()->text(), QStringLiteral("3"));
    // The value is beyond the limit, so the control holds it at 100, and the digits field must
    // follow the limited value.
    spin->setValue(500);
    EXPECT_EQ(typed.DigitsEdit()->text(), QStringLiteral("100"));
    // Takes away the chosen kind. OK then writes "g", although the dialog was opened on a format
    // ending in "f".
    typed.KindBox()->setCurrentIndex(-1);
    typed.OnOK();
    EXPECT_EQ(Text(typed.GetFormat()), QStringLiteral("%.100g"));
}

}  // namespace
