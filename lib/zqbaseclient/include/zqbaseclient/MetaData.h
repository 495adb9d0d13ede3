// CMetaDataImpl, the flags word and metadata list that metadata objects share, with the binary forms
// of metadata; and CMetaData, the pooled metadata object of data nodes and components.
#pragma once

#include <cstdint>

#include "kestrel/Class.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

namespace kestrel {
class iByteInputStream;
class iByteOutputStream;
}  // namespace kestrel

// The reusable part of a metadata object: one flags word and an optional list of further named
// values (a property collection, counted).
class CMetaDataImpl {
public:
    CMetaDataImpl() = default;
    // The word, and a full copy of the source's list when it has one with properties in it.
    CMetaDataImpl(const CMetaDataImpl& other);
    CMetaDataImpl& operator=(const CMetaDataImpl& other);
    // Releases the list.
    virtual ~CMetaDataImpl();

    virtual void SetMetaDataFlags(const kestrel::MetaDataFlags& flags);
    virtual kestrel::MetaDataFlags& GetMetaDataFlags();
    virtual const kestrel::MetaDataFlags& GetMetaDataFlags() const;
    // The list when it holds at least one property; otherwise null.
    virtual const kestrel::iPropertyCollection* FindMetaData() const;
    // The list, created (by the collection's class tag) when there is none.
    virtual kestrel::iPropertyCollection* GetMetaData();
    // The word becomes 0 and the list is released.
    virtual void ClearMetaData();
    // Whether any bit of the mask is set.
    virtual bool GetFlag(std::uint32_t mask) const;
    virtual void ClearFlags();
    virtual void RemoveFlag(std::uint32_t mask);
    virtual void SetFlag(std::uint32_t mask);
    // Null: ClearMetaData. Otherwise the source's word, and a full copy of its list; a source without
    // a list empties this object's list and keeps it.
    virtual void AssignMetaDataFrom(const kestrel::iMetaData* source);

    // ---- The binary forms
    // The word (with HasEntries set exactly when the list holds properties), then, with that bit,
    // the count and each entry as name, class-tag hash and the value's own form.
    static void Serialize(const kestrel::MetaDataFlags& flags, const kestrel::iPropertyCollection* list,
                          kestrel::iByteOutputStream& out);
    // Reads the form above: the word into flags (HasEntries removed) and a new list into list (null
    // for none). A failure keeps the word as read and the previous list.
    static void SetFromSerialized(kestrel::MetaDataFlags& flags, kestrel::Ptr<kestrel::iPropertyCollection>& list,
                                  kestrel::iByteInputStream& in);
    // A metadata object: null is the single integer 0, anything else the form above from its word
    // and its findMetaData.
    static void Serialize(const kestrel::iMetaData* metaData, kestrel::iByteOutputStream& out);
    // Reads the form above: a word of 0 releases the object (metaData becomes null); otherwise the
    // object (a new CMetaData when metaData is null) is cleared and filled.
    static void SetFromSerialized(kestrel::Ptr<kestrel::iMetaData>& metaData, kestrel::iByteInputStream& in);
    // Defines each property of properties, in order, in the metadata's list with no flags.
    static void AddProperties(kestrel::iMetaData* metaData, const kestrel::iPropertyCollection* properties);

protected:
    kestrel::MetaDataFlags m_flags;
    kestrel::Ptr<kestrel::iPropertyCollection> m_metaData;
};

// The metadata object of data nodes and components, taken from its class pool ("Veltrane.data.MetaData",
// a pool without limit). deleteInstance of an object still referenced throws "Tried to
// deleteInstance() an object with nonzero ref count: %d\n"; otherwise it goes back to its pool.
class CMetaData : public kestrel::iMetaData, public CMetaDataImpl, public virtual kestrel::PooledObject {
    KESTREL_CLASS(CMetaData, -1)

    CMetaData() = default;
    CMetaData(const CMetaData& other);
    CMetaData& operator=(const CMetaData& other);
    ~CMetaData() override;

    // ---- kestrel::iMetaData, forwarded to CMetaDataImpl
    void setMetaDataFlags(const kestrel::MetaDataFlags& flags) override;
    kestrel::MetaDataFlags& getMetaDataFlags() override;
    const kestrel::MetaDataFlags& getMetaDataFlags() const override;
    // Null for a list that exists but is empty.
    const kestrel::iPropertyCollection* findMetaData() const override;
    kestrel::iPropertyCollection* getMetaData() override;
    void assignMetaDataFrom(const kestrel::iMetaData* source) override;
    void clearMetaData() override;

    // ---- kestrel::PooledObject
    void onActivate() override;
    // Drops the flags and the list.
    void onDeactivate() override;
};
