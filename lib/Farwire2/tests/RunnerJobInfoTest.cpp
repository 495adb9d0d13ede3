// CRunnerSoap against the stand-in: job information in its three forms, job sharing, job data,
// pools, server processes and the hardware address.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SoapExceptions.h"
#include "Farwire2/TickClock.h"
#include "StandIn/StandIn.h"
#include "TestTexts.h"
#include "Xylem/XMLCompressedStream.h"
#include "Xylem/XMLStream.h"
#include "kestrel/Value.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using Farwire2Test::elementText;
using Farwire2Test::joined;
using kestrel::test::narrow;
using Bytes = kestrel::Array<unsigned char>;

// Time that passes only when the client pauses.
class PausesOnly : public Farwire2::TickClock {
public:
    std::uint32_t now() override { return elapsed; }
    void sleep(std::uint32_t milliseconds) override {
        pauses.push_back(milliseconds);
        elapsed += milliseconds;
    }
    std::uint32_t elapsed = 0;
    std::vector<std::uint32_t> pauses;
};

std::string propertyList(const std::string& properties) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:data object=\"Veltrane.PropertyList.1\" "
           "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\">\r\n\t<vlt:proplist>\r\n" +
           properties + "\t</vlt:proplist>\r\n</vlt:data>\r\n";
}

// A property list as the server sends its job-information and process documents: compressed.
std::string compressed(const std::string& document) {
    Bytes out;
    CXMLByteArrayWriteAdaptor sink(out);
    {
        CXMLCompressAdaptor layer(&sink, false);
        layer.Write(reinterpret_cast<const unsigned char*>(document.data()), static_cast<int>(document.size()));
    }
    return std::string(reinterpret_cast<const char*>(out.getSize() > 0 ? &out[0] : nullptr), out.getSize());
}

using Farwire2Test::base64;

std::string fromBase64(const std::string& text) {
    Bytes out;
    kestrel::util::Base64::Decode(text.c_str(), out);
    return std::string(reinterpret_cast<const char*>(out.getSize() > 0 ? &out[0] : nullptr), out.getSize());
}

std::string jobInfoDocument(const std::string& jobId) {
    return compressed(propertyList("<vlt:propval name=\"JobInfoJobID\">" + jobId +
                                   "</vlt:propval>\r\n<vlt:propval name=\"JobInfoStatus\" lVal=\"6\"/>\r\n"));
}

std::string bytesText(const Bytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.getSize() > 0 ? &bytes[0] : nullptr), bytes.getSize());
}

kestrel::Array<kestrel::WideString> wideTexts(std::initializer_list<const char16_t*> items) {
    return kestrel::test::wideTexts(items);
}

class RunnerJobInfoTest : public testing::Test {
protected:
    RunnerJobInfoTest() {
        scenario.users = {{"u", "p", "S1", {}}};
        scenario.settings = {{"ROOT", "{self}"}, {"RUNNERENDPOINT", "{self}/vlt/runner"}};
        scenario.methods = "1;GetJobInfoEx;GetJobSharing;SetJobSharing";
    }

    // The stand-in on the scenario as it stands, and a runner client of it with the session "S1".
    std::unique_ptr<CRunnerSoap> start() {
        server = std::make_unique<standin::StandIn>(scenario);
        auto runner = std::make_unique<CRunnerSoap>(server->wideUrl("/vlt/runner").c_str(), u"S1",
                                                    server->wideUrl("/vlt/locator").c_str());
        runner->SetClock(&clock);
        return runner;
    }

    std::vector<standin::HttpRequest> calls(const std::string& operation) const {
        std::vector<standin::HttpRequest> out;
        for (const standin::HttpRequest& request : server->requests()) {
            // A request dropped before it was served names no operation.
            if (request.operation == operation || request.body.find("<vlt:" + operation + ">") != std::string::npos) {
                out.push_back(request);
            }
        }
        return out;
    }

    void reply(const std::string& operation, const std::string& body) { scenario.replies[operation] = body; }

    void job(const std::string& id, const std::string& info) {
        standin::Job job;
        job.id = id;
        job.statuses = {6};
        job.info = info;
        scenario.jobs[id] = job;
    }

    standin::Scenario scenario;
    std::unique_ptr<standin::StandIn> server;
    PausesOnly clock;
};

// ---- GetJobInfoEx

TEST_F(RunnerJobInfoTest, WithoutTheListFormEachJobIsAskedAndTheUnansweredOnesLeaveTheList) {
    job("J1", jobInfoDocument("J1"));
    job("J2", "");  // a job whose document is empty
    job("J3", jobInfoDocument("J3"));
    auto runner = start();
    kestrel::Array<CSoapBase::JOBINFO> infos;
    ASSERT_TRUE(runner->GetJobInfoEx(wideTexts({u"J1", u"J2", u"J3"}), wideTexts({u"JobInfoStatus", u"JobInfoJobID"}),
                                     infos));
    ASSERT_EQ(infos.getSize(), 2u);
    EXPECT_EQ(narrow(infos[0].jobID.c_str()), "J1");
    EXPECT_EQ(narrow(infos[1].jobID.c_str()), "J3");
    EXPECT_EQ(infos[1].status, 6);

    const auto sent = calls("GetJobInfoEx");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].echo,
              "<vlt:GetJobInfoEx><sessionID>S1</sessionID><jobID>J2</jobID><description "
              "xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[2]\"><item>JobInfoStatus</item>"
              "<item>JobInfoJobID</item></description></vlt:GetJobInfoEx>");
    EXPECT_TRUE(calls("GetJobInfoExForJobList").empty());

    // No job answers: an empty list and false.
    kestrel::Array<CSoapBase::JOBINFO> none;
    EXPECT_FALSE(runner->GetJobInfoEx(wideTexts({u"J2", u"missing"}), wideTexts({}), none));
    EXPECT_EQ(none.getSize(), 0u);
}

TEST_F(RunnerJobInfoTest, TheListFormDecodesOneDocumentPerBlock) {
    scenario.methods = "1;GetJobInfoExForJobList";
    const std::string blocks = "<item>" + base64(jobInfoDocument("L1")) + "</item><item></item><item>" +
                               base64(jobInfoDocument("L3")) + "</item>";
    reply("GetJobInfoExForJobList", "<vlt:GetJobInfoExForJobListResponse><jobInfoExs "
                                    "SOAP-ENC:arrayType=\"xsd:base64Binary[3]\">" +
                                        blocks + "</jobInfoExs></vlt:GetJobInfoExForJobListResponse>");
    auto runner = start();
    kestrel::Array<CSoapBase::JOBINFO> infos;
    ASSERT_TRUE(runner->GetJobInfoEx(wideTexts({u"L1", u"L2", u"L3"}), wideTexts({u"JobInfoJobID"}), infos));
    // The empty block keeps its place, in its default state.
    ASSERT_EQ(infos.getSize(), 3u);
    EXPECT_EQ(narrow(infos[0].jobID.c_str()), "L1");
    EXPECT_TRUE(infos[1].jobID.isEmpty());
    EXPECT_EQ(infos[1].status, -1);
    EXPECT_EQ(narrow(infos[2].jobID.c_str()), "L3");
    const auto sent = calls("GetJobInfoExForJobList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].echo,
              "<vlt:GetJobInfoExForJobList><sessionID>S1</sessionID><jobIDs xsi:type=\"SOAP-ENC:Array\" "
              "SOAP-ENC:arrayType=\"xsd:string[3]\"><item>L1</item><item>L2</item><item>L3</item></jobIDs>"
              "<description xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[1]\">"
              "<item>JobInfoJobID</item></description></vlt:GetJobInfoExForJobList>");

    // No block at all leaves the array as it was.
    reply("GetJobInfoExForJobList", "<vlt:GetJobInfoExForJobListResponse><jobInfoExs "
                                    "SOAP-ENC:arrayType=\"xsd:base64Binary[0]\"></jobInfoExs>"
                                    "</vlt:GetJobInfoExForJobListResponse>");
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().replies = scenario.replies;
    }
    EXPECT_TRUE(runner->GetJobInfoEx(wideTexts({u"L1"}), wideTexts({}), infos));
    EXPECT_EQ(infos.getSize(), 3u);
}

TEST_F(RunnerJobInfoTest, OneJobsInformationFailsQuietlyUnlessTheServerIsMarkedNotConnected) {
    job("J1", jobInfoDocument("J1"));
    job("E", "");
    auto runner = start();
    CSoapBase::JOBINFO info;
    info.protocolName = u"kept";
    // A fault (an unknown job) and an empty document are both false, the record untouched.
    EXPECT_FALSE(runner->GetJobInfoEx(u"unknown", wideTexts({}), info));
    EXPECT_FALSE(runner->GetJobInfoEx(u"E", wideTexts({}), info));
    EXPECT_EQ(narrow(info.protocolName.c_str()), "kept");
    EXPECT_TRUE(runner->GetJobInfoEx(u"J1", wideTexts({}), info));
    EXPECT_EQ(narrow(info.jobID.c_str()), "J1");
    EXPECT_EQ(narrow(info.protocolName.c_str()), "kept");

    const std::u16string name = u"127.0.0.1:" + kestrel::test::widen(std::to_string(server->port()));
    CSoapBase::SetServerIsConnected(name.c_str(), false);
    const std::size_t before = server->requests().size();
    kestrel::Array<CSoapBase::JOBINFO> infos;
    EXPECT_THROW(runner->GetJobInfoEx(u"J1", wideTexts({}), info), SoapServerNotConnectedException);
    EXPECT_THROW(runner->GetJobInfoEx(wideTexts({u"J1"}), wideTexts({}), infos), SoapServerNotConnectedException);
    CSoapBase::SetServerIsConnected(name.c_str(), true);
    EXPECT_EQ(server->requests().size(), before);
}

// ---- GetJobInfo and GetBasicJobInfo

const char* const kFullDetail =
    "<vlt:GetJobInfoResponse><return><info><jobID>J7</jobID><statusState>7</statusState>"
    "<protocolName>Sort rows</protocolName><elapsedTime>12.9</elapsedTime>"
    "<startDate>1970-01-01T00:16:40Z</startDate><endDate>1970-01-01T00:33:20Z</endDate></info>"
    "<protocolXML>PFA+</protocolXML>"
    "<runErrors><errors SOAP-ENC:arrayType=\"xsd:string[2]\"><item>bad row</item><item>late</item></errors>"
    "<componentIDs SOAP-ENC:arrayType=\"xsd:string[1]\"><item>e1</item></componentIDs></runErrors>"
    "<runData><time>3</time><numOutsTrue SOAP-ENC:arrayType=\"xsd:int[2]\"><item>5</item><item>6</item></numOutsTrue>"
    "<numOutsFalse SOAP-ENC:arrayType=\"xsd:int[2]\"><item>7</item><item>8</item></numOutsFalse>"
    "<componentStatusFlags SOAP-ENC:arrayType=\"xsd:int[2]\"><item>1</item><item>0</item></componentStatusFlags>"
    "<componentIDs SOAP-ENC:arrayType=\"xsd:string[2]\"><item>c1</item><item>c2</item></componentIDs>"
    "<statusState>7</statusState></runData>"
    "<runResults SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>out</name><values "
    "SOAP-ENC:arrayType=\"xsd:string[2]\"><item>1</item><item>2</item></values></item></runResults>"
    "</return></vlt:GetJobInfoResponse>";

// A record whose every field the fixed record can reach holds something else before the call.
CSoapBase::JOBINFO heldRecord() {
    CSoapBase::JOBINFO info;
    info.jobID = u"old";
    info.protocolXML.assign(reinterpret_cast<const unsigned char*>("<old>"), 5);
    info.errorTexts = wideTexts({u"old error"});
    info.errorIDs = wideTexts({u"old id"});
    info.outputPort1Counts.add(9);
    info.outputPort2Counts.add(9);
    info.componentFlags.add(9);
    info.componentIDs = wideTexts({u"old component"});
    info.runnerEndpoint = u"untouched";
    return info;
}

TEST_F(RunnerJobInfoTest, TheFixedRecordFillsAllOrTheBasicFields) {
    // The basic form is answered in the response of the full one.
    reply("GetJobInfo", kFullDetail);
    reply("GetBasicJobInfo", kFullDetail);
    auto runner = start();

    struct Case {
        const char* what;
        bool full;
        // What the record holds after the call, field by field.
        const char* protocol;
        const char* errorIds;
        const char* port1;
        const char* port2;
        const char* flags;
        const char* components;
    };
    const Case cases[] = {
        {"the full record replaces every field it has", true, "<P>", "e1", "5|6", "7|8", "1|0", "c1|c2"},
        {"the basic record leaves the protocol, error ids and run data", false, "<old>", "old id", "9", "9", "9",
         "old component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSoapBase::JOBINFO info = heldRecord();
        const std::string raised = kestrel::test::raised([&] {
            if (c.full) {
                runner->GetJobInfo(u"J7", info);
            } else {
                runner->GetBasicJobInfo(u"J7", info);
            }
        });
        ASSERT_EQ(raised, "");
        EXPECT_EQ(narrow(info.jobID.c_str()), "J7");
        EXPECT_EQ(info.status, 7);
        EXPECT_EQ(narrow(info.protocolName.c_str()), "Sort rows");
        EXPECT_EQ(info.elapsedTime, 12u);
        EXPECT_EQ(info.startTime, 1000);
        EXPECT_EQ(info.endTime, 2000);
        EXPECT_EQ(joined(info.errorTexts), "bad row|late");
        EXPECT_EQ(bytesText(info.protocolXML), c.protocol);
        EXPECT_EQ(joined(info.errorIDs), c.errorIds);
        EXPECT_EQ(joined(info.outputPort1Counts), c.port1);
        EXPECT_EQ(joined(info.outputPort2Counts), c.port2);
        EXPECT_EQ(joined(info.componentFlags), c.flags);
        EXPECT_EQ(joined(info.componentIDs), c.components);
        EXPECT_EQ(narrow(info.runnerEndpoint.c_str()), "untouched");
        ASSERT_NE(info.results.get(), nullptr);
        ASSERT_EQ(info.results->getSize(), 1u);
        kestrel::Array<kestrel::WideString> values;
        info.results->get(u"out")->getValue().getArray(values);
        EXPECT_EQ(joined(values), "1|2");
    }
    EXPECT_EQ(calls("GetJobInfo")[0].echo,
              "<vlt:GetJobInfo><sessionID>S1</sessionID><jobID>J7</jobID></vlt:GetJobInfo>");
}

TEST_F(RunnerJobInfoTest, WhatTheAnswerLacksStaysAndTheResultsAreAlwaysNew) {
    reply("GetJobInfo", "<vlt:GetJobInfoResponse><return><runErrors><componentIDs "
                        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>e9</item></componentIDs></runErrors>"
                        "</return></vlt:GetJobInfoResponse>");
    auto runner = start();
    CSoapBase::JOBINFO info = heldRecord();
    CSoapBase::JOBINFO shared = info;
    runner->GetJobInfo(u"J7", info);
    EXPECT_EQ(narrow(info.jobID.c_str()), "old");
    EXPECT_EQ(info.status, -1);
    EXPECT_EQ(joined(info.errorTexts), "old error");
    EXPECT_EQ(joined(info.errorIDs), "e9");
    EXPECT_EQ(bytesText(info.protocolXML), "<old>");
    ASSERT_NE(info.results.get(), nullptr);
    EXPECT_EQ(info.results->getSize(), 0u);

    // A second call replaces the collection rather than filling the one a copy shares.
    shared = info;
    runner->GetJobInfo(u"J7", info);
    EXPECT_NE(info.results.get(), shared.results.get());
}

// ---- Sharing

TEST_F(RunnerJobInfoTest, SharingTravelsAsPlainPropertyListXmlWithFlagsZero) {
    const std::string document = propertyList("<vlt:propval name=\"JobInfoAccessNames\">ann</vlt:propval>\r\n");
    reply("GetJobSharing", "<vlt:GetJobSharingResponse><jobSharingXML>" + base64(document) +
                               "</jobSharingXML></vlt:GetJobSharingResponse>");
    reply("SetJobSharing", "<vlt:EmptyResponse/>");
    auto runner = start();

    kestrel::Ptr<kestrel::iPropertyCollection> sharing;
    runner->GetJobSharing(u"J1", sharing);
    ASSERT_NE(sharing.get(), nullptr);
    ASSERT_NE(sharing->find(u"JobInfoAccessNames"), nullptr);
    kestrel::WideString name;
    sharing->find(u"JobInfoAccessNames")->getValue().getString(name);
    EXPECT_EQ(narrow(name.c_str()), "ann");

    runner->SetJobSharing(u"J1", sharing.get());
    const auto sent = calls("SetJobSharing");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].echo.find("<jobID>J1</jobID><flags>0</flags><jobSharingXML>"), std::string::npos)
        << sent[0].echo;
    const std::string written = fromBase64(elementText(sent[0].echo, "jobSharingXML"));
    EXPECT_EQ(written.rfind("<?xml", 0), 0u) << "not plain XML";
    EXPECT_NE(written.find("JobInfoAccessNames"), std::string::npos);
    EXPECT_NE(calls("GetJobSharing")[0].echo.find("<jobID>J1</jobID><flags>0</flags>"), std::string::npos);

    EXPECT_EQ(kestrel::test::raised([&] { runner->SetJobSharing(u"J1", nullptr); }),
              "Cannot dereference a NULL pointer");
    EXPECT_EQ(calls("SetJobSharing").size(), 1u);
}

TEST_F(RunnerJobInfoTest, SharingIsLeftAloneByAServerWithoutIt) {
    scenario.methods = "1;GetJobInfoEx";
    auto runner = start();
    kestrel::Ptr<kestrel::iPropertyCollection> sharing;
    runner->GetJobSharing(u"J1", sharing);
    EXPECT_EQ(sharing.get(), nullptr);
    runner->SetJobSharing(u"J1", nullptr);
    EXPECT_TRUE(calls("GetJobSharing").empty());
    EXPECT_TRUE(calls("SetJobSharing").empty());
}

TEST_F(RunnerJobInfoTest, SharingIsNotSentAgainAfterAnAnswerCutShort) {
    reply("SetJobSharing", "<vlt:EmptyResponse/>");
    auto runner = start();
    EXPECT_TRUE(runner->IsMethodSupported(u"SetJobSharing", runner->GetSoapEndpoint()));
    kestrel::Ptr<kestrel::iPropertyCollection> sharing(CPropertyCollection::newInstance());
    server->inject(standin::Fault::of(standin::Fault::Kind::truncated));
    EXPECT_THROW(runner->SetJobSharing(u"J1", sharing.get()), SoapException);
    EXPECT_EQ(calls("SetJobSharing").size(), 1u);
}

// ---- Job data

TEST_F(RunnerJobInfoTest, JobDataComesFromTheJobAndGoesOutOnceAsItIs) {
    job("J1", "");
    scenario.jobs["J1"].data = std::string("<msg>\0\xff</msg>", 13);
    reply("PutJobData", "<vlt:EmptyResponse/>");
    auto runner = start();
    Bytes data;
    runner->GetJobData(u"J1", u"xml", data);
    EXPECT_EQ(bytesText(data), std::string("<msg>\0\xff</msg>", 13));

    const std::string sentBytes("<put>\x01</put>", 12);
    Bytes put;
    put.assign(reinterpret_cast<const unsigned char*>(sentBytes.data()), static_cast<std::uint32_t>(sentBytes.size()));
    runner->PutJobData(u"J1", u"xml", put);
    const auto sent = calls("PutJobData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].echo, "<vlt:PutJobData><sessionID>S1</sessionID><jobID>J1</jobID><messageFormat>xml"
                            "</messageFormat><messageXML>" + base64(sentBytes) + "</messageXML></vlt:PutJobData>");
    server->inject(standin::Fault::of(standin::Fault::Kind::truncated));
    EXPECT_THROW(runner->PutJobData(u"J1", u"xml", put), SoapException);
    EXPECT_EQ(calls("PutJobData").size(), 2u);
}

// ---- Pools

TEST_F(RunnerJobInfoTest, PoolsAreAskedAgainWhileTheServerAnswersZero) {
    struct Case {
        const char* answer;
        bool released;
        std::size_t calls;
        std::size_t pauses;
    };
    const Case cases[] = {
        {"0", false, 10, 9},  // ten answers 0, a pause of 200 ms between each two
        {"-1", false, 1, 0},  // any other answer ends at once; only one above 0 is a release
        {"3", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        reply("ReleasePools", std::string("<vlt:ReleasePoolsResponse><response>") + c.answer +
                                  "</response></vlt:ReleasePoolsResponse>");
        auto runner = start();
        clock.pauses.clear();
        EXPECT_EQ(runner->ReleasePools(wideTexts({u"P1", u"P2"})), c.released);
        const auto sent = calls("ReleasePools");
        EXPECT_EQ(sent.size(), c.calls);
        EXPECT_EQ(clock.pauses, std::vector<std::uint32_t>(c.pauses, 200u));
        EXPECT_EQ(sent.back().echo, "<vlt:ReleasePools><sessionID>S1</sessionID><poolIDs "
                                    "xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[2]\">"
                                    "<item>P1</item><item>P2</item></poolIDs></vlt:ReleasePools>");
    }
}

// ---- Server processes

std::string processReply(const std::string& properties) {
    return "<vlt:GetProcessDataResponse><propsOut>" + base64(compressed(propertyList(properties))) +
           "</propsOut></vlt:GetProcessDataResponse>";
}

TEST_F(RunnerJobInfoTest, ProcessFiguresComeOnePerIdOfTheAnswer) {
    reply("GetProcessData",
          processReply("<vlt:mpropval name=\"Pid\" type=\"LongType\"><vlt:value lVal=\"41\"/>"
                       "<vlt:value lVal=\"42\"/></vlt:mpropval>\r\n"
                       "<vlt:propval name=\"CpuUsed41\" dblVal=\"2.5\"/>\r\n"
                       "<vlt:propval name=\"VmSize41\" dblVal=\"4096.9\"/>\r\n"
                       "<vlt:propval name=\"VmPeak41\" dblVal=\"8192\"/>\r\n"
                       "<vlt:propval name=\"VmSize42\" dblVal=\"-5\"/>\r\n"
                       "<vlt:propval name=\"VmPeak42\" dblVal=\"1e300\"/>\r\n"));
    auto runner = start();
    kestrel::Array<zqSystemInfo::ProcessData> records;
    zqSystemInfo::ProcessData earlier;
    earlier.pid = 7;
    records.add(earlier);
    kestrel::Array<int> asked;
    asked.add(41);
    runner->GetProcessData(server->wideUrl("/vlt/runner2").c_str(), asked, records);

    ASSERT_EQ(records.getSize(), 3u);
    EXPECT_EQ(records[0].pid, 7);
    EXPECT_EQ(records[1].pid, 41);
    EXPECT_DOUBLE_EQ(records[1].cpuUsed, 2.5);
    EXPECT_EQ(records[1].vmSize, 4096u);
    EXPECT_EQ(records[1].vmPeak, 8192u);
    EXPECT_EQ(records[2].pid, 42);
    EXPECT_DOUBLE_EQ(records[2].cpuUsed, 0.0);
    // Figures the unsigned count cannot hold are held at its ends.
    EXPECT_EQ(records[2].vmSize, 0u);
    EXPECT_EQ(records[2].vmPeak, std::numeric_limits<std::uint64_t>::max());

    const auto sent = calls("GetProcessData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/vlt/runner2");
    EXPECT_EQ(sent[0].echo, "<vlt:GetProcessData><sessionID>S1</sessionID><pids xsi:type=\"SOAP-ENC:Array\" "
                            "SOAP-ENC:arrayType=\"xsd:int[1]\"><item>41</item></pids><flags>0</flags>"
                            "</vlt:GetProcessData>");

    // Without the id list nothing is added.
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().replies["GetProcessData"] = processReply("<vlt:propval name=\"CpuUsed41\" dblVal=\"1\"/>\r\n");
    }
    runner->GetProcessData(server->wideUrl("/vlt/runner").c_str(), asked, records);
    EXPECT_EQ(records.getSize(), 3u);
}

TEST_F(RunnerJobInfoTest, TheSessionGoesOnlyToTheRunnersOwnServer) {
    reply("GetProcessData", processReply(""));
    auto runner = start();
    const std::string port = std::to_string(server->port());
    struct Case {
        std::string endpoint;
        bool sent;
    };
    const Case cases[] = {
        {"HTTP://127.0.0.1:" + port + "/vlt/other", true},  // scheme and host compare without case
        {"http://127.0.0.1:" + std::to_string(server->port() == 1 ? 2 : server->port() - 1) + "/vlt/runner", false},
        {"http://localhost:" + port + "/vlt/runner", false},
        {"https://127.0.0.1:" + port + "/vlt/runner", false},
        {"127.0.0.1:" + port, false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        const std::size_t before = server->requests().size();
        kestrel::Array<zqSystemInfo::ProcessData> records;
        const std::string raised = kestrel::test::raised(
            [&] { runner->GetProcessData(kestrel::test::widen(c.endpoint).c_str(), kestrel::Array<int>(), records); });
        EXPECT_EQ(raised.empty(), c.sent) << raised;
        EXPECT_EQ(server->requests().size(), before + (c.sent ? 1u : 0u));
    }
}

TEST_F(RunnerJobInfoTest, AProcessDocumentThatCannotBeReadFails) {
    reply("GetProcessData", "<vlt:GetProcessDataResponse><propsOut>" + base64("not compressed") +
                                "</propsOut></vlt:GetProcessDataResponse>");
    auto runner = start();
    kestrel::Array<zqSystemInfo::ProcessData> records;
    EXPECT_THROW(runner->GetProcessData(server->wideUrl("/vlt/runner").c_str(), kestrel::Array<int>(), records),
                 kestrel::Exception);
    EXPECT_EQ(records.getSize(), 0u);
    // An empty document adds nothing and is no error.
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().replies["GetProcessData"] =
            "<vlt:GetProcessDataResponse><propsOut></propsOut></vlt:GetProcessDataResponse>";
    }
    runner->GetProcessData(server->wideUrl("/vlt/runner").c_str(), kestrel::Array<int>(), records);
    EXPECT_EQ(records.getSize(), 0u);
}

// ---- Hardware address

TEST_F(RunnerJobInfoTest, TheHardwareAddressIsEmptyWhenTheServerCannotBeReached) {
    reply("GetHWAddress", "<vlt:GetHWAddressResponse><hwAddress>00:11:22</hwAddress></vlt:GetHWAddressResponse>");
    auto runner = start();
    kestrel::WideString address(u"old");
    runner->GetHWAddress(address);
    EXPECT_EQ(narrow(address.c_str()), "00:11:22");

    server->inject(standin::Fault::of(standin::Fault::Kind::drop), 11);
    runner->GetHWAddress(address);
    EXPECT_TRUE(address.isEmpty());
    EXPECT_EQ(calls("GetHWAddress").size(), 12u);
}

// ---- Allocation failures

TEST_F(RunnerJobInfoTest, EveryFailingAllocationWhileReadingAnAnswerEndsCleanly) {
    reply("GetJobInfo", kFullDetail);
    reply("GetProcessData",
          processReply("<vlt:mpropval name=\"Pid\" type=\"LongType\"><vlt:value lVal=\"41\"/></vlt:mpropval>\r\n"
                       "<vlt:propval name=\"CpuUsed41\" dblVal=\"2.5\"/>\r\n"));
    auto runner = start();
    const std::u16string processes = server->wideUrl("/vlt/runner");
    struct Call {
        const char* what;
        std::function<bool()> run;  // true when the whole answer arrived
    };
    const Call calls[] = {
        {"GetJobInfo",
         [&] {
             CSoapBase::JOBINFO info;
             runner->GetJobInfo(u"J7", info);
             return info.results.get() != nullptr && info.results->getSize() == 1 && info.componentIDs.getSize() == 2;
         }},
        {"GetProcessData",
         [&] {
             kestrel::Array<zqSystemInfo::ProcessData> records;
             runner->GetProcessData(processes.c_str(), kestrel::Array<int>(), records);
             return records.getSize() == 1 && records[0].cpuUsed == 2.5;
         }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        bool reachedTheEnd = false;
        int failures = 0;
        for (std::uint64_t n = 1; n < 5000 && !reachedTheEnd; ++n) {
            SCOPED_TRACE(n);
            bool whole = false;
            bool threw = false;
            kestrel::AllocFailure::start();
            kestrel::AllocFailure::failNth(n);
            try {
                whole = call.run();
            } catch (const kestrel::Exception&) {
                threw = true;
            }
            const bool failed = kestrel::AllocFailure::hasFailed();
            kestrel::AllocFailure::stop();
            if (failed) {
                ++failures;
                EXPECT_TRUE(threw || whole);
            } else {
                EXPECT_FALSE(threw);
                EXPECT_TRUE(whole);
                reachedTheEnd = true;
            }
        }
        EXPECT_TRUE(reachedTheEnd);
        EXPECT_GT(failures, 3);
    }
}

}  // namespace
