// Tests of the protocol snapshot: numbering in execution order, lookups, loads that leave the
// protocol as it was, and the failures of a load.
#include <gtest/gtest.h>

#include <string>

#include "ProtocolUtilsFixture.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/Exception.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::raised;
using protocol_test::Net;
using protocol_test::Snapshot;
using protocol_test::stored;

TEST(ProtocolSnapshot, ComponentsAreNumberedTopToBottomThenLeftToRight) {
    Net net("c@50,10 a@0,0 b@10,0 d@0,20 e");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    // e has no position and sorts first, as the protocol model sorts it; y = 0 lies above y = 10.
    EXPECT_EQ(snapshot.order(), "e a b c d");
    EXPECT_EQ(snapshot.GetNumComponents(), 5u);
    EXPECT_EQ(snapshot.GetComponentIndex(net["c"]), 3);
    EXPECT_EQ(snapshot.GetComponentByLocalID(net.id("d")), net["d"]);
}

TEST(ProtocolSnapshot, TextLooksUpLocalIdBeforeDisplayName) {
    Net net("n0@0,0 n1@1,0 seven@2,0 n3@3,0 n4@4,0 n5@5,0 n6@6,0 n7@7,0");
    CProtocolUtils::SetComponentDisplayName(net["seven"], u"7");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    EXPECT_EQ(snapshot.GetComponent(u"7"), net["n7"]);
    EXPECT_EQ(snapshot.GetComponentIndexByDisplayName(u"7"), 2);
    // No local id 70: the text falls back to the display names.
    CProtocolUtils::SetComponentDisplayName(net["n3"], u"70");
    snapshot.LoadProtocolComponents(net.protocol());
    EXPECT_EQ(snapshot.GetComponent(u"70"), net["n3"]);
    EXPECT_EQ(snapshot.GetComponentIndex(u"N0"), 0);  // A-Z folded
    EXPECT_EQ(snapshot.GetComponentIndex(u"nothing"), -1);
    EXPECT_EQ(snapshot.GetComponentIndexByLocalID(99), -1);
    EXPECT_EQ(raised([&] { snapshot.GetIndexFromLocalID(99); }), "Did not find localID 99");
}

TEST(ProtocolSnapshot, LocalIdsFindTheirMembersTheLaterOfTwoEqualOnes) {
    Net net("a@0,0 b@10,0 c@20,0 d@30,0 e@40,0");
    const std::pair<const char*, int> ids[] = {{"a", 7}, {"b", -3}, {"c", 100}, {"d", 7}, {"e", 0}};
    for (const auto& [name, id] : ids) {
        net[name]->setLocalID(id);
    }
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    ASSERT_EQ(snapshot.order(), "a b c d e");
    const std::pair<int, int> cases[] = {{7, 3}, {-3, 1}, {100, 2}, {0, 4}, {1, -1}, {-4, -1}, {8, -1}, {101, -1}};
    for (const auto& [id, number] : cases) {
        EXPECT_EQ(snapshot.GetComponentIndexByLocalID(id), number) << "local id " << id;
    }
}

TEST(ProtocolSnapshot, DisplayNamesFoldOnlyAsciiLetters) {
    Net net("a@0,0 b@1,0");
    CProtocolUtils::SetComponentDisplayName(net["a"], u"\u00c9t\u00c9");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    EXPECT_EQ(snapshot.GetComponentIndexByDisplayName(u"\u00c9T\u00c9"), 0);
    EXPECT_EQ(snapshot.GetComponentIndexByDisplayName(u"\u00e9t\u00e9"), -1);
}

TEST(ProtocolSnapshot, EmptyProtocolFindsNothing) {
    Net net("");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    EXPECT_EQ(snapshot.GetNumComponents(), 0u);
    EXPECT_EQ(snapshot.GetComponent(u"a"), nullptr);
    EXPECT_EQ(snapshot.GetComponentIndex(static_cast<const kestrel::iComponentInfo*>(nullptr)), -1);
    EXPECT_EQ(raised([&] { snapshot.GetComponent(0u); }),
              "An invalid index value (0) has been detected; there are zero items");
}

TEST(ProtocolSnapshot, LoadingReadsOffsetFreePositionsAndChangesNothing) {
    Net net("a@100,-50 b@0,0 c@10,-5", "b>a b>c");
    net["a"]->getParameterValues()->define(VLT_ComponentOffset, u"10 10", 0);
    const std::string pointBefore = stored(net["a"], VLT_ComponentPoint);
    Snapshot first;
    first.LoadProtocolComponents(net.protocol());
    Snapshot second;
    second.LoadProtocolComponents(net.protocol());
    first.LoadProtocolComponents(net.protocol());

    EXPECT_EQ(stored(net["a"], VLT_ComponentPoint), pointBefore);
    EXPECT_EQ(stored(net["a"], VLT_ComponentOffset), "10 10");
    const std::uint32_t a = first.GetIndexFromLocalID(net.id("a"));
    EXPECT_EQ(first.GetPoint(a).x, 90);
    EXPECT_EQ(first.GetPoint(a).y, -60);
    EXPECT_EQ(first.m_offsets[a].x, 10);
    EXPECT_EQ(first.m_offsets[a].y, 10);
    // The snapshots agree fact by fact.
    EXPECT_EQ(first.order(), second.order());
    for (std::uint32_t i = 0; i < first.GetNumComponents(); ++i) {
        EXPECT_EQ(first.GetPoint(i).x, second.GetPoint(i).x);
        EXPECT_EQ(first.GetPoint(i).y, second.GetPoint(i).y);
        EXPECT_EQ(first.m_distanceFromStart[i], second.m_distanceFromStart[i]);
        EXPECT_EQ(first.m_relativePosition[i], second.m_relativePosition[i]);
    }
    EXPECT_EQ(first.names(first.m_startNodes), second.names(second.m_startNodes));
}

TEST(ProtocolSnapshot, ConnectionsToUnknownComponentsFailTheLoad) {
    Net net("a@0,0 b@1,0", "a>b");
    std::uint32_t pass = 1;
    net.protocol()->getConnectionList()->addConnection(9, net.id("b"), pass);
    Snapshot snapshot;
    EXPECT_EQ(raised([&] { snapshot.LoadProtocolComponents(net.protocol()); }),
              "Did not find FROM local ID in protocol P: 9\n");

    Net other("a@0,0 b@1,0");
    other.protocol()->getConnectionList()->addConnection(other.id("a"), 12, pass);
    EXPECT_EQ(raised([&] { snapshot.LoadProtocolComponents(other.protocol()); }),
              "Did not find TO local ID in protocol P: 12 (IDs: 0 1)\n");
    EXPECT_EQ(raised([&] { snapshot.LoadProtocolComponents(nullptr); }), "Cannot dereference a NULL pointer");
    EXPECT_EQ(snapshot.GetNumComponents(), 0u);
}

TEST(ProtocolSnapshot, ASecondLoadForgetsTheFirstProtocol) {
    Net first("a@0,0 b@1,0", "a>b");
    Net second("x@0,0");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(first.protocol());
    EXPECT_EQ(snapshot.GetComponentIndex(first["b"]), 1);
    snapshot.LoadProtocolComponents(second.protocol());
    EXPECT_EQ(snapshot.GetComponentIndex(first["b"]), -1);
    EXPECT_EQ(snapshot.GetComponentIndex(second["x"]), 0);
    EXPECT_EQ(snapshot.m_numConnections, 0u);
}

TEST(ProtocolSnapshot, ALoadFailingAnAllocationEndsCleanlyAndLoadsAgain) {
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Net net("s@0,0 a@0,10 b@0,20 c@10,20 lone@50,0", "s>a a>b b>c c>a");
        net["a"]->getParameterValues()->define(VLT_ComponentOffset, u"3 4", 0);
        const kestrel::StringArrayValue notes(kestrel::test::wideTexts({u"%VERSION 3%", u"1 2 3 4", u"", u"t"}));
        net["b"]->getParameterValues()->define(VLT_ComponentStickyNotes, notes, 0);
        const std::string point = stored(net["a"], VLT_ComponentPoint);
        Snapshot snapshot;
        run([&] { snapshot.LoadProtocolComponents(net.protocol()); });
        EXPECT_EQ(stored(net["a"], VLT_ComponentPoint), point) << "at allocation " << run.n();
        EXPECT_EQ(stored(net["a"], VLT_ComponentOffset), "3 4");
        snapshot.LoadProtocolComponents(net.protocol());
        EXPECT_EQ(snapshot.order(), "s lone a b c") << "loaded again after failing allocation " << run.n();
        EXPECT_EQ(snapshot.m_stickyNotes.getSize(), 1u);
    });
    EXPECT_GT(allocations, 0u);
}

}  // namespace
