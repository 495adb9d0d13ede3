// CJobList: the rows of the jobs pane.
#include "jobs/model/JobList.h"

#include <algorithm>
#include <unordered_set>

#include "jobs/model/JobRecordDateTime.h"

namespace {

bool SameId(const kestrel::WideString& a, const char16_t* b) {
    return !a.isEmpty() && b != nullptr && b[0] != 0 && a.equalsNoCase(b);
}

}  // namespace

CJobRecord::Details CJobList::DetailsOf(const CSoapBase::JOBINFO& info) {
    CJobRecord::Details details;
    details.protocolName = info.protocolName;
    details.expiresTime = info.expiresTime;
    details.minimumExpiresTime = info.minimumExpiresTime;
    details.shareUsers = info.sharedUsers;
    details.shareGroups = info.sharedFiles;
    return details;
}

CJobList::Row CJobList::MakeRow(const CSoapBase::JOBINFO& info, const CJobRecord::ClientTypeMap* clientTypes,
                                bool shareColumn, const CJobRecord::PostHook& post) {
    auto row = std::make_shared<CJobRecord>();
    row->SetJobId(info.jobID.c_str());
    row->SetEndpoint(info.runnerEndpoint.c_str());
    row->SetStartTime(info.startTime);
    row->SetResults(info.results.get());
    row->SetupColumns(DetailsOf(info), clientTypes, shareColumn);
    row->SetStatus(info.status, false);
    row->TakeRefreshMark();
    row->SetPostHook(post);
    return row;
}

CJobList::Rows CJobList::GetRows() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_rows;
}

void CJobList::Add(Row row) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_rows.push_back(std::move(row));
}

bool CJobList::Remove(const CJobRecord* row) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [row](const Row& r) { return r.get() == row; });
    if (found == m_rows.end()) {
        return false;
    }
    m_rows.erase(found);
    return true;
}

void CJobList::Clear() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_rows.clear();
}

CJobList::Row CJobList::FindRecord(const char16_t* jobId) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const Row& row : m_rows) {
        if (SameId(row->GetJobId(), jobId)) {
            return row;
        }
    }
    return nullptr;
}

CJobList::Row CJobList::FindRecordByWindow(std::uintptr_t window) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const Row& row : m_rows) {
        if (window != 0 && row->GetWindow() == window) {
            return row;
        }
    }
    return nullptr;
}

std::u16string CJobList::FoldedId(const char16_t* jobId) {
    std::u16string folded = jobId != nullptr ? jobId : u"";
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return folded;
}

std::unordered_map<std::u16string, CJobList::Row> CJobList::IndexById() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    std::unordered_map<std::u16string, Row> index;
    index.reserve(m_rows.size());
    for (const Row& row : m_rows) {
        const kestrel::WideString id = row->GetJobId();
        if (!id.isEmpty()) {
            index.emplace(FoldedId(id.c_str()), row);
        }
    }
    return index;
}

std::vector<kestrel::WideString> CJobList::GetExistingJobs() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    std::vector<kestrel::WideString> ids;
    for (const Row& row : m_rows) {
        kestrel::WideString id = row->GetJobId();
        if (!id.isEmpty()) {
            ids.push_back(id);
        }
    }
    return ids;
}

CJobList::FillResult CJobList::Fill(const JobInfos& pending, const CJobRecord::ClientTypeMap* clientTypes,
                                    bool shareColumn, const CJobRecord::PostHook& post) {
    return Fill(pending, TaskEntries(), clientTypes, shareColumn, post);
}

CJobList::FillResult CJobList::Fill(const JobInfos& pending, const TaskEntries& tasks,
                                    const CJobRecord::ClientTypeMap* clientTypes, bool shareColumn,
                                    const CJobRecord::PostHook& post) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    FillResult result;
    // Ids looked up in sets: the list and the report may hold thousands of jobs.
    std::unordered_set<std::u16string> listed;
    listed.reserve(pending.getSize() + tasks.size());
    for (std::uint32_t i = 0; i < pending.getSize(); ++i) {
        if (!pending[i].jobID.isEmpty()) {
            listed.insert(FoldedId(pending[i].jobID.c_str()));
        }
    }
    for (const jobtasks::TaskEntry& task : tasks) {
        if (!task.id.isEmpty()) {
            listed.insert(FoldedId(task.id.c_str()));
        }
    }
    std::unordered_set<std::u16string> shown;
    for (std::size_t i = m_rows.size(); i-- > 0;) {
        const kestrel::WideString id = m_rows[i]->GetJobId();
        if (id.isEmpty()) {
            continue;
        }
        std::u16string folded = FoldedId(id.c_str());
        if (listed.count(folded) == 0) {
            result.removed.push_back(id);
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            shown.insert(std::move(folded));
        }
    }
    for (std::uint32_t i = 0; i < pending.getSize(); ++i) {
        if (pending[i].jobID.isEmpty() || !shown.insert(FoldedId(pending[i].jobID.c_str())).second) {
            continue;
        }
        Row row = MakeRow(pending[i], clientTypes, shareColumn, post);
        m_rows.push_back(row);
        result.added.push_back(row);
    }
    for (const jobtasks::TaskEntry& task : tasks) {
        if (task.id.isEmpty() || !shown.insert(FoldedId(task.id.c_str())).second) {
            continue;
        }
        Row row = jobtasks::MakeTaskRow(task, post);
        m_rows.push_back(row);
        result.added.push_back(row);
    }
    return result;
}

CJobList::Rows CJobList::GetJobsOverLimit(std::int32_t maxJobs, bool& over) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    Rows counted;
    for (const Row& row : m_rows) {
        const std::int32_t status = row->GetStatus();
        if (status >= 0 && CJobRecord::IsDone(status) && row->GetKind() == CJobRecord::OwnJob &&
            row->GetDetails().expiresTime == -1) {
            counted.push_back(row);
        }
    }
    std::stable_sort(counted.begin(), counted.end(), [](const Row& a, const Row& b) {
        return CJobRecordDateTime::FromTime(a->GetStartTime()).Compare(CJobRecordDateTime::FromTime(b->GetStartTime())) < 0;
    });
    over = maxJobs >= 0 && static_cast<std::size_t>(maxJobs) < counted.size();
    return counted;
}

CJobList::Rows CJobList::MarkJobsOverLimit(std::int32_t maxJobs) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    bool over = false;
    const Rows counted = GetJobsOverLimit(maxJobs, over);
    const std::size_t marked = over ? counted.size() - static_cast<std::size_t>(maxJobs) : 0;
    Rows result;
    for (const Row& row : m_rows) {
        const auto at = std::find(counted.begin(), counted.end(), row);
        const bool mark = at != counted.end() && static_cast<std::size_t>(at - counted.begin()) < marked;
        row->SetHighlighted(mark);
        if (mark) {
            result.push_back(row);
        }
    }
    return result;
}
