// The running designer's data-source parameter: its row's "..." button opens the list of the
// server's data sources, and the data source chosen there, with its user, stands in the rows as one
// undo step.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

const std::string kSQLBuilder = "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";

std::string dataSourceRecord(const std::string& name, const std::string& description) {
    return "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"Name\">" + name +
           "</vlt:propval><vlt:propval name=\"Description\">" + description +
           "</vlt:propval><vlt:propval name=\"Privilege\">Execute</vlt:propval></vlt:proplist></vlt:data>";
}

// A stored protocol whose component names a data source with its user and password, and a server
// that lists two data sources and lets every log-in through.
void addDataSourceProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    standin::Component& stored = s.database.components["Protocols/Sources"];
    stored.guid = "{D0000000-0000-0000-0000-000000000018}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Sources", member("Veltrane.Filter", "Query", 0, "100 -100",
                          "<vlt:arg name=\"Data Source\" type=\"DSNType\" multi=\"false\"><vlt:value>sales</vlt:value>"
                          "</vlt:arg>"
                          "<vlt:arg name=\"User\" type=\"UserNameType\" multi=\"false\"><vlt:value>old</vlt:value>"
                          "</vlt:arg>"
                          "<vlt:arg name=\"Secret\" type=\"PasswordType\" multi=\"false\"><vlt:value>pw-1</vlt:value>"
                          "</vlt:arg>"));
    s.addresses["/results/sources.xml"] =
        "<vlt:datadoc>" + dataSourceRecord("Sales", "Orders") + dataSourceRecord("Stock", "Goods") + "</vlt:datadoc>";
    standin::Job list;
    list.statuses = {6};
    list.results = {{"ResultFiles", {"{self}/results/sources.xml"}}};
    s.protocolJobs[kSQLBuilder + "SB Data Sources|List"] = list;
    standin::Job logIn;
    logIn.statuses = {6};
    s.protocolJobs[kSQLBuilder + "SB Execute SQL"] = logIn;
}

}  // namespace

// The dialog lists the server's data sources with the parameter's one selected; typing a user and
// pressing OK tests the log-in and writes the data source and the user into the rows, one undo step
// that Ctrl+Z takes back. The password goes to the server's log-in test and nowhere else.
TEST_F(QuillonProgram, ADataSourceRowOpensTheServersListAndTakesTheChoice) {
    addDataSourceProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CSQLDataSourceDlg=ann"};
    start({"-server", serverText(), "-protocol", "Protocols/Sources"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Query", "row Data Source", "button Data Source", "row Data Source", "row User", "row Secret",
                   "step"}),
              "click Query: clicked\nrow Data Source: sales\nbutton Data Source: clicked\nrow Data Source: Sales\n"
              "row User: ann\nrow Secret: *****\nstep: Edit Parameter \"Data Source\"\n")
        << messages() << output();
    EXPECT_EQ(messages(), "CSQLDataSourceDlg\n--\n");
    // The dialog as the user saw it, before it was answered: its title and the node's log-on, the
    // password never written.
    EXPECT_EQ(hookFile("dialogs.txt"),
              "CSQLDataSourceDlg: Select Data Source\nUser name=old\nPassword=(hidden)\nConnection Name=\n--\n");
    keepDialogPicture("CSQLDataSourceDlg");
    std::vector<standin::Scenario::BlockingLaunch> launches;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        launches = server->scenario().blockingLaunches;
    }
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].protocol, kSQLBuilder + "SB Data Sources");
    EXPECT_EQ(launches[1].protocol, kSQLBuilder + "SB Execute SQL");
    EXPECT_EQ(act({"focus view", "key Ctrl+Z", "click Query", "row Data Source", "row User"}),
              "focus view: focused\nkey Ctrl+Z: pressed\nclick Query: clicked\nrow Data Source: sales\nrow User: old\n")
        << messages();
    stop();
    EXPECT_EQ(output().find("pw-1"), std::string::npos) << output();
}
