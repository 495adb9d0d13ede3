// What the protocol runner's workers ask of the server, the windows and the clock.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CFlowStatusData;
class CJobRecord;
namespace kestrel {
class Condition;
struct iPropertyCollection;
}  // namespace kestrel

// One borrowed runner client, set to a job's endpoint; given back when the object goes. The calls
// are the runner service's, with the job id of the request.
class iRunnerJobCalls {
public:
    using Texts = kestrel::Array<kestrel::WideString>;
    virtual ~iRunnerJobCalls() = default;

    virtual void SetEndpoint(const char16_t* endpoint) = 0;
    virtual void SetJobId(const char16_t* jobId) = 0;
    virtual bool ClearJob(const char16_t* jobId, const kestrel::iPropertyCollection* options) = 0;
    // hint null: a new job; a job id: the server reuses that job.
    virtual void LaunchJobFromXML(const char16_t* hint, const kestrel::Array<unsigned char>& protocolXML,
                                  const kestrel::Array<unsigned char>& optionsXML, kestrel::WideString& jobId) = 0;
    virtual void ReleaseJobLater(const char16_t* jobId, int timeToWait) = 0;
    virtual void GetJobStatistics(const char16_t* jobId, kestrel::Ptr<kestrel::iPropertyCollection>& statistics) = 0;
    virtual int GetJobStatus(const char16_t* jobId) = 0;
    virtual void GetCheckpointStatus(const char16_t* jobId, Texts& ids, kestrel::Array<int>& statuses) = 0;
    virtual void GetJobErrors(const char16_t* jobId, Texts& messages, Texts& locations) = 0;
    virtual void StopJob(const char16_t* jobId) = 0;
    virtual void SetJobStatus(const char16_t* jobId, int status) = 0;
    // Serves the job's client-side component request (a file client is borrowed meanwhile).
    virtual void RunClientComponent(const char16_t* userName) = 0;
};

// The server side of the runner, answered from any thread.
class iRunnerServer {
public:
    virtual ~iRunnerServer() = default;
    // A runner client of the status data's connection. "Cannot dereference a NULL pointer" without one.
    virtual std::unique_ptr<iRunnerJobCalls> BorrowRunner(CFlowStatusData& statusData) = 0;
    // The connection's runner endpoint ("RUNNERENDPOINT").
    virtual kestrel::WideString GetRunnerEndpoint(CFlowStatusData& statusData) = 0;
    virtual kestrel::WideString GetClientTempFolder() = 0;
    // Removes <client temporary folder>/<user>/<job> with what it holds.
    virtual void RemoveJobFolder(const char16_t* userName, const char16_t* jobId) = 0;
    // Logs on again with the connection's saved log-on; true when that succeeded.
    virtual bool LogOnAgain(CFlowStatusData& statusData) = 0;
};

// The windows, reached from a worker only by posted messages; ShowMessage is asked of the UI thread
// and waited for.
class iRunnerHost {
public:
    virtual ~iRunnerHost() = default;
    // 1823 to the job row's window: wParam 1 when a job starts, is queued or leaves the queue, 0 when
    // its status changed.
    virtual void PostJobRefresh(CJobRecord& record, int wParam) = 0;
    // 41443 to the console pane: clear it (a debug run starts).
    virtual void PostConsoleClear() = 0;
    // 41444 to the console pane: the job stopped in the debugger.
    virtual void PostDebuggerStopped(const char16_t* endpoint, const char16_t* jobId) = 0;
    // 33934 to the main window: the session is lost; the main window logs on again.
    virtual void PostSessionLost() = 0;
    virtual void ShowMessage(const char16_t* text) = 0;
    // Whether the console pane exists, and its reading of a debug job's console from position on.
    virtual bool HasConsolePane() = 0;
    virtual void UpdateConsoleWindow(CFlowStatusData& statusData, const char16_t* jobId, int status,
                                     std::uint64_t& position) = 0;
};

// The steady millisecond tick and the wait on the poll condition, so that a test drives the poll
// schedule without waiting.
class iRunnerClock {
public:
    virtual ~iRunnerClock() = default;
    virtual std::uint32_t Now() = 0;
    // Seconds since the epoch, the start time of a job row.
    virtual std::int64_t WallTime() = 0;
    // The caller holds the condition's lock. True when signalled.
    virtual bool Wait(kestrel::Condition& condition, std::uint32_t milliseconds) = 0;

    // The machine's steady clock and a real wait.
    static iRunnerClock& System();
};
