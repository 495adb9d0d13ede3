// The running designer's link options and HTML attributes rows: each row's "..." button opens its
// dialog, and the link options chosen there stand in the row as one undo step.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

void addReportProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Report"];
    stored.guid = "{D0000000-0000-0000-0000-000000000144}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Report", member("Veltrane.Filter", "Table", 0, "100 -100",
                         "<vlt:arg name=\"Link Options\" type=\"LinkOptionsType\" multi=\"false\"><vlt:value></vlt:value>"
                         "</vlt:arg>"
                         "<vlt:arg name=\"Attributes\" type=\"HTMLAttributesType\" multi=\"true\">"
                         "<vlt:value>100</vlt:value><vlt:value>id</vlt:value><vlt:value>x</vlt:value></vlt:arg>"));
}

// A component whose link options moved from its "Format" parameter to a parameter of their own;
// the format still holds them as a row.
void addMappedProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Mapped"];
    stored.guid = "{D0000000-0000-0000-0000-000000000145}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Mapped",
        member("Veltrane.Filter", "Chart", 0, "100 -100",
               "<vlt:arg name=\"Link Options Mapping\" type=\"StringType\" multi=\"true\">"
               "<vlt:value>Format</vlt:value><vlt:value>Links</vlt:value></vlt:arg>"
               "<vlt:arg name=\"Format\" type=\"StringType\" multi=\"true\"><vlt:value>700</vlt:value>"
               "<vlt:value>Link Options</vlt:value>"
               "<vlt:value>200,Pop-up Window,False,False,False,True,False,False,True,400,300</vlt:value>"
               "<vlt:value></vlt:value><vlt:value>Font</vlt:value><vlt:value>Arial</vlt:value><vlt:value></vlt:value>"
               "</vlt:arg>"
               "<vlt:arg name=\"Links\" type=\"LinkOptionsType\" multi=\"false\"><vlt:value></vlt:value></vlt:arg>"));
}

}  // namespace

// The empty options open on "Same window"; "New window" chosen and OK pressed stores the whole
// options text as one undo step, which the row shows as its settings and the dialog opens on again.
// The attributes dialog shows the row's attribute, titled with the node and the row.
TEST_F(QuillonProgram, LinkOptionsAndHtmlAttributesRowsOpenTheirDialogs) {
    addReportProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CLinkOptionsDlg=New window"};
    start({"-server", serverText(), "-protocol", "Protocols/Report"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Table", "button Link Options", "row Link Options", "step"}),
              "click Table: clicked\nbutton Link Options: clicked\n"
              "row Link Options: New Window; Status bar=True; Toolbar=True; Menu bar=True; Scroll bars=True; "
              "Address bar=True; Resizable=True\n"
              "step: Edit Parameter \"Link Options\"\n")
        << messages() << output();
    const std::string first = hookFile("dialogs.txt");
    EXPECT_EQ(first.find("CLinkOptionsDlg: Link Options\nDescription=Define link options."), 0u) << first;
    EXPECT_NE(first.find("\nSame window=checked\nStatus bar=checked\nNew window=unchecked\n"), std::string::npos) << first;
    keepDialogPicture("CLinkOptionsDlg");
    // Opened again, the dialog shows the stored text: a new window with all its bars.
    EXPECT_EQ(act({"button Link Options"}), "button Link Options: clicked\n") << messages();
    const std::string again = hookFile("dialogs.txt").substr(first.size());
    EXPECT_NE(again.find("Same window=unchecked\nStatus bar=checked\nNew window=checked\n"), std::string::npos) << again;
    EXPECT_NE(again.find("Window size=unchecked\n"), std::string::npos) << again;
    const std::size_t before = hookFile("dialogs.txt").size();
    EXPECT_EQ(act({"row Attributes", "button Attributes"}), "row Attributes: id=x\nbutton Attributes: clicked\n")
        << messages();
    EXPECT_EQ(messages(), "CLinkOptionsDlg\n--\nCLinkOptionsDlg\n--\nCHTMLAttributesDlg: id=x\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt").substr(before),
              "CHTMLAttributesDlg: Table - Attributes\nDescription=Define names and values for HTML attributes.\\n"
              "For event handlers, you can enter JavaScript directly into the Value column.\n--\n");
    keepDialogPicture("CHTMLAttributesDlg");
    stop();
}

// The empty link options parameter that the mapping names opens on the options still kept in the
// format parameter; OK stores them in their own parameter and takes their row out of the format.
TEST_F(QuillonProgram, LinkOptionsKeptInTheFormatMoveToTheirOwnParameter) {
    addMappedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CLinkOptionsDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Mapped"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Chart", "button Links", "row Links", "row Format", "step"}),
              "click Chart: clicked\nbutton Links: clicked\n"
              "row Links: Pop-up Window; Resizable=True; Width=400; Height=300\nrow Format: 700,Font,Arial,\n"
              "step: Edit Parameter \"Links\"\n")
        << messages() << output();
    EXPECT_NE(hookFile("dialogs.txt").find("Pop-up window=checked"), std::string::npos) << hookFile("dialogs.txt");
    stop();
}
