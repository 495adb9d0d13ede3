// The log-on at the program's start as its user meets it: a failure is told once, in words, in the
// box that offers another server, with nothing before it that reads like the program's own record.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;

namespace {

const char* const kCannotLogOn =
    "Quillon cannot start without a valid server connection. Contact your System Administrator.\n--\n";

}  // namespace

// The server lets the user in but grants nothing: the box that offers another server says so.
TEST_F(QuillonProgram, ALogOnWithoutPermissionsIsToldOnceInTheBoxThatOffersAnotherServer) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().sessionLists.erase("u");
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_LOGON=u:p"};
    start({"-server", serverText()});
    EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 1) << output() << messages();
    EXPECT_EQ(messages(), "CServerLoginDlg\n--\nFailed to log into the configured Quillon Server: https://" +
                              serverText() +
                              "/veltrane/locator\nUser u has no permissions on this server: its session record "
                              "holds no \"permission\" list.\nPlease select a different server.\n--\n" +
                              kCannotLogOn);
}

// A refused password is told with the server's reason before the dialog comes again; the user who
// then cancels is not told it a second time.
TEST_F(QuillonProgram, ARefusedPasswordIsToldOnceWithTheServersReason) {
    extraEnvironment = {"QUILLON_TEST_HOOK_LOGON=u:wrong"};
    start({"-server", serverText()});
    EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 1) << output() << messages();
    EXPECT_EQ(messages(), "CServerLoginDlg\n--\nUnable to login to server " + serverText() +
                              " as user: u\nInvalid user name or password\n--\nCServerLoginDlg\n--\n"
                              "Failed to log into the configured Quillon Server: https://" + serverText() +
                              "/veltrane/locator\nPlease select a different server.\n--\n" + kCannotLogOn);
    // Each dialog as it stood before its answer, the password never written.
    const std::string dialog = "CServerLoginDlg: Server Authentication\nUser name=";
    const std::string rest = "\nPassword=(hidden)\nSave password=unchecked\n--\n";
    EXPECT_EQ(hookFile("dialogs.txt"), dialog + "root" + rest + dialog + "u" + rest);
    EXPECT_EQ(hookFile("dialogs.txt").find("wrong"), std::string::npos);
}
