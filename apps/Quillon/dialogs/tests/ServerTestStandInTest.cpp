// The server test's stages over the real network side against the stand-in: the pages it reads, the
// locator's SOAP questions and the client check, compared with a golden record of rows and log. The
// ping alone is scripted, since whether a user may ping at all is the machine's setting.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/tests/ServerTestDoubles.h"
#include "dialogs/ui/ServerTestNet.h"
#include "StandIn/StandIn.h"
#include "StandIn/TlsMaterial.h"

using servertest::CountingHalt;
using servertest::RecordingSink;
using servertest::stAscii;
using servertest::stW;

namespace {

class StandInNet : public CServerTestNet {
public:
    StandInNet() : CServerTestNet(2000) {}
    bool Ping(const kestrel::NarrowString&, int, kestrel::WideString& text, bool& skipped) override {
        skipped = false;
        text = u"Reply in 1 ms";
        return true;
    }
};

standin::Scenario::WebPage textPage(std::string body) {
    standin::Scenario::WebPage page;
    page.contentType = "text/plain";
    page.body = std::move(body);
    return page;
}

// A 9.1 server whose Registry names the stand-in itself as the locator's root.
standin::Scenario serverPages(const std::string& root) {
    standin::Scenario scenario;
    scenario.settings = {{"IMPERSONATE", "true"},
                         {"ROOT", "{self}"},
                         {"SERVERVERSION", "9.1"},
                         {"XMLDBENDPOINT", "{self}/veltrane/xmldb"},
                         {"FILEENDPOINT", "{self}/veltrane/file"},
                         {"CLIENTINSTALLERLOCATION", "{self}/install"}};
    scenario.designer.versionVerdict = standin::DesignerState::VersionVerdict{1, 1, "9.1", true};
    scenario.webPages["/veltrane/serverstatus?version&format=text&nolabel"] = textPage("9.1\n");
    scenario.webPages["/veltrane/serverstatus?format=text&availability_gui=1"] =
        textPage("availability.level: 3\navailability.text: Busy \navailability.color: #FF0000\n");
    scenario.webPages["/veltrane/serverconfig/Registry?replacetokens=true&settings=SSLROOT"] =
        textPage("<plist><SSLROOT>" + root + "</SSLROOT>\n</plist>\n");
    scenario.webPages["/veltrane/locator"] = textPage("<html>locator</html>\n");
    return scenario;
}

std::string readGolden(const std::string& name) {
    std::ifstream file(std::string(QUILLON_DIALOGS_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The port changes from run to run; the golden record names it "<port>".
std::string withoutPort(std::string text, int port) {
    const std::string number = std::to_string(port);
    for (std::size_t at = text.find(number); at != std::string::npos; at = text.find(number, at)) {
        text.replace(at, number.size(), "<port>");
    }
    return text;
}

}  // namespace

TEST(ServerTestAgainstStandIn, AWholeRunOverHttpGivesTheGoldenRowsAndLog) {
    // The stand-in speaks plain http, so the https version read fails and every later stage uses http.
    // A short read limit: the refused TLS hello is not a request, and the stand-in waits that long for one.
    standin::Limits limits;
    limits.read = std::chrono::milliseconds(300);
    standin::StandIn server(serverPages("http://127.0.0.1"), nullptr, true, limits);
    const int port = server.port();
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().webPages["/veltrane/serverconfig/Registry?replacetokens=true&settings=SSLROOT"] =
            textPage("<plist><SSLROOT>" + server.url() + "</SSLROOT>\n</plist>\n");
    }
    StandInNet net;
    RecordingSink sink;
    CountingHalt halt;
    ServerTestRunner runner(net, sink, halt, stW("9.1"));
    runner.Run(stW("127.0.0.1:" + std::to_string(port)));
    const std::string actual = withoutPort(sink.Table() + "----\n" + sink.log, port);
    const std::string golden = readGolden("ServerTestStandInRun.txt");
    if (actual != golden) {
        std::ofstream(std::string(::testing::TempDir()) + "ServerTestStandInRun.txt", std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, golden);
    EXPECT_EQ(stAscii(runner.Scheme()), "http");
    EXPECT_EQ(sink.polling, 1);
}

TEST(ServerTestAgainstStandIn, APageThatIsMissingOrFailsIsThatStagesFailure) {
    struct Case { const char* name; int status; bool removed; };
    const Case cases[] = {{"missing", 200, true}, {"server error", 500, false}};
    for (const Case& c : cases) {
        standin::StandIn server(serverPages("http://127.0.0.1"));
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            auto& pages = server.scenario().webPages;
            if (c.removed) {
                pages.erase("/veltrane/serverstatus?format=text&availability_gui=1");
            } else {
                pages["/veltrane/serverstatus?format=text&availability_gui=1"].status = c.status;
            }
        }
        StandInNet net;
        RecordingSink sink;
        CountingHalt halt;
        ServerTestRunner runner(net, sink, halt, stW("9.1"));
        int row = -1;
        EXPECT_FALSE(runner.GetServerAvailabilityMetric(stW("http"), stW("127.0.0.1"),
                                                        stW(std::to_string(server.port())), row, true))
            << c.name;
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(sink.rows.at(row).result, "FAIL") << c.name;
    }
}

// Every page of the test is read with the server's certificate checked: one that does not chain to a
// trusted CA, or that names another host, fails the stage with the reason, as a server that is not
// there would.
TEST(ServerTestAgainstStandIn, APageOverTlsNeedsATrustedCertificateForTheHost) {
    const standin::TlsMaterial material;
    // The HTTP client trusts the stand-in's CA alone, for this test.
    struct TrustFolder {
        const std::filesystem::path path =
            std::filesystem::path(::testing::TempDir()) / ("server-test-trust-" + std::to_string(::getpid()));
        const char* const before = std::getenv("SSL_CERT_FILE");
        const std::string kept = before != nullptr ? before : "";
        TrustFolder() { std::filesystem::create_directories(path); }
        ~TrustFolder() {
            if (before != nullptr) {
                ::setenv("SSL_CERT_FILE", kept.c_str(), 1);
            } else {
                ::unsetenv("SSL_CERT_FILE");
            }
            std::filesystem::remove_all(path);
        }
    } trust;
    material.writeCaFile((trust.path / "ca.pem").string());
    ::setenv("SSL_CERT_FILE", (trust.path / "ca.pem").c_str(), 1);
    struct Case { const char* name; const standin::Certificate& certificate; const char* result; };
    const Case cases[] = {{"trusted", material.trusted(), "OK"},
                          {"another host's", material.otherHost(), "FAIL"},
                          {"an untrusted CA's", material.untrusted(), "FAIL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::StandIn server(serverPages("https://127.0.0.1"));
        server.useTls(c.certificate);
        StandInNet net;
        RecordingSink sink;
        CountingHalt halt;
        ServerTestRunner runner(net, sink, halt, stW("9.1"));
        kestrel::WideString version;
        runner.GetServerVersion(stW("https"), stW("127.0.0.1"), stW(std::to_string(server.port())), version);
        ASSERT_EQ(sink.rows.size(), 1u);
        EXPECT_EQ(sink.rows[0].result, c.result);
        if (std::string(c.result) == "OK") {
            EXPECT_EQ(sink.rows[0].data, "9.1");
        } else {
            EXPECT_FALSE(sink.rows[0].data.empty()) << "the failure names its reason";
            EXPECT_TRUE(server.requests().empty()) << "no page is asked of an unverified server";
        }
    }
}
