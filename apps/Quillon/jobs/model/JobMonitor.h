// CJobMonitor: one pass of the jobs pane's monitor over the server: the cheap check (job ids and
// the states of the rows shown) while nothing is new, the full job list when a job appeared or
// went, on the first pass, or when the pane's filter changed. Written for the monitor's worker;
// it reaches the rows only under the list's lock and tells the pane by posts: 1823 (rows changed)
// and 1826 (a full list waits for the fill, TakePending).
#pragma once

#include <functional>
#include <mutex>

#include "jobs/model/JobList.h"
#include "kestrel/Ptr.h"
#include "zqbaseclient/SchedulerTask.h"

class CQNServerConnection;

class CJobMonitor {
public:
    static constexpr int FillJobsReportMessage = 1826;
    // The request lists of the job-information calls.
    static kestrel::Array<kestrel::WideString> ShortRequest();
    static kestrel::Array<kestrel::WideString> StatusRequest();

    using StopRequested = std::function<bool()>;

    CJobMonitor(CJobList& list, CQNServerConnection* connection, CJobRecord::PostHook post);

    // One pass with the pane's filter (only this designer's jobs) and task setting. A server call
    // that fails ends the pass; the next pass starts afresh.
    void RunPass(bool filter, bool showTasks, const StopRequested& stop);
    // The last full list, handed over once; its scheduled tasks (when they are shown) with it.
    CJobList::JobInfos TakePending();
    CJobList::TaskEntries TakePendingTasks();
    // Both at once, and only while a full list waits: false when an earlier fill took it already
    // (two passes may post 1826 before the pane fills once; the second fill must not empty it).
    bool TakePendingFill(CJobList::JobInfos& jobs, CJobList::TaskEntries& tasks);

    // Releases on the server the oldest jobs beyond the limit (CJobList::GetJobsOverLimit) and
    // removes their rows. The rows released.
    CJobList::Rows ReleaseJobsOverLimit(std::int32_t maxJobs);

    // The steps of a pass, for the pane's own use.
    // With showTasks the user's tasks are fetched (fetched tells) and a task new or gone counts too.
    bool CheckForNewOrReleasedJobs(bool filter, bool showTasks, kestrel::Array<SchedulerTask>& tasks, bool& fetched);
    bool UpdateExistingJobs();
    void GetAllJobs(bool filter, const StopRequested& stop, CJobList::JobInfos& jobs);
    // The user's tasks, when the primary connection is logged on and its scheduler answered at the
    // log-on; false leaves the list alone.
    bool GetAllScheduledTasks(kestrel::Array<SchedulerTask>& tasks);
    // The task rows take their task's disabled reason (posting 1823); whether any changed.
    bool UpdateExistingTasks(kestrel::Array<SchedulerTask>& tasks, bool fetched);
    // The entries of the tasks that have a next run.
    void AppendAllScheduledTasks(kestrel::Array<SchedulerTask>& tasks, bool fetched, const StopRequested& stop,
                                 CJobList::TaskEntries& entries);

private:
    void MarkLostConnection();

    CJobList& m_list;
    kestrel::Ptr<CQNServerConnection> m_connection;
    CJobRecord::PostHook m_post;
    bool m_firstPass = true;
    bool m_lastFilter = false;
    bool m_lastShowTasks = false;
    std::mutex m_pendingLock;
    CJobList::JobInfos m_pending;
    CJobList::TaskEntries m_pendingTasks;
    bool m_hasPending = false;
};
