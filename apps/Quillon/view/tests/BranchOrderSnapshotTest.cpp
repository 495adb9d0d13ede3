// Tests of the branch-order snapshot around moved components.
#include <gtest/gtest.h>

#include <vector>

#include "view/model/BranchOrderSnapshot.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"

namespace {

// Upstream "1" feeds 2 and 3 on its pass port and 4 and 5 on its fail port; "6" feeds only 7.
struct BranchFixture : ::testing::Test {
    // Shared by the tests of this fixture; gtest makes a new fixture for each test, so pipes drawn
    // in one test never reach another.
    kestrel::Ptr<kestrel::CProtocolInfo> protocol{kestrel::CProtocolInfo::newInstance()};
    std::vector<kestrel::Ptr<kestrel::CComponentInfo>> members;

    // Ids are set before the components are added because the pipes below name their ends by these
    // numbers, 1 to 7.
    void SetUp() override {
        for (int id = 1; id <= 7; ++id) {
            kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
            made->setName(u"C");
            made->setLocalID(id);
            protocol->addComponent(made.get(), false);
            members.push_back(made);
        }
        // 3 is connected before 2 on purpose: a snapshot that sorted by id would give 2, 3, while
        // the tests expect 3, 2, the order of drawing.
        protocol->connectComponents(1, 3, 1);
        protocol->connectComponents(1, 2, 1);
        protocol->connectComponents(1, 4, 2);
        protocol->connectComponents(1, 5, 2);
        protocol->connectComponents(6, 7, 1);
    }

    // Runs the snapshot for the moved ids and returns its records. An empty list is a valid input
    // and gives no records.
    kestrel::Array<CBranchRecord> snapshot(std::vector<int> moved, bool keep) {
        kestrel::Array<int> ids(moved.data(), static_cast<std::uint32_t>(moved.size()));
        kestrel::Array<CBranchRecord> records;
        CBranchOrderSnapshot::GetGeometryInfo(protocol.get(), ids, keep, records);
        return records;
    }
};

std::vector<int> idsOf(const CBranchRecord& record) {
    std::vector<int> ids;
    for (std::uint32_t i = 0; i < record.downstreamIds.getSize(); ++i) {
        ids.push_back(record.downstreamIds[i]);
    }
    return ids;
}

// Each call has its own reason to give nothing. For {2, 1} the upstream of 2 is 1, which does
// branch on both ports, yet it is left out because it moves too. A null protocol leaves the
// records empty instead of throwing.
TEST_F(BranchFixture, NoRecordForAnUpstreamThatFeedsOnlyTheMovedNodeOrForAMovedUpstream) {
    EXPECT_EQ(snapshot({7}, true).getSize(), 0u) << "6 feeds only 7";
    EXPECT_EQ(snapshot({1}, true).getSize(), 0u) << "1 has no upstream; moved ids are skipped";
    EXPECT_EQ(snapshot({2, 1}, true).getSize(), 0u) << "1 is moved itself";
    EXPECT_EQ(snapshot({}, true).getSize(), 0u);
    kestrel::Array<CBranchRecord> none;
    CBranchOrderSnapshot::GetGeometryInfo(nullptr, kestrel::Array<int>(), true, none);
    EXPECT_EQ(none.getSize(), 0u);
}

// Moved 2 and 4 hang on different ports of the same upstream 1, so there is one record for port 1
// and one for port 2. The moved nodes stay in the lists of downstream ids, and those lists are the
// same whether keep is set or not.
TEST_F(BranchFixture, TwoPassAndTwoFailBranchesGiveTwoRecordsPassFirstInBranchOrder) {
    for (bool keep : {true, false}) {
        kestrel::Array<CBranchRecord> records = snapshot({2, 4}, keep);
        ASSERT_EQ(records.getSize(), 2u) << "one per port, the shared upstream once";
        EXPECT_EQ(records[0].componentId, 1);
        EXPECT_EQ(records[0].portKind, 1);
        EXPECT_EQ(idsOf(records[0]), (std::vector<int>{3, 2})) << "in the order the pipes were drawn";
        EXPECT_EQ(records[1].portKind, 2);
        EXPECT_EQ(idsOf(records[1]), (std::vector<int>{4, 5}));
        EXPECT_EQ(records[0].keep, keep);
        EXPECT_EQ(records[0].component != nullptr, keep);
        // The set is read in both runs, so a record must own a set object even when keep is false;
        // it is then empty. The tag asked for and the type of the cast have to name the same
        // interface.
        const auto* set = static_cast<const kestrel::iComponentReferenceSet*>(
            records[0].componentSet->getAs(kestrel::iComponentReferenceSet::Tag()));
        EXPECT_EQ(set->getSize(), keep ? 2u : 0u);
    }
}

// Only 3 moves, and it hangs on the pass port, yet two records are expected: an upstream's fail
// branches are noted as well. Copying a record copies the pointer to its set, so a change made
// through one copy shows in the other.
TEST_F(BranchFixture, ACopiedRecordSharesItsSet) {
    kestrel::Array<CBranchRecord> records = snapshot({3}, true);
    ASSERT_EQ(records.getSize(), 2u);
    CBranchRecord copy = records[0];
    EXPECT_EQ(copy.componentSet.get(), records[0].componentSet.get());
    EXPECT_EQ(idsOf(copy), (std::vector<int>{3, 2}));
}

// With keep set, a null component is an error and not an empty record; an exception of whatever
// type passes.
TEST(BranchOrderSnapshot, FillingWithoutComponentFails) {
    CBranchRecord record;
    EXPECT_ANY_THROW(CBranchOrderSnapshot::FillBranchStruct(1, nullptr, true, record));
}

// Fills just the component id, the port and the downstream ids. The comparison below must
// therefore work from these three, without a component or a filled set.
CBranchRecord branch(int component, int port, std::vector<int> fed) {
    CBranchRecord record;
    record.componentId = component;
    record.portKind = port;
    record.downstreamIds = kestrel::Array<int>(fed.data(), static_cast<std::uint32_t>(fed.size()));
    return record;
}

// Records are paired by component id and port, then compared position by position. From 3, 2, 4 to
// 3, 4, 2 the first place agrees and the other two differ, so 4 and 2 are reported, in their new
// order. In the last row 5 is fed by both 1 and 6 but appears once.
TEST(BranchOrderSnapshot, AMoveChangesTheNodesWhoseBranchPositionMovedOrThatBranchNewly) {
    struct Row {
        const char* proves;
        std::vector<CBranchRecord> before;
        std::vector<CBranchRecord> after;
        std::vector<int> changed;
    } rows[] = {
        {"the same order changes nothing", {branch(1, 1, {3, 2})}, {branch(1, 1, {3, 2})}, {}},
        {"two swapped branches both change", {branch(1, 1, {3, 2})}, {branch(1, 1, {2, 3})}, {2, 3}},
        {"only the positions that differ", {branch(1, 1, {3, 2, 4})}, {branch(1, 1, {3, 4, 2})}, {4, 2}},
        {"a branch beyond the noted count", {branch(1, 1, {3, 2})}, {branch(1, 1, {3, 2, 5})}, {5}},
        {"a port not branching before: all of it", {}, {branch(1, 2, {4, 5})}, {4, 5}},
        {"the port kind is part of the key", {branch(1, 1, {4, 5})}, {branch(1, 2, {4, 5})}, {4, 5}},
        {"a component met twice is listed once", {}, {branch(1, 1, {4, 5}), branch(6, 1, {5, 7})}, {4, 5, 7}},
    };
    for (const Row& row : rows) {
        kestrel::Array<CBranchRecord> before;
        kestrel::Array<CBranchRecord> after;
        for (const CBranchRecord& record : row.before) {
            before.add(record);
        }
        for (const CBranchRecord& record : row.after) {
            after.add(record);
        }
        kestrel::Array<int> ids;
        CBranchOrderSnapshot::ChangedComponentIds(before, after, ids);
        std::vector<int> got;
        for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
            got.push_back(ids[i]);
        }
        // Vectors compare in order, so a row fixes the sequence of the changed ids as well as
        // their set.
        EXPECT_EQ(got, row.changed) << row.proves;
    }
}

}  // namespace
