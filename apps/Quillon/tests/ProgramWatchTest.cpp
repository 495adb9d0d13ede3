// The running designer's data watch: after a run, a watch on a node that keeps checkpoint data
// shows the server's record-view page, asked with the user's log-on.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// Demo whose Filter (runtime id 1) keeps checkpoint data under the id given.
std::string demoWithCheckpoint(const std::string& id) {
    std::string protocol = contentOf(kDemoFile);
    const std::string checkpoint =
        "<vlt:arg name=\"ComponentCheckpoint\" type=\"StringType\" required=\"false\" visibility=\"nevershow\" "
        "multi=\"true\"><vlt:value>" + id + "</vlt:value><vlt:value>9</vlt:value><vlt:value>5</vlt:value>"
        "<vlt:value>1</vlt:value></vlt:arg>";
    const std::string anchor = "<vlt:component name=\"Filter\" version=\"2\">";
    const std::size_t at = protocol.find(anchor);
    if (at != std::string::npos) {
        protocol.insert(at + anchor.size(), checkpoint);
    }
    return protocol;
}

TEST_F(QuillonProgram, AWatchAfterARunShowsTheRecordViewPageAskedWithTheUsersLogOn) {
    const std::filesystem::path file = folder / "Watched.qnxml";
    {
        const std::string protocol = demoWithCheckpoint("Filter_CP");
        ASSERT_NE(protocol.find("ComponentCheckpoint"), std::string::npos);
        std::ofstream(file, std::ios::binary) << protocol;
    }
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Scenario& s = server->scenario();
        // A user whose name would add a field to an address that took it as it is.
        s.users.push_back({"ann&co", "p", "S-2",
                           {{"key", "S-2"}, {"username", "ann&co"}, {"domain", "corp"}, {"anonymous", "false"},
                            {"SPNEGO", "false"}, {"SPNEGODelegation", "false"}}});
        s.sessionLists["ann&co"] = {{"permission", {"Platform/Quillon/Administer"}}, {"group", {"staff"}}};
        s.methods += ";GetJobStatistics2";
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2, 6};
        job.statusStatistics = true;
        // The run's figures: the Filter's checkpoint holds 5 records.
        job.componentStatistics =
            "<vlt:mpropval name=\"JobStatsOutputPort1\"><vlt:value>5</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsOutputPort2\"><vlt:value>0</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsComponentFlags\"><vlt:value>5</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsComponentIDs\"><vlt:value>1</vlt:value></vlt:mpropval>";
        s.launch = job;
    }
    const std::string console = logOnTest({"-server", serverText(), "-user", "ann&co", "-password", "p", "-output",
                                           (folder / "first.xml").string()});
    ASSERT_NE(console.find("user: ann&co\n"), std::string::npos) << console;
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"drop " + file.string()}), "drop " + file.string() + ": dropped\n") << messages();

    EXPECT_EQ(act({"focus view", "key F5"}), "focus view: focused\nkey F5: pressed\n");
    ASSERT_TRUE(waitForPolls("JOB-1", 3)) << operations();
    std::string state;
    EXPECT_TRUE(waitUntil([&] {
        state = act({"state"});
        return state == "state: Demo stopped\n";
    })) << state;

    EXPECT_EQ(act({"click Filter", "key F8"}), "click Filter: clicked\nkey F8: pressed\n") << messages();
    // Watch 1 shows the server's record-view page of the node.
    std::string shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = act({"pane 35511"});
        return shown.rfind("pane 35511: shown: ", 0) == 0 &&
               shown.find(" / user / jobid / cacheid / runtimeid / compattr / displayattr") != std::string::npos;
    })) << shown << messages();
    // Each request of the page carried the user's log-on, once.
    std::vector<standin::HttpRequest> pages;
    for (const standin::HttpRequest& request : server->requests()) {
        if (request.path == "/checkpt/recview.htm") {
            pages.push_back(request);
        }
    }
    ASSERT_FALSE(pages.empty()) << operations();
    for (const standin::HttpRequest& request : pages) {
        EXPECT_EQ(request.header("X-Kestrel-Session"), "S-2") << request.query;
        EXPECT_EQ(request.headerCount("X-Kestrel-Session"), 1u) << request.query;
    }
    keepPicture("mainwindow-watch.png");
    stop();
}

}  // namespace
}  // namespace programtest
