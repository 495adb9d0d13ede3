// The running designer's multiple selection dialog and series editor, opened from the rows of the
// Parameters pane.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose node "N" has the multi-valued "Colours" with legal values A, B, C and the
// value A, and the series "Rows" of two groups with a width each.
void addSeriesProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Series"];
    stored.guid = "{D0000000-0000-0000-0000-000000000137}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Series",
        member("Veltrane.Filter", "N", 0, "100 -100",
               "<vlt:arg name=\"Colours\" type=\"StringType\" multi=\"true\"><vlt:legalval>A</vlt:legalval>"
               "<vlt:legalval>B</vlt:legalval><vlt:legalval>C</vlt:legalval><vlt:value>A</vlt:value></vlt:arg>"
               "<vlt:arg name=\"Rows\" type=\"GroupType\" multi=\"true\"><vlt:member>Row 1</vlt:member>"
               "<vlt:member>Row 2</vlt:member></vlt:arg>"
               "<vlt:arg name=\"Row 1\" type=\"GroupType\" multi=\"false\"><vlt:member>Row 1 Width</vlt:member></vlt:arg>"
               "<vlt:arg name=\"Row 1 Width\" type=\"StringType\" multi=\"false\"><vlt:value>w1</vlt:value></vlt:arg>"
               "<vlt:arg name=\"Row 2\" type=\"GroupType\" multi=\"false\"><vlt:member>Row 2 Width</vlt:member></vlt:arg>"
               "<vlt:arg name=\"Row 2 Width\" type=\"StringType\" multi=\"false\"><vlt:value>w2</vlt:value></vlt:arg>"));
}

}  // namespace

// The button of "Colours" opens the multiple selection dialog over its legal values with the value
// ticked; OK writes the ticked values back as one undo step.
TEST_F(QuillonProgram, AMultiValuedRowWithLegalValuesOpensTheSelectionDialog) {
    addSeriesProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CMultiSelectDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Series"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click N", "button Colours", "row Colours", "step"}),
              "click N: clicked\nbutton Colours: clicked\nrow Colours: A\nstep: Edit Parameter Colours\n")
        << messages();
    EXPECT_EQ(messages(), "CMultiSelectDlg\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt"), "CMultiSelectDlg: Colours\nValues=A\n--\n");
    keepDialogPicture("CMultiSelectDlg");
    stop();
}

// The button of the series "Rows" opens the series editor over its groups; OK writes the groups
// back as one undo step.
TEST_F(QuillonProgram, ASeriesRowOpensTheSeriesEditor) {
    addSeriesProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CSeriesEditorDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Series"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click N", "button Rows", "step"}), "click N: clicked\nbutton Rows: clicked\nstep: Edit Parameter \"Rows\"\n")
        << messages();
    EXPECT_EQ(messages(), "CSeriesEditorDlg\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt"), "CSeriesEditorDlg: N - Rows\nGroups=Row 1,Row 2\n--\n");
    keepDialogPicture("CSeriesEditorDlg");
    stop();
}
