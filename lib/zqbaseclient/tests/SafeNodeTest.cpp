// Tests of kestrel::util::SafeNode over the library's nodes: read-only refusal, views of related
// nodes, paths and hand-over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/IntegerValue.h"
#include "kestrel/SafeNode.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::makeNode;
using kestrel::iNode;
using kestrel::IntegerValue;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::util::SafeNode;

using kestrel::test::raised;

// root "a" with children "b" and "c"; b has a property x = 1.
struct SiblingTree {
    SiblingTree() {
        root->appendChild(makeNode(u"b").get());
        root->appendChild(makeNode(u"c").get());
        b().getProperties()->define(u"x", u"1", 0);
    }
    iNode& b() { return *root->getChildAt(0); }
    Ptr<iNode> root = makeNode(u"a");
};

TEST(SafeNode, ReadOnlyViewRefusesEveryChangeAndLeavesTheTreeUntouched) {
    SiblingTree tree;
    Ptr<SafeNode> view = SafeNode::createInstance(&tree.b(), true);
    Ptr<SafeNode> sibling = SafeNode::createInstance(tree.root->getChildAt(1), false);
    IntegerValue seven(7);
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
    EXPECT_EQ(raised([&] { view->removeChild(Ptr<SafeNode>()); }), "") << "a none child is ignored";
    EXPECT_EQ(narrow(tree.b().getName()), "b");
    ASSERT_EQ(tree.b().getProperties()->getSize(), 1u);
    EXPECT_EQ(narrow(tree.b().getProperties()->get(0u)->getName()), "x");
    EXPECT_EQ(tree.root->getNumberOfChildren(), 2u);
    EXPECT_EQ(tree.b().findParent(), tree.root.get());
}

TEST(SafeNode, RelatedViewsKeepTheReadOnlyStateAndACloneIsWritable) {
    SiblingTree tree;
    for (const bool readOnly : {true, false}) {
        Ptr<SafeNode> root = SafeNode::createInstance(tree.root.get(), readOnly);
        kestrel::Array<Ptr<SafeNode>> children;
        root->getChildren(children);
        ASSERT_EQ(children.getSize(), 2u);
        EXPECT_EQ(narrow(children[1]->getName()), "c");
        const Ptr<SafeNode> related[] = {root->getChildAt(0), children[0], children[1], root->findChild(u"B"),
                                         children[0]->findParent()};
        for (const Ptr<SafeNode>& view : related) {
            EXPECT_EQ(view->isReadOnly(), readOnly);
        }
        Ptr<SafeNode> clone = root->cloneNode();
        EXPECT_FALSE(clone->isReadOnly());
        EXPECT_NE(clone->getRawNode(), tree.root.get());
        EXPECT_EQ(clone->getRawNode()->getNumberOfChildren(), 2u) << "a deep copy";
        EXPECT_EQ(root->findParent().get(), nullptr) << "a root has no parent";
    }
}

TEST(SafeNode, ChildLookupsReportMissingAndAmbiguousNames) {
    SiblingTree tree;
    tree.root->appendChild(makeNode(u"c").get());
    Ptr<SafeNode> root = SafeNode::createInstance(tree.root.get(), true);
    EXPECT_EQ(root->findChild(u"zz").get(), nullptr);
    EXPECT_EQ(root->getChild(u"zz", false).get(), nullptr);
    EXPECT_EQ(raised([&] { root->getChild(u"zz", true); }), "Missing child node 'zz'.");
    EXPECT_EQ(raised([&] { root->findChild(u"c"); }), "Unexpected number (2) of child nodes of type c.");
    EXPECT_EQ(raised([&] { root->getChild(u"c", false); }), "Unexpected number (2) of child nodes of type c.");
    EXPECT_EQ(root->getChild(u"b", true)->getRawNode(), &tree.b());
}

TEST(SafeNode, PathJoinsTheNamesFromTheRootDown) {
    SiblingTree tree;
    WideString path(u"stale");
    SafeNode::createInstance(&tree.b(), true)->getPath(path);
    EXPECT_EQ(narrow(path.c_str()), "a/b");
    SafeNode::getPath(tree.root.get(), path);
    EXPECT_EQ(narrow(path.c_str()), "a");
    SafeNode::getPath(nullptr, path);
    EXPECT_TRUE(path.isEmpty());
}

TEST(SafeNode, WritableViewChangesTheNode) {
    SiblingTree tree;
    Ptr<SafeNode> b = SafeNode::createInstance(&tree.b(), false);
    IntegerValue seven(7);
    b->setName(u"renamed");
    EXPECT_EQ(narrow(tree.b().getName()), "renamed");
    b->setValue(u"x", seven, false);
    EXPECT_EQ(tree.b().getProperties()->find(u"x")->getValue().getInteger(), 7);
    EXPECT_EQ(raised([&] { b->setValue(u"new", seven, false); }), "Property 'new' not found");
    b->setValue(u"new", seven, true);
    b->setProperty(u"other", seven);
    EXPECT_EQ(tree.b().getProperties()->getSize(), 3u);
    EXPECT_TRUE(b->removeProperty(u"other"));
    EXPECT_FALSE(b->removeProperty(u"other"));
    Ptr<SafeNode> d = b->createChild(u"d");
    EXPECT_EQ(d->getRawNode()->findParent(), &tree.b());
    EXPECT_EQ(narrow(d->getName()), "d");

    Ptr<SafeNode> root = SafeNode::createInstance(tree.root.get(), false);
    EXPECT_EQ(raised([&] { root->removeFromParent(); }), "Unexpected orphaned node.");
    EXPECT_EQ(raised([&] { root->appendChild(Ptr<SafeNode>()); }), "Cannot dereference a NULL pointer");
    b->removeFromParent();
    EXPECT_EQ(tree.root->getNumberOfChildren(), 1u);
    root->appendChild(b);
    EXPECT_EQ(tree.root->getChildAt(1), b->getRawNode());
    root->removeChild(root->getChildAt(1));
    root->removeChildAt(0);
    EXPECT_FALSE(tree.root->hasChildren());
}

TEST(SafeNode, ViewsHoldTheirNodeAfterTheTreeLetsItGo) {
    Ptr<iNode> root = makeNode(u"a");
    root->appendChild(makeNode(u"b").get());
    const iNode* b = root->getChildAt(0);
    Ptr<SafeNode> view = SafeNode::createInstance(b, true);
    Ptr<SafeNode> copy(static_cast<SafeNode*>(view->clone()->getAs(SafeNode::Tag())));
    root->removeChildAt(0);
    root = nullptr;
    EXPECT_EQ(b->getRefCount(), 2u) << "one reference for each view";
    EXPECT_EQ(narrow(view->getName()), "b");
    EXPECT_EQ(view->findParent().get(), nullptr);
    view = nullptr;
    EXPECT_EQ(b->getRefCount(), 1u) << "a copied view holds its own reference";
    EXPECT_EQ(narrow(copy->getName()), "b");
}

TEST(SafeNode, DetachedNodeOutlivesTheViewThatHeldIt) {
    Ptr<iNode> taken;
    {
        Ptr<iNode> root = makeNode(u"a");
        Ptr<SafeNode> clone = SafeNode::createInstance(root.get(), true)->cloneNode();
        clone->detachNode(taken);
        EXPECT_EQ(clone->getRawNode(), nullptr);
        EXPECT_EQ(clone->getNode().get(), nullptr);
        EXPECT_EQ(raised([&] { clone->getName(); }), "Cannot dereference a NULL pointer") << "an empty view";
        EXPECT_NE(taken.get(), root.get()) << "the clone's own copy";
    }
    EXPECT_EQ(taken->getRefCount(), 1u) << "held only here";
    EXPECT_EQ(narrow(taken->getName()), "a");
}

}  // namespace
