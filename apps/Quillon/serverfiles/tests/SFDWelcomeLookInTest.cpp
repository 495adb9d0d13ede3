// The welcome page's rows as the server's browsing settings and shortcuts decide them, and the
// look-in box's chains of folders below their places, over the stand-in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDLookInRules.h"
#include "serverfiles/model/SFDWelcomePage.h"
#include "serverfiles/tests/SFDServerFixture.h"

namespace {

using sfdtest::n8;
using sfdtest::SFDServer;
using Page = CSFDWelcomePage;
using Text = std::u16string;

// Each row as its text, a place also with its path: "My User Folder=userdata:".
std::vector<std::string> rowsOf(const std::vector<Page::Row>& rows) {
    std::vector<std::string> out;
    for (const Page::Row& row : rows) {
        if (row.marker == Page::MarkerSeparator) {
            out.push_back("---");
        } else if (row.marker == Page::MarkerNone) {
            // An item of the page, shown with the path it leads to.
            out.push_back(n8(row.text) + "=" + n8(row.item.path));
        } else {
            // Headings, blank rows and the "No local shortcuts" note carry other markers and lead
            // nowhere, so only their text is compared.
            out.push_back(n8(row.text));
        }
    }
    return out;
}

// Each case needs its own log-on, because a connection keeps the settings it read when it was
// made.
TEST_F(SFDServer, WelcomeRowsFollowTheServersBrowsingSettings) {
    struct Case {
        const char* os;
        const char* unrestricted;
        const char* flags;
        std::vector<std::string> serverRows;
    };
    const std::string root = "Root Folder on 127.0.0.1";
    const std::string pub = "Shared Public Files=public:";
    const std::string unc = "Server Network Neighborhood=\\\\";
    // The cases together give the rule. "0" or an empty value shows only the public folder, "1"
    // adds the root folder, and "2" removes both. The network row is for Windows only: under "0"
    // it needs +UNCPaths, under "1" it is there unless -UNCPaths, and under "2" +UNCPaths brings
    // it alone. Linux with "2" and +UNCPaths therefore has no server rows.
    for (const Case& c : {Case{"Linux", "0", "", {pub}}, Case{"Linux", "1", "", {root + "=/", pub}},
                          Case{"Linux", "2", "+UNCPaths", {}}, Case{"Windows", "0", "", {pub}},
                          Case{"Windows", "0", "+UNCPaths", {pub, unc}}, Case{"Windows", "1", "", {root + "=\\", pub, unc}},
                          Case{"Windows", "1", "-UNCPaths", {root + "=\\", pub}},
                          Case{"Windows", "2", "+UNCPaths", {unc}}, Case{"Windows", "", "", {pub}}}) {
        setSetting("ServerOS", c.os);
        setSetting("UNRESTRICTEDFILEBROWSING", c.unrestricted);
        setSetting("ReadAccessFlags", c.flags);
        const auto logged = logOn(server);
        CSFDAdapter adapter(logged.get());
        Text error;
        // The user part and both headings are the same in every case; only the rows between the
        // last separator and the closing blank row vary.
        std::vector<std::string> expected = {"My Shortcuts", "---", "My User Folder=userdata:", "", "Server Shortcuts",
                                             "---"};
        expected.insert(expected.end(), c.serverRows.begin(), c.serverRows.end());
        expected.push_back("");
        EXPECT_EQ(rowsOf(Page::Build(adapter, Page::ScopeBoth, error)), expected) << c.os << c.unrestricted << c.flags;
        EXPECT_TRUE(error.empty());
    }
}

TEST_F(SFDServer, WelcomeRowsListShortcutsByScopeServerOnesWithoutExtraFirst) {
    // The server sends name<path>; with an optional further <...>; part. c has none and is listed
    // first; a and b have one and follow, a before b although b was sent first.
    change([](standin::Scenario& s) { s.shortcuts = {"b<B:\\b>;<x>;", "c</c>;", "a</a>;<y>;"}; });
    CSFDAdapter adapter(connection.get());
    // The last argument says whether the shortcut is local. Both stand under "My Shortcuts" with
    // ScopeBoth, but ScopeLocal lists only "Mine" and drops the user folder and the whole server
    // part.
    adapter.AddShortcut(u"Mine", u"/home/u", true);
    adapter.AddShortcut(u"Theirs", u"/srv/t", false);
    Text error;
    EXPECT_EQ(rowsOf(Page::Build(adapter, Page::ScopeBoth, error)),
              (std::vector<std::string>{"My Shortcuts", "---", "My User Folder=userdata:", "Mine=/home/u", "Theirs=/srv/t",
                                        "", "Server Shortcuts", "---", "Shared Public Files=public:", "c=/c", "a=/a",
                                        "b=B:\\b", ""}));
    EXPECT_EQ(rowsOf(Page::Build(adapter, Page::ScopeLocal, error)),
              (std::vector<std::string>{"My Shortcuts", "---", "Mine=/home/u", ""}));
    // "Theirs" is still there, but it is no local shortcut, so the local page falls back to its
    // note.
    adapter.RemoveShortcut(u"Mine");
    EXPECT_EQ(rowsOf(Page::Build(adapter, Page::ScopeLocal, error)),
              (std::vector<std::string>{"My Shortcuts", "---", "No local shortcuts defined on client", ""}));

    // GetShortcuts is no longer among the methods. The scenario still holds a, b and c, yet a
    // connection made now lists none of them and the public folder remains.
    change([](standin::Scenario& s) { s.methods = "1;ListMethods;GetEndpoint;GetFolderContents;DoesFileExist"; });
    CSFDAdapter without(logOn(server).get());
    EXPECT_EQ(rowsOf(Page::Build(without, Page::ScopeServer, error)),
              (std::vector<std::string>{"My Shortcuts", "---", "My User Folder=userdata:", "", "Server Shortcuts", "---",
                                        "Shared Public Files=public:", ""}));
}

// Each entry as indent dots, its name and path, the selected one marked with "*".
std::vector<std::string> chainOf(const CSFDLookInRules::Chain& chain) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < chain.entries.size(); ++i) {
        const auto& entry = chain.entries[i];
        // A selected entry two levels down reads "..2026=userdata:/reports/2026*". If no index
        // equals chain.selected, no entry gets a star.
        out.push_back(std::string(static_cast<std::size_t>(entry.indent), '.') + n8(entry.item.name) + "=" +
                      n8(entry.item.path) + (static_cast<int>(i) == chain.selected ? "*" : ""));
    }
    return out;
}

class SFDLookIn : public SFDServer {
protected:
    // Three places at indent 0, in box order. The server root and the local root share the path
    // "/", so only isLocal and the kind tell them apart. The tests count on three: children of the
    // last place start at index 3.
    std::vector<CSFDLookInItem> places(CSFDAdapter& adapter) {
        return {{u"My User Folder", u"userdata:", false, CSFDLookInItem::KindUserFolder},
                {adapter.GetRootFolderName(), u"/", false, CSFDLookInItem::KindServerPlace},
                {fu::kLocalRootName, fu::kLocalRootPath, true, CSFDLookInItem::KindLocalRoot}};
    }
    const std::string top = "My User Folder=userdata:";
    const std::string rootFolder = "Root Folder on 127.0.0.1=/";
    const std::string localRoot = "Local Computer=/";
};

TEST_F(SFDLookIn, ChainsBelowTheirPlaces) {
    change([](standin::Scenario& s) { s.files["userdata:/reports/2026/q1.csv"] = ""; });
    CSFDAdapter adapter(connection.get());
    const Text folder = local("x/y");
    // The folders are inserted right after the place they belong to, so the two root places move
    // down behind them.
    CSFDLookInRules::Chain chain = CSFDLookInRules::Load(adapter, places(adapter), u"userdata:/reports/2026", false, true);
    EXPECT_EQ(chainOf(chain), (std::vector<std::string>{top, ".reports=userdata:/reports",
                                                        "..2026=userdata:/reports/2026*", rootFolder, localRoot}));
    EXPECT_TRUE(chain.reachedByShortcut);

    // Backslashes are accepted for a Linux server: "\srv\data" gives the entries /srv and
    // /srv/data below the root folder.
    chain = CSFDLookInRules::Load(adapter, places(adapter), u"\\srv\\data", false, false);
    EXPECT_EQ(chainOf(chain), (std::vector<std::string>{top, rootFolder, ".srv=/srv", "..data=/srv/data*", localRoot}));

    // The test's folder lies at a depth that depends on the machine, so this chain is checked by
    // its shape and its last two entries, not as a whole list.
    chain = CSFDLookInRules::Load(adapter, places(adapter), folder, true, true);
    // Below the local root, one entry per folder of the path, each one deeper, the last selected.
    ASSERT_GT(chain.entries.size(), 5u);
    EXPECT_EQ(chain.selected, static_cast<int>(chain.entries.size()) - 1);
    const auto& last = chain.entries.back();
    const auto& parent = chain.entries[chain.entries.size() - 2];
    EXPECT_EQ(n8(last.item.name) + "=" + n8(last.item.path), "y=" + n8(folder));
    // Cutting two characters, "/y", from the folder's path gives its parent's path.
    EXPECT_EQ(n8(parent.item.name) + "=" + n8(parent.item.path), "x=" + n8(folder.substr(0, folder.size() - 2)));
    // Index 3 is the first folder below the local root and has indent 1, index 4 has indent 2, and
    // so on.
    for (std::size_t i = 3; i < chain.entries.size(); ++i) {
        EXPECT_EQ(chain.entries[i].indent, static_cast<int>(i) - 2);
        EXPECT_TRUE(chain.entries[i].item.isLocal);
    }

    // A folder that does not exist and an empty path both leave just the places, with none
    // selected.
    for (const Text& nothing : {Text(u"/srv/none"), Text()}) {
        chain = CSFDLookInRules::Load(adapter, places(adapter), nothing, false, true);
        EXPECT_EQ(chainOf(chain), (std::vector<std::string>{top, rootFolder, localRoot})) << n8(nothing);
    }
    // Loaded as local, "/" selects the local root and not the server place with the same path.
    chain = CSFDLookInRules::Load(adapter, places(adapter), u"/", true, true);
    EXPECT_EQ(chainOf(chain), (std::vector<std::string>{top, rootFolder, localRoot + "*"}));
}

TEST_F(SFDLookIn, UpOneLevel) {
    change([](standin::Scenario& s) { s.files["userdata:/reports/q1.csv"] = ""; });
    CSFDAdapter adapter(connection.get());
    CSFDLookInRules::Chain chain = CSFDLookInRules::Load(adapter, places(adapter), u"userdata:/reports", false, true);
    // MoveUp tells what the move means for the current selection. From a subfolder it is the
    // parent, and after RemoveChildren the user folder is selected alone; from that place it is
    // the welcome page; from the local root there is nowhere to go.
    EXPECT_EQ(CSFDLookInRules::MoveUp(chain), CSFDLookInRules::Up::SelectParent);
    CSFDLookInRules::RemoveChildren(chain, 0);
    EXPECT_EQ(chainOf(chain), (std::vector<std::string>{top + "*", rootFolder, localRoot}));
    EXPECT_EQ(CSFDLookInRules::MoveUp(chain), CSFDLookInRules::Up::WelcomePage);
    chain = CSFDLookInRules::Load(adapter, places(adapter), u"/", true, true);
    EXPECT_EQ(CSFDLookInRules::MoveUp(chain), CSFDLookInRules::Up::Nothing);
}

class SFDLookInWindows : public SFDServer {
protected:
    // The system has to be in the scenario given to the base class, because that constructor
    // already logs on and reads the settings.
    SFDLookInWindows() : SFDServer(sfdtest::fileServer("Windows")) {
        change([](standin::Scenario& s) { s.files["c:\\data\\x\\f.txt"] = ""; s.files["\\\\host\\share\\f"] = ""; });
    }
};

TEST_F(SFDLookInWindows, DrivesAndSharesOfAWindowsServer) {
    CSFDAdapter adapter(connection.get());
    const std::vector<CSFDLookInItem> top = {{adapter.GetRootFolderName(), u"\\", false, CSFDLookInItem::KindServerPlace}};
    // The stand-in's tree knows no "\" folders: ask with the file itself as the deepest entry.
    CSFDLookInRules::Chain chain = CSFDLookInRules::Load(adapter, top, u"c:\\data\\x\\f.txt", false, false);
    // The drive letter comes back in upper case, here and in every path below it, and the drive is
    // an entry of its own at indent 1.
    EXPECT_EQ(chainOf(chain), (std::vector<std::string>{"Root Folder on 127.0.0.1=\\", ".C:=C:", "..data=C:\\data",
                                                        "...x=C:\\data\\x", "....f.txt=C:\\data\\x\\f.txt*"}));
    chain = CSFDLookInRules::Load(adapter, top, u"\\\\host\\share\\f", false, false);
    // A share path gets a "Network Neighborhood" entry first, then the host, the share and the
    // file, each one deeper.
    EXPECT_EQ(chainOf(chain), (std::vector<std::string>{"Root Folder on 127.0.0.1=\\", ".Network Neighborhood=\\\\",
                                                        "..host=\\\\host", "...share=\\\\host\\share",
                                                        "....f=\\\\host\\share\\f*"}));
}

}  // namespace
