// The running designer's favourites bar, the local files dropped on its nodes, and the app catalog
// check that a slow server must not turn into a frozen window.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// A stored protocol whose one node reads the file its "Source" names.
void addLoaderProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    s.methods += ";GetFolderContents;DoesFileExist;GetFileInfo;SanitizePath;UploadFileZipped;DownloadFileZipped";
    s.directories.insert("userdata:");  // the user's own folder, where the upload dialog starts
    standin::Component& loader = s.database.components["Protocols/Loader"];
    loader.guid = "{D0000000-0000-0000-0000-000000000005}";
    loader.protocol = true;
    const std::string source =
        "<vlt:arg name=\"Source\" type=\"URLType\" required=\"false\" visibility=\"show\" multi=\"false\">"
        "<vlt:value></vlt:value></vlt:arg>";
    loader.versions[1] = protocolXml("Loader", member("Veltrane.Reader", "Read", 0, "100 -100", source));
}

TEST_F(QuillonProgram, ComponentsAndProtocolsDroppedOnTheFavouritesBarStayThereAfterARestart) {
    addNestedProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};  // the protocol the favourite changed is not saved
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string before = hookFile("favorites.txt");
    ASSERT_EQ(before, "Most Used\n") << "the bar starts with its one fixed folder";

    const std::string sorter = std::string("favdrop Components/Sorter|") + kSorterGuid;
    const std::string demo = "favdrop Protocols/Demo|{D0000000-0000-0000-0000-000000000001}";
    EXPECT_EQ(act({sorter, demo}), sorter + ": dropped\n" + demo + ": dropped\n") << messages();
    EXPECT_EQ(hookFile("favorites.txt"), before + "Sorter\nDemo\n") << messages();
    const std::string images = act({"favimages"});
    keepPicture("mainwindow-favourites.png");

    stop();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(hookFile("favorites.txt"), before + "Sorter\nDemo\n") << "the store kept both";
    // Each button shows its item's icon again.
    EXPECT_EQ(act({"favimages"}), images);
    EXPECT_EQ(images.find("no icon"), std::string::npos) << images;

    // The buttons after the "Most Used" folder open what they stand for: the protocol in its own
    // window, the component into the protocol in front.
    EXPECT_EQ(act({"favourite Demo", "windows"}), "favourite Demo: clicked\nwindows: Demo\n") << messages();
    // The bar takes a second click within half a second as the first one again, as a user pausing
    // between two buttons would not.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(act({"favourite Sorter"}), "favourite Sorter: clicked\n") << messages();
    const std::string nodes = hookFile("nodes.txt");
    EXPECT_NE(nodes.find("Demo*: Filter Sorter"), std::string::npos) << nodes << messages();
    EXPECT_EQ(messages().find("Cannot find this component"), std::string::npos) << messages();
    keepPicture("mainwindow-favourite-component-opened.png");
    stop();

    // The server no longer has the component: its button says so, once, and opens nothing.
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().database.components.erase("Components/Sorter");
        ++server->scenario().database.lastModified;  // as a server's database tells of a change
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string shown = act({"windows"}).substr(std::string("windows: ").size());
    EXPECT_EQ(act({"favourite Sorter", "windows"}), "favourite Sorter: clicked\nwindows: " + shown) << messages();
    const std::string said = messages();
    const std::string missing = "Cannot find this component on the primary server.";
    ASSERT_NE(said.find(missing), std::string::npos) << said;
    EXPECT_EQ(said.find(missing, said.find(missing) + 1), std::string::npos) << "said once: " << said;
    stop();
}

// The drop is one undo step of the node's parameter, as a typed value is: Ctrl+Z empties the row
// and takes the modified mark away, Ctrl+Y names the uploaded file again.
TEST_F(QuillonProgram, ALocalCsvDroppedOnAReaderNodeIsUploadedAndNamedByTheNode) {
    addLoaderProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    // Nothing saved at the close; the upload dialog's folder, the user's own, taken as it opens.
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CUploadingSFD"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::filesystem::path csv = folder / "data.csv";
    std::ofstream(csv) << "a,b\n1,2\n";

    ASSERT_EQ(act({"open Protocols/Loader"}), "open Protocols/Loader: opened Loader\n") << messages();
    EXPECT_EQ(act({"drop " + csv.string() + "|Read", "click Read", "row Source"}),
              "drop " + csv.string() + "|Read: dropped\nclick Read: clicked\nrow Source: userdata:/data.csv\n")
        << messages();
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        const auto& files = server->scenario().files;
        const auto uploaded = files.find("userdata:/data.csv");
        ASSERT_NE(uploaded, files.end()) << operations();
        EXPECT_EQ(uploaded->second, "a,b\n1,2\n");
    }
    EXPECT_EQ(messages().find("cannot be uploaded"), std::string::npos) << messages();
    EXPECT_NE(messages().find("CUploadingSFD"), std::string::npos) << "the user was asked where it goes: " << messages();
    keepDialogPicture("CUploadingSFD");
    EXPECT_EQ(act({"step"}), "step: Edit Parameter Source\n");
    EXPECT_EQ(hookFile("documents.txt"), "Loader*\n");

    EXPECT_EQ(act({"focus view", "key Ctrl+Z", "click Read", "row Source"}),
              "focus view: focused\nkey Ctrl+Z: pressed\nclick Read: clicked\nrow Source: \n")
        << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Loader\n") << "back at the state opened";
    EXPECT_EQ(act({"focus view", "key Ctrl+Y", "click Read", "row Source"}),
              "focus view: focused\nkey Ctrl+Y: pressed\nclick Read: clicked\nrow Source: userdata:/data.csv\n")
        << messages();
    EXPECT_EQ(hookFile("documents.txt"), "Loader*\n");
    stop();
}

TEST_F(QuillonProgram, AHeldCatalogStatusLeavesTheWindowAnsweringAndTheSearchPageNotAvailable) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().webPages["/catalog/status"] = {200, "text/plain", "Available", {}};
    }
    server->inject(standin::Fault::of(standin::Fault::Kind::silent).on("/catalog/status"));
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    // The check starts with the page; the stand-in holds its answer while the window goes on
    // answering, and the page says the catalog is not there.
    EXPECT_EQ(act({"key Alt+Shift+F"}), "key Alt+Shift+F: pressed\n") << messages();
    EXPECT_TRUE(waitUntilServerSaw("/catalog/status")) << operations();
    const std::string state = act({"state"});
    EXPECT_EQ(state.rfind("state: ", 0), 0u) << state;
    EXPECT_NE(act({"tabs"}).find("Search"), std::string::npos) << messages();
    // The page loads after the tab is shown.
    const std::string notAvailable = "Protocol Search is not available on this server.";
    std::string page;
    for (const auto until = Clock::now() + std::chrono::seconds(30);
         page.find(notAvailable) == std::string::npos && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        page = act({"searchpage"});
    }
    EXPECT_NE(page.find(notAvailable), std::string::npos) << page;
    keepPicture("mainwindow-search-not-available.png");
}

}  // namespace
}  // namespace programtest
