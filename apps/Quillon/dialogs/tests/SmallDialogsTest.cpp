// Tests of the rename, replace, file conflict and window list dialogs, driven as a user drives them.
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/FileNameConflictDlg.h"
#include "dialogs/ui/RenameDlg.h"
#include "dialogs/ui/ReplaceComponentDlg.h"
#include "dialogs/ui/WinListDlg.h"
#include "appframe/MdiArea.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

// Looks the field up by the rename dialog's control id and casts it unchecked, so the dialog
// passed in must have a QLineEdit under that id. The old text is cleared first, then the new text
// goes in as key presses through the edit's own input handling. An empty text sends no keys and
// leaves the field empty.
void typeName(CQuillonBaseDlg& dialog, const QString& text) {
    auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(CRenameDlg::IDC_NAME));
    edit->selectAll();
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

TEST(RenameDlg, RefusedNamesKeepItOpenWithTheirMessage) {
    CRenameDlg dialog(kestrel::WideString(u"Rename Alias"), kestrel::WideString(u"Old"), kestrel::WideString(u"Old"),
                      kestrel::WideString(u"Give the alias a new name."), true, 0);
    kestrel::Array<kestrel::WideString> existing;
    existing.add(kestrel::WideString(u"Taken"));
    dialog.SetExistingNames(existing);
    // One answer for each refusal below, in order: first the empty name, then the taken one.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}, {QMessageBox::Ok, false}});
    // The steps are handed over before DoModal, since that call returns only once they have closed
    // the dialog. They capture by reference, so they work on the same dialog object that is
    // checked afterwards.
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename Alias"));
        // The last constructor argument, 0 here, leaves Help hidden; the next test passes 1 and
        // expects to see it.
        EXPECT_FALSE(dialog.GetDlgItem(CQuillonBaseDlg::IDHELP)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(CRenameDlg::IDC_RENAME_ALL)->isVisible());
        dialogtest::saveShot(dialog, "rename");
        typeName(dialog, QString());
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        // Differs from the existing "Taken" only in case, so a refusal here shows that the
        // comparison ignores case.
        typeName(dialog, QStringLiteral("TAKEN"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        EXPECT_TRUE(dialog.isVisible());
        // With existing names the old name is no longer refused.
        typeName(dialog, QStringLiteral("old"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Stops the test here on a wrong count, because the next checks index both entries.
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Please enter a name."));
    // The message quotes the name as typed, "TAKEN", not the stored spelling "Taken".
    EXPECT_EQ(answers.asked()[1].text, QStringLiteral("Name \"TAKEN\" already exists. Please enter a different name."));
    EXPECT_EQ(QString::fromUtf16(dialog.GetNewName().c_str()), QStringLiteral("old"));
}

TEST(RenameDlg, RenameAllTakesEvenAnEmptyName) {
    CRenameDlg dialog(kestrel::WideString(u"Rename"), kestrel::WideString(u"Old"), kestrel::WideString(u"Old"),
                      kestrel::WideString(u""), true, 1);
    // Must come before the dialog is shown; without this call the button stays hidden, as the
    // previous test checks.
    dialog.SetShowRenameAll(true);
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_TRUE(dialog.GetDlgItem(CQuillonBaseDlg::IDHELP)->isVisible());
        // The same empty name that OK refuses with a message in the previous test.
        typeName(dialog, QString());
        dialogtest::click(dialog.GetDlgItem(CRenameDlg::IDC_RENAME_ALL));
    });
    // Rename All also ends the dialog with IDOK, so a caller tells the two buttons apart by
    // WasRenameAllPressed.
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_TRUE(dialog.WasRenameAllPressed());
    EXPECT_TRUE(dialog.GetNewName().isEmpty());
}

TEST(ReplaceComponentDlg, KeepsValuesUnlessUnticked) {
    CReplaceComponentDlg dialog;
    dialogtest::whenModal([&](QDialog&) {
        dialogtest::saveShot(dialog, "replace-component");
        // A single click turns the choice off, so the box has to start ticked for the false
        // expected below.
        dialogtest::click(dialog.GetDlgItem(CReplaceComponentDlg::IDC_KEEP_VALUES));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_FALSE(dialog.m_keepValues);
}

TEST(FileNameConflictDlg, WithoutOverwriteItNeverAnswersAnOverwrite) {
    // The first argument picks the import wording (true) or the export wording (false); the last
    // says whether overwriting is allowed.
    CFileNameConflictDlg dialog(true, kestrel::WideString(u"report.qnxml"),
                                kestrel::WideString(u"A file named report.qnxml exists."), false);
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename File to Import"));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->text(),
                  QStringLiteral("Cancel Importing"));
        EXPECT_FALSE(dialog.GetDlgItem(CFileNameConflictDlg::IDC_OVERWRITE)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(CFileNameConflictDlg::IDC_OVERWRITE_ALL)->isEnabled());
        dialogtest::saveShot(dialog, "file-conflict");
        // A click on a disabled choice changes nothing.
        dialogtest::click(dialog.GetDlgItem(CFileNameConflictDlg::IDC_OVERWRITE_ALL));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Rename is the choice the dialog starts with, and the proposed name comes back unchanged
    // because nothing was typed.
    EXPECT_EQ(dialog.GetChoice(), CFileNameConflictDlg::IDC_RENAME);
    EXPECT_EQ(QString::fromUtf16(dialog.GetNewName().c_str()), QStringLiteral("report.qnxml"));

    // The counterpart with overwriting allowed: the same click on Overwrite All now counts, so the
    // result above came from the disabled button and not from a click that missed.
    CFileNameConflictDlg exporting(false, kestrel::WideString(u"a"), kestrel::WideString(u"m"), true);
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(exporting.windowTitle(), QStringLiteral("Rename File to Export"));
        dialogtest::click(exporting.GetDlgItem(CFileNameConflictDlg::IDC_OVERWRITE_ALL));
        dialogtest::click(exporting.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(exporting.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(exporting.GetChoice(), CFileNameConflictDlg::IDC_OVERWRITE_ALL);
}

TEST(WinListDlg, AnswersTheChosenChildOfTheMdiArea) {
    QMainWindow frame;
    // Qt's parent ownership frees the area with the frame, and the subwindows and their children
    // with the area, so nothing here is deleted by hand.
    auto* area = new appframe::MdiArea(&frame);
    frame.setCentralWidget(area);
    std::vector<QWidget*> windows;
    for (const char* title : {"First.qnxml", "Second.qnxml", "Third.qnxml"}) {
        auto* child = new QWidget;
        child->setWindowTitle(QString::fromLatin1(title));
        // Keeps what addSubWindow returns, the subwindow around the child, and not the child
        // itself; these are the pointers the dialog answers with.
        windows.push_back(area->addSubWindow(child));
        windows.back()->show();
    }
    frame.show();
    xxWinListDlg dialog(windows);
    dialogtest::whenModal([&](QDialog&) {
        auto* list = static_cast<QListWidget*>(dialog.GetDlgItem(xxWinListDlg::IDC_LIST));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("Third.qnxml"));
        // Never below its template size; OK keeps to the right edge when it grows.
        const QSize first = dialog.size();
        const QRect ok = dialog.GetDlgItem(CQuillonBaseDlg::IDOK)->geometry();
        // Half the starting size is refused and the size stays as it was, so the starting size is
        // also the minimum.
        dialog.resize(first.width() / 2, first.height() / 2);
        EXPECT_EQ(dialog.size(), first);
        // Only the width grows, by 40, so OK must move 40 to the right and keep its height and
        // vertical place.
        dialog.resize(first.width() + 40, first.height());
        EXPECT_EQ(dialog.GetDlgItem(CQuillonBaseDlg::IDOK)->geometry(), ok.translated(40, 0));
        EXPECT_EQ(list->width(), dialog.GetDlgItem(xxWinListDlg::IDC_LIST)->width());
        dialogtest::saveShot(dialog, "window-list");
        // The item's rectangle is in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the list.
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        EXPECT_EQ(list->currentRow(), 1);
        // The single click only moved the selection; the double click accepts the row and closes
        // the dialog as OK would, with no button pressed.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Rows follow the order of the vector passed in, so row 1, "Second.qnxml", gives windows[1].
    EXPECT_EQ(dialog.GetChosenWindow(), windows[1]);
}
