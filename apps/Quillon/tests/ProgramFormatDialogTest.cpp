// The running designer's format rows: a "FormatType" row's "..." button opens the format and
// position dialog on the Format tab, and OK writes the value back in the current form.
#include "StandIn/ReportStyles.h"
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

std::string formatPropertyList(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\"><vlt:proplist>" +
           body + "</vlt:proplist></vlt:data>";
}

// A table whose "Format" names a style the server's stylesheet does not hold; the server offers
// the table two format types.
void addFormatProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Database& database = server.scenario().database;
    // Each property is a format type and its values are the entries listed under it: "Defaults"
    // has Font alone, "Text" has Font and Font Color.
    database.dataObjects["FormatOptions"] = formatPropertyList(
        "<vlt:mpropval name=\"Defaults\" type=\"StringType\"><vlt:value>Font</vlt:value></vlt:mpropval>"
        "<vlt:mpropval name=\"Text\" type=\"StringType\"><vlt:value>Font</vlt:value><vlt:value>Font Color</vlt:value>"
        "</vlt:mpropval>");
    // The pattern matches text that ends in "!Format".
    database.dataObjects["FormatParameters"] = formatPropertyList(
        "<vlt:mpropval name=\"Text\" type=\"StringType\"><vlt:value>.*!Format$</vlt:value></vlt:mpropval>");
    // The key must equal the path the test passes with -protocol.
    standin::Component& stored = database.components["Protocols/Formats"];
    stored.guid = "{D0000000-0000-0000-0000-000000000146}";
    stored.protocol = true;
    // After the leading number the values run in threes: name, value, unit. Font Color, Red and an
    // empty unit read as "Font Color=Red; " in the row, and the number is not shown. An empty unit
    // still needs its own element, or the following triples would shift.
    stored.versions[1] = protocolXml(
        "Formats", member("Veltrane.Filter", "Table", 0, "100 -100",
                          "<vlt:arg name=\"Format\" type=\"FormatType\" multi=\"true\"><vlt:value>700</vlt:value>"
                          "<vlt:value>Font Color</vlt:value><vlt:value>Red</vlt:value><vlt:value></vlt:value>"
                          "<vlt:value>Style</vlt:value><vlt:value>Banner</vlt:value><vlt:value></vlt:value>"
                          "</vlt:arg>"));
}

// A table with a format and a position whose top margin the user set; the server's report styles.
void addPositionProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    // Runs under the lock taken above, since it changes the same scenario.
    standin::addReportStyles(server.scenario());
    standin::Component& stored = server.scenario().database.components["Protocols/Placed"];
    stored.guid = "{D0000000-0000-0000-0000-000000000149}";
    stored.protocol = true;
    // Here the third value of the triple is filled, so 600, Margin Top, 2, Pixels gives the row
    // text "Margin Top=2 Pixels; ".
    stored.versions[1] = protocolXml(
        "Placed", member("Veltrane.Filter", "Table", 0, "100 -100",
                         "<vlt:arg name=\"Format\" type=\"FormatType\" multi=\"true\"><vlt:value>700</vlt:value>"
                         "<vlt:value>Font Color</vlt:value><vlt:value>Red</vlt:value><vlt:value></vlt:value></vlt:arg>"
                         "<vlt:arg name=\"Position\" type=\"PositionType\" multi=\"true\"><vlt:value>600</vlt:value>"
                         "<vlt:value>Margin Top</vlt:value><vlt:value>2</vlt:value><vlt:value>Pixels</vlt:value>"
                         "</vlt:arg>"));
}

}  // namespace

TEST_F(QuillonProgram, AFormatRowOpensTheFormatDialogAndOKWritesItsRowsAndStyle) {
    addFormatProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    // The hook presses OK only in a dialog named here; others are cancelled, and then nothing
    // would be written back.
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CFormatPositionDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Formats"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    // The row is read after OK, so the unchanged text shows that the dialog kept both triples,
    // even the style it could not find.
    EXPECT_EQ(act({"click Table", "button Format", "row Format"}),
              "click Table: clicked\nbutton Format: clicked\nrow Format: Font Color=Red; Style=Banner; \n")
        << messages() << output();
    // The whole list is compared, so one extra message box fails the test.
    EXPECT_EQ(messages(), "CFormatPositionDlg\n--\n") << "no error on the way";
    const std::string dialogs = hookFile("dialogs.txt");
    // Position 0 means this dialog is the first one recorded.
    EXPECT_EQ(dialogs.find("CFormatPositionDlg: "), 0u) << dialogs;
    EXPECT_NE(dialogs.find("Current stylesheet=<stylesheet missing>\n"), std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("Style=Banner\n"), std::string::npos) << dialogs;
    keepDialogPicture("CFormatPositionDlg");
    stop();
}

// A position row's "..." opens the same dialog on its Position tab beside the Format tab; the row
// shows the position's text, and OK writes both values back.
TEST_F(QuillonProgram, APositionRowOpensThePositionPageAndOKKeepsWhatTheUserSet) {
    addPositionProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CFormatPositionDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Placed"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    // Only the Position button is clicked, yet the Format row is read too, because one OK covers
    // both parameters. The last action names the resulting undo step.
    EXPECT_EQ(act({"click Table", "button Position", "row Position", "row Format", "step"}),
              "click Table: clicked\nbutton Position: clicked\nrow Position: Margin Top=2 Pixels; \n"
              "row Format: Font Color=Red; \nstep: Edit Parameter \"Format and Position\"\n")
        << messages() << output();
    EXPECT_EQ(messages(), "CFormatPositionDlg\n--\n") << "no error on the way";
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.find("CFormatPositionDlg: Table - Format and Position"), 0u) << dialogs;
    EXPECT_NE(dialogs.find("Margin Top=2\n"), std::string::npos) << dialogs;
    // The stored position has no width, so this value comes from the dialog; the row text above
    // still lists Margin Top alone, so it was not written back as a user's setting.
    EXPECT_NE(dialogs.find("Width=100.0\n"), std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("Margin Top unit=Pixels\n"), std::string::npos) << dialogs;
    keepDialogPicture("CFormatPositionDlg");
    stop();
}
