// What an explorer item is: folder types in the three kinds of tree, branches, areas, path names,
// the lock overlay kind and the redraw suspension, on the in-memory tree.
#include <gtest/gtest.h>

#include "explorer/model/ExplorerUtils.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/InMemoryExplorerTree.h"
#include "shell/tests/SettingsFixture.h"

namespace {

using explorertest::Connection;
using kestrel::WideString;

// Copies each UTF-16 unit into one char, which keeps the text only while it is ASCII. The parts
// used here are, so the expected lists can be plain string literals.
std::vector<std::string> names(const std::vector<WideString>& parts) {
    std::vector<std::string> out;
    for (const WideString& part : parts) {
        const std::u16string text(part.c_str());
        out.emplace_back(text.begin(), text.end());
    }
    return out;
}

// In the mixed case the backslash wins and slashes stay inside the part: "\A//B" gives the single
// part "A//B". A leading separator gives no empty first part and a doubled one no empty middle
// part, but a trailing one stays on the last part, so "A\B\" gives "A" and "B\".
TEST(ExplorerPaths, ParsePathNameSplitsAtTheSeparatorThatWins) {
    const struct {
        const char16_t* path;
        std::vector<std::string> expected;
    } cases[] = {
        {u"", {}},
        {u"A\\B\\", {"A", "B\\"}},
        {u"\\A//B", {"A//B"}},
        {u"A/B", {"A", "B"}},
        {u"Single", {"Single"}},
        {u"A\\\\B\\C", {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(CExplorerUtils::ParsePathName(WideString(c.path))), c.expected) << std::u16string(c.path).size();
    }
}

// Only as many letters as the root name has are compared, and case is ignored: "ProtocolsX" is
// public because its first nine letters match. A leading host name is passed over. Public paths
// are primary too, while the login user's own root is primary but not public.
TEST(ExplorerPaths, PublicAndPrimaryAreasCompareOverTheRootsLength) {
    const kestrel::Ptr<CQNServerConnection> server = Connection(u"ann");
    WideString host;
    server->GetServerHostAndPort(host);
    // With an empty host the two server paths would start with a bare separator and no longer test
    // the host prefix.
    ASSERT_FALSE(host.isEmpty());
    WideString onServer;
    onServer.format(u"%ls\\components\\X", host.c_str());
    WideString ownOnServer;
    ownOnServer.format(u"%ls\\Ann\\X", host.c_str());
    const struct {
        WideString path;
        bool isPublic;
        bool isPrimary;
    } cases[] = {
        {WideString(u"ProtocolsX"), true, true},
        {WideString(u"protocols\\A"), true, true},
        {WideString(u"Components"), true, true},
        {onServer, true, true},
        {WideString(u"ann\\A"), false, true},
        {ownOnServer, false, true},
        {WideString(u"bob\\A"), false, false},
        {WideString(u""), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CExplorerUtils::IsInPublicTab(c.path, server.get()), c.isPublic) << c.path.getLength();
        EXPECT_EQ(CExplorerUtils::IsInPrimaryTab(c.path, server.get()), c.isPrimary) << c.path.getLength();
    }
    // The same root name is public for a connection, so the missing connection alone decides this
    // result.
    EXPECT_FALSE(CExplorerUtils::IsInPublicTab(WideString(u"Protocols"), nullptr));
}

// A server tree of one server: its roots, "Users" with two users' folders, "protocols" in lower
// case, and a custom folder that holds a package's component three levels down.
class ServerTree : public SettingsFixture {
protected:
    // Each test calls this first, since the item handles are empty until then. The flag picks the
    // connection, and the folders are the same in both modes, so differing folder types come from
    // the mode alone.
    void build(bool admin) {
        server = admin ? explorertest::AdminConnection(adminServer) : Connection(u"ann");
        // Paths below the server folder start at the area roots.
        top = tree.Add(nullptr, u"explorer.test:8080", true, server.get());
        // The path is blank only while the children are added; the last line of build puts the
        // server's own path back.
        tree.Record(top).path = u"";
        protocols = tree.Add(top, u"Protocols", true, server.get());
        lower = tree.Add(top, u"protocols", true, server.get());
        own = tree.Add(top, u"ann", true, server.get());
        users = tree.Add(top, u"Users", true, server.get());
        bob = tree.Add(users, u"bob", true, server.get());
        custom = tree.Add(protocols, u"Mine", true, server.get());
        const ExplorerTreeItem middle = tree.Add(custom, u"Middle", true, server.get());
        const ExplorerTreeItem deep = tree.Add(middle, u"Deep", true, server.get());
        const ExplorerTreeItem packaged = tree.Add(deep, u"Sorter", false, server.get());
        // The slash in the owner marks a package's component. It sits at Protocols, Mine, Middle,
        // Deep, Sorter, so "Mine" can be recognised as a package folder only by a search below its
        // direct children.
        tree.Record(packaged).owner = u"Veltrane/Sorting";
        plain = tree.Add(protocols, u"Plain", true, server.get());
        tree.Add(plain, u"Demo", false, server.get());
        tree.Record(top).path = u"explorer.test:8080";
    }
    // Hands over the record in the tree and not a copy, so a type that the lookup stores can be
    // read back from the same record afterwards.
    int typeOf(ExplorerTreeItem item) {
        return CExplorerUtils::FindTreeFolderType(&tree, &tree.Record(item), server.get(), item);
    }

    standin::StandIn adminServer{explorertest::adminScenario()};
    InMemoryExplorerTree tree;
    kestrel::Ptr<CQNServerConnection> server;
    ExplorerTreeItem top{}, protocols{}, lower{}, own{}, users{}, bob{}, custom{}, plain{};
};

TEST_F(ServerTree, FolderTypesOutsideAdministratorMode) {
    build(false);
    const struct {
        ExplorerTreeItem item;
        int type;
        const char* proves;
    } cases[] = {
        {top, ServerFolder, "the server's own item"},
        {protocols, RootFolder, "an area root"},
        {own, RootFolder, "the login user's root"},
        {lower, NoFolderType, "root names compare exactly"},
        {users, NoFolderType, "Users is special only in administrator mode"},
        {bob, CustomFolder, "a user's folder under Users is then a folder like any other"},
        {custom, PackageFolder, "a package's component three levels down"},
        {plain, CustomFolder, "a user's folder"},
    };
    // The loop also fills the records: the two checks after it read the kind that these calls left
    // behind, so they must stay behind it.
    for (const auto& c : cases) {
        EXPECT_EQ(typeOf(c.item), c.type) << c.proves;
    }
    EXPECT_EQ(tree.Record(custom).treeItemKind, PackageFolder) << "the type is kept in the record";
    EXPECT_EQ(tree.Record(lower).treeItemKind, NoFolderType) << "no type is never stored";
}

// The same two folders change type with the mode: "Users" had no type and "bob" was a custom
// folder outside administrator mode. A root counts as special, a plain custom folder does not.
TEST_F(ServerTree, FolderTypesInAdministratorMode) {
    build(true);
    EXPECT_EQ(typeOf(users), UsersFolder);
    EXPECT_EQ(typeOf(bob), RootFolder);
    EXPECT_TRUE(CExplorerUtils::IsSpecialFolder(&tree, &tree.Record(bob), server.get(), bob));
    EXPECT_FALSE(CExplorerUtils::IsSpecialFolder(&tree, &tree.Record(plain), server.get(), plain));
}

TEST_F(ServerTree, NonFoldersAndMissingArgumentsHaveNoType) {
    build(false);
    // Works on a copy so that clearing the folder flag leaves the tree's own record a folder for
    // the check with the null connection.
    ComponentDefStruct item = tree.Record(plain);
    item.isFolder = false;
    EXPECT_EQ(CExplorerUtils::FindTreeFolderType(&tree, &item, server.get(), plain), NoFolderType);
    EXPECT_EQ(CExplorerUtils::FindTreeFolderType(&tree, &tree.Record(plain), nullptr, plain), NoFolderType);
    // Without a tree item the folder is looked up by its path.
    ComponentDefStruct byPath = tree.Record(custom);
    EXPECT_EQ(CExplorerUtils::FindTreeFolderType(&tree, &byPath, server.get(), nullptr), PackageFolder);
    // Only the path differs from the lookup that succeeded, so a path that matches no tree item is
    // what yields no type.
    ComponentDefStruct elsewhere = tree.Record(custom);
    elsewhere.path = u"Nowhere";
    EXPECT_EQ(CExplorerUtils::FindTreeFolderType(&tree, &elsewhere, server.get(), nullptr), NoFolderType);
}

// The branch is the area root above an item, found either from the tree item or from a path with
// its connection; both ways must agree for the same component.
TEST_F(ServerTree, BranchesAndRecursiveContents) {
    build(false);
    const ExplorerTreeItem demo = tree.GetChildItems(plain).front();
    EXPECT_EQ(CExplorerUtils::GetBranchName(&tree, demo), WideString(u"Protocols"));
    EXPECT_EQ(CExplorerUtils::GetBranchName(&tree, WideString(u"Protocols\\Plain\\Demo"), server.get()),
              WideString(u"Protocols"));
    std::vector<ComponentDefStruct*> records;
    std::vector<ExplorerTreeItem> folders;
    // The results follow the order of the selection: Demo from Plain comes before Sorter from
    // Mine. Selected folders are themselves part of the folder list.
    CExplorerUtils::GetAllComponentsRecursive(&tree, {plain, custom}, records, folders);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->name, WideString(u"Demo"));
    EXPECT_EQ(records[1]->name, WideString(u"Sorter"));
    EXPECT_EQ(folders.size(), 4u) << "the two selected, then Middle and Deep";
    records.clear();
    EXPECT_TRUE(CExplorerUtils::FolderHasLeafChildren(&tree, plain, records));
    // Only direct children count. Mine holds just the folder Middle, so the component further down
    // does not make this true.
    EXPECT_FALSE(CExplorerUtils::FolderHasLeafChildren(&tree, custom, records));
}

// In an area tab the area root is no tree item: the top folder is already a custom folder and the
// branch name comes from the tab's text. In the tab of all branches the roots are items again.
TEST(TabTrees, AreaTabNamesItsBranchAndAllTabSkipsItsPrefix) {
    const kestrel::Ptr<CQNServerConnection> server = Connection(u"ann");
    InMemoryExplorerTree area;
    area.tabTree = true;
    area.allBranches = false;
    area.tabText = u"Components";
    const ExplorerTreeItem folder = area.Add(nullptr, u"Tools", true, server.get());
    EXPECT_EQ(CExplorerUtils::FindTreeFolderType(&area, &area.Record(folder), server.get(), folder), CustomFolder);
    EXPECT_EQ(CExplorerUtils::GetBranchName(&area, folder), WideString(u"Components"));
    // Asked by path, the branch keeps the letters of the path and is not replaced by the tab's own
    // spelling.
    EXPECT_EQ(CExplorerUtils::GetBranchName(&area, WideString(u"components"), server.get()), WideString(u"components"));

    InMemoryExplorerTree all;
    all.tabTree = true;
    all.allBranches = true;
    const ExplorerTreeItem root = all.Add(nullptr, u"Protocols", true, server.get());
    all.Record(root).path = u"All\\Protocols";
    all.Record(root).treeItemKind = RootFolder;  // as the tab's build stores it
    const ExplorerTreeItem inside = all.Add(root, u"Demo", false, server.get());
    EXPECT_EQ(CExplorerUtils::GetBranchName(&all, inside), WideString(u"Protocols"));
    // A top folder here has to be an area root, so another name gets no type, unlike "Tools" at
    // the top of the area tab.
    const ExplorerTreeItem stray = all.Add(nullptr, u"Other", true, server.get());
    EXPECT_EQ(CExplorerUtils::FindTreeFolderType(&all, &all.Record(stray), server.get(), stray), NoFolderType);
}

// The area roots compare exactly, so "protocols\A" falls to the user's pane. The rewritten path
// uses backslashes throughout and loses a leading "Users": "Users\ann\F" becomes "ann\F".
TEST(TabTrees, PrimaryTreeOfAPath) {
    InMemoryExplorerTree user, protocols, components;
    // Only the user's pane gets a text. The other two are alike, so their place in the array tells
    // them apart: user, protocols, components.
    user.tabText = u"ann";
    const std::array<iExplorerTree*, 3> panes{&user, &protocols, &components};
    const struct {
        const char16_t* path;
        iExplorerTree* tree;
        const char16_t* rewritten;
    } cases[] = {
        {u"Protocols/A/B", &protocols, u"Protocols\\A\\B"},
        {u"Components\\C", &components, u"Components\\C"},
        {u"protocols\\A", &user, u"protocols\\A"},
        {u"Users\\ann\\F", &user, u"ann\\F"},
        {u"ann\\F", &user, u"ann\\F"},
    };
    for (const auto& c : cases) {
        WideString rewritten;
        EXPECT_EQ(CExplorerUtils::FindPrimaryTree(WideString(c.path), panes, rewritten), c.tree);
        EXPECT_EQ(rewritten, WideString(c.rewritten));
    }
    WideString rewritten;
    // The path still belongs to the user's pane; when that pane is missing the result is null and
    // no other pane steps in.
    EXPECT_EQ(CExplorerUtils::FindPrimaryTree(WideString(u"ann\\F"), {nullptr, &protocols, &components}, rewritten), nullptr);
}

// Here lockValue carries the public version and lockLimit the latest one. A lock shows only when
// something is public and a later version exists: 2 of 3 does, 3 of 3 and 0 of 3 do not. The
// holder then picks the colour.
TEST(ExplorerImages, LockKindFollowsTheHolderOfThePrivateVersions) {
    const kestrel::Ptr<CQNServerConnection> server = Connection(u"ann");
    const struct {
        int publicVersion;
        int latest;
        const char16_t* holder;
        const char16_t* kind;
    } cases[] = {
        {3, 3, u"bob", u""},           // public is the latest: no lock
        {0, 3, u"bob", u""},           // never published
        {2, 3, u"ANN", u"LockGreen"},  // hers, letters folded
        {2, 3, u"bob", u"LockRed"},
    };
    for (const auto& c : cases) {
        ComponentDefStruct item;
        item.connection = server;
        item.lockValue = c.publicVersion;
        item.lockLimit = c.latest;
        item.lockedBy = c.holder;
        EXPECT_EQ(CExplorerUtils::GetLockOverlayKind(item), WideString(c.kind)) << c.publicVersion << c.latest;
    }
}

// The tree notes each redraw switch. The outer scope switches off once, the inner one adds
// nothing, and painting comes back only when the outer scope ends, after the inner one.
TEST(ExplorerRedraw, ScopesNestAndTheOutermostRepaints) {
    InMemoryExplorerTree tree;
    {
        const ExplorerRedrawScope outer(tree);
        const ExplorerRedrawScope inner(tree);
        EXPECT_EQ(tree.redraws, std::vector<bool>{false});
    }
    EXPECT_EQ(tree.redraws, (std::vector<bool>{false, true}));
    // The flag is cleared between scopes and not inside one, so the scope that follows finds it
    // off both when it starts and when it ends.
    tree.GetRedrawState().enabled = false;
    { const ExplorerRedrawScope off(tree); }
    EXPECT_EQ(tree.redraws.size(), 2u) << "a switched-off suspension leaves the painting alone";
}

}  // namespace
