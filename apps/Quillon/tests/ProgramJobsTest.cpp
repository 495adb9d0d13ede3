// The running designer's Jobs pane: a run's row follows its job through the states the server
// reports, the monitor asks the server only for the job ids while nothing changes, and a finished
// job's row menu shares it on a server that restricts job folders; a finished job's row menu opens
// the expiry dialog, and Delete, once agreed to, closes the job's window, releases the job on the
// server and drops its row; a protocol's "Contribute to Exchange..." in the explorer opens the
// contribution dialog, and its "Schedule Protocol..." schedules it on the server with the
// protocol's parameters.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// The rows "pane 35499" lists. The rows are matched by what they contain, not by how their cells
// are laid out.
std::vector<std::string> paneRows(const std::string& listed) {
    std::string text = listed;
    const std::string shown = "shown: ";
    if (const std::size_t at = text.find(shown); at != std::string::npos) {
        text = text.substr(at + shown.size());
    }
    std::vector<std::string> rows;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = std::min(text.find(" / ", from), text.find('\n', from));
        const std::string row = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!row.empty()) {
            rows.push_back(row);
        }
        if (end == std::string::npos) {
            break;
        }
        from = end + (text[end] == '\n' ? 1 : 3);
    }
    return rows;
}

// The run state a row of the job named shows, of those a run goes through; the row itself when it
// shows another; empty without the row.
std::string runStateOf(const std::string& listed, const std::string& job) {
    for (const std::string& row : paneRows(listed)) {
        if (row.find(job) == std::string::npos) {
            continue;
        }
        for (const char* state : {"Not Started", "Initializing", "Queued", "Running", "Finished"}) {
            if (row.find(state) != std::string::npos) {
                return state;
            }
        }
        return row;
    }
    return {};
}

// When each of the stand-in's requests after the first ones given came, as seen by polling the
// log every 50 ms for the time given: the operation and the seconds since the watch began.
std::vector<std::pair<std::string, double>> watchRequests(standin::StandIn& server, std::size_t from,
                                                           std::chrono::milliseconds span) {
    std::vector<std::pair<std::string, double>> seen;
    const auto start = Clock::now();
    std::size_t next = from;
    while (true) {
        const std::vector<standin::HttpRequest> requests = server.requests();
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        for (; next < requests.size(); ++next) {
            seen.emplace_back(requests[next].operation.empty() ? requests[next].path : requests[next].operation, at);
        }
        if (Clock::now() - start >= span) {
            return seen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The run command on a protocol window: its row shows each state the server reports as the job
// goes through them, then the job's results. Once the monitor has listed the new job, its passes
// every 5 s ask the server for the job ids alone, never the full list. On a server that restricts
// job folders the finished job's row shares it: the dialog shows the sharing fields beside the
// expiry, and cancelled it sends nothing.
TEST_F(QuillonProgram, ARunsRowFollowsItsJobTheMonitorAsksOnlyForIdsAndTheRowSharesTheJob) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {12, 2, 6};
        // Statistics that say nothing: the status is asked for on its own, and each state is held
        // long enough to be seen between two looks at the pane.
        job.statusDelayMs = 1500;
        job.infoFromResults = true;
        job.results = {{"Rows", {"12"}}};
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2;GetAllJobsWithDetails";
        server->scenario().settings.push_back({"jobDirRestrict", "true"});
        // A user who may schedule jobs has the monitor look for new jobs at every pass.
        for (auto& [name, values] : server->scenario().sessionLists["u"]) {
            if (name == "permission") {
                values.push_back("Platform/ScheduleJobs");
            }
        }
        server->scenario().designer.schedulerTasks["u"] = {};
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35499", "toolbar 32763"}), "raise 35499: raised\ntoolbar 32763: clicked\n");

    std::vector<std::string> states;
    std::string listed;
    for (const auto until = Clock::now() + std::chrono::seconds(30);
         !(runStateOf(listed, "Demo") == "Finished" && listed.find("Rows : 12") != std::string::npos) &&
         Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        listed = act({"pane 35499"});
        const std::string state = runStateOf(listed, "Demo");
        if (!state.empty() && (states.empty() || states.back() != state)) {
            states.push_back(state);
        }
    }
    const auto queued = std::find(states.begin(), states.end(), "Queued");
    EXPECT_EQ(std::vector<std::string>(queued, states.end()), (std::vector<std::string>{"Queued", "Running", "Finished"}))
        << ::testing::PrintToString(states) << operations();
    EXPECT_NE(listed.find("Rows : 12"), std::string::npos) << listed << operations();
    const std::vector<std::string> rows = paneRows(listed);
    const auto demo = std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.find("Demo") != std::string::npos; });
    const auto result = std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.find("Rows : 12") != std::string::npos; });
    EXPECT_LT(demo - rows.begin(), result - rows.begin()) << "the results are listed under their job: " << listed;

    // The pass that found the new job fetched the full list; the passes after it ask for the ids
    // alone, 5 s apart.
    const auto listedAfterLaunch = [this] {
        bool launched = false;
        for (const standin::HttpRequest& request : server->requests()) {
            launched = launched || request.operation.rfind("Launch", 0) == 0;
            if (launched && request.operation == "GetAllJobsWithDetails") {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(listedAfterLaunch)) << operations();
    const std::vector<std::pair<std::string, double>> idle =
        watchRequests(*server, server->requests().size(), std::chrono::milliseconds(11500));
    std::vector<double> idChecks;
    std::string asked;
    for (const auto& [operation, at] : idle) {
        asked += operation + "@" + std::to_string(at) + " ";
        EXPECT_NE(operation, "GetAllJobsWithDetails") << "an idle pass fetched the full list at " << at << " s";
        EXPECT_NE(operation, "GetAllJobDetails") << at;
        if (operation == "GetAllJobs") {
            idChecks.push_back(at);
        }
    }
    ASSERT_GE(idChecks.size(), 2u) << asked;
    EXPECT_LT(idChecks.front(), 6.5) << asked;
    for (std::size_t i = 1; i < idChecks.size(); ++i) {
        EXPECT_GT(idChecks[i] - idChecks[i - 1], 4.5) << asked;
        EXPECT_LT(idChecks[i] - idChecks[i - 1], 6.5) << asked;
    }

    const std::size_t before = server->requests().size();
    EXPECT_EQ(act({"jobmenu Demo|Set Expiration..."}), "jobmenu Demo|Set Expiration...: no item\n")
        << "sharing applies: the item says so";
    EXPECT_EQ(act({"jobmenu Demo|Share and Set Expiration..."}), "jobmenu Demo|Share and Set Expiration...: chosen\n");
    ASSERT_TRUE(waitUntil([&] { return messages().find("CJobShareDlg: ") != std::string::npos; })) << messages();
    const std::string shared = messages().substr(messages().find("CJobShareDlg: "));
    const std::string record = shared.substr(0, shared.find("\n--\n"));
    EXPECT_EQ(record.find("CJobShareDlg: Job Sharing and Expiration\n"), 0u) << record;
    for (const char* field : {"\nUsers=\n", "\nGroups=\n", "\nDefault=checked\n", "\nNever Expire=unchecked\n"}) {
        EXPECT_NE(record.find(field), std::string::npos) << field << " in " << record;
    }
    // Once the dialog has closed the row is as it was, and the server was told nothing.
    EXPECT_EQ(runStateOf(act({"pane 35499"}), "Demo"), "Finished");
    const std::vector<standin::HttpRequest> after = server->requests();
    for (std::size_t i = before; i < after.size(); ++i) {
        EXPECT_NE(after[i].operation, "SetJobSharing") << "cancelled";
        EXPECT_NE(after[i].operation, "ReleaseJobLater") << "cancelled";
    }
    stop();
}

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


// A window's job is named by its protocol, without the window's mark of unsaved edits; a double
// click on the finished job shows its results below it, asked of the server again when it had
// none when the run ended.
TEST_F(QuillonProgram, AJobIsNamedByItsProtocolAndADoubleClickShowsItsResults) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2, 6};
        job.statusStatistics = true;
        job.launchId = "JOB-SHOWN";
        job.infoFromResults = true;
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2";
    }
    // The edited protocol is not kept at the close.
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"raise 35499", "focus view", "key F5"}), "raise 35499: raised\nfocus view: focused\nkey F5: pressed\n");
    ASSERT_TRUE(waitUntil([&] { return runStateOf(act({"pane 35499"}), "Demo") == "Finished"; })) << act({"pane 35499"});
    ASSERT_EQ(act({"click Filter", "key Delete", "windows"}), "click Filter: clicked\nkey Delete: pressed\nwindows: Demo*\n");
    const std::vector<std::string> rows = paneRows(act({"pane 35499"}));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return r.find("Demo") != std::string::npos; }))
        << ::testing::PrintToString(rows);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const std::string& r) { return r.find("Demo*") != std::string::npos; }))
        << ::testing::PrintToString(rows);

    // The pane asks for a job's results once it has seen the job end; the results given below come
    // after that ask, or the pane would have them without the double click.
    const auto endFetched = [&] {
        bool fetched = false;
        for (const standin::HttpRequest& request : server->requests()) {
            if (request.operation == "GetJobInfoEx") {
                fetched = true;
            } else if (request.operation == "GetJobStatus" || request.operation == "GetJobStatistics2") {
                fetched = false;
            }
        }
        return fetched;
    };
    ASSERT_TRUE(waitUntil(endFetched)) << operations();
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        auto found = server->scenario().jobs.find("JOB-SHOWN");
        ASSERT_NE(found, server->scenario().jobs.end());
        found->second.results = {{"Rows", {"12"}}};
    }
    EXPECT_EQ(act({"pane 35499"}).find("Rows : 12"), std::string::npos) << "no results yet";
    EXPECT_EQ(act({"jobdblclick Demo"}), "jobdblclick Demo: double-clicked\n");
    EXPECT_NE(act({"pane 35499"}).find("Rows : 12"), std::string::npos) << act({"pane 35499"}) << operations();
    stop();
}

}  // namespace
}  // namespace programtest
