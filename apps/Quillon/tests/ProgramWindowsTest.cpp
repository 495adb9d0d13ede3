// The designer's windows as a user meets them: the main window goes on painting after a window of
// the browser closes.
#include "tests/ProgramFixture.h"

using namespace programtest;

// The Help Center is a window of its own over the main window; once it is closed, the main
// window's panes are still drawn in the main window's own window, where the screen shows them.
TEST_F(QuillonProgram, TheMainWindowStillPaintsAfterTheHelpCenterCloses) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Help>Help Center"}), "choose Help>Help Center: chosen\n");
    EXPECT_TRUE(waitUntil([&] { return act({"helpwindow"}) != "helpwindow: none\n"; })) << messages();
    EXPECT_EQ(act({"nativewindows"}), "nativewindows: none\n");
    EXPECT_EQ(act({"closewindow Help Center", "helpwindow"}), "closewindow Help Center: closed\nhelpwindow: none\n");
    EXPECT_EQ(act({"nativewindows", "screenpane 35495"}), "nativewindows: none\nscreenpane 35495: painted\n");
    EXPECT_EQ(output().find("Failed to make context current"), std::string::npos) << output();
    stop();
}
