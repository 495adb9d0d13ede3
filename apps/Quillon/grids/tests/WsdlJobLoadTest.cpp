// The newer SOAP connector's load through the stand-in's loading job: what the launch carries, the
// results read, a job that lacks a result, and a load stopped while its job runs.
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "connection/tests/StandInConnection.h"
#include "grids/model/WsdlJobLoad.h"

namespace {

using QuillonConnectionTest::StandInConnection;

// A null text gives an empty string, and characters are cut to one byte, so only ASCII texts
// survive the conversion.
std::string jobLoadNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* at = text.c_str() != nullptr ? text.c_str() : u""; *at != 0; ++at) {
        out += static_cast<char>(*at);
    }
    return out;
}

class WsdlJobLoadRun : public StandInConnection {
protected:
    WsdlJobLoadRun() {
        setMethods("1;ListMethods;GetEndpoint;GetJobStatistics2;GetJobResults2");
        logOn(connection.get());
        connection->SetUserName(u"u");
    }

    // The loading job as the server runs it: its statuses, answered by the status poll and then by
    // each statistics poll, and its results.
    void script(std::vector<int> statuses, standin::Pairs results) {
        // The server is already running when a test calls this, so the job is put in place under
        // its lock. The whole job is replaced, including anything a test had added to the previous
        // one.
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Job job;
        job.statuses = std::move(statuses);
        job.results = std::move(results);
        job.statusStatistics = true;
        server.scenario().launch = job;
    }

    // Statistics polls are left out because their number depends on timing. Without them, the end
    // of the list can be compared by position.
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const standin::HttpRequest& request : server.requests()) {
            if (!request.operation.empty() && request.operation != "GetJobStatistics2") {
                names.push_back(request.operation);
            }
        }
        return names;
    }

    // Gives the first launch only. With no launch it gives an empty string, in which none of the
    // expected pieces is found.
    std::string launchBody() const {
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "LaunchJob") {
                return request.body;
            }
        }
        return "";
    }

    // The list is copied while the lock is held, so the caller can compare it afterwards without
    // locking.
    std::vector<std::string> released() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().released;
    }
};

// Method and port names are matched by position: Add and Sub belong to CalcSoap, Now to TimeSoap.
// Three entries therefore make two ports, the first of them with two methods.
const standin::Pairs kCalcResults = {{"MethodNames", {"Add", "Sub", "Now"}},
                                     {"PortNames", {"CalcSoap", "CalcSoap", "TimeSoap"}},
                                     {"ServiceName", {"Calc"}}};

TEST_F(WsdlJobLoadRun, AFinishedJobGivesThePortsAndStaysOnTheServer) {
    // Status 2 is a job still running and 6 a finished one, so the load has to poll at least once
    // more before it reads the results.
    script({2, 6}, kCalcResults);
    int notices = 0;
    CWsdlJobLoad load([&](const CWsdlJobLoad&) { ++notices; });
    // The blanks around the address are there to be trimmed. A default stop token can never be
    // asked to stop, so this load runs to its end.
    load.Run(connection.get(), kestrel::WideString(u" http://h/calc?wsdl "), 30, std::stop_token());
    EXPECT_EQ(load.GetState(), CWsdlJobLoad::Loaded);
    const wsdljob::PortMap ports = load.GetPorts();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(jobLoadNarrow(ports[0].first), "CalcSoap");
    EXPECT_EQ(ports[0].second.size(), 2u);
    EXPECT_EQ(jobLoadNarrow(load.GetService()), "Calc");
    EXPECT_FALSE(load.GetRunningJob().isEmpty()) << "the successful job is the dialog's to release";
    EXPECT_EQ(released(), std::vector<std::string>{});
    const std::string body = launchBody();
    // The pieces are looked for anywhere in the body, so this shows that they are sent but not
    // which value belongs to which name.
    for (const char* carried : {"{0A697D7D-4193-437A-8680-43CC7D152131}", "Source", "http://h/calc?wsdl", "Timeout",
                                "Destination Folder", "job:/wsc", "__PoolId", "client_utils"}) {
        EXPECT_NE(body.find(carried), std::string::npos) << carried;
    }
    EXPECT_EQ(body.find(" http://h/calc?wsdl "), std::string::npos) << "the source is trimmed";
    // Only a lower bound is given, because the number of notices varies with the polling.
    EXPECT_GE(notices, 2);
}

// The loading job's progress convention: both output-port counts at -9999 make the component-ids
// text the status, and the same text again gains a dot.
TEST_F(WsdlJobLoadRun, TheJobsProgressTextIsShownWithItsDots) {
    script({2, 2, 2, 6}, kCalcResults);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // This must follow the call of script, which would otherwise replace the job and drop the
        // statistics.
        server.scenario().launch->componentStatistics =
            "<vlt:propval name=\"JobStatsOutputPort1\" lVal=\"-9999\"/>"
            "<vlt:propval name=\"JobStatsOutputPort2\" lVal=\"-9999\"/>"
            "<vlt:propval name=\"JobStatsComponentIDs\">Reading schema</vlt:propval>";
    }
    std::vector<std::string> shown;
    CWsdlJobLoad load([&](const CWsdlJobLoad& changed) {
        // Notices from other states are skipped, so the list holds just the texts shown while the
        // job runs.
        if (changed.GetState() == CWsdlJobLoad::Running) {
            shown.push_back(jobLoadNarrow(changed.GetStatusText()));
        }
    });
    load.Run(connection.get(), kestrel::WideString(u"calc.wsdl"), 0, std::stop_token());
    EXPECT_EQ(load.GetState(), CWsdlJobLoad::Loaded);
    // The first status goes to the status poll. The next two are statistics polls with the same
    // text, the second gaining a dot, and the final 6 gives "Finished".
    EXPECT_EQ(shown, (std::vector<std::string>{"Reading schema", "Reading schema.", "Finished"}));
}

TEST_F(WsdlJobLoadRun, AnUnsuccessfulJobIsReleasedWithItsMessage) {
    struct Row {
        std::vector<int> statuses;
        standin::Pairs results;
        const char* message;
        const char* why;
    };
    // The first row's job finishes normally with 6 and still counts as failed, because a finished
    // job without its port names is of no use to the dialog.
    const Row rows[] = {
        {{6}, {{"MethodNames", {"Add"}}, {"ServiceName", {"Calc"}}}, "Could not find \"PortNames\" in the results.",
         "a result missing"},
        {{7}, {}, "Error loading WSDL file.", "an error without a text"},
        {{5}, {}, "WSDL loading is canceled.", "stopped on the server"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        script(row.statuses, row.results);
        // The load has to work without a callback, so none is given here.
        CWsdlJobLoad load(nullptr);
        load.Run(connection.get(), kestrel::WideString(u"calc.wsdl"), 0, std::stop_token());
        EXPECT_EQ(load.GetState(), CWsdlJobLoad::Failed);
        EXPECT_EQ(jobLoadNarrow(load.GetMessage()), row.message);
        EXPECT_TRUE(load.GetRunningJob().isEmpty()) << "released";
        EXPECT_EQ(load.GetPorts().size(), 0u);
    }
    // All rows share one server, so the releases add up: three rows, three released jobs.
    EXPECT_EQ(released().size(), 3u);
}

TEST_F(WsdlJobLoadRun, AStoppedLoadStopsAndReleasesItsJob) {
    script({2}, {});  // runs until stopped
    // Shared ownership lets the worker hold its own reference, so the load exists for as long as
    // either thread uses it.
    auto load = std::make_shared<CWsdlJobLoad>(nullptr);
    std::jthread worker([load, this](std::stop_token stop) {
        load->Run(connection.get(), kestrel::WideString(u"calc.wsdl"), 0, stop);
    });
    // Waits until there is a job to stop. The second condition ends the loop if the load finishes
    // or fails first; it relies on the final states being numbered from Loaded upwards.
    while (load->GetRunningJob().isEmpty() && load->GetState() < CWsdlJobLoad::Loaded) {
        std::this_thread::yield();
    }
    load->Detach();
    worker.request_stop();
    // Joining first makes sure that the stop and the release have been sent before the state and
    // the requests are examined.
    worker.join();
    EXPECT_EQ(load->GetState(), CWsdlJobLoad::Cancelled);
    EXPECT_EQ(jobLoadNarrow(load->GetMessage()), "WSDL loading is canceled.");
    const std::vector<std::string> calls = operations();
    ASSERT_GE(calls.size(), 2u);
    // The order matters: the job is stopped first and released last, and the release is the final
    // call made.
    EXPECT_EQ(calls[calls.size() - 2], "StopJob");
    EXPECT_EQ(calls.back(), "ReleaseJob");
    EXPECT_EQ(released().size(), 1u);
}

}  // namespace
