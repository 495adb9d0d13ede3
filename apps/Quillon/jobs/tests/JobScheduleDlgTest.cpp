// The schedule dialog: the cron entry of what the user picks, the expiry as a number and unit, and
// the choices that keep it open with their reasons.
#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/controls/ui/CheckComboBox.h"
#include "grids/ui/ProtocolLinkPropertyGrid.h"
#include "grids/ui/ScheduleLinkGrid.h"
#include "jobs/ui/JobScheduleDlg.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

template <class W>
W* Item(CJobScheduleDlg& dialog, int id) {
    return qobject_cast<W*>(dialog.GetDlgItem(id));
}

class JobScheduleDlgTest : public testing::Test {
protected:
    JobScheduleDlgTest() {
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            messages.push_back(box.text().toStdString());
            box.accept();
        });
        EXPECT_TRUE(dialog.Create());
    }
    ~JobScheduleDlgTest() override { appframe::MessageBox::setAnswerer(previous); }

    void pick(int frequencyId, QTime time) {
        Item<QRadioButton>(dialog, frequencyId)->setChecked(true);
        Item<QTimeEdit>(dialog, CJobScheduleDlg::IDC_TIME)->setTime(time);
    }
    void check(int comboId, std::initializer_list<int> entries) {
        for (int entry : entries) {
            Item<CCheckComboBox>(dialog, comboId)->SetCheck(entry, true);
        }
    }

    appframe::MessageBox::Answerer previous;
    std::vector<std::string> messages;
    CJobScheduleDlg dialog{kestrel::WideString(u"Demo"), 0};
};

TEST_F(JobScheduleDlgTest, WhatIsPickedBecomesTheCronEntry) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Schedule Job");
    EXPECT_TRUE(Item<QRadioButton>(dialog, CJobScheduleDlg::IDC_ONE_TIME)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(dialog, CJobScheduleDlg::IDC_AMOUNT)->text().toStdString(), "1");
    EXPECT_EQ(Item<QComboBox>(dialog, CJobScheduleDlg::IDC_UNIT)->currentText().toStdString(), "Days");

    pick(CJobScheduleDlg::IDC_DAILY, QTime(8, 30, 0));
    EXPECT_FALSE(Item<QDateEdit>(dialog, CJobScheduleDlg::IDC_DATE)->isVisible()) << "a date only for one time";
    for (int label : {CJobScheduleDlg::IDC_MONTHS_LABEL, CJobScheduleDlg::IDC_DAYS_OF_MONTH_LABEL,
                      CJobScheduleDlg::IDC_DAYS_OF_WEEK_LABEL}) {
        EXPECT_FALSE(dialog.GetDlgItem(label)->isVisible()) << "a label goes with its picker: " << label;
    }
    ASSERT_TRUE(dialog.ProcessDialogData());
    EXPECT_EQ(appframe::toQString(dialog.GetCronEntry()).toStdString(), "0 30 8 * * ? *");

    pick(CJobScheduleDlg::IDC_WEEKLY, QTime(8, 30, 0));
    EXPECT_TRUE(Item<CCheckComboBox>(dialog, CJobScheduleDlg::IDC_DAYS_OF_WEEK)->isVisible());
    EXPECT_TRUE(dialog.GetDlgItem(CJobScheduleDlg::IDC_DAYS_OF_WEEK_LABEL)->isVisible());
    EXPECT_FALSE(dialog.GetDlgItem(CJobScheduleDlg::IDC_MONTHS_LABEL)->isVisible());
    check(CJobScheduleDlg::IDC_DAYS_OF_WEEK, {2, 3, 4, 6});  // Monday to Wednesday, Friday
    ASSERT_TRUE(dialog.ProcessDialogData());
    EXPECT_EQ(appframe::toQString(dialog.GetCronEntry()).toStdString(), "0 30 8 ? * 2-4,6 *");

    pick(CJobScheduleDlg::IDC_MONTHLY, QTime(6, 0, 0));
    check(CJobScheduleDlg::IDC_DAYS_OF_MONTH, {1, 15});
    check(CJobScheduleDlg::IDC_MONTHS, {1, 7});
    ASSERT_TRUE(dialog.ProcessDialogData());
    EXPECT_EQ(appframe::toQString(dialog.GetCronEntry()).toStdString(), "0 0 6 1,15 1,7 ? *");
    EXPECT_EQ(dialog.GetExpirySeconds() / 3600, 24) << "a day, give or take a change of clock";
    EXPECT_TRUE(messages.empty());
}

TEST_F(JobScheduleDlgTest, ChoicesThatCannotBeScheduledKeepTheDialogOpen) {
    const struct {
        int frequency;
        int daysAhead;
        const char* expiry;
        const char* message;
    } cases[] = {
        {CJobScheduleDlg::IDC_ONE_TIME, -1, "1", "For one time tasks, you must select a time and date in the future."},
        {CJobScheduleDlg::IDC_WEEKLY, 1, "1", "You must select at least one day of the week for weekly tasks."},
        {CJobScheduleDlg::IDC_MONTHLY, 1, "1", "You must select at least one month and day for monthly tasks."},
        {CJobScheduleDlg::IDC_DAILY, 1, "1.5", "You must enter a valid integer for the expiration."},
    };
    for (const auto& c : cases) {
        messages.clear();
        Item<QRadioButton>(dialog, c.frequency)->setChecked(true);
        Item<QDateEdit>(dialog, CJobScheduleDlg::IDC_DATE)->setDate(QDate::currentDate().addDays(c.daysAhead));
        Item<QLineEdit>(dialog, CJobScheduleDlg::IDC_AMOUNT)->setText(QString::fromUtf8(c.expiry));
        dialog.OnOK();
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
    Item<QLineEdit>(dialog, CJobScheduleDlg::IDC_AMOUNT)->setText(QStringLiteral("2"));
    Item<QCheckBox>(dialog, CJobScheduleDlg::IDC_EXPIRE)->setChecked(false);
    EXPECT_FALSE(Item<QLineEdit>(dialog, CJobScheduleDlg::IDC_AMOUNT)->isEnabled());
    messages.clear();
    dialog.OnOK();
    EXPECT_FALSE(dialog.isVisible()) << "a daily task at a whole hour: scheduled";
    EXPECT_TRUE(messages.empty());
}

// An edited task's run parameters show in the grid the program installs; OK gives back what was typed.
TEST(JobScheduleDlgGrid, TheTasksParametersAreEditedInTheGrid) {
    scheduleparametergrid::SetFactory(&CScheduleLinkGrid::Make);
    SchedulerTask task;
    task.getName() = u"t";
    task.getProtocol() = u"/Protocols/P";
    task.getTriggerSpec() = u"0 30 8 * * ? *";
    task.setTriggerType(SchedulerTask::TriggerCron);
    task.setTaskType(SchedulerTask::TaskProtocol);
    kestrel::Ptr<kestrel::iPropertyCollection> runtime(CPropertyCollection::newInstance());
    runtime->define(u"_expirejob", u"3600", 0);
    runtime->define(u"Region", u"North", 0);
    runtime->define(u"Rows", u"12", 0);
    task.setRuntimeProperties(runtime.get());
    {
        CJobScheduleDlg dialog{kestrel::WideString(u"Demo"), 0};
        ASSERT_TRUE(dialog.SetCronEntry(task));
        ASSERT_TRUE(dialog.Create());
        auto* grid = qobject_cast<CProtocolLinkPropertyGrid*>(dialog.GetDlgItem(CJobScheduleDlg::IDC_GRID));
        ASSERT_NE(grid, nullptr) << "the grid stands in the placeholder's place";
        EXPECT_TRUE(grid->isVisible());
        EXPECT_TRUE(dialog.GetDlgItem(CJobScheduleDlg::IDC_GRID_LABEL)->isVisible());
        ASSERT_NE(grid->findItem(QStringLiteral("Region")), nullptr);
        EXPECT_EQ(grid->findItem(QStringLiteral("Region"))->value().toStdString(), "North");
        EXPECT_EQ(grid->findItem(QStringLiteral("_expirejob")), nullptr) << "the expiry is its own control";
        grid->findItem(QStringLiteral("Region"))->setValue(QStringLiteral("South"));
        dialog.OnOK();
        ASSERT_FALSE(dialog.isVisible());
        kestrel::iPropertyCollection* sent = dialog.GetRunParameters();
        ASSERT_NE(sent, nullptr);
        kestrel::WideString text;
        sent->find(u"Region")->getValue().getString(text);
        EXPECT_EQ(appframe::toQString(text).toStdString(), "South");
        sent->find(u"Rows")->getValue().getString(text);
        EXPECT_EQ(appframe::toQString(text).toStdString(), "12");
    }
    scheduleparametergrid::SetFactory(nullptr);
    CJobScheduleDlg plain{kestrel::WideString(u"Demo"), 0};
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(plain.GetParameterGrid(), nullptr);
    EXPECT_FALSE(plain.GetDlgItem(CJobScheduleDlg::IDC_GRID_LABEL)->isVisible()) << "no grid, no label";
}

}  // namespace
