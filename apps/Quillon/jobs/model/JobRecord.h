// CJobRecord: one row of the jobs pane: the job a protocol window runs, as its runner updates it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {
struct iPropertyCollection;
}

// The runner's worker writes the row and the pane reads it after message 1823 tells it so; both
// go through the row's lock. The window is the handle that 1823 goes to (0: none).
//
// A row is one of three kinds: a job of this designer (or an open protocol that has not run), a
// scheduled task, or a job another client started. What a status change, an expiry or a sharing
// change means for the pane goes out through the post hook, outside the row's lock, as the
// messages 1823 (the list changed), 1824 (the job came to its end: fetch its results) and 1825
// (the jobs over the limit are marked again).
class CJobRecord {
public:
    enum Kind : std::int32_t { OwnJob = 0, ScheduledTask = 1, OtherClientJob = 2 };
    static constexpr int RefreshJobWindowMessage = 1823;
    static constexpr int UpdateJobResultsMessage = 1824;
    static constexpr int MarkJobsOverLimitMessage = 1825;
    using PostHook = std::function<void(int message, CJobRecord* record)>;
    using Texts = kestrel::Array<kestrel::WideString>;
    // The client type names by the first letters of a job id (keys compared A-Z folded).
    using ClientTypeMap = kestrel::HashMap<kestrel::WideString, Texts>;

    // What the server tells of a job or task besides its id, status and start.
    struct Details {
        kestrel::WideString protocolName;
        // Seconds since 1970; -2 never, 0 and -1 none given.
        std::int64_t expiresTime = -1;
        std::int64_t minimumExpiresTime = 0;
        Texts shareUsers;
        Texts shareGroups;
        bool isScheduledTask = false;
        std::int32_t disabledReason = 0;
        // 1 one time, 2 daily, 3 weekly, 4 monthly.
        std::int32_t taskFrequency = 0;
    };

    CJobRecord();
    ~CJobRecord();
    CJobRecord(const CJobRecord&) = delete;
    CJobRecord& operator=(const CJobRecord&) = delete;

    // The text a row shows for a job status ("Running" may be the row's own text of a running job).
    static const char16_t* GetRunStateText(std::int32_t status);
    // The colour of a job status (0x00BBGGRR): no job and the done states without an error keep the
    // list's own text colour, a failed job is the error colour, a queued or unreachable one the
    // waiting colour, every other state the running colour of the visual style.
    static std::uint32_t GetStatusColor(std::int32_t status, std::uint32_t defaultTextColor);

    // A job that has ended: stopped, finished or failed (4 to 9).
    static bool IsDone(std::int32_t status);
    // The messages a status change posts: nothing for a task; a state that came to its end 1824
    // (with notify) then 1825; else 1825 while highlighted; else 1823 when the state changed from
    // or to -1 or 13.
    static std::vector<int> StatusMessages(std::int32_t kind, std::int32_t oldStatus, std::int32_t newStatus,
                                           bool notify, bool highlighted);
    // The kind by the id: a task; else the three letters after an optional "{" ("qnc" A-Z folded:
    // this designer's, else another client's); no id: this designer's. The letters go to prefix.
    static std::int32_t ClassifyJob(const char16_t* jobId, bool isScheduledTask, kestrel::WideString* prefix);
    // The client type a row shows: "Scheduler" for a task, the map's first name for the prefix, or
    // "QNClient" without one; then made readable (UpdateClientTypeForDisplay).
    static kestrel::WideString ClientTypeText(std::int32_t kind, const kestrel::WideString& prefix,
                                              const ClientTypeMap* clientTypes);
    static kestrel::WideString UpdateClientTypeForDisplay(const kestrel::WideString& clientType);
    // "user:<name>" for each user then "group:<name>" for each group, joined by ";".
    static kestrel::WideString GetShareDisplayText(const Texts& users, const Texts& groups);
    // Same length and each pair equal, case kept; a null text equals an empty one.
    static bool CompareArrays(const Texts& a, const Texts& b);
    // "Disabled: <reason>" for a disabled task, else its frequency's name.
    static kestrel::WideString GetStatusForScheduledTask(std::int32_t disabledReason, std::int32_t taskFrequency);
    // The name without one trailing "*".
    static kestrel::WideString GetDisplayName(const kestrel::WideString& protocolName);
    // The part after the last "/".
    static kestrel::WideString LastNamePart(const kestrel::WideString& protocolName);
    // The kind's row background (0x00BBGGRR), or -1 for the list's own.
    static std::int64_t RowBackground(std::int32_t kind);
    // The status text colour of a row: a task red when disabled, else the list's colour; other
    // rows by GetStatusColor.
    static std::uint32_t StatusColor(std::int32_t kind, std::int32_t status, std::int32_t disabledReason,
                                     std::uint32_t defaultTextColor);

    // Classifies the row and takes the server's details; the share column is shown when the server
    // restricts job folders.
    void SetupColumns(const Details& details, const ClientTypeMap* clientTypes, bool shareColumn);
    void SetPostHook(PostHook hook);
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const;
    std::int32_t GetKind() const;
    kestrel::WideString GetClientType() const;
    Details GetDetails() const;
    void SetJobName(const char16_t* protocolName);
    // The status cell's text: a task's schedule state, else the run state.
    kestrel::WideString GetStatusText() const;
    kestrel::WideString GetShareText() const;
    bool HasShareColumn() const;
    // Unchanged: nothing; else kept and 1825 posted.
    void SetExpiry(std::int64_t expiresTime);
    // Each list replaced only when it differs; a change with the share column posts 1825.
    void SetSharing(const Texts& users, const Texts& groups);
    // A task's state from the scheduler; posts 1823.
    void UpdateSchedulerStatus(std::int32_t disabledReason, std::int32_t taskFrequency);

    // Forgets the job: no id, endpoint, start time, results, sharing or expiry, status -1. The
    // protocol XML, the name and the window stay.
    void Reset();

    void SetJobId(const char16_t* jobId);
    kestrel::WideString GetJobId() const;
    void SetEndpoint(const char16_t* endpoint);
    kestrel::WideString GetEndpoint() const;
    // With notify the row is marked for the pane's next refresh.
    void SetStatus(std::int32_t status, bool notify);
    std::int32_t GetStatus() const;
    bool TakeRefreshMark();
    void SetStartTime(std::int64_t secondsSinceEpoch);
    std::int64_t GetStartTime() const;
    void SetWindow(std::uintptr_t window);
    std::uintptr_t GetWindow() const;
    // The job's results as the server last gave them (its files and values); null: none.
    void SetResults(kestrel::iPropertyCollection* results);
    kestrel::Ptr<kestrel::iPropertyCollection> GetResults() const;

    // The protocol XML of the run, written on the UI thread before the launch worker starts and read
    // by it only.
    kestrel::Array<unsigned char>& XmlBuffer() { return m_xml; }

private:
    void Post(const std::vector<int>& messages);

    mutable kestrel::ForcedCriticalSection m_lock;
    PostHook m_post;
    Details m_details;
    std::int32_t m_kind = OwnJob;
    kestrel::WideString m_clientType{u"QNClient"};
    bool m_shareColumn = false;
    bool m_highlighted = false;
    kestrel::WideString m_jobId;
    kestrel::WideString m_endpoint;
    std::int32_t m_status = -1;
    bool m_refresh = false;
    std::int64_t m_startTime = 0;
    std::uintptr_t m_window = 0;
    kestrel::Ptr<kestrel::iPropertyCollection> m_results;
    kestrel::Array<unsigned char> m_xml;
};
