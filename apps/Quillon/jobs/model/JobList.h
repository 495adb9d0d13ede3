// CJobList: the rows of the jobs pane (jobs, tasks and open protocols), under the job-list lock, and
// the rules over all of them: filling from the server's job list and the limit of kept jobs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Farwire2/SoapBase.h"
#include "jobs/model/JobRecord.h"
#include "jobs/model/ScheduledTasks.h"

class CJobList {
public:
    using Row = std::shared_ptr<CJobRecord>;
    using Rows = std::vector<Row>;
    using JobInfos = kestrel::Array<CSoapBase::JOBINFO>;
    using TaskEntries = std::vector<jobtasks::TaskEntry>;

    // What a row takes from a job's information besides its id, status, start and endpoint.
    static CJobRecord::Details DetailsOf(const CSoapBase::JOBINFO& info);
    // A row for the job: its posts go through the hook once it is made.
    static Row MakeRow(const CSoapBase::JOBINFO& info, const CJobRecord::ClientTypeMap* clientTypes, bool shareColumn,
                       const CJobRecord::PostHook& post);

    // The job-list lock, for a caller that reads or writes several rows as one step.
    std::recursive_mutex& Lock() const { return m_lock; }

    Rows GetRows() const;
    void Add(Row row);
    bool Remove(const CJobRecord* row);
    void Clear();
    // The first row of the id (A-Z folded; an empty id finds nothing), or null.
    Row FindRecord(const char16_t* jobId) const;
    // The first row bound to the window, or null.
    Row FindRecordByWindow(std::uintptr_t window) const;
    // The id as the rows compare ids: A-Z folded to lower case.
    static std::u16string FoldedId(const char16_t* jobId);
    // The rows with an id by their folded id (the first row of an id), for a caller that looks up
    // many ids at once under the lock.
    std::unordered_map<std::u16string, Row> IndexById() const;
    // The non-empty job ids of the rows, in their order.
    std::vector<kestrel::WideString> GetExistingJobs() const;

    struct FillResult {
        std::vector<kestrel::WideString> removed;  // job ids whose rows went
        Rows added;
    };
    // Rows with a job id the list does not hold go (rows without an id, protocols that never ran,
    // stay); each entry without a row gets one.
    FillResult Fill(const JobInfos& pending, const CJobRecord::ClientTypeMap* clientTypes, bool shareColumn,
                    const CJobRecord::PostHook& post);
    // The same with the user's scheduled tasks beside the jobs: a task row stays while its task is
    // listed, and a listed task without a row gets one.
    FillResult Fill(const JobInfos& pending, const TaskEntries& tasks, const CJobRecord::ClientTypeMap* clientTypes,
                    bool shareColumn, const CJobRecord::PostHook& post);

    // The jobs that count toward the limit, oldest start first: this designer's, done, with no expiry
    // given. over: the limit is below their number.
    Rows GetJobsOverLimit(std::int32_t maxJobs, bool& over) const;
    // Highlights the oldest (count - limit) counted jobs and no other row. The rows marked.
    Rows MarkJobsOverLimit(std::int32_t maxJobs);

private:
    mutable std::recursive_mutex m_lock;
    Rows m_rows;
};
