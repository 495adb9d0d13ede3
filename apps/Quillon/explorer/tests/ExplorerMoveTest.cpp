// Moving explorer items against the stand-in's component database: what is refused, what is asked
// and which database calls go out, on one server and onto another.
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "connection/tests/ValidationDoubles.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/tests/InMemoryExplorerTree.h"
#include "explorer/tests/ScriptedPrompter.h"

namespace QuillonConnectionTest {
namespace {

// Name and version go into the XML, so the stored text itself tells which version of which item
// was copied.
std::string movedXml(const char* name, int version) {
    return std::string("<vlt:component name=\"") + name + "\" v=\"" + std::to_string(version) +
           "\"><vlt:data object=\"Veltrane.Protocol\"/></vlt:component>";
}

standin::Scenario moveScenario() {
    standin::Scenario s = connectionScenario();
    s.database.folders = {"Protocols\\F", "Protocols\\F\\Sub", "Protocols\\G"};
    // F\A gets versions 1 to 3, so a move that takes all versions can be told from one that takes
    // only the latest.
    standin::Component& a = s.database.components["Protocols\\F\\A"];
    for (int version = 1; version <= 3; ++version) {
        a.versions[version] = movedXml("A", version);
    }
    s.database.components["Protocols\\F\\B"].versions[1] = movedXml("B", 1);
    // The existing G\A is stored as version 1 but its text says 9, so it cannot be mistaken for
    // the first version of F\A.
    s.database.components["Protocols\\G\\A"].versions[1] = movedXml("A", 9);
    return s;
}

// The operations of the database service that the server was asked for, in order, from the
// request of that index on.
std::vector<std::string> moveCalls(const standin::StandIn& on, std::size_t from = 0) {
    std::vector<std::string> calls;
    const std::vector<standin::HttpRequest> requests = on.requests();
    // Passing an earlier requests().size() as from skips what was sent before that moment. A value
    // at or past the end gives an empty list.
    for (std::size_t i = from; i < requests.size(); ++i) {
        const standin::HttpRequest& request = requests[i];
        // rfind with position 0 tests for a prefix, so operation names that only begin with
        // RegisterComponent count as well and are reported under the short name.
        // UnRegisterComponent does not begin that way and needs its own test. Reads such as
        // fetching a version are left out.
        if (request.operation.rfind("RegisterComponent", 0) == 0 || request.operation == "UnRegisterComponent" ||
            request.operation == "MoveComponent" || request.operation == "CreateFolder" ||
            request.operation == "DeleteFolder") {
            calls.push_back(request.operation.rfind("RegisterComponent", 0) == 0 ? "RegisterComponent"
                                                                                 : request.operation);
        }
    }
    return calls;
}

// The explorer's tree of one server: Protocols with the folders F (A, B, Sub) and G (A).
struct MoveTree {
    // Without items only the root, F and G are made, and a, b, sub and existingA stay null. The
    // tests use that form for the tree of a target server.
    explicit MoveTree(CQNServerConnection* server, bool withItems = true) {
        root = tree.Add(nullptr, u"Protocols", true, server);
        tree.Record(root).treeItemKind = RootFolder;
        f = folderUnder(root, u"F", server);
        g = folderUnder(root, u"G", server);
        if (withItems) {
            a = tree.Add(f, u"A", false, server);
            b = tree.Add(f, u"B", false, server);
            sub = folderUnder(f, u"Sub", server);
            existingA = tree.Add(g, u"A", false, server);
        }
    }
    ExplorerTreeItem folderUnder(ExplorerTreeItem parent, const char16_t* name, CQNServerConnection* server) {
        ExplorerTreeItem made = tree.Add(parent, name, true, server);
        tree.Record(made).treeItemKind = CustomFolder;
        return made;
    }
    // Gives the record inside the tree, not a copy. Tests change it in place and hand the same
    // pointer to DoMove().
    ComponentDefStruct* operator[](ExplorerTreeItem item) { return &tree.Record(item); }

    InMemoryExplorerTree tree;
    ExplorerTreeItem root = nullptr, f = nullptr, g = nullptr, a = nullptr, b = nullptr, sub = nullptr,
                     existingA = nullptr;
};

class ExplorerMove : public StandInConnection {
protected:
    // The base class is constructed first, so its connection exists when trees takes the pointer.
    // The logon follows in the body.
    ExplorerMove() : StandInConnection(moveScenario()), trees(connection.get()) {
        logOn(connection.get());
        connection->SetUserName(u"u");
    }

    std::map<int, std::string> storedVersions(const std::string& path) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        const auto& components = server.scenario().database.components;
        const auto found = components.find(path);
        return found == components.end() ? std::map<int, std::string>() : found->second.versions;
    }

    MoveTree trees;
    ScriptedPrompter prompter;
};

// Dropping F onto its own parent is refused silently, while F itself and its subfolder Sub bring
// up the message. In all three cases DoMove() returns false.
TEST_F(ExplorerMove, AFolderGoesNeitherOntoItsParentNorIntoItself) {
    const struct {
        ExplorerTreeItem MoveTree::*target;
        std::vector<kestrel::WideString> messages;
    } cases[] = {
        {&MoveTree::root, {}},
        {&MoveTree::sub, {kestrel::WideString(u"Cannot move a folder into itself.")}},
        {&MoveTree::f, {kestrel::WideString(u"Cannot move a folder into itself.")}},
    };
    for (const auto& c : cases) {
        ScriptedPrompter told;
        // Starts as true so that the check below proves DoMove() resets it.
        bool changed = true;
        EXPECT_FALSE(CExplorerUtils::DoMove(&trees.tree, {trees[trees.f]}, &trees.tree, trees.*c.target, changed, told));
        EXPECT_FALSE(changed);
        EXPECT_EQ(told.messages, c.messages);
    }
    EXPECT_TRUE(moveCalls(server).empty());
}

TEST_F(ExplorerMove, OverAnExistingItemEveryVersionIsRegisteredInOrderThenTheSourceGoes) {
    // One answer is enough for two items: G holds an A but no B, so only A raises the question.
    prompter.overwriteAnswers = {3};
    bool changed = false;
    EXPECT_TRUE(CExplorerUtils::DoMove(&trees.tree, {trees[trees.a], trees[trees.b]}, &trees.tree, trees.g, changed,
                                       prompter));
    EXPECT_TRUE(changed);
    EXPECT_EQ(prompter.overwrites, std::vector<kestrel::WideString>{kestrel::WideString(u"Protocols\\G\\A")});
    // The first four calls belong to A: three versions registered, then the source removed.
    // Removing it last means the source is still stored while its versions are being registered. B
    // meets no existing item and goes with a single MoveComponent.
    EXPECT_EQ(moveCalls(server), (std::vector<std::string>{"RegisterComponent", "RegisterComponent", "RegisterComponent",
                                                           "UnRegisterComponent", "MoveComponent"}));
    // The registered item is looked up with a slash before its name, apart from the G\A of the
    // scenario. The moved B is found with a backslash.
    const std::map<int, std::string> registered = storedVersions("Protocols\\G/A");
    // Fatal on purpose, since at() below throws for a version that is not there.
    ASSERT_EQ(registered.size(), 3u);
    EXPECT_EQ(registered.at(1), movedXml("A", 1));
    EXPECT_EQ(registered.at(3), movedXml("A", 3));
    EXPECT_TRUE(storedVersions("Protocols\\F\\A").empty());
    EXPECT_EQ(storedVersions("Protocols\\G\\B").size(), 1u) << "B moved";
}

TEST_F(ExplorerMove, YesToAllSilencesLaterQuestionsAndNoOrCancelKeepsTheItem) {
    // A second existing item, so that the move asks twice unless told otherwise.
    trees.tree.Add(trees.g, u"B", false, connection.get());
    // The cases show what the answers do: 3 replaces and ends the questions, 2 replaces one item,
    // 0 keeps one and 1 cancels the rest. For {0, 2} both items are asked for and only B's single
    // version is registered.
    const struct {
        std::deque<int> answers;
        std::size_t asked;
        std::size_t registrations;
    } cases[] = {
        {{3}, 1, 3 + 1},  // every version of A, the one of B
        {{0, 2}, 2, 1},   // A kept, B replaced
        {{1}, 1, 0},      // cancelled: B is not asked for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // The server keeps the requests of the earlier cases, so each case counts from here.
        const std::size_t before = server.requests().size();
        ScriptedPrompter asked;
        asked.overwriteAnswers = c.answers;
        bool changed = false;
        // Returns true even when the user cancels; the difference shows only in the questions and
        // registrations counted below.
        EXPECT_TRUE(CExplorerUtils::DoMove(&trees.tree, {trees[trees.a], trees[trees.b]}, &trees.tree, trees.g, changed,
                                           asked));
        EXPECT_EQ(asked.overwrites.size(), c.asked);
        const std::vector<std::string> calls = moveCalls(server, before);
        EXPECT_EQ(static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "RegisterComponent")), c.registrations);
        // The stand-in's state goes back for the next case.
        std::lock_guard<std::mutex> guard(server.stateLock());
        // Done under the state lock, which is held until the end of the iteration and so is free
        // again before the next move needs the server.
        server.scenario().database = moveScenario().database;
    }
}

TEST_F(ExplorerMove, OkToAllSilencesOnlyTheRefusalsOfItsOwnCode) {
    ExplorerTreeItem c = trees.tree.Add(trees.f, u"C", false, connection.get());
    ExplorerTreeItem d = trees.tree.Add(trees.f, u"D", false, connection.get());
    trees[trees.a]->owner = u"Acme/Tools";  // a package's
    trees[trees.b]->owner = u"Acme/Tools";
    // A different reason for refusal, placed between package items: A, B and D share one code and
    // C has the other.
    trees[c]->ownerAccessOnly = true;  // another user's private item
    trees[c]->owner = u"someone";
    trees[d]->owner = u"Acme/Tools";
    prompter.answerOkToAll = true;
    bool changed = true;
    EXPECT_TRUE(CExplorerUtils::DoMove(&trees.tree, {trees[trees.a], trees[trees.b], trees[c], trees[d]}, &trees.tree,
                                       trees.g, changed, prompter));
    EXPECT_FALSE(changed);
    // A is reported and silences B. C is still reported because its code is new, and D stays
    // silent, so the first choice also outlasts a refusal of another kind.
    EXPECT_EQ(prompter.refusals, (std::vector<int>{MovePackageItem, MoveExclusiveOwner}));
    EXPECT_TRUE(moveCalls(server).empty());
}

// Only version 3 of A travels, and it becomes version 1 on the other server, hence at(1) holding
// the text of version 3. There is no UnRegisterComponent, unlike a replacing move on one server.
TEST_F(ExplorerMove, OntoAnotherServerTheLatestVersionIsCopiedAndTheSourceStays) {
    standin::Scenario otherScenario = connectionScenario();
    otherScenario.database.folders = {"Protocols\\H"};
    standin::StandIn other(otherScenario);
    // Declared after its server, so it is released before the server goes away.
    kestrel::Ptr<CQNServerConnection> otherConnection = makeConnection();
    otherConnection->Initialize(other.wideUrl("/veltrane/locator").c_str());
    logOn(otherConnection.get());
    MoveTree otherTrees(otherConnection.get(), false);
    ExplorerTreeItem h = otherTrees.folderUnder(otherTrees.root, u"H", otherConnection.get());

    bool changed = false;
    EXPECT_TRUE(CExplorerUtils::DoMove(&trees.tree, {trees[trees.a]}, &otherTrees.tree, h, changed, prompter));
    EXPECT_TRUE(changed);
    EXPECT_EQ(moveCalls(other), std::vector<std::string>{"RegisterComponent"});
    {
        // The block releases the lock before the second move, which sends further requests to this
        // same server.
        std::lock_guard<std::mutex> guard(other.stateLock());
        const auto& components = other.scenario().database.components;
        ASSERT_EQ(components.count("Protocols\\H/A"), 1u);
        EXPECT_EQ(components.at("Protocols\\H/A").versions.at(1), movedXml("A", 3));
    }
    EXPECT_TRUE(moveCalls(server).empty()) << "the source is untouched";
    EXPECT_EQ(storedVersions("Protocols\\F\\A").size(), 3u);

    // A folder is made on the other server and kept at the source.
    const std::size_t before = other.requests().size();
    EXPECT_TRUE(CExplorerUtils::DoMove(&trees.tree, {trees[trees.g]}, &otherTrees.tree, h, changed, prompter));
    // The folder is created before its content is registered. G contains just A, which gives one
    // registration.
    EXPECT_EQ(moveCalls(other, before), (std::vector<std::string>{"CreateFolder", "RegisterComponent"}));
    EXPECT_TRUE(moveCalls(server).empty());
}

TEST_F(ExplorerMove, AValidationTheUserStopsEndsTheWholeMove) {
    standin::Scenario primaryScenario = connectionScenario();
    primaryScenario.database.folders = {"Protocols\\H"};
    standin::StandIn primaryServer(primaryScenario);
    kestrel::Ptr<CQNServerConnection> primary = makeConnection();
    primary->Initialize(primaryServer.wideUrl("/veltrane/locator").c_str());
    logOn(primary.get());
    MoveTree primaryTrees(primary.get(), false);
    ExplorerTreeItem h = primaryTrees.folderUnder(primaryTrees.root, u"H", primary.get());
    auto environment = std::make_shared<ScriptedValidationEnvironment>();
    // The validation is scripted: a rule for saving, a user who cancels, and a job held at its
    // launch until Release(), so it cannot finish before the cancellation.
    environment->rules = {{u"Save", u"Yes"}};
    environment->cancel = true;
    environment->server->job.holdLaunch = true;
    // Set on the class, not on this test's objects, so it has to be reset to null at the end.
    CProtocolValidator::SetEnvironment(environment);
    // The list must be empty here so that the target server appended next is its first and only
    // entry.
    ASSERT_EQ(CQNServerList::GetInstance().GetCount(), 0u);
    CQNServerList::GetInstance().Append(primary.get());

    bool changed = true;
    // A stopped validation still returns true, as a cancelled question does.
    EXPECT_TRUE(CExplorerUtils::DoMove(&trees.tree, {trees[trees.a], trees[trees.b]}, &primaryTrees.tree, h, changed,
                                       prompter));
    environment->server->Release();
    CQNServerList::GetInstance().Clear();
    EXPECT_TRUE(moveCalls(primaryServer).empty()) << "neither item is registered";
    std::size_t fetches = 0;
    for (const standin::HttpRequest& request : server.requests()) {
        // Counts by prefix the version fetches that reached the source server. One fetch belongs
        // to A; a second would mean that the move went on to B after the cancellation.
        fetches += request.operation.rfind("GetComponentVersion", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(fetches, 1u) << "the second item is not even fetched";
    primary = kestrel::Ptr<CQNServerConnection>();
    CProtocolValidator::SetEnvironment(nullptr);
}

}  // namespace
}  // namespace QuillonConnectionTest
