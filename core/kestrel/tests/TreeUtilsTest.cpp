// Tests of the grouping of data records under a group node, over doubles of the group node and the
// data record, which no library of the suite provides; the other tree operations are tested over the
// data-node library's nodes.
#include "kestrel/TreeUtils.h"

#include <gtest/gtest.h>

#include "kestrel/Constants.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::TestGroupNode;
using test::TestNode;
using test::TestRecord;
using test::messageOf;
using test::ScopedClass;

Ptr<TestNode> node(const char16_t* name) { return Ptr<TestNode>(TestNode::make(name)); }

// The group node and the data record, made by tag for the length of a test.
struct NodeClasses {
    ScopedClass group{util::tree::GroupNodeTag(), [] { return static_cast<Object*>(static_cast<iNode*>(TestGroupNode::make(u"group"))); }};
    ScopedClass record{util::tree::DataRecordTag(), [] { return static_cast<Object*>(static_cast<iDataRecord*>(TestRecord::make())); }};
};

TEST(TreeOperations, NewNodeMakesTheClassOfTheTag) {
    const NodeClasses classes;
    Ptr<iNode> made;
    WideString groupTag;
    groupTag = kGroupNodeClassTag;
    util::tree::NewNode(made, groupTag.c_str());
    EXPECT_TRUE(util::tree::IsAGroupNode(made.get(), nullptr));
}

TEST(TreeOperations, GroupingAndUngroupingGiveBackTheNodesInOrder) {
    const NodeClasses classes;
    Array<Ptr<iDataRecord>> records;
    Ptr<TestNode> nodes[] = {node(u"n1"), node(u"n2"), node(u"n3")};
    for (auto& n : nodes) {
        Ptr<iDataRecord> entry(TestRecord::make());
        entry->setRootNode(n.get());
        records.add(entry);
    }
    Ptr<iDataRecord> holder(TestRecord::make());
    util::tree::GroupData(holder.get(), records, WideString(u"Batch"));
    EXPECT_EQ(records.getSize(), 0u);
    iNode* group = holder->findRootNode();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getNumberOfChildren(), 3u);
    const iProperty* name = group->getProperties()->find(VLT_GroupName);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->findInfo()->getMetaDataFlags().isSet(0x1)) << "the name property is marked";

    EXPECT_TRUE(util::tree::IsAGroupNode(group, u"bATCH")) << "the name in another case";
    EXPECT_FALSE(util::tree::IsAGroupNode(group, u"Other"));
    EXPECT_FALSE(util::tree::IsAGroupNode(nodes[0].get(), nullptr)) << "not a group node";

    Array<Ptr<iDataRecord>> back;
    util::tree::UngroupData(holder.get(), WideString(u"Other"), back);
    EXPECT_EQ(back.getSize(), 0u) << "another name leaves the group alone";
    EXPECT_EQ(holder->findRootNode(), group);
    util::tree::UngroupData(holder.get(), WideString(u""), back);
    ASSERT_EQ(back.getSize(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i]->findRootNode(), nodes[i].get()) << "record " << i;
    }
    EXPECT_EQ(holder->findRootNode(), nullptr);
}

TEST(TreeOperations, UngroupingAPlainNodeChangesNothing) {
    const NodeClasses classes;
    Ptr<iDataRecord> holder(TestRecord::make());
    Ptr<TestNode> plain = node(u"plain");
    holder->setRootNode(plain.get());
    Array<Ptr<iDataRecord>> records;
    records.add(Ptr<iDataRecord>(TestRecord::make()));
    util::tree::UngroupData(holder.get(), WideString(u""), records);
    EXPECT_EQ(records.getSize(), 0u);
    EXPECT_EQ(holder->findRootNode(), plain.get());
}

TEST(TreeOperations, GroupingAMissingRecordFails) {
    const NodeClasses classes;
    Array<Ptr<iDataRecord>> records;
    records.add(Ptr<iDataRecord>());
    Ptr<iDataRecord> holder(TestRecord::make());
    try {
        util::tree::GroupData(holder.get(), records, WideString(u""));
        FAIL() << "a missing entry is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Cannot dereference a NULL pointer");
    }
}

}  // namespace
}  // namespace kestrel
