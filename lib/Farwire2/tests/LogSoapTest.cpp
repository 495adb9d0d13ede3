// CLogSoap against the loopback stand-in: the job record as the server's 18 items, the checks
// before a call, the hardware address and the refused in-process road.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Farwire2/LogSoap.h"
#include "StandIn/StandIn.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::raised;
using standin::HttpRequest;

// The items as the stand-in read them: "name=value|value;" in order.
std::string itemsOf(const std::string& echo) {
    std::string out;
    for (std::size_t at = echo.find("<name>"); at != std::string::npos; at = echo.find("<name>", at + 1)) {
        const std::size_t end = echo.find("</name>", at);
        out += echo.substr(at + 6, end - at - 6) + "=";
        const std::size_t valuesEnd = echo.find("</values>", end);
        bool first = true;
        for (std::size_t v = echo.find("<item>", end); v != std::string::npos && v < valuesEnd;
             v = echo.find("<item>", v + 1)) {
            const std::size_t close = echo.find("</item>", v);
            out += (first ? "" : "|") + echo.substr(v + 6, close - v - 6);
            first = false;
        }
        out += ";";
    }
    return out;
}

zqLckFileHandler::LckContent fullRecord() {
    zqLckFileHandler::LckContent r;
    r.usesImpersonation = 1;
    r.pid = 4242;
    r.serverName = u"srv";
    r.serverVersion = u"20.1";
    r.authenticationMethod = u"Basic";
    r.runnerEndpoint = u"http://srv/runner";
    r.jobId = u"J1";
    r.protocolName = u"Protocols\\Web\\p";
    r.protocolVersion = 3;
    r.elapsedTime = 3000000000u;
    r.runResult = -3;
    r.startDate = u"2026-12-17";
    r.startTime = u"23:59:01";
    r.maxCpus = 8;
    r.packagesUsed = kestrel::test::wideTexts({u"Base", u"Chem", u"Web"});
    r.logJobName = u"log";
    r.componentPath = u"a/b";
    return r;
}

class LogSoapTest : public testing::Test {
protected:
    LogSoapTest() {
        scenario.users = {{"ann", "pw", "S-1", {}}};
        scenario.settings = {{"ROOT", "{self}"},
                             {"LOGENDPOINT", "{self}/vlt/log"},
                             {"FILEENDPOINT", "{self}/vlt/file"},
                             {"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
        scenario.replies["LogJob"] = "<vlt:EmptyResponse></vlt:EmptyResponse>";
        scenario.replies["GetHWAddress"] = "<vlt:GetHWAddressResponse><hwAddress>00-1A</hwAddress></vlt:GetHWAddressResponse>";
    }

    std::unique_ptr<CLogSoap> client(const char16_t* session = u"S-1", const char* path = "/vlt/log") {
        if (!server) {
            server = std::make_unique<standin::StandIn>(scenario);
        }
        const std::u16string endpoint = path[0] == 0 ? std::u16string() : server->wideUrl(path);
        return std::make_unique<CLogSoap>(endpoint.c_str(), session, server->wideUrl("/vlt/locator").c_str());
    }

    std::vector<HttpRequest> calls(const std::string& operation) const {
        std::vector<HttpRequest> out;
        for (const HttpRequest& r : server->requests()) {
            if (r.operation == operation) {
                out.push_back(r);
            }
        }
        return out;
    }

    standin::Scenario scenario;
    std::unique_ptr<standin::StandIn> server;
};

TEST_F(LogSoapTest, TheRecordTravelsAsEighteenItemsInTheServersOrder) {
    struct Case {
        const char* what;
        zqLckFileHandler::LckContent record;
        std::string items;
    } cases[] = {
        {"every member set; a negative result, an elapsed time above 2^31", fullRecord(),
         "UsesImpersonation=1;Pid=4242;ServerName=srv;ServerVersion=20.1;AuthenticationMethod=Basic;"
         "RUNNERENDPOINT=http://srv/runner;JobId=J1;ProtocolName=Protocols\\Web\\p;ProtocolVersion=3;"
         "ElapsedTime=3000000000;RunResult=-3;StartDate=2026-12-17;StartTime=23:59:01;MAXCPUS=8;"
         "PackagesUsed=Base|Chem|Web;__LogJob=1;__LogJobName=log;Component Path=a/b;"},
        {"an empty record: one empty value each, logging on", zqLckFileHandler::LckContent(),
         "UsesImpersonation=0;Pid=0;ServerName=;ServerVersion=;AuthenticationMethod=;RUNNERENDPOINT=;JobId=;"
         "ProtocolName=;ProtocolVersion=0;ElapsedTime=0;RunResult=0;StartDate=;StartTime=;MAXCPUS=0;"
         "PackagesUsed=;__LogJob=1;__LogJobName=;Component Path=;"},
        {"the no-log flag set", [] {
             zqLckFileHandler::LckContent r;
             r.noLog = 1;
             return r;
         }(),
         "UsesImpersonation=0;Pid=0;ServerName=;ServerVersion=;AuthenticationMethod=;RUNNERENDPOINT=;JobId=;"
         "ProtocolName=;ProtocolVersion=0;ElapsedTime=0;RunResult=0;StartDate=;StartTime=;MAXCPUS=0;"
         "PackagesUsed=;__LogJob=0;__LogJobName=;Component Path=;"},
    };
    auto log = client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = calls("LogJob").size();
        log->LogJob(c.record);
        const std::vector<HttpRequest> sent = calls("LogJob");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(itemsOf(sent.back().echo), c.items);
        // An empty value is sent as an empty item, never left out.
        EXPECT_EQ(sent.back().echo.find("xsd:string[0]"), std::string::npos);
    }
}

TEST_F(LogSoapTest, ARetriedCallSendsTheSameItemsAgain) {
    auto log = client();
    kestrel::WideString warm;
    log->GetHWAddress(warm);  // the settings and the connection are in place
    server->inject(standin::Fault::of(standin::Fault::Kind::drop));
    log->LogJob(fullRecord());
    std::vector<std::string> bodies;
    for (const HttpRequest& r : server->requests()) {
        if (r.body.find("LogJob") != std::string::npos) {
            bodies.push_back(r.body);
        }
    }
    ASSERT_EQ(bodies.size(), 2u) << "the dropped call and its retry";
    EXPECT_EQ(bodies[0], bodies[1]);
    EXPECT_EQ(calls("LogJob").size(), 1u);
}

TEST_F(LogSoapTest, TheChecksComeInOrderBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        const char16_t* session;
        const char* path;
        const char* message;
    } cases[] = {
        {"no session comes first", nullptr, "", "Invalid session ID. Probably not logged in."},
        {"then the endpoint", u"S-1", "", "Log End Point not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto log = client(c.session, c.path);
        EXPECT_EQ(raised([&] { log->LogJob(fullRecord()); }), c.message);
    }
    EXPECT_TRUE(calls("LogJob").empty());
    auto log = client();
    EXPECT_EQ(raised([&] { CLogSoap copy(*log); }), "Unable to clone CLogSoap");
}

TEST_F(LogSoapTest, AFaultBecomesTheFailureOfTheCall) {
    auto log = client();
    kestrel::WideString warm;
    log->GetHWAddress(warm);  // the settings and the connection are in place
    server->inject(standin::Fault::serverFault("The log is full"));
    try {
        log->LogJob(fullRecord());
        ADD_FAILURE() << "no exception";
    } catch (kestrel::Exception& e) {
        const std::string block = narrow(e.getErrorMessageBlock(u"\n"));
        EXPECT_NE(block.find("soap_call_vlt__LogJob() failed"), std::string::npos) << block;
        EXPECT_NE(block.find("CLogSoap::LogJob"), std::string::npos) << block;
    }
}

TEST_F(LogSoapTest, TheHardwareAddressIsAskedEachTimeAndEmptyOnFailure) {
    auto log = client();
    kestrel::WideString address;
    log->GetHWAddress(address);
    log->GetHWAddress(address);
    EXPECT_EQ(narrow(address.c_str()), "00-1A");
    EXPECT_EQ(calls("GetHWAddress").size(), 2u);
    scenario.replies.erase("GetHWAddress");
    server.reset();
    log = client();
    log->GetHWAddress(address);
    EXPECT_TRUE(address.isEmpty());
}

TEST_F(LogSoapTest, TheInProcessRoadIsRefused) {
    kestrel::test::TempFolder temp;
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", temp.path().c_str());
    zqSettings::SetValue(zqServerConfig::KeyPath, u"VLTDEVNOHTTP", zqSettingValue::ofText(u"true"));
    CLogSoap log(u"local/log", u"S-1", CSessionSettings());
    EXPECT_EQ(raised([&] { log.LogJob(fullRecord()); }), "Couldn't load wslog.dll.");
    kestrel::WideString address(u"stale");
    EXPECT_EQ(raised([&] { log.GetHWAddress(address); }), "Couldn't load wslog.dll.");
}

TEST_F(LogSoapTest, EveryFailingAllocationWhileBuildingTheItemsEndsCleanly) {
    auto log = client();
    bool reachedTheEnd = false;
    int failures = 0;
    for (std::uint64_t n = 1; n < 3000 && !reachedTheEnd; ++n) {
        SCOPED_TRACE(n);
        const zqLckFileHandler::LckContent record = fullRecord();
        bool threw = false;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        try {
            log->LogJob(record);
        } catch (kestrel::Exception&) {
            threw = true;
        }
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (failed) {
            ++failures;
        } else {
            EXPECT_FALSE(threw);
            reachedTheEnd = true;
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failures, 0);
    const std::size_t before = calls("LogJob").size();
    log->LogJob(fullRecord());
    EXPECT_EQ(calls("LogJob").size(), before + 1) << "the wrapper stays usable";
}

}  // namespace
