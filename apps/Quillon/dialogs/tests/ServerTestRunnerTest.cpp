// Tests of the server test's stages over a scripted network: rows, results, the numbered log, the
// choice of the locator page by version, the resource colour, the http fallback and the halt.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/tests/ServerTestDoubles.h"
#include "dialogs/model/ServerTestRunner.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

using servertest::CountingHalt;
using servertest::kBase;
using servertest::RecordingSink;
using servertest::ScriptedNet;
using servertest::serveFullServer;
using servertest::serveVersion;
using servertest::stAscii;
using servertest::stW;

namespace {

std::string readGolden(const std::string& name) {
    std::ifstream file(std::string(QUILLON_DIALOGS_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(ServerTestRunner, AFullRunGivesTheGoldenRowsAndLog) {
    ScriptedNet net;
    serveFullServer(net);
    RecordingSink sink;
    CountingHalt halt;
    ServerTestRunner runner(net, sink, halt, stW("9.1"));
    EXPECT_EQ(runner.Run(stW(" srv ")), 0);
    const std::string actual = sink.Table() + "----\n" + sink.log;
    const std::string golden = readGolden("ServerTestFullRun.txt");
    if (actual != golden) {
        std::ofstream(std::string(::testing::TempDir()) + "ServerTestFullRun.txt", std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, golden);
    EXPECT_EQ(sink.polling, 1);
    // The resource level's background is halfway to white of #FF0000.
    const auto& resource = sink.rows.at(4);
    EXPECT_EQ(resource.text, "Server resource level ");
    EXPECT_TRUE(resource.coloured);
    EXPECT_EQ(resource.background, ListRgb(255, 127, 127));
    // The locator names the host as typed, so the combo's text stays.
    EXPECT_EQ(sink.serverText, "");
}

TEST(ServerTestRunner, AServerThatNamesNoVersionLeavesItEmptyInTheLog) {
    ScriptedNet net;
    serveFullServer(net);
    net.answersVersion = false;
    RecordingSink sink;
    CountingHalt halt;
    ServerTestRunner runner(net, sink, halt, stW("9.1"));
    runner.Run(stW("srv"));
    EXPECT_NE(sink.log.find("Server Version = \nMessages:"), std::string::npos) << sink.log;
}

TEST(ServerTestRunner, TheVersionChoosesTheLocatorPage) {
    struct Case { const char* version; const char* page; };
    const Case cases[] = {
        {"7.8", "/veltrane/locator"},
        {"8.2", "/veltrane/serverconfig?setting=SSLROOT"},
        {"8.5", "/veltrane/serverconfig?setting=SSLROOT"},
        {"8.10", "/veltrane/serverconfig/Registry?replacetokens=true&settings=SSLROOT"},
    };
    for (const Case& c : cases) {
        ScriptedNet net;
        serveVersion(net, kBase, c.version);
        RecordingSink sink;
        CountingHalt halt;
        ServerTestRunner runner(net, sink, halt, stW("9.1"));
        runner.Run(stW("srv"));
        bool found = false;
        for (const std::string& url : net.read) {
            found = found || url == kBase + c.page;
        }
        EXPECT_TRUE(found) << c.version;
    }
    int major = 0;
    int minor = 0;
    ServerTestRunner::VersionNumbers(stW("8.10"), major, minor);
    EXPECT_EQ(major * 100 + minor, 810);
}

TEST(ServerTestRunner, TheSettingPageNamesTheLocator) {
    ScriptedNet net;
    RecordingSink sink;
    CountingHalt halt;
    net.pages[kBase + "/veltrane/serverconfig?setting=ROOT"] = {"http://other:9944"};
    ServerTestRunner runner(net, sink, halt, stW("9.1"));
    kestrel::WideString endpoint;
    EXPECT_TRUE(runner.GetLocatorEndPoint(stW("https"), stW("srv"), stW("9943"), stW("8.2"), false, endpoint));
    EXPECT_EQ(stAscii(endpoint), "http://other:9944/veltrane/locator");
    // A property list without the property fails with its own text.
    net.pages[kBase + "/veltrane/serverconfig/Registry?replacetokens=true&settings=SSLROOT"] = {"<plist></plist>"};
    EXPECT_FALSE(runner.GetLocatorEndPoint(stW("https"), stW("srv"), stW("9943"), stW("9.0"), true, endpoint));
    EXPECT_EQ(sink.rows.back().data, "Cannot get the requested configuration property");
}

TEST(ServerTestRunner, ResourceLevelWithoutAColourLineIsAReadError) {
    ScriptedNet net;
    net.pages[kBase + "/veltrane/serverstatus?format=text&availability_gui=1"] = {"availability.text: Idle"};
    RecordingSink sink;
    CountingHalt halt;
    ServerTestRunner runner(net, sink, halt, stW("9.1"));
    int row = -1;
    EXPECT_FALSE(runner.GetServerAvailabilityMetric(stW("https"), stW("srv"), stW("9943"), row, true));
    EXPECT_EQ(sink.rows.at(row).result, "FAIL");
    EXPECT_EQ(sink.rows.at(row).data, "URL read error");
    EXPECT_NE(sink.log.find("Error detail is:\nURL read error"), std::string::npos);
    ListColor color = 0;
    EXPECT_FALSE(ServerTestRunner::ResourceColor(kestrel::NarrowString("red"), color));
    EXPECT_TRUE(ServerTestRunner::ResourceColor(kestrel::NarrowString("00FF80"), color));
    EXPECT_EQ(color, ListRgb(127, 255, 191));
}

TEST(ServerTestRunner, AFailedHttpsVersionRetriedWithHttpMakesLaterStagesUseHttp) {
    ScriptedNet net;
    serveVersion(net, "http://srv:9943", "8.2");
    net.pages["http://srv:9943/veltrane/serverconfig?setting=SSLROOT"] = {"http://srv:9943"};
    RecordingSink sink;
    CountingHalt halt;
    ServerTestRunner runner(net, sink, halt, stW("9.1"));
    runner.Run(stW("srv"));
    EXPECT_EQ(stAscii(runner.Scheme()), "http");
    EXPECT_EQ(sink.rows.at(2).text, "Server version (https)");
    EXPECT_EQ(sink.rows.at(2).result, "FAIL");
    EXPECT_EQ(sink.rows.at(3).text, "Server version (http)");
    EXPECT_EQ(sink.rows.at(3).result, "OK");
    EXPECT_EQ(sink.rows.at(4).result, "OK") << sink.Table();
}

TEST(ServerTestRunner, TheDotComRuleOfAFailedPing) {
    struct Case { const char* host; bool reachable; };
    const Case cases[] = {
        {"srv.example.com", true}, {"srv.com", true}, {".com", false}, {"srv.COM", false},
        {"srv.com.internal", false}, {"a.com.b.com", false}, {"srv", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerTestRunner::CountsAsReachable(stW(c.host)), c.reachable) << c.host;
    }
    // A failed ping of a host that does not count stops before the version.
    ScriptedNet net;
    serveVersion(net, kBase, "9.1");
    net.pingOk = false;
    RecordingSink sink;
    CountingHalt halt;
    ServerTestRunner(net, sink, halt, stW("9.1")).Run(stW("srv"));
    EXPECT_EQ(sink.Table(),
              "Resolve host name srv|OK|127.0.0.1\nPing location 127.0.0.1|FAIL|Request timed out\n"
              "Failed - skipping further tests||\n");
}

TEST(ServerTestRunner, APingThatMayNotRunIsSkipped) {
    ScriptedNet net;
    net.pingSkipped = true;
    RecordingSink sink;
    CountingHalt halt;
    ServerTestRunner runner(net, sink, halt, stW("9.1"));
    EXPECT_FALSE(runner.PingHost(kestrel::NarrowString("127.0.0.1")));
    EXPECT_EQ(sink.rows.at(0).result, "SKIP");
    EXPECT_EQ(sink.log, "1) Ping location 127.0.0.1 SKIPPED\n\n");
}

TEST(ServerTestRunner, HttpsOnTheHttpPortAsksAndNoEndsTheRun) {
    ScriptedNet net;
    RecordingSink sink;
    CountingHalt halt;
    EXPECT_EQ(ServerTestRunner(net, sink, halt, stW("9.1")).Run(stW("https://srv:9944/veltrane/locator")), 1);
    EXPECT_EQ(sink.questions, 1);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_TRUE(net.read.empty());
}

TEST(ServerTestRunner, AHaltBetweenStagesEndsTheRunQuietly) {
    ScriptedNet net;
    serveFullServer(net);
    RecordingSink sink;
    CountingHalt halt;
    halt.haltAfter = 1;  // the check after the header passes, the one after the name lookup halts
    EXPECT_EQ(ServerTestRunner(net, sink, halt, stW("9.1")).Run(stW("srv")), 0);
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0].text, "Resolve host name srv");
}

TEST(ServerTestRunner, PollingUpdatesTheSameRowWithoutLoggingUntilHalted) {
    ScriptedNet net;
    serveFullServer(net);
    RecordingSink sink;
    CountingHalt halt;
    halt.pollsBeforeHalt = 2;
    ServerTestRunner(net, sink, halt, stW("9.1")).Run(stW("srv"));
    EXPECT_EQ(halt.waits, 3);
    int resourceRows = 0;
    for (const auto& row : sink.rows) {
        resourceRows += row.text == "Server resource level " ? 1 : 0;
    }
    EXPECT_EQ(resourceRows, 1);
    EXPECT_EQ(sink.logNumber, 8);
}

// With "NewServerDlgDebug" on, the trace follows the stages and names the halt that ended the run.
TEST(ServerTestRunner, TheTraceFollowsTheStagesToTheHalt) {
    ScriptedNet net;
    serveFullServer(net);
    RecordingSink sink;
    CountingHalt halt;
    halt.haltAfter = 1;
    kestrel::test::clearErrorLog();
    kestrel::Exception::setDebugTarget(kServerTestDebugTarget, true);
    ServerTestRunner(net, sink, halt, stW("9.1")).Run(stW("srv"));
    kestrel::Exception::setDebugTarget(kServerTestDebugTarget, false);
    std::string traced;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        if (line.find("NewServerDlgDebug") != std::string::npos) {
            traced += line.substr(line.find("CNewServerDlg::")) + "\n";
        }
    }
    EXPECT_EQ(traced,
              "CNewServerDlg::RunServerTestsThreadInternal: before ResolveHostName\n"
              "CNewServerDlg::RunServerTestsThreadInternal: after ResolveHostName\n"
              "CNewServerDlg::RunServerTestsThreadInternal: haltThreadCond detected, exiting\n");
}
