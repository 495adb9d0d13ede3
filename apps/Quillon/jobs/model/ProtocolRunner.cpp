// CProtocolRunner: the owned workers, the stop command, the launch worker and the next-run state.
#include "jobs/model/ProtocolRunner.h"

#include <chrono>
#include <thread>

#include "jobs/model/FlowStatusData.h"
#include "Farwire2/SoapExceptions.h"
#include "jobs/model/JobRecord.h"
#include "connection/model/LaunchOptions.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Runs launches, job polling and job clearing on threads that the runner owns. Each start method
// halts the current worker, then StartWorker lists a new one and WorkerEntry runs its body, frees
// the request and marks the worker exited. A successful launch goes on to polling on the same
// thread. The worker list and the stop and exit flags are guarded by m_lock, which must not be
// held while a thread is joined. The workers share the runner's status data, so the destructor
// joins them before it goes.
constexpr unsigned int kRunnerLockTimeout = 60000;
constexpr std::uint32_t kHaltLimitMs = 5000;

// Holds the lock for a scope, so an early return or a throw releases it too. Copying is deleted
// because a copy would unlock a second time.
class RunnerHold {
public:
    explicit RunnerHold(kestrel::ForcedCriticalSection& section) : m_section(section) { m_section.lock(kRunnerLockTimeout, true); }
    ~RunnerHold() { m_section.unlock(); }
    RunnerHold(const RunnerHold&) = delete;
    RunnerHold& operator=(const RunnerHold&) = delete;

private:
    kestrel::ForcedCriticalSection& m_section;
};

class RunnerSystemClock : public iRunnerClock {
public:
    // Milliseconds of the steady clock, cut to 32 bits: the value wraps after about 49.7 days, so
    // take the unsigned difference of two ticks instead of comparing them. Changes to the system
    // time do not move it.
    std::uint32_t Now() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    std::int64_t WallTime() override {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::seconds>(since).count();
    }
    bool Wait(kestrel::Condition& condition, std::uint32_t milliseconds) override {
        return condition.wait(static_cast<int>(milliseconds));
    }
};

// Looks through all the messages the exception carries, since the unknown-key text need not be in
// the first. Launch logs on again only when this is true.
bool mentionsLostSessionKey(const kestrel::Exception& e) {
    for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
        const kestrel::WideString message(e.getErrorMessage(i));
        if (message.find(VLT_Unknown_Key_Error) != kestrel::WideString::npos) {
            return true;
        }
    }
    return false;
}

void storeStack(kestrel::Exception& e, CFlowStatusData& statusData) {
    std::vector<kestrel::WideString> messages;
    std::vector<kestrel::WideString> locations;
    e.dumpStack(messages, locations, false);
    CFlowStatusData::Texts errors;
    CFlowStatusData::Texts places;
    for (const kestrel::WideString& message : messages) {
        errors.add(message);
    }
    for (const kestrel::WideString& location : locations) {
        places.add(location);
    }
    // Without a message the failure would show no error at all, so one general error is stored.
    // The locations are emptied first to keep both lists at one entry each.
    if (errors.getSize() == 0) {
        errors.add(kestrel::WideString(CProtocolRunner::kLaunchFailed));
        places.resize(0);
        places.add(kestrel::WideString(u"0"));
    }
    statusData.SetErrors(errors, places);
}

}  // namespace

const char16_t* const CProtocolRunner::kCheckpointRunRefused =
    u"Unable to run protocol from checkpoint at this time.  If this message persists, please run protocol from "
    u"start to reset checkpoints.";
const char16_t* const CProtocolRunner::kLaunchFailed = u"Protocol Failed to Launch";
const char16_t* const CProtocolRunner::kNotStarted =
    u"Job was not started in 20 seconds. Please check that the server is functioning and try again.";
const char16_t* const CProtocolRunner::kLostConnection = u"Lost connection to the server.";
const char16_t* const CProtocolRunner::kNoProtocolXML = u"Unable to Create XML from the Protocol";

iRunnerClock& iRunnerClock::System() {
    // Built on first use and shared by the runners that are made without a clock of their own.
    static RunnerSystemClock clock;
    return clock;
}

// One worker thread with its own stop request; exited once it has said it is leaving.
CProtocolRunner::CProtocolRunner(iRunnerServer& server, iRunnerHost& host, iRunnerClock& clock)
    : m_server(server),
      m_host(host),
      m_clock(clock),
      m_statusData(std::make_unique<CFlowStatusData>()),
      m_pollCondition(m_lock),
      m_exitedCondition(m_lock) {}

CProtocolRunner::~CProtocolRunner() {
    m_document = nullptr;
    kestrel::guardedDestructor(u"CProtocolRunner", [this] {
        {
            // Flags and signal need the lock, but the joins come after its release: a leaving
            // worker takes m_lock in SignalThreadExiting, and joining it with the lock held would
            // never end.
            RunnerHold hold(m_lock);
            for (const std::unique_ptr<Worker>& worker : m_workers) {
                worker->stop = true;
            }
            m_pollCondition.signal();
        }
        // The workers use the status data, the host and the server: they end before any of it goes.
        for (const std::unique_ptr<Worker>& worker : m_workers) {
            if (worker->thread.joinable()) {
                worker->thread.join();
            }
        }
        m_workers.clear();
    });
}

// Leaves the worker's own stop flag alone, so polling goes on and can stop the job on the server.
// HaltPolling does the reverse: it ends the worker and sends the server nothing.
void CProtocolRunner::OnStopRunCommand() {
    m_stopTick = m_clock.Now();
    m_statusData->SetRunning(false, false);
}

std::uint32_t CProtocolRunner::GetStopTick() const { return m_stopTick; }

bool CProtocolRunner::IsWorkerRunning() const {
    RunnerHold hold(m_lock);
    // Only the last worker counts. An earlier one that outlived its halt may still be in the list,
    // but it has already been asked to stop.
    return !m_workers.empty() && !m_workers.back()->exited;
}

void CProtocolRunner::HaltPolling() {
    {
        RunnerHold hold(m_lock);
        if (!m_workers.empty() && !m_workers.back()->exited) {
            Worker& worker = *m_workers.back();
            worker.stop = true;
            m_pollCondition.signal();
            // The deadline is fixed once and the time left is worked out anew in each round, so a
            // wake-up that finds the worker still busy does not lengthen the halt: after 2000 ms
            // the next wait gets at most 3000.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHaltLimitMs);
            while (!worker.exited) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    kestrel::Exception::warn(u"%ls::HaltPolling: the worker is still busy; it is joined later",
                                             u"CProtocolRunner");
                    break;
                }
                // The condition is built on m_lock, so the wait gives up the lock and the worker
                // can take it to set its exit mark.
                m_exitedCondition.wait(static_cast<int>(left.count()));
            }
        }
    }
    // Runs even when there was no current worker to halt, so workers left over from an earlier
    // timed-out halt are collected here.
    JoinExitedWorkers();
}

void CProtocolRunner::JoinExitedWorkers() {
    // Exited workers are moved out under the lock and joined after it is released. They stay alive
    // in this list until then, because destroying a std::thread that is still joinable ends the
    // program.
    std::vector<std::unique_ptr<Worker>> done;
    {
        RunnerHold hold(m_lock);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if ((*it)->exited) {
                done.push_back(std::move(*it));
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    // An exited worker has only its return left to run.
    for (const std::unique_ptr<Worker>& worker : done) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
}

// The thread's last use of its Worker: once the mark is set, JoinExitedWorkers may take the object
// and destroy it after the join. The mark is set before the signal so that the woken halt finds
// it.
void CProtocolRunner::SignalThreadExiting(Worker& worker) {
    RunnerHold hold(m_lock);
    worker.exited = true;
    m_exitedCondition.signal();
}

void CProtocolRunner::StartWorker(std::unique_ptr<RunRequest> request, Body body, const char16_t* name) {
    request->runner = this;
    request->statusData = m_statusData.get();
    auto worker = std::make_unique<Worker>();
    // Stays valid when the vector grows, because the vector holds pointers and the Worker itself
    // does not move.
    Worker* started = worker.get();
    {
        RunnerHold hold(m_lock);
        m_workers.push_back(std::move(worker));
    }
    try {
        started->thread = std::thread([this, started, body, name, owned = request.release()] {
            WorkerEntry(*started, std::unique_ptr<RunRequest>(owned), body, name);
        });
    } catch (...) {
        // No thread will ever set this entry's exit mark. Left in the list, it would make
        // IsWorkerRunning answer true and the next HaltPolling wait its full 5000 ms.
        RunnerHold hold(m_lock);
        m_workers.pop_back();
        throw;
    }
}

void CProtocolRunner::WorkerEntry(Worker& worker, std::unique_ptr<RunRequest> request, Body body,
                                  const char16_t* name) {
    // Nothing may be thrown out of a thread's function, as that would end the program, so both the
    // body and the release of the request are caught here.
    try {
        (this->*body)(*request, worker);
    } catch (kestrel::Exception& e) {
        e.catchClass(u"CProtocolRunner", name);
    } catch (...) {
        kestrel::Exception::catchSevereClass(u"CProtocolRunner", name);
    }
    try {
        // Freed before the exit mark, so that a halt that has seen the worker exit knows the
        // request is gone as well.
        request.reset();
    } catch (...) {
        kestrel::Exception::catchSevereClass(u"CProtocolRunner", name);
    }
    SignalThreadExiting(worker);
}

void CProtocolRunner::StartLaunch(const RunRequest& request) {
    kestrel::guarded(u"CProtocolRunner", u"StartLaunch", [&] {
        // Checked before the halt, so a request without a row leaves the current worker running.
        if (request.jobRecord == nullptr) {
            kestrel::throwNullDereference();
        }
        HaltPolling();
        StartWorker(std::make_unique<RunRequest>(request), &CProtocolRunner::CadenceSOAP, u"CadenceSOAP");
    });
}

void CProtocolRunner::StartStatsPolling(CJobRecord* job) {
    if (job == nullptr) {
        return;
    }
    kestrel::guarded(u"CProtocolRunner", u"StartStatsPolling", [&] {
        HaltPolling();
        // Set after the halt, because a launch worker that fails on its way out clears the running
        // mark, and before the new worker starts, so that it finds the mark set.
        m_statusData->SetRunning(true, false);
        auto request = std::make_unique<RunRequest>();
        request->jobRecord = job;
        StartWorker(std::move(request), &CProtocolRunner::RunStatsSOAP, u"RunStatsSOAP");
    });
}

void CProtocolRunner::ClearJobStatistics(CJobRecord* job, const Texts& userCheckpoints) {
    if (job == nullptr) {
        return;
    }
    kestrel::guarded(u"CProtocolRunner", u"ClearJobStatistics", [&] {
        HaltPolling();
        auto request = std::make_unique<RunRequest>();
        request->jobRecord = job;
        request->cacheIds = userCheckpoints;
        StartWorker(std::move(request), &CProtocolRunner::RunClearJobSOAP, u"RunClearJobSOAP");
    });
}

// A whole run is kept unless forced: from RUN_STATE_WHOLE, a call with 64, "12" and false leaves
// the state and an empty component, while true gives 64 and "12". That is also the initial state,
// so the first change needs force. localId must not point into m_nextRunComponent, which is
// cleared before localId is read.
void CProtocolRunner::SetNextRunState(std::int32_t state, const char16_t* localId, bool force) {
    if (m_nextRunState == RUN_STATE_WHOLE && !force) {
        m_nextRunComponent = kestrel::WideString();
        return;
    }
    m_nextRunState = state;
    m_nextRunComponent = kestrel::WideString();
    if (localId != nullptr) {
        m_nextRunComponent = localId;
    }
}

// Prepares the row, launches and then polls. Returns the result of the polling, that of a repeated
// launch, or 0 when nothing ran. Errors that Launch does not settle itself, such as a failure to
// build the options, end in the handlers below, which clear the running mark.
unsigned CProtocolRunner::CadenceSOAP(RunRequest& request, Worker& worker) {
    CFlowStatusData& statusData = *request.statusData;
    try {
        CJobRecord& row = *request.jobRecord;
        const kestrel::WideString previousJobId = statusData.GetJobId();
        kestrel::Array<unsigned char> options;
        BuildLaunchOptions(request, previousJobId.c_str(), m_server.GetClientTempFolder().c_str(), options);

        kestrel::WideString newJobId;
        unsigned nested = 0;
        kestrel::WideString endpoint;
        bool launched = false;
        {
            std::unique_ptr<iRunnerJobCalls> job = m_server.BorrowRunner(statusData);
            // The row's own endpoint wins over the server's. It is read before row.Reset() and
            // written back after it, so the row keeps it whatever Reset clears.
            endpoint = row.GetEndpoint();
            if (endpoint.isEmpty()) {
                endpoint = m_server.GetRunnerEndpoint(statusData);
            }
            job->SetEndpoint(endpoint.c_str());
            row.Reset();
            row.SetJobId(previousJobId.c_str());
            row.SetEndpoint(endpoint.c_str());
            row.SetStatus(0, true);
            m_host.PostJobRefresh(row, 1);
            launched = Launch(request, *job, options, previousJobId, newJobId, nested, worker);
            // On false, Launch or the repeated launch has already settled the row and the status,
            // and newJobId is not to be used.
            if (launched) {
                row.SetJobId(newJobId.c_str());
                row.SetEndpoint(endpoint.c_str());
                job->SetJobId(newJobId.c_str());
                row.SetStartTime(m_clock.WallTime());
                m_host.PostJobRefresh(row, 0);
            }
        }
        // The launch's client goes back before polling, which borrows one per cycle.
        if (launched) {
            return RunStatsSOAP(request, worker);
        }
        return nested;
    } catch (kestrel::Exception& e) {
        statusData.SetRunning(false, false);
        const char16_t* text = e.what();
        if (text != nullptr && kestrel::WideString(text).getLength() > 1) {
            m_host.ShowMessage(text);
        }
        e.catchClass(u"CProtocolRunner", u"CadenceSOAP");
    } catch (...) {
        statusData.SetRunning(false, false);
        kestrel::Exception::warn(u"Cadence Severe Error");
    }
    return 0;
}

// Clears the previous job and launches under its id again. If it cannot be cleared, a checkpoint
// run is refused, while any other run releases the old job and launches with a null id, as does a
// first run. True means that this very call launched a job; a repeated launch returns false and
// hands its result back in nested.
bool CProtocolRunner::Launch(RunRequest& request, iRunnerJobCalls& job, const kestrel::Array<unsigned char>& options,
                             const kestrel::WideString& previousJobId, kestrel::WideString& newJobId,
                             unsigned& nested, Worker& worker) {
    CFlowStatusData& statusData = *request.statusData;
    CJobRecord& row = *request.jobRecord;
    // CadenceSOAP has called row.Reset() by now, so Reset has to leave the protocol XML in place.
    const kestrel::Array<unsigned char>& protocol = row.XmlBuffer();
    try {
        kestrel::Ptr<kestrel::iPropertyCollection> clear = MakeClearOptions(request);
        if (!previousJobId.isEmpty()) {
            if (job.ClearJob(previousJobId.c_str(), clear.get())) {
                m_server.RemoveJobFolder(statusData.GetUserName().c_str(), previousJobId.c_str());
                job.LaunchJobFromXML(previousJobId.c_str(), protocol, options, newJobId);
                return true;
            }
            if (!request.checkpointId.isEmpty()) {
                // Nothing runs: the protocol is not left marked running (it could be neither run
                // nor edited again), and its row shows the state it had before.
                m_host.ShowMessage(kCheckpointRunRefused);
                row.SetStatus(statusData.GetStatus(), true);
                statusData.SetRunning(false, false);
                m_host.PostJobRefresh(row, 0);
                return false;
            }
            job.ReleaseJobLater(previousJobId.c_str(), 1);
        }
        job.LaunchJobFromXML(nullptr, protocol, options, newJobId);
        return true;
    } catch (SoapInvalidSessionException& e) {
        e.catchClass(u"CProtocolRunner", u"CadenceSOAP");
        row.SetStatus(5, true);
        statusData.SetStatus(5);
        statusData.SetRunning(false, false);
        m_host.PostJobRefresh(row, 0);
        m_host.PostSessionLost();
        return false;
    } catch (kestrel::Exception& e) {
        // A server that lost the session is logged on to again and the launch made again, once.
        if (mentionsLostSessionKey(e) && request.relaunches == 0 && m_server.LogOnAgain(statusData)) {
            e.catchClass(u"CProtocolRunner", u"CadenceSOAP");
            RunRequest again(request);
            again.relaunches = request.relaunches + 1;
            nested = CadenceSOAP(again, worker);
            return false;
        }
        // The errors are stored before status 7 is set and the refresh posted, so that whoever
        // reacts to the failed row finds them.
        storeStack(e, statusData);
        e.catchClass(u"CProtocolRunner", u"CadenceSOAP");
        statusData.SetStatus(7);
        statusData.SetRunning(false, false);
        row.SetStatus(7, true);
        m_host.PostJobRefresh(row, 0);
        return false;
    }
}
