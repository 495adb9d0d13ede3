// Tests of the base dialog on real widgets: the minimum size, anchors, closing and its notice, help.
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "appframe/Application.h"
#include "appframe/UiDispatcher.h"

namespace {

// A dialog with OK, Cancel, Apply and an edit, placed as a template would place them.
class TestDialog : public CQuillonBaseDlg {
public:
    // The rectangles below are laid out for a client area of 400 by 300. The size and anchor tests
    // compute their expected values from these numbers, so changing one here means changing them
    // there.
    explicit TestDialog(unsigned flags, iDialogCloseValidator* validator = nullptr)
        : CQuillonBaseDlg(100, nullptr, flags, validator) {
        resize(400, 300);
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 200, 24);
        // The edit is a plain Qt child; the id is what lets AddAnchor find it by number.
        SetDialogItemId(edit, 1001);
        AddButton(IDOK, QStringLiteral("OK"), QRect(230, 260, 75, 28), true);
        AddButton(IDCANCEL, QStringLiteral("Cancel"), QRect(315, 260, 75, 28));
        AddButton(IDAPPLY, QStringLiteral("&Apply"), QRect(10, 260, 75, 28));
    }
    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(u"user\\test\\topic.htm"); }
    // The result tells whether there is a minimum at all: an empty minimumVersion returns false,
    // and the version check is then not asked.
    bool GetHelpMinServerVersion(kestrel::WideString& version) const override {
        version = minimumVersion;
        return !minimumVersion.isEmpty();
    }
    bool CanClose() override { return canClose; }

    QLineEdit* edit;
    bool canClose = true;
    kestrel::WideString minimumVersion;
};

struct Validator : iDialogCloseValidator {
    // The prefix increment makes the first call return 1, so the answer is never zero in these
    // tests, and the count shows how often Apply got through to the validator.
    int OnApply(CQuillonBaseDlg&) override { return ++applies; }
    bool CanOK(CQuillonBaseDlg&) override { return canOK; }
    bool CanCancel(CQuillonBaseDlg&) override { return true; }
    bool canOK = true;
    int applies = 0;
};

// An application whose main window records the close notices it gets.
struct MainWindowFixture : ::testing::Test {
    // The body runs after all members are built, so the handler may refer to mainWindow and
    // notices. The handler stores each notice as a name and result pair, which lets a test compare
    // the whole list at once.
    MainWindowFixture() : application(QStringList{QStringLiteral("test")}) {
        application.setMainWindow(&mainWindow);
        application.dispatcher().onPost<CQuillonBaseDlg::ModelessDialogClosed>(
            &mainWindow, [this](CQuillonBaseDlg::ModelessDialogClosed& notice) {
                notices.emplace_back(QString::fromUtf16(notice.name.c_str()), notice.result);
            });
    }
    appframe::Application application;
    QMainWindow mainWindow;
    std::vector<std::pair<QString, int>> notices;
};

}  // namespace

// The request for 120 by 80 is below the constructor's 400 by 300 in both directions. With the
// flag it is held at 400 by 300; without it the dialog really shrinks.
TEST(QuillonBaseDlg, TemplateSizeIsTheMinimumOnlyWithStyleFlagTwo) {
    TestDialog limited(CQuillonBaseDlg::StyleTemplateMinimum);
    limited.Create();
    limited.resize(120, 80);
    EXPECT_EQ(limited.size(), QSize(400, 300));
    EXPECT_EQ(limited.GetMinTrackSize(), QSize(400, 300));
    dialogtest::saveShot(limited, "base-dialog");

    TestDialog free(CQuillonBaseDlg::StyleAppIcon);
    free.Create();
    free.resize(120, 80);
    EXPECT_EQ(free.size(), QSize(120, 80));
}

// Growing from 400x300 to 500x350 adds 100 across and 50 down. Anchor 3 moves the button by both,
// from (230, 260) to (330, 310), and keeps its size. Anchor 4 keeps the edit's corner and height
// and widens it from 200 to 300. Returning to the first size must restore the exact rectangles,
// with no drift left over.
TEST(QuillonBaseDlg, AnchoredControlsReturnToTheirPlaceAfterShrinking) {
    TestDialog dialog(7);
    dialog.Create();
    ASSERT_TRUE(dialog.AddAnchor(CQuillonBaseDlg::IDOK, 3));
    ASSERT_TRUE(dialog.AddAnchor(1001, 4));
    EXPECT_FALSE(dialog.AddAnchor(4711, 1));  // no such control
    QWidget* ok = dialog.GetDlgItem(CQuillonBaseDlg::IDOK);
    dialog.resize(500, 350);
    EXPECT_EQ(ok->geometry(), QRect(330, 310, 75, 28));
    EXPECT_EQ(dialog.edit->geometry(), QRect(10, 10, 300, 24));
    dialog.resize(400, 300);
    EXPECT_EQ(ok->geometry(), QRect(230, 260, 75, 28));
    EXPECT_EQ(dialog.edit->geometry(), QRect(10, 10, 200, 24));
}

TEST_F(MainWindowFixture, NamedModelessDialogsPostTheirCloseNotice) {
    const struct {
        const char16_t* name;
        int button;
        std::vector<std::pair<QString, int>> expected;
    } rows[] = {
        {u"FindDialog", CQuillonBaseDlg::IDOK, {{QStringLiteral("FindDialog"), 1}}},       // OK: 1
        {u"FindDialog", CQuillonBaseDlg::IDCANCEL, {{QStringLiteral("FindDialog"), 2}}},   // Cancel: 2
        {u"", CQuillonBaseDlg::IDOK, {}},                                                  // unnamed: nothing
        {u"FindDialog", CQuillonBaseDlg::IDAPPLY, {}},  // Apply without a validator: closes, posts nothing
    };
    for (const auto& row : rows) {
        // The list belongs to the fixture and is shared by all rows, so it has to be emptied
        // before each one.
        notices.clear();
        TestDialog dialog(7);
        dialog.SetDialogName(kestrel::WideString(row.name));
        dialog.Create();
        ASSERT_TRUE(dialog.isVisible());
        dialogtest::click(dialog.GetDlgItem(row.button));
        EXPECT_FALSE(dialog.isVisible());
        // Notices are posted, not delivered within the click, so the event loop must run before
        // they are compared. Rows expecting none need this too, or a notice posted by mistake
        // would go unseen.
        QCoreApplication::processEvents();
        EXPECT_EQ(notices, row.expected);
    }
}

// One validator serves all three blocks, so its state carries over: canOK stays true after the
// first block, and applies is still 0 when the third begins.
TEST(QuillonBaseDlg, TheValidatorAndCanCloseKeepTheDialogOpen) {
    Validator validator;
    validator.canOK = false;
    {
        TestDialog dialog(7, &validator);
        dialogtest::whenModal([&](QDialog&) {
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
            EXPECT_TRUE(dialog.isVisible());
            // Return in the edit counts as OK and is refused by the validator just as the click
            // was.
            QTest::keyClick(dialog.edit, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            // The refusal is lifted while the dialog is open; the next Return then closes it and
            // lets DoModal come back.
            validator.canOK = true;
            QTest::keyClick(dialog.edit, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    }
    {
        TestDialog dialog(7, &validator);
        // A false CanClose stops OK, and it stops Apply before the validator hears of it, hence
        // applies stays 0. Cancel is not held back and is the way out of this modal dialog.
        dialog.canClose = false;
        dialogtest::whenModal([&](QDialog&) {
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDAPPLY));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(validator.applies, 0);
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    }
    {
        // With a validator Apply asks it and the dialog stays.
        TestDialog dialog(7, &validator);
        dialog.Create();
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDAPPLY));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(validator.applies, 1);
    }
}

TEST(QuillonBaseDlg, F1InAChildEditOpensTheDialogsTopicUnlessTheHelpVersionIsNotMet) {
    std::vector<std::pair<int, QString>> shown;
    // The route and the version check are static, shared by all dialogs, while these lambdas refer
    // to locals of this test. Both must be replaced before the test returns, as its last two lines
    // do.
    CQuillonBaseDlg::SetHelpRoute([&](int kind, const kestrel::WideString& topic) {
        shown.emplace_back(kind, QString::fromUtf16(topic.c_str()));
    });
    std::vector<QString> checked;
    bool meets = true;
    const CQuillonBaseDlg::HelpVersionCheck previous = CQuillonBaseDlg::SetHelpVersionCheck([&](const char16_t* version) {
        checked.push_back(QString::fromUtf16(version));
        return meets;
    });
    TestDialog dialog(7);
    dialog.Create();
    dialog.edit->setFocus();
    // The key is sent to the edit, not to the dialog, and must still reach the dialog's own topic
    // without leaving anything in the field.
    QTest::keyClick(dialog.edit, Qt::Key_F1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(2, QStringLiteral("user\\test\\topic.htm")));
    EXPECT_TRUE(dialog.edit->text().isEmpty());
    EXPECT_TRUE(checked.empty());  // no minimum: nothing asked

    // With a minimum set, the check is asked with "8.9" and answers false, so no second topic is
    // shown and the count stays at 1.
    dialog.minimumVersion = kestrel::WideString(u"8.9");
    meets = false;
    QTest::keyClick(dialog.edit, Qt::Key_F1);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(checked, std::vector<QString>{QStringLiteral("8.9")});

    CQuillonBaseDlg::SetHelpVersionCheck(previous);
    CQuillonBaseDlg::SetHelpRoute({});
}

// The first dialog is destroyed before the second loads, so the rectangle has to come from what
// was stored. Its 420 by 310 differs from the constructor's 400 by 300, which proves that loading
// changed something. A name never saved gives false.
TEST(QuillonBaseDlg, PlacementsAreKeptByNameBelowTheDesignersKey) {
    {
        TestDialog dialog(7);
        dialog.setGeometry(30, 40, 420, 310);
        ASSERT_TRUE(dialog.SaveWindowPos(kestrel::WideString(u"TestDialogPosition")));
    }
    TestDialog again(7);
    ASSERT_TRUE(again.LoadWindowPos(kestrel::WideString(u"TestDialogPosition")));
    EXPECT_EQ(again.geometry(), QRect(30, 40, 420, 310));
    EXPECT_FALSE(again.LoadWindowPos(kestrel::WideString(u"OtherDialogPosition")));
}

// Drawn into a black picture, a dialog of every style shows its window colour around its fields:
// one without a background of its own shows black on X11, under every label and box.
TEST(QuillonBaseDlgPaint, EveryStyleFillsItsOwnBackground) {
    for (unsigned flags : {0u, 7u, 15u}) {
        TestDialog dialog(flags);
        QImage picture(dialog.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        dialog.render(&picture);
        // The point (300, 100) lies right of the edit, which ends at x 209, and above the buttons,
        // which start at y 260, so just the dialog's own background can colour it.
        EXPECT_EQ(picture.pixelColor(300, 100), dialog.palette().color(QPalette::Window)) << "style " << flags;
    }
}
