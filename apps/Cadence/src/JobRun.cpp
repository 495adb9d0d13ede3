// The runner's job.
#include "JobRun.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <ostream>

#include "CadenceText.h"
#include "Farwire2/FileSoap.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/TickClock.h"
#include "PollSchedule.h"
#include "Results.h"
#include "connection/model/ScriptComponentDispatcher.h"
#include "kestrel/Constants.h"
#include "kestrel/RunnerUtils.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/Settings.h"

namespace cadence {
namespace {

constexpr int kClientComponentRequest = 3;
constexpr int kDebugRequest = 11;
constexpr int kDoneWithErrors = 7;
constexpr int kUnreachable = 13;
constexpr const char16_t* kUnreadableStatus = u"Unable to read the job's status from the server: ";
// The shortest pause between two status requests: a poll time of 0 would ask without pause.
constexpr std::chrono::milliseconds kShortestPause{10};

// One request of the job for a client-side component, answered on a file client of the session's
// file service; the dispatcher reports its own failures to the job and never throws.
void serveClientComponent(CVBScriptComponentDispatcher& dispatcher, CLocatorSoap& locator, CRunnerSoap& runner,
                          const kestrel::WideString& user) {
    CFileSoap files(locator.GetFileEndPoint(), locator.GetSessionID(), locator.GetSettings());
    dispatcher.RunClientComponent(runner, files, user.c_str());
}

// The address of the job's server, the only one that downloads send the session to.
kestrel::WideString serverAddressOf(CRunnerSoap& runner) {
    kestrel::WideString address;
    kestrel::util::ConvertUTF8toString(address, runner.GetSoapEndpoint(), -1, false, false);
    return address;
}

}  // namespace

RunnerHolder::RunnerHolder(std::unique_ptr<CRunnerSoap> runner, int releaseDelay)
    : m_runner(std::move(runner)), m_releaseDelay(releaseDelay) {}

RunnerHolder::~RunnerHolder() {
    if (!jobId.isEmpty() && m_releaseDelay <= 0 && !m_keep) {
        try {
            m_runner->ReleaseJob(jobId.c_str());
        } catch (kestrel::Exception& e) {
            e.catchMessage(u"ReleaseJob");
        } catch (...) {
            kestrel::Exception::catchSevere(u"ReleaseJob");
        }
    }
    jobId = u"";
}

namespace {

volatile std::sig_atomic_t g_interruption = 0;

extern "C" void noteInterruption(int signal) { g_interruption = signal; }

// Waits the pause on the clock in short steps, so that an interruption is seen soon.
void pauseUnlessInterrupted(Farwire2::TickClock& clock, std::chrono::milliseconds pause) {
    const std::uint32_t start = clock.now();
    const auto length = static_cast<std::uint32_t>(pause.count());
    for (std::uint32_t waited = 0; Interruption() == 0 && waited < length; waited = clock.now() - start) {
        clock.sleep(std::min<std::uint32_t>(50, length - waited));
    }
}

// A limit in the clock's milliseconds; one beyond its range is the longest it can measure.
std::uint32_t clockSpan(std::chrono::milliseconds limit) {
    const auto longest = static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max() / 2);
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(limit.count(), 0, longest));
}

void throwIfInterrupted() {
    if (Interruption() != 0) {
        throw kestrel::Exception(kestrel::PlainText(InterruptionText(Interruption()).c_str()));
    }
}

}  // namespace

void WatchInterruptions() {
    struct sigaction action {};
    action.sa_handler = &noteInterruption;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART: a wait for the console's Enter ends at once.
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int Interruption() { return static_cast<int>(g_interruption); }

std::string InterruptionText(int signal) { return "Interrupted by signal " + std::to_string(signal); }

void EndAsInterrupted(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

namespace {

// A number setting of the runner above 0, or the fallback.
std::int64_t positiveSetting(const char16_t* name, std::int64_t fallback) {
    zqSettingValue value;
    try {
        if (zqSettings::GetValue(u"Software\\Veltrane\\Cadence", name, value) &&
            value.type != zqSettingValue::Type::Text && value.type != zqSettingValue::Type::Binary && value.number > 0) {
            return value.number;
        }
    } catch (kestrel::Exception& e) {
        e.catchMessage(name);
    }
    return fallback;
}

}  // namespace

std::chrono::milliseconds UnreachableLimit() {
    return std::chrono::minutes(positiveSetting(u"UnreachableLimitMinutes", 30));
}

std::chrono::milliseconds UnreachablePauseLimit() {
    return std::chrono::seconds(positiveSetting(u"UnreachablePauseLimitSeconds", 30));
}

bool RunThatProtocol(CLocatorSoap& locator, CRunnerSoap& runner, bool gui,
                     const kestrel::Array<unsigned char>& protocol, const kestrel::Array<unsigned char>& options,
                     kestrel::Array<kestrel::WideString>& errors, kestrel::Array<kestrel::WideString>& errorDetails,
                     kestrel::WideString& jobId, int pollTime, const kestrel::WideString& user, bool exitAfterLaunch,
                     std::chrono::milliseconds unreachableLimit, std::chrono::milliseconds longestPause,
                     std::ostream* out) {
    return kestrel::guarded(u"RunThatProtocol", [&] {
        errors.resize(0);
        errorDetails.resize(0);
        CVBScriptComponentDispatcher dispatcher;
        runner.LaunchJobFromXML(nullptr, protocol, options, jobId, 0);
        // Shown before anything else can fail, and when leaving at once: the id is how the user
        // finds the job again.
        if (out != nullptr) {
            *out << "Job ID: " << utf8(jobId) << "\n";
            out->flush();
        }
        if (exitAfterLaunch) {
            return true;
        }
        throwIfInterrupted();
        runner.SetJobId(jobId.c_str());
        dispatcher.SetSession(locator.GetSessionID(), serverAddressOf(runner).c_str());
        PollSchedule schedule(std::max(std::chrono::milliseconds(pollTime), kShortestPause), longestPause);
        Farwire2::TickClock& clock = runner.clock();
        const std::uint32_t limit = clockSpan(unreachableLimit);
        std::uint32_t unreachableSince = 0;
        bool unreachable = false;
        // Out of reach since the first failure in a row for the whole limit: the run gives up.
        const auto pastTheLimit = [&] { return unreachable && clock.now() - unreachableSince >= limit; };
        const auto giveUp = [&] {
            // A server that kept replying, but with nothing readable, was reached all along.
            kestrel::WideString error(u"Unable to contact the server");
            if (const kestrel::WideString& fault = runner.GetStatusReplyFault(); !fault.isEmpty()) {
                error = kUnreadableStatus;
                error += fault;
            }
            errors.add(error);
            // The report and the release still ask the server, briefly.
            runner.LimitReceiveTimeout(kClosingTimeoutSeconds);
            return false;
        };
        int status = 0;
        for (;;) {
            if (kestrel::util::isDone(static_cast<kestrel::JobStatus>(status))) {
                if (status == kDoneWithErrors) {
                    runner.GetJobErrors(jobId.c_str(), errors, errorDetails);
                    return false;
                }
                return true;
            }
            status = -1;
            runner.GetJobStatus(jobId.c_str(), status);
            throwIfInterrupted();
            if (status == kUnreachable) {
                // A server out of reach is asked again, but not for ever.
                schedule.noteFailure();
                if (!unreachable) {
                    unreachable = true;
                    unreachableSince = clock.now();
                }
                if (pastTheLimit()) {
                    return giveUp();
                }
            } else {
                unreachable = false;
                schedule.noteAnswer();
            }
            if (status == kClientComponentRequest && !gui) {
                kestrel::WideString error(u"A non-GUI client is being requested to execute a component.\n");
                error += u"Possibly a \"";
                error += VLT_CheckForNoUI;
                error += u"\" parameter is incorrectly set on\n";
                error += u"one of the components in the protocol.";
                errors.add(error);
                return false;
            }
            if (status == kClientComponentRequest) {
                // Back to running at once: the next status is asked for without a pause.
                serveClientComponent(dispatcher, locator, runner, user);
                runner.SetJobStatus(jobId.c_str(), 2);
                continue;
            }
            if (status == kDebugRequest) {
                errors.add(kestrel::WideString(u"A non-GUI client is being requested to debug a protocol.\n"));
                return false;
            }
            if (!kestrel::util::isDone(static_cast<kestrel::JobStatus>(status))) {
                std::chrono::milliseconds pause = schedule.nextPause();
                if (unreachable) {
                    // No pause runs past the limit: the run gives up at it, not a pause later.
                    const std::uint32_t left = limit - (clock.now() - unreachableSince);
                    pause = std::min(pause, std::chrono::milliseconds(left));
                }
                pauseUnlessInterrupted(clock, pause);
                throwIfInterrupted();
                if (pastTheLimit()) {
                    return giveUp();
                }
            }
        }
    });
}

void PrintJobInfo(std::ostream& out, CRunnerSoap& runner, const kestrel::WideString& jobId,
                  const kestrel::WideString& protocolName, const kestrel::WideString& user,
                  const kestrel::WideString& userInfo, long long startTime) {
    runner.SetJobId(jobId.c_str());
    out << "\n";
    out << "Component      :" << utf8(protocolName) << "\n";
    out << "UserName       :" << (user == VLT_AnonymousUserID ? std::string("Anonymous") : utf8(user)) << "\n";
    if (!userInfo.isEmpty()) {
        out << "User Info      :" << utf8(userInfo) << "\n";
    }
    std::uint64_t runningTime = 0;
    kestrel::Array<int> port1;
    kestrel::Array<int> port2;
    kestrel::Array<int> flags;
    kestrel::Array<kestrel::WideString> ids;
    int status = 0;
    runner.GetJobStatistics(jobId.c_str(), jobId.c_str(), runningTime, port1, port2, flags, ids, status);
    out << RunningTimeLine(runningTime) << "\n";
    out << "Elapsed time:" << (static_cast<long long>(std::time(nullptr)) - startTime) << " seconds\n";
    out.flush();
}

void WriteResults(std::ostream& out, CRunnerSoap& runner, const kestrel::WideString& jobId,
                  const kestrel::WideString& protocolName, const kestrel::WideString& resultsPath,
                  std::ostream& notices) {
    runner.SetJobId(jobId.c_str());
    kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
    runner.GetJobResults(jobId.c_str(), results.get());
    if (!resultsPath.isEmpty()) {
        WriteResultsFile(resultsPath.c_str(), protocolName.c_str(), jobId.c_str(), *results, notices);
    } else {
        PrintResults(out, *results);
    }
    out.flush();
}

}  // namespace cadence
