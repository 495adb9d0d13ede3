// The job share dialog, opened modally and driven with clicks and keys: the lists round trip through
// their edits, each expiry choice enables its own fields and comes back, a duration of 0 asks before
// the job is deleted at once, and without sharing only the expiry shows.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/tests/DialogDriver.h"
#include "jobs/ui/JobShareDlg.h"

namespace {

CJobShareDlg::Texts Names(std::initializer_list<const char16_t*> names) {
    CJobShareDlg::Texts texts;
    for (const char16_t* name : names) {
        texts.add(kestrel::WideString(name));
    }
    return texts;
}

// The bar follows each name instead of standing between names, so an empty name in the list would
// show up and an empty list gives an empty string.
std::string Joined(const CJobShareDlg::Texts& texts) {
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += appframe::toQString(texts[i]).toStdString() + "|";
    }
    return out;
}

// The id must belong to a widget of class W: qobject_cast gives null for another class, and the
// tests use the result without a check.
template <class W>
W* Item(CJobShareDlg& dialog, int id) {
    return qobject_cast<W*>(dialog.GetDlgItem(id));
}

// Answers the message boxes the dialog raises, which would otherwise wait for a user. Each
// question's text is kept in questions, and the button named by answer is clicked.
class JobShareDlgTest : public testing::Test {
protected:
    JobShareDlgTest() {
        // The handler reads answer when a box comes up, not when it is installed, so a test may
        // change the reply between dialogs.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            questions.push_back(box.text().toStdString());
            // The box must have this button, as QMessageBox::button returns null for one it does
            // not contain.
            box.button(answer)->click();
        });
    }
    // The handler captures this fixture, so the earlier one is put back before the fixture is
    // gone.
    ~JobShareDlgTest() override { appframe::MessageBox::setAnswerer(previous); }

    appframe::MessageBox::Answerer previous;
    std::vector<std::string> questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

// Opens the dialog as the jobs pane does and lets act drive it while it is up, as a user does.
int Drive(CJobShareDlg& dialog, std::function<void()> act) {
    // The callback is registered first because DoModal does not return until the dialog is closed.
    // For the same reason act must end by closing the dialog, with OK or Cancel.
    dialogtest::whenModal([&](QDialog&) { act(); });
    return dialog.DoModal();
}

// Replaces the text with key events, as a user would, so the dialog's own reactions to editing run
// too. Without selecting and deleting first, the new text would be added to the old.
void Retype(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST_F(JobShareDlgTest, ListsAndNeverRoundTrip) {
    // The expiry -2 stands for never, 0 for no minimum, and true shows the sharing fields.
    CJobShareDlg dialog(Names({u"a", u"b"}), Names({u"g"}), -2, 0, true);
    std::string title;
    std::string users;
    std::string groups;
    bool never = false;
    QString okByDefault;
    // What the dialog shows is read into locals while it is up and compared once DoModal has
    // returned.
    const int result = Drive(dialog, [&] {
        title = dialog.windowTitle().toStdString();
        users = Item<QLineEdit>(dialog, CJobShareDlg::IDC_USERS)->text().toStdString();
        groups = Item<QLineEdit>(dialog, CJobShareDlg::IDC_GROUPS)->text().toStdString();
        never = Item<QRadioButton>(dialog, CJobShareDlg::IDC_NEVER)->isChecked();
        okByDefault = dialogtest::defaultButton(dialog);
        // The list is edited after its first text was read, so one run checks both directions:
        // names to "a;b" on opening, and "a;c;d" back to three names on OK.
        Retype(dialog.GetDlgItem(CJobShareDlg::IDC_USERS), QStringLiteral("a;c;d"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(result, CQuillonBaseDlg::IDOK);
    EXPECT_EQ(title, "Job Sharing and Expiration");
    EXPECT_EQ(users, "a;b");
    EXPECT_EQ(groups, "g");
    EXPECT_TRUE(never);
    EXPECT_EQ(okByDefault, QStringLiteral("OK"));
    EXPECT_EQ(Joined(dialog.GetUsers()), "a|c|d|");
    EXPECT_EQ(Joined(dialog.GetGroups()), "g|");
    EXPECT_EQ(dialog.GetExpiry(), -2);
    EXPECT_TRUE(questions.empty());
}

// Each expiry choice, clicked, enables only its own fields: the amount and unit with "Duration:",
// the picker with "Date and Time:"; OK gives the choice back.
TEST_F(JobShareDlgTest, EachExpiryChoiceEnablesOnlyItsOwnFields) {
    const std::int64_t dayAhead = 86400;  // the picker's time when the dialog opens on "Never"
    // The expiry column is what GetExpiry gives after OK: -1 for default, -2 for never, otherwise
    // seconds from now, so 2 Hours gives 2 * 3600 = 7200.
    const struct {
        int radio;
        const char* enabled;
        std::int64_t expiry;
    } rows[] = {
        {CJobShareDlg::IDC_DEFAULT, "", -1},
        {CJobShareDlg::IDC_NEVER, "", -2},
        {CJobShareDlg::IDC_DURATION, "amount unit", 7200},  // 2 Hours typed
        {CJobShareDlg::IDC_DATETIME, "when", dayAhead},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.radio);
        // A new dialog for each row starts from never again, so no row sees the fields an earlier
        // choice enabled.
        CJobShareDlg dialog(Names({}), Names({}), -2, 0, true);
        std::string opened;
        std::string enabled;
        // Called before and after the click, so the row shows that the click itself enabled the
        // fields.
        const auto fields = [&] {
            return dialogtest::enabledOf({{"amount", dialog.GetDlgItem(CJobShareDlg::IDC_AMOUNT)},
                                          {"unit", dialog.GetDlgItem(CJobShareDlg::IDC_UNIT)},
                                          {"when", dialog.GetDlgItem(CJobShareDlg::IDC_WHEN)}});
        };
        const int result = Drive(dialog, [&] {
            opened = fields();
            dialogtest::clickMark(dialog.GetDlgItem(row.radio));
            enabled = fields();
            if (row.radio == CJobShareDlg::IDC_DURATION) {
                Retype(dialog.GetDlgItem(CJobShareDlg::IDC_AMOUNT), QStringLiteral("2"));
                dialog.GetDlgItem(CJobShareDlg::IDC_UNIT)->setFocus();
                // The unit is picked by typing its name into the focused combo box.
                QTest::keyClicks(dialog.GetDlgItem(CJobShareDlg::IDC_UNIT), QStringLiteral("Hours"));
            }
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        EXPECT_EQ(opened, "") << "Never opens with nothing to fill in";
        EXPECT_EQ(enabled, row.enabled);
        EXPECT_EQ(result, CQuillonBaseDlg::IDOK);
        // The picker holds a point in time that is turned back into seconds from now, and the
        // clock moves on between opening and OK, hence the few seconds of tolerance.
        EXPECT_NEAR(static_cast<double>(dialog.GetExpiry()), static_cast<double>(row.expiry), 5.0);
    }
}

TEST_F(JobShareDlgTest, ADurationOfNothingAsksBeforeTheJobGoesAtOnce) {
    // No leaves the dialog open for another choice, Yes lets OK go through.
    const struct {
        QMessageBox::StandardButton answer;
        bool stays;
    } cases[] = {{QMessageBox::No, true}, {QMessageBox::Yes, false}};
    for (const auto& c : cases) {
        // Both cases share one fixture, so the first case's question is dropped before the second
        // is counted.
        questions.clear();
        answer = c.answer;
        CJobShareDlg dialog(Names({}), Names({}), -1, 0, true);
        bool byDefault = false;
        bool stayed = false;
        const int result = Drive(dialog, [&] {
            byDefault = Item<QRadioButton>(dialog, CJobShareDlg::IDC_DEFAULT)->isChecked();
            dialogtest::clickMark(dialog.GetDlgItem(CJobShareDlg::IDC_DURATION));
            Retype(dialog.GetDlgItem(CJobShareDlg::IDC_AMOUNT), QStringLiteral("0"));
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
            // The question has been answered by the time the click returns, so visibility tells
            // whether OK closed the dialog.
            stayed = dialog.isVisible();
            if (stayed) {
                // After No the dialog is still modal, and without Cancel DoModal would not return.
                dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
            }
        });
        EXPECT_TRUE(byDefault);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "This expiration would result in the job immediately deleting.  Are you sure you want to do this?");
        EXPECT_EQ(stayed, c.stays);
        EXPECT_EQ(result, c.stays ? CQuillonBaseDlg::IDCANCEL : CQuillonBaseDlg::IDOK);
        // The expiry reads 0 even after Cancel, so a caller must look at DoModal's result before
        // using it.
        EXPECT_EQ(dialog.GetExpiry(), 0);
    }
}

TEST_F(JobShareDlgTest, ADurationBeforeTheMinimumOffersTheMinimum) {
    answer = QMessageBox::Yes;
    // The minimum is passed as seconds since the epoch, whereas GetExpiry gives seconds from now.
    // One hour is 3600, below the 86400 left until the minimum, so OK asks, and Yes takes the
    // minimum in place of the typed hour.
    const std::int64_t dayAhead = static_cast<std::int64_t>(QDateTime::currentSecsSinceEpoch()) + 86400;
    CJobShareDlg dialog(Names({}), Names({}), -1, dayAhead, true);
    bool minimumShown = false;
    const int result = Drive(dialog, [&] {
        minimumShown = dialog.GetDlgItem(CJobShareDlg::IDC_MINIMUM)->isVisible();
        dialogtest::clickMark(dialog.GetDlgItem(CJobShareDlg::IDC_DURATION));
        Retype(dialog.GetDlgItem(CJobShareDlg::IDC_AMOUNT), QStringLiteral("1"));
        dialog.GetDlgItem(CJobShareDlg::IDC_UNIT)->setFocus();
        QTest::keyClicks(dialog.GetDlgItem(CJobShareDlg::IDC_UNIT), QStringLiteral("Hours"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_TRUE(minimumShown);
    ASSERT_EQ(questions.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message depends on the current
    // time.
    EXPECT_EQ(questions[0].rfind("Your selected expiration is prior to this job's minimum expiration of ", 0), 0u);
    EXPECT_EQ(result, CQuillonBaseDlg::IDOK);
    EXPECT_NEAR(static_cast<double>(dialog.GetExpiry()), 86400.0, 5.0);
}

TEST_F(JobShareDlgTest, WithoutSharingOnlyTheExpiryShows) {
    // The expiry of 3600 is a plain number of seconds, and the dialog opens it as a date and time,
    // not as a duration. The user "a" is passed although its field stays hidden.
    CJobShareDlg dialog(Names({u"a"}), Names({}), 3600, 0, false);
    std::string title;
    std::string shown;
    bool dateTime = false;
    const int result = Drive(dialog, [&] {
        title = dialog.windowTitle().toStdString();
        shown = dialogtest::shownOf({{"users", dialog.GetDlgItem(CJobShareDlg::IDC_USERS)},
                                     {"groups", dialog.GetDlgItem(CJobShareDlg::IDC_GROUPS)},
                                     {"never", dialog.GetDlgItem(CJobShareDlg::IDC_NEVER)},
                                     {"minimum", dialog.GetDlgItem(CJobShareDlg::IDC_MINIMUM)}});
        dateTime = Item<QRadioButton>(dialog, CJobShareDlg::IDC_DATETIME)->isChecked();
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(result, CQuillonBaseDlg::IDCANCEL);
    EXPECT_EQ(title, "Job Expiration");
    EXPECT_EQ(shown, "never") << "no sharing fields, and no minimum label without a minimum";
    EXPECT_TRUE(dateTime);
}

}  // namespace
