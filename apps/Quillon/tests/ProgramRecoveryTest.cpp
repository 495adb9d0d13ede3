// The running designer's autosave end to end, offscreen, against the stand-in: a database protocol
// edited as a user edits it is auto-saved into the session's folder with where it lives; after the
// program is killed, the next start recovers it, auto-saves it into its own session and saves it
// back to the protocol's own database path.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::Clock;
using programtest::contentOf;
using programtest::sessionFolders;
using programtest::waitForAutoSave;
using programtest::protocolXml;
using programtest::member;

namespace {

namespace fs = std::filesystem;

constexpr const char* kRecoveredPath = "Protocols/Recovered";

// The stored protocol the user edits: one component with a number parameter.
void addRecoveredProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components[kRecoveredPath];
    stored.guid = "{D0000000-0000-0000-0000-000000000006}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Recovered", member("Veltrane.Filter", "Counter", 0, "100 -100",
                            "<vlt:arg name=\"Count\" type=\"LongType\" multi=\"false\"><vlt:value>5</vlt:value></vlt:arg>"));
}

// A parameter value typed into the protocol opened from the database; the auto-save (every minute,
// the shortest setting, here a minute of two seconds) keeps the protocol's database path, version
// and modified mark; killed, the
// program leaves it, and the next start recovers it when the user says Yes: modified, titled by its
// path, auto-saved at once into the new session and by its timer after the next edit, and saved with
// Ctrl+S back to its own path.
TEST_F(QuillonProgram, AnEditedDatabaseProtocolIsRecoveredAfterAKillAndSavedBackToItsOwnPath) {
    addRecoveredProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    setOption("AutoSaveMinutes", 1);
    // Yes in the recovery dialog; the save dialog as it comes.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CAutoRecoverDlg;CSaveComponentDLG;CMessageBoxWithCheck", "QUILLON_TEST_HOOK_MINUTE=2"};
    start({"-server", serverText(), "-protocol", kRecoveredPath});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"click Counter", "param Count=7", "row Count"}),
              "click Counter: clicked\nparam Count=7: typed\nrow Count: 7\n")
        << messages();
    ASSERT_EQ(hookFile("documents.txt"), "Recovered*\n");

    const fs::path first = waitForAutoSave(folder, {}, std::chrono::seconds(30), "<vlt:value>7</vlt:value>");
    ASSERT_FALSE(first.empty()) << "no auto-save came; sessions: " << sessionFolders(folder).size() << "\n" << output();
    const std::string expectedStats = "Display Name: Recovered\nXMLDBPath: Protocols/Recovered\nVersion: 1\nFlag: 1\n";
    EXPECT_EQ(contentOf(first), expectedStats);
    EXPECT_NE(contentOf(fs::path(first).replace_extension(".xml")).find("<vlt:value>7</vlt:value>"), std::string::npos)
        << "the auto-saved protocol holds the edit";
    const fs::path deadSession = first.parent_path().parent_path();

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(waitForExit(std::chrono::seconds(30)), 128 + SIGKILL);
    ASSERT_TRUE(fs::exists(first)) << "a killed program leaves its auto-saved protocols";

    fs::remove(folder / "hook" / "ready");
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(messages(), "CAutoRecoverDlg\n--\n");
    EXPECT_EQ(hookFile("documents.txt"), "Recovered*\n");
    EXPECT_EQ(act({"click Counter", "row Count"}), "click Counter: clicked\nrow Count: 7\n") << messages();
    EXPECT_FALSE(fs::exists(deadSession)) << "the dead session's folder went";

    const fs::path again = waitForAutoSave(folder, {deadSession}, std::chrono::seconds(30));
    ASSERT_FALSE(again.empty()) << "the recovered protocol was not auto-saved into the new session";
    EXPECT_EQ(contentOf(again), expectedStats);

    // That copy was forced by the recovery; an edit after it reaches the folder only by the timer of
    // the recovered protocol's view.
    ASSERT_EQ(act({"click Counter", "param Count=9", "row Count"}),
              "click Counter: clicked\nparam Count=9: typed\nrow Count: 9\n")
        << messages();
    const fs::path againXml = fs::path(again).replace_extension(".xml");
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (contentOf(againXml).find("<vlt:value>9</vlt:value>") == std::string::npos && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(contentOf(againXml).find("<vlt:value>9</vlt:value>"), std::string::npos)
        << "the timer did not auto-save the recovered protocol\n" << output();

    EXPECT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n") << messages();
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << messages();
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        const standin::Database& database = server->scenario().database;
        const auto stored = database.components.find(kRecoveredPath);
        ASSERT_NE(stored, database.components.end());
        ASSERT_EQ(stored->second.versions.size(), 2u) << "a new version at the protocol's own path";
        EXPECT_NE(stored->second.versions.rbegin()->second.find("<vlt:value>9</vlt:value>"), std::string::npos)
            << stored->second.versions.rbegin()->second;
        for (const auto& [path, component] : database.components) {
            EXPECT_EQ(path.rfind("u/", 0), std::string::npos) << "nothing went into the user's folder: " << path;
        }
    }
    EXPECT_EQ(act({"windows"}), "windows: Recovered\n") << "saved";
    // Saved over its own item: the user confirms the new version.
    EXPECT_EQ(messages(), "CAutoRecoverDlg\n--\nCSaveComponentDLG\n--\nCMessageBoxWithCheck: This will create a new version of "
                          "\"Protocols\\Recovered\". Would you like to continue?\n--\n");
    stop();
}

}  // namespace

namespace {

// The ".stats" files that an orderly exit left in the one session folder's inprogress folder.
std::vector<fs::path> inProgressStats(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::path& session : sessionFolders(folder)) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(session / "inprogress", error)) {
            if (entry.path().extension() == ".stats") {
                found.push_back(entry.path());
            }
        }
    }
    return found;
}

}  // namespace

// A protocol run from its window (F5) and left open at an orderly exit keeps its job in its saved
// state ("Job ID"), and the window reopened from it at the next start still knows that job: its
// state saved at the next exit names it again.
TEST_F(QuillonProgram, TheSavedStateOfARunProtocolKeepsItsJobAcrossARestart) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2, 6};
        job.statusStatistics = true;
        job.launchId = "JOB-KEPT";
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2";
    }
    saveLogOn();
    hideStartUpPage();
    setOption("TrackOpenDocs", 1);
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"focus view", "key F5"}), "focus view: focused\nkey F5: pressed\n") << messages();
    ASSERT_TRUE(waitUntil([&] { return operations().find("Launch") != std::string::npos &&
                                       act({"state"}) == "state: Demo stopped\n"; }))
        << act({"state"}) << operations();
    stop();
    std::vector<fs::path> stats = inProgressStats(folder);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(contentOf(stats[0]), "Display Name: Demo\nXMLDBPath: Protocols/Demo\nVersion: 1\nFlag: 0\nJob ID: JOB-KEPT\n");

    fs::remove(folder / "hook" / "ready");
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Demo\n");
    stop();
    stats = inProgressStats(folder);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_NE(contentOf(stats[0]).find("Job ID: JOB-KEPT\n"), std::string::npos) << contentOf(stats[0]);
}

// An auto-save interval changed in Options (Tools > Options...) applies from the next edit: with
// thirty minutes set at the start (a minute of two seconds here), one minute set while the protocol
// is open auto-saves its next edit within a few seconds, not thirty minutes after the window opened.
TEST_F(QuillonProgram, AnAutoSaveIntervalChangedInOptionsAppliesFromTheNextEdit) {
    addRecoveredProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    setOption("AutoSaveMinutes", 30);
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=COptionsDlg=Autosave frequency in minutes (use 0 to disable)=1",
                        "QUILLON_TEST_HOOK_MINUTE=2", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", kRecoveredPath});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"choose Tools>Options..."}), "choose Tools>Options...: chosen\n") << messages();
    EXPECT_NE(hookFile("dialogs.txt").find("Autosave frequency in minutes (use 0 to disable)=30"), std::string::npos)
        << hookFile("dialogs.txt");
    ASSERT_EQ(act({"click Counter", "param Count=7"}), "click Counter: clicked\nparam Count=7: typed\n") << messages();
    const fs::path saved = waitForAutoSave(folder, {}, std::chrono::seconds(20), "<vlt:value>7</vlt:value>");
    EXPECT_FALSE(saved.empty()) << "the edit was not auto-saved under the new interval\n" << output();
    stop();
}
