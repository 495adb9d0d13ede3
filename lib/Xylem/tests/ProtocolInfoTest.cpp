// Tests of CProtocolInfo: pipes kept in step with the members' neighbour lists, the consistency
// check, shared and copied lists, member counts, connection lists and the network queries.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentList.h"
#include "Xylem/ConnectionList.h"
#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iComponentInfo;
using kestrel::iComponentReferenceSet;
using kestrel::Ptr;
using kestrel::Array;
using kestrel::iComponentList;
using kestrel::iConnectionList;
using kestrel::iProtocolInfo;
using kestrel::test::clearErrorLog;
using kestrel::test::narrow;
using kestrel::test::raised;
using xylem_test::listNames;
using xylem_test::namesInOrder;
using xylem_test::Net;
using xylem_test::sortedNames;

// The pipes as "a>b" (pass), "a!b" (fail) or "a?3" style for other types, named by member ("#7"
// for an id no member has), in list order.
std::string pipes(const CProtocolInfo& protocol) {
    Array<int> sources;
    Array<int> destinations;
    Array<unsigned int> types;
    protocol.getConnections(sources, destinations, types, CProtocolInfo::kConnectionsWithTypes);
    auto name = [&](int id) {
        const iComponentInfo* member = protocol.getComponentByLocalID(id);
        return member == nullptr ? "#" + std::to_string(id) : narrow(member->getName());
    };
    std::string joined;
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        const std::string mark = types[i] == 1 ? ">" : types[i] == 2 ? "!" : "?" + std::to_string(types[i]) + "?";
        joined += (joined.empty() ? "" : " ") + name(sources[i]) + mark + name(destinations[i]);
    }
    return joined;
}

CProtocolInfo* cloneOf(const CProtocolInfo& protocol) {
    return static_cast<CProtocolInfo*>(protocol.clone()->getAs(CProtocolInfo::Tag()));
}

template <class T>
std::vector<T> toVector(const Array<T>& array) {
    std::vector<T> out;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        out.push_back(array[i]);
    }
    return out;
}

// Disconnects every pipe of the member, then deletes it from the component list.
void deleteMember(CProtocolInfo& protocol, int id) {
    for (bool found = true; found;) {
        found = false;
        Array<int> sources;
        Array<int> destinations;
        Array<unsigned int> types;
        protocol.getConnections(sources, destinations, types, 0);
        for (std::uint32_t i = 0; i < sources.getSize() && !found; ++i) {
            if (sources[i] == id || destinations[i] == id) {
                protocol.disconnectComponents(sources[i], destinations[i]);
                found = true;
            }
        }
    }
    ASSERT_TRUE(protocol.getComponentList()->deleteComponent(id));
}

// The check's answer and that the log holds exactly the expected warnings, in order.
void expectCheck(CProtocolInfo& protocol, const std::vector<std::string>& warnings) {
    clearErrorLog();
    EXPECT_EQ(CProtocolInfo::ConsistencyCheck(&protocol), warnings.empty());
    const std::vector<std::string> logged = kestrel::test::errorLogLines();
    ASSERT_EQ(logged.size(), warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_EQ(logged[i], "WARN: " + warnings[i]);
    }
}

TEST(ProtocolInfo, ConnectDisconnectAndDeleteKeepPipesAndListsInStep) {
    Net net("a b c d");
    CProtocolInfo& protocol = net.protocol();
    std::map<std::string, int> ids;
    for (const char* name : {"a", "b", "c", "d"}) {
        ids[name] = net.id(name);
    }
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* pipes;
    };
    const Step steps[] = {
        {"connect", [&] { protocol.connectComponents(ids["a"], ids["b"], 1); }, "a>b"},
        {"the same pair again", [&] { protocol.connectComponents(ids["a"], ids["b"], 1); }, "a>b a>b"},
        {"a fail pipe", [&] { protocol.connectComponents(ids["b"], ids["c"], 2); }, "a>b a>b b!c"},
        {"one disconnect removes one pipe", [&] { protocol.disconnectComponents(ids["a"], ids["b"]); }, "a>b b!c"},
        {"a pair without a pipe", [&] { protocol.disconnectComponents(ids["c"], ids["a"]); }, "a>b b!c"},
        {"a pipe into a merge", [&] { protocol.connectComponents(ids["d"], ids["c"], 1); }, "a>b b!c d>c"},
        {"delete a member in the middle", [&] { deleteMember(protocol, ids["b"]); }, "d>c"},
        {"connect around it", [&] { protocol.connectComponents(ids["a"], ids["c"], 2); }, "d>c a!c"},
        {"delete the first member", [&] { deleteMember(protocol, ids["a"]); }, "d>c"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(pipes(protocol), step.pipes);
        expectCheck(protocol, {});
    }
    EXPECT_EQ(protocol.getComponentByLocalID(ids["a"]), nullptr);
    EXPECT_EQ(protocol.getComponentByLocalID(ids["b"]), nullptr);
    EXPECT_EQ(protocol.getComponentByLocalID(ids["c"]), net["c"]);
    EXPECT_EQ(protocol.getComponentByLocalID(ids["d"]), net["d"]);
    EXPECT_EQ(listNames(net["c"]->GetConnectedInput()), "d");
    // A new member gets an id above every id handed out, also the deleted ones.
    const Ptr<CComponentInfo> e = xylem_test::newMember("e", 50);
    EXPECT_EQ(protocol.addComponent(e.get(), false), 2u);
    EXPECT_EQ(e->getLocalID(false), 4);
    EXPECT_EQ(protocol.getComponentByLocalID(4), e.get());
}

TEST(ProtocolInfo, AMissingSourceLeavesThePipeAndAWarning) {
    Net net("a");
    clearErrorLog();
    net.protocol().connectComponents(7, net.id("a"), 1);
    EXPECT_EQ(xylem_test::warningsWith("Tried to connect two components, but source Local Id 7 was not found in the "
                                       "protocol. SAD!")
                  .size(),
              1u);
    EXPECT_EQ(pipes(net.protocol()), "#7>a");
    EXPECT_EQ(net["a"]->getAdjacentUpstreamComponentCount(), 0u);

    // A known source and a missing destination: the pipe and nothing else.
    net.protocol().connectComponents(net.id("a"), 9, 2);
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(3), 0u);
    expectCheck(net.protocol(),
                {"Found connection with \"source\" localId that was not in protocol: (source 7 destination 0 type 1)",
                 "Found connection with \"destination\" localId that was not in protocol: (source 0 destination 9 "
                 "type 2)",
                 "Connection 0 (source  7 dest a 0 type 1) was not reflected in ConnectionInput list of the "
                 "destination component",
                 "Connection 0 (source  7 dest a 0 type 1) was not reflected in ConnectionPass or ConnectionFail list "
                 "of the destination component",
                 "Connection 1 (source a 0 dest  9 type 2) was not reflected in ConnectionInput list of the "
                 "destination component",
                 "Connection 1 (source a 0 dest  9 type 2) was not reflected in ConnectionPass or ConnectionFail list "
                 "of the destination component"});
}

TEST(ProtocolInfo, ConsistencyCheckWarnsOfEachMismatch) {
    struct Row {
        const char* what;
        const char* graph;
        std::function<void(Net&)> spoil;
        std::vector<std::string> warnings;
    };
    const Row rows[] = {
        {"a duplicate local id", "a b",
         [](Net& net) {
             const Ptr<CComponentInfo> c = xylem_test::newMember("c", 20);
             c->setLocalID(0);
             net.protocol().addComponent(c.get(), false);
         },
         {"Found duplicate local ID 0"}},
        {"a pipe of both ports", "a*b", [](Net&) {},
         {"In ConnectedPass of component \"a\" (localid 0), there was a Pass connection to a component \"b\" "
          "(localid 1) that was not in connection list of protocol",
          "In ConnectedFail of component \"a\" (localid 0), there was a Fail connection to a component \"b\" "
          "(localid 1) that was not in connection list of protocol",
          "Connection 0 (source a 0 dest b 1 type 3) was not reflected in ConnectionPass or ConnectionFail list of "
          "the destination component"}},
        {"a pass entry without a pipe", "a b", [](Net& net) { net["a"]->addDownstreamComponent(net["b"], 1); },
         {"In ConnectedPass of component \"a\" (localid 0), there was a Pass connection to a component \"b\" "
          "(localid 1) that was not in connection list of protocol",
          "In ConnectedInput of component \"b\" (localid 1) there was an input connection from component \"a\" "
          "(localid 0) that was not in connection list of protocol"}},
        {"a pipe without its mirror", "a b",
         [](Net& net) {
             std::uint32_t type = 2;
             net.protocol().getConnectionList()->addConnection(net.id("a"), net.id("b"), type);
         },
         {"Connection 0 (source a 0 dest b 1 type 2) was not reflected in ConnectionInput list of the destination "
          "component",
          "Connection 0 (source a 0 dest b 1 type 2) was not reflected in ConnectionPass or ConnectionFail list of the "
          "destination component"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Net net(row.graph);
        row.spoil(net);
        expectCheck(net.protocol(), row.warnings);
    }
}

TEST(ProtocolInfo, ACopyOfAnInternalShortcutSharesItsLists) {
    Net net("a>b");
    kestrel::SetByLocalReference(&net.protocol(), true);
    const Ptr<CProtocolInfo> copy(cloneOf(net.protocol()));
    const Ptr<CProtocolInfo> assigned(CProtocolInfo::newInstance());
    *assigned = net.protocol();
    for (const CProtocolInfo* sharer : {copy.get(), assigned.get()}) {
        EXPECT_EQ(sharer->getComponentList(), net.protocol().getComponentList());
        EXPECT_EQ(sharer->getConnectionList(), net.protocol().getConnectionList());
    }
    copy->addComponent(xylem_test::newMember("c", 20).get(), false);
    copy->connectComponents(1, 2, 2);
    EXPECT_EQ(pipes(net.protocol()), "a>b b!c") << "an edit through the copy shows in the source";
    EXPECT_EQ(assigned->getComponentTotal(false), 3u);

    // Unshared, the copy's later edits reach no one else.
    copy->unshareComponentInfo();
    EXPECT_NE(copy->getComponentList(), net.protocol().getComponentList());
    copy->disconnectComponents(0, 1);
    EXPECT_EQ(pipes(*copy), "b!c");
    EXPECT_EQ(pipes(net.protocol()), "a>b b!c");
    expectCheck(*copy, {});
    expectCheck(net.protocol(), {});
}

TEST(ProtocolInfo, ACopiedProtocolHoldingAShortcutSharesOnlyTheShortcutsLists) {
    Net shortcut("x>y");
    kestrel::SetByLocalReference(&shortcut.protocol(), true);
    Net outer("a");
    outer.protocol().addComponent(&shortcut.protocol(), false);
    outer.protocol().connectComponents(outer.id("a"), shortcut.protocol().getLocalID(false), 1);

    const Ptr<CProtocolInfo> copy(cloneOf(outer.protocol()));
    EXPECT_NE(copy->getComponentList(), outer.protocol().getComponentList());
    const iComponentInfo* copiedMember = copy->getComponentByLocalID(shortcut.protocol().getLocalID(false));
    ASSERT_NE(copiedMember, nullptr);
    EXPECT_NE(copiedMember, static_cast<iComponentInfo*>(&shortcut.protocol()));
    const auto* copiedShortcut = static_cast<const iProtocolInfo*>(copiedMember->getAs(iProtocolInfo::Tag()));
    EXPECT_EQ(copiedShortcut->getComponentList(), shortcut.protocol().getComponentList());
    EXPECT_EQ(copiedShortcut->getConnectionList(), shortcut.protocol().getConnectionList());
    expectCheck(*copy, {});
}

TEST(ProtocolInfo, AnyOtherCopyIsDeep) {
    Net net("a>b b!c");
    const Ptr<CProtocolInfo> copy(cloneOf(net.protocol()));
    const Ptr<CProtocolInfo> assigned(CProtocolInfo::newInstance());
    *assigned = net.protocol();
    for (CProtocolInfo* other : {copy.get(), assigned.get()}) {
        EXPECT_NE(other->getComponentList(), net.protocol().getComponentList());
        EXPECT_NE(other->getConnectionList(), net.protocol().getConnectionList());
        EXPECT_EQ(pipes(*other), "a>b b!c");
        for (int id = 0; id < 3; ++id) {
            EXPECT_NE(other->getComponentByLocalID(id), net.protocol().getComponentByLocalID(id)) << "cloned";
        }
        // The clones are joined among themselves.
        auto* b = static_cast<CComponentInfo*>(other->getComponentByLocalID(1)->getAs(CComponentInfo::Tag()));
        EXPECT_EQ(b->GetConnectedInput().getHead()->getElement(), other->getComponentByLocalID(0));
        expectCheck(*other, {});
        other->disconnectComponents(0, 1);
        other->addComponent(xylem_test::newMember("d", 30).get(), false);
    }
    EXPECT_EQ(pipes(net.protocol()), "a>b b!c");
    EXPECT_EQ(net.protocol().getComponentTotal(false), 3u);
    EXPECT_EQ(listNames(net["b"]->GetConnectedInput()), "a");
    expectCheck(net.protocol(), {});
}

TEST(ProtocolInfo, ReplacingCopiesTheGivenListsAndNullListsAreRefused) {
    Net source("a>b");
    Net net("x");
    net.protocol().replaceComponentInfo(source.protocol().getComponentList(), source.protocol().getConnectionList());
    EXPECT_EQ(pipes(net.protocol()), "a>b");
    net.protocol().disconnectComponents(0, 1);
    EXPECT_EQ(pipes(source.protocol()), "a>b");
    expectCheck(source.protocol(), {});

    iComponentList* components = net.protocol().getComponentList();
    iConnectionList* connections = net.protocol().getConnectionList();
    EXPECT_EQ(raised([&] { net.protocol().shareComponentInfo(nullptr, connections); }),
              "Invalid: Null component list information.");
    EXPECT_EQ(raised([&] { net.protocol().replaceComponentInfo(components, nullptr); }),
              "Invalid null component information.");
    EXPECT_EQ(net.protocol().getComponentList(), components);
    EXPECT_EQ(net.protocol().getConnectionList(), connections);
}

TEST(ProtocolInfo, TheMemberViewFollowsTheListItIsGiven) {
    Net net("a b");
    const kestrel::Ptr<iComponentReferenceSet>& view = net.protocol().getComponentSet();
    EXPECT_EQ(&net.protocol().getComponentSet(), &view) << "made once";
    EXPECT_EQ(namesInOrder(view.get()), "a b");
    // The list the view was made over goes when the protocol takes copies.
    net.protocol().unshareComponentInfo();
    net.protocol().addComponent(xylem_test::newMember("c", 20).get(), false);
    EXPECT_EQ(namesInOrder(view.get()), "a b c");
    EXPECT_EQ(view->getAt(0), net.protocol().getComponentByLocalID(0));
}

TEST(ProtocolInfo, ClearingEmptiesTheNetworkAndFreesHeldMembersOfTheirNeighbours) {
    Net net("a>b b>c");
    const Ptr<CComponentInfo> b(net["b"]);
    net.protocol().clearComponents();
    EXPECT_EQ(net.protocol().getComponentTotal(false), 0u);
    EXPECT_EQ(pipes(net.protocol()), "");
    EXPECT_EQ(b->getAdjacentUpstreamComponentCount(), 0u);
    EXPECT_EQ(b->getAdjacentDownstreamComponentCount(3), 0u);
    Ptr<kestrel::iEditableComponentReferenceSet> set;
    b->getNetwork(set, 0);
    EXPECT_EQ(sortedNames(xylem_test::readable(set)), "b");
}

TEST(ProtocolInfo, ComponentTotalCountsSubprotocolMembersWhenRecursive) {
    Net inner("x y z");
    Net outer("a b");
    outer.protocol().addComponent(&inner.protocol(), false);
    EXPECT_EQ(outer.protocol().getComponentTotal(false), 3u);
    EXPECT_EQ(outer.protocol().getComponentTotal(true), 6u);
    Net top("t");
    top.protocol().addComponent(&outer.protocol(), false);
    EXPECT_EQ(top.protocol().getComponentTotal(true), 8u) << "at every depth";
}

TEST(ProtocolInfo, GetConnectionsFillsTypesAndIndicesOnRequest) {
    Net net("a b>c c!d");
    deleteMember(net.protocol(), net.id("a"));  // indices now differ from ids: b 0, c 1, d 2
    clearErrorLog();
    net.protocol().connectComponents(9, 3, 1);
    struct Row {
        int flags;
        std::vector<int> sources;
        std::vector<int> destinations;
        std::vector<unsigned int> types;
    };
    const Row rows[] = {
        {0, {1, 2, 9}, {2, 3, 3}, {7}},                // types left as they were
        {1, {1, 2, 9}, {2, 3, 3}, {1, 2, 1}},          // with types
        {8, {0, 1, -1}, {1, 2, 2}, {7}},               // indices, -1 for an id no member has
        {9, {0, 1, -1}, {1, 2, 2}, {1, 2, 1}},         // both
        {0x16, {1, 2, 9}, {2, 3, 3}, {7}},             // other bits change nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        Array<int> sources;
        Array<int> destinations;
        Array<unsigned int> types;
        types.add(7);
        net.protocol().getConnections(sources, destinations, types, row.flags);
        EXPECT_EQ(toVector(sources), row.sources);
        EXPECT_EQ(toVector(destinations), row.destinations);
        EXPECT_EQ(toVector(types), row.types);
    }
}

TEST(ProtocolInfo, StartNodesAndSubsequentNodes) {
    Net empty("");
    kestrel::Ptr<iComponentReferenceSet> starts;
    empty.protocol().getStartNodes(starts);
    EXPECT_EQ(namesInOrder(starts.get()), "");

    // Three start branches in list order: a, x, p; p's branch joins a's at c.
    const char* branches = "a>b b>c x>y y>z p>c";
    Net net(branches);
    net.protocol().getStartNodes(starts);
    EXPECT_EQ(namesInOrder(starts.get()), "a x p");

    struct Row {
        const char* what;
        const char* graph;
        const char* component;
        bool includeSelf;
        int mode;
        const char* found;
    };
    const Row rows[] = {
        {"first branch: its downstream and every later branch", branches, "b", false, 1, "c p x y z"},
        {"with itself", branches, "b", true, 1, "b c p x y z"},
        {"connected later branches only", branches, "b", false, 2, "c p"},
        {"a middle branch", branches, "y", false, 1, "c p z"},
        {"a middle branch, connected only", branches, "x", false, 2, "y z"},
        {"the last branch: its own downstream only", branches, "p", false, 1, "c"},
        {"a chain's end", "a>b b>c", "c", false, 1, ""},
        {"a diamond's start", "a>b a!c b>d c>d", "a", false, 1, "b c d"},
        {"a cycle has no start branch", "a>b b>c c>a", "a", false, 1, "b c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Net graph(row.graph);
        kestrel::Ptr<iComponentReferenceSet> found;
        graph.protocol().getSubsequentNodes(graph[row.component], row.includeSelf, found,
                                            CComponentInfo::kDownstreamAll, iProtocolInfo::GetSubsequentNodesMethod{row.mode});
        EXPECT_EQ(sortedNames(found.get()), row.found);
    }
}

TEST(ProtocolInfo, APooledProtocolComesBackEmpty) {
    {
        Net net("a>b");
        net.protocol().setVersion(5);
    }
    const Ptr<CProtocolInfo> fresh(CProtocolInfo::newInstance());
    EXPECT_EQ(fresh->getVersion(), 0u);
    EXPECT_EQ(fresh->getComponentTotal(false), 0u);
    EXPECT_EQ(pipes(*fresh), "");
    EXPECT_STREQ(fresh->getClassTag().getName(), kestrel::kProtocolInfoClassTag);
    EXPECT_NE(fresh->findAs(iProtocolInfo::Tag()), nullptr);
    EXPECT_NE(fresh->findAs(CComponentInfo::Tag()), nullptr);
}

}  // namespace
