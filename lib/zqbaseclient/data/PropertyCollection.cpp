// CPropertyCollection: lookups, definitions, renaming, reordering, copying and the binary form of a
// property collection, and the names that reach other nodes of the owner's tree.
#include "zqbaseclient/PropertyCollection.h"

#include <new>
#include <utility>

#include "kestrel/BlockConstruction.h"
#include "kestrel/ByteStream.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/Guard.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqcore/DeepPropertyUtils.h"

using kestrel::Array;
using kestrel::Class;
using kestrel::ClassTag;
using kestrel::Exception;
using kestrel::guarded;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::MetaDataFlags;
using kestrel::Value;
using kestrel::WideString;

namespace {

// Keeps named properties in a pooled storage object, m_data, and passes names that start with a
// slash on to the collection of another node in the owner's tree. resolveLocked does that second
// part: it splits the name, looks up the node and leaves the pieces in m_location and m_leafName,
// so its callers take m_lock first and hold it until they are done with those members. The
// constructors take the storage, onDeactivate empties it but normally keeps it, and onActivate
// takes a new one if it is gone. Lookups and edits in between use m_data without a null check.
constexpr const char16_t* kClass = u"CPropertyCollection";
using Lock = kestrel::Guard<kestrel::AutoCriticalSection>;

// Only the first character counts: "/a/b" is a path into the tree, while "a/b" is an ordinary
// name. A null name is not a path.
bool beginsWithSlash(const char16_t* name) { return name != nullptr && name[0] == u'/'; }

// Reports the highest valid index rather than the count: index 5 in a collection of 3 gives (5,
// 2), and an empty collection gives -1 as the upper bound.
[[noreturn]] void throwBadIndex(std::uint32_t index, std::uint32_t count) {
    throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(count) - 1);
}

void requireSource(const iPropertyCollection* source) {
    if (source == nullptr) {
        throw Exception(u"Source collection is NULL");
    }
}

// The source's flags and metadata into target. A read-only target stays read-only: copying from
// another collection never unlocks a property of this one.
void copyInfoKeepingReadOnly(iProperty* target, const iProperty* source) {
    // Has to be read before AssignInfo, which overwrites the target's flags with those of the
    // source.
    const bool readOnly = target->getInfo()->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly);
    CProperty::AssignInfo(target, source);
    if (readOnly) {
        target->getInfo()->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
    }
}

}  // namespace

// ---- Statics and creation

KESTREL_DEFINE_CLASS(CPropertyCollection, VLT_PropertyCollectionClassTag, kestrel::iPropertyCollection)

CPropertyCollection::CPropertyCollection() { takeStorage(); }

// The new collection takes its own storage and copies the contents into it, so the two never share
// one m_data.
CPropertyCollection::CPropertyCollection(const CPropertyCollection& other)
    : CountedObject(other), iPropertyCollection(other), PooledObject(other) {
    takeStorage();
    // A constructor that throws does not get its destructor run, so without this a failed copy of
    // the contents would leave the storage neither in use nor back in its pool.
    kestrel::OnFailure giveBackStorage([this] { returnStorage(); });
    *m_data = *other.m_data;
}

CPropertyCollection::~CPropertyCollection() {
    kestrel::guardedDestructor(kClass, [this] { returnStorage(); });
}

// Copies contents into the storage this collection already has; m_data itself keeps pointing to
// the same object. Assigning a collection to itself does nothing.
CPropertyCollection& CPropertyCollection::operator=(const CPropertyCollection& other) {
    return guarded(kClass, u"operator=", [&]() -> CPropertyCollection& {
        if (this != &other) {
            *m_data = *other.m_data;
        }
        return *this;
    });
}

// Overwrites m_data without giving anything back, so it may run only when no storage is held: in a
// constructor, or after a null check as in onActivate and ResetForReuse. The storage is told which
// collection it now serves.
void CPropertyCollection::takeStorage() {
    m_data = CPropertyCollectionData::newInstance();
    m_data->SetPropertyCollection(this);
}

// m_data is set to null before the storage goes back, so a second call does nothing and the member
// never points to a storage that was handed back, even if deleteInstance throws.
void CPropertyCollection::returnStorage() {
    if (CPropertyCollectionData* data = std::exchange(m_data, nullptr)) {
        data->deleteInstance();
    }
}

// ---- Hierarchical names

bool CPropertyCollection::IsHierarchicalProperty(const char16_t* name, WideString& location, WideString& leaf) {
    if (!beginsWithSlash(name)) {
        return false;
    }
    // Splits at the last slash, so the leaf itself never contains one: "/x/y/z" gives location
    // "/x/y" and leaf "z". A trailing slash, as in "/x/", gives location "/x" and an empty leaf.
    const WideString whole(name);
    const std::uint32_t last = whole.findLast(u"/");
    whole.mid(last + 1, WideString::npos, leaf);
    if (leaf.isNull()) {
        leaf = u"";
    }
    // Takes the characters before the last slash. For "/z" that slash is at position 0, which
    // makes the location empty.
    location.assign(name, last);
    if (location.isNull()) {
        location = u"";
    }
    if (location == u"/") {
        location = u"//*";
    }
    return true;
}

// Returns the collection a slash name leads to, or null when the name is no path, no node matches
// or the node has no properties. The caller must hold m_lock and keep it while it uses m_leafName
// or m_location, since the next call overwrites both. Pass withLeaf true when the property should
// already be there, as find, findIndex, remove and the source side of rename do; define, reorder
// and the target side of rename pass false because the leaf may not exist yet.
iPropertyCollection* CPropertyCollection::resolveLocked(const char16_t* name, bool withLeaf) const {
    if (!IsHierarchicalProperty(name, m_location, m_leafName)) {
        return nullptr;
    }
    // The nodes stay in the owner's tree, which holds them: the set lets go of them however the
    // lookup ends, or this collection would keep them alive.
    kestrel::OnFailure dropNodes([this] { m_nodes.clear(); });
    const bool found = DeepPropertyUtils::LocationLookup(this, m_location.c_str(),
                                                         withLeaf ? m_leafName.c_str() : nullptr, m_nodes);
    // If several nodes match, only the first one is used.
    kestrel::iNode* first = found && m_nodes.getSize() > 0 ? m_nodes[0] : nullptr;
    m_nodes.clear();
    return first != nullptr ? first->getProperties() : nullptr;
}

// ---- Lookups

iProperty* CPropertyCollection::get(std::uint32_t index) const {
    return guarded(kClass, u"get(index)", [&] {
        const std::uint32_t count = m_data->GetNumProperties();
        if (index >= count) {
            throwBadIndex(index, count);
        }
        return m_data->GetProperty(static_cast<int>(index));
    });
}

// The throwing form of find: use it where absence is an error, and find where null is an
// acceptable answer.
iProperty* CPropertyCollection::get(const char16_t* name) const {
    return guarded(kClass, u"get(name)", [&] {
        iProperty* property = find(name);
        if (property == nullptr) {
            throw Exception(u"Property '%ls' not found", name);
        }
        return property;
    });
}

iProperty* CPropertyCollection::find(const char16_t* name) const {
    return guarded(kClass, u"find", [&]() -> iProperty* {
        // The collection's own names come first, so a property stored here under a name that
        // starts with a slash wins over the path of the same spelling.
        if (iProperty* property = m_data->GetProperty(name)) {
            return property;
        }
        // Without an owner there is no tree to search, so a slash name that is not stored here is
        // simply not found.
        if (m_owner == nullptr || !beginsWithSlash(name)) {
            return nullptr;
        }
        Lock lock(m_lock);
        iPropertyCollection* target = resolveLocked(name, true);
        // The leaf holds no slash, so the nested find does not set off another path lookup. The
        // lock is still held at this point because m_leafName is passed by pointer.
        return target != nullptr ? target->find(m_leafName.c_str()) : nullptr;
    });
}

// The index is a hint for callers that expect the property at a known position: that place is
// tried first and the full search by name runs only if it fails. atIndex, which may be null, tells
// whether the hint held, so it is false even when the fallback then finds the property.
iProperty* CPropertyCollection::findAt(const char16_t* name, std::uint32_t index, bool* atIndex) const {
    iProperty* property = m_data->GetPropertyNamedAt(name, index);
    if (atIndex != nullptr) {
        *atIndex = property != nullptr;
    }
    return property != nullptr ? property : find(name);
}

// For a slash name resolved through the tree, the result is a position in the other node's
// collection, not in this one, so it must not be passed to get(index) or remove(index) here.
// Returns a negative number when nothing is found.
int CPropertyCollection::findIndex(const char16_t* name) const {
    return guarded(kClass, u"findIndex", [&] {
        const int index = m_data->GetIndex(name);
        if (index >= 0 || m_owner == nullptr || !beginsWithSlash(name)) {
            return index;
        }
        Lock lock(m_lock);
        iPropertyCollection* target = resolveLocked(name, true);
        return target != nullptr ? target->findIndex(m_leafName.c_str()) : -1;
    });
}

// Turns the negative result of findIndex into an exception, so the cast to unsigned cannot produce
// a huge index. A position found through a path belongs to the other collection here too.
std::uint32_t CPropertyCollection::getIndex(const char16_t* name) const {
    return guarded(kClass, u"getIndex", [&] {
        const int index = findIndex(name);
        if (index < 0) {
            throw Exception(u"Property %ls not found", name);
        }
        return static_cast<std::uint32_t>(index);
    });
}

// Also true for a slash name whose property lives in another node, because it asks findIndex.
bool CPropertyCollection::isDefined(const char16_t* name) const {
    return guarded(kClass, u"isDefined", [&] { return findIndex(name) >= 0; });
}

std::uint32_t CPropertyCollection::getSize() const { return m_data->GetNumProperties(); }

// ---- Defining

// forward(list, leaf, lowFlags) defines in the list a hierarchical name leads to; make(name) adds
// the absent name here; update(property) changes the property of that name here.
template <class Forward, class Make, class Update>
iProperty* CPropertyCollection::defineWith(const char16_t* name, std::uint32_t options, Forward&& forward,
                                           Make&& make, Update&& update) {
    // Only the bits inside the mask become metadata flags or are forwarded; DEFINE_HIERARCHICAL
    // and DEFINE_OVERRIDE_READ_ONLY are tested on options itself.
    const std::uint32_t flags = options & DEFINE_FLAGS_MASK;
    // Without DEFINE_HIERARCHICAL a name with a leading slash is taken literally and defined here.
    // assignFrom, appendFrom and rename rely on that by passing 0 as options.
    if ((options & DEFINE_HIERARCHICAL) != 0 && beginsWithSlash(name)) {
        Lock lock(m_lock);
        iPropertyCollection* target = resolveLocked(name, false);
        if (target == nullptr) {
            throw Exception(u"Failed to find hierarchical location \"%ls\"\n", m_location.c_str());
        }
        // A local copy, because m_leafName is overwritten by any further path lookup on this
        // collection while the forwarded define runs.
        const WideString leaf(m_leafName);
        return forward(*target, leaf.c_str(), flags);
    }
    iProperty* property = nullptr;
    // The slot is an internal index and goes only to the methods that ask for one; it is not to be
    // mixed with the positions used by get(index).
    const int slot = m_data->GetInternalIndex(name);
    if (slot < 0) {
        property = make(name);
    } else {
        CProperty* present = m_data->GetPropertyUsingInternalIndex(static_cast<std::uint32_t>(slot));
        MetaDataFlags& word = present->getMetaDataFlags();
        // Remembers whether this call removed the flag, so that a property which was not read-only
        // before does not become so afterwards.
        const bool lifted = (options & DEFINE_OVERRIDE_READ_ONLY) != 0 && word.isSet(MetaDataFlags::ReadOnly);
        if (lifted) {
            word.clear(MetaDataFlags::ReadOnly);
        }
        // The lifted flag comes back however the update ends.
        const auto restoreReadOnly = [&] {
            if (lifted) {
                present->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
            }
        };
        {
            // Covers the path where update throws; the direct call after this block covers the
            // normal end. One of the two is needed for each way out.
            kestrel::OnFailure restoreOnFailure(restoreReadOnly);
            update(*present);
        }
        restoreReadOnly();
        property = present;
    }
    // Zero means that no flags were asked for, and an existing property then keeps the ones it
    // has.
    if (flags != 0) {
        property->getInfo()->setMetaDataFlags(MetaDataFlags(flags));
    }
    return property;
}

// A value object is created only when the name is absent here. An existing property gets the plain
// number through setValue, and a path hands the number on to the other collection.
iProperty* CPropertyCollection::define(const char16_t* name, double value, std::uint32_t options) {
    return guarded(kClass, u"define(double)", [&] {
        return defineWith(
            name, options,
            [&](iPropertyCollection& list, const char16_t* leaf, std::uint32_t flags) {
                return list.define(leaf, value, flags);
            },
            [&](const char16_t* newName) -> iProperty* {
                kestrel::ObjPtr<Value> held(kestrel::DoubleValue::newInstance());
                static_cast<kestrel::DoubleValue&>(*held).setDouble(value);
                return m_data->MakeNewPropertyWithAttachedValue(newName, held);
            },
            [&](CProperty& present) { present.setValue(value); });
    });
}

iProperty* CPropertyCollection::define(const char16_t* name, const char16_t* value, std::uint32_t options) {
    return guarded(kClass, u"define(txt)", [&] {
        return defineWith(
            name, options,
            [&](iPropertyCollection& list, const char16_t* leaf, std::uint32_t flags) {
                return list.define(leaf, value, flags);
            },
            [&](const char16_t* newName) -> iProperty* {
                kestrel::ObjPtr<Value> held(kestrel::StringValue::newInstance());
                static_cast<kestrel::StringValue&>(*held) = value;
                return m_data->MakeNewPropertyWithAttachedValue(newName, held);
            },
            [&](CProperty& present) { present.setValue(value); });
    });
}

// A new property gets a copy of the value, so the caller's object stays its own and may be a
// reference into another property, as in rename.
iProperty* CPropertyCollection::define(const char16_t* name, const Value& value, std::uint32_t options) {
    return guarded(kClass, u"define(value)", [&] {
        return defineWith(
            name, options,
            [&](iPropertyCollection& list, const char16_t* leaf, std::uint32_t flags) {
                return list.define(leaf, value, flags);
            },
            [&](const char16_t* newName) { return m_data->MakeNewPropertyWithCopiedValue(newName, &value); },
            [&](CProperty& present) { present.setValue(value); });
    });
}

// The caller's value object itself is attached only when the name is absent in this collection.
// For an existing property, or a name forwarded through a path, it is passed by reference just as
// define does with a value. It must not be null, since both of those cases dereference it.
iProperty* CPropertyCollection::defineTaking(const char16_t* name, kestrel::ObjPtr<Value>& value, std::uint32_t options) {
    return guarded(kClass, u"define(value)", [&] {
        return defineWith(
            name, options,
            [&](iPropertyCollection& list, const char16_t* leaf, std::uint32_t flags) {
                return list.define(leaf, *value, flags);
            },
            [&](const char16_t* newName) { return m_data->MakeNewPropertyWithAttachedValue(newName, value); },
            [&](CProperty& present) { present.setValue(*value); });
    });
}

// Creates a property without giving it a value. An existing name is an error here, unlike the
// overloads that take a value, because there is nothing to update it with.
iProperty* CPropertyCollection::define(const char16_t* name, std::uint32_t options) {
    return guarded(kClass, u"define", [&] {
        return defineWith(
            name, options,
            [&](iPropertyCollection& list, const char16_t* leaf, std::uint32_t flags) {
                return list.define(leaf, flags);
            },
            [&](const char16_t* newName) { return m_data->MakeNewPropertyWithCopiedValue(newName, nullptr); },
            [&](CProperty&) { throw Exception(u"Property %ls already exists\n", name); });
    });
}

// ---- Removing

void CPropertyCollection::remove(std::uint32_t index) {
    guarded(kClass, u"remove(index)", [&] {
        const std::uint32_t count = m_data->GetNumProperties();
        if (index >= count) {
            throwBadIndex(index, count);
        }
        m_data->RemoveProperty(index);
    });
}

// Same order as find: own names first, then the tree if there is an owner. A missing property
// gives false, whereas remove(index) throws for a bad index.
bool CPropertyCollection::remove(const char16_t* name) {
    return guarded(kClass, u"remove(name)", [&] {
        const int slot = m_data->GetInternalIndex(name);
        if (slot >= 0) {
            m_data->RemovePropertyUsingInternalIndex(static_cast<std::uint32_t>(slot));
            return true;
        }
        if (m_owner == nullptr || !beginsWithSlash(name)) {
            return false;
        }
        Lock lock(m_lock);
        // The leaf is passed to the lookup because only a property that already exists can be
        // removed.
        iPropertyCollection* target = resolveLocked(name, true);
        return target != nullptr && target->remove(m_leafName.c_str());
    });
}

void CPropertyCollection::removeAll() {
    guarded(kClass, u"removeAll", [&] { m_data->Clear(); });
}

// ---- Moving and reordering

void CPropertyCollection::reorderProperty(std::uint32_t from, std::uint32_t to) {
    guarded(kClass, u"reorderProperty", [&] {
        const std::uint32_t count = m_data->GetNumProperties();
        if (from >= count) {
            throwBadIndex(from, count);
        }
        m_data->ReorderProperty(from, to);
    });
}

void CPropertyCollection::reorder(const Array<WideString>& names, bool defineMissing) {
    guarded(kClass, u"reorder", [&] { reorderOrKeep(names, defineMissing, false); });
}

void CPropertyCollection::keep(const Array<WideString>& names, bool defineMissing) {
    guarded(kClass, u"keep", [&] { reorderOrKeep(names, defineMissing, true); });
}

void CPropertyCollection::reorderOrKeep(const Array<WideString>& names, bool defineMissing, bool keepOnly) {
    // An empty list means different things to the two callers: keeping none of the names empties
    // the collection, while reordering by no names changes nothing.
    if (names.getSize() == 0) {
        if (keepOnly) {
            m_data->Clear();
        }
        return;
    }
    Lock lock(m_lock);
    // m_names is reused from call to call, so the names of the previous one have to go first.
    m_names.resize(0);
    iPropertyCollection* self = this;
    iPropertyCollection* list = nullptr;
    for (std::uint32_t n = 0; n < names.getSize(); ++n) {
        const char16_t* name = names[n].c_str();
        // Each name is resolved to the collection it lives in and reduced to its leaf. With "/a/x"
        // and "/a/y" both resolve to the collection of "/a" and m_names becomes x, y. Nothing is
        // changed until the whole list has passed, so an exception in this loop leaves the
        // properties as they were.
        iPropertyCollection* here = self;
        if (beginsWithSlash(name)) {
            here = resolveLocked(name, false);
            if (here == nullptr) {
                throw Exception(u"Cannot find hierarchical location \"%ls\"", m_location.c_str());
            }
            // Points into m_leafName, which the next path overwrites; adding it to m_names as a
            // WideString of its own is what preserves it.
            name = m_leafName.c_str();
        }
        // One reorder cannot span two collections. Mixing "x" with "/a/y" throws, unless "/a"
        // leads back to this very collection.
        if (list != nullptr && here != list) {
            throw Exception(keepOnly ? u"All properties for keep must be on the same property list"
                                     : u"All properties for reorder must be on the same property list");
        }
        list = here;
        m_names.add(WideString(name));
    }
    // This collection must go straight to the storage: calling its own keep or reorder with
    // m_names would come back here and empty the very list it was given. Another collection has
    // its own m_names, so there the call is fine.
    if (list == self) {
        m_data->ReorderProperties(m_names, defineMissing, keepOnly);
    } else if (keepOnly) {
        list->keep(m_names, defineMissing);
    } else {
        list->reorder(m_names, defineMissing);
    }
}

// ---- Renaming

void CPropertyCollection::rename(const char16_t* oldName, const char16_t* newName) {
    // Finds the collection that holds the source and the one meant to receive it, checks the new
    // name, and only then changes anything. Equal collections mean a rename in place, different
    // ones a move.
    guarded(kClass, u"rename", [&] {
        if (oldName == nullptr || kestrel::compare(oldName, newName)) {
            return;
        }
        // A change of case only is a rename onto the property's own name.
        const bool differ = !CPropertyCollectionData::NamesEqual(oldName, newName);
        iPropertyCollection* self = this;
        // Held to the end, since m_renameFrom and m_renameTo are members shared between calls, as
        // are those that resolveLocked fills.
        Lock lock(m_lock);
        m_renameFrom = oldName;
        m_renameTo = newName;
        m_renameTo.trimLeft();
        m_renameTo.trimRight();

        iPropertyCollection* sourceList = self;
        int index = m_data->GetIndex(oldName);
        if (index < 0) {
            iPropertyCollection* target = resolveLocked(oldName, true);
            if (target != nullptr) {
                // Saved because resolving the new name below overwrites m_leafName.
                m_renameFrom = m_leafName;
                index = target->findIndex(m_renameFrom.c_str());
            }
            if (target == nullptr || index < 0) {
                throw Exception(u"Source property %ls not found to rename", oldName);
            }
            sourceList = target;
        }
        // Skipped when the names count as equal: renaming "Speed" to "speed" would otherwise find
        // the property itself and be refused.
        if (differ && m_data->GetIndex(newName) >= 0) {
            throw Exception(u"Destination property %ls already exists, cannot rename source property %ls", newName,
                            oldName);
        }

        // A new name that is not a path means this collection, even if the source came from
        // elsewhere: renaming "/x/a" to "b" moves the property here. If the new name is a path
        // that does not resolve, the destination also stays here.
        iPropertyCollection* destinationList = self;
        if (beginsWithSlash(m_renameTo.c_str())) {
            const WideString whole(m_renameTo);
            if (iPropertyCollection* target = resolveLocked(whole.c_str(), false)) {
                destinationList = target;
                m_renameTo = m_leafName;
                if (differ && target->findIndex(m_renameTo.c_str()) >= 0) {
                    throw Exception(u"Destination property %ls already exists, cannot rename source property %ls",
                                    newName, oldName);
                }
            }
        }
        // Checked after the path was split, so it catches blank text and also a path such as "/x/"
        // whose location resolves but whose leaf is empty.
        if (m_renameTo.isEmpty()) {
            throw Exception(u"Source property %ls cannot be renamed to empty text", oldName);
        }

        if (sourceList != destinationList) {
            // Only the value moves; flags and metadata go with the removed property.
            const Value& value = sourceList->get(static_cast<std::uint32_t>(index))->getValue();
            // Defined first and removed second, because value refers into the source property. It
            // also means that a failing define leaves the source in place.
            destinationList->define(m_renameTo.c_str(), value, 0);
            sourceList->remove(m_renameFrom.c_str());
        } else if (sourceList != self) {
            // Source and destination are the same other collection, as in "/x/a" to "/x/b". Both
            // names are bare leaves by now, so it can do the rename as one of its own.
            sourceList->rename(m_renameFrom.c_str(), m_renameTo.c_str());
        } else {
            m_data->SetName(static_cast<std::uint32_t>(index), newName);
        }
    });
}

// ---- Copying and merging

void CPropertyCollection::assignFrom(const iPropertyCollection* source, bool replace) {
    guarded(kClass, u"assignFrom", [&] {
        requireSource(source);
        if (replace) {
            if (const auto* whole = static_cast<const CPropertyCollection*>(source->findAs(Tag()))) {
                // Replacing a collection with itself must leave it as it is.
                if (whole != this) {
                    *m_data = *whole->m_data;
                }
                return;
            }
            m_data->Clear();
        }
        for (std::uint32_t i = 0; i < source->getSize(); ++i) {
            const iProperty* from = source->get(i);
            iProperty* defined = define(from->getName(), from->getRawValue(), 0);
            copyInfoKeepingReadOnly(defined, from);
        }
    });
}

void CPropertyCollection::attachFrom(const iPropertyCollection* source, bool replace) {
    guarded(kClass, u"attachFrom", [&] {
        requireSource(source);
        // Attaching a collection to itself moves nothing, and must not empty it first.
        if (source == static_cast<const iPropertyCollection*>(this)) {
            return;
        }
        if (replace) {
            m_data->Clear();
        }
        // Walks from the last property to the first, for three of them get(2), get(1), get(0),
        // with the size read once. A property that leaves the source when it is added here thus
        // cannot shift the ones still to come.
        for (std::uint32_t i = source->getSize(); i > 0; --i) {
            m_data->AddProperty(source->get(i - 1));
        }
    });
}

void CPropertyCollection::appendFrom(const iPropertyCollection* source) {
    guarded(kClass, u"appendFrom", [&] {
        requireSource(source);
        for (std::uint32_t i = 0; i < source->getSize(); ++i) {
            const iProperty* from = source->get(i);
            // A property that is already there only has the value appended and keeps its own flags
            // and metadata. Just the newly defined ones take over those of the source.
            if (iProperty* present = find(from->getName())) {
                present->appendValue(from->getRawValue());
            } else {
                iProperty* defined = define(from->getName(), from->getRawValue(), 0);
                copyInfoKeepingReadOnly(defined, from);
            }
        }
    });
}

// ---- Owner, settings

const kestrel::Object* CPropertyCollection::findOwner() const { return m_owner; }

// The owner is what opens the tree to find, findIndex and remove; while it is null they match a
// slash name only against the names stored here.
void CPropertyCollection::_setOwner(const kestrel::Object* owner) { m_owner = owner; }

void CPropertyCollection::SetPropertyClass(const ClassTag& tag) {
    guarded(kClass, u"SetPropertyClass", [&] { m_data->SetPropertyClass(tag); });
}

// Goes straight to the storage, past the checks in rename for a taken or empty name, and does not
// interpret paths.
void CPropertyCollection::_setName(std::uint32_t index, const char16_t* name) {
    guarded(kClass, u"_setName", [&] { m_data->SetName(index, name); });
}

// ---- Binary form

void CPropertyCollection::internalSerialize(kestrel::iByteOutputStream& out, Array<WideString>* names) const {
    guarded(kClass, u"internalSerialize", [&] {
        out.writeInt(COLLECTION_VERSION);
        m_data->serializeSubset(out, names);
    });
}

void CPropertyCollection::serialize(kestrel::iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] { internalSerialize(out, nullptr); });
}

void CPropertyCollection::deserialize(kestrel::iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        // Emptied before anything is read, so a version mismatch leaves an empty collection rather
        // than the old contents.
        m_data->Clear();
        std::int32_t version = 0;
        in.readInt(version);
        // Only the exact version is accepted; there is no conversion from another one.
        if (version != COLLECTION_VERSION) {
            throw Exception(u"Deserialization version mismatch (%ld , %ld)", version, COLLECTION_VERSION);
        }
        m_data->deserialize(in);
    });
}

// ---- PooledObject

void CPropertyCollection::onActivate() {
    guarded(kClass, u"onActivate", [&] {
        // Storage is normally kept over a deactivation. It is null here only if emptying it failed
        // and it was given back.
        if (m_data == nullptr) {
            takeStorage();
        }
    });
}

void CPropertyCollection::ResetForReuse() {
    guarded(kClass, u"ResetForReuse", [&] {
        // Emptying may itself give the storage back, so the null check has to come after it.
        emptyForReuse();
        if (m_data == nullptr) {
            takeStorage();
        }
    });
}

void CPropertyCollection::onDeactivate() {
    // Takes no new storage if the old one was lost; onActivate does that when the collection is
    // next used.
    guarded(kClass, u"onDeactivate", [&] { emptyForReuse(); });
}

// The storage stays with the collection, emptied, for its next use: a collection is taken and let
// go for every node a reader makes, and taking a storage from its pool and handing it back are a
// locked step each. One that cannot be emptied goes back to its pool.
void CPropertyCollection::emptyForReuse() {
    // Cleared before the storage, so the collection forgets its owner even if emptying then
    // throws.
    m_owner = nullptr;
    if (m_data != nullptr) {
        kestrel::OnFailure giveBack([this] { returnStorage(); });
        m_data->ClearForReuse();
    }
}

