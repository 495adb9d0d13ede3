// CRunnerSoap against the stand-in: launches and what they send, job control, status and
// statistics of a server that cannot be reached, and following a job to its end on a test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Farwire2/MessageContext.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SoapExceptions.h"
#include "Farwire2/SoapStruct.h"
#include "Farwire2/TickClock.h"
#include "RunnerSupport.h"
#include "StandIn/StandIn.h"
#include "kestrel/Constants.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"
#include "soapH.h"
#include "zqcore/Compress.h"
#include "TestTexts.h"

namespace {

using kestrel::test::narrow;

// A clock that moves only when slept on: each pause is recorded and advances the count by the
// pause, or by the fixed step when one is set.
class TestClock : public Farwire2::TickClock {
public:
    std::uint32_t now() override { return ticks; }
    void sleep(std::uint32_t milliseconds) override {
        pauses.push_back(milliseconds);
        ticks += step != 0 ? step : milliseconds;
    }

    // Starts near the wrap of the count, so that every elapsed time crosses it.
    std::uint32_t ticks = 0xFFFFFF00u;
    std::uint32_t step = 0;
    std::vector<std::uint32_t> pauses;
};

std::string pairsXml(const char* element, const standin::Pairs& pairs) {
    std::string items;
    for (const auto& [name, values] : pairs) {
        items += "<item><name>" + name + "</name><values SOAP-ENC:arrayType=\"xsd:string[" +
                 std::to_string(values.size()) + "]\">";
        for (const std::string& v : values) {
            items += "<item>" + v + "</item>";
        }
        items += "</values></item>";
    }
    return std::string("<") + element + " SOAP-ENC:arrayType=\"vlt:NameValuePair[" + std::to_string(pairs.size()) +
           "]\">" + items + "</" + element + ">";
}

std::string blockingReply(const std::string& jobId, int status, int responseFlags, const standin::Pairs& results) {
    return "<vlt:LaunchBlockingJobResponse><return><jobID>" + jobId + "</jobID><status>" + std::to_string(status) +
           "</status><responseFlags>" + std::to_string(responseFlags) + "</responseFlags>" +
           pairsXml("runResults", results) + "</return></vlt:LaunchBlockingJobResponse>";
}

kestrel::Ptr<kestrel::iPropertyCollection> collection() {
    return kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
}

std::vector<std::string> texts(const kestrel::Array<kestrel::WideString>& items) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out.push_back(narrow(items[i].c_str()));
    }
    return out;
}

std::vector<std::string> textsOf(const kestrel::iPropertyCollection& properties, const char16_t* name) {
    kestrel::Array<kestrel::WideString> values;
    const kestrel::iProperty* property = properties.find(name);
    if (property != nullptr) {
        property->getValue().getArray(values);
    }
    return texts(values);
}

using Farwire2Test::bytesOf;

// The runner's MonitorProtocol, reachable from the tests.
class MonitoredRunner : public CRunnerSoap {
public:
    using CRunnerSoap::CRunnerSoap;
    using CRunnerSoap::MonitorProtocol;
    const SoapUtils::SoapStruct* structure() const { return m_soapStruct.get(); }
    std::string endpoint() const { return GetEndpoint(EndpointOnly); }
};

class RunnerSoapTest : public testing::Test {
protected:
    RunnerSoapTest() {
        scenario.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}};
        // The session a runner carries is the frame's business, tested with the wrapper base; these
        // tests hand the runner several sessions and are about jobs.
        scenario.checkSessions = false;
        scenario.methods = "1;GetJobStatistics2;GetJobResults2";
        standin::Job launched;
        launched.id = "template";
        launched.statuses = {6};
        launched.echo = true;
        scenario.launch = launched;
    }

    void start() { server = std::make_unique<standin::StandIn>(scenario); }

    void addJob(const std::string& id, std::vector<int> statuses, std::vector<std::string> errors = {}) {
        standin::Job job;
        job.id = id;
        job.statuses = std::move(statuses);
        job.errors = std::move(errors);
        scenario.jobs[id] = job;
    }

    kestrel::Ptr<MonitoredRunner> runner() {
        if (!server) {
            start();
        }
        const std::u16string endpoint = server->wideUrl("/vlt/runner");
        const std::u16string locator = server->wideUrl("/vlt/locator");
        kestrel::Ptr<MonitoredRunner> made(new MonitoredRunner(endpoint.c_str(), u"S1", locator.c_str()));
        made->SetClock(&clock);
        // The settings are read from the locator now, not in the middle of a test's first call.
        made->GetServerRoot();
        return made;
    }

    std::vector<standin::HttpRequest> calls(const std::string& operation) const {
        std::vector<standin::HttpRequest> out;
        for (const standin::HttpRequest& r : server->requests()) {
            if (r.operation == operation) {
                out.push_back(r);
            }
        }
        return out;
    }

    // Requests for the operation as they were sent, served or not.
    std::size_t sent(const std::string& operation) const {
        std::size_t count = 0;
        for (const standin::HttpRequest& r : server->requests()) {
            count += r.body.find("<vlt:" + operation + ">") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    standin::Pairs resultsOf(const std::string& jobId) {
        std::lock_guard<std::mutex> guard(server->stateLock());
        return server->scenario().jobs.at(jobId).results;
    }

    std::u16string serverName() const { return kestrel::test::widen("127.0.0.1:" + std::to_string(server->port())); }

    standin::Scenario scenario;
    std::unique_ptr<standin::StandIn> server;
    TestClock clock;
};

// ---- Launch

TEST_F(RunnerSoapTest, LaunchFromXmlSendsTheDocumentsZippedWithoutHttpCompression) {
    const std::string protocol =
        "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"P\">"
        "<vlt:arg name=\"threshold\" multi=\"false\"><vlt:value>42</vlt:value></vlt:arg></vlt:component></vlt:data>";
    auto r = runner();
    kestrel::WideString jobId;
    r->LaunchJobFromXML(u"run-1", bytesOf(protocol), bytesOf("<vlt:data/>"), jobId, 0);
    EXPECT_EQ(narrow(jobId.c_str()), "run-1");
    const auto sent = calls("LaunchJobFromXML");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payloads, (std::vector<std::string>{protocol, "<vlt:data/>"}));
    EXPECT_EQ(sent[0].headerCount("Content-Encoding"), 0u);
    EXPECT_EQ(resultsOf("run-1"), (standin::Pairs{{"threshold", {"42"}}}));

    // Bit 0: the caller has zipped the documents already; they go as they are.
    kestrel::Array<unsigned char> zippedProtocol;
    kestrel::Array<unsigned char> zippedGlobals;
    zqCompress(5, true, false).Compress(zippedProtocol, bytesOf(protocol));
    zqCompress(5, true, false).Compress(zippedGlobals, bytesOf("<vlt:data/>"));
    r->LaunchProtocolFromXML(zippedProtocol, zippedGlobals, jobId, 1);
    EXPECT_EQ(narrow(jobId.c_str()), "JOB-1");
    EXPECT_EQ(calls("LaunchJobFromXML").back().payloads, (std::vector<std::string>{protocol, "<vlt:data/>"}));
}

TEST_F(RunnerSoapTest, LaunchSendsEachPropertyThenThePoolIdLast) {
    auto r = runner();
    kestrel::WideString jobId;
    r->LaunchJob(u"plain", u"P", nullptr, jobId);
    EXPECT_EQ(resultsOf("plain"), standin::Pairs{});

    r->SetPoolId(u"pool-7");
    r->LaunchJob(u"pooled", u"P", nullptr, jobId);
    EXPECT_EQ(resultsOf("pooled"), (standin::Pairs{{"__PoolId", {"pool-7"}}}));

    auto parameters = collection();
    parameters->define(u"a", u"1", 0);
    parameters->define(u"b", kestrel::StringArrayValue(kestrel::test::wideTexts({u"x", u"y"})), 0);
    parameters->define(u"c", kestrel::StringArrayValue(), 0);
    r->LaunchProtocol(u"P", parameters.get(), jobId);
    EXPECT_EQ(narrow(jobId.c_str()), "JOB-1");
    EXPECT_EQ(resultsOf("JOB-1"),
              (standin::Pairs{{"a", {"1"}}, {"b", {"x", "y"}}, {"c", {}}, {"__PoolId", {"pool-7"}}}));
}

// A launch is sent once: a connection lost after the request may have started the job already.
TEST_F(RunnerSoapTest, ALaunchWhoseConnectionDropsAfterSendingIsNotSentAgain) {
    auto r = runner();
    kestrel::WideString jobId(u"before");
    server->inject(standin::Fault::of(standin::Fault::Kind::drop));
    EXPECT_THROW(r->LaunchJob(nullptr, u"P", nullptr, jobId), SoapException);
    EXPECT_EQ(sent("LaunchJob"), 1u);
    EXPECT_EQ(narrow(jobId.c_str()), "before");

    server->inject(standin::Fault::of(standin::Fault::Kind::drop));
    EXPECT_THROW(r->LaunchProtocolFromXML(bytesOf("<vlt:data/>"), bytesOf("<vlt:data/>"), jobId, 0), SoapException);
    EXPECT_EQ(sent("LaunchJobFromXML"), 1u);
}

TEST_F(RunnerSoapTest, BlockingLaunchFlagsAndTheJobIdThatComesBack) {
    struct Case {
        const char16_t* text;
        bool release;
        int responseFlags;
        const char* sentFlags;
        const char* textAfter;
    };
    const Case cases[] = {
        {u"4", true, 0, "<flags>5</flags>", "B1"},   {u"8", true, 0, "<flags>1</flags>", "B1"},
        {u"3", true, 0, "<flags>1</flags>", "B1"},   {u"x", true, 0, "<flags>1</flags>", "B1"},
        {u"", false, 0, "<flags>0</flags>", "B1"},   {u"6", false, 1, "<flags>6</flags>", "B1"},
        {u"2", true, 2, "<flags>3</flags>", ""},     {u"", true, 3, "<flags>1</flags>", ""},
    };
    for (const Case& c : cases) {
        scenario.replies["LaunchBlockingJob"] = blockingReply("B1", 6, c.responseFlags, {{"out", {"1", "2"}}, {"none", {}}});
        server.reset();
        auto r = runner();
        kestrel::WideString text(c.text);
        auto results = collection();
        results->define(u"stale", u"old", 0);
        EXPECT_EQ(r->LaunchBlockingProtocol(u"P", nullptr, 30000, c.release, results.get(), text), 6);
        const auto sent = calls("LaunchBlockingJob");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].echo.find(c.sentFlags), std::string::npos) << narrow(c.text) << "\n" << sent[0].echo;
        EXPECT_NE(sent[0].echo.find("<msTimeout>30000</msTimeout>"), std::string::npos);
        EXPECT_EQ(narrow(text.c_str()), c.textAfter) << narrow(c.text);
        EXPECT_EQ(results->getSize(), 2u);
        EXPECT_EQ(textsOf(*results, u"out"), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(textsOf(*results, u"none"), std::vector<std::string>{});
    }
}

TEST_F(RunnerSoapTest, AWrapperWithoutEndpointAsksTheLocatorForTheRunnerBeforeALaunch) {
    start();
    const std::u16string locator = server->wideUrl("/vlt/locator");
    kestrel::Ptr<CRunnerSoap> r(new CRunnerSoap(u"S1", locator.c_str()));
    EXPECT_EQ(kestrel::test::raised([&] { r->ClearJob(u"J", nullptr); }), "Runner endpoint not set");
    EXPECT_TRUE(calls("GetEndpoint").empty());
    kestrel::WideString jobId;
    r->LaunchProtocol(u"P", nullptr, jobId);
    EXPECT_EQ(narrow(jobId.c_str()), "JOB-1");
    ASSERT_EQ(calls("GetEndpoint").size(), 1u);
    EXPECT_NE(calls("GetEndpoint")[0].echo.find("RUNNERENDPOINT"), std::string::npos);
    EXPECT_EQ(calls("LaunchJob")[0].path, "/vlt/runner");
}

// ---- Job control

TEST_F(RunnerSoapTest, ClearJobAsksAgainOnlyWhileTheServerAnswersZero) {
    struct Case {
        const char* answer;
        bool cleared;
        std::size_t calls;
    };
    for (const Case& c : {Case{"0", false, 10}, Case{"-1", false, 1}, Case{"3", true, 1}}) {
        scenario.replies["ClearJob"] =
            std::string("<vlt:ClearJobResponse><success>") + c.answer + "</success></vlt:ClearJobResponse>";
        server.reset();
        clock.pauses.clear();
        auto r = runner();
        EXPECT_EQ(r->ClearJob(u"J1", nullptr), c.cleared) << c.answer;
        const auto sent = calls("ClearJob");
        EXPECT_EQ(sent.size(), c.calls) << c.answer;
        EXPECT_EQ(clock.pauses, std::vector<std::uint32_t>(c.calls - 1, 200u)) << c.answer;
        EXPECT_EQ(sent[0].echo.find("zippedSettings"), std::string::npos) << sent[0].echo;
    }
}

TEST_F(RunnerSoapTest, StatusOfAServerThatCannotBeReachedIsThirteen) {
    addJob("J1", {2});
    auto r = runner();
    int status = -1;
    r->GetJobStatus(u"J1", status);  // the settings are read while the server answers
    EXPECT_EQ(status, 2);
    server.reset();

    EXPECT_NO_THROW(r->GetJobStatus(u"J1", status));
    EXPECT_EQ(status, 13);
    EXPECT_EQ(r->SetJobStatus(u"J1", 5), 13);
}

// A status reply that cannot be read as the answer is a server out of reach for that call, whatever
// was wrong with it; the next call is answered.
TEST_F(RunnerSoapTest, AnUnreadableStatusReplyIsThirteen) {
    using Kind = standin::Fault::Kind;
    addJob("J1", {2});
    scenario.replies["SetJobStatus"] = "<vlt:EmptyResponse/>";
    auto r = runner();
    int status = -1;
    r->GetJobStatus(u"J1", status);  // the settings are read while the server answers
    const standin::Fault faults[] = {
        standin::Fault::of(Kind::truncated),
        standin::Fault::of(Kind::notXml),
        standin::Fault::of(Kind::notHttp),
        standin::Fault::reply("<vlt:SomethingElseResponse><x>1</x></vlt:SomethingElseResponse>"),
        standin::Fault::httpError(503),
    };
    for (const standin::Fault& fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        server->inject(fault);
        status = -1;
        EXPECT_NO_THROW(r->GetJobStatus(u"J1", status));
        EXPECT_EQ(status, 13);
        server->inject(fault);
        EXPECT_EQ(r->SetJobStatus(u"J1", 5), 13);
        r->GetJobStatus(u"J1", status);
        EXPECT_EQ(status, 2);
    }
}

TEST_F(RunnerSoapTest, StatusOfAServerMarkedNotConnectedIsThirteenWithoutACall) {
    addJob("J1", {2});
    scenario.replies["SetJobStatus"] = "<vlt:EmptyResponse/>";
    auto r = runner();
    EXPECT_EQ(r->SetJobStatus(u"J1", 5), 5);
    EXPECT_NE(calls("SetJobStatus")[0].echo.find("<status>5</status>"), std::string::npos);

    CSoapBase::SetServerIsConnected(serverName().c_str(), false);
    int status = -1;
    EXPECT_NO_THROW(r->GetJobStatus(u"J1", status));
    EXPECT_EQ(status, 13);
    EXPECT_TRUE(calls("GetJobStatus").empty());
    EXPECT_THROW(r->SetJobStatus(u"J1", 5), SoapServerNotConnectedException);

    kestrel::Ptr<kestrel::iPropertyCollection> statistics;
    r->GetJobStatistics(u"J1", nullptr, 0, statistics);
    ASSERT_NE(statistics.get(), nullptr);
    EXPECT_EQ(statistics->getSize(), 1u);
    EXPECT_EQ(statistics->find(VLT_JobInfoStatus)->getValue().getInteger(), 13);
    CSoapBase::SetServerIsConnected(serverName().c_str(), true);

    r->GetJobStatus(u"J1", status);
    EXPECT_EQ(status, 2);
}

// ---- What the server's replies leave behind

std::string envelope11(const std::string& header, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:vlt=\"http://www.veltrane.com/soap\">" +
           header + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string envelope12(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<env:Body>" +
           body + "</env:Body></env:Envelope>";
}

// The requests sent for the operation, served by the stand-in or met by a fault.
std::vector<std::string> bodiesOf(const standin::StandIn& server, const std::string& operation) {
    std::vector<std::string> out;
    for (const standin::HttpRequest& r : server.requests()) {
        if (r.body.find("<vlt:" + operation + ">") != std::string::npos) {
            out.push_back(r.body);
        }
    }
    return out;
}

// The header record is the context's: the request after a reply with a header carries it back
// empty; that request's reply has none, so the next request goes without. (The stand-in's own
// answers would hand a header back, so both replies are scripted.)
TEST_F(RunnerSoapTest, AnEmptyHeaderGoesBackOnlyAfterAReplyThatCarriedOne) {
    addJob("J1", {2});
    auto r = runner();
    const std::string reply = "<vlt:GetJobStatusResponse><status>2</status></vlt:GetJobStatusResponse>";
    server->inject(standin::Fault::answer(
        200, envelope11("<SOAP-ENV:Header><vlt:note>kept by the server</vlt:note></SOAP-ENV:Header>", reply)));
    server->inject(standin::Fault::answer(200, envelope11("", reply)));
    for (int call = 0; call < 3; ++call) {
        int status = -1;
        r->GetJobStatus(u"J1", status);
        EXPECT_EQ(status, 2) << call;
    }
    const std::vector<std::string> sent = bodiesOf(*server, "GetJobStatus");
    ASSERT_EQ(sent.size(), 3u);
    std::string withHeader = sent[0];
    withHeader.insert(withHeader.find("<SOAP-ENV:Body"), "<SOAP-ENV:Header></SOAP-ENV:Header>");
    EXPECT_EQ(sent[1], withHeader);
    EXPECT_EQ(sent[2], sent[0]);
}

// A server fault reaches the user with the server's words, whichever SOAP version and HTTP status it
// came with, also from the methods that decide about a failure themselves.
TEST_F(RunnerSoapTest, AServerFaultKeepsItsDetailCodeAndString) {
    addJob("J1", {2});
    const std::string fault11 =
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Job store offline</faultstring>"
        "<detail>The job store cannot be read\nTry again later</detail></SOAP-ENV:Fault>";
    const std::string fault12 =
        "<env:Fault><env:Code><env:Value>env:Sender</env:Value></env:Code>"
        "<env:Reason><env:Text xml:lang=\"en\">No such job</env:Text></env:Reason>"
        "<env:Detail>Job J1 is unknown\nCheck the id</env:Detail></env:Fault>";
    const struct {
        const char* what;
        int status;
        std::string envelope;
        std::vector<std::string> leading;
    } rows[] = {
        {"SOAP 1.1, HTTP 500", 500, envelope11("", fault11),
         {"The job store cannot be read", "Try again later", "SOAP Faultcode: SOAP-ENV:Server. Error code: 2",
          "SOAP Faultstring: Job store offline"}},
        {"SOAP 1.2, HTTP 400", 400, envelope12(fault12),
         {"Job J1 is unknown", "Check the id", "SOAP Faultcode: SOAP-ENV:Sender. Error code: 1",
          "SOAP Faultstring: No such job"}},
        {"SOAP 1.1, HTTP 200", 200, envelope11("", fault11),
         {"The job store cannot be read", "Try again later", "SOAP Faultcode: SOAP-ENV:Server. Error code: 2",
          "SOAP Faultstring: Job store offline"}},
        {"SOAP 1.2, HTTP 200", 200, envelope12(fault12),
         {"Job J1 is unknown", "Check the id", "SOAP Faultcode: SOAP-ENV:Sender. Error code: 1",
          "SOAP Faultstring: No such job"}},
    };
    auto r = runner();
    // The server's method list is read now, not in place of the first faulted call.
    kestrel::Ptr<kestrel::iPropertyCollection> first;
    r->GetJobStatistics(u"J1", nullptr, 0, first);
    const std::vector<std::pair<const char*, std::function<void()>>> methods = {
        {"GetJobStatus", [&] {
             int status = -1;
             r->GetJobStatus(u"J1", status);
         }},
        {"GetJobStatistics2", [&] {
             kestrel::Ptr<kestrel::iPropertyCollection> statistics;
             r->GetJobStatistics(u"J1", nullptr, 0, statistics);
         }},
        {"SetJobStatus", [&] { r->SetJobStatus(u"J1", 5); }},
    };
    for (const auto& row : rows) {
        for (const auto& [method, call] : methods) {
            SCOPED_TRACE(std::string(row.what) + ", " + method);
            server->inject(standin::Fault::answer(row.status, row.envelope));
            std::vector<std::string> lines;
            try {
                call();
                ADD_FAILURE() << "no exception";
            } catch (SoapException& e) {
                for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
                    lines.push_back(narrow(e.getErrorMessage(i)));
                }
            }
            ASSERT_GE(lines.size(), row.leading.size() + 1);
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + row.leading.size()), row.leading);
            EXPECT_EQ(lines[row.leading.size()], std::string("soap_call_vlt__") + method + "() failed");
        }
    }
    // The wrapper answers normally afterwards.
    int status = -1;
    r->GetJobStatus(u"J1", status);
    EXPECT_EQ(status, 2);
}

TEST_F(RunnerSoapTest, JobControlRequestsAndTheirAnswers) {
    scenario.replies["CreateJob"] = "<vlt:CreateJobResponse><jobID>C1</jobID></vlt:CreateJobResponse>";
    scenario.replies["IsValidJob"] = "<vlt:IsValidJobResponse><isValid>true</isValid></vlt:IsValidJobResponse>";
    scenario.replies["StopJob"] = "<vlt:EmptyResponse/>";
    scenario.replies["ReleaseJobLater"] = "<vlt:EmptyResponse/>";
    scenario.replies["GetCheckpointStatus"] =
        "<vlt:GetCheckpointStatusResponse><return>"
        "<checkpointTimeStamps SOAP-ENC:arrayType=\"xsd:int[2]\"><item>11</item><item>12</item></checkpointTimeStamps>"
        "<componentIDs SOAP-ENC:arrayType=\"xsd:string[2]\"><item>a</item><item>b</item></componentIDs>"
        "</return></vlt:GetCheckpointStatusResponse>";
    scenario.replies["GetCheckpointProps"] =
        "<vlt:GetCheckpointPropsResponse><return><cachedPropsAvail>true</cachedPropsAvail></return>"
        "</vlt:GetCheckpointPropsResponse>";
    auto r = runner();
    kestrel::WideString jobId;
    r->CreateJob(jobId);
    EXPECT_EQ(narrow(jobId.c_str()), "C1");
    EXPECT_TRUE(r->IsValidJobID(u"C1"));
    r->StopJob(u"C1");
    r->ReleaseJobLater(u"C1", 30);
    EXPECT_NE(calls("ReleaseJobLater")[0].echo.find("<timeToWait>30</timeToWait>"), std::string::npos);

    kestrel::Array<kestrel::WideString> ids;
    kestrel::Array<int> stamps;
    r->GetCheckpointStatus(u"C1", 3, ids, stamps);
    EXPECT_EQ(texts(ids), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(stamps.getSize(), 2u);
    EXPECT_EQ(stamps[1], 12);

    bool cached = false;
    kestrel::Array<kestrel::WideString> properties = kestrel::test::wideTexts({u"kept"});
    r->GetCheckpointProps(u"C1", kestrel::test::wideTexts({u"z", u"a", u"m"}), 2, cached, properties);
    EXPECT_TRUE(cached);
    EXPECT_EQ(texts(properties), std::vector<std::string>{"kept"});
    const std::string echo = calls("GetCheckpointProps")[0].echo;
    EXPECT_NE(echo.find("<item>z</item><item>a</item><item>m</item>"), std::string::npos) << echo;
    EXPECT_NE(echo.find("<flags>2</flags>"), std::string::npos) << echo;

    // A fault of the server passes out with the operation's text.
    EXPECT_THROW(r->ReleaseJob(u"no such job"), SoapException);
}

TEST_F(RunnerSoapTest, EndpointAndSessionRules) {
    auto r = runner();
    const SoapUtils::SoapStruct* first = r->structure();
    ASSERT_NE(first, nullptr);
    std::string upper = server->url("/VLT/RUNNER");
    upper.replace(0, 4, "HTTP");
    r->SetEndpoint(kestrel::test::widen(upper).c_str());
    EXPECT_EQ(r->structure(), first);
    r->SetEndpoint(server->wideUrl("/vlt/other").c_str());
    EXPECT_NE(r->structure(), first);
    // The endpoint a runner keeps after each is set in turn: one that differs only in the case of
    // its letters A to Z, beyond ASCII or not, leaves the one it has.
    const std::string base = server->url("/vlt/");
    struct Step {
        std::u16string set;
        std::string kept;
    };
    const Step steps[] = {
        {u"othe", "othe"},
        {u"other", "other"},
        {u"OTHER", "other"},
        {u"other\u00e9", "other\xc3\xa9"},
        {u"OTHER\u00e9", "other\xc3\xa9"},
        {u"OTHER\u00c9", "OTHER\xc3\x89"},
        {u"other", "other"},
    };
    for (const Step& step : steps) {
        r->SetEndpoint((kestrel::test::widen(base) + step.set).c_str());
        EXPECT_EQ(r->endpoint(), base + step.kept) << narrow(step.set.c_str());
    }

    const std::u16string locator = server->wideUrl("/vlt/locator");
    r->Initialize(nullptr, (u"S9||" + locator).c_str());
    EXPECT_EQ(narrow(r->GetSessionID()), "S9");
    EXPECT_EQ(narrow(r->GetLocatorEndPoint()), narrow(locator.c_str()));
    r->Initialize(nullptr, u"S10");
    EXPECT_EQ(narrow(r->GetSessionID()), "S10");

    r->SetJobId(u"J5");
    EXPECT_EQ(narrow(r->GetJobId()), "J5");
    EXPECT_EQ(r->GetPoolId(), nullptr);
}

// Every allocation of a result call fails in turn: each pass ends in the system's exception or in
// the whole answer, and the wrapper answers normally afterwards.
TEST_F(RunnerSoapTest, EveryFailingAllocationOfAResultCallEndsInACleanException) {
    addJob("J1", {6});
    scenario.jobs["J1"].results = {{"out", {"1", "2"}}, {"empty", {}}, {"log", {"done"}}};
    auto r = runner();
    auto results = collection();
    auto whole = [&] {
        return results->getSize() == 3 && textsOf(*results, u"out") == std::vector<std::string>{"1", "2"} &&
               textsOf(*results, u"log") == std::vector<std::string>{"done"};
    };
    r->GetJobResults(u"J1", results.get());
    ASSERT_TRUE(whole());
    bool reachedTheEnd = false;
    int failures = 0;
    for (std::uint64_t n = 1; n < 4000 && !reachedTheEnd; ++n) {
        SCOPED_TRACE(n);
        bool threw = false;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        try {
            r->GetJobResults(u"J1", results.get());
        } catch (kestrel::Exception&) {
            threw = true;
        }
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (failed) {
            ++failures;
            EXPECT_TRUE(threw || whole());
        } else {
            EXPECT_FALSE(threw);
            EXPECT_TRUE(whole());
            reachedTheEnd = true;
        }
        r->GetJobResults(u"J1", results.get());
        EXPECT_TRUE(whole());
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failures, 0);
}

// ---- Statistics, errors and results

TEST_F(RunnerSoapTest, StatisticsOfAnOlderServerAreBuiltFromTheJobRecord) {
    scenario.methods = "1;GetJobResults2";
    scenario.replies["GetJobStatistics"] =
        "<vlt:GetJobStatisticsResponse><return><time>1500</time>"
        "<numOutsTrue SOAP-ENC:arrayType=\"xsd:int[2]\"><item>3</item><item>4</item></numOutsTrue>"
        "<numOutsFalse SOAP-ENC:arrayType=\"xsd:int[2]\"><item>0</item><item>1</item></numOutsFalse>"
        "<componentStatusFlags SOAP-ENC:arrayType=\"xsd:int[2]\"><item>8</item><item>9</item></componentStatusFlags>"
        "<componentIDs SOAP-ENC:arrayType=\"xsd:string[2]\"><item>c1</item><item>c2</item></componentIDs>"
        "<statusState>2</statusState></return></vlt:GetJobStatisticsResponse>";
    auto r = runner();
    kestrel::Ptr<kestrel::iPropertyCollection> statistics;
    r->GetJobStatistics(u"J1", u"h", 7, statistics);
    ASSERT_NE(statistics.get(), nullptr);
    EXPECT_EQ(statistics->getSize(), 6u);
    const kestrel::Value& elapsed = statistics->find(u"JobInfoElapsedTime")->getValue();
    EXPECT_TRUE(elapsed.isA(kestrel::DoubleValue::Tag()));
    EXPECT_EQ(elapsed.getDouble(), 1500.0);
    EXPECT_EQ(statistics->find(u"JobInfoStatus")->getValue().getInteger(), 2);
    EXPECT_EQ(textsOf(*statistics, u"JobStatsComponentIDs"), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(calls("GetJobStatistics")[0].echo.find("<flags>"), std::string::npos);

    std::uint64_t time = 0;
    kestrel::Array<int> port1, port2, flags;
    kestrel::Array<kestrel::WideString> ids;
    int status = -1;
    r->GetJobStatistics(u"J1", u"h", time, port1, port2, flags, ids, status);
    EXPECT_EQ(time, 1500u);
    EXPECT_EQ(status, 2);
    ASSERT_EQ(port1.getSize(), 2u);
    EXPECT_EQ(port1[1], 4);
    ASSERT_EQ(port2.getSize(), 2u);
    EXPECT_EQ(port2[1], 1);
    ASSERT_EQ(flags.getSize(), 2u);
    EXPECT_EQ(flags[0], 8);
    EXPECT_EQ(texts(ids), (std::vector<std::string>{"c1", "c2"}));
}

// The poll's statistics request, whatever the wrapper does to write it faster, is the request the
// bare stub writes on a plain context of the library; the job id as the hint (as the poller sends
// it), another hint and none. A later call of the same wrapper is written as before too.
TEST_F(RunnerSoapTest, TheStatisticsRequestIsTheBareStubsRequestByteForByte) {
    addJob("J1", {2});
    auto r = runner();
    const std::string endpoint = server->url("/vlt/runner");
    // The stub's texts are buffers of their own, as the wrapper's are.
    std::string session = "S1";
    std::string job = "J1";
    auto onPlainContext = [&](const std::function<int(soap*)>& call) {
        soap context;
        Farwire2::prepareMessageContext(&context);
        EXPECT_EQ(call(&context), SOAP_OK);
        soap_destroy(&context);
        soap_end(&context);
        soap_done(&context);
    };
    auto stubRequest = [&](const char* hint, int flags) {
        std::string hintText = hint != nullptr ? hint : "";
        xsd__base64Binary reply;
        onPlainContext([&](soap* context) {
            return soap_call_vlt__GetJobStatistics2(context, endpoint.c_str(), nullptr, session.data(), job.data(),
                                                    hint != nullptr ? hintText.data() : nullptr, flags, &reply);
        });
    };
    struct Case {
        const char16_t* hint;
        const char* narrowHint;
        int flags;
    };
    for (const Case& c : {Case{u"J1", "J1", 0}, Case{u"h", "h", 7}, Case{nullptr, nullptr, 0}, Case{u"J1", "J1", 0}}) {
        SCOPED_TRACE(c.narrowHint != nullptr ? c.narrowHint : "no hint");
        const std::size_t before = server->requests().size();
        kestrel::Ptr<kestrel::iPropertyCollection> statistics;
        r->GetJobStatistics(u"J1", c.hint, c.flags, statistics);
        stubRequest(c.narrowHint, c.flags);
        std::vector<standin::HttpRequest> log = server->requests();
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(before));
        std::erase_if(log, [](const standin::HttpRequest& request) { return request.operation == "ListMethods"; });
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].operation, "GetJobStatistics2");
        EXPECT_EQ(log[0].body, log[1].body);
    }

    const std::size_t before = server->requests().size();
    int status = -1;
    r->GetJobStatus(u"J1", status);
    int answer = -1;
    onPlainContext([&](soap* context) {
        return soap_call_vlt__GetJobStatus(context, endpoint.c_str(), nullptr, session.data(), job.data(), answer);
    });
    const std::vector<standin::HttpRequest> log = server->requests();
    ASSERT_EQ(log.size(), before + 2);
    EXPECT_EQ(log[before].body, log[before + 1].body);
    EXPECT_EQ(status, answer);
}

TEST_F(RunnerSoapTest, AnEmptyStatisticsDocumentReadsAsUnreachableInTheArrayForm) {
    addJob("J1", {2});
    auto r = runner();
    kestrel::Ptr<kestrel::iPropertyCollection> statistics = collection();
    statistics->define(u"stale", u"x", 0);
    r->GetJobStatistics(u"J1", nullptr, 0, statistics);
    EXPECT_EQ(statistics->getSize(), 0u);

    std::uint64_t time = 99;
    kestrel::Array<int> port1, port2, flags;
    port1.add(1);
    kestrel::Array<kestrel::WideString> ids;
    int status = -1;
    r->GetJobStatistics(u"J1", nullptr, time, port1, port2, flags, ids, status);
    EXPECT_EQ(status, 13);
    EXPECT_EQ(time, 0u);
    EXPECT_EQ(port1.getSize(), 0u);
}

// One client polls a job again and again: every poll reads the statistics of its own answer, and
// what an earlier poll read stays as it was.
TEST_F(RunnerSoapTest, EachPollReadsItsOwnStatistics) {
    addJob("J1", {0, 2, 3});
    scenario.jobs["J1"].statusStatistics = true;
    auto r = runner();
    std::vector<kestrel::Ptr<kestrel::iPropertyCollection>> polls(3);
    for (kestrel::Ptr<kestrel::iPropertyCollection>& statistics : polls) {
        r->GetJobStatistics(u"J1", nullptr, 0, statistics);
        ASSERT_NE(statistics.get(), nullptr);
    }
    const int statuses[] = {0, 2, 3};
    for (std::size_t i = 0; i < polls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(polls[i]->getSize(), 2u);
        EXPECT_EQ(polls[i]->find(VLT_JobInfoStatus)->getValue().getInteger(), statuses[i]);
        EXPECT_EQ(polls[i]->find(VLT_JobInfoElapsedTime)->getValue().getInteger(), static_cast<int>(i + 1) * 100);
    }
}

TEST_F(RunnerSoapTest, ErrorsAndResultsOfAJob) {
    addJob("J1", {7}, {"first", "second"});
    scenario.jobs["J1"].results = {{"out", {"1", "2"}}, {"empty", {}}};
    auto r = runner();
    kestrel::Array<kestrel::WideString> errors = kestrel::test::wideTexts({u"old"});
    kestrel::Array<kestrel::WideString> ids = kestrel::test::wideTexts({u"kept"});
    r->GetJobErrors(u"J1", errors, ids);
    EXPECT_EQ(texts(errors), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(texts(ids), std::vector<std::string>{});

    auto results = collection();
    results->define(u"stale", u"x", 0);
    r->GetJobResults(u"J1", results.get());
    EXPECT_EQ(results->getSize(), 2u);
    EXPECT_EQ(textsOf(*results, u"out"), (std::vector<std::string>{"1", "2"}));
    ASSERT_NE(results->find(u"empty"), nullptr);
    EXPECT_EQ(textsOf(*results, u"empty"), std::vector<std::string>{});
}

// ---- Following a job to its end

TEST_F(RunnerSoapTest, PollingPausesGrowFromATenthToTheWholePollTime) {
    std::vector<int> statuses(25, 2);
    statuses.push_back(6);
    addJob("J1", statuses);
    auto r = runner();
    kestrel::Array<kestrel::WideString> errors = kestrel::test::wideTexts({u"old"});
    EXPECT_TRUE(r->MonitorProtocol(u"J1", errors, 100, 20000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(errors.getSize(), 0u);
    std::vector<std::uint32_t> expected(10, 10);
    expected.insert(expected.end(), 5, 20);
    expected.insert(expected.end(), 2, 50);
    expected.insert(expected.end(), 8, 100);
    EXPECT_EQ(clock.pauses, expected);

    addJob("J2", {2, 2, 2, 6});
    server.reset();
    clock.pauses.clear();
    auto shortPolls = runner();
    EXPECT_TRUE(shortPolls->MonitorProtocol(u"J2", errors, 30, 20000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(clock.pauses, (std::vector<std::uint32_t>{3, 10, 10}));
}

TEST_F(RunnerSoapTest, QueueTimeIsLimitedAndDoesNotCountAgainstTheRun) {
    addJob("Q", std::vector<int>(40, 12));
    std::vector<int> queuedThenRun(10, 12);
    queuedThenRun.insert(queuedThenRun.end(), {2, 2, 6});
    addJob("R", queuedThenRun);
    clock.step = 60000;
    auto r = runner();
    kestrel::Array<kestrel::WideString> errors;
    EXPECT_FALSE(r->MonitorProtocol(u"Q", errors, 100, 20000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(texts(errors), std::vector<std::string>{"Protocol queued for too long"});
    EXPECT_EQ(std::count(clock.pauses.begin(), clock.pauses.end(), 10u), 31);

    EXPECT_TRUE(r->MonitorProtocol(u"R", errors, 100, 20000, 120000));
    EXPECT_EQ(errors.getSize(), 0u);

    addJob("T", {2});
    server.reset();
    auto timed = runner();
    EXPECT_FALSE(timed->MonitorProtocol(u"T", errors, 100, 20000, 120000));
    EXPECT_EQ(texts(errors), std::vector<std::string>{"Protocol timed out"});
}

TEST_F(RunnerSoapTest, TheEndOfMonitoringAndItsMessages) {
    addJob("J0", {0});
    addJob("J3", {2, 3});
    addJob("J5", {2, 5});
    addJob("J7", {2, 7}, {"bad input", "component failed"});
    scenario.replies["SetJobStatus"] = "<vlt:EmptyResponse/>";
    clock.step = 1000;
    auto r = runner();
    kestrel::Array<kestrel::WideString> errors;

    EXPECT_FALSE(r->MonitorProtocol(u"J0", errors, 100, 5000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(texts(errors),
              std::vector<std::string>{"The server has not transitioned from Intialize to Connected in 5 seconds for job J0"});
    const auto marked = calls("SetJobStatus");
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_NE(marked[0].echo.find("<status>7</status>"), std::string::npos) << marked[0].echo;

    EXPECT_FALSE(r->MonitorProtocol(u"J3", errors, 100, 5000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(texts(errors),
              std::vector<std::string>{"A non-GUI client is being requested to execute a component.\nPossibly a "
                                       "\"Check For NoUI\" parameter is incorrectly set on\none of the components in "
                                       "the protocol."});

    EXPECT_FALSE(r->MonitorProtocol(u"J5", errors, 100, 5000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(errors.getSize(), 0u);

    EXPECT_FALSE(r->MonitorProtocol(u"J7", errors, 100, 5000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(texts(errors), (std::vector<std::string>{"bad input", "component failed"}));

    // A job the server does not know: the failure becomes false, nothing passes out.
    EXPECT_FALSE(r->MonitorProtocol(u"unknown", errors, 100, 5000, CRunnerSoap::INFINITE_TIMEOUT));
}

// RunComponent launches the documents without an id hint and follows that job; the errors and the
// second list start empty, and a failed launch passes out with the operation's line.
TEST_F(RunnerSoapTest, RunComponentLaunchesTheDocumentsAndFollowsTheJob) {
    const std::string protocol =
        "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"P\">"
        "<vlt:arg name=\"rows\" multi=\"false\"><vlt:value>9</vlt:value></vlt:arg></vlt:component></vlt:data>";
    const std::string globals = "<vlt:data object=\"Veltrane.PropertyList.1\"/>";
    struct Case {
        std::vector<int> statuses;
        std::vector<std::string> jobErrors;
        bool succeeded;
        std::vector<std::string> errors;
        const char* proves;
    };
    const Case cases[] = {
        {{12, 2, 2, 6}, {}, true, {}, "queued, running, finished"},
        {{2, 7}, {"row 3 is bad"}, false, {"row 3 is bad"}, "finished with errors: the job's own texts"},
        {{2, 5}, {}, false, {}, "stopped: no success and no texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        scenario.launch->statuses = c.statuses;
        scenario.launch->errors = c.jobErrors;
        server.reset();
        clock.pauses.clear();
        auto r = runner();
        kestrel::Array<kestrel::WideString> errors = kestrel::test::wideTexts({u"old"});
        kestrel::Array<kestrel::WideString> second = kestrel::test::wideTexts({u"old"});
        kestrel::WideString jobId(u"stale");
        EXPECT_EQ(r->RunComponent(bytesOf(protocol), bytesOf(globals), errors, second, jobId, 100, 60000, 0, 20000),
                  c.succeeded);
        EXPECT_EQ(narrow(jobId.c_str()), "JOB-1");
        EXPECT_EQ(texts(errors), c.errors);
        EXPECT_EQ(second.getSize(), 0u);
        const auto launched = calls("LaunchJobFromXML");
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0].payloads, (std::vector<std::string>{protocol, globals}));
        EXPECT_EQ(launched[0].echo.find("jobIDHint"), std::string::npos) << "no id hint: " << launched[0].echo;
        const auto polled = calls("GetJobStatus");
        EXPECT_EQ(polled.size(), c.statuses.size());
        for (const standin::HttpRequest& poll : polled) {
            EXPECT_NE(poll.echo.find("<jobID>JOB-1</jobID>"), std::string::npos) << poll.echo;
        }
        EXPECT_EQ(clock.pauses, std::vector<std::uint32_t>(c.statuses.size() - 1, 10u)) << "a tenth of the poll time";
    }

    scenario.launch.reset();
    server.reset();
    auto refused = runner();
    kestrel::Array<kestrel::WideString> errors;
    kestrel::Array<kestrel::WideString> second;
    kestrel::WideString jobId;
    try {
        refused->RunComponent(bytesOf(protocol), bytesOf(globals), errors, second, jobId, 100, 60000, 0, 20000);
        ADD_FAILURE() << "no exception";
    } catch (kestrel::Exception& e) {
        const std::string last = narrow(e.getErrorMessage(e.getMessageTotal() - 1));
        EXPECT_NE(last.find("CRunnerSoap::RunComponent: Quillon exception rethrown"), std::string::npos) << last;
    }
    EXPECT_TRUE(calls("GetJobStatus").empty());
}

TEST_F(RunnerSoapTest, PollingGoesOnWhileTheServerCannotBeReached) {
    addJob("J1", {6});
    auto r = runner();
    server->inject(standin::Fault::of(standin::Fault::Kind::drop), 3);
    kestrel::Array<kestrel::WideString> errors;
    EXPECT_TRUE(r->MonitorProtocol(u"J1", errors, 100, 5000, CRunnerSoap::INFINITE_TIMEOUT));
    EXPECT_EQ(calls("GetJobStatus").size(), 1u);
    EXPECT_EQ(clock.pauses.size(), 3u);
}

TEST_F(RunnerSoapTest, TheScriptLanguagesRunReleasesTheJobAndReportsItsErrors) {
    addJob("B1", {6});
    scenario.replies["LaunchBlockingJob"] = blockingReply("B1", 6, 0, {{"out", {"7"}}});
    auto r = runner();
    auto results = collection();
    kestrel::Array<kestrel::WideString> errors = kestrel::test::wideTexts({u"old"});
    EXPECT_TRUE(static_cast<kestrel::iRunnerSoap&>(*r).Cadence(u"P", nullptr, results.get(), errors, 100, 60000, 20000));
    EXPECT_EQ(errors.getSize(), 0u);
    EXPECT_EQ(textsOf(*results, u"out"), std::vector<std::string>{"7"});
    const auto launched = calls("LaunchBlockingJob");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_NE(launched[0].echo.find("<flags>1</flags>"), std::string::npos);
    ASSERT_EQ(calls("ReleaseJob").size(), 1u);
    EXPECT_NE(calls("ReleaseJob")[0].echo.find("<jobID>B1</jobID>"), std::string::npos);

    addJob("B2", {7});
    scenario.replies["LaunchBlockingJob"] = blockingReply("B2", 7, 0, {{"ErrorText", {"first", "second"}}});
    server.reset();
    auto failing = runner();
    EXPECT_FALSE(failing->Cadence(u"P", nullptr, results.get(), errors, 100, 60000, 20000));
    EXPECT_EQ(texts(errors), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(calls("ReleaseJob").size(), 1u);

    // Released by the server itself: nothing to release here.
    scenario.replies["LaunchBlockingJob"] = blockingReply("B3", 6, 2, {});
    server.reset();
    auto released = runner();
    EXPECT_TRUE(released->Cadence(u"P", nullptr, results.get(), errors, 100, 60000, 20000));
    EXPECT_TRUE(calls("ReleaseJob").empty());
}

// A failed launch passes out as the system's exception with the run's line added.
TEST_F(RunnerSoapTest, AFailedScriptRunPassesOutWithItsLine) {
    // A stand-in that launches no job refuses the launch.
    scenario.launch.reset();
    auto r = runner();
    auto results = collection();
    kestrel::Array<kestrel::WideString> errors;
    try {
        r->Cadence(u"P", nullptr, results.get(), errors, 100, 60000, 20000);
        ADD_FAILURE() << "no exception";
    } catch (SoapException& e) {
        const std::string last = narrow(e.getErrorMessage(e.getMessageTotal() - 1));
        EXPECT_NE(last.find("CRunnerSoap::Cadence: Quillon exception caught"), std::string::npos) << last;
    }
    EXPECT_EQ(calls("LaunchBlockingJob").size(), 1u);
    EXPECT_TRUE(calls("ReleaseJob").empty());
}

TEST_F(RunnerSoapTest, ObjectRulesOfTheRunner) {
    auto r = runner();
    EXPECT_EQ(kestrel::test::raised([&] { r->clone(); }), "Cannot clone CRunnerSoap object");
    EXPECT_NE(r->findAs(kestrel::iRunnerSoap::Tag()), nullptr);
    EXPECT_NE(r->findAs(CSoapBase::Tag()), nullptr);
    EXPECT_STREQ(r->getClassTag().getName(), kestrel::kRunnerSoapClassTag);
    EXPECT_EQ(kestrel::test::raised([&] { r->Initialize(u"", u"S1", false, nullptr); }),
              "Cannot dereference a NULL pointer");
}

}  // namespace

namespace {

int acceptedSend(soap*, const char*, std::size_t) { return SOAP_OK; }
int refusedSend(soap*, const char*, std::size_t) { return SOAP_TCP_ERROR; }

// A transport error is tried again only when no byte of the launch went out.
TEST(RunnerSendWatch, ATransportErrorAfterSendingIsNotTriedAgain) {
    struct Case {
        int (*send)(soap*, const char*, std::size_t);
        std::size_t length;
        int result;
        int settled;
    };
    const Case cases[] = {
        {&acceptedSend, 10, SOAP_TCP_ERROR, SOAP_EOF},       {&acceptedSend, 0, SOAP_TCP_ERROR, SOAP_TCP_ERROR},
        {&refusedSend, 10, SOAP_TCP_ERROR, SOAP_TCP_ERROR},  {nullptr, 0, SOAP_TCP_ERROR, SOAP_TCP_ERROR},
        {&acceptedSend, 10, SOAP_OK, SOAP_OK},               {&acceptedSend, 10, SOAP_FAULT, SOAP_FAULT},
    };
    for (const Case& c : cases) {
        soap context;
        soap_init(&context);
        auto* const transport = c.send != nullptr ? c.send : &acceptedSend;
        context.fsend = transport;
        {
            Farwire2::runner::SendWatch watch(&context);
            if (c.send != nullptr) {
                context.fsend(&context, "0123456789", c.length);
            }
            context.error = c.result;
            EXPECT_EQ(watch.settle(c.result), c.settled);
            EXPECT_EQ(context.error, c.settled);
        }
        EXPECT_EQ(context.fsend, transport);
        soap_done(&context);
    }
}

}  // namespace
