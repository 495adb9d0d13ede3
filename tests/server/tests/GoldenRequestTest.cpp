// Every golden request of the service definition, sent by its generated stub over loopback,
// reaches the stand-in equal (the generated dispatcher reads it and the stand-in writes it again
// byte for byte), and the stub reads back the scenario's answer.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "Client.h"
#include "GoldenCalls.h"
#include "StandIn/StandIn.h"

namespace standintest {
namespace {

// Operation -> content of "SOAP-ENV:Body" of its golden request.
std::map<std::string, std::string> goldenRows() {
    std::map<std::string, std::string> rows;
    std::ifstream table(STANDIN_GOLDEN);
    std::string row;
    while (std::getline(table, row)) {
        const std::size_t tab = row.find('\t');
        if (!row.empty() && row[0] != '#' && tab != std::string::npos) {
            rows[row.substr(0, tab)] = row.substr(tab + 1);
        }
    }
    return rows;
}

// The operations the stand-in serves from its state; the others answer the scenario's canned reply.
const std::set<std::string> kServed = {
    "Login",         "GetValidSessionID2", "GetConfigurationSettings", "GetEndpoint",       "ListMethods",
    "DownloadFile",  "UploadFileZipped",   "DownloadFileZipped",       "LaunchJob",         "LaunchProtocol",
    "GetJobStatus",  "GetJobResults2",     "GetJobStatistics2",        "GetJobErrors",      "GetJobData",
    "ReleaseJob",    "LaunchJobFromXML",   "GetFolderContents",        "DoesFileExist",     "CreateFile",
    "DeleteFile",    "MoveFile",           "CopyFile"};

// The element the stub reads its answer from: "vlt:<operation>Response", or the shared response
// record the service definition names as the operation's result.
std::string responseElement(const std::string& operation) {
    static const std::string service = [] {
        std::ifstream file(STANDIN_SERVICE);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    const std::regex declaration("int vlt__" + operation + "\\(([^;]*)\\);");
    std::smatch found;
    std::smatch record;
    const std::regex shared("vlt__(\\w+) &result");
    if (std::regex_search(service, found, declaration)) {
        const std::string parameters = found[1].str();
        if (std::regex_search(parameters, record, shared)) {
            return "vlt:" + record[1].str();
        }
    }
    return "vlt:" + operation + "Response";
}

// State for the arguments the golden calls pass (session "s", job "j1", files under "data"), and an
// answer of its own for every other operation: its response element, empty.
standin::Scenario goldenScenario(const std::map<std::string, std::string>& rows) {
    standin::Scenario scenario;
    scenario.users.push_back({"u", "p", "s", {{"key", "s"}, {"username", "u"}}});
    scenario.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}};
    scenario.methods = "a;b";
    scenario.files["data/a.txt"] = "text";
    scenario.files["data/in/x.txt"] = "x";
    standin::Job job;
    job.id = "j1";
    job.statuses = {6};
    job.results = {{"out", {"1"}}};
    job.errors = {"e"};
    job.statistics = "st";
    job.data = "d";
    scenario.jobs["j1"] = job;
    standin::Job launch;
    launch.id = "template";
    launch.statuses = {12, 6};
    scenario.launch = launch;
    for (const auto& [operation, body] : rows) {
        if (kServed.count(operation) == 0) {
            const std::string element = responseElement(operation);
            scenario.replies[operation] = "<" + element + "></" + element + ">";
        }
    }
    return scenario;
}

TEST(StandInGolden, EveryStubRequestReachesTheStandInEqualAndReadsItsAnswer) {
    const auto rows = goldenRows();
    const auto calls = Farwire2Test::goldenCalls();
    ASSERT_EQ(rows.size(), calls.size()) << "one row per declared operation";
    standin::StandIn server(goldenScenario(rows));
    Client client(server);
    // ReleaseJob ends the job the others ask about, so it goes last.
    std::vector<std::string> order;
    for (const auto& [operation, call] : calls) {
        if (operation != "ReleaseJob") {
            order.push_back(operation);
        }
    }
    order.push_back("ReleaseJob");
    for (const std::string& operation : order) {
        SCOPED_TRACE(operation);
        // Every call finds the file the golden rows name, though one before it deleted or moved it.
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().files["data/a.txt"] = "text";
        }
        const std::size_t before = server.requests().size();
        const int result = calls.at(operation)(&client.context, client.endpoint.c_str());
        const std::string fault = client.context.fault != nullptr && client.context.fault->faultstring != nullptr
                                      ? client.context.fault->faultstring
                                      : "";
        // The golden zipped upload carries a cut zlib stream and the launch from XML unzipped text:
        // the stand-in refuses both.
        if (operation == "UploadFileZipped" || operation == "LaunchJobFromXML") {
            EXPECT_EQ(result, SOAP_CLI_FAULT);
            EXPECT_EQ(fault, "The compressed data is damaged");
        } else {
            EXPECT_EQ(result, SOAP_OK) << fault;
        }
        soap_destroy(&client.context);
        soap_end(&client.context);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().operation, operation);
        ASSERT_TRUE(rows.count(operation) == 1);
        EXPECT_EQ(requests.back().echo, rows.at(operation));
    }
}

}  // namespace
}  // namespace standintest
