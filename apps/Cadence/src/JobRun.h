// The runner's job: launch, polling until the job is done, client-side component requests, the
// job report, the results and the release.
#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CLocatorSoap;
class CRunnerSoap;

namespace cadence {

// The runner client with the launched job's id. Ending it releases the job on the server unless
// the server was asked to release it later (a release delay above 0); a failing release is
// logged, never thrown, since the holder may end while another failure unwinds.
class RunnerHolder {
public:
    RunnerHolder(std::unique_ptr<CRunnerSoap> runner, int releaseDelay);
    ~RunnerHolder();
    RunnerHolder(const RunnerHolder&) = delete;
    RunnerHolder& operator=(const RunnerHolder&) = delete;

    CRunnerSoap& runner() { return *m_runner; }
    // The job stays on the server when the holder ends: what it holds has not reached the user yet.
    void keepJob() { m_keep = true; }
    kestrel::WideString jobId;

private:
    std::unique_ptr<CRunnerSoap> m_runner;
    int m_releaseDelay;
    bool m_keep = false;
};

// SIGINT and SIGTERM from the launch on: noted rather than ending the program, so that the polling
// stops and the job is released before the program ends as interrupted.
void WatchInterruptions();
// The signal that interrupted the run, 0 while none did.
int Interruption();
// "Interrupted by signal N": all the console says of an interruption.
std::string InterruptionText(int signal);
// Ends the program by the signal that interrupted it, as it would have ended without the watch.
[[noreturn]] void EndAsInterrupted(int signal);

// The receive time-out of the calls that close a run whose server stopped answering.
constexpr int kClosingTimeoutSeconds = 5;

// How long the server may stay out of reach (status 13 in a row) before the run gives up; the
// setting "Software\Veltrane\Cadence" / "UnreachableLimitMinutes", 30 minutes by default.
std::chrono::milliseconds UnreachableLimit();
// The longest pause between two status requests while the server stays out of reach (the pause
// doubles from the poll time with each request in a row that finds no server); the setting
// "Software\Veltrane\Cadence" / "UnreachablePauseLimitSeconds", 30 seconds by default.
std::chrono::milliseconds UnreachablePauseLimit();

// Launches the job and, unless leaving after the launch, polls it until it is done. True when it
// ended without errors (or the run left after the launch); the errors to print go to errors. The
// job's id goes to out as soon as the launch answers. An interruption ends the polling with an
// exception; a server out of reach past the limit leaves the runner with a short receive time-out.
// While the server is out of reach, the pauses grow up to the longest pause (PollSchedule), and none
// runs past the limit. Time and pauses are the runner's clock (CRunnerSoap::SetClock).
bool RunThatProtocol(CLocatorSoap& locator, CRunnerSoap& runner, bool gui, const kestrel::Array<unsigned char>& protocol,
                     const kestrel::Array<unsigned char>& options, kestrel::Array<kestrel::WideString>& errors,
                     kestrel::Array<kestrel::WideString>& errorDetails, kestrel::WideString& jobId, int pollTime,
                     const kestrel::WideString& user, bool exitAfterLaunch,
                     std::chrono::milliseconds unreachableLimit = UnreachableLimit(),
                     std::chrono::milliseconds longestPause = UnreachablePauseLimit(), std::ostream* out = nullptr);

// The job report: component, user, user info, running time and elapsed time.
void PrintJobInfo(std::ostream& out, CRunnerSoap& runner, const kestrel::WideString& jobId,
                  const kestrel::WideString& protocolName, const kestrel::WideString& user,
                  const kestrel::WideString& userInfo, long long startTime);

// The job's results, to the file when the path is not empty, else to the console. The notices
// (standard error) tell of a file that is replaced.
void WriteResults(std::ostream& out, CRunnerSoap& runner, const kestrel::WideString& jobId,
                  const kestrel::WideString& protocolName, const kestrel::WideString& resultsPath,
                  std::ostream& notices);

}  // namespace cadence
