// Padding records: the pad options, padding to the root properties of all records, padding node
// types with their properties and children, the creation of padding children, and the record cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iDataRecord.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqbaseclient/XmlFlatten.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::addChild;
using zqtest::childNames;
using zqtest::makeNode;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::iNode;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::test::narrow;

// A collection made by class tag, as the options of a call are.
Ptr<iPropertyCollection> newOptions() {
    return Ptr<iPropertyCollection>(static_cast<iPropertyCollection*>(
        kestrel::newInstance(VLT_PropertyCollectionClassTag)->getAs(iPropertyCollection::Tag())));
}

// The property is dereferenced without a test, so a property that find did not return must not be
// passed in.
std::string valueText(const iProperty* property) {
    WideString text;
    property->getValue().getString(text);
    return narrow(text.c_str());
}

// The metadata item "FlattenPath" of the property, or "" when it has none.
std::string flattenPath(const iProperty* property) {
    // Info, metadata and the item may each be missing, so every step tests the one before it. The
    // find calls leave the property as it is, so looking does not add metadata to it.
    const kestrel::iMetaData* info = property->findInfo();
    const iPropertyCollection* items = info != nullptr ? info->findMetaData() : nullptr;
    const iProperty* item = items != nullptr ? items->find(u"FlattenPath") : nullptr;
    return item != nullptr ? valueText(item) : "";
}

// The property names of a collection, joined by ",".
std::string propertyNames(const iPropertyCollection* properties) {
    // Names come in the collection's own order, so the text also tells where padding put a
    // property: "b,a" means that a was added behind b.
    std::string names;
    for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
        names += (i == 0 ? "" : ",") + narrow(properties->get(i)->getName());
    }
    return names;
}

// A record whose data is a property collection and a node.
class Record final : public kestrel::test::UnusedDataRecord {
    KESTREL_CLASS(Record, kestrel::kNoPool)

    static Ptr<Record> make(iNode* node) {
        Ptr<Record> record(newInstance());
        // The record holds its own reference, so the node stays alive as long as the record does.
        record->m_node = node;
        return record;
    }
    iNode* findRootNode() override { return m_node.get(); }
    // Data requests go to the node's property collection, the same one getProperties returns, so
    // names remembered through the record are those of the node itself. The node must be set, as
    // it is not tested for null.
    void* getDataAs(const kestrel::ClassTag& tag) override { return m_node->getProperties()->getAs(tag); }

private:
    // Constructors and destructor are private, so a record can't be made on the stack; make is the
    // way to get one with its node set.
    Record() = default;
    Record(const Record&) = default;
    ~Record() override = default;
    Ptr<iNode> m_node;
};

KESTREL_DEFINE_CLASS(Record, "Veltrane.test.PadRecord", kestrel::iDataRecord)

class PadProperties : public ::testing::Test {
protected:
    // Reads options given as name and text pairs.
    bool readOptions(std::initializer_list<std::pair<const char16_t*, const char16_t*>> texts) {
        // The options collection ends with this call, while what was read from it stays in m_tools
        // for the steps that follow.
        Ptr<iPropertyCollection> options = newOptions();
        for (const auto& [name, text] : texts) {
            options->define(name, text, 0);
        }
        return m_tools.ReadPadPropertiesInterface(options.get());
    }

    // The test framework builds a new fixture for each test, so nothing carries over between
    // tests. Within one test, options, remembered names and counts build up across calls.
    CXMLToolsUtils m_tools;
};

TEST_F(PadProperties, OptionsChooseTheWayToPad) {
    struct Row {
        std::vector<std::pair<const char16_t*, const char16_t*>> options;
        // The value returned by ReadPadPropertiesInterface, then the two ways to pad. A row can be
        // present with neither way chosen, as Pad FALSE shows.
        bool present, useNew, useOld;
        const char* why;
    };
    const Row rows[] = {
        {{}, false, false, false, "no pad option: nothing to pad with"},
        {{{u"Pad String", u"-"}}, true, true, false, "any pad option present; Pad defaults to True"},
        {{{u"Pad", u"true"}}, true, true, false, "value texts fold A-Z"},
        {{{u"Pad", u"True with Old Padding"}}, true, false, true, "the other way to pad"},
        {{{u"Pad", u"FALSE"}}, true, false, false, "padding switched off"},
        {{{u"Other", u"x"}}, false, false, false, "other options do not count"},
    };
    // All rows share m_tools, so a read must also replace the outcome of the one before: after
    // "True with Old Padding" the FALSE row has to clear useOld, and the "Other" row has to turn
    // present back to false.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Ptr<iPropertyCollection> options = newOptions();
        for (const auto& [name, text] : row.options) {
            options->define(name, text, 0);
        }
        EXPECT_EQ(m_tools.ReadPadPropertiesInterface(options.get()), row.present);
        EXPECT_EQ(m_tools.HaveNewPad(), row.present);
        EXPECT_EQ(m_tools.UseNewPad(), row.useNew);
        EXPECT_EQ(m_tools.UseOldPad(), row.useOld);
    }
}

TEST_F(PadProperties, UnlistedOptionValuesAreRefusedNamingTheOption) {
    struct Row {
        const char16_t* option;
        const char* message;
    };
    const Row rows[] = {
        {u"Pad", "Parameter \"Pad\" value \"Maybe\" is unrecognized; perhaps your system components need updating?"},
        {u"What to Pad", "Parameter \"What to Pad\" value \"Maybe\" is unrecognized; perhaps your system components "
                         "need updating?"},
        {u"Pad Properties", "Parameter \"Pad Properties\" value \"Maybe\" is unrecognized; perhaps your system "
                            "components need updating?"},
        {u"Pad What", "Parameter \"Pad What\" value \"Maybe\" is unrecognized; perhaps your system components need "
                      "updating?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(row.option));
        try {
            readOptions({{row.option, u"Maybe"}});
            // Reached only if the read accepted "Maybe"; without this line a row that does not
            // throw would pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const kestrel::BadParameterException& e) {
            // The whole text is compared, so the message must name the option at fault together
            // with the refused value.
            EXPECT_EQ(narrow(e.what()), row.message);
        }
    }
}

TEST_F(PadProperties, RootModePadsEachRecordWithWhatTheOthersShowed) {
    // "What to Pad" is left out, and the test relies on the root properties being padded in that
    // case.
    ASSERT_TRUE(readOptions({{u"Pad String", u"n/a"}}));
    Ptr<iNode> first = makeNode(u"record");
    first->getProperties()->define(u"a", u"1", 0);
    Ptr<iNode> second = makeNode(u"record");
    iProperty* b = second->getProperties()->define(u"b", u"2", 0);
    // The metadata is set on the property of the second record, so that the first can show whether
    // padding carries it over.
    b->getInfo()->getMetaData()->define(u"FlattenPath", u"/order/@b", 0);

    // The temporary record lives until the end of this statement, so it is valid for the whole
    // call and released right after it.
    m_tools.RememberPadProperties(Record::make(first.get()).get());
    // The second record is remembered straight from its collection; both entry points must feed
    // the same set of names.
    m_tools.RememberPadRootProperties(second->getProperties());
    // Both records have to be remembered before the first is padded. Padding it one step earlier
    // would leave it with a alone, because b would not have been seen yet.
    m_tools.AddPadProperties(first.get());
    m_tools.AddPadProperties(second.get());

    EXPECT_EQ(propertyNames(first->getProperties()), "a,b");
    const iProperty* padded = first->getProperties()->find(u"b");
    EXPECT_EQ(valueText(padded), "n/a");
    EXPECT_EQ(flattenPath(padded), "/order/@b");
    // Missing names go behind the present ones: the first record held a and gained b, the second
    // held b and gained a.
    EXPECT_EQ(propertyNames(second->getProperties()), "b,a");
    EXPECT_EQ(valueText(second->getProperties()->find(u"a")), "n/a");
    EXPECT_EQ(flattenPath(second->getProperties()->find(u"a")), "");
    // Present properties keep their values.
    EXPECT_EQ(valueText(second->getProperties()->find(u"b")), "2");

    // Reset forgets what was remembered (for each data, the cache is left alone); the pad text
    // stays while its option is absent.
    ASSERT_TRUE(readOptions({{u"Pad Properties", u"For Each Data"}}));
    m_tools.ResetPadProperties(nullptr);
    Ptr<iNode> third = makeNode(u"record");
    m_tools.AddPadProperties(third.get());
    // Nothing is remembered after the reset, so the new record gains nothing. This has to be
    // checked before the next call fills the set again.
    EXPECT_EQ(third->getProperties()->getSize(), 0u);
    m_tools.RememberPadRootProperties(first->getProperties());
    m_tools.AddPadProperties(third.get());
    // The remembered record has "1" for a, so "n/a" shows two things: the pad text from the first
    // read is still in force, and values of remembered records are not copied.
    EXPECT_EQ(valueText(third->getProperties()->find(u"a")), "n/a");
}

TEST_F(PadProperties, NodeTypesGetTheLargestChildCountSeen) {
    struct Row {
        std::vector<const char16_t*> padWhat;            // one item: a text; more: a string array
        std::vector<std::vector<const char16_t*>> rows;  // the children of each row
        std::vector<std::string> expected;               // the children of each row after padding
        const char* why;
    };
    // In the child arrays case y occurs three times in the first row, so both names must reach
    // three. That row has one x and gains two, giving x,y,y,y,x,x; the second has one y and gains
    // three x, then two y.
    const Row cases[] = {
        {{u"Children"}, {{u"cell", u"cell"}, {u"cell", u"cell", u"cell"}}, {"cell,cell,cell", "cell,cell,cell"},
         "every row reaches the largest count of its name"},
        {{u"child arrays"}, {{u"x", u"y", u"y", u"y"}, {u"y"}}, {"x,y,y,y,x,x", "y,x,x,x,y,y"},
         "with child arrays every name reaches the largest count of any name"},
        {{u"Properties"}, {{u"cell"}, {}}, {"cell", ""}, "without children nothing is added"},
        {{u"Properties", u" Children "}, {{u"cell"}, {}}, {"cell", "cell"}, "a list of items, each trimmed"},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.why);
        // A new instance for each case: counts remembered in one case would otherwise raise the
        // padding in the next.
        CXMLToolsUtils tools;
        Ptr<iPropertyCollection> options = newOptions();
        options->define(u"What to Pad", u"Node Type Properties", 0);
        // One item is passed as plain text and several as a string array, so both forms of the
        // option are read.
        if (c.padWhat.size() == 1) {
            options->define(u"Pad What", c.padWhat[0], 0);
        } else {
            kestrel::StringArrayValue items;
            for (const char16_t* item : c.padWhat) {
                items.add(item);
            }
            options->define(u"Pad What", items, 0);
        }
        options->define(u"Pad String", u"-", 0);
        ASSERT_TRUE(tools.ReadPadPropertiesInterface(options.get()));

        Ptr<iNode> table = makeNode(u"table");
        for (const auto& children : c.rows) {
            iNode* row = addChild(table.get(), u"row");
            for (const char16_t* name : children) {
                addChild(row, name);
            }
        }
        // The whole table is remembered before any of it is padded, since the largest count may
        // come from the last row.
        tools.RememberPadProperties(Record::make(table.get()).get());
        tools.AddPadProperties(table.get());

        // The table keeps its number of rows; the padding goes into the rows. The check also
        // guards the index into expected below.
        ASSERT_EQ(table->getNumberOfChildren(), c.expected.size());
        for (std::uint32_t i = 0; i < table->getNumberOfChildren(); ++i) {
            // The names are compared in order, so added children must stand behind those already
            // there.
            EXPECT_EQ(childNames(table->getChildAt(i)), c.expected[i]) << "row " << i;
        }
    }
}

TEST_F(PadProperties, PaddedChildrenAndPropertiesOfNodeTypes) {
    // "Pad What" is not given, yet the checks below expect both properties and children to be
    // padded.
    ASSERT_TRUE(readOptions({{u"What to Pad", u"Node Type Properties"}, {u"Pad String", u"none"}}));
    Ptr<iNode> table = makeNode(u"table");
    iNode* full = addChild(table.get(), u"row");
    iProperty* id = full->getProperties()->define(u"id", u"7", 0);
    id->getInfo()->getMetaData()->define(u"FlattenPath", u"/table/row/@id", 0);
    // Gives the full row a value besides id, so that the check on the empty row can show that the
    // value is left out.
    full->setValue(kestrel::StringValue(u"value"));
    addChild(full, u"cell")->getProperties()->define(u"width", u"3", 0);
    addChild(table.get(), u"row");

    m_tools.RememberPadNodeProperties(table.get(), true, true, false);
    m_tools.AddPadProperties(table.get());

    // The node's value property is no property of its type.
    iNode* padded = table->getChildAt(1);
    // Only id is added: the value set on the full row does not turn up here.
    EXPECT_EQ(propertyNames(padded->getProperties()), "id");
    EXPECT_EQ(valueText(padded->getProperties()->find(u"id")), "none");
    EXPECT_EQ(flattenPath(padded->getProperties()->find(u"id")), "/table/row/@id");
    // A new child is a data node holding the pad text, padded in turn with its type's properties.
    ASSERT_EQ(childNames(padded), "cell");
    const iNode* cell = padded->getChildAt(0);
    EXPECT_EQ(valueText(cell->getProperties()->find(u"text-content")), "none");
    // The width was seen on the cell of the full row, so the new cell has to be padded after it
    // was created. A cell that was added but not visited in turn would lack it.
    EXPECT_EQ(valueText(cell->getProperties()->find(u"width")), "none");
}

TEST_F(PadProperties, ChildNamedByARegisteredClassTagIsAnInstanceOfThatClass) {
    const std::string unknown = "Veltrane.test.NoSuchPadChild";
    Ptr<iNode> table = makeNode(u"table");
    iNode* full = addChild(table.get(), u"row");
    // The remembered children are known by their names alone; the first happens to be the tag of a
    // registered class, the second is not.
    addChild(full, u"Veltrane.data.ObjectTransportNode");
    addChild(full, u"Veltrane.test.NoSuchPadChild");
    iNode* empty = addChild(table.get(), u"row");

    m_tools.RememberPadNodeProperties(table.get(), true, true, false);
    // The pad text is passed in directly, so this test reads no options first.
    m_tools.AddPadNodeProperties(table.get(), WideString(u"-"), true, false);

    ASSERT_EQ(empty->getNumberOfChildren(), 2u);
    int transports = 0;
    int plainNodes = 0;
    for (std::uint32_t i = 0; i < 2; ++i) {
        const iNode* child = empty->getChildAt(i);
        // The transport tag is asked for first, and a child counts in one branch at most. Counting
        // instead of indexing leaves the order of the two new children open.
        if (child->findAs(CObjectTransportNode::Tag()) != nullptr) {
            ++transports;
        } else if (child->findAs(CBaseNode::Tag()) != nullptr && narrow(child->getName()) == unknown) {
            ++plainNodes;
        }
    }
    EXPECT_EQ(transports, 1);
    EXPECT_EQ(plainNodes, 1);
    // A child name that no class declared is not declared by asking.
    EXPECT_FALSE(kestrel::ClassTag::lookup(unknown.c_str()).isRegistered());
}

TEST_F(PadProperties, NodeRepeatingAnAncestorsNameRecordsNoChildren) {
    // item > list > item: the inner item's children are not counted.
    Ptr<iNode> remembered = makeNode(u"item");
    // The nested call returns the innermost node, whose name equals that of the root two levels
    // above it.
    iNode* inner = addChild(addChild(remembered.get(), u"list"), u"item");
    addChild(inner, u"leaf");
    m_tools.RememberPadNodeProperties(remembered.get(), true, true, false);

    Ptr<iNode> padded = makeNode(u"item");
    iNode* target = addChild(addChild(padded.get(), u"list"), u"item");
    m_tools.AddPadNodeProperties(padded.get(), WideString(u"-"), true, false);
    // Had the inner item been recorded, the type item would have one leaf and this node would have
    // gained it.
    EXPECT_EQ(target->getNumberOfChildren(), 0u);
}

TEST_F(PadProperties, CachedRecordsComeOutPaddedWithEverythingSeen) {
    // The cache's folder is the job folder inside the user's temporary folder: keep it in the test's.
    const kestrel::test::TempFolder folder;
    // Has to be set before the cache is first used. Locals are destroyed in reverse order, so
    // tmpdir ends before the folder it names.
    const kestrel::test::ScopedEnv tmpdir("TMPDIR", folder.path().c_str());

    ASSERT_TRUE(readOptions({{u"Pad", u"True"}, {u"Pad String", u"?"}}));
    // Starts from an empty cache, so the output below holds the two records of the loop and
    // nothing else.
    m_tools.ResetPadProperties(nullptr);
    for (const char16_t* name : {u"a", u"b"}) {
        Ptr<iNode> record = makeNode(u"record");
        record->getProperties()->define(name, u"x", 0);
        m_tools.RememberPadRootProperties(record->getProperties());
        // The first record goes in with a alone, before b has been seen. It can be completed only
        // on the way out, once all names are known.
        m_tools.AddToPadCache(record.get());
    }
    Ptr<iNode> out;
    // True means that another record is still to come, so out must be used after either result:
    // the second call returns false and still delivers the last record.
    EXPECT_TRUE(m_tools.GetPadOutput(out));
    EXPECT_EQ(propertyNames(out->getProperties()), "a,b");
    EXPECT_EQ(valueText(out->getProperties()->find(u"b")), "?");
    EXPECT_FALSE(m_tools.GetPadOutput(out));
    // The second record held b and gained a behind it, which also shows that records come out in
    // the order they went in.
    EXPECT_EQ(propertyNames(out->getProperties()), "b,a");

    // A reset starts the output over an empty cache.
    m_tools.ResetPadProperties(nullptr);
    // With nothing cached the call throws; a false here would be taken for the last record.
    EXPECT_THROW(m_tools.GetPadOutput(out), kestrel::Exception);
}

}  // namespace
