// CProgressReportDlg and iProgressStatus: a bar that moves while a worker works, closing when it ends.
#pragma once

#include <QtWidgets/QDialog>

#include "connection/model/ThreadTask.h"
#include "kestrel/BaseString.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Implemented by the worker's owner; it guards the status with its own lock, as the worker sets it
// and the dialog reads it on the UI thread.
class iProgressStatus {
public:
    virtual ~iProgressStatus() = default;
    virtual void SetStatus(int status) = 0;
    virtual int GetStatus() = 0;
    virtual int PollStatus() { return GetStatus(); }
};

// The dialog's view of a thread task: Cancel's status 5 goes to the task like any other.
class CThreadTaskProgress : public iProgressStatus {
public:
    explicit CThreadTaskProgress(ThreadTask& task) : m_task(task) {}
    void SetStatus(int status) override { m_task.SetProgressStatus(status); }
    int GetStatus() override { return m_task.GetProgressStatus(); }
    int PollStatus() override { return m_task.GetUpdatedProgressStatus(); }

private:
    ThreadTask& m_task;
};

// Polls the status on a timer (interval, default 100 ms) and moves the bar (0 to range, default 5):
// waiting keeps it at 0, working steps it once a tick, finished and failed fill it (failed on red)
// and end the dialog with IDOK after a short pause in which the last state is seen. Cancel sets
// status 5 and ends with IDCANCEL. A plain dialog, not the designer's base dialog.
class CProgressReportDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    static constexpr int IDC_LABEL = 1910;
    static constexpr int IDC_BAR = 1911;

    CProgressReportDlg(iProgressStatus* status, bool allowCancel, int range, int interval,
                       const kestrel::WideString& title, const kestrel::WideString& label, QWidget* parent = nullptr);

    int DoModal();
    int GetRange() const { return m_range; }
    int GetInterval() const { return m_interval; }
    QProgressBar* GetBar() const { return m_bar; }
    bool IsBarRed() const { return m_red; }

    void OnTimer();
    void OnCancel();

protected:
    void reject() override { OnCancel(); }

private:
    void finish();

    bool m_allowCancel;
    iProgressStatus* m_status;
    int m_range;
    int m_interval;
    bool m_red = false;
    bool m_finishing = false;
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QTimer* m_timer;
};
