// The explorer panes as a user meets them: the "Protocols" pane lists the database's folders and
// protocols, a folder opens by its expander, the database is read once, and the open folder is
// open again at the next start; a placed component's latest version is dated from the explorer.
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

// The "Protocols" pane's flat list: the toggle shows every protocol, typing narrows it, its menu
// opens one row and deletes another after the question, and the pane is flat again at the next
// start.
TEST_F(QuillonProgram, TheProtocolsPaneFlatListOpensAndDeletesItsRowsAndStaysFlatAtTheNextStart) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().database.components["Protocols/Samples/Report"].protocol = true;
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "flatview 35492", "pane 35492"}),
              "raise 35492: raised\nflatview 35492: flat view\npane 35492: shown: Demo / Report\n");
    EXPECT_EQ(act({"search 35492|dem", "pane 35492", "listmenu 35492|Report|Open", "listmenu 35492|Demo|Open"}),
              "search 35492|dem: typed\npane 35492: shown: Demo\nlistmenu 35492|Report|Open: no row\n"
              "listmenu 35492|Demo|Open: chosen\n")
        << messages();
    EXPECT_TRUE(waitUntil([&] { return hookFile("documents.txt").find("Demo") != std::string::npos; }))
        << hookFile("documents.txt") << messages();
    keepPicture("mainwindow-explorer-flat-list.png");

    // The box emptied: every protocol again.
    EXPECT_EQ(act({"search 35492|", "key Ctrl+A", "key Backspace", "pane 35492", "listmenu 35492|Report|Delete"}),
              "search 35492|: typed\nkey Ctrl+A: pressed\nkey Backspace: pressed\npane 35492: shown: Demo / Report\n"
              "listmenu 35492|Report|Delete: chosen\n")
        << messages();
    EXPECT_NE(messages().find("Are you sure you want to delete protocol Report?"), std::string::npos) << messages();
    EXPECT_TRUE(waitUntilServerSaw("UnRegisterComponent")) << operations();
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35492"}) == "pane 35492: shown: Demo\n"; })) << act({"pane 35492"});
    stop();

    std::filesystem::remove(folder / "hook" / "ready");
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "pane 35492", "flatview 35492", "pane 35492"}),
              "raise 35492: raised\npane 35492: shown: Demo\nflatview 35492: tree view\npane 35492: shown: Demo\n");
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

TEST_F(QuillonProgram, TheInformationPaneDatesTheLatestVersionOfAPlacedComponent) {
    const std::string counterGuid = "{C0000000-0000-0000-0000-0000000000C1}";
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Database& database = server->scenario().database;
        standin::Component& counter = database.components["Components/Counter"];
        counter.guid = counterGuid;
        const std::string definition =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
            "<vlt:component name=\"Counter\" version=\"2\"><vlt:arg name=\"ComponentGUID\" type=\"StringType\" "
            "required=\"false\" visibility=\"nevershow\" multi=\"false\"><vlt:value>" +
            counterGuid + "</vlt:value></vlt:arg></vlt:component></vlt:data>";
        counter.versions[1] = counter.versions[2] = definition;
        counter.registered[1] = "Mon Jan  5 10:00:00 2026";
        counter.registered[2] = "Tue Feb 10 11:30:00 2026";
        // A protocol that placed the component at its first version.
        standin::Component& placed = database.components["Protocols/Placed"];
        placed.guid = "{D0000000-0000-0000-0000-0000000000C2}";
        placed.protocol = true;
        placed.versions[1] = protocolXml(
            "Placed", member("Veltrane.Filter", "Counter", 0, "100 -100",
                             "<vlt:arg name=\"ComponentGUID\" type=\"StringType\" required=\"false\" "
                             "visibility=\"nevershow\" multi=\"false\"><vlt:value>" +
                                 counterGuid + "</vlt:value></vlt:arg>"));
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Placed"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "row 35498|Date of Latest Version"}),
              "click Counter: clicked\nrow 35498|Date of Latest Version: Tue Feb 10 11:30:00 2026\n")
        << messages();
    stop();
}
