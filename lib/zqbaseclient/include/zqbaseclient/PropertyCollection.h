// CPropertyCollection: the ordered list of named properties behind kestrel::iPropertyCollection,
// with names that reach other nodes of the owner's tree.
#pragma once

#include <cstdint>

#include "kestrel/BlockConstruction.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Object.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {
class Value;
class iByteInputStream;
class iByteOutputStream;
}  // namespace kestrel

class CPropertyCollectionData;

// The collection owns its storage alone and holds one reference on each property, whose parent
// pointer back to the collection is not counted. A collection with an owner (a node, not counted)
// also resolves names that begin with "/": the text before the last "/" is a location in the
// owner's tree, the text after it a property name in the first node found there.
//
// VLT_PropertyCollectionClassTag, a pool without limit. deleteInstance of a collection still
// referenced throws "Tried to deleteInstance() an object with nonzero ref count: %d\n"; otherwise
// the collection goes back to its pool.
class CPropertyCollection : public kestrel::iPropertyCollection, public kestrel::PooledObject {
    KESTREL_CLASS(CPropertyCollection, -1)

    // The first field of the binary form; the storage's form follows it.
    static constexpr std::int32_t COLLECTION_VERSION = 100;

    // Option bits of the define operations. The low byte, when not 0, becomes the defined
    // property's flags word.
    static constexpr std::uint32_t DEFINE_FLAGS_MASK = 0xFF;
    // Resolve a name that begins with "/" as a location and a property name.
    static constexpr std::uint32_t DEFINE_HIERARCHICAL = 0x10000;
    // Update an existing read-only property all the same; it stays read-only.
    static constexpr std::uint32_t DEFINE_OVERRIDE_READ_ONLY = 0x20000;

    // Splits a name that begins with "/" at its last "/": the location before it (a location of
    // exactly "/" becomes "//*") and the leaf after it. False, and nothing changed, for any other
    // name.
    static bool IsHierarchicalProperty(const char16_t* name, kestrel::WideString& location,
                                       kestrel::WideString& leaf);

    // ---- kestrel::iPropertyCollection
    // Throws InvalidIndexException for an index not below the count.
    kestrel::iProperty* get(std::uint32_t index) const override;
    // Throws "Property '%ls' not found".
    kestrel::iProperty* get(const char16_t* name) const override;
    kestrel::iProperty* find(const char16_t* name) const override;
    // find(name), answered at once when the property at that index is the one of that name, held
    // under the very same name text: two collections of the same names in the same order, as a
    // comparison walks them, mostly are. atIndex, when given, tells whether it was answered so
    // (false does not mean that the answer is elsewhere).
    kestrel::iProperty* findAt(const char16_t* name, std::uint32_t index, bool* atIndex = nullptr) const;
    kestrel::iProperty* define(const char16_t* name, double value, std::uint32_t options) override;
    kestrel::iProperty* define(const char16_t* name, const char16_t* value, std::uint32_t options) override;
    kestrel::iProperty* define(const char16_t* name, const kestrel::Value& value, std::uint32_t options) override;
    // The same, a new property taking over the held value itself (the holder is then empty) instead
    // of a copy; a property already there takes a copy, and the holder keeps the value.
    kestrel::iProperty* defineTaking(const char16_t* name, kestrel::ObjPtr<kestrel::Value>& value, std::uint32_t options);
    // A new property with a null value; throws "Property %ls already exists\n" for a held name.
    kestrel::iProperty* define(const char16_t* name, std::uint32_t options) override;
    void rename(const char16_t* oldName, const char16_t* newName) override;
    bool isDefined(const char16_t* name) const override;
    std::uint32_t getSize() const override;
    int findIndex(const char16_t* name) const override;
    // Throws "Property %ls not found".
    std::uint32_t getIndex(const char16_t* name) const override;
    void remove(std::uint32_t index) override;
    bool remove(const char16_t* name) override;
    void removeAll() override;
    void reorderProperty(std::uint32_t from, std::uint32_t to) override;
    void reorder(const kestrel::Array<kestrel::WideString>& names, bool defineMissing) override;
    void keep(const kestrel::Array<kestrel::WideString>& names, bool defineMissing) override;
    // Copies; with replace from another CPropertyCollection the contents become a deep copy of it.
    void assignFrom(const kestrel::iPropertyCollection* source, bool replace) override;
    // Moves the source's properties here (they arrive in reverse order).
    void attachFrom(const kestrel::iPropertyCollection* source, bool replace) override;
    // Appends the source's values to those of equal names, defines the others.
    void appendFrom(const kestrel::iPropertyCollection* source) override;
    const kestrel::Object* findOwner() const override;
    void _setOwner(const kestrel::Object* owner) override;

    // ---- Not in the interface
    // The class of the properties the storage creates (CProperty's own tag: plain CProperty).
    void SetPropertyClass(const kestrel::ClassTag& tag);
    // Renames the property at the index through the storage, without any check for an equal name.
    void _setName(std::uint32_t index, const char16_t* name);
    // The storage, which only this collection owns.
    CPropertyCollectionData* getData() const { return m_data; }

    CPropertyCollection& operator=(const CPropertyCollection& other);

    // ---- kestrel::Object
    // All properties.
    void serialize(kestrel::iByteOutputStream& out) const override;
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- kestrel::PooledObject
    void onActivate() override;
    void onDeactivate() override;
    // What onDeactivate and then onActivate do, for a collection that its holder keeps for reuse
    // rather than handing it back to the pool: emptied, without owner, its properties plain ones.
    void ResetForReuse();

protected:
    CPropertyCollection();
    CPropertyCollection(const CPropertyCollection& other);
    ~CPropertyCollection() override;

    // The binary form: all properties, or the named ones in the order of the names.
    void internalSerialize(kestrel::iByteOutputStream& out, kestrel::Array<kestrel::WideString>* names) const override;
    // The storage, for what a derived collection reads of it; null only while being built.
    const CPropertyCollectionData* getStorage() const { return m_data; }

private:
    // The list a hierarchical name resolves to (its first node's collection), with the leaf in
    // m_leafName; null when the name is not hierarchical or the location finds no node. Called
    // with m_lock held.
    kestrel::iPropertyCollection* resolveLocked(const char16_t* name, bool withLeaf) const;
    template <class Forward, class Make, class Update>
    kestrel::iProperty* defineWith(const char16_t* name, std::uint32_t options, Forward&& forward, Make&& make,
                                   Update&& update);
    void reorderOrKeep(const kestrel::Array<kestrel::WideString>& names, bool defineMissing, bool keepOnly);
    void takeStorage();
    void returnStorage();
    // Empties the storage for reuse and forgets the owner; a storage that fails to empty is handed
    // back and the collection left without one.
    void emptyForReuse();

    CPropertyCollectionData* m_data = nullptr;
    const kestrel::Object* m_owner = nullptr;
    // Guards the scratch fields below, which every call reuses.
    mutable kestrel::AutoCriticalSection m_lock;
    mutable kestrel::WideString m_location;
    mutable kestrel::WideString m_leafName;
    kestrel::WideString m_renameFrom;
    kestrel::WideString m_renameTo;
    mutable kestrel::NodeReferenceSet m_nodes;
    kestrel::Array<kestrel::WideString> m_names;
};
