// The server file adapter over the stand-in and a temporary folder: listings, copy names,
// transfers and their refusals, what the file service offers, server path forms, shortcuts.
#include "serverfiles/model/SFDAdapter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "serverfiles/tests/SFDServerFixture.h"
#include "zqcore/File.h"

namespace {

namespace fs = std::filesystem;
using kestrel::test::narrow;
using sfdtest::SFDServer;

using sfdtest::n8;

// Turns a refusal into text a test can compare. When the call throws nothing, the fixed text in
// brackets comes back, so a comparison with an expected message fails and shows why. Exceptions of
// other types pass through and fail the test by themselves.
std::string thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
    return "(nothing thrown)";
}

class SFDWindowsServer : public SFDServer {
protected:
    SFDWindowsServer() : SFDServer(sfdtest::fileServer("Windows")) {}
};

// A listing entry may carry its target in angle brackets: "Reports<public:/reports>" becomes the
// name "Reports" with the target "public:/reports". Without the closing bracket the entry stays
// whole and gets no target. A drive is its own target, and the network neighbourhood leads to two
// backslashes, but only in its exact spelling.
TEST_F(SFDServer, ServerListingEntriesGetTheirTargets) {
    change([](standin::Scenario& s) {
        s.directories = {"/l/C:", "/l/Network Neighborhood", "/l/network neighborhood", "/l/Reports<public:/reports>",
                         "/l/half<open", "/l/plain"};
    });
    CSFDAdapter adapter(connection.get());
    // The array starts with one blank item, so the test can tell appending from replacing; the
    // loop below therefore begins at 1.
    CSFDAdapter::Items items(1);
    adapter.GetItems(u"/l", items, false);
    std::vector<std::pair<std::string, std::string>> seen;
    for (std::size_t i = 1; i < items.size(); ++i) {
        seen.emplace_back(narrow(items[i].name.c_str()), narrow(items[i].target.c_str()));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"C:", "C:"},
        {"Network Neighborhood", "\\\\"},
        {"Reports", "public:/reports"},
        {"half<open", ""},
        {"network neighborhood", ""},
        {"plain", ""}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(items.size(), 7u);  // what the array held stays in front
}

TEST_F(SFDServer, CopyNamesOnBothSides) {
    // With both "a.txt" and "a.txt.copy" taken, one suffix is not enough, and the first case must
    // arrive at "a.txt.copy.copy".
    change([](standin::Scenario& s) { s.files["/srv/data/a.txt.copy"] = "x"; });
    CSFDAdapter adapter(connection.get());
    struct Case {
        std::u16string folder;
        std::u16string name;
        bool local;
        bool made;
        const char* expected;
    };
    local("a.txt", "1");
    local("b.txt", "1");
    const std::u16string folder = local("");
    // A free name comes back unchanged and still counts as made, also when the folder ends in a
    // slash. A folder that does not exist gives false and leaves the name alone, on the server as
    // on the local side.
    for (const Case& c : {Case{u"/srv/data", u"a.txt", false, true, "a.txt.copy.copy"},
                          Case{u"/srv/data/", u"new.txt", false, true, "new.txt"},
                          Case{u"/srv/none", u"a.txt", false, false, "a.txt"},
                          Case{folder, u"b.txt", true, true, "b.txt.copy"},
                          Case{folder + u"none", u"b.txt", true, false, "b.txt"}}) {
        std::u16string name = c.name;
        EXPECT_EQ(adapter.MakeCopyName(c.folder, name, c.local), c.made) << n8(c.folder);
        EXPECT_EQ(n8(name), c.expected);
    }
    // An empty name must be refused before the server is asked, which the unchanged number of
    // requests shows.
    const std::size_t before = server.requests().size();
    std::u16string empty;
    EXPECT_FALSE(adapter.MakeCopyName(u"/srv/data", empty, false));
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(SFDServer, UploadsATreeButNotOntoAFileAndNotThroughLinks) {
    local("tree/one.txt", "1");
    local("tree/deep/two.txt", "22");
    local("secret/key", "k");
    // The link points to a folder outside the tree that holds a file. If the upload followed it,
    // "key" would turn up on the server below "link".
    fs::create_directory_symlink(m_temp.pathOf("local/secret"), m_temp.pathOf("local/tree/link"));
    CSFDAdapter adapter(connection.get());
    adapter.CopyPath(local("tree"), u"/srv/data/a.txt");  // an existing server file: nothing happens
    // Four files is the count before any upload. The two real files of the tree bring it to six
    // below, so a file copied through the link would also show in the total.
    EXPECT_EQ(files().size(), 4u);

    adapter.CopyPath(local("tree"), u"/srv/up");
    const auto now = files();
    EXPECT_EQ(now.count("/srv/up/one.txt"), 1u);
    EXPECT_EQ(now.count("/srv/up/deep/two.txt"), 1u);
    EXPECT_EQ(now.count("/srv/up/link/key"), 0u);
    EXPECT_EQ(now.size(), 6u);
}

// First a plain download of a tree with a subfolder, then a server whose listing contains ".." as
// a name.
TEST_F(SFDServer, DownloadsATreeAndStopsAtANameThatWouldLeaveTheTarget) {
    CSFDAdapter adapter(connection.get());
    adapter.DownloadPath(u"/srv/data", local("got"), nullptr);
    std::ifstream in(m_temp.pathOf("local/got/sub/b.txt"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "bb");

    change([](standin::Scenario& s) { s.files = {{"/srv/evil/../x", "bad"}, {"/srv/evil/ok", "ok"}}; });
    const std::u16string target = local("evil/inside");
    EXPECT_EQ(thrownBy([&] { adapter.DownloadPath(u"/srv/evil", target, nullptr); }),
              "Unsafe file name from the server: ..");
    // Both places are checked: the one outside the target, and the one inside it where a merely
    // stripped name would have landed.
    EXPECT_FALSE(fs::exists(m_temp.pathOf("local/evil/x")));
    EXPECT_FALSE(fs::exists(m_temp.pathOf("local/evil/inside/x")));
}

// One server file into bytes and into a file the caller opened; a missing file is an error.
TEST_F(SFDServer, AServerFileDownloadsIntoBytesAndIntoAnOpenFile) {
    CSFDAdapter adapter(connection.get());
    kestrel::Array<unsigned char> bytes;
    adapter.DownloadToBytes(u"/srv/data/a.txt", bytes);
    std::string text;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        text += static_cast<char>(bytes[i]);
    }
    EXPECT_EQ(text, "abc");
    // The old content is longer than the new one on purpose: if the file were overwritten without
    // being shortened, it would read "bbd text" instead of "bb".
    const std::u16string target = local("into.txt", "old text");
    {
        // The inner block ends the life of the file object before the content is read back through
        // a second stream.
        zqFile file;
        ASSERT_TRUE(file.Open(target.c_str(), 26, 2, true));
        adapter.DownloadToFile(u"/srv/data/sub/b.txt", file);
    }
    std::ifstream in(m_temp.pathOf("local/into.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bb");
    zqFile other;
    ASSERT_TRUE(other.Open(local("other.txt", "").c_str(), 26, 2, true));
    EXPECT_NE(thrownBy([&] { adapter.DownloadToFile(u"/srv/none.txt", other); }), "");
}

TEST_F(SFDServer, WithoutTheServersOperationsTheAdapterRefusesOrGuesses) {
    change([](standin::Scenario& s) { s.methods = "1;ListMethods;GetEndpoint;GetFolderContents;DoesFileExist"; });
    CSFDAdapter adapter(connection.get());
    EXPECT_EQ(thrownBy([&] { adapter.CopyItem(u"/srv/data/a.txt", u"/srv/data/c.txt", false); }),
              "Unsupported method");
    EXPECT_EQ(thrownBy([&] { adapter.MoveItem(u"/srv/data/a.txt", u"/srv/data/c.txt", false); }),
              "Unsupported method");
    EXPECT_EQ(thrownBy([&] { adapter.CreateItem(u"/srv/data/c.txt", false, false); }), "Unsupported method");
    // The refusal comes from the adapter itself: none of the three operations was sent to the
    // server.
    EXPECT_EQ(served("CopyFile") + served("MoveFile") + served("CreateFile"), 0u);
    EXPECT_FALSE(adapter.CanMoveAndCopy());

    // Starts as true so that the adapter's answer is seen to overwrite it.
    bool isFolder = true;
    EXPECT_TRUE(adapter.IsFolder(u"/srv/data", isFolder, false));  // the server cannot tell: a file
    EXPECT_FALSE(isFolder);
    std::u16string found;
    // A search the server does not offer ends as "not found" rather than as an error, and again
    // without a request.
    EXPECT_FALSE(adapter.FindRelativeDataPath(u"a.txt", found));
    EXPECT_EQ(served("FindRelativeDataPath"), 0u);
}

// The steps build on each other: "a.txt" is copied to "c.txt", that copy is moved to "d.txt", and
// only then is the original deleted. At the end "d.txt" must exist and "a.txt" must not.
TEST_F(SFDServer, ServerOperationsReachTheTree) {
    CSFDAdapter adapter(connection.get());
    bool isFolder = false;
    EXPECT_TRUE(adapter.IsFolder(u"/srv/data", isFolder, false));
    EXPECT_TRUE(isFolder);
    // For a missing path the return value is false; whether it is a folder is told apart from
    // that, through the second argument.
    EXPECT_FALSE(adapter.IsFolder(u"/srv/none", isFolder, false));
    EXPECT_TRUE(adapter.exist(u"\\srv\\data\\a.txt", false));  // sent with the server's "/"
    EXPECT_TRUE(adapter.CopyItem(u"/srv/data/a.txt", u"/srv/data/c.txt", false));
    adapter.MoveItem(u"/srv/data/c.txt", u"/srv/data/d.txt", false);
    adapter.CreateItem(u"/srv/made", true, false);
    adapter.DeletePath(u"/srv/data/a.txt", true, false);
    const auto now = files();
    EXPECT_EQ(now.count("/srv/data/d.txt"), 1u);
    EXPECT_EQ(now.count("/srv/data/a.txt"), 0u);
    EXPECT_TRUE(adapter.exist(u"/srv/made", false));
    EXPECT_EQ(n8(adapter.sanitize(u"/srv//data/./d.txt")), "/srv/data/d.txt");
    std::u16string found;
    // The two searches are each other's inverse: "sub/b.txt" leads to the full server path, and
    // that path leads back to "sub/b.txt".
    EXPECT_TRUE(adapter.FindRelativeDataPath(u"sub/b.txt", found));
    EXPECT_EQ(n8(found), "/srv/data/sub/b.txt");
    EXPECT_TRUE(adapter.FindAbsoluteDataPath(u"/srv/data/sub/b.txt", found));
    EXPECT_EQ(n8(found), "sub/b.txt");
    EXPECT_EQ(n8(adapter.GetRootFolderName()), "Root Folder on 127.0.0.1");
    EXPECT_EQ(n8(adapter.GetUserDataFolder()), "userdata:");
    EXPECT_EQ(n8(adapter.GetPublicFolder()), "/srv/vlt/public");
}

TEST_F(SFDServer, LocalOperationsStayLocal) {
    CSFDAdapter adapter(connection.get());
    // Counted after the adapter is made, so that requests from its construction do not disturb the
    // comparison at the end.
    const std::size_t before = server.requests().size();
    const std::u16string a = local("a.txt", "1");
    EXPECT_TRUE(adapter.exist(a, true));
    EXPECT_TRUE(adapter.CopyItem(a, local("") + u"b.txt", true));
    // The second copy finds "b.txt" already there and returns false.
    EXPECT_FALSE(adapter.CopyItem(a, local("") + u"b.txt", true));
    adapter.MoveItem(local("") + u"b.txt", local("") + u"c.txt", true);
    adapter.DeletePath(local("") + u"c.txt", true, true);
    // The deleted file is not gone but sits in the trash folder below the test's own data folder.
    EXPECT_TRUE(fs::exists(m_temp.pathOf("data/Trash/files/c.txt")));
    EXPECT_FALSE(fs::exists(m_temp.pathOf("local/c.txt")));
    EXPECT_EQ(server.requests().size(), before);
}

// On such a server letter case counts, so neither the comparison nor the search for "data" in
// "/Srv/Data" matches. Backslashes turn into slashes, except in a path that starts with two of
// them, which is kept as a UNC path.
TEST_F(SFDServer, PathFormsOfAServerWithoutWindowsPaths) {
    CSFDAdapter adapter(connection.get());
    EXPECT_FALSE(adapter.IsWindowsServer());
    EXPECT_FALSE(adapter.PathsEqual(u"C:\\Data", u"c:\\data"));
    EXPECT_EQ(n8(adapter.ToServerPath(u"\\data\\x")), "/data/x");
    EXPECT_EQ(n8(adapter.ToServerPath(u"\\\\host\\share")), "\\\\host\\share");
    EXPECT_EQ(adapter.FindInPath(u"/Srv/Data", u"data"), -1);
    EXPECT_EQ(n8(adapter.Join(u"/srv", u"x", false)), "/srv/x");
}

TEST_F(SFDWindowsServer, PathFormsOfAWindowsServer) {
    CSFDAdapter adapter(connection.get());
    EXPECT_TRUE(adapter.IsWindowsServer());
    EXPECT_TRUE(adapter.PathsEqual(u"C:\\Data", u"c:\\data"));
    EXPECT_FALSE(adapter.PathsEqual(u"C:\\Daten\u00C4", u"c:\\daten\u00E4"));  // only A-Z fold
    EXPECT_EQ(n8(adapter.ToServerPath(u"\\data\\x")), "\\data\\x");
    // A path with the "userdata:" prefix takes forward slashes even on a Windows server.
    EXPECT_EQ(n8(adapter.ToServerPath(u"userdata:\\a\\b")), "userdata:/a/b");
    // The result is the index of the match in the whole path: "C:\Srv\" takes up 0 to 6, so "Data"
    // starts at 7.
    EXPECT_EQ(adapter.FindInPath(u"C:\\Srv\\Data", u"data"), 7);
    EXPECT_EQ(n8(adapter.Join(u"C:\\srv", u"x", false)), "C:\\srv\\x");
    // A local join takes the client's separator and not the server's.
    EXPECT_EQ(n8(adapter.Join(u"/home/u", u"x", true)), "/home/u/x");
}

// An entry has the form name, path in brackets, then an optional extra part in brackets; an entry
// without brackets serves as both name and path. Sorting ignores case: "apps" comes before "Docs",
// although a plain comparison of character codes would put the capital first.
TEST_F(SFDServer, ServerShortcutEntriesSortedAndTakenApart) {
    change([](standin::Scenario& s) {
        s.shortcuts = {"whole", "Docs<D:\\Docs>;<grp>;", "apps</srv/apps>;"};
    });
    CSFDAdapter adapter(connection.get());
    std::vector<SFDShortcut> list;
    adapter.GetShortcuts(list);
    // The second call must neither ask the server again nor add the entries a second time: the
    // list still has three and one request was served.
    adapter.GetShortcuts(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(served("GetShortcuts"), 1u);
    const auto row = [](const SFDShortcut& s) { return n8(s.Name) + "|" + n8(s.Path) + "|" + n8(s.Extra); };
    EXPECT_EQ(row(list[0]), "apps|/srv/apps|");
    EXPECT_EQ(row(list[1]), "Docs|D:\\Docs|grp");
    EXPECT_EQ(row(list[2]), "whole|whole|");
    EXPECT_FALSE(list[1].IsUserDefined);
    EXPECT_EQ(row(adapter.ParseServerShortcut(u"Docs<D:\\Docs>;")), "Docs|D:\\Docs|");
}

// Names are compared without regard to case, and a taken one gets the first free number. "work"
// meets "Work" and becomes "work1"; "WORK" meets "Work" and then "work1", and so becomes "WORK2".
TEST_F(SFDServer, UserShortcutsFreeTheirNamesAndStoreServerPathsBelowTheRoot) {
    CSFDAdapter adapter(connection.get());
    adapter.AddShortcut(u"Work", u"/srv/vlt/projects", false);
    adapter.AddShortcut(u"work", u"C:\\x", false);
    adapter.AddShortcut(u"WORK", u"\\\\host\\share", false);
    adapter.AddShortcut(u"Home", u"/srv/vlt/home", true);
    EXPECT_TRUE(adapter.RenameShortcut(u"home", u"HOME"));  // itself counts: "HOME1"
    EXPECT_FALSE(adapter.RenameShortcut(u"none", u"x"));
    adapter.RemoveShortcut(u"none");
    std::vector<SFDShortcut> resolved;
    // The resolved list gives back full server paths, whatever form the adapter stores them in,
    // and local paths keep their mark.
    adapter.AppendUserShortcuts(resolved);
    std::vector<std::string> rows;
    for (const SFDShortcut& s : resolved) {
        rows.push_back(n8(s.Name) + "|" + n8(s.Path) + (s.IsLocal ? "|local" : ""));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Work|/srv/vlt/projects", "work1|C:\\x", "WORK2|\\\\host\\share",
                                              "HOME1|/srv/vlt/home|local"}));
    std::u16string name;
    EXPECT_TRUE(adapter.FindShortcutByPath(u"/srv/vlt/projects", name));
    EXPECT_EQ(n8(name), "Work");
}

TEST_F(SFDServer, ShortcutsSurviveTheSettingsAndAnUnchangedAdapterWritesNothing) {
    {
        // The block destroys this adapter before the next ones are made, so those can only know
        // the two shortcuts from the settings.
        CSFDAdapter adapter(connection.get());
        adapter.AddShortcut(u"Work", u"/srv/vlt/projects", false);
        adapter.AddShortcut(u"Here", u"/home/u", true);
    }
    {
        // The dialog's adapter is open while one that only looks comes and is destroyed last.
        auto open = std::make_unique<CSFDAdapter>(connection.get());
        // Made before "More" is added, so it does not know that shortcut. Were it to write its own
        // list when destroyed after the other, "More" would be lost; the order of the two resets
        // is what the test is about.
        auto looker = std::make_unique<CSFDAdapter>(connection.get());
        open->AddShortcut(u"More", u"/srv/vlt/more", false);
        open.reset();
        looker.reset();
    }
    CSFDAdapter reread(connection.get());
    std::vector<SFDShortcut> resolved;
    reread.AppendUserShortcuts(resolved);
    std::vector<std::string> rows;
    for (const SFDShortcut& s : resolved) {
        rows.push_back(n8(s.Name) + "|" + n8(s.Path) + (s.IsLocal ? "|local" : ""));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Work|/srv/vlt/projects", "Here|/home/u|local", "More|/srv/vlt/more"}));
}

}  // namespace
