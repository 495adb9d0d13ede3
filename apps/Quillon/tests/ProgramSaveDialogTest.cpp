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
