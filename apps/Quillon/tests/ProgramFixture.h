// The fixture of the program tests: the quillon program started offscreen against the stand-in in
// this process, with its settings, state and temporary files in the test's folder, driven through
// the test hook's actions and read through the files the hook writes; and the stored protocols the
// tests open.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "StandIn/StandIn.h"
#include "kestrelCore/NamedObjects.h"
#include "StandIn/TlsMaterial.h"

namespace programtest {

using Clock = std::chrono::steady_clock;

inline std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The numbered session folders ("sessions/session.N") anywhere below the folder: where a running
// designer auto-saves its protocols.
inline std::vector<std::filesystem::path> sessionFolders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_directory() && entry.path().parent_path().filename() == "sessions" &&
            entry.path().filename().string().rfind("session.", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The ".stats" files of the session folder's autosave folder, by name.
inline std::vector<std::filesystem::path> autoSavedStats(const std::filesystem::path& session) {
    std::vector<std::filesystem::path> found;
    const std::filesystem::path autosave = session / "autosave";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(autosave, error)) {
        if (entry.path().extension() == ".stats") {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Waits until the only session folder other than those given holds one complete auto-saved state
// (its ".xml", holding the text given, beside a ".stats" that has all its lines); that ".stats"
// file, or an empty path when none came within the time given. Auto-saves come every few seconds
// under the hook's short minute: the text tells the state after an edit from those before it.
inline std::filesystem::path waitForAutoSave(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& others, std::chrono::seconds limit,
                                             const std::string& holding = std::string()) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        for (const std::filesystem::path& session : sessionFolders(folder)) {
            if (std::find(others.begin(), others.end(), session) != others.end()) {
                continue;
            }
            const std::vector<std::filesystem::path> stats = autoSavedStats(session);
            const std::filesystem::path xml = stats.size() == 1 ? std::filesystem::path(stats[0]).replace_extension(".xml")
                                                                : std::filesystem::path();
            if (stats.size() == 1 && contentOf(stats[0]).find("Flag: ") != std::string::npos &&
                std::filesystem::exists(xml) && contentOf(xml).find(holding) != std::string::npos) {
                return stats[0];
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// The administrator's validation as the server configures it: its engine and rules protocols, the
// validation of every save, and the job that every launch (the validation's and the user's runs)
// is made from. Called before the program starts.
inline void scriptValidation(standin::StandIn& server, const standin::Job& launch) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    s.methods += ";GetJobResults2";
    s.settings.push_back({"ProtocolValidationEngine", "Protocols/Admin/Engine"});
    s.settings.push_back({"ProtocolValidationRules", "Protocols/Admin/Rules"});
    s.database.dataObjects["xmldb/Objects/AppValidations"] =
        "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
        "<vlt:propval name=\"Save\">Yes</vlt:propval></vlt:proplist></vlt:data>";
    s.database.components["Protocols/Admin/Engine"].guid = "{E}";
    s.database.components["Protocols/Admin/Engine"].protocol = true;
    s.database.components["Protocols/Admin/Rules"].guid = "{R}";
    s.launch = launch;
}

// The server's help: its start page at /help/index.html, which takes a user-guide topic as the
// "content" after its own query. Called before the program starts.
inline void serveHelpPages(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    server.scenario().webPages["/help/index.html"] = {200, "text/html", "<html><body>help</body></html>", {}};
    server.scenario().database.dataObjects["HelpConfiguration"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
        "<vlt:proplist><vlt:propval name=\"HelpServerEnabled\">true</vlt:propval>"
        "<vlt:propval name=\"BaseLocation\">" + server.url("/help/index.html?from=designer") +
        "</vlt:propval><vlt:propval name=\"UserGuideWithHighlights\">%path%</vlt:propval>"
        "</vlt:proplist></vlt:data>";
}

// A stored protocol document with the members given; a document the database registered carries
// the GUID it was given.
inline std::string protocolXml(const std::string& name, const std::string& members, const std::string& guid = "") {
    const std::string component =
        guid.empty() ? "<vlt:component name=\"" + name + "\" version=\"2\"/>"
                     : "<vlt:component name=\"" + name + "\" version=\"2\"><vlt:arg name=\"ComponentGUID\" "
                       "type=\"StringType\" required=\"false\" visibility=\"nevershow\" multi=\"false\"><vlt:value>" +
                           guid + "</vlt:value></vlt:arg></vlt:component>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\" format=\"8.0.0\">"
           "<vlt:dbitem>" + component +
           "<vlt:proplist><vlt:propval name=\"ComponentIcon\">ProtocolNode</vlt:propval></vlt:proplist>"
           "<vlt:protocol>" + members + "<vlt:version iVal=\"1\"/></vlt:protocol></vlt:dbitem></vlt:data>";
}

// One user, "u" with the password "p" and a permission and group whose texts XML must escape.
// The hook's answer to "pane 35499" read as a user reads the Jobs pane: each job's row, whose
// cells come joined by "|" (the icon's, the name, the client type, the status, ...), as
// "<name>: <status>", and each result row as it comes without its "|". The answer's other lines
// stay as they are.
inline std::string jobRows(const std::string& answer) {
    const auto readRow = [](std::string line) {
        if (line.rfind("  ", 0) == 0) {
            std::erase(line, '|');
            return line;
        }
        std::vector<std::string> cells;
        for (std::size_t start = 0;;) {
            const std::size_t bar = line.find('|', start);
            cells.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) {
                break;
            }
            start = bar + 1;
        }
        return cells.size() > 3 ? cells[1] + ": " + cells[3] : line;
    };
    std::string read;
    std::size_t from = 0;
    while (from < answer.size()) {
        std::size_t end = answer.find('\n', from);
        end = end == std::string::npos ? answer.size() : end;
        std::string line = answer.substr(from, end - from);
        const std::size_t rows = line.rfind("pane 35499: ", 0) == 0 ? line.find(": ", 12) : std::string::npos;
        if (rows != std::string::npos) {
            std::string shown = line.substr(0, rows + 2);
            const std::string body = line.substr(rows + 2);
            for (std::size_t at = 0, n = 0; at <= body.size(); ++n) {
                std::size_t to = body.find(" / ", at);
                to = to == std::string::npos ? body.size() : to;
                shown += (n > 0 ? " / " : "") + readRow(body.substr(at, to - at));
                at = to + 3;
            }
            line = shown;
        }
        read += line + (end < answer.size() ? "\n" : "");
        from = end + 1;
    }
    return read;
}

inline standin::Scenario scenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1",
                       {{"key", "S-1"}, {"username", "u"}, {"domain", "corp"}, {"anonymous", "false"},
                        {"SPNEGO", "false"}, {"SPNEGODelegation", "false"}}});
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer", "<&"}}, {"group", {"staff"}}};
    s.settings = {{"ROOT", "{self}"}, {"SSLROOT", "{self}"}, {"SERVERVERSION", "9.0"}, {"IMPERSONATE", "true"},
                  {"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}};
    s.methods = "1;ListMethods;GetEndpoint";
    // The server's definition of a protocol, which every new protocol starts from, and one stored
    // protocol with a component.
    standin::Component& definition = s.database.components["System/Protocol"];
    definition.guid = "{7B3502D7-FA57-4EB5-838B-FE6AB0BF0E69}";
    definition.protocol = true;
    definition.versions[1] = protocolXml("Protocol", "");
    standin::Component& demo = s.database.components["Protocols/Demo"];
    demo.guid = "{D0000000-0000-0000-0000-000000000001}";
    demo.protocol = true;
    demo.versions[1] = protocolXml(
        "Demo",
        "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"Filter\" version=\"2\">"
        "<vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" visibility=\"nevershow\" "
        "multi=\"false\"><vlt:value>0</vlt:value></vlt:arg></vlt:component>"
        "<vlt:proplist><vlt:propval name=\"ComponentPoint\">100 -100</vlt:propval></vlt:proplist></vlt:data>");
    return s;
}

class QuillonProgram : public testing::Test {
protected:
    QuillonProgram() {
        folder = std::filesystem::temp_directory_path() /
                 ("quillon-program-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        for (const char* sub : {"config", "state", "tmp", "runtime", "hook"}) {
            std::filesystem::create_directories(folder / sub);
        }
        std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
        // Fontconfig, the browser engine and the engine's certificate database (which the program
        // opens for the engine when it lends it the trusted authorities) keep their caches until
        // the process ends, on purpose; the leak check of the sanitizer build is told so, and of
        // GLib's threads' data it does not always see (the designer saves log-ons through the
        // secret store).
        std::ofstream(folder / "lsan.supp") << "leak:libfontconfig.so\nleak:libQt6WebEngineCore.so\nleak:libnss3.so\n"
                                            << contentOf(QUILLON_GLIB_LSAN_SUPPRESSIONS);
        server = std::make_unique<standin::StandIn>(scenario());
        server->useTls(material.trusted());
        material.writeCaFile((folder / "ca.pem").string());
    }
    ~QuillonProgram() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        server.reset();
        std::filesystem::remove_all(folder);
    }

    // Every dialog the test met binds each key once where it works: a key bound twice runs nothing.
    void TearDown() override {
        EXPECT_EQ(contentOf(folder / "hook" / "keyclashes.txt"), "") << "keys bound twice in a dialog";
    }

    std::string serverText() const { return "127.0.0.1:" + std::to_string(server->port()); }

    // Starts the program with the arguments, offscreen, its settings, state, temporary files and
    // output in the test's folder, trusting the stand-in's CA. Everything the child needs is made
    // before the fork: the stand-in's threads may hold the allocator's lock.
    void start(const std::vector<std::string>& arguments) {
        std::vector<std::string> texts = {"quillon"};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        // A screen of 1024 by 768, the smallest the designer is made for (Qt's offscreen one is
        // smaller), unless the test names its own.
        const std::filesystem::path screen = folder / "screen-1024.json";
        std::ofstream(screen) << R"({"screens":[{"name":"main","x":0,"y":0,"width":1024,"height":768,)"
                                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
        std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=offscreen:configfile=" + screen.string(),
            "XDG_CONFIG_HOME=" + (folder / "config").string(),
            "XDG_STATE_HOME=" + (folder / "state").string(),
            "XDG_DATA_HOME=" + (folder / "data").string(),
            "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
            "TMPDIR=" + (folder / "tmp").string(),
            "SSL_CERT_FILE=" + (folder / "ca.pem").string(),
            "QUILLON_TEST_HOOK_FOLDER=" + (folder / "hook").string(),
            "TZ=UTC",
            "LSAN_OPTIONS=suppressions=" + (folder / "lsan.supp").string(),
        };
        // A variable the test names replaces the fixture's own.
        for (const std::string& extra : extraEnvironment) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            environment.push_back(extra);
        }
        // The browser engine deletes some of its own objects through a base of another size (once
        // its pages go, as after a run): the sanitizer's check of that belongs to the engine.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr && *asan != 0 ? std::string(asan) + ":" : "") +
                              "new_delete_type_mismatch=0");
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            if (name != "DISPLAY=" && std::none_of(environment.begin(), environment.end(),
                                                   [&](const std::string& e) { return e.rfind(name, 0) == 0; })) {
                environment.push_back(text);
            }
        }
        std::vector<char*> argv;
        for (std::string& t : texts) {
            argv.push_back(t.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const std::string output = (folder / "output.txt").string();
        // A second start in one test must not take the first run's word that its window is shown.
        std::filesystem::remove(folder / "hook" / "ready");

        child = ::fork();
        if (child == 0) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execve(QUILLON_PROGRAM, argv.data(), envp.data());
            ::_exit(127);
        }
    }

    // The exit code once the program has ended (128 + signal for a signal), or -1 when it is still
    // running after the time given.
    int waitForExit(std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        while (true) {
            int status = 0;
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done == child) {
                child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() >= until) {
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Waits until the program reports its main window shown, or has ended (false).
    bool waitForMainWindow() {
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < until) {
            if (std::filesystem::exists(folder / "hook" / "ready")) {
                return true;
            }
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // An operation, or a request whose path ends with the text when it begins with "/".
    bool serverSaw(const std::string& operation) const {
        const std::vector<standin::HttpRequest> requests = server->requests();
        return std::any_of(requests.begin(), requests.end(), [&](const standin::HttpRequest& r) {
            return operation[0] == '/' ? r.path.size() >= operation.size() &&
                                             r.path.compare(r.path.size() - operation.size(), operation.size(),
                                                            operation) == 0
                                       : r.operation == operation;
        });
    }

    // Waits up to 30 s until the condition holds; false when it never did.
    static bool waitUntil(const std::function<bool()>& condition) {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (Clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool waitUntilServerSaw(const std::string& operation) const {
        return waitUntil([&] { return serverSaw(operation); });
    }

    std::string output() const { return contentOf(folder / "output.txt"); }

    // The log-on test of the program itself, whose successful log-on saves the user's log-on for
    // the server, as a user's first log-on would: the later starts log on without a dialog.
    std::string logOnTest(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"-authenztest"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        start(all);
        EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 0) << output();
        return output();
    }
    void saveLogOn() {
        const std::string console = logOnTest({"-server", serverText(), "-user", "u", "-password", "p", "-output",
                                               (folder / "first.xml").string()});
        ASSERT_NE(console.find("user: u\n"), std::string::npos) << console;
        ASSERT_EQ(console.find("Failed"), std::string::npos) << console;
    }
    // The test setting that switches the start-up's profile on, added to the settings the log-on
    // test wrote, with the settings' version, so that the start does not take them for an older
    // version's and reset them.
    void switchProfilingOn() {
        std::ofstream(folder / "config" / "Veltrane" / "settings.txt", std::ios::app)
            << "key\tSoftware\\Veltrane\\Quillon_20_1_0\\QNTestSettings\nint32\tProfileQNClient\t1\n"
            << "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Version\ntext\tUserVersion\t20.1.0\n";
    }
    std::string profileLog() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().filename() == "QNProfile_client.log") {
                return contentOf(entry.path());
            }
        }
        return "(no profile log)";
    }
    // The user's preference that shows the Welcome page at start, switched off.
    void hideStartUpPage() {
        std::ofstream(folder / "config" / "Veltrane" / "settings.txt", std::ios::app)
            << "key\tSoftware\\Veltrane\\Quillon_20_1_0\nint32\tShowStartUpPage\t0\n"
            << "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Version\ntext\tUserVersion\t20.1.0\n";
    }
    // The launch options of each launch the stand-in was sent, in order.
    std::vector<std::string> launchOptions() const {
        std::vector<std::string> options;
        for (const standin::HttpRequest& request : server->requests()) {
            if (request.operation == "LaunchJobFromXML" && request.payloads.size() == 2) {
                options.push_back(request.payloads[1]);
            }
        }
        return options;
    }
    // Waits up to 30 s until the stand-in was asked for the job's status that many times.
    bool waitForPolls(const std::string& job, std::size_t count) const {
        return waitUntil([&] {
            std::lock_guard<std::mutex> guard(server->stateLock());
            const auto found = server->scenario().jobs.find(job);
            return found != server->scenario().jobs.end() && found->second.polls >= count;
        });
    }
    // The operations the stand-in was asked for, in order, for a failure's message.
    std::string operations() const {
        std::string all;
        for (const standin::HttpRequest& request : server->requests()) {
            all += request.operation + " ";
        }
        return all;
    }
    // Whether the help's start page (serveHelpPages) was asked for the user-guide topic ("user/...").
    bool helpTopicAsked(const std::string& topic) const {
        return waitUntil([&] {
            for (const standin::HttpRequest& request : server->requests()) {
                if (request.path == "/help/index.html" && request.queryValue("content") == topic) {
                    return true;
                }
            }
            return false;
        });
    }
    // Every address the stand-in was asked for, one a line, for a failure's message.
    std::string addressesAsked() const {
        std::string all;
        for (const standin::HttpRequest& request : server->requests()) {
            all += request.path + "?" + request.query + "\n";
        }
        return all;
    }
    // A file the test hook wrote.
    std::string hookFile(const char* name) const { return contentOf(folder / "hook" / name); }
    // What the program's message boxes and dialogs said (the test hook answers them).
    std::string messages() const { return hookFile("messages.txt"); }
    std::string settingsText() const { return contentOf(folder / "config" / "Veltrane" / "settings.txt"); }

    // Has the running program do the actions (one a line) and answers what each gave, one a line.
    std::string act(const std::vector<std::string>& actions) {
        const std::filesystem::path hook = folder / "hook";
        std::filesystem::remove(hook / "done");
        std::filesystem::remove(hook / "actions.log");
        {
            std::ofstream out(hook / "actions.new");
            for (const std::string& action : actions) {
                out << action << "\n";
            }
        }
        std::filesystem::rename(hook / "actions.new", hook / "actions.txt");
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(hook / "done") && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(std::filesystem::exists(hook / "done"))
            << "the actions did not end within a minute; done so far:\n" << contentOf(hook / "actions.log")
            << "asked:\n" << messages() << "output:\n" << output();
        return contentOf(hook / "actions.log");
    }
    // An option of the user's settings, added to the options the log-on test wrote (a key written
    // again would stand for the whole key).
    void setOption(const std::string& name, int value) {
        const std::filesystem::path path = folder / "config" / "Veltrane" / "settings.txt";
        std::string text = contentOf(path);
        const std::string key = "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\n";
        const std::string line = "int32\t" + name + "\t" + std::to_string(value) + "\n";
        const std::size_t at = text.find(key);
        if (at == std::string::npos) {
            text += key + line;
        } else {
            text.insert(at + key.size(), line);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // The recovery root of this user's designer, made as the program makes it (owner only).
    std::filesystem::path recoveryRoot() const {
        const std::filesystem::path tmp = folder / "tmp";
        const std::filesystem::path root = tmp / ("Veltrane-" + std::to_string(::geteuid())) / "veltrane" / "Quillon" /
                                           "20.1.0.2208" / "recovery";
        std::filesystem::create_directories(root / "sessions");
        for (std::filesystem::path part = root / "sessions"; part != tmp; part = part.parent_path()) {
            std::filesystem::permissions(part, std::filesystem::perms::owner_all);
        }
        return root;
    }
    // Closes the main window as the user would (the program's answer to a termination request) and
    // waits for a clean exit.
    void stop() {
        ASSERT_EQ(::kill(child, SIGTERM), 0);
        EXPECT_EQ(waitForExit(std::chrono::seconds(30)), 0) << output() << messages();
    }
    // The picture of the main window the hook wrote last, kept where the test runs for a person to
    // look at.
    void keepPicture(const std::string& name) const {
        std::filesystem::copy_file(folder / "hook" / "mainwindow.png", name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The picture the hook took of a dialog before answering it ("dialog-<class>.png"): it must be
    // there, and it is copied where the test run asks for pictures, for a person to look at.
    void keepDialogPicture(const std::string& dialogClass) const {
        const std::filesystem::path picture = folder / "hook" / ("dialog-" + dialogClass + ".png");
        EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
        if (const char* pictures = std::getenv("QUILLON_TEST_PICTURE_FOLDER"); pictures != nullptr && std::filesystem::exists(picture)) {
            std::filesystem::copy_file(picture, std::filesystem::path(pictures) / picture.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // Further variables of the program's environment (a variable named here replaces the test's).
    std::vector<std::string> extraEnvironment;
    std::filesystem::path folder;
    standin::TlsMaterial material;
    std::unique_ptr<standin::StandIn> server;
    pid_t child = -1;
};

// The test data the program opens.
inline constexpr const char* kBaseFile = QUILLON_COMPARE_TEST_DATA "/Base.xml";
inline constexpr const char* kChangedFile = QUILLON_COMPARE_TEST_DATA "/Changed.xml";
inline constexpr const char* kDemoFile = QUILLON_DOCUMENT_TEST_DATA "/Demo.qnxml";

inline constexpr const char* kSharedGuid = "{D0000000-0000-0000-0000-000000000002}";
inline constexpr const char* kSorterGuid = "{D0000000-0000-0000-0000-000000000004}";

// A member of a stored protocol: its class, name, local id and place, with further arguments and
// what follows the component (a subprotocol's own members).
inline std::string member(const std::string& object, const std::string& name, int id, const std::string& point,
                   const std::string& arguments = "", const std::string& inside = "") {
    return "<vlt:data object=\"" + object + "\"><vlt:component name=\"" + name + "\" version=\"2\">" + arguments +
           "<vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" visibility=\"nevershow\" "
           "multi=\"false\"><vlt:value>" + std::to_string(id) + "</vlt:value></vlt:arg></vlt:component>"
           "<vlt:proplist><vlt:propval name=\"ComponentPoint\">" + point + "</vlt:propval></vlt:proplist>" + inside +
           "</vlt:data>";
}

// The database the user works on: "Protocols/Nested" holds Read piped into Filter, Filter into a
// subprotocol copy "Sub", and a shortcut "Shared" to the database protocol "Protocols/Shared";
// "Components/Sorter" is a component the explorer offers. Beside them the server's definition of a
// subprotocol, which every new subprotocol starts from, and the components a collapse inserts.
inline void addNestedProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Database& database = server.scenario().database;
    standin::Component& definition = database.components["System/SubProtocol"];
    definition.guid = "{17001C74-63CE-4B4B-B37C-F0EAA19CE4AA}";
    definition.protocol = true;
    definition.versions[1] = protocolXml("SubProtocol", "");
    // The components a collapse puts on the border of the collapsed set: one joins pass outputs,
    // one fail outputs, one ("Branch") feeds several start nodes.
    const std::pair<const char*, const char*> boundary[] = {
        {"System/PassJoin", "{AD647A8B-23EB-4501-9F24-A8B3344FF161}"},
        {"System/FailJoin", "{162DB095-6ED7-4a4f-9407-8A684AEF2DB4}"},
        {"System/Branch", "{6E468A38-A6F7-4371-B65B-501A3ED4C0D9}"}};
    for (const auto& [path, guid] : boundary) {
        standin::Component& component = database.components[path];
        component.guid = guid;
        const std::string name = std::string(path).substr(std::string("System/").size());
        component.versions[1] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
                                "<vlt:component name=\"" + name + "\" version=\"2\"><vlt:arg name=\"ComponentGUID\" "
                                "type=\"StringType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
                                "<vlt:value>" + guid + "</vlt:value></vlt:arg></vlt:component></vlt:data>";
    }
    standin::Component& shared = database.components["Protocols/Shared"];
    shared.guid = kSharedGuid;
    shared.protocol = true;
    shared.versions[1] = protocolXml("Shared", member("Veltrane.Filter", "Kept", 0, "100 -100"), kSharedGuid);
    standin::Component& nested = database.components["Protocols/Nested"];
    nested.guid = "{D0000000-0000-0000-0000-000000000003}";
    nested.protocol = true;
    const std::string shortcut =
        std::string("<vlt:arg name=\"ComponentGUID\" type=\"StringType\" required=\"false\" visibility=\"nevershow\" "
                    "multi=\"false\"><vlt:value>") + kSharedGuid + "</vlt:value></vlt:arg>"
        "<vlt:arg name=\"ByReference\" type=\"BoolType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
        "<vlt:value>1</vlt:value></vlt:arg>";
    nested.versions[1] = protocolXml(
        "Nested", member("Veltrane.Reader", "Read", 0, "100 -100") + member("Veltrane.Filter", "Filter", 1, "400 -100") +
                      member("Veltrane.Protocol.1", "Sub", 2, "700 -100", "",
                             "<vlt:protocol>" + member("Veltrane.Filter", "Inner", 0, "100 -100") + "</vlt:protocol>") +
                      member("Veltrane.Protocol.1", "Shared", 3, "100 -400", shortcut, "<vlt:protocol/>") +
                      "<vlt:connectid from=\"0\" to=\"1\" type=\"true\"/><vlt:connectid from=\"1\" to=\"2\" type=\"true\"/>");
    standin::Component& sorter = database.components["Components/Sorter"];
    sorter.guid = kSorterGuid;
    sorter.versions[1] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
                         "<vlt:component name=\"Sorter\" version=\"2\"/></vlt:data>";
}

}  // namespace programtest
