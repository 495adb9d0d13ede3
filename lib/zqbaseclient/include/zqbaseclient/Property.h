// CProperty, the concrete property: an interned name, one owned value (or one it shares until it
// changes it), a flags word and an optional metadata list, with the read-only rules and the
// property's binary form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "kestrel/Class.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/MemoryHints.h"

namespace kestrel {
class NullValue;
class Value;
class iByteInputStream;
class iByteOutputStream;
}  // namespace kestrel

class CPropertyCollectionData;

// A property is its own metadata object (getInfo answers the property itself). Property names are
// interned in the process-wide unique-string table, except names beginning with "_", which stay
// private copies.
//
// The parent is the collection that holds the property; it is not counted. It is not kept as a
// field of its own but as the collection of the storage that made or holds the property: the
// storage sets it when it makes the property or takes it in and clears it when it lets the property
// go, so that a property that outlives its place in a collection never points back to it. Reset
// forgets it while the storage still holds the property.
//
// "Veltrane.data.Property", a pool without limit. A lookup answers the property's own tag and
// iProperty's (with the object bases) but not iMetaData's: the metadata interface is reached through
// getInfo. deleteInstance of a property still referenced throws "Tried to deleteInstance() an object
// with nonzero ref count: %d\n"; otherwise the property goes back to its pool.
class CProperty : public kestrel::iProperty, public kestrel::iMetaData, public virtual kestrel::PooledObject {
    KESTREL_CLASS(CProperty, -1)

    // "Read-only property %ls cannot be updated" (the name).
    static const char16_t* const ReadOnlyViolationMsg;
    // The value that a property without one is given when it is read: a clone of this.
    static const kestrel::NullValue& nullValue();

    // Parts for assignFrom, copyFrom and AssignFrom.
    static constexpr int COPY_NAME = 0x1;
    static constexpr int COPY_VALUE = 0x2;
    static constexpr int COPY_METADATA = 0x4;

    // No name, no value, no parent, flags 0, no metadata list.
    CProperty();
    // Copies every part (AssignFrom with 255); the copy has no parent.
    CProperty(const CProperty& other);
    CProperty& operator=(const CProperty& other);
    ~CProperty() override;

    // ---- kestrel::iProperty
    const char16_t* getName() const override;
    // The value; a property without one is given the null value first.
    const kestrel::Value& getValue() const override;
    // Refused on a read-only property (kestrel::Exception with ReadOnlyViolationMsg).
    kestrel::Value& getEditableValue() override;
    // A read-only property accepts only an equal number (a NaN never equals) or text (a null text
    // equals an empty one) and otherwise throws kestrel::PropertyAccessException.
    void setValue(double value) override;
    void setValue(const char16_t* value) override;
    // The value-slot rules, with the read-only bit and the name.
    void setValue(const kestrel::Value& value) override;
    bool hasNullValue() const override;
    // A text is added to a text array; a single text becomes a text array first. Read-only: refused.
    void appendValue(const char16_t* value) override;
    void appendValue(const kestrel::Value& value) override;
    // The source must be a CProperty (NotImplementedException otherwise).
    void assignFrom(const kestrel::iProperty* source, int parts) override;
    void attachValueFrom(kestrel::iProperty* source) override;
    // The caller owns the value; the property is left without one.
    kestrel::Value* DetachValue() override;
    // The property owns value from now on; its previous value is deleted.
    void AttachValue(kestrel::Value* value) override;
    const kestrel::Value& getRawValue() const override;
    kestrel::Value& getEditableRawValue() override;
    // The property itself.
    kestrel::iMetaData* getInfo() override;
    const kestrel::iMetaData* findInfo() const override;
    // Releases the metadata list; the flags word becomes 0 (the name marker excepted).
    void clearInfo() override;

    // ---- CProperty's own operations
    virtual void copyFrom(const CProperty& source, int parts);
    // The property's value becomes lasting itself, read without a copy of its own: many properties
    // that hold the same value made once (zqbaseclient/LastingValues.h) hold one object between
    // them. lasting must outlive every property sharing it (made once and never freed). Whatever
    // changes the value, or hands it over (DetachValue), first gives the property a copy of its
    // own, so that no change reaches lasting or the other properties. The previous value is
    // deleted. A read-only property takes it as setValue(lasting) would, a copy under its rules.
    virtual void ShareValue(const kestrel::Value& lasting);
    // Whether the value is one shared through ShareValue and not yet copied.
    bool SharesValue() const { return m_valueShared; }
    // The metadata list becomes lasting, read without a copy of its own, as ShareValue does for the
    // value: lasting must outlive every property sharing it (made once and never freed), and its
    // entries are never changed once shared. getMetaData, the one way to a list that may be
    // changed, first gives the property a copy of its own. A copy of the property shares it too.
    // The flags word stays as it is.
    virtual void ShareMetaData(const kestrel::iPropertyCollection& lasting);
    // Whether the metadata list is one shared through ShareMetaData and not yet copied.
    bool SharesMetaData() const { return m_metaDataShared; }
    // The value becomes an integer or a number made in the property's own room, as AttachValue of a
    // new IntegerValue or DoubleValue would make it, without an object taken from and given back to
    // the value's pool: a tree of records holds a number value in most of its records. The value
    // reads and changes in place as any other; whatever may replace it or hands it over (a value of
    // another class, a conversion, DetachValue) first moves it into an object of its own.
    void AttachIntegerInRoom(int value);
    void AttachDoubleInRoom(double value);
    // Whether the value lies in the property's room.
    bool HoldsValueInRoom() const { return m_valueInRoom; }
    // Renames the property, through its parent when it has one: the parent's name index follows,
    // and a name another property of the parent holds is refused.
    virtual void SetName(const char16_t* name);

    // ---- kestrel::iMetaData. The name marker (MetaDataFlags::NameUncounted) belongs to the
    // property: replacing or clearing the word keeps it as it was.
    void setMetaDataFlags(const kestrel::MetaDataFlags& flags) override;
    kestrel::MetaDataFlags& getMetaDataFlags() override;
    const kestrel::MetaDataFlags& getMetaDataFlags() const override;
    // The list, empty or not; null when there is none.
    const kestrel::iPropertyCollection* findMetaData() const override;
    // The list, created when there is none.
    kestrel::iPropertyCollection* getMetaData() override;
    void assignMetaDataFrom(const kestrel::iMetaData* source) override;
    void clearMetaData() override;

    // ---- kestrel::Object
    // Name, class-tag hash of the value's class, the value's own form, then the flags word and
    // metadata list (CMetaDataImpl::Serialize) without the name marker.
    void serialize(kestrel::iByteOutputStream& out) const override;
    // Reads the form above. The value's class must be a value class already bound in this process:
    // a stored class identity never loads a library or creates an object of another family.
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- kestrel::PooledObject
    // Reset.
    void onActivate() override;
    // Deletes the value and drops the name, flags and list.
    void onDeactivate() override;

    // ---- Non-virtual operations
    // The cached name hash (folded A-Z, 32 bits), 0 until computed.
    std::uint64_t GetHashCode() const { return m_hashCode; }
    // Recomputes the cached hash from the name.
    void ResetHashCode();
    // The collection of the storage that made or holds the property, unless the parent was
    // forgotten; null when there is none. Out of line: the storage's class is not known here.
    kestrel::iPropertyCollection* getParent() const;
    // The value converted to the class of tag (kestrel::util::CoerceToType).
    void CoerceToType(const kestrel::ClassTag& tag);
    // Empties the value in place and keeps it; drops the name, flags, list and parent.
    void Reset();
    // The source's flags and metadata list into target (null source, or one without metadata: the
    // target's clearInfo). A read-only target stays read-only.
    static void AssignInfo(kestrel::iProperty* target, const kestrel::iProperty* source);
    // A hint that the value is about to be read: the lines of its first bytes and of the last that
    // a number's read reaches are asked of memory now, as a small value may begin near the end of
    // one line. Changes nothing; a property without a value is passed over (none is made for it).
    // Inline, so that a loop over many properties (a script's start over a record, through
    // FindPropertyNamedAt) asks for each value without a call.
    void PrefetchValue() const {
        if (m_value != nullptr) {
            zqb::prefetchEnds(m_value, kPrefetchedValueBytes);
        }
    }
    // A hint that the property is about to change: asks for the line of its parent's storage that
    // the change's note writes (CParameter tells the storage of every change). Changes nothing.
    void AskForChangeNoteLine() const;
    // A hint that a text value is about to be read, given once the lines PrefetchValue asked for
    // have had time to arrive: the first line of the text is asked of memory now. A value of
    // another class, or none, is passed over. Changes nothing.
    void PrefetchValueText() const;
    // A hint that the property is about to be released: asks for what its release reads beyond
    // the lines a storage asks for before it (the first and last line of a plain property): the
    // value's first line, and in a derived class its own members. Changes nothing. Called once
    // those first lines have had time to arrive, as the call reads the object's type from them.
    virtual void AskForReleaseLines() const;

    // ---- Numbers and truth values in place. A script reads and writes the numbers and truth
    // values of plain properties far more often than anything else: these answer it without a
    // call, and leave every other case (a class derived from this one, a read-only property, no
    // value, a value of another class) to the virtual operations, whose rules and errors apply.
    // The value of property as a V (a final value class), when property is exactly a CProperty and
    // holds one; null otherwise.
    template <class V>
    static const V* FindPlainValue(const kestrel::iProperty& property) {
        if (!isExactly<CProperty>(property)) {
            return nullptr;
        }
        const kestrel::Value* value = static_cast<const CProperty&>(property).m_value;
        return value != nullptr && isExactly<V>(*value) ? static_cast<const V*>(value) : nullptr;
    }
    // setValue(value) of a number or truth value (value a V, a final value class that copies with
    // its assignment, or what V assigns from: a double for a number), made in place when nothing
    // can refuse it: property is exactly a CProperty, writable, that holds a V. Whether it was
    // made; when not, nothing changed.
    template <class V, class T>
    static bool AssignPlainInPlace(kestrel::iProperty& property, const T& value) {
        if (!isExactly<CProperty>(property)) {
            return false;
        }
        CProperty& plain = static_cast<CProperty&>(property);
        if (plain.m_value == nullptr || plain.isReadOnly() || !isExactly<V>(*plain.m_value) || plain.m_valueShared) {
            return false;
        }
        *static_cast<V*>(plain.m_value) = value;
        return true;
    }

protected:
    // Counts the changes of the name: what a derived class remembers of the name holds while the
    // count is the one it was remembered at.
    std::uint32_t NameChanges() const { return m_nameChanges; }
    // The storage of the parent collection, null without a parent: read from the line that a write
    // of the value touches, where getParent goes on to the collection itself.
    CPropertyCollectionData* ParentStorage() const { return m_hasParent ? m_storage : nullptr; }
    bool GetFlag(std::uint32_t mask) const { return m_flags.isSet(mask); }
    void SetFlag(std::uint32_t mask) { m_flags.set(mask); }
    void RemoveFlag(std::uint32_t mask) { m_flags.clear(mask); }
    // Copies the given parts of source. Copying the metadata into a read-only property keeps it
    // read-only.
    void AssignFrom(const CProperty& source, int parts);
    // Moves source's value here; source is left without one.
    void AttachValueFrom(CProperty& source);
    // After the storage holding the property renamed it by position (the collection's rename goes
    // around SetName): a derived class renews what it remembered of the old name.
    virtual void RenamedByStorage() {}

private:
    // The storage names the properties it holds and keeps their hash codes current.
    friend class CPropertyCollectionData;

    // Names the property without consulting the parent. The storage holding the property, if
    // any, keeps its name index current (every change of the name comes through here or DropName).
    void InternalSetName(const char16_t* name);
    // Names a property that has no name and is held by no storage (a new one) by a copy of the
    // unique-string table on which the caller holds a hold (a name that is interned, so not
    // beginning with "_"): the property takes its own hold by the copy, without the table looking
    // the text up.
    void InternalSetHeldName(const char16_t* copy);
    // Names a property that has no name, as InternalSetHeldName, by a copy whose hold the caller
    // hands over to the property.
    void InternalAdoptName(const char16_t* copy);
    // The name change itself, with no storage told.
    void SetNameUnindexed(const char16_t* name);
    void SetAllocatedMName(const char16_t* name);
    void ClearAllocatedMName();
    // Drops the name: a private copy is freed, an interned one released unless the marker is set.
    // The holding storage's index follows.
    void DropName();
    // DropName for a property the storage holds: its index entry is taken out and put back, or
    // restored if the drop fails. Kept out of line: nearly every name dropped is a released
    // property's, held by no storage, and the rollback's frame would otherwise be set up for each.
    __attribute__((noinline)) void DropNameHeldBy(CPropertyCollectionData& storage);
    void DropNameUnindexed();
    void cleanup();
    // No value, name, flags, metadata list, parent or storage: what cleanup leaves.
    bool IsClean() const;
    // The parent becomes none; a storage that does not hold the property is let go with it.
    void ForgetParent();
    // The storage whose slot holds the property, or null: a storage that only made it, or is taking
    // it in, keeps no name index entry for it yet.
    CPropertyCollectionData* HoldingStorage() const { return m_held ? m_storage : nullptr; }
    // The value, given the null value first when there is none.
    kestrel::Value& valueOrNull() const;
    // The value slot for a change that may replace the value: a shared value is replaced by a copy
    // of its own first, and a value in the room moves into an object of its own.
    kestrel::Value*& ownValue();
    // The value for a change in place (its class stays): a shared value is replaced by a copy of
    // its own first; a value in the room stays there.
    kestrel::Value* ownValueInPlace();
    // A value of class V made in the room, replacing the value.
    template <class V>
    V& makeInRoom();
    // The value in the room is destroyed; the property is left without one.
    void destroyRoomValue();
    // The property is left without a value: its own is deleted, a shared one only let go.
    void dropValue();
    // The property is left without a metadata list: its own is released, a shared one let go.
    void dropMetaData();
    // list (null for none) becomes the property's own list, counted.
    void holdOwnMetaData(kestrel::iPropertyCollection* list);
    // The flags word becomes word, with the property's own name marker kept as it is.
    void replaceFlagsKeepingMarker(std::uint32_t word);
    bool isReadOnly() const { return m_flags.isSet(kestrel::MetaDataFlags::ReadOnly); }
    // Whether object is of class T itself, told by its type alone, without a call. A type is taken
    // for T only through T's one type_info object, so a false answer is at worst the slower path.
    template <class T, class O>
    static bool isExactly(const O& object) {
        return &typeid(object) == &typeid(T);
    }
    // Throws kestrel::PropertyAccessException with ReadOnlyViolationMsg.
    [[noreturn]] void refuseReadOnly() const;
    // What PrefetchValue asks for of a value: a scalar value's two interface pointers and its datum.
    static constexpr std::size_t kPrefetchedValueBytes = 24;

    // What a read or write of the value touches comes first, right after the two interface
    // pointers, so that it lies on one cache line as often as the allocator lets it: the value
    // pointer, the name (which a lookup at a known position compares) and the flags word (the
    // read-only bit). A script touches a few dozen properties of each record once.
    //
    // The fields are packed into 88 bytes, with the room for a number value after them: a tree of
    // records holds hundreds of thousands of properties.
    mutable kestrel::Value* m_value = nullptr;
    const char16_t* m_name = nullptr;
    kestrel::MetaDataFlags m_flags;
    // The name hash is 32 bits wide; GetHashCode widens it.
    std::uint32_t m_hashCode = 0;
    // The metadata list: counted while the property owns it; a lasting one (m_metaDataShared) is
    // held without a count, whose count other threads may be reading alike.
    kestrel::iPropertyCollection* m_metaData = nullptr;
    // Read only when the name or the parent is asked for, after the fields every read touches.
    // The storage that made the property or holds it, set and cleared by storages alone. While
    // m_held, its slot holds the property: then it is never null, also when the parent was
    // forgotten, so that no rename goes around the storage's name index, whose entries point at the
    // properties' own names. While m_hasParent, its collection is the parent.
    CPropertyCollectionData* m_storage = nullptr;
    std::uint32_t m_nameChanges = 0;
    // One bit each, so that the marks fit in the word the property's size leaves after the count.
    bool m_nameAllocated : 1 = false;
    bool m_held : 1 = false;
    bool m_hasParent : 1 = false;
    // m_value is a lasting value shared through ShareValue: never changed or deleted here.
    bool m_valueShared : 1 = false;
    // m_metaData is a lasting list shared through ShareMetaData: never changed or released here.
    bool m_metaDataShared : 1 = false;
    // m_value points into m_room: destroyed there, never given back to a pool.
    bool m_valueInRoom : 1 = false;
    // Room for an integer or number value (two interface pointers and the datum), last: only a
    // property holding one touches it.
    static constexpr std::size_t kRoomBytes = 24;
    alignas(8) unsigned char m_room[kRoomBytes];
};
