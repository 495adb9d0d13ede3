// CFlowStatusData: the run state of one protocol's last job, shared by the document and the runner's
// workers under its own lock.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

class CQNServerConnection;
namespace kestrel {
struct iPropertyCollection;
}

// Every member is read and written under the data's lock, taken alone for one update and never
// across a server call. The connection is the server the job runs on; the data holds a reference.
class CFlowStatusData {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    CFlowStatusData();
    ~CFlowStatusData();
    CFlowStatusData(const CFlowStatusData&) = delete;
    CFlowStatusData& operator=(const CFlowStatusData&) = delete;

    // The lock of every member, taken with the system's 60000 ms time-out by the scoped holder.
    class Lock {
    public:
        explicit Lock(const CFlowStatusData& data);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        kestrel::ForcedCriticalSection& m_section;
    };

    void SetConnection(CQNServerConnection* connection);
    CQNServerConnection* GetConnection() const;
    kestrel::WideString GetUserName() const;

    void SetJob(const char16_t* jobId, const char16_t* jobUrl);
    kestrel::WideString GetJobId() const;
    kestrel::WideString GetJobUrl() const;

    void SetRunning(bool running, bool debug);
    bool IsRunning() const;
    bool IsDebug() const;
    void SetStatus(std::int32_t status);
    std::int32_t GetStatus() const;
    void SetClientRequest(bool on);
    bool GetClientRequest() const;
    void SetStatsPhase(std::int32_t phase);
    std::int32_t GetStatsPhase() const;
    void SetElapsedTime(std::uint64_t milliseconds);
    std::uint64_t GetElapsedTime() const;

    void SetErrors(const Texts& messages, const Texts& locations);
    void GetErrors(Texts& messages, Texts& locations) const;

    // The statistics of the last poll cycle (a property collection the server sent); null clears.
    void SetRunData(kestrel::iPropertyCollection* statistics);
    kestrel::Ptr<kestrel::iPropertyCollection> GetRunData() const;

    // The checkpoint table: the checkpoint ids the document asks about, and the status the server
    // last gave each of them (0 until it did).
    void SetCheckpointIds(const Texts& ids);
    Texts GetCheckpointIds() const;
    bool HasCheckpoints() const;
    void SetCheckpointStatus(const kestrel::Array<int>& statuses, const Texts& ids);
    // The status of one checkpoint id (A to Z folded), -1 when the table has none of that id.
    int GetCheckpointStatus(const char16_t* id) const;
    void ResetCheckpointStatus(const char16_t* id);

    // Clears the statistics and the checkpoint statuses only (a partial run keeps the rest).
    void ClearStatsAndCheckpointStatus();
    // Clears every run datum: job status, errors, statistics, elapsed time, checkpoint statuses.
    void ClearRunData();

private:
    mutable kestrel::ForcedCriticalSection m_lock;
    kestrel::Ptr<CQNServerConnection> m_connection;
    kestrel::WideString m_jobId;
    kestrel::WideString m_jobUrl;
    bool m_running = false;
    bool m_debug = false;
    bool m_clientRequest = false;
    std::int32_t m_status = -1;
    std::int32_t m_statsPhase = 0;
    std::uint64_t m_elapsed = 0;
    Texts m_errors;
    Texts m_locations;
    kestrel::Ptr<kestrel::iPropertyCollection> m_runData;
    Texts m_checkpointIds;
    kestrel::Array<int> m_checkpointStatus;
};
