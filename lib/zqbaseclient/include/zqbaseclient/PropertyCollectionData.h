// CPropertyCollectionData: the storage behind a property collection: ordered slots with lazy
// removal, the folded name index and the binary form of the properties.
#pragma once

#include <cstdint>

#include "kestrel/BlockConstruction.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/HashMap.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Object.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyNameIndex.h"

namespace kestrel {
class Value;
class iByteInputStream;
class iByteOutputStream;
}  // namespace kestrel

// Every non-empty slot holds one counted reference to its property, whose parent is the owning
// collection. A removal only empties its slot; the next operation that works with positions
// (indexes) squeezes the empty slots out, while operations on slot numbers never move anything, so
// a caller can remove by name several times in a row. Collections of fewer than 10 slots are
// searched linearly; from 10 slots on a name index is built on the next lookup and kept current by
// every change after that.
//
// Names compare with only A-Z folded onto a-z; every other unit compares exactly, and a missing
// name equals only another missing name.
//
// "Veltrane.data.PropertyCollectionData", a pool without limit; not counted.
class CPropertyCollectionData : public kestrel::Object, public kestrel::PooledObject {
    KESTREL_CLASS(CPropertyCollectionData, -1)

    // The first field of the binary form.
    static constexpr std::int32_t STORAGE_VERSION = 27390;

    // The name hash of the index: h = h * 31 + unit over the units with A-Z folded, 32 bits; 0 for
    // a missing or empty name.
    static std::uint32_t NameHash(const char16_t* name);
    // Both missing, or both present and equal with only A-Z folded.
    static bool NamesEqual(const char16_t* a, const char16_t* b);

    // ---- Positions and lookups (those that work with indexes compact first)
    // Slots minus empty slots.
    std::uint32_t GetNumProperties() const;
    // Null for a negative index or one not below the count.
    kestrel::iProperty* GetProperty(int index) const;
    // Null when absent.
    kestrel::iProperty* GetProperty(const char16_t* name) const;
    // Null for an empty slot or one not below the slot count; never compacts.
    CProperty* GetPropertyUsingInternalIndex(std::uint32_t slot) const;
    // The property's value; an index not below the count throws InvalidIndexException.
    const kestrel::Value& GetValue(std::uint32_t index) const;
    // The property at the index when GetProperty(name) is sure to answer it, found without the
    // name index: its name is the very text given (the same address, as interned names are) and no
    // other property's name is equal to it (the index has an entry for every property). Null
    // otherwise, also when the property of that name is elsewhere; never compacts.
    CProperty* GetPropertyNamedAt(const char16_t* name, std::uint32_t index) const;
    // The slots that FindPropertyNamedAt reads, asked once of the whole storage by a caller that
    // asks of many names in a loop of its own. None (a count of 0) when names do not keep their
    // slots.
    struct NamedSlots {
        CProperty* const* slots = nullptr;
        std::uint32_t count = 0;
    };
    NamedSlots GetNamedSlots() const;
    // GetPropertyNamedAt against slots asked before. The value of the property found is a hint as
    // well: its lines are asked of memory now, so that a caller about to read many properties of a
    // record it has not touched yet (a script run over many records) waits for their misses
    // together instead of one after another. Reads the slots and the property, never the value;
    // changes nothing in the storage and never fails. Inline, as a script's start over a data
    // record asks it for every variable.
    static CProperty* FindPropertyNamedAt(const NamedSlots& slots, const char16_t* name, std::uint32_t index) {
        CProperty* property = PropertyNamedAt(slots, name, index);
        if (property != nullptr) {
            property->PrefetchValue();
        }
        return property;
    }
    // -1 when absent.
    int GetIndex(const char16_t* name) const;
    // Hints for a release that sees this storage coming a step or more before it clears it (a
    // node releasing its children): the lines that Clear waits on first are asked of memory now,
    // the slots by PrefetchSlots and, a step later, once the slots have arrived, the properties
    // they hold by PrefetchProperties. Each reads only what the step before asked for; both
    // change nothing and never fail.
    void PrefetchSlots() const;
    void PrefetchProperties() const;
    // The slot of the property of that name, -1 when absent; never compacts.
    int GetInternalIndex(const char16_t* name) const;
    // GetIndex of each of count names into indexes: compacts once, then finds them all in one walk
    // of the slots of a storage too small for the name index (a reader of a few known parameters
    // of each of many records meets each property once instead of once a name), and by the index
    // in a larger one. hashes: NameHash of each name, which the caller keeps for the names it asks
    // of every record; a property's name is compared only with the names of its hash. The answers
    // are those of GetIndex, one name after another.
    void GetIndexes(const char16_t* const* names, const std::uint32_t* hashes, std::uint32_t count,
                    int* indexes) const;

    // ---- Adding (no check for an equal name: the callers make it)
    // A new last property holding a clone of value, or a null value when value is null.
    kestrel::iProperty* MakeNewPropertyWithCopiedValue(const char16_t* name, const kestrel::Value* value);
    // A new last property that takes over the held value, leaving the holder empty.
    CProperty* MakeNewPropertyWithAttachedValue(const char16_t* name, kestrel::ObjPtr<kestrel::Value>& value);
    // As above, named by a copy of the unique-string table on which the caller holds a hold (not
    // null, not beginning with "_"), which the property takes a hold of its own by.
    CProperty* MakeNewPropertyWithHeldName(const char16_t* copy, kestrel::ObjPtr<kestrel::Value>& value);
    // Takes an existing property in as the new last one: a property of the same name here is
    // removed first, and the property leaves the collection that held it.
    void AddProperty(kestrel::iProperty* property);

    // ---- Removing and moving
    // Compacts, then empties the slot of that index.
    void RemoveProperty(std::uint32_t index);
    // Empties one slot (an empty one is left alone); a slot not below the slot count throws
    // InvalidIndexException. The property no longer names the collection as its parent.
    void RemovePropertyUsingInternalIndex(std::uint32_t slot);
    // Moves one property, shifting those in between by one place.
    void ReorderProperty(std::uint32_t from, std::uint32_t to);
    // Puts the named properties first, in the order given (a repeated name counts once); absent
    // names are skipped or, with defineMissing, defined with a null value; with removeOthers every
    // property not named is removed.
    void ReorderProperties(const kestrel::Array<kestrel::WideString>& names, bool defineMissing, bool removeOthers);
    // Renames the property at the index and keeps the name index current; no check for an equal
    // name.
    void SetName(std::uint32_t index, const char16_t* name);
    // Releases every property; the property class and the collection stay.
    void Clear();
    // Clear, and the property class back to plain CProperty: the storage as its pool hands one
    // out, but still its collection's, for a collection that keeps it while the collection is idle.
    void ClearForReuse();

    // ---- Settings
    // The class of the properties created from now on: CProperty's own tag means plain CProperty.
    void SetPropertyClass(const kestrel::ClassTag& tag);
    // The class object of created properties, or null for plain CProperty.
    kestrel::Class* GetPropertyClass() const { return m_propertyClass; }
    void SetPropertyCollection(kestrel::iPropertyCollection* collection);
    kestrel::iPropertyCollection* GetPropertyCollection() const { return m_collection; }
    // For caches of what a collection holds, kept current as properties are appended: a number
    // that changes whenever a property goes or a slot moves (and when the storage is emptied, taken
    // from its pool or given to another collection), but not when a property is appended. While it
    // stays the same, the slots below an earlier GetSlotCount hold what they held then. No number
    // is given twice in a process, to this storage or another.
    std::uint64_t GetArrangementStamp() const { return m_arrangementStamp; }
    // A number no stamp of this process was given before, from one counter shared by every kind of
    // stamp (the storages' arrangements, the parameter collections' changes) and by every thread.
    static std::uint64_t NewStamp();
    // For the collection's change stamp: a property held tells the storage that it changed
    // (NoteHeldChange), and the collection asks whether one did since it last asked
    // (TakeHeldChange, which answers each note once). A parameter's write reaches the storage
    // through the pointer on the line of the property it writes anyway; the collection would be
    // two lines further on, its table pointer and its stamp. Only the collection reads the note.
    void NoteHeldChange() const { m_heldChanged = true; }
    // A hint that a property held is about to change: asks for the line NoteHeldChange writes.
    void AskForHeldChangeLine() const { __builtin_prefetch(&m_heldChanged, 1); }
    bool TakeHeldChange() const {
        if (!m_heldChanged) {
            return false;
        }
        m_heldChanged = false;
        return true;
    }
    // Slots, empty ones included (GetPropertyUsingInternalIndex reads them).
    std::uint32_t GetSlotCount() const { return m_properties.getSize(); }
    // Whether every property held is of the class the storage makes (plain CProperty while
    // GetPropertyClass is null): false once one of another class was taken in, until it goes.
    bool HoldsOnlyPropertyClass() const { return m_ownClassCount == GetNumProperties(); }

    // A deep copy: the property class and a copy of every property (of that property's own class)
    // with its name, value, flags and metadata. The name index of the copy is built when needed.
    CPropertyCollectionData& operator=(const CPropertyCollectionData& other);

    // ---- Binary form
    void serialize(kestrel::iByteOutputStream& out) const override;
    // Only the named properties, in the order of the list; all of them when names is null. A name
    // that is not held throws "Unable to find property '%ls'".
    void serializeSubset(kestrel::iByteOutputStream& out, const kestrel::Array<kestrel::WideString>* names) const;
    // Replaces the contents. Only classes already bound in this process are made (the property
    // class and the properties' values); nothing is loaded on behalf of the data.
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- PooledObject
    void onActivate() override;
    void onDeactivate() override;

protected:
    CPropertyCollectionData();
    // Refused with "Unable to clone CPropertyCollectionData": copies are made with operator= on a
    // storage from the pool.
    CPropertyCollectionData(const CPropertyCollectionData& other);
    ~CPropertyCollectionData() override;

private:
    // The one rule of GetPropertyNamedAt and FindPropertyNamedAt. The name is read where the
    // property holds it, on the line of its value: through the interface this would be a call
    // that first touches the line of the interface pointers.
    static CProperty* PropertyNamedAt(const NamedSlots& slots, const char16_t* name, std::uint32_t index) {
        CProperty* property = index < slots.count ? slots.slots[index] : nullptr;
        return property != nullptr && name != nullptr && property->m_name == name ? property : nullptr;
    }
    // A held property tells the storage of every change of its name (InternalSetName, DropName).
    friend class CProperty;

    // Before a held property's name changes: its entry leaves the index. The slot to give
    // IndexHeld, -1 while there is no index.
    int UnindexHeld(const CProperty& property) const;
    // After the change (or its failure): the property is entered under the name it now has.
    void IndexHeld(CProperty& property, int slot) const;
    // The slot holding the property, -1 when none does.
    int SlotOf(const CProperty& property) const;

    void BuildHash() const;
    void AddToHash(const char16_t* name, std::uint32_t slot) const;
    // As above, for a name whose hash (NameHash) the caller has.
    void AddToHash(const char16_t* name, std::uint32_t hash, std::uint32_t slot) const;
    // Erases the entry of the name when it names that slot.
    void RemoveFromHash(const char16_t* name, std::uint32_t slot) const;
    void MovePropertiesInHash(std::uint32_t from, std::uint32_t to) const;
    void ClearHash() const;
    void CompactPropertiesArray() const;
    // A new property with one reference held by the caller and the collection as its parent.
    // Inline, as AppendSlot(property, ownClass): only the storage's own source calls them, and
    // compiles them into the making of every property.
    inline CProperty* NewProperty(kestrel::Class* cls);
    // The property's parent becomes this storage's collection, before a slot here holds it.
    void Adopt(CProperty* property);
    // A clone of value, or a new null value.
    static kestrel::Value* NewValue(const kestrel::Value* value);
    // The two ways of making a new last property that takes over the held value: named by a text,
    // or by a copy of the unique-string table that the caller holds (heldName).
    CProperty* AppendNewProperty(const char16_t* name, bool heldName, kestrel::ObjPtr<kestrel::Value>& value);
    // Appends a property the caller holds one reference to, entering it into the name index.
    void AppendSlot(CProperty* property);
    // As above, for a property whose class the caller knows: ownClass tells whether it is of the
    // class the storage makes (IsOwnClass).
    inline void AppendSlot(CProperty* property, bool ownClass);
    // The index entry of the property AppendSlot has just put in the last slot, while the index is
    // built; a failure takes the slot out again.
    void IndexAppended(CProperty* property);
    // IsOwnClass for a property that NewProperty(nullptr) made: without a property class that is
    // plain CProperty, the storage's own, and needs no look at the property's class.
    bool IsOwnClassMade(const CProperty* property) const {
        return m_propertyClass == nullptr || IsOwnClass(property);
    }
    // The linear search of a collection below the indexed size: the first slot whose property's
    // name equals name (NamesEqual), -1 when none does.
    int ScanForName(const char16_t* name) const;
    // Whether the property of any name held stands in its slot for GetPropertyNamedAt: the name
    // index has an entry for every property (no two names are equal) and there are no holes.
    bool NamesKeepTheirSlots() const;
    // The bit of m_firstUnits for a name's first unit.
    static std::uint64_t FirstUnitBit(const char16_t* name);
    // Enters the held property's current name into m_firstUnits.
    void NoteFirstUnit(const CProperty& property) const;
    // The property's AskForReleaseLines; a null property (an empty slot) is passed over.
    [[gnu::always_inline]] static inline void AskForReleaseLinesOf(const CProperty* property);
    // A property this storage made has had its name read from the record that is being read:
    // with a name index, the property's hash code is computed and the entry that appending it
    // will fill is asked of memory now, so that the miss overlaps the rest of the record.
    // The hash code stays the property's for its append (m_hashedAhead), which does not compute
    // it again.
    [[gnu::always_inline]] void PrefetchIndexEntry(CProperty& property) const {
        if (m_hashBuilt) {
            property.ResetHashCode();
            m_nameHash.prefetch(static_cast<std::uint32_t>(property.GetHashCode()));
            m_hashedAhead = &property;
            m_hashedAheadName = property.getName();
        }
    }
    // The properties read whose names wait to be looked up in the unique-string table together:
    // each name's lookup misses in memory twice, and one name after another those misses follow
    // one another instead of overlapping.
    struct NamesRead;
    // While a read runs: a property this storage made, whose record is being read, leaves its
    // name, an interned one, to be looked up with those of the next records; false when it is to
    // be named at once.
    bool DeferName(CProperty& property, const kestrel::WideString& name);
    // Names the properties that wait and appends them in their order; a failure lets go of those
    // not appended.
    void AppendNamed(NamesRead& names);
    // Lets go of the storage's reference to a property that has left its slot.
    // Plain properties whose last reference went, waiting to go back to their pool together: a
    // few at a time, and the rest when giveBack is asked (before anything else could take from
    // the pool, since they are still counted out of it).
    class ReleasedTogether {
    public:
        ReleasedTogether() = default;
        ReleasedTogether(const ReleasedTogether&) = delete;
        ReleasedTogether& operator=(const ReleasedTogether&) = delete;
        // Those still waiting when a failure leaves early are handed back too.
        ~ReleasedTogether();
        void add(CProperty* property);
        void giveBack();

    private:
        static constexpr std::uint32_t kCount = 16;
        CProperty* m_properties[kCount] = {};
        std::uint32_t m_count = 0;
    };
    // Lets one reference to the property go. together: the property is a plain CProperty (of
    // the plain class's pool), which joins those handed back together when its last reference
    // went, instead of being handed back alone.
    void ReleaseProperty(CProperty* property, ReleasedTogether* together = nullptr);
    void internalSerialize(kestrel::iByteOutputStream& out, const kestrel::Array<kestrel::WideString>* names) const;
    // Gives m_arrangementStamp a new number.
    void Rearranged() const { m_arrangementStamp = NewStamp(); }
    // Whether the property is of the class the storage makes.
    bool IsOwnClass(const CProperty* property) const;

    // A collection's change stamp reads these three together (GetArrangementStamp, TakeHeldChange,
    // GetSlotCount), so they lie side by side, the slot count last in the slots' array.
    mutable std::uint64_t m_arrangementStamp = 0;
    mutable bool m_heldChanged = false;
    mutable bool m_hashBuilt = false;
    mutable std::uint32_t m_holeCount = 0;
    // Compaction and the name index change how the contents are found, never what they are, so
    // lookups that are constant for the collection may do both.
    mutable kestrel::Array<CProperty*> m_properties;
    // Keyed by the held properties' own names, not copies: an entry's key is always the name of
    // the property in the slot it names, and a property held here changes its name only through
    // UnindexHeld and IndexHeld, so no key outlives its text.
    // In place, not behind a pointer: a lookup in a large collection follows one pointer less.
    mutable zqb::PropertyNameIndex m_nameHash;
    mutable std::uint32_t m_firstHole = 0;
    // The properties held that are of the class the storage makes.
    std::uint32_t m_ownClassCount = 0;
    // The property whose hash code PrefetchIndexEntry computed last, and the name it was computed
    // for: while the property still has that name (the same copy), the code is current.
    mutable const CProperty* m_hashedAhead = nullptr;
    mutable const char16_t* m_hashedAheadName = nullptr;
    // The properties read whose names wait, while deserialize runs.
    NamesRead* m_namesRead = nullptr;
    kestrel::Class* m_propertyClass = nullptr;
    kestrel::iPropertyCollection* m_collection = nullptr;
    // One bit for each folded first unit (modulo 64) that a held property's name has or had since
    // the storage was last cleared: a name whose bit is not set names no property here, which
    // answers most lookups of a small collection that miss without a scan. Bits are set as names
    // come in (AppendSlot, IndexHeld) and never cleared before Clear, so they always cover every
    // name held.
    mutable std::uint64_t m_firstUnits = 0;
};
