// The explorer's tree model over the stand-in: the Network tree of a logged-on primary, a server
// that refused the log-on and one in administrator mode; a folder tab read once and then only
// asked for its stamp until the database changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "connection/model/LoginUserInfo.h"
#include "connection/tests/StandInConnection.h"
#include "document/model/ExplorerItemLookups.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/tests/ExplorerConnections.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::WideString;
using kestrel::test::narrow;

// A null c_str() is read as empty text, which is how the item without a date compares equal to ""
// in the last test.
std::string textOf(const WideString& text) { return narrow(text.c_str() != nullptr ? text.c_str() : u""); }

// The icons by name are of no matter here: every item gets image 5.
class FixedLookups : public iExplorerItemLookups {
public:
    std::int32_t GetIconIndex(const char16_t*) override { return 5; }
    bool IsProtocolNodeName(const char16_t*) override { return false; }
    void GetDisplayAuthor(const char16_t* author, WideString& display) override { display = author; }
};

// The servers of the application's list; the rest as the program has it.
class ServerListHost : public iExplorerTreeHost {
public:
    // Plain pointers, kept alive by the tests. The position in this list is the index that
    // AddNewServer, SwapServers and RemoveServer are called with, so a test changes the list first
    // and then tells the tree.
    std::vector<CQNServerConnection*> servers;
    std::vector<CQNServerConnection*> GetServers() override { return servers; }
};

standin::Scenario treeScenario() {
    standin::Scenario s = connectionScenario();
    s.database.components["Protocols/Demo/Report"].protocol = true;
    s.database.components["Protocols/Step9"].protocol = true;
    s.database.components["Components/Sorting/Sorter"].guid = "{S}";
    s.database.components["u/Mine"].protocol = true;
    return s;
}

class ExplorerTreeStandIn : public StandInConnection {
protected:
    // The scenario goes to the base class, so the server has these components before the first
    // request reaches it.
    ExplorerTreeStandIn() : StandInConnection(treeScenario()) {}
    // Logs on and then sets state and user name itself, because the tree reads both from the
    // connection: the state decides whether a row gets folders, and the name gives the home folder
    // and the end of the row's text.
    void SetUp() override {
        logOn(connection.get());
        connection->SetState(CQNServerConnection::StateLoggedOn);
        connection->SetUserName(u"u");
    }
    // The folder reads and stamp questions the server received, with their folder, in order.
    static std::vector<std::string> operations(const standin::StandIn& of) {
        std::vector<std::string> names;
        for (const standin::HttpRequest& request : of.requests()) {
            // The two operations carry their folder in different tags. Other requests, such as
            // those of the log-on, give null and are left out, so the expected lists need not name
            // them.
            const char* tag = request.operation == "GetFolderStateTree"     ? "<folder>"
                              : request.operation == "GetLastModifiedStamp" ? "<category>"
                                                                            : nullptr;
            if (tag != nullptr) {
                // For "<folder>Protocols</folder>" the position is that of the "P", and the text
                // up to the next "<" is "Protocols".
                const std::size_t at = request.body.find(tag) + std::string(tag).size();
                names.push_back(request.operation + " " + request.body.substr(at, request.body.find('<', at) - at));
            }
        }
        return names;
    }

    ServerListHost host;
    FixedLookups lookups;
};

TEST_F(ExplorerTreeStandIn, TheNetworkTreeShowsEachServerAsItsLogOnEnded) {
    standin::StandIn refusing(connectionScenario());
    kestrel::Ptr<CQNServerConnection> failed = makeConnection();
    // The address has to be known before the log-on is tried.
    failed->Initialize(refusing.wideUrl("/veltrane/locator").c_str());
    LoginUserInfo wrong;
    wrong.userName = u"u";
    wrong.password = u"not the password";
    wrong.useSavedLogOns = false;
    WideString error;
    // The failed log-on is reported by the returned state and not by an exception. The test then
    // puts that state on the connection, where the tree looks for it.
    EXPECT_EQ(failed->SetUpServerVars(error, wrong, true), CQNServerConnection::StateLogOnFailed);
    failed->SetState(CQNServerConnection::StateLogOnFailed);
    standin::StandIn adminServer(explorertest::adminScenario());
    const kestrel::Ptr<CQNServerConnection> admin = explorertest::AdminConnection(adminServer);
    CQNServerConnection::Texts viewable;
    admin->GetAllViewableUsers(viewable);
    // Makes sure that the comparison of the "Users" folders further down has at least one user to
    // compare.
    ASSERT_GT(viewable.getSize(), 0u);

    host.servers = {connection.get(), failed.get(), admin.get()};
    CExplorerTreeModel tree(CExplorerTreeModel::Network, WideString(u"Network"), host, lookups);
    tree.SetServer(connection.get());
    tree.UpdateView(-1);

    const auto& rows = tree.GetRoots();
    ASSERT_EQ(rows.size(), 3u);
    // The primary: bold, its folders read at once.
    EXPECT_TRUE(rows[0]->bold);
    EXPECT_EQ(textOf(rows[0]->text).substr(textOf(rows[0]->text).size() - 4), " - u");
    const ExplorerTreeNode* demo = tree.findItemPath(WideString(u"Protocols\\Demo\\Report"), connection.get(),
                                                     CExplorerTreeModel::ItemsOnly);
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(demo->record->isProtocol);
    EXPECT_NE(tree.findItemPath(WideString(u"u\\Mine"), connection.get(), CExplorerTreeModel::ItemsOnly), nullptr);
    EXPECT_EQ(operations(server), (std::vector<std::string>{"GetFolderStateTree u", "GetFolderStateTree Protocols",
                                                            "GetFolderStateTree Components",
                                                            "GetLastModifiedStamp u",
                                                            "GetLastModifiedStamp Protocols",
                                                            "GetLastModifiedStamp Components"}));
    // The refused server: its state and nothing below it.
    EXPECT_FALSE(rows[1]->bold);
    const std::string refusedText = textOf(rows[1]->text);
    // " - Failed to login" has 18 characters: three for the separator and 15 for the text.
    EXPECT_EQ(refusedText.substr(refusedText.size() - 18), " - Failed to login") << refusedText;
    EXPECT_TRUE(rows[1]->children.empty());
    // Administrator mode: no home folder, "Users" with a folder per viewable user, all unread.
    std::vector<std::string> adminFolders;
    for (const auto& folder : rows[2]->children) {
        adminFolders.push_back(textOf(folder->text));
    }
    EXPECT_EQ(adminFolders, (std::vector<std::string>{"Protocols", "Components", "Users"}));
    const ExplorerTreeNode& users = *rows[2]->children[2];
    // An assertion, since the loop indexes both lists with the same counter.
    ASSERT_EQ(users.children.size(), viewable.getSize());
    for (std::uint32_t i = 0; i < viewable.getSize(); ++i) {
        EXPECT_EQ(textOf(users.children[i]->text), textOf(viewable[i]));
        EXPECT_TRUE(CExplorerTreeModel::IsVirtualFolder(users.children[i].get()));
    }
    const auto folderReads = [&] {
        const std::vector<std::string> all = operations(adminServer);
        return std::count_if(all.begin(), all.end(),
                             [](const std::string& call) { return call.rfind("GetFolderStateTree", 0) == 0; });
    };
    EXPECT_EQ(folderReads(), 0) << "nothing read before it is opened";
    EXPECT_EQ(tree.IsSearchable(), 2) << "a further server logged on";

    // The administrator's "Protocols" opens on demand, once.
    ExplorerTreeNode* adminProtocols = rows[2]->children[0].get();
    std::vector<ComponentDefStruct*> records;
    ASSERT_TRUE(tree.GetChildren(adminProtocols, records));
    // The second call finds the folder filled and sends nothing, which the count of one read below
    // confirms.
    ASSERT_TRUE(tree.GetChildren(adminProtocols, records));
    EXPECT_EQ(folderReads(), 1);
    EXPECT_EQ(operations(adminServer).back(), "GetFolderStateTree Protocols");

    // The administrator as the only server: a search has to wait for the mode.
    ServerListHost alone;
    alone.servers = {admin.get()};
    CExplorerTreeModel adminTree(CExplorerTreeModel::Network, WideString(u"Network"), alone, lookups);
    // The administrator's connection is the primary of this second tree, whereas in the first it
    // was a further server; hence the different answer of IsSearchable.
    adminTree.SetServer(admin.get());
    adminTree.UpdateView(1);
    EXPECT_EQ(adminTree.IsSearchable(), 3);
}

TEST_F(ExplorerTreeStandIn, AFolderTabIsReadOnceAndThenOnlyAskedForItsStamp) {
    CExplorerTreeModel tree(CExplorerTreeModel::ProtocolsTab, WideString(u"Protocols"), host, lookups);
    tree.SetServer(connection.get());
    // The host's server list is empty in this test: a folder tab reads through the connection
    // given to SetServer and does not need the list.
    tree.UpdateView(-1);
    ExplorerTreeNode* demo = tree.findItemPath(WideString(u"Protocols\\Demo"), nullptr, CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(textOf(tree.GetRoots()[1]->text), "Step9");  // folders first
    // Two polls, to show that the first one leaves the tree in a state where the next is again
    // just a question.
    for (int poll = 0; poll < 2; ++poll) {
        EXPECT_FALSE(tree.RefreshIfStampChanged());
    }
    // One read and one stamp come from UpdateView, and each poll adds one stamp, which makes
    // three.
    EXPECT_EQ(operations(server),
              (std::vector<std::string>{"GetFolderStateTree Protocols", "GetLastModifiedStamp Protocols",
                                        "GetLastModifiedStamp Protocols", "GetLastModifiedStamp Protocols"}));
    EXPECT_EQ(tree.findItemPath(WideString(u"Protocols\\Demo"), nullptr, CExplorerTreeModel::FoldersOnly), demo)
        << "the tree untouched";

    {
        // The scenario is also used by the code that answers requests, so it is changed under the
        // lock. The block ends before the next request is sent, so the lock is free by then.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Protocols/Demo/Fresh"].protocol = true;
        // Without a new stamp the tree would see no change and would not read the added component.
        ++server.scenario().database.lastModified;
    }
    // The last use of this pointer. The rebuild may replace the node, so the open folder is
    // reached through the new item's parent afterwards.
    tree.SetExpanded(demo, true);
    EXPECT_TRUE(tree.RefreshIfStampChanged());
    ExplorerTreeNode* fresh =
        tree.findItemPath(WideString(u"Protocols\\Demo\\Fresh"), nullptr, CExplorerTreeModel::ItemsOnly);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->parent->expanded) << "the expansion kept across the rebuild";
    EXPECT_EQ(fresh->parent->image, 1);
}


TEST_F(ExplorerTreeStandIn, TheRefreshCommandRebuildsWhatTheTreeShowsAndNamesItForTheOtherPanes) {
    // The address of any object will do as the pane's identity; the test merely compares it with
    // the sender named in the event.
    const ExplorerPaneId pane = &host;
    CExplorerTreeModel tab(CExplorerTreeModel::ProtocolsTab, WideString(u"Protocols"), host, lookups);
    tab.SetServer(connection.get());
    tab.UpdateView(-1);
    const auto reads = [&] {
        const std::vector<std::string> made = operations(server);
        return std::count(made.begin(), made.end(), std::string("GetFolderStateTree Protocols"));
    };
    // UpdateView has read the folder already, so the test compares with the count before the
    // command and not with a fixed number.
    const auto before = reads();
    // The event comes back as the return value, filled with what the other panes need: the sender,
    // the folder's path and the server.
    ExplorerEvent event = tab.RefreshTab(pane);
    EXPECT_EQ(reads(), before + 1) << "the tab read again";
    EXPECT_EQ(event.code, ExplorerEvent::TabRefreshed);
    EXPECT_EQ(event.senderPane, pane);
    EXPECT_EQ(textOf(event.path), "Protocols");
    EXPECT_EQ(event.server.get(), connection.get());

    // The list is filled at this point because the Network tree takes its rows from it; the folder
    // tab above did without.
    host.servers = {connection.get()};
    CExplorerTreeModel network(CExplorerTreeModel::Network, WideString(u"Network"), host, lookups);
    network.SetServer(connection.get());
    network.UpdateView(-1);
    // The selection decides how much is refreshed. A folder inside "Protocols" leads to its top
    // folder, so the event names "Protocols" and not "Protocols\Demo"; with nothing selected it
    // names "All".
    const struct {
        const char16_t* selected;  // a folder of the primary, or none
        const char* path;
    } cases[] = {
        {u"Protocols\\Demo", "Protocols"},
        {u"Components\\Sorting", "Components"},
        {nullptr, "All"},
    };
    for (const auto& c : cases) {
        std::vector<ExplorerTreeNode*> selection;
        if (c.selected != nullptr) {
            // Looked up anew in every pass, as the refresh before may have replaced the nodes.
            ExplorerTreeNode* folder =
                network.findItemPath(WideString(c.selected), connection.get(), CExplorerTreeModel::FoldersOnly);
            ASSERT_NE(folder, nullptr) << c.path;
            selection.push_back(folder);
        }
        network.SetSelection(selection);
        // Counts by prefix, unlike the exact comparison above, so an empty folder name counts the
        // reads of every folder.
        const auto readsOf = [&](const std::string& folder) {
            const std::vector<std::string> made = operations(server);
            return std::count_if(made.begin(), made.end(), [&](const std::string& operation) {
                return operation.rfind("GetFolderStateTree " + folder, 0) == 0;
            });
        };
        // "All" is no folder that a server is asked for, so that case counts any folder read.
        const std::string readFolder = std::string(c.path) == "All" ? "" : c.path;
        const auto readBefore = readsOf(readFolder);
        event = network.RefreshTab(pane);
        EXPECT_EQ(textOf(event.path), c.path);
        EXPECT_GT(readsOf(readFolder), readBefore) << c.path << ": read again";
        EXPECT_NE(network.findItemPath(WideString(u"Protocols\\Demo\\Report"), connection.get(),
                                       CExplorerTreeModel::ItemsOnly),
                  nullptr)
            << c.path << ": the items are there again";
        // The selection holds node pointers, so it is emptied before the next pass rebuilds.
        network.SetSelection({});
    }
}


// The error's whole text (with its context lines), or "no error".
std::string failureOf(const std::function<void()>& run) {
    // Returns the text instead of checking it, so a test can look for one sentence in it. "no
    // error" contains none of the sentences searched for, so a call that unexpectedly succeeds
    // fails the test. Exceptions of other types pass through.
    try {
        run();
    } catch (kestrel::Exception& e) {
        return textOf(WideString(e.getErrorMessageBlock(u"\n")));
    }
    return "no error";
}

TEST_F(ExplorerTreeStandIn, TheNetworkTreeFollowsTheServerListAsServersJoinSwapAndLeave) {
    standin::StandIn secondServer(treeScenario());
    const auto loggedOnTo = [](const standin::StandIn& at) {
        kestrel::Ptr<CQNServerConnection> made = makeConnection();
        made->Initialize(at.wideUrl("/veltrane/locator").c_str());
        logOn(made.get());
        made->SetState(CQNServerConnection::StateLoggedOn);
        made->SetUserName(u"u");
        return made;
    };
    const kestrel::Ptr<CQNServerConnection> second = loggedOnTo(secondServer);
    host.servers = {connection.get()};
    CExplorerTreeModel tree(CExplorerTreeModel::Network, WideString(u"Network"), host, lookups);
    tree.SetServer(connection.get());
    tree.UpdateView(-1);
    ExplorerTreeNode* demo = tree.findItemPath(WideString(u"Protocols\\Demo"), connection.get(), CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(demo, nullptr);
    tree.SetExpanded(demo, true);
    // Reads the roots at every call, so it stays right after rows were replaced, and at() throws
    // if the row is missing.
    const auto rowOf = [&](std::size_t row) { return tree.GetRoots().at(row).get(); };
    const auto topFolder = [&](CQNServerConnection* of, const char16_t* name) {
        return tree.findItemPath(WideString(name), of, CExplorerTreeModel::FoldersOnly);
    };

    // A server joins at the end: its row, its folders waiting; the primary's stay as they were.
    host.servers.push_back(second.get());
    // The index is that of the server list, where the new entry already stands.
    tree.AddNewServer(1);
    ASSERT_EQ(tree.GetRoots().size(), 2u);
    EXPECT_FALSE(rowOf(1)->bold);
    EXPECT_EQ(rowOf(1)->record->connection.get(), second.get());
    EXPECT_TRUE(CExplorerTreeModel::IsVirtualFolder(topFolder(second.get(), u"Protocols")));
    // The same node as before and still open: a joining server does not rebuild the primary's row.
    EXPECT_EQ(tree.findItemPath(WideString(u"Protocols\\Demo"), connection.get(), CExplorerTreeModel::FoldersOnly), demo);
    EXPECT_TRUE(demo->expanded);
    ExplorerTreeNode* secondRow = rowOf(1);
    tree.AddNewServer(1);
    EXPECT_EQ(rowOf(1), secondRow) << "a row already there in the same state is left alone";
    // The list has two entries, so 2 is the first index past its end.
    tree.AddNewServer(2);
    EXPECT_EQ(tree.GetRoots().size(), 2u) << "an index outside the list does nothing";

    // A connection made anew for the same entry takes its row.
    const kestrel::Ptr<CQNServerConnection> again = loggedOnTo(secondServer);
    host.servers[1] = again.get();
    tree.AddNewServer(1);
    ASSERT_EQ(tree.GetRoots().size(), 2u);
    EXPECT_EQ(rowOf(1)->record->connection.get(), again.get());
    EXPECT_NE(topFolder(again.get(), u"Protocols"), nullptr);

    // The tree and the list disagree.
    standin::StandIn thirdServer(treeScenario());
    const kestrel::Ptr<CQNServerConnection> third = loggedOnTo(thirdServer);
    // Row 1 of the tree still shows the second server while the list now has the third there, so
    // the two no longer agree in front of the new index 2.
    host.servers = {connection.get(), third.get(), again.get()};
    EXPECT_NE(failureOf([&] { tree.AddNewServer(2); }).find("Servers mismatch in tree and app."), std::string::npos);
    // The first two entries agree again, but a server with index 3 would need three rows before it
    // and the tree has two. The third server is listed twice just to make the list long enough.
    host.servers = {connection.get(), again.get(), third.get(), third.get()};
    EXPECT_NE(failureOf([&] { tree.AddNewServer(3); }).find("Mismatching numbers of servers in App and tree!"),
              std::string::npos);
    // Both refusals happened without leaving a new row behind.
    EXPECT_EQ(tree.GetRoots().size(), 2u);

    // The second becomes the primary: both rows built for the servers now there, the new primary
    // bold with its folders read, and its row selected.
    host.servers = {again.get(), connection.get()};
    // The list is already in its new order when the tree is told, since the rows are built from
    // the servers now at these positions.
    tree.SwapServers(0, 1);
    ASSERT_EQ(tree.GetRoots().size(), 2u);
    EXPECT_EQ(rowOf(0)->record->connection.get(), again.get());
    EXPECT_TRUE(rowOf(0)->bold);
    EXPECT_FALSE(rowOf(1)->bold);
    EXPECT_EQ(rowOf(1)->record->connection.get(), connection.get());
    EXPECT_NE(tree.findItemPath(WideString(u"Protocols\\Demo\\Report"), again.get(), CExplorerTreeModel::ItemsOnly), nullptr);
    // The former primary is now a further server, so its folders are unread again, although they
    // had been filled before.
    EXPECT_TRUE(CExplorerTreeModel::IsVirtualFolder(topFolder(connection.get(), u"Protocols")));
    EXPECT_EQ(tree.GetSelection(), std::vector<ExplorerTreeNode*>{rowOf(0)});

    // The primary's row never goes; another's does, with everything below it.
    tree.RemoveServer(0);
    EXPECT_EQ(tree.GetRoots().size(), 2u);
    // The test leaves the server list as it is: the row goes by its index.
    tree.RemoveServer(1);
    ASSERT_EQ(tree.GetRoots().size(), 1u);
    EXPECT_EQ(tree.GetServerRows().size(), 1u);
    // A look-up for a server without a row gives null.
    EXPECT_EQ(topFolder(connection.get(), u"Protocols"), nullptr);
    EXPECT_NE(topFolder(again.get(), u"Protocols"), nullptr);
}

// The further servers' worker adds entries still connecting and then connects them one by one;
// each of its steps rebuilds only the rows it changed.
TEST_F(ExplorerTreeStandIn, AConnectionsChangeRebuildsOnlyTheRowsOfServersThatJoinedOrChangedState) {
    standin::StandIn secondServer(treeScenario());
    standin::StandIn thirdServer(treeScenario());
    const auto loggedOnTo = [](const standin::StandIn& at) {
        kestrel::Ptr<CQNServerConnection> made = makeConnection();
        made->Initialize(at.wideUrl("/veltrane/locator").c_str());
        logOn(made.get());
        made->SetState(CQNServerConnection::StateLoggedOn);
        made->SetUserName(u"u");
        return made;
    };
    const kestrel::Ptr<CQNServerConnection> second = loggedOnTo(secondServer);
    host.servers = {connection.get(), second.get()};
    CExplorerTreeModel tree(CExplorerTreeModel::Network, WideString(u"Network"), host, lookups);
    tree.SetServer(connection.get());
    tree.UpdateView(-1);
    // The answer is the number of rows rebuilt. Nothing changed since UpdateView, so it is 0.
    EXPECT_EQ(tree.FollowServerConnections(), 0) << "every row shows its server as it is";
    std::vector<ComponentDefStruct*> read;
    // The folders of a further server wait unread, so "Protocols" has to be opened once before
    // "Demo" can be found in it.
    ASSERT_TRUE(tree.GetChildren(tree.findItemPath(WideString(u"Protocols"), second.get(), CExplorerTreeModel::FoldersOnly),
                                 read));
    ExplorerTreeNode* secondsDemo =
        tree.findItemPath(WideString(u"Protocols\\Demo"), second.get(), CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(secondsDemo, nullptr);
    tree.SetExpanded(secondsDemo, true);
    // Kept to show by its address that the primary's row lives through the changes below.
    ExplorerTreeNode* primaryRow = tree.GetRoots().at(0).get();

    // An entry still connecting joins: a row with its state and nothing below it.
    const kestrel::Ptr<CQNServerConnection> third = makeConnection();
    // The address is only configured here and no connection is made yet, yet the row can already
    // be shown with its state.
    third->SetConfiguredEndpoint(thirdServer.wideUrl("/veltrane/locator").c_str());
    third->SetState(CQNServerConnection::StateConnecting);
    host.servers.push_back(third.get());
    EXPECT_EQ(tree.FollowServerConnections(), 1);
    ASSERT_EQ(tree.GetRoots().size(), 3u);
    const std::string connecting = textOf(tree.GetRoots()[2]->text);
    // " - Connecting..." has 16 characters: three for the separator, ten for the word and three
    // dots.
    EXPECT_EQ(connecting.substr(connecting.size() - 16), " - Connecting...") << connecting;
    EXPECT_TRUE(tree.GetRoots()[2]->children.empty());

    // It logged on: its row is filled; the other rows are the same items, the open folder open.
    third->Initialize(thirdServer.wideUrl("/veltrane/locator").c_str());
    logOn(third.get());
    third->SetState(CQNServerConnection::StateLoggedOn);
    third->SetUserName(u"u");
    // The list is the same as at the last call; the changed state alone makes the tree rebuild
    // this row, and the 1 says that no other was rebuilt.
    EXPECT_EQ(tree.FollowServerConnections(), 1);
    ASSERT_EQ(tree.GetRoots().size(), 3u);
    EXPECT_NE(tree.findItemPath(WideString(u"Protocols"), third.get(), CExplorerTreeModel::FoldersOnly), nullptr);
    EXPECT_EQ(tree.GetRoots().at(0).get(), primaryRow);
    EXPECT_EQ(tree.findItemPath(WideString(u"Protocols\\Demo"), second.get(), CExplorerTreeModel::FoldersOnly),
              secondsDemo);
    EXPECT_TRUE(secondsDemo->expanded);
    // The new state is now the one shown, so asking again finds nothing to do.
    EXPECT_EQ(tree.FollowServerConnections(), 0);

    CExplorerTreeModel tab(CExplorerTreeModel::ProtocolsTab, WideString(u"Protocols"), host, lookups);
    EXPECT_EQ(tab.FollowServerConnections(), 0) << "a folder tab has no server rows";
}

TEST_F(ExplorerTreeStandIn, AnItemCarriesTheRegistrationDateOfItsLatestVersion) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The map creates the component here. The reference is used inside the locked block and
        // not kept beyond it.
        standin::Component& dated = server.scenario().database.components["Protocols/Dated"];
        dated.protocol = true;
        dated.versions[1] = dated.versions[2] = "<x/>";
        // The two versions have different dates, so an item that took the date of the first
        // version would be noticed.
        dated.registered[1] = "Mon Jan  5 10:00:00 2026";
        dated.registered[2] = "Tue Feb 10 11:30:00 2026";
    }
    CExplorerTreeModel tree(CExplorerTreeModel::ProtocolsTab, WideString(u"Protocols"), host, lookups);
    tree.SetServer(connection.get());
    tree.UpdateView(-1);
    const ExplorerTreeNode* dated = tree.findItemPath(WideString(u"Protocols\\Dated"), nullptr, CExplorerTreeModel::ItemsOnly);
    ASSERT_NE(dated, nullptr);
    EXPECT_EQ(textOf(dated->record->registrationDate), "Tue Feb 10 11:30:00 2026");
    // Two versions were entered, 1 and 2, and the record gives the higher number.
    EXPECT_EQ(dated->record->lockLimit, 2) << "the latest version";
    const ExplorerTreeNode* undated = tree.findItemPath(WideString(u"Protocols\\Step9"), nullptr, CExplorerTreeModel::ItemsOnly);
    ASSERT_NE(undated, nullptr);
    EXPECT_EQ(textOf(undated->record->registrationDate), "") << "no version, no date";
}

}  // namespace
}  // namespace QuillonConnectionTest
