// Tests of the message box with a check box and of the local shortcut alert.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/MessageBoxWithCheck.h"

namespace {

// Opens the message box and the shortcut alert modally and checks their layout, default texts and
// results. DoModal blocks until the dialog closes, so a callback is handed to whenModal first; it
// runs while the dialog is up, reads the controls and clicks a button to end the wait. For the
// layout tests placementOf does all this and returns plain numbers, which can still be compared
// once the boxes have closed.
struct Placement {
    int dialogHeight, checkTop, buttonsTop;
    bool checkShown;
};

// Opens the box, notes where things stand, and closes it with the button.
Placement placementOf(CMessageBoxWithCheck& box, int button, const char* shot = nullptr) {
    // Starts as zeros, since it is filled only inside the callback.
    Placement placement{};
    // Must be set up before DoModal. The captures by reference hold because the callback runs
    // while DoModal has not yet returned.
    dialogtest::whenModal([&](QDialog&) {
        placement = Placement{box.height(), box.GetDlgItem(CMessageBoxWithCheck::IDC_CHECK)->y(),
                              box.GetDlgItem(CQuillonBaseDlg::IDOK)->y(),
                              box.GetDlgItem(CMessageBoxWithCheck::IDC_CHECK)->isVisible()};
        // OK and Cancel stand in one row, so buttonsTop serves for both.
        EXPECT_EQ(box.GetDlgItem(CQuillonBaseDlg::IDCANCEL)->y(), placement.buttonsTop);
        if (shot != nullptr) {
            dialogtest::saveShot(box, shot);
        }
        // Comes last, because the click closes the box and isVisible() would then be false for its
        // controls.
        dialogtest::click(box.GetDlgItem(button));
    });
    box.DoModal();
    return placement;
}

}  // namespace

TEST(MessageBoxWithCheck, ALongMessageGrowsTheBoxAndMovesTheCheckAndButtonsDownAlike) {
    CMessageBoxWithCheck shortBox(u"Promote", u"Short.", u"Don't show this message again", u"Promote", u"Cancel", 32,
                                  false);
    const Placement one = placementOf(shortBox, CQuillonBaseDlg::IDOK, "message-box-short");
    const char16_t* tenLines = u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
    CMessageBoxWithCheck tallBox(u"Promote", tenLines, u"Don't show this message again", u"Promote", u"Cancel", 32,
                                 false);
    const Placement ten = placementOf(tallBox, CQuillonBaseDlg::IDOK, "message-box-ten-lines");
    // One number must explain all three shifts: if the box were 90 pixels taller, the check box
    // and the buttons would each have to stand 90 lower.
    const int growth = ten.dialogHeight - one.dialogHeight;
    EXPECT_GT(growth, 0);
    EXPECT_EQ(ten.checkTop - one.checkTop, growth);
    EXPECT_EQ(ten.buttonsTop - one.buttonsTop, growth);
    EXPECT_EQ(static_cast<QPushButton*>(tallBox.GetDlgItem(CQuillonBaseDlg::IDOK))->text(), QStringLiteral("Promote"));
}

TEST(MessageBoxWithCheck, WithoutCheckTextTheBoxHidesAndTheButtonsRise) {
    CMessageBoxWithCheck withBox(u"Caption", u"Message", u"Tick", nullptr, nullptr, 48, false);
    const Placement checked = placementOf(withBox, CQuillonBaseDlg::IDOK);
    CMessageBoxWithCheck without(u"Caption", u"Message", nullptr, nullptr, nullptr, 48, false);
    const Placement bare = placementOf(without, CQuillonBaseDlg::IDOK, "message-box-no-check");
    EXPECT_TRUE(checked.checkShown);
    EXPECT_FALSE(bare.checkShown);
    // The buttons take exactly the place where the check box stood, so no gap is left.
    EXPECT_EQ(bare.buttonsTop, checked.checkTop);
    EXPECT_LT(bare.dialogHeight, checked.dialogHeight);
}

TEST(MessageBoxWithCheck, DefaultsForNullTextsAndUnknownIcons) {
    // The null caption, the null button texts and icon type 0 each call for a default; the last
    // argument starts the box ticked.
    CMessageBoxWithCheck box(nullptr, u"Message", u"Tick", nullptr, nullptr, 0, true);
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Quillon"));
        // Type 0 falls back to the warning icon, while 64 further down gives the information icon.
        EXPECT_EQ(box.GetShownIconType(), CMessageBoxWithCheck::IconWarning);
        EXPECT_EQ(static_cast<QPushButton*>(box.GetDlgItem(CQuillonBaseDlg::IDOK))->text(), QStringLiteral("OK"));
        EXPECT_TRUE(static_cast<QCheckBox*>(box.GetDlgItem(CMessageBoxWithCheck::IDC_CHECK))->isChecked());
        dialogtest::click(box.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(box.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_TRUE(box.m_checked);  // never clicked: the initial state, also after Cancel

    CMessageBoxWithCheck ticked(u"C", u"M", u"Tick", nullptr, nullptr, 64, false);
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(ticked.GetShownIconType(), CMessageBoxWithCheck::IconInformation);
        QWidget* check = ticked.GetDlgItem(CMessageBoxWithCheck::IDC_CHECK);
        // Clicks near the left edge, on the tick itself. The centre of a wide check box can lie
        // beyond its text, where a click does nothing.
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
        dialogtest::click(ticked.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(ticked.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_TRUE(ticked.m_checked);
}

TEST(LocalShortcutAlert, NullTextsTakeTheDefaults) {
    // Both buttons, each with and without the check box, make four alerts.
    for (const int button : {CQuillonBaseDlg::IDOK, CQuillonBaseDlg::IDCANCEL}) {
        for (const bool withCheck : {false, true}) {
            SCOPED_TRACE(std::to_string(button) + (withCheck ? " with check box" : " without"));
            CLocalShortcutAlert alert(nullptr, nullptr, nullptr, nullptr, withCheck);
            dialogtest::whenModal([&](QDialog& dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Local Subprotocol Shortcut"));
                // The cast holds because the modal dialog is the alert, and GetDlgItem is needed
                // from its base class.
                auto* base = static_cast<CQuillonBaseDlg*>(&dialog);
                EXPECT_EQ(static_cast<QPushButton*>(base->GetDlgItem(CQuillonBaseDlg::IDOK))->text(), QStringLiteral("OK"));
                EXPECT_EQ(static_cast<QPushButton*>(base->GetDlgItem(CQuillonBaseDlg::IDCANCEL))->text(),
                          QStringLiteral("Cancel"));
                dialogtest::click(base->GetDlgItem(button));
            });
            EXPECT_EQ(alert.DoModal(), button);
            // The check box is never clicked, so the answer is false whether the alert has one or
            // not.
            EXPECT_FALSE(alert.IsDontShowAgainChecked());
        }
    }
}
