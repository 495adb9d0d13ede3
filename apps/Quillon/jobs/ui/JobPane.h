// CJobPane: the Jobs pane: a row for the job of each open protocol window and for the user's other
// jobs and tasks, with their states, and below a finished job its results, whose file links open on
// the desktop.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QStringList>

#include "appframe/OwnedWorker.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "jobs/model/JobList.h"
#include "jobs/model/JobMenuRules.h"
#include "jobs/ui/JobControl.h"
#include "zqbaseclient/SchedulerTask.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace appframe {
class CommandTable;
}
class CFlowStatusData;
class CJobMonitor;
namespace kestrel {
struct iComponentInfo;
}
class CJobRecord;
class CQNServerConnection;
class CWyvNetDoc;
namespace appframe {
class View;
}
class QTimer;
namespace grids {
class ReportRecord;
}

// Pane 35499. The rows are the job rows of the open top-level protocol windows (the pane's own
// "Not Started" row for a window that has not run), read again whenever a job's status changes
// (the runner's 1823) or a run ends: the
// protocol window's end of a run posts 1824 with its row, and the pane then asks the server for the
// job's results (its files and values) and lists them under the row. A click on a file's link opens
// it. The rows a post names are looked up among the open windows' rows before they are read, as a
// window may have closed since. UI thread.
//
// Beside them the pane lists the user's other jobs on the primary server, kept by the job monitor:
// a worker that makes a pass every 5 s (CJobMonitor) and tells the pane by posts; a timer starts
// it again should it end. A job that an open window runs is listed once, as that window's row.
class CJobPane : public iWyvNetCaptionPane {
    Q_OBJECT

public:
    // The report's child id.
    static constexpr int ReportId = 32809;
    enum Column {
        IconColumn = CJobControl::IconColumn,
        NameColumn = CJobControl::NameColumn,
        ClientTypeColumn = CJobControl::ClientTypeColumn,
        StatusColumn = CJobControl::StatusColumn,
        StartColumn = CJobControl::StartColumn,
        ExpiresColumn = CJobControl::ExpiresColumn,
        SharedColumn = CJobControl::SharedColumn
    };

    // 1824: the job of the row has come to its end; its results are fetched.
    struct UpdateJobResults {
        CJobRecord* record = nullptr;
    };

    // A post of the monitor or of a server row: 1823, 1824 (with the row), 1825 or 1826.
    struct MonitorPost {
        int message = 0;
        CJobRecord* record = nullptr;
    };
    static constexpr int MonitorPeriodMs = 5000;

    explicit CJobPane(kestrel::WideString helpTopic);
    ~CJobPane() override;

    void OnInitialUpdate() override;
    // The rows again from the open protocol windows.
    void Populate();
    // The job's information from the row's server (its results with it); a row of no open window,
    // a job without an id or a server that is not reached changes nothing but the rows' texts.
    void OnUpdateJobResults(CJobRecord* record);
    // Opens a result link's address on the desktop (LinkTarget).
    static void ShellExec(const kestrel::WideString& text);

    // The monitor: started once the pane is made (and again by the timer should it end); a wake
    // makes it pass at once; a stop ends and joins it.
    void CreateMonitorThread();
    void TriggerWorkerThreads();
    void StopWorkerThreads();
    // A new primary server or user: the monitor ends, the rows go, the monitor starts on the primary.
    void Reset();
    // "Show All Jobs": every client's jobs, not only this designer's; the monitor passes at once and,
    // as the filter changed, fetches the whole list.
    void SetShowAllJobs(bool all);
    bool IsShowingAllJobs() const;
    // "Show Scheduled Tasks": only for a user who may schedule jobs.
    void SetShowScheduledTasks(bool show);
    bool IsShowingScheduledTasks() const;
    // Both choices and the report's state (its sort, column widths, order and visibility, as bytes)
    // in "JobsWindow_ReportControl" ("Filter", "ShowScheduledTasks", "State"), read when the pane is
    // made and written when it goes.
    void LoadReportState();
    void SaveReportState() const;
    // No row selected (a page's window came to the front).
    void ClearJobSelection();

    // The rows of the open protocol windows. A window is listed from its making, as "Not Started"
    // until it runs (CreateJob, as its document is made; the windows open before the pane are listed
    // when it is made), until it closes (RemoveJob); its row is its document's job row. A window's
    // job, once closed, stays listed as the server lists it. While the pane opens a job as a window
    // no row is added for that window: it takes the job's row.
    void CreateJob(const appframe::View* view, const kestrel::WideString& name);
    // The row of the window of the view (a top-level protocol's), or of the job id (A-Z folded);
    // null when there is none.
    CJobRecord* FindRecord(const appframe::View* view) const;
    CJobRecord* FindRecord(const kestrel::WideString& jobId) const;
    // Whether the row's job has started (launched: an id, or state 0 or more).
    static bool HasJobRun(const CJobRecord* record);
    // The row of the record becomes the current (selected) one; nothing for null or no such row.
    void SelectRow(const CJobRecord* record);
    // The row of the view's window is selected (a subprotocol's window stands for its top-level
    // protocol's): a window came to the front.
    void SelectJob(const appframe::View* view);
    // The window's job leaves the window (its protocol, renamed after a run, is a new job): the job
    // stays listed as one no window shows, under its old name, with its state and results; the
    // window's own row is then the caller's to forget (CJobRecord::Reset) and to list anew
    // (CreateJob). Nothing when the window's job has not run.
    void DetachJob(const appframe::View* view);
    // The window's new title: its row takes it as the job's name.
    void RenameJob(const appframe::View* view, const kestrel::WideString& shown);
    // The window of the view closes: its row goes.
    void RemoveJob(const appframe::View* view);
    // The main window's Jobs pane, when it has been made.
    static CJobPane* Find();
    // The item of the row menu named text on the first top-level row named name whose menu has it
    // (else, without such a row, on the first result row showing name) chosen, as a right click and
    // a choice do (the command runs once the caller has returned). False when there is no such row
    // or the item is missing or greyed.
    bool ChooseRowMenuItem(const QString& name, const QString& text);
    // A click on the last row of a job or a window of that name, as a user's click on it: false
    // without such a row.
    bool ClickRow(const QString& name);
    // Delete (33593, also the Delete key): a running job is refused; otherwise, once the user
    // agrees, its window (if any) closes and the job is released on the server.
    void OnJobRemove(CJobRecord* record);
    // "Delete Jobs Not Open in Workspace" (33706): every ended job that no window shows is released on
    // the server and its row goes, without a question; running jobs, open protocols and tasks stay.
    void OnJobRemoveAllNonOpen();
    // Share and Set Expiration (33594): the share dialog, then the server takes the expiry and the
    // sharing.
    void OnJobShare(CJobRecord* record);
    // A scheduled task's row (menu 661), each with the task as the scheduler lists it now (nothing
    // when it no longer does; Delete needs only the id): Edit... (33588) the schedule dialog filled
    // from the task, sent back on OK; Enable or Disable Task (33589); Delete (33590) once the user
    // agrees. Errors are shown.
    void OnScheduledTaskEdit(CJobRecord* record);
    void OnScheduledTaskEnable(CJobRecord* record);
    void OnScheduledTaskDelete(CJobRecord* record);

    // How a job's protocol becomes a window (the frame's, set when it makes the pane): the protocol
    // read from the job, the window's title; null when no window was made.
    using DocumentOpener = std::function<CWyvNetDoc*(kestrel::iComponentInfo* protocol, const kestrel::WideString& title)>;
    void SetDocumentOpener(DocumentOpener opener) { m_opener = std::move(opener); }
    // A click on a job's row: its window comes to the front, or the job is opened.
    bool LoadSelectedJob(CJobRecord* record);
    // The job's protocol (and its parameters, read with the job id as their secret) from the server
    // in a new window that follows the job: its state, results and, while it runs, its polling. A
    // job that cannot be read is offered for removal unless quiet. Null for a task's row or when no
    // window was made.
    CWyvNetDoc* OpenJob(CJobRecord* record, bool quiet);

    // Posts one of the pane's messages to itself (handled as the monitor's posts are): 1825 re-marks
    // the jobs beyond the user's limit, as the application asks once the options changed it.
    void PostToPane(int message, CJobRecord* record = nullptr);

    // The rows of the server's jobs, as the monitor keeps them.
    CJobList& GetServerJobs() { return m_serverJobs; }

    CJobControl* GetReport() const { return m_report; }
    // A line per row as shown: a job's cells joined by "|", and under it "  link: " or "  value: "
    // and the cells of each result row (CJobControl::Lines).
    QStringList Lines() const;

private:
    // The report's row of the record, null when it shows none.
    CJobReportRecord* rowOf(const CJobRecord* record) const;
    struct Job {
        CWyvNetDoc* doc = nullptr;
        CJobRecord* record = nullptr;
    };
    std::vector<Job> OpenJobs() const;
    // The protocol documents open now, subprotocols' included.
    std::vector<CWyvNetDoc*> OpenDocuments() const;
    CWyvNetDoc* DocumentOfView(const appframe::View* view) const;
    // Every top-level protocol window open now is listed.
    void ListOpenDocuments();
    void OnRecordClicked(grids::ReportRecord* row);
    void OnHyperlinkClicked(grids::ReportRecord* row);
    // A double click: a finished job shows its results below it (asked of the server again when
    // it has none yet); a result file opens as its link does.
    void OnRecordDoubleClicked(grids::ReportRecord* row);
    void OnMonitorPost(const MonitorPost& post);
    void ShowRowMenu(const QPoint& at);
    void ShowHeaderMenu(const QPoint& at);
    void RunRowCommand(CJobRecord* record, int command);
    // A result row's command (menu 671) on what the row showed when it was chosen.
    struct ResultChoice {
        QString address;  // a file's address; empty for a value
        QString raw;
        QString text;
    };
    static ResultChoice ResultChoiceOf(const CJobReportRecord& row);
    static std::vector<jobmenu::Item> ResultMenuItems(const ResultChoice& result);
    void RunResultCommand(const ResultChoice& result, int command);
    // The row and result menus' commands in the pane's command table; they act on the row or the
    // result the menu was opened on.
    void InstallMenuCommands();
    bool ChooseResultMenuItem(const QString& name, const QString& text);
    // The items of the row's menu: a task's or a job's.
    std::vector<jobmenu::Item> RowMenuItems(const CJobReportRecord& row, const CJobRecord& record) const;
    // The row's task as the scheduler lists it; false when not logged on or no longer listed.
    bool FetchTask(const CJobRecord& record, SchedulerTask& task) const;
    // The record of a top-level row, when it still is one of the pane's.
    CJobRecord* RecordOf(const grids::ReportRecord* row) const;
    bool IsKnownRecord(const CJobRecord* record) const;
    CWyvNetDoc* DocumentOf(const CJobRecord* record) const;
    CQNServerConnection* ConnectionOf(const CJobRecord* record) const;
    void FillReport();
    // How a server job's row tells the pane of its changes: posted to the pane's thread.
    CJobRecord::PostHook PostToPaneHook() const;
    void MarkJobsOverLimit();
    // The columns again when the server's restriction of job folders (the share column) changed.
    void UpdateColumns();
    void AddRow(const QString& name, CJobRecord& record, bool italic, bool open);
    // A job opened that no longer runs: its console's output to the console pane, when there is one.
    void ShowJobConsole(CFlowStatusData& statusData, const kestrel::WideString& jobId, int status);
    void MonitorRunningApps(std::stop_token stop);

    DocumentOpener m_opener;
    // The windows listed (CreateJob), and the documents that close (RemoveJob), whose
    // rows go at once though the document itself goes a little later; both forget what is gone.
    // A window that has not run has no job row of its own yet: the pane keeps one for it.
    struct Listed {
        const appframe::View* view = nullptr;
        std::unique_ptr<CJobRecord> notRun;
    };
    std::vector<Listed> m_listed;
    std::vector<const CWyvNetDoc*> m_closing;
    // Off while the pane opens a job as a window.
    bool m_acceptNewJobs = true;
    CJobControl* m_report = nullptr;
    // The jobs whose results the user folded away: still folded when the rows are made again.
    std::vector<const CJobRecord*> m_collapsed;
    bool m_initialized = false;
    CJobList m_serverJobs;
    kestrel::Ptr<CQNServerConnection> m_connection;
    appframe::CommandTable* m_menuCommands = nullptr;
    // What the menu whose command runs was opened on.
    CJobRecord* m_menuRecord = nullptr;
    ResultChoice m_menuResult;
    // Whether that server restricts job folders (the report's "Shared with" column).
    bool m_jobFoldersRestricted = false;
    std::unique_ptr<CJobMonitor> m_monitor;
    QTimer* m_restartTimer = nullptr;
    std::mutex m_wakeLock;
    std::condition_variable_any m_wake;
    bool m_pollNow = false;
    bool m_filter = true;
    bool m_showTasks = false;
    // Last: stopped and joined before anything it uses goes.
    appframe::OwnedWorker m_worker;
};
