// CMetaDataImpl and CMetaData: the flags word and metadata list, their binary forms, and the pooled
// metadata object.
#include "zqbaseclient/MetaData.h"

#include "StoredValueClass.h"
#include "kestrel/ByteStream.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

using kestrel::MetaDataFlags;

namespace {

constexpr const char16_t* kClass = u"CMetaData";

// Copies source's whole list into list, creating list when there is none.
void copyList(kestrel::Ptr<kestrel::iPropertyCollection>& list, const kestrel::iPropertyCollection* source) {
    if (source == list.get()) {
        return;
    }
    if (list.get() == nullptr) {
        list = zqb::newPropertyList();
    }
    list->assignFrom(source, true);
}

// One stored entry (name, class-tag hash, value) defined in list. working is the value object that
// consecutive entries of one class share; define clones it into the list, and a later entry of an
// equal name overwrites an earlier one.
void readEntry(kestrel::iByteInputStream& in, kestrel::ObjPtr<kestrel::Value>& working,
               kestrel::iPropertyCollection& list) {
    kestrel::WideString name;
    in.readString(name);
    std::int32_t identity = 0;
    in.readInt(identity);
    const kestrel::ClassTag tag = zqb::storedClassTag(identity, true);
    if (working.get() == nullptr || !(working->getClassTag() == tag)) {
        working = nullptr;
        working = zqb::newStoredValue(tag);
    }
    working->deserialize(in);
    list.define(name.isNull() ? u"" : name.c_str(), *working, 0);
}

}  // namespace

// ---- CMetaDataImpl

CMetaDataImpl::CMetaDataImpl(const CMetaDataImpl& other) : m_flags(other.m_flags) {
    if (const kestrel::iPropertyCollection* list = other.FindMetaData()) {
        copyList(m_metaData, list);
    }
}

CMetaDataImpl& CMetaDataImpl::operator=(const CMetaDataImpl& other) {
    if (this == &other) {
        return *this;
    }
    m_flags = other.m_flags;
    if (const kestrel::iPropertyCollection* list = other.FindMetaData()) {
        copyList(m_metaData, list);
    } else {
        m_metaData = nullptr;
    }
    return *this;
}

CMetaDataImpl::~CMetaDataImpl() {
    kestrel::guardedDestructor(kClass, [this] { m_metaData = nullptr; });
}

void CMetaDataImpl::SetMetaDataFlags(const MetaDataFlags& flags) { m_flags = flags; }

MetaDataFlags& CMetaDataImpl::GetMetaDataFlags() { return m_flags; }

const MetaDataFlags& CMetaDataImpl::GetMetaDataFlags() const { return m_flags; }

const kestrel::iPropertyCollection* CMetaDataImpl::FindMetaData() const {
    const kestrel::iPropertyCollection* list = m_metaData.get();
    return list != nullptr && list->getSize() > 0 ? list : nullptr;
}

kestrel::iPropertyCollection* CMetaDataImpl::GetMetaData() {
    return kestrel::guarded(kClass, u"GetMetaData", [&] {
        if (m_metaData.get() == nullptr) {
            m_metaData = zqb::newPropertyList();
        }
        return m_metaData.get();
    });
}

void CMetaDataImpl::ClearMetaData() {
    kestrel::guarded(kClass, u"ClearMetaData", [&] {
        ClearFlags();
        m_metaData = nullptr;
    });
}

bool CMetaDataImpl::GetFlag(std::uint32_t mask) const { return m_flags.isSet(mask); }

void CMetaDataImpl::ClearFlags() { m_flags.setWord(0); }

void CMetaDataImpl::RemoveFlag(std::uint32_t mask) { SetMetaDataFlags(MetaDataFlags(m_flags.getWord() & ~mask)); }

void CMetaDataImpl::SetFlag(std::uint32_t mask) { SetMetaDataFlags(MetaDataFlags(m_flags.getWord() | mask)); }

void CMetaDataImpl::AssignMetaDataFrom(const kestrel::iMetaData* source) {
    kestrel::guarded(kClass, u"AssignMetaDataFrom", [&] {
        if (source == nullptr) {
            ClearMetaData();
            return;
        }
        SetMetaDataFlags(source->getMetaDataFlags());
        if (const kestrel::iPropertyCollection* list = source->findMetaData()) {
            copyList(m_metaData, list);
        } else if (m_metaData.get() != nullptr && m_metaData->getSize() > 0) {
            m_metaData->removeAll();
        }
    });
}

void CMetaDataImpl::Serialize(const MetaDataFlags& flags, const kestrel::iPropertyCollection* list,
                              kestrel::iByteOutputStream& out) {
    kestrel::guarded(kClass, u"Serialize", [&] {
        const std::uint32_t count = list != nullptr ? list->getSize() : 0;
        MetaDataFlags word(flags);
        if (count > 0) {
            word.set(MetaDataFlags::HasEntries);
        } else {
            word.clear(MetaDataFlags::HasEntries);
        }
        out.writeInt(static_cast<std::int32_t>(word.getWord()));
        if (count == 0) {
            return;
        }
        out.writeInt(static_cast<std::int32_t>(count));
        for (std::uint32_t i = 0; i < count; ++i) {
            const kestrel::iProperty* entry = list->get(i);
            out.writeString(entry->getName());
            const kestrel::Value& value = entry->getRawValue();
            out.writeInt(value.getClassTag().getHash());
            value.serialize(out);
        }
    });
}

void CMetaDataImpl::SetFromSerialized(MetaDataFlags& flags, kestrel::Ptr<kestrel::iPropertyCollection>& list,
                                      kestrel::iByteInputStream& in) {
    kestrel::guarded(kClass, u"SetFromSerialized", [&] {
        std::int32_t word = 0;
        in.readInt(word);
        flags.setWord(static_cast<std::uint32_t>(word));
        if (!flags.isSet(MetaDataFlags::HasEntries)) {
            if (list.get() != nullptr) {
                list->removeAll();
                list = nullptr;
            }
            return;
        }
        flags.clear(MetaDataFlags::HasEntries);
        std::int32_t count = 0;
        in.readInt(count);
        if (count <= 0) {
            list = nullptr;
            return;
        }
        // Built apart, so that a failure part-way keeps the previous list.
        kestrel::Ptr<kestrel::iPropertyCollection> fresh(zqb::newPropertyList());
        kestrel::ObjPtr<kestrel::Value> working;
        for (std::int32_t i = 0; i < count; ++i) {
            readEntry(in, working, *fresh);
        }
        list = fresh;
    });
}

void CMetaDataImpl::Serialize(const kestrel::iMetaData* metaData, kestrel::iByteOutputStream& out) {
    kestrel::guarded(kClass, u"Serialize", [&] {
        if (metaData == nullptr) {
            out.writeInt(0);
            return;
        }
        Serialize(metaData->getMetaDataFlags(), metaData->findMetaData(), out);
    });
}

void CMetaDataImpl::SetFromSerialized(kestrel::Ptr<kestrel::iMetaData>& metaData, kestrel::iByteInputStream& in) {
    kestrel::guarded(kClass, u"SetFromSerialized", [&] {
        std::int32_t word = 0;
        in.readInt(word);
        if (word == 0) {
            metaData = nullptr;
            return;
        }
        if (metaData.get() == nullptr) {
            metaData = CMetaData::newInstance();
        }
        metaData->clearMetaData();
        metaData->setMetaDataFlags(MetaDataFlags(static_cast<std::uint32_t>(word)));
        if (!metaData->getMetaDataFlags().isSet(MetaDataFlags::HasEntries)) {
            return;
        }
        metaData->getMetaDataFlags().clear(MetaDataFlags::HasEntries);
        std::int32_t count = 0;
        in.readInt(count);
        kestrel::ObjPtr<kestrel::Value> working;
        for (std::int32_t i = 0; i < count; ++i) {
            readEntry(in, working, *metaData->getMetaData());
        }
    });
}

void CMetaDataImpl::AddProperties(kestrel::iMetaData* metaData, const kestrel::iPropertyCollection* properties) {
    kestrel::guarded(kClass, u"AddProperties", [&] {
        if (metaData == nullptr || properties == nullptr) {
            return;
        }
        const std::uint32_t count = properties->getSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            const kestrel::iProperty* property = properties->get(i);
            metaData->getMetaData()->define(property->getName(), property->getValue(), 0);
        }
    });
}

// ---- CMetaData

KESTREL_DEFINE_CLASS(CMetaData, "Veltrane.data.MetaData", kestrel::iMetaData)

CMetaData::CMetaData(const CMetaData& other)
    : kestrel::CountedObject(other), kestrel::PooledObject(other), kestrel::iMetaData(other), CMetaDataImpl(other) {}

CMetaData& CMetaData::operator=(const CMetaData& other) {
    CMetaDataImpl::operator=(other);
    return *this;
}

CMetaData::~CMetaData() = default;

void CMetaData::setMetaDataFlags(const MetaDataFlags& flags) { SetMetaDataFlags(flags); }

MetaDataFlags& CMetaData::getMetaDataFlags() { return GetMetaDataFlags(); }

const MetaDataFlags& CMetaData::getMetaDataFlags() const { return GetMetaDataFlags(); }

const kestrel::iPropertyCollection* CMetaData::findMetaData() const { return FindMetaData(); }

kestrel::iPropertyCollection* CMetaData::getMetaData() { return GetMetaData(); }

void CMetaData::assignMetaDataFrom(const kestrel::iMetaData* source) {
    if (source != this) {
        AssignMetaDataFrom(source);
    }
}

void CMetaData::clearMetaData() { ClearMetaData(); }

void CMetaData::onActivate() {}

void CMetaData::onDeactivate() {
    ClearFlags();
    ClearMetaData();
}

