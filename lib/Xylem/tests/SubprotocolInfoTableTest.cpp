// Tests of CSubprotocolInfoTable: sharing lists by GUID in any letter case, copies, clearing and
// the argument errors.
#include <gtest/gtest.h>

#include <string>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentList.h"
#include "Xylem/ConnectionList.h"
#include "Xylem/SubprotocolInfoTable.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CComponentList;
using kestrel::CConnectionList;
using kestrel::CSubprotocolInfoTable;
using kestrel::iComponentList;
using kestrel::iConnectionList;
using kestrel::Ptr;

// The member lists of one subprotocol: members named as given, one pipe from the first to the last.
struct Network {
    // The two Ptr members hold one reference to each list. The tests build on that: a reference
    // count of 1 means that no table shares the list, and 2 means that one table does.
    Ptr<CComponentList> components{CComponentList::newInstance()};
    Ptr<CConnectionList> connections{CConnectionList::newInstance()};

    explicit Network(std::initializer_list<const char16_t*> names) {
        // Naming zqParser's class keeps the library that makes parameter collections in the program.
        EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
        for (const char16_t* name : names) {
            // The local Ptr lets go at the end of each turn, so the member lives on through the
            // list it was added to.
            Ptr<CComponentInfo> member(CComponentInfo::newInstance());
            member->setName(name);
            components->addComponent(member.get(), true);
        }
        std::uint32_t type = 1;
        // The pipe runs from index 0 to the last index: for two names that is 0 to 1, and for a
        // single name it starts and ends at member 0. At least one name is needed, as an empty
        // list would give -1.
        connections->addConnection(0, static_cast<int>(names.size()) - 1, type);
    }
};

Ptr<CSubprotocolInfoTable> newTable() { return Ptr<CSubprotocolInfoTable>(CSubprotocolInfoTable::newInstance()); }

std::u16string firstName(const iComponentList* list) { return list->getComponentByIndex(0)->getName(); }

TEST(SubprotocolInfoTable, ListsAreSharedUnderAGuidInAnyLetterCase) {
    const Ptr<CSubprotocolInfoTable> table = newTable();
    Network first({u"a", u"b"});
    Network second({u"x"});
    EXPECT_TRUE(table->AddComponentInfo(u"{abc-Def}", first.components.get(), first.connections.get()));
    // One reference belongs to the Network and one to the table, so the table holds the caller's
    // own lists and not copies of them.
    EXPECT_EQ(first.components->getRefCount(), 2u);
    EXPECT_EQ(first.connections->getRefCount(), 2u);
    // The same GUID in other letters keeps the first lists.
    EXPECT_FALSE(table->AddComponentInfo(u"{ABC-dEF}", second.components.get(), second.connections.get()));
    // The refused call took no reference, so the lists of a duplicate GUID stay entirely the
    // caller's.
    EXPECT_EQ(second.components->getRefCount(), 1u);

    iComponentList* components = nullptr;
    iConnectionList* connections = nullptr;
    ASSERT_TRUE(table->GetComponentInfo(u"{ABC-DEF}", components, connections));
    // The same pointers that went in come out, which also shows that the second Add did not
    // replace the first lists.
    EXPECT_EQ(components, static_cast<iComponentList*>(first.components.get()));
    EXPECT_EQ(connections, static_cast<iConnectionList*>(first.connections.get()));
    // Only A-Z fold: another GUID is another entry.
    EXPECT_TRUE(table->AddComponentInfo(u"{abc-Deg}", second.components.get(), second.connections.get()));
    // The entry was added as "{abc-Deg}" and is found in capitals. It differs from the first GUID
    // in its last letter only, so the folding does not merge the two.
    ASSERT_TRUE(table->GetComponentInfo(u"{ABC-DEG}", components, connections));
    EXPECT_EQ(firstName(components), u"x");
}

TEST(SubprotocolInfoTable, AbsentGuidLeavesTheOutArgumentsAlone) {
    const Ptr<CSubprotocolInfoTable> table = newTable();
    Network network({u"a"});
    Network held({u"b"});
    // The out arguments start with known non-null pointers, so a failed lookup that cleared or
    // replaced them would show. It is tried on an empty table first and then on one holding
    // another GUID.
    iComponentList* const components = held.components.get();
    iConnectionList* const connections = held.connections.get();
    iComponentList* outComponents = components;
    iConnectionList* outConnections = connections;
    EXPECT_FALSE(table->GetComponentInfo(u"{G}", outComponents, outConnections));
    table->AddComponentInfo(u"{H}", network.components.get(), network.connections.get());
    EXPECT_FALSE(table->GetComponentInfo(u"{G}", outComponents, outConnections));
    EXPECT_EQ(outComponents, components);
    EXPECT_EQ(outConnections, connections);
}

TEST(SubprotocolInfoTable, MissingArgumentsAreRefused) {
    const Ptr<CSubprotocolInfoTable> table = newTable();
    Network network({u"a"});
    iComponentList* const components = network.components.get();
    iConnectionList* const connections = network.connections.get();
    struct Case {
        const char16_t* guid;
        iComponentList* components;
        iConnectionList* connections;
        std::string message;
    };
    // The order of the checks is part of what is tested: component list, then connection list,
    // then GUID. With all three missing, the component list is the one named.
    const Case cases[] = {
        {u"{G}", nullptr, connections, "Invalid null component list."},
        {nullptr, nullptr, nullptr, "Invalid null component list."},  // the lists are checked first
        {u"{G}", components, nullptr, "Invalid null connection list."},
        {nullptr, components, connections, "Invalid empty component GUID."},
        {u"", components, connections, "Invalid empty component GUID."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(kestrel::test::raised([&] { table->AddComponentInfo(c.guid, c.components, c.connections); }),
                  c.message);
    }
    iComponentList* outComponents = nullptr;
    iConnectionList* outConnections = nullptr;
    // A null and an empty GUID are refused with the same text, also when looking up, whereas a
    // GUID that is merely absent gives false.
    for (const char16_t* guid : {static_cast<const char16_t*>(nullptr), u""}) {
        EXPECT_EQ(kestrel::test::raised([&] { table->GetComponentInfo(guid, outComponents, outConnections); }),
                  "Invalid empty component GUID.");
    }
    EXPECT_FALSE(table->GetComponentInfo(u"{G}", outComponents, outConnections));
    // None of the refused calls kept a reference to the list that was passed correctly.
    EXPECT_EQ(network.components->getRefCount(), 1u);
}

TEST(SubprotocolInfoTable, AssignMakesIndependentCopies) {
    const Ptr<CSubprotocolInfoTable> source = newTable();
    Network first({u"a", u"b"});
    Network second({u"x", u"y", u"z"});
    source->AddComponentInfo(u"{ONE}", first.components.get(), first.connections.get());
    source->AddComponentInfo(u"{TWO}", second.components.get(), second.connections.get());

    const Ptr<CSubprotocolInfoTable> copy = newTable();
    Network old({u"old"});
    // The target already has an entry. Assign must drop it and its references, so the old list
    // returns to a count of 1 and "{OLD}" is no longer found.
    copy->AddComponentInfo(u"{OLD}", old.components.get(), old.connections.get());
    copy->Assign(*source);

    iComponentList* components = nullptr;
    iConnectionList* connections = nullptr;
    EXPECT_FALSE(copy->GetComponentInfo(u"{OLD}", components, connections));
    EXPECT_EQ(old.components->getRefCount(), 1u);
    for (const Network* network : {&first, &second}) {
        // The entries were added in capitals and are looked up in small letters, so the copied
        // table folds letters like the source does.
        const char16_t* guid = network == &first ? u"{one}" : u"{two}";
        ASSERT_TRUE(copy->GetComponentInfo(guid, components, connections));
        EXPECT_NE(components, static_cast<iComponentList*>(network->components.get()));
        // Both the list and the members in it are new objects, so changing a member through the
        // copy cannot reach the source's member.
        EXPECT_NE(components->getComponentByIndex(0), network->components->getComponentByIndex(0));
        EXPECT_EQ(components->getComponentCount(), network->components->getComponentCount());
        EXPECT_EQ(firstName(components), firstName(network->components.get()));
        EXPECT_NE(connections, static_cast<iConnectionList*>(network->connections.get()));
        ASSERT_EQ(connections->getConnectionCount(), 1u);
        // The pipe of the first network ends at 1 and that of the second at 2, so connections
        // copied under the wrong GUID would be noticed.
        EXPECT_EQ(connections->getDestination(0), network->connections->getDestination(0));
    }

    // A member added to a copied list stays out of the source's list.
    ASSERT_TRUE(copy->GetComponentInfo(u"{ONE}", components, connections));
    Ptr<CComponentInfo> extra(CComponentInfo::newInstance());
    components->addComponent(extra.get(), true);
    std::uint32_t type = 2;
    connections->addConnection(0, 2, type);
    // The copied lists have grown to three members and two pipes, while the source's still have
    // two and one.
    EXPECT_EQ(first.components->getComponentCount(), 2u);
    EXPECT_EQ(first.connections->getConnectionCount(), 1u);

    // Assigning a table to itself keeps its entries.
    copy->Assign(*copy);
    // An Assign that emptied its own table before reading the source would have nothing left to
    // copy here.
    EXPECT_TRUE(copy->GetComponentInfo(u"{TWO}", components, connections));
}

TEST(SubprotocolInfoTable, CloneIsEmptyAndClearReleasesTheLists) {
    const Ptr<CSubprotocolInfoTable> table = newTable();
    Network network({u"a"});
    table->AddComponentInfo(u"{G}", network.components.get(), network.connections.get());

    const kestrel::ObjPtr<kestrel::Object> cloned(table->clone());
    // The pointer is borrowed from cloned, which has to outlive it. The clone is a table of the
    // same class without the entry that the original holds.
    auto* copy = static_cast<CSubprotocolInfoTable*>(cloned->getAs(CSubprotocolInfoTable::Tag()));
    iComponentList* components = nullptr;
    iConnectionList* connections = nullptr;
    EXPECT_FALSE(copy->GetComponentInfo(u"{G}", components, connections));

    table->Clear();
    EXPECT_FALSE(table->GetComponentInfo(u"{G}", components, connections));
    // Clearing gives back the table's references only; the lists themselves live on in the
    // Network.
    EXPECT_EQ(network.components->getRefCount(), 1u);
    EXPECT_EQ(network.connections->getRefCount(), 1u);
}

TEST(SubprotocolInfoTable, IsMadeByItsTagAndDropsItsListsWhenItGoes) {
    Network network({u"a"});
    {
        // The table is made from its class name alone. The inner block ends its life, and the
        // counts after the block show that its references went with it.
        const kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(u"Veltrane.data.SubprotocolInfoTable"));
        auto* table = static_cast<CSubprotocolInfoTable*>(made->getAs(CSubprotocolInfoTable::Tag()));
        EXPECT_TRUE(table->AddComponentInfo(u"{G}", network.components.get(), network.connections.get()));
        EXPECT_EQ(network.components->getRefCount(), 2u);
    }
    EXPECT_EQ(network.components->getRefCount(), 1u);
    EXPECT_EQ(network.connections->getRefCount(), 1u);
}

TEST(SubprotocolInfoTable, AFailedAddLeavesTheTableAsItWas) {
    // The body is run again for each allocation that is made to fail, so the tables and networks
    // are built inside it and each pass starts from the same state. Only what stands inside run is
    // subject to the failure.
    const std::uint64_t allocations = kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        const Ptr<CSubprotocolInfoTable> table = newTable();
        Network first({u"a"});
        Network second({u"b"});
        table->AddComponentInfo(u"{ONE}", first.components.get(), first.connections.get());
        const bool failed =
            run([&] { table->AddComponentInfo(u"{TWO}", second.components.get(), second.connections.get()); });
        iComponentList* components = nullptr;
        iConnectionList* connections = nullptr;
        // The new entry is there exactly when the call went through; a failed Add leaves no
        // half-filled entry behind.
        EXPECT_EQ(table->GetComponentInfo(u"{TWO}", components, connections), !failed) << "pass " << run.n();
        // In a pass without failure the count is 2 even after the lookup above, so
        // GetComponentInfo hands out its pointers without taking a reference.
        EXPECT_EQ(second.components->getRefCount(), failed ? 1u : 2u) << "pass " << run.n();
        EXPECT_TRUE(table->GetComponentInfo(u"{ONE}", components, connections)) << "pass " << run.n();
    });
    // A count of 0 would mean that the guarded call made no allocation and the loop had tested
    // nothing.
    EXPECT_GT(allocations, 0u);
}

TEST(SubprotocolInfoTable, AFailedAssignKeepsNoBlockAndLeavesTheSourceAlone) {
    const std::uint64_t allocations = kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        const Ptr<CSubprotocolInfoTable> source = newTable();
        Network network({u"a", u"b"});
        source->AddComponentInfo(u"{ONE}", network.components.get(), network.connections.get());
        const Ptr<CSubprotocolInfoTable> copy = newTable();
        // The outcome is not looked at, because what the target holds after a failed Assign is not
        // part of this test. The checks concern the source.
        run([&] { copy->Assign(*source); });
        EXPECT_EQ(network.components->getComponentCount(), 2u) << "pass " << run.n();
        // The two references are those of the Network and the source table: the copy has lists of
        // its own and adds none here, whether the Assign failed or not.
        EXPECT_EQ(network.components->getRefCount(), 2u) << "pass " << run.n();
    });
    EXPECT_GT(allocations, 2u);
}

}  // namespace
