// Tests of the data tree operations: creating nodes by tag, moving, copying, lifting and exchanging
// children, and grouping data records under a group node.
#include "kestrel/TreeUtils.h"

#include <gtest/gtest.h>

#include "DataDoubles.h"
#include "TestSupport.h"
#include "ValueTestSupport.h"
#include "kestrel/Constants.h"
#include "kestrel/MetaDataFlags.h"

namespace kestrel {
namespace {

using test::DoubleNode;
using test::DoubleRecord;
using test::messageOf;
using test::ScopedClass;

Ptr<DoubleNode> node(const char16_t* name, bool group = false) { return Ptr<DoubleNode>(DoubleNode::make(name, group)); }

// root holding a (with children a1, a2) and b.
struct Tree {
    Ptr<DoubleNode> root = node(u"root");
    Ptr<DoubleNode> a = node(u"a");
    Ptr<DoubleNode> a1 = node(u"a1");
    Ptr<DoubleNode> a2 = node(u"a2");
    Ptr<DoubleNode> b = node(u"b");
    Tree() {
        root->appendChild(a.get());
        root->appendChild(b.get());
        a->appendChild(a1.get());
        a->appendChild(a2.get());
    }
};

std::string messageAfter(void (*run)(Tree&), Tree& tree) {
    try {
        run(tree);
    } catch (const Exception& e) {
        return test::narrow(messageOf(e).c_str());
    }
    return "(no error)";
}

TEST(TreeOperations, MoveNodeLiftsOrDropsTheChildrenWhenAsked) {
    Tree tree;
    util::tree::MoveNode(tree.a.get(), tree.b.get(), false, true);
    EXPECT_EQ(tree.root->childNames(), "b,a1,a2") << "the children join the parent's end";
    EXPECT_EQ(tree.b->childNames(), "a");
    EXPECT_EQ(tree.a->childNames(), "");

    Ptr<DoubleNode> lone = node(u"lone");
    lone->appendChild(node(u"c").get());
    util::tree::MoveNode(lone.get(), tree.b.get(), false, true);
    EXPECT_EQ(lone->childNames(), "") << "a parentless node's children are dropped";
    EXPECT_EQ(tree.b->childNames(), "a,lone");

    util::tree::MoveNode(tree.b.get(), tree.a1.get(), true, false);
    EXPECT_EQ(tree.a1->childNames(), "b") << "a copy is appended";
    EXPECT_NE(tree.a1->getChildAt(0), tree.b.get());
    EXPECT_EQ(tree.a1->getChildAt(0)->getNumberOfChildren(), 2u) << "deep";
    EXPECT_EQ(tree.b->findParent(), tree.root.get()) << "the original stays";

    try {
        util::tree::MoveNode(tree.a.get(), tree.b.get(), true, true);
        FAIL() << "copying and lifting together are refused";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Both copyNodes and reparentSubtrees cannot be true when calling kestrel::util::tree::MoveNode.");
    }
}

TEST(TreeOperations, MoveNodesFollowsTheQueries) {
    Tree tree;
    tree.root->queries[u"src"] = Array<iNode*>();
    tree.root->queries[u"src"].add(tree.a1.get());
    tree.root->queries[u"src"].add(tree.a2.get());
    tree.root->queries[u"one"] = Array<iNode*>();
    tree.root->queries[u"one"].add(tree.b.get());
    util::tree::MoveNodes(tree.root.get(), u"src", u"one", false, false);
    EXPECT_EQ(tree.b->childNames(), "a1,a2");
    EXPECT_EQ(tree.a->childNames(), "");

    Tree copies;
    copies.root->queries[u"src"] = Array<iNode*>();
    copies.root->queries[u"src"].add(copies.a1.get());
    copies.root->queries[u"two"] = Array<iNode*>();
    copies.root->queries[u"two"].add(copies.b.get());
    copies.root->queries[u"two"].add(copies.a2.get());
    util::tree::MoveNodes(copies.root.get(), u"src", u"two", true, false);
    EXPECT_EQ(copies.b->childNames(), "a1");
    EXPECT_EQ(copies.a2->childNames(), "a1");
    EXPECT_EQ(copies.a->childNames(), "a1,a2") << "copies leave the sources in place";
}

TEST(TreeOperations, MoveNodesRefusals) {
    struct Row {
        void (*run)(Tree&);
        const char* expected;
    };
    const Row rows[] = {
        {[](Tree& t) { util::tree::MoveNodes(t.root.get(), u"nothing", u"one", false, false); },
         "The source XPath expression ('nothing') should have returned a NodeReferenceSet but did not."},
        {[](Tree& t) { util::tree::MoveNodes(t.root.get(), u"src", u"nothing", false, false); },
         "The destination XPath expression ('nothing') should have returned a NodeReferenceSet but did not."},
        {[](Tree& t) { util::tree::MoveNodes(t.root.get(), u"src", u"none", false, false); },
         "No node was found to match the destination XPath of 'none'."},
        {[](Tree& t) { util::tree::MoveNodes(t.root.get(), u"src", u"two", false, false); },
         "Multiple (2) destination nodes were found, but only one destination node is allowed when moving nodes."},
        {[](Tree& t) { util::tree::MoveNodes(t.root.get(), u"src", u"below", false, false); },
         "The destination node is a child of the source node."},
    };
    for (const Row& row : rows) {
        Tree tree;
        tree.root->queries[u"src"].add(tree.a.get());
        tree.root->queries[u"one"].add(tree.b.get());
        tree.root->queries[u"none"] = Array<iNode*>();
        tree.root->queries[u"two"].add(tree.b.get());
        tree.root->queries[u"two"].add(tree.root.get());
        tree.root->queries[u"below"].add(tree.a2.get());
        EXPECT_EQ(messageAfter(row.run, tree), row.expected);
        EXPECT_EQ(tree.root->childNames(), "a,b") << "nothing moved: " << row.expected;
        EXPECT_EQ(tree.a->childNames(), "a1,a2") << "nothing moved: " << row.expected;
    }
}

TEST(TreeOperations, LiftingAndExchangingChildren) {
    Tree tree;
    EXPECT_FALSE(util::tree::ReparentChildNodesAsSiblings(tree.root.get())) << "a root has no parent";
    EXPECT_EQ(tree.root->childNames(), "a,b");
    EXPECT_TRUE(util::tree::ReparentChildNodesAsSiblings(tree.a.get()));
    EXPECT_EQ(tree.root->childNames(), "a,b,a1,a2") << "after the siblings, not next to the node";

    Ptr<DoubleNode> full = node(u"full");
    full->appendChild(node(u"x").get());
    full->appendChild(node(u"y").get());
    Ptr<DoubleNode> empty = node(u"empty");
    util::tree::ExchangeChildren(full.get(), empty.get());
    EXPECT_EQ(full->childNames(), "");
    EXPECT_EQ(empty->childNames(), "x,y");
    empty->appendChild(node(u"z").get());
    Ptr<DoubleNode> other = node(u"other");
    other->appendChild(node(u"p").get());
    util::tree::ExchangeChildren(empty.get(), other.get());
    EXPECT_EQ(empty->childNames(), "p");
    EXPECT_EQ(other->childNames(), "x,y,z");
}

// The data-node library's group node, record and base node, made by tag for the length of a test.
struct NodeClasses {
    ScopedClass group{util::tree::GroupNodeTag(), [] { return static_cast<Object*>(static_cast<iNode*>(DoubleNode::make(u"group", true))); }};
    ScopedClass record{util::tree::DataRecordTag(), [] { return static_cast<Object*>(static_cast<iDataRecord*>(DoubleRecord::make())); }};
    ScopedClass base{util::tree::BaseNodeTag(), [] { return static_cast<Object*>(static_cast<iNode*>(DoubleNode::make(u"base"))); }};
};

TEST(TreeOperations, NewNodeUsesTheBaseNodeWithoutATag) {
    const NodeClasses classes;
    Ptr<iNode> made;
    util::tree::NewNode(made, nullptr);
    EXPECT_EQ(std::u16string(made->getName()), u"base");
    util::tree::NewNode(made, u"Veltrane.data.GroupNode");
    EXPECT_TRUE(util::tree::IsAGroupNode(made.get(), nullptr));
}

TEST(TreeOperations, GroupingAndUngroupingGiveBackTheNodesInOrder) {
    const NodeClasses classes;
    Array<Ptr<iDataRecord>> records;
    Ptr<DoubleNode> nodes[] = {node(u"n1"), node(u"n2"), node(u"n3")};
    for (auto& n : nodes) {
        Ptr<iDataRecord> entry(DoubleRecord::make());
        entry->setRootNode(n.get());
        records.add(entry);
    }
    Ptr<iDataRecord> holder(DoubleRecord::make());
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
    Ptr<iDataRecord> holder(DoubleRecord::make());
    Ptr<DoubleNode> plain = node(u"plain");
    holder->setRootNode(plain.get());
    Array<Ptr<iDataRecord>> records;
    records.add(Ptr<iDataRecord>(DoubleRecord::make()));
    util::tree::UngroupData(holder.get(), WideString(u""), records);
    EXPECT_EQ(records.getSize(), 0u);
    EXPECT_EQ(holder->findRootNode(), plain.get());
}

TEST(TreeOperations, GroupingAMissingRecordFails) {
    const NodeClasses classes;
    Array<Ptr<iDataRecord>> records;
    records.add(Ptr<iDataRecord>());
    Ptr<iDataRecord> holder(DoubleRecord::make());
    try {
        util::tree::GroupData(holder.get(), records, WideString(u""));
        FAIL() << "a missing entry is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Cannot dereference a NULL pointer");
    }
}

}  // namespace
}  // namespace kestrel
