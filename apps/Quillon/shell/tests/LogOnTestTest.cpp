// The log-on test mode against the stand-in: its console lines and the result file, passed and
// failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/model/CommandLine.h"
#include "shell/model/LogOnTest.h"
#include "connection/tests/StandInConnection.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::widen;

standin::Scenario testScenario() {
    standin::Scenario s = connectionScenario();
    s.users.clear();
    s.users.push_back({"u", "p", "S-1",
                       {{"key", "S-1"}, {"username", "u"}, {"domain", "<&corp>"}, {"anonymous", "false"},
                        {"SPNEGO", "false"}, {"SPNEGODelegation", "false"}}});
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer", "A&B"}}, {"group", {"staff"}}};
    s.settings.push_back({"IMPERSONATE", "true"});
    return s;
}

class LogOnTestMode : public StandInConnection {
protected:
    LogOnTestMode() : StandInConnection(testScenario()) {}

    std::string run(std::vector<std::string> arguments) {
        std::vector<kestrel::WideString> wide;
        for (const std::string& argument : arguments) {
            wide.emplace_back(widen(argument).c_str());
        }
        std::ofstream log;
        std::ostringstream console;
        std::ostringstream errors;
        bool notSaved = true;
        TestArguments(log, CQNCommandLineInfo::Parse(wide), console, errors, notSaved);
        EXPECT_FALSE(notSaved) << "the tests' secret store takes the password";
        EXPECT_EQ(errors.str(), "");
        return console.str();
    }
    std::string logPath() const { return (std::filesystem::path(m_temp.path()) / "log.xml").string(); }
    std::string logText() const {
        std::ifstream in(logPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string serverText() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
};

TEST_F(LogOnTestMode, APassWritesTheSessionWithItsPermissionsAndGroupsEscaped) {
    std::ofstream(logPath()) << "an older result, much longer than the new one will be ...............................";
    const std::string console =
        run({"-authenztest", "-server", serverText(), "-user", "u", "-password", "p", "-output", logPath()});
    EXPECT_EQ(console, "locator end point: " + serverText() + "/veltrane/locator\nuser: u\n");
    EXPECT_EQ(logText(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<result>\n"
              "\t<authn>pass</authn>\n"
              "<username>u</username>\n"
              "<domain>&lt;&amp;corp&gt;</domain>\n"
              "<anonymous>false</anonymous>\n"
              "<SPNEGO>false</SPNEGO>\n"
              "<SPNEGODelegation>false</SPNEGODelegation>\n"
              "<permissions>\n"
              "<permission>Platform/Quillon/Administer</permission>\n"
              "<permission>A&amp;B</permission>\n"
              "</permissions>\n"
              "<groups>\n"
              "<group>staff</group>\n"
              "</groups>\n"
              "</result>\n");
}

TEST_F(LogOnTestMode, AWrongPasswordFailsWithTheThreeLineResult) {
    const std::string console =
        run({"-authenztest", "-server", serverText(), "-user", "u", "-password", "wrong", "-output", logPath()});
    EXPECT_EQ(console.rfind("locator end point: " + serverText() + "/veltrane/locator\nuser: u\nFailed: ", 0), 0u)
        << console;
    EXPECT_GT(console.size(), console.find("Failed: ") + 9) << "the error follows";
    EXPECT_EQ(logText(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result>\n\t<authn>fail</authn>\n</result>\n");
}

TEST_F(LogOnTestMode, TheConsoleIntroductionFollowsTheOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const std::string usage =
        "TestArguments: FAIL\nUsage:\n"
        "  Quillon.exe -authenztest [-server server[:sslport]] [-user username] [-password password]\n"
        "                 [-source absolutePath -destination absolutePath]\n"
        "   -user           The user name\n"
        "   -password       The password if needed for server-side\n"
        "   -spnego         Login with SPNEGO credentials (ignore username)\n"
        "                       authentication.\n\n";
    const Case cases[] = {
        // nothing given: the default server and the usage
        {{"-authenztest"}, "locator end point: https://localhost:9943\n" + usage},
        // SPNEGO in any case wins over a user
        {{"-authenztest", "-spnego", "-user", "u", "-password", "p"}, "locator end point: https://localhost:9943\nSPENGO\n"},
        // names with capitals are not the test's options
        {{"-authenztest", "-User", "u", "-password", "p"}, "locator end point: https://localhost:9943\n" + usage},
        // the last of a repeated option counts
        {{"-authenztest", "-server", "a:1", "-server", "b:2", "-user", "u", "-password", "p"},
         "locator end point: https://b:2/veltrane/locator\nuser: u\n"},
    };
    for (const Case& c : cases) {
        std::vector<kestrel::WideString> wide;
        for (const std::string& argument : c.arguments) {
            wide.emplace_back(widen(argument).c_str());
        }
        EXPECT_EQ(LogOnTest::ConsoleIntroduction(LogOnTestOptions::Read(CQNCommandLineInfo::Parse(wide))), c.expected);
    }
}

}  // namespace
}  // namespace QuillonConnectionTest
