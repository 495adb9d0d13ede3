// The running designer's row menu in the Parameters pane: clearing a value, promoting a parameter
// to the protocol and initialising one from a data property, each through its dialog.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose subprotocol "Sub" holds a component with the plain text parameter "Mode"
// (a parameter is promoted to the subprotocol it lies in), and the server's list of the types that
// may be initialised from another source.
void addLinksProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Database& database = server.scenario().database;
    database.dataObjects["InitializeUsingLegalTypes"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
        "<vlt:proplist><vlt:propval name=\"StringType\">true</vlt:propval></vlt:proplist></vlt:data>";
    standin::Component& stored = database.components["Protocols/Links"];
    stored.guid = "{D0000000-0000-0000-0000-000000000008}";
    stored.protocol = true;
    const std::string counter = member(
        "Veltrane.Filter", "Counter", 0, "100 -100",
        "<vlt:arg name=\"Mode\" type=\"StringType\" multi=\"false\"><vlt:value>x</vlt:value></vlt:arg>");
    stored.versions[1] = protocolXml(
        "Links", member("Veltrane.Protocol.1", "Sub", 0, "100 -100", "", "<vlt:protocol>" + counter + "</vlt:protocol>"));
}

// A stored protocol with the parameters "Server" (empty) and "Region" (set), and, when asked, the
// autofill component of the user "u" holding both and a hidden one.
void addAutofillProtocol(standin::StandIn& server, bool withAutofill) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Database& database = server.scenario().database;
    standin::Component& stored = database.components["Protocols/Filled"];
    stored.guid = "{D0000000-0000-0000-0000-000000000009}";
    stored.protocol = true;
    std::string xml = protocolXml("Filled", member("Veltrane.Filter", "Counter", 0, "100 -100"));
    const std::string arguments =
        "<vlt:arg name=\"Server\" type=\"StringType\" multi=\"false\"><vlt:value></vlt:value></vlt:arg>"
        "<vlt:arg name=\"Region\" type=\"StringType\" multi=\"false\"><vlt:value>kept</vlt:value></vlt:arg>";
    const std::string empty = "<vlt:component name=\"Filled\" version=\"2\"/>";
    xml.replace(xml.find(empty), empty.size(), "<vlt:component name=\"Filled\" version=\"2\">" + arguments + "</vlt:component>");
    stored.versions[1] = xml;
    if (!withAutofill) {
        return;
    }
    standin::Component& autofill = database.components["u/Autofill parameters"];
    autofill.guid = "{A0000000-0000-0000-0000-00000000000F}";
    autofill.versions[1] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
        "<vlt:component name=\"Autofill parameters\" version=\"2\">"
        "<vlt:arg name=\"Server\" type=\"StringType\" multi=\"false\"><vlt:value>db-01</vlt:value></vlt:arg>"
        "<vlt:arg name=\"Region\" type=\"StringType\" multi=\"false\"><vlt:value>north</vlt:value></vlt:arg>"
        "</vlt:component></vlt:data>";
}

}  // namespace

TEST_F(QuillonProgram, TheRowMenuClearsAValueAsOneUndoStep) {
    addLinksProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Links"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"dblclick Sub", "click Counter", "rowmenu Mode|Clear Value", "row Mode", "step"}),
              "dblclick Sub: clicked\nclick Counter: clicked\nrowmenu Mode|Clear Value: chosen\nrow Mode: \nstep: Sub Edit Parameter \"Clear Parameter Value\"\n")
        << messages();
    stop();
}

// Promote... names the parameter on the protocol in its dialog; OK makes the row a promoted link.
TEST_F(QuillonProgram, PromoteOpensItsDialogAndTheRowShowsThePromotedLink) {
    addLinksProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CLinkParentParameterDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Links"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"dblclick Sub", "click Counter", "rowmenu Mode|Promote...", "row Mode", "step"}),
              "dblclick Sub: clicked\nclick Counter: clicked\nrowmenu Mode|Promote...: chosen\nrow Mode: Mode (Promoted)\n"
              "step: Sub Promote parameter \"Mode\"\n")
        << messages();
    EXPECT_NE(messages().find("CLinkParentParameterDlg"), std::string::npos) << messages();
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("CLinkParentParameterDlg: Promote Parameter to Parent"), std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("Parent parameter=Mode"), std::string::npos) << dialogs;
    keepDialogPicture("CLinkParentParameterDlg");
    stop();
}

// Initialize Using > Data Property... opens the property link dialog; cancelled, the row is as it was.
TEST_F(QuillonProgram, ACancelledDataPropertyLinkLeavesTheRowAsItWas) {
    addLinksProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Links"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"dblclick Sub", "click Counter", "rowmenu Mode|Initialize Using>Data Property...", "row Mode"}),
              "dblclick Sub: clicked\nclick Counter: clicked\nrowmenu Mode|Initialize Using>Data Property...: chosen\nrow Mode: x\n")
        << messages();
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("CLinkPropertyDlg: Initialize Parameter Using Data Property"), std::string::npos) << dialogs;
    keepDialogPicture("CLinkPropertyDlg");
    stop();
}

// Below the last row of the protocol's parameters, Autofill Parameters... lists what the user's
// autofill component fills (only the empty "Server"), and Yes fills it as one undo step.
TEST_F(QuillonProgram, AutofillFillsTheProtocolsEmptyParametersFromTheUsersComponent) {
    addAutofillProtocol(*server, true);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    start({"-server", serverText(), "-protocol", "Protocols/Filled"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"rowmenu |Autofill Parameters...", "row Server", "row Region", "step"}),
              "rowmenu |Autofill Parameters...: chosen\nrow Server: db-01\nrow Region: kept\n"
              "step: Edit Parameter \"Autofill Parameters\"\n")
        << messages();
    EXPECT_EQ(messages(), "Autofill this parameter? \n\nServer: db-01\n\n--\n");
    // One undo takes the whole fill back: nothing is left to save at the close.
    EXPECT_EQ(hookFile("documents.txt"), "Filled*\n");
    EXPECT_EQ(act({"focus view", "key Ctrl+Z", "row Server"}), "focus view: focused\nkey Ctrl+Z: pressed\nrow Server: \n")
        << "the grid shows the value the undo brought back";
    EXPECT_EQ(hookFile("documents.txt"), "Filled\n");
    stop();
}

// A user who keeps no autofill component is not offered the command.
TEST_F(QuillonProgram, WithoutAnAutofillComponentTheMenuOffersNoAutofill) {
    addAutofillProtocol(*server, false);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    start({"-server", serverText(), "-protocol", "Protocols/Filled"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"rowmenu |Autofill Parameters...", "row Server"}),
              "rowmenu |Autofill Parameters...: no item\nrow Server: \n")
        << messages();
    EXPECT_EQ(messages(), "");
    stop();
}
