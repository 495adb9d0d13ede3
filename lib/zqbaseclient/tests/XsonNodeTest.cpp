// Tests of the XSON form of data nodes and object transport nodes: a full node round trip, child
// groups, the reading flags, metadata and date-time details, errors and the nesting bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/DateTimeValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXSON.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqbaseclientTestSupport/XsonTestModel.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::logMentions;
using kestrel::iNode;
using kestrel::Ptr;
using xsontest::XsonDocument;

constexpr int kGroupsAsArrays = 0x2;
constexpr int kTopLevelKeys = 0x1;
constexpr int kObjectsAsChildren = 0x4;
constexpr int kNodeData = 0x8;
constexpr int kMetaData = 0x10;
constexpr int kDateTimeDetails = 0x20;

using kestrel::test::messageOf;

Ptr<iNode> newNode(const char16_t* name = u"generic") {
    Ptr<iNode> node(CBaseNode::newInstance());
    node->setName(name);
    return node;
}

iNode* addChild(iNode& parent, const char16_t* name) {
    Ptr<iNode> child = newNode(name);
    parent.appendChild(child.get());
    return child.get();
}

kestrel::iXSONSerializable& xsonOf(const iNode& node) {
    return *static_cast<kestrel::iXSONSerializable*>(node.getAs(kestrel::iXSONSerializable::Tag()));
}

// The node written into an object "n" that the test begins, as callers do, in the notation with
// flags shown.
std::string formOf(const iNode& node, int flags) {
    XsonDocument document;
    kestrel::iXSONGenerator* object = document.generator()->beginObject("n", false);
    xsonOf(node).serializeToXSON(object, flags);
    object->endObject();
    EXPECT_TRUE(document.complete());
    return document.text(true);
}

// The node filled from the notation of its object's members.
void readInto(iNode& node, const std::string& members, int flags) {
    const auto document = XsonDocument::fromText("{n: " + members + "}");
    xsonOf(node).deserializeFromXSON(document->first()->getChildParser(), flags);
}

std::string readFailure(const std::string& members, int flags) {
    Ptr<iNode> node = newNode();
    try {
        readInto(*node, members, flags);
    } catch (const kestrel::Exception& e) {
        return kestrel::test::narrow(e.what());
    }
    return std::string();
}

kestrel::DateTimeValue& dateOf(iNode& node, const char16_t* name) {
    kestrel::Value& value = node.getProperties()->get(name)->getEditableValue();
    return *static_cast<kestrel::DateTimeValue*>(value.getAs(kestrel::DateTimeValue::Tag()));
}

// A node with metadata, a date-time property with metadata of its own, and children in two groups.
Ptr<iNode> richNode() {
    Ptr<iNode> node = newNode(u"root");
    kestrel::iPropertyCollection* properties = node->getProperties();
    properties->define(u"title", kestrel::StringValue(u"T"), 0);
    kestrel::DateTimeValue when;
    when.setMillisecondsSince1970(31536000000.0);
    when.setTimeZone(kestrel::WideString(u"JST"), true);
    when.setDateTimeFormat(u"%Y-%m-%d");
    when.setFieldUndefined(kestrel::DateTimeValue::Millisecond);
    kestrel::iProperty* property = properties->define(u"when", when, 0);
    // The name marker is the running program's and never appears in the document.
    property->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(0x4 | kestrel::MetaDataFlags::NameUncounted));
    property->getInfo()->getMetaData()->define(u"unit", kestrel::StringValue(u"d"), 0);
    node->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(5));
    node->getInfo()->getMetaData()->define(u"origin", kestrel::StringValue(u"x"), 0);
    addChild(*node, u"row")->getProperties()->define(u"a", kestrel::IntegerValue(1), 0);
    addChild(*node, u"row");
    addChild(*node, u"col");
    return node;
}

const char* const kRichForm =
    "{n: {title: \"T\", when: date(31536000000), "
    "__nodes__: {row: [{a: 1, __data__: {}}, {__data__: {}}], col: {__data__: {}}}, "
    "__meta__: {__meta__: {__meta__: 5, __props__: {origin: \"x\"}}, "
    "when: {__meta__: 4, __props__: {unit: \"d\"}, "
    "__data__: ^{tz: \"JST\", tzOffset: \"9\", format: \"%Y-%m-%d\", undef: ^[7]}}}, "
    "__data__: {}}}";

TEST(XsonNodeForm, ANodeWithMetadataAndADateRoundTrips) {
    const int flags = kMetaData | kDateTimeDetails | kNodeData;
    Ptr<iNode> node = richNode();
    ASSERT_EQ(formOf(*node, flags), kRichForm);

    Ptr<iNode> copy = newNode();
    const auto document = XsonDocument::fromText(kRichForm);
    xsonOf(*copy).deserializeFromXSON(document->first()->getChildParser(), flags);
    EXPECT_EQ(formOf(*copy, flags), kRichForm);

    // What the form carries, read back into the values and metadata themselves.
    kestrel::DateTimeValue& when = dateOf(*copy, u"when");
    EXPECT_EQ(std::u16string(when.getTimeZone()), u"JST");
    EXPECT_EQ(when.getMillisecondsSince1970(), 31536000000.0);
    EXPECT_FALSE(when.isFieldDefined(kestrel::DateTimeValue::Millisecond));
    EXPECT_TRUE(when.isFieldDefined(kestrel::DateTimeValue::Second));
    const kestrel::iMetaData* info = copy->getProperties()->get(u"when")->findInfo();
    EXPECT_TRUE(info->getMetaDataFlags().isSet(0x4));
    EXPECT_NE(info->findMetaData()->find(u"unit"), nullptr);
    EXPECT_EQ(copy->findInfo()->getMetaDataFlags().getWord(), 5u);
    ASSERT_EQ(copy->getNumberOfChildren(), 3u);
    EXPECT_EQ(std::u16string(copy->getChildAt(1)->getName()), u"row");
}

TEST(XsonNodeForm, ChildrenAreGroupedByExactName) {
    struct Row {
        const char* proves;
        std::vector<const char16_t*> names;
        int flags;
        const char* form;
    };
    const Row rows[] = {
        {"two of a name make an array, one alone an object", {u"row", u"col", u"row"}, 0,
         "{n: {__nodes__: {row: [{}, {}], col: {}}}}"},
        {"with the array flag every group is an array", {u"row", u"col", u"row"}, kGroupsAsArrays,
         "{n: {__nodes__: {row: [{}, {}], col: [{}]}}}"},
        {"names that differ in case are different groups", {u"Row", u"row"}, 0, "{n: {__nodes__: {Row: {}, row: {}}}}"},
        {"no children, no element", {}, 0, "{n: {}}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        Ptr<iNode> node = newNode();
        for (const char16_t* name : row.names) {
            addChild(*node, name);
        }
        EXPECT_EQ(formOf(*node, row.flags), row.form);
    }
}

TEST(XsonNodeForm, ReadingFollowsItsFlags) {
    struct Row {
        const char* proves;
        const char* document;
        int flags;
        // The node read, written again with flags 0.
        const char* form;
    };
    const Row rows[] = {
        {"the top level reserves two more keys with its flag", "{__ntag__: \"x\", __ver__: 1, a: 2}", kTopLevelKeys,
         "{n: {a: 2}}"},
        {"without the flag they are properties", "{__ntag__: \"x\", __ver__: 1, a: 2}", 0,
         "{n: {__ntag__: \"x\", __ver__: 1, a: 2}}"},
        {"below the top level the flag no longer reserves them", "{__nodes__: {c: {__ver__: 1}}}", kTopLevelKeys,
         "{n: {__nodes__: {c: {__ver__: 1}}}}"},
        {"an object outside __nodes__ is a child with its flag", "{item: {b: 1}}", kObjectsAsChildren,
         "{n: {__nodes__: {item: {b: 1}}}}"},
        {"and a property without it", "{item: {b: 1}}", 0,
         "{n: {item: ^{__ctag__: \"HashTable\", __data__: ^{b: 1}}}}"},
        {"an array of objects is children named by the array", "{rows: [{b: 1}, {b: 2}]}", kObjectsAsChildren,
         "{n: {__nodes__: {rows: [{b: 1}, {b: 2}]}}}"},
        {"an empty array stays a property", "{list: []}", kObjectsAsChildren, "{n: {list: ^[]}}"},
        {"an array of scalars stays a property", "{list: [1, 2]}", kObjectsAsChildren, "{n: {list: ^[1, 2]}}"},
        {"a child without a class is a base node, a short class name gets the node prefix",
         "{__nodes__: {b: {}, t: {__ctag__: \"ObjectTransportNode\"}}}", 0,
         "{n: {__nodes__: {b: {}, t: {__ctag__: \"ObjectTransportNode\"}}}}"},
        {"a class tag of the node itself is not a property", "{__ctag__: \"BaseNode\", a: 1}", 0, "{n: {a: 1}}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        Ptr<iNode> node = newNode();
        readInto(*node, row.document, row.flags);
        EXPECT_EQ(formOf(*node, 0), row.form);
    }
}

TEST(XsonNodeForm, ReadingReplacesWhatTheNodeHeld) {
    Ptr<iNode> node = richNode();
    readInto(*node, "{z: 1}", 0);
    EXPECT_EQ(formOf(*node, kMetaData), "{n: {z: 1}}");
}

TEST(XsonNodeForm, MalformedNodesFailWithTheirMessages) {
    struct Row {
        const char* proves;
        const char* document;
        int flags;
        const char* message;
    };
    const Row rows[] = {
        {"a text among the node groups", "{__nodes__: {c: \"x\"}}", 0,
         "Unexpected type 0 is encountered during deserialization of __nodes__"},
        {"a number in an array of nodes", "{__nodes__: {c: [{}, 1]}}", 0,
         "A non-object element is encountered during deserialization of an array of nodes"},
        {"a number in an array read as children", "{rows: [{}, 1]}", kObjectsAsChildren,
         "A non-object element is encountered during deserialization of an array of nodes"},
        {"a node class nothing registered", "{__nodes__: {c: {__ctag__: \"NoSuchNode\"}}}", 0,
         "Class Veltrane.data.NoSuchNode not registered."},
        {"a registered class that is no node", "{__nodes__: {c: {__ctag__: \"Veltrane.data.MetaData\"}}}", 0,
         "Interface not supported: Veltrane.interface.iNode"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(readFailure(row.document, row.flags), row.message);
    }
}

TEST(XsonNodeForm, NestingOfChildrenIsBounded) {
    XsonDocument document;
    std::vector<kestrel::iXSONGenerator*> open{document.generator()->beginObject("n", false)};
    for (int depth = 0; depth < 520; ++depth) {
        open.push_back(open.back()->beginObject("__nodes__", false));
        open.push_back(open.back()->beginObject("c", false));
    }
    while (!open.empty()) {
        open.back()->endObject();
        open.pop_back();
    }
    Ptr<iNode> node = newNode();
    try {
        xsonOf(*node).deserializeFromXSON(document.first()->getChildParser(), 0);
        FAIL() << "no failure";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), u"Data nodes are nested deeper than 512 levels");
    }
}

// A node of a class without an XSON form.
class PlainNode final : public kestrel::test::UnusedNode {
    KESTREL_CLASS(PlainNode, kestrel::kNoPool)

    const char16_t* getName() const override { return m_name.c_str(); }
    void setName(const char16_t* name) override { m_name = name; }
    void setParent(const iNode*) override {}
    const iNode* findParent() const override { return nullptr; }
    iNode* findParent() override { return nullptr; }
    bool hasChildren() const override { return false; }

private:
    std::u16string m_name;
};

KESTREL_DEFINE_CLASS(PlainNode, "Veltrane.data.XsonPlainNode", iNode)

TEST(XsonNodeForm, AChildWithoutTheFormIsReportedAndLeftEmpty) {
    kestrel::test::clearErrorLog();
    Ptr<iNode> node = newNode();
    Ptr<iNode> plain(PlainNode::newInstance());
    plain->setName(u"p");
    node->appendChild(plain.get());
    EXPECT_EQ(formOf(*node, 0), "{n: {__nodes__: {p: {}}}}");
    EXPECT_TRUE(logMentions("Child node p doesn't support iXSONSerializable and cannot be serialized"));

    const kestrel::test::ScopedClass plainClass(PlainNode::Tag(), [] { return static_cast<kestrel::iNode*>(PlainNode::newInstance()); });
    Ptr<iNode> read = newNode();
    readInto(*read, "{__nodes__: {q: {__ctag__: \"XsonPlainNode\", a: 1}}}", 0);
    ASSERT_EQ(read->getNumberOfChildren(), 1u);
    EXPECT_EQ(std::u16string(read->getChildAt(0u)->getName()), u"q");
    EXPECT_TRUE(logMentions("Child node q doesn't support iXSONSerializable and cannot be deserialized"));
}

// ---- Metadata

TEST(XsonNodeMetadata, OnlyWhatTheFlagsAskForIsWritten) {
    Ptr<iNode> node = newNode();
    node->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(5));
    kestrel::DateTimeValue when;
    when.setMillisecondsSince1970(0.0);
    when.setTimeZone(kestrel::WideString(u"UTC"), true);
    node->getProperties()->define(u"when", when, 0);
    struct Row {
        const char* proves;
        int flags;
        const char* form;
    };
    const Row rows[] = {
        {"flags alone give the node's own entry", kMetaData,
         "{n: {when: date(0), __meta__: {__meta__: {__meta__: 5}}}}"},
        {"date-time details alone give the property's entry", kDateTimeDetails,
         "{n: {when: date(0), __meta__: {when: {__data__: ^{tz: \"UTC\", tzOffset: \"0\", format: \"\"}}}}}"},
        {"neither flag, no metadata", kGroupsAsArrays, "{n: {when: date(0)}}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(formOf(*node, row.flags), row.form);
    }
}

TEST(XsonNodeMetadata, ReadingSkipsWhatHasNoPlace) {
    kestrel::test::clearErrorLog();
    Ptr<iNode> node = newNode();
    readInto(*node, "{a: 1, __meta__: {absent: {__meta__: 3}, __meta__: {__data__: {tz: \"UTC\"}, __meta__: 2}}}",
             kMetaData | kDateTimeDetails);
    // The entry of a property the node lacks goes silently; a date entry in the node's own metadata
    // is reported and skipped, and the rest of that entry is still read.
    EXPECT_EQ(formOf(*node, kMetaData), "{n: {a: 1, __meta__: {__meta__: {__meta__: 2}}}}");
    EXPECT_TRUE(logMentions("Unexpected tag __data__ while deserializing metadata"));
    EXPECT_FALSE(logMentions("Unexpected tag absent"));
}

TEST(XsonNodeMetadata, AnOffsetWithoutAZoneFindsTheZone) {
    Ptr<iNode> node = newNode();
    readInto(*node, "{when: date(0), __meta__: {when: {__data__: {tzOffset: \"5.5\"}}}}", kDateTimeDetails);
    EXPECT_EQ(std::u16string(dateOf(*node, u"when").getTimeZone()), u"IST");
    EXPECT_EQ(dateOf(*node, u"when").getMillisecondsSince1970(), 0.0);
}

// The read-only marker is written before the date details in the same entry; reading the entry back
// must restore both rather than refuse the details because of the marker just read.
TEST(XsonNodeMetadata, AReadOnlyDatePropertyReadsBackItsDetails) {
    const int flags = kMetaData | kDateTimeDetails;
    Ptr<iNode> node = newNode();
    kestrel::DateTimeValue when;
    when.setMillisecondsSince1970(0.0);
    when.setTimeZone(kestrel::WideString(u"JST"), true);
    kestrel::iProperty* property = node->getProperties()->define(u"when", when, 0);
    property->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(kestrel::MetaDataFlags::ReadOnly));
    const std::string form = formOf(*node, flags);
    ASSERT_EQ(form,
              "{n: {when: date(0), __meta__: {when: {__meta__: 2, "
              "__data__: ^{tz: \"JST\", tzOffset: \"9\", format: \"\"}}}}}");

    Ptr<iNode> copy = newNode();
    const auto document = XsonDocument::fromText(form);
    xsonOf(*copy).deserializeFromXSON(document->first()->getChildParser(), flags);
    const kestrel::iProperty* read = copy->getProperties()->get(u"when");
    const auto* date =
        static_cast<const kestrel::DateTimeValue*>(read->getValue().getAs(kestrel::DateTimeValue::Tag()));
    EXPECT_EQ(std::u16string(date->getTimeZone()), u"JST");
    EXPECT_TRUE(read->findInfo()->getMetaDataFlags().isSet(kestrel::MetaDataFlags::ReadOnly));
    EXPECT_EQ(formOf(*copy, flags), form);
}

// ---- Object transport nodes

Ptr<iNode> transportNode(kestrel::Object* object) {
    Ptr<CObjectTransportNode> node(CObjectTransportNode::newInstance());
    node->SetObject(object);
    return Ptr<iNode>(node.get());
}

const CObjectTransportNode& transport(const iNode& node) {
    return *static_cast<const CObjectTransportNode*>(node.getAs(CObjectTransportNode::Tag()));
}

TEST(XsonTransportNode, TheAttachedObjectTravelsInTheDataObject) {
    // Without an object the block is the compact 7075 and a zero byte.
    EXPECT_EQ(formOf(*transportNode(nullptr), kNodeData),
              "{n: {__ctag__: \"ObjectTransportNode\", __data__: {Object: bin(02 a3 1b 00)}}}");

    Ptr<iNode> node = transportNode(kestrel::StringValue::newInstance());
    *static_cast<kestrel::StringValue*>(transport(*node).GetObjectW()->getAs(kestrel::StringValue::Tag())) = u"hi";
    const std::string form = formOf(*node, kNodeData);
    EXPECT_EQ(form.rfind("{n: {__ctag__: \"ObjectTransportNode\", __data__: {Object: bin(02 a3 1b 01 ", 0), 0u) << form;

    Ptr<iNode> copy = transportNode(nullptr);
    const auto document = XsonDocument::fromText(form);
    xsonOf(*copy).deserializeFromXSON(document->first()->getChildParser(), kNodeData);
    ASSERT_NE(transport(*copy).GetObjectW(), nullptr);
    const auto* object = static_cast<const kestrel::StringValue*>(
        transport(*copy).GetObjectW()->getAs(kestrel::StringValue::Tag()));
    EXPECT_EQ(std::u16string(object->getString().c_str()), u"hi");
}

TEST(XsonTransportNode, DataWithoutTheObjectKeyKeepsTheObject) {
    Ptr<iNode> node = transportNode(kestrel::IntegerValue::newInstance());
    kestrel::Object* held = transport(*node).GetObjectW();
    readInto(*node, "{__data__: {}}", kNodeData);
    EXPECT_EQ(transport(*node).GetObjectW(), held);
}

}  // namespace
