// Tests of DeepPropertyUtils over a small tree: LocationLookup, DecodePropertyPath and NodeLocation.
#include "zqcore/DeepPropertyUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"

namespace {

// root
//   order (id)
//     item (price)
//     Item (price, note)
//     box
//       item (price)
//   order
std::string namesOf(const kestrel::NodeReferenceSet& nodes) {
    // Names are joined with commas in the set's own order, so one comparison checks which nodes
    // were found, their order and whether a node came twice. Two nodes named order give
    // "order,order", and an empty set gives no text at all.
    std::string names;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        names += (i == 0 ? "" : ",") + kestrel::test::narrow(nodes[i]->getName());
    }
    return names;
}

// Each location starts at the first order node, because the collection passed in is that node's.
// The second, childless order exists so that "/order" has two matches, and the item inside box
// shows that a plain "item" looks one level down and no deeper.
TEST(LocationLookup, StepsWalkTheTreeFromTheCollectionsOwner) {
    kestrel::Ptr<kestrel::test::TestNode> root(kestrel::test::TestNode::make(u"root"));
    kestrel::test::TestNode* order = root->addChild(u"order", {u"id"});
    order->addChild(u"item", {u"price"});
    order->addChild(u"Item", {u"price", u"note"});
    order->addChild(u"box")->addChild(u"item", {u"price"});
    root->addChild(u"order");
    const kestrel::iPropertyCollection* start = order->getProperties();

    struct Case {
        const char16_t* location;
        const char16_t* property;
        // The expected names in the form namesOf builds. No names also means that the call must
        // return false.
        const char* found;
        const char* proves;
    };
    const Case cases[] = {
        {nullptr, nullptr, "order", "no location names the owner"},
        {u"", nullptr, "order", "an empty location names the owner"},
        {u"item", nullptr, "item,Item", "names compare with A-Z folded, all matches in order"},
        {u"item", u"note", "Item", "the property name keeps only nodes that hold it"},
        {u"box/item", nullptr, "item", "steps go down"},
        {u"./box//item/", nullptr, "item", "'.' and empty steps change nothing"},
        {u"..", nullptr, "root", "'..' goes up"},
        {u"../..", nullptr, "", "the root has no parent"},
        {u"/order", nullptr, "order,order", "a leading / starts at the root"},
        {u"*/..", nullptr, "order", "a node reached twice is kept once"},
        {u"*/item", u"price", "item", "'*' takes every child"},
        {u"missing", nullptr, "", "an unknown name finds nothing"},
        {u"item", u"missing", "", "nodes without the property drop out"},
    };
    for (const Case& c : cases) {
        kestrel::NodeReferenceSet nodes;
        // The set goes in with a node already in it. If LocationLookup only appended, "item" would
        // read "root,item,Item" and not "item,Item".
        nodes.add(root.get());  // the set is emptied first
        const bool found = DeepPropertyUtils::LocationLookup(start, c.location, c.property, nodes);
        EXPECT_EQ(namesOf(nodes), c.found) << c.proves;
        // The return value has to agree with the set: true exactly when at least one node is in
        // it.
        EXPECT_EQ(found, std::string(c.found) != "") << c.proves;
    }
}

// A location of "." changes nothing about the start, so it would name the owner if there were one.
// The orphan collection has no owning node and the second call has no collection, and both must
// end in false with the set still empty.
TEST(LocationLookup, ACollectionWithoutANodeOwnerFindsNothing) {
    kestrel::Ptr<kestrel::test::TestCollection> orphan(kestrel::test::TestCollection::make());
    kestrel::NodeReferenceSet nodes;
    EXPECT_FALSE(DeepPropertyUtils::LocationLookup(orphan.get(), u".", nullptr, nodes));
    EXPECT_FALSE(DeepPropertyUtils::LocationLookup(nullptr, u".", nullptr, nodes));
    EXPECT_EQ(nodes.getSize(), 0u);
}

// The text after the last slash becomes the name and the rest selects nodes, starting at the
// record's root node. For "order/item/price" the two item nodes are found and the name is price,
// although neither item was given such a property: the name is handed back and not used as a
// filter.
TEST(DecodePropertyPath, ThePathBeforeItsLastSlashNamesNodesFromTheRecordsNode) {
    kestrel::Ptr<kestrel::test::TestRecord> record(kestrel::test::TestRecord::make());
    kestrel::Ptr<kestrel::test::TestNode> root(kestrel::test::TestNode::make(u"root"));
    kestrel::test::TestNode* order = root->addChild(u"order");
    order->addChild(u"item");
    order->addChild(u"item");
    // Differs from its sibling only in the capital, so "order/" must give both. It has no
    // children, which is why "order/item/" still gives just the two items of the first.
    root->addChild(u"Order");
    record->setRootNode(root.get());

    struct Case {
        const char16_t* path;
        const char* found;
        const char* name;
    };
    const Case cases[] = {
        {u"order/", "order,Order", ""},
        {u"/order/item/", "item,item", ""},
        {u"order/item/price", "item,item", "price"},
        {u"price", "root", "price"},
        {u"/", "root", ""},
        {u"missing/", "", ""},
    };
    for (const Case& c : cases) {
        kestrel::NodeReferenceSet nodes;
        // Starts with a text that no case expects, so a call that left the name alone would fail,
        // also for "missing/", where no node is found.
        kestrel::WideString name(u"before");
        const bool found = DeepPropertyUtils::DecodePropertyPath(record.get(), c.path, nodes, name);
        EXPECT_EQ(namesOf(nodes), c.found) << kestrel::test::narrow(c.path);
        EXPECT_EQ(found, std::string(c.found) != "") << kestrel::test::narrow(c.path);
        EXPECT_EQ(kestrel::test::narrow(name.c_str()), c.name) << kestrel::test::narrow(c.path);
    }

    // With no root node set there is nowhere to start, so even "/", which gives the root in the
    // cases above, has to fail.
    kestrel::Ptr<kestrel::test::TestRecord> empty(kestrel::test::TestRecord::make());
    kestrel::NodeReferenceSet nodes;
    kestrel::WideString name;
    EXPECT_FALSE(DeepPropertyUtils::DecodePropertyPath(empty.get(), u"/", nodes, name)) << "a record without a node";
}

// NodeLocation and DecodePropertyPath are inverses here: the text written for box must lead back
// to the same node object and not merely to one of the same name.
TEST(NodeLocation, ALocationReadsBackToItsNode) {
    kestrel::Ptr<kestrel::test::TestRecord> record(kestrel::test::TestRecord::make());
    kestrel::Ptr<kestrel::test::TestNode> root(kestrel::test::TestNode::make(u"root"));
    kestrel::test::TestNode* box = root->addChild(u"order")->addChild(u"box");
    record->setRootNode(root.get());

    kestrel::WideString location;
    DeepPropertyUtils::NodeLocation(box, location);
    EXPECT_EQ(kestrel::test::narrow(location.c_str()), "/order/box");
    kestrel::NodeReferenceSet nodes;
    kestrel::WideString name;
    // The closing slash makes the whole text a location. Without it "/order/box" would be split
    // into the location "/order" and the property name box, and the lookup would give order.
    location += u"/";
    // Asserted and not just expected, since nodes[0] below needs a set that is not empty.
    ASSERT_TRUE(DeepPropertyUtils::DecodePropertyPath(record.get(), location.c_str(), nodes, name));
    EXPECT_EQ(nodes[0], box);

    // The string still holds "/order/box/" from above, so this also shows that NodeLocation
    // replaces its output and does not add to it. The root itself is written as a single slash.
    DeepPropertyUtils::NodeLocation(root.get(), location);
    EXPECT_EQ(kestrel::test::narrow(location.c_str()), "/");
}

// Each blank is replaced one for one: the two blanks in "Max  Hits 2" become two underscores and
// are not merged, so the length stays the same. A string that was never given a text keeps its
// null pointer through the call.
TEST(MassagePropertyName, BlanksBecomeUnderscores) {
    kestrel::NarrowString name("Max  Hits 2");
    DeepPropertyUtils::MassagePropertyName(name);
    EXPECT_STREQ(name.c_str(), "Max__Hits_2");
    kestrel::NarrowString none;
    DeepPropertyUtils::MassagePropertyName(none);
    EXPECT_EQ(none.c_str(), nullptr);
}

}  // namespace
