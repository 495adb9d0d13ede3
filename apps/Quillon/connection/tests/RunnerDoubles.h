// Doubles of the protocol runner's server, windows and clock: a scripted job on a fake clock.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRecord.h"
#include "connection/model/RunnerServices.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"

namespace runnertest {

// Time moves only when a worker waits: every wait is recorded and passes at once.
class FakeClock : public iRunnerClock {
public:
    // The counter is atomic, so reading the time needs no lock even while a worker is inside Wait.
    std::uint32_t Now() override { return m_now.load(); }
    // Wall time stands still: Wait advances only Now(), so stamps taken before and after a wait
    // are equal.
    std::int64_t WallTime() override { return 1700000000; }
    // The condition is not looked at and the answer is false even if it has been signalled. The
    // wait is listed and the clock advanced under one lock. From the start value of 1000, waits of
    // 250 and 500 make Now() return 1750 and waits() return {250, 500}.
    bool Wait(kestrel::Condition&, std::uint32_t milliseconds) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_waits.push_back(milliseconds);
        m_now += milliseconds;
        return false;
    }
    // Returns a copy made under the lock, so a test may look while a worker still waits.
    std::vector<std::uint32_t> waits() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_waits;
    }

private:
    std::atomic<std::uint32_t> m_now{1000};
    std::mutex m_mutex;
    std::vector<std::uint32_t> m_waits;
};

// The server's side of the job: what each call does is scripted, every call is written to the log.
struct FakeJobServer {
    // Guards the call log, the cycle counter, the launch options, the removed folders and the
    // log-on count. The scripted answers and hooks are read without it, so set them before the
    // worker starts. It is not recursive: calling log(), count() or cycles() while holding it
    // would deadlock.
    std::mutex mutex;
    std::vector<std::string> calls;
    // The status of the n-th statistics request (0-based); statuses past the end repeat the last.
    std::vector<int> statuses{6};
    // Number of statistics requests begun so far, which is also the index of the next one.
    std::size_t cycle = 0;
    std::function<void(std::size_t cycle)> beforeStatistics;  // may throw
    // Fills the messages and locations for GetJobErrors; when unset, both arrays stay as the
    // caller passed them.
    std::function<void(CFlowStatusData::Texts&, CFlowStatusData::Texts&)> errors;
    std::function<void()> launchFault;  // throws, or nothing
    bool clearAnswer = true;
    std::string clearOptionsSeen;
    std::string launchOptionsSeen;  // the options XML of the last launch
    std::string launchedId = "J2";
    std::vector<std::pair<std::string, std::string>> removedFolders;
    int logOns = 0;
    bool logOnAnswer = true;

    std::size_t cycles() {
        std::lock_guard<std::mutex> hold(mutex);
        return cycle;
    }
    void log(const std::string& call) {
        std::lock_guard<std::mutex> hold(mutex);
        calls.push_back(call);
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> hold(mutex);
        return calls;
    }
    // Counts the calls that begin with the prefix, over a copy of the log. A short prefix can take
    // in several methods: "SetJob" counts both SetJobId and SetJobStatus entries, while
    // "SetJobStatus J2" counts that job's status changes whatever the number at the end.
    int count(const std::string& prefix) {
        int n = 0;
        for (const std::string& call : log()) {
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

inline std::string utf8(const char16_t* wide) { return wide == nullptr ? std::string() : kestrel::test::narrow(wide); }

// Holds nothing but a reference to the job server, so objects borrowed one after another write to
// the same log and continue the same script. The FakeJobServer must outlive them.
class FakeCalls : public iRunnerJobCalls {
public:
    explicit FakeCalls(FakeJobServer& server) : m_server(server) {}
    void SetEndpoint(const char16_t* endpoint) override { m_server.log("SetEndpoint " + utf8(endpoint)); }
    void SetJobId(const char16_t* jobId) override { m_server.log("SetJobId " + utf8(jobId)); }
    // Leaves the option names in clearOptionsSeen, each followed by a semicolon, as in "a;b;".
    // Each call replaces the previous text, and null options leave it empty.
    bool ClearJob(const char16_t* jobId, const kestrel::iPropertyCollection* options) override {
        std::string seen;
        for (std::uint32_t i = 0; options != nullptr && i < options->getSize(); ++i) {
            seen += utf8(options->get(i)->getName()) + ";";
        }
        m_server.clearOptionsSeen = seen;
        m_server.log("ClearJob " + utf8(jobId));
        return m_server.clearAnswer;
    }
    void LaunchJobFromXML(const char16_t* hint, const kestrel::Array<unsigned char>&,
                          const kestrel::Array<unsigned char>& options, kestrel::WideString& jobId) override {
        {
            // The block ends before log() is called, because log() takes the same mutex.
            std::lock_guard<std::mutex> hold(m_server.mutex);
            m_server.launchOptionsSeen.clear();
            for (std::uint32_t i = 0; i < options.getSize(); ++i) {
                m_server.launchOptionsSeen += static_cast<char>(options[i]);
            }
        }
        m_server.log("LaunchJobFromXML " + (hint == nullptr ? std::string("(new)") : utf8(hint)));
        // The fault comes after the options and the call were recorded, so a launch that throws
        // can still be examined; jobId is then left unassigned.
        if (m_server.launchFault) {
            m_server.launchFault();
        }
        // A launch with a hint keeps that id, so "J1" gives "J1"; a null hint stands for a new job
        // and gets launchedId, "J2" by default.
        jobId = kestrel::test::widen(hint != nullptr ? utf8(hint) : m_server.launchedId).c_str();
    }
    void ReleaseJobLater(const char16_t* jobId, int timeToWait) override {
        m_server.log("ReleaseJobLater " + utf8(jobId) + " " + std::to_string(timeToWait));
    }
    void GetJobStatistics(const char16_t*, kestrel::Ptr<kestrel::iPropertyCollection>& statistics) override {
        std::size_t cycle = 0;
        {
            // The cycle is taken before the hook runs, so a request whose hook throws still uses
            // up its status. The lock is released first, which lets the hook call log() or
            // cycles().
            std::lock_guard<std::mutex> hold(m_server.mutex);
            cycle = m_server.cycle++;
        }
        if (m_server.beforeStatistics) {
            m_server.beforeStatistics(cycle);
        }
        const std::vector<int>& statuses = m_server.statuses;
        // With statuses {1, 2, 6}, cycles 0, 1 and 2 give 1, 2 and 6, and cycle 3 gives 6 again.
        // The list must hold at least one status, since size() - 1 would wrap round on an empty
        // one.
        const int status = statuses[cycle < statuses.size() ? cycle : statuses.size() - 1];
        statistics = CPropertyCollection::newInstance();
        statistics->define(VLT_JobInfoStatus, kestrel::IntegerValue(status), 0);
    }
    // The statistics above always carry a status, so the poll never needs to ask for one.
    int GetJobStatus(const char16_t*) override {
        m_server.log("GetJobStatus");
        return 2;
    }
    // Both arrays are emptied, so entries left from an earlier call do not pass for checkpoints.
    void GetCheckpointStatus(const char16_t*, Texts& ids, kestrel::Array<int>& statuses) override {
        m_server.log("GetCheckpointStatus");
        ids.resize(0);
        statuses.resize(0);
    }
    void GetJobErrors(const char16_t*, Texts& messages, Texts& locations) override {
        m_server.log("GetJobErrors");
        if (m_server.errors) {
            m_server.errors(messages, locations);
        }
    }
    void StopJob(const char16_t* jobId) override { m_server.log("StopJob " + utf8(jobId)); }
    void SetJobStatus(const char16_t* jobId, int status) override {
        m_server.log("SetJobStatus " + utf8(jobId) + " " + std::to_string(status));
    }
    void RunClientComponent(const char16_t* userName) override {
        m_server.log("RunClientComponent " + utf8(userName));
    }

private:
    FakeJobServer& m_server;
};

class FakeServer : public iRunnerServer {
public:
    explicit FakeServer(FakeJobServer& job) : m_job(job) {}
    // Every loan is a new object owned by the caller; what persists between loans lives in the
    // FakeJobServer.
    std::unique_ptr<iRunnerJobCalls> BorrowRunner(CFlowStatusData&) override {
        return std::make_unique<FakeCalls>(m_job);
    }
    kestrel::WideString GetRunnerEndpoint(CFlowStatusData&) override {
        return kestrel::WideString(u"http://127.0.0.1:1/vlt/runner");
    }
    kestrel::WideString GetClientTempFolder() override { return kestrel::WideString(u"/client/root"); }
    // Kept as a (user, job) pair apart from the call log, so its order relative to the logged
    // calls is not recorded.
    void RemoveJobFolder(const char16_t* userName, const char16_t* jobId) override {
        std::lock_guard<std::mutex> hold(m_job.mutex);
        m_job.removedFolders.emplace_back(utf8(userName), utf8(jobId));
    }
    // Counts the attempt whatever the answer, so refused log-ons are included in logOns.
    bool LogOnAgain(CFlowStatusData&) override {
        std::lock_guard<std::mutex> hold(m_job.mutex);
        ++m_job.logOns;
        return m_job.logOnAnswer;
    }

private:
    FakeJobServer& m_job;
};

// The windows: every posted message and every message box, in order.
class FakeHost : public iRunnerHost {
public:
    void PostJobRefresh(CJobRecord&, int wParam) override { add("1823 " + std::to_string(wParam)); }
    void PostConsoleClear() override { add("41443"); }
    void PostDebuggerStopped(const char16_t* endpoint, const char16_t* jobId) override {
        add("41444 " + utf8(endpoint) + " " + utf8(jobId));
    }
    void PostSessionLost() override { add("33934"); }
    void ShowMessage(const char16_t* message) override { add("box " + utf8(message)); }
    // With no console pane, UpdateConsoleWindow below has nothing to record and leaves its counter
    // argument unchanged.
    bool HasConsolePane() override { return false; }
    void UpdateConsoleWindow(CFlowStatusData&, const char16_t*, int, std::uint64_t&) override {}

    std::vector<std::string> posts() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_posts;
    }
    // Compares the whole text, unlike FakeJobServer::count: "1823" does not match "1823 1".
    int count(const std::string& post) {
        int n = 0;
        for (const std::string& p : posts()) {
            n += p == post ? 1 : 0;
        }
        return n;
    }

private:
    void add(const std::string& post) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_posts.push_back(post);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_posts;
};

}  // namespace runnertest
