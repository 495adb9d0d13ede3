// The data node: children and their checks, names, values, index paths, copies, the pool and the
// forwarding of queries to the XPath parser.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NullValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/StringValue.h"
#include "kestrel/iXML.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqcore/UniqueStrings.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::childNames;
using zqtest::makeNode;
using kestrel::iNode;
using kestrel::Ptr;
using kestrel::test::narrow;

using kestrel::test::raised;

// A root named "root" with the children A, B and C.
struct Family {
    // root is set by its member initialiser before this body runs. The Ptr that makeNode returns
    // ends with the statement, so afterwards each child is held by its parent alone and has a
    // count of 1.
    Family() {
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            root->appendChild(makeNode(name).get());
        }
    }
    // Gives a bare pointer without a reference of its own. A test that removes the child and goes
    // on using it must hold it in a Ptr first.
    iNode* child(std::uint32_t i) { return root->getChildAt(i); }
    Ptr<iNode> root = makeNode(u"root");
};

// Shared by the rows below, because appending, inserting and replacing refuse a null node with the
// same words.
const std::string kNullNode = "Error: attempting to add a null node.";
const std::string kOwnParent = "Error: attempting to set a data node to be its own parent.";

// A node made outside the pool, undone with deallocate.
struct Unpooled {
    // A node from the pool may bring an empty metadata object from an earlier use. Tests that
    // expect a node in its very first state therefore make one here.
    Unpooled() : node(CBaseNode::allocate()) {}
    // Must match allocate: the node is not to be given to a Ptr as well, or it would be let go
    // twice.
    ~Unpooled() { CBaseNode::deallocate(node); }
    // Copying is ruled out because two holders would both deallocate the same node.
    Unpooled(const Unpooled&) = delete;
    Unpooled& operator=(const Unpooled&) = delete;
    CBaseNode* operator->() const { return node; }
    CBaseNode* node;
};

TEST(BaseNode, FreshNodeIsEmptyAndCreatesItsCollectionOnDemand) {
    const Unpooled node;
    EXPECT_EQ(narrow(node->getName()), "generic");
    EXPECT_TRUE(node->getValue().isA(kestrel::NullValue::Tag()));
    EXPECT_TRUE(node->hasNullValue());
    EXPECT_FALSE(node->hasProperties());
    EXPECT_EQ(node->getNumberOfChildren(), 0u);
    EXPECT_FALSE(node->hasChildren());
    EXPECT_EQ(node->findParent(), nullptr);
    EXPECT_EQ(node->getRoot(), node.node);
    // True for a node made outside the pool; one that has been used before can have a metadata
    // object here.
    EXPECT_EQ(node->findInfo(), nullptr);
    EXPECT_EQ(node->getNamePrefix(), nullptr);

    // The first call makes the collection and ties it to the node. hasProperties asks for
    // contents, so it stays false until something is defined.
    kestrel::iPropertyCollection* properties = node->getProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->getSize(), 0u);
    // Both sides are compared as Object pointers. The node has several base classes, and the
    // address of one base part need not equal that of another.
    EXPECT_EQ(properties->findOwner(), static_cast<const kestrel::Object*>(node.node)) << "the node owns it";
    EXPECT_FALSE(node->hasProperties()) << "an empty collection is no properties";
    EXPECT_EQ(node->getProperties(), properties) << "created once";
}

TEST(BaseNode, IndexOutsideTheChildrenFails) {
    Ptr<iNode> fresh = makeNode(u"fresh");
    Family family;
    // index and last are the two numbers the exception reports. A node that never had a child has
    // -1 as its last index, while the family's three children give 2.
    const struct {
        const char* why;
        std::function<void()> call;
        int index;
        int last;
    } rows[] = {
        {"getChildAt on a node that never had a child", [&] { fresh->getChildAt(0); }, 0, -1},
        {"removeChildAt on a node that never had a child", [&] { fresh->removeChildAt(0); }, 0, -1},
        {"getChildAt past the end", [&] { family.root->getChildAt(3); }, 3, 2},
        {"removeChildAt past the end", [&] { family.root->removeChildAt(7); }, 7, 2},
    };
    for (const auto& row : rows) {
        // The expected text is built from the exception class itself, so this test checks the
        // numbers and does not pin the wording.
        const std::string expected = narrow(kestrel::InvalidIndexException(row.index, row.last).what());
        EXPECT_THROW(row.call(), kestrel::InvalidIndexException) << row.why;
        // Runs the call a second time. That works because a failed call changes nothing, which the
        // list of names after the loop confirms.
        EXPECT_EQ(raised(row.call), expected) << row.why;
    }
    EXPECT_EQ(childNames(*family.root), "A,B,C");
}

TEST(BaseNode, ChildOperationsRefuseNullAndOwnAncestorsAndChangeNothing) {
    Family family;
    // b sits in the middle of a tree three levels deep, root over b over g, so the rows can try
    // its parent, itself and its child against one another.
    iNode* b = family.child(1);
    Ptr<iNode> grandchild = makeNode(u"g");
    b->appendChild(grandchild.get());
    Ptr<iNode> childless = makeNode(u"childless");
    Ptr<iNode> stranger = makeNode(u"z");
    iNode* root = family.root.get();
    // Three rules are tried here: no null node, no node placed below itself or below one of its
    // descendants, and a reference node that really is a child of the one called. Breaking the
    // second would close a circle of parents, and a walk up to the root would not end. The
    // messages name both nodes, with "null" for a missing one.
    const struct {
        const char* why;
        std::function<void()> call;
        std::string message;
    } rows[] = {
        {"append null", [&] { b->appendChild(nullptr); }, kNullNode},
        {"insert null", [&] { b->insertChildBefore(nullptr, grandchild.get()); }, kNullNode},
        {"replace with null", [&] { b->replaceChild(nullptr, grandchild.get()); }, kNullNode},
        {"append itself", [&] { b->appendChild(b); }, kOwnParent},
        {"append its parent", [&] { b->appendChild(root); }, kOwnParent},
        {"the grandchild appends its grandparent", [&] { grandchild->appendChild(root); }, kOwnParent},
        {"insert its parent", [&] { b->insertChildBefore(root, grandchild.get()); }, kOwnParent},
        {"insert itself", [&] { b->insertChildBefore(b, grandchild.get()); }, kOwnParent},
        {"replace a child by its parent", [&] { b->replaceChild(root, grandchild.get()); }, kOwnParent},
        {"replace a child by itself", [&] { b->replaceChild(b, grandchild.get()); }, kOwnParent},
        {"insert into a childless node", [&] { childless->insertChildBefore(stranger.get(), b); },
         "Node has no child nodes"},
        {"replace in a childless node", [&] { childless->replaceChild(stranger.get(), b); }, "Node has no child nodes"},
        {"insert before a node that is not a child", [&] { root->insertChildBefore(stranger.get(), grandchild.get()); },
         "The specified node (g) is not a child of this node (root)"},
        {"replace a node that is not a child", [&] { root->replaceChild(stranger.get(), nullptr); },
         "The specified node (null) is not a child of this node (root)"},
        {"replace by a sibling", [&] { root->replaceChild(family.child(2), b); },
         "Error detected: trying to replace a node with a sibling node"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(raised(row.call), row.message) << row.why;
    }
    // From here on the whole tree is checked once after all the refusals, since any of them could
    // have moved a node before it noticed the error.
    EXPECT_EQ(childNames(*root), "A,B,C");
    EXPECT_EQ(childNames(*b), "g");
    EXPECT_EQ(root->findParent(), nullptr);
    EXPECT_EQ(b->findParent(), root);
    EXPECT_EQ(grandchild->findParent(), b);
    // A refused insertion must not have set the parent either, or the stranger would point to a
    // node that does not hold it.
    EXPECT_EQ(stranger->findParent(), nullptr);
}

TEST(BaseNode, ErrorsNameTheOperationInTheirContext) {
    Family family;
    try {
        // The simplest error to provoke: a node appended to itself.
        family.root->appendChild(family.root.get());
        FAIL() << "no error";
    } catch (const kestrel::Exception& e) {
        // The cast is needed because the error is caught as const while getErrorMessageBlock is
        // not a const method. The block must name both the inner and the outer call through which
        // the error passed.
        const std::u16string block(const_cast<kestrel::Exception&>(e).getErrorMessageBlock(u"|"));
        EXPECT_NE(block.find(u"CNodeImplBase::AppendChild"), std::u16string::npos) << narrow(block.c_str());
        EXPECT_NE(block.find(u"NodeImpl::appendChild"), std::u16string::npos) << narrow(block.c_str());
    }
}

// Insertion puts the node just before the reference child wherever the node was before.
TEST(BaseNode, InsertChildBeforeLandsJustBeforeTheReferenceChild) {
    // moved and reference are positions before the move. In the first row taking A out shifts C
    // from 2 to 1, so A has to go in at 1, giving B,A,C; inserting at the old position 2 would
    // give B,C,A.
    const struct {
        std::uint32_t moved;
        std::uint32_t reference;
        const char* expected;
        const char* why;
    } rows[] = {
        {0, 2, "B,A,C", "an earlier sibling moves forward to just before the reference"},
        {0, 1, "A,B,C", "already just before the reference"},
        {2, 0, "C,A,B", "a later sibling moves back"},
        {2, 1, "A,C,B", "a later sibling moves back one place"},
        {1, 1, "A,B,C", "a node inserted before itself stays"},
    };
    for (const auto& row : rows) {
        Family family;
        family.root->insertChildBefore(family.child(row.moved), family.child(row.reference));
        EXPECT_EQ(childNames(*family.root), row.expected) << row.why;
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(family.child(i)->findParent(), family.root.get()) << row.why;
            // Taking the node out and putting it back must balance: a count of 2 would be a leak,
            // and 0 would mean a child already released.
            EXPECT_EQ(family.child(i)->getRefCount(), 1u) << row.why << ": the parent's reference only";
        }
    }
}

TEST(BaseNode, AddingANodeOfAnotherTreeMovesIt) {
    for (const char* operation : {"append", "insert", "replace"}) {
        Family family;
        Ptr<iNode> other = makeNode(u"other");
        Ptr<iNode> d = makeNode(u"D");
        // Gives D a parent of its own first, so that the operation has to detach it there and not
        // just attach it here.
        other->appendChild(d.get());
        iNode* b = family.child(1);
        // The replace row drops b from the tree. Without this reference b would be gone when its
        // parent and count are read below.
        Ptr<iNode> keepB(b);
        const std::string op = operation;
        if (op == "append") {
            family.root->appendChild(d.get());
        } else if (op == "insert") {
            family.root->insertChildBefore(d.get(), b);
        } else {
            family.root->replaceChild(d.get(), b);
        }
        // Inserting before B keeps B, giving A,D,B,C; replacing B takes its place, giving A,D,C.
        const char* expected = op == "append" ? "A,B,C,D" : op == "insert" ? "A,D,B,C" : "A,D,C";
        EXPECT_EQ(childNames(*family.root), expected) << operation;
        EXPECT_FALSE(other->hasChildren()) << operation << ": the old parent lets it go";
        EXPECT_EQ(d->findParent(), family.root.get()) << operation;
        // The move leaves no third reference behind: the old parent has given up its own.
        EXPECT_EQ(d->getRefCount(), 2u) << operation << ": the test's and the new parent's";
        if (op == "replace") {
            EXPECT_EQ(b->findParent(), nullptr) << "the replaced child is let go";
            EXPECT_EQ(b->getRefCount(), 1u) << "only the test holds the replaced child";
        }
    }
}

TEST(BaseNode, AppendingAChildAgainMovesItToTheEnd) {
    Family family;
    // A node that is already a child is not added twice. A leaves the front and goes to the end.
    family.root->appendChild(family.child(0));
    EXPECT_EQ(childNames(*family.root), "B,C,A");
    // Allowed because the node is a child of the one called. A node that tries to put itself among
    // its own children is refused instead.
    family.root->replaceChild(family.child(0), family.child(0));
    EXPECT_EQ(childNames(*family.root), "B,C,A") << "replacing a child by itself changes nothing";
}

// A reader appends every node it makes with AppendNewChild, whose reference is taken without a
// count's locked step: the node must end as appendChild leaves it, the last child, held once, by
// its parent, and let go with the parent's children.
TEST(BaseNode, ANewChildAppendedIsTheLastAndHeldOnlyByItsParent) {
    Family family;
    // Kept as a plain pointer on purpose: with a Ptr of the test's own the count below would be 2
    // and would not show what the parent took.
    CBaseNode* made = CBaseNode::newInstance();
    made->setName(u"D");
    // The cast is needed because AppendNewChild is called on CBaseNode, while the family holds its
    // root as an iNode.
    static_cast<CBaseNode&>(*family.root).AppendNewChild(made);
    EXPECT_EQ(childNames(*family.root), "A,B,C,D");
    EXPECT_EQ(made->findParent(), family.root.get());
    EXPECT_EQ(made->getRefCount(), 1u) << "the parent's reference only";
    // Taken before the children are removed. The parent's reference is the last one otherwise, and
    // the node could not be looked at afterwards.
    Ptr<iNode> kept(made);
    family.root->removeAllChildren();
    EXPECT_EQ(kept->findParent(), nullptr);
    EXPECT_EQ(kept->getRefCount(), 1u) << "the parent's reference went";
}

// A node let go keeps its collection, emptied, for its next use: taken again from the pool, the
// node must be as a new one is, without a collection (its binary form says so) until one is asked
// for, and then with an empty one that names it as owner. A collection that someone else still
// held when its node went stays theirs, as it was.
TEST(BaseNode, ANodeTakenAgainHasNoCollectionUntilOneIsAskedForAndOneHeldElsewhereStaysAsItWas) {
    std::vector<unsigned char> newForm;
    {
        Ptr<iNode> fresh(CBaseNode::newInstance());
        // The bytes of an unused node are the measure for the reused one below. They would differ
        // if a collection left over from the last use were written out.
        newForm = zqtest::bytesOf(*static_cast<CBaseNode*>(fresh.get()));
    }
    const struct {
        const char* why;
        bool heldElsewhere;
    } rows[] = {{"a collection only its node held", false}, {"a collection held elsewhere too", true}};
    for (const auto& row : rows) {
        // Declared outside the inner block so that it outlives the node: when the node goes, a
        // collection held here still has another owner.
        Ptr<kestrel::iPropertyCollection> holder;
        {
            Ptr<iNode> used(CBaseNode::newInstance());
            for (const char16_t* name : {u"a", u"b", u"c"}) {
                // Three properties are defined, so that something left over from this use would be
                // seen in the next one.
                used->getProperties()->define(name, name, 0);
            }
            if (row.heldElsewhere) {
                holder = used->getProperties();
            }
        }
        if (row.heldElsewhere) {
            EXPECT_EQ(zqtest::namesOf(*holder), "a,b,c") << row.why;
        }
        // The node used just now went back to the pool at the end of the block and is the one
        // expected here, since the pool hands out what it took in last.
        Ptr<iNode> again(CBaseNode::newInstance());
        EXPECT_FALSE(again->hasProperties()) << row.why;
        EXPECT_EQ(zqtest::bytesOf(*static_cast<CBaseNode*>(again.get())), newForm) << row.why;
        kestrel::iPropertyCollection* properties = again->getProperties();
        // A collection still held by someone else must not come back with the node, or the node's
        // new properties would appear in the holder's collection. In the other row holder is null,
        // and this just says that a collection was made.
        EXPECT_NE(properties, holder.get()) << row.why;
        EXPECT_EQ(properties->getSize(), 0u) << row.why;
        // Goes through CBaseNode to Object, so that the owner is compared as the same base part
        // that the collection recorded.
        EXPECT_EQ(properties->findOwner(), static_cast<const kestrel::Object*>(static_cast<CBaseNode*>(again.get())))
            << row.why;
        // Defining something new shows that the collection works after its reuse and holds this
        // one name, without a, b or c.
        properties->define(u"d", u"d", 0);
        EXPECT_EQ(zqtest::namesOf(*properties), "d") << row.why;
        if (row.heldElsewhere) {
            EXPECT_EQ(zqtest::namesOf(*holder), "a,b,c") << row.why << ": the holder's collection is untouched";
        }
    }
}

TEST(BaseNode, RemovedChildLivesOnWhileHeldAndLosesItsParent) {
    Family family;
    Ptr<iNode> a(family.child(0));
    EXPECT_EQ(a->getRefCount(), 2u);
    EXPECT_TRUE(family.root->removeChild(a.get()));
    // The first call reports true because it found the child. The second finds nothing and reports
    // that with false, not with an exception.
    EXPECT_FALSE(family.root->removeChild(a.get())) << "no longer a child";
    EXPECT_EQ(a->findParent(), nullptr);
    EXPECT_EQ(a->getRefCount(), 1u);
    EXPECT_EQ(narrow(a->getName()), "A");
    // A is gone, so the positions have moved up: index 1 is now C, and B is left.
    family.root->removeChildAt(1);
    EXPECT_EQ(childNames(*family.root), "B");
    family.root->removeAllChildren();
    EXPECT_FALSE(family.root->hasChildren());
}

TEST(BaseNode, FindChildrenByNameFoldsOnlyAsciiLetters) {
    Ptr<iNode> root = makeNode(u"root");
    for (const char16_t* name : {u"item", u"Item", u"other", u"\u00C9t\u00E9", u"\u00E9t\u00E9"}) {
        root->appendChild(makeNode(name).get());
    }
    // Child number 5 has no name at all, which is not the same as an empty name; the last two rows
    // keep the two cases apart.
    Ptr<iNode> unnamed = makeNode(nullptr);
    root->appendChild(unnamed.get());
    const struct {
        const char16_t* name;
        std::vector<std::uint32_t> found;
        const char* why;
    } rows[] = {
        {u"ITEM", {0, 1}, "A-Z fold, in child order"},
        {u"\u00C9T\u00E9", {3}, "letters outside A-Z compare exactly"},
        {nullptr, {5}, "a null name finds only the child without a name"},
        {u"", {}, "an empty name is not a missing one"},
    };
    kestrel::NodeReferenceSet found;
    for (const auto& row : rows) {
        // Puts a node into the set that is no answer to any of the rows. The size check shows that
        // findChildrenByName empties the set before it fills it.
        found.add(root.get());
        root->findChildrenByName(row.name, found);
        // The sizes must agree before the loop, because it reads row.found with the set's indexes.
        ASSERT_EQ(found.getSize(), row.found.size()) << row.why;
        for (std::uint32_t i = 0; i < found.getSize(); ++i) {
            EXPECT_EQ(found[i], root->getChildAt(row.found[i])) << row.why;
        }
    }
}

TEST(BaseNode, NamesKeepTheirPrefix) {
    Ptr<iNode> node = makeNode(u"x:item");
    EXPECT_EQ(narrow(node->getNamePrefix()), "x");
    // The new name has no prefix, so the "x" split off before must be forgotten and not be kept
    // from the earlier name.
    node->setName(u"item");
    EXPECT_EQ(node->getNamePrefix(), nullptr);
    EXPECT_EQ(narrow(node->getName()), "item");
}

bool isNodeValue(const kestrel::iProperty& property) {
    // A property may have no metadata at all, so the null check comes before the flags are read;
    // such a property counts as not marked.
    const kestrel::iMetaData* info = property.findInfo();
    return info != nullptr && info->getMetaDataFlags().isSet(kestrel::MetaDataFlags::NodeValue);
}

TEST(BaseNode, ValueOfTheSameClassIsUpdatedInPlace) {
    Ptr<iNode> node = makeNode(u"n");
    node->setValue(kestrel::IntegerValue(1));
    // The address is kept, not the value: a value object made anew for the 2 would also hold the
    // right number, and just the address shows that the old one was reused.
    const kestrel::Value* first = &node->getValue();
    node->setValue(kestrel::IntegerValue(2));
    EXPECT_EQ(&node->getValue(), first) << "the same value object";
    EXPECT_EQ(node->getValue().getInteger(), 2);
    EXPECT_FALSE(node->hasNullValue());
    // The node's value is not stored apart from its properties. It is the one named
    // "text-content", which is why the count is 1 after two calls.
    EXPECT_EQ(node->getProperties()->getSize(), 1u);
    kestrel::iProperty* property = node->getProperties()->find(u"text-content");
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(isNodeValue(*property));

    // A text cannot go into the integer's value object, so the property is defined again with one
    // of the new class.
    node->setValue(kestrel::StringValue(u"two"));
    // Looked up again because the pointer from before may no longer be the property in use after
    // the redefinition.
    property = node->getProperties()->find(u"text-content");
    EXPECT_TRUE(property->getValue().isA(kestrel::StringValue::Tag()));
    EXPECT_TRUE(isNodeValue(*property)) << "the redefined property is the value again";
    kestrel::WideString text;
    node->getValue().getString(text);
    EXPECT_EQ(narrow(text.c_str()), "two");
}

TEST(BaseNode, UnmarkedTextContentPropertyIsRedefinedNotUpdatedInPlace) {
    Ptr<iNode> node = makeNode(u"n");
    // Defined by hand with flags 0, so it has the right name but not the mark that setValue gives
    // to the property it manages.
    node->getProperties()->define(u"text-content", kestrel::IntegerValue(1), 0u);
    EXPECT_EQ(node->getValue().getInteger(), 1) << "the value is the property whatever its flags";
    node->setValue(kestrel::IntegerValue(5));
    EXPECT_EQ(node->getValue().getInteger(), 5);
    // The mark is there afterwards, so setValue defined the property anew. Updating the old one in
    // place would have left it unmarked.
    EXPECT_TRUE(isNodeValue(*node->getProperties()->find(u"text-content")));
}

TEST(BaseNode, ByteArrayTypeMarkerTurnsATextValueIntoBytes) {
    Ptr<iNode> node = makeNode(u"n");
    // The marker has to be there before setValue is called, because that is when it is looked for.
    node->getProperties()->define(u"xsi:type", kestrel::StringValue(u"b:bytearrayvalue"), 0u);
    node->setValue(kestrel::StringValue(u"AQID"));
    EXPECT_EQ(node->getProperties()->find(u"xsi:type"), nullptr) << "the marker is used up";
    // findAs gives null when the value is of another class, so the check below also covers a text
    // that was not converted.
    const auto* bytes =
        static_cast<const kestrel::ByteArrayValue*>(node->getValue().findAs(kestrel::ByteArrayValue::Tag()));
    ASSERT_NE(bytes, nullptr);
    // The size is asserted before elements are read. The four characters stand for three bytes, of
    // which the first is 1 and the last is 3.
    ASSERT_EQ(bytes->getSize(), 3u);
    EXPECT_EQ((*bytes)[0], 1);
    EXPECT_EQ((*bytes)[2], 3);

    // The same text with a marker naming another type stays a text, and the marker is not removed:
    // it goes only when it has been acted on.
    Ptr<iNode> other = makeNode(u"n");
    other->getProperties()->define(u"xsi:type", kestrel::StringValue(u"b:other"), 0u);
    other->setValue(kestrel::StringValue(u"AQID"));
    EXPECT_NE(other->getProperties()->find(u"xsi:type"), nullptr) << "any other marker stays";
    EXPECT_TRUE(other->getValue().isA(kestrel::StringValue::Tag()));
}

std::vector<int> toVector(const kestrel::Array<int>& items) {
    // A standard vector can be compared with an expected list in one step, and its elements are
    // printed when the test fails.
    std::vector<int> out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out.push_back(items[i]);
    }
    return out;
}

// root -> [a, b]; a -> [x, y, z].
TEST(BaseNode, IndexPathsCountFromTheRootOrBelowARelativeAncestor) {
    Ptr<iNode> root = makeNode(u"root");
    Ptr<iNode> a = makeNode(u"a");
    Ptr<iNode> b = makeNode(u"b");
    root->appendChild(a.get());
    root->appendChild(b.get());
    for (const char16_t* name : {u"x", u"y", u"z"}) {
        a->appendChild(makeNode(name).get());
    }
    // The deepest node here, at position 2 below a, which is at position 0 below the root. Its
    // full path is therefore 0, 2.
    iNode* z = a->getChildAt(2);
    const struct {
        iNode* node;
        iNode* ancestor;
        const char* expression;
        std::vector<int> path;
        const char* why;
    } rows[] = {
        {root.get(), nullptr, "", {}, "the root"},
        {b.get(), nullptr, "/*[2]", {1}, "the second child of the root"},
        {z, nullptr, "/*[1]/*[3]", {0, 2}, "the third child of the first child"},
        {z, a.get(), "/*[3]", {2}, "below a relative ancestor"},
        {z, z, "", {}, "the node itself as the relative ancestor"},
    };
    for (const auto& row : rows) {
        // The steps are appended to the text already there; an empty path empties it.
        kestrel::WideString expression(u"pre");
        row.node->getIndexPathExpression(expression, row.ancestor);
        const std::string expected = row.path.empty() ? "" : std::string("pre") + row.expression;
        EXPECT_EQ(narrow(expression.c_str()), expected) << row.why;
        kestrel::IntegerArrayValue path;
        // The 99 must be gone afterwards. The list is replaced, unlike the expression, which adds
        // to the text it is given.
        path.getArray().add(99);
        row.node->getIndexPath(path, row.ancestor);
        EXPECT_EQ(toVector(path.getArray()), row.path) << row.why;
    }
    kestrel::WideString text;
    // b is in the same tree but not above z. The walk up from z reaches the root without meeting
    // it, and that is an error and not a full path.
    EXPECT_EQ(raised([&] { z->getIndexPathExpression(text, b.get()); }), "Relative ancestor node not found.");
    kestrel::IntegerArrayValue path;
    // Here the two nodes are on one line but the wrong way round: a is below the root, so it
    // cannot be found on the way up from it.
    EXPECT_EQ(raised([&] { root->getIndexPath(path, a.get()); }), "Relative ancestor node not found.");
}

// n -> [c1 -> [g]] with a property p, a value and metadata flags 4.
Ptr<iNode> makeSubtree() {
    // The name has a prefix, so that copies can be checked for both the whole name and its prefix.
    Ptr<iNode> n = makeNode(u"x:n");
    n->getProperties()->define(u"p", kestrel::IntegerValue(7), 0u);
    n->setValue(kestrel::StringValue(u"v"));
    // Written as a plain word, so that the copies can be compared with the number 4 and a lost or
    // added flag would change it.
    n->getInfo()->getMetaDataFlags().setWord(4);
    Ptr<iNode> c1 = makeNode(u"c1");
    n->appendChild(c1.get());
    // A second level below n, needed to tell a copy of the whole subtree from a copy of the direct
    // children.
    c1->appendChild(makeNode(u"g").get());
    return n;
}

// Returns nothing because ASSERT needs a void function. Such a failure leaves this helper alone;
// the calling test goes on, and why tells which copy was meant.
void expectCopyOfSubtreeTop(const iNode& copy, const char* why) {
    EXPECT_EQ(narrow(copy.getName()), "x:n") << why;
    EXPECT_EQ(narrow(copy.getNamePrefix()), "x") << why;
    ASSERT_NE(copy.getProperties()->find(u"p"), nullptr) << why;
    EXPECT_EQ(copy.getProperties()->find(u"p")->getValue().getInteger(), 7) << why;
    kestrel::WideString value;
    copy.getValue().getString(value);
    EXPECT_EQ(narrow(value.c_str()), "v") << why;
    ASSERT_NE(copy.findInfo(), nullptr) << why;
    EXPECT_EQ(copy.findInfo()->getMetaDataFlags().getWord(), 4u) << why;
    // The source can have a parent, but a copy starts as the top of its own tree. With the old
    // parent copied it would point to a node that does not list it as a child.
    EXPECT_EQ(copy.findParent(), nullptr) << why;
}

TEST(BaseNode, CopiesTakeNamePropertiesValueAndMetadataAndChildrenWhenDeep) {
    Ptr<iNode> parent = makeNode(u"parent");
    Ptr<iNode> n = makeSubtree();
    // Gives n a parent before it is copied, so that a copied parent link would be noticed.
    parent->appendChild(n.get());

    Ptr<iNode> shallow(n->cloneNode(false));
    expectCopyOfSubtreeTop(*shallow, "shallow clone");
    EXPECT_FALSE(shallow->hasChildren());

    Ptr<iNode> deep(n->cloneNode(true));
    expectCopyOfSubtreeTop(*deep, "deep clone");
    ASSERT_EQ(childNames(*deep), "c1");
    // A shared child would have two parents, and a change made through one tree would show in the
    // other.
    EXPECT_NE(deep->getChildAt(0), n->getChildAt(0)) << "children are copies";
    EXPECT_EQ(deep->getChildAt(0)->findParent(), deep.get());
    EXPECT_EQ(childNames(*deep->getChildAt(0)), "g");
    // The same holds for the properties: two nodes with one collection would change each other's
    // values.
    EXPECT_NE(deep->getProperties(), n->getProperties());

    // This copy is made through the general clone of the object, which has no argument for depth.
    // The children expected below show that it copies deeply.
    Ptr<iNode> objectClone(static_cast<iNode*>(static_cast<CBaseNode*>(n.get())->clone()->getAs(iNode::Tag())));
    expectCopyOfSubtreeTop(*objectClone, "object clone");
    EXPECT_EQ(childNames(*objectClone), "c1");

    // The copy is made outside the pool and held by a plain pointer, so it must go through
    // deallocate at the end and not into a Ptr.
    CBaseNode* copyConstructed = static_cast<CBaseNode*>(n.get())->allocateCopy();
    expectCopyOfSubtreeTop(*copyConstructed, "copy constructor");
    EXPECT_EQ(childNames(*copyConstructed), "c1");
    CBaseNode::deallocate(copyConstructed);
}

TEST(BaseNode, ShallowAssignmentKeepsTheOwnChildren) {
    Ptr<iNode> n = makeSubtree();
    Ptr<iNode> target = makeNode(u"target");
    // A child of the target's own, by which the two assignments differ: the shallow one leaves it,
    // the deep one puts c1 in its place.
    target->appendChild(makeNode(u"own").get());
    target->assignFromNode(n.get(), false);
    expectCopyOfSubtreeTop(*target, "shallow assignment");
    EXPECT_EQ(childNames(*target), "own");
    target->assignFromNode(n.get(), true);
    EXPECT_EQ(childNames(*target), "c1");

    // An empty source is the other end of the range: what the target got before must be taken away
    // again, not just overwritten where the source has something.
    Ptr<iNode> bare = makeNode(u"bare");
    bare->clearInfo();  // a node from the pool may keep an empty metadata object
    target->assignFromNode(bare.get(), true);
    EXPECT_EQ(target->findInfo(), nullptr) << "a source without metadata leaves none";
    EXPECT_FALSE(target->hasProperties());
    EXPECT_FALSE(target->hasChildren());
}

// Assigning a node from inside its own tree must not release the source while it is read.
TEST(BaseNode, DeepAssignmentFromADescendantCopiesItAsItWas) {
    Ptr<iNode> n = makeSubtree();
    // The source c1 is held by n alone. If n let its children go first, c1 would be released
    // before its name and children had been read.
    n->assignFromNode(n->getChildAt(0), true);
    EXPECT_EQ(narrow(n->getName()), "c1");
    EXPECT_EQ(childNames(*n), "g");
    EXPECT_FALSE(n->hasProperties());

    Ptr<iNode> top = makeSubtree();
    iNode* c1 = top->getChildAt(0);
    // Here the target lies inside the source. Top's children have to be copied before c1 changes,
    // or the copy would meet its own half-made result on the way down.
    c1->assignFromNode(top.get(), true);
    EXPECT_EQ(narrow(c1->getName()), "x:n");
    // c1 now has the top's name and a child that is a copy of the old c1, with g below it. The
    // original g is gone from this level.
    EXPECT_EQ(childNames(*c1), "c1") << "the copy of the ancestor's child as it was";
    EXPECT_EQ(childNames(*c1->getChildAt(0)), "g");
    // Assignment replaces what a node holds, not where it stands, so the target stays below the
    // parent it had.
    EXPECT_EQ(c1->findParent(), top.get());
}

TEST(BaseNode, ClearKeepsNameParentAndAnEmptyCollection) {
    Ptr<iNode> parent = makeNode(u"parent");
    Ptr<iNode> n = makeSubtree();
    parent->appendChild(n.get());
    // Kept to compare addresses later: clear has to empty this collection, not put another in its
    // place, so that pointers taken before stay usable.
    kestrel::iPropertyCollection* properties = n->getProperties();
    n->clear();
    EXPECT_EQ(narrow(n->getName()), "x:n");
    EXPECT_EQ(n->findParent(), parent.get());
    EXPECT_FALSE(n->hasChildren());
    EXPECT_TRUE(n->hasNullValue());
    EXPECT_EQ(n->getProperties(), properties) << "the same, now empty, collection";
    EXPECT_EQ(properties->getSize(), 0u);
    // Asserted before it is read below. The object itself survives the call, and its flags go from
    // 4 to 0.
    ASSERT_NE(n->findInfo(), nullptr) << "the metadata object stays";
    EXPECT_EQ(n->findInfo()->getMetaDataFlags().getWord(), 0u) << "and is cleared";
}

TEST(BaseNode, PooledNodeComesBackEmptyAndNamedGeneric) {
    CBaseNode* raw = CBaseNode::newInstance();
    {
        Ptr<iNode> held(raw);
        // A second reference, so that the count in the expected message is 2.
        Ptr<iNode> extra(held);
        // Deleting a node that is still referenced is refused with an exception. The node goes on
        // living, and the lines below use it.
        EXPECT_EQ(raised([&] { raw->deleteInstance(); }),
                  "Tried to deleteInstance() an object with nonzero ref count: 2\n");
        // Name, child, value and flags are all changed from their first state, so each of them
        // shows whether the pool resets it.
        raw->setName(u"used");
        raw->appendChild(makeNode(u"child").get());
        raw->setValue(kestrel::IntegerValue(3));
        raw->getInfo()->getMetaDataFlags().setWord(2);
    }
    CBaseNode* again = CBaseNode::newInstance();
    // The pool works as a stack. The tests below rely on this to look at the very node they have
    // just returned.
    EXPECT_EQ(again, raw) << "the last node returned is handed out again";
    Ptr<iNode> held(again);
    EXPECT_EQ(narrow(again->getName()), "generic");
    EXPECT_FALSE(again->hasChildren());
    EXPECT_FALSE(again->hasProperties());
    EXPECT_TRUE(again->hasNullValue());
    // The address of the metadata object is saved work for the next use, but its contents are not:
    // the flags set to 2 above must read 0.
    ASSERT_NE(again->findInfo(), nullptr) << "the metadata object is kept for the next use";
    EXPECT_EQ(again->findInfo()->getMetaDataFlags().getWord(), 0u);
}

// A node taken from the pool is named "generic" by the unique-string table's copy: it takes its own
// hold on "generic" and gives up the one on its last name, and a node that comes back still named
// "generic" holds it once, not twice.
TEST(BaseNode, APooledNodeHoldsGenericOnceAndLetsItsLastNameGo) {
    zqtest::passTheKeptNames();
    const char16_t* const last = u"zz-pool-last-name";
    CBaseNode* raw = CBaseNode::newInstance();
    {
        Ptr<iNode> held(raw);
        raw->setName(last);
    }
    // Counted while the node lies idle under its last name, so the number does not include a hold
    // of the node on "generic".
    const std::uint32_t generic = zqUniqueStrings::GetHoldCount(u"generic");
    // The name is given up when the node is taken again and not when it is returned, so this hold
    // is still there now and gone in the block below.
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(last), 1u) << "the idle node keeps its name";
    {
        Ptr<iNode> held(CBaseNode::newInstance());
        ASSERT_EQ(held.get(), raw);
        EXPECT_EQ(narrow(raw->getName()), "generic");
        // One hold more than while the node was idle, which is the node's own.
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"generic"), generic + 1);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(last), 0u);
    }
    {
        Ptr<iNode> held(CBaseNode::newInstance());
        ASSERT_EQ(held.get(), raw);
        // In this round the node came back from the pool already named "generic". Taking a further
        // hold without giving one up would make this generic + 2.
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"generic"), generic + 1) << "named generic again, held once";
        raw->setName(last);
        // One renaming brings the count back to where it started, which would not be so if the
        // node held the name twice.
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"generic"), generic);
    }
}

// Whatever name a pooled node had in its last use, whole or split into its prefix and local part,
// it comes back as "generic" alone, and every hold the old name took is given back.
TEST(BaseNode, PooledNodeGivesUpEveryPartOfItsLastName) {
    // split says whether the prefix is asked for before the node goes back. Asking splits the
    // name, and the parts can then have holds of their own that must be given back too.
    struct Case {
        const char* what;
        const char16_t* name;
        bool split;
    };
    const Case cases[] = {
        {"a plain name", u"zz-pool-used", false},
        {"a prefixed name never split", u"zz-pool-p:zz-pool-local", false},
        {"a prefixed name split by asking its prefix", u"zz-pool-p:zz-pool-local", true},
        {"the name it is given anyway", u"generic", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBaseNode* raw = CBaseNode::newInstance();
        {
            Ptr<iNode> held(raw);
            raw->setName(c.name);
            if (c.split) {
                // The call matters for what it does to the node, not just for its answer: from
                // here on the name is split into prefix and local part.
                EXPECT_EQ(narrow(raw->getNamePrefix()), "zz-pool-p");
            }
        }
        CBaseNode* again = CBaseNode::newInstance();
        ASSERT_EQ(again, raw) << "the last node returned is handed out again";
        Ptr<iNode> held(again);
        EXPECT_EQ(narrow(again->getName()), "generic");
        EXPECT_EQ(again->getNamePrefix(), nullptr);
        // All the parts are checked for each case, whichever name it used, so a hold left by an
        // earlier case would be found as well.
        for (const char16_t* part : {u"zz-pool-used", u"zz-pool-p:zz-pool-local", u"zz-pool-p", u"zz-pool-local"}) {
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(part), 0u) << narrow(part);
        }
    }
}

TEST(BaseNode, CreatedByTagFromThePoolAndAnswersItsParts) {
    // Made by its class tag and not through CBaseNode, the way code that knows just the name of a
    // class gets an object.
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kBaseNodeClassTag));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(made->getClassTag(), CBaseNode::Tag());
    const auto* node = static_cast<const CBaseNode*>(made->getAs(CBaseNode::Tag()));
    // Each base part of the node may lie at its own address. getAs has to give the address that
    // static_cast gives for that base, or calls through the pointer would go to the wrong place.
    EXPECT_EQ(made->getAs(iNode::Tag()), static_cast<const iNode*>(node));
    EXPECT_EQ(made->getAs(kestrel::iXSONSerializable::Tag()), static_cast<const kestrel::iXSONSerializable*>(node));
    EXPECT_EQ(made->getAs(CNodeImplBase::Tag()), static_cast<const void*>(static_cast<const CNodeImplBase*>(node)));
    // A node is no property, and findAs says so with null.
    EXPECT_EQ(made->findAs(kestrel::iProperty::Tag()), nullptr);
}

// ---- Queries go to the parser made by tag on first use.

int g_parsersMade = 0;
// Together with g_parsersMade this shows how many parsers are alive. Both outlast a test, so a
// test that reads one sets it to 0 first.
int g_parsersDisposed = 0;

// Answers every query with true and remembers what it was given.
class RecordingParser final : public kestrel::iXPathParser {
    // Without a pool a parser that is let go is really destroyed, so its constructor and
    // destructor run once for each parser and the two counters can be trusted to follow its life.
    KESTREL_CLASS(RecordingParser, kestrel::kNoPool)

    RecordingParser() { ++g_parsersMade; }
    ~RecordingParser() override { ++g_parsersDisposed; }

    // Static, because the parser is made inside the node and the tests have no pointer to it. They
    // read here what it was last given.
    static const iNode* s_root;
    static const iNode* s_context;
    static std::u16string s_query;

    // Records the node it is set up with, which the tests compare with the node that was asked.
    void Init(const iNode* root) override { s_root = root; }
    bool Query(const char16_t* query, const iNode* context, std::uint32_t, bool& result) override {
        s_query = query;
        s_context = context;
        result = true;
        return true;
    }
    // The overloads give answers that differ from one another, so a query sent to the wrong one
    // would be noticed by its result.
    bool Query(const char16_t*, const iNode*, std::uint32_t, int& result) override {
        result = 42;
        return true;
    }
    // The one overload that fails, so that a node passing the parser's answer on can be told from
    // one that just returns true.
    bool Query(const char16_t*, const iNode*, std::uint32_t, kestrel::PropertyReferenceSet&) override { return false; }
    bool Query(const char16_t*, const iNode* context, std::uint32_t, kestrel::NodeReferenceSet& result) override {
        // Answers with the context node itself. The cast is needed because the query gets a const
        // node while the set holds changeable ones.
        result.add(const_cast<iNode*>(context));
        return true;
    }
    bool Query(const char16_t*, const iNode*, std::uint32_t, kestrel::WideString& result) override {
        result = u"text";
        return true;
    }
    void AddNamespaceDeclaration(const kestrel::Array<kestrel::WideString>&,
                                 const kestrel::Array<kestrel::WideString>&) override {}
    // The text is returned by reference, so it has to live as long as the parser. One empty member
    // serves all the methods of this kind, which these tests do not look into.
    const kestrel::NarrowString& GetNodeName(const iNode*) override { return m_text; }
    const kestrel::NarrowString& GetNodeNameURI(const iNode*) override { return m_text; }
    const kestrel::NarrowString& GetNodeNameLocal(const iNode*) override { return m_text; }
    const kestrel::NarrowString& GetNodeValueAsString(const iNode*) override { return m_text; }
    cqnNodeQueryData* GetSibling(const iNode*, bool) override { return nullptr; }
    cqnNodeQueryData* GetAttributeAt(const iNode*, std::uint32_t) override { return nullptr; }
    cqnNodeQueryData* GetNamespaceAt(const iNode*, std::uint32_t) override { return nullptr; }
    const kestrel::NarrowString& GetAttrNsName(cqnNodeQueryData*) override { return m_text; }
    const kestrel::NarrowString& GetAttrNsValueAsString(cqnNodeQueryData*) override { return m_text; }
    int GetNamespaceCount(const iNode*) override { return 0; }
    cqnNodeQueryData* GetNodeChildAt(const iNode*, std::uint32_t) override { return nullptr; }
    cqnNodeQueryData* GetOwnerDocument() override { return nullptr; }
    cqnNodeQueryData* RetrieveDocument() override { return nullptr; }
    cqnNodeQueryData* GetQueryDataStruct(const iNode*) override { return nullptr; }
    bool RunQuery(const char16_t*, std::uint32_t, const iNode*) override { return false; }

private:
    kestrel::NarrowString m_text;
};

// Gives the class the tag under which a node asks for its parser. The tag is not answered until a
// ClassImp object exists, which the first query test depends on.
KESTREL_DEFINE_CLASS(RecordingParser, kestrel::kXPathParserClassTag, kestrel::iXPathParser)

const iNode* RecordingParser::s_root = nullptr;
const iNode* RecordingParser::s_context = nullptr;
std::u16string RecordingParser::s_query;

TEST(BaseNodeQuery, WithoutAnXPathParserClassTheQueryFailsAndNamesItself) {
    Ptr<iNode> node = makeNode(u"n");
    bool answer = false;
    try {
        // No ClassImp is alive in this test, so making the parser fails at the first query. The
        // error must name the missing class, and its context the kind of query.
        node->query(u"/a", 0, answer);
        FAIL() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Class Veltrane.CXPathParser not registered.");
        const std::u16string block(const_cast<kestrel::Exception&>(e).getErrorMessageBlock(u"|"));
        EXPECT_NE(block.find(u"NodeImpl::query (for boolean)"), std::u16string::npos) << narrow(block.c_str());
    }
    kestrel::WideString text;
    // Another result type runs into the same missing class, so a failed attempt leaves nothing
    // behind that a later query would take for a parser.
    EXPECT_EQ(raised([&] { node->query(u"/a", 0, text); }), "Class Veltrane.CXPathParser not registered.");
}

TEST(BaseNodeQuery, QueriesReuseOneParserUntilTheNodeIsCleared) {
    // Bound for this test only: the class object unbinds the tag when it goes.
    kestrel::ClassImp<RecordingParser> parserClass;
    // The tests share the counter, so it is set back before the first query can make a parser.
    g_parsersMade = 0;
    Ptr<iNode> root = makeNode(u"root");
    Ptr<iNode> child = makeNode(u"child");
    // The child gets a parent so that s_root has two candidates: the check below finds the child
    // there and not the root of its tree.
    root->appendChild(child.get());

    bool yes = false;
    EXPECT_TRUE(child->query(u"../child", 3, yes));
    EXPECT_TRUE(yes);
    EXPECT_EQ(RecordingParser::s_query, u"../child");
    EXPECT_EQ(RecordingParser::s_context, child.get());
    EXPECT_EQ(RecordingParser::s_root, child.get()) << "the parser is initialised with its own node";
    int number = 0;
    EXPECT_TRUE(child->query(u"count(*)", 0, number));
    EXPECT_EQ(number, 42);
    kestrel::NodeReferenceSet nodes;
    EXPECT_TRUE(child->query(u".", 0, nodes));
    ASSERT_EQ(nodes.getSize(), 1u);
    EXPECT_EQ(nodes[0], child.get());
    kestrel::PropertyReferenceSet properties;
    EXPECT_FALSE(child->query(u"@x", 0, properties)) << "the parser's answer is passed on";
    kestrel::WideString text;
    EXPECT_TRUE(child->query(u"string(.)", 0, text));
    EXPECT_EQ(narrow(text.c_str()), "text");
    // Five queries of five result types have run by now, and the count is still 1.
    EXPECT_EQ(g_parsersMade, 1);

    // Clearing drops the parser along with the contents; the next query has to make a new one,
    // which brings the count to 2.
    child->clear();
    EXPECT_TRUE(child->query(u".", 0, yes));
    EXPECT_EQ(g_parsersMade, 2) << "clearing the node disposed of its parser";
    nodes.clear();
}

// The pool hooks clean a node out without its lock: no one else can reach a node on its way to or
// from the pool. The parser still goes with the node, and the node taken again makes its own.
TEST(BaseNodeQuery, APooledNodeDisposesOfItsParserOnItsWayBackToThePool) {
    kestrel::ClassImp<RecordingParser> parserClass;
    // Both counters go back to 0 after the class is bound. parserClass is declared first and so is
    // destroyed last, when the nodes below and their parsers are already gone.
    g_parsersMade = 0;
    g_parsersDisposed = 0;
    CBaseNode* raw = CBaseNode::newInstance();
    bool yes = false;
    {
        Ptr<iNode> node(raw);
        // The first query is what makes the parser. Without it there would be nothing to dispose
        // of on the way back.
        EXPECT_TRUE(node->query(u".", 0, yes));
        EXPECT_EQ(g_parsersMade, 1);
    }
    // Checked before another node is taken, so the parser went when the node was returned and not
    // at its next use.
    EXPECT_EQ(g_parsersDisposed, 1) << "the node went back to the pool without its parser";
    Ptr<iNode> again(CBaseNode::newInstance());
    ASSERT_EQ(again.get(), raw) << "the last node returned is handed out again";
    EXPECT_TRUE(again->query(u".", 0, yes));
    // The parser is set up with the node it now belongs to; the address is the same as before
    // because the pool gave the same node out again.
    EXPECT_EQ(RecordingParser::s_root, again.get());
    EXPECT_EQ(g_parsersMade, 2) << "the node taken again made a parser of its own";
}

// ---- Releasing children

// A child of a class of its own: nothing of a generic node may be looked for in it.
class ForeignChild final : public kestrel::test::UnusedNode {
    // Derived from the plain node interface and not from CBaseNode, so releasing it may use just
    // what iNode offers. Code that took each child for a CBaseNode would read members that are not
    // there.
    KESTREL_CLASS(ForeignChild, kestrel::kNoPool)

    void setParent(const iNode* parent) override { m_parent = parent; }
    // The parent link is real here, unlike most of the base class, because the test asks each
    // child for its parent after the release.
    const iNode* findParent() const override { return m_parent; }
    iNode* findParent() override { return const_cast<iNode*>(m_parent); }
    bool hasChildren() const override { return false; }

private:
    const iNode* m_parent = nullptr;
};

}  // namespace

// The class gets a tag of its own and is known as an iNode, which keeps it from passing for a
// generic node.
KESTREL_DEFINE_CLASS(ForeignChild, "Veltrane.test.ReleaseForeignChild", iNode)

namespace {

// The kinds of child whose release ClearChildren asks for a few children ahead, each stopping the
// look-ahead at another stage.
enum class ChildKind { WithProperties, WithoutCollection, EmptiedCollection, EmptySlot, Foreign, Count };

Ptr<iNode> childOfKind(ChildKind kind) {
    // Handled first, since the steps below prepare nodes with collections and names, which this
    // class does not have.
    if (kind == ChildKind::Foreign) {
        return Ptr<iNode>(ForeignChild::newInstance());
    }
    Ptr<iNode> child = makeNode(u"child");
    // Must return before getProperties is called, because that call would make the very collection
    // this kind is meant to lack.
    if (kind == ChildKind::WithoutCollection) {
        return child;
    }
    kestrel::iPropertyCollection* properties = child->getProperties();
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        properties->define(name, name, 0);
    }
    // The two kinds differ in what is left behind: removeAll gives a collection that exists with
    // nothing in it, while removing b takes out the middle one and leaves a and c.
    if (kind == ChildKind::EmptiedCollection) {
        properties->removeAll();
    } else if (kind == ChildKind::EmptySlot) {
        properties->remove(u"b");
    }
    return child;
}

// What the child holds after its parent let it go: its property names, or what it is.
std::string keptOf(ChildKind kind, iNode& child) {
    // The kinds are told apart before any property is asked for, since a foreign child has none to
    // give.
    if (kind == ChildKind::Foreign) {
        return "foreign";
    }
    if (kind == ChildKind::WithoutCollection) {
        // Asks with hasProperties, which makes nothing. Asking with getProperties would give the
        // child a collection just by looking, and the second look would meet another state than
        // the first.
        return child.hasProperties() ? "a collection" : "no collection";
    }
    return zqtest::namesOf(*child.getProperties());
}

// ClearChildren asks for what releasing each of the next few children will wait on, one stage of
// each (the child, its collection, the collection's storage, the slots, the properties). The counts
// are below, at and above the number of stages, and every kind of child lands at every distance
// ahead, so that each stage meets a child where there is nothing further to follow. Each child
// must be let go whole and untouched: no parent, no reference of the parent's, its properties as
// they were.
TEST(BaseNode, ChildrenOfEveryKindAreLetGoWholeWhereverTheLookAheadMeetsThem) {
    // Count stands last in the enumeration and so equals the number of kinds, here 5. A new kind
    // has to be put before it to take part.
    constexpr auto kKinds = static_cast<std::uint32_t>(ChildKind::Count);
    const std::uint32_t counts[] = {0, 1, 2, 4, 5, 6, 7, 13};
    for (const std::uint32_t count : counts) {
        // Turning the row of kinds by one each time brings each kind to each place. With 7
        // children and a shift of 3 the numbers are 3, 4, 0, 1, 2, 3, 4.
        for (std::uint32_t shift = 0; shift < kKinds; ++shift) {
            const std::string why = std::to_string(count) + " children, kinds shifted by " + std::to_string(shift);
            Ptr<iNode> parent = makeNode(u"parent");
            std::vector<ChildKind> kinds;
            // Holds every child beside its parent, so that they can be looked at after the release
            // and their counts are 1 when the parent has let go.
            std::vector<Ptr<iNode>> children;
            for (std::uint32_t i = 0; i < count; ++i) {
                kinds.push_back(static_cast<ChildKind>((i + shift) % kKinds));
                children.push_back(childOfKind(kinds.back()));
                parent->appendChild(children.back().get());
            }
            std::vector<std::string> before;
            for (std::uint32_t i = 0; i < count; ++i) {
                // Taken before the release and compared with the same reading afterwards, so the
                // test needs no list of what each kind should contain.
                before.push_back(keptOf(kinds[i], *children[i]));
            }

            // Also run with 0 children, where there is nothing to look ahead to and the call must
            // simply return.
            EXPECT_EQ(raised([&] { parent->removeAllChildren(); }), "") << why;

            EXPECT_EQ(parent->getNumberOfChildren(), 0u) << why;
            for (std::uint32_t i = 0; i < count; ++i) {
                EXPECT_EQ(children[i]->findParent(), nullptr) << why << ", child " << i;
                // A count of 2 would mean that the parent forgot to give its reference up, and 1
                // is right for foreign children as well.
                EXPECT_EQ(children[i]->getRefCount(), 1u) << why << ", child " << i << ": only the test holds it";
                EXPECT_EQ(keptOf(kinds[i], *children[i]), before[i]) << why << ", child " << i;
            }
        }
    }
}

// A tree is released in the reverse of the order it was made in: children from the last, the
// properties of each from the last slot. The pools hand out the object they took in last, so a
// tree of the same shape made next is made of the same properties in the same places, in the
// order in which they lie in memory when the first tree was made.
TEST(BaseNode, ATreeMadeAfterOneOfTheSameShapeWasReleasedReusesItsPropertiesInOrder) {
    // Seven records with five properties each give 35 properties, made in a fixed order. Both
    // trees come from this one function, because the claim holds just for trees of the same shape.
    const auto makeTree = [] {
        Ptr<iNode> root = makeNode(u"root");
        for (int record = 0; record < 7; ++record) {
            iNode* child = zqtest::addChild(root.get(), u"record");
            for (const char16_t* name : {u"id", u"name", u"city", u"score", u"tags"}) {
                child->getProperties()->define(name, static_cast<double>(record), 0);
            }
        }
        return root;
    };
    // Lists the addresses child by child and slot by slot, which is the order in which makeTree
    // defined them.
    const auto propertiesOf = [](iNode& root) {
        std::vector<const kestrel::iProperty*> found;
        for (std::uint32_t i = 0; i < root.getNumberOfChildren(); ++i) {
            const kestrel::iPropertyCollection* properties = root.getChildAt(i)->getProperties();
            for (std::uint32_t p = 0; p < properties->getSize(); ++p) {
                found.push_back(properties->get(p));
            }
        }
        return found;
    };
    // Declared outside the block, since the addresses are needed after the tree has gone. They are
    // compared and never read through, as what they point to has been released.
    std::vector<const kestrel::iProperty*> first;
    {
        Ptr<iNode> tree = makeTree();
        first = propertiesOf(*tree);
    }
    // Made right after the release. Properties taken from the pool in between would shift the
    // addresses that this tree gets.
    Ptr<iNode> tree = makeTree();
    const std::vector<const kestrel::iProperty*> second = propertiesOf(*tree);
    // Stops before the loop if the sizes differ, because the loop reads both lists with the
    // indexes of the first.
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Releasing in the order of making would still reuse the same objects, but from the other
        // end, and the first comparison would already fail.
        EXPECT_EQ(second[i], first[i]) << "property " << i;
    }
}

}  // namespace
