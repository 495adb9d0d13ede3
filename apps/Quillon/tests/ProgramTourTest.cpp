// The try-out's tour (the README's "Try the designer") walked against the shipped scenario
// (scripts/designer/scenario.json) as a user takes it: each capability is reached where the tour
// says and shows what the tour promises, so that the tour and the scenario stay true together.
#include "StandIn/Scenario.h"
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// The stand-in serves the try-out's own scenario; the user "demo" has logged on once (as the
// try-out's first start does) and the Welcome page is switched off.
class Tour : public QuillonProgram {
protected:
    Tour() {
        server = std::make_unique<standin::StandIn>(standin::readScenarioFile(QUILLON_DESIGNER_SCENARIO));
        server->useTls(material.trusted());
    }
    void startAsDemo(const std::vector<std::string>& more = {}) {
        const std::string console = logOnTest({"-server", serverText(), "-user", "demo", "-password", "demo", "-output",
                                               (folder / "first.xml").string()});
        ASSERT_NE(console.find("user: demo\n"), std::string::npos) << console;
        hideStartUpPage();
        std::vector<std::string> arguments = {"-server", serverText()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        start(arguments);
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    }
    // The pane's answer once it holds the text (else the last answer, after 30 s).
    std::string paneShowing(const std::string& pane, const std::string& text) {
        std::string shown;
        waitUntil([&] {
            shown = act({"pane " + pane});
            return shown.find(text) != std::string::npos;
        });
        return shown;
    }
    // The dialogs recorded since the mark, once one of them holds the text.
    std::string dialogShowing(const std::string& text, std::size_t from = 0) {
        std::string shown;
        waitUntil([&] {
            shown = hookFile("dialogs.txt");
            shown = shown.size() > from ? shown.substr(from) : std::string();
            return shown.find(text) != std::string::npos;
        });
        return shown;
    }
};

constexpr const char* kJobsPane = "35499";
constexpr const char* kValidationPane = "35504";
constexpr const char* kWebServicePane = "35508";
constexpr const char* kFirstWatchPane = "35511";

// Browse and search, open, an edit undone, a subprotocol, the versions and the comparison with the
// database version.
TEST_F(Tour, TheExplorerOpensAProtocolItsSubprotocolItsVersionsAndItsComparison) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=cancel", "QUILLON_TEST_HOOK_ACCEPT=CProtocolDiffSourceDlg=|Versions...;VersionDLG=1|OK"};
    startAsDemo();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(act({"raise 35492", "pane 35492"}),
              "raise 35492: raised\npane 35492: shown: +Admin / +Customers / +Imports / +Orders / +Sales / +Services / +Utilities\n");
    EXPECT_NE(act({"expand 35492|Protocols\\Sales", "pane 35492"}).find("Sales /   Monthly Report /   Sales Summary"),
              std::string::npos);
    EXPECT_EQ(act({"raise 35493", "pane 35493"}), "raise 35493: raised\npane 35493: shown: +Database / +Filters / +Readers / "
                                                  "+Reporting / +Utilities / +Web Services / +Writers\n");
    const std::string filters = act({"expand 35493|Components\\Filters", "pane 35493"});
    for (const char* component : {"Aggregate", "Join Tables", "Keep Rows", "Sort Rows"}) {
        EXPECT_NE(filters.find(component), std::string::npos) << component << " in " << filters;
    }
    EXPECT_EQ(act({"raise 35492", "search 35492|summary", "pane 35492"}),
              "raise 35492: raised\nsearch 35492|summary: typed\npane 35492: shown: hits: Sales Summary / +Admin / "
              "+Customers / +Imports / +Orders / Sales /   Monthly Report /   Sales Summary / +Services / +Utilities\n");
    EXPECT_EQ(act({"key Ctrl+A", "key Backspace"}), "key Ctrl+A: pressed\nkey Backspace: pressed\n");

    EXPECT_EQ(act({"open Protocols/Sales/Sales Summary", "click Write Summary", "row Destination"}),
              "open Protocols/Sales/Sales Summary: opened Sales Summary\nclick Write Summary: clicked\n"
              "row Destination: userdata:/out/sales-summary.csv\n");
    // An edit of a row, and Ctrl+Z in the diagram takes it back.
    EXPECT_EQ(act({"param Destination=userdata:/out/december.csv", "step", "focus view", "key Ctrl+Z", "click Write Summary",
                   "row Destination"}),
              "param Destination=userdata:/out/december.csv: typed\nstep: Edit Parameter Destination\n"
              "focus view: focused\nkey Ctrl+Z: pressed\nclick Write Summary: clicked\n"
              "row Destination: userdata:/out/sales-summary.csv\n");
    EXPECT_EQ(act({"dblclick Totals", "windows"}),
              "dblclick Totals: clicked\nwindows: Sales Summary; Sales Summary\\Totals\n");
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Sales/Sales Summary|Show Versions..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Sales/Sales Summary|Show Versions...: chosen\n");
    EXPECT_NE(dialogShowing("VersionDLG: ").find("VersionDLG: "), std::string::npos) << messages();
    // The comparison with the first version, picked on its source page through Versions..., opens
    // beside the protocol: what the second version changed (the edit was taken back).
    EXPECT_EQ(act({"window Sales Summary", "canvasmenu Compare", "windows", "differences"}),
              "window Sales Summary: active\ncanvasmenu Compare: chosen\n"
              "windows: Sales Summary; Sales Summary\\Totals; Sales Summary\n"
              "differences: 1. Modified component: Keep This Month |   Modified parameter: Condition |     "
              "Month == 12 && Year == 2026 vs. Month == 12 / 2. New component: Sort By Region / 3. New component: "
              "Write Summary / 4. New pipe: Totals connects to Sort By Region from the Pass Port / 5. New pipe: Sort By "
              "Region connects to Write Summary from the Pass Port / 6. Modified protocol: Sales Summary\n");
    stop();
}

// A sticky note added; a run of the protocol with watches: its job in the Jobs pane with its rows
// and files, the watched check's rows in Watch 1; the server's earlier jobs and scheduled tasks, an
// earlier job opened from its row and a task's schedule.
TEST_F(Tour, ARunListsItsJobTheWatchShowsTheCheckedRowsAndAnEarlierJobOpens) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    startAsDemo({"-protocol", "Protocols/Orders/Order Checks"});
    ASSERT_FALSE(HasFatalFailure());
    // Auto Watch shows the server page's first message, which later messages reach through its
    // functions.
    EXPECT_EQ(act({"raise 35505"}), "raise 35505: raised\n");
    const std::string first = paneShowing("35505", "To view the data content");
    EXPECT_EQ(first, "pane 35505: shown: To view the data content, click a component with a checkpoint or a data cache.\n");
    EXPECT_NE(act({"notes Check Totals"}).find("|Watch this one: F8 after a run shows the rows it kept."), std::string::npos);
    EXPECT_EQ(act({"focus view", "menu Write Checked|Add Sticky Note", "type Checked rows only", "click Check Totals",
                   "step"}),
              "focus view: focused\nmenu Write Checked|Add Sticky Note: chosen\ntype Checked rows only: typed\n"
              "click Check Totals: clicked\nstep: Edit Sticky Note Text\n");
    const std::string earlier = paneShowing(kJobsPane, "Grand Total");
    for (const char* row : {"|Open Orders|Scheduler|Weekly|", "|Sales Summary|Scheduler|Weekly|", "|Open Orders||Finished|",
                            "link: |rejects.csv", "|Sales Summary||Finished|", "value: |Grand Total : 146828.50",
                            "link: |sales-by-region.csv", "link: |summary.html"}) {
        EXPECT_NE(earlier.find(row), std::string::npos) << row << " in " << earlier;
    }
    EXPECT_EQ(act({"focus view", "key F5"}), "focus view: focused\nkey F5: pressed\n");
    // The window's row, named by its protocol, follows its job to the end.
    const std::string run = paneShowing(kJobsPane, "|Order Checks|QNClient|Finished|");
    EXPECT_NE(run.find("|Order Checks|QNClient|Finished|"), std::string::npos) << run;
    EXPECT_EQ(act({"click Check Totals", "key F8"}), "click Check Totals: clicked\nkey F8: pressed\n");
    const std::string watched = paneShowing(kFirstWatchPane, "Check Totals: 5 records");
    EXPECT_NE(watched.find("Check Totals: 5 records / Id\tCustomer\tTotal\tStatus / 1\tAnn Berg\t120\topen"), std::string::npos)
        << watched;
    EXPECT_EQ(output().find("win_showMessage is not a function"), std::string::npos) << output();
    EXPECT_EQ(act({"jobclick Sales Summary", "windows"}), "jobclick Sales Summary: clicked\nwindows: Order Checks*; Sales Summary\n");
    EXPECT_EQ(act({"jobmenu Open Orders|Edit..."}), "jobmenu Open Orders|Edit...: chosen\n");
    EXPECT_NE(dialogShowing("CJobScheduleDlg: Schedule 'Open Orders'").find("CJobScheduleDlg"), std::string::npos);
    stop();
}

// The validation rules flag the legacy import; the templates, and a folder made in the explorer
// where it was made.
TEST_F(Tour, ValidationFlagsTheLegacyImportTemplatesMakeProtocolsAndANewFolderStaysWhereItWasMade) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CChooseTemplateDlg"};
    startAsDemo({"-protocol", "Protocols/Imports/Legacy Import"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(act({"choose Protocol>Validate Protocol"}), "choose Protocol>Validate Protocol: chosen\n");
    const std::string report = paneShowing(kValidationPane, "Result:");
    EXPECT_NE(report.find("Error | Legacy Reader* | Legacy Reader is retired: read the file with Read CSV"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Result: Validation failed"), std::string::npos) << report;
    EXPECT_NE(messages().find("The protocol failed validation."), std::string::npos) << messages();

    EXPECT_EQ(act({"choose File>New Protocol from Template...", "windows"}),
              "choose File>New Protocol from Template...: chosen\nwindows: Legacy Import; New Protocol2\n");
    EXPECT_NE(hookFile("dialogs.txt").find("CChooseTemplateDlg: Create Protocol from Template\n"
                                           "Path=Protocols\\Utilities\\Internals\\Templates\n"),
              std::string::npos)
        << hookFile("dialogs.txt");

    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols|New Folder...", "pane 35492"}),
              "raise 35492: raised\ntreemenu 35492|Protocols|New Folder...: chosen\n"
              "pane 35492: shown: New Folder1 / +Admin / +Customers / +Imports / +Orders / +Sales / +Services / +Utilities\n");
    // Read again from the server, it is still where it was made.
    EXPECT_EQ(act({"treemenu 35492|Protocols|Refresh", "pane 35492"}),
              "treemenu 35492|Protocols|Refresh: chosen\n"
              "pane 35492: shown: +Admin / +Customers / +Imports / New Folder1 / +Orders / +Sales / +Services / +Utilities\n");
    stop();
}

// The SQL designer over the data source's tables, the data sources, the report formats and
// colours, the radar chart's bands and a protocol published as a web service.
TEST_F(Tour, TheSqlDesignerReportFormatsRadarChartAndWebServiceAreReached) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no",
                        "QUILLON_TEST_HOOK_ACCEPT=SQLBuilderDlg;CFormatPositionDlg;CTabbedColorDlg;CRadarChartColorBandDlg",
                        "QUILLON_TEST_HOOK_SQL=list;execute;ok"};
    startAsDemo({"-protocol", "Protocols/Customers/Customer Query"});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(act({"click Query", "button Query"}), "click Query: clicked\nbutton Query: clicked\n");
    EXPECT_EQ(hookFile("sqldesigner.txt"),
              "list: none\nexecute: 4 rows: 1 | Ann Berg | Oslo / 2 | Bob Lind | Bergen / 3 | Cleo Dahl | Oslo / 4 | Dan Moe | Trondheim\n");
    EXPECT_NE(dialogShowing("SQLBuilderDlg: Connected to DataSource=Sales").find("SQLBuilderDlg"), std::string::npos);
    std::size_t seen = hookFile("dialogs.txt").size();
    EXPECT_EQ(act({"button Data Source"}), "button Data Source: clicked\n");
    EXPECT_NE(dialogShowing("CSQLDataSourceDlg: Select Data Source", seen).find("User name=demo"), std::string::npos);

    EXPECT_EQ(act({"open Protocols/Sales/Monthly Report", "click Sales Table", "row Format", "row Header Color"}),
              "open Protocols/Sales/Monthly Report: opened Monthly Report\nclick Sales Table: clicked\n"
              "row Format: Font=Arial; Font Color=Red if Total < 0; Style=Corporate; \nrow Header Color: Navy\n");
    seen = hookFile("dialogs.txt").size();
    EXPECT_EQ(act({"button Format"}), "button Format: clicked\n");
    EXPECT_NE(dialogShowing("CFormatPositionDlg: ", seen).find("Style=Corporate"), std::string::npos) << messages();
    seen = hookFile("dialogs.txt").size();
    EXPECT_EQ(act({"button Header Color"}), "button Header Color: clicked\n");
    EXPECT_NE(dialogShowing("CTabbedColorDlg: Sales Table - Header Color", seen).find("CTabbedColorDlg"), std::string::npos);
    EXPECT_EQ(act({"click Region Radar", "row Bands"}),
              "click Region Radar: clicked\nrow Bands: REVENUE=Green/LightGreen; MARGIN=Orange/Yellow; \n");
    seen = hookFile("dialogs.txt").size();
    EXPECT_EQ(act({"button Bands"}), "button Bands: clicked\n");
    EXPECT_NE(dialogShowing("CRadarChartColorBandDlg: Color Band", seen).find("CRadarChartColorBandDlg"), std::string::npos);

    // The pane follows the protocol of the window brought forward with nothing selected in it.
    EXPECT_EQ(act({"open Protocols/Services/Price Lookup", "choose View>Panes>Web Service", "window Customer Query",
                   "window Price Lookup"}),
              "open Protocols/Services/Price Lookup: opened Price Lookup\nchoose View>Panes>Web Service: chosen\n"
              "window Customer Query: active\nwindow Price Lookup: active\n");
    const std::string service = paneShowing(kWebServicePane, "Available\tBoolean");
    for (const char* cell : {"Product\tString\tA-100", "Quantity\tInteger\t1", "quote.xml", "Price\tDouble"}) {
        EXPECT_NE(service.find(cell), std::string::npos) << cell << " in " << service;
    }
    stop();
}

// Schedule and exchange rights, and the server's help pages.
TEST_F(Tour, ScheduleExchangeAndTheHelpCenterAreReached) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=cancel"};
    startAsDemo();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Orders/Open Orders|Schedule Protocol..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Orders/Open Orders|Schedule Protocol...: chosen\n");
    EXPECT_NE(dialogShowing("CJobScheduleDlg: Schedule 'Open Orders'").find("CJobScheduleDlg"), std::string::npos);
    EXPECT_EQ(act({"treemenu 35492|Protocols/Orders/Open Orders|Contribute to Exchange...", "modeless"}),
              "treemenu 35492|Protocols/Orders/Open Orders|Contribute to Exchange...: chosen\n"
              "modeless: CShareToExchangeDialog: Contribute To Nimbrel Protocol Exchange\n");
    EXPECT_EQ(act({"choose Help>Help Center"}), "choose Help>Help Center: chosen\n");
    std::string help;
    EXPECT_TRUE(waitUntil([&] {
        help = act({"helpwindow"});
        return help == "helpwindow: Veltrane Help|on the screen\n";
    })) << help;
    stop();
}

}  // namespace
}  // namespace programtest
