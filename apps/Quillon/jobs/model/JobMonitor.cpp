// CJobMonitor: one pass of the jobs pane's monitor.
#include "jobs/model/JobMonitor.h"

#include <unordered_set>
#include <utility>

#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SoapExceptions.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/SchedulerServiceClient.h"
#include "zqcore/Regex.h"

namespace {

constexpr int kJobIdsFlags = 260;
constexpr int kJobDetailsFlags = 768;

const char16_t* ClientTypeFor(bool filter) { return filter ? VLT_QNClient : nullptr; }

using IdSet = std::unordered_set<std::u16string>;

bool Contains(const IdSet& ids, const kestrel::WideString& id) { return ids.count(CJobList::FoldedId(id.c_str())) > 0; }

kestrel::Array<kestrel::WideString> Names(std::initializer_list<const char16_t*> names) {
    kestrel::Array<kestrel::WideString> out;
    for (const char16_t* name : names) {
        out.add(kestrel::WideString(name));
    }
    return out;
}

}  // namespace

kestrel::Array<kestrel::WideString> CJobMonitor::ShortRequest() { return Names({VLT_JobInfo, VLT_JobResults, VLT_JobAccess}); }

kestrel::Array<kestrel::WideString> CJobMonitor::StatusRequest() { return Names({VLT_JobStatus, VLT_JobAccess}); }

CJobMonitor::CJobMonitor(CJobList& list, CQNServerConnection* connection, CJobRecord::PostHook post)
    : m_list(list), m_connection(connection), m_post(std::move(post)) {}

void CJobMonitor::RunPass(bool filter, bool showTasks, const StopRequested& stop) {
    kestrel::guardedCatch(u"CJobMonitor", u"RunPass", [&] {
        bool full = m_firstPass || filter != m_lastFilter || showTasks != m_lastShowTasks;
        if (m_firstPass) {
            m_connection->InitializeClientTypeMap();
            m_firstPass = false;
        }
        kestrel::Array<SchedulerTask> tasks;
        bool tasksFetched = false;
        if (!full) {
            // Only this designer's jobs without tasks: the rows shown are followed, no new ones looked for.
            if ((!filter || showTasks) && CheckForNewOrReleasedJobs(filter, showTasks, tasks, tasksFetched)) {
                full = true;
            } else {
                if (showTasks) {
                    UpdateExistingTasks(tasks, tasksFetched);
                }
                if (UpdateExistingJobs() && m_post) {
                    m_post(CJobRecord::RefreshJobWindowMessage, nullptr);
                }
            }
        }
        if (full) {
            CJobList::JobInfos jobs;
            GetAllJobs(filter, stop, jobs);
            CJobList::TaskEntries entries;
            if (showTasks) {
                AppendAllScheduledTasks(tasks, tasksFetched, stop, entries);
            }
            {
                std::lock_guard<std::mutex> hold(m_pendingLock);
                m_pending = std::move(jobs);
                m_pendingTasks = std::move(entries);
                m_hasPending = true;
            }
            if (m_post) {
                m_post(FillJobsReportMessage, nullptr);
            }
        }
        m_lastFilter = filter;
        m_lastShowTasks = showTasks;
    });
}

CJobList::JobInfos CJobMonitor::TakePending() {
    std::lock_guard<std::mutex> hold(m_pendingLock);
    m_hasPending = false;
    CJobList::JobInfos taken = std::move(m_pending);
    m_pending = CJobList::JobInfos();
    return taken;
}

bool CJobMonitor::TakePendingFill(CJobList::JobInfos& jobs, CJobList::TaskEntries& tasks) {
    std::lock_guard<std::mutex> hold(m_pendingLock);
    if (!m_hasPending) {
        return false;
    }
    m_hasPending = false;
    jobs = std::move(m_pending);
    m_pending = CJobList::JobInfos();
    tasks = std::move(m_pendingTasks);
    m_pendingTasks.clear();
    return true;
}

CJobList::TaskEntries CJobMonitor::TakePendingTasks() {
    std::lock_guard<std::mutex> hold(m_pendingLock);
    CJobList::TaskEntries taken = std::move(m_pendingTasks);
    m_pendingTasks.clear();
    return taken;
}

bool CJobMonitor::CheckForNewOrReleasedJobs(bool filter, bool showTasks, kestrel::Array<SchedulerTask>& tasks,
                                            bool& fetched) {
    kestrel::Array<kestrel::WideString> ids;
    kestrel::Array<kestrel::WideString> hosts;
    {
        RemoteLocatorHolder locator(m_connection.get());
        if (!locator->soapServerIsConnected()) {
            return false;
        }
        locator->GetAllJobs(ids, ClientTypeFor(filter), kJobIdsFlags, hosts);
    }
    const std::vector<kestrel::WideString> existingIds = m_list.GetExistingJobs();
    IdSet existing;
    for (const kestrel::WideString& id : existingIds) {
        existing.insert(CJobList::FoldedId(id.c_str()));
    }
    IdSet seen;
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        if (!Contains(existing, ids[i])) {
            return true;
        }
        seen.insert(CJobList::FoldedId(ids[i].c_str()));
    }
    // Tasks only count while they are shown: a hidden task would be new at every pass.
    if (showTasks) {
        fetched = GetAllScheduledTasks(tasks);
        bool newTask = false;
        kestrel::guardedCatch(u"CJobMonitor", u"CheckForNewOrReleasedJobs_ScheduledTasks", [&] {
            zqRegex pattern;
            const int offset = m_connection->GetServerTimeZoneDifference();
            for (std::uint32_t i = 0; i < tasks.getSize() && !newTask; ++i) {
                jobtasks::TaskEntry entry;
                if (!jobtasks::SetScheduledTaskInfo(tasks[i], offset, &pattern, entry)) {
                    continue;
                }
                if (!Contains(existing, entry.id)) {
                    newTask = true;
                }
                seen.insert(CJobList::FoldedId(entry.id.c_str()));
            }
        });
        if (newTask) {
            return true;
        }
    }
    for (const kestrel::WideString& id : existingIds) {
        if (!Contains(seen, id)) {
            return true;
        }
    }
    return false;
}

bool CJobMonitor::UpdateExistingJobs() {
    bool changed = false;
    try {
        RemoteRunnerHolder holder(m_connection.get());
        CRunnerSoap& runner = holder.runner();
        kestrel::Array<kestrel::WideString> ids;
        kestrel::WideString endpoint;
        for (const CJobList::Row& row : m_list.GetRows()) {
            if (row->GetStatus() == -1 || row->GetJobId().isEmpty()) {
                continue;
            }
            ids.add(row->GetJobId());
            if (endpoint.isEmpty()) {
                endpoint = row->GetEndpoint();
            }
        }
        if (ids.getSize() == 0 || endpoint.isEmpty()) {
            return false;
        }
        runner.SetEndpoint(endpoint.c_str());
        if (!runner.soapServerIsConnected()) {
            MarkLostConnection();
            return true;
        }
        kestrel::Array<CSoapBase::JOBINFO> infos;
        if (!runner.GetJobInfoEx(ids, StatusRequest(), infos)) {
            return false;
        }
        std::lock_guard<std::recursive_mutex> hold(m_list.Lock());
        const std::unordered_map<std::u16string, CJobList::Row> rows = m_list.IndexById();
        for (std::uint32_t i = 0; i < infos.getSize(); ++i) {
            const CSoapBase::JOBINFO& info = infos[i];
            const auto found = info.jobID.isEmpty() ? rows.end() : rows.find(CJobList::FoldedId(info.jobID.c_str()));
            if (found == rows.end()) {
                continue;
            }
            const CJobList::Row& row = found->second;
            // A row with an open protocol keeps the state its own run reports.
            if (row->GetWindow() == 0 && row->GetStatus() != info.status) {
                row->SetStatus(info.status, true);
                changed = true;
            }
            if (row->GetDetails().expiresTime != info.expiresTime) {
                row->SetExpiry(info.expiresTime);
                changed = true;
            }
            const CJobRecord::Details details = row->GetDetails();
            if (!CJobRecord::CompareArrays(details.shareUsers, info.sharedUsers) ||
                !CJobRecord::CompareArrays(details.shareGroups, info.sharedFiles)) {
                row->SetSharing(info.sharedUsers, info.sharedFiles);
                changed = true;
            }
        }
    } catch (const SoapServerNotConnectedException&) {
        MarkLostConnection();
        changed = true;
    }
    return changed;
}

void CJobMonitor::MarkLostConnection() {
    std::lock_guard<std::recursive_mutex> hold(m_list.Lock());
    for (const CJobList::Row& row : m_list.GetRows()) {
        const std::int32_t status = row->GetStatus();
        if (status != 13 && status != -1 && !CJobRecord::IsDone(status)) {
            row->SetStatus(13, true);
        }
    }
}

void CJobMonitor::GetAllJobs(bool filter, const StopRequested& stop, CJobList::JobInfos& jobs) {
    jobs = CJobList::JobInfos();
    kestrel::Array<kestrel::WideString> ids;
    kestrel::Array<kestrel::WideString> hosts;
    {
        RemoteLocatorHolder locator(m_connection.get());
        if (locator->IsMethodSupported(u"GetAllJobsWithDetails", locator->GetEndpoint(CSoapBase::EndpointOnly))) {
            locator->GetAllJobDetails(ClientTypeFor(filter), kJobDetailsFlags, jobs);
        } else {
            locator->GetAllJobs(ids, ClientTypeFor(filter), kJobIdsFlags, hosts);
        }
    }
    kestrel::WideString runnerEndpoint;
    m_connection->GetEndpoint(VLT_RUNNERENDPOINT, runnerEndpoint);
    // The details list names no runner: its jobs are followed at the connection's own.
    for (std::uint32_t i = 0; i < jobs.getSize(); ++i) {
        if (jobs[i].runnerEndpoint.isEmpty()) {
            jobs[i].runnerEndpoint = runnerEndpoint;
        }
    }
    const kestrel::Array<kestrel::WideString> request = ShortRequest();
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        if (stop && stop()) {
            break;
        }
        kestrel::guardedCatch(u"CJobMonitor", u"GetJobDetails_GetJobInfoEx", [&] {
            const bool ownHost = !hosts[i].isEmpty() && m_connection->IsInCluster();
            const kestrel::WideString endpoint = ownHost ? hosts[i] : runnerEndpoint;
            RemoteRunnerHolder holder(m_connection.get());
            holder.runner().SetEndpoint(endpoint.c_str());
            CSoapBase::JOBINFO info;
            if (holder.runner().GetJobInfoEx(ids[i].c_str(), request, info) && !info.protocolName.isEmpty() &&
                !info.jobID.isEmpty()) {
                info.runnerEndpoint = endpoint;
                jobs.add(info);
            }
        });
    }
}

bool CJobMonitor::GetAllScheduledTasks(kestrel::Array<SchedulerTask>& tasks) {
    if (m_connection->GetState() != 2 || !m_connection->HasScheduledTasks()) {
        return false;
    }
    kestrel::WideString session;
    m_connection->GetSessionID(session);
    CSchedulerServiceClient scheduler(session.c_str(), m_connection->GetRootAddress().c_str(),
                                      m_connection->GetUserName().c_str());
    return scheduler.getTasks(tasks);
}

bool CJobMonitor::UpdateExistingTasks(kestrel::Array<SchedulerTask>& tasks, bool fetched) {
    if (!fetched && !GetAllScheduledTasks(tasks)) {
        return false;
    }
    bool changed = false;
    std::lock_guard<std::recursive_mutex> hold(m_list.Lock());
    for (const CJobList::Row& row : m_list.GetRows()) {
        if (row->GetKind() != CJobRecord::ScheduledTask) {
            continue;
        }
        const SchedulerTask* task = jobtasks::FindScheduledTask(tasks, row->GetJobId().c_str());
        const CJobRecord::Details details = row->GetDetails();
        if (task != nullptr && task->getDisabledReason() != details.disabledReason) {
            row->UpdateSchedulerStatus(task->getDisabledReason(), details.taskFrequency);
            changed = true;
        }
    }
    return changed;
}

void CJobMonitor::AppendAllScheduledTasks(kestrel::Array<SchedulerTask>& tasks, bool fetched, const StopRequested& stop,
                                          CJobList::TaskEntries& entries) {
    kestrel::guardedCatch(u"CJobMonitor", u"AppendAllScheduledTasks", [&] {
        if (!m_connection->HasScheduledTasks() || (!fetched && !GetAllScheduledTasks(tasks))) {
            return;
        }
        zqRegex pattern;
        const int offset = m_connection->GetServerTimeZoneDifference();
        for (std::uint32_t i = 0; i < tasks.getSize(); ++i) {
            if (stop && stop()) {
                break;
            }
            jobtasks::TaskEntry entry;
            if (jobtasks::SetScheduledTaskInfo(tasks[i], offset, &pattern, entry)) {
                entries.push_back(entry);
            }
        }
    });
}

CJobList::Rows CJobMonitor::ReleaseJobsOverLimit(std::int32_t maxJobs) {
    std::lock_guard<std::recursive_mutex> hold(m_list.Lock());
    bool over = false;
    const CJobList::Rows counted = m_list.GetJobsOverLimit(maxJobs, over);
    CJobList::Rows released;
    if (!over) {
        return released;
    }
    const std::size_t count = counted.size() - static_cast<std::size_t>(maxJobs);
    for (std::size_t i = 0; i < count; ++i) {
        const CJobList::Row& row = counted[i];
        kestrel::guardedCatch(u"CJobMonitor", u"ReleaseJobsOverLimit", [&] {
            RemoteRunnerHolder holder(m_connection.get());
            holder.runner().SetEndpoint(row->GetEndpoint().c_str());
            holder.runner().ReleaseJob(row->GetJobId().c_str());
            m_list.Remove(row.get());
            released.push_back(row);
        });
    }
    return released;
}
