// Tests of the three-choice, change-owner and overwrite question dialogs, driven as a user drives them.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/ChangeOwnerDlg.h"
#include "dialogs/ui/ConfirmOverwriteDlg.h"
#include "dialogs/ui/ThreeOptionDlg.h"

namespace {

// The dialog is returned as an unnamed temporary on purpose: a widget can be neither copied nor
// moved, so it has to be built directly in the caller's variable. Naming a local first and
// returning that would not compile.
C3OptionDlg makeUpgradeQuestion() {
    return C3OptionDlg(kestrel::WideString(u"Upgrade"),
                       kestrel::WideString(u"Parameter \"Rate\" was found on the upgraded component."),
                       kestrel::WideString(u"Overwrite parameter"), kestrel::WideString(u"Create a new parameter"),
                       kestrel::WideString(u"Overwrite parameter, keep value of existing parameter"));
}

// Both sides of an overwrite share their name, date and flag and differ just in owner and version.
// A dialog that swapped the moved and the existing item would therefore show up in the detail
// labels. The subprotocol flag is set, yet the expected headline still says "component".
ComponentDefStruct overwriteItem(const char16_t* owner, int version) {
    ComponentDefStruct item;
    item.name = u"Sorter";
    item.isSubprotocol = true;
    item.owner = owner;
    item.workingVersion = version;
    // The detail labels are expected to show this as "Mar-7-2026, 09:05:04": the day loses its
    // leading zero while the time keeps its own.
    item.registrationDate = u"2026-03-07 09:05:04";
    return item;
}

// The cast is unchecked, so the id must belong to a control that exists in this dialog and is a
// QLabel.
QString labelText(const CQuillonBaseDlg& dialog, int id) { return static_cast<QLabel*>(dialog.GetDlgItem(id))->text(); }

QString ownerText(const CChangeOwnerDlg& dialog) {
    return static_cast<QLabel*>(dialog.GetDlgItem(CChangeOwnerDlg::IDC_TEXT))->text();
}

}  // namespace

// DoModal does not return until the dialog ends, so the user's part is handed to whenModal
// beforehand. Checks inside that callback see the open dialog; checks after DoModal see the
// result. The last row clicks option 3 and then cancels, and expects all three answers false: a
// checked radio alone is no answer, OK has to confirm it.
TEST(ThreeOptionDlg, ShowsItsTextsAndAnswersWithTheCheckedOption) {
    // Which radio the user clicks (0 none), the button that ends the dialog, the three answers.
    const struct {
        int click;
        int button;
        bool c1, c2, c3;
    } cases[] = {
        {0, CQuillonBaseDlg::IDOK, true, false, false},
        {C3OptionDlg::IDC_OPTION2, CQuillonBaseDlg::IDOK, false, true, false},
        {C3OptionDlg::IDC_OPTION3, CQuillonBaseDlg::IDOK, false, false, true},
        {C3OptionDlg::IDC_OPTION3, CQuillonBaseDlg::IDCANCEL, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        // Each row gets a new dialog, so neither a radio checked nor an answer given in an earlier
        // row can carry over.
        C3OptionDlg dialog = makeUpgradeQuestion();
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Upgrade"));
            EXPECT_EQ(static_cast<QPlainTextEdit*>(dialog.GetDlgItem(C3OptionDlg::IDC_MESSAGE))->toPlainText(),
                      QStringLiteral("Parameter \"Rate\" was found on the upgraded component."));
            auto* first = static_cast<QRadioButton*>(dialog.GetDlgItem(C3OptionDlg::IDC_OPTION1));
            // The first option is checked before any click, which is why the row with click 0
            // expects choice1 after a plain OK.
            EXPECT_TRUE(first->isChecked());
            EXPECT_EQ(static_cast<QRadioButton*>(dialog.GetDlgItem(C3OptionDlg::IDC_OPTION3))->text(),
                      QStringLiteral("Overwrite parameter, keep value of existing parameter"));
            if (c.click == 0) {
                dialogtest::saveShot(dialog, "three-option");
            } else {
                // On the radio's mark, as a user clicks it: the button's box is wider than its text.
                QWidget* radio = dialog.GetDlgItem(c.click);
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            }
            dialogtest::click(dialog.GetDlgItem(c.button));
        });
        // The return value is the id of the button that ended the dialog, so one table column
        // serves both as input and as expectation.
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_EQ(dialog.choice1, c.c1);
        EXPECT_EQ(dialog.choice2, c.c2);
        EXPECT_EQ(dialog.choice3, c.c3);
    }
}

// The item passed in selects the wording. Null gives the plural text that names no owner, a struct
// with isProtocol set gives the protocol text with its owner, and one with the flag left at its
// default gives the component text.
TEST(ChangeOwnerDlg, CaptionAndTextFollowTheSelection) {
    // These two structs must outlive the table below, which holds their addresses.
    ComponentDefStruct protocol;
    protocol.isProtocol = true;
    protocol.owner = kestrel::WideString(u"alice");
    ComponentDefStruct component;
    component.owner = kestrel::WideString(u"bob");
    const struct {
        const ComponentDefStruct* item;
        const char* caption;
        const char* text;
    } cases[] = {
        {nullptr, "Change Owner",
         "The selected protocols might be owned by multiple users. To assign the protocols to a new owner, select "
         "the user name from the list, and click OK."},
        {&protocol, "Change Protocol Owner",
         "The selected protocol is currently owned by alice. To assign the protocol to a new owner, select the user "
         "name from the list, and click OK."},
        {&component, "Change Component Owner",
         "The selected component is currently owned by bob. To assign the component to a new owner, select the user "
         "name from the list, and click OK."},
    };
    kestrel::Array<kestrel::WideString> users;
    // The names are added against alphabetical order, so a list that sorted them would put adam
    // first and fail the check of item 0.
    users.add(kestrel::WideString(u"zoe"));
    users.add(kestrel::WideString(u"adam"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        CChangeOwnerDlg dialog(users, c.item);
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
            EXPECT_EQ(ownerText(dialog), QString::fromLatin1(c.text));
            auto* list = static_cast<QComboBox*>(dialog.GetDlgItem(CChangeOwnerDlg::IDC_USERS));
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->itemText(0), QStringLiteral("zoe")) << "the caller's order, not sorted";
            EXPECT_EQ(list->currentText(), QStringLiteral("zoe"));
            if (c.item == &protocol) {
                dialogtest::saveShot(dialog, "change-owner");
            }
            // Moving off the preselected zoe is what makes the final check meaningful: an answer
            // of adam can come only from the user's choice, not from the initial state.
            list->setCurrentIndex(1);
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
        // The name is asked for after the dialog has ended, so the answer has to survive the
        // closing.
        EXPECT_EQ(appframe::toQString(dialog.GetUserName()), QStringLiteral("adam"));
    }
}

// With nothing to choose from, OK still ends the dialog normally, and GetUserName gives an empty
// string after either button.
TEST(ChangeOwnerDlg, NoUsersGiveAnEmptyAnswerAndCancelKeepsIt) {
    for (int button : {CQuillonBaseDlg::IDOK, CQuillonBaseDlg::IDCANCEL}) {
        // The array is a temporary that ends with this statement, before DoModal runs, so the
        // dialog here outlives the list it was given.
        CChangeOwnerDlg dialog(kestrel::Array<kestrel::WideString>(), nullptr);
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(static_cast<QComboBox*>(dialog.GetDlgItem(CChangeOwnerDlg::IDC_USERS))->count(), 0);
            EXPECT_FALSE(dialog.GetDlgItem(CQuillonBaseDlg::IDHELP)->isVisible()) << "no main window";
            dialogtest::click(dialog.GetDlgItem(button));
        });
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_TRUE(dialog.GetUserName().isEmpty());
    }
}

// The false passed to the constructor means a single item. The plain Yes is hidden, and the button
// with the id of "Yes to All" takes over under the label "&Yes", so a single confirmation yields
// the same answer 3 as "Yes to All" in a batch.
TEST(ConfirmOverwriteDlg, ASingleItemHasOneYesThatAnswersYesToAll) {
    const ComponentDefStruct moved = overwriteItem(u"alice", 3);
    const ComponentDefStruct existing = overwriteItem(u"bob", 7);
    CConfirmOverwriteDlg dialog(moved, existing, false);
    dialogtest::whenModal([&](QDialog&) {
        // Visibility has to be checked while the dialog is open: a child of a hidden window
        // reports itself as not visible, whatever its own state.
        EXPECT_FALSE(dialog.GetDlgItem(CConfirmOverwriteDlg::IDYES)->isVisible());
        auto* single = static_cast<QPushButton*>(dialog.GetDlgItem(CConfirmOverwriteDlg::IDC_YES_ALL));
        EXPECT_EQ(single->text(), QStringLiteral("&Yes"));
        // focusWidget() gives the child that holds the focus within this dialog, and does so even
        // when the window is not the active one.
        EXPECT_EQ(dialog.focusWidget(), single);
        EXPECT_EQ(labelText(dialog, CConfirmOverwriteDlg::IDC_HEADLINE),
                  QStringLiteral("This folder already contains a component named \"Sorter\"."));
        EXPECT_EQ(labelText(dialog, CConfirmOverwriteDlg::IDC_OVERWRITE_TEXT),
                  QStringLiteral("Would you like to overwrite the existing component"));
        // Bob and version 7 come from the second constructor argument, the existing item; alice
        // and version 3 below come from the first, the one being moved.
        EXPECT_EQ(labelText(dialog, CConfirmOverwriteDlg::IDC_EXISTING_DETAILS),
                  QStringLiteral("Author: bob\nVersion: 7, Modified: Mar-7-2026, 09:05:04"));
        EXPECT_EQ(labelText(dialog, CConfirmOverwriteDlg::IDC_NEW_DETAILS),
                  QStringLiteral("Author: alice\nVersion: 3, Modified: Mar-7-2026, 09:05:04"));
        dialogtest::saveShot(dialog, "confirm-overwrite");
        dialogtest::click(single);
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(dialog.GetAnswer(), 3);
}

// No and Cancel both end with IDCANCEL, so the return value of DoModal cannot tell "skip this one"
// from "stop". Just GetAnswer separates them, with 0 for No and 1 for Cancel.
TEST(ConfirmOverwriteDlg, EachButtonOfABatchGivesItsAnswer) {
    const struct {
        int button;  // 0: Escape
        int result;
        int answer;
    } cases[] = {
        {CConfirmOverwriteDlg::IDYES, CQuillonBaseDlg::IDOK, 2},
        {CConfirmOverwriteDlg::IDC_YES_ALL, CQuillonBaseDlg::IDOK, 3},
        {CConfirmOverwriteDlg::IDNO, CQuillonBaseDlg::IDCANCEL, 0},
        {CQuillonBaseDlg::IDCANCEL, CQuillonBaseDlg::IDCANCEL, 1},
        {0, CQuillonBaseDlg::IDCANCEL, 1},
    };
    const ComponentDefStruct moved = overwriteItem(u"alice", 3);
    const ComponentDefStruct existing = overwriteItem(u"bob", 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CConfirmOverwriteDlg dialog(moved, existing, true);
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_TRUE(dialog.GetDlgItem(CConfirmOverwriteDlg::IDYES)->isVisible());
            EXPECT_EQ(static_cast<QPushButton*>(dialog.GetDlgItem(CConfirmOverwriteDlg::IDC_YES_ALL))->text(),
                      QStringLiteral("Yes to &All"));
            // Escape has no button to click, so the key goes to the dialog itself. It must give
            // the same pair as the Cancel button, IDCANCEL and answer 1.
            if (c.button == 0) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialogtest::click(dialog.GetDlgItem(c.button));
            }
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.GetAnswer(), c.answer);
    }
}
