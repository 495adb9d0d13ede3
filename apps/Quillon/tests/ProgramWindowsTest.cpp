// The designer's windows as a user meets them: the main window goes on painting after a window of
// the browser closes; the About box shows the server's facts; the toolbar's search box says what
// the server offers and keeps the word typed.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;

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

// Help > About Quillon shows the designer's version and the primary server's version and
// operating system, as the server's settings give them.
TEST_F(QuillonProgram, AboutShowsTheVersionsAndTheServersOperatingSystem) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().settings.push_back({"ServerOS", "Linux 6.1 x86_64"});
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Help>About Quillon"}), "choose Help>About Quillon: chosen\n");
    const std::string about = hookFile("dialogs.txt");
    for (const std::string& line : std::vector<std::string>{"CAboutDlg: About Quillon\nVersion=20.1.0.2208\n", "\nVersion=9.0\n",
                                   "\nLocation=" + server->url("/") + "\n", "\nServer OS=Linux 6.1 x86_64\n"}) {
        EXPECT_NE(about.find(line), std::string::npos) << line << "\n" << about;
    }
    keepDialogPicture("CAboutDlg");
    stop();
}

// The toolbar's "Search protocol database" box says, before the user types, that this server
// offers no search; a word typed and sent stays in the box and in the "Search" page's own box,
// beside the page's word that the search is not available.
TEST_F(QuillonProgram, TheSearchBoxSaysTheServerHasNoSearchAndKeepsTheTypedWord) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_TRUE(waitUntilServerSaw("/catalog/status")) << operations();
    std::string tip;
    EXPECT_TRUE(waitUntil([&] {
        tip = act({"tooltip ProtocolSearch"});
        return tip == "tooltip ProtocolSearch: Protocol database search is not available on this server.\n";
    })) << tip;
    EXPECT_EQ(act({"controlclick ProtocolSearch", "type Filter", "key Return"}),
              "controlclick ProtocolSearch: focused\ntype Filter: typed\nkey Return: pressed\n");
    std::string page;
    EXPECT_TRUE(waitUntil([&] {
        page = act({"searchpage"});
        return page.find("box: Filter / ") != std::string::npos &&
               page.find("Protocol Search is not available on this server.") != std::string::npos;
    })) << page;
    EXPECT_EQ(output().find("is not a function"), std::string::npos) << output();
    keepPicture("mainwindow-search-kept-word.png");
    stop();
}
