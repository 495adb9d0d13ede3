// CPropertyCollectionData: slots, lazy removal, the folded name index and the binary form.
#include "zqbaseclient/PropertyCollectionData.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

#include "kestrel/BlockConstruction.h"
#include "kestrel/ByteStream.h"
#include "kestrel/CText.h"
#include "kestrel/HashCode.h"
#include "kestrel/NullValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/MemoryHints.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyNameIndex.h"
#include "zqcore/UniqueStrings.h"

using kestrel::Array;
using kestrel::Class;
using kestrel::ClassTag;
using kestrel::Exception;
using kestrel::guarded;
using kestrel::iProperty;
using kestrel::Value;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CPropertyCollectionData";
// Below this many slots a lookup scans; from it on the name index is used.
constexpr std::uint32_t kIndexedSlots = 10;
// The least a property's binary form takes: a name length, a class integer and a flags word.
constexpr std::uint32_t kMinPropertyBytes = 3;
// How many slots ahead of the one it releases Clear asks for a property's first lines, and for
// the rest of what its release reads (its value, a derived class's members): the rest later, once
// the lines that point at it have had time to arrive.
constexpr std::uint32_t kReleasePropertyAhead = 8;
constexpr std::uint32_t kReleaseValueAhead = 4;

// Asks for a property's lines. A null property (an empty slot) is passed over.
//
// Both inline by force: a function that only prefetches counts as one without effects, and its
// calls were dropped, so that PrefetchProperties compiled to a bare return and Clear asked for
// none of the last slots' properties.
[[gnu::always_inline]] inline void prefetchProperty(const CProperty* property) {
    if (property != nullptr) {
        zqb::prefetchEnds(property, sizeof(CProperty));
    }
}

// Asks for the properties in the last kReleasePropertyAhead slots: those a release from the last
// slot meets first, with no slot before them to be asked for from.
[[gnu::always_inline]] inline void prefetchLastProperties(const Array<CProperty*>& slots) {
    const std::uint32_t count = slots.getSize();
    for (std::uint32_t first = 0; first < kReleasePropertyAhead && first < count; ++first) {
        prefetchProperty(slots[count - 1 - first]);
    }
}

[[noreturn]] void throwBadSlot(std::uint32_t index, std::uint32_t count) {
    throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(count) - 1);
}

// The property class that a binary form names. Only a class already bound in this process and
// making properties is accepted: a stored name never loads a library or makes another kind of
// object.
Class* propertyClassNamed(const kestrel::NarrowString& name) {
    const char* text = name.isNull() ? "" : name.c_str();
    const ClassTag tag = ClassTag::lookup(text);
    Class* cls = tag.isRegistered() ? Class::findClass(tag) : nullptr;
    if (cls == nullptr) {
        throw Exception("Class %hs not registered.", text);
    }
    kestrel::ObjPtr<kestrel::Object> probe(cls->newInstance());
    if (probe.get() == nullptr || probe->findAs(CProperty::Tag()) == nullptr) {
        throw Exception("Class %hs is not a property class.", text);
    }
    return cls;
}

}  // namespace

// ---- Statics and creation

KESTREL_DEFINE_CLASS(CPropertyCollectionData, "Veltrane.data.PropertyCollectionData", kestrel::Object)

CPropertyCollectionData::CPropertyCollectionData() { Rearranged(); }

CPropertyCollectionData::CPropertyCollectionData(const CPropertyCollectionData& other)
    : Object(other), PooledObject(other) {
    throw Exception(u"Unable to clone CPropertyCollectionData");
}

CPropertyCollectionData::~CPropertyCollectionData() {
    kestrel::guardedDestructor(kClass, [this] {
        Clear();
    });
}

// ---- Names

std::uint32_t CPropertyCollectionData::NameHash(const char16_t* name) { return zqb::PropertyNameIndex::hashOf(name); }

bool CPropertyCollectionData::NamesEqual(const char16_t* a, const char16_t* b) {
    return kestrel::compareNoCase(a, b) == 0;
}

// ---- Positions and lookups

std::uint32_t CPropertyCollectionData::GetNumProperties() const { return m_properties.getSize() - m_holeCount; }

iProperty* CPropertyCollectionData::GetProperty(int index) const {
    return guarded(kClass, u"GetProperty(int)", [&]() -> iProperty* {
        CompactPropertiesArray();
        if (index < 0 || static_cast<std::uint32_t>(index) >= m_properties.getSize()) {
            return nullptr;
        }
        return m_properties[static_cast<std::uint32_t>(index)];
    });
}

iProperty* CPropertyCollectionData::GetProperty(const char16_t* name) const {
    return guarded(kClass, u"GetProperty(name)", [&]() -> iProperty* {
        const int slot = GetInternalIndex(name);
        return slot < 0 ? nullptr : m_properties[static_cast<std::uint32_t>(slot)];
    });
}

// While the index is built each property has an entry under its name, one entry for properties of
// equal names: as many entries as properties means that no two names are equal, so the entry of a
// property's name names its own slot. Without holes, slots are indexes.
bool CPropertyCollectionData::NamesKeepTheirSlots() const {
    return m_hashBuilt && m_holeCount == 0 && m_nameHash.getCount() == m_properties.getSize();
}

CProperty* CPropertyCollectionData::GetPropertyNamedAt(const char16_t* name, std::uint32_t index) const {
    return PropertyNamedAt(GetNamedSlots(), name, index);
}

CPropertyCollectionData::NamedSlots CPropertyCollectionData::GetNamedSlots() const {
    NamedSlots slots;
    if (NamesKeepTheirSlots() && m_properties.getSize() != 0) {
        slots.slots = &m_properties[0];
        slots.count = m_properties.getSize();
    }
    return slots;
}

void CPropertyCollectionData::PrefetchSlots() const {
    const std::uint32_t slots = m_properties.getSize();
    if (slots > 0) {
        zqb::prefetchEnds(&m_properties[0], slots * sizeof(CProperty*));
    }
}

void CPropertyCollectionData::PrefetchProperties() const {
    // The ones Clear asks for before it starts: it asks for the rest itself.
    prefetchLastProperties(m_properties);
}

void CPropertyCollectionData::AskForReleaseLinesOf(const CProperty* property) {
    if (property != nullptr) {
        property->AskForReleaseLines();
    }
}

CProperty* CPropertyCollectionData::GetPropertyUsingInternalIndex(std::uint32_t slot) const {
    return slot < m_properties.getSize() ? m_properties[slot] : nullptr;
}

const Value& CPropertyCollectionData::GetValue(std::uint32_t index) const {
    return guarded(kClass, u"GetValue", [&]() -> const Value& {
        CompactPropertiesArray();
        if (index >= m_properties.getSize()) {
            throwBadSlot(index, m_properties.getSize());
        }
        return m_properties[index]->getValue();
    });
}

int CPropertyCollectionData::GetIndex(const char16_t* name) const {
    return guarded(kClass, u"GetIndex", [&] {
        CompactPropertiesArray();
        return GetInternalIndex(name);
    });
}

void CPropertyCollectionData::GetIndexes(const char16_t* const* names, const std::uint32_t* hashes,
                                         std::uint32_t count, int* indexes) const {
    guarded(kClass, u"GetIndexes", [&] {
        CompactPropertiesArray();
        const std::uint32_t slots = m_properties.getSize();
        if (slots >= kIndexedSlots) {
            for (std::uint32_t k = 0; k < count; ++k) {
                indexes[k] = GetInternalIndex(names[k]);
            }
            return;
        }
        for (std::uint32_t k = 0; k < count; ++k) {
            indexes[k] = -1;
        }
        // The first slot of an equal name answers each name, as ScanForName's walk finds it; equal
        // names have equal hashes.
        for (std::uint32_t slot = 0; slot < slots; ++slot) {
            const CProperty* property = m_properties[slot];
            if (property == nullptr) {
                continue;
            }
            const char16_t* held = property->m_name;
            const std::uint32_t hash = NameHash(held);
            for (std::uint32_t k = 0; k < count; ++k) {
                if (indexes[k] >= 0 || hashes[k] != hash) {
                    continue;
                }
                const char16_t* name = names[k];
                const bool same = held == name || (held != nullptr && name != nullptr && NamesEqual(held, name));
                if (same) {
                    indexes[k] = static_cast<int>(slot);
                }
            }
        }
    });
}

// Inline here, where every lookup and every name coming in use them.
inline std::uint64_t CPropertyCollectionData::FirstUnitBit(const char16_t* name) {
    return std::uint64_t{1} << (kestrel::foldAscii(name[0]) & 63u);
}

inline void CPropertyCollectionData::NoteFirstUnit(const CProperty& property) const {
    if (property.m_name != nullptr) {
        m_firstUnits |= FirstUnitBit(property.m_name);
    }
}

int CPropertyCollectionData::GetInternalIndex(const char16_t* name) const {
    return guarded(kClass, u"GetInternalIndex", [&] {
        const std::uint32_t slots = m_properties.getSize();
        if (slots < kIndexedSlots) {
            return ScanForName(name);
        }
        if (!m_hashBuilt) {
            BuildHash();
        }
        const zqb::PropertyNameIndex::Entry* entry = m_nameHash.find(name, NameHash(name));
        return entry == nullptr ? -1 : static_cast<int>(entry->slot());
    });
}

int CPropertyCollectionData::ScanForName(const char16_t* name) const {
    const std::uint32_t slots = m_properties.getSize();
    if (slots == 0) {
        return -1;
    }
    // The slots are read where they lie: the scan never goes past the size it read.
    const CProperty* const* const properties = &m_properties[0];
    if (name == nullptr) {
        for (std::uint32_t slot = 0; slot < slots; ++slot) {
            const CProperty* property = properties[slot];
            if (property != nullptr && property->m_name == nullptr) {
                return static_cast<int>(slot);
            }
        }
        return -1;
    }
    // A first unit that no name held has: no slot can match.
    if ((m_firstUnits & FirstUnitBit(name)) == 0) {
        return -1;
    }
    // Most names of a small collection differ in their first unit: comparing it folded, before
    // the whole texts, answers those without a call.
    const char16_t first = kestrel::foldAscii(name[0]);
    for (std::uint32_t slot = 0; slot < slots; ++slot) {
        const CProperty* property = properties[slot];
        if (property == nullptr) {
            continue;
        }
        const char16_t* held = property->m_name;
        if (held == name) {
            return static_cast<int>(slot);
        }
        if (held != nullptr && kestrel::foldAscii(held[0]) == first && NamesEqual(held, name)) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// ---- Adding

iProperty* CPropertyCollectionData::MakeNewPropertyWithCopiedValue(const char16_t* name, const Value* value) {
    return guarded(kClass, u"MakeNewPropertyWithCopiedValue", [&]() -> iProperty* {
        kestrel::ObjPtr<Value> held(NewValue(value));
        return MakeNewPropertyWithAttachedValue(name, held);
    });
}

inline CProperty* CPropertyCollectionData::AppendNewProperty(const char16_t* name, bool heldName,
                                                             kestrel::ObjPtr<Value>& value) {
    CProperty* property = NewProperty(nullptr);
    return kestrel::undoOnFailure([&] { ReleaseProperty(property); }, [&] {
        if (heldName) {
            property->InternalSetHeldName(name);
        } else {
            property->InternalSetName(name);
        }
        property->AttachValue(value.release());
        AppendSlot(property, IsOwnClassMade(property));
        return property;
    });
}

CProperty* CPropertyCollectionData::MakeNewPropertyWithAttachedValue(const char16_t* name,
                                                                     kestrel::ObjPtr<Value>& value) {
    return guarded(kClass, u"MakeNewPropertyWithAttachedValue", [&] { return AppendNewProperty(name, false, value); });
}

CProperty* CPropertyCollectionData::MakeNewPropertyWithHeldName(const char16_t* copy, kestrel::ObjPtr<Value>& value) {
    return guarded(kClass, u"MakeNewPropertyWithHeldName", [&] { return AppendNewProperty(copy, true, value); });
}

void CPropertyCollectionData::AddProperty(iProperty* property) {
    guarded(kClass, u"AddProperty", [&] {
        if (property == nullptr) {
            throw Exception(u"Cannot add a NULL property");
        }
        auto* taken = static_cast<CProperty*>(property->getAs(CProperty::Tag()));
        taken->addRef();
        kestrel::OnFailure releaseTaken([&] { ReleaseProperty(taken); });
        const int present = GetIndex(taken->getName());
        if (present >= 0) {
            RemoveProperty(static_cast<std::uint32_t>(present));
        }
        // A property belongs to one collection at most.
        if (kestrel::iPropertyCollection* previous = taken->getParent()) {
            previous->remove(taken->getName());
        }
        // Also when the storage holding it knows no collection, or the property forgot it.
        if (CPropertyCollectionData* holder = taken->HoldingStorage()) {
            const int slot = holder->SlotOf(*taken);
            if (slot >= 0) {
                holder->RemovePropertyUsingInternalIndex(static_cast<std::uint32_t>(slot));
            }
        }
        Adopt(taken);
        AppendSlot(taken);
    });
}

// ---- Removing and moving

void CPropertyCollectionData::RemoveProperty(std::uint32_t index) {
    guarded(kClass, u"RemoveProperty", [&] {
        CompactPropertiesArray();
        RemovePropertyUsingInternalIndex(index);
    });
}

void CPropertyCollectionData::RemovePropertyUsingInternalIndex(std::uint32_t slot) {
    guarded(kClass, u"RemovePropertyUsingInternalIndex", [&] {
        const std::uint32_t slots = m_properties.getSize();
        if (slot >= slots) {
            throwBadSlot(slot, slots);
        }
        CProperty* property = m_properties[slot];
        if (property == nullptr) {
            return;
        }
        Rearranged();
        if (m_hashBuilt) {
            RemoveFromHash(property->getName(), slot);
        }
        m_properties[slot] = nullptr;
        property->m_held = false;
        if (IsOwnClass(property)) {
            --m_ownClassCount;
        }
        ++m_holeCount;
        if (m_holeCount == 1 || slot < m_firstHole) {
            m_firstHole = slot;
        }
        ReleaseProperty(property);
    });
}

void CPropertyCollectionData::ReorderProperty(std::uint32_t from, std::uint32_t to) {
    guarded(kClass, u"ReorderProperty", [&] {
        CompactPropertiesArray();
        const std::uint32_t count = m_properties.getSize();
        if (from >= count) {
            throwBadSlot(from, count);
        }
        if (to >= count) {
            throwBadSlot(to, count);
        }
        if (from == to) {
            return;
        }
        Rearranged();
        CProperty* moving = m_properties[from];
        if (from < to) {
            for (std::uint32_t i = from; i < to; ++i) {
                m_properties[i] = m_properties[i + 1];
            }
        } else {
            for (std::uint32_t i = from; i > to; --i) {
                m_properties[i] = m_properties[i - 1];
            }
        }
        m_properties[to] = moving;
        MovePropertiesInHash(from, to);
    });
}

void CPropertyCollectionData::ReorderProperties(const Array<WideString>& names, bool defineMissing,
                                                bool removeOthers) {
    guarded(kClass, u"ReorderProperties", [&] {
        CompactPropertiesArray();
        std::uint32_t next = 0;
        for (std::uint32_t n = 0; n < names.getSize(); ++n) {
            const char16_t* name = names[n].c_str();
            int index = GetIndex(name);
            if (index < 0 && defineMissing) {
                MakeNewPropertyWithCopiedValue(name, nullptr);
                index = static_cast<int>(m_properties.getSize()) - 1;
            }
            // Absent names, and names already placed (repeats), change nothing.
            if (index < static_cast<int>(next)) {
                continue;
            }
            const auto slot = static_cast<std::uint32_t>(index);
            if (slot != next) {
                Rearranged();
                std::swap(m_properties[slot], m_properties[next]);
                if (m_hashBuilt) {
                    AddToHash(m_properties[slot]->getName(), slot);
                    AddToHash(m_properties[next]->getName(), next);
                }
            }
            ++next;
        }
        if (removeOthers) {
            // Highest first, so the slots below are never moved by a removal.
            for (std::uint32_t slot = m_properties.getSize(); slot > next; --slot) {
                RemovePropertyUsingInternalIndex(slot - 1);
            }
            CompactPropertiesArray();
        }
    });
}

void CPropertyCollectionData::SetName(std::uint32_t index, const char16_t* name) {
    guarded(kClass, u"SetName", [&] {
        CompactPropertiesArray();
        const std::uint32_t count = m_properties.getSize();
        if (index >= count) {
            throwBadSlot(index, count);
        }
        // The property keeps the name index current itself.
        CProperty* property = m_properties[index];
        property->InternalSetName(name);
        property->RenamedByStorage();
    });
}

void CPropertyCollectionData::Clear() {
    guarded(kClass, u"Clear", [&] {
        // The storage is empty before any property goes, so nothing a release runs sees a
        // half-cleared storage.
        Rearranged();
        // Whether every property is a plain one, made by the plain class's pool.
        const bool allPlain = m_propertyClass == nullptr && HoldsOnlyPropertyClass();
        Array<CProperty*> held(std::move(m_properties));
        m_ownClassCount = 0;
        m_firstUnits = 0;
        ClearHash();
        m_hashBuilt = false;
        m_hashedAhead = nullptr;
        m_holeCount = 0;
        m_firstHole = 0;
        m_heldChanged = false;
        // The last slot goes first: the pools hand objects out again last in, first out, so a
        // release in the reverse of the order the properties were made in lets the next contents
        // take them in the order they lie in memory, which the processor sees coming.
        //
        // A cleared collection is usually cold, and each release waits on its property's lines and
        // then on what they point at. Asking for them a few slots ahead lets those misses overlap;
        // the last slots, with none before them to be asked for from, are asked for all at once.
        //
        // Plain properties whose last reference goes here are handed back to their pool together,
        // a few at a time, in one locked section of the pool instead of one each.
        const std::uint32_t slots = held.getSize();
        prefetchLastProperties(held);
        for (std::uint32_t first = 0; first < kReleaseValueAhead && first < slots; ++first) {
            AskForReleaseLinesOf(held[slots - 1 - first]);
        }
        ReleasedTogether released;
        ReleasedTogether* const together = allPlain ? &released : nullptr;
        for (std::uint32_t slot = slots; slot-- > 0;) {
            if (slot >= kReleasePropertyAhead) {
                prefetchProperty(held[slot - kReleasePropertyAhead]);
            }
            if (slot >= kReleaseValueAhead) {
                // This property's first lines were asked for a few slots ago.
                AskForReleaseLinesOf(held[slot - kReleaseValueAhead]);
            }
            if (CProperty* property = std::exchange(held[slot], nullptr)) {
                property->m_held = false;
                ReleaseProperty(property, together);
            }
            // The texts and values of a large collection go back to the allocator merged while
            // they are in the cache, not scattered for the next contents to be made in.
            if (slot % zqb::kMergeFreedEvery == 0 && slots > zqb::kMergeFreedEvery) {
                released.giveBack();
                zqb::mergeFreedBlocks();
            }
        }
        released.giveBack();
        // The slot memory is kept for the next contents.
        held.resize(0);
        if (m_properties.getSize() == 0) {
            m_properties = std::move(held);
        }
    });
}

void CPropertyCollectionData::ClearForReuse() {
    guarded(kClass, u"ClearForReuse", [&] {
        Clear();
        m_propertyClass = nullptr;
    });
}

// ---- Settings

void CPropertyCollectionData::SetPropertyClass(const ClassTag& tag) {
    guarded(kClass, u"SetPropertyClass", [&] {
        Class* const chosen = tag == CProperty::Tag() ? nullptr : &Class::getClass(tag);
        if (chosen == m_propertyClass) {
            return;
        }
        m_propertyClass = chosen;
        m_ownClassCount = 0;
        for (std::uint32_t slot = 0; slot < m_properties.getSize(); ++slot) {
            if (m_properties[slot] != nullptr && IsOwnClass(m_properties[slot])) {
                ++m_ownClassCount;
            }
        }
    });
}

bool CPropertyCollectionData::IsOwnClass(const CProperty* property) const {
    const Class& cls = property->getClass();
    return m_propertyClass != nullptr ? &cls == m_propertyClass : cls.getClassTag() == CProperty::Tag();
}

void CPropertyCollectionData::SetPropertyCollection(kestrel::iPropertyCollection* collection) {
    m_collection = collection;
    Rearranged();
}

namespace {

// Stamps are taken from the process's counter a block at a time by each thread, so that a storage
// taken from its pool, filled and let go, or a read that sets parameter after parameter, pays one
// locked step of a word every thread shares for a block of numbers rather than one a stamp.
constexpr std::uint64_t kStampsTakenTogether = 1024;

struct StampBlock {
    std::uint64_t next = 0;
    std::uint64_t end = 0;
};

std::atomic<std::uint64_t> g_lastStamp{0};
constinit thread_local StampBlock t_stamps{};

}  // namespace

std::uint64_t CPropertyCollectionData::NewStamp() {
    StampBlock& block = t_stamps;
    if (block.next == block.end) {
        block.next = g_lastStamp.fetch_add(kStampsTakenTogether, std::memory_order_relaxed) + 1;
        block.end = block.next + kStampsTakenTogether;
    }
    return block.next++;
}

CPropertyCollectionData& CPropertyCollectionData::operator=(const CPropertyCollectionData& other) {
    return guarded(kClass, u"operator=", [&]() -> CPropertyCollectionData& {
        if (this == &other) {
            return *this;
        }
        other.CompactPropertiesArray();
        Clear();
        m_propertyClass = other.m_propertyClass;
        for (std::uint32_t i = 0; i < other.m_properties.getSize(); ++i) {
            const CProperty* source = other.m_properties[i];
            CProperty* copy = NewProperty(&source->getClass());
            kestrel::OnFailure releaseCopy([&] { ReleaseProperty(copy); });
            copy->copyFrom(*source, 0xFFFF);
            AppendSlot(copy);
        }
        return *this;
    });
}

// ---- Binary form

void CPropertyCollectionData::serialize(kestrel::iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] { internalSerialize(out, nullptr); });
}

void CPropertyCollectionData::serializeSubset(kestrel::iByteOutputStream& out, const Array<WideString>* names) const {
    guarded(kClass, u"serializeSubset", [&] { internalSerialize(out, names); });
}

void CPropertyCollectionData::internalSerialize(kestrel::iByteOutputStream& out, const Array<WideString>* names) const {
    CompactPropertiesArray();
    // Every name is looked up before anything is written, so a missing one leaves the stream as it
    // was.
    Array<const CProperty*> chosen;
    if (names == nullptr) {
        chosen.reserve(m_properties.getSize());
        for (std::uint32_t slot = 0; slot < m_properties.getSize(); ++slot) {
            chosen.add(m_properties[slot]);
        }
    } else {
        chosen.reserve(names->getSize());
        for (std::uint32_t n = 0; n < names->getSize(); ++n) {
            const int slot = GetInternalIndex((*names)[n].c_str());
            if (slot < 0) {
                throw Exception(u"Unable to find property '%ls'", (*names)[n].c_str());
            }
            chosen.add(m_properties[static_cast<std::uint32_t>(slot)]);
        }
    }
    out.writeInt(STORAGE_VERSION);
    if (m_propertyClass == nullptr) {
        out.writeUnsignedChar(1);
    } else {
        out.writeUnsignedChar(0);
        out.writeString(m_propertyClass->getClassTag().getName());
    }
    out.writeInt(static_cast<std::int32_t>(chosen.getSize()));
    for (std::uint32_t i = 0; i < chosen.getSize(); ++i) {
        chosen[i]->serialize(out);
    }
}

struct CPropertyCollectionData::NamesRead {
    static constexpr std::uint32_t kTogether = 16;

    bool isFull() const { return count == kTogether; }
    bool waits(const CProperty* property) const { return count > 0 && properties[count - 1] == property; }
    // A property whose record failed no longer waits.
    void forget(const CProperty* property) {
        if (waits(property)) {
            --count;
        }
    }

    CProperty* properties[kTogether] = {};
    // Each keeps its room from one group of records to the next.
    kestrel::WideString texts[kTogether];
    std::uint32_t count = 0;
};

void CPropertyCollectionData::deserialize(kestrel::iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        Clear();
        std::int32_t version = 0;
        in.readInt(version);
        if (version != STORAGE_VERSION) {
            throw Exception(u"Deserialization version mismatch (%ld , %ld)", version, STORAGE_VERSION);
        }
        bool defaultClass = false;
        in.readBool(defaultClass);
        if (defaultClass) {
            // The form's properties are plain ones, whatever class this storage made before.
            m_propertyClass = nullptr;
        } else {
            kestrel::NarrowString name;
            in.readString(name);
            m_propertyClass = propertyClassNamed(name);
        }
        std::int32_t count = 0;
        in.readInt(count);
        // A count larger than the data ends in an end-of-data failure, never in a huge allocation.
        const std::uint32_t reservable = in.allocatableCount(count, kMinPropertyBytes);
        m_properties.reserve(reservable);
        // A collection that a lookup will index gets its index now, each property entered as it
        // arrives, while its name is still in the cache: built after the read, the index would
        // fetch every property and its name again from memory.
        if (count >= static_cast<std::int32_t>(kIndexedSlots)) {
            m_nameHash.clearFor(reservable);
            m_hashBuilt = true;
        }
        // The records whose names wait are named and appended before anything else is: before
        // a record that is named at once, and when a record fails, so that the records read
        // before the failing one stay.
        NamesRead names;
        m_namesRead = &names;
        try {
            for (std::int32_t i = 0; i < count; ++i) {
                CProperty* property = NewProperty(nullptr);
                kestrel::undoOnFailure([&] { names.forget(property); ReleaseProperty(property); },
                                       [&] { property->deserialize(in); });
                if (names.waits(property)) {
                    if (names.isFull()) {
                        AppendNamed(names);
                    }
                    continue;
                }
                AppendNamed(names);
                kestrel::undoOnFailure([&] { ReleaseProperty(property); },
                                       [&] { AppendSlot(property, IsOwnClassMade(property)); });
            }
            AppendNamed(names);
        } catch (...) {
            m_namesRead = nullptr;
            kestrel::guardedDestructor(u"CPropertyCollectionData::deserialize", [&] { AppendNamed(names); });
            throw;
        }
        m_namesRead = nullptr;
    });
}

bool CPropertyCollectionData::DeferName(CProperty& property, const kestrel::WideString& name) {
    // Only a property with no name of any kind yet, named by a text that the table interns.
    if (m_namesRead == nullptr || m_namesRead->isFull() || property.m_name != nullptr || property.m_nameAllocated ||
        name.isNull() || name.c_str()[0] == u'_') {
        return false;
    }
    NamesRead& names = *m_namesRead;
    names.texts[names.count] = name;
    names.properties[names.count] = &property;
    ++names.count;
    return true;
}

void CPropertyCollectionData::AppendNamed(NamesRead& names) {
    const std::uint32_t count = std::exchange(names.count, 0);
    if (count == 0) {
        return;
    }
    std::uint32_t appended = 0;
    kestrel::undoOnFailure(
        [&] {
            for (std::uint32_t i = appended; i < count; ++i) {
                ReleaseProperty(names.properties[i]);
            }
        },
        [&] {
            const char16_t* texts[NamesRead::kTogether];
            const char16_t* copies[NamesRead::kTogether];
            for (std::uint32_t i = 0; i < count; ++i) {
                texts[i] = names.texts[i].c_str();
            }
            zqUniqueStrings::GetUniqueStrings(texts, count, copies);
            for (std::uint32_t i = 0; i < count; ++i) {
                names.properties[i]->InternalAdoptName(copies[i]);
                PrefetchIndexEntry(*names.properties[i]);
            }
            // With an index, each hash code was computed above for the name the property has.
            for (; appended < count; ++appended) {
                CProperty* property = names.properties[appended];
                if (m_hashBuilt) {
                    m_hashedAhead = property;
                    m_hashedAheadName = property->getName();
                }
                AppendSlot(property, IsOwnClassMade(property));
            }
        });
}

// ---- PooledObject

void CPropertyCollectionData::onActivate() {
    Rearranged();
    m_ownClassCount = 0;
    m_propertyClass = nullptr;
    m_collection = nullptr;
    m_hashBuilt = false;
    m_hashedAhead = nullptr;
    m_holeCount = 0;
    m_firstHole = 0;
    m_heldChanged = false;
}

void CPropertyCollectionData::onDeactivate() {
    guarded(kClass, u"onDeactivate", [&] { Clear(); });
}

// ---- The name index. While m_hashBuilt, each non-empty slot has an entry under its property's
// name (one entry for properties of one name), keyed by that property's own name text.

void CPropertyCollectionData::BuildHash() const {
    // Sized for every slot first, so that no entry below can fail.
    m_nameHash.clearFor(m_properties.getSize());
    m_hashBuilt = true;
    for (std::uint32_t slot = 0; slot < m_properties.getSize(); ++slot) {
        if (CProperty* property = m_properties[slot]) {
            property->ResetHashCode();
            AddToHash(property->getName(), static_cast<std::uint32_t>(property->GetHashCode()), slot);
        }
    }
}

void CPropertyCollectionData::AddToHash(const char16_t* name, std::uint32_t slot) const {
    if (m_hashBuilt) {
        AddToHash(name, NameHash(name), slot);
    }
}

void CPropertyCollectionData::AddToHash(const char16_t* name, std::uint32_t hash, std::uint32_t slot) const {
    if (!m_hashBuilt) {
        return;
    }
    zqb::PropertyNameIndex::Entry* entry = m_nameHash.find(name, hash);
    if (entry == nullptr) {
        m_nameHash.add(name, hash, slot);
        return;
    }
    // The key becomes the text of the slot's own property (another property's text of an equal
    // name may stand there), which lives as long as it holds that name here.
    entry->name = name;
    entry->slotAfter = slot + 1;
}

int CPropertyCollectionData::UnindexHeld(const CProperty& property) const {
    if (!m_hashBuilt) {
        return -1;
    }
    const int slot = SlotOf(property);
    if (slot >= 0) {
        RemoveFromHash(property.getName(), static_cast<std::uint32_t>(slot));
    }
    return slot;
}

void CPropertyCollectionData::IndexHeld(CProperty& property, int slot) const {
    // Also without a name index: the scan of a small collection reads the first units.
    NoteFirstUnit(property);
    if (slot < 0 || !m_hashBuilt) {
        return;
    }
    property.ResetHashCode();
    AddToHash(property.getName(), static_cast<std::uint32_t>(property.GetHashCode()), static_cast<std::uint32_t>(slot));
}

int CPropertyCollectionData::SlotOf(const CProperty& property) const {
    if (m_hashBuilt) {
        const zqb::PropertyNameIndex::Entry* entry = m_nameHash.find(property.getName(), NameHash(property.getName()));
        if (entry != nullptr && m_properties[entry->slot()] == &property) {
            return static_cast<int>(entry->slot());
        }
    }
    // Not the entry of its name (another property of the same name holds it), or no index.
    for (std::uint32_t slot = 0; slot < m_properties.getSize(); ++slot) {
        if (m_properties[slot] == &property) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void CPropertyCollectionData::RemoveFromHash(const char16_t* name, std::uint32_t slot) const {
    if (!m_hashBuilt) {
        return;
    }
    // With two properties of one name the entry names only one of them; the other's removal
    // leaves it alone.
    zqb::PropertyNameIndex::Entry* entry = m_nameHash.find(name, NameHash(name));
    if (entry != nullptr && entry->slot() == slot) {
        m_nameHash.erase(entry);
    }
}

void CPropertyCollectionData::MovePropertiesInHash(std::uint32_t from, std::uint32_t to) const {
    if (!m_hashBuilt) {
        return;
    }
    const std::uint32_t low = from < to ? from : to;
    const std::uint32_t high = from < to ? to : from;
    for (std::uint32_t slot = low; slot <= high; ++slot) {
        AddToHash(m_properties[slot]->getName(), slot);
    }
}

// The block goes with the entries: emptying it would write every entry of a block sized for the
// largest contents, and the next build sizes one for the slots it then has.
void CPropertyCollectionData::ClearHash() const { m_nameHash.release(); }

void CPropertyCollectionData::CompactPropertiesArray() const {
    if (m_holeCount == 0) {
        return;
    }
    Rearranged();
    const std::uint32_t finalCount = m_properties.getSize() - m_holeCount;
    std::uint32_t read = m_firstHole;
    for (std::uint32_t write = m_firstHole; write < finalCount; ++write, ++read) {
        while (m_properties[read] == nullptr) {
            ++read;
        }
        m_properties[write] = std::exchange(m_properties[read], nullptr);
        if (m_hashBuilt) {
            AddToHash(m_properties[write]->getName(), write);
        }
    }
    m_properties.resize(finalCount);
    m_holeCount = 0;
    m_firstHole = 0;
}

// ---- Properties in and out

CProperty* CPropertyCollectionData::NewProperty(Class* cls) {
    Class* made = cls != nullptr ? cls : m_propertyClass;
    CProperty* property = nullptr;
    if (made == nullptr) {
        // A property of the plain class, just taken from its pool: no other thread has it yet.
        property = CProperty::newInstance();
        property->addFirstRef();
    } else {
        kestrel::ObjPtr<kestrel::Object> object(made->newInstance());
        property = static_cast<CProperty*>(object->getAs(CProperty::Tag()));
        object.release();
        property->addRef();
    }
    Adopt(property);
    return property;
}

void CPropertyCollectionData::Adopt(CProperty* property) {
    property->m_storage = this;
    property->m_hasParent = true;
}

Value* CPropertyCollectionData::NewValue(const Value* value) {
    return value != nullptr ? value->cloneValue() : kestrel::NullValue::newInstance();
}

void CPropertyCollectionData::AppendSlot(CProperty* property) { AppendSlot(property, IsOwnClass(property)); }

void CPropertyCollectionData::AppendSlot(CProperty* property, bool ownClass) {
    m_properties.add(property);
    property->m_storage = this;
    property->m_held = true;
    NoteFirstUnit(*property);
    if (m_hashBuilt) {
        IndexAppended(property);
    }
    if (ownClass) {
        ++m_ownClassCount;
    }
}

// Apart from AppendSlot, whose every call would otherwise pay for this rollback's frame, though
// most collections are too small to have an index.
void CPropertyCollectionData::IndexAppended(CProperty* property) {
    // The caller lets go of the property when the append fails: its slot must go with it.
    kestrel::OnFailure dropSlot([this, property] {
        m_properties.remove(m_properties.getSize() - 1);
        property->m_held = false;
    });
    if (property != m_hashedAhead || property->getName() != m_hashedAheadName) {
        property->ResetHashCode();
    }
    m_hashedAhead = nullptr;
    AddToHash(property->getName(), static_cast<std::uint32_t>(property->GetHashCode()), m_properties.getSize() - 1);
}

void CPropertyCollectionData::ReleaseProperty(CProperty* property, ReleasedTogether* together) {
    // A property that outlives its place here must not point back at the collection. One that
    // another storage holds or made since keeps that one.
    if (property->m_storage == this && !property->m_held) {
        property->ForgetParent();
    }
    // A plain property counts as every counted object does: its last reference goes as release
    // would let it go, and it waits to be handed back with the others.
    if (together != nullptr) {
        if (property->releaseKeepingObject()) {
            together->add(property);
        }
        return;
    }
    property->release();
}

CPropertyCollectionData::ReleasedTogether::~ReleasedTogether() {
    kestrel::guardedDestructor(u"CPropertyCollectionData::ReleasedTogether", [this] { giveBack(); });
}

void CPropertyCollectionData::ReleasedTogether::add(CProperty* property) {
    m_properties[m_count++] = property;
    if (m_count == kCount) {
        giveBack();
    }
}

void CPropertyCollectionData::ReleasedTogether::giveBack() {
    const std::uint32_t count = std::exchange(m_count, 0);
    if (count > 0) {
        CProperty::m_class().giveBackAll(m_properties, count);
    }
}
