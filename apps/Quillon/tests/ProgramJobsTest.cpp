// The running designer's Jobs pane commands: a finished job's row menu opens the expiry dialog, and
// Delete, once agreed to, closes the job's window, releases the job on the server and drops its row;
// a protocol's "Contribute to Exchange..." in the explorer opens the contribution dialog, and its
// "Schedule Protocol..." schedules it on the server with the protocol's parameters.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

TEST_F(QuillonProgram, AFinishedJobsRowMenuSetsItsExpiryAndDeletesIt) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {12, 2, 6};
        job.statusStatistics = true;
        job.infoFromResults = true;
        job.results = {{"Rows", {"12"}}};
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2";
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35499", "focus view", "key F5"}), "raise 35499: raised\nfocus view: focused\nkey F5: pressed\n");
    const std::string finished = "pane 35499: shown: Demo: Finished /   value: Rows : 12\n";
    std::string listed;
    for (const auto until = Clock::now() + std::chrono::seconds(30); listed != finished && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        listed = jobRows(act({"pane 35499"}));
    }
    ASSERT_EQ(listed, finished) << operations() << messages();

    EXPECT_EQ(act({"jobmenu Demo|Delete Everything"}), "jobmenu Demo|Delete Everything: no item\n");
    EXPECT_EQ(act({"jobmenu Demo|Set Expiration..."}), "jobmenu Demo|Set Expiration...: chosen\n");
    ASSERT_TRUE(waitUntil([&] { return hookFile("dialogs.txt").find("CJobShareDlg: Job Expiration") != std::string::npos; }))
        << hookFile("dialogs.txt");

    EXPECT_EQ(act({"jobmenu Demo|Delete"}), "jobmenu Demo|Delete: chosen\n");
    ASSERT_TRUE(waitUntilServerSaw("ReleaseJob")) << operations();
    EXPECT_NE(messages().find("Are you sure you want to delete the job called Demo?"), std::string::npos) << messages();
    // The window that takes the closed one's place is listed, not yet run.
    const std::string after = "pane 35499: shown: New Protocol2: Not Started\n";
    for (const auto until = Clock::now() + std::chrono::seconds(10); listed != after && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        listed = jobRows(act({"pane 35499"}));
    }
    EXPECT_EQ(listed, after) << "the job's window closed and its row went";
    stop();
}

// A scheduled task of the user is a row of the Jobs pane; its Edit... opens the schedule dialog
// filled from the task.
TEST_F(QuillonProgram, AScheduledTasksRowEditsItsScheduleInTheScheduleDialog) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        for (auto& [name, values] : server->scenario().sessionLists["u"]) {
            if (name == "permission") {
                values.push_back("Platform/ScheduleJobs");
            }
        }
        server->scenario().designer.schedulerTasks["u"] = {
            "<qn:TaskName>T1</qn:TaskName><qn:TaskSpec>/Protocols/Demo/My Flow</qn:TaskSpec><qn:TriggerType>Cron"
            "</qn:TriggerType><qn:TriggerSpec>0 30 8 ? * 2-4,6 *</qn:TriggerSpec><qn:TaskType>Protocol</qn:TaskType>"};
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=cancel"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35499"}), "raise 35499: raised\n");
    const std::string listed = "pane 35499: shown: New Protocol1: Not Started / My Flow: Weekly\n";
    std::string shown;
    for (const auto until = Clock::now() + std::chrono::seconds(30); shown != listed && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shown = jobRows(act({"pane 35499"}));
    }
    ASSERT_EQ(shown, listed) << operations() << messages();
    EXPECT_EQ(act({"jobmenu My Flow|Enable Task"}), "jobmenu My Flow|Enable Task: no item\n") << "it is enabled";
    EXPECT_EQ(act({"jobmenu My Flow|Edit..."}), "jobmenu My Flow|Edit...: chosen\n");
    ASSERT_TRUE(waitUntil([&] { return hookFile("dialogs.txt").find("CJobScheduleDlg: Schedule 'My Flow'") != std::string::npos; }))
        << hookFile("dialogs.txt");
    keepDialogPicture("CJobScheduleDlg");
    stop();
}

TEST_F(QuillonProgram, ContributeToExchangeOnAProtocolOpensTheContributionDialog) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().settings.push_back({"EXCHANGESERVERHOST", "exchange.invalid"});
        server->scenario().methods += ";UploadComponentToRemoteQNServer";
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Contribute to Exchange..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Contribute to Exchange...: chosen\n");
    ASSERT_TRUE(waitUntil([&] { return messages().find("CShareToExchangeDialog (modeless)") != std::string::npos; }))
        << messages();
    EXPECT_NE(messages().find("CShareToExchangeDialog (modeless): Contribute To Nimbrel Protocol Exchange | "
                              "Exchange server: exchange.invalid"),
              std::string::npos)
        << messages();
    EXPECT_NE(messages().find("Upload protocol: Protocols/Demo"), std::string::npos) << messages();
    EXPECT_EQ(act({"modeless"}), "modeless: CShareToExchangeDialog: Contribute To Nimbrel Protocol Exchange\n");
    keepDialogPicture("CShareToExchangeDialog");
    stop();
}

// The explorer's Schedule Protocol... on a protocol: the schedule dialog opens on the protocol's own
// parameters, and OK sends the task, with them, to the user's scheduler; the Jobs pane lists it.
TEST_F(QuillonProgram, ScheduleProtocolOnAProtocolSendsItsTaskToTheScheduler) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        for (auto& [name, values] : server->scenario().sessionLists["u"]) {
            if (name == "permission") {
                values.push_back("Platform/ScheduleJobs");
            }
        }
        server->scenario().designer.schedulerTasks["u"] = {};
        standin::Component& demo = server->scenario().database.components["Protocols/Demo"];
        std::string document = protocolXml("Demo", "", demo.guid);
        document.insert(document.find("</vlt:component>"),
                        "<vlt:arg name=\"Region\" type=\"StringType\" visibility=\"show\" multi=\"false\">"
                        "<vlt:value>east</vlt:value></vlt:arg>");
        demo.versions[1] = document;
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CJobScheduleDlg"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Schedule Protocol..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Schedule Protocol...: chosen\n")
        << messages();
    const auto added = [this] {
        std::lock_guard<std::mutex> guard(server->stateLock());
        const auto& tasks = server->scenario().designer.addedTasks;
        return tasks.empty() ? std::vector<std::pair<std::string, std::string>>() : tasks.back();
    };
    ASSERT_TRUE(waitUntil([&] { return !added().empty(); })) << operations() << messages();
    EXPECT_EQ(hookFile("dialogs.txt").find("CJobScheduleDlg: Schedule 'Demo'\n"), 0u) << hookFile("dialogs.txt");
    std::map<std::string, std::string> fields;
    for (const auto& [name, value] : added()) {
        fields[name] = value;
    }
    EXPECT_EQ(fields["$protocol"], "Protocols/Demo");
    EXPECT_EQ(fields["$triggertype"], "Cron");
    EXPECT_NE(fields["$properties"].find("Region"), std::string::npos) << fields["$properties"];
    EXPECT_NE(fields["$properties"].find("east"), std::string::npos) << fields["$properties"];
    EXPECT_NE(fields["$properties"].find("_expirejob"), std::string::npos) << fields["$properties"];
    EXPECT_EQ(fields["$properties"].find("ComponentGUID"), std::string::npos) << "a hidden parameter is no run's";
    EXPECT_EQ(act({"raise 35499"}), "raise 35499: raised\n");
    std::string listed;
    for (const auto until = Clock::now() + std::chrono::seconds(30);
         listed.find(" / Demo: ") == std::string::npos && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        listed = jobRows(act({"pane 35499"}));
    }
    // The task's row, after the row of the window that has not run.
    EXPECT_NE(listed.find(" / Demo: "), std::string::npos) << listed << operations();
    stop();
}

}  // namespace
}  // namespace programtest
