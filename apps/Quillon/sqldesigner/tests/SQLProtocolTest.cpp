// The SQL builder requests against the stand-in over a logged-on primary connection: how each run
// ends (within the launch, after polling, failed, cancelled), the records read from the result file
// in the user's session, the parameters each protocol is sent, and the owner's destruction while
// the job runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLDataSourceOperations.h"
#include "sqldesigner/model/SQLProtocol.h"
#include "sqldesigner/model/SQLProtocolParameters.h"
#include "zqbaseclient/PropertyCollection.h"

namespace sqlprotocoltest {

using QuillonConnectionTest::StandInConnection;
using kestrel::test::narrow;

// The three protocol names below are built from this one, so it has to stay above them: constants
// in one source file are initialised in the order they are written.
const std::string kFolder = "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";
const std::string kExecute = kFolder + "SB Execute SQL";
const std::string kDataSources = kFolder + "SB Data Sources";
const std::string kReadSchema = kFolder + "SB Read Schema Tables";

// The name goes into the markup as it stands, so it has to be plain text without characters that
// XML reserves. The NAME property written here is the one names() reads back.
std::string record(const char* name) {
    return std::string("<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"NAME\">") +
           name + "</vlt:propval></vlt:proplist></vlt:data>";
}

// A job of the given statuses whose run results name the three-record file.
standin::Job job(std::vector<int> statuses, bool withFile = true) {
    standin::Job made;
    made.statuses = std::move(statuses);
    if (withFile) {
        // The path has to match the address the fixture's constructor registers. If only one of
        // them changes, runs that should yield alpha, beta and gamma find no such file.
        made.results = {{"ResultFiles", {"{self}/results/rows.xml"}}};
    }
    return made;
}

// Two things outlive a single test here, the server list and the unreachable limit, both
// process-wide. The destructor resets them so that no test depends on the one before it.
class SQLProtocolRuns : public StandInConnection {
protected:
    SQLProtocolRuns() {
        setSetting("RUNNERENDPOINT", "{self}/vlt/runner");
        setMethods(QuillonConnectionTest::connectionScenario().methods + ";GetJobResults2");
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().addresses["/results/rows.xml"] =
                "<vlt:datadoc>" + record("alpha") + record("beta") + record("gamma") + "</vlt:datadoc>";
        }
        logOn(connection.get());
        // The requests in these tests take no connection argument. The logged-on one is made known
        // through this process-wide list instead.
        CQNServerList::GetInstance().Append(connection.get());
    }
    // This body runs before the base class is destroyed, so the list is emptied while the
    // connection it was given still exists.
    ~SQLProtocolRuns() override {
        CQNServerList::GetInstance().Clear();
        // Puts the limit back to 120000 ms. One test lowers it to 300 ms, and the tests run after
        // it in the same process would otherwise keep that value.
        CSQLProtocol::SetUnreachableLimitMs(2 * 60 * 1000);
    }

    // The key is a protocol name, or a protocol name, a bar and an operation. Scripting a key
    // again replaces its job, which the tests with several runs rely on.
    void script(const std::string& key, standin::Job scripted) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().protocolJobs[key] = std::move(scripted);
    }
    // The plain auto return type makes a copy while the lock is held, so callers work on a
    // snapshot the server can no longer change. The function passed in must not call script() or
    // state() itself, because the mutex is not recursive.
    template <class Read>
    auto state(Read read) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return read(server.scenario());
    }
    // Counts from the start of the test and never goes back, so a test with several runs has to
    // compare the values before and after each run.
    int calls(const char* operation) const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> released() {
        return state([](standin::Scenario& s) { return s.released; });
    }
    std::vector<std::string> stopped() {
        return state([](standin::Scenario& s) { return s.stopped; });
    }
    // The list grows by one entry per launch. Tests take back() for the latest one, which is sound
    // only once the run has been waited for.
    std::vector<standin::Scenario::BlockingLaunch> launches() {
        return state([](standin::Scenario& s) { return s.blockingLaunches; });
    }
    // Waits, at most ten seconds, until the stand-in has answered the operation.
    void awaitCall(const char* operation) {
        for (int i = 0; i < 1000 && calls(operation) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A fatal assertion in a helper leaves the helper alone. The test is marked failed, but
        // the code after the call still runs.
        ASSERT_GT(calls(operation), 0) << operation;
    }

    // Some arguments are passed empty on purpose: the first test expects Authentication Method and
    // Initial SQL to be left out of the launch, while an empty statement is still sent.
    static void query(CSQLProtocol& protocol, const char16_t* statement = u"select 1", std::uint32_t maximum = 100) {
        protocol.ExecuteSQLQuery(u"DataSource=Sales", u"", u"ann", u"pw-9", u"", statement, maximum);
    }
    static std::vector<std::string> names(const CSQLProtocol& protocol) {
        std::vector<std::string> out;
        // Taken by reference and read without a lock, so callers wait for completion first, when
        // the worker no longer fills the records.
        const auto& records = protocol.GetResultRecords();
        for (std::uint32_t i = 0; i < records.getSize(); ++i) {
            kestrel::WideString text;
            // A record without a NAME still adds an entry, so the list has the length and order of
            // the records and a missing property shows up in the comparison.
            if (const kestrel::iProperty* name = records[i]->find(u"NAME")) {
                name->getValue().getString(text);
            }
            out.push_back(narrow(text.c_str()));
        }
        return out;
    }
};

// Keeps three cases apart: "(absent)" for a parameter that was not sent, "(no value)" for one sent
// with no values, and otherwise the first value, which may be empty. With an empty statement, "SQL
// Statement" gives "" while "Initial SQL" gives "(absent)".
std::string valueOf(const standin::Pairs& pairs, const std::string& name) {
    for (const auto& [key, values] : pairs) {
        if (key == name) {
            return values.empty() ? "(no value)" : values.front();
        }
    }
    return "(absent)";
}

// A query that ends within the launch is neither polled nor asked for its results; its records come
// from the file the launch's answer names, read in the user's session; the job is released.
TEST_F(SQLProtocolRuns, AQueryEndingWithinTheLaunchReadsItsFileAndIsReleased) {
    script(kExecute, job({6}));
    {
        // The inner block destroys the protocol before the server's records are checked.
        // Destruction joins the worker, so the release of the job has been sent by then.
        CSQLProtocol protocol;
        query(protocol, u"");
        EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCompleted) << narrow(protocol.GetErrorText().c_str());
        EXPECT_EQ(names(protocol), (std::vector<std::string>{"alpha", "beta", "gamma"}));
        EXPECT_TRUE(protocol.GetErrorText().isEmpty());
    }
    EXPECT_EQ(calls("GetJobStatus"), 0);
    EXPECT_EQ(calls("GetJobResults2"), 0);
    EXPECT_EQ(released(), (std::vector<std::string>{"JOB-1"}));
    const auto fetches = state([](standin::Scenario& s) { return s.fetches; });
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].session, "S-1");

    const auto sent = launches();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].protocol, kExecute);
    EXPECT_EQ(sent[0].timeoutMs, 6000);
    EXPECT_EQ(sent[0].flags, 2) << "the job goes on after the launch's wait, and is not released by the server";
    const standin::Pairs& parameters = sent[0].parameters;
    EXPECT_EQ(valueOf(parameters, "Data Source"), "Sales");
    EXPECT_EQ(valueOf(parameters, "Username"), "ann");
    EXPECT_EQ(valueOf(parameters, "Authentication Method"), "(absent)");
    EXPECT_EQ(valueOf(parameters, "Initial SQL"), "(absent)");
    EXPECT_EQ(valueOf(parameters, "SQL Statement"), "") << "sent even when empty";
    EXPECT_EQ(valueOf(parameters, "Maximum"), "100");
    // Has to be a fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(parameters.empty());
    EXPECT_EQ(parameters.back().first, "__PoolId");
    EXPECT_EQ(valueOf(parameters, "__PoolId"), "client_utils");
}

// How a run ends, by the statuses the server answers and what its run results carry.
TEST_F(SQLProtocolRuns, EachEndingGivesItsStateTextAndRecords) {
    // The three flags at the end say whether the run makes each server-side count grow: status
    // polls, result requests and releases.
    struct Case {
        const char* what;
        standin::Job scripted;
        std::int32_t state;
        const char* error;
        std::vector<std::string> records;
        bool polled;
        bool resultsAsked;
        bool releasedByClient;
    };
    standin::Job polled = job({2, 13, 6});
    // The launch answers while the job is still at 2, so the client has to poll through 13 to 6.
    // That answer came before the results existed, which is why this is the one case that asks for
    // them separately.
    polled.blockingAnswerAfter = 1;
    standin::Job failed = job({7}, false);
    failed.errors = {"bad"};
    standin::Job gone = job({6});
    // The server has already let go of this job, so the client must not release it a second time,
    // yet it still reads the file the launch named.
    gone.releasedAtLaunch = true;
    standin::Job notOnServer = job({6}, false);
    // The job itself ends well with 6. The run fails afterwards, when the client turns down the
    // file name, and the job is released all the same.
    notOnServer.results = {{"ResultFiles", {"/etc/hostname"}}};
    const std::vector<std::string> all{"alpha", "beta", "gamma"};
    // Error texts come from the job where it has some: 7 with "bad" gives "Error: bad". The job
    // answered at 12 carries none, so the general text is used, and it is not polled although it
    // has not finished.
    const Case cases[] = {
        {"followed through 13 to 6", polled, CSQLProtocol::StateCompleted, "", all, true, true, true},
        {"queued at the answer", job({12}, false), CSQLProtocol::StateFailed,
         "SQLBuilder protocol completed with an error", {}, false, false, true},
        {"failed with an error text", failed, CSQLProtocol::StateFailed, "Error: bad", {}, false, false, true},
        {"stopped on the server", job({5}, false), CSQLProtocol::StateFailed, "SQLBuilder job canceled.", {}, false,
         false, true},
        {"released by the server at once", gone, CSQLProtocol::StateCompleted, "", all, false, false, false},
        {"finished without result files", job({6}, false), CSQLProtocol::StateCompleted, "", {}, false, false, true},
        {"a result file that is no server address", notOnServer, CSQLProtocol::StateFailed,
         "Error: The result file /etc/hostname is not on the server", {}, false, false, true},
    };
    for (const Case& c : cases) {
        script(kExecute, c.scripted);
        // The counts are taken before each run because the cases share one server and its records
        // add up.
        const int statusesBefore = calls("GetJobStatus");
        const int resultsBefore = calls("GetJobResults2");
        const std::size_t releasedBefore = released().size();
        {
            CSQLProtocol protocol;
            query(protocol);
            EXPECT_EQ(protocol.WaitForCompletion(), c.state) << c.what;
            EXPECT_EQ(narrow(protocol.GetErrorText().c_str()), c.error) << c.what;
            // Records are compared for completed runs only; a failed run is judged by its state
            // and error text.
            if (c.state == CSQLProtocol::StateCompleted) {
                EXPECT_EQ(names(protocol), c.records) << c.what;
            }
        }
        EXPECT_EQ(calls("GetJobStatus") > statusesBefore, c.polled) << c.what;
        EXPECT_EQ(calls("GetJobResults2") > resultsBefore, c.resultsAsked) << c.what;
        EXPECT_EQ(released().size() > releasedBefore, c.releasedByClient) << c.what;
    }
    // None of these endings makes the client send a stop, not even the job that was stopped on the
    // server.
    EXPECT_TRUE(stopped().empty());
}

// The data-source text as the protocols receive it; an empty one is refused before any launch.
TEST_F(SQLProtocolRuns, TheDataSourceTextDecidesTheParameter) {
    struct Case {
        const char16_t* text;
        const char* property;
        const char* value;
    };
    // The "DataSource=" prefix is matched without regard to case and cut off, so "datasource="
    // leaves an empty value that is still sent. Another connection string goes whole as Data
    // Source, and the bare name "X" goes as DSN.
    const Case cases[] = {
        {u"DataSource=X", "Data Source", "X"},
        {u"datasource=", "Data Source", ""},
        {u"driver={Any};Server=h", "Data Source", "driver={Any};Server=h"},
        {u"X", "DSN", "X"},
    };
    script(kExecute, job({6}, false));
    for (const Case& c : cases) {
        CSQLProtocol protocol;
        protocol.ExecuteSQLQuery(c.text, u"", u"", u"", u"", u"select 1", 5);
        EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCompleted);
        const standin::Pairs parameters = launches().back().parameters;
        EXPECT_EQ(valueOf(parameters, c.property), c.value) << narrow(c.text);
        // Looks up the other of the two names: a launch carries either Data Source or DSN, not
        // both.
        EXPECT_EQ(valueOf(parameters, std::string(c.property) == "DSN" ? "Data Source" : "DSN"), "(absent)");
    }
    const std::size_t before = launches().size();
    for (const bool schema : {false, true}) {
        CSQLProtocol protocol;
        // The refusal reaches the caller as an exception from the call itself, not as a failed
        // state of the run, so the protocol stays as it was created.
        const std::string refused = kestrel::test::raised([&] {
            if (schema) {
                protocol.ExecuteReadSchemaTables(u"", u"", u"", u"", u"All Entities", u"", u"", u"");
            } else {
                protocol.ExecuteSQLQuery(u"", u"", u"", u"", u"", u"select 1", 5);
            }
        });
        EXPECT_NE(refused.find("Must provide Data Source"), std::string::npos) << refused;
        EXPECT_EQ(protocol.GetState(), CSQLProtocol::StateCreated);
        EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCreated) << "nothing to wait for";
    }
    EXPECT_EQ(launches().size(), before);
}

// Each protocol's parameters, and the stand-in's job chosen by protocol and operation.
TEST_F(SQLProtocolRuns, EachProtocolIsSentItsOwnParameters) {
    standin::Job list = job({6}, false);
    list.results = {{"Marker", {"list"}}};
    // The part after the bar ties this job to the List operation. The schema read below is
    // scripted under its bare protocol name and is found although its operation is "Entity
    // Content".
    script(kDataSources + "|List", list);
    script(kReadSchema, job({6}, false));
    {
        CSQLProtocol protocol;
        protocol.ExecuteDataSources(u"List", false, u"");
        EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCompleted);
    }
    {
        CSQLProtocol protocol;
        protocol.ExecuteReadSchemaTables(u"Sales", u"", u"", u"", u"Entity Content", u"", u"ORDERS", u"TABLE");
        EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCompleted);
    }
    const auto sent = launches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].protocol, kDataSources);
    EXPECT_EQ(valueOf(sent[0].parameters, "Operation"), "List");
    EXPECT_EQ(valueOf(sent[0].parameters, "RedoList"), "False");
    // An empty record is left out instead of being sent empty, and so is the empty owner of the
    // schema read below.
    EXPECT_EQ(valueOf(sent[0].parameters, "DataRecord"), "(absent)");
    EXPECT_EQ(sent[1].protocol, kReadSchema);
    EXPECT_EQ(valueOf(sent[1].parameters, "DSN"), "Sales");
    EXPECT_EQ(valueOf(sent[1].parameters, "Entity"), "ORDERS");
    EXPECT_EQ(valueOf(sent[1].parameters, "Entity Type"), "TABLE");
    EXPECT_EQ(valueOf(sent[1].parameters, "Owner"), "(absent)");

    // The operation of a schema read travels as a one-element text array, that of the data-source
    // protocol as text; the row limit as an integer.
    sqlprotocol::ConnectionSettings sales;
    sales.dataSource = u"Sales";
    sqlprotocol::SchemaRequest entities;
    entities.operation = u"All Entities";
    const auto schema = sqlprotocol::ReadSchemaTablesParameters(sales, entities);
    const auto* operation = dynamic_cast<const kestrel::StringArrayValue*>(&schema->find(u"Operation")->getValue());
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->getSize(), 1u);
    const auto sources = sqlprotocol::DataSourcesParameters(u"Dsns", true, u"<record/>");
    EXPECT_NE(dynamic_cast<const kestrel::StringValue*>(&sources->find(u"Operation")->getValue()), nullptr);
    const auto run = sqlprotocol::ExecuteSQLParameters(sales, u"", u"", 1);
    EXPECT_NE(dynamic_cast<const kestrel::IntegerValue*>(&run->find(u"Maximum")->getValue()), nullptr);
}

// An owner that records the final state its destruction brings about.
class ObservedProtocol : public CSQLProtocol {
public:
    explicit ObservedProtocol(std::int32_t& finalState) : m_finalState(finalState) {}
    ~ObservedProtocol() override {
        // Has to happen in this destructor: the object is still whole while the worker finishes,
        // and the final state can be read afterwards. Once the base destructor runs, this class
        // can no longer record it.
        StopAndWait();
        m_finalState = GetState();
    }

private:
    // Refers to a variable of the test, which has to be declared outside the block that holds the
    // protocol so that it can be read after the destruction.
    std::int32_t& m_finalState;
};

// Destroying the owner while the job is polled stops it on the server, waits for the worker's
// final state and joins it.
TEST_F(SQLProtocolRuns, DestroyedWhilePollingTheJobIsStoppedAndReleased) {
    // With 2 as its only status the job never ends by itself, so only the stop can bring the run
    // to an end.
    standin::Job running = job({2}, false);
    running.blockingAnswerAfter = 1;
    script(kExecute, running);
    std::int32_t finalState = -1;
    {
        ObservedProtocol protocol(finalState);
        query(protocol);
        // The first poll proves that the launch has returned and the job's id is known. Without
        // this wait the destruction could fall into the launch, where nothing is stopped, as the
        // next test shows.
        awaitCall("GetJobStatus");
    }
    EXPECT_EQ(finalState, CSQLProtocol::StateCancelled);
    EXPECT_EQ(stopped(), (std::vector<std::string>{"JOB-1"}));
    EXPECT_EQ(released(), (std::vector<std::string>{"JOB-1"}));
}

// While the launch is under way no id is known, so nothing is stopped: the worker finishes the
// launch, leaves at its first look at the cancel flag and releases the job. After the end nothing
// is stopped.
TEST_F(SQLProtocolRuns, DestroyedDuringTheLaunchOrAfterTheEnd) {
    standin::Job slow = job({2}, false);
    slow.blockingAnswerAfter = 1;
    slow.launchDelayMs = 300;
    script(kExecute, slow);
    std::int32_t finalState = -1;
    {
        ObservedProtocol protocol(finalState);
        query(protocol);
        for (int i = 0; i < 1000 && launches().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(finalState, CSQLProtocol::StateCancelled);
    EXPECT_TRUE(stopped().empty());
    EXPECT_EQ(released(), (std::vector<std::string>{"JOB-1"}));
    EXPECT_EQ(calls("GetJobStatus"), 0) << "the poll is left at its first look";

    script(kExecute, job({6}, false));
    {
        CSQLProtocol protocol;
        query(protocol);
        EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCompleted);
    }
    EXPECT_TRUE(stopped().empty());
    // One release from each of the two runs; the second, already finished, was destroyed without a
    // stop.
    EXPECT_EQ(released().size(), 2u);
}

// A server that stays unreachable past the limit ends the run as failed instead of holding the owner.
TEST_F(SQLProtocolRuns, AServerUnreachablePastTheLimitEndsTheRun) {
    CSQLProtocol::SetUnreachableLimitMs(300);
    // A 13 followed by 6 is ridden out, as an earlier case shows. Here 13 is the last status and
    // stays, so the run goes on polling until the 300 ms are used up and then fails.
    standin::Job lost = job({2, 13}, false);
    lost.blockingAnswerAfter = 1;
    script(kExecute, lost);
    CSQLProtocol protocol;
    query(protocol);
    EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateFailed);
    EXPECT_EQ(narrow(protocol.GetErrorText().c_str()), "SQLBuilder protocol completed with an error");
    // A single 13 must not end the run, so at least two polls are expected; the exact number
    // depends on timing.
    EXPECT_GE(calls("GetJobStatus"), 2);
}

// Replaces the step that starts the worker, so the failure path can be tested without using up the
// system's threads.
class NoThreads : public CSQLProtocol {
protected:
    std::thread StartThread(std::function<void()>) override {
        // The same exception type that the std::thread constructor throws when the system cannot
        // provide a thread.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

TEST_F(SQLProtocolRuns, AWorkerThatCannotStartFailsTheRequest) {
    script(kExecute, job({6}, false));
    NoThreads protocol;
    const std::string refused = kestrel::test::raised([&] { query(protocol); });
    EXPECT_NE(refused.find("The SQLBuilder worker thread cannot be started"), std::string::npos) << refused;
    // The wait returns at once with the unchanged state, since there is no worker to wait for.
    EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCreated);
    EXPECT_TRUE(launches().empty());
}

}  // namespace sqlprotocoltest

namespace sqlprotocoltest {

// The data-source operations run to their end: the records of a completed one, the failure of one
// that did not complete, the record sent as property-list text, and the log-in test.
TEST_F(SQLProtocolRuns, DataSourceOperationsAndTheLogInTest) {
    script(kDataSources + "|List", job({6}));
    // Returns after the job has ended, so the caller needs no wait of its own. The null argument
    // means that no record is sent.
    const sqldatasource::Records listed = sqldatasource::RunDataSourceOperation(sqldatasource::kList, false, nullptr);
    ASSERT_EQ(listed.getSize(), 3u);

    standin::Job refused = job({7}, false);
    refused.errors = {"no such data source"};
    script(kDataSources + "|Modify", refused);
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", u"Sales", 0);
    record->define(u"Password", u"pw-9", 0);
    const std::string failure = kestrel::test::raised(
        [&] { sqldatasource::RunDataSourceOperation(sqldatasource::kModify, true, record.get()); });
    // Two prefixes add up: the run turns "no such data source" into "Error: no such data source",
    // and the operation puts "Error from SQLProtocol: " before that when it raises.
    EXPECT_EQ(failure, "Error from SQLProtocol: Error: no such data source");
    const standin::Pairs sent = launches().back().parameters;
    EXPECT_EQ(valueOf(sent, "RedoList"), "True");
    EXPECT_NE(valueOf(sent, "DataRecord").find("<vlt:propval name=\"Name\">Sales</vlt:propval>"), std::string::npos)
        << valueOf(sent, "DataRecord");

    standin::Job loggedIn = job({6}, false);
    script(kExecute, loggedIn);
    kestrel::WideString error;
    // The log-in test runs through the query protocol with an empty statement and a limit of 1,
    // not through a data-source operation. What counts is whether that run completes.
    EXPECT_TRUE(sqldatasource::TestLogIn(u"Sales", u"ann", u"pw-9", error));
    const standin::Pairs test = launches().back().parameters;
    EXPECT_EQ(valueOf(test, "Data Source"), "Sales");
    EXPECT_EQ(valueOf(test, "Username"), "ann");
    EXPECT_EQ(valueOf(test, "SQL Statement"), "");
    EXPECT_EQ(valueOf(test, "Maximum"), "1");

    standin::Job badLogIn = job({7}, false);
    badLogIn.errors = {"m HandleODBCError d"};
    script(kExecute, badLogIn);
    // Unlike the data-source operations, a failed log-in does not raise: it returns false and
    // hands the run's error text back through the last argument.
    EXPECT_FALSE(sqldatasource::TestLogIn(u"Sales", u"ann", u"wrong", error));
    EXPECT_EQ(narrow(error.c_str()), "Error: m HandleODBCError d");
}

}  // namespace sqlprotocoltest

namespace sqlprotocoltest {

// With the proxy trace on, neither a query's password nor a data-source record (which holds one)
// reaches the log, though both travel to the server.
TEST_F(SQLProtocolRuns, ATracedRequestLeavesNoPasswordInTheLog) {
    script(kExecute, job({6}, false));
    script(kDataSources + "|TestLogin", job({6}, false));
    // Clears the log first, so the lines checked below come from this test's requests.
    kestrel::test::clearErrorLog();
    kestrel::Exception::setDebugTarget("ClientProxyDebug", true);
    {
        CSQLProtocol protocol;
        query(protocol);
        EXPECT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCompleted);
    }
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", u"Sales", 0);
    record->define(u"Password", u"rec-secret", 0);
    sqldatasource::RunDataSourceOperation(sqldatasource::kTestLogin, false, record.get());
    // The trace switch is process-wide, so it is turned off again before the checks, and later
    // tests do not write traces.
    kestrel::Exception::setDebugTarget("ClientProxyDebug", false);
    bool userTraced = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        EXPECT_EQ(line.find("pw-9"), std::string::npos) << line;
        EXPECT_EQ(line.find("rec-secret"), std::string::npos) << line;
        // Guards the two checks above against passing for nothing: with the trace off or the log
        // empty no password would be found either. Seeing the user name shows that the launch was
        // traced.
        userTraced = userTraced || line.find(">ann<") != std::string::npos;
    }
    EXPECT_TRUE(userTraced) << "the launch's other values are traced as they are";
    const auto sent = launches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(valueOf(sent[0].parameters, "Password"), "pw-9") << "the server still gets it";
    // The record is a single parameter that holds the password inside its text, so it is searched
    // for a part instead of being compared whole.
    EXPECT_NE(valueOf(sent[1].parameters, "DataRecord").find("rec-secret"), std::string::npos);
}

}  // namespace sqlprotocoltest
