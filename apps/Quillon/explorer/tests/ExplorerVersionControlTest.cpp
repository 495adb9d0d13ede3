// The explorer's version commands over a "Components" tab read from the stand-in: locking a
// folder's components, the revert question, the report of items the user may not write, an item
// gone from the server, and the owner changes.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/tests/StandInConnection.h"
#include "document/model/ExplorerItemLookups.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/ExplorerVersionControl.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/ScriptedPrompter.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::WideString;
using kestrel::test::narrow;

// Both versions of a part get this same text, so the tests can tell versions apart by their
// numbers only, never by content.
std::string partXml(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
           "<vlt:component name=\"" + name + "\" version=\"1\"/></vlt:data>";
}

// Fixed answers keep the tree independent of real icons and node names. Authors are displayed
// exactly as stored.
class PlainLookups : public iExplorerItemLookups {
public:
    std::int32_t GetIconIndex(const char16_t*) override { return 5; }
    bool IsProtocolNodeName(const char16_t*) override { return false; }
    void GetDisplayAuthor(const char16_t* author, WideString& display) override { display = author; }
};

// Overrides nothing, so the tree runs on the interface's default behaviour.
class NoPrograms : public iExplorerTreeHost {};

// The pane around the tree: its refresh rebuilds the tab, events and dialogs are noted.
class RecordingVersionHost : public iExplorerVersionHost {
public:
    // Keeps a reference only, so the tree has to be built before the host and outlive it.
    explicit RecordingVersionHost(CExplorerTreeModel& tree) : m_tree(tree) {}
    void PostEvent(const ExplorerEvent& event) override { events.push_back(event); }
    // The rebuild really runs, so a test sees the tree as the server now describes it. Nodes are
    // looked up again after a command that may come through here, because older pointers may not
    // survive.
    void RefreshTab() override {
        ++refreshes;
        m_tree.UpdateView(-1);
    }
    // Runs in place of the dialog, while the command is still waiting. The count is taken before a
    // lock adds a version, so it tells how many versions were loaded.
    void ShowVersions(CComponentVersionMgr& versions) override {
        shownVersions.push_back(static_cast<int>(versions.Versions().size()));
        if (lockInDialog) {
            versions.LockComponent(-1, true);
        }
    }
    // The dialog's user makes a private version and confirms it.
    bool lockInDialog = false;
    std::vector<ExplorerEvent> events;
    std::vector<int> shownVersions;
    int refreshes = 0;

private:
    CExplorerTreeModel& m_tree;
};

// "Components/Parts" with A, B and C, two versions each.
standin::Scenario partsScenario() {
    standin::Scenario s = connectionScenario();
    for (const char* name : {"A", "B", "C"}) {
        standin::Component& part = s.database.components[std::string("Components/Parts/") + name];
        part.owner = "u";
        part.versions[1] = partXml(name);
        part.versions[2] = partXml(name);
    }
    return s;
}

class ExplorerVersionControlTest : public StandInConnection {
protected:
    // The scenario is a parameter so that a derived fixture can start the same tree over other
    // server contents. It must be final here, since SetUp reads the tab before a test body runs.
    explicit ExplorerVersionControlTest(standin::Scenario scenario = partsScenario())
        : StandInConnection(std::move(scenario)),
          tree(CExplorerTreeModel::ComponentsTab, WideString(u"Components"), treeHost, lookups),
          host(tree),
          control(tree, prompter, host) {}
    // The connection has to be logged on and named before the tree reads from it. The user name
    // equals the owner of the parts, so locks taken in the tests belong to their owner.
    void SetUp() override {
        logOn(connection.get());
        connection->SetState(CQNServerConnection::StateLoggedOn);
        connection->SetUserName(u"u");
        tree.SetServer(connection.get());
        tree.UpdateView(-1);
        ASSERT_NE(folder(), nullptr);
    }

    // Searches afresh on each call and keeps no node, so it stays usable after a rebuild of the
    // tab.
    ExplorerTreeNode* folder() {
        return tree.findItemPath(WideString(u"Components\\Parts"), connection.get(), CExplorerTreeModel::FoldersOnly);
    }
    ExplorerTreeNode* part(const char16_t* name) {
        WideString path(u"Components\\Parts\\");
        path += name;
        return tree.findItemPath(path, connection.get(), CExplorerTreeModel::ItemsOnly);
    }
    // Matches the start of the operation name, so "RegisterComponent" does not count
    // "UnRegisterComponent". It counts from the creation of the server, including what SetUp sent;
    // tests that need a difference take the count before the command.
    std::size_t count(const std::string& operation) const {
        std::size_t found = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            found += request.operation.rfind(operation, 0) == 0 ? 1 : 0;
        }
        return found;
    }
    void makeUnwritable(const std::vector<std::string>& paths) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        for (const std::string& path : paths) {
            server.scenario().database.components[path].writable = false;
        }
    }

    // The order of these members matters: the tree refers to the lookups and its host, the
    // recording host refers to the tree, and the control refers to the tree, the prompter and the
    // recording host. Each must be declared after what it refers to.
    PlainLookups lookups;
    NoPrograms treeHost;
    CExplorerTreeModel tree;
    RecordingVersionHost host;
    ScriptedPrompter prompter;
    CExplorerVersionControl control;
};

// A selected folder stands for the components below it. The server gets one request for each, but
// the pane gets a single event, which names the branch and not the single items.
TEST_F(ExplorerVersionControlTest, LockingAFolderLocksEachComponentRefreshesOnceAndPostsOneEvent) {
    tree.SetSelection({folder()});
    control.DoVersionControl(CExplorerVersionControl::Lock);

    EXPECT_EQ(count("RegisterComponent"), 3u) << "a new version of each";
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, ExplorerEvent::VersionChanged);
    EXPECT_EQ(narrow(host.events[0].path.c_str()), "Components");
    EXPECT_EQ(host.events[0].server.get(), connection.get());
    // The rebuilt branch shows every item locked by the user at the new version.
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        ExplorerTreeNode* item = part(name);
        ASSERT_NE(item, nullptr);
        // After the lock the latest version is 3 while 2 remains the public one; this gap,
        // together with the holder's name, is what shows as a lock.
        EXPECT_EQ(item->record->lockLimit, 3) << narrow(name);
        EXPECT_EQ(item->record->lockValue, 2) << narrow(name);
        EXPECT_EQ(narrow(item->record->lockedBy.c_str()), "u") << narrow(name);
    }
    EXPECT_TRUE(prompter.errors.empty());
}

TEST_F(ExplorerVersionControlTest, RevertingAsksOnceAndNoChangesNothing) {
    // The lock comes first because a revert needs private versions to delete; without them there
    // would be nothing to ask about.
    tree.SetSelection({folder()});
    control.DoVersionControl(CExplorerVersionControl::Lock);
    const std::size_t before = server.requests().size();

    // One scripted refusal, used up by the first question. The second revert finds no scripted
    // answer left and goes ahead, so the prompter then answers OK.
    prompter.okAnswers = {false};
    tree.SetSelection({folder()});
    control.DoVersionControl(CExplorerVersionControl::Revert);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(narrow(prompter.questions[0].c_str()),
              "This action will delete all private versions, and it can not be undone. Would you like to proceed?");
    EXPECT_EQ(server.requests().size(), before) << "nothing asked of the server";
    // The one event is from the lock; the refused revert posts none.
    EXPECT_EQ(host.events.size(), 1u);

    tree.SetSelection({folder()});
    control.DoVersionControl(CExplorerVersionControl::Revert);
    EXPECT_EQ(prompter.questions.size(), 2u) << "once for the three items";
    EXPECT_EQ(count("UnRegisterComponent"), 3u);
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        EXPECT_FALSE(part(name)->record->IsLocked()) << narrow(name);
        // Private version 3 is gone, so the latest version is again the public version 2 and
        // nothing is left to show as a lock.
        EXPECT_EQ(part(name)->record->lockLimit, 2) << narrow(name);
    }
}

TEST_F(ExplorerVersionControlTest, ASingleItemTakesTheCommittedStateWithoutARebuild) {
    ExplorerTreeNode* a = part(u"A");
    tree.SetSelection({a});
    // SetUp has already read the folder state, so the check compares with this count and not with
    // zero.
    const std::size_t reads = count("GetFolderStateTree");
    control.DoVersionControl(CExplorerVersionControl::Lock);
    EXPECT_EQ(count("GetFolderStateTree"), reads);
    // The same node must still be in the tree: its record was updated in place, where a rebuild
    // could have replaced it.
    EXPECT_EQ(part(u"A"), a);
    EXPECT_EQ(a->record->lockLimit, 3);
    EXPECT_EQ(narrow(a->record->lockedBy.c_str()), "u");
    ASSERT_EQ(host.events.size(), 1u);
}

// The report appears only when the command could do nothing at all. A single refused item is named
// in the sentence itself; several are listed below a heading line.
TEST_F(ExplorerVersionControlTest, ItemsTheUserMayNotWriteAreReportedTogether) {
    makeUnwritable({"Components/Parts/B"});
    ExplorerTreeNode* b = part(u"B");
    tree.SetSelection({b});
    control.DoVersionControl(CExplorerVersionControl::Lock);
    ASSERT_EQ(prompter.errors.size(), 1u);
    EXPECT_EQ(narrow(prompter.errors[0].c_str()), "You do not have permission to write Components\\Parts\\B");
    EXPECT_TRUE(host.events.empty());

    // Once one item was done, the others are passed over without a report.
    prompter.errors.clear();
    tree.SetSelection({folder()});
    control.DoVersionControl(CExplorerVersionControl::Lock);
    EXPECT_TRUE(prompter.errors.empty());
    // Counts over the whole test: A and C from the folder, and none for B, neither here nor in the
    // refused attempt before.
    EXPECT_EQ(count("RegisterComponent"), 2u);
}

// Eleven is one more than the report lists. Numbering from 10 to 20 keeps two digits throughout,
// so sorting by name and by number gives the same order.
standin::Scenario elevenScenario() {
    standin::Scenario s = connectionScenario();
    for (int i = 10; i < 21; ++i) {
        standin::Component& part = s.database.components["Components/Parts/P" + std::to_string(i)];
        part.versions[1] = partXml("P" + std::to_string(i));
        part.writable = false;
    }
    return s;
}

class ExplorerVersionRefusals : public ExplorerVersionControlTest {
protected:
    ExplorerVersionRefusals() : ExplorerVersionControlTest(elevenScenario()) {}
};

// No item is writable, so nothing gets done and the report is shown. P10 to P19 are listed and P20
// is replaced by the dots. Line breaks stand between the paths, with none after the dots.
TEST_F(ExplorerVersionRefusals, ElevenItemsListTenPathsAndAnEllipsis) {
    tree.SetSelection({folder()});
    control.DoVersionControl(CExplorerVersionControl::Lock);
    ASSERT_EQ(prompter.errors.size(), 1u);
    std::string expected = "You do not have permission to write the following items: \n";
    for (int i = 10; i < 20; ++i) {
        expected += (i > 10 ? "\n" : "") + std::string("Components\\Parts\\P") + std::to_string(i);
    }
    expected += "\n...";
    EXPECT_EQ(narrow(prompter.errors[0].c_str()), expected);
}

TEST_F(ExplorerVersionControlTest, AnItemGoneFromTheServerRefreshesTheTabAndIsReported) {
    ExplorerTreeNode* b = part(u"B");
    {
        // Removal and the raised lastModified happen under one lock, so no request can see one
        // without the other. The lock ends with the block, before the command has to reach the
        // server.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components.erase("Components/Parts/B");
        ++server.scenario().database.lastModified;
    }
    // The node is not used again after this call, because the refresh it causes rebuilds the tab.
    control.DoVersions(b->record.get(), b);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(host.shownVersions.empty());
    EXPECT_EQ(prompter.messages,
              std::vector<WideString>{WideString(u"Component Components\\Parts\\B is no longer in the protocol database.")});
}

// The event is posted once the dialog closes even though nothing was changed in it, and the tab is
// not refreshed.
TEST_F(ExplorerVersionControlTest, TheVersionsDialogOpensOnTheLoadedVersions) {
    ExplorerTreeNode* a = part(u"A");
    control.DoVersions(a->record.get(), a);
    EXPECT_EQ(host.shownVersions, std::vector<int>{2});
    EXPECT_EQ(host.refreshes, 0);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, ExplorerEvent::VersionChanged);
}

// A list has no tree node to pass, so the command gets null for it. The caller's record is brought
// up to date directly, and the tree learns of the change by reading the branch again.
TEST_F(ExplorerVersionControlTest, VersionsChangedFromAListReachTheTreeThroughItsBranch) {
    host.lockInDialog = true;
    ComponentDefStruct listed = *part(u"C")->record;  // the flat list's own copy
    control.DoVersions(&listed, nullptr);
    EXPECT_EQ(listed.lockLimit, 3);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].senderKind, ExplorerEvent::FromPaneList);
    EXPECT_EQ(narrow(host.events[0].path.c_str()), "Components");
    // The tree read the branch again and shows the lock the server now records.
    ExplorerTreeNode* c = part(u"C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->record->lockLimit, 3);
    EXPECT_EQ(c->record->lockValue, 2);
    EXPECT_EQ(narrow(c->record->lockedBy.c_str()), "u");
}

// The record takes the new owner only if the server accepts it. A refusal reaches the caller as an
// exception, with owner and lock holder as they were before the call.
TEST_F(ExplorerVersionControlTest, ARefusedOwnerChangeIsPutBack) {
    ComponentDefStruct gone = *part(u"A")->record;
    gone.path = u"Components\\Parts\\Nowhere";
    // Public version 1 below latest version 2 makes this a locked item held by its owner, so the
    // failed change has a lock holder to restore as well.
    gone.lockValue = 1;
    gone.lockLimit = 2;
    gone.lockedBy = u"u";
    RemoteXmldbHolder database(connection.get());
    EXPECT_THROW(control.ChangeComponentOwner(database.get(), &gone, WideString(u"bob")), kestrel::Exception);
    EXPECT_EQ(narrow(gone.owner.c_str()), "u");
    EXPECT_EQ(narrow(gone.lockedBy.c_str()), "u");

    ComponentDefStruct* a = part(u"A")->record.get();
    control.ChangeComponentOwner(database.get(), a, WideString(u"bob"));
    EXPECT_EQ(narrow(a->owner.c_str()), "bob");
    // Taken only after the change has been answered, since the server's state is shared with its
    // request handling.
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_EQ(server.scenario().database.components["Components/Parts/A"].owner, "bob");
}

TEST_F(ExplorerVersionControlTest, OnlyAnAdministratorChangesTheOwnerAccessFlag) {
    ExplorerTreeNode* a = part(u"A");
    // Makes the record one that would qualify, so the missing administrator mode is the only thing
    // that can stop the command.
    a->record->isProtocol = true;
    a->record->isSubprotocol = true;
    const std::size_t before = server.requests().size();
    control.ChangeOwnerAccessOnly({a}, true);
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_FALSE(a->record->ownerAccessOnly);
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(host.events.empty());

    // To qualify, both protocol flags must be set, the owner must not be a package, and the flag
    // must really change. Setting it where it is already set fails the last condition; clearing it
    // there, as in the last row, passes.
    const struct {
        bool isProtocol, isSubprotocol, flag, set;
        const char16_t* owner;
        bool qualifies;
    } cases[] = {
        {true, true, false, true, u"u", true},
        {true, true, true, true, u"u", false},     // already so
        {true, false, false, true, u"u", false},   // opened as a protocol
        {false, true, false, true, u"u", false},   // a component
        {true, true, false, true, u"Pkg/1", false},  // a package's
        {true, true, true, false, u"u", true},
    };
    for (const auto& c : cases) {
        ComponentDefStruct record;
        record.isProtocol = c.isProtocol;
        record.isSubprotocol = c.isSubprotocol;
        record.ownerAccessOnly = c.flag;
        record.owner = c.owner;
        EXPECT_EQ(CExplorerVersionControl::QualifiesForOwnerAccess(record, c.set), c.qualifies) << narrow(c.owner);
    }
}


// "ann" in administrator mode over two protocols used as components.
standin::Scenario ownerAccessScenario() {
    standin::Scenario s = explorertest::adminScenario();
    for (const char* name : {"P", "Q"}) {
        standin::Component& part = s.database.components[std::string("Components/Parts/") + name];
        part.owner = "ann";
        part.protocol = true;
        part.versions[1] = partXml(name);
    }
    return s;
}

TEST(ExplorerOwnerAccess, TheAdministratorSetsTheFlagOnOneProtocolWithoutAQuestionAndIsAskedForSeveral) {
    kestrel::test::TempFolder temp;
    // Settings go to a temporary folder. The variable has to be set before GetFolder is asked, or
    // the directories would be created in the real configuration folder.
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", temp.path().c_str());
    std::filesystem::create_directories(zqSettings::GetFolder());
    standin::StandIn server(ownerAccessScenario());
    const kestrel::Ptr<CQNServerConnection> admin = explorertest::AdminConnection(server);
    admin->SetState(CQNServerConnection::StateLoggedOn);
    PlainLookups lookups;
    NoPrograms treeHost;
    CExplorerTreeModel tree(CExplorerTreeModel::ComponentsTab, WideString(u"Components"), treeHost, lookups);
    tree.SetServer(admin.get());
    tree.UpdateView(-1);
    RecordingVersionHost host(tree);
    ScriptedPrompter prompter;
    CExplorerVersionControl control(tree, prompter, host);
    ExplorerTreeNode* folder =
        tree.findItemPath(WideString(u"Components\\Parts"), admin.get(), CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(folder, nullptr);
    std::vector<ExplorerTreeNode*> parts;
    for (const char16_t* path : {u"Components\\Parts\\P", u"Components\\Parts\\Q"}) {
        parts.push_back(tree.findItemPath(WideString(path), admin.get(), CExplorerTreeModel::ItemsOnly));
        ASSERT_NE(parts.back(), nullptr);
        // Set by hand on the records in the tree, and needed for them to qualify. The test keeps
        // these node pointers to the end, so it depends on the command changing records in place.
        parts.back()->record->isSubprotocol = true;
    }
    const auto sets = [&] {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == "SetComponentVersionsInfo" ? 1 : 0;
        }
        return count;
    };

    control.ChangeOwnerAccessOnly({parts[0]}, true);
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(sets(), 1u);
    EXPECT_TRUE(parts[0]->record->ownerAccessOnly);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, ExplorerEvent::OwnerAccessChanged);

    // Over the folder only Q still qualifies; the question names it, and Cancel sends nothing.
    prompter.okAnswers = {false};
    // P already has the flag from the step before. The folder still brings up the question with
    // one item left, whereas the protocol selected directly above was changed without one.
    control.ChangeOwnerAccessOnly({folder}, true);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(narrow(prompter.questions[0].c_str()),
              "Are you sure you want to set the Owner Access Only flag on the following item?\nQ (Components\\Parts\\Q)\n");
    EXPECT_EQ(sets(), 1u);
    EXPECT_FALSE(parts[1]->record->ownerAccessOnly);
    EXPECT_EQ(host.events.size(), 1u);
}

// "ann" in administrator mode over five components of "carl" and the users ann and bob.
standin::Scenario ownerChangeScenario() {
    // Five components are more than the question lists by name. Bob is added as a user because the
    // dialog has to offer him as the new owner.
    standin::Scenario s = explorertest::adminScenario();
    s.users.push_back({"bob", "pw", "S-B", {{"key", "S-B"}, {"username", "bob"}, {"SessionID", "S-B"}}});
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        standin::Component& part = s.database.components[std::string("Components/Parts/") + name];
        part.owner = "carl";
        part.versions[1] = partXml(name);
    }
    return s;
}

TEST(ExplorerChangeOwner, SeveralComponentsAreConfirmedWithThreeNamesAndOnlyAnAdministratorChangesThem) {
    kestrel::test::TempFolder temp;
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", temp.path().c_str());
    std::filesystem::create_directories(zqSettings::GetFolder());
    standin::StandIn server(ownerChangeScenario());
    const kestrel::Ptr<CQNServerConnection> admin = explorertest::AdminConnection(server);
    admin->SetState(CQNServerConnection::StateLoggedOn);
    PlainLookups lookups;
    NoPrograms treeHost;
    CExplorerTreeModel tree(CExplorerTreeModel::ComponentsTab, WideString(u"Components"), treeHost, lookups);
    tree.SetServer(admin.get());
    tree.UpdateView(-1);
    RecordingVersionHost host(tree);
    ScriptedPrompter prompter;
    CExplorerVersionControl control(tree, prompter, host);
    ExplorerTreeNode* folder =
        tree.findItemPath(WideString(u"Components\\Parts"), admin.get(), CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(folder, nullptr);
    const auto sets = [&] {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == "SetComponentVersionsInfo" ? 1 : 0;
        }
        return count;
    };
    std::vector<std::string> offered;
    bool single = true;
    WideString answer(u"bob");
    // Plays the owner dialog: it notes the users offered and whether one item was passed, then
    // returns the answer. The variables are captured by reference, so each step below can change
    // the answer beforehand.
    const auto choose = [&](const kestrel::Array<WideString>& users, const ComponentDefStruct* item) {
        offered.clear();
        for (std::uint32_t i = 0; i < users.getSize(); ++i) {
            offered.push_back(narrow(users[i].c_str()));
        }
        single = item != nullptr;
        return answer;
    };

    // Cancel at the question sends nothing.
    prompter.okAnswers = {false};
    // The dialog comes before the question, because the question has to name the chosen owner.
    // Three components are listed with their present owners, and the dots stand for D and E.
    control.ChangeOwner({folder}, choose);
    EXPECT_FALSE(single) << "several components give the dialog no item";
    EXPECT_NE(std::find(offered.begin(), offered.end(), "bob"), offered.end());
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(narrow(prompter.questions[0].c_str()),
              "Are you sure you want to change the owner(s) of the following items to bob?\n"
              "A (carl)\nB (carl)\nC (carl)\n...");
    EXPECT_EQ(sets(), 0u);
    EXPECT_TRUE(host.events.empty());

    // OK changes all five in place, with one event.
    prompter.okAnswers = {true};
    control.ChangeOwner({folder}, choose);
    // One request for each component; the cancelled attempt before contributed none.
    EXPECT_EQ(sets(), 5u);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, ExplorerEvent::OwnersChanged);
    ExplorerTreeNode* a = tree.findItemPath(WideString(u"Components\\Parts\\A"), admin.get(), CExplorerTreeModel::ItemsOnly);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(narrow(a->record->owner.c_str()), "bob");

    // One component is changed without a question; a cancelled dialog changes nothing.
    answer = WideString(u"ann");
    control.ChangeOwner({a}, choose);
    EXPECT_TRUE(single);
    // Still the two questions asked for the folder. The request count grows from five to six for
    // the one component.
    EXPECT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(sets(), 6u);
    answer = WideString();
    control.ChangeOwner({a}, choose);
    EXPECT_EQ(sets(), 6u);

    // Out of administrator mode the command does nothing, not even the dialog.
    admin->SetAdminMode(false);
    // The chooser clears this list whenever it runs, so finding the marker still there proves that
    // the dialog was never opened.
    offered = {"untouched"};
    answer = WideString(u"bob");
    control.ChangeOwner({folder}, choose);
    EXPECT_EQ(offered, std::vector<std::string>{"untouched"});
    EXPECT_EQ(sets(), 6u);
}

}  // namespace
}  // namespace QuillonConnectionTest
