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

// The user "ann&co", whose name would add a field to an address that took it as it is, logged on
// with the Demo protocol whose Filter keeps checkpoint data opened, and a job whose run ends with
// the Filter's checkpoint holding 5 records.
class WatchProgram : public QuillonProgram {
protected:
    void startWithTheWatchedProtocol() {
        const std::filesystem::path file = folder / "Watched.qnxml";
        {
            const std::string protocol = demoWithCheckpoint("Filter_CP");
            ASSERT_NE(protocol.find("ComponentCheckpoint"), std::string::npos);
            std::ofstream(file, std::ios::binary) << protocol;
        }
        {
            std::lock_guard<std::mutex> guard(server->stateLock());
            standin::Scenario& s = server->scenario();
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
            // The time stamp of the checkpoint's kept data, as the server gives it.
            job.checkpoints = {{"Filter_CP", 1767139200}};
            s.launch = job;
        }
        const std::string console = logOnTest({"-server", serverText(), "-user", "ann&co", "-password", "p", "-output",
                                               (folder / "first.xml").string()});
        ASSERT_NE(console.find("user: ann&co\n"), std::string::npos) << console;
        hideStartUpPage();
        start({"-server", serverText()});
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
        ASSERT_EQ(act({"drop " + file.string()}), "drop " + file.string() + ": dropped\n") << messages();
    }
    // F5 in the protocol's diagram, and the wait until the run has ended.
    void runToItsEnd() {
        EXPECT_EQ(act({"focus view", "key F5"}), "focus view: focused\nkey F5: pressed\n");
        ASSERT_TRUE(waitForPolls("JOB-1", 3)) << operations();
        std::string state;
        EXPECT_TRUE(waitUntil([&] {
            state = act({"state"});
            return state.rfind("state: Demo stopped", 0) == 0;
        })) << state;
    }
};

TEST_F(WatchProgram, AWatchAfterARunShowsTheRecordViewPageAskedWithTheUsersLogOn) {
    startWithTheWatchedProtocol();
    ASSERT_FALSE(HasFatalFailure());
    runToItsEnd();

    EXPECT_EQ(act({"click Filter", "key F8"}), "click Filter: clicked\nkey F8: pressed\n") << messages();
    // Watch 1 shows the server's record-view page of the node's data, not a message of the state.
    std::string shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = act({"pane 35511"});
        return shown.rfind("pane 35511: shown: user\tann&co / jobid\tJOB-1 / cacheid\tFilter_CP / runtimeid\t1 / ", 0) == 0;
    })) << shown << messages();
    EXPECT_EQ(shown.find("No data content"), std::string::npos) << shown;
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

// A design-mode run that ends in error has the design-mode rules take each node's checkpoint state
// from the run's figures: the Filter's checkpoint holds data, and the watch asks the page for it,
// each value of the query one field whatever it holds.
TEST_F(WatchProgram, AWatchAfterADesignModeRunThatEndedInErrorAsksThePageForTheNodesDataWithEachValueEncoded) {
    startWithTheWatchedProtocol();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(act({"choose Protocol>Design Mode"}), "choose Protocol>Design Mode: chosen\n") << messages();
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().launch->statuses = {0, 2, 7};  // 7: ended in error
    }
    runToItsEnd();
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(act({"click Filter", "key F8"}), "click Filter: clicked\nkey F8: pressed\n") << messages();
    const auto asked = [&] {
        for (const standin::HttpRequest& request : server->requests()) {
            if (request.path == "/checkpt/recview.htm" && request.query.find("runtimeid=") != std::string::npos) {
                return request;
            }
        }
        return standin::HttpRequest{};
    };
    ASSERT_TRUE(waitUntil([&] { return !asked().path.empty(); })) << act({"pane 35511"}) << messages();
    const standin::HttpRequest request = asked();
    EXPECT_NE(request.query.find("user=ann%26co&"), std::string::npos) << request.query;
    const std::pair<const char*, std::string> fields[] = {
        {"user", "ann&co"}, {"jobid", "JOB-1"}, {"cacheid", "Filter_CP"}, {"runtimeid", "1"}};
    for (const auto& [name, value] : fields) {
        EXPECT_EQ(request.queryValue(name), value) << name << " in " << request.query;
    }
    EXPECT_FALSE(request.queryValue("compattr").empty()) << request.query;
    EXPECT_EQ(request.header("X-Kestrel-Session"), "S-2");
    EXPECT_EQ(request.headerCount("X-Kestrel-Session"), 1u);
    std::string shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = act({"pane 35511"});
        return shown.rfind("pane 35511: shown: ", 0) == 0 && shown.find("ann&co") != std::string::npos;
    })) << shown;
    stop();
}

// The user's log-on goes only to the server: a page of the watch that leads to another origin
// sends it no session header.
TEST_F(WatchProgram, ALinkOfTheWatchPageToAnotherOriginCarriesNoSessionHeader) {
    standin::StandIn elsewhere;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().webPages["/checkpt/recview.htm"] = {
            200, "text/html; charset=utf-8",
            "<html><body><p>Record view</p><a href=\"" + elsewhere.url("/elsewhere.htm") + "\">Elsewhere</a></body></html>",
            {}};
    }
    startWithTheWatchedProtocol();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(act({"click Filter", "key F8"}), "click Filter: clicked\nkey F8: pressed\n") << messages();
    std::string shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = act({"pane 35511"});
        return shown == "pane 35511: shown: Record view / Elsewhere\n";
    })) << shown << messages();
    EXPECT_EQ(act({"pagelink 35511|Elsewhere"}), "pagelink 35511|Elsewhere: clicked\n");
    const auto reached = [&] {
        const std::vector<standin::HttpRequest> requests = elsewhere.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const standin::HttpRequest& r) { return r.path == "/elsewhere.htm"; });
    };
    ASSERT_TRUE(waitUntil(reached)) << messages();
    for (const standin::HttpRequest& request : elsewhere.requests()) {
        EXPECT_EQ(request.headerCount("X-Kestrel-Session"), 0u) << request.path;
    }
    const std::vector<standin::HttpRequest> own = server->requests();
    EXPECT_TRUE(std::any_of(own.begin(), own.end(), [](const standin::HttpRequest& r) {
        return r.path == "/checkpt/recview.htm" && r.header("X-Kestrel-Session") == "S-2";
    })) << "the server's own page had it";
    stop();
}

}  // namespace
}  // namespace programtest
