// The running designer's results panes: a validation lists its messages in the Validation pane,
// and a run that ends lists its job with the job's results in the Jobs pane.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// The administrator's validation job denies the action and says three things about Demo's members
// (Read 0, Filter 1, Write 2, Sub 3 holding Inner Filter 0), out of the order the pane sorts them in.
void scriptDeniedValidation(standin::StandIn& server) {
    standin::Job launch;
    launch.id = "template";
    launch.statuses = {6};
    launch.results = {{"Result", {"ActionDenied"}},
                      {"Messages", {"The protocol has no owner", "Read reads slowly", "No <rows> at all"}},
                      {"Severities", {"Info", "Warning", "Error"}},
                      {"Locations", {"protocol", "0", "3:0"}}};
    scriptValidation(server, launch);
}

TEST_F(QuillonProgram, ValidatingAProtocolListsItsMessagesInTheValidationPane) {
    scriptDeniedValidation(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({std::string("drop ") + kDemoFile}), std::string("drop ") + kDemoFile + ": dropped\n");
    // The pane's page loads in its own time; a loaded machine takes longer.
    const std::string empty = "pane 35504: hidden: There are no validation results to display.\n";
    EXPECT_TRUE(waitUntil([&] { return act({"pane 35504"}) == empty; })) << act({"pane 35504"});

    EXPECT_EQ(act({"choose Protocol>Validate Protocol"}), "choose Protocol>Validate Protocol: chosen\n");
    EXPECT_NE(messages().find("The protocol failed validation. Please see details in the Validation window."),
              std::string::npos)
        << messages();
    EXPECT_EQ(act({"pane 35504"}),
              "pane 35504: shown: Action: Validate / Name: Demo / Error | Sub\\Inner Filter* | No <rows> at all / "
              "Warning | Read* | Read reads slowly / Info | Demo | The protocol has no owner / "
              "Result: Validation failed\n")
        << messages();
    keepPicture("mainwindow-validation.png");

    // A click on a component's label in the report selects that component in its diagram.
    EXPECT_EQ(act({"click Write", "selection"}), "click Write: clicked\nselection: Write\n");
    EXPECT_EQ(act({"pagelink 35504|Read"}), "pagelink 35504|Read: clicked\n");
    std::string selected;
    for (const auto until = Clock::now() + std::chrono::seconds(10); selected != "selection: Read\n" && Clock::now() < until;) {
        selected = act({"selection"});
    }
    EXPECT_EQ(selected, "selection: Read\n") << messages();
    EXPECT_EQ(act({"pagelink 35504|Demo"}), "pagelink 35504|Demo: no link\n") << "the protocol itself is no link";
    stop();
}

TEST_F(QuillonProgram, ARunThatEndsListsItsJobAndItsResultsInTheJobsPane) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2, 2, 6};
        job.statusStatistics = true;
        job.infoFromResults = true;
        job.results = {{"Rows", {"12"}},
                       {"ResultFiles", {"http://results.invalid/jobs/JOB-1/sorted%20rows.csv",
                                        "http://results.invalid/cgi/get?filename=log.txt&SID=S-1"}}};
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2";
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    // The Jobs pane is docked from the start, behind the Help pane's tab, and lists the protocol's
    // window, which has not run yet.
    EXPECT_EQ(jobRows(act({"raise 35499", "pane 35499"})), "raise 35499: raised\npane 35499: shown: Demo: Not Started\n");

    EXPECT_EQ(act({"focus view", "key F5", "state"}), "focus view: focused\nkey F5: pressed\nstate: Demo running\n");
    ASSERT_TRUE(waitForPolls("JOB-1", 4)) << operations();
    const std::string finished =
        "pane 35499: shown: Demo: Finished /   value: Rows : 12 /   link: sorted rows.csv /   link: log.txt\n";
    std::string listed;
    for (const auto until = Clock::now() + std::chrono::seconds(20); listed != finished && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        listed = jobRows(act({"pane 35499"}));
    }
    EXPECT_EQ(listed, finished) << operations() << messages();
    EXPECT_TRUE(serverSaw("GetJobInfoEx")) << "the results came from the job's information: " << operations();
    EXPECT_EQ(act({"state"}), "state: Demo stopped\n");
    keepPicture("mainwindow-jobs.png");
    EXPECT_EQ(messages(), "") << "nothing asked on the way";
    stop();
}

}  // namespace
}  // namespace programtest
