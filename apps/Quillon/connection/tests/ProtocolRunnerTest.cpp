// Tests of CProtocolRunner's workers on a scripted job and a fake clock: the launch (clear, reuse,
// release, faults), the poll schedule and every end of polling, the clear-job worker and the halt.
#include "jobs/model/ProtocolRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Farwire2/SoapExceptions.h"
#include "connection/model/PollSchedule.h"
#include "connection/tests/RunnerDoubles.h"
#include "jobs/model/RunnerServerOnConnection.h"

namespace {

using runnertest::FakeClock;
using runnertest::FakeHost;
using runnertest::FakeJobServer;
using runnertest::FakeServer;

std::vector<std::uint32_t> repeated(std::uint32_t wait, int times) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(times), wait);
}

// Puts the runs of waits one after the other, so an expected schedule reads as its phases:
// joined({repeated(125, 2), repeated(500, 1)}) gives 125, 125, 500.
std::vector<std::uint32_t> joined(std::initializer_list<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::string firstError(CFlowStatusData& data) {
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    data.GetErrors(messages, locations);
    // An empty error table gives an empty string before element 0 is touched, so a run that stored
    // no error shows up as a plain mismatch in the caller's comparison.
    return messages.getSize() == 0 ? std::string() : runnertest::utf8(messages[0].c_str());
}

// Waits until the worker has said it leaves (the fake clock never waits), then joins it.
void waitFor(CProtocolRunner& runner) {
    // The loop only bounds a hang: up to 10000 sleeps of 1 ms, so at least ten seconds before the
    // assertion fails.
    for (int i = 0; i < 10000 && runner.IsWorkerRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT returns from this helper only, so HaltPolling is skipped and the calling
    // test goes on to its own checks.
    ASSERT_FALSE(runner.IsWorkerRunning());
    // The worker's word that it leaves is not yet its end. After the join the caller can read the
    // row and let its local fakes go without the worker still using them.
    runner.HaltPolling();
}

// Fixture with one scripted job, one row and one runner on the fake clock. The order of the
// members matters: the runner is declared last, so it is built after the doubles it refers to and
// destroyed, with its worker, before them and the row.
class ProtocolRunnerJobs : public testing::Test {
protected:
    ProtocolRunnerJobs() : m_server(m_job), m_runner(m_server, m_host, m_clock) {
        const char xml[] = "<vlt:data/>";
        // The size less one leaves out the string's closing zero: 11 bytes go into the row's XML,
        // not 12.
        m_row.XmlBuffer().append(reinterpret_cast<const unsigned char*>(xml), sizeof xml - 1);
        // Set before any worker starts, so that a later IsRunning() of false shows that the run's
        // end cleared it.
        m_runner.GetRunStatusData().SetRunning(true, false);
    }

    // Launches and waits until the worker has said it leaves (the fake clock never waits).
    void launch(RunRequest request = RunRequest()) {
        // The request is a copy, so a test fills in only what its case needs and the fixture's row
        // is added here.
        request.jobRecord = &m_row;
        m_runner.StartLaunch(request);
        waitForEnd();
    }
    // Enters at the polling of an existing job and leaves the launch out, for tests that are about
    // the poll cycles alone.
    void poll() {
        m_row.SetJobId(u"J1");
        m_runner.StartStatsPolling(&m_row);
        waitForEnd();
    }
    void waitForEnd() { waitFor(m_runner); }
    CFlowStatusData& data() { return m_runner.GetRunStatusData(); }

    FakeJobServer m_job;
    FakeServer m_server;
    FakeHost m_host;
    FakeClock m_clock;
    CJobRecord m_row;
    CProtocolRunner m_runner;
};

TEST(PollSchedule, ABurstOfShortWaitsThenHalfSecondsAndAShorterBurstWhenRearmed) {
    CPollSchedule schedule;
    // The first ten waits of 125 ms and the five of 250 ms take 1250 ms each, so the half-second
    // pace is reached after 2.5 s.
    std::vector<std::uint32_t> waits;
    for (int i = 0; i < 17; ++i) {
        waits.push_back(schedule.Next());
    }
    EXPECT_EQ(waits, joined({repeated(125, 10), repeated(250, 5), repeated(500, 2)}));
    // Rearming goes back to the short waits, but with nine of them instead of ten; 16 calls
    // therefore show the whole second burst and two steady waits.
    schedule.Rearm();
    waits.clear();
    for (int i = 0; i < 16; ++i) {
        waits.push_back(schedule.Next());
    }
    EXPECT_EQ(waits, joined({repeated(125, 9), repeated(250, 5), repeated(500, 2)}));
}

TEST_F(ProtocolRunnerJobs, AFirstRunLaunchesANewJobAndFollowsItToItsEnd) {
    // One status is answered per poll cycle. The status data names no previous job, which is what
    // makes this a first run with nothing to clear.
    m_job.statuses = {0, 2, 2, 6};
    launch();
    EXPECT_EQ(m_job.count("ClearJob"), 0);
    EXPECT_EQ(m_job.count("LaunchJobFromXML (new)"), 1);
    EXPECT_EQ(data().GetStatus(), 6);
    EXPECT_FALSE(data().IsRunning());
    EXPECT_EQ(runnertest::utf8(data().GetJobId().c_str()), "J2");
    EXPECT_EQ(m_row.GetStatus(), 6);
    EXPECT_EQ(runnertest::utf8(CJobRecord::GetRunStateText(m_row.GetStatus())), "Finished");
    EXPECT_EQ(m_row.GetStartTime(), 1700000000);
    // The cycles that read 0, 2 and 2 are each followed by a wait; the one that reads 6 ends the
    // polling without another.
    EXPECT_EQ(m_clock.waits(), repeated(125, 3));
    // Initializing at launch, the new job, polling's start, then every change of status.
    EXPECT_EQ(m_host.posts(), (std::vector<std::string>{"1823 1", "1823 0", "1823 1", "1823 0", "1823 0"}));
}

TEST_F(ProtocolRunnerJobs, ASecondRunClearsThePreviousJobAndReusesItsId) {
    // The previous job is taken from the status data: the row has no id yet, so the J1 found in it
    // at the end was written there by the run.
    data().SetJob(u"J1", u"");
    m_runner.GetRunStatusData().SetRunning(true, false);
    launch();
    EXPECT_EQ(m_job.count("ClearJob J1"), 1);
    EXPECT_EQ(m_job.count("LaunchJobFromXML J1"), 1);
    ASSERT_EQ(m_job.removedFolders.size(), 1u);
    EXPECT_EQ(m_job.removedFolders[0].second, "J1");
    EXPECT_EQ(runnertest::utf8(m_row.GetJobId().c_str()), "J1");
}

TEST_F(ProtocolRunnerJobs, ARefusedClearOfACheckpointRunLaunchesNothing) {
    data().SetJob(u"J1", u"");
    // The refusal is an answer of false, not an exception. What follows depends on the request: a
    // checkpoint run stops here, while a plain run goes on with a new job.
    m_job.clearAnswer = false;
    RunRequest request;
    request.flags = RUN_FROM_CHECKPOINT;
    request.startComponentId = u"3";
    request.checkpointId = u"cp1";
    launch(request);
    // The bare operation name counts launches of a new job as well as those that reuse an id, so
    // zero rules out both.
    EXPECT_EQ(m_job.count("LaunchJobFromXML"), 0);
    EXPECT_EQ(m_host.count(std::string("box ") + runnertest::utf8(CProtocolRunner::kCheckpointRunRefused)), 1);
    EXPECT_EQ(m_job.clearOptionsSeen, "ComponentCheckpoint;RunFromGivenComponent;");
}

TEST_F(ProtocolRunnerJobs, ARefusedClearOtherwiseReleasesThePreviousJobLaterAndLaunchesANewOne) {
    data().SetJob(u"J1", u"");
    m_job.clearAnswer = false;
    launch();
    const std::vector<std::string> calls = m_job.log();
    const auto release = std::find(calls.begin(), calls.end(), "ReleaseJobLater J1 1");
    ASSERT_NE(release, calls.end());
    // The search starts at the release, so only a launch logged after it is found; this checks the
    // order of the two calls and not just their presence.
    EXPECT_NE(std::find(release, calls.end(), "LaunchJobFromXML (new)"), calls.end());
    // The previous job was not cleared, so its client folder is left alone.
    EXPECT_TRUE(m_job.removedFolders.empty());
}

TEST_F(ProtocolRunnerJobs, LaunchFaultsEndTheRunWithTheirStatus) {
    struct Case {
        const char* what;
        // Thrown from within the launch call. The type matters as well as the text: the session
        // exception ends in status 5, a plain exception in 7.
        std::function<void()> fault;
        int status;
        const char* error;  // the first error stored, or empty
        int sessionLost;    // 33934 posts
    };
    const Case cases[] = {
        {"a rejected session: stopped, the main window logs on again",
         [] { throw SoapInvalidSessionException(); }, 5, "", 1},
        {"a fault without messages: the launch's own text",
         [] { throw kestrel::Exception(); }, 7, "Protocol Failed to Launch", 0},
        {"a fault with a message: the message", [] { throw kestrel::Exception(u"disk full"); }, 7, "disk full", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own doubles, row and runner, so counts start at zero and no status or
        // stored error carries over from the case before.
        FakeJobServer job;
        FakeServer server(job);
        FakeHost host;
        FakeClock clock;
        CJobRecord row;
        CProtocolRunner runner(server, host, clock);
        runner.GetRunStatusData().SetRunning(true, false);
        job.launchFault = c.fault;
        RunRequest request;
        request.jobRecord = &row;
        runner.StartLaunch(request);
        waitFor(runner);
        EXPECT_EQ(runner.GetRunStatusData().GetStatus(), c.status);
        EXPECT_EQ(row.GetStatus(), c.status);
        EXPECT_FALSE(runner.GetRunStatusData().IsRunning());
        // An empty text means that the case does not look at the stored errors, not that there
        // must be none.
        if (c.error[0] != 0) {
            EXPECT_EQ(firstError(runner.GetRunStatusData()), c.error);
        }
        EXPECT_EQ(host.count("33934"), c.sessionLost);
        EXPECT_EQ(job.cycles(), 0u) << "nothing is polled";
    }
}

TEST_F(ProtocolRunnerJobs, ALostSessionKeyIsLoggedOnAgainAndLaunchedAgainOnlyOnce) {
    // This is the same exception type as an ordinary launch fault, so its message is what marks
    // the lost session. The fault stays in place and the second launch meets it too.
    m_job.launchFault = [] { throw kestrel::Exception(u"Unable to get session with key ABC"); };
    launch();
    EXPECT_EQ(m_job.logOns, 1);
    // The first launch and a single repeat after the log-on. As the fault never goes away,
    // repeating without a limit would not end; the second failure gives status 7 instead.
    EXPECT_EQ(m_job.count("LaunchJobFromXML"), 2);
    EXPECT_EQ(data().GetStatus(), 7);
}

TEST_F(ProtocolRunnerJobs, TheBurstStartsAgainAfterAClientComponent) {
    // The script has 17 + 1 + 16 + 1 = 35 statuses. The last one ends the run without a wait,
    // which leaves the 34 waits expected below: 18 up to the component and 16 after it.
    std::vector<int> statuses(17, 2);
    statuses.push_back(3);
    statuses.insert(statuses.end(), 16, 2);
    statuses.push_back(6);
    m_job.statuses = statuses;
    poll();
    // Cycles 1 to 17 wait before the component (10 x 125, 5 x 250, 2 x 500); the 18th had its 500
    // ms chosen before it served the component; then the re-armed burst.
    EXPECT_EQ(m_clock.waits(), joined({repeated(125, 10), repeated(250, 5), repeated(500, 3), repeated(125, 9),
                                       repeated(250, 5), repeated(500, 2)}));
    EXPECT_EQ(m_job.count("RunClientComponent"), 1);
    EXPECT_EQ(m_job.count("SetJobStatus J1 2"), 1);
    EXPECT_TRUE(data().GetClientRequest());
    EXPECT_EQ(data().GetStatus(), 6);
}

TEST_F(ProtocolRunnerJobs, AJobThatDoesNotStartEndsWithTheServersMessageOrAfterTwentySeconds) {
    struct Case {
        const char* what;
        std::uint32_t messageAfterMs;  // the server has a message from this time on; 0: never
        std::string error;
    };
    const Case cases[] = {
        {"a message after 19 s", 19000, "Server could not start the job"},
        {"no message at all", 0, runnertest::utf8(CProtocolRunner::kNotStarted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeJobServer job;
        FakeServer server(job);
        FakeHost host;
        FakeClock clock;
        CJobRecord row;
        row.SetJobId(u"J1");
        CProtocolRunner runner(server, host, clock);
        runner.GetRunStatusData().SetRunning(true, false);
        const std::uint32_t start = clock.Now();
        // The last scripted status is answered again in later cycles, so this job stays at 0 for
        // as long as it is polled.
        job.statuses = {0};
        job.errors = [&](CFlowStatusData::Texts& messages, CFlowStatusData::Texts& locations) {
            // The difference is unsigned, so it stays right even if the millisecond count wraps
            // round between the two readings.
            if (c.messageAfterMs != 0 && clock.Now() - start >= c.messageAfterMs) {
                messages.add(kestrel::WideString(u"Server could not start the job"));
                locations.add(kestrel::WideString(u"7"));
            }
        };
        runner.StartStatsPolling(&row);
        waitFor(runner);
        EXPECT_EQ(runner.GetRunStatusData().GetStatus(), 7);
        EXPECT_EQ(row.GetStatus(), 7);
        EXPECT_EQ(firstError(runner.GetRunStatusData()), c.error);
        EXPECT_EQ(job.count("SetJobStatus J1 7"), 1);
        const std::uint32_t ended = clock.Now() - start;
        // Both cases run past 20 s: a message that is there from 19 s on does not end the run
        // sooner, it only replaces the runner's own text. By then the waits are 500 ms, so the
        // first cycle beyond the limit falls well within 21 s.
        EXPECT_GT(ended, 20000u);
        EXPECT_LE(ended, 21000u);
    }
}

TEST_F(ProtocolRunnerJobs, EachQueuedCycleRefreshesTheRowAndLeavingTheQueueRestartsTheStartUpClock) {
    std::vector<int> statuses(80, 12);  // about 38 s in the queue
    statuses.push_back(0);
    m_job.statuses = statuses;
    std::uint32_t leftQueue = 0;
    m_job.beforeStatistics = [&](std::size_t cycle) {
        // Cycles count from 0, so 0 to 79 read the queued status 12 and cycle 80 is the first to
        // read 0.
        if (cycle == 80) {
            leftQueue = m_clock.Now();
        }
    };
    poll();
    EXPECT_EQ(data().GetStatus(), 7);
    EXPECT_EQ(firstError(data()), runnertest::utf8(CProtocolRunner::kNotStarted));
    // The time in the queue is itself longer than 20 s. Were it counted as start-up time, the run
    // would end as soon as it left the queue and this difference would be near zero.
    EXPECT_GT(m_clock.Now() - leftQueue, 20000u);
    // The start of polling, 80 queued cycles and the cycle that left the queue.
    EXPECT_EQ(m_host.count("1823 1"), 82);
}

TEST_F(ProtocolRunnerJobs, AnUnreachableServerIsNotedAndPolledOnAnyOtherFailureLosesTheJob) {
    m_job.statuses = {2, 2, 2, 6};
    // A value no cycle sets, so the check for 13 also fails if cycle 2 is never reached.
    int seenWhileUnreachable = -1;
    m_job.beforeStatistics = [&](std::size_t cycle) {
        if (cycle == 1) {
            throw SoapServerNotConnectedException(u"127.0.0.1:1");
        }
        if (cycle == 2) {
            // The hook runs before this cycle's statistics are handed over, so it still sees what
            // the failed cycle 1 left; the 2 read next replaces it.
            seenWhileUnreachable = data().GetStatus();
        }
    };
    poll();
    EXPECT_EQ(seenWhileUnreachable, 13);
    EXPECT_EQ(data().GetStatus(), 6);

    FakeJobServer job;
    FakeServer server(job);
    FakeHost host;
    FakeClock clock;
    CJobRecord row;
    CProtocolRunner runner(server, host, clock);
    runner.GetRunStatusData().SetRunning(true, false);
    job.statuses = {2};
    job.beforeStatistics = [](std::size_t cycle) {
        if (cycle == 2) {
            // A plain exception instead of the not-connected one: the run ends with status 8 and
            // is not polled on.
            throw kestrel::Exception(u"the reply could not be read");
        }
    };
    runner.StartStatsPolling(&row);
    waitFor(runner);
    EXPECT_EQ(runner.GetRunStatusData().GetStatus(), 8);
    EXPECT_FALSE(runner.GetRunStatusData().IsRunning());
    // The stored error is the runner's fixed text, not the message of the exception that caused
    // it.
    EXPECT_EQ(firstError(runner.GetRunStatusData()), "Lost connection to the server.");
}

TEST_F(ProtocolRunnerJobs, TheClearJobWorkerClearsThePreviousJobKeepingTheUserCheckpoints) {
    m_runner.ClearJobStatistics(&m_row, kestrel::test::wideTexts({u"cp1"}));
    waitForEnd();
    EXPECT_EQ(m_job.count("ClearJob"), 0) << "no previous job, nothing asked";

    // The same call now finds a previous job in the status data, so the server is asked and the
    // client folder removed.
    data().SetJob(u"J1", u"");
    m_runner.ClearJobStatistics(&m_row, kestrel::test::wideTexts({u"cp1"}));
    waitForEnd();
    EXPECT_EQ(m_job.count("ClearJob J1"), 1);
    EXPECT_EQ(m_job.clearOptionsSeen, "ComponentCacheID;");
    // Clearing sets the row's status to -1 but leaves its job id filled in, here with J1.
    EXPECT_EQ(m_row.GetStatus(), -1);
    EXPECT_EQ(runnertest::utf8(m_row.GetJobId().c_str()), "J1");
    ASSERT_EQ(m_job.removedFolders.size(), 1u);
}

TEST(ProtocolRunnerNextRun, TheWholeProtocolStateStaysUnlessForced) {
    runnertest::FakeJobServer job;
    runnertest::FakeServer server(job);
    runnertest::FakeHost host;
    CProtocolRunner runner(server, host);
    // Without force, a runner set to run the whole protocol ignores both arguments: neither the
    // state nor component 5 is taken.
    runner.SetNextRunState(RUN_STATE_RESUME, u"5", false);
    EXPECT_EQ(runner.GetNextRunState(), RUN_STATE_WHOLE);
    EXPECT_TRUE(runner.GetNextRunComponent().isEmpty());
    runner.SetNextRunState(RUN_STATE_FROM_COMPONENT, u"5", true);
    EXPECT_EQ(runner.GetNextRunState(), RUN_STATE_FROM_COMPONENT);
    EXPECT_EQ(runnertest::utf8(runner.GetNextRunComponent().c_str()), "5");
    // The state is no longer the whole protocol, so the unforced change is taken. The null
    // component empties the 5 left by the call before.
    runner.SetNextRunState(RUN_STATE_RESUME, nullptr, false);
    EXPECT_EQ(runner.GetNextRunState(), RUN_STATE_RESUME);
    EXPECT_TRUE(runner.GetNextRunComponent().isEmpty());
}

TEST(RunnerJobFolder, OnlySinglePathComponentsNameAFolderToRemove) {
    struct Case {
        const char16_t* text;
        bool single;
    };
    // The names become parts of a path whose folder is deleted. A dot or two dots would lead to
    // the folder itself or its parent and a slash to another level, so these are refused, as are
    // empty and null names; dots inside a name are allowed.
    const Case cases[] = {
        {u"user1", true}, {u"J-1.2", true}, {u"", false}, {u".", false}, {u"..", false}, {u"a/b", false},
        {u"/", false},    {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRunnerServerOnConnection::IsSinglePathComponent(c.text), c.single) << runnertest::utf8(c.text);
    }
}

// A halt wakes the waiting worker at once and returns with it ended; on the machine's own clock.
TEST(ProtocolRunnerThreads, HaltPollingReturnsWithTheWorkerEnded) {
    runnertest::FakeJobServer job;
    // Status 2 is repeated without end, so the worker leaves only because it is halted.
    job.statuses = {2};
    runnertest::FakeServer server(job);
    runnertest::FakeHost host;
    CJobRecord row;
    row.SetJobId(u"J1");
    CProtocolRunner runner(server, host);
    runner.StartStatsPolling(&row);
    // Three cycles show that the worker is well into its polling before the halt is given.
    for (int i = 0; i < 5000 && job.cycles() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = std::chrono::steady_clock::now();
    runner.HaltPolling();
    EXPECT_FALSE(runner.IsWorkerRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_TRUE(runner.GetRunStatusData().IsRunning()) << "a halt leaves the job as it was";
    // A new worker is not stopped by the halt of its predecessor.
    const std::size_t before = job.cycles();
    // Starting again must take back the earlier halt request; if it stayed set, the new worker
    // would leave early and the count would not rise by three.
    runner.StartStatsPolling(&row);
    for (int i = 0; i < 5000 && job.cycles() < before + 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(job.cycles(), before + 3);
}

// The destructor stops and joins a polling worker before the status data goes.
TEST(ProtocolRunnerThreads, TheRunnerJoinsItsWorkerWhenItGoes) {
    runnertest::FakeJobServer job;
    job.statuses = {2};
    runnertest::FakeServer server(job);
    runnertest::FakeHost host;
    CJobRecord row;
    {
        // The inner scope ends the runner alone; the doubles and the row outlive it, so the cycles
        // can still be counted afterwards.
        CProtocolRunner runner(server, host);
        runner.StartStatsPolling(&row);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::size_t cycles = job.cycles();
    // After only 20 ms of polling the waits are still 125 ms long, so a worker left running would
    // add at least one cycle within 300 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(job.cycles(), cycles);
}

}  // namespace
