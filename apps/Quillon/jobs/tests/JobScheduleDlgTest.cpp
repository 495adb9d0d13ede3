// The schedule dialog, opened modally and driven with clicks and keys: the pickers each frequency
// shows, the cron entry of what the user picks, the expiry as a number and unit enabled by its box,
// and the choices that keep it open with their reasons.
#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/controls/ui/CheckComboBox.h"
#include "dialogs/tests/DialogDriver.h"
#include "grids/ui/ProtocolLinkPropertyGrid.h"
#include "grids/ui/ScheduleLinkGrid.h"
#include "jobs/ui/JobScheduleDlg.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Finds a control by its id and casts it to its class. qobject_cast gives null when the class does
// not fit, and callers use the result unchecked, so the id and W must belong together.
template <class W>
W* Item(CJobScheduleDlg& dialog, int id) {
    return qobject_cast<W*>(dialog.GetDlgItem(id));
}

// One schedule dialog with its messages answered and recorded.
struct ScheduleDialog {
    // Members are built before this body runs, so messages are recorded only once the dialog
    // exists. Accepting each box at once keeps a message from blocking the test while it waits for
    // a user.
    ScheduleDialog() {
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            messages.push_back(box.text().toStdString());
            box.accept();
        });
    }
    // Restores the earlier answerer before the members go, as the installed one holds a pointer to
    // this object.
    ~ScheduleDialog() { appframe::MessageBox::setAnswerer(previous); }

    // Opens the dialog as the explorer and the jobs pane do, and lets act drive it while it is up.
    int run(std::function<void()> act) {
        // Has to be arranged before DoModal, which does not return until the dialog closes. For
        // the same reason act must end by closing the dialog, with OK or Cancel.
        dialogtest::whenModal([&](QDialog&) { act(); });
        return dialog.DoModal();
    }
    // Only ticks entries and never unticks any, so ticks made earlier in the same dialog stay.
    void check(int comboId, const std::vector<int>& entries) {
        for (int entry : entries) {
            Item<CCheckComboBox>(dialog, comboId)->SetCheck(entry, true);
        }
    }
    // Ctrl+A selects the old amount, so the typed keys replace it instead of being added to it.
    // Real key events are sent so that the field handles the text as it would a user's typing.
    void retypeExpiry(const char* text) {
        QWidget* edit = dialog.GetDlgItem(CJobScheduleDlg::IDC_AMOUNT);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    // The pickers a frequency shows, each with its label.
    std::string pickersShown() {
        return dialogtest::shownOf({{"date", dialog.GetDlgItem(CJobScheduleDlg::IDC_DATE)},
                                    {"months", dialog.GetDlgItem(CJobScheduleDlg::IDC_MONTHS)},
                                    {"months-label", dialog.GetDlgItem(CJobScheduleDlg::IDC_MONTHS_LABEL)},
                                    {"days", dialog.GetDlgItem(CJobScheduleDlg::IDC_DAYS_OF_MONTH)},
                                    {"days-label", dialog.GetDlgItem(CJobScheduleDlg::IDC_DAYS_OF_MONTH_LABEL)},
                                    {"weekdays", dialog.GetDlgItem(CJobScheduleDlg::IDC_DAYS_OF_WEEK)},
                                    {"weekdays-label", dialog.GetDlgItem(CJobScheduleDlg::IDC_DAYS_OF_WEEK_LABEL)}});
    }
    // Gives "amount unit" when both fields are enabled and an empty text when neither is.
    std::string expiryEnabled() {
        return dialogtest::enabledOf({{"amount", dialog.GetDlgItem(CJobScheduleDlg::IDC_AMOUNT)},
                                      {"unit", dialog.GetDlgItem(CJobScheduleDlg::IDC_UNIT)}});
    }

    appframe::MessageBox::Answerer previous;
    // What each message box said, oldest first. Tests that press OK more than once clear it in
    // between.
    std::vector<std::string> messages;
    CJobScheduleDlg dialog{kestrel::WideString(u"Demo"), 0};
};

// Gives each TEST_F a dialog of its own and lets its body use the helpers directly.
class JobScheduleDlgTest : public testing::Test, protected ScheduleDialog {};

// Each frequency, clicked, shows its own pickers with their labels; OK gives the cron entry of what
// was picked.
TEST(JobScheduleDlgFrequencies, WhatIsPickedBecomesTheCronEntry) {
    const struct {
        int frequency;
        // An invalid date, QDate(), leaves the date picker untouched.
        QDate date;
        QTime time;
        // A combo id of 0 means there is nothing to tick, here and for secondCombo.
        int combo;
        std::vector<int> entries;
        int secondCombo;
        std::vector<int> secondEntries;
        const char* shown;
        // The fields are second, minute, hour, day of month, month, day of week and year. 8:30:00
        // on 2 January 2099 thus gives 0 30 8 2 1 ? 2099, a year far enough off to count as
        // future. Entry numbers go into the text unchanged, with runs joined: 2, 3, 4 and 6 become
        // 2-4,6, while 1 and 15 stay 1,15. The question mark fills whichever of the two day fields
        // is not used.
        const char* cron;
    } rows[] = {
        {CJobScheduleDlg::IDC_ONE_TIME, QDate(2099, 1, 2), QTime(8, 30, 0), 0, {}, 0, {}, "date", "0 30 8 2 1 ? 2099"},
        {CJobScheduleDlg::IDC_DAILY, QDate(), QTime(8, 30, 0), 0, {}, 0, {}, "", "0 30 8 * * ? *"},
        // Monday to Wednesday, Friday
        {CJobScheduleDlg::IDC_WEEKLY, QDate(), QTime(8, 30, 0), CJobScheduleDlg::IDC_DAYS_OF_WEEK, {2, 3, 4, 6}, 0, {},
         "weekdays weekdays-label", "0 30 8 ? * 2-4,6 *"},
        {CJobScheduleDlg::IDC_MONTHLY, QDate(), QTime(6, 0, 0), CJobScheduleDlg::IDC_DAYS_OF_MONTH, {1, 15},
         CJobScheduleDlg::IDC_MONTHS, {1, 7}, "months months-label days days-label", "0 0 6 1,15 1,7 ? *"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cron);
        // A new dialog for every row, so that the defaults read below are not the previous row's
        // choices.
        ScheduleDialog fixture;
        CJobScheduleDlg& dialog = fixture.dialog;
        bool oneTime = false;
        std::string expiry;
        std::string shown;
        QString okByDefault;
        // The dialog's state is copied out while it is open and judged after it closes, so a
        // failed check cannot leave it standing.
        const int result = fixture.run([&] {
            // Read before the first click, as this and the next two values are the dialog's
            // opening state.
            oneTime = Item<QRadioButton>(dialog, CJobScheduleDlg::IDC_ONE_TIME)->isChecked();
            expiry = Item<QLineEdit>(dialog, CJobScheduleDlg::IDC_AMOUNT)->text().toStdString() + " " +
                     Item<QComboBox>(dialog, CJobScheduleDlg::IDC_UNIT)->currentText().toStdString();
            okByDefault = dialogtest::defaultButton(dialog);
            dialogtest::clickMark(dialog.GetDlgItem(row.frequency));
            // Taken right after the frequency is clicked, before any picker is filled in.
            shown = fixture.pickersShown();
            if (row.date.isValid()) {
                Item<QDateEdit>(dialog, CJobScheduleDlg::IDC_DATE)->setDate(row.date);
            }
            Item<QTimeEdit>(dialog, CJobScheduleDlg::IDC_TIME)->setTime(row.time);
            if (row.combo != 0) {
                fixture.check(row.combo, row.entries);
            }
            if (row.secondCombo != 0) {
                fixture.check(row.secondCombo, row.secondEntries);
            }
            // Closes the dialog, which lets DoModal and so run return.
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        EXPECT_TRUE(oneTime) << "a new task opens as a one-time task";
        EXPECT_EQ(expiry, "1 Days");
        EXPECT_EQ(okByDefault, QStringLiteral("OK"));
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(result, CQuillonBaseDlg::IDOK);
        EXPECT_EQ(appframe::toQString(dialog.GetCronEntry()).toStdString(), row.cron);
        // Integer division compares whole hours: 86400 / 3600 is 24, and so is anything up to
        // 89999 seconds.
        EXPECT_EQ(dialog.GetExpirySeconds() / 3600, 24) << "a day, give or take a change of clock";
        EXPECT_TRUE(fixture.messages.empty());
    }
}

TEST_F(JobScheduleDlgTest, ChoicesThatCannotBeScheduledKeepTheDialogOpen) {
    // Each case is wrong in one respect only. The one-time date is yesterday, the weekly and
    // monthly pickers have nothing ticked, and the daily task needs no picker but has an amount
    // that is not a whole number.
    const struct {
        int frequency;
        // Used by the one-time case alone, since the others never set the date.
        int daysAhead;
        const char* expiry;
        const char* message;
    } cases[] = {
        {CJobScheduleDlg::IDC_ONE_TIME, -1, "1", "For one time tasks, you must select a time and date in the future."},
        {CJobScheduleDlg::IDC_WEEKLY, 1, "1", "You must select at least one day of the week for weekly tasks."},
        {CJobScheduleDlg::IDC_MONTHLY, 1, "1", "You must select at least one month and day for monthly tasks."},
        {CJobScheduleDlg::IDC_DAILY, 1, "1.5", "You must enter a valid integer for the expiration."},
    };
    std::vector<std::vector<std::string>> told;
    std::vector<bool> stayed;
    std::string expiryTicked;
    std::string expiryUnticked;
    bool closed = false;
    const int result = run([&] {
        for (const auto& c : cases) {
            // One dialog serves all the cases, so the list is emptied to hold just what the next
            // OK brings up.
            messages.clear();
            dialogtest::clickMark(dialog.GetDlgItem(c.frequency));
            if (c.frequency == CJobScheduleDlg::IDC_ONE_TIME) {
                // Yesterday is past at any time of day, so the time picker need not be set.
                Item<QDateEdit>(dialog, CJobScheduleDlg::IDC_DATE)->setDate(QDate::currentDate().addDays(c.daysAhead));
            }
            retypeExpiry(c.expiry);
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
            // A refused OK must leave the dialog up; the next case goes on working in it.
            stayed.push_back(dialog.isVisible());
            told.push_back(messages);
        }
        // Replaces the 1.5 of the last case with a valid amount while the expiry box is still
        // ticked.
        retypeExpiry("2");
        expiryTicked = expiryEnabled();
        // The box starts out ticked, so this click unticks it and should disable both fields.
        dialogtest::clickMark(dialog.GetDlgItem(CJobScheduleDlg::IDC_EXPIRE));
        expiryUnticked = expiryEnabled();
        messages.clear();
        // Daily is still chosen from the last case and nothing is wrong any more, so this OK is
        // the one that ends the run.
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        closed = !dialog.isVisible();
    });
    // Asserted because the loop below reads told and stayed by the index of the case.
    ASSERT_EQ(told.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(stayed[i]) << cases[i].message;
        // Exactly one message for each refusal, so a second complaint would fail as well.
        EXPECT_EQ(told[i], std::vector<std::string>{cases[i].message});
    }
    EXPECT_EQ(expiryTicked, "amount unit");
    EXPECT_EQ(expiryUnticked, "") << "no expiry, nothing to fill in";
    EXPECT_TRUE(closed) << "a daily task at a whole hour: scheduled";
    EXPECT_EQ(result, CQuillonBaseDlg::IDOK);
    EXPECT_TRUE(messages.empty());
}

// Cancel keeps nothing: the dialog ends without a cron entry.
TEST_F(JobScheduleDlgTest, CancelEndsWithoutAnEntry) {
    const int result = run([&] {
        // A frequency is picked first, so that Cancel meets a dialog the user has already changed.
        dialogtest::clickMark(dialog.GetDlgItem(CJobScheduleDlg::IDC_DAILY));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(result, CQuillonBaseDlg::IDCANCEL);
    EXPECT_TRUE(messages.empty()) << "nothing is checked on Cancel";
}

// An edited task's run parameters show in the grid the program installs; OK gives back what was typed.
TEST(JobScheduleDlgGrid, TheTasksParametersAreEditedInTheGrid) {
    // The factory is shared by all dialogs and has to be in place before the dialog that should
    // show the grid is used.
    scheduleparametergrid::SetFactory(&CScheduleLinkGrid::Make);
    SchedulerTask task;
    task.getName() = u"t";
    task.getProtocol() = u"/Protocols/P";
    // Every day at 8:30:00, in the same form the dialog itself writes for a daily task.
    task.getTriggerSpec() = u"0 30 8 * * ? *";
    task.setTriggerType(SchedulerTask::TriggerCron);
    task.setTaskType(SchedulerTask::TaskProtocol);
    kestrel::Ptr<kestrel::iPropertyCollection> runtime(CPropertyCollection::newInstance());
    // Stored among the run parameters, but shown by the expiry controls, so the grid must have no
    // row for it. Region and Rows are ordinary parameters: one gets edited, the other is left
    // alone.
    runtime->define(u"_expirejob", u"3600", 0);
    runtime->define(u"Region", u"North", 0);
    runtime->define(u"Rows", u"12", 0);
    task.setRuntimeProperties(runtime.get());
    {
        CJobScheduleDlg dialog{kestrel::WideString(u"Demo"), 0};
        // Loads the task before the dialog opens; without it the grid would have no parameters to
        // show.
        ASSERT_TRUE(dialog.SetCronEntry(task));
        bool gridShown = false;
        bool labelShown = false;
        // This and the other starting values are ones the checks reject, so a step that never ran
        // cannot pass.
        std::string region = "(no row)";
        bool expiryRow = true;
        dialogtest::whenModal([&](QDialog&) {
            auto* grid = qobject_cast<CProtocolLinkPropertyGrid*>(dialog.GetDlgItem(CJobScheduleDlg::IDC_GRID));
            if (grid == nullptr) {
                // Without a grid the dialog is cancelled at once, so DoModal returns and the
                // assertion on its result fails instead of the test hanging.
                dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
                return;
            }
            gridShown = grid->isVisible();
            labelShown = dialog.GetDlgItem(CJobScheduleDlg::IDC_GRID_LABEL)->isVisible();
            if (grid->findItem(QStringLiteral("Region")) != nullptr) {
                // The old value is read before South overwrites it, showing that the task's own
                // parameter had reached the grid.
                region = grid->findItem(QStringLiteral("Region"))->value().toStdString();
                grid->findItem(QStringLiteral("Region"))->setValue(QStringLiteral("South"));
            }
            expiryRow = grid->findItem(QStringLiteral("_expirejob")) != nullptr;
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK) << "the grid stands in the placeholder's place";
        EXPECT_TRUE(gridShown);
        EXPECT_TRUE(labelShown);
        EXPECT_EQ(region, "North");
        EXPECT_FALSE(expiryRow) << "the expiry is its own control";
        // Fetched after OK and used while the dialog still exists, within this block.
        kestrel::iPropertyCollection* sent = dialog.GetRunParameters();
        ASSERT_NE(sent, nullptr);
        kestrel::WideString text;
        sent->find(u"Region")->getValue().getString(text);
        EXPECT_EQ(appframe::toQString(text).toStdString(), "South");
        // A parameter nobody touched must come back with its old value beside the edited one.
        sent->find(u"Rows")->getValue().getString(text);
        EXPECT_EQ(appframe::toQString(text).toStdString(), "12");
    }
    // Takes the shared factory away again, both for the dialog below and for tests that run later.
    scheduleparametergrid::SetFactory(nullptr);
    CJobScheduleDlg plain{kestrel::WideString(u"Demo"), 0};
    // Both start as true, so the checks below hold only if the dialog really opened and was asked.
    bool gridMade = true;
    bool labelShown = true;
    dialogtest::whenModal([&](QDialog&) {
        gridMade = plain.GetParameterGrid() != nullptr;
        labelShown = plain.GetDlgItem(CJobScheduleDlg::IDC_GRID_LABEL)->isVisible();
        // Cancel is enough here, since only what the open dialog shows is being tested.
        dialogtest::click(plain.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(plain.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_FALSE(gridMade);
    EXPECT_FALSE(labelShown) << "no grid, no label";
}

}  // namespace
