// The running designer's define-parameter dialog, opened from a row's menu in the Parameters pane.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose one component has a text parameter "Mode".
void addModeProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Modes"];
    stored.guid = "{D0000000-0000-0000-0000-000000000139}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Modes", member("Veltrane.Filter", "Chooser", 0, "100 -100",
                        "<vlt:arg name=\"Mode\" type=\"StringType\" multi=\"false\"><vlt:value>Exact</vlt:value>"
                        "</vlt:arg>"));
}

}  // namespace

// "Edit Parameter..." of the row's menu shows the dialog over the parameter; cancelled, the protocol
// keeps no step.
TEST_F(QuillonProgram, EditParameterOfARowsMenuShowsTheDefineParameterDialog) {
    addModeProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Modes"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string before = act({"step"});
    EXPECT_EQ(act({"click Chooser", "rowmenu Mode|Edit Parameter...", "step"}),
              "click Chooser: clicked\nrowmenu Mode|Edit Parameter...: chosen\n" + before)
        << messages();
    EXPECT_EQ(messages(), "CDefineParameterDlg\n--\n");
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.rfind("CDefineParameterDlg: Edit Parameter\n", 0), 0U) << dialogs;
    EXPECT_NE(dialogs.find("Parameter name:=Mode"), std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("Parameter type:=StringType"), std::string::npos) << dialogs;
    keepDialogPicture("CDefineParameterDlg");
    stop();
}

// With OK the grid takes the edited copy as one "Edit Parameter" step and the row stays.
TEST_F(QuillonProgram, DefineParameterDialogsOkIsTheGridsEditParameterStep) {
    addModeProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CDefineParameterDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Modes"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Chooser", "rowmenu Mode|Edit Parameter...", "step", "row Mode"}),
              "click Chooser: clicked\nrowmenu Mode|Edit Parameter...: chosen\nstep: Edit Parameter \"Edit Parameter\"\nrow Mode: Exact\n")
        << messages();
    stop();
}
