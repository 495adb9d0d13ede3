// The quillon program's start and its main window, end to end against the stand-in: a stored
// window placement in each of its show states, the recovery question, the window tabs.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::contentOf;
using programtest::kDemoFile;
using programtest::addNestedProtocol;

namespace {

constexpr const char* kPlacementKey = "key\tSoftware\\Veltrane\\Quillon_20_1_0\\WindowPositions\\MainFrame\n";

// The settings with the main window's place as a closed session stored it, in place of the one
// they held (a key stands once in the file).
std::string withPlacement(const std::string& settings, int left, int width, int showCmd) {
    std::string text = settings;
    if (const std::size_t at = text.find(kPlacementKey); at != std::string::npos) {
        const std::size_t next = text.find("key\t", at + 1);
        text.erase(at, next == std::string::npos ? std::string::npos : next - at);
    }
    return text + kPlacementKey + "int32\tLeft\t" + std::to_string(left) + "\nint32\tTop\t30\nint32\tWidth\t" +
           std::to_string(width) + "\nint32\tHeight\t800\nint32\tShowCmd\t" + std::to_string(showCmd) + "\n";
}

// The width and height of a PNG picture, from its header.
std::pair<int, int> pictureSize(const std::string& png) {
    const auto number = [&](std::size_t at) {
        return png.size() < at + 4 ? -1
                                   : (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                                         (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    return {number(16), number(20)};
}

}  // namespace

// Whatever show state the last session left, the next start shows its main window; one that
// cannot be applied is passed over.
TEST_F(QuillonProgram, EveryStoredShowStateOfTheMainWindowStartsAndShowsIt) {
    saveLogOn();
    hideStartUpPage();
    // A first session stores the layout of its panes at its close, which the next starts restore.
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    stop();
    const std::filesystem::path settings = folder / "config" / "Veltrane" / "settings.txt";
    ASSERT_NE(contentOf(settings).find("MFCDockingPaneLayouts\\Normal"), std::string::npos);
    const struct {
        int showCmd;
        int left;
        int width;
        bool sizedAsStored;  // false where the platform or the program chooses the size
        const char* proves;
    } cases[] = {
        {3, 40, 1100, false, "maximised"},
        {1, 40, 1100, true, "normal"},
        {2, 40, 1100, true, "minimised: shown, not out of sight"},
        {0, 40, 1100, true, "hidden: shown all the same"},
        {-1, 40, 1100, true, "no show state of the store"},
        {11, 40, 1100, true, "beyond the show states"},
        {1, -90000, 1100, true, "off every screen: brought back"},
        {3, 40, 0, false, "no width: the stored place is passed over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proves);
        const std::string stored = withPlacement(contentOf(settings), c.left, c.width, c.showCmd);
        std::ofstream(settings, std::ios::binary | std::ios::trunc) << stored;
        std::filesystem::remove(folder / "hook" / "ready");
        std::filesystem::remove(folder / "hook" / "messages.txt");
        start({"-server", serverText()});
        ASSERT_TRUE(waitForMainWindow()) << output() << messages();
        EXPECT_EQ(messages(), "");
        if (c.sizedAsStored) {
            EXPECT_EQ(pictureSize(hookFile("mainwindow.png")), std::make_pair(1100, 800));
        }
        stop();
    }
}

// With the desktop's large-text setting a 1024 by 768 screen holds 819 by 614 of the window's units
// (its fonts at 120 dots an inch): the first window fits it whole, however tall its panes stood
// while they were being arranged.
TEST_F(QuillonProgram, TheFirstWindowFitsASmallScreenWithLargeText) {
    saveLogOn();
    hideStartUpPage();
    const std::filesystem::path screen = folder / "screen.json";
    std::ofstream(screen) << R"({"screens":[{"name":"main","x":0,"y":0,"width":819,"height":614,)"
                             R"("logicalDpi":120,"logicalBaseDpi":96,"dpr":1}]})";
    extraEnvironment = {"QT_QPA_PLATFORM=offscreen:configfile=" + screen.string()};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const auto [width, height] = pictureSize(hookFile("mainwindow.png"));
    EXPECT_LE(width, 819);
    EXPECT_LE(height, 614);
    stop();
}

// A designer that died left an auto-saved protocol in its session folder.
std::filesystem::path deadSession(const std::filesystem::path& recoveryRoot) {
    const std::filesystem::path dead = recoveryRoot / "sessions" / "session.7" / "autosave";
    std::filesystem::create_directories(dead);
    std::filesystem::copy_file(kDemoFile, dead / "1_Demo.xml");
    std::ofstream(dead / "1_Demo.stats") << "Display Name: Demo\nXMLDBPath: Protocols\\Demo\nVersion: 1\nFlag: 1\n";
    return dead.parent_path();
}

// No to the recovery question discards the dead session's protocol, and the start goes on to its
// main window with a new protocol.
TEST_F(QuillonProgram, NoToTheRecoveryQuestionDiscardsTheProtocolAndTheStartGoesOn) {
    saveLogOn();
    hideStartUpPage();
    const std::filesystem::path dead = deadSession(recoveryRoot());
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(messages(), "CAutoRecoverDlg\n--\n");
    EXPECT_EQ(hookFile("documents.txt"), "New Protocol1\n");
    EXPECT_FALSE(std::filesystem::exists(dead)) << "declining discards the auto-saved protocols";
    stop();
}

// A termination request while the recovery question waits for its answer ends the program as it
// ends a running one, and answers nothing: the crashed session's protocol is asked about again at
// the next start.
TEST_F(QuillonProgram, ATerminationRequestDuringTheRecoveryQuestionEndsTheProgramAndKeepsTheProtocol) {
    saveLogOn();
    hideStartUpPage();
    const std::filesystem::path dead = deadSession(recoveryRoot());
    extraEnvironment = {"QUILLON_TEST_HOOK_KEEP=CAutoRecoverDlg"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitUntil([&] { return messages() == "CAutoRecoverDlg\n--\n"; })) << output() << messages();
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    EXPECT_EQ(waitForExit(std::chrono::seconds(30)), 0) << output() << messages();
    EXPECT_FALSE(std::filesystem::exists(folder / "hook" / "ready")) << "the start did not go on";
    EXPECT_TRUE(std::filesystem::exists(dead / "autosave" / "1_Demo.xml"));
    EXPECT_FALSE(std::filesystem::exists(dead / "reconstructing.txt"));

    std::filesystem::remove(folder / "hook" / "messages.txt");
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CAutoRecoverDlg", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(messages(), "CAutoRecoverDlg\n--\n");
    EXPECT_EQ(hookFile("documents.txt"), "Demo*\n");
    stop();
}

// The main window's two rows of window tabs, the area's at the top and the bar at the bottom,
// tell one order: a subprotocol's window made after another protocol's stands right behind its
// own protocol in both.
TEST_F(QuillonProgram, TheTopAndBottomWindowTabsAgreeInOrder) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText(), "-protocol", "Protocols/Nested"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"open Protocols/Demo", "window Nested", "select Read,Filter", "choose Edit>Collapse Selected"}),
              "open Protocols/Demo: opened Demo\nwindow Nested: active\nselect Read,Filter: selected 2\nchoose Edit>Collapse Selected: chosen\n")
        << messages();
    EXPECT_EQ(act({"tabs", "windows"}),
              "tabs: Nested* [Nested\\SubProtocol*]; Demo\nwindows: Nested*; Nested\\SubProtocol*; Demo\n");
    stop();
}

// A start as a user makes it, with the Welcome page and the panes' pages loading while the window
// comes up, writes nothing that is not an error: no page is called before it has loaded, the panes
// ask for the server only once it is there, and the embedded browser takes the stand-in's
// authority, which the program trusts, without refusing it first.
TEST_F(QuillonProgram, TheStartWritesNothingThatIsNotAnError) {
    saveLogOn();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    // The Auto Watch pane shows the server's page, the Validation pane its own.
    std::string watch;
    EXPECT_TRUE(waitUntil([&] {
        watch = act({"pane 35505"});
        return watch.find("shown: ") != std::string::npos && watch != "pane 35505: shown: \n";
    })) << watch;
    EXPECT_EQ(act({"choose View>Panes>Validation", "choose View>Panes>Debug Messages"}),
              "choose View>Panes>Validation: chosen\nchoose View>Panes>Debug Messages: chosen\n");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string console = output();
    for (const char* noise : {"is not a function", "No matching issuer", "net_error"}) {
        EXPECT_EQ(console.find(noise), std::string::npos) << noise << "\n" << console;
    }
    EXPECT_EQ(contentOf(folder / "state" / "Veltrane" / "VeltraneError.txt"), "");
    stop();
}
