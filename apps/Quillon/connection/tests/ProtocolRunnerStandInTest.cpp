// The protocol runner against the stand-in over a logged-on server connection: a first run followed
// to its end, a second run that clears and reuses the previous job (its client folder removed), and
// a refused clear that releases the previous job later and launches a new one, a user name that
// would lead out of the client root, which removes nothing, and a job served its client-side
// component on the way, with the user's stop given before or while it is served.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "core/model/ClientTempFiles.h"
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRecord.h"
#include "jobs/model/ProtocolRunner.h"
#include "connection/tests/DispatcherFixture.h"
#include "connection/tests/RunnerDoubles.h"
#include "kestrel/StringArrayValue.h"
#include "jobs/model/RunnerServerOnConnection.h"
#include "connection/tests/StandInConnection.h"

namespace {

namespace fs = std::filesystem;
using QuillonConnectionTest::StandInConnection;

standin::Scenario runnerScenario() {
    standin::Scenario scenario = QuillonConnectionTest::connectionScenario();
    scenario.methods += ";GetJobStatistics2";  // statistics as a property list
    scenario.methods += ";GetJobData;PutJobData;SetJobStatus";  // a client-side component's road
    standin::Job launch;
    launch.id = "template";
    launch.statuses = {0, 2, 2, 6};
    launch.statusStatistics = true;
    scenario.launch = launch;
    return scenario;
}

class ProtocolRunnerStandIn : public StandInConnection {
protected:
    ProtocolRunnerStandIn() : StandInConnection(runnerScenario()), m_tmpdir("TMPDIR", m_folders.path().c_str()) {
        CClientTempFiles::InitializeVltDirectory(u"Quillon");
        logOn(connection.get());
        connection->SetUserName(u"u");
        m_runner.GetRunStatusData().SetConnection(connection.get());
        const char xml[] = "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"P\"/></vlt:data>";
        m_row.XmlBuffer().append(reinterpret_cast<const unsigned char*>(xml), sizeof xml - 1);
    }

    void run(RunRequest request = RunRequest()) { runOn(m_runner, request); }
    void runOn(CProtocolRunner& runner, RunRequest request) {
        start(runner, request);
        finish(runner);
    }
    void start(CProtocolRunner& runner, RunRequest request = RunRequest()) {
        runner.GetRunStatusData().SetRunning(true, false);
        request.jobRecord = &m_row;
        runner.StartLaunch(request);
    }
    void finish(CProtocolRunner& runner) {
        for (int i = 0; i < 20000 && runner.IsWorkerRunning(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(runner.IsWorkerRunning());
        runner.HaltPolling();
    }
    // Runs with the answer to the first request of the operation held, gives the user's stop while
    // the runner waits for it, then lets the answer go and waits for the run's end.
    void runStoppedDuring(const char* operation) {
        server.inject(standin::Fault::held().on(operation));
        start(m_runner);
        for (int i = 0; i < 20000 && server.holding() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(server.holding(), 1) << operation << " was not asked for";
        m_runner.OnStopRunCommand();
        server.release();
        finish(m_runner);
    }
    // The launched job goes through these statuses and, asked for its client-side component, sends
    // one that asks for a temporary file named "First".
    void askForComponent(std::vector<int> statuses) {
        dispatchertest::Properties component = dispatchertest::newProperties();
        component->define(u"ClientRunDirectory", kestrel::test::widen(m_folders.pathOf("run")).c_str(), 0);
        kestrel::StringArrayValue names;
        names.add(u"First");
        component->define(u"ClientTempFiles", names, 0);
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Job& launch = *server.scenario().launch;
        launch.statuses = std::move(statuses);
        launch.transfers["Component"] = dispatchertest::xmlOf(*component);
    }
    // The requests of the operation the server has been sent so far.
    int requestsOf(const std::string& operation) {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }
    // The run's errors, for a failure's message.
    std::string errors() {
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        m_runner.GetRunStatusData().GetErrors(messages, locations);
        std::string all;
        for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
            all += runnertest::utf8(messages[i].c_str()) + "\n";
        }
        return all;
    }
    int launches() { return requestsOf("LaunchJobFromXML"); }
    fs::path jobFolder(const char* user, const char* job) {
        kestrel::WideString root;
        CClientTempFiles::GetTemporaryFilePath(root);
        return fs::path(kestrel::test::narrow(root.c_str())) / user / job;
    }

    kestrel::test::TempFolder m_folders;
    kestrel::test::ScopedEnv m_tmpdir;
    runnertest::FakeHost m_host;
    CRunnerServerOnConnection m_server;
    CJobRecord m_row;
    CProtocolRunner m_runner{m_server, m_host};
};

TEST_F(ProtocolRunnerStandIn, AFirstRunIsFollowedToItsEndAndASecondRunReusesTheJob) {
    run();
    ASSERT_EQ(m_runner.GetRunStatusData().GetStatus(), 6) << errors();
    EXPECT_EQ(runnertest::utf8(CJobRecord::GetRunStateText(m_row.GetStatus())), "Finished");
    EXPECT_EQ(runnertest::utf8(m_row.GetJobId().c_str()), "JOB-1");
    EXPECT_FALSE(m_runner.GetRunStatusData().IsRunning());

    const fs::path folder = jobFolder("u", "JOB-1");
    fs::create_directories(folder);
    std::ofstream(folder / "input.txt") << "x";
    run();
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        ASSERT_EQ(server.scenario().clears.size(), 1u);
        EXPECT_EQ(server.scenario().clears[0].first, "JOB-1");
        EXPECT_EQ(server.scenario().launched, 1) << "the second run reused the job's id";
    }
    EXPECT_EQ(runnertest::utf8(m_row.GetJobId().c_str()), "JOB-1");
    EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), 6);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(folder.parent_path()));
}

TEST_F(ProtocolRunnerStandIn, ARefusedClearReleasesThePreviousJobLaterAndLaunchesANewOne) {
    run();
    ASSERT_EQ(m_runner.GetRunStatusData().GetStatus(), 6) << errors();
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().clearJobAnswer = false;
    }
    run();
    EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), 6) << errors();
    std::lock_guard<std::mutex> guard(server.stateLock());
    ASSERT_EQ(server.scenario().releasedLater.size(), 1u);
    EXPECT_EQ(server.scenario().releasedLater[0], (std::pair<std::string, int>("JOB-1", 1)));
    EXPECT_EQ(server.scenario().launched, 2);
    EXPECT_EQ(runnertest::utf8(m_row.GetJobId().c_str()), "JOB-2");
}

TEST_F(ProtocolRunnerStandIn, AUserNameThatIsNotOneFolderNameRemovesNothing) {
    run();
    connection->SetUserName(u"..");
    const fs::path folder = jobFolder("..", "JOB-1");  // beside the client root, in the test's folder
    fs::create_directories(folder);
    run();
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), 6) << errors();
}

// A job that asks for its client-side component (status 3) is served through the program's
// dispatcher: the temporary files it asks for are made in the job's folder and their paths sent
// back, the job is set running again, and the run follows it to its end with the request noted.
TEST_F(ProtocolRunnerStandIn, AJobThatAsksForItsClientComponentIsServedAndFollowedToItsEnd) {
    askForComponent({0, 2, 3, 2, 6});
    run();
    EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), 6) << errors();
    EXPECT_TRUE(m_runner.GetRunStatusData().GetClientRequest());
    std::lock_guard<std::mutex> guard(server.stateLock());
    const standin::Scenario& s = server.scenario();
    ASSERT_EQ(s.statusChanges.size(), 1u);
    EXPECT_EQ(s.statusChanges[0].job, "JOB-1");
    EXPECT_EQ(s.statusChanges[0].status, 2) << "set running again once served";
    ASSERT_EQ(s.jobDataPuts.size(), 1u);
    EXPECT_EQ(s.jobDataPuts[0].name, "Component");
    const std::string path = dispatchertest::textOf(*dispatchertest::propertiesOf(s.jobDataPuts[0].content), u"First");
    EXPECT_EQ(fs::path(path).parent_path(), jobFolder("u", "JOB-1"));
}

// The user's stop given while the component is being served does not cut the serving short: its
// files are made and sent back and the job is set running again; the next cycle stops the job.
TEST_F(ProtocolRunnerStandIn, AStopGivenWhileAComponentIsServedStopsTheJobInTheNextCycle) {
    askForComponent({3, 2, 6});
    runStoppedDuring("GetJobData");
    EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), 5) << errors();
    EXPECT_EQ(m_row.GetStatus(), 5);
    EXPECT_EQ(requestsOf("GetJobStatistics2"), 2);
    std::lock_guard<std::mutex> guard(server.stateLock());
    const standin::Scenario& s = server.scenario();
    ASSERT_EQ(s.jobDataPuts.size(), 1u);
    const std::string path = dispatchertest::textOf(*dispatchertest::propertiesOf(s.jobDataPuts[0].content), u"First");
    EXPECT_EQ(fs::path(path).parent_path(), jobFolder("u", "JOB-1"));
    ASSERT_EQ(s.statusChanges.size(), 1u);
    EXPECT_EQ(s.statusChanges[0].status, 2);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"JOB-1"});
}

// A stop given before the statistics that ask for the component are read stops the job at once:
// nothing of the component is asked for, made or sent back.
TEST_F(ProtocolRunnerStandIn, AStopAlreadyGivenStopsTheJobWithoutServingTheComponent) {
    askForComponent({3, 2, 6});
    runStoppedDuring("GetJobStatistics2");
    EXPECT_NE(m_runner.GetStopTick(), 0u);
    EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), 5) << errors();
    EXPECT_EQ(m_row.GetStatus(), 5);
    EXPECT_EQ(requestsOf("GetJobStatistics2"), 1);
    EXPECT_EQ(requestsOf("GetJobData"), 0);
    EXPECT_FALSE(fs::exists(jobFolder("u", "JOB-1")));
    std::lock_guard<std::mutex> guard(server.stateLock());
    const standin::Scenario& s = server.scenario();
    EXPECT_TRUE(s.jobDataPuts.empty());
    EXPECT_TRUE(s.statusChanges.empty());
    EXPECT_EQ(s.stopped, std::vector<std::string>{"JOB-1"});
}

// A server whose statistics say nothing of the job (no property at all) is asked the job's status
// instead, so that the run ends with the job and does not show "Running" for ever.
TEST_F(ProtocolRunnerStandIn, AJobWhoseStatisticsStayEmptyEndsWithTheStatusTheServerGives) {
    struct Case {
        const char* what;
        std::vector<int> statuses;
        int status;  // of the run and its row at its end
    };
    const Case cases[] = {
        {"finished", {0, 2, 2, 6}, 6},
        {"ended with an error", {2, 7}, 7},
        {"stopped on the server", {12, 2, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            standin::Job& launch = *server.scenario().launch;
            launch.statusStatistics = false;  // GetJobStatistics2 answers no bytes
            launch.statuses = c.statuses;
            server.scenario().clearJobAnswer = false;  // each run a new job, polled from its first status
        }
        run();
        EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), c.status) << errors();
        EXPECT_EQ(m_row.GetStatus(), c.status);
        EXPECT_FALSE(m_runner.GetRunStatusData().IsRunning());
    }
}

// The second run's other ends on the server: a refused clear of a checkpoint run launches nothing
// and tells the user; a launch the server refuses ends the run with the status of its kind.
TEST_F(ProtocolRunnerStandIn, ARefusedCheckpointClearAndRefusedLaunchesEndTheSecondRun) {
    struct Case {
        const char* what;
        bool fromCheckpoint;
        std::optional<standin::Fault> launchFault;
        int status;            // of the run and its row after the second run
        std::string box;       // the message box shown, or empty
        int sessionLost;       // 33934 posts
    };
    const Case cases[] = {
        {"a checkpoint run whose clear is refused", true, std::nullopt, 6,
         "box " + runnertest::utf8(CProtocolRunner::kCheckpointRunRefused), 0},
        {"a rejected session: stopped, the main window logs on again", false,
         standin::Fault::serverFault("Invalid Bastion token").on("LaunchJobFromXML"), 5, "", 1},
        {"another fault: ended with an error", false, standin::Fault::serverFault("disk full").on("LaunchJobFromXML"),
         7, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first run, followed to its end, leaves the job the second run clears.
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().clearJobAnswer = true;
        }
        run();
        ASSERT_EQ(m_runner.GetRunStatusData().GetStatus(), 6) << errors();
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().clearJobAnswer = !c.fromCheckpoint;
        }
        if (c.launchFault) {
            server.inject(*c.launchFault);
        }
        const int before = launches();
        const int boxes = c.box.empty() ? 0 : m_host.count(c.box);
        const int lost = m_host.count("33934");
        RunRequest second;
        if (c.fromCheckpoint) {
            second.flags = RUN_FROM_CHECKPOINT;
            second.startComponentId = u"3";
            second.checkpointId = u"cp1";
        }
        run(second);
        // No launch was answered (a refused one is answered before the stand-in counts it).
        EXPECT_EQ(launches(), before);
        EXPECT_EQ(m_runner.GetRunStatusData().GetStatus(), c.status) << errors();
        EXPECT_EQ(m_row.GetStatus(), c.status);
        EXPECT_FALSE(m_runner.GetRunStatusData().IsRunning());
        if (!c.box.empty()) {
            EXPECT_EQ(m_host.count(c.box) - boxes, 1);
        }
        EXPECT_EQ(m_host.count("33934") - lost, c.sessionLost);
    }
}

// A run whose statistics name a checkpoint that keeps data asks the server for the checkpoints'
// time stamps, which the watches read to see new data; a run that names none does not ask.
TEST_F(ProtocolRunnerStandIn, ARunWhoseStatisticsNameACheckpointTakesItsTimeStampFromTheServer) {
    struct Case {
        const char* what;
        int flag;   // the checkpoint flag of component 1 in the run's statistics
        int stamp;  // the time stamp of "Filter_CP" in the status data after the run
        bool asked;
    };
    const Case cases[] = {
        {"a checkpoint holding 5 records", 5, 1767139200, true},
        {"a checkpoint being filled", -3, 1767139200, true},
        {"no checkpoint", 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A runner of its own: the table another case's run filled would be asked about again.
        CProtocolRunner runner{m_server, m_host};
        runner.GetRunStatusData().SetConnection(connection.get());
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            standin::Job& launch = *server.scenario().launch;
            launch.componentStatistics =
                "<vlt:mpropval name=\"JobStatsOutputPort1\"><vlt:value>5</vlt:value></vlt:mpropval>"
                "<vlt:mpropval name=\"JobStatsOutputPort2\"><vlt:value>0</vlt:value></vlt:mpropval>"
                "<vlt:mpropval name=\"JobStatsComponentFlags\"><vlt:value>" + std::to_string(c.flag) +
                "</vlt:value></vlt:mpropval>"
                "<vlt:mpropval name=\"JobStatsComponentIDs\"><vlt:value>1</vlt:value></vlt:mpropval>";
            launch.checkpoints = {{"Filter_CP", 1767139200}};
            server.scenario().clearJobAnswer = false;  // each run a new job
        }
        const std::size_t before = server.requests().size();
        runOn(runner, RunRequest());
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(runner.GetRunStatusData().GetStatus(), 6);
        EXPECT_EQ(runner.GetRunStatusData().GetCheckpointStatus(u"filter_cp"), c.stamp);
        const std::vector<standin::HttpRequest> requests = server.requests();
        const bool asked = std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                                       [](const standin::HttpRequest& r) { return r.operation == "GetCheckpointStatus"; });
        EXPECT_EQ(asked, c.asked);
    }
}

}  // namespace
