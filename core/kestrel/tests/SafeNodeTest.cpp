// Tests of kestrel::util::SafeNode: read-only refusal, views of related nodes, paths and hand-over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PropertyTreeDoubles.h"
#include "TestSupport.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/SafeNode.h"

namespace kestrel {
namespace {

using test::DNode;
using util::SafeNode;

// The first message of what the call raised, or "" when it raised nothing.
std::string raised(const std::function<void()>& call) {
    // Catches only the library's Exception; another type passes through to the test framework and
    // fails the test.
    try {
        call();
    } catch (const Exception& e) {
        return test::narrow(e.what());
    }
    return "";
}

// root "a" with children "b" and "c"; b has a property x = 1.
struct Tree {
    // root is declared last but is already set here, because member initializers run before the
    // constructor body.
    Tree() {
        root->appendChild(DNode::make(u"b"));
        root->appendChild(DNode::make(u"c"));
        static_cast<DNode*>(root->getChildAt(0))->properties().add(u"x", u"1");
    }
    // Finds b by position, not by name, so it still works after a rename but only while b is the
    // first child.
    DNode& b() { return *static_cast<DNode*>(root->getChildAt(0)); }
    Ptr<DNode> root = DNode::make(u"a");
};

TEST(SafeNode, ReadOnlyViewRefusesEveryChangeAndLeavesTheTreeUntouched) {
    Tree tree;
    Ptr<SafeNode> view = SafeNode::createInstance(&tree.b(), true);
    // Writable on purpose, so that the refusals below can come only from the read-only view and
    // not from the node passed in.
    Ptr<SafeNode> sibling = SafeNode::createInstance(tree.root->getChildAt(1), false);
    IntegerValue seven(7);
    // Each change is wrapped in a function so that it runs inside raised, one at a time. Some
    // could not succeed anyway: b has no child at index 0 and sibling is not its child. They still
    // give the read-only message, so that check comes before the others.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"setName", [&] { view->setName(u"z"); }},
        {"setValue", [&] { view->setValue(u"x", seven, true); }},
        {"setProperty", [&] { view->setProperty(u"y", seven); }},
        {"removeProperty", [&] { view->removeProperty(u"x"); }},
        {"createChild", [&] { view->createChild(u"d"); }},
        {"appendChild", [&] { view->appendChild(sibling); }},
        {"removeChild", [&] { view->removeChild(sibling); }},
        {"removeChildAt", [&] { view->removeChildAt(0); }},
        {"removeFromParent", [&] { view->removeFromParent(); }},
    };
    for (const auto& row : changes) {
        EXPECT_EQ(raised(row.change), "Modifying read-only SafeNode.") << row.what;
    }
    // An empty child returns before the read-only check, so even this view raises nothing.
    EXPECT_EQ(raised([&] { view->removeChild(Ptr<SafeNode>()); }), "") << "a none child is ignored";
    EXPECT_EQ(test::narrow(tree.b().getName()), "b");
    EXPECT_EQ(tree.b().properties().getSize(), 1u);
    EXPECT_EQ(test::narrow(tree.b().properties().at(0)->getName()), "x");
    EXPECT_EQ(tree.root->getNumberOfChildren(), 2u);
    EXPECT_EQ(tree.b().findParent(), tree.root.get());
}

TEST(SafeNode, RelatedViewsKeepTheReadOnlyStateAndACloneIsWritable) {
    Tree tree;
    // Runs with both states, so a view that was simply always read-only, or always writable, would
    // fail one pass.
    for (const bool readOnly : {true, false}) {
        Ptr<SafeNode> root = SafeNode::createInstance(tree.root.get(), readOnly);
        Array<Ptr<SafeNode>> children;
        root->getChildren(children);
        ASSERT_EQ(children.getSize(), 2u);
        EXPECT_EQ(test::narrow(children[1]->getName()), "c");
        // Collects views from every way of reaching a related node, including upwards from a
        // child. Looking up "B" finds "b", so names match without regard to case.
        const Ptr<SafeNode> related[] = {root->getChildAt(0), children[0], children[1], root->findChild(u"B"),
                                         children[0]->findParent()};
        for (const Ptr<SafeNode>& view : related) {
            EXPECT_EQ(view->isReadOnly(), readOnly);
        }
        // The clone is a separate node, so changing it cannot touch the protected tree; it is
        // writable even when made from a read-only view.
        EXPECT_FALSE(root->cloneNode()->isReadOnly());
        EXPECT_EQ(root->findParent().get(), nullptr) << "a root has no parent";
    }
}

TEST(SafeNode, ChildLookupsReportMissingAndAmbiguousNames) {
    Tree tree;
    // A second "c" makes that name ambiguous, while "b" stays unique.
    tree.root->appendChild(DNode::make(u"c"));
    Ptr<SafeNode> root = SafeNode::createInstance(tree.root.get(), true);
    EXPECT_EQ(root->findChild(u"zz").get(), nullptr);
    EXPECT_EQ(root->getChild(u"zz", false).get(), nullptr);
    // The flag decides only about a missing name: true raises, false gives an empty result. Two
    // matches raise in either case, as the "c" lookups below show.
    EXPECT_EQ(raised([&] { root->getChild(u"zz", true); }), "Missing child node 'zz'.");
    EXPECT_EQ(raised([&] { root->findChild(u"c"); }), "Unexpected number (2) of child nodes of type c.");
    EXPECT_EQ(raised([&] { root->getChild(u"c", false); }), "Unexpected number (2) of child nodes of type c.");
    // Compares addresses, which proves that the view refers to the tree's own node and not to a
    // copy.
    EXPECT_EQ(root->getChild(u"b", true)->getRawNode(), &tree.b());
}

TEST(SafeNode, PathJoinsTheNamesFromTheRootDown) {
    Tree tree;
    WideString path(u"stale");
    // The path starts with the root's name, without a leading slash, and replaces the old text.
    SafeNode::createInstance(&tree.b(), true)->getPath(path);
    EXPECT_EQ(test::narrow(path.c_str()), "a/b");
    SafeNode::getPath(tree.root.get(), path);
    EXPECT_EQ(test::narrow(path.c_str()), "a");
    // A null node is accepted and empties the path, which still held "a" from the call before.
    SafeNode::getPath(nullptr, path);
    EXPECT_TRUE(path.isEmpty());
}

TEST(SafeNode, WritableViewChangesTheNode) {
    Tree tree;
    Ptr<SafeNode> b = SafeNode::createInstance(&tree.b(), false);
    IntegerValue seven(7);
    b->setName(u"renamed");
    EXPECT_EQ(test::narrow(tree.b().getName()), "renamed");
    // The last argument tells whether a missing property may be added. With false, x is changed
    // because it exists, while "new" is refused below.
    b->setValue(u"x", seven, false);
    EXPECT_EQ(tree.b().properties().find(u"x")->getValue().getInteger(), 7);
    EXPECT_EQ(raised([&] { b->setValue(u"new", seven, false); }), "Property 'new' not found");
    b->setValue(u"new", seven, true);
    b->setProperty(u"other", seven);
    // Counts x, new and other.
    EXPECT_EQ(tree.b().properties().getSize(), 3u);
    EXPECT_TRUE(b->removeProperty(u"other"));
    // The property went with the first call, so the second reports false instead of raising.
    EXPECT_FALSE(b->removeProperty(u"other"));

    Ptr<SafeNode> root = SafeNode::createInstance(tree.root.get(), false);
    EXPECT_EQ(raised([&] { root->removeFromParent(); }), "Unexpected orphaned node.");
    // Unlike removeChild, appendChild does not ignore an empty child.
    EXPECT_EQ(raised([&] { root->appendChild(Ptr<SafeNode>()); }), "Cannot dereference a NULL pointer");
    // The view b keeps the node alive while it is outside the tree. Appending it again puts it
    // behind c, so it moves from index 0 to index 1.
    b->removeFromParent();
    EXPECT_EQ(tree.root->getNumberOfChildren(), 1u);
    root->appendChild(b);
    EXPECT_EQ(tree.root->getChildAt(1), b->getRawNode());
    // Index 1 is b and index 0 is c, so these two calls empty the root.
    root->removeChild(root->getChildAt(1));
    root->removeChildAt(0);
    EXPECT_FALSE(tree.root->hasChildren());
}

TEST(SafeNode, ViewKeepsItsNodeAliveAfterTheTreeLetsItGo) {
    int destroyed = 0;
    Ptr<DNode> root = DNode::make(u"a");
    root->appendChild(DNode::make(u"b", &destroyed));
    Ptr<SafeNode> view = SafeNode::createInstance(root->getChildAt(0), true);
    // clone returns a more general type, so getAs looks up the SafeNode part by its tag before the
    // cast.
    Ptr<SafeNode> copy(static_cast<SafeNode*>(view->clone()->getAs(SafeNode::Tag())));
    // After this line and the next, the tree holds nothing on b, and only the two views can keep
    // it alive.
    root->removeChildAt(0);
    root = nullptr;
    EXPECT_EQ(destroyed, 0) << "the views hold the node";
    EXPECT_EQ(test::narrow(view->getName()), "b");
    EXPECT_EQ(view->findParent().get(), nullptr);
    // The copy must work without the view it came from, so that one is released first.
    view = nullptr;
    EXPECT_EQ(test::narrow(copy->getName()), "b") << "a copied view holds its own reference";
    copy = nullptr;
    EXPECT_EQ(destroyed, 1) << "the last view lets it go";
}

TEST(SafeNode, DetachedNodeOutlivesTheViewThatHeldIt) {
    int destroyed = 0;
    Ptr<iNode> taken;
    {
        Ptr<DNode> root = DNode::make(u"a", &destroyed);
        // The clone has a node of its own. The original belongs to root alone once the temporary
        // view is gone, and dies with it at the end of the block.
        Ptr<SafeNode> clone = SafeNode::createInstance(root.get(), true)->cloneNode();
        // Hands the node over to taken and leaves the view empty. Asking the view for its node
        // then gives null, while a call that needs the node raises an error.
        clone->detachNode(taken);
        EXPECT_EQ(clone->getRawNode(), nullptr);
        EXPECT_EQ(clone->getNode().get(), nullptr);
        EXPECT_EQ(raised([&] { clone->getName(); }), "Cannot dereference a NULL pointer") << "an empty view";
    }
    EXPECT_EQ(destroyed, 1) << "only the original went";
    // The view that held this node has ended, so taken is what keeps it alive here.
    EXPECT_EQ(test::narrow(taken->getName()), "a");
}

}  // namespace
}  // namespace kestrel
