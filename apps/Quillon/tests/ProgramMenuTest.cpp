// The program's commands as a user reaches them: every command with a handler in any command table
// of the program (the main window's, each window's, each pane's) is reached by a menu item, a
// toolbar button, a key, a context menu, a pane's menu, a status pane or a mouse gesture of its own
// id, no menu item waits for a handler that does not exist, no pane of View > Panes is an empty
// stand-in, every key a shortcut table names, or a menu shows, runs its command, and no window binds
// a key twice.
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;

namespace {

// The rows of a hook answer ("a | b | c") without the verb's name.
std::vector<std::string> rowsOf(const std::string& answer, const std::string& verb) {
    std::string text = answer.substr(verb.size() + 2);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::vector<std::string> rows;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t bar = text.find(" | ", at);
        rows.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) {
            break;
        }
        at = bar + 3;
    }
    return rows;
}

// Handled commands that no item of their own reaches, each with the reason.
const std::map<std::string, std::string> kNeverReached = {
    {"32854", "the explorer's Mail Selected Component button sends 33669, whose handler mails the same item"},
    {"33828", "Validate Protocol stands in the explorer's command table, and none of its menus offers it"},
};
// Commands whose items are made as the program runs, one per window, favourite or recent protocol:
// reached once there is one, which this start need not have.
const std::map<std::string, std::string> kFilledAsTheProgramRuns = {
    {"32001", "Window menu: an item per open window, made as the menu opens"},
    {"33055", "the favourites bar: a button per favourite the user keeps"},
    {"57616", "File > Recent: an item per protocol opened before"},
};

}  // namespace

TEST_F(QuillonProgram, EveryHandledCommandIsReachedAndEveryKeyRunsItsCommand) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    const std::string answer = act({"unreachable"});
    ASSERT_EQ(answer.rfind("unreachable: ", 0), 0u) << answer;
    const std::size_t end = answer.find("; disabled: ");
    ASSERT_NE(end, std::string::npos) << answer;
    EXPECT_EQ(answer.substr(end), "; disabled: none; placeholders: none\n");
    std::set<std::string> unreached;
    std::istringstream ids(answer.substr(13, end - 13));
    for (std::string id; ids >> id;) {
        unreached.insert(id);
    }
    for (const auto& [id, why] : kNeverReached) {
        EXPECT_EQ(unreached.erase(id), 1u) << id << " was declared never reached (" << why << ") and is reached now";
    }
    for (const auto& [id, why] : kFilledAsTheProgramRuns) {
        unreached.erase(id);
    }
    EXPECT_TRUE(unreached.empty()) << "handled and reached by nothing: " << testing::PrintToString(unreached);

    // Each row: the keys of the command's spec and the keys bound to its action are the same.
    for (const std::string& row : rowsOf(act({"keytable"}), "keytable")) {
        SCOPED_TRACE(row);
        const std::size_t keys = row.find(" :: ");
        const std::size_t bound = row.find(" / ", keys);
        ASSERT_NE(bound, std::string::npos);
        EXPECT_EQ(row.substr(keys + 4, bound - keys - 4), row.substr(bound + 3));
    }
    // Each menu item that shows a key: its command is the one that key runs.
    const std::vector<std::string> shown = rowsOf(act({"menukeys"}), "menukeys");
    EXPECT_GT(shown.size(), 10u);
    for (const std::string& row : shown) {
        SCOPED_TRACE(row);
        const std::size_t at = row.rfind(" :: ");
        const std::size_t slash = row.find(" / ", at);
        ASSERT_NE(slash, std::string::npos);
        const std::string key = row.substr(at + 4, slash - at - 4);
        const std::string bound = "|" + row.substr(slash + 3) + "|";
        EXPECT_NE(bound.find("|" + key + "|"), std::string::npos);
    }
    // Each window shown, the main window with two protocol windows and the Help Center among them,
    // binds each key once where it works: a key bound twice runs nothing.
    EXPECT_EQ(act({"key Ctrl+N", "choose Help>Help Center", "keyclashes"}),
              "key Ctrl+N: pressed\nchoose Help>Help Center: chosen\nkeyclashes: none\n");
    stop();
}

// The key that File > Close Protocol shows closes the active protocol window, and only that one.
TEST_F(QuillonProgram, CtrlWClosesTheActiveProtocolWindow) {
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Demo"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"key Ctrl+N", "windows"}), "key Ctrl+N: pressed\nwindows: Demo; New Protocol2\n");
    EXPECT_EQ(act({"window Demo", "focus view", "key Ctrl+W", "windows"}),
              "window Demo: active\nfocus view: focused\nkey Ctrl+W: pressed\nwindows: New Protocol2\n");
    EXPECT_EQ(output().find("Ambiguous shortcut"), std::string::npos) << output();
    stop();
}
