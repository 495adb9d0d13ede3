// Tests of assigning (copying) and attaching (moving) the values of one property collection or node
// into another, over the library's collections and nodes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::IntegerValue;
using kestrel::iPropertyCollection;
using kestrel::MetaDataFlags;
using kestrel::Ptr;
using kestrel::test::narrow;
namespace util = kestrel::util;

// The new object goes straight into a Ptr, so it is released when the test's scope ends, also when
// an assertion or an exception leaves the test early. Returning the interface type keeps the tests
// to calls that iPropertyCollection offers.
Ptr<iPropertyCollection> collection() { return Ptr<iPropertyCollection>(CPropertyCollection::newInstance()); }

// The value's texts joined by "|", after its class name; "(none)" for a missing property.
std::string valueOf(const iPropertyCollection* properties, const char16_t* name) {
    // The null check must come before the value is read: find answers a missing name with null,
    // and "(none)" keeps that case apart from a property that is there.
    const kestrel::iProperty* property = properties->find(name);
    if (property == nullptr) {
        return "(none)";
    }
    kestrel::Array<kestrel::WideString> items;
    // getArray lists the texts of a single value and of an array value alike. The integer 1 gives
    // one item and the array 1, 2, 3 gives three, so one loop below prints both "IntegerValue:1"
    // and "IntegerArrayValue:1|2|3" after their namespace.
    property->getValue().getArray(items);
    // The class name is part of the text because some tests depend on it: a single 2 and an array
    // holding just 2 would otherwise print the same.
    std::string text = std::string(property->getValue().getClassTag().getName()) + ":";
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        text += (i > 0 ? "|" : "") + narrow(items[i].c_str());
    }
    return text;
}

using kestrel::test::raised;

// The source holds shared=10, added=20 and a null value, the destination just shared=1. AssignNew
// leaves shared at 1 and adds 20, AssignExisting turns 1 into 10 and adds nothing, and AssignAll
// does both.
TEST(AssignValues, ModesChooseWhichPropertiesAreCopied) {
    const struct {
        util::AssignMode mode;
        const char* shared;
        const char* added;
        const char* why;
    } rows[] = {
        {util::AssignNew, "Veltrane.value.IntegerValue:1", "Veltrane.value.IntegerValue:20", "only new ones"},
        {util::AssignExisting, "Veltrane.value.IntegerValue:10", "(none)", "only existing ones"},
        {util::AssignAll, "Veltrane.value.IntegerValue:10", "Veltrane.value.IntegerValue:20", "all"},
    };
    for (const auto& row : rows) {
        // Both collections are made anew for each row, because an assignment changes the
        // destination and the next mode must start from shared=1 again.
        Ptr<iPropertyCollection> source = collection();
        source->define(u"shared", IntegerValue(10), 0);
        source->define(u"added", IntegerValue(20), 0);
        // The destination has no property of this name, so AssignNew and AssignAll would create
        // one if null values counted. The "(none)" expected below shows that they are passed over.
        source->define(u"null", kestrel::NullValue(), 0);
        Ptr<iPropertyCollection> destination = collection();
        destination->define(u"shared", IntegerValue(1), 0);
        // With both trailing flags false a value replaces the one already there: shared becomes 10
        // and not an array of 1 and 10.
        util::assignValuesTo(source.get(), destination.get(), row.mode, false, false);
        EXPECT_EQ(valueOf(destination.get(), u"shared"), row.shared) << row.why;
        EXPECT_EQ(valueOf(destination.get(), u"added"), row.added) << row.why;
        EXPECT_EQ(valueOf(destination.get(), u"null"), "(none)") << "null values are never copied";
        // Read from the source after the call: an assignment leaves it whole, whereas attaching
        // empties it.
        EXPECT_EQ(valueOf(source.get(), u"added"), "Veltrane.value.IntegerValue:20") << "assigning copies";
    }
    Ptr<iPropertyCollection> source = collection();
    source->define(u"p", IntegerValue(1), 0);
    Ptr<iPropertyCollection> destination = collection();
    EXPECT_EQ(raised([&] {
                  // The cast forces in a number that is none of the three modes. The call must
                  // fail and name that number, not quietly copy nothing.
                  util::assignValuesTo(source.get(), destination.get(), static_cast<util::AssignMode>(3), false, false);
              }),
              "assignValuesTo: Invalid assignment mode: 3");
}

// The destination starts with the array 1, 2. The first round brings 2, which is already held and
// adds nothing; the second brings 3, which goes to the end, giving 1|2|3.
TEST(AssignValues, UniqueAppendsSkipValuesAlreadyHeld) {
    Ptr<iPropertyCollection> destination = collection();
    kestrel::IntegerArrayValue pair;
    pair.getArray().add(1);
    pair.getArray().add(2);
    destination->define(u"p", pair, 0);
    for (int added : {2, 3}) {
        Ptr<iPropertyCollection> source = collection();
        // The incoming value is a single integer while the one held is an array. The two are
        // joined, and the property keeps its array class.
        source->define(u"p", IntegerValue(added), 0);
        util::assignValuesTo(source.get(), destination.get(), util::AssignAll, true, true);
    }
    EXPECT_EQ(valueOf(destination.get(), u"p"), "Veltrane.value.IntegerArrayValue:1|2|3");
}

TEST(AssignValues, ReadOnlyDestinationsRefuseChangesAndKeepOnlyTheirReadOnlyFlag) {
    Ptr<iPropertyCollection> destination = collection();
    kestrel::iProperty* target = destination->define(u"p", IntegerValue(5), 0);
    // NodeValue is set beside ReadOnly so that the next assignment has a flag to take away. With
    // ReadOnly alone, flags being replaced and flags being left alone would look the same.
    target->getInfo()->getMetaDataFlags().set(MetaDataFlags::ReadOnly | MetaDataFlags::NodeValue);
    Ptr<iPropertyCollection> same = collection();
    same->define(u"p", IntegerValue(5), 0);
    // The source holds the same 5, so there is no change to refuse and the call succeeds on a
    // read-only property. It still carries the source's flags over, which is why NodeValue
    // disappears.
    util::assignValuesTo(same.get(), destination.get(), util::AssignAll, false, false);
    // The name's run-time marker is no flag that assigning could take away.
    EXPECT_EQ(target->findInfo()->getMetaDataFlags().getWord() & ~MetaDataFlags::NameUncounted, MetaDataFlags::ReadOnly)
        << "an assigned property loses its flags but stays read-only";

    Ptr<iPropertyCollection> different = collection();
    different->define(u"p", IntegerValue(6), 0);
    // 6 differs from the 5 held, so this time the call throws. The check after it shows that the
    // refusal comes before anything is written.
    EXPECT_EQ(raised([&] { util::assignValuesTo(different.get(), destination.get(), util::AssignAll, false, false); }),
              "Read-only property p cannot be updated");
    EXPECT_EQ(valueOf(destination.get(), u"p"), "Veltrane.value.IntegerValue:5");
}

TEST(AssignValues, MetadataFollowsItsProperty) {
    Ptr<iPropertyCollection> source = collection();
    kestrel::iProperty* from = source->define(u"p", IntegerValue(1), 0);
    // The metadata is itself a property collection reached through the property's info, so a copy
    // has to go one level deeper than the value to bring "unit" along.
    from->getInfo()->getMetaData()->define(u"unit", kestrel::StringValue(u"cm"), 0);
    Ptr<iPropertyCollection> destination = collection();
    util::assignValuesTo(source.get(), destination.get(), util::AssignAll, false, false);
    const iPropertyCollection* metadata = destination->find(u"p")->findInfo()->findMetaData();
    // ASSERT and not EXPECT, because the next line reads through this pointer and the test must
    // stop here when it is null.
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(valueOf(metadata, u"unit"), "Veltrane.value.StringValue:cm");
}

TEST(AttachValues, ValuesMoveOutOfTheSource) {
    Ptr<iPropertyCollection> source = collection();
    source->define(u"moved", IntegerValue(1), 0);
    source->define(u"joined", IntegerValue(2), 0);
    Ptr<iPropertyCollection> destination = collection();
    destination->define(u"joined", IntegerValue(1), 0);
    // "moved" is new to the destination and "joined" replaces the 1 already there, so both ways of
    // taking a value over are covered by one call.
    util::attachValuesTo(source.get(), destination.get(), util::AssignAll, false);
    EXPECT_EQ(valueOf(destination.get(), u"moved"), "Veltrane.value.IntegerValue:1");
    EXPECT_EQ(valueOf(destination.get(), u"joined"), "Veltrane.value.IntegerValue:2");
    // The property itself stays in the source under its name and just its value is gone. find
    // therefore still returns it, and hasNullValue is the right question, not a missing name.
    EXPECT_TRUE(source->find(u"moved")->hasNullValue()) << "the source keeps no value";
    EXPECT_TRUE(source->find(u"joined")->hasNullValue());

    Ptr<iPropertyCollection> more = collection();
    more->define(u"joined", IntegerValue(3), 0);
    // The last flag asks for appending. The 2 left by the first call and the 3 that arrives no
    // longer fit a single integer, so the property changes its class to the array 2|3.
    util::attachValuesTo(more.get(), destination.get(), util::AssignAll, true);
    EXPECT_EQ(valueOf(destination.get(), u"joined"), "Veltrane.value.IntegerArrayValue:2|3") << "appended";
}

TEST(AssignValues, NodesCarryTheirPropertiesAndMetadata) {
    // The same node is built for both ways, so the two results can be held to the same
    // expectations and differ just in what the source keeps.
    for (const bool attach : {false, true}) {
        Ptr<kestrel::iNode> from(CBaseNode::newInstance());
        from->getProperties()->define(u"p", IntegerValue(1), 0);
        from->getInfo()->getMetaData()->define(u"m", IntegerValue(2), 0);
        Ptr<kestrel::iNode> to(CBaseNode::newInstance());
        if (attach) {
            util::attachValuesTo(from.get(), to.get(), util::AssignAll, false);
        } else {
            util::assignValuesTo(from.get(), to.get(), util::AssignAll, false, false);
        }
        EXPECT_EQ(valueOf(to->getProperties(), u"p"), "Veltrane.value.IntegerValue:1") << attach;
        EXPECT_EQ(valueOf(to->getInfo()->getMetaData(), u"m"), "Veltrane.value.IntegerValue:2") << attach;
        // The flag doubles as the expected answer: false after copying, when the source still has
        // its 1, and true after attaching.
        EXPECT_EQ(from->getProperties()->find(u"p")->hasNullValue(), attach) << "only attaching moves";
    }
}

}  // namespace
