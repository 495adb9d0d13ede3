// The cadence program end to end against the stand-in: command lines, a run with its documents and
// output, a protocol from the stand-in's component database, failed jobs, leaving after the
// launch, a processor fault, and the log-on roads (session, saved log-on, prompt on a terminal, the
// password kept out of the process's command line).
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CadenceText.h"
#include "Login.h"
#include "StandIn/StandIn.h"
#include "StandIn/TlsMaterial.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/SavedLogOn.h"
#include "zqcore/BlowFish.h"
#include "zqcore/Registry.h"
#include "TestFiles.h"

namespace {

using cadence::utf8;

using cadence_test::contentOf;
using cadence_test::usage;

struct Finished {
    int code = -1;
    std::string output;
};

// The scenario of a run: user ann with password pw (session S1), the service endpoints on the
// stand-in itself, and a launch that echoes the protocol's parameters after two polls.
std::string scenarioJson(const std::string& launch, const std::string& extra = "") {
    return R"({"users": [{"name": "ann", "password": "pw", "session": "S1", "properties": {"UserName": "ann", "SessionID": "S1"}},
                         {"name": "bob", "password": "pässwort", "session": "S2", "properties": {"UserName": "bob"}},
                         {"name": "cy", "password": "ac", "session": "S3", "properties": {"UserName": "cy"}},
                         {"name": "anon", "password": "x", "session": "S4", "properties": {"SessionID": "S4", "other": "1"}},
                         {"name": "_anonymous", "password": "_pyxolmerbsquidwa", "session": "S5"},
                         {"name": "guest", "password": "site secret", "session": "S6"}],
              "settings": {"RUNNERENDPOINT": "{self}/vlt/runner", "XMLDBENDPOINT": "{self}/vlt/xmldb",
                           "FILEENDPOINT": "{self}/vlt/file", "IMPERSONATE": "true"},
              "methods": "1;Login;GetValidSessionID2;GetConfigurationSettings;GetEndpoint;ListMethods;GetJobResults2;GetJobStatus;GetJobErrors;GetJobStatistics;LaunchJobFromXML;ReleaseJob;SetJobStatus;PutJobData;GetComponentVersion",
              "launch": )" +
           launch + R"(,
              "replies": {"GetJobStatistics": "<vlt:GetJobStatisticsResponse><return><time>400</time><statusState>6</statusState></return></vlt:GetJobStatisticsResponse>",
                          "GetComponentVersion": "<vlt:GetComponentVersionResponse><return><componentVersion>-1</componentVersion><fullName></fullName></return></vlt:GetComponentVersionResponse>",
                          "SetJobStatus": "<vlt:EmptyResponse></vlt:EmptyResponse>",
                          "PutJobData": "<vlt:EmptyResponse></vlt:EmptyResponse>"})" +
           extra + "}";
}

class CadenceProgram : public testing::Test {
protected:
    CadenceProgram() {
        folder = baseFolder() /
                 ("cadence-program-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "state");
        std::filesystem::create_directories(folder / "tmp");
        std::filesystem::copy_file(CADENCE_TEST_DATA "/Demo.xml", folder / "Demo.xml");
        // The program and this process share the settings store of the test.
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        ::setenv("TZ", "UTC", 1);
    }
    ~CadenceProgram() override {
        server.reset();
        std::filesystem::remove_all(folder);
        ::setenv("TMPDIR", baseFolder().c_str(), 1);
    }

    // The temporary folder of the test process, before any test points TMPDIR elsewhere.
    static const std::filesystem::path& baseFolder() {
        static const std::filesystem::path base = std::filesystem::temp_directory_path();
        return base;
    }

    void serve(const std::string& launch = R"({"id": "t", "statuses": [12, 2, 6], "echo": true})") {
        server = std::make_unique<standin::StandIn>(standin::readScenario(scenarioJson(launch)));
    }
    // A server that allows the integrated log-on, which its login-session document answers for ann.
    void serveIntegrated() {
        std::string json = scenarioJson(R"({"id": "t", "statuses": [6], "echo": true})");
        const std::string plain = R"("properties": {"UserName": "ann", "SessionID": "S1"})";
        json.replace(json.find(plain), plain.size(),
                     R"("properties": {"key": "S1", "username": "ann", "SPNEGODelegation": "true"})");
        const std::string flag = R"("IMPERSONATE": "true")";
        json.replace(json.find(flag), flag.size(), R"("IMPERSONATE": "true", "AllowSPNEGO": "true")");
        server = std::make_unique<standin::StandIn>(standin::readScenario(json));
    }
    std::string serverText() const { return "http://127.0.0.1:" + std::to_string(server->port()); }

    std::vector<std::string> argv(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all = {"cadence"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    // Runs the program in the test's folder with standard input from the text and the environment
    // with the "name=value" entries added; waits for it.
    Finished run(const std::vector<std::string>& arguments, const std::string& input = "",
                 const std::vector<std::string>& environment = {}) {
        int out[2];
        int in[2];
        EXPECT_EQ(::pipe(out), 0);
        EXPECT_EQ(::pipe(in), 0);
        Command c = command(arguments, environment);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(in[1]);
            ::close(out[0]);
            exec(c);
        }
        ::close(in[0]);
        ::close(out[1]);
        (void)!::write(in[1], input.data(), input.size());
        ::close(in[1]);
        Finished result;
        result.output = drain(out[0]);
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    // The arguments of a child, made before the fork: the child of a process with threads (the
    // stand-in's) may not allocate, since another thread may hold the allocator's lock.
    struct Command {
        std::string program;
        std::vector<std::string> texts;
        std::vector<char*> pointers;
        std::string folder;
        std::vector<std::string> environment;
        std::vector<char*> environmentPointers;
    };
    Command command(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) const {
        Command c{program, argv(arguments), {}, folder.string(), {}, {}};
        for (std::string& a : c.texts) {
            c.pointers.push_back(a.data());
        }
        c.pointers.push_back(nullptr);
        // The process's environment, an added entry replacing one of its name.
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            const bool replaced = std::any_of(environment.begin(), environment.end(),
                                              [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            if (!replaced) {
                c.environment.push_back(text);
            }
        }
        c.environment.insert(c.environment.end(), environment.begin(), environment.end());
        for (std::string& e : c.environment) {
            c.environmentPointers.push_back(e.data());
        }
        c.environmentPointers.push_back(nullptr);
        return c;
    }

    [[noreturn]] static void exec(Command& c) {
        if (::chdir(c.folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(c.program.c_str(), c.pointers.data(), c.environmentPointers.data());
        ::_exit(127);
    }

    static std::string drain(int fd) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    std::vector<standin::HttpRequest> calls(const std::string& operation) const {
        std::vector<standin::HttpRequest> found;
        for (const standin::HttpRequest& r : server->requests()) {
            if (r.body.find("<vlt:" + operation + ">") != std::string::npos ||
                r.body.find("<vlt:" + operation + " ") != std::string::npos) {
                found.push_back(r);
            }
        }
        return found;
    }

    std::filesystem::path folder;
    // The program that run() starts.
    std::string program = CADENCE_PROGRAM;
    std::unique_ptr<standin::StandIn> server;
};

// name=values; of a property-list document.
std::string propertiesOf(const std::string& xml) {
    kestrel::CXMLReaderFunctions reader;
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    kestrel::Ptr<kestrel::iPropertyCollection> list;
    reader.ReadXMLFromBuffer(bytes, list, false, true);
    std::string out;
    for (std::uint32_t i = 0; list.get() != nullptr && i < list->getSize(); ++i) {
        kestrel::Array<kestrel::WideString> items;
        list->get(i)->getValue().getArray(items);
        out += utf8(list->get(i)->getName()) + "=";
        for (std::uint32_t v = 0; v < items.getSize(); ++v) {
            out += (v > 0 ? "|" : "") + utf8(items[v]);
        }
        out += ";";
    }
    return out;
}

TEST_F(CadenceProgram, CommandLinesThatEndBeforeAnyServer) {
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{}, "Illegal argument: Missing protocol name\n" + usage()},
        {{"-h"}, usage()},
        {{"-p", "=x"}, "Illegal argument: Expecting format 'param=value': =x\n" + usage() +
                           "ERROR: Expecting format 'param=value': =x\n"},
    };
    for (const auto& c : cases) {
        const Finished r = run(c.arguments);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.output, c.output);
    }
    // "--version" anywhere prints the version alone and ends well, whatever else is given.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"},
                                                      std::vector<std::string>{"Demo.xml", "-h", "--version", "-X"}}) {
        const Finished r = run(arguments);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.output, "cadence 20.1.0.2208\n");
    }
}

// The runner installed into a folder of its own runs from there: its programs reach the installed
// libraries alone, the libraries reached by class tag are registered beside the installed kestrel,
// and nothing of the tests is installed.
TEST_F(CadenceProgram, TheInstalledRunnerRunsAJobFromItsOwnFolder) {
    const std::filesystem::path root = folder / "installed";
    const std::filesystem::path log = folder / "install.log";
    const std::string install = std::string("'" CMAKE_PROGRAM "' --install '" BUILD_FOLDER "' --component runner --prefix '") +
                                root.string() + "' > '" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << contentOf(log);

    const std::filesystem::path libraries = root / INSTALL_LIBDIR;
    const std::string runnerLibraries = "kestrelCore|kestrel|zqcore|zqbaseclient|zqParser|Xylem|Farwire2|zqWin32Exceptions|zqSSL";
    std::vector<std::string> programs;
    for (const auto& entry : std::filesystem::directory_iterator(root / "bin")) {
        programs.push_back(entry.path().filename().string());
    }
    std::sort(programs.begin(), programs.end());
    EXPECT_EQ(programs, (std::vector<std::string>{"cadence", "regent"}));
    for (const auto& entry : std::filesystem::directory_iterator(libraries)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "classes" || std::regex_match(name, std::regex("lib(" + runnerLibraries + ")\\.so")))
            << name << " is none of the runner's libraries";
    }
    for (const char* document : {"share/man/man1/cadence.1.gz", "share/man/man1/regent.1.gz", "share/doc/veltrane/copyright"}) {
        EXPECT_TRUE(std::filesystem::exists(root / document)) << document;
    }
    std::string registered;
    for (const auto& entry : std::filesystem::directory_iterator(libraries / "classes")) {
        registered += contentOf(entry.path());
    }
    const std::string canonical = std::filesystem::canonical(libraries).string();
    EXPECT_NE(registered.find(">" + canonical + "/libzqParser.so</vlt:server>"), std::string::npos) << registered;
    EXPECT_NE(registered.find(">" + canonical + "/libzqSSL.so</vlt:server>"), std::string::npos) << registered;

    program = (root / "bin" / "cadence").string();
    // The dynamic loader's own list of what the installed program loads: the suite's libraries from
    // the installed tree, never from the build's.
    const Finished loaded = run({}, "", {"LD_TRACE_LOADED_OBJECTS=1"});
    const std::regex ours("\\t(lib(" + runnerLibraries + ")\\.so) => (\\S+)");
    std::vector<std::string> found;
    for (std::sregex_iterator m(loaded.output.begin(), loaded.output.end(), ours), end; m != end; ++m) {
        found.push_back((*m)[1].str());
        EXPECT_EQ(std::filesystem::canonical((*m)[3].str()), std::filesystem::canonical(libraries / (*m)[1].str()));
    }
    EXPECT_NE(std::find(found.begin(), found.end(), "libkestrel.so"), found.end()) << loaded.output;

    const Finished version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, "cadence 20.1.0.2208\n");
    serve();
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-p", " a = b ", "-P",
                            "AssayIDs=FR456,FR789,FS2003", "-results", "out.xml"});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(contentOf(folder / "out.xml"), contentOf(CADENCE_TEST_DATA "/DemoResults.xml"));
}

TEST_F(CadenceProgram, ARunSendsItsDocumentsReportsWritesTheResultsAndReleases) {
    serve();
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-p", " a = b ", "-P",
                       "AssayIDs=FR456,FR789,FS2003", "-d", "Verbose=True", "-d", "Verbose=False", "-results",
                       "out.xml"});
    EXPECT_EQ(r.code, 0) << r.output;
    const auto logOn = calls("Login");
    ASSERT_EQ(logOn.size(), 1u);
    EXPECT_NE(logOn[0].body.find("{qn4} Cadence"), std::string::npos) << logOn[0].body;
    EXPECT_NE(logOn[0].body.find("20.1.0.2208"), std::string::npos);

    const auto launches = calls("LaunchJobFromXML");
    ASSERT_EQ(launches.size(), 1u);
    ASSERT_EQ(launches[0].payloads.size(), 2u);
    const std::string options = propertiesOf(launches[0].payloads[1]);
    EXPECT_EQ(options, "Application=Cadence;NoUI=true;Verbose=True|False;");

    const std::string port = std::to_string(server->port());
    EXPECT_NE(r.output.find("Sending job to 127.0.0.1:" + port + "\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nComponent      :Demo.xml\nUserName       :ann\nTotal Time Running: <1 second\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(contentOf(folder / "out.xml"), contentOf(CADENCE_TEST_DATA "/DemoResults.xml"));
    EXPECT_EQ(calls("ReleaseJob").size(), 1u);
}

TEST_F(CadenceProgram, AJobWithErrorsPrintsThemAndWritesNoResults) {
    serve(R"({"id": "t", "statuses": [12, 7], "errors": ["first <error>", "second"]})");
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-results", "out.xml",
                       "-polltime", "0"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("ERRORS\n       first <error>\n       second\n\nComponent      :Demo.xml\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Elapsed time:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xml"));
    EXPECT_EQ(calls("ReleaseJob").size(), 1u);
}

TEST_F(CadenceProgram, ClientComponentRequestsWithoutAndWithGui) {
    serve(R"({"id": "t", "statuses": [3, 6]})");
    const Finished refused = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.output.find("ERRORS\n       A non-GUI client is being requested to execute a component.\n"
                                  "Possibly a \"Check For NoUI\" parameter is incorrectly set on\n"
                                  "one of the components in the protocol.\n"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(calls("ReleaseJob").size(), 1u);

    const Finished gui = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-gui", "1"});
    EXPECT_EQ(gui.code, 0) << gui.output;
    EXPECT_NE(gui.output.find("Closing.\n"), std::string::npos) << gui.output;
    const auto sent = calls("PutJobData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("Errors"), std::string::npos);
    ASSERT_EQ(calls("SetJobStatus").size(), 1u);
    const auto launches = calls("LaunchJobFromXML");
    ASSERT_EQ(launches.size(), 2u);
    // The client's temporary folder travels with the launch and is gone after the run.
    const std::string options = propertiesOf(launches[1].payloads[1]);
    const std::size_t at = options.find("ClientTempDirectory=");
    ASSERT_NE(at, std::string::npos) << options;
    const std::string temporary = options.substr(at + 20, options.find(';', at) - at - 20);
    EXPECT_EQ(temporary.rfind((folder / "tmp").string(), 0), 0u) << temporary;
    EXPECT_TRUE(std::regex_search(temporary, std::regex("/veltrane/\\{[0-9A-F-]{36}\\}$"))) << temporary;
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // Without a number the job waits for Enter before it is released.
    const Finished waited = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-gui"}, "\n");
    EXPECT_EQ(waited.code, 0) << waited.output;
    EXPECT_NE(waited.output.find("Press <Enter> to terminate the job and delete all data:"), std::string::npos)
        << waited.output;
    EXPECT_EQ(calls("ReleaseJob").size(), 3u);
}

// A job that asks its client for two temporary files and then for a script component: with -gui
// the files are made and their paths go back, the script is refused in the job's "Errors", each
// request is followed by one status change to running, and the job runs to its end.
TEST_F(CadenceProgram, WithGuiTheClientComponentsOfTheJobAreServed) {
    kestrel::Ptr<kestrel::iPropertyCollection> request(CPropertyCollection::newInstance());
    kestrel::WideString runDirectory;
    runDirectory = (folder / "run").string().c_str();
    request->define(u"ClientRunDirectory", runDirectory.c_str(), 0);
    kestrel::StringArrayValue names;
    names.add(u"First");
    names.add(u"Second");
    request->define(u"ClientTempFiles", names, 0);
    kestrel::Array<unsigned char> bytes;
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, request.get(), false, nullptr);
    standin::Scenario scenario = standin::readScenario(scenarioJson(R"({"id": "t", "statuses": [2, 3, 2, 6]})"));
    scenario.replies.erase("SetJobStatus");
    scenario.replies.erase("PutJobData");
    scenario.launch->transfers["Component"] = std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
    server = std::make_unique<standin::StandIn>(scenario);

    const Finished refused = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.output.find("A non-GUI client is being requested to execute a component.\n"), std::string::npos)
        << refused.output;

    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-gui", "0"});
    EXPECT_EQ(r.code, 0) << r.output;
    std::vector<standin::JobDataPut> puts;
    std::vector<standin::StatusChange> changes;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        puts = server->scenario().jobDataPuts;
        changes = server->scenario().statusChanges;
    }
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].name, "Component");
    const std::string answer = propertiesOf(puts[0].content);
    const std::regex temporary("First=(/[^;]+/veltrane/\\{[0-9A-F-]{36}\\}/ann/" + puts[0].job +
                               "/[^;/]+\\.tmp);.*Second=(/[^;]+\\.tmp);");
    std::smatch paths;
    ASSERT_TRUE(std::regex_search(answer, paths, temporary)) << answer;
    EXPECT_NE(paths[1].str(), paths[2].str());
    EXPECT_EQ(paths[1].str().rfind((folder / "tmp").string(), 0), 0u) << answer;
    EXPECT_FALSE(std::filesystem::exists(paths[1].str())) << "the run's temporary root is gone after it";
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].job, puts[0].job);
    EXPECT_EQ(changes[0].status, 2);
}

TEST_F(CadenceProgram, WithGuiAScriptComponentIsRefusedAndTheJobGoesOn) {
    const std::string component = R"(<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>)"
                                  R"(<vlt:propval name=\"ClientRunDirectory\">)" + (folder / "run").string() +
                                  R"(</vlt:propval><vlt:propval name=\"Script\">MsgBox 1</vlt:propval>)"
                                  R"(</vlt:proplist></vlt:data>)";
    serve(R"({"id": "t", "statuses": [3, 6], "transfers": {"Component": ")" + component + R"("}})");
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-gui", "0"});
    EXPECT_EQ(r.code, 0) << r.output;
    std::lock_guard<std::mutex> guard(server->stateLock());
    const std::vector<standin::JobDataPut>& puts = server->scenario().jobDataPuts;
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].name, "Errors");
    EXPECT_NE(propertiesOf(puts[0].content)
                  .find("ErrorStack=Script Runner error: Client-side script components are not supported on this "
                        "platform\n"),
              std::string::npos)
        << propertiesOf(puts[0].content);
    EXPECT_EQ(server->scenario().statusChanges.size(), 1u);
}

TEST_F(CadenceProgram, LeavingAfterTheLaunchLeavesTheJobToTheServer) {
    serve();
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-exitAfterLaunch",
                       "-results"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "Sending job to 127.0.0.1:" + std::to_string(server->port()) + "\nJob ID: JOB-1\n");
    const auto launches = calls("LaunchJobFromXML");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(propertiesOf(launches[0].payloads[1]), "Application=Cadence;NoUI=false;__ReleaseJob=10;");
    EXPECT_TRUE(calls("GetJobStatus").empty());
    EXPECT_TRUE(calls("ReleaseJob").empty());
}

TEST_F(CadenceProgram, LogOnFailuresAndUnknownComponents) {
    serve();
    const Finished session = run({"Demo.xml", "-server", serverText(), "-sid", "S4"});
    EXPECT_EQ(session.code, 1);
    EXPECT_NE(session.output.find("Session is ID valid, but username was not returned.\n"), std::string::npos)
        << session.output;
    EXPECT_EQ(session.output.rfind("Failed to login as user <unknown> to the server at " + serverText() +
                                       "/veltrane/locator\n",
                                   0),
              0u)
        << session.output;

    const Finished byId = run({"Demo.xml", "-server", serverText(), "-sid", "S1", "-exitAfterLaunch"});
    EXPECT_EQ(byId.code, 0) << byId.output;

    const Finished unknown = run({"X", "-server", serverText(), "-user", "ann", "-password", "pw"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.output.rfind("ERROR: Component \"X\" not found in system\n", 0), 0u) << unknown.output;
    EXPECT_TRUE(calls("LaunchJobFromXML").size() == 1u);

    const Finished anonymous = run({"-anonymous", "Demo.xml", "-server", serverText(), "-user", "ann"});
    EXPECT_EQ(anonymous.code, 1);
    EXPECT_NE(anonymous.output.find("Anonymous option is incompatible with the -user or -password options"),
              std::string::npos)
        << anonymous.output;
}

// Over TLS the server's certificate must chain to a trusted CA: the stand-in's CA through
// SSL_CERT_FILE is trusted, the machine's own store alone does not know it.
TEST_F(CadenceProgram, ARunOverTlsTrustsTheServersCa) {
    serve();
    const standin::TlsMaterial material;
    server->useTls(material.trusted());
    material.writeCaFile((folder / "ca.pem").string());
    const std::string secure = "https://127.0.0.1:" + std::to_string(server->port());
    ::setenv("SSL_CERT_FILE", (folder / "ca.pem").c_str(), 1);
    const Finished trusted = run({"Demo.xml", "-server", secure, "-user", "ann", "-password", "pw"});
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(trusted.code, 0) << trusted.output;
    EXPECT_NE(trusted.output.find("Total Time Running: <1 second\n"), std::string::npos) << trusted.output;
    const Finished untrusted = run({"Demo.xml", "-server", secure, "-user", "ann", "-password", "pw"});
    EXPECT_EQ(untrusted.code, 1) << untrusted.output;
    EXPECT_EQ(untrusted.output.find("Sending job to"), std::string::npos) << untrusted.output;
}

// The integrated log-on, asked for or chosen by Enter at an empty prompt, names its user and says
// so in the report.
TEST_F(CadenceProgram, AnIntegratedLogOnReportsItsUserInfo) {
    serveIntegrated();
    const std::string report = "UserName       :ann\nUser Info      :SPNEGO with Delegation\n";
    const Finished asked = run({"-SPNEGO", "Demo.xml", "-server", serverText()});
    EXPECT_EQ(asked.code, 0) << asked.output;
    EXPECT_NE(asked.output.find(report), std::string::npos) << asked.output;
    const Finished entered = run({"Demo.xml", "-server", serverText(), "-user", "cy"}, "\n");
    EXPECT_EQ(entered.code, 0) << entered.output;
    EXPECT_NE(entered.output.find(report), std::string::npos) << entered.output;
    EXPECT_TRUE(calls("Login").empty());
}

// The anonymous credentials come from the settings, default first; they never reach the error log.
TEST_F(CadenceProgram, AnAnonymousRunUsesTheAnonymousSettings) {
    serve();
    const Finished byDefault = run({"-anonymous", "Demo.xml", "-server", serverText()});
    EXPECT_EQ(byDefault.code, 0) << byDefault.output;
    EXPECT_NE(byDefault.output.find("UserName       :Anonymous\n"), std::string::npos) << byDefault.output;

    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Create(cadence::kCadenceSettingsKey, 0, zqRegistry::AccessAll));
    ASSERT_TRUE(registry.SetValue(cadence::kAnonymousUserSetting, u"guest"));
    ASSERT_TRUE(registry.SetValue(cadence::kAnonymousPasswordSetting, u"site secret"));
    const Finished bySetting = run({"-anonymous", "Demo.xml", "-server", serverText(), "-exitAfterLaunch"});
    EXPECT_EQ(bySetting.code, 0) << bySetting.output;
    ASSERT_TRUE(registry.SetValue(cadence::kAnonymousPasswordSetting, u"wrong secret"));
    const Finished refused = run({"-anonymous", "Demo.xml", "-server", serverText()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.output.find("secret"), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.rfind("Failed to login as user guest to the server at ", 0), 0u) << refused.output;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "state")) {
        const std::string log = contentOf(entry.path());
        EXPECT_EQ(log.find("secret"), std::string::npos) << entry.path();
        EXPECT_EQ(log.find("_pyxolmerbsquidwa"), std::string::npos) << entry.path();
    }
}

// The designer's saved log-on for the server is used: its password decodes as UTF-8, and a record
// of another user than the one named on the command line is left alone. The password, saved in the
// old encrypted form, moves to the secret store at the first run, which later runs read it from.
TEST_F(CadenceProgram, ASavedLogOnIsUsedForItsOwnUser) {
    ASSERT_TRUE(kestrel::test::OnPrivateSessionBus()) << "run through scripts/with-secret-store.sh, as ctest does";
    serve();
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    const kestrel::WideString key = cadence::GetUserInfoKey(cadence::wide(serverText() + "/veltrane/locator").c_str());
    ASSERT_TRUE(registry.Create(key.c_str(), 0, zqRegistry::AccessAll));
    kestrel::Array<unsigned char> secret;
    zqBlowFish::Encrypt(zqSavedLogOn::DefaultPassPhrase, "p\xC3\xA4sswort", secret);
    ASSERT_TRUE(registry.SetValue(u"UserName", u"bob"));
    ASSERT_TRUE(registry.SetValue(u"Password", std::vector<unsigned char>(&secret[0], &secret[0] + secret.getSize())));

    const Finished saved = run({"Demo.xml", "-server", serverText(), "-exitAfterLaunch"});
    EXPECT_EQ(saved.code, 0) << saved.output;
    const Finished named = run({"Demo.xml", "-server", serverText(), "-user", "bob", "-exitAfterLaunch"});
    EXPECT_EQ(named.code, 0) << named.output;
    // Another name gets the prompt, here answered from standard input.
    const Finished other = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-exitAfterLaunch"}, "pw\n");
    EXPECT_EQ(other.code, 0) << other.output;
    EXPECT_NE(other.output.find("Please enter a password for user ann > "), std::string::npos) << other.output;
    const auto logOns = calls("Login");
    ASSERT_EQ(logOns.size(), 3u);
    EXPECT_NE(logOns[0].body.find("<name>bob</name>"), std::string::npos) << logOns[0].body;
    EXPECT_NE(logOns[1].body.find("p\xC3\xA4sswort"), std::string::npos) << "from the store";
    EXPECT_NE(logOns[2].body.find("<name>ann</name>"), std::string::npos) << logOns[2].body;
    const std::string settings = contentOf(folder / "config" / "Veltrane" / "settings.txt");
    EXPECT_EQ(settings.find("\tPassword\t"), std::string::npos) << settings;
    EXPECT_NE(settings.find("int32\tPasswordSaved\t1\n"), std::string::npos) << settings;
}

// A saved password that the designer marked as refused (four carriage returns) is never sent: the
// saved user is asked for a password instead.
TEST_F(CadenceProgram, ASavedPasswordMarkedAsRefusedIsNotSent) {
    serve();
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    const kestrel::WideString key = cadence::GetUserInfoKey(cadence::wide(serverText() + "/veltrane/locator").c_str());
    ASSERT_TRUE(registry.Create(key.c_str(), 0, zqRegistry::AccessAll));
    kestrel::Array<unsigned char> marker;
    zqBlowFish::Encrypt(zqSavedLogOn::DefaultPassPhrase, "\r\r\r\r", marker);
    ASSERT_TRUE(registry.SetValue(u"UserName", u"bob"));
    ASSERT_TRUE(registry.SetValue(u"Password", std::vector<unsigned char>(&marker[0], &marker[0] + marker.getSize())));

    const Finished asked = run({"Demo.xml", "-server", serverText(), "-exitAfterLaunch"}, "p\xC3\xA4sswort\n");
    EXPECT_EQ(asked.code, 0) << asked.output;
    EXPECT_NE(asked.output.find("Please enter a password for user bob > "), std::string::npos) << asked.output;
    const auto logOns = calls("Login");
    ASSERT_EQ(logOns.size(), 1u);
    EXPECT_EQ(logOns[0].body.find("\r\r\r\r"), std::string::npos);
    EXPECT_EQ(logOns[0].body.find("&#13;"), std::string::npos) << "not even escaped";
}

// On a terminal the prompt reads keys without echo: "ab", Backspace, "c", Enter sends "ac". While
// the job runs, the password given on the command line is not in the process's command line.
TEST_F(CadenceProgram, ThePromptEditsKeysAndTheCommandLineHidesThePassword) {
    serve(R"({"id": "t", "statuses": [12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 6], "echo": true})");
    int terminal = -1;
    Command prompted = command({"Demo.xml", "-server", serverText(), "-user", "cy", "-polltime", "100"});
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        exec(prompted);
    }
    std::string seen;
    auto waitFor = [&](const std::string& text) {
        char buffer[1024];
        while (seen.find(text) == std::string::npos) {
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    };
    ASSERT_TRUE(waitFor("Please enter a password for user cy > ")) << seen;
    const std::string keys = "ab\x7f" "c\r";
    ASSERT_EQ(::write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    EXPECT_TRUE(waitFor("Elapsed time:")) << seen;
    waitFor("\n\n\n");  // the rest, up to the end of the output
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_NE(seen.find("**\b \b*"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("ab"), std::string::npos) << seen;  // no echo

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    Command given = command({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-polltime", "100"});
    const pid_t second = ::fork();
    if (second == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        exec(given);
    }
    ::close(out[1]);
    std::string output;
    char buffer[256];
    while (output.find("Sending job to") == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << output;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string commandLine = contentOf("/proc/" + std::to_string(second) + "/cmdline");
    output += drain(out[0]);
    ::close(out[0]);
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_NE(commandLine.find("-password"), std::string::npos);
    EXPECT_EQ(commandLine.find("pw"), std::string::npos);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

// A protocol stored in the stand-in's component database runs by its path: its newest version
// travels compressed and is read so, the parameter settings apply, and the hidden component path
// is the server's path of the component.
TEST_F(CadenceProgram, AProtocolFromTheComponentDatabaseRunsEndToEnd) {
    standin::Scenario scenario = standin::readScenario(scenarioJson(R"({"id": "t", "statuses": [12, 2, 6], "echo": true})"));
    scenario.replies.erase("GetComponentVersion");
    scenario.methods += ";GetComponentVersionZipped";
    standin::Component demo;
    demo.protocol = true;
    demo.versions = {{1, "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"Old\"/></vlt:data>"},
                     {2, contentOf(CADENCE_TEST_DATA "/Demo.xml")}};
    scenario.database.components["Protocols/Examples/Demo"] = demo;
    server = std::make_unique<standin::StandIn>(scenario);

    const Finished r = run({"Protocols/Examples/Demo", "-server", serverText(), "-user", "ann", "-password", "pw", "-p",
                            "a=from the command line", "-d", "Verbose=True", "-results", "out.xml"});
    EXPECT_EQ(r.code, 0) << r.output;
    const auto asked = calls("GetComponentVersionZipped");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].echo.find("<componentName>Protocols/Examples/Demo</componentName>"), std::string::npos)
        << asked[0].echo;
    EXPECT_NE(asked[0].echo.find("<componentVersion>-1</componentVersion>"), std::string::npos) << asked[0].echo;

    const auto launches = calls("LaunchJobFromXML");
    ASSERT_EQ(launches.size(), 1u);
    ASSERT_EQ(launches[0].payloads.size(), 2u);
    EXPECT_EQ(propertiesOf(launches[0].payloads[1]), "Application=Cadence;NoUI=true;Verbose=True;");
    // The echo job answers the launched protocol's parameters as its results.
    const std::string results = contentOf(folder / "out.xml");
    EXPECT_NE(results.find("from the command line"), std::string::npos) << results;
    EXPECT_NE(results.find("Protocols/Examples/Demo"), std::string::npos) << "the component path: " << results;
    EXPECT_NE(r.output.find("\nComponent      :Protocols/Examples/Demo\n"), std::string::npos) << r.output;
    EXPECT_EQ(calls("ReleaseJob").size(), 1u);
}

// A processor fault while the job is polled, after the launch was reported: the program's own
// reporter shows what was printed before it and the fault's text, and the exit code is 1.
TEST_F(CadenceProgram, AProcessorFaultShowsWhatWasPrintedAndTheFault) {
    serve();
    // The injector is loaded before the sanitizer's run-time, which would otherwise refuse to start.
    std::string sanitizer = "verify_asan_link_order=0";
    if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && given[0] != '\0') {
        sanitizer = std::string(given) + ":" + sanitizer;
    }
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw"}, "",
                           {std::string("LD_PRELOAD=") + CADENCE_FAULT_INJECTOR, "ASAN_OPTIONS=" + sanitizer});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "Sending job to 127.0.0.1:" + std::to_string(server->port()) +
                            "\nJob ID: JOB-1\nERROR: Memory access violation error\n");
    EXPECT_EQ(calls("LaunchJobFromXML").size(), 1u);
}

}  // namespace

namespace {

// The program against a server that fails in one way, as a user meets it: the exit code, a text the
// console must show and the longest the run may take. The receive time-out is 3 s.
class CadenceUnderFaults : public CadenceProgram {
protected:
    CadenceUnderFaults() {
        zqRegistry registry;
        EXPECT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
        EXPECT_TRUE(registry.Create(u"SOFTWARE\\Veltrane", 0, zqRegistry::AccessAll));
        EXPECT_TRUE(registry.SetValue(u"SoapReceiveTimeOut", std::int32_t{3}));
    }
};

TEST_F(CadenceUnderFaults, EachFaultEndsInTimeWithItsReason) {
    using standin::Fault;
    using Kind = Fault::Kind;
    const standin::TlsMaterial material;
    material.writeCaFile((folder / "ca.pem").string());
    const auto report = "Total Time Running: <1 second\n";
    const struct Case {
        const char* name;
        std::function<void(standin::StandIn&)> set;
        std::vector<std::string> arguments;  // after the log-on's
        int code;
        std::string shown;
        int seconds;  // the wall-time bound
        std::vector<std::string> launches;  // LaunchJobFromXML and ReleaseJob requests seen
    } cases[] = {
        // The settings' call waits out its time-out and is not sent again, and no log-on follows
        // settings that could not be read: within three time-outs, with room for a loaded machine.
        {"never answers", [](standin::StandIn& s) { s.inject(Fault::of(Kind::silent), 100); }, {}, 1,
         "No reply from the server within 3 seconds", 9 + 6, {}},
        // Over TLS the connection that timed out is closed at once, without waiting for the server's
        // close: two time-outs, with room for a loaded machine.
        {"never answers over TLS",
         [&](standin::StandIn& s) {
             s.useTls(material.trusted());
             s.inject(Fault::of(Kind::silent), 100);
         },
         {}, 1, "No reply from the server within 3 seconds", 2 * 3 + 5, {}},
        {"untrusted certificate", [&](standin::StandIn& s) { s.useTls(material.untrusted()); }, {}, 1,
         "certificate verify failed", 10, {}},
        {"certificate for another host", [&](standin::StandIn& s) { s.useTls(material.otherHost()); }, {}, 1,
         "SSL/TLS certificate host name mismatch", 10, {}},
        {"wrong password", [](standin::StandIn&) {}, {"-password", "wrong"}, 1, "Invalid user name or password", 10,
         {}},
        // A poll without a readable answer is a server out of reach for that poll; the next one goes on.
        {"a poll meets HTTP 503", [](standin::StandIn& s) { s.inject(Fault::httpError(503).on("GetJobStatus")); }, {},
         0, report, 15, {"LaunchJobFromXML", "ReleaseJob"}},
        {"a poll's reply is cut", [](standin::StandIn& s) { s.inject(Fault::of(Kind::truncated).on("GetJobStatus")); },
         {}, 0, report, 15, {"LaunchJobFromXML", "ReleaseJob"}},
        {"a poll's reply is not XML",
         [](standin::StandIn& s) { s.inject(Fault::of(Kind::notXml).on("GetJobStatus")); }, {}, 0, report, 15,
         {"LaunchJobFromXML", "ReleaseJob"}},
        {"a poll is never answered",
         [](standin::StandIn& s) { s.inject(Fault::of(Kind::silent).on("GetJobStatus")); }, {}, 0, report, 15,
         {"LaunchJobFromXML", "ReleaseJob"}},
        // A SOAP fault is the server's answer: the run ends with its reason, and the job is released.
        {"a poll meets a server fault",
         [](standin::StandIn& s) { s.inject(Fault::serverFault("No such job").on("GetJobStatus")); }, {}, 1,
         "ERROR: No such job\n", 15, {"LaunchJobFromXML", "ReleaseJob"}},
        // Results that cannot be written are found before the launch...
        {"results under a missing folder", [](standin::StandIn&) {}, {"-results", "missing/out.xml"}, 1,
         "Unable to write the results to missing/out.xml: No such file or directory", 10, {}},
        {"results in place of a folder", [](standin::StandIn&) {}, {"-results", "."}, 1,
         "Unable to write the results to .: Is a directory", 10, {}},
        {"results under a file", [](standin::StandIn&) {}, {"-results", "Demo.xml/out.xml"}, 1,
         "Unable to write the results to Demo.xml/out.xml: Not a directory", 10, {}},
        // ...and a write that fails at the end keeps the job, whose id is shown.
        {"results that cannot be written at the end", [](standin::StandIn&) {}, {"-results", "/dev/full"}, 1,
         "\nThe job JOB-1 was not released", 15,
         {"LaunchJobFromXML"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve();
        c.set(*server);
        std::vector<std::string> arguments = {"Demo.xml", "-server", server->url(), "-user", "ann", "-password",
                                              "pw", "-polltime", "100"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ::setenv("SSL_CERT_FILE", (folder / "ca.pem").c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        const Finished r = run(arguments);
        const auto took = std::chrono::steady_clock::now() - start;
        ::unsetenv("SSL_CERT_FILE");
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
        EXPECT_LT(took, std::chrono::seconds(c.seconds)) << r.output;
        std::vector<std::string> launches;
        for (const char* operation : {"LaunchJobFromXML", "ReleaseJob"}) {
            for (std::size_t n = calls(operation).size(); n > 0; --n) {
                launches.push_back(operation);
            }
        }
        EXPECT_EQ(launches, c.launches) << r.output;
        // TLS that failed is not tried again, and no log-on follows settings that could not be
        // read: the one connection of the settings.
        if (std::string(c.name).find("certificate") != std::string::npos) {
            EXPECT_EQ(server->connections(), 1) << r.output;
        }
    }
}

// A server that refuses connections ends the run with its reason, after a few seconds of retries.
TEST_F(CadenceUnderFaults, ARefusingServerNamesTheRefusal) {
    const standin::RefusingPort refusing;
    const std::string closed = refusing.url();
    const auto start = std::chrono::steady_clock::now();
    const Finished r = run({"Demo.xml", "-server", closed, "-user", "ann", "-password", "pw"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Connection refused"), std::string::npos) << r.output;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << r.output;
}

// A socket on 127.0.0.1 that accepts connections, counts them and never sends a byte.
class MuteListener {
public:
    MuteListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_socket, 16), 0);
        EXPECT_EQ(::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { acceptUntilStopped(); });
    }
    ~MuteListener() {
        m_stop = true;
        m_thread.join();
        for (const int connection : m_accepted) {
            ::close(connection);
        }
        ::close(m_socket);
    }
    MuteListener(const MuteListener&) = delete;
    MuteListener& operator=(const MuteListener&) = delete;

    int port() const { return m_port; }
    int accepted() const { return m_count; }

private:
    void acceptUntilStopped() {
        while (!m_stop) {
            pollfd waiting{m_socket, POLLIN, 0};
            if (::poll(&waiting, 1, 50) > 0) {
                const int connection = ::accept(m_socket, nullptr, nullptr);
                if (connection >= 0) {
                    m_accepted.push_back(connection);
                    ++m_count;
                }
            }
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    std::vector<int> m_accepted;  // the accepting thread's own until it is joined
    std::thread m_thread;
};

// A TLS handshake that never gets an answer (a server that accepts and stays silent, or https given
// for a plain port) is not tried again: each call opens one connection and waits one time-out, and
// the run ends with the reason.
TEST_F(CadenceUnderFaults, AnUnansweredHandshakeIsNotTriedAgain) {
    serve();
    const MuteListener mute;
    const struct Case {
        const char* name;
        std::string server;
        std::function<int()> connections;
    } cases[] = {
        {"a socket that never speaks", "https://127.0.0.1:" + std::to_string(mute.port()),
         [&] { return mute.accepted(); }},
        {"https to the plain stand-in", "https://127.0.0.1:" + std::to_string(server->port()),
         [&] { return server->connections(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const Finished r = run({"Demo.xml", "-server", c.server, "-user", "ann", "-password", "pw"});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_NE(r.output.find("The server did not complete the TLS handshake within 3 seconds"), std::string::npos)
            << r.output;
        // The settings and, at most, the log-on: two time-outs, with room for a loaded machine.
        EXPECT_LT(took, std::chrono::seconds(2 * 3 + 5)) << r.output;
        // The settings call alone: without the settings no log-on follows.
        EXPECT_EQ(c.connections(), 1) << r.output;
    }
    EXPECT_TRUE(server->requests().empty());
}

// A reply that cannot be read as the answer, at the log-on, the launch or the results, ends the
// run with what was wrong with it; the same at a poll is a server out of reach for that poll. Over
// TLS a reply cut short ends with the server's close of the TLS session, whose TCP end may come
// later: it is still a cut reply, never a time-out.
TEST_F(CadenceUnderFaults, AnUnreadableReplyNamesItsCause) {
    using standin::Fault;
    using Kind = Fault::Kind;
    const std::string cut = "The server's reply was cut off";
    const std::string notHttp = "The server did not answer with HTTP";
    const std::string wrongShape = "The server's reply was not the expected message";
    const Fault other = Fault::reply("<vlt:SomethingElseResponse><x>1</x></vlt:SomethingElseResponse>");
    const struct Case {
        Fault fault;
        std::string shown;
    } faults[] = {
        {Fault::of(Kind::truncated), cut},
        {Fault::of(Kind::notXml), cut},
        {Fault::of(Kind::notHttp), notHttp},
        {other, wrongShape},
    };
    const standin::TlsMaterial material;
    material.writeCaFile((folder / "ca.pem").string());
    for (const bool tls : {false, true}) {
        for (const char* call : {"Login", "LaunchJobFromXML", "GetJobResults2", "GetJobStatus"}) {
            for (const Case& c : faults) {
                SCOPED_TRACE(std::string(tls ? "TLS, " : "") + call + ": " + c.shown + " (" +
                             std::to_string(static_cast<int>(c.fault.kind)) + ")");
                serve();
                if (tls) {
                    server->useTls(material.trusted());
                    ::setenv("SSL_CERT_FILE", (folder / "ca.pem").c_str(), 1);
                }
                // Enough for every attempt of a call that is tried again. A poll is not tried again but
                // waits longer after each failure, so three failed polls in a row show it well enough.
                const bool poll = std::string(call) == "GetJobStatus";
                const int count = poll ? 3 : 20;
                server->inject(c.fault.on(call), count);
                const Finished r = run({"Demo.xml", "-server", server->url(), "-user", "ann", "-password", "pw",
                                        "-polltime", "100", "-results"});
                ::unsetenv("SSL_CERT_FILE");
                if (poll) {
                    EXPECT_EQ(r.code, 0) << r.output;
                    EXPECT_GT(calls("GetJobStatus").size(), static_cast<std::size_t>(count)) << r.output;
                    EXPECT_EQ(calls("ReleaseJob").size(), 1u) << r.output;
                    continue;
                }
                EXPECT_EQ(r.code, 1) << r.output;
                EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
                EXPECT_EQ(r.output.find("SOAP Error code"), std::string::npos) << r.output;
                EXPECT_EQ(r.output.find("timed out"), std::string::npos) << r.output;
            }
        }
    }
}

// A failure ends the run with its cause, as the server or the program words it, from its first
// console line on: no frames of the catch protocol, no SOAP record, no web server's page. The
// error log keeps the frames, and -verbose shows them on the console too.
TEST_F(CadenceUnderFaults, AFailureSaysItsCauseWithoutInternals) {
    using standin::Fault;
    const std::string notReleased = "The job JOB-1 was not released: its results stay on the server; fetch them from "
                                    "the job list of the designer, then release the job there\n";
    const struct Case {
        const char* name;
        const char* call;
        Fault fault;
        std::string failure;  // from the failure's first line to the end; {endpoint} is the locator's
    } cases[] = {
        {"the settings meet HTTP 503", "GetConfigurationSettings", Fault::httpError(503),
         "Failed to login as user ann to the server at {endpoint}\nUnable to read the server's settings.\n"
         "The server answered HTTP 503 (Service unavailable)\n"},
        {"the log-on meets HTTP 503", "Login", Fault::httpError(503),
         "Failed to login as user ann to the server at {endpoint}\nThe server answered HTTP 503 (Service unavailable)\n"},
        // The server's own words, each of its lines.
        {"the launch meets a server fault", "LaunchJobFromXML", Fault::serverFault("Launch refused\nTry again later"),
         "ERROR: Launch refused\nTry again later\n"},
        {"the launch meets HTTP 500", "LaunchJobFromXML", Fault::httpError(500),
         "ERROR: The server answered HTTP 500 (Internal server error)\n"},
        {"the results meet a server fault", "GetJobResults2", Fault::serverFault("No results"),
         "ERROR: No results\n" + notReleased},
        {"the results' reply is cut", "GetJobResults2", Fault::of(Fault::Kind::truncated),
         "ERROR: The server's reply was cut off\n" + notReleased},
        {"a poll meets a server fault", "GetJobStatus", Fault::serverFault("No such job"), "ERROR: No such job\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve();
        server->inject(c.fault.on(c.call), 100);
        const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw", "-results"});
        EXPECT_EQ(r.code, 1) << r.output;
        std::string failure = c.failure;
        const std::size_t at = failure.find("{endpoint}");
        if (at != std::string::npos) {
            failure.replace(at, 10, serverText() + "/veltrane/locator");
        }
        std::size_t first = r.output.find("ERROR: ");
        first = first != std::string::npos ? first : r.output.find("Failed to login");
        ASSERT_NE(first, std::string::npos) << r.output;
        EXPECT_EQ(r.output.substr(first), failure);
    }
    // The frames are in the error log, and with -verbose on the console.
    std::string log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "state")) {
        log += contentOf(entry.path());
    }
    EXPECT_NE(log.find("RunThatProtocol: Quillon exception rethrown"), std::string::npos);
    serve();
    server->inject(Fault::serverFault("Launch refused").on("LaunchJobFromXML"), 100);
    const Finished verbose = run({"-verbose", "Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw"});
    EXPECT_EQ(verbose.code, 1);
    EXPECT_NE(verbose.output.find("ERROR: kestrel::Exception in Main\n\tLaunch refused\nSOAP Faultcode: "),
              std::string::npos)
        << verbose.output;
    EXPECT_NE(verbose.output.find("\nRunThatProtocol: Quillon exception rethrown\n"), std::string::npos)
        << verbose.output;
}

// A misspelt password option shows its name, never its value, on the console or in the process's
// command line.
TEST_F(CadenceUnderFaults, APasswordInAMisspeltOptionIsNeverShown) {
    const Finished r = run({"Demo.xml", "-password=hunter2x", "-Pwd:hunter2x"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output.rfind("Illegal argument: password=***\n", 0), 0u) << r.output;
    EXPECT_EQ(r.output.find("hunter2x"), std::string::npos) << r.output;
}

// Ctrl-C while the job is polled: the job whose id was shown is released, and the program ends as
// interrupted.
TEST_F(CadenceUnderFaults, AnInterruptionReleasesTheShownJob) {
    serve(R"({"id": "t", "statuses": [12], "echo": true})");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    Command c = command({"Demo.xml", "-server", server->url(), "-user", "ann", "-password", "pw"});
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        exec(c);
    }
    ::close(out[1]);
    std::string output;
    char buffer[256];
    while (output.find("Job ID: ") == std::string::npos || output.back() != '\n') {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << output;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t at = output.find("Job ID: ") + 8;
    const std::string id = output.substr(at, output.find('\n', at) - at);
    ::kill(child, SIGINT);
    output += drain(out[0]);
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << output;
    // The interruption alone, not as a failure of the run.
    EXPECT_EQ(output.substr(output.find("Job ID: ")), "Job ID: " + id + "\nInterrupted by signal 2\n");
    const auto released = calls("ReleaseJob");
    ASSERT_EQ(released.size(), 1u) << output;
    EXPECT_NE(released[0].body.find("<jobID>" + id + "</jobID>"), std::string::npos) << released[0].body;
}

// Settings that the server fails to give on every attempt: the run stops with that failure and
// never logs on, where it used to send the log-on without asking for the password (without the
// settings, the server seemed to need none).
TEST_F(CadenceUnderFaults, SettingsThatCannotBeReadStopTheRunBeforeTheLogOn) {
    using standin::Fault;
    const struct {
        const char* name;
        Fault fault;
        std::string reason;
    } cases[] = {
        {"HTTP 503", Fault::httpError(503), "The server answered HTTP 503 (Service unavailable)"},
        {"a server fault", Fault::serverFault("Configuration store offline"), "Configuration store offline"},
        {"a reply that is not XML", Fault::of(Fault::Kind::notXml), "The server's reply was cut off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve();
        server->inject(c.fault.on("GetConfigurationSettings"), 100);
        const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann"}, "pw\n");
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_EQ(r.output.rfind("Failed to login as user ann to the server at " + serverText() +
                                     "/veltrane/locator\nUnable to read the server's settings.\n",
                                 0),
                  0u)
            << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Please enter a password"), std::string::npos) << r.output;
        EXPECT_TRUE(calls("Login").empty()) << r.output;
        EXPECT_FALSE(calls("GetConfigurationSettings").empty());
    }
}

// An empty password typed at the prompt of a server that needs one is refused before anything is
// sent.
TEST_F(CadenceUnderFaults, AnEmptyPasswordAtThePromptIsRefused) {
    serve();
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann"}, "\n");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("Please enter a password for user ann > "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Failed to login as user ann to the server at " + serverText() +
                            "/veltrane/locator\nNo password was given.\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(calls("Login").empty());
}

// A password given on the command line, in every spelling the command line takes, is blanked there
// before the program's libraries are initialised: a preloaded probe copies the process's command
// line, as other users read it, from its own initialiser.
TEST_F(CadenceUnderFaults, ThePasswordIsBlankedBeforeTheLibrariesAreInitialised) {
    std::string sanitizer = "verify_asan_link_order=0";
    if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && given[0] != '\0') {
        sanitizer = std::string(given) + ":" + sanitizer;
    }
    const std::string copied = (folder / "cmdline").string();
    const Finished r = run({"Demo.xml", "-password", "hunter2x", "/password", "hunter3y", "-password=hunter4z",
                            "-pwd:hunter5w", "-h"},
                           "",
                           {std::string("LD_PRELOAD=") + CADENCE_ARGUMENT_PROBE, "ASAN_OPTIONS=" + sanitizer,
                            "ARGUMENT_PROBE_OUTPUT=" + copied});
    EXPECT_EQ(r.code, 1) << r.output;
    const std::string seen = contentOf(copied);
    EXPECT_NE(seen.find(std::string("Demo.xml\0-password\0", 19)), std::string::npos) << "the probe saw the program";
    for (const char* secret : {"hunter2x", "hunter3y", "hunter4z", "hunter5w"}) {
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
        EXPECT_EQ(r.output.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(seen.find("/password"), std::string::npos);
    EXPECT_NE(seen.find("-pwd:"), std::string::npos);
}

// A damaged settings file is moved aside, the run goes on with the defaults, and the user is told
// once where the file went.
TEST_F(CadenceUnderFaults, ADamagedSettingsFileIsReportedOnce) {
    serve();
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "config")) {
        if (entry.path().filename() == "settings.txt") {
            file = entry.path();
        }
    }
    ASSERT_FALSE(file.empty());
    std::ofstream(file, std::ios::trunc) << "\x01 not settings {";
    const Finished r = run({"Demo.xml", "-server", serverText(), "-user", "ann", "-password", "pw"});
    EXPECT_EQ(r.code, 0) << r.output;
    const std::size_t told = r.output.find("The settings file ");
    ASSERT_NE(told, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("The settings file ", told + 1), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("it was moved to "), std::string::npos) << r.output;
}

}  // namespace
