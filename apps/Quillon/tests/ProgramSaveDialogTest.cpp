// The running designer's save dialog: a name that would save into a folder below the one chosen
// is refused with the reason, and nothing is registered on the server.
#include "tests/ProgramFixture.h"

using namespace programtest;

TEST_F(QuillonProgram, ANameHoldingASlashIsRefusedAndNothingIsRegistered) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    // The name typed over the proposed one; the dialog, still open after the refusal, is then
    // cancelled, and nothing is saved at the close.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG=a/b", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"focus view", "click Read", "key Delete", "step"}),
              "focus view: focused\nclick Read: clicked\nkey Delete: pressed\nstep: Delete\n");
    EXPECT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n");
    const std::string refusal = "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.";
    ASSERT_TRUE(waitUntil([&] { return messages().find("CSaveComponentDLG\n--\n" + refusal + "\n--\nCSaveComponentDLG\n--\n") !=
                                       std::string::npos; }))
        << messages();
    EXPECT_FALSE(serverSaw("RegisterComponent")) << operations();
    EXPECT_NE(hookFile("dialogs.txt").find("CSaveComponentDLG: Save Protocol\n"), std::string::npos) << hookFile("dialogs.txt");
    stop();
    EXPECT_FALSE(serverSaw("RegisterComponent")) << operations();
}

namespace {

// A stored protocol whose component names another protocol in its "Target" row.
void addProtocolRowProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Targets"];
    stored.guid = "{D0000000-0000-0000-0000-000000000136}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Targets", member("Veltrane.Filter", "Counter", 0, "100 -100",
                          "<vlt:arg name=\"Target\" type=\"ProtocolType\" multi=\"false\"><vlt:value></vlt:value>"
                          "</vlt:arg>"));
}

}  // namespace

// The row's button opens the dialog in select mode over the explorer's folders; the protocol
// picked there (up from the user's folder, into "Protocols", a click on "Demo") and OK write its
// path into the row as one undo step.
TEST_F(QuillonProgram, AProtocolRowsButtonSelectsAProtocolAndOKWritesItsPath) {
    addProtocolRowProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG=..\\Protocols\\Demo"};
    start({"-server", serverText(), "-protocol", "Protocols/Targets"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "button Target", "row Target", "step"}),
              "click Counter: clicked\nbutton Target: clicked\nrow Target: Protocols/Demo\nstep: Edit Parameter Target\n")
        << messages();
    EXPECT_EQ(messages(), "CSaveComponentDLG\n--\n");
    EXPECT_NE(hookFile("dialogs.txt").find("CSaveComponentDLG: Select Protocol\n"), std::string::npos) << hookFile("dialogs.txt");
    keepDialogPicture("CSaveComponentDLG");
    stop();
}
