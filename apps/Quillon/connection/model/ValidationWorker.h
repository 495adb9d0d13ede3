// ValidationWorkerTask, CValidatorWorkerThread and ValidationThreadProc: one validation run as a
// job of the server's validation protocol on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "connection/model/ValidationResults.h"
#include "connection/model/ValidationServices.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {
struct iPropertyCollection;
}

// Shared by counting between the worker and the UI thread, so that a worker whose user cancelled
// ends on its own copy of everything: the bytes, the paths and the run it fills. The UI thread reads
// the run only after the worker has ended. Progress is 2 from construction, so that the dialog's
// first tick already reads "running".
//
// The server is held only while the worker runs: the thread body lets it go as it ends. The server
// holds its connection, whose validator keeps a cancelled worker until it has ended; a server kept
// by the task for longer would keep that connection alive for ever.
class ValidationWorkerTask {
public:
    ValidationWorkerTask(std::shared_ptr<iValidationServer> server, const char16_t* actionName,
                         const kestrel::Array<unsigned char>& protocolXml, const char16_t* enginePath,
                         const char16_t* rulesPath);
    ValidationWorkerTask(const ValidationWorkerTask&) = delete;
    ValidationWorkerTask& operator=(const ValidationWorkerTask&) = delete;

    // The worker's own thread only, before it ends.
    iValidationServer* GetServer() const { return m_server.get(); }
    // The server for another thread (the UI thread's StopJob); null once the worker let it go.
    std::shared_ptr<iValidationServer> HoldServer();
    // The thread body's last use of the server. When it held the last count of the connection, the
    // connection goes on this thread, and with it the validator that keeps this worker.
    void ReleaseServer();
    const kestrel::WideString& GetActionName() const { return m_actionName; }
    const kestrel::Array<unsigned char>& GetProtocolXml() const { return m_protocolXml; }
    const kestrel::WideString& GetEnginePath() const { return m_enginePath; }
    const kestrel::WideString& GetRulesPath() const { return m_rulesPath; }

    void UpdateProgress(int status);
    int GetProgress();
    void SetJobId(const char16_t* jobId);
    kestrel::WideString GetJobId();

    // The user cancelled: a job still polled is polled no more.
    void Abandon() { m_abandoned = true; }
    bool IsAbandoned() const { return m_abandoned; }
    // Set by the thread body as its very last act, after the server went.
    void MarkEnded() { m_ended = true; }
    bool HasEnded() const { return m_ended; }

    // The run the worker fills; the UI thread copies it into the results after the worker ended.
    ValidationRun& GetRun() { return m_run; }

    // The pause between two polls of a running job (100 ms); tests replace it.
    std::function<void(int)> sleep;

private:
    std::shared_ptr<iValidationServer> m_server;
    kestrel::WideString m_actionName;
    kestrel::Array<unsigned char> m_protocolXml;
    kestrel::WideString m_enginePath;
    kestrel::WideString m_rulesPath;
    kestrel::ForcedCriticalSection m_progressLock;
    int m_progress = 2;
    kestrel::ForcedCriticalSection m_taskLock;
    kestrel::WideString m_jobId{u""};
    std::atomic<bool> m_abandoned{false};
    std::atomic<bool> m_ended{false};
    ValidationRun m_run;
};

// The thread body: launches the validation protocol, follows it, turns its answer into the run's
// status and items, releases the job and sets the final progress (3 or 4) last. No failure leaves it.
void ValidationThreadProc(std::shared_ptr<ValidationWorkerTask> task);

// Fills the run's items from the job's result properties ("Messages", "Severities", "Locations")
// and sorts them.
void ExtractValidationInfo(ValidationRun& run, const kestrel::iPropertyCollection& resultProperties);

// Starts the body at once on its own thread; the owner joins it (the destructor does). The owner
// is destroyed on the worker's own thread when that thread let the last count of the connection go:
// a thread cannot join itself, so it is detached then, and ends on its counted copy of the task.
class CValidatorWorkerThread {
public:
    explicit CValidatorWorkerThread(std::shared_ptr<ValidationWorkerTask> task);
    ~CValidatorWorkerThread();
    CValidatorWorkerThread(const CValidatorWorkerThread&) = delete;
    CValidatorWorkerThread& operator=(const CValidatorWorkerThread&) = delete;

    // Asks the server to stop the task's job, when it has one and the worker still holds the
    // server. Failures pass on.
    void StopJob();
    // Joins the thread, or detaches it when called from that thread itself.
    void Join();
    bool HasEnded() const { return m_task->HasEnded(); }
    ValidationWorkerTask& GetTask() { return *m_task; }

private:
    std::shared_ptr<ValidationWorkerTask> m_task;
    std::thread m_thread;
};
