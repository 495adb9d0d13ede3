// The explorer panes as a user meets them: the "Protocols" pane lists the database's folders and
// protocols, a folder opens by its expander, the database is read once, and the open folder is
// open again at the next start; a placed component's latest version is dated from the explorer; and
// the tree takes dropped files and items.
#include <algorithm>

#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::scenario;
using programtest::member;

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
    EXPECT_EQ(act({"search 35492|", "choose File>Explorer>Create New Folder", "pane 35492"}),
              "search 35492|: typed\nchoose File>Explorer>Create New Folder: chosen\npane 35492: shown: New Folder1 / Demo\n");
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

// "Add Protocol Database..." asks for the server in its dialog, logs on to it and shows it in the
// Network pane, which reads its servers once shown; the next start connects it again.
TEST_F(QuillonProgram, AddProtocolDatabaseAddsTheServerThatTheNetworkPaneShows) {
    standin::StandIn second(scenario());
    second.useTls(material.trusted());
    const std::string primaryRow = serverText() + " (9) - u";
    const std::string secondRow = "127.0.0.1:" + std::to_string(second.port()) + " (9) - u";
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_SERVER=127.0.0.1:" + std::to_string(second.port()),
                        "QUILLON_TEST_HOOK_LOGON=u:p"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"pane 35503"}), "pane 35503: hidden: \n") << "the Network pane reads nothing before it is shown";
    EXPECT_EQ(act({"choose Tools>Add Protocol Database..."}), "choose Tools>Add Protocol Database...: chosen\n") << messages();
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("CNewServerDlg: Add Protocol Database\nQuillon protocol database to add="), std::string::npos)
        << dialogs;
    EXPECT_TRUE(waitUntil([&] {
        return act({"pane 35503"}) == "pane 35503: shown: +" + primaryRow + " / +" + secondRow + "\n";
    })) << act({"pane 35503"}) << messages();
    EXPECT_TRUE(serverSaw("GetFolderStateTree")) << operations();
    EXPECT_EQ(act({"expand 35503|Protocols", "pane 35503"}),
              "expand 35503|Protocols: expanded\npane 35503: shown: " + primaryRow + " /   u /   Protocols /     Demo /   " +
                  "Components / +" + secondRow + "\n");
    keepPicture("mainwindow-explorer-network.png");
    stop();

    // Remembered: connected again at the next start, and its row filled once it is.
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35503"}), "raise 35503: raised\n");
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35503"}).find("+" + secondRow + "\n") != std::string::npos; }))
        << act({"pane 35503"}) << messages();
    stop();
}

// "Make Private Version" on a protocol of the "Protocols" pane locks it on the server for the user;
// the tree read again shows it with the user's lock over its image (the picture is looked at).
TEST_F(QuillonProgram, AProtocolMadePrivateShowsTheLockInTheProtocolsPane) {
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Make Private Version"}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Make Private Version: chosen\n")
        << messages();
    EXPECT_TRUE(waitUntilServerSaw("SetComponentVersionsInfo")) << operations() << messages();
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<standin::HttpRequest> requests = server->requests();
        return !requests.empty() && requests.back().operation != "SetComponentVersionsInfo";
    }));
    EXPECT_EQ(act({"pane 35492"}), "pane 35492: shown: Demo\n");
    keepPicture("mainwindow-explorer-locked.png");
    stop();
}

// "Change Active Server..." asks for the server in its dialog's change mode, logs on to it and makes
// it the primary: the Network pane shows it in the primary's place, the All pane's user folder is the
// new server's user "v" in place of "u", and it is the server the next start takes.
TEST_F(QuillonProgram, ChangeActiveServerMakesTheServerChosenThePrimary) {
    standin::Scenario other = scenario();
    other.users.front().name = "v";
    for (auto& [key, value] : other.users.front().properties) {
        value = key == "username" ? "v" : value;
    }
    other.sessionLists["v"] = other.sessionLists["u"];
    standin::StandIn second(other);
    second.useTls(material.trusted());
    const std::string secondText = "127.0.0.1:" + std::to_string(second.port());
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_SERVER=" + secondText, "QUILLON_TEST_HOOK_LOGON=v:p"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose View>Panes>All"}), "choose View>Panes>All: chosen\n");
    // Whether the All pane lists the user's folder as a top row (collapsed or not).
    const auto allPaneLists = [&](const std::string& user) {
        const std::string all = act({"pane 35494"});
        const std::string rows = " / " + all.substr(std::min(all.size(), all.find("shown: ") + 7));
        return rows.find(" / +" + user + " / ") != std::string::npos || rows.find(" / +" + user + "\n") != std::string::npos ||
               rows.find(" / " + user + " / ") != std::string::npos || rows.find(" / " + user + "\n") != std::string::npos;
    };
    EXPECT_TRUE(waitUntil([&] { return allPaneLists("u"); })) << act({"pane 35494"});
    EXPECT_EQ(act({"choose Tools>Change Active Server..."}), "choose Tools>Change Active Server...: chosen\n");
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("CNewServerDlg: Change Active Server Location\nServer name="), std::string::npos) << dialogs;
    EXPECT_TRUE(waitUntil([&] { return allPaneLists("v"); })) << act({"pane 35494"}) << messages();
    EXPECT_FALSE(allPaneLists("u")) << act({"pane 35494"});
    EXPECT_EQ(act({"choose View>Panes>Network"}), "choose View>Panes>Network: chosen\n");
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35503"}) == "pane 35503: shown: +" + secondText + " (9) - v\n"; }))
        << act({"pane 35503"}) << messages();
    EXPECT_EQ(act({"connection"}), "connection: 2\n");
    stop();
    const std::string written = settingsText();
    EXPECT_NE(written.find("text\tSERVERENDPOINT\thttps://" + secondText + "/veltrane/locator"), std::string::npos)
        << written;
}

// While a protocol runs, the primary stays: the command says why and asks for no server.
TEST_F(QuillonProgram, ChangeActiveServerWaitsWhileAProtocolRuns) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2};
        job.statusStatistics = true;
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2";
    }
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_SERVER=" + serverText()};
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"focus view", "key F5", "state"}), "focus view: focused\nkey F5: pressed\nstate: Demo running\n");
    ASSERT_TRUE(waitForPolls("JOB-1", 2)) << operations();
    EXPECT_EQ(act({"choose Tools>Change Active Server...", "state"}),
              "choose Tools>Change Active Server...: chosen\nstate: Demo running\n");
    EXPECT_EQ(messages(),
              "Open protocols are currently running. You cannot switch servers unless you close the running "
              "protocols.\n--\n");
    EXPECT_EQ(act({"key Ctrl+End"}), "key Ctrl+End: pressed\n");
    stop();
}

// The "Protocols" tree as a drop target: a protocol file let go on a folder is imported into it, one
// let go on an item into the item's folder and one below the last row into the tab's own folder; a
// file of another kind is refused with its path; a protocol dragged onto a folder moves there.
TEST_F(QuillonProgram, TheProtocolsPaneImportsDroppedFilesAndMovesDroppedItems) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& report = server->scenario().database.components["Protocols/Samples/Report"];
        report.protocol = true;
        report.guid = "{D0000000-0000-0000-0000-0000000000A1}";
        report.versions[1] = protocolXml("Report", "", report.guid);
    }
    const std::filesystem::path first = folder / "First.qnxml";
    const std::filesystem::path second = folder / "Second.qnxml";
    const std::filesystem::path third = folder / "Third.qnxml";
    const std::filesystem::path notes = folder / "notes.txt";
    std::ofstream(first, std::ios::binary) << protocolXml("First", "");
    std::ofstream(second, std::ios::binary) << protocolXml("Second", "");
    std::ofstream(third, std::ios::binary) << protocolXml("Third", "");
    std::ofstream(notes, std::ios::binary) << "notes";
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"raise 35492", "expand 35492|Protocols\\Samples"}),
              "raise 35492: raised\nexpand 35492|Protocols\\Samples: expanded\n");

    EXPECT_EQ(act({"explorerdrop 35492|Protocols/Samples|" + first.string(),
                   "explorerdrop 35492|Protocols/Samples/Report|" + second.string(),
                   "explorerdrop 35492||" + third.string(), "pane 35492"}),
              "explorerdrop 35492|Protocols/Samples|" + first.string() + ": dropped\n"
              "explorerdrop 35492|Protocols/Samples/Report|" + second.string() + ": dropped\n"
              "explorerdrop 35492||" + third.string() + ": dropped\n"
              "pane 35492: shown: Samples /   First /   Report /   Second / Demo / Third\n")
        << messages();
    EXPECT_EQ(messages(), "") << "nothing asked";

    EXPECT_EQ(act({"explorerdrop 35492|Protocols/Samples|" + notes.string()}),
              "explorerdrop 35492|Protocols/Samples|" + notes.string() + ": dropped\n");
    EXPECT_NE(messages().find("File " + notes.string() + " is not a supported file format. Unable to import."),
              std::string::npos)
        << messages();

    EXPECT_EQ(act({"explorerdrop 35492|Protocols/Samples|Protocols/Demo", "pane 35492"}),
              "explorerdrop 35492|Protocols/Samples|Protocols/Demo: dropped\n"
              "pane 35492: shown: Samples /   Demo /   First /   Report /   Second / Third\n")
        << messages();
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        const auto& components = server->scenario().database.components;
        EXPECT_EQ(components.count("Protocols/Demo"), 0u);
        EXPECT_EQ(components.count("Protocols/Samples/Demo"), 1u);
        EXPECT_EQ(components.count("Protocols/Samples/First"), 1u);
        EXPECT_EQ(components.count("Protocols/Third"), 1u);
    }
    keepPicture("mainwindow-explorer-drops.png");
    stop();
}
