// CMetaDataImpl and CMetaData: the flags-and-list forms, the metadata object form, copying and the
// pooled object.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/DoubleValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/ValueTestSupport.h"
#include "zqbaseclient/MetaData.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::kStreamVersion;
using kestrel::MetaDataFlags;
using kestrel::Ptr;
using kestrel::iMetaData;
using kestrel::iPropertyCollection;
using kestrel::test::Bytes;
using kestrel::test::hexOf;
using kestrel::test::messageOf;
using kestrel::test::VectorInput;
using kestrel::test::VectorOutput;

Ptr<iPropertyCollection> newList() { return Ptr<iPropertyCollection>(CPropertyCollection::newInstance()); }

std::u16string textOf(const iPropertyCollection* list, const char16_t* name) {
    const kestrel::iProperty* property = list != nullptr ? list->find(name) : nullptr;
    if (property == nullptr) {
        return u"(absent)";
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return text.isNull() ? u"(null)" : std::u16string(text.c_str());
}

Bytes written(const std::function<void(kestrel::iByteOutputStream&)>& write) {
    VectorOutput out(kStreamVersion);
    write(out);
    return out.m_bytes;
}

// The entry Unit = mm as stored.
const Bytes kUnitEntry = {
    0x14, 'U', 'n', 'i', 't',      // name: 4 units + 1
    0x03, 0x52, 0x68, 0xA6, 0xAE,  // hash of Veltrane.value.StringValue
    0x0C, 'm', 'm',                // the text
};

Bytes concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// ---- The flags word and a list

TEST(MetaDataForm, TheWordCarriesTheEntriesBitExactlyWhenEntriesFollow) {
    Ptr<iPropertyCollection> empty = newList();
    Ptr<iPropertyCollection> unit = newList();
    unit->define(u"Unit", u"mm", 0);
    struct Row {
        const char* what;
        std::uint32_t word;
        const iPropertyCollection* list;
        Bytes expected;
    } rows[] = {
        {"flags 2, no list: the single integer 2", 0x2, nullptr, {0x08}},
        {"an empty list writes no entries", 0x2, empty.get(), {0x08}},
        {"a stray entries bit is dropped without entries", 0x20000002, nullptr, {0x08}},
        {"other bits pass through", 0x12345600, nullptr, {0x03, 0x00, 0x56, 0x34, 0x12}},
        {"one entry: the word with the bit, the count, the entry", 0x2, unit.get(),
         concat({0x03, 0x02, 0x00, 0x00, 0x20, 0x04}, kUnitEntry)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Bytes bytes = written([&](auto& out) { CMetaDataImpl::Serialize(MetaDataFlags(row.word), row.list, out); });
        EXPECT_EQ(hexOf(bytes), hexOf(row.expected));
    }
}

TEST(MetaDataForm, ReadingAWordAndListReplacesBoth) {
    struct Row {
        const char* what;
        Bytes stored;
        std::uint32_t word;
        std::u16string unit;  // the list's Unit entry, "(no list)" without a list
    } rows[] = {
        {"no entries bit: the list goes", {0x08}, 0x2, u"(no list)"},
        {"the entries bit with a count of 0: no list", {0x03, 0x00, 0x00, 0x00, 0x20, 0x00}, 0x0, u"(no list)"},
        {"one entry", concat({0x03, 0x02, 0x00, 0x00, 0x20, 0x04}, kUnitEntry), 0x2, u"mm"},
        {"a later entry of an equal name overwrites an earlier one",
         concat(concat({0x03, 0x00, 0x00, 0x00, 0x20, 0x08}, kUnitEntry),
                {0x14, 'u', 'n', 'i', 't', 0x03, 0x52, 0x68, 0xA6, 0xAE, 0x0C, 'c', 'm'}),
         0x0, u"cm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MetaDataFlags flags(0x7);
        Ptr<iPropertyCollection> list = newList();
        list->define(u"Old", 1.0, 0);
        VectorInput in(row.stored, kStreamVersion);
        CMetaDataImpl::SetFromSerialized(flags, list, in);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(flags.getWord(), row.word);
        if (row.unit == u"(no list)") {
            EXPECT_EQ(list.get(), nullptr);
        } else {
            ASSERT_NE(list.get(), nullptr);
            EXPECT_EQ(list->getSize(), 1u);
            EXPECT_EQ(textOf(list.get(), u"Unit"), row.unit);
        }
    }
}

TEST(MetaDataForm, EntriesOfMixedClassesReadBackInOrder) {
    Ptr<iPropertyCollection> source = newList();
    source->define(u"a", u"one", 0);
    source->define(u"b", 2.5, 0);
    source->define(u"c", 3.5, 0);
    source->define(u"d", u"four", 0);
    const Bytes bytes = written([&](auto& out) { CMetaDataImpl::Serialize(MetaDataFlags(0), source.get(), out); });
    MetaDataFlags flags;
    Ptr<iPropertyCollection> list;
    VectorInput in(bytes, kStreamVersion);
    CMetaDataImpl::SetFromSerialized(flags, list, in);
    ASSERT_NE(list.get(), nullptr);
    ASSERT_EQ(list->getSize(), 4u);
    EXPECT_EQ(std::u16string(list->get(0u)->getName()), u"a");
    EXPECT_EQ(textOf(list.get(), u"a"), u"one");
    EXPECT_EQ(list->get(u"b")->getValue().getDouble(), 2.5);
    EXPECT_EQ(list->get(u"c")->getValue().getDouble(), 3.5);
    EXPECT_EQ(textOf(list.get(), u"d"), u"four");
    EXPECT_NE(&list->get(u"b")->getValue(), &list->get(u"c")->getValue()) << "each entry owns its value";
}

TEST(MetaDataForm, AFailedReadKeepsThePreviousListAndTheWordAsRead) {
    const Bytes bad = concat(concat({0x03, 0x02, 0x00, 0x00, 0x20, 0x08}, kUnitEntry),
                             {0x08, 'x', 0x03, 0xC8, 0xD8, 0x13, 0xAC});  // hash of Veltrane.data.Property
    const Bytes truncated(bad.begin(), bad.begin() + 12);
    struct Row {
        const char* what;
        Bytes stored;
        std::u16string failure;
    } rows[] = {
        {"an entry of a class that is not a value",
         bad, u"Class Veltrane.data.Property is not a value class."},
        {"a count larger than the data", truncated, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MetaDataFlags flags(0x7);
        Ptr<iPropertyCollection> list = newList();
        list->define(u"Old", 1.0, 0);
        const iPropertyCollection* previous = list.get();
        VectorInput in(row.stored, kStreamVersion);
        try {
            CMetaDataImpl::SetFromSerialized(flags, list, in);
            ADD_FAILURE() << "the read succeeded";
        } catch (const kestrel::Exception& e) {
            if (!row.failure.empty()) {
                EXPECT_EQ(messageOf(e), row.failure);
            }
        }
        EXPECT_EQ(flags.getWord(), 0x2u);
        EXPECT_EQ(list.get(), previous);
        EXPECT_EQ(textOf(list.get(), u"Old"), u"1");
    }
}

// ---- A metadata object

TEST(MetaDataObjectForm, AnObjectWithoutFlagsAndEntriesCostsOneInteger) {
    Ptr<CMetaData> empty(CMetaData::newInstance());
    empty->getMetaData();
    EXPECT_EQ(hexOf(written([&](auto& out) { CMetaDataImpl::Serialize(empty.get(), out); })), "00");
    EXPECT_EQ(hexOf(written([&](auto& out) { CMetaDataImpl::Serialize(static_cast<const iMetaData*>(nullptr), out); })),
              "00");

    Ptr<iMetaData> read(CMetaData::newInstance());
    VectorInput in(Bytes{0x00}, kStreamVersion);
    CMetaDataImpl::SetFromSerialized(read, in);
    EXPECT_EQ(read.get(), nullptr) << "a zero word reads back as no object";
}

TEST(MetaDataObjectForm, AnObjectWithEntriesRoundTrips) {
    Ptr<CMetaData> source(CMetaData::newInstance());
    source->getMetaData()->define(u"Unit", u"mm", 0);
    const Bytes bytes = written([&](auto& out) { CMetaDataImpl::Serialize(source.get(), out); });
    EXPECT_EQ(hexOf(bytes), hexOf(concat({0x03, 0x00, 0x00, 0x00, 0x20, 0x04}, kUnitEntry)));

    Ptr<iMetaData> read;
    VectorInput in(bytes, kStreamVersion);
    CMetaDataImpl::SetFromSerialized(read, in);
    ASSERT_NE(read.get(), nullptr);
    EXPECT_TRUE(read->isA(CMetaData::Tag())) << "a missing object is made a CMetaData";
    EXPECT_EQ(read->getMetaDataFlags().getWord(), 0u);
    EXPECT_EQ(textOf(read->findMetaData(), u"Unit"), u"mm");

    // An existing object is cleared before it is filled.
    Ptr<CMetaData> existing(CMetaData::newInstance());
    existing->getMetaData()->define(u"Stale", 1.0, 0);
    Ptr<iMetaData> target(existing.get());
    const Bytes flagsOnly = {0x03, 0x05, 0x00, 0x00, 0x00};  // 5
    VectorInput second(flagsOnly, kStreamVersion);
    CMetaDataImpl::SetFromSerialized(target, second);
    EXPECT_EQ(target.get(), existing.get());
    EXPECT_EQ(existing->getMetaDataFlags().getWord(), 5u);
    EXPECT_EQ(existing->findMetaData(), nullptr);
}

// ---- Copying and the object's own operations

TEST(MetaDataObject, AnEmptyListIsFoundOnlyOnAProperty) {
    Ptr<CMetaData> object(CMetaData::newInstance());
    EXPECT_NE(object->getMetaData(), nullptr);
    EXPECT_EQ(object->findMetaData(), nullptr) << "an object's empty list counts as none";
    Ptr<CProperty> property(CProperty::newInstance());
    iPropertyCollection* list = property->getMetaData();
    EXPECT_EQ(property->findMetaData(), list) << "a property's empty list is still its list";
}

TEST(MetaDataObject, AssigningCopiesTheWordAndTheWholeList) {
    Ptr<CMetaData> source(CMetaData::newInstance());
    source->setMetaDataFlags(MetaDataFlags(0x12));
    source->getMetaData()->define(u"Unit", u"mm", 0);

    Ptr<CMetaData> target(CMetaData::newInstance());
    target->getMetaData()->define(u"Stale", 1.0, 0);
    target->assignMetaDataFrom(source.get());
    EXPECT_EQ(target->getMetaDataFlags().getWord(), 0x12u);
    EXPECT_EQ(target->findMetaData()->getSize(), 1u);
    EXPECT_EQ(textOf(target->findMetaData(), u"Unit"), u"mm");
    source->getMetaData()->define(u"Unit", u"cm", 0);
    EXPECT_EQ(textOf(target->findMetaData(), u"Unit"), u"mm") << "the list is copied, not shared";

    // A source without a list empties this object's list and keeps it.
    Ptr<CMetaData> bare(CMetaData::newInstance());
    bare->setMetaDataFlags(MetaDataFlags(0x1));
    iPropertyCollection* kept = target->getMetaData();
    target->assignMetaDataFrom(bare.get());
    EXPECT_EQ(target->getMetaDataFlags().getWord(), 0x1u);
    EXPECT_EQ(target->getMetaData(), kept);
    EXPECT_EQ(kept->getSize(), 0u);

    target->assignMetaDataFrom(nullptr);
    EXPECT_EQ(target->getMetaDataFlags().getWord(), 0u);
}

TEST(MetaDataObject, AClonesListIsItsOwn) {
    Ptr<CMetaData> source(CMetaData::newInstance());
    source->setMetaDataFlags(MetaDataFlags(0x2));
    source->getMetaData()->define(u"Unit", u"mm", 0);
    Ptr<CMetaData> copy(static_cast<CMetaData*>(source->clone()->getAs(CMetaData::Tag())));
    EXPECT_EQ(copy->getMetaDataFlags().getWord(), 0x2u);
    ASSERT_NE(copy->findMetaData(), nullptr);
    EXPECT_NE(copy->findMetaData(), source->findMetaData());
    EXPECT_EQ(textOf(copy->findMetaData(), u"Unit"), u"mm");
}

TEST(MetaDataObject, FlagOperationsWorkOnTheMask) {
    Ptr<CMetaData> object(CMetaData::newInstance());
    object->SetFlag(0x6);
    EXPECT_TRUE(object->GetFlag(0x4));
    EXPECT_TRUE(object->GetFlag(0x5)) << "any bit of the mask";
    object->RemoveFlag(0x2);
    EXPECT_EQ(object->getMetaDataFlags().getWord(), 0x4u);
    EXPECT_FALSE(object->GetFlag(0x3));
}

TEST(MetaDataObject, AddPropertiesDefinesEachInOrder) {
    Ptr<iPropertyCollection> properties = newList();
    properties->define(u"b", u"2", 0);
    properties->define(u"a", u"1", 0);
    Ptr<CMetaData> object(CMetaData::newInstance());
    object->getMetaData()->define(u"a", u"old", 0);
    CMetaDataImpl::AddProperties(object.get(), properties.get());
    const iPropertyCollection* list = object->findMetaData();
    ASSERT_EQ(list->getSize(), 2u);
    EXPECT_EQ(std::u16string(list->get(0u)->getName()), u"a");
    EXPECT_EQ(textOf(list, u"a"), u"1");
    EXPECT_EQ(textOf(list, u"b"), u"2");
}

TEST(MetaDataObject, AHeldObjectCannotBeDeletedAndAReturnedOneComesBackEmpty) {
    Ptr<CMetaData> held(CMetaData::newInstance());
    try {
        held->deleteInstance();
        ADD_FAILURE() << "a held object was deleted";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), u"Tried to deleteInstance() an object with nonzero ref count: 1\n");
    }
    held->setMetaDataFlags(MetaDataFlags(0x2));
    held->getMetaData()->define(u"Unit", u"mm", 0);
    CMetaData* raw = held.get();
    held = nullptr;
    Ptr<CMetaData> again(CMetaData::newInstance());
    ASSERT_EQ(again.get(), raw);
    EXPECT_EQ(again->getMetaDataFlags().getWord(), 0u);
    EXPECT_EQ(again->findMetaData(), nullptr);
}

}  // namespace
