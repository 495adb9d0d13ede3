// CJobRecord: one row of the jobs pane: the job a protocol window runs, as its runner updates it.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {
struct iPropertyCollection;
}

// The runner's worker writes the row and the pane reads it after message 1823 tells it so; both
// go through the row's lock. The window is the handle that 1823 goes to (0: none).
class CJobRecord {
public:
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

    // Forgets the job: no id, endpoint, start time or results, status -1. The protocol XML and the
    // window stay.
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
    mutable kestrel::ForcedCriticalSection m_lock;
    kestrel::WideString m_jobId;
    kestrel::WideString m_endpoint;
    std::int32_t m_status = -1;
    bool m_refresh = false;
    std::int64_t m_startTime = 0;
    std::uintptr_t m_window = 0;
    kestrel::Ptr<kestrel::iPropertyCollection> m_results;
    kestrel::Array<unsigned char> m_xml;
};
