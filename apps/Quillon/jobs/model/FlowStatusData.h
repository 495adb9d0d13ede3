// CFlowStatusData: the run state of one protocol's last job, shared by the document and the runner's
// workers under its own lock.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

class CQNServerConnection;
namespace kestrel {
struct iPropertyCollection;
}

// What the last run data said of one component: the records it sent through its pass (1) and fail
// (2) outputs, and its process time in microseconds (-1: none), at least the sum of its children's.
struct CFlowComponentStats {
    std::int32_t port1 = 0;
    std::int32_t port2 = 0;
    std::uint64_t largestNormalized = 0;
    bool updated = false;
    std::int64_t previousTime = -1;
    std::int64_t processTime = -1;
};

// The children of one parent run: how many reported a time, their total and the largest of them.
struct CFlowProcessStats {
    std::int32_t childCount = 0;
    std::uint64_t total = 0;
    std::uint64_t largestChild = 0;
    kestrel::Array<kestrel::WideString> childIds;
};

// The data of CFlowStatusData apart from its lock: one struct, so that a copy takes every value.
// The connection is the server the job runs on; each copy holds its own reference.
struct CFlowStatusFields {
    using Texts = kestrel::Array<kestrel::WideString>;
    using ComponentMap = kestrel::HashMapNoCase<kestrel::WideString, CFlowComponentStats>;
    using ProcessMap = kestrel::HashMapNoCase<kestrel::WideString, CFlowProcessStats>;

    CFlowStatusFields() = default;
    CFlowStatusFields(const CFlowStatusFields& other);
    CFlowStatusFields(CFlowStatusFields&&) = default;
    CFlowStatusFields& operator=(const CFlowStatusFields&) = default;
    CFlowStatusFields& operator=(CFlowStatusFields&&) = default;
    ~CFlowStatusFields();

    kestrel::Ptr<CQNServerConnection> m_connection;
    kestrel::WideString m_jobId;
    kestrel::WideString m_jobUrl;
    kestrel::WideString m_userName;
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
    ComponentMap m_components{31};
    ProcessMap m_processes{31};
    Texts m_flagIds;
    kestrel::Array<int> m_flags;
    kestrel::WideString m_markedComponent;
};

// Every member is read and written under the data's lock, taken alone for one update and never
// across a server call.
class CFlowStatusData : private CFlowStatusFields {
public:
    using Texts = CFlowStatusFields::Texts;

    CFlowStatusData();
    ~CFlowStatusData();
    // A copy of every value, read under the source's lock; the copy has a lock of its own. An
    // assignment then takes the copy under this data's lock and lets the old values go (the old
    // connection's reference among them) once that lock is released: neither lock is held while
    // the other is waited for.
    CFlowStatusData(const CFlowStatusData& other);
    CFlowStatusData& operator=(const CFlowStatusData& other);
    // The saved copy's values as an assignment takes them, except whether a job is being followed
    // now (the running, debug and client-request marks stay): only the live runner knows that.
    void RestoreSaved(const CFlowStatusData& saved);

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
    // The user the run was reset for (ResetRun), else the connection's log-on user.
    kestrel::WideString GetUserName() const;
    // A new run under another job: the job and its statistics are forgotten, the user recorded.
    void ResetRun(const char16_t* userName);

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
    // Process times are kept in milliseconds and shown in seconds: the divisor and the unit.
    void GetProcessTimeDisplayInfo(double& divisor, kestrel::WideString& unit) const;

    void SetErrors(const Texts& messages, const Texts& locations);
    void GetErrors(Texts& messages, Texts& locations) const;
    // The error location that lies deepest in the protocol (the most ":" separators after the
    // location's prefix; the earlier wins a tie), skipping ones with a "-"; false, with id empty,
    // when there is none.
    bool GetDeepestErrorID(kestrel::WideString& id) const;

    // The statistics of the last poll cycle (a property collection the server sent); null clears.
    void SetRunData(kestrel::iPropertyCollection* statistics);
    kestrel::Ptr<kestrel::iPropertyCollection> GetRunData() const;

    // ---- Per-component statistics (FlowStatusDataStatistics.cpp), keyed by run-time id with A to Z
    // folded. A collection without the four count lists changes nothing.
    using ComponentMap = CFlowStatusFields::ComponentMap;
    using ProcessMap = CFlowStatusFields::ProcessMap;
    void SetComponentStatistics(const kestrel::iPropertyCollection* statistics);
    void InternalSetRunData(const kestrel::Array<int>& port1, const kestrel::Array<int>& port2,
                            const kestrel::Array<int>& flags, const Texts& ids, const Texts& times);
    // A copy of the component map, so that a reader searches it without holding the lock.
    void GetComponentStatistics(ComponentMap& out) const;
    // One component's record, copied under the lock; false when the last run data has none.
    bool FindComponentStatistics(const kestrel::WideString& id, CFlowComponentStats& out) const;
    bool HasStatistics() const;
    // Whether the statistics held speak for the job as it stands: some are held, and the job has a
    // status (none before the first poll) that is not "queued" (12), whose statistics are a
    // previous run's.
    bool HasCurrentStats() const;
    // The run-time ids with a checkpoint flag in the last run data (in its order); their count.
    std::int32_t GetDataHoldingCheckpoints(Texts& ids) const;
    // The checkpoint flag of a run-time id in the last run data (positive: its data is held, that
    // many records; negative: being gathered); false when it has none.
    bool GetCheckpointFlag(const kestrel::WideString& id, std::int32_t& flag) const;
    // The first component whose two counts were both -9999 in the last run data, or empty.
    kestrel::WideString GetMarkedComponentId() const;
    // The total time of the parent run of the id ("top" for an id without a parent; "0" for null).
    std::uint64_t GetTotalProcessTime(const char16_t* runtimeId) const;
    bool GetProcessStats(const char16_t* runtimeId, std::uint64_t& total, std::int32_t& count) const;
    // The id's parent run: the text before its last ":", "top" without one.
    static kestrel::WideString GetParentRunID(const kestrel::WideString& runtimeId);

    // The checkpoint table: the checkpoint ids the server has given a status, and the status it
    // last gave each of them: the time stamp of the id's kept data (0 once a new run cleared it).
    Texts GetCheckpointIds() const;
    bool HasCheckpoints() const;
    // Whether a poll asks the server for the checkpoints' statuses: the last run data names
    // checkpoints, or the table holds ids whose data may have changed.
    bool AsksForCheckpointStatus() const;
    // Each id's status is set, an id the table does not hold yet added with it.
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

    CFlowStatusFields copyFields() const;
    // keepFollowing: the running, debug and client-request marks stay as they are.
    void takeFields(CFlowStatusFields&& fields, bool keepFollowing);
    void clearStatistics();
    void applyRunData(const kestrel::Array<int>& port1, const kestrel::Array<int>& port2,
                      const kestrel::Array<int>& flags, const Texts& ids, const Texts& times);
    std::int64_t normalizeComponent(const kestrel::WideString& id);
    void normalizeProcessData();
};
