// CProperty: naming, values under the read-only rule, copying parts, metadata and the binary form.
#include "zqbaseclient/Property.h"

#include <atomic>

#include "StoredValueClass.h"
#include "kestrel/ByteStream.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashCode.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/MetaData.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqcore/UniqueStrings.h"

using kestrel::MetaDataFlags;

namespace {

constexpr const char16_t* kClass = u"CProperty";
// Every part: copy construction, assignment and clone.
constexpr int kCopyAllParts = 255;
// Interned names of the first answers of this many are kept in the unique-string table for the
// life of the process (zqUniqueStrings::Keep), so that the names every process uses are never
// released and interned again, and are held and let go by every later property without a locked step.
constexpr std::uint32_t kKeptInternedNames = 10000;
// The unique-string table's answers that carry a hold, counted over the process. Atomic only so that
// properties named on different threads never race on it; the count needs no other ordering.
std::atomic<std::uint32_t> g_countedAnswers{0};

// Whether the counted answer just given is among the first kKeptInternedNames. Once that many were
// given, the count is only read: no later answer can be among them, and a locked step on a word that
// every thread naming properties shares costs more than the answer's other work.
bool keepsInternedName() {
    if (g_countedAnswers.load(std::memory_order_relaxed) >= kKeptInternedNames) {
        return false;
    }
    return g_countedAnswers.fetch_add(1, std::memory_order_relaxed) + 1 < kKeptInternedNames;
}

// Both missing, or both present and equal unit by unit.
bool sameTextExactly(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

void deleteValue(kestrel::Value*& value) {
    if (value != nullptr) {
        kestrel::Value* old = value;
        value = nullptr;
        old->deleteInstance();
    }
}

const CProperty& asProperty(const kestrel::iProperty* source) {
    return *static_cast<const CProperty*>(source->getAs(CProperty::Tag()));
}

}  // namespace

// A tree of records holds hundreds of thousands of properties, packed in their class's blocks: the
// fields take 88 bytes, the room for a number value 24 more.
static_assert(sizeof(CProperty) <= 112, "a property grew beyond its fields and its room");
static_assert(sizeof(kestrel::IntegerValue) <= 24 && sizeof(kestrel::DoubleValue) <= 24,
              "a number value no longer fits the property's room");

const char16_t* const CProperty::ReadOnlyViolationMsg = u"Read-only property %ls cannot be updated";

// ---- Class object and creation

// iMetaData is left out on purpose: the metadata of a property is reached through getInfo.
KESTREL_DEFINE_CLASS(CProperty, "Veltrane.data.Property", kestrel::iProperty)

const kestrel::NullValue& CProperty::nullValue() {
    static const kestrel::NullValue* const value = new kestrel::NullValue();
    return *value;
}

CProperty::CProperty() = default;

CProperty::CProperty(const CProperty& other)
    : kestrel::CountedObject(other),
      kestrel::PooledObject(other),
      kestrel::iProperty(other),
      kestrel::iMetaData(other) {
    kestrel::OnFailure cleanUp([this] { cleanup(); });
    AssignFrom(other, kCopyAllParts);
}

CProperty& CProperty::operator=(const CProperty& other) {
    AssignFrom(other, kCopyAllParts);
    return *this;
}

CProperty::~CProperty() {
    kestrel::guardedDestructor(kClass, [this] { cleanup(); });
}

// ---- Naming

void CProperty::SetAllocatedMName(const char16_t* name) {
    std::uint32_t length = 0;
    while (name[length] != 0) {
        ++length;
    }
    const std::uint64_t bytes = (static_cast<std::uint64_t>(length) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(kestrel::AllocBase::_alloc(bytes));
    if (copy == nullptr) {
        kestrel::throwMemoryException(1, static_cast<int>(bytes));
    }
    for (std::uint32_t i = 0; i <= length; ++i) {
        copy[i] = name[i];
    }
    m_name = copy;
    m_nameAllocated = true;
}

void CProperty::ClearAllocatedMName() {
    kestrel::AllocBase::_free(const_cast<char16_t*>(m_name));
    m_name = nullptr;
    m_nameAllocated = false;
    m_hashCode = 0;
}

void CProperty::InternalSetName(const char16_t* name) {
    if (name != nullptr && name == m_name) {
        return;
    }
    CPropertyCollectionData* const storage = HoldingStorage();
    if (storage == nullptr) {
        SetNameUnindexed(name);
        return;
    }
    // The entry leaves the index before the old name's text can go, and whatever name the property
    // keeps, also when the change fails, is found again.
    const int slot = storage->UnindexHeld(*this);
    {
        kestrel::OnFailure findAgain([&] { storage->IndexHeld(*this, slot); });
        SetNameUnindexed(name);
    }
    storage->IndexHeld(*this, slot);
}

void CProperty::InternalSetHeldName(const char16_t* copy) {
    ++m_nameChanges;
    m_name = zqUniqueStrings::HoldAgain(copy);
    if (keepsInternedName()) {
        SetFlag(MetaDataFlags::NameUncounted);
        zqUniqueStrings::Keep(m_name);
    }
}

void CProperty::InternalAdoptName(const char16_t* copy) {
    ++m_nameChanges;
    m_name = copy;
    if (keepsInternedName()) {
        SetFlag(MetaDataFlags::NameUncounted);
        zqUniqueStrings::Keep(m_name);
    }
}

void CProperty::SetNameUnindexed(const char16_t* name) {
    ++m_nameChanges;
    if (m_nameAllocated) {
        ClearAllocatedMName();
    }
    if (name == nullptr || name[0] == u'_') {
        if (m_name != nullptr) {
            if (GetFlag(MetaDataFlags::NameUncounted)) {
                RemoveFlag(MetaDataFlags::NameUncounted);
            } else {
                zqUniqueStrings::GetUniqueString(nullptr, m_name, nullptr);
            }
            m_name = nullptr;
        }
        if (name != nullptr) {
            SetAllocatedMName(name);
        }
        return;
    }
    const char16_t* previous = m_name;
    if (GetFlag(MetaDataFlags::NameUncounted)) {
        previous = nullptr;
        RemoveFlag(MetaDataFlags::NameUncounted);
    }
    bool counted = false;
    m_name = zqUniqueStrings::GetUniqueString(name, previous, &counted);
    if (!counted) {
        SetFlag(MetaDataFlags::NameUncounted);
    } else if (keepsInternedName()) {
        SetFlag(MetaDataFlags::NameUncounted);
        zqUniqueStrings::Keep(m_name);
    }
}

void CProperty::DropName() {
    CPropertyCollectionData* const storage = HoldingStorage();
    if (storage == nullptr) {
        DropNameUnindexed();
        return;
    }
    DropNameHeldBy(*storage);
}

void CProperty::DropNameHeldBy(CPropertyCollectionData& storage) {
    const int slot = storage.UnindexHeld(*this);
    {
        kestrel::OnFailure findAgain([&] { storage.IndexHeld(*this, slot); });
        DropNameUnindexed();
    }
    storage.IndexHeld(*this, slot);
}

void CProperty::DropNameUnindexed() {
    ++m_nameChanges;
    if (m_nameAllocated) {
        ClearAllocatedMName();
    } else if (m_name != nullptr && !GetFlag(MetaDataFlags::NameUncounted)) {
        // An interned name that is counted carries the property's own hold.
        zqUniqueStrings::ReleaseHeld(m_name);
    }
    m_name = nullptr;
    m_hashCode = 0;
    RemoveFlag(MetaDataFlags::NameUncounted);
}

void CProperty::SetName(const char16_t* name) {
    kestrel::guarded(kClass, u"SetName", [&] {
        if (sameTextExactly(name, m_name)) {
            return;
        }
        kestrel::iPropertyCollection* const parent = getParent();
        if (parent == nullptr) {
            InternalSetName(name);
            return;
        }
        if (parent->findIndex(name) != -1 && !kestrel::textEqualsNoCase(name, m_name)) {
            throw kestrel::Exception(
                u"Cannot rename property '%ls' to '%ls'.  That name already exists in the parent property collection",
                m_name, name);
        }
        const std::uint32_t index = parent->getIndex(m_name);
        auto* collection = static_cast<CPropertyCollection*>(parent->getAs(CPropertyCollection::Tag()));
        collection->_setName(index, name);
    });
}

void CProperty::ResetHashCode() { m_hashCode = kestrel::textHashCodeNoCase(m_name); }

// ---- Values

kestrel::Value& CProperty::valueOrNull() const {
    if (m_value == nullptr) {
        m_value = static_cast<kestrel::Value*>(nullValue().cloneValue());
    }
    return *m_value;
}

kestrel::Value*& CProperty::ownValue() {
    ownValueInPlace();
    if (m_valueInRoom) {
        // Whatever takes the slot may delete or replace the value: it gets an object of its own,
        // made before the room's value goes, so that a failure keeps it.
        auto* own = static_cast<kestrel::Value*>(m_value->cloneValue());
        destroyRoomValue();
        m_value = own;
    }
    return m_value;
}

kestrel::Value* CProperty::ownValueInPlace() {
    if (m_valueShared) {
        // The copy is made before the shared value is let go, so that a failure keeps it.
        m_value = static_cast<kestrel::Value*>(m_value->cloneValue());
        m_valueShared = false;
    }
    return m_value;
}

template <class V>
V& CProperty::makeInRoom() {
    static_assert(sizeof(V) <= kRoomBytes && alignof(V) <= alignof(std::max_align_t));
    dropValue();
    V* made = ::new (static_cast<void*>(m_room)) V();
    m_value = made;
    m_valueInRoom = true;
    return *made;
}

void CProperty::destroyRoomValue() {
    kestrel::Value* const value = m_value;
    m_value = nullptr;
    m_valueInRoom = false;
    // The room holds one of the two classes made there, and an object never changes its class.
    if (isExactly<kestrel::IntegerValue>(*value)) {
        static_cast<kestrel::IntegerValue*>(value)->~IntegerValue();
    } else {
        static_cast<kestrel::DoubleValue*>(value)->~DoubleValue();
    }
}

void CProperty::dropValue() {
    if (m_valueShared) {
        m_value = nullptr;
        m_valueShared = false;
        return;
    }
    if (m_valueInRoom) {
        destroyRoomValue();
        return;
    }
    deleteValue(m_value);
}

void CProperty::AttachIntegerInRoom(int value) {
    kestrel::guarded(kClass, u"AttachValue", [&] { makeInRoom<kestrel::IntegerValue>() = value; });
}

void CProperty::AttachDoubleInRoom(double value) {
    kestrel::guarded(kClass, u"AttachValue", [&] { makeInRoom<kestrel::DoubleValue>() = value; });
}

void CProperty::dropMetaData() {
    kestrel::iPropertyCollection* const old = m_metaData;
    const bool shared = m_metaDataShared;
    m_metaData = nullptr;
    m_metaDataShared = false;
    if (old != nullptr && !shared) {
        old->release();
    }
}

void CProperty::holdOwnMetaData(kestrel::iPropertyCollection* list) {
    if (list != nullptr) {
        list->addRef();
    }
    dropMetaData();
    m_metaData = list;
}

void CProperty::ShareMetaData(const kestrel::iPropertyCollection& lasting) {
    kestrel::guarded(kClass, u"ShareMetaData", [&] {
        dropMetaData();
        m_metaData = const_cast<kestrel::iPropertyCollection*>(&lasting);
        m_metaDataShared = true;
    });
}

void CProperty::ShareValue(const kestrel::Value& lasting) {
    kestrel::guarded(kClass, u"ShareValue", [&] {
        if (isReadOnly()) {
            setValue(lasting);
            return;
        }
        dropValue();
        m_value = const_cast<kestrel::Value*>(&lasting);
        m_valueShared = true;
    });
}

void CProperty::refuseReadOnly() const {
    throw kestrel::PropertyAccessException(ReadOnlyViolationMsg, m_name);
}

const char16_t* CProperty::getName() const { return m_name; }

const kestrel::Value& CProperty::getValue() const {
    return kestrel::guarded(kClass, u"getValue", [&]() -> const kestrel::Value& { return valueOrNull(); });
}

kestrel::Value& CProperty::getEditableValue() {
    return kestrel::guarded(kClass, u"getEditableValue", [&]() -> kestrel::Value& {
        if (isReadOnly()) {
            throw kestrel::Exception(ReadOnlyViolationMsg, m_name);
        }
        ownValueInPlace();
        return valueOrNull();
    });
}

void CProperty::setValue(double value) {
    kestrel::guarded(kClass, u"setValue(double)", [&] {
        const bool isDouble = m_value != nullptr && m_value->getClassTag() == kestrel::DoubleValue::Tag();
        if (isReadOnly() && m_value != nullptr) {
            // A NaN equals nothing, itself included.
            if (isDouble && m_value->getDouble() == value) {
                return;
            }
            refuseReadOnly();
        }
        if (!isDouble) {
            // Made in the room, which cannot fail, after the old value went.
            makeInRoom<kestrel::DoubleValue>() = value;
            return;
        }
        // Every class answers its own tag and the number's class is final, so a value of its tag
        // is a number: it needs no second question to find its number.
        *static_cast<kestrel::DoubleValue*>(ownValueInPlace()) = value;
    });
}

void CProperty::setValue(const char16_t* value) {
    kestrel::guarded(kClass, u"setValue(txt)", [&] {
        const bool isText = m_value != nullptr && m_value->getClassTag() == kestrel::StringValue::Tag();
        if (isReadOnly() && m_value != nullptr) {
            // A null text and an empty one are the same text here.
            if (isText && static_cast<const kestrel::StringValue*>(m_value)->getString().equals(value)) {
                return;
            }
            refuseReadOnly();
        }
        if (!isText) {
            // The new value is made whole before the old one goes, so that a failure keeps the old one.
            kestrel::ObjPtr<kestrel::Value> made(kestrel::StringValue::newInstance());
            *static_cast<kestrel::StringValue*>(made->getAs(kestrel::StringValue::Tag())) = value;
            dropValue();
            m_value = made.release();
            return;
        }
        // As for a number above: a value of the text class's tag is a text.
        *static_cast<kestrel::StringValue*>(ownValueInPlace()) = value;
    });
}

void CProperty::setValue(const kestrel::Value& value) {
    kestrel::guarded(kClass, u"setValue(value)", [&] {
        if (m_valueInRoom && (isReadOnly() || m_value->getClassTag() == value.getClassTag())) {
            // The slot rules assign a value of the same class in place and only compare against a
            // read-only one: the value stays in the room.
            kestrel::Value* inRoom = m_value;
            kestrel::util::SetValue(inRoom, value, isReadOnly(), m_name);
            return;
        }
        kestrel::util::SetValue(ownValue(), value, isReadOnly(), m_name);
    });
}

bool CProperty::hasNullValue() const {
    return m_value == nullptr || m_value->isA(kestrel::NullValue::Tag());
}

void CProperty::appendValue(const char16_t* value) {
    kestrel::guarded(kClass, u"appendValue(txt)", [&] {
        if (isReadOnly() && m_value != nullptr) {
            refuseReadOnly();
        }
        if (m_value == nullptr) {
            setValue(value);
            return;
        }
        ownValue();
        if (m_value->getClassTag() == kestrel::StringValue::Tag()) {
            kestrel::util::CoerceToType(m_value, kestrel::StringArrayValue::Tag());
        }
        if (m_value->getClassTag() == kestrel::StringArrayValue::Tag()) {
            static_cast<kestrel::StringArrayValue*>(m_value->getAs(kestrel::StringArrayValue::Tag()))->add(value);
            return;
        }
        // Through the virtual operation, so that a derived property sees this append as well.
        const kestrel::StringValue text(value);
        appendValue(static_cast<const kestrel::Value&>(text));
    });
}

void CProperty::appendValue(const kestrel::Value& value) {
    kestrel::guarded(kClass, u"appendValue(value)",
                     [&] { kestrel::util::AppendToValue(ownValue(), value, isReadOnly(), m_name); });
}

void CProperty::assignFrom(const kestrel::iProperty* source, int parts) {
    kestrel::guarded(kClass, u"assignFrom", [&] { AssignFrom(asProperty(source), parts); });
}

void CProperty::attachValueFrom(kestrel::iProperty* source) {
    kestrel::guarded(kClass, u"attachValueFrom",
                     [&] { AttachValueFrom(const_cast<CProperty&>(asProperty(source))); });
}

kestrel::Value* CProperty::DetachValue() {
    kestrel::Value* value = ownValue();
    m_value = nullptr;
    return value;
}

void CProperty::AttachValue(kestrel::Value* value) {
    kestrel::guarded(kClass, u"AttachValue", [&] {
        if (value == m_value) {
            return;
        }
        dropValue();
        m_value = value;
    });
}

const kestrel::Value& CProperty::getRawValue() const { return getValue(); }

kestrel::Value& CProperty::getEditableRawValue() { return getEditableValue(); }

void CProperty::CoerceToType(const kestrel::ClassTag& tag) {
    kestrel::guarded(kClass, u"CoerceToType", [&] { kestrel::util::CoerceToType(ownValue(), tag); });
}

// ---- Copying parts

void CProperty::copyFrom(const CProperty& source, int parts) {
    kestrel::guarded(kClass, u"copyFrom", [&] { AssignFrom(source, parts); });
}

void CProperty::AssignFrom(const CProperty& source, int parts) {
    kestrel::guarded(kClass, u"AssignFrom", [&] {
        if (&source == this) {
            return;
        }
        if ((parts & COPY_NAME) != 0 && !sameTextExactly(m_name, source.m_name)) {
            kestrel::iPropertyCollection* const parent = getParent();
            if (parent != nullptr && m_name != nullptr) {
                // The parent's index and its rule against equal names apply.
                parent->rename(m_name, source.m_name);
            } else {
                InternalSetName(source.m_name);
            }
        }
        if ((parts & COPY_VALUE) != 0) {
            if (source.m_valueShared) {
                // A copy shares what its source shares.
                ShareValue(*source.m_value);
            } else if (source.m_value != nullptr) {
                setValue(*source.m_value);
            } else if (m_value != nullptr) {
                // Leaving the property without a value is a change of value like any other.
                if (isReadOnly() && !m_value->isA(kestrel::NullValue::Tag())) {
                    refuseReadOnly();
                }
                dropValue();
            }
        }
        if ((parts & COPY_METADATA) != 0) {
            const bool wasReadOnly = isReadOnly();
            const kestrel::iMetaData* info = source.findInfo();
            if (info != nullptr) {
                assignMetaDataFrom(info);
            } else {
                clearMetaData();
            }
            if (wasReadOnly) {
                SetFlag(MetaDataFlags::ReadOnly);
            }
        }
    });
}

void CProperty::AttachValueFrom(CProperty& source) {
    kestrel::guarded(kClass, u"AttachValueFrom", [&] {
        if (&source == this) {
            return;
        }
        kestrel::Value* taken = source.DetachValue();
        dropValue();
        m_value = taken;
    });
}

void CProperty::AssignInfo(kestrel::iProperty* target, const kestrel::iProperty* source) {
    kestrel::guarded(kClass, u"AssignInfo", [&] {
        if (target == nullptr) {
            return;
        }
        kestrel::iMetaData* targetInfo = target->getInfo();
        const bool wasReadOnly =
            targetInfo != nullptr && targetInfo->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly);
        const kestrel::iMetaData* sourceInfo = source != nullptr ? source->findInfo() : nullptr;
        if (sourceInfo != nullptr && targetInfo != nullptr) {
            targetInfo->assignMetaDataFrom(sourceInfo);
        } else {
            target->clearInfo();
        }
        // Copying into a read-only property never makes it writable.
        if (wasReadOnly) {
            targetInfo->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
        }
    });
}

// ---- Metadata

kestrel::iMetaData* CProperty::getInfo() { return this; }

const kestrel::iMetaData* CProperty::findInfo() const { return this; }

void CProperty::clearInfo() {
    kestrel::guarded(kClass, u"clearInfo", [&] {
        dropMetaData();
        replaceFlagsKeepingMarker(0);
    });
}

void CProperty::replaceFlagsKeepingMarker(std::uint32_t word) {
    const std::uint32_t marker = m_flags.getWord() & MetaDataFlags::NameUncounted;
    m_flags.setWord((word & ~MetaDataFlags::NameUncounted) | marker);
}

void CProperty::setMetaDataFlags(const MetaDataFlags& flags) { replaceFlagsKeepingMarker(flags.getWord()); }

MetaDataFlags& CProperty::getMetaDataFlags() { return m_flags; }

const MetaDataFlags& CProperty::getMetaDataFlags() const { return m_flags; }

const kestrel::iPropertyCollection* CProperty::findMetaData() const { return m_metaData; }

kestrel::iPropertyCollection* CProperty::getMetaData() {
    return kestrel::guarded(kClass, u"getMetaData", [&] {
        if (m_metaDataShared) {
            // A list that may be changed is the property's own: the shared one is copied first.
            const kestrel::Ptr<kestrel::iPropertyCollection> own(zqb::newPropertyList());
            own->assignFrom(m_metaData, true);
            holdOwnMetaData(own.get());
        } else if (m_metaData == nullptr) {
            holdOwnMetaData(zqb::newPropertyList());
        }
        return m_metaData;
    });
}

void CProperty::assignMetaDataFrom(const kestrel::iMetaData* source) {
    kestrel::guarded(kClass, u"assignMetaDataFrom", [&] {
        if (source == this) {
            return;
        }
        if (source == nullptr) {
            clearMetaData();
            return;
        }
        replaceFlagsKeepingMarker(source->getMetaDataFlags().getWord());
        const kestrel::iPropertyCollection* list = source->findMetaData();
        const auto* plain = dynamic_cast<const CProperty*>(source);
        if (list == nullptr) {
            dropMetaData();
        } else if (list == m_metaData) {
            return;
        } else if (plain != nullptr && plain->m_metaDataShared) {
            // A copy shares what its source shares.
            ShareMetaData(*list);
        } else {
            if (m_metaDataShared) {
                dropMetaData();
            }
            getMetaData()->assignFrom(list, true);
        }
    });
}

void CProperty::clearMetaData() {
    kestrel::guarded(kClass, u"clearMetaData", [&] {
        replaceFlagsKeepingMarker(0);
        dropMetaData();
    });
}

// ---- Object

void CProperty::serialize(kestrel::iByteOutputStream& out) const {
    kestrel::guarded(kClass, u"serialize", [&] {
        out.writeString(m_name);
        const kestrel::Value& value = valueOrNull();
        out.writeInt(value.getClassTag().getHash());
        value.serialize(out);
        const MetaDataFlags stored(m_flags.getWord() & ~MetaDataFlags::NameUncounted);
        CMetaDataImpl::Serialize(stored, m_metaData, out);
    });
}

void CProperty::deserialize(kestrel::iByteInputStream& in) {
    kestrel::guarded(kClass, u"deserialize", [&] {
        // The name is read into the thread's one buffer, which keeps its room from record to
        // record: a text of its own would be allocated and freed for every property read. The
        // name is taken before the value is read, so a value holding properties of its own, read
        // below, finds the buffer free.
        thread_local kestrel::WideString t_name;
        kestrel::WideString& name = t_name;
        in.readString(name);
        // A null name (count 0) keeps the property's name. A storage reading its records may
        // name the property later, together with the records after it.
        if (!name.isNull() && !(m_storage != nullptr && !m_held && m_storage->DeferName(*this, name))) {
            InternalSetName(name.c_str());
            // A storage reading its records enters each property in its name index after the
            // record: the entry, a miss in a large index, is asked for while the value is read.
            if (m_storage != nullptr && !m_held) {
                m_storage->PrefetchIndexEntry(*this);
            }
        }
        std::int32_t identity = 0;
        in.readInt(identity);
        // Streams before version 3 carry registry class numbers instead of class-tag hashes.
        const kestrel::ClassTag tag = zqb::storedClassTag(identity, in.m_version >= 3);
        // Only a value of exactly the stored class reads the stored form: a derived class would
        // read fields that the form does not hold.
        if (m_value == nullptr || !(m_value->getClassTag() == tag)) {
            kestrel::Value* fresh = zqb::newStoredValue(tag);
            dropValue();
            m_value = fresh;
        }
        ownValueInPlace()->deserialize(in);
        MetaDataFlags flags(m_flags);
        // The stored list replaces the one there is (a shared one is never read into).
        kestrel::Ptr<kestrel::iPropertyCollection> list(m_metaDataShared ? nullptr : m_metaData);
        kestrel::undoOnFailure([&] { replaceFlagsKeepingMarker(flags.getWord()); },
                               [&] { CMetaDataImpl::SetFromSerialized(flags, list, in); });
        if (list.get() != m_metaData) {
            holdOwnMetaData(list.get());
        }
        replaceFlagsKeepingMarker(flags.getWord());
    });
}

// ---- Lifecycle

void CProperty::Reset() {
    kestrel::guarded(kClass, u"Reset", [&] {
        if (m_value != nullptr) {
            ownValueInPlace()->clear();
        }
        DropName();
        m_flags.setWord(0);
        dropMetaData();
        ForgetParent();
    });
}

void CProperty::cleanup() {
    dropValue();
    DropName();
    m_flags.setWord(0);
    dropMetaData();
    ForgetParent();
}

void CProperty::onActivate() {
    // A property comes back to its pool through onDeactivate, which leaves it as Reset would: only
    // one that is not in that state (made some other way) has anything to reset.
    if (IsClean()) {
        return;
    }
    Reset();
}

bool CProperty::IsClean() const {
    return m_value == nullptr && m_name == nullptr && !m_nameAllocated && m_flags.getWord() == 0 &&
           m_metaData == nullptr && m_storage == nullptr;
}

kestrel::iPropertyCollection* CProperty::getParent() const {
    return m_hasParent ? m_storage->GetPropertyCollection() : nullptr;
}

void CProperty::ForgetParent() {
    m_hasParent = false;
    if (!m_held) {
        m_storage = nullptr;
    }
}

void CProperty::AskForChangeNoteLine() const {
    if (const CPropertyCollectionData* storage = ParentStorage()) {
        storage->AskForHeldChangeLine();
    }
}

void CProperty::PrefetchValueText() const {
    if (m_value != nullptr && isExactly<kestrel::StringValue>(*m_value)) {
        if (const char16_t* text = static_cast<const kestrel::StringValue*>(m_value)->getString().c_str()) {
            __builtin_prefetch(text);
        }
    }
}

void CProperty::AskForReleaseLines() const {
    if (m_value != nullptr) {
        __builtin_prefetch(m_value);
    }
}

void CProperty::onDeactivate() {
    kestrel::guarded(kClass, u"onDeactivate", [&] { cleanup(); });
}
