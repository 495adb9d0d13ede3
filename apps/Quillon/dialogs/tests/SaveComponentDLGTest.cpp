// Tests of the save dialog, driven as a user drives it: where it starts, what OK hands back, and
// the name it insists on.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

QLineEdit* saveEdit(QDialog& dialog, int id) { return static_cast<QLineEdit*>(FindDialogItem(&dialog, id)); }

SaveDialogConfig saveConfig(const char16_t* initialName, unsigned int flags) {
    SaveDialogConfig config;
    config.title = u"Save Protocol";
    config.initialName = initialName;
    config.flags = flags;
    config.texts[2] = u"Counts the rows.";
    config.texts[3] = u"A longer description.";
    return config;
}

}  // namespace

TEST(SaveComponentDLG, StartsInTheFolderOfTheInitialNameAndShowsTheOwnerBoxOnlyWhenAsked) {
    struct Row {
        const char16_t* initialName;
        unsigned int flags;
        const char* folder;
        const char* name;
        bool ownerShown;
        bool ownerChecked;
        const char* why;
    };
    const Row rows[] = {
        {u"Protocols/Shared/Counter", 1, "Protocols/Shared", "Counter", false, false, "a database path splits at its last /"},
        {u"Protocols\\Shared\\Counter", 1 | 2, "Protocols\\Shared", "Counter", true, false, "a backslash splits it too"},
        {u"New Protocol 3", 1 | 2 | 4, "", "New Protocol 3", true, true, "a bare name has no folder (no connection)"},
    };
    for (const Row& row : rows) {
        CSaveComponentDLG dialog(nullptr, saveConfig(row.initialName, row.flags));
        dialogtest::whenModal([&](QDialog& shown) {
            EXPECT_EQ(shown.windowTitle(), QStringLiteral("Save Protocol")) << row.why;
            EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->text().toStdString(), row.folder) << row.why;
            EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_NAME)->text().toStdString(), row.name) << row.why;
            EXPECT_EQ(saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY)->text(), QStringLiteral("Counts the rows.")) << row.why;
            auto* owner = static_cast<QCheckBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_OWNER_ACCESS));
            EXPECT_EQ(owner->isVisible(), row.ownerShown) << row.why;
            EXPECT_EQ(owner->isChecked(), row.ownerChecked) << row.why;
            shown.reject();
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL) << row.why;
    }
}

TEST(SaveComponentDLG, OkHandsBackThePathTheNameTheCommentAndWhetherTheSummaryWasEdited) {
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 1 | 2));
    dialogtest::whenModal([](QDialog& shown) {
        saveEdit(shown, CSaveComponentDLG::IDC_FOLDER)->setText(QStringLiteral("u/Drafts"));
        saveEdit(shown, CSaveComponentDLG::IDC_NAME)->setText(QStringLiteral("  Counter 2 "));
        saveEdit(shown, CSaveComponentDLG::IDC_SUMMARY)->setText(QStringLiteral("Counts every row."));
        saveEdit(shown, CSaveComponentDLG::IDC_COMMENT)->setText(QStringLiteral("faster"));
        static_cast<QCheckBox*>(FindDialogItem(&shown, CSaveComponentDLG::IDC_OWNER_ACCESS))->setChecked(true);
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CSaveComponentDLG::IDOK)));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    const SaveDialogAnswer answer = dialog.GetAnswer();
    EXPECT_EQ(appframe::toQString(dialog.GetPathName()), QStringLiteral("u/Drafts/Counter 2"));
    EXPECT_EQ(appframe::toQString(answer.name), QStringLiteral("Counter 2"));
    EXPECT_EQ(appframe::toQString(answer.comment), QStringLiteral("faster"));
    EXPECT_TRUE(answer.ownerAccessOnly);
    EXPECT_TRUE(answer.helpEdited);
    EXPECT_EQ(appframe::toQString(answer.purpose), QStringLiteral("Counts every row."));
    EXPECT_EQ(appframe::toQString(answer.description), QStringLiteral("A longer description."));
    EXPECT_TRUE(answer.package.isEmpty());
}

TEST(SaveComponentDLG, AnEmptyNameIsRefusedAndTheDialogStaysOpen) {
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 1));
    appframe::test::MessageBoxAnswers refusal{{QMessageBox::Ok, false}};
    dialogtest::whenModal([](QDialog& shown) {
        saveEdit(shown, CSaveComponentDLG::IDC_NAME)->setText(QStringLiteral("   "));
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&shown, CSaveComponentDLG::IDOK)));
        EXPECT_TRUE(shown.isVisible());
        shown.reject();
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    ASSERT_EQ(refusal.asked().size(), 1u);
    EXPECT_EQ(refusal.asked()[0].text, QStringLiteral("No file name found"));
}

// The user types over the folder and the name and presses Enter: each refused answer tells why and
// keeps the dialog open; the first good one closes it with the path typed.
TEST(SaveComponentDLG, TypedAnswersThatWouldSaveElsewhereAreRefusedUntilOneIsGood) {
    const struct {
        const char* folder;
        const char* name;
        const char* refusal;
        const char* why;
    } typed[] = {
        {"Protocols/Shared", "Drafts/Counter", "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.",
         "a slash in the name would save into a sub-folder"},
        {"Protocols/Shared", "Drafts\\Counter", "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.",
         "so would a backslash"},
        {"", "Counter", "Unable to save component at the Root level", "no folder would save at the database root"},
        {"Protocols/Shared", " ", "No file name found", "a blank is no name"},
    };
    appframe::test::MessageBoxAnswers refusals{{QMessageBox::Ok, false}, {QMessageBox::Ok, false},
                                               {QMessageBox::Ok, false}, {QMessageBox::Ok, false}};
    const auto typeOver = [](QLineEdit* edit, const char* text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    };
    CSaveComponentDLG dialog(nullptr, saveConfig(u"Protocols/Shared/Counter", 1));
    dialogtest::whenModal([&](QDialog& shown) {
        QLineEdit* name = saveEdit(shown, CSaveComponentDLG::IDC_NAME);
        for (const auto& row : typed) {
            typeOver(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER), row.folder);
            typeOver(name, row.name);
            QTest::keyClick(name, Qt::Key_Return);
            EXPECT_TRUE(shown.isVisible()) << row.why;
        }
        typeOver(saveEdit(shown, CSaveComponentDLG::IDC_FOLDER), "Protocols/Shared");
        typeOver(name, "Counter 2");
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    ASSERT_EQ(refusals.asked().size(), std::size(typed));
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        EXPECT_EQ(refusals.asked()[i].text.toStdString(), typed[i].refusal) << typed[i].why;
        EXPECT_EQ(refusals.asked()[i].buttonTexts, QStringList{QStringLiteral("OK")}) << typed[i].why;
    }
    EXPECT_EQ(appframe::toQString(dialog.GetPathName()), QStringLiteral("Protocols/Shared/Counter 2"));
}
