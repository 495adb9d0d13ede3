// CProtocolRunner: runs one top-level protocol document on the server as a job and follows the job:
// the launch, polling and clear-job workers, the stop command and the next-run state.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "connection/model/RunRequest.h"
#include "connection/model/RunnerDocument.h"
#include "connection/model/RunnerServices.h"
#include "kestrelCore/Condition.h"
#include "kestrelCore/CriticalSection.h"

class CFlowStatusData;
class CJobRecord;

// The runner owns its workers: each is a thread the runner joins, never lets go. A worker has a
// stop request of its own, so that halting one never stops its successor. HaltPolling asks the
// current worker to stop and waits at most 5000 ms for it; a worker still inside a server call
// then is kept and joined later (at the next halt or by the destructor), and the destructor stops
// and joins every worker before the status data goes.
class CProtocolRunner {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // Messages of the workers.
    static const char16_t* const kCheckpointRunRefused;
    static const char16_t* const kLaunchFailed;       // "Protocol Failed to Launch"
    static const char16_t* const kNotStarted;         // the 20 s start-up probe
    static const char16_t* const kLostConnection;     // "Lost connection to the server."
    static const char16_t* const kNoProtocolXML;      // "Unable to Create XML from the Protocol"

    CProtocolRunner(iRunnerServer& server, iRunnerHost& host, iRunnerClock& clock = iRunnerClock::System());
    // Stops and joins every worker; never throws.
    ~CProtocolRunner();
    CProtocolRunner(const CProtocolRunner&) = delete;
    CProtocolRunner& operator=(const CProtocolRunner&) = delete;

    CFlowStatusData& GetRunStatusData() { return *m_statusData; }

    // ---- The steps on the UI thread (ProtocolRunnerCommand.cpp)
    // The document whose protocol runs; without one a run command does nothing. Not owned.
    void SetDocument(iRunnerDocument* document) { m_document = document; }
    // Starts a run: confirmations, run marks, cache ids, protocol XML, then the launch worker.
    // node: the node the command was given on, or null.
    void OnRunCommand(std::int32_t flags, iRunNode* node);
    // Hides the errors, resets the run marks (state 64: only what follows the node) and the run data.
    void ClearRunTimeStates(std::int32_t state, iRunNode* node);
    // The node where the next partial run resumes: false when none can be named (resume without a
    // component); true with null when the run is not partial or the component is gone.
    bool FindLastRunnableNode(iRunNode*& node);
    // Whether a design-mode automatic run may start now.
    bool CanStartAutoRun();

    // The user's stop: the next poll cycle stops the job on the server.
    void OnStopRunCommand();
    // The tick of the last stop command (0: none yet).
    std::uint32_t GetStopTick() const;
    // The clock the stop tick was read from, for the time since the stop.
    iRunnerClock& GetClock() const { return m_clock; }
    // Asks the current worker to stop and waits at most 5000 ms for it to end.
    void HaltPolling();
    // Whether a worker has been started and has not yet said it is leaving.
    bool IsWorkerRunning() const;

    // Starts the launch worker (which polls the job after a successful launch) with a copy of the
    // request; the runner's status data and the runner itself go into the copy. The request names
    // the job row ("Cannot dereference a NULL pointer" without one).
    void StartLaunch(const RunRequest& request);
    // Follows an existing job without launching it. Null does nothing.
    void StartStatsPolling(CJobRecord* job);
    // Asks the server to clear the previous job, keeping the given caches. Null does nothing.
    void ClearJobStatistics(CJobRecord* job, const Texts& userCheckpoints);

    // The next-run state: while it is 32 and force is false only the component is cleared.
    // localId: the decimal local id of the component where the next run resumes, or null.
    void SetNextRunState(std::int32_t state, const char16_t* localId, bool force);
    std::int32_t GetNextRunState() const { return m_nextRunState; }
    const kestrel::WideString& GetNextRunComponent() const { return m_nextRunComponent; }

private:
    // One launch, polling or clear-job thread; its stop flag and exit mark are under the runner's lock.
    struct Worker {
        std::thread thread;
        bool stop = false;
        bool exited = false;
    };
    struct PollState;
    using Body = unsigned (CProtocolRunner::*)(RunRequest&, Worker&);

    void StartWorker(std::unique_ptr<RunRequest> request, Body body, const char16_t* name);
    void WorkerEntry(Worker& worker, std::unique_ptr<RunRequest> request, Body body, const char16_t* name);
    void SignalThreadExiting(Worker& worker);
    void JoinExitedWorkers();

    unsigned CadenceSOAP(RunRequest& request, Worker& worker);
    bool Launch(RunRequest& request, iRunnerJobCalls& job, const kestrel::Array<unsigned char>& options,
                const kestrel::WideString& previousJobId, kestrel::WideString& newJobId, unsigned& nested,
                Worker& worker);
    unsigned RunStatsSOAP(RunRequest& request, Worker& worker);
    // One poll cycle; false when polling ends.
    bool PollCycle(RunRequest& request, PollState& state);
    void UpdateConsoleWindow(RunRequest& request, int status);
    unsigned RunClearJobSOAP(RunRequest& request, Worker& worker);

    void RunCommand(std::int32_t flags, iRunNode* node);
    void CollectCacheIds(std::int32_t flags, iRunNode* node, bool designMode, Texts& ids);

    iRunnerDocument* m_document = nullptr;
    iRunnerServer& m_server;
    iRunnerHost& m_host;
    iRunnerClock& m_clock;
    std::unique_ptr<CFlowStatusData> m_statusData;
    std::int32_t m_nextRunState = RUN_STATE_WHOLE;
    kestrel::WideString m_nextRunComponent;
    std::uint32_t m_stopTick = 0;

    // The workers and both conditions. Each condition has one waiter at most (the current worker on
    // the poll condition, the halting UI thread on the other) and is signalled, never broadcast: a
    // signal stays set until a wait takes it, so a worker that is between cycles still sees it.
    mutable kestrel::ForcedCriticalSection m_lock;
    kestrel::Condition m_pollCondition;
    kestrel::Condition m_exitedCondition;
    std::vector<std::unique_ptr<Worker>> m_workers;  // the current one last
};
