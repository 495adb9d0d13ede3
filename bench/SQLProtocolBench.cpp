// The SQL designer's request against the loopback stand-in: 200 runs of a query that ends within
// the launch and answers 100 records, each through the request's worker thread, beside the same
// runner call and result-file read made directly on the calling thread. Its own main prints what
// the worker adds to a run, in milliseconds (the goal is under 5).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "StandIn/StandIn.h"
#include "Xylem/XMLReaderFunctions.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "shell/model/QuillonClasses.h"
#include "sqldesigner/model/SQLProtocol.h"
#include "sqldesigner/model/SQLProtocolParameters.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/ProcessContextAdapter.h"
#include "zqcore/Settings.h"

namespace {

// The count is part of the name each benchmark is reported under, which printAdded spells out as
// iterations:200. A change here needs the same change in those two strings, or the lookups find
// nothing and the summary is left out.
constexpr int kRuns = 200;
constexpr int kRecords = 100;

standin::Scenario benchScenario() {
    standin::Scenario s;
    s.users = {{"bench", "pw", "S1", {}}};
    s.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
    s.methods = "1;ListMethods;GetEndpoint;GetJobResults2";
    std::string rows = "<vlt:datadoc>";
    for (int i = 0; i < kRecords; ++i) {
        // Record 7 becomes a property list with ID 7 and NAME "row 7"; the kRecords of them share
        // one document, so a single file read brings back the whole answer.
        rows += "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"ID\">" +
                std::to_string(i) + "</vlt:propval><vlt:propval name=\"NAME\">row " + std::to_string(i) +
                "</vlt:propval></vlt:proplist></vlt:data>";
    }
    s.addresses["/results/rows.xml"] = rows + "</vlt:datadoc>";
    standin::Job run;
    run.statuses = {6};
    // The job answers with the place of its records, not the records themselves. The path has to
    // match the key in addresses above, or the reader is sent to a file that the scenario does not
    // serve.
    run.results = {{"ResultFiles", {"{self}/results/rows.xml"}}};
    s.protocolJobs["Components/Database and Application Integration/Utilities/Internals/SQLBuilder/SB Execute SQL"] =
        run;
    return s;
}

// The stand-in and a primary connection logged on to it, made once for the whole program.
struct Server {
    Server() : folder(std::filesystem::temp_directory_path() / ("sql-protocol-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        // The settings folder is asked for only after XDG_CONFIG_HOME points into the temporary
        // folder, so that the bench works with its own settings and not the user's.
        std::filesystem::create_directories(zqSettings::GetFolder());
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(stand.wideUrl("/veltrane/locator").c_str());
        const RemoteLocatorHolder locator(connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        locator->Login(u"bench", u"pw", u"QNClient", u"20.1.0.2208", u"host", session, error);
        CQNServerList::GetInstance().Append(connection.get());
    }
    ~Server() {
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    standin::StandIn stand{benchScenario()};
    kestrel::Ptr<CQNServerConnection> connection;
};

Server& server() {
    static Server instance;
    return instance;
}

void BM_RequestThroughItsWorker(benchmark::State& state) {
    server();
    for (auto _ : state) {
        CSQLProtocol protocol;
        protocol.ExecuteSQLQuery(u"Sales", u"", u"", u"", u"", u"select * from t", kRecords);
        // A run that failed or came back short could look fast, so it ends the benchmark with an
        // error and not a time.
        if (protocol.WaitForCompletion() != CSQLProtocol::StateCompleted ||
            protocol.GetResultRecords().getSize() != static_cast<std::uint32_t>(kRecords)) {
            state.SkipWithError("the run did not answer its records");
            break;
        }
    }
}
// Wall time is what counts here: the calling thread waits for the worker, and its own CPU time
// would leave out the work done there.
BENCHMARK(BM_RequestThroughItsWorker)->Iterations(kRuns)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same launch, release and file read, made directly.
void BM_BareRunnerCallAndFileRead(benchmark::State& state) {
    CQNServerConnection* connection = server().connection.get();
    for (auto _ : state) {
        sqlprotocol::ConnectionSettings settings;
        settings.dataSource = u"Sales";
        kestrel::Ptr<kestrel::iPropertyCollection> parameters =
            sqlprotocol::ExecuteSQLParameters(settings, u"", u"select * from t", kRecords);
        parameters->define(VLT_PoolIdParam, VLT_ClientUtilsPoolId, 0);
        kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
        RemoteRunnerHolder runner(connection);
        kestrel::WideString endpoint;
        connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        runner->SetEndpoint(endpoint.c_str());
        kestrel::WideString jobId(u"2");
        runner.runner().LaunchBlockingProtocol(sqlprotocol::ProtocolPath(sqlprotocol::kExecuteSQLProtocol).c_str(),
                                               parameters.get(), 6000, false, results.get(), jobId);
        // files points into a value that results holds, so results has to live until the read
        // below is over.
        const auto* files = dynamic_cast<const kestrel::StringArrayValue*>(&results->find(VLT_ResultFilesProperty)->getValue());
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        kestrel::Ptr<ProcessContextAdapter> context(ProcessContextAdapter::newInstance());
        kestrel::WideString session;
        // The context gets the connection's session ID, and the reader gets the context, before
        // the read starts, so that the file can be asked for under the logged-on session.
        connection->GetSessionID(session);
        context->SetSessionID(session.c_str());
        context->SetSendSessionKey(true);
        reader->SetContext(context.get());
        kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
        reader->ReadXMLFromFile(const_cast<kestrel::StringArrayValue*>(files)->getBuffer()[0].c_str(), records, nullptr);
        runner.runner().ReleaseJob(jobId.c_str());
        benchmark::DoNotOptimize(records.getSize());
    }
}
BENCHMARK(BM_BareRunnerCallAndFileRead)->Iterations(kRuns)->UseRealTime()->Unit(benchmark::kMillisecond);

void printAdded(const bench::RatioReporter& reporter) {
    const auto worker = reporter.value("BM_RequestThroughItsWorker/iterations:200/real_time");
    const auto bare = reporter.value("BM_BareRunnerCallAndFileRead/iterations:200/real_time");
    if (worker && bare) {
        // The reporter's values are in seconds: 0.0042 against 0.0030 prints as 1.200 ms added.
        std::printf("the worker adds %.3f ms a run (%.3f ms against %.3f ms); goal: under 5 ms\n",
                    (*worker - *bare) * 1000.0, *worker * 1000.0, *bare * 1000.0);
        bench::timeRow("SQL request through its worker / the runner call made directly", *worker, *bare,
                       "under 5 ms added");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, &printAdded);
}
