// CSQLProtocol: one request of the SQL designer to the server's SQL builder protocols, run as a job
// on a worker thread that the object owns.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "connection/model/ServerConnection.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Condition.h"
#include "kestrelCore/CriticalSection.h"
#include "sqldesigner/model/SQLProtocolParameters.h"

namespace kestrel {
struct iPropertyCollection;
}

// What the owner and the worker share. Everything above the job lock is set before the worker
// starts; the error text and the records are written by the worker before it reports a final
// state and read by the owner only after it has seen one.
struct SQLProtocolJob {
    kestrel::Ptr<CQNServerConnection> connection;
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
    kestrel::ForcedCriticalSection* ownerLock = nullptr;
    kestrel::Condition* ownerCondition = nullptr;
    std::int32_t* ownerState = nullptr;
    kestrel::WideString protocolPath;

    kestrel::WideString errorText;
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> resultRecords;

    // Guards the job id and the cancel flag; never held while the owner's lock is taken.
    kestrel::ForcedCriticalSection jobLock;
    kestrel::WideString jobId;
    bool cancel = false;
};

// Runs the job of the record (SQLProtocolThreadProc) on a thread of its own and asks the server to
// stop it. The CSQLProtocol owns it and joins it, so the job record outlives every use here.
class CSQLProtocolWorkerThread {
public:
    explicit CSQLProtocolWorkerThread(SQLProtocolJob& job) : m_job(job) {}
    ~CSQLProtocolWorkerThread() { Join(); }
    CSQLProtocolWorkerThread(const CSQLProtocolWorkerThread&) = delete;
    CSQLProtocolWorkerThread& operator=(const CSQLProtocolWorkerThread&) = delete;

    void Start(std::thread thread) { m_thread = std::move(thread); }
    // On the owner's thread: sets the cancel flag and, once the server gave the job an id, asks it
    // to stop the job through a runner client of its own.
    void StopJob();
    void Join();

private:
    SQLProtocolJob& m_job;
    std::thread m_thread;
};

// The worker procedure: launch, follow, evaluate, release, report.
void SQLProtocolThreadProc(SQLProtocolJob& job);

class CSQLProtocol {
public:
    enum State : std::int32_t {
        StateCreated = 0,
        StateRunning = 2,
        StateCompleted = 3,
        StateFailed = 4,
        StateCancelled = 5,
    };
    static bool IsFinal(std::int32_t state) { return state == StateCompleted || state == StateFailed || state == StateCancelled; }

    // How long a job may stay unreachable (status 13) before the run ends as failed, so that a
    // lost server never holds the owner; two minutes unless changed.
    static std::uint32_t GetUnreachableLimitMs();
    static void SetUnreachableLimitMs(std::uint32_t milliseconds);

    CSQLProtocol();
    // Stops a job still running, waits for the worker's final state and joins it.
    virtual ~CSQLProtocol();
    CSQLProtocol(const CSQLProtocol&) = delete;
    CSQLProtocol& operator=(const CSQLProtocol&) = delete;

    // Each builds the protocol's parameters and starts the worker; it returns once the worker runs.
    // A failure (an empty data source, no server, a thread that cannot start) throws and starts no job.
    void ExecuteDataSources(const char16_t* operation, bool redoList, const char16_t* dataRecord);
    void ExecuteReadSchemaTables(const char16_t* dataSource, const char16_t* authenticationMethod,
                                 const char16_t* userName, const char16_t* password, const char16_t* operation,
                                 const char16_t* owner, const char16_t* entity, const char16_t* entityType);
    void ExecuteSQLQuery(const char16_t* dataSource, const char16_t* authenticationMethod, const char16_t* userName,
                         const char16_t* password, const char16_t* initialSQL, const char16_t* statement,
                         std::uint32_t maximumRows);

    // Blocks until a final state, waking when the worker reports and looking every 100 ms at the
    // latest; the final state. Without a worker, the state at once.
    std::int32_t WaitForCompletion();
    // True with the final state once the job has ended; otherwise waits on the condition up to the
    // time-out and answers whether a final state has been reached, with the state at that moment.
    bool TimedWait(int milliseconds, std::int32_t& state);
    std::int32_t GetState();

    // Meaningful once a final state has been seen.
    const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& GetResultRecords() const { return m_job.resultRecords; }
    const kestrel::WideString& GetErrorText() const { return m_job.errorText; }

protected:
    // Starts a thread running the body; a thread that cannot start throws.
    virtual std::thread StartThread(std::function<void()> body);
    // What destruction does first: unless the state is final, asks the worker to stop the job and
    // waits until it reports a final state.
    void StopAndWait();

private:
    void ExcecuteSQLProtocol(const char16_t* protocolName, const kestrel::Ptr<kestrel::iPropertyCollection>& parameters);

    std::int32_t m_state = StateCreated;
    kestrel::ForcedCriticalSection m_lock;
    kestrel::Condition m_condition;
    SQLProtocolJob m_job;
    std::unique_ptr<CSQLProtocolWorkerThread> m_worker;
};
