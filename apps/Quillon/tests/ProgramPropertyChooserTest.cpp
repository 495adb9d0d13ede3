// The running designer's property chooser, opened from a keep-properties row of the Parameters pane.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// A stored protocol whose one node reads a server file and keeps some of its properties; the
// server's previewer answers three of them.
void addKeepPropertiesProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    s.files["userdata:/in/a.txt"] = "a\tb\tc\n1\t2\t3\n";
    standin::Component& stored = s.database.components["Protocols/Keep"];
    stored.guid = "{D0000000-0000-0000-0000-000000000141}";
    stored.protocol = true;
    const std::string arguments =
        "<vlt:arg name=\"Source\" type=\"URLType\" required=\"false\" visibility=\"show\" multi=\"false\">"
        "<vlt:value>userdata:/in/a.txt</vlt:value></vlt:arg>"
        "<vlt:arg name=\"Keep Properties\" type=\"PropertyPreviewType\" required=\"false\" visibility=\"show\" "
        "multi=\"false\"><vlt:value>c,x,a</vlt:value></vlt:arg>";
    stored.versions[1] = protocolXml("Keep", member("Veltrane.Reader", "Reader", 0, "100 -100", arguments));
    standin::Job preview;
    preview.statuses = {6};
    preview.results = {{"FileText", {"a\tb\tc\n1\t2\t3\n4\t5\t6\n"}}};
    s.protocolJobs["Source Previewer"] = preview;
}

std::string valueOf(const standin::Pairs& pairs, const std::string& name) {
    for (const auto& [key, values] : pairs) {
        if (key == name && !values.empty()) {
            return values.front();
        }
    }
    return "(none)";
}

}  // namespace

// The row's button previews the node's source on the server; OK keeps the properties the preview
// has, in the row's order, one undo step.
TEST_F(QuillonProgram, AKeepPropertiesRowsButtonPreviewsTheSourceInThePropertyChooser) {
    addKeepPropertiesProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CPropertyChooserDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Keep"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Reader", "button Keep Properties"}),
              "click Reader: clicked\nbutton Keep Properties: clicked\n")
        << messages();
    EXPECT_EQ(messages(), "CPropertyChooserDlg\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt").rfind("CPropertyChooserDlg: Source Preview\n", 0), 0u) << hookFile("dialogs.txt");
    keepDialogPicture("CPropertyChooserDlg");
    std::vector<standin::Scenario::BlockingLaunch> launches;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        launches = server->scenario().blockingLaunches;
    }
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].protocol, "Source Previewer");
    EXPECT_EQ(valueOf(launches[0].parameters, "Source"), "userdata:/in/a.txt");
    EXPECT_EQ(valueOf(launches[0].parameters, "__PoolId"), "client_utils");
    EXPECT_EQ(valueOf(launches[0].parameters, "WebExports"), "FileText");
    // The name the source lacks is gone from the list.
    EXPECT_EQ(act({"row Keep Properties", "step"}),
              "row Keep Properties: c,a\nstep: Edit Parameter \"Keep Properties\"\n")
        << hookFile("dialogs.txt") << operations();
    stop();
}

// Each dialog's Help button opens its own page of the user guide, not the guide's general one.
TEST_F(QuillonProgram, TheOptionsDialogAndThePropertyChooserOpenTheirOwnHelpPages) {
    addKeepPropertiesProtocol(*server);
    serveHelpPages(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=COptionsDlg=|Help;CPropertyChooserDlg=|Help"};
    start({"-server", serverText(), "-protocol", "Protocols/Keep"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Tools>Options..."}), "choose Tools>Options...: chosen\n") << messages();
    EXPECT_TRUE(helpTopicAsked("user/ui/custom/options.htm")) << addressesAsked() << messages();
    EXPECT_EQ(act({"click Reader", "button Keep Properties"}), "click Reader: clicked\nbutton Keep Properties: clicked\n")
        << messages();
    EXPECT_TRUE(helpTopicAsked("user/ui/dialogs/source_browser_dialog.htm")) << addressesAsked() << messages();
    EXPECT_EQ(messages(), "COptionsDlg\n--\nCPropertyChooserDlg\n--\n");
    EXPECT_EQ(addressesAsked().find("about_quillon"), std::string::npos) << addressesAsked();
    stop();
}

}  // namespace programtest
