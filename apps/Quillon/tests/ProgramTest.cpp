// The quillon program end to end, offscreen, against the stand-in: its main window opens against a
// server named with -server and the program closes cleanly on a termination request; a wrong server
// text ends it with its reason; a close while the status worker waits on a stalled reply; the shut-down's
// order; a second instance that leaves the temporary files alone; menu commands run through the test
// hook's actions (the help centre's forwarded server page, the server home page on the desktop, the
// run commands); protocols opened by name, dropped, run by key, searched and recovered from an earlier
// session; the close that asks about a modified protocol; the log-on again after a lost session; a sticky note
// typed, coloured, saved and opened again.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::Clock;
using programtest::contentOf;
using programtest::sessionFolders;
using programtest::protocolXml;
using programtest::kBaseFile;
using programtest::kChangedFile;
using programtest::kDemoFile;
using programtest::kSorterGuid;
using programtest::member;
using programtest::addNestedProtocol;

TEST_F(QuillonProgram, OpensItsMainWindowAgainstTheServerAndClosesCleanlyOnATerminationRequest) {
    saveLogOn();
    switchProfilingOn();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    // The status worker read the server's status page over TLS, the stand-in's CA being the one trusted.
    EXPECT_TRUE(waitUntilServerSaw("/veltrane/serverstatus")) << output();

    const std::string png = hookFile("mainwindow.png");
    ASSERT_GT(png.size(), 8U);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The main status bar has its message pane and the four panes of the primary server (filled
    // once a log-on made the server the primary one).
    const std::string panes = hookFile("statusbar.txt");
    EXPECT_EQ(std::count(panes.begin(), panes.end(), '\n'), 5) << panes;
    // The user, the server and the server's version cut before its last dot ("9.0" gives "9").
    EXPECT_NE(panes.find("\n u \n"), std::string::npos) << panes;
    EXPECT_NE(panes.find("\n " + serverText() + " \n"), std::string::npos) << panes;
    EXPECT_EQ(panes.substr(panes.rfind('\n', panes.size() - 2) + 1), "9\n") << panes;
    keepPicture("mainwindow.png");
    // The built-in arrangement was stored as "Default" at the first start; "Normal" comes with the close.
    const std::filesystem::path settings = folder / "config" / "Veltrane" / "settings.txt";
    EXPECT_NE(contentOf(settings).find("MFCDockingPaneLayouts\\Default"), std::string::npos);
    EXPECT_EQ(contentOf(settings).find("MFCDockingPaneLayouts\\Normal"), std::string::npos);

    // What the start wrote: the last used server, the version of the user's settings, the engine's
    // settings with their defaults.
    const std::string written = settingsText();
    EXPECT_NE(written.find("text\tSERVERENDPOINT\thttps://" + serverText() + "/veltrane/locator"), std::string::npos)
        << written;
    EXPECT_NE(written.find("text\tUserVersion\t20.1.0"), std::string::npos) << written;
    const std::size_t engine = written.find("key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\\CEF\n");
    ASSERT_NE(engine, std::string::npos) << written;
    EXPECT_NE(written.find("int32\tMaxRendererProcesses\t4", engine), std::string::npos) << written;
    EXPECT_NE(written.find("int32\tRemoteDebuggingPort\t0", engine), std::string::npos) << written;
    // The profile: the four laps and the total, in order.
    const std::string profile = profileLog();
    std::size_t at = 0;
    for (const char* lap : {"[ClientStartup] Active server connected: ", "[ClientStartup] Frames created: ",
                            "[ClientStartup] Favorites loaded: ", "[ClientStartup] Document(s) opened: ",
                            "[ClientStartup] Total time: "}) {
        at = profile.find(lap, at);
        ASSERT_NE(at, std::string::npos) << lap << "\n" << profile;
    }
    EXPECT_EQ(messages(), "") << "nothing asked on the way";
    // The Welcome page, shown at start by default, is the one document open.
    EXPECT_EQ(hookFile("documents.txt"), "Welcome\n");

    stop();
    // The shut-down undoes the start's steps in reverse: what a later step made is gone before
    // what it stood on (the windows before the connection, the connection before the settings).
    EXPECT_EQ(hookFile("shutdown.txt"),
              "test hook\nstart finished\ninitial documents\ndocument templates\ndocument services\nserver list\n"
              "main frame\nfirst server\nconnection user interface\nexplorer panes\nbrowser profile\ntemporary clean-up\n"
              "splash window\nsettings\ntemporary root\ntermination signals\n");
    const std::string stored = contentOf(settings);
    const std::size_t normal = stored.find("MFCDockingPaneLayouts\\Normal");
    ASSERT_NE(normal, std::string::npos) << "closing writes the user's layout";
    EXPECT_NE(stored.find("int32\tVersion\t2", normal), std::string::npos);
    // The explorer trees' states for the next start, one per tree and its list flag.
    for (const char* name : {"TabState0", "TabState1", "TabState2", "TabState3", "TabState3_ShowList"}) {
        EXPECT_NE(stored.find(std::string("\t") + name + "\t"), std::string::npos) << name;
    }
}

// The menu's commands as the program runs them: the Help Center shows the server's help page, a
// server page that the designer forwards through its own client with the session; the Server Home
// Page hands the server's root to the desktop's open (an xdg-open of the test's).
TEST_F(QuillonProgram, TheHelpCenterShowsTheServersForwardedPageAndTheHomePageGoesToTheDesktop) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().webPages["/jobs/help/index.html"] = {
            200, "text/html; charset=utf-8", "<html><head><title>Server help</title></head><body>help</body></html>", {}};
        server->scenario().database.dataObjects["HelpConfiguration"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
            "<vlt:proplist><vlt:propval name=\"HelpServerEnabled\">true</vlt:propval>"
            "<vlt:propval name=\"BaseLocation\">" + server->url("/jobs/help/index.html") +
            "</vlt:propval></vlt:proplist></vlt:data>";
    }
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (folder / "opened.txt").string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // An installed byte rule without its replacement: the program reads the rule folder when the
    // first forwarded page comes, and says what it left out.
    std::filesystem::create_directories(folder / "install" / "byterep" / "BYTEREP_IN");
    std::ofstream(folder / "install" / "byterep" / "BYTEREP_IN" / "ORPHAN.TXT") << "help";
    const char* path = std::getenv("PATH");
    extraEnvironment = {"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
    saveLogOn();
    hideStartUpPage();
    std::ofstream(folder / "config" / "Veltrane" / "settings.txt", std::ios::app)
        << "key\tSoftware\\Veltrane\ntext\tInstallationRoot\t" << (folder / "install").string() << "\n";
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Help>Help Center", "choose Tools>Server Home Page"}),
              "choose Help>Help Center: chosen\nchoose Tools>Server Home Page: chosen\n");

    // The page came through the designer's client with the log-on's session, once: the engine
    // itself cannot reach the stand-in, whose authority it does not trust.
    const auto forwarded = [&] {
        for (const standin::HttpRequest& request : server->requests()) {
            if (request.path == "/jobs/help/index.html" && request.header("X-Kestrel-Session") == "S-1") {
                return true;
            }
        }
        return false;
    };
    waitUntil(forwarded);
    std::string seen;
    for (const standin::HttpRequest& request : server->requests()) {
        seen += request.method + " " + request.path + " session=" + request.header("X-Kestrel-Session") +
                " agent=" + request.header("User-Agent") + "\n";
    }
    ASSERT_TRUE(forwarded()) << seen << messages();
    // The window shows the server's page, not an error page, and lies wholly on the screen, which
    // is smaller here than the window's own size.
    std::string help;
    EXPECT_TRUE(waitUntil([&] {
        help = act({"helpwindow"});
        return help == "helpwindow: Server help|on the screen\n";
    })) << help;
    for (const standin::HttpRequest& request : server->requests()) {
        if (request.path == "/jobs/help/index.html") {
            EXPECT_LE(request.headerCount("X-Kestrel-Session"), 1u);
            EXPECT_LE(request.headerCount("Accept"), 1u);
        }
    }
    // The page's answer is read after the stand-in saw its request.
    const auto errors = [&] { return contentOf(folder / "state" / "Veltrane" / "VeltraneError.txt"); };
    EXPECT_TRUE(waitUntil([&] {
        return errors().find("Unable to find resource ORPHAN.TXT of type BYTEREP_OUT") != std::string::npos;
    })) << errors();
    const auto opened = [&] { return contentOf(folder / "opened.txt"); };
    EXPECT_TRUE(waitUntil([&] { return opened().find(server->url("") + "\n") != std::string::npos; })) << opened();
    EXPECT_EQ(messages(), "") << "nothing asked on the way";

    stop();
}

// A user-guide topic of the Tools menu goes through the help's start page, which takes the topic as
// its "content"; the page comes through the designer's client with the session.
TEST_F(QuillonProgram, ShortcutKeysOpenTheirTopicThroughTheHelpStartPage) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().webPages["/jobs/help/index.html"] = {
            200, "text/html; charset=utf-8", "<html><head><title>Server help</title></head><body>help</body></html>", {}};
        server->scenario().database.dataObjects["HelpConfiguration"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
            "<vlt:proplist><vlt:propval name=\"HelpServerEnabled\">true</vlt:propval>"
            "<vlt:propval name=\"BaseLocation\">" + server->url("/jobs/help/index.html?from=designer") +
            "</vlt:propval><vlt:propval name=\"UserGuideWithHighlights\">%path%</vlt:propval>"
            "</vlt:proplist></vlt:data>";
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Tools>Shortcut Keys"}), "choose Tools>Shortcut Keys: chosen\n");
    const auto topicAsked = [&] {
        for (const standin::HttpRequest& request : server->requests()) {
            if (request.path == "/jobs/help/index.html" && request.queryValue("from") == "designer" &&
                request.queryValue("content") == "user/ui/key_shorts.htm" &&
                request.header("X-Kestrel-Session") == "S-1") {
                return true;
            }
        }
        return false;
    };
    std::string seen;
    EXPECT_TRUE(waitUntil(topicAsked)) << [&] {
        for (const standin::HttpRequest& request : server->requests()) {
            seen += request.path + "?" + request.query + "\n";
        }
        return seen;
    }() << messages();
    EXPECT_EQ(messages(), "") << "nothing asked on the way";
    stop();
}

// A user-guide topic whose address the server's template makes a PDF goes to the desktop's own
// program, not through the help's start page.
TEST_F(QuillonProgram, AUserGuideTopicThatIsAPdfGoesToTheDesktop) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().webPages["/jobs/help/index.html"] = {200, "text/html", "<html><body>help</body></html>", {}};
        server->scenario().database.dataObjects["HelpConfiguration"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
            "<vlt:proplist><vlt:propval name=\"HelpServerEnabled\">true</vlt:propval>"
            "<vlt:propval name=\"BaseLocation\">" + server->url("/jobs/help/index.html") +
            "</vlt:propval><vlt:propval name=\"UserGuideWithHighlights\">" + server->url("/guides/keys.pdf") +
            "</vlt:propval></vlt:proplist></vlt:data>";
    }
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (folder / "opened.txt").string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    extraEnvironment = {"PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Tools>Shortcut Keys"}), "choose Tools>Shortcut Keys: chosen\n");
    const auto opened = [&] { return contentOf(folder / "opened.txt"); };
    EXPECT_TRUE(waitUntil([&] { return opened().find("/guides/keys.pdf") != std::string::npos; })) << opened();
    EXPECT_EQ(opened().find("content="), std::string::npos) << "not through the start page: " << opened();
    stop();
}

// Only the first designer of a user clears what earlier runs left in the temporary folder; this
// process holds the first instance's mark meanwhile.
TEST_F(QuillonProgram, ASecondInstanceLeavesTheTemporaryFilesAlone) {
    saveLogOn();
    const std::filesystem::path tmp = folder / "tmp";
    const std::filesystem::path root = tmp / ("Veltrane-" + std::to_string(::geteuid())) / "veltrane" / "Quillon";
    std::filesystem::create_directories(root);
    for (std::filesystem::path part = root; part != tmp; part = part.parent_path()) {
        std::filesystem::permissions(part, std::filesystem::perms::owner_all);
    }
    const std::filesystem::path stale = root / "left-by-an-earlier-run.txt";
    std::ofstream(stale) << "old";
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));

    int created = 0;
    kestrel::NamedHandle first = kestrel::ObtainAccessableMutex(1, u"Veltrane Process", 0, 0, &created);
    ASSERT_NE(first, nullptr);
    start({"-server", serverText()});
    const bool shown = waitForMainWindow();
    if (shown) {
        ::kill(child, SIGTERM);
    }
    // The program joins its clean-up before it ends: after the exit nothing more is removed.
    const int code = waitForExit(std::chrono::seconds(30));
    if (created == 1) {
        kestrel::ReleaseNamedMutex(first);
    }
    kestrel::CloseNamedHandle(first);
    ASSERT_TRUE(shown) << output() << messages();
    EXPECT_EQ(code, 0) << output();
    EXPECT_TRUE(std::filesystem::exists(stale));
    // Its recovery folders are there: the program worked in this temporary folder.
    const auto folders = std::count_if(std::filesystem::directory_iterator(root), std::filesystem::directory_iterator(),
                                       [](const std::filesystem::directory_entry& entry) { return entry.is_directory(); });
    EXPECT_GE(folders, 1);
}

TEST_F(QuillonProgram, AWrongCommandLineEndsWithItsReasonAndTheUsage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"-server", "127.0.0.1:99999"}, "Invalid server '127.0.0.1:99999': the port must be a number from 1 to 65535"},
        {{"-server", ":8443"}, "Invalid server ':8443': it names no host"},
        {{"-serve", "127.0.0.1:1"}, "Invalid option: 'serve'"},
    };
    for (const Case& c : cases) {
        start(c.arguments);
        EXPECT_EQ(waitForExit(std::chrono::seconds(30)), 2);
        const std::string text = output();
        EXPECT_EQ(text.rfind(c.reason + "\n", 0), 0U) << text;
        EXPECT_NE(text.find("Usage:\n"), std::string::npos) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "hook" / "ready"));
}

// "--version" anywhere is answered before the command line is read or a window opens.
TEST_F(QuillonProgram, TheVersionIsPrintedBeforeAnythingElse) {
    start({"-serve", "127.0.0.1:1", "--version"});
    EXPECT_EQ(waitForExit(std::chrono::seconds(30)), 0);
    EXPECT_EQ(output(), "quillon 20.1.0.2208\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "hook" / "ready"));
}

// Closing never waits for a server that does not answer: the status worker's request in flight is
// stopped.
// The close does not wait for the stalled reply (120 s): the worker is left to end alone. How fast
// the close is belongs to a benchmark; a loaded machine can take a few seconds.
TEST_F(QuillonProgram, ClosingWhileTheStatusWorkerWaitsOnAStalledReplyDoesNotWaitForTheReply) {
    saveLogOn();
    server->inject(standin::Fault::delayed(std::chrono::seconds(120)).on("/veltrane/serverstatus"));
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_TRUE(waitUntilServerSaw("/veltrane/serverstatus")) << output();

    const auto asked = Clock::now();
    stop();
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(60)) << "well before the stalled reply would come";
}

TEST_F(QuillonProgram, TheLogOnTestWritesItsResultAndLeavesNoPasswordInTheArguments) {
    // A slow answer keeps the test running while its arguments are read.
    server->inject(standin::Fault::delayed(std::chrono::seconds(2)).on("/security/sessions/current"));
    const std::string log = (folder / "log.xml").string();
    start({"-authenztest", "-server", serverText(), "-user", "u", "-password", "secret-p", "-output", log});
    // The console's first lines come after the arguments were read.
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (output().find("user: u\n") == std::string::npos && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string arguments = contentOf("/proc/" + std::to_string(child) + "/cmdline");
    EXPECT_NE(arguments.find("-password"), std::string::npos) << "the process was still there";
    EXPECT_EQ(arguments.find("secret-p"), std::string::npos);
    EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 0) << output();
    EXPECT_NE(output().find("locator end point: https://" + serverText() + "/veltrane/locator\nuser: u\n"),
              std::string::npos)
        << output();
}

TEST_F(QuillonProgram, TheLogOnTestPassesWithTheSessionAndFailsWithThreeLines) {
    const std::string log = (folder / "log.xml").string();
    const std::string console = logOnTest({"-server", serverText(), "-user", "u", "-password", "p", "-output", log});
    EXPECT_NE(console.find("locator end point: https://" + serverText() + "/veltrane/locator\nuser: u\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(contentOf(log),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result>\n\t<authn>pass</authn>\n<username>u</username>\n"
              "<domain>corp</domain>\n<anonymous>false</anonymous>\n<SPNEGO>false</SPNEGO>\n"
              "<SPNEGODelegation>false</SPNEGODelegation>\n<permissions>\n"
              "<permission>Platform/Quillon/Administer</permission>\n<permission>&lt;&amp;</permission>\n"
              "</permissions>\n<groups>\n<group>staff</group>\n</groups>\n</result>\n");

    const std::string failed =
        logOnTest({"-server", serverText(), "-user", "u", "-password", "wrong", "-output", log});
    EXPECT_NE(failed.find("\nFailed: "), std::string::npos) << failed;
    EXPECT_EQ(contentOf(log), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result>\n\t<authn>fail</authn>\n</result>\n");
}

// A password on the command line, in either spelling, is blanked before the designer's libraries
// are initialised (Qt's take some 50 ms), as a probe preloaded into the program sees the command
// line from its own initialiser; the usage error never shows a password either.
TEST_F(QuillonProgram, ThePasswordIsBlankedBeforeTheLibrariesAreInitialised) {
    const std::string copied = (folder / "cmdline").string();
    const char* asan = std::getenv("ASAN_OPTIONS");
    extraEnvironment = {std::string("LD_PRELOAD=") + QUILLON_ARGUMENT_PROBE, "ARGUMENT_PROBE_OUTPUT=" + copied,
                        std::string("ASAN_OPTIONS=") + (asan != nullptr && *asan != 0 ? std::string(asan) + ":" : "") +
                            "new_delete_type_mismatch=0:verify_asan_link_order=0"};
    start({"-password=hunter4z", "-password", "hunter2x"});
    EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 2) << output();
    const std::string seen = contentOf(copied);
    EXPECT_NE(seen.find("-password"), std::string::npos) << "the probe saw the program";
    for (const char* secret : {"hunter2x", "hunter4z"}) {
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
        EXPECT_EQ(output().find(secret), std::string::npos) << output();
    }
    EXPECT_NE(output().find("Invalid option: 'password=***'"), std::string::npos) << output();
}

// Without a secret store the password the log-on test saves is kept nowhere: the log-on passed,
// but standard error says what the log-on dialog says and the program ends with a failure.
TEST_F(QuillonProgram, TheLogOnTestWithoutASecretStoreSaysSoAndFails) {
    extraEnvironment = {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string()};
    const std::string log = (folder / "log.xml").string();
    start({"-authenztest", "-server", serverText(), "-user", "u", "-password", "p", "-output", log});
    EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 1) << output();
    EXPECT_NE(output().find("The password cannot be saved: no secret store of the desktop answers (the Secret Service "
                            "on the session bus). You will be asked for it at the next log-on.\n"),
              std::string::npos)
        << output();
    EXPECT_NE(contentOf(log).find("<authn>pass</authn>"), std::string::npos) << "the log-on itself went through";
}

TEST_F(QuillonProgram, ADeadServerWithItsDialogCancelledEndsTheStart) {
    const standin::RefusingPort refusing;
    const std::string dead = "127.0.0.1:" + std::to_string(refusing.port());
    start({"-server", dead});
    EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 1) << output() << messages();
    const std::string said = messages();
    EXPECT_EQ(said.rfind("Quillon failed to connect to the server.\nPlease check that the location is valid and that "
                         "the server is running.\nAttempted server location: [https://" + dead +
                             "/veltrane/locator]\n\nFor reference, the soap protocol error is:\n",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("\n--\nCNewServerDlg\n--\nQuillon cannot start without a valid server connection. \nContact "
                        "your System Administrator for the name of a valid server.\n--\n"),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(folder / "hook" / "ready"));
}

// A stored server that is gone: the start says so, offers the server connection dialog, and the
// server typed there becomes the stored one and joins the dialog's history.
TEST_F(QuillonProgram, AStoredServerThatIsGoneIsReplacedThroughTheServerDialog) {
    saveLogOn();
    const standin::RefusingPort refusing;
    const std::string dead = "127.0.0.1:" + std::to_string(refusing.port());
    std::ofstream(folder / "config" / "Veltrane" / "settings.txt", std::ios::app)
        << "key\tSoftware\\Veltrane\\Quillon_20_1_0\nint32\tShowStartUpPage\t0\ntext\tSERVERENDPOINT\thttps://" << dead
        << "/veltrane/locator\nkey\tSoftware\\Veltrane\\Quillon_20_1_0\\Version\ntext\tUserVersion\t20.1.0\n";
    const std::string live = "https://" + serverText() + "/veltrane/locator";

    extraEnvironment = {"QUILLON_TEST_HOOK_SERVER=" + serverText()};
    start({});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string said = messages();
    EXPECT_EQ(said.rfind("Quillon failed to connect to the server.", 0), 0u) << said;
    EXPECT_NE(said.find("[https://" + dead + "/veltrane/locator]"), std::string::npos) << said;
    EXPECT_NE(said.find("\n--\nCNewServerDlg\n--\n"), std::string::npos) << said;
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("CNewServerDlg: Change Active Server Location\nServer name="), std::string::npos)
        << "the start chooses its server in the change mode: " << dialogs;
    stop();
    const std::string written = settingsText();
    EXPECT_NE(written.find("text\tSERVERENDPOINT\t" + live), std::string::npos) << written;
    const std::size_t history = written.find("HTTPServers");
    ASSERT_NE(history, std::string::npos) << written;
    EXPECT_NE(written.find(serverText(), history), std::string::npos) << written;
}

TEST_F(QuillonProgram, ARendererProcessIsRefused) {
    start({"--type=renderer"});
    EXPECT_EQ(waitForExit(std::chrono::seconds(30)), 1);
    EXPECT_NE(output().find("Render process is invalid in Quillon.exe"), std::string::npos) << output();
}

TEST_F(QuillonProgram, TheInProcessSwitchOfTheServerConfigurationEndsTheStart) {
    saveLogOn();
    std::ofstream(folder / "config" / "Veltrane" / "settings.txt", std::ios::app)
        << "key\tSoftware\\Veltrane\\ServerConfig\nint32\tVLTDEVRUNINPROC\t1\n";
    start({"-server", serverText()});
    EXPECT_EQ(waitForExit(std::chrono::seconds(60)), 1) << output() << messages();
    EXPECT_EQ(messages().rfind("Quillon no longer supports running in-process (VLTDEVRUNINPROC)", 0), 0u) << messages();
}

// Without the Welcome page the program starts with the protocol named on the command line or, with
// none named and none of an earlier run, a new empty protocol made from the server's definition.

TEST_F(QuillonProgram, OpensTheNamedProtocolOrANewOneAtStart) {
    struct Case {
        std::vector<std::string> arguments;
        std::string documents;
        std::string picture;
    };
    const std::vector<Case> cases = {
        {{}, "New Protocol1\n", "mainwindow-new-protocol.png"},
        {{"-protocol", "Protocols/Demo"}, "Demo\n", "mainwindow-protocol.png"},
        // Two files compared: the second on the left, the first as the base, whose name the window
        // takes; no protocol besides.
        {{"-c1", kBaseFile, "-c2", kChangedFile}, "Base.xml\n", "mainwindow-comparison.png"},
    };
    saveLogOn();
    hideStartUpPage();
    for (const Case& c : cases) {
        std::filesystem::remove(folder / "hook" / "ready");
        for (const std::filesystem::path& earlier : sessionFolders(folder)) {
            std::filesystem::remove_all(earlier);
        }
        std::vector<std::string> arguments = {"-server", serverText()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        start(arguments);
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
        EXPECT_EQ(hookFile("documents.txt"), c.documents);
        EXPECT_EQ(messages(), "") << "nothing asked on the way";
        EXPECT_EQ(sessionFolders(folder).size(), 1u) << "what is edited next is saved for recovery";
        keepPicture(c.picture);
        stop();
    }
}

TEST_F(QuillonProgram, OnceItsMainWindowIsUpThePublicFolderIsTheCurrentDirectory) {
    // The build lays the program out as an installation does: bin/quillon, and share/veltrane/public
    // beside bin.
    const std::filesystem::path publicFolder =
        std::filesystem::path(QUILLON_PROGRAM).parent_path().parent_path() / "share" / "veltrane" / "public";
    std::filesystem::create_directories(publicFolder);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/cwd"),
              std::filesystem::canonical(publicFolder));
    stop();
}

// The protocol named on the command line in the database's own form, with backslashes, opens in a
// window whose tab reads its name and which shows its stored components.
TEST_F(QuillonProgram, ADatabaseProtocolNamedWithBackslashesOpensInItsOwnTab) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols\\Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Demo\n");
    EXPECT_EQ(hookFile("tabs.txt"), "Demo\n");
    EXPECT_EQ(hookFile("nodes.txt"), "Demo: Filter\n");
    EXPECT_EQ(messages(), "");
    keepPicture("mainwindow-database-protocol.png");
    stop();
}

// A protocol file dropped on the main window from another program opens in a new window; the run
// keys reach it; "Find in Protocol" marks its matching node and keeps the word for the next start.
TEST_F(QuillonProgram, ADroppedProtocolOpensAndTheRunKeysAndTheSearchReachIt) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        // A job that runs until it is stopped, on a server that answers its polls: only the keys end
        // a run. (Polled for a form of the statistics the server does not answer, a run ends on the
        // first poll as a lost connection, whatever the keys do.)
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2};
        job.statusStatistics = true;
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2";
    }
    saveLogOn();
    hideStartUpPage();
    // The search looks into component names too, as the user chose before.
    std::ofstream(folder / "config" / "Veltrane" / "settings.txt", std::ios::app)
        << "key\tSoftware\\Veltrane\\Quillon_20_1_0\\FindInProtocolStrings\nint32\tSearchCompNames\t1\n";
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CUISearchDlg=Filter"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(hookFile("documents.txt"), "New Protocol1\n");

    EXPECT_EQ(act({std::string("drop ") + kDemoFile, "focus view", "state"}),
              std::string("drop ") + kDemoFile + ": dropped\nfocus view: focused\nstate: Demo stopped\n");
    EXPECT_EQ(hookFile("documents.txt"), "New Protocol1\nDemo\n");
    EXPECT_EQ(hookFile("nodes.txt"), "New Protocol1:\nDemo: Read Filter Write Sub\n");

    EXPECT_EQ(act({"key F5", "state"}), "key F5: pressed\nstate: Demo running\n")
        << "asked:\n" << operations() << "\nmessages:\n" << messages();
    // The stop shows at once, and the run's next poll stops the job on the server.
    EXPECT_EQ(act({"key Ctrl+End", "state"}), "key Ctrl+End: pressed\nstate: Demo stopped\n") << operations();
    EXPECT_TRUE(waitUntilServerSaw("StopJob")) << operations();
    // The stop guard holds a new run back for a moment: until then Shift+F5 starts nothing.
    std::string debugged;
    for (const auto until = Clock::now() + std::chrono::seconds(20);
         debugged != "focus view: focused\nkey Shift+F5: pressed\nstate: Demo running debug\n" && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        debugged = act({"focus view", "key Shift+F5", "state"});
    }
    EXPECT_EQ(debugged, "focus view: focused\nkey Shift+F5: pressed\nstate: Demo running debug\n") << messages();
    // The state keeps the last run's kind.
    EXPECT_EQ(act({"key Ctrl+End", "state"}), "key Ctrl+End: pressed\nstate: Demo stopped debug\n") << operations();

    EXPECT_EQ(act({"focus view", "key F11"}), "focus view: focused\nkey F11: pressed\n") << messages();
    // Neither run ended in errors, whose window would have been shown.
    EXPECT_EQ(messages(), "CUISearchDlg\n--\n");
    EXPECT_EQ(hookFile("nodes.txt"), "New Protocol1:\nDemo: Read Filter* Write Sub\n");
    keepPicture("mainwindow-search.png");
    stop();
    const std::string settings = settingsText();
    const std::size_t history = settings.find("\\FindInProtocolStrings\n");
    ASSERT_NE(history, std::string::npos) << settings;
    // The word as the search folded it, the component names still among the fields.
    EXPECT_NE(settings.find("texts\tFindInProtocolStrings\t1\tfilter\n", history), std::string::npos) << settings;
    EXPECT_NE(settings.find("int32\tSearchCompNames\t1\n", history), std::string::npos) << settings;
}

// A designer that died left an auto-saved protocol: the next start asks, and Yes reopens it marked
// modified, titled by its database path.
TEST_F(QuillonProgram, ACrashedSessionsProtocolIsRecoveredWhenTheUserSaysYes) {
    saveLogOn();
    hideStartUpPage();
    const std::filesystem::path dead = recoveryRoot() / "sessions" / "session.7" / "autosave";
    std::filesystem::create_directories(dead);
    std::filesystem::copy_file(kDemoFile, dead / "1_Demo.xml");
    std::ofstream(dead / "1_Demo.stats") << "Display Name: Demo\nXMLDBPath: Protocols\\Demo\nVersion: 1\nFlag: 1\n";

    // Yes in the recovery dialog; at the close, No to saving the recovered protocol.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CAutoRecoverDlg", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(messages(), "CAutoRecoverDlg\n--\n");
    // Titled by its database path, with the modified mark.
    EXPECT_EQ(hookFile("documents.txt"), "Demo*\n");
    EXPECT_EQ(hookFile("nodes.txt"), "Demo*: Read Filter Write Sub\n");
    EXPECT_FALSE(std::filesystem::exists(dead.parent_path())) << "the dead session's folder went";
    keepPicture("mainwindow-recovered.png");
    stop();
}

// With TrackOpenDocs on, what was open at an orderly exit reopens at the next start without a question.
TEST_F(QuillonProgram, WithTrackOpenDocsTheProtocolsOpenAtExitReopenWithoutAQuestion) {
    saveLogOn();
    hideStartUpPage();
    setOption("TrackOpenDocs", 1);
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    stop();
    const std::vector<std::filesystem::path> sessions = sessionFolders(folder);
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(sessions[0] / "inprogress")) << "the exit saved what was open";

    std::filesystem::remove(folder / "hook" / "ready");
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(messages(), "") << "nothing asked";
    EXPECT_EQ(hookFile("nodes.txt"), "Demo: Filter\n");
    stop();
}

// The run key of the protocol window (F5) launches the protocol opened at start with its launch
// options; the job is followed to its end, and then a debug run (Shift+F5) may start and says so.
TEST_F(QuillonProgram, TheRunKeyLaunchesTheOpenProtocolAndADebugRunFollowsItsEnd) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2, 2, 6};
        job.statusStatistics = true;
        server->scenario().launch = job;
        server->scenario().methods += ";GetJobStatistics2";
    }
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"focus view", "key Ctrl+F5"}), "focus view: focused\nkey Ctrl+F5: pressed\n");
    ASSERT_TRUE(waitUntilServerSaw("LaunchJobFromXML")) << output() << messages();
    std::vector<std::string> options = launchOptions();
    ASSERT_EQ(options.size(), 1u);
    // The client folder lies in the test's temporary folder; the rest is the fixture's, byte for byte.
    const std::string open = "<vlt:propval name=\"ClientTempDirectory\">";
    const std::size_t at = options[0].find(open);
    ASSERT_NE(at, std::string::npos) << options[0];
    const std::size_t end = options[0].find("</vlt:propval>", at);
    const std::string root = options[0].substr(at + open.size(), end - at - open.size());
    EXPECT_EQ(root.rfind((folder / "tmp").string(), 0), 0u) << root;
    std::string general = options[0];
    general.replace(at + open.size(), root.size(), "/client/root");
    EXPECT_EQ(general, contentOf(std::filesystem::path(QUILLON_PROGRAM_TEST_DATA) / "launch-whole-run.xml"));

    // Until the first job has ended the debug run is refused; the command is given again until it
    // starts. It clears and reuses the first job, in the debugger.
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (launchOptions().size() < 2 && Clock::now() < until) {
        act({"focus view", "key Ctrl+Shift+F5"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    options = launchOptions();
    ASSERT_EQ(options.size(), 2u) << output() << messages();
    EXPECT_NE(options[1].find("<vlt:propval name=\"DebugMode\" boolVal=\"true\"/>"), std::string::npos) << options[1];
    // The debug run is followed to its end too, so that closing asks nothing.
    waitForPolls("JOB-1", 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        const standin::Scenario& scenario = server->scenario();
        EXPECT_EQ(scenario.launched, 1) << "the debug run reused the first job: " << operations();
        ASSERT_EQ(scenario.clears.size(), 1u);
        EXPECT_EQ(scenario.clears[0].first, "JOB-1");
    }
    EXPECT_EQ(messages(), "") << "nothing asked on the way";
    stop();
}

// Two protocols open, the one a dropped component made modified: closing the window asks to save it
// (No), keeps the layout and the explorer trees' states and exits cleanly.
TEST_F(QuillonProgram, ClosingWithAModifiedProtocolAsksToSaveItAndKeepsTheLayoutAndTheTreeStates) {
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(hookFile("documents.txt"), "Demo\n");

    const std::string component = QUILLON_DOCUMENT_TEST_DATA "/OneComponent.qnxml";
    EXPECT_EQ(act({"drop " + component}), "drop " + component + ": dropped\n");
    // The component's new protocol, modified ("*"), beside the stored one.
    const std::string nodes = hookFile("nodes.txt");
    const std::string made = nodes.substr(nodes.find('\n') + 1);
    EXPECT_EQ(nodes.substr(0, nodes.find('\n') + 1), "Demo: Filter\n") << nodes;
    ASSERT_EQ(made.rfind("New Protocol", 0), 0u) << nodes;
    ASSERT_NE(made.find("*: Lonely Filter\n"), std::string::npos) << nodes;
    const std::string title = made.substr(0, made.find('*'));
    EXPECT_EQ(messages(), "") << "nothing asked before the close";
    keepPicture("mainwindow-modified.png");

    stop();
    EXPECT_EQ(messages(), "Save changes to " + title + "?\n--\n") << "the modified protocol alone is asked about";
    const std::string stored = settingsText();
    EXPECT_NE(stored.find("MFCDockingPaneLayouts\\Normal"), std::string::npos) << stored;
    for (const char* name : {"TabState0", "TabState1", "TabState2", "TabState3"}) {
        EXPECT_NE(stored.find(std::string("\t") + name + "\t"), std::string::npos) << name << "\n" << stored;
    }
}

// A command that meets a session the server no longer knows (the run's launch here) shows the log-on
// dialog; once the user logged on there the primary connection is logged on again and nothing more
// is asked.
TEST_F(QuillonProgram, ACommandThatMeetsALostSessionShowsTheLogOnAndEndsLoggedOn) {
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_LOGON=u:p"};
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"connection"}), "connection: 2\n");
    const auto logOns = [&] {
        const std::vector<standin::HttpRequest> requests = server->requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const standin::HttpRequest& r) { return r.operation == "Login"; });
    };
    const auto before = logOns();

    server->inject(standin::Fault::invalidSession().on("LaunchJobFromXML"));
    ASSERT_EQ(act({"focus view", "key Ctrl+F5"}), "focus view: focused\nkey Ctrl+F5: pressed\n");
    waitUntil([&] { return messages().find("CServerLoginDlg\n--\n") != std::string::npos && logOns() > before; });
    ASSERT_NE(messages().find("CServerLoginDlg\n--\n"), std::string::npos)
        << "no log-on dialog within 30 s; asked:\n" << messages() << "operations: " << operations();
    EXPECT_EQ(logOns(), before + 1) << "the dialog's log-on reached the server: " << operations();
    std::string state;
    EXPECT_TRUE(waitUntil([&] { return (state = act({"connection"})) == "connection: 2\n"; }))
        << state << operations();
    EXPECT_EQ(messages(), "CServerLoginDlg\n--\n") << "no question after a log-on that succeeded";
    stop();
}

// A modified protocol saved with the Save command, in a folder whose saves the administrator's rule
// validates: the save dialog taken as it comes, the validation job run on the server behind the
// progress dialog, the protocol registered, and the window's title without its "*".
TEST_F(QuillonProgram, SavingAModifiedProtocolValidatesItOnTheServerAndRegistersIt) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Scenario& s = server->scenario();
        s.methods += ";GetJobResults2";
        s.settings.push_back({"ProtocolValidationEngine", "Protocols/Admin/Engine"});
        s.settings.push_back({"ProtocolValidationRules", "Protocols/Admin/Rules"});
        s.database.dataObjects["xmldb/Objects/AppValidations"] =
            "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
            "<vlt:propval name=\"Save\">Yes</vlt:propval></vlt:proplist></vlt:data>";
        s.database.components["Protocols/Admin/Engine"].guid = "{E}";
        s.database.components["Protocols/Admin/Engine"].protocol = true;
        s.database.components["Protocols/Admin/Rules"].guid = "{R}";
        standin::Job launch;
        launch.id = "template";
        launch.statuses = {6};
        launch.results = {{"Result", {"ActionAllowed"}}};
        s.launch = launch;
    }
    saveLogOn();
    hideStartUpPage();
    // The protocol comes back modified from a session that died, titled by its database path.
    const std::filesystem::path dead = recoveryRoot() / "sessions" / "session.7" / "autosave";
    std::filesystem::create_directories(dead);
    std::filesystem::copy_file(kDemoFile, dead / "1_Demo.xml");
    std::ofstream(dead / "1_Demo.stats") << "Display Name: Demo\nXMLDBPath: Protocols\\Demo\nVersion: 1\nFlag: 1\n";
    extraEnvironment.push_back("QUILLON_TEST_HOOK_ACCEPT=CAutoRecoverDlg;CSaveComponentDLG;CMessageBoxWithCheck");
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(hookFile("documents.txt"), "Demo*\n");

    EXPECT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n");
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << "\n" << messages() << output();
    std::vector<std::string> order;
    for (const standin::HttpRequest& request : server->requests()) {
        if (request.operation == "LaunchBlockingJob" || request.operation == "RegisterComponent") {
            order.push_back(request.operation);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"LaunchBlockingJob", "RegisterComponent"})) << operations();
    EXPECT_NE(messages().find("CProgressReportDlg\n--\n"), std::string::npos) << messages();
    EXPECT_EQ(act({"state"}), "state: Demo stopped\n");
    EXPECT_EQ(hookFile("documents.txt"), "Demo\n");
    stop();
}

// A database protocol with a subprotocol copy and a shortcut opens; a double click on the copy opens
// its window, titled with the node's name and gathered under the protocol's tab. Opening the protocol
// again asks in the already-open notice: closing it opens a copy titled "Copy 1 of ...", "Use Open
// Copy" makes no document.
TEST_F(QuillonProgram, ASubprotocolOpensUnderItsProtocolsTabAndASecondOpenAsksForACopy) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    // Unanswered, the notice is closed, which opens a new copy.
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(hookFile("nodes.txt"), "Nested: Read Filter Sub Shared\n");
    EXPECT_EQ(messages(), "") << "the shortcut's protocol was found in the database";

    EXPECT_EQ(act({"dblclick Sub", "tabs"}), "dblclick Sub: clicked\ntabs: Nested [Nested\\Sub]\n") << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Nested\nNested\\Sub\n");
    EXPECT_EQ(hookFile("tabs.txt"), "Nested\n") << "the subprotocol's window has no tab of its own";
    keepPicture("mainwindow-subprotocol.png");

    EXPECT_EQ(act({"open Protocols/Nested"}), "open Protocols/Nested: opened Copy 1 of Nested\n");
    EXPECT_EQ(messages(), "CDuplicateProtocolDlg\n--\n");
    EXPECT_EQ(hookFile("documents.txt"), "Nested\nNested\\Sub\nCopy 1 of Nested\n");
    stop();

    std::filesystem::remove(folder / "hook" / "ready");
    std::filesystem::remove(folder / "hook" / "messages.txt");
    std::filesystem::remove(folder / "hook" / "dialogs.txt");
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CDuplicateProtocolDlg"};  // "Use Open Copy"
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"open Protocols/Nested"}), "open Protocols/Nested: no document\n");
    EXPECT_EQ(messages(), "CDuplicateProtocolDlg\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt"),
              "CDuplicateProtocolDlg: Duplicate Protocol\nProtocol=Protocols/Nested is already open\n--\n");
    EXPECT_EQ(act({"windows"}).find("Copy 1 of"), std::string::npos) << "no second window";
    EXPECT_EQ(hookFile("documents.txt"), "Nested\n");
    stop();
}

// A Ctrl double click on an empty place of a subprotocol's window brings the window of the protocol
// that holds it forward; in the protocol's own window it does nothing.
TEST_F(QuillonProgram, ACtrlDoubleClickInASubprotocolWindowBringsItsParentForward) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"canvasdblclick Ctrl", "state"}), "canvasdblclick Ctrl: clicked\nstate: Nested stopped\n");
    EXPECT_EQ(hookFile("documents.txt"), "Nested\n") << "nothing opened";

    EXPECT_EQ(act({"dblclick Sub", "state"}), "dblclick Sub: clicked\nstate: Nested\\Sub stopped\n") << messages();
    EXPECT_EQ(act({"canvasdblclick", "state"}), "canvasdblclick: clicked\nstate: Nested\\Sub stopped\n")
        << "a plain double click on the canvas does nothing";
    EXPECT_EQ(act({"canvasdblclick Ctrl", "state"}), "canvasdblclick Ctrl: clicked\nstate: Nested stopped\n");
    EXPECT_EQ(hookFile("documents.txt"), "Nested\nNested\\Sub\n") << "the subprotocol's window stays open";
    EXPECT_EQ(messages(), "");
    stop();
}

// While an explorer pane has the focus the diagram's selection is drawn as inactive, its handles
// grey; back in the diagram they take the selection colour again.
TEST_F(QuillonProgram, TheSelectionHandlesTurnGreyWhileAnExplorerPaneHasTheFocus) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Read", "handles"}), "click Read: clicked\nhandles: active #000000\n");
    EXPECT_EQ(act({"focus 35492"}), "focus 35492: focused\n");
    // The idle pass that follows the focus tells the view.
    EXPECT_EQ(act({"handles"}), "handles: inactive #a4a4a4\n");
    EXPECT_EQ(act({"selection"}), "selection: Read\n") << "the selection stays";
    EXPECT_EQ(act({"focus view"}), "focus view: focused\n");
    EXPECT_EQ(act({"handles"}), "handles: active #000000\n");
    stop();
}

// Two selected nodes collapsed into a subprotocol, whose window shows them, saved with Ctrl+S: the
// stand-in holds the protocol with the new subprotocol around them; undo brings the two back and
// closes the new subprotocol's window; "As Image..." writes the diagram to the file chosen in its
// dialog.
TEST_F(QuillonProgram, TwoCollapsedNodesAreSavedAsASubprotocolUndoneAndExportedAsImage) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    const std::filesystem::path image = folder / "diagram.png";
    // The save dialog keeps the protocol's own folder and name; the image goes into the test's folder.
    // Nothing is saved at the close.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG;CMessageBoxWithCheck;QFileDialog=" + image.string(),
                        "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    // The protocol's window comes back to the front with the new node; the new subprotocol's window
    // behind it shows the two nodes.
    EXPECT_EQ(act({"select Read,Filter", "choose Edit>Collapse Selected", "pipes"}),
              "select Read,Filter: selected 2\nchoose Edit>Collapse Selected: chosen\npipes: SubProtocol>Sub\n");
    EXPECT_EQ(hookFile("nodes.txt"), "Nested*: SubProtocol Sub Shared\nNested\\SubProtocol*: Read Filter\n");
    EXPECT_EQ(messages(), "") << "the collapse raised nothing";
    EXPECT_EQ(act({"tabs"}), "tabs: Nested* [Nested\\SubProtocol*]\n") << "the new window is gathered under the protocol's tab";
    keepPicture("mainwindow-collapsed.png");
    EXPECT_EQ(act({"window Nested*", "pipes", "focus view", "key Ctrl+S"}),
              "window Nested*: active\npipes: SubProtocol>Sub\nfocus view: focused\nkey Ctrl+S: pressed\n")
        << messages();
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << messages();
    std::string stored;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        stored = server->scenario().database.components["Protocols/Nested"].versions.rbegin()->second;
    }
    std::size_t protocols = 0;
    for (std::size_t at = stored.find("object=\"Veltrane.Protocol.1\""); at != std::string::npos;
         at = stored.find("object=\"Veltrane.Protocol.1\"", at + 1)) {
        ++protocols;
    }
    EXPECT_EQ(protocols, 4u) << "the protocol, the new subprotocol, the copy and the shortcut: " << stored;
    const std::size_t collapsed = stored.find("name=\"SubProtocol\"");
    ASSERT_NE(collapsed, std::string::npos) << stored;
    EXPECT_NE(stored.find("name=\"Read\"", collapsed), std::string::npos) << "inside the new subprotocol: " << stored;
    EXPECT_NE(stored.find("name=\"Filter\"", collapsed), std::string::npos) << stored;
    EXPECT_EQ(hookFile("documents.txt"), "Nested\nNested\\SubProtocol\n") << "saved";

    // The key comes after the click that gave the diagram the focus, once the window has updated its
    // commands, as a user's key does.
    EXPECT_EQ(act({"focus view"}), "focus view: focused\n");
    EXPECT_EQ(act({"key Ctrl+Z", "pipes"}), "key Ctrl+Z: pressed\npipes: Read>Filter Filter>Sub\n");
    EXPECT_EQ(act({"windows"}), "windows: Nested*\n") << "the new subprotocol's window went with its node";

    EXPECT_EQ(act({"choose File>Export>As Image..."}), "choose File>Export>As Image...: chosen\n") << messages();
    EXPECT_EQ(contentOf(image).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << messages();
    EXPECT_EQ(messages(), "CSaveComponentDLG\n--\nCMessageBoxWithCheck: This will create a new version of \"Protocols\\Nested\". "
                          "Would you like to continue?\n--\nCImageFileDialog\n--\n")
        << "nothing else was asked or raised";
    stop();
}

// The whole diagram collapsed on the stand-in: its two start nodes are fed by the server's "Branch"
// inside the new subprotocol; uncollapsed again, the branch goes and the pipes are as they were.
TEST_F(QuillonProgram, ACollapsedDiagramGetsTheServersBranchAndUncollapsesToItsPipes) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};  // nothing saved at the close
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"select Read,Filter,Sub,Shared", "choose Edit>Collapse Selected", "window Nested\\SubProtocol*", "pipes"}),
              "select Read,Filter,Sub,Shared: selected 4\nchoose Edit>Collapse Selected: chosen\nwindow Nested\\SubProtocol*: active\n"
              "pipes: Read>Filter Filter>Sub Branch>Read Branch>Shared\n");
    EXPECT_EQ(hookFile("nodes.txt"), "Nested*: SubProtocol\nNested\\SubProtocol*: Read Filter Sub Branch Shared\n");

    // Uncollapse in the subprotocol's window brings the protocol's window forward.
    EXPECT_EQ(act({"canvasmenu Uncollapse", "pipes"}), "canvasmenu Uncollapse: chosen\npipes: Read>Filter Filter>Sub\n");
    EXPECT_EQ(hookFile("nodes.txt").rfind("Nested*: Read Filter Sub Shared\n", 0), 0u) << "no branch came out";
    EXPECT_EQ(act({"windows"}), "windows: Nested*\n") << "the subprotocol's window went with its node";
    EXPECT_EQ(messages(), "") << "nothing raised";
    stop();
}

// The explorer's drag of a database component dropped on a pipe: the component stands between the
// two nodes, selected, the layout makes room for it, and one undo takes it away again.
// The replace dialog is answered with OK: Read takes Filter's place and its pipe on to Sub; the
// menu's Undo brings back the protocol as it was before the drag, unmodified as saved. (After the modal dialog the offscreen platform leaves no active
// window, so the window's Ctrl+Z shortcut is not the way here; the in-process tests press it.)
TEST_F(QuillonProgram, ANodeRightDraggedOntoAnotherReplacesItUntilUndone) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CReplaceComponentDlg", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"pipes"}), "pipes: Read>Filter Filter>Sub\n");

    EXPECT_EQ(act({"rightdrag Read|Filter", "pipes", "selection"}),
              "rightdrag Read|Filter: dragged\npipes: Read>Sub\nselection: Read\n")
        << messages();
    EXPECT_EQ(hookFile("nodes.txt"), "Nested*: Read Sub Shared\n");
    EXPECT_NE(messages().find("CReplaceComponentDlg"), std::string::npos) << "the user was asked";

    EXPECT_EQ(act({"focus view", "key Ctrl+Z", "pipes"}), "focus view: focused\nkey Ctrl+Z: pressed\npipes: Read>Filter Filter>Sub\n");
    EXPECT_EQ(hookFile("nodes.txt"), "Nested: Read Filter Sub Shared\n");
    stop();
}

TEST_F(QuillonProgram, AComponentDroppedFromTheExplorerOnAPipeGoesBetweenItsNodesUntilUndone) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};  // nothing saved at the close
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string before = act({"place Read", "place Filter"});

    EXPECT_EQ(act({"focus view", std::string("treedrop Components/Sorter|") + kSorterGuid + "|Read|Filter", "pipes",
                   "selection"}),
              "focus view: focused\ntreedrop Components/Sorter|" + std::string(kSorterGuid) +
                  "|Read|Filter: dropped\npipes: Read>Sorter Sorter>Filter Filter>Sub\nselection: Sorter\n")
        << messages();
    EXPECT_EQ(hookFile("nodes.txt"), "Nested*: Read Sorter Filter Sub Shared\n");
    const std::string after = act({"place Read", "place Sorter", "place Filter"});
    EXPECT_NE(after, before) << after;

    EXPECT_EQ(act({"focus view", "key Ctrl+Z", "pipes"}),
              "focus view: focused\nkey Ctrl+Z: pressed\npipes: Read>Filter Filter>Sub\n");
    EXPECT_EQ(hookFile("nodes.txt"), "Nested: Read Filter Sub Shared\n") << "back at the state opened";
    EXPECT_EQ(act({"place Read", "place Filter"}), before) << "the layout is undone with the drop";
    stop();
}

// A value typed into a node's row of the Parameters pane, as a user types it: one undo step named
// after the parameter, "*" in the title, the red icon for a value that fails its validation; undo
// brings the value and the plain icon back.
TEST_F(QuillonProgram, AValueTypedIntoAParameterRowIsOneUndoStepAndUndoBringsItBack) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& counted = server->scenario().database.components["Protocols/Counted"];
        counted.guid = "{D0000000-0000-0000-0000-000000000005}";
        counted.protocol = true;
        counted.versions[1] = protocolXml(
            "Counted", member("Veltrane.Filter", "Counter", 0, "100 -100",
                              "<vlt:arg name=\"Count\" type=\"LongType\" multi=\"false\">"
                              "<vlt:validscript>parameter('Count') &lt; 100</vlt:validscript>"
                              "<vlt:value>5</vlt:value></vlt:arg>"));
    }
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};  // nothing saved at the close
    start({"-server", serverText(), "-protocol", "Protocols/Counted"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Counted\n");

    EXPECT_EQ(act({"click Counter", "row Count", "icon Counter"}),
              "click Counter: clicked\nrow Count: 5\nicon Counter: plain\n")
        << messages();
    keepPicture("mainwindow-parameter-selected.png");
    EXPECT_EQ(act({"param Count=500", "row Count", "step", "icon Counter"}),
              "param Count=500: typed\nrow Count: 500\nstep: Edit Parameter Count\nicon Counter: red\n")
        << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Counted*\n");
    keepPicture("mainwindow-parameter-row.png");

    EXPECT_EQ(act({"focus view"}), "focus view: focused\n");
    EXPECT_EQ(act({"key Ctrl+Z", "click Counter", "row Count", "icon Counter"}),
              "key Ctrl+Z: pressed\nclick Counter: clicked\nrow Count: 5\nicon Counter: plain\n")
        << messages();
    EXPECT_EQ(messages(), "");
    stop();
}

// The Parameters pane from the keyboard, as a user of a spreadsheet drives it: one click on a row's
// name gives the grid the keys; Ctrl+A there is the grid's (the diagram's nodes stay as they were
// selected), a typed key starts the edit with itself, Escape drops it; Edit > Undo, its text elided
// at a word, and its key undo the edit with the keyboard in the grid.
TEST_F(QuillonProgram, TheParameterGridTakesTheKeysAfterOneClickAndUndoWorksFromIt) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& counted = server->scenario().database.components["Protocols/Counted"];
        counted.guid = "{D0000000-0000-0000-0000-000000000005}";
        counted.protocol = true;
        counted.versions[1] = protocolXml(
            "Counted", member("Veltrane.Filter", "Counter", 0, "100 -100",
                              "<vlt:arg name=\"Record Limit Per Pass\" type=\"LongType\" multi=\"false\">"
                              "<vlt:value>5</vlt:value></vlt:arg>") +
                           member("Veltrane.Filter", "Other", 1, "300 -100"));
    }
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};  // nothing saved at the close
    start({"-server", serverText(), "-protocol", "Protocols/Counted"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    EXPECT_EQ(act({"click Counter", "rowclick Record Limit Per Pass", "key Ctrl+A", "key Escape", "selection"}),
              "click Counter: clicked\nrowclick Record Limit Per Pass: clicked, the grid has the keys\n"
              "key Ctrl+A: pressed\nkey Escape: pressed\nselection: Counter\n")
        << messages();
    EXPECT_EQ(act({"type 9", "key Escape", "row Record Limit Per Pass"}),
              "type 9: typed\nkey Escape: pressed\nrow Record Limit Per Pass: 5\n");
    EXPECT_EQ(act({"type 42", "key Return", "row Record Limit Per Pass", "step"}),
              "type 42: typed\nkey Return: pressed\nrow Record Limit Per Pass: 42\n"
              "step: Edit Parameter Record Limit Per Pass\n")
        << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Counted*\n");
    keepPicture("mainwindow-parameter-typed.png");

    // The undo puts the diagram back as it was before the edit, with no node selected.
    EXPECT_EQ(act({"choose Edit>Undo Edit Parameter Record...", "selection", "click Counter", "row Record Limit Per Pass"}),
              "choose Edit>Undo Edit Parameter Record...: chosen\nselection: \nclick Counter: clicked\n"
              "row Record Limit Per Pass: 5\n")
        << messages();
    // Its key works from the grid as well.
    EXPECT_EQ(act({"rowclick Record Limit Per Pass", "type 7", "key Return", "row Record Limit Per Pass", "key Ctrl+Z",
                   "click Counter", "row Record Limit Per Pass"}),
              "rowclick Record Limit Per Pass: clicked, the grid has the keys\ntype 7: typed\nkey Return: pressed\n"
              "row Record Limit Per Pass: 7\nkey Ctrl+Z: pressed\nclick Counter: clicked\nrow Record Limit Per Pass: 5\n")
        << messages();
    EXPECT_EQ(messages(), "");
    stop();
}

// A sticky note added to a node from its menu, its text typed and the note coloured red from the
// note's own menu, saved with Ctrl+S: the stand-in holds the note in the node's "Component Sticky
// Notes", and the protocol opened again shows it at the same place with its text and colour.
TEST_F(QuillonProgram, AStickyNoteTypedColouredAndSavedComesBackWhenTheProtocolOpensAgain) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    // The save dialog keeps the protocol's own folder and name. Nothing is saved at the close.
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG;CMessageBoxWithCheck", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    // The new note's text is the node's name, typed over.
    EXPECT_EQ(act({"focus view", "menu Filter|Add Sticky Note", "key Ctrl+A", "type Check the totals", "step"}),
              "focus view: focused\nmenu Filter|Add Sticky Note: chosen\nkey Ctrl+A: pressed\n"
              "type Check the totals: typed\nstep: Edit Sticky Note Text\n")
        << messages();
    // A click on the node ends the edit; the note's menu colours it.
    EXPECT_EQ(act({"click Filter", "step", "menu Filter/note|Color>Red", "step"}),
              "click Filter: clicked\nstep: Edit Sticky Note Text\nmenu Filter/note|Color>Red: chosen\n"
              "step: Set Sticky Note Color\n")
        << messages();
    const std::string notes = act({"notes Filter"});
    ASSERT_NE(notes.find("|255 0 0|Check the totals\n"), std::string::npos) << notes;
    keepPicture("mainwindow-stickynote.png");

    EXPECT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n") << messages();
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << messages();
    std::string stored;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        stored = server->scenario().database.components["Protocols/Nested"].versions.rbegin()->second;
    }
    const std::size_t filter = stored.find("name=\"Filter\"");
    ASSERT_NE(filter, std::string::npos) << stored;
    const std::size_t list = stored.find("Component Sticky Notes", filter);
    ASSERT_NE(list, std::string::npos) << stored;
    const std::size_t version = stored.find("%VERSION 3%", list);
    EXPECT_NE(version, std::string::npos) << stored;
    EXPECT_NE(stored.find("255 0 0", version), std::string::npos) << stored;
    EXPECT_NE(stored.find("Check the totals", version), std::string::npos) << stored;
    stop();

    std::filesystem::remove(folder / "hook" / "ready");
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"notes Filter"}), notes) << "the note stands where it stood, with its text and colour";
    keepPicture("mainwindow-stickynote-reopened.png");
    stop();
}

TEST_F(QuillonProgram, AnUndoAfterALayoutPutsTheNodesBackAndTheProgramClosesCleanlyDuringANoteEdit) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string places = act({"place Filter", "place Sub"});
    // Deleting the first node lays the others out again; its undo moves them back with their pipes.
    EXPECT_EQ(act({"focus view", "click Read", "key Delete", "step", "pipes"}),
              "focus view: focused\nclick Read: clicked\nkey Delete: pressed\nstep: Delete\npipes: Filter>Sub\n")
        << messages();
    EXPECT_NE(act({"place Filter", "place Sub"}), places);
    EXPECT_EQ(act({"focus view", "key Ctrl+Z", "pipes"}),
              "focus view: focused\nkey Ctrl+Z: pressed\npipes: Read>Filter Filter>Sub\n")
        << messages();
    EXPECT_EQ(act({"place Filter", "place Sub"}), places);
    keepPicture("mainwindow-undone-layout.png");
    // A note's text grown past its note while it is typed; the close ends the edit as the window goes.
    EXPECT_EQ(act({"focus view", "menu Filter|Add Sticky Note", "key Ctrl+A",
                   "type Check the totals of every region before the run starts"}),
              "focus view: focused\nmenu Filter|Add Sticky Note: chosen\nkey Ctrl+A: pressed\n"
              "type Check the totals of every region before the run starts: typed\n")
        << messages();
    keepPicture("mainwindow-note-editing.png");
    stop();
}
