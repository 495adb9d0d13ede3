// The explorer panes as a user meets them: the "Protocols" pane lists the database's folders and
// protocols, a folder opens by its expander, the database is read once, and the open folder is
// open again at the next start.
#include "tests/ProgramFixture.h"

using namespace programtest;

namespace {

int folderReads(const standin::StandIn& server, const std::string& folder) {
    int count = 0;
    for (const standin::HttpRequest& request : server.requests()) {
        if (request.operation == "GetFolderStateTree" &&
            request.body.find("<folder>" + folder + "</folder>") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

}  // namespace

TEST_F(QuillonProgram, TheProtocolsPaneListsTheDatabaseAndKeepsItsOpenFolderOpen) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& report = server->scenario().database.components["Protocols/Samples/Report"];
        report.protocol = true;
        report.guid = "{D0000000-0000-0000-0000-0000000000A1}";
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "pane 35492"}), "raise 35492: raised\npane 35492: shown: +Samples / Demo\n");
    EXPECT_EQ(act({"expand 35492|Protocols\\Samples", "pane 35492"}),
              "expand 35492|Protocols\\Samples: expanded\npane 35492: shown: Samples /   Report / Demo\n");
    EXPECT_EQ(folderReads(*server, "Protocols"), 1) << operations();
    keepPicture("mainwindow-explorer-protocols.png");
    stop();

    std::filesystem::remove(folder / "hook" / "ready");
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "pane 35492"}), "raise 35492: raised\npane 35492: shown: Samples /   Report / Demo\n")
        << "the folder open at the close is open again";
    stop();
}

TEST_F(QuillonProgram, TheProtocolsPaneSearchListsTheHitAndEnterOpensIt) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().database.components["Protocols/Samples/Report"].protocol = true;
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"search 35492|demo", "pane 35492"}),
              "search 35492|demo: typed\npane 35492: shown: hits: Demo / +Samples / Demo\n");
    keepPicture("mainwindow-explorer-search.png");
    EXPECT_EQ(act({"key Return"}), "key Return: pressed\n");
    EXPECT_TRUE(waitUntil([&] { return hookFile("documents.txt").find("Demo") != std::string::npos; }))
        << hookFile("documents.txt") << messages();

    // A hit inside a closed folder opens the folder; emptying the box closes it again.
    EXPECT_EQ(act({"search 35492|report", "key Return", "pane 35492"}),
              "search 35492|report: typed\nkey Return: pressed\npane 35492: shown: Samples /   Report / Demo\n");
    EXPECT_EQ(act({"key Ctrl+A", "key Backspace", "pane 35492"}),
              "key Ctrl+A: pressed\nkey Backspace: pressed\npane 35492: shown: +Samples / Demo\n");
    keepPicture("mainwindow-explorer-search-cleared.png");
    stop();
}

TEST_F(QuillonProgram, TheMainWindowsNewFolderCommandReachesTheFocusedProtocolsPane) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    // With the focus in the "Protocols" search box the command goes to that pane's tree, whose root
    // takes the folder.
    EXPECT_EQ(act({"search 35492|", "run 33672", "pane 35492"}),
              "search 35492|: typed\nrun 33672: ran\npane 35492: shown: New Folder1 / Demo\n");
    EXPECT_TRUE(serverSaw("CreateFolder")) << operations();
    stop();
}
