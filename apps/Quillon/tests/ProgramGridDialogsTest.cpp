// The running designer's parameter grid: the dialogs its rows' "..." buttons open, and the theme
// its rows are drawn with.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose one component has a row of each kind of dialog the program registers,
// and a count that fails its validation.
void addDialogsProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Dialogs"];
    stored.guid = "{D0000000-0000-0000-0000-000000000007}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Dialogs",
        member("Veltrane.Filter", "Counter", 0, "100 -100",
               "<vlt:arg name=\"Names\" type=\"StringType\" multi=\"true\">"
               "<vlt:value>a</vlt:value><vlt:value>b</vlt:value></vlt:arg>"
               "<vlt:arg name=\"Fields\" type=\"StringType\" multi=\"true\"><vlt:legalval>x</vlt:legalval>"
               "<vlt:legalval>y</vlt:legalval><vlt:value>x</vlt:value></vlt:arg>"
               "<vlt:arg name=\"Shade\" type=\"ColorType\" multi=\"false\"><vlt:value>Red</vlt:value></vlt:arg>"
               "<vlt:arg name=\"Notes\" type=\"TextType\" multi=\"false\"><vlt:value>hello</vlt:value></vlt:arg>"
               "<vlt:arg name=\"Source\" type=\"LinkDataPropertyType\" multi=\"false\"><vlt:value>Name</vlt:value>"
               "</vlt:arg>"
               "<vlt:arg name=\"Count\" type=\"LongType\" multi=\"false\">"
               "<vlt:validscript>parameter('Count') &lt; 100</vlt:validscript>"
               "<vlt:value>500</vlt:value></vlt:arg>"));
}

}  // namespace

// Each row's "..." button, clicked in the Parameters pane, shows its dialog (the hook cancels each
// but the values dialog, where it types a value first and presses OK): the values then stand in
// the row (shown with a broken bar between them), as one undo step.
TEST_F(QuillonProgram, ARowsButtonInTheParametersPaneOpensItsDialog) {
    addDialogsProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CMultiValueDlg=c"};
    start({"-server", serverText(), "-protocol", "Protocols/Dialogs"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "row Names", "button Fields", "button Shade", "button Notes", "button Source"}),
              "click Counter: clicked\nrow Names: a \xC2\xA6 b\nbutton Fields: clicked\nbutton Shade: clicked\n"
              "button Notes: clicked\nbutton Source: clicked\n")
        << messages();
    const std::string cancelled =
        "CMultiSelectDlg\n--\nCTabbedColorDlg\n--\nCTextDlg: Notes in CScintillaView\n--\nCLinkPropertyDlg\n--\n";
    EXPECT_EQ(messages(), cancelled);
    EXPECT_EQ(act({"button Names", "row Names", "step"}),
              "button Names: clicked\nrow Names: ca \xC2\xA6 b\nstep: Edit Parameter Names\n")
        << messages();
    EXPECT_EQ(messages(), cancelled + "CMultiValueDlg\n--\n");
    stop();
}

// The Parameters pane's grid draws with the designer's theme: a value that fails its validation
// gives its row another caption colour than a valid one.
TEST_F(QuillonProgram, TheParametersPaneDrawsAnInvalidRowApart) {
    addDialogsProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Dialogs"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string look = act({"click Counter", "look Count", "look Shade"});
    EXPECT_EQ(look.rfind("click Counter: clicked\nlook Count: #", 0), 0u) << look << messages();
    EXPECT_NE(look.find("look Shade: plain\n"), std::string::npos) << look;
    keepPicture("mainwindow-parameter-theme.png");
    stop();
}
