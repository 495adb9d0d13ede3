// The running designer counts the uses of database items and keeps their scores in the settings
// store when it ends.
#include <ctime>
#include <filesystem>

#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// Demo with Read piped into Filter, so that the component Sorter can be dropped on the pipe.
void addTwoNodeDemo(standin::StandIn& server) {
    addNestedProtocol(server);
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& demo = server.scenario().database.components["Protocols/Demo"];
    demo.versions[1] = protocolXml("Demo", member("Veltrane.Reader", "Read", 0, "100 -100") +
                                               member("Veltrane.Filter", "Filter", 1, "400 -100") +
                                               "<vlt:connectid from=\"0\" to=\"1\" type=\"true\"/>");
}

// The program runs with TZ=UTC: its local date is the UTC date.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    gmtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

TEST_F(QuillonProgram, AnOpenedProtocolAndADroppedComponentAreScoredInTheStoreAtTheEnd) {
    addTwoNodeDemo(*server);
    saveLogOn();
    hideStartUpPage();
    // The changed Demo is not saved when the window closes.
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    const std::string drop = std::string("treedrop Components/Sorter|") + kSorterGuid + "|Read|Filter";
    ASSERT_EQ(act({"open Protocols/Demo", "focus view", drop, "pipes"}),
              "open Protocols/Demo: opened Demo\nfocus view: focused\n" + drop +
                  ": dropped\npipes: Read>Sorter Sorter>Filter\n")
        << messages();
    const std::string before = today();
    stop();

    const std::string store = settingsText();
    const std::size_t key = store.find("XMLDBHitScores");
    ASSERT_NE(key, std::string::npos) << store;
    const std::string scores = store.substr(key);
    EXPECT_NE(scores.find("Demo,1.0"), std::string::npos) << scores;
    EXPECT_NE(scores.find("Sorter,1.0"), std::string::npos) << scores;
    const std::string after = today();
    EXPECT_TRUE(scores.find(before) != std::string::npos || scores.find(after) != std::string::npos) << scores;

    // A second run on the same day reads them back unfaded and keeps them.
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    stop();
    const std::string again = settingsText();
    const std::string kept = again.substr(again.find("XMLDBHitScores"));
    EXPECT_NE(kept.find("Demo,1.0"), std::string::npos) << kept;
    EXPECT_NE(kept.find("Sorter,1.0"), std::string::npos) << kept;
}

TEST_F(QuillonProgram, TheScoredItemsStandInMostUsedAtTheNextStart) {
    addTwoNodeDemo(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string drop = std::string("treedrop Components/Sorter|") + kSorterGuid + "|Read|Filter";
    ASSERT_EQ(act({"open Protocols/Demo", "focus view", drop}),
              "open Protocols/Demo: opened Demo\nfocus view: focused\n" + drop + ": dropped\n")
        << messages();
    stop();

    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    // The bar's first button is the "Most Used" folder: its list drops down.
    EXPECT_EQ(act({"favourite Most Used"}), "favourite Most Used: clicked\n") << messages();
    const std::string favourites = hookFile("favorites.txt");
    ASSERT_EQ(favourites.rfind("Most Used\n", 0), 0u) << favourites;
    EXPECT_NE(favourites.find("\n  Demo\n"), std::string::npos) << favourites;
    EXPECT_NE(favourites.find("\n  Sorter\n"), std::string::npos) << favourites;
    // The dropped-down list as the user sees it, kept for a person to look at.
    const std::filesystem::path list = folder / "hook" / "favorites-list.png";
    EXPECT_TRUE(std::filesystem::exists(list));
    if (std::filesystem::exists(list)) {
        std::filesystem::copy_file(list, "favorites-most-used.png", std::filesystem::copy_options::overwrite_existing);
    }
    stop();
}

}  // namespace
}  // namespace programtest
