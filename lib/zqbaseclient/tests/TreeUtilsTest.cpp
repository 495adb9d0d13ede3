// Tests of the data tree operations over the library's nodes: creating nodes, moving and copying
// the nodes that queries select, lifting and exchanging children.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/TreeUtils.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclientTestSupport/XPathDouble.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::childNames;
using kestrel::iNode;
using kestrel::Ptr;
using kestrel::test::narrow;
namespace tree = kestrel::util::tree;

// The node has no parent until a test appends it, which the case of the parentless node relies on.
Ptr<iNode> node(const char16_t* name) {
    Ptr<iNode> made(CBaseNode::newInstance());
    made->setName(name);
    return made;
}

using kestrel::test::raised;

// root holding a (with children a1, a2) and b.
struct Tree {
    // The tree keeps its own pointer to each node, so a test can still inspect a node after it was
    // moved or taken out of its parent.
    Ptr<iNode> root = node(u"root");
    Ptr<iNode> a = node(u"a");
    Ptr<iNode> a1 = node(u"a1");
    Ptr<iNode> a2 = node(u"a2");
    Ptr<iNode> b = node(u"b");
    Tree() {
        root->appendChild(a.get());
        root->appendChild(b.get());
        a->appendChild(a1.get());
        a->appendChild(a2.get());
    }
};

TEST(TreeOperations, NewNodeWithoutATagIsADataNode) {
    // A null tag and an empty one are both tried, and both must give the library's data node.
    Ptr<iNode> made;
    tree::NewNode(made, nullptr);
    EXPECT_EQ(made->getClassTag(), CBaseNode::Tag());
    EXPECT_EQ(made->getRefCount(), 1u) << "held once, by the pointer filled";
    Ptr<iNode> again;
    tree::NewNode(again, u"");
    EXPECT_EQ(again->getClassTag(), CBaseNode::Tag());
}

TEST(TreeOperations, MoveNodeLiftsOrDropsTheChildrenWhenAsked) {
    Tree t;
    // The flags are copyNodes false and reparentSubtrees true. The children a1 and a2 go to the
    // end of root, then a goes under b without them, which leaves root with b, a1 and a2.
    tree::MoveNode(t.a.get(), t.b.get(), false, true);
    EXPECT_EQ(childNames(t.root.get()), "b,a1,a2") << "the children join the parent's end";
    EXPECT_EQ(childNames(t.b.get()), "a");
    EXPECT_EQ(childNames(t.a.get()), "");

    Ptr<iNode> lone = node(u"lone");
    // The temporary pointer to c ends with this statement, so from here on lone alone keeps the
    // child alive.
    lone->appendChild(node(u"c").get());
    tree::MoveNode(lone.get(), t.b.get(), false, true);
    EXPECT_EQ(childNames(lone.get()), "") << "a parentless node's children are dropped";
    EXPECT_EQ(childNames(t.b.get()), "a,lone");

    // Copies b, which by now holds a and lone, under a1. The copy is a different node with two
    // children of its own, and b remains under root.
    tree::MoveNode(t.b.get(), t.a1.get(), true, false);
    EXPECT_EQ(childNames(t.a1.get()), "b") << "a copy is appended";
    EXPECT_NE(t.a1->getChildAt(0), t.b.get());
    EXPECT_EQ(t.a1->getChildAt(0)->getNumberOfChildren(), 2u) << "deep";
    EXPECT_EQ(t.b->findParent(), t.root.get()) << "the original stays";

    // Copying leaves the source where it is, while lifting children takes them away from it, so
    // the combination is refused with an exception.
    EXPECT_EQ(raised([&] { tree::MoveNode(t.a.get(), t.b.get(), true, true); }),
              "Both copyNodes and reparentSubtrees cannot be true when calling kestrel::util::tree::MoveNode.");
}

TEST(TreeOperations, MoveNodesFollowsTheQueries) {
    // Has to live as long as the queries run, because MoveNodes evaluates its XPath texts through
    // it.
    const zqtest::ScopedXPathDouble engine;
    Tree t;
    tree::MoveNodes(t.root.get(), u"/a/*", u"/b", false, false);
    EXPECT_EQ(childNames(t.b.get()), "a1,a2");
    EXPECT_EQ(childNames(t.a.get()), "");

    Tree copies;
    // The new name makes "//b" match two nodes at different depths. When copying, each of them
    // receives a copy of a1; a real move to two destinations is refused, as the next test shows.
    copies.a2->setName(u"b");
    tree::MoveNodes(copies.root.get(), u"/a/a1", u"//b", true, false);
    EXPECT_EQ(childNames(copies.a2.get()), "a1");
    EXPECT_EQ(childNames(copies.b.get()), "a1");
    EXPECT_EQ(childNames(copies.a.get()), "a1,b") << "copies leave the sources in place";
}

TEST(TreeOperations, MoveNodesRefusals) {
    const zqtest::ScopedXPathDouble engine;
    // One row for each refusal: a query on either side that yields a number, no destination, two
    // destinations, and a destination inside the source, where a move would make a node its own
    // ancestor.
    const struct {
        const char16_t* source;
        const char16_t* destination;
        const char* expected;
    } rows[] = {
        {u"count(*)", u"/b",
         "The source XPath expression ('count(*)') should have returned a NodeReferenceSet but did not."},
        {u"/a", u"count(*)",
         "The destination XPath expression ('count(*)') should have returned a NodeReferenceSet but did not."},
        {u"/a", u"/none", "No node was found to match the destination XPath of '/none'."},
        {u"/a", u"/*",
         "Multiple (2) destination nodes were found, but only one destination node is allowed when moving nodes."},
        {u"/a", u"/a/a2", "The destination node is a child of the source node."},
    };
    for (const auto& row : rows) {
        // A new tree for each row, so the checks of the structure do not depend on the rows
        // before.
        Tree t;
        EXPECT_EQ(raised([&] { tree::MoveNodes(t.root.get(), row.source, row.destination, false, false); }),
                  row.expected);
        // All checks have to come before the first change: a refused call leaves the tree exactly
        // as it was.
        EXPECT_EQ(childNames(t.root.get()), "a,b") << "nothing moved: " << row.expected;
        EXPECT_EQ(childNames(t.a.get()), "a1,a2") << "nothing moved: " << row.expected;
    }
}

TEST(TreeOperations, LiftingAndExchangingChildren) {
    Tree t;
    EXPECT_FALSE(tree::ReparentChildNodesAsSiblings(t.root.get())) << "a root has no parent";
    EXPECT_EQ(childNames(t.root.get()), "a,b");
    // The node itself stays and loses its children to the end of the parent's list. Placed next to
    // a, they would read a,a1,a2,b instead.
    EXPECT_TRUE(tree::ReparentChildNodesAsSiblings(t.a.get()));
    EXPECT_EQ(childNames(t.root.get()), "a,b,a1,a2") << "after the siblings, not next to the node";
    EXPECT_EQ(t.a1->findParent(), t.root.get());

    Ptr<iNode> full = node(u"full");
    full->appendChild(node(u"x").get());
    full->appendChild(node(u"y").get());
    Ptr<iNode> empty = node(u"empty");
    // One side is empty, so the exchange amounts to handing over all children. The parent links
    // must follow, which the findParent check covers.
    tree::ExchangeChildren(full.get(), empty.get());
    EXPECT_EQ(childNames(full.get()), "");
    EXPECT_EQ(childNames(empty.get()), "x,y");
    EXPECT_EQ(empty->getChildAt(0)->findParent(), empty.get());
    // Makes the two sides uneven, three children against one, so an exchange that works pair by
    // pair would lose or misplace some. The order within each list must survive.
    empty->appendChild(node(u"z").get());
    Ptr<iNode> other = node(u"other");
    other->appendChild(node(u"p").get());
    tree::ExchangeChildren(empty.get(), other.get());
    EXPECT_EQ(childNames(empty.get()), "p");
    EXPECT_EQ(childNames(other.get()), "x,y,z");
}

}  // namespace
