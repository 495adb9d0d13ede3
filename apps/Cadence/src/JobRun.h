// The runner's job: launch, polling until the job is done, client-side component requests, the
// job report, the results and the release.
#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>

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
    kestrel::WideString jobId;

private:
    std::unique_ptr<CRunnerSoap> m_runner;
    int m_releaseDelay;
};

// How long the server may stay out of reach (status 13 in a row) before the run gives up; the
// setting "Software\Veltrane\Cadence" / "UnreachableLimitMinutes", 30 minutes by default.
std::chrono::milliseconds UnreachableLimit();

// Launches the job and, unless leaving after the launch, polls it until it is done. True when it
// ended without errors (or the run left after the launch); the errors to print go to errors.
bool RunThatProtocol(CLocatorSoap& locator, CRunnerSoap& runner, bool gui, const kestrel::Array<unsigned char>& protocol,
                     const kestrel::Array<unsigned char>& options, kestrel::Array<kestrel::WideString>& errors,
                     kestrel::Array<kestrel::WideString>& errorDetails, kestrel::WideString& jobId, int pollTime,
                     const kestrel::WideString& user, bool exitAfterLaunch,
                     std::chrono::milliseconds unreachableLimit = UnreachableLimit());

// The job report: component, user, user info, running time and elapsed time.
void PrintJobInfo(std::ostream& out, CRunnerSoap& runner, const kestrel::WideString& jobId,
                  const kestrel::WideString& protocolName, const kestrel::WideString& user,
                  const kestrel::WideString& userInfo, long long startTime);

// The job's results, to the file when the path is not empty, else to the console.
void WriteResults(std::ostream& out, CRunnerSoap& runner, const kestrel::WideString& jobId,
                  const kestrel::WideString& protocolName, const kestrel::WideString& resultsPath);

}  // namespace cadence
