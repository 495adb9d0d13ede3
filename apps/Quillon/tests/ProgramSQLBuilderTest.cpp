// The running designer's SQL query parameter: its row's "..." button opens the SQL designer, which
// loads the data source's schema once, and the statement written there comes back into the row as
// one undo step.
#include <sstream>
#include <string>
#include <vector>

#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

const std::string kBuilderFolder = "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";

// A stored protocol with a query component Q over the data source "Sales", and a server whose schema
// request answers three tables.
void addQueryProtocol(standin::StandIn& server, const std::string& queryType) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    standin::Component& stored = s.database.components["Protocols/Queries"];
    stored.guid = "{D0000000-0000-0000-0000-000000000154}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Queries", member("Veltrane.Filter", "Q", 0, "100 -100",
                          "<vlt:arg name=\"Data Source\" type=\"DSNType\" multi=\"false\"><vlt:value>Sales</vlt:value>"
                          "</vlt:arg>"
                          "<vlt:arg name=\"Data Source Username\" type=\"UserNameType\" multi=\"false\">"
                          "<vlt:value>ann</vlt:value></vlt:arg>"
                          "<vlt:arg name=\"Data Source Password\" type=\"PasswordType\" multi=\"false\">"
                          "<vlt:value>pw-154</vlt:value></vlt:arg>"
                          "<vlt:arg name=\"Query\" type=\"" + queryType + "\" multi=\"false\"><vlt:value></vlt:value>"
                          "</vlt:arg>"));
    s.addresses["/results/schema.xml"] =
        "<vlt:datadoc><vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
        "<vlt:propval name=\"Type\">Table</vlt:propval>"
        "<vlt:mpropval name=\"Name\" type=\"StringType\"><vlt:value>Orders</vlt:value><vlt:value>Customers</vlt:value>"
        "<vlt:value>Order Details</vlt:value></vlt:mpropval>"
        "<vlt:mpropval name=\"Owner\" type=\"StringType\"><vlt:value>dbo</vlt:value><vlt:value>dbo</vlt:value>"
        "<vlt:value>SALES</vlt:value></vlt:mpropval></vlt:proplist></vlt:data></vlt:datadoc>";
    standin::Job schema;
    schema.statuses = {6};
    schema.results = {{"ResultFiles", {"{self}/results/schema.xml"}}};
    s.protocolJobs[kBuilderFolder + "SB Read Schema Tables|All Entities"] = schema;
}

// The Orders table's columns and a query's two rows, as the stand-in answers them.
void addOrdersAndRows(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    s.addresses["/results/orders.xml"] =
        "<vlt:datadoc><vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
        "<vlt:propval name=\"Content\">Columns</vlt:propval>"
        "<vlt:mpropval name=\"Name\" type=\"StringType\"><vlt:value>Id</vlt:value><vlt:value>Total</vlt:value>"
        "</vlt:mpropval>"
        "<vlt:mpropval name=\"Type\" type=\"StringType\"><vlt:value>int</vlt:value><vlt:value>money</vlt:value>"
        "</vlt:mpropval>"
        "<vlt:mpropval name=\"Width\" type=\"StringType\"><vlt:value>4</vlt:value><vlt:value>8</vlt:value>"
        "</vlt:mpropval>"
        "<vlt:mpropval name=\"IsPrimary\" type=\"StringType\"><vlt:value>True</vlt:value><vlt:value>False</vlt:value>"
        "</vlt:mpropval>"
        "<vlt:mpropval name=\"IsNullable\" type=\"StringType\"><vlt:value>False</vlt:value><vlt:value>True</vlt:value>"
        "</vlt:mpropval></vlt:proplist></vlt:data></vlt:datadoc>";
    s.addresses["/results/rows.xml"] =
        "<vlt:datadoc><vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
        "<vlt:propval name=\"Id\">7</vlt:propval></vlt:proplist></vlt:data>"
        "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
        "<vlt:propval name=\"Id\">9</vlt:propval></vlt:proplist></vlt:data></vlt:datadoc>";
    standin::Job columns;
    columns.statuses = {6};
    columns.results = {{"ResultFiles", {"{self}/results/orders.xml"}}};
    s.protocolJobs[kBuilderFolder + "SB Read Schema Tables|Entity Content|Orders"] = columns;
    standin::Job rows;
    rows.statuses = {6};
    rows.results = {{"ResultFiles", {"{self}/results/rows.xml"}}};
    s.protocolJobs[kBuilderFolder + "SB Execute SQL"] = rows;
}

// The operations of the schema requests, in order.
std::vector<std::string> schemaOperations(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    std::vector<std::string> operations;
    for (const auto& launch : server.scenario().blockingLaunches) {
        if (launch.protocol != kBuilderFolder + "SB Read Schema Tables") {
            continue;
        }
        for (const auto& [name, values] : launch.parameters) {
            if (name == "Operation" && !values.empty()) {
                operations.push_back(values.front());
            }
        }
    }
    return operations;
}

int schemaRequests(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    int count = 0;
    for (const auto& launch : server.scenario().blockingLaunches) {
        count += launch.protocol == kBuilderFolder + "SB Read Schema Tables" ? 1 : 0;
    }
    return count;
}

}  // namespace

// The designer opens in text mode (a new query of the general type) connected to the component's
// data source, reads its tables once, and takes a typed statement on OK: the row holds it, one undo
// step takes it back. Opening it again asks the server for no schema.
TEST_F(QuillonProgram, AnSqlQueryRowOpensTheDesignerAndTakesItsStatement) {
    addQueryProtocol(*server, "SQLQueryType");
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=SQLBuilderDlg=select Id from dbo.Orders"};
    start({"-server", serverText(), "-protocol", "Protocols/Queries"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Q", "button Query", "row Query", "step"}),
              "click Q: clicked\nbutton Query: clicked\nrow Query: select Id from dbo.Orders\n"
              "step: Edit Parameter Query\n")
        << messages() << output();
    EXPECT_EQ(messages(), "SQLBuilderDlg\n--\n");
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.rfind("SQLBuilderDlg: Connected to ", 0), 0u) << dialogs;
    EXPECT_EQ(dialogs.find("pw-154"), std::string::npos) << dialogs;
    EXPECT_EQ(schemaRequests(*server), 1);

    EXPECT_EQ(act({"focus view", "key Ctrl+Z", "click Q", "row Query", "button Query"}),
              "focus view: focused\nkey Ctrl+Z: pressed\nclick Q: clicked\nrow Query: \nbutton Query: clicked\n")
        << messages();
    // The second opening finds the schema in the application's parser.
    EXPECT_EQ(schemaRequests(*server), 1);
    stop();
    EXPECT_EQ(output().find("pw-154"), std::string::npos) << output();
}

// A new select query opens the designer graphical, its four panes shown with the schema's tables;
// cancelled, it leaves the row as it was.
TEST_F(QuillonProgram, ASelectQueryRowOpensTheDesignerGraphicalWithTheSchema) {
    addQueryProtocol(*server, "SQLSelectQueryType");
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Queries"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Q", "button Query", "row Query", "step"}),
              "click Q: clicked\nbutton Query: clicked\nrow Query: \nstep: \n")
        << messages() << output();
    EXPECT_EQ(messages(), "SQLBuilderDlg\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt").rfind("SQLBuilderDlg: Connected to ", 0), 0u) << hookFile("dialogs.txt");
    keepDialogPicture("SQLBuilderDlg");
    EXPECT_EQ(schemaRequests(*server), 1);
    stop();
}

// Built by hand in the designer: the table dragged from the tree, a column ticked, a WHERE row
// added and the query run on the server; OK writes the statement into the row as one undo step,
// and the designer opened again draws the table where it was, asking the server for nothing.
TEST_F(QuillonProgram, TheDesignerBuildsAQueryByHandRunsItAndKeepsTheTablesPlace) {
    addQueryProtocol(*server, "SQLSelectQueryType");
    addOrdersAndRows(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=SQLBuilderDlg",
                        "QUILLON_TEST_HOOK_SQL=drag Tables/Orders;tick Orders.Id;where Orders.Total > 100;execute;"
                        "text;place Orders;ok;mode;place Orders;text;ok"};
    start({"-server", serverText(), "-protocol", "Protocols/Queries"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Q", "button Query", "row Query", "step"}),
              "click Q: clicked\nbutton Query: clicked\nrow Query: SELECT Orders.Id FROM Orders WHERE Orders.Total > 100\n"
              "step: Edit Parameter Query\n")
        << messages() << output();
    EXPECT_EQ(messages(), "SQLBuilderDlg\n--\n");
    EXPECT_EQ(schemaOperations(*server), (std::vector<std::string>{"All Entities", "Entity Content"}));

    EXPECT_EQ(act({"click Q", "button Query", "focus view", "key Ctrl+Z", "click Q", "row Query"}),
              "click Q: clicked\nbutton Query: clicked\nfocus view: focused\nkey Ctrl+Z: pressed\nclick Q: clicked\n"
              "row Query: \n")
        << messages();
    // The reopened designer's picture: the tree, the diagram with the table, the WHERE grid and the
    // text.
    keepDialogPicture("SQLBuilderDlg");
    const std::string written = "text: SELECT Orders.Id\\r\\nFROM Orders\\r\\nWHERE Orders.Total > 100";
    std::vector<std::string> steps;
    std::istringstream lines(hookFile("sqldesigner.txt"));
    for (std::string line; std::getline(lines, line);) {
        steps.push_back(line);
    }
    ASSERT_EQ(steps.size(), 9u) << hookFile("sqldesigner.txt");
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 5),
              (std::vector<std::string>{"drag Tables/Orders: dropped", "tick Orders.Id: ticked",
                                        "where Orders.Total > 100: Orders.Total | > | 100 | money",
                                        "execute: 2 rows: 7 / 9", written}));
    EXPECT_EQ(steps[5].rfind("place Orders: ", 0), 0u) << steps[5];
    EXPECT_EQ(steps[6], "mode: 1") << "reopened graphical";
    EXPECT_EQ(steps[7], steps[5]) << "the table comes back where it was dropped";
    EXPECT_EQ(steps[8], written);
    // Reopened on the same data source: the schema and the table come from the application's parser.
    EXPECT_EQ(schemaOperations(*server), (std::vector<std::string>{"All Entities", "Entity Content"}));
    stop();
}

// In the text pane, F4 after "from " lists every table of the data source's schema, and a "." after
// a table name lists its columns, read from the server then.
TEST_F(QuillonProgram, TheTextPaneCompletesTheSchemasTablesOnF4AndATablesColumnsAfterADot) {
    addQueryProtocol(*server, "SQLQueryType");
    addOrdersAndRows(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=SQLBuilderDlg",
                        "QUILLON_TEST_HOOK_SQL=mode;list;type select * from ;key F4;list;"
                        "type Orders where Orders.;list;text;ok"};
    start({"-server", serverText(), "-protocol", "Protocols/Queries"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Q", "button Query"}), "click Q: clicked\nbutton Query: clicked\n") << messages() << output();
    EXPECT_EQ(hookFile("sqldesigner.txt"),
              "mode: 0\nlist: none\ntype select * from : typed\nkey F4: pressed\n"
              "list: Customers / Orders / SALES.\"Order Details\"\n"
              "type Orders where Orders.: typed\nlist: Id / Total\ntext: select * from Orders where Orders.\n");
    EXPECT_EQ(schemaOperations(*server), (std::vector<std::string>{"All Entities", "Entity Content"}))
        << "the columns were read when the dot asked for them";
    stop();
}
