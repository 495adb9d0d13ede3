// The loop a user of the designer lives in, in the running program against the stand-in, reached
// through the main menu, keys and the mouse only: a local protocol opened with File > Open..., a
// component of the database dropped on a pipe, a pipe drawn with the mouse, a value typed into the
// Parameters pane, the protocol validated and run, saved into the database with File > Save As...,
// and, after the program was killed during an edit, recovered and saved back to that place.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::Clock;
using programtest::contentOf;
using programtest::waitForAutoSave;
using programtest::scriptValidation;
using programtest::protocolXml;
using programtest::jobRows;
using programtest::kSorterGuid;
using programtest::member;
using programtest::addNestedProtocol;

namespace {

namespace fs = std::filesystem;

// The local protocol the user opens: Read piped into Filter, whose Count is 5, and a Writer that
// nothing feeds yet.
fs::path writeLoopProtocol(const fs::path& folder) {
    const fs::path file = folder / "Loop.qnxml";
    std::ofstream(file, std::ios::binary)
        << protocolXml("Loop",
                       member("Veltrane.Reader", "Read", 0, "100 -100") +
                           member("Veltrane.Filter", "Filter", 1, "400 -100",
                                  "<vlt:arg name=\"Count\" type=\"LongType\" multi=\"false\"><vlt:value>5</vlt:value></vlt:arg>") +
                           member("Veltrane.Writer", "Write", 2, "400 -400") +
                           "<vlt:connectid from=\"0\" to=\"1\" type=\"true\"/>");
    return file;
}

// The database's components of the classes the local protocol uses, so the server has each class
// the protocol's nodes are of.
void addReaderAndWriter(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    const std::pair<const char*, const char*> offered[] = {
        {"Reader", "{D0000000-0000-0000-0000-0000000C0001}"}, {"Writer", "{D0000000-0000-0000-0000-0000000C0002}"}};
    for (const auto& [name, guid] : offered) {
        standin::Component& component = server.scenario().database.components[std::string("Components/") + name];
        component.guid = guid;
        component.versions[1] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                            "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.") +
                                name + "\"><vlt:component name=\"" + name + "\" version=\"2\"/></vlt:data>";
    }
}

// The newest stored version of the database component at the path; empty when there is none.
std::string storedVersion(standin::StandIn& server, const std::string& path) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    const standin::Database& database = server.scenario().database;
    const auto stored = database.components.find(path);
    if (stored == database.components.end() || stored->second.versions.empty()) {
        return {};
    }
    return stored->second.versions.rbegin()->second;
}

// The paths of the database's components that none of the names given start.
std::vector<std::string> componentsBeside(standin::StandIn& server, const std::vector<std::string>& known) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    std::vector<std::string> found;
    for (const auto& [path, component] : server.scenario().database.components) {
        if (std::find(known.begin(), known.end(), path) == known.end()) {
            found.push_back(path);
        }
    }
    return found;
}

// The server's validation, which allows the protocol with a warning on Read, and its runs, which
// end with a value and a result file: one job template serves both, as the stand-in launches every
// job from it.
void scriptValidationAndRuns(standin::StandIn& server) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().methods += ";GetJobStatistics2";
    }
    standin::Job job;
    job.id = "template";
    job.statuses = {0, 2, 6};
    job.statusStatistics = true;
    job.infoFromResults = true;
    job.results = {{"Result", {"ActionAllowed"}},
                   {"Messages", {"Read reads slowly"}},
                   {"Severities", {"Warning"}},
                   {"Locations", {"0"}},
                   {"ResultFiles", {"http://results.invalid/jobs/JOB-2/rows.csv"}}};
    scriptValidation(server, job);
}

TEST_F(QuillonProgram, TheUsersCoreLoopFromOpeningAFileToRecoveringItsSavedProtocol) {
    addNestedProtocol(*server);
    addReaderAndWriter(*server);
    scriptValidationAndRuns(*server);
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().database.folders.insert("u");  // the user's own folder, where Save As proposes
    }
    const std::vector<std::string> stored = componentsBeside(*server, {});
    const fs::path file = writeLoopProtocol(folder);
    saveLogOn();
    hideStartUpPage();
    setOption("AutoSaveMinutes", 1);
    // The file chooser answered with the local protocol, the save dialog and the recovery question
    // taken as they come; the auto-save minute lasts two seconds.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CAutoRecoverDlg;CSaveComponentDLG;QFileDialog=" + file.string(),
                        "QUILLON_TEST_HOOK_MINUTE=2"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    ASSERT_EQ(act({"choose File>Open Protocol...", "pipes"}),
              "choose File>Open Protocol...: chosen\npipes: Read>Filter\n")
        << messages();
    EXPECT_EQ(hookFile("nodes.txt"), "New Protocol1:\nLoop: Read Filter Write\n");

    EXPECT_EQ(act({"focus view", std::string("treedrop Components/Sorter|") + kSorterGuid + "|Read|Filter", "pipes"}),
              "focus view: focused\ntreedrop Components/Sorter|" + std::string(kSorterGuid) +
                  "|Read|Filter: dropped\npipes: Read>Sorter Sorter>Filter\n")
        << messages();

    EXPECT_EQ(act({"drawpipe Filter|Write", "pipes", "step"}),
              "drawpipe Filter|Write: drawn\npipes: Read>Sorter Sorter>Filter Filter>Write\nstep: New Link\n");
    keepPicture("mainwindow-drawn-pipe.png");

    EXPECT_EQ(act({"click Filter", "param Count=7", "row Count"}),
              "click Filter: clicked\nparam Count=7: typed\nrow Count: 7\n")
        << messages();
    EXPECT_EQ(hookFile("documents.txt"), "New Protocol1\nLoop*\n");

    EXPECT_EQ(act({"choose Protocol>Validate Protocol", "pane 35504"}), "choose Protocol>Validate Protocol: chosen\npane 35504: shown: Action: Validate / Name: Loop / "
              "Warning | Read* | Read reads slowly / Result: Validation passed\n")
        << messages();
    keepPicture("mainwindow-validation-results.png");

    EXPECT_EQ(act({"focus view", "key F5"}), "focus view: focused\nkey F5: pressed\n");
    // The start-up's new protocol, still open and not run, keeps its row before the run's; the job
    // is named by its protocol, without the edited window's star.
    const std::string finished = "pane 35499: shown: New Protocol1: Not Started / Loop: Finished /   value: Result : ActionAllowed /   "
                                 "value: Messages : Read reads slowly /   value: Severities : Warning /   "
                                 "value: Locations : 0 /   link: rows.csv\n";
    std::string listed;
    for (const auto until = Clock::now() + std::chrono::seconds(30); listed != finished && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        listed = jobRows(act({"pane 35499"}));
    }
    EXPECT_EQ(listed, finished) << operations() << messages();
    keepPicture("mainwindow-run-results.png");

    EXPECT_EQ(act({"choose File>Save Protocol As..."}), "choose File>Save Protocol As...: chosen\n") << messages();
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << messages();
    const std::vector<std::string> saved = componentsBeside(*server, stored);
    ASSERT_EQ(saved.size(), 1u) << "one new protocol in the database\n" << messages() << operations();
    const std::string savedPath = saved.front();
    const std::string first = storedVersion(*server, savedPath);
    EXPECT_NE(first.find("<vlt:value>7</vlt:value>"), std::string::npos) << first;
    EXPECT_NE(first.find("name=\"Sorter\""), std::string::npos) << first;
    EXPECT_EQ(contentOf(file).find("<vlt:value>7</vlt:value>"), std::string::npos) << "the local file is as it was";

    // An edit the program is killed in, after its auto-save.
    EXPECT_EQ(act({"click Filter", "param Count=8", "row Count"}),
              "click Filter: clicked\nparam Count=8: typed\nrow Count: 8\n")
        << messages();
    const fs::path autoSaved = waitForAutoSave(folder, {}, std::chrono::seconds(30), "<vlt:value>8</vlt:value>");
    ASSERT_FALSE(autoSaved.empty()) << "no auto-save came\n" << output();
    // The program names the item as the server does, folders joined by "\\"; the stand-in keys it with "/".
    std::string serverPath = savedPath;
    std::replace(serverPath.begin(), serverPath.end(), '/', '\\');
    EXPECT_NE(contentOf(autoSaved).find("XMLDBPath: " + serverPath + "\n"), std::string::npos) << contentOf(autoSaved);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(waitForExit(std::chrono::seconds(30)), 128 + SIGKILL);

    fs::remove(folder / "hook" / "ready");
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Filter", "row Count", "pipes"}),
              "click Filter: clicked\nrow Count: 8\npipes: Read>Sorter Sorter>Filter Filter>Write\n")
        << messages();
    EXPECT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n") << messages();
    waitUntil([&] { return storedVersion(*server, savedPath).find("<vlt:value>8</vlt:value>") != std::string::npos; });
    EXPECT_NE(storedVersion(*server, savedPath).find("<vlt:value>8</vlt:value>"), std::string::npos)
        << "saved back to the protocol's own place";
    EXPECT_EQ(componentsBeside(*server, stored), saved) << "and nowhere else";
    stop();
}

}  // namespace
