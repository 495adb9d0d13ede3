// Tests of CPropertyCollectionData: folded names with and without the name index, lazy removal and
// compaction, moving and reordering, deep copies, the binary form and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqcore/MemoryByteStream.h"
#include "zqcore/UniqueStrings.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"
#include "zqbaseclient/PropertyNameIndex.h"

namespace {

using zqtest::bytesOf;
using kestrel::Array;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using Bytes = std::vector<unsigned char>;

// The storage of a fresh collection, which the collection keeps alive and is the parent of every
// property the storage makes.
struct Storage {
    Storage() : collection(CPropertyCollection::newInstance()) {}
    CPropertyCollectionData& operator*() const { return *collection->getData(); }
    CPropertyCollectionData* operator->() const { return collection->getData(); }
    // Appends properties with these names, each holding its own name as a text value.
    void add(std::initializer_list<const char16_t*> names) const {
        for (const char16_t* name : names) {
            kestrel::StringValue value(name);
            collection->getData()->MakeNewPropertyWithCopiedValue(name, &value);
        }
    }
    Ptr<CPropertyCollection> collection;
};

// The names in index order, joined by commas.
std::string namesOf(const CPropertyCollectionData& data) {
    std::string names;
    for (std::uint32_t i = 0; i < data.GetNumProperties(); ++i) {
        names += (i == 0 ? "" : ",") + narrow(data.GetProperty(static_cast<int>(i))->getName());
    }
    return names;
}

using kestrel::test::raised;

// Reads bytes into the storage; the message of the failure or "".
std::string readInto(CPropertyCollectionData& data, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return raised([&] { data.deserialize(in); });
}

const std::vector<const char16_t*> kNine = {u"alpha", u"Beta", u"gamma", u"delta", u"epsilon",
                                            u"zeta",  u"eta",  u"theta", u"\u00e9t\u00e9"};

TEST(PropertyCollectionData, NamesFoldOnlyAToZWithAndWithoutTheNameIndex) {
    struct Probe {
        const char16_t* name;
        int index;
        const char* proves;
    };
    const Probe probes[] = {
        {u"ALPHA", 0, "A-Z fold onto a-z"},
        {u"beta", 1, "a-z fold onto the stored A-Z"},
        {u"\u00e9t\u00e9", 8, "other units compare exactly"},
        {u"\u00c9T\u00c9", -1, "letters outside A-Z are not folded"},
        {u"alph", -1, "a prefix is another name"},
        {u"", -1, "the empty name is not a stored name"},
        {nullptr, -1, "a missing name matches no named property"},
    };
    Storage data;
    for (const char16_t* name : kNine) {
        data.add({name});
    }
    // Nine slots are searched by scanning; the tenth makes the next lookup build the index.
    for (const char* stage : {"scan", "index"}) {
        if (std::string(stage) == "index") {
            data.add({u"iota"});
        }
        for (const Probe& probe : probes) {
            EXPECT_EQ(data->GetIndex(probe.name), probe.index) << stage << ": " << probe.proves;
            EXPECT_EQ(data->GetInternalIndex(probe.name), probe.index) << stage << ": " << probe.proves;
        }
    }
    EXPECT_EQ(data->GetIndex(u"IOTA"), 9);
    EXPECT_EQ(CPropertyCollectionData::NameHash(u"AbZ"), CPropertyCollectionData::NameHash(u"abz"));
    EXPECT_EQ(CPropertyCollectionData::NameHash(u"ab"), 97u * 31u + 98u);
    EXPECT_EQ(CPropertyCollectionData::NameHash(nullptr), 0u);
}

// A small collection is scanned, comparing each name's first unit folded before the whole text; a
// larger one answers from its index. Both must give the same answers, also for first units that
// lie 0x20 apart without being letters, for the empty name, a missing one and the stored text's
// own address.
TEST(PropertyCollectionData, TheScanAnswersAsTheIndexForEveryKindOfFirstUnit) {
    struct Probe {
        const char16_t* name;
        int index;
        const char* proves;
    };
    Storage data;
    data.add({u"[x", u"@y", u"Zed", u"", u"\u00e9a", nullptr, u"zee"});
    const char16_t* storedZed = data->GetPropertyUsingInternalIndex(2)->getName();
    const Probe probes[] = {
        {u"[x", 0, "a first unit outside the letters"},
        {u"{x", -1, "'{' is not a folded '['"},
        {u"@y", 1, "'@' matches itself"},
        {u"`y", -1, "'`' is not a folded '@'"},
        {u"zED", 2, "a folded first letter, then folded others"},
        {storedZed, 2, "the stored text itself"},
        {u"ZEE", 6, "a name whose first unit others share"},
        {u"Ze", -1, "a prefix with the same first unit"},
        {u"", 3, "the empty name"},
        {u"\u00e9A", 4, "an exact first unit outside A-Z"},
        {u"\u00c9a", -1, "a first unit outside A-Z is not folded"},
        {nullptr, 5, "a missing name finds the property without a name"},
    };
    for (const char* stage : {"scan", "index"}) {
        if (std::string(stage) == "index") {
            data.add({u"f1", u"f2", u"f3", u"f4"});
        }
        for (const Probe& probe : probes) {
            EXPECT_EQ(data->GetInternalIndex(probe.name), probe.index) << stage << ": " << probe.proves;
        }
    }
}

// Several names asked at once are answered as each is alone by GetIndex, by the one walk of a
// small storage and by the index of a larger one: equal folded names, the empty and the missing
// name apart, names that share a first unit or a hash prefix, and the places after a
// removed slot (the walk compacts first).
TEST(PropertyCollectionData, SeveralNamesAtOnceAreFoundAsEachAlone) {
    Storage data;
    data.add({u"gone", u"[x", u"Zed", u"", u"\u00e9a", nullptr, u"zee", u"ZED"});
    data->RemovePropertyUsingInternalIndex(0);
    const char16_t* const names[] = {u"zED", u"ZEE", u"", nullptr, u"Ze", u"missing", u"\u00e9A", u"[x", u"gone"};
    constexpr std::uint32_t count = sizeof names / sizeof names[0];
    std::uint32_t hashes[count];
    for (std::uint32_t k = 0; k < count; ++k) {
        hashes[k] = CPropertyCollectionData::NameHash(names[k]);
    }
    for (const char* stage : {"walk", "index"}) {
        if (std::string(stage) == "index") {
            data.add({u"f1", u"f2", u"f3", u"f4"});
        }
        int several[count];
        data->GetIndexes(names, hashes, count, several);
        for (std::uint32_t k = 0; k < count; ++k) {
            EXPECT_EQ(several[k], data->GetIndex(names[k])) << stage << ": name " << k;
        }
        // The walk answers the first of two equal folded names, as the scan does; the index
        // answers the one it keeps.
        if (std::string(stage) == "walk") {
            EXPECT_EQ(several[0], 1);
        }
        EXPECT_EQ(several[3], 4) << stage << ": the property without a name";
    }
}

// A small collection answers a lookup whose first unit no held name has without a scan: every way a
// name comes into the storage (made there, added from outside, renamed by the storage, by the
// property itself or by reading its binary form) must leave its name found, also after a Clear.
TEST(PropertyCollectionData, ASmallCollectionFindsNamesByEveryWayTheyCameIn) {
    CProperty named;
    named.SetName(u"Renamed");
    named.setValue(u"read");
    const Bytes stored = bytesOf(named);
    struct Case {
        const char* path;
        std::function<void(Storage&)> change;
        const char16_t* found;
        const char16_t* gone;
    };
    const Case cases[] = {
        {"made by the storage", [](Storage& data) { data.add({u"Made"}); }, u"made", nullptr},
        {"added from outside",
         [](Storage& data) {
             kestrel::Ptr<CProperty> outside(CProperty::newInstance());
             outside->SetName(u"Outside");
             data->AddProperty(outside.get());
         },
         u"OUTSIDE", nullptr},
        {"renamed by the storage", [](Storage& data) { data->SetName(3, u"Renamed"); }, u"renamed", u"d"},
        {"renamed by the property",
         [](Storage& data) { data->GetPropertyUsingInternalIndex(3)->SetName(u"Renamed"); }, u"renamed", u"d"},
        {"renamed after a Reset",
         [](Storage& data) {
             CProperty* held = data->GetPropertyUsingInternalIndex(3);
             held->Reset();
             held->SetName(u"Renamed");
         },
         u"renamed", u"d"},
        {"assignFrom",
         [&](Storage& data) { data->GetPropertyUsingInternalIndex(3)->assignFrom(&named, CProperty::COPY_NAME); },
         u"rENAMED", u"d"},
        {"deserialize",
         [&](Storage& data) {
             zqMemoryByteInputStream in(stored.data(), static_cast<std::uint32_t>(stored.size()));
             data->GetPropertyUsingInternalIndex(3)->deserialize(in);
         },
         u"renamed", u"d"},
        {"a private name", [](Storage& data) { data->SetName(3, u"_private"); }, u"_PRIVATE", u"d"},
        {"cleared, then made again",
         [](Storage& data) {
             data->Clear();
             data.add({u"x", u"Yes"});
         },
         u"yes", u"a"},
    };
    for (const Case& each : cases) {
        Storage data;
        data.add({u"a", u"b", u"c", u"d", u"e"});
        each.change(data);
        EXPECT_GE(data->GetInternalIndex(each.found), 0) << each.path;
        EXPECT_EQ(data->GetIndex(each.found), data->GetInternalIndex(each.found)) << each.path;
        if (each.gone != nullptr) {
            EXPECT_EQ(data->GetInternalIndex(each.gone), -1) << each.path;
        }
        EXPECT_EQ(data->GetInternalIndex(u"missing"), -1) << each.path;
    }
}

TEST(PropertyCollectionData, RemovalByNameLeavesSlotsInPlaceUntilThePositionsAreNeeded) {
    // Six properties (scanned) and sixteen (indexed) behave the same.
    for (const bool indexed : {false, true}) {
        Storage data;
        data.add({u"a", u"b", u"c", u"d", u"e", u"f"});
        if (indexed) {
            data.add({u"p0", u"p1", u"p2", u"p3", u"p4", u"p5", u"p6", u"p7", u"p8", u"p9"});
            ASSERT_EQ(data->GetInternalIndex(u"p9"), 15);
        }
        const std::uint32_t count = data->GetNumProperties();
        data->RemovePropertyUsingInternalIndex(static_cast<std::uint32_t>(data->GetInternalIndex(u"b")));
        data->RemovePropertyUsingInternalIndex(static_cast<std::uint32_t>(data->GetInternalIndex(u"d")));
        // Removing an empty slot again changes nothing.
        data->RemovePropertyUsingInternalIndex(1);
        EXPECT_EQ(data->GetNumProperties(), count - 2) << indexed;
        EXPECT_EQ(data->GetInternalIndex(u"e"), 4) << "slot numbers stay until compaction; " << indexed;
        EXPECT_EQ(data->GetPropertyUsingInternalIndex(1), nullptr) << indexed;
        EXPECT_EQ(data->GetInternalIndex(u"b"), -1) << indexed;

        EXPECT_EQ(narrow(data->GetProperty(3)->getName()), "f") << indexed;
        EXPECT_EQ(namesOf(*data).substr(0, 7), "a,c,e,f") << indexed;
        EXPECT_EQ(data->GetInternalIndex(u"e"), 2) << "the index follows the compaction; " << indexed;
        if (indexed) {
            EXPECT_EQ(data->GetIndex(u"P9"), 13);
        }
    }
}

TEST(PropertyCollectionData, SlotOutsideTheArrayIsRefusedWithItsRange) {
    Storage data;
    data.add({u"a", u"b"});
    try {
        data->RemovePropertyUsingInternalIndex(2);
        FAIL() << "no exception";
    } catch (const kestrel::InvalidIndexException& e) {
        EXPECT_EQ(narrow(e.what()), "An invalid index value (2) has been detected; legal values are between 0 and 1");
    }
    EXPECT_EQ(namesOf(*data), "a,b");
    EXPECT_EQ(data->GetProperty(-1), nullptr);
    EXPECT_EQ(data->GetProperty(2), nullptr);
    EXPECT_EQ(data->GetPropertyUsingInternalIndex(7), nullptr);
    EXPECT_NE(raised([&] { data->GetValue(2); }), "");
}

// Whether the property has no value, asked without giving it one (getValue would).
bool holdsNoValue(CProperty& property) {
    kestrel::Value* value = property.DetachValue();
    property.AttachValue(value);
    return value == nullptr;
}

// Caches of what a storage holds compare its arrangement number with the one they saw: however
// the numbers are handed out, storages rearranged on several threads at once, many times each,
// never get a number that any storage got before.
TEST(PropertyCollectionData, ArrangementNumbersAreNeverGivenTwiceAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kChanges = 3000;
    std::vector<std::vector<std::uint64_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            Storage data;
            for (int i = 0; i < kChanges; ++i) {
                data.add({u"a"});
                seen[t].push_back(data->GetArrangementStamp());
                data->Clear();
                seen[t].push_back(data->GetArrangementStamp());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    Storage another;
    std::set<std::uint64_t> distinct{another->GetArrangementStamp()};
    std::size_t changes = 1;
    for (int t = 0; t < kThreads; ++t) {
        // An append keeps the number; a clear gives a new one.
        for (std::size_t i = 1; i < seen[t].size(); i += 2) {
            distinct.insert(seen[t][i]);
            ++changes;
        }
    }
    EXPECT_EQ(distinct.size(), changes);
    EXPECT_EQ(distinct.count(0u), 0u) << "0 is never a number";
}

// The prefetch of what the questions find is only a hint: whatever the slots name, the storage
// keeps its slots and arrangement, and a property without a value is not given one, as a read
// through getValue would give it.
TEST(PropertyCollectionData, FindingManyAtTheirSlotsPassesOverSlotsWithoutAValueAndChangesNothing) {
    Storage data;
    data.add({u"a", u"b", u"c", u"d"});
    data->RemovePropertyUsingInternalIndex(1);
    CProperty* valueless = data->GetPropertyUsingInternalIndex(2);
    valueless->AttachValue(nullptr);
    const std::uint64_t stamp = data->GetArrangementStamp();
    const struct {
        const char* why;
        std::vector<std::uint32_t> slots;
    } rows[] = {
        {"no slot at all", {}},
        {"slots whose properties hold values", {0, 3}},
        {"an empty slot, left by a removal", {1}},
        {"a property without a value", {2}},
        {"slots at and past the slot count", {4, 5, 1000, 0xFFFFFFFFu}},
        {"every kind at once, some twice", {3, 1, 2, 9, 0, 3, 2}},
    };
    for (const auto& row : rows) {
        const CPropertyCollectionData::NamedSlots slots = data->GetNamedSlots();
        for (const std::uint32_t slot : row.slots) {
            const CProperty* there = data->GetPropertyUsingInternalIndex(slot);
            (void)CPropertyCollectionData::FindPropertyNamedAt(slots, there != nullptr ? there->getName() : u"b", slot);
        }
        EXPECT_EQ(data->GetSlotCount(), 4u) << row.why;
        EXPECT_EQ(data->GetArrangementStamp(), stamp) << row.why;
        EXPECT_EQ(data->GetPropertyUsingInternalIndex(1), nullptr) << row.why;
        EXPECT_TRUE(holdsNoValue(*valueless)) << row.why;
        kestrel::WideString held;
        data->GetPropertyUsingInternalIndex(3)->getValue().getString(held);
        EXPECT_EQ(narrow(held.c_str()), "d") << row.why;
    }
}

TEST(PropertyCollectionData, ReorderPropertyShiftsTheOthersAndKeepsTheIndexCurrent) {
    struct Move {
        std::uint32_t from;
        std::uint32_t to;
        const char* order;
        const char* proves;
    };
    const Move moves[] = {
        {0, 3, "b,c,d,a,e", "moving down shifts the ones in between up"},
        {3, 0, "d,a,b,c,e", "moving up shifts the ones in between down"},
        {2, 2, "a,b,c,d,e", "a move onto itself changes nothing"},
        {4, 0, "e,a,b,c,d", "the last to the first"},
    };
    for (const bool indexed : {false, true}) {
        for (const Move& move : moves) {
            Storage data;
            data.add({u"a", u"b", u"c", u"d", u"e"});
            if (indexed) {
                data.add({u"p0", u"p1", u"p2", u"p3", u"p4"});
                ASSERT_EQ(data->GetIndex(u"a"), 0);
            }
            data->ReorderProperty(move.from, move.to);
            EXPECT_EQ(namesOf(*data).substr(0, 9), move.order) << move.proves;
            for (std::uint32_t i = 0; i < data->GetNumProperties(); ++i) {
                const char16_t* name = data->GetProperty(static_cast<int>(i))->getName();
                EXPECT_EQ(data->GetIndex(name), static_cast<int>(i)) << narrow(name) << " " << move.proves;
            }
        }
    }
    Storage data;
    data.add({u"a", u"b"});
    EXPECT_NE(raised([&] { data->ReorderProperty(0, 2); }), "");
    EXPECT_NE(raised([&] { data->ReorderProperty(2, 0); }), "");
    EXPECT_EQ(namesOf(*data), "a,b");
}

TEST(PropertyCollectionData, ReorderPropertiesPlacesNamedOnesFirst) {
    struct Case {
        std::vector<const char16_t*> names;
        bool defineMissing;
        bool removeOthers;
        const char* order;
        const char* proves;
    };
    const Case cases[] = {
        {{u"c", u"x", u"a"}, false, false, "c,a,b", "absent names are skipped"},
        {{u"c", u"x", u"a"}, true, false, "c,x,a,b", "absent names are defined in place"},
        {{u"c", u"x", u"a"}, true, true, "c,x,a", "the others are removed"},
        {{u"C", u"c", u"A"}, false, false, "c,a,b", "a repeated name is placed once"},
        {{u"b"}, false, true, "b", "keeping one"},
        {{}, false, true, "", "an empty list keeps nothing"},
    };
    for (const bool indexed : {false, true}) {
        for (const Case& c : cases) {
            Storage data;
            data.add({u"a", u"b", u"c"});
            Array<WideString> names;
            for (const char16_t* name : c.names) {
                names.add(WideString(name));
            }
            if (indexed) {
                // Ten slots with seven of them emptied again: the index is built and then kept.
                data.add({u"p0", u"p1", u"p2", u"p3", u"p4", u"p5", u"p6"});
                ASSERT_EQ(data->GetIndex(u"p6"), 9);
                for (const char16_t* name : {u"p0", u"p1", u"p2", u"p3", u"p4", u"p5", u"p6"}) {
                    data->RemovePropertyUsingInternalIndex(static_cast<std::uint32_t>(data->GetInternalIndex(name)));
                }
            }
            data->ReorderProperties(names, c.defineMissing, c.removeOthers);
            EXPECT_EQ(namesOf(*data), c.order) << c.proves << (indexed ? " (indexed)" : "");
            for (std::uint32_t i = 0; i < data->GetNumProperties(); ++i) {
                const char16_t* name = data->GetProperty(static_cast<int>(i))->getName();
                EXPECT_EQ(data->GetIndex(name), static_cast<int>(i)) << narrow(name) << " " << c.proves;
            }
        }
    }
    Storage data;
    data.add({u"a"});
    Array<WideString> names;
    names.add(WideString(u"x"));
    data->ReorderProperties(names, true, false);
    EXPECT_TRUE(data->GetProperty(u"x")->hasNullValue());
}

TEST(PropertyCollectionData, SetNameMovesTheIndexEntry) {
    Storage data;
    data.add({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"});
    ASSERT_EQ(data->GetIndex(u"j"), 9);
    data->SetName(2, u"Renamed");
    EXPECT_EQ(data->GetIndex(u"c"), -1);
    EXPECT_EQ(data->GetIndex(u"renamed"), 2);
    EXPECT_EQ(narrow(data->GetProperty(2)->getName()), "Renamed");
    EXPECT_NE(raised([&] { data->SetName(10, u"x"); }), "");
}

// A held property renamed by its own operations, not through the storage: the name index follows
// it (the index keys entries on the properties' own names, so a stale entry would also outlive the
// text it was made from).
TEST(PropertyCollectionData, PropertiesRenamedOnTheirOwnStayFoundByTheirNewNames) {
    CProperty named;
    named.SetName(u"Renamed");
    named.setValue(u"read");
    const Bytes stored = bytesOf(named);
    struct Case {
        const char* path;
        bool withCollection;
        std::function<void(CProperty&)> rename;
    };
    const Case cases[] = {
        {"deserialize", true,
         [&](CProperty& held) {
             zqMemoryByteInputStream in(stored.data(), static_cast<std::uint32_t>(stored.size()));
             held.deserialize(in);
         }},
        {"SetName after Reset", true,
         [](CProperty& held) {
             held.Reset();
             held.SetName(u"Renamed");
         }},
        {"SetName without a collection", false, [](CProperty& held) { held.SetName(u"Renamed"); }},
        {"assignFrom without a collection", false,
         [&](CProperty& held) { held.assignFrom(&named, CProperty::COPY_NAME); }},
        {"assignFrom after Reset", true,
         [&](CProperty& held) {
             held.Reset();
             held.assignFrom(&named, CProperty::COPY_NAME);
         }},
    };
    for (const Case& each : cases) {
        Storage data;
        kestrel::ObjPtr<CPropertyCollectionData> bare(CPropertyCollectionData::newInstance());
        CPropertyCollectionData& storage = each.withCollection ? *data : *bare;
        for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"}) {
            storage.MakeNewPropertyWithCopiedValue(name, nullptr);
        }
        ASSERT_EQ(storage.GetIndex(u"j"), 9) << each.path;
        each.rename(*storage.GetPropertyUsingInternalIndex(3));
        EXPECT_EQ(storage.GetIndex(u"renamed"), 3) << each.path;
        EXPECT_EQ(storage.GetIndex(u"d"), -1) << each.path;
        EXPECT_EQ(storage.GetIndex(u"e"), 4) << each.path;
        // Removing the renamed property by its new name leaves no entry behind.
        storage.RemoveProperty(3);
        EXPECT_EQ(storage.GetIndex(u"renamed"), -1) << each.path;
        EXPECT_EQ(storage.GetIndex(u"e"), 3) << each.path;
    }
}

// Two properties of one folded name share one entry, keyed by the text of the one it names; their
// names are private copies ("_"), freed when renamed, so a key left on the other's text would be
// read after it is gone.
TEST(PropertyCollectionData, EntryOfTwoEqualNamesFollowsThePropertyItNames) {
    Storage data;
    data.add({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"});
    ASSERT_EQ(data->GetIndex(u"j"), 9);
    data->MakeNewPropertyWithCopiedValue(u"_dup", nullptr);
    data->MakeNewPropertyWithCopiedValue(u"_DUP", nullptr);
    CProperty* second = data->GetPropertyUsingInternalIndex(11);
    // The entry names the second; the first, renamed, frees the text it was first entered under.
    data->SetName(10, u"_x");
    EXPECT_EQ(data->GetIndex(u"_dup"), 11);
    EXPECT_EQ(data->GetIndex(u"_X"), 10);
    // Compaction moves both, each entered again under its own text.
    data->SetName(10, u"_Dup");
    data->RemoveProperty(0);
    ASSERT_EQ(data->GetIndex(u"b"), 0);
    ASSERT_EQ(data->GetPropertyUsingInternalIndex(10), second);
    second->SetName(u"Other");
    // The other one is not the entry of its name: renamed by its position.
    data->SetName(9, u"_single");
    EXPECT_EQ(data->GetIndex(u"other"), 10);
    EXPECT_EQ(data->GetIndex(u"_single"), 9);
    EXPECT_EQ(data->GetIndex(u"_dup"), -1);
    data->ReorderProperty(9, 0);
    EXPECT_EQ(data->GetIndex(u"_single"), 0);
    EXPECT_EQ(data->GetIndex(u"other"), 10);
}

// findAt takes the property at the index only where find would take it too: the same text held at
// that index, names that no other property shares once folded, no holes; otherwise it is find.
TEST(PropertyCollectionData, FindAtAnswersAsFindWhateverTheIndexHolds) {
    struct Stage {
        const char* proves;
        std::function<void(Storage&)> change;
    };
    const Stage stages[] = {
        {"nine slots: no index, scanned", [](Storage&) {}},
        {"the index built", [](Storage& data) { data.add({u"j", u"k", u"l"}); }},
        // One entry for the two: the one not named by it is at an index that find does not answer.
        {"two names equal once folded", [](Storage& data) { data.add({u"Dup", u"DUP"}); }},
        {"a hole left by a removal", [](Storage& data) { data->RemovePropertyUsingInternalIndex(1); }},
        {"compacted again", [](Storage& data) { (void)data->GetProperty(0); }},
    };
    Storage data;
    data.add({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i"});
    const CPropertyCollection& collection = *data.collection;
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.proves);
        stage.change(data);
        ASSERT_NE(collection.find(u"a"), nullptr);
        for (std::uint32_t slot = 0; slot < data->GetSlotCount(); ++slot) {
            const CProperty* held = data->GetPropertyUsingInternalIndex(slot);
            if (held == nullptr) {
                continue;
            }
            const char16_t* name = held->getName();
            for (std::uint32_t index = 0; index <= data->GetSlotCount(); ++index) {
                EXPECT_EQ(collection.findAt(name, index), collection.find(name)) << narrow(name) << " at " << index;
            }
        }
        // Another text of a held name, a name not held, no name.
        EXPECT_EQ(collection.findAt(u"C", 2), collection.find(u"c"));
        EXPECT_EQ(collection.findAt(u"zz", 0), nullptr);
        EXPECT_EQ(collection.findAt(nullptr, 0), collection.find(nullptr));
    }
}

// Many questions against slots asked once answer each as GetPropertyNamedAt answers it alone,
// whatever the index holds: every held name at every slot and one past the last, a copy of a held
// name's text (found nowhere: only the held text itself counts) and no name.
TEST(PropertyCollectionData, FindingManyAtTheirSlotsAnswersAsFindingEachAlone) {
    struct Stage {
        const char* proves;
        std::function<void(Storage&)> change;
        bool indexServes;
    };
    const Stage stages[] = {
        {"nine slots: no index", [](Storage&) {}, false},
        {"the index built", [](Storage& data) { data.add({u"j", u"k", u"l"}); }, true},
        {"a hole left by a removal", [](Storage& data) { data->RemovePropertyUsingInternalIndex(1); }, false},
        {"compacted again", [](Storage& data) { (void)data->GetProperty(0); }, true},
        {"two names equal once folded", [](Storage& data) { data.add({u"Dup", u"DUP"}); }, false},
    };
    Storage data;
    data.add({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i"});
    const std::u16string copyOfA = u"a";
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.proves);
        stage.change(data);
        // A search by name builds the index once there are enough slots, and never compacts.
        ASSERT_NE(data.collection->find(u"a"), nullptr);
        std::vector<const char16_t*> names = {copyOfA.c_str(), nullptr};
        for (std::uint32_t slot = 0; slot < data->GetSlotCount(); ++slot) {
            if (const CProperty* held = data->GetPropertyUsingInternalIndex(slot)) {
                names.push_back(held->getName());
            }
        }
        const CPropertyCollectionData::NamedSlots slots = data->GetNamedSlots();
        std::size_t foundCount = 0;
        for (const char16_t* name : names) {
            for (std::uint32_t index = 0; index <= data->GetSlotCount(); ++index) {
                const CProperty* alone = data->GetPropertyNamedAt(name, index);
                EXPECT_EQ(CPropertyCollectionData::FindPropertyNamedAt(slots, name, index), alone)
                    << (name != nullptr ? narrow(name) : "no name") << " at " << index;
                foundCount += alone != nullptr ? 1 : 0;
            }
        }
        EXPECT_EQ(foundCount != 0, stage.indexServes);
    }
}

// The index against a plain list of (name, slot): after every step each name, held or not, gives
// what the list gives. The hashes are chosen, not computed, so that names share homes, sit in
// neighbouring places and wrap from the last place to the first; names equal once folded are
// entered under one key, and the block grows and is cleared on the way.
TEST(PropertyNameIndex, EntriesSharingRunsAreFoundAfterEveryAdditionAndRemoval) {
    std::vector<std::u16string> names;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        names.push_back(std::u16string(1, c));
        names.push_back(std::u16string(2, c));
    }
    // Few distinct hashes, some of them next to each other at the top of the 32-bit range, so
    // that homes collide and runs reach the block's last place.
    const std::uint32_t hashes[] = {7, 7 + 1, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x9E3779B9u, 12345};
    auto hashOf = [&](std::size_t name) { return hashes[name % std::size(hashes)]; };
    struct Held {
        std::size_t name;
        std::uint32_t slot;
    };
    std::vector<Held> model;
    zqb::PropertyNameIndex index;
    std::mt19937 random(59);
    for (int step = 0; step < 6000; ++step) {
        const std::size_t name = random() % names.size();
        // Upper-case texts of the same names find the same entries.
        std::u16string text = names[name];
        if (random() % 3 == 0) {
            text[0] = static_cast<char16_t>(text[0] - u'a' + u'A');
        }
        auto held = std::find_if(model.begin(), model.end(), [&](const Held& h) { return h.name == name; });
        zqb::PropertyNameIndex::Entry* entry = index.find(text.c_str(), hashOf(name));
        ASSERT_EQ(entry != nullptr, held != model.end()) << "step " << step;
        const int action = static_cast<int>(random() % 10);
        if (action < 5 && entry == nullptr) {
            const auto slot = static_cast<std::uint32_t>(random() % 1000);
            index.add(names[name].c_str(), hashOf(name), slot);
            model.push_back({name, slot});
        } else if (action < 8 && entry != nullptr) {
            index.erase(entry);
            model.erase(held);
        } else if (action == 8 && entry != nullptr) {
            entry->slotAfter = static_cast<std::uint32_t>(step) + 1;
            held->slot = static_cast<std::uint32_t>(step);
        } else if (action == 9 && step % 500 == 9) {
            index.clearFor(static_cast<std::uint32_t>(step % 7 == 0 ? 300 : 0));
            model.clear();
        }
        ASSERT_EQ(index.getCount(), model.size()) << "step " << step;
        for (std::size_t other = 0; other < names.size(); ++other) {
            const auto found = std::find_if(model.begin(), model.end(), [&](const Held& h) { return h.name == other; });
            const zqb::PropertyNameIndex::Entry* answer = index.find(names[other].c_str(), hashOf(other));
            ASSERT_EQ(answer != nullptr, found != model.end()) << "step " << step << " name " << other;
            if (answer != nullptr) {
                ASSERT_EQ(answer->slot(), found->slot) << "step " << step << " name " << other;
            }
        }
    }
}

// A collection read from its binary form finds every name through the index it builds, by any
// folding of the name, also after the index grew with further properties and some were removed.
TEST(PropertyCollectionData, AReadCollectionFindsEveryNameThroughItsIndex) {
    Storage written;
    std::vector<std::u16string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back(u"Param" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                        std::u16string(1, static_cast<char16_t>(u'0' + i / 26)));
    }
    for (const std::u16string& name : names) {
        written.add({name.c_str()});
    }
    Storage data;
    ASSERT_EQ(readInto(*data, bytesOf(*written)), "");
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::u16string lower = names[i];
        for (char16_t& unit : lower) {
            unit = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
        }
        EXPECT_EQ(data->GetIndex(names[i].c_str()), static_cast<int>(i));
        EXPECT_EQ(data->GetIndex(lower.c_str()), static_cast<int>(i));
    }
    data.add({u"more1", u"more2"});
    data->RemoveProperty(5);
    EXPECT_EQ(data->GetIndex(names[5].c_str()), -1);
    EXPECT_EQ(data->GetIndex(names[6].c_str()), 5);
    EXPECT_EQ(data->GetIndex(u"MORE2"), static_cast<int>(names.size()));
    EXPECT_EQ(data->GetIndex(u"absent"), -1);
}

// A property reset while held keeps no name: its old name no longer finds it.
TEST(PropertyCollectionData, PropertyResetWhileHeldIsNoLongerFoundByItsOldName) {
    Storage data;
    data.add({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"});
    ASSERT_EQ(data->GetIndex(u"d"), 3);
    data->GetPropertyUsingInternalIndex(3)->Reset();
    EXPECT_EQ(data->GetIndex(u"d"), -1);
    EXPECT_EQ(data->GetIndex(u"e"), 4);
    EXPECT_EQ(data->GetNumProperties(), 10u);
}

// A property named by a held copy of the unique-string table has that very copy as its name and a
// hold of its own on it, which it gives back when it goes, in a small collection and in one that
// finds names through its index; renaming it, or giving it a copy of another name, is a rename like
// any other.
TEST(PropertyCollectionData, APropertyNamedByAHeldCopyHoldsTheCopyItself) {
    zqtest::passTheKeptNames();
    struct Row {
        const char* what;
        std::initializer_list<const char16_t*> before;  // the properties already held
    };
    const Row rows[] = {
        {"an empty collection", {}},
        {"a small collection, searched", {u"a", u"b", u"c"}},
        {"a collection found through its index", {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const char16_t* copy = zqUniqueStrings::GetUniqueString(u"HeldName.Width", nullptr, nullptr);
        {
            Storage data;
            data.add(row.before);
            data->GetInternalIndex(u"a");
            kestrel::ObjPtr<kestrel::Value> value(kestrel::StringValue(u"wide").cloneValue());
            CProperty* made = data->MakeNewPropertyWithHeldName(copy, value);
            EXPECT_EQ(value.get(), nullptr);
            EXPECT_EQ(made->getName(), copy);
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(copy), 2u);
            EXPECT_EQ(data->GetProperty(u"heldname.WIDTH"), made);
            EXPECT_EQ(data->GetIndex(u"HeldName.Width"), static_cast<int>(row.before.size()));
            WideString text;
            data->GetValue(static_cast<std::uint32_t>(row.before.size())).getString(text);
            EXPECT_EQ(narrow(text.c_str()), "wide");

            // A property that has a name and a storage takes a held copy of another name the usual
            // way: the index follows, and the old name's hold is given back.
            const char16_t* other = zqUniqueStrings::GetUniqueString(u"HeldName.Height", nullptr, nullptr);
            static_cast<CProperty*>(data->GetProperty(u"HeldName.Width"))->SetName(other);
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(copy), 1u);
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(other), 2u);
            EXPECT_EQ(data->GetProperty(u"HeldName.Height"), made);
            EXPECT_EQ(data->GetProperty(u"HeldName.Width"), nullptr);
            data->SetName(static_cast<std::uint32_t>(row.before.size()), copy);
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(other), 1u);
            zqUniqueStrings::GetUniqueString(nullptr, other, nullptr);
        }
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(copy), 1u) << "the property gave its hold back";
        zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"HeldName.Width"), 0u);
    }
}

TEST(PropertyCollectionData, PropertiesThatLeaveNoLongerPointToTheCollection) {
    Storage data;
    data.add({u"a", u"b", u"c", u"d"});
    Ptr<CProperty> byName(static_cast<CProperty*>(data->GetProperty(u"a")));
    Ptr<CProperty> byIndex(static_cast<CProperty*>(data->GetProperty(1)));
    Ptr<CProperty> cleared(static_cast<CProperty*>(data->GetProperty(u"c")));
    ASSERT_EQ(byName->getParent(), static_cast<kestrel::iPropertyCollection*>(data.collection.get()));

    data->RemovePropertyUsingInternalIndex(static_cast<std::uint32_t>(data->GetInternalIndex(u"a")));
    data->RemoveProperty(0);
    EXPECT_EQ(byName->getParent(), nullptr);
    EXPECT_EQ(byIndex->getParent(), nullptr);
    EXPECT_EQ(cleared->getParent(), data.collection.get());
    data->Clear();
    EXPECT_EQ(cleared->getParent(), nullptr);
    EXPECT_EQ(data->GetNumProperties(), 0u);
    // The survivors still have their names and values.
    EXPECT_EQ(narrow(byIndex->getName()), "b");
}

// Clear asks for the lines of the properties a few slots ahead of the one it releases, and for
// their values a little later. The rows put empty slots and properties without a value where those
// look-aheads land (the first slots, the last, either side of the distances) and sizes on either
// side of them: nothing is read past the last slot or through an empty one, and every property is
// released whole, its name and value untouched.
TEST(PropertyCollectionData, ClearReleasesEveryPropertyWhereverItsEmptySlotsAndValuelessPropertiesLie) {
    const struct {
        const char* why;
        std::uint32_t slots;
        std::vector<std::uint32_t> empty;
        std::vector<std::uint32_t> valueless;
    } rows[] = {
        {"one slot", 1, {}, {}},
        {"one empty slot", 1, {0}, {}},
        {"one property without a value", 1, {}, {0}},
        {"fewer slots than the values are looked ahead", 3, {1}, {2}},
        {"as many slots as the values are looked ahead", 4, {3}, {0}},
        {"one more than the values are looked ahead", 5, {4}, {1}},
        {"fewer slots than the properties are looked ahead", 7, {0, 6}, {3}},
        {"as many slots as the properties are looked ahead", 8, {7}, {4}},
        {"one more than the properties are looked ahead", 9, {8}, {0, 4}},
        {"the look-aheads landing on empty and valueless slots all the way", 40,
         {0, 4, 8, 12, 16, 20, 33, 38, 39}, {1, 5, 9, 13, 17, 21, 34, 37}},
        {"every slot empty", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
    };
    for (const auto& row : rows) {
        Storage data;
        std::vector<std::u16string> names;
        for (std::uint32_t i = 0; i < row.slots; ++i) {
            names.push_back(u"p" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                            std::u16string(1, static_cast<char16_t>(u'a' + i / 26)));
            kestrel::StringValue value(names.back().c_str());
            data->MakeNewPropertyWithCopiedValue(names.back().c_str(), &value);
        }
        std::vector<Ptr<CProperty>> held;
        for (std::uint32_t i = 0; i < row.slots; ++i) {
            held.emplace_back(data->GetPropertyUsingInternalIndex(i));
        }
        for (std::uint32_t slot : row.valueless) {
            held[slot]->AttachValue(nullptr);
        }
        for (std::uint32_t slot : row.empty) {
            data->RemovePropertyUsingInternalIndex(slot);
        }
        ASSERT_EQ(data->GetSlotCount(), row.slots) << row.why;

        EXPECT_EQ(raised([&] { data->Clear(); }), "") << row.why;

        EXPECT_EQ(data->GetSlotCount(), 0u) << row.why;
        for (std::uint32_t i = 0; i < row.slots; ++i) {
            const bool valueless = std::find(row.valueless.begin(), row.valueless.end(), i) != row.valueless.end();
            EXPECT_EQ(held[i]->getRefCount(), 1u) << row.why << ", slot " << i << ": only the test holds it";
            EXPECT_EQ(held[i]->getParent(), nullptr) << row.why << ", slot " << i;
            EXPECT_EQ(narrow(held[i]->getName()), narrow(names[i].c_str())) << row.why << ", slot " << i;
            EXPECT_EQ(holdsNoValue(*held[i]), valueless) << row.why << ", slot " << i;
            if (!valueless) {
                kestrel::WideString value;
                held[i]->getValue().getString(value);
                EXPECT_EQ(narrow(value.c_str()), narrow(names[i].c_str())) << row.why << ", slot " << i;
            }
        }
        // The storage takes new contents after it.
        data.add({u"again"});
        EXPECT_EQ(namesOf(*data), "again") << row.why;
    }
}

// Clear hands the plain properties whose last reference it lets go back to their pool in groups:
// across several groups and with properties held elsewhere among them, every one goes back once
// (the pool counts none of them out after), the held ones keep their names and values, and the
// properties made next come from the pool clean.
TEST(PropertyCollectionData, ClearHandsEveryPlainPropertyBackToItsPoolOnceAndKeepsThoseHeldElsewhere) {
    const std::int32_t outBefore = CProperty::m_class().getOutstandingCount();
    std::vector<Ptr<CProperty>> held;
    {
        Storage data;
        for (std::uint32_t i = 0; i < 40; ++i) {
            const std::u16string name = u"p" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                        std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
            kestrel::StringValue value(name.c_str());
            data->MakeNewPropertyWithCopiedValue(name.c_str(), &value);
        }
        for (std::uint32_t i = 0; i < 40; i += 7) {
            held.emplace_back(data->GetPropertyUsingInternalIndex(i));
        }
        EXPECT_EQ(raised([&] { data->Clear(); }), "");
        EXPECT_EQ(CProperty::m_class().getOutstandingCount(), outBefore + static_cast<std::int32_t>(held.size()))
            << "only the properties held elsewhere are still out";
        for (std::size_t k = 0; k < held.size(); ++k) {
            EXPECT_EQ(held[k]->getRefCount(), 1u) << "held " << k;
            EXPECT_EQ(held[k]->getParent(), nullptr) << "held " << k;
            kestrel::WideString value;
            held[k]->getValue().getString(value);
            EXPECT_EQ(narrow(value.c_str()), narrow(held[k]->getName())) << "held " << k;
        }
        data.add({u"again", u"more"});
        EXPECT_EQ(namesOf(*data), "again,more");
        for (std::uint32_t i = 0; i < 2; ++i) {
            kestrel::WideString value;
            data->GetProperty(static_cast<int>(i))->getValue().getString(value);
            EXPECT_EQ(narrow(value.c_str()), i == 0 ? "again" : "more") << "made again, from the pool";
        }
    }
    held.clear();
    EXPECT_EQ(CProperty::m_class().getOutstandingCount(), outBefore);
}

// The parent is not a field of its own but the collection of the storage that made or holds the
// property: after every change of place it is the collection whose storage holds the property, or
// none, and a property whose parent was forgotten while held is still renamed through the index.
TEST(PropertyCollectionData, TheParentIsTheCollectionHoldingThePropertyAfterEveryChangeOfPlace) {
    enum Place { None, From, To };
    struct Row {
        const char* why;
        std::function<void(Storage& from, Storage& to, CProperty& tracked)> act;
        Place parent;
        Place holder;
    };
    const Row rows[] = {
        {"made by the storage", [](Storage&, Storage&, CProperty&) {}, From, From},
        {"removed from its slot",
         [](Storage& from, Storage&, CProperty&) { from->RemovePropertyUsingInternalIndex(3); }, None, None},
        {"moved to another collection", [](Storage&, Storage& to, CProperty& tracked) { to->AddProperty(&tracked); },
         To, To},
        {"moved there and back",
         [](Storage& from, Storage& to, CProperty& tracked) {
             to->AddProperty(&tracked);
             from->AddProperty(&tracked);
         },
         From, From},
        {"forgotten by a Reset while held, then renamed",
         [](Storage&, Storage&, CProperty& tracked) {
             tracked.Reset();
             tracked.SetName(u"renamed");
         },
         None, From},
        {"forgotten by a Reset while held, then moved",
         [](Storage&, Storage& to, CProperty& tracked) {
             tracked.Reset();
             tracked.SetName(u"renamed");
             to->AddProperty(&tracked);
         },
         To, To},
        {"forgotten by a Reset while held, then removed and added again",
         [](Storage& from, Storage&, CProperty& tracked) {
             tracked.Reset();
             tracked.SetName(u"renamed");
             from->RemovePropertyUsingInternalIndex(3);
             from->AddProperty(&tracked);
         },
         From, From},
        {"its collection cleared", [](Storage& from, Storage&, CProperty&) { from->Clear(); }, None, None},
        {"its storage assigned over", [](Storage& from, Storage& to, CProperty&) { *from = *to; }, None, None},
    };
    for (const Row& row : rows) {
        Storage from;
        Storage to;
        // Enough names for the name index, which a rename must keep current.
        from.add({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k"});
        to.add({u"x"});
        Ptr<CProperty> tracked(static_cast<CProperty*>(from->GetProperty(u"d")));
        row.act(from, to, *tracked);

        const kestrel::iPropertyCollection* const collections[] = {nullptr, from.collection.get(),
                                                                   to.collection.get()};
        EXPECT_EQ(tracked->getParent(), collections[row.parent]) << row.why;
        const Storage* const storages[] = {nullptr, &from, &to};
        for (Place place : {From, To}) {
            const int index = (*storages[place])->GetIndex(tracked->getName());
            const bool holds = index >= 0 && (*storages[place])->GetProperty(index) == tracked.get();
            EXPECT_EQ(holds, place == row.holder) << row.why << ", storage " << (place == From ? "from" : "to");
        }
    }
}

TEST(PropertyCollectionData, AddPropertyMovesAPropertyBetweenCollectionsAndReplacesItsName) {
    Storage from;
    Storage to;
    from.add({u"a", u"b"});
    to.add({u"B", u"c"});
    kestrel::iProperty* moving = from->GetProperty(u"b");
    Ptr<CProperty> replaced(static_cast<CProperty*>(to->GetProperty(u"B")));

    to->AddProperty(moving);
    EXPECT_EQ(namesOf(*from), "a");
    EXPECT_EQ(namesOf(*to), "c,b");
    EXPECT_EQ(to->GetProperty(u"b"), moving);
    EXPECT_EQ(static_cast<CProperty*>(moving)->getParent(), to.collection.get());
    EXPECT_EQ(replaced->getParent(), nullptr);
}

TEST(PropertyCollectionData, AssignmentMakesADeepCopyWithNamesValuesAndFlags) {
    Storage source;
    source.add({u"a", u"b", u"gone"});
    source->RemovePropertyUsingInternalIndex(2);
    source->GetProperty(u"a")->getInfo()->getMetaDataFlags().set(kestrel::MetaDataFlags::ReadOnly);
    Storage copy;
    copy.add({u"old"});

    *copy = *source;
    EXPECT_EQ(namesOf(*copy), "a,b");
    EXPECT_EQ(bytesOf(*copy), bytesOf(*source));
    for (const char16_t* name : {u"a", u"b"}) {
        auto* made = static_cast<CProperty*>(copy->GetProperty(name));
        EXPECT_NE(made, source->GetProperty(name)) << narrow(name);
        EXPECT_EQ(made->getParent(), copy.collection.get()) << narrow(name);
    }
    EXPECT_TRUE(copy->GetProperty(u"A")->getInfo()->getMetaDataFlags().isSet(kestrel::MetaDataFlags::ReadOnly));
    // The copy is independent of its source.
    source->GetProperty(u"b")->setValue(u"changed");
    EXPECT_EQ(narrow(static_cast<const kestrel::StringValue&>(copy->GetValue(1)).getString().c_str()), "b");
}

TEST(PropertyCollectionData, CopyConstructionIsRefused) {
    Storage data;
    // An idle storage in the pool makes clone work through assignment...
    kestrel::ObjPtr<kestrel::Object> spare(CPropertyCollectionData::newInstance());
    spare.reset();
    kestrel::ObjPtr<kestrel::Object> copy(data->clone());
    EXPECT_NE(copy.get(), nullptr);
    // ...while the class object's copy construction refuses.
    EXPECT_EQ(raised([&] { data->allocateCopy(); }), "Unable to clone CPropertyCollectionData");
}

// ---- The binary form

TEST(PropertyCollectionData, EmptyStorageIsVersionDefaultClassByteAndZeroCount) {
    Storage data;
    // 27390 as a two-byte integer, the raw byte 1 (no property class), the count 0.
    const Bytes expected = {0x02, 0xFE, 0x6A, 0x01, 0x00};
    EXPECT_EQ(bytesOf(*data), expected);
    Storage read;
    read.add({u"dropped"});
    EXPECT_EQ(readInto(*read, expected), "");
    EXPECT_EQ(read->GetNumProperties(), 0u);
}

TEST(PropertyCollectionData, PropertiesRoundTripByteForByte) {
    Storage data;
    data->MakeNewPropertyWithCopiedValue(u"number", nullptr)->setValue(2.5);
    data->MakeNewPropertyWithCopiedValue(u"text", nullptr)->setValue(u"h\u00e9llo");
    data->MakeNewPropertyWithCopiedValue(u"nothing", nullptr);
    data->MakeNewPropertyWithCopiedValue(u"_private", nullptr)->setValue(1.0);
    data->GetProperty(u"text")->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(0x2));
    data->GetProperty(u"nothing")->getInfo()->getMetaData()->define(u"unit", u"mm", 0);
    const Bytes written = bytesOf(*data);

    Storage read;
    ASSERT_EQ(readInto(*read, written), "");
    EXPECT_EQ(namesOf(*read), "number,text,nothing,_private");
    EXPECT_EQ(bytesOf(*read), written);
    EXPECT_DOUBLE_EQ(read->GetValue(0).getDouble(), 2.5);
    EXPECT_TRUE(read->GetProperty(u"text")->getInfo()->getMetaDataFlags().isSet(kestrel::MetaDataFlags::ReadOnly));
    EXPECT_EQ(static_cast<CProperty*>(read->GetProperty(u"nothing"))->getParent(), read.collection.get());

    // A subset in the order of its names; a name not held is refused before anything is written.
    Array<WideString> names;
    names.add(WideString(u"TEXT"));
    names.add(WideString(u"number"));
    zqMemoryByteOutputStream subset;
    data->serializeSubset(subset, &names);
    Storage fromSubset;
    const Array<unsigned char>& subsetBytes = subset.getBytes();
    ASSERT_EQ(readInto(*fromSubset, Bytes(&subsetBytes[0], &subsetBytes[0] + subsetBytes.getSize())), "");
    EXPECT_EQ(namesOf(*fromSubset), "text,number");
    names.add(WideString(u"/number"));
    zqMemoryByteOutputStream refused;
    EXPECT_EQ(raised([&] { data->serializeSubset(refused, &names); }), "Unable to find property '/number'");
    EXPECT_EQ(refused.getSize(), 0u);
}

TEST(PropertyCollectionData, NamedPropertyClassIsWrittenAndReadBack) {
    // Byte 0, then "Veltrane.data.Property" as a counted narrow text (22 bytes + 1), then no
    // properties.
    // Bound as the library binds it when it loads.
    CProperty::m_class();
    const std::string tag = "Veltrane.data.Property";
    Bytes form = {0x02, 0xFE, 0x6A, 0x00, 0x01, 0x17};
    form.insert(form.end(), tag.begin(), tag.end());
    form.push_back(0x00);
    Storage data;
    ASSERT_EQ(readInto(*data, form), "");
    ASSERT_NE(data->GetPropertyClass(), nullptr);
    EXPECT_EQ(bytesOf(*data), form);
    // Properties made from now on are of that class.
    EXPECT_EQ(data->MakeNewPropertyWithCopiedValue(u"p", nullptr)->getClassTag(), CProperty::Tag());
    // CProperty's own tag means no class at all.
    data->SetPropertyClass(CProperty::Tag());
    EXPECT_EQ(data->GetPropertyClass(), nullptr);

    // The default-class byte of a form read later leaves the storage without a class.
    const Bytes plain = {0x02, 0xFE, 0x6A, 0x01, 0x00};
    ASSERT_EQ(readInto(*data, form), "");
    ASSERT_NE(data->GetPropertyClass(), nullptr);
    ASSERT_EQ(readInto(*data, plain), "");
    EXPECT_EQ(data->GetPropertyClass(), nullptr);
    EXPECT_EQ(bytesOf(*data), plain);
}

Bytes formWithClass(const std::string& name, Bytes rest) {
    Bytes form = {0x02, 0xFE, 0x6A, 0x00, 0x01, static_cast<unsigned char>(name.size() + 1)};
    // Room made first: GCC 12 at -O3 otherwise warns of an insert past the six bytes above.
    form.reserve(form.size() + name.size() + rest.size());
    form.insert(form.end(), name.begin(), name.end());
    form.insert(form.end(), rest.begin(), rest.end());
    return form;
}

// A collection let go keeps its storage, emptied, for its next use: the collection the pool hands
// out next must find it as a new storage is, whatever the last one left in it (a property class,
// a name index, a property that outlived it).
TEST(PropertyCollectionData, AStorageKeptWithItsCollectionIsAsNewWhenTheCollectionIsTakenAgain) {
    // Bound as the library binds it when it loads.
    CProperty::m_class();
    const std::vector<const char16_t*> twelve = {u"n0", u"n1", u"n2", u"n3", u"n4",  u"n5",
                                                 u"n6", u"n7", u"n8", u"n9", u"n10", u"n11"};
    Ptr<CProperty> outlived;
    std::uint64_t stamp = 0;
    {
        Storage data;
        ASSERT_EQ(readInto(*data, formWithClass("Veltrane.data.Property", {0x00})), "");
        ASSERT_NE(data->GetPropertyClass(), nullptr);
        for (const char16_t* name : twelve) {
            data->MakeNewPropertyWithCopiedValue(name, nullptr);
        }
        ASSERT_EQ(data->GetIndex(u"n11"), 11) << "the lookup builds the name index";
        outlived = data->GetPropertyUsingInternalIndex(0);
        stamp = data->GetArrangementStamp();
    }
    EXPECT_EQ(outlived->getParent(), nullptr);

    Storage again;
    EXPECT_EQ(again->GetPropertyCollection(), again.collection.get());
    EXPECT_EQ(again->GetNumProperties(), 0u);
    EXPECT_EQ(again->GetSlotCount(), 0u);
    EXPECT_EQ(again->GetPropertyClass(), nullptr);
    EXPECT_NE(again->GetArrangementStamp(), stamp);
    EXPECT_EQ(again->GetIndex(u"n0"), -1);
    again->MakeNewPropertyWithCopiedValue(u"x", nullptr);
    for (const char16_t* name : twelve) {
        again->MakeNewPropertyWithCopiedValue(name, nullptr);
    }
    EXPECT_TRUE(again->HoldsOnlyPropertyClass());
    EXPECT_EQ(again->GetIndex(u"x"), 0);
    EXPECT_EQ(again->GetIndex(u"N5"), 6) << "found through an index of the new contents";
    EXPECT_NE(again->GetProperty(u"n0"), outlived.get());
    EXPECT_EQ(outlived->getParent(), nullptr);
}

TEST(PropertyCollectionData, HostileFormsFailCleanly) {
    struct Case {
        Bytes form;
        const char* message;
        const char* proves;
    };
    // A compact 0x7FFFFFFF: the marker 3 and four little-endian bytes.
    const Bytes hugeCount = {0x03, 0xFF, 0xFF, 0xFF, 0x7F};
    Bytes defaultClassHuge = {0x02, 0xFE, 0x6A, 0x01};
    defaultClassHuge.insert(defaultClassHuge.end(), hugeCount.begin(), hugeCount.end());
    const Case cases[] = {
        {{0x01, 0x64, 0x01, 0x00}, "Deserialization version mismatch (100 , 27390)", "a collection's version"},
        {{0x02, 0xFE, 0x6A}, "EOF reading bool", "the data ends before the class byte"},
        {formWithClass("No.Such.PropertyClass", {0x00}), "Class No.Such.PropertyClass not registered.",
         "an unknown class is not looked for in libraries"},
        {formWithClass("Veltrane.data.PropertyCollection", {0x00}),
         "Class Veltrane.data.PropertyCollection is not a property class.",
         "a bound class of another family is refused"},
        {formWithClass("Veltrane.value.StringValue", {0x00}), "Class Veltrane.value.StringValue is not a property class.",
         "a value class is not a property class"},
        {defaultClassHuge, nullptr, "a count larger than the data ends at the end of the data"},
        {{0x02, 0xFE, 0x6A, 0x01, 0xFC}, nullptr, "a negative count"},
    };
    for (const Case& c : cases) {
        Storage data;
        const std::string message = readInto(*data, c.form);
        if (c.message != nullptr) {
            EXPECT_EQ(message, c.message) << c.proves;
        } else {
            EXPECT_NE(message, "") << c.proves;
        }
        EXPECT_EQ(data->GetNumProperties(), 0u) << c.proves;
        EXPECT_EQ(data->GetPropertyClass(), nullptr) << c.proves;
    }
}

// A read names its records a group at a time: names that the unique-string table interns wait
// for those after them, while a name of its own ("_" first) is given at once, and the records
// stay in their order across groups, each found by its name and holding its value. A read that
// fails in its last record keeps every record before it, also those whose names still waited.
TEST(PropertyCollectionData, RecordsReadInGroupsKeepTheirOrderAndAFailureKeepsThoseBefore) {
    struct Case {
        int count;
        int ownNameEvery;  // 0: none
        const char* proves;
    };
    const Case cases[] = {
        {15, 0, "less than one group"},
        {16, 0, "one whole group"},
        {17, 0, "one past a group"},
        {41, 5, "names of their own between interned ones"},
        {40, 1, "names of their own only"},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> names;
        for (int i = 0; i < c.count; ++i) {
            const bool own = c.ownNameEvery != 0 && i % c.ownNameEvery == 0;
            names.push_back((own ? u"_grouped" : u"grouped") + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i / 26));
        }
        Storage written;
        std::string expected;
        for (const std::u16string& name : names) {
            written.add({name.c_str()});
            expected += (expected.empty() ? "" : ",") + narrow(name.c_str());
        }
        const Bytes form = bytesOf(*written);
        Storage read;
        ASSERT_EQ(readInto(*read, form), "") << c.proves;
        EXPECT_EQ(namesOf(*read), expected) << c.proves;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(read->GetInternalIndex(names[i].c_str()), i) << c.proves << ": " << narrow(names[i].c_str());
            kestrel::WideString value;
            read->GetProperty(i)->getValue().getString(value);
            EXPECT_EQ(narrow(value.c_str()), narrow(names[i].c_str())) << c.proves;
        }
        EXPECT_EQ(bytesOf(*read), form) << c.proves;
        // Cut short inside the last record.
        const Bytes shortened(form.begin(), form.end() - 2);
        Storage failed;
        EXPECT_NE(readInto(*failed, shortened), "") << c.proves;
        EXPECT_EQ(namesOf(*failed), expected.substr(0, expected.rfind(','))) << c.proves;
    }
}

TEST(PropertyCollectionData, FailedReadKeepsThePropertiesReadSoFar) {
    Storage data;
    data.add({u"first", u"second"});
    Bytes form = bytesOf(*data);
    // Claim a third property that never comes.
    ASSERT_EQ(form[4], 0x08);
    form[4] = 0x0C;
    Storage read;
    EXPECT_NE(readInto(*read, form), "");
    EXPECT_EQ(namesOf(*read), "first,second");
}

}  // namespace

// Clear lets the last slot go first. The pool hands out the object it took in last, so the next
// contents are made of the same properties in the order the cleared ones were made, the order in
// which they lie in memory when they were made one after another. A property removed before the
// Clear went back to the pool before the others, so it comes out after them.
TEST(PropertyCollectionData, ClearedPropertiesComeBackFromThePoolInTheOrderTheyWereMade) {
    const struct {
        const char* why;
        std::uint32_t slots;
        std::vector<std::uint32_t> removed;
    } rows[] = {
        {"one property", 1, {}},
        {"two: the order shows", 2, {}},
        {"more than Clear looks ahead", 20, {}},
        {"with an empty slot in the middle", 9, {4}},
        {"with the first and the last slot empty", 9, {0, 8}},
    };
    for (const auto& row : rows) {
        Storage data;
        for (std::uint32_t i = 0; i < row.slots; ++i) {
            const std::u16string name = u"p" + std::u16string(1, static_cast<char16_t>(u'a' + i));
            data.add({name.c_str()});
        }
        std::vector<const CProperty*> made;
        for (std::uint32_t i = 0; i < row.slots; ++i) {
            made.push_back(data->GetPropertyUsingInternalIndex(i));
        }
        // Removed last first, so that they come out of the pool in the order they were made too.
        for (auto slot = row.removed.rbegin(); slot != row.removed.rend(); ++slot) {
            data->RemovePropertyUsingInternalIndex(*slot);
        }
        std::vector<const CProperty*> expected;
        for (std::uint32_t i = 0; i < row.slots; ++i) {
            if (std::find(row.removed.begin(), row.removed.end(), i) == row.removed.end()) {
                expected.push_back(made[i]);
            }
        }
        for (std::uint32_t slot : row.removed) {
            expected.push_back(made[slot]);
        }

        data->Clear();
        for (std::uint32_t i = 0; i < row.slots; ++i) {
            data.add({u"again"});
        }

        for (std::uint32_t i = 0; i < row.slots; ++i) {
            EXPECT_EQ(data->GetPropertyUsingInternalIndex(i), expected[i]) << row.why << ", slot " << i;
        }
    }
}
