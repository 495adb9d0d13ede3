// Deleting explorer items against the stand-in's component database: what is asked, what is
// refused and which database calls go out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/InMemoryExplorerTree.h"
#include "explorer/tests/ScriptedPrompter.h"

namespace QuillonConnectionTest {
namespace {

standin::Scenario deleteScenario() {
    standin::Scenario s = connectionScenario();
    s.database.folders.insert("Protocols\\F");
    for (const char* name : {"A", "Pkg/B", "C", "D"}) {
        // The key is the folder's path and the name. The slash in "Pkg/B" belongs to the name and
        // opens no further folder.
        standin::Component& item = s.database.components[std::string("Protocols\\F\\") + name];
        item.guid = std::string("{") + name + "}";
        item.protocol = true;
        item.versions[1] = "<p/>";
    }
    return s;
}

class ExplorerDelete : public StandInConnection {
protected:
    ExplorerDelete() : StandInConnection(deleteScenario()) {
        logOn(connection.get());
        connection->SetUserName(u"u");
        root = tree.Add(nullptr, u"Protocols", true, connection.get());
        // The kind decides what DoDelete makes of a folder: a RootFolder is refused with an error,
        // a CustomFolder is asked for and emptied.
        tree.Record(root).treeItemKind = RootFolder;
        folder = tree.Add(root, u"F", true, connection.get());
        tree.Record(folder).treeItemKind = CustomFolder;
        for (const char16_t* name : {u"A", u"Pkg/B", u"C", u"D"}) {
            ExplorerTreeItem item = tree.Add(folder, name, false, connection.get());
            tree.Record(item).isProtocol = true;
            // The pointer is kept while further items are added, so the tree has to leave its
            // records at fixed addresses.
            items.push_back(&tree.Record(item));
        }
        // The second item belongs to an installed package.
        items[1]->owner = u"Acme/Tools";
    }

    // The deleting operations among all requests since the fixture was set up, in order. The list
    // is not reset between the rounds of a test, so a round that expects no calls has to run
    // before one that makes some.
    std::vector<std::string> databaseCalls() const {
        std::vector<std::string> calls;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "UnRegisterComponent" || request.operation == "DeleteFolder" ||
                request.operation == "UnregisterPackageComponent") {
                calls.push_back(request.operation);
            }
        }
        return calls;
    }
    bool stored(const char* name) {
        // The database belongs to the running server, so it is read under the server's lock.
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().database.components.count(std::string("Protocols\\F\\") + name) != 0;
    }

    InMemoryExplorerTree tree;
    ExplorerTreeItem root = nullptr;
    ExplorerTreeItem folder = nullptr;
    std::vector<ComponentDefStruct*> items;
    ScriptedPrompter prompter;
};

TEST_F(ExplorerDelete, AFolderKeepsItsPackageItemAndItselfAndLosesTheRest) {
    bool changed = false;
    // Of the four items three are unregistered and the package's one is refused, which keeps the
    // folder from being empty. The result and changed are true all the same, because part of the
    // work was done.
    EXPECT_TRUE(CExplorerUtils::DoDelete(&tree, {&tree.Record(folder)}, changed, prompter));
    EXPECT_TRUE(changed);
    ASSERT_EQ(prompter.questions.size(), 1u) << "the folder is asked for, its contents are not";
    EXPECT_EQ(prompter.questions[0], u"Are you sure you want to delete folder F?");
    EXPECT_EQ(prompter.refusals, std::vector<int>{DeletePackageItem});
    EXPECT_EQ(databaseCalls(), (std::vector<std::string>{"UnRegisterComponent", "UnRegisterComponent",
                                                         "UnRegisterComponent"}))
        << "no DeleteFolder while the folder still holds an item";
    EXPECT_FALSE(stored("A"));
    EXPECT_TRUE(stored("Pkg/B"));
    EXPECT_FALSE(stored("C"));
    EXPECT_FALSE(stored("D"));
}

TEST_F(ExplorerDelete, SeveralItemsAreAskedForOnceWithThreeNames) {
    // The declined round comes first: it leaves the items in place for the second one and the list
    // of calls empty.
    const struct {
        bool ok;
        std::vector<std::string> calls;
    } cases[] = {
        {false, {}},
        {true, {"UnRegisterComponent", "UnRegisterComponent", "UnRegisterComponent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        ScriptedPrompter asked;
        asked.okAnswers = {c.ok};
        // The package item stands last, so the question names A, C and D and hides it behind the
        // dots. Its refusal comes only once the question has been answered with OK.
        const std::vector<ComponentDefStruct*> selection{items[0], items[2], items[3], items[1]};
        bool changed = false;
        // Declining the question for several items makes the result false; declining it for one
        // item, in the next test, leaves it true.
        EXPECT_EQ(CExplorerUtils::DoDelete(&tree, selection, changed, asked), c.ok);
        EXPECT_EQ(changed, c.ok);
        ASSERT_EQ(asked.questions.size(), 1u);
        EXPECT_EQ(asked.questions[0], u"Are you sure you want to delete the following items?\nA\nC\nD\n...\n");
        EXPECT_EQ(databaseCalls(), c.calls);
        EXPECT_EQ(asked.refusals, c.ok ? std::vector<int>{DeletePackageItem} : std::vector<int>{});
    }
}

TEST_F(ExplorerDelete, OneItemIsAskedForByKind) {
    const struct {
        bool component;
        bool ok;
        const char16_t* question;
    } cases[] = {
        {false, false, u"Are you sure you want to delete protocol A?"},
        {true, true, u"Are you sure you want to delete component A?"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter asked;
        asked.okAnswers = {c.ok};
        // The flag alone changes the wording from protocol to component; isProtocol stays set.
        // Both rounds can use the same item because the first is declined.
        items[0]->isSubprotocol = c.component;
        bool changed = false;
        // The result is true for either answer, so only changed tells whether the item went.
        EXPECT_TRUE(CExplorerUtils::DoDelete(&tree, {items[0]}, changed, asked));
        EXPECT_EQ(changed, c.ok);
        ASSERT_EQ(asked.questions.size(), 1u);
        EXPECT_EQ(asked.questions[0], c.question);
    }
    EXPECT_EQ(databaseCalls(), std::vector<std::string>{"UnRegisterComponent"});
    EXPECT_FALSE(stored("A"));
}

TEST_F(ExplorerDelete, RootFoldersAndThePrimaryServerStay) {
    // Starts as true to show that a refused deletion sets it back.
    bool changed = true;
    EXPECT_FALSE(CExplorerUtils::DoDelete(&tree, {&tree.Record(root)}, changed, prompter));
    EXPECT_FALSE(changed);

    // The connection appended next has to be the first in the list to count as the active server.
    // The list is shared by the whole process, which is why it is emptied again further down.
    ASSERT_EQ(CQNServerList::GetInstance().GetCount(), 0u);
    CQNServerList::GetInstance().Append(connection.get());
    InMemoryExplorerTree servers;
    ExplorerTreeItem top = servers.Add(nullptr, u"explorer.test:8080", true, connection.get());
    servers.Record(top).treeItemKind = ServerFolder;
    EXPECT_FALSE(CExplorerUtils::DoDelete(&servers, {&servers.Record(top)}, changed, prompter));
    CQNServerList::GetInstance().Clear();
    EXPECT_EQ(prompter.errors, (std::vector<kestrel::WideString>{
                                   kestrel::WideString(u"Unable to delete Protocols, Components, or any user folder."),
                                   kestrel::WideString(u"Unable to delete the active server!")}));
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(databaseCalls().empty());
}

TEST_F(ExplorerDelete, AnotherServerIsRemovedOnlyAfterOk) {
    std::vector<CQNServerConnection*> removed;
    CExplorerUtils::DeleteServices services;
    // Stands in for the removal itself and only notes which server it was asked to remove.
    services.removeServer = [&](CQNServerConnection* other, iExplorerTree*) { removed.push_back(other); };
    CExplorerUtils::SetDeleteServices(services);
    // Not entered in the server list, so it is not the active server and may be removed.
    kestrel::Ptr<CQNServerConnection> other = explorertest::Connection(u"ann");
    InMemoryExplorerTree servers;
    ExplorerTreeItem top = servers.Add(nullptr, u"explorer.test:8080", true, other.get());
    servers.Record(top).treeItemKind = ServerFolder;
    for (bool ok : {false, true}) {
        ScriptedPrompter asked;
        asked.okAnswers = {ok};
        bool changed = true;
        EXPECT_TRUE(CExplorerUtils::DoDelete(&servers, {&servers.Record(top)}, changed, asked));
        // Removing a server leaves changed false even after OK; the removal is the service's
        // business.
        EXPECT_FALSE(changed);
        ASSERT_EQ(asked.questions.size(), 1u);
        // The question shows the scheme, host and port of the configured endpoint and leaves out
        // its path.
        EXPECT_EQ(asked.questions[0], u"Are you sure you want to delete the protocol database \"http://explorer.test:8080\"?")
            << kestrel::test::narrow(asked.questions[0].c_str());
    }
    // The service refers to the local vector removed and must not stay installed beyond this test.
    CExplorerUtils::SetDeleteServices({});
    // One entry for two rounds: the declined one did not reach the service.
    EXPECT_EQ(removed, std::vector<CQNServerConnection*>{other.get()});
}

}  // namespace
}  // namespace QuillonConnectionTest
