// The explorer's context menus for what a right click hits, on servers of the stand-in that are
// writable, read-only, older or in administrator mode: the commands offered, their order, which are
// greyed and which is the default.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandIn/StandIn.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/LoginUserInfo.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "explorer/model/ExplorerMenuBuilder.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/InMemoryExplorerTree.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace QuillonConnectionTest {
namespace {

// Builds on the administrator scenario and adds the setting pair only for true. The fixture's own
// server is made with false; AReadOnlyServer starts a second one with true and checks
// IsXMLDBReadOnly() after the logon.
standin::Scenario menuScenario(bool readOnly) {
    standin::Scenario s = explorertest::adminScenario();
    if (readOnly) {
        s.settings.emplace_back("ReadOnlyXMLDB", "true");
    }
    return s;
}

// "ann" logged on to the server, in administrator mode when asked.
kestrel::Ptr<CQNServerConnection> logOnAnn(const standin::StandIn& server, bool admin) {
    // Administrator mode takes its connection ready-made from the helper; the steps below run only
    // for the ordinary logon.
    if (admin) {
        return explorertest::AdminConnection(server);
    }
    kestrel::Ptr<CQNServerConnection> made(CQNServerConnection::newInstance());
    made->Initialize(server.wideUrl("/veltrane/locator").c_str());
    LoginUserInfo request;
    request.userName = u"ann";
    request.password = u"pw";
    request.useSavedLogOns = false;
    kestrel::WideString error;
    // EXPECT is used because gtest's fatal ASSERT macros cannot stand in a function that returns a
    // value. A failed logon is therefore reported with the server's error text, and the connection
    // is still returned to the test.
    EXPECT_EQ(made->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
        << kestrel::test::narrow(error.c_str());
    made->WaitForScheduledTasksUpdate();
    return made;
}

std::string text(const kestrel::WideString& value) { return kestrel::test::narrow(value.c_str()); }

// The primary server's tree: "Protocols" holding the folder "Web" with the protocol "Demo" and
// the component "Sorter"; "Components"; "ann" and, in administrator mode, "Users".
class ExplorerMenus : public StandInConnection {
protected:
    ExplorerMenus() : StandInConnection(menuScenario(false)) {}
    // The server list is reached through GetInstance() and outlives the fixture, so the entry that
    // build() appended must be taken out before another test looks at the list.
    ~ExplorerMenus() override { CQNServerList::GetInstance().Clear(); }

    // Makes owner the only listed server and fills the tree. Call it once per test: the list is
    // cleared first but the tree is not, so a second call would add every item again. The flag tab
    // sets tabTree and allBranches to opposite values; EmptySpaceOfEachTree overwrites both
    // afterwards.
    void build(CQNServerConnection* owner, bool tab) {
        CQNServerList::GetInstance().Clear();
        CQNServerList::GetInstance().Append(owner);
        tree.tabTree = tab;
        tree.allBranches = !tab;
        tree.tabText = u"Protocols";
        tree.tabServer = owner;
        protocols = tree.Add(nullptr, u"Protocols", true, owner);
        tree.Record(protocols).treeItemKind = RootFolder;
        web = tree.Add(protocols, u"Web", true, owner);
        tree.Record(web).treeItemKind = CustomFolder;
        demo = tree.Add(web, u"Demo", false, owner);
        // Demo is the only record marked as a protocol. That is why its menus have "Open" and the
        // web service and link commands, while those of Sorter do not.
        tree.Record(demo).isProtocol = true;
        sorter = tree.Add(web, u"Sorter", false, owner);
        users = tree.Add(nullptr, u"Users", true, owner);
        tree.Record(users).treeItemKind = UsersFolder;
    }

    CExplorerMenuBuilder::TreeSelection selectionOf(std::vector<ExplorerTreeItem> items) {
        CExplorerMenuBuilder::TreeSelection selection;
        // The items are captured by value, so the callback keeps its own list after this function
        // returns. The callback below captures the fixture instead and only notes the item,
        // leaving the tree as it is.
        selection.selected = [items] { return items; };
        selection.selectOnly = [this](ExplorerTreeItem item) { selectedOnly.push_back(item); };
        return selection;
    }

    // The menu of a right click on the item with these items selected.
    std::string treeMenu(ExplorerTreeItem item, std::vector<ExplorerTreeItem> selected = {}) {
        // Each call starts from a new menu, so what one right click removes or greys cannot leak
        // into the next expectation of the same test.
        ExplorerMenu menu = ExplorerMenu::TreeContext();
        CExplorerMenuBuilder builder(&tree, selectionOf(std::move(selected)), &menu);
        builder.BuildContextMenuForTreeView(item);
        // Must come before Describe(), or the text could also hold the separators of groups that
        // ended up empty and would not match the expected strings.
        menu.RemoveExtraSeparators();
        // In the text "|" parts the entries, "-" is a separator, a leading "*" marks the default
        // command and a trailing "(x)" a greyed one.
        return text(menu.Describe());
    }

    InMemoryExplorerTree tree;
    ExplorerTreeItem protocols = nullptr;
    ExplorerTreeItem web = nullptr;
    ExplorerTreeItem demo = nullptr;
    ExplorerTreeItem sorter = nullptr;
    ExplorerTreeItem users = nullptr;
    // Grows with each selectOnly callback and is not cleared between menus, so a test has to
    // compare it right after the call it is interested in.
    std::vector<ExplorerTreeItem> selectedOnly;
};

// The root folder cannot be renamed, moved or deleted but can be refreshed. The custom folder
// below it is the reverse, and adds the web service and private version commands.
TEST_F(ExplorerMenus, FoldersOfAWritableServer) {
    kestrel::Ptr<CQNServerConnection> ann = logOnAnn(server, false);
    build(ann.get(), true);
    EXPECT_EQ(treeMenu(protocols), "Import...|Import Folder...|Export Folder...|New Folder...|-|Refresh");
    // The clicked item becomes the selection when none is selected.
    EXPECT_EQ(selectedOnly, std::vector<ExplorerTreeItem>{protocols});
    EXPECT_EQ(treeMenu(web), "Rename|Move|Delete|-|Import...|Import Folder...|Export Folder...|New Folder...|-|"
                             "Inspect Web Service|-|Make Private Version|Make Public|Discard Private Versions");
}

// Commands that would change the database are left out, not greyed. Against the writable menu,
// Demo loses Rename, Move, Delete and Make Private Version, and the root keeps just the folder
// export and Refresh.
TEST_F(ExplorerMenus, AReadOnlyServer) {
    standin::StandIn readOnlyServer(menuScenario(true));
    kestrel::Ptr<CQNServerConnection> ann = logOnAnn(readOnlyServer, false);
    // Stops the test here if the setting did not reach the connection, since the menus below would
    // then describe a writable server.
    ASSERT_TRUE(ann->IsXMLDBReadOnly());
    build(ann.get(), true);
    EXPECT_EQ(treeMenu(protocols), "Export Folder...|-|Refresh");
    EXPECT_EQ(treeMenu(demo), "*Open|Add To Protocol|-|Show Versions...|-|Mail To...|Export...|Find Usage|-|"
                              "Inspect Web Service|Create Protocol Link...|-|Help");
}

TEST_F(ExplorerMenus, AnOlderServer) {
    kestrel::Ptr<CQNServerConnection> older = logOnAnn(server, false);
    // The flag alone turns an ordinary logon into an older server, so it has to be set before the
    // menu is built. Three commands are then greyed, while Make Private Version, Inspect Web
    // Service and Create Protocol Link are gone altogether.
    older->SetBackwardSupport(true);
    build(older.get(), true);
    EXPECT_EQ(treeMenu(demo), "*Open|Add To Protocol(x)|-|Rename(x)|Move|Delete|-|Show Versions...(x)|-|Mail To...|"
                              "Export...|Find Usage|-|Help");
}

TEST_F(ExplorerMenus, ProtocolsAndComponents) {
    kestrel::Ptr<CQNServerConnection> ann = logOnAnn(server, false);
    build(ann.get(), true);
    EXPECT_EQ(treeMenu(demo), "*Open|Add To Protocol|-|Rename|Move|Delete|-|Show Versions...|Make Private Version|-|"
                              "Mail To...|Export...|Find Usage|-|Inspect Web Service|Create Protocol Link...|-|Help");
    // Sorter has no "Open", so the default mark passes to "Add To Protocol".
    EXPECT_EQ(treeMenu(sorter), "*Add To Protocol|-|Rename|Move|Delete|-|Show Versions...|Make Private Version|-|"
                                "Mail To...|Export...|Find Usage|-|Help");

    // Private versions of another user: made public or discarded only by someone who may modify.
    ComponentDefStruct& locked = tree.Record(demo);
    // The fields are written through a reference to the tree's own record, so the next
    // treeMenu(demo) sees them.
    locked.lockValue = 1;
    locked.lockLimit = 3;
    locked.lockedBy = u"bob";
    const std::string lockedMenu = treeMenu(demo);
    EXPECT_NE(lockedMenu.find("Make Public"), std::string::npos) << lockedMenu;
    EXPECT_EQ(lockedMenu.find("Make Private Version"), std::string::npos) << lockedMenu;

    // Another user's owner-access-only protocol cannot be opened, mailed, exported or versioned.
    ComponentDefStruct& reserved = tree.Record(sorter);
    // Set on Sorter, not on Demo, so that the lock above cannot influence this menu. The owner
    // "bob" differs from "ann", who is logged on.
    reserved.ownerAccessOnly = true;
    reserved.owner = u"bob";
    const std::string reservedMenu = treeMenu(sorter);
    // The "(x)" is part of the searched text, so a command that is present but enabled fails too.
    // The rest of the menu is left open.
    for (const char* greyed : {"Show Versions...(x)", "Mail To...(x)", "Export...(x)"}) {
        EXPECT_NE(reservedMenu.find(greyed), std::string::npos) << greyed << " in " << reservedMenu;
    }
}

TEST_F(ExplorerMenus, AdministratorModeOnTheServerTree) {
    kestrel::Ptr<CQNServerConnection> admin = logOnAnn(server, true);
    build(admin.get(), false);
    EXPECT_EQ(treeMenu(users), "Refresh");
    EXPECT_EQ(treeMenu(web),
              "Rename|Move|Delete|Change Owner...|Remove Owner Access Only|Set Owner Access Only|-|Import...|"
              "Import Folder...|Export Folder...|New Folder...|-|Inspect Web Service|-|Make Private Version|"
              "Make Public|Discard Private Versions");
    const std::string protocolMenu = treeMenu(demo);
    // Only this fragment is compared: Change Owner has to follow Delete directly and close its
    // group. The two owner access commands of the folder menu do not appear between them.
    EXPECT_NE(protocolMenu.find("|Delete|Change Owner...|-|Show Versions..."), std::string::npos) << protocolMenu;
}

TEST_F(ExplorerMenus, SeveralSelectedItems) {
    kestrel::Ptr<CQNServerConnection> ann = logOnAnn(server, false);
    build(ann.get(), true);
    // One root folder in the selection is enough to reduce the menu to Refresh, even though the
    // clicked item is Demo.
    EXPECT_EQ(treeMenu(demo, {protocols, demo}), "Refresh");
    EXPECT_EQ(treeMenu(demo, {demo, sorter}),
              "Delete...|Move|Export To Folder...|-|Make Private Version|Make Public|Discard Private Versions");
    // The clicked item was part of the selection in both calls, so the builder had no reason to
    // change the selection.
    EXPECT_TRUE(selectedOnly.empty());
    // One package item among the two greys Delete and Move for the whole selection and drops the
    // private version commands. Export stays enabled.
    tree.Record(sorter).owner = u"Acme/Tools";
    EXPECT_EQ(treeMenu(demo, {demo, sorter}), "Delete...(x)|Move(x)|Export To Folder...");
}

TEST_F(ExplorerMenus, EmptySpaceOfEachTree) {
    kestrel::Ptr<CQNServerConnection> ann = logOnAnn(server, false);
    build(ann.get(), true);
    const struct {
        bool tab;
        bool all;
        const char* menu;
    } cases[] = {
        {false, true, "Add Protocol Database...|Collapse All|Refresh"},
        {true, true, "Collapse All|Refresh"},
        {true, false, "Collapse All|-|Import...|Import Folder...|New Folder...|Refresh"},
    };
    // The same tree serves all three cases, only its two flags change. Adding a server is offered
    // outside a tab, and importing only in a tab that does not show all branches.
    for (const auto& c : cases) {
        tree.tabTree = c.tab;
        tree.allBranches = c.all;
        ExplorerMenu menu = ExplorerMenu::TreeContext();
        CExplorerMenuBuilder builder(&tree, selectionOf({}), &menu);
        builder.BuildGeneralContextMenuForTreeView();
        menu.RemoveExtraSeparators();
        EXPECT_EQ(text(menu.Describe()), c.menu);
    }
}

TEST_F(ExplorerMenus, TheFlatListOverOneAndTwoServers) {
    kestrel::Ptr<CQNServerConnection> ann = logOnAnn(server, false);
    build(ann.get(), true);
    kestrel::Ptr<CQNServerConnection> other = explorertest::Connection(u"ann", u"http://other.test:8080/veltrane/locator");
    // A copy of Sorter's record that differs in its connection alone. The two-item cases below
    // therefore differ only in whether one or two servers are involved, and the second server
    // greys both commands.
    ComponentDefStruct elsewhere = tree.Record(sorter);
    elsewhere.connection = other;
    const struct {
        std::vector<ComponentDefStruct*> records;
        const char* menu;
    } cases[] = {
        {{&tree.Record(demo)}, "*Open|Add To Protocol|-|Rename|Delete|-|Show Versions...|Make Private Version|-|"
                               "Mail To...|Export...|Find Usage|Locate|-|Inspect Web Service|Create Protocol Link...|-|"
                               "Help"},
        {{&tree.Record(demo), &tree.Record(sorter)}, "Delete|Export To Folder..."},
        {{&tree.Record(demo), &elsewhere}, "Delete(x)|Export To Folder...(x)"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        ExplorerMenu menu = ExplorerMenu::TreeContext();
        // The flat list has no tree, so the constructor that takes just a menu is used. Compared
        // with the tree's menu for Demo, Move is missing and Locate is added; an empty list of
        // records gives an empty menu.
        CExplorerMenuBuilder builder(&menu);
        builder.BuildContextMenuForFlatView(c.records);
        menu.RemoveExtraSeparators();
        EXPECT_EQ(text(menu.Describe()), c.menu);
    }
}

TEST_F(ExplorerMenus, TheServerRow) {
    kestrel::Ptr<CQNServerConnection> ann = logOnAnn(server, false);
    build(ann.get(), false);
    kestrel::Ptr<CQNServerConnection> other = explorertest::Connection(u"ann", u"http://other.test:8080/veltrane/locator");
    // The listed server can change its login user but not be removed. The other one, which is not
    // in the server list, can be reconnected or removed but not made active.
    const struct {
        CQNServerConnection* server;
        const char* menu;
    } cases[] = {
        {ann.get(), "Change Login User...|Remove Protocol Database(x)|Change Active Server...|-|Refresh"},
        {other.get(), "Reconnect...|Remove Protocol Database|Set as Active Server(x)|-|Refresh"},
    };
    for (const auto& c : cases) {
        ExplorerMenu menu = ExplorerMenu::TreeContext();
        CExplorerMenuBuilder builder(&tree, selectionOf({}), &menu);
        menu.DeleteCommand(ExplorerMenuIds::Delete);
        // RemoveExtraSeparators() is not called here, so the text shows the separators just as the
        // builder leaves them.
        builder.BuildMenuForServerFolder(c.server);
        EXPECT_EQ(text(menu.Describe()), c.menu);
    }
}

// Needs no server or tree, because the tab's menu follows from two flags. Read-only drops the
// import and folder commands, and the network tab offers Add Protocol Database in their place.
TEST(ExplorerMenuBuilder, ATabsMenuHasItsOwnCommandsAndOffersOnlyDeclaredOnes) {
    const struct {
        bool readOnly;
        bool network;
        const char* menu;
    } cases[] = {
        {false, false, "Import...|Import Folder...|New Folder|Collapse All|Refresh"},
        {true, false, "Collapse All|Refresh"},
        {false, true, "Add Protocol Database...|Collapse All|Refresh"},
    };
    const std::vector<int>& offered = CExplorerMenuBuilder::OfferedCommands();
    for (const auto& c : cases) {
        const ExplorerMenu menu = ExplorerMenu::TabContext(c.readOnly, c.network);
        EXPECT_EQ(text(menu.Describe()), c.menu);
        for (const ExplorerMenuItem& item : menu.Items()) {
            // Each id in a tab's menu must also be in OfferedCommands(), so a command added to the
            // menu alone fails here.
            EXPECT_NE(std::find(offered.begin(), offered.end(), item.id), offered.end()) << item.id;
        }
    }
    // The tab's own ids, not the item menu's: the tab's commands go to the tab's root.
    EXPECT_EQ(ExplorerMenu::TabContext(false, false).Items().front().id, ExplorerMenuIds::TabImport);
}

TEST(ExplorerMenuBuilder, NeedsItsTreeAndMenu) {
    ExplorerMenu menu;
    InMemoryExplorerTree tree;
    // Covers a null tree, a null menu and the constructor for the flat list with a null menu. The
    // selection is left empty, and the message is searched for as a part of the raised text.
    for (const auto& make : std::vector<std::function<void()>>{
             [&] { CExplorerMenuBuilder(nullptr, {}, &menu); }, [&] { CExplorerMenuBuilder(&tree, {}, nullptr); },
             [&] { CExplorerMenuBuilder(nullptr); }}) {
        EXPECT_NE(kestrel::test::raised(make).find("Invalid arguments to instantiate CExplorerMenuBuilder!"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace QuillonConnectionTest
