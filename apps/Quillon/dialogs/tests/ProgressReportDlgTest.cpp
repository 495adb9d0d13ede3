// Tests of the progress dialog with a worker that sets the status.
#include <atomic>
#include <mutex>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/ProgressReportDlg.h"

namespace {

// The status under its own lock, as a worker's owner keeps it.
class LockedStatus : public iProgressStatus {
public:
    // The worker writes while the dialog reads on another thread, so both sides take the lock.
    void SetStatus(int status) override {
        std::lock_guard lock(m_mutex);
        m_status = status;
    }
    int GetStatus() override {
        std::lock_guard lock(m_mutex);
        return m_status;
    }
    // Counts the dialog's own polls apart from a test's GetStatus, which lets a worker wait until
    // the dialog has looked a given number of times.
    int PollStatus() override {
        ++polls;
        return GetStatus();
    }
    std::atomic<int> polls{0};

private:
    std::mutex m_mutex;
    // 1 is the waiting status, at which the bar stays at zero.
    int m_status = 1;
};

}  // namespace

TEST(ProgressReportDlg, RangeAndIntervalBelowOneTakeTheirDefaults) {
    LockedStatus status;
    // Range 0 and interval -1 are both below one, and the empty title is replaced as well.
    CProgressReportDlg dialog(&status, true, 0, -1, kestrel::WideString(u""), kestrel::WideString(u""));
    EXPECT_EQ(dialog.GetRange(), 5);
    EXPECT_EQ(dialog.GetInterval(), 100);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Process"));
}

TEST(ProgressReportDlg, WaitingKeepsTheBarAtZeroAndWorkingStepsItOncePerTick) {
    LockedStatus status;
    CProgressReportDlg dialog(&status, true, 10, 100, kestrel::WideString(u"Validating"), kestrel::WideString(u""));
    for (int tick = 0; tick < 3; ++tick) {
        // Called directly, so the number of ticks is exact and no real timer is involved.
        dialog.OnTimer();
        EXPECT_EQ(dialog.GetBar()->value(), 0);
    }
    status.SetStatus(2);
    for (int tick = 1; tick <= 3; ++tick) {
        dialog.OnTimer();
        EXPECT_EQ(dialog.GetBar()->value(), tick);
    }
}

TEST(ProgressReportDlg, AnEndReportedByTheWorkerClosesWithOk) {
    // Both ends close with OK and fill the bar; only 4 also turns it red.
    for (const int end : {3, 4}) {
        SCOPED_TRACE(end);
        LockedStatus status;
        CProgressReportDlg dialog(&status, true, 10, 5, kestrel::WideString(u""), kestrel::WideString(u"Working:"));
        std::thread worker([&] {
            // Three polls see the waiting status and at least three more see the working one
            // before the end is set, so the dialog passes through all stages without fixed sleeps.
            while (status.polls.load() < 3) {
                std::this_thread::yield();
            }
            status.SetStatus(2);
            while (status.polls.load() < 6) {
                std::this_thread::yield();
            }
            status.SetStatus(end);
        });
        const int result = dialog.DoModal();
        // The worker uses status by reference and must end before the loop body does; destroying a
        // thread not yet joined would end the program.
        worker.join();
        EXPECT_EQ(result, CProgressReportDlg::IDOK);
        // The whole bar, also for a range other than 5.
        EXPECT_EQ(dialog.GetBar()->value(), 10);
        EXPECT_EQ(dialog.IsBarRed(), end == 4);
    }
}

TEST(ProgressReportDlg, CancelTellsTheWorkerAndClosesWithCancel) {
    LockedStatus status;
    status.SetStatus(2);
    CProgressReportDlg dialog(&status, true, 5, 20, kestrel::WideString(u""), kestrel::WideString(u""));
    dialogtest::whenModal([&](QDialog&) {
        dialogtest::saveShot(dialog, "progress");
        QTest::mouseClick(FindDialogItem(&dialog, CProgressReportDlg::IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), CProgressReportDlg::IDCANCEL);
    // Only the dialog can have written this 5, since the test last set 2.
    EXPECT_EQ(status.GetStatus(), 5);

    // The second argument decides whether Cancel can be used; false leaves it disabled.
    CProgressReportDlg locked(&status, false, 5, 20, kestrel::WideString(u""), kestrel::WideString(u""));
    EXPECT_FALSE(FindDialogItem(&locked, CProgressReportDlg::IDCANCEL)->isEnabled());
}
