// CParameterCollection: declaring, renaming, removing and copying parameters with their groups, the
// descendants of a group, revalidation, and the context and runner client of scripts.
#include "zqParser/ParameterCollection.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrel/ByteStream.h"
#include "kestrel/Class.h"
#include "kestrel/iSoap.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "FoldedNames.h"
#include "MemberListingTable.h"
#include "RecordReadScratch.h"
#include "zqParser/Parameter.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqbaseclient/ParameterUtils.h"

using kestrel::guarded;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CParameterCollection";

// A group that is, directly or through other groups, its own member would make the walks below
// recurse without end.
constexpr const char16_t* kMembershipCycleMsg = u"Parameter group '%ls' is its own member";

void enterGroup(kestrel::Array<WideString>& path, const char16_t* name) {
    for (std::uint32_t i = 0; i < path.getSize(); ++i) {
        if (path[i].equalsNoCase(name)) {
            throw kestrel::Exception(kMembershipCycleMsg, name);
        }
    }
    path.add(WideString(name));
}

const char16_t* nameOf(const kestrel::iParameter* parameter) {
    return static_cast<const kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()))->getName();
}

void membersOf(const kestrel::iParameter* parameter, kestrel::Array<WideString>& members) {
    static_cast<const kestrel::iGroupParameter*>(parameter->getAs(kestrel::iGroupParameter::Tag()))
        ->getMembers(members);
}

// The whole stored list of a parameter of this library; another class's getMembers.
void storedMembersOf(const kestrel::iGroupParameter& group, kestrel::Array<WideString>& members) {
    const auto* parameter = static_cast<const CParameter*>(group.findAs(CParameter::Tag()));
    if (parameter == nullptr) {
        group.getMembers(members);
        return;
    }
    members = parameter->getStoredMembers();
}

// The names ordered by their position in collection, equal positions keeping their order.
void sortNamesByIndex(const kestrel::iPropertyCollection& collection, kestrel::Array<WideString>& names) {
    std::vector<std::pair<std::uint32_t, WideString>> entries;
    entries.reserve(names.getSize());
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        entries.emplace_back(collection.getIndex(names[i].c_str()), names[i]);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        names[i] = entries[i].second;
    }
}

}  // namespace

// Member name -> the groups whose stored lists hold it. It may hold more than is listed (a listing
// counted both by the scan of its group and by the group's report), never less: every answer is
// checked against the group's own list. It describes the slots below scannedSlots, scanned at the
// storage's arrangement stamp; slots appended since are scanned when next asked.
//
// Since every answer is checked, names are kept by their folded hash alone: names that share one
// share their groups, an overcount like any other, and the index keeps no copy of any name. Each
// listing counts once under its name's hash and each unlisting takes one such count away.
struct CParameterCollection::MemberIndex {
    parameter_groups::MemberListingTable groups;
    std::uint64_t arrangement = 0;
    std::uint32_t scannedSlots = 0;
    bool built = false;
    // False when a group of another class is held, whose list only it can read.
    bool complete = true;
};

KESTREL_DEFINE_CLASS(CParameterCollection, kestrel::kParameterCollectionClassTag, CPropertyCollection,
                     kestrel::iParameterCollection)

// ---- Construction and life cycle

CParameterCollection::CParameterCollection()
    : m_changeStamp(CPropertyCollectionData::NewStamp()), m_validationGeneration(newGeneration()) {
    // Binds the parameter class, so that the storage can make parameters by its tag.
    CParameter::m_class();
    SetPropertyClass(CParameter::Tag());
}

CParameterCollection::CParameterCollection(const CParameterCollection& other)
    : kestrel::CountedObject(other),
      CPropertyCollection(other),
      kestrel::iParameterCollection(other),
      m_changeStamp(CPropertyCollectionData::NewStamp()),
      m_context(other.m_context),
      m_runnerSoap(other.m_runnerSoap),
      m_validationGeneration(newGeneration()) {}

std::uint64_t CParameterCollection::newGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CParameterCollection::noteChange() const { m_changeStamp = CPropertyCollectionData::NewStamp(); }

std::uint64_t CParameterCollection::getChangeStamp() const {
    const CPropertyCollectionData* storage = getStorage();
    if (storage == nullptr) {
        return 0;
    }
    // A parameter changed (it tells the storage: CParameter::noteChange), gained, lost or moved by
    // the storage, or the storage given another collection. The note is taken first, so that it
    // does not move the stamp again at the next read.
    const bool heldChanged = storage->TakeHeldChange();
    if (heldChanged || storage->GetArrangementStamp() != m_stampedArrangement ||
        storage->GetSlotCount() != m_stampedSlots) {
        m_stampedArrangement = storage->GetArrangementStamp();
        m_stampedSlots = storage->GetSlotCount();
        noteChange();
    }
    return m_changeStamp;
}

void CParameterCollection::assignFrom(const kestrel::iPropertyCollection* source, bool replace) {
    const ChangeStampWhenDone stamp(*this);
    CPropertyCollection::assignFrom(source, replace);
}

void CParameterCollection::attachFrom(const kestrel::iPropertyCollection* source, bool replace) {
    const ChangeStampWhenDone stamp(*this);
    CPropertyCollection::attachFrom(source, replace);
}

void CParameterCollection::appendFrom(const kestrel::iPropertyCollection* source) {
    const ChangeStampWhenDone stamp(*this);
    CPropertyCollection::appendFrom(source);
}

CParameterCollection& CParameterCollection::operator=(const CParameterCollection& other) {
    const ChangeStampWhenDone stamp(*this);
    return guarded(kClass, u"operator=", [&]() -> CParameterCollection& {
        CPropertyCollection::operator=(other);
        m_context = other.m_context;
        m_runnerSoap = other.m_runnerSoap;
        return *this;
    });
}

CParameterCollection::~CParameterCollection() = default;

void CParameterCollection::onActivate() {
    m_validationGeneration = newGeneration();
    m_changeStamp = CPropertyCollectionData::NewStamp();
    CPropertyCollection::onActivate();
    SetPropertyClass(CParameter::Tag());
}

void CParameterCollection::onDeactivate() {
    m_memberIndex.reset();
    m_context = nullptr;
    m_runnerSoap = nullptr;
    CPropertyCollection::onDeactivate();
}

// ---- Context and runner client

kestrel::iContext* CParameterCollection::getContext() const { return m_context; }

void CParameterCollection::_setContext(kestrel::iContext* context) { m_context = context; }

void CParameterCollection::setRunnerSoap(kestrel::iRunnerSoap* runner) {
    guarded(kClass, u"setRunnerSoap", [&] { m_runnerSoap = runner; });
}

kestrel::iRunnerSoap* CParameterCollection::getRunnerSoap() const { return m_runnerSoap.get(); }

// ---- Parameters and groups

// A read declares parameter after parameter into one collection: the class is looked up, under the
// class registry's lock, only when the collection does not make parameters yet.
void CParameterCollection::makeParameters() {
    const kestrel::Class* making = getStorage()->GetPropertyClass();
    if (making == nullptr || !(making->getClassTag() == CParameter::Tag())) {
        SetPropertyClass(CParameter::Tag());
    }
}

kestrel::iParameter* CParameterCollection::declare(const char16_t* name) {
    return guarded(kClass, u"declare", [&] {
        makeParameters();
        kestrel::iProperty* property = CPropertyCollection::define(name, u"", 0);
        return static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
    });
}

kestrel::iParameter* CParameterCollection::declareTaking(const char16_t* name, kestrel::ObjPtr<kestrel::Value>& value) {
    return guarded(kClass, u"declareTaking", [&] {
        makeParameters();
        kestrel::iProperty* property = CPropertyCollection::defineTaking(name, value, 0);
        return static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
    });
}

void CParameterCollection::getGroups(kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const {
    guarded(kClass, u"getGroups", [&] {
        for (std::uint32_t i = 0; i < getSize(); ++i) {
            kestrel::iProperty* property = get(i);
            const auto* parameter = static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
            if (parameter != nullptr && parameter->isGroupParam()) {
                groups.add(static_cast<kestrel::iGroupParameter*>(property->getAs(kestrel::iGroupParameter::Tag())));
            }
        }
    });
}

// ---- The member index

std::uint64_t CParameterCollection::memberHash(const char16_t* member) { return folded::Hash()(member); }

bool CParameterCollection::findListingGroups(std::uint64_t hash, std::vector<CParameter*>& groups) const {
    const CPropertyCollectionData* storage = getStorage();
    if (storage == nullptr) {
        return false;
    }
    // A collection of a few parameters (a component's) asks its groups as fast as an index would,
    // and keeps no index: one is made once the collection is larger.
    constexpr std::uint32_t kIndexedFrom = 64;
    if (m_memberIndex == nullptr && storage->GetSlotCount() < kIndexedFrom) {
        return false;
    }
    try {
        if (m_memberIndex == nullptr) {
            m_memberIndex = std::make_unique<MemberIndex>();
        }
        MemberIndex& index = *m_memberIndex;
        if (!index.built || index.arrangement != storage->GetArrangementStamp()) {
            index.built = false;
            index.groups.clear();
            index.complete = true;
            index.scannedSlots = 0;
            index.arrangement = storage->GetArrangementStamp();
            index.built = true;
        }
        // The slots appended since the last scan.
        const std::uint32_t slots = storage->GetSlotCount();
        for (; index.scannedSlots < slots; ++index.scannedSlots) {
            const CProperty* property = storage->GetPropertyUsingInternalIndex(index.scannedSlots);
            if (property == nullptr) {
                continue;
            }
            auto* parameter = const_cast<CParameter*>(static_cast<const CParameter*>(property->findAs(CParameter::Tag())));
            if (parameter == nullptr) {
                const auto* other = static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
                index.complete = index.complete && (other == nullptr || !other->isGroupParam());
                continue;
            }
            const kestrel::Array<WideString>& members = parameter->getStoredMembers();
            for (std::uint32_t m = 0; m < members.getSize(); ++m) {
                index.groups.add(memberHash(members[m].c_str()), parameter);
            }
        }
        if (!index.complete) {
            return false;
        }
        index.groups.find(hash, groups);
    } catch (const std::bad_alloc&) {
        dropMemberIndex();
        groups.clear();
        return false;
    } catch (const kestrel::MemoryException&) {
        dropMemberIndex();
        groups.clear();
        return false;
    }
    return true;
}

// A report may reach an index that has not yet scanned the group: the listing is then counted
// twice, which the answers' check makes harmless. An index that cannot take the report is dropped,
// to be built again when next asked.
void CParameterCollection::memberListed(CParameter* group, std::uint64_t hash) {
    noteChange();
    if (m_memberIndex == nullptr || !m_memberIndex->built) {
        return;
    }
    try {
        m_memberIndex->groups.add(hash, group);
    } catch (...) {
        dropMemberIndex();
    }
}

void CParameterCollection::memberUnlisted(CParameter* group, const char16_t* member) {
    noteChange();
    if (m_memberIndex == nullptr || !m_memberIndex->built) {
        return;
    }
    m_memberIndex->groups.remove(memberHash(member), group);
}

// The index would otherwise be built by a walk over every parameter just read, at the first member
// of the group table, to find none: each slot holds a parameter of this library's own class, and
// as many came out of their records without members as there are slots (records read inside them,
// such as states, only add to the count, which then no longer matches).
bool CParameterCollection::startMemberIndexAfterRead(std::uint32_t recordsWithoutMembers) {
    const CPropertyCollectionData* storage = getStorage();
    if (storage == nullptr || storage->GetSlotCount() != recordsWithoutMembers ||
        storage->GetPropertyClass() != &CParameter::m_class() || !storage->HoldsOnlyPropertyClass()) {
        return false;
    }
    try {
        if (m_memberIndex == nullptr) {
            m_memberIndex = std::make_unique<MemberIndex>();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    MemberIndex& index = *m_memberIndex;
    index.groups.clear();
    index.complete = true;
    index.scannedSlots = storage->GetSlotCount();
    index.arrangement = storage->GetArrangementStamp();
    index.built = true;
    return true;
}

void CParameterCollection::memberListsChanged() {
    noteChange();
    dropMemberIndex();
}

void CParameterCollection::dropMemberIndex() const {
    if (m_memberIndex != nullptr) {
        m_memberIndex->built = false;
    }
}

void CParameterCollection::revalidateParameters() const {
    guarded(kClass, u"revalidateParameters", [&] {
        m_validationGeneration = newGeneration();
        // Parameters of this library follow the generation; only a parameter of another class
        // taken in needs to be told one by one. Every edit of a parameter asks this, so the class
        // is compared with this library's own class object, which is the one bound to the
        // parameter tag, rather than looked up under the class registry's lock.
        const CPropertyCollectionData* storage = getStorage();
        if (storage == nullptr ||
            (storage->GetPropertyClass() == &CParameter::m_class() && storage->HoldsOnlyPropertyClass())) {
            return;
        }
        for (std::uint32_t i = 0; i < getSize(); ++i) {
            const auto* parameter = static_cast<kestrel::iParameter*>(get(i)->findAs(kestrel::iParameter::Tag()));
            if (parameter != nullptr) {
                parameter->revalidate();
            }
        }
    });
}

void CParameterCollection::removePropertyFromGroups(const char16_t* name) {
    guarded(kClass, u"removePropertyFromGroups", [&] {
        kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> groups;
        getGroups(groups);
        for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
            groups[i]->removeMember(name);
        }
    });
}

bool CParameterCollection::remove(const char16_t* name) {
    const ChangeStampWhenDone stamp(*this);
    return guarded(kClass, u"remove", [&] {
        // The name may be the property's own, which goes with it.
        const WideString removed(name);
        const bool present = CPropertyCollection::remove(name);
        if (present) {
            removePropertyFromGroups(removed.c_str());
        }
        return present;
    });
}

void CParameterCollection::remove(std::uint32_t index) {
    const ChangeStampWhenDone stamp(*this);
    guarded(kClass, u"remove", [&] {
        const WideString name(get(index)->getName());
        CPropertyCollection::remove(index);
        removePropertyFromGroups(name.c_str());
    });
}

void CParameterCollection::rename(const char16_t* oldName, const char16_t* newName) {
    const ChangeStampWhenDone stamp(*this);
    guarded(kClass, u"rename", [&] {
        if (oldName == nullptr || (newName != nullptr && std::u16string_view(oldName) == std::u16string_view(newName))) {
            return;
        }
        // The groups are the same before the rename and after it; asked first, so that the names
        // are copied only when there are members to rename.
        kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> groups;
        getGroups(groups);
        if (groups.getSize() == 0) {
            CPropertyCollection::rename(oldName, newName);
            return;
        }
        // Both names may be the property's own, which the rename replaces.
        const WideString from(oldName);
        const WideString to(newName);
        CPropertyCollection::rename(oldName, newName);
        for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
            if (groups[i]->isMember(from.c_str())) {
                groups[i]->renameMember(from.c_str(), to.c_str());
            }
        }
    });
}

// ---- Copying

void CParameterCollection::copyParameter(const kestrel::iParameterCollection* source, const char16_t* name) {
    const ChangeStampWhenDone stamp(*this);
    guarded(kClass, u"copyParameter", [&] {
        kestrel::Array<WideString> path;
        copyParameterAlong(source, name, path);
    });
}

void CParameterCollection::copyParameterAlong(const kestrel::iParameterCollection* source, const char16_t* name,
                                              kestrel::Array<WideString>& path) {
    const auto* sourceProperties =
        static_cast<const kestrel::iPropertyCollection*>(source->getAs(kestrel::iPropertyCollection::Tag()));
    const auto* parameter = static_cast<const kestrel::iParameter*>(
        sourceProperties->get(name)->getAs(kestrel::iParameter::Tag()));
    declare(name)->assignFrom(parameter, CParameter::COPY_ALL);
    if (!parameter->isGroupParam()) {
        return;
    }
    enterGroup(path, name);
    kestrel::Array<WideString> members;
    membersOf(parameter, members);
    sortNamesByIndex(*sourceProperties, members);
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        copyParameterAlong(source, members[i].c_str(), path);
    }
    path.remove(path.getSize() - 1);
}

// ---- Descendants

void CParameterCollection::getDescendants(const kestrel::iParameter* group, kestrel::Array<WideString>& names,
                                          kestrel::DescendantFlags flags) const {
    guarded(kClass, u"getDescendants", [&] {
        kestrel::Array<WideString> path;
        collectDescendants(group, names, flags, path);
    });
}

void CParameterCollection::collectDescendants(const kestrel::iParameter* group, kestrel::Array<WideString>& names,
                                              std::uint32_t flags, kestrel::Array<WideString>& path) const {
    const std::uint32_t entryFlags = flags;
    if ((flags & DescendantSkipParentLinks) != 0 && CParameterUtils::isParentLinkType(group)) {
        return;
    }
    if ((flags & DescendantAppend) == 0) {
        names.resize(0);
        flags |= DescendantAppend;
    }
    const char16_t* name = nameOf(group);
    if ((flags & DescendantIncludeSelf) != 0) {
        names.add(WideString(name));
    } else {
        flags |= DescendantIncludeSelf;
    }
    enterGroup(path, name);
    kestrel::Array<WideString> members;
    membersOf(group, members);
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        kestrel::iProperty* member = find(members[i].c_str());
        const auto* parameter =
            member != nullptr ? static_cast<const CParameter*>(member->findAs(CParameter::Tag())) : nullptr;
        if (parameter != nullptr) {
            collectDescendants(parameter, names, flags | DescendantNested, path);
        }
    }
    path.remove(path.getSize() - 1);
    if ((entryFlags & DescendantNested) == 0 && names.getSize() >= 2) {
        sortNamesByIndex(*this, names);
    }
}

// ---- The binary form

void CParameterCollection::serialize(kestrel::iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] { internalSerialize(out, nullptr); });
}

void CParameterCollection::serializeSubset(kestrel::iByteOutputStream& out, kestrel::Array<WideString>* names) const {
    guarded(kClass, u"serializeSubset", [&] { internalSerialize(out, names); });
}

void CParameterCollection::internalSerialize(kestrel::iByteOutputStream& out, kestrel::Array<WideString>* names) const {
    guarded(kClass, u"internalSerialize", [&] {
        out.writeInt(static_cast<std::int32_t>(PARAMETER_COLLECTION_VERSION));
        CPropertyCollection::internalSerialize(out, names);
        serializeGroups(out, names);
    });
}

void CParameterCollection::serializeGroups(kestrel::iByteOutputStream& out,
                                           const kestrel::Array<WideString>* names) const {
    guarded(kClass, u"serializeGroups", [&] {
        kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> groups;
        getGroups(groups);
        // A subset keeps only the groups it names.
        for (std::uint32_t i = groups.getSize(); names != nullptr && i-- > 0;) {
            const char16_t* group =
                static_cast<const kestrel::iProperty*>(groups[i]->getAs(kestrel::iProperty::Tag()))->getName();
            if (names->findNoCase(group) == static_cast<std::uint32_t>(-1)) {
                groups.remove(i);
            }
        }
        out.writeInt(static_cast<std::int32_t>(groups.getSize()));
        kestrel::Array<WideString> members;
        for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
            out.writeString(static_cast<const kestrel::iProperty*>(groups[i]->getAs(kestrel::iProperty::Tag()))->getName());
            storedMembersOf(*groups[i], members);
            out.writeInt(static_cast<std::int32_t>(members.getSize()));
            for (std::uint32_t j = 0; j < members.getSize(); ++j) {
                out.writeString(members[j]);
            }
        }
    });
}

void CParameterCollection::deserialize(kestrel::iByteInputStream& in) {
    const ChangeStampWhenDone stamp(*this);
    guarded(kClass, u"deserialize", [&] {
        std::int32_t version = 0;
        in.readInt(version);
        if (version != static_cast<std::int32_t>(PARAMETER_COLLECTION_VERSION)) {
            throw kestrel::Exception(u"Deserialization version mismatch (%ld , %ld)", version,
                                     static_cast<std::int32_t>(PARAMETER_COLLECTION_VERSION));
        }
        // Every parameter's record fills the same buffers, which go with this read.
        parameter_read::Scratch scratch;
        const parameter_read::ScratchLoan loan(scratch);
        CPropertyCollection::deserialize(in);
        deserializeGroups(in, startMemberIndexAfterRead(scratch.recordsWithoutMembers));
    });
}

// The groups of a table read right after the parameters, while each group comes for the first
// time: in a stored table each member stands once, in one group, and no group is its own member, so
// every addition addMember would make succeeds. Their members are appended as they come, each
// hashed once, and checked together at the end, as the index takes them all in one step: with no
// two members of one hash and none of its group's own name, each addition would have succeeded;
// otherwise the index is emptied again, and so are the lists, whose names addMember adds again
// in the order read. No member is looked up in the index while the table is read.
struct CParameterCollection::UncheckedGroups {
    // The groups in the order read.
    std::vector<CParameter*> groups;
    // Each member's hash with its group.
    std::vector<std::pair<std::uint64_t, CParameter*>> members;
    // A member of its own group's name was read.
    bool ownName = false;
};

void CParameterCollection::deserializeGroups(kestrel::iByteInputStream& in, bool indexStartedEmpty) {
    guarded(kClass, u"deserializeGroups", [&] {
        // Counts only drive loops: nothing is allocated ahead of the names that arrive.
        std::int32_t groups = 0;
        in.readInt(groups);
        WideString name;
        UncheckedGroups unchecked;
        bool checking = !indexStartedEmpty;
        try {
            for (std::int32_t i = 0; i < groups; ++i) {
                in.readString(name);
                kestrel::iProperty* property = get(name.c_str());
                auto* parameter = static_cast<CParameter*>(property->findAs(CParameter::Tag()));
                // A group named again replaces its list: from there on each member is checked.
                if (!checking && (parameter == nullptr || parameter->getStoredMembers().getSize() > 0)) {
                    checking = true;
                    settleUncheckedGroups(unchecked, false);
                }
                if (checking) {
                    readGroupMembers(in, *static_cast<kestrel::iGroupParameter*>(
                                             property->getAs(kestrel::iGroupParameter::Tag())));
                } else {
                    readGroupMembersUnchecked(in, *parameter, unchecked);
                }
            }
        } catch (...) {
            // What was read stays as addMember would have left it.
            if (!checking) {
                settleUncheckedGroups(unchecked, true);
            }
            throw;
        }
        if (!checking) {
            settleUncheckedGroups(unchecked, false);
        }
    });
}

void CParameterCollection::readGroupMembers(kestrel::iByteInputStream& in, kestrel::iGroupParameter& group) {
    std::int32_t members = 0;
    in.readInt(members);
    group.clearMembers();
    WideString name;
    for (std::int32_t j = 0; j < members; ++j) {
        in.readString(name);
        group.addMember(name.c_str());
    }
}

void CParameterCollection::readGroupMembersUnchecked(kestrel::iByteInputStream& in, CParameter& group,
                                                     UncheckedGroups& read) {
    std::int32_t members = 0;
    in.readInt(members);
    read.groups.push_back(&group);
    group.readStoredMembers(in, members);
    const std::uint64_t own = memberHash(group.getName());
    const kestrel::Array<WideString>& stored = group.getStoredMembers();
    for (std::uint32_t j = 0; j < stored.getSize(); ++j) {
        const std::uint64_t hash = memberHash(stored[j].c_str());
        read.members.emplace_back(hash, &group);
        read.ownName = read.ownName || hash == own;
    }
}

void CParameterCollection::settleUncheckedGroups(UncheckedGroups& read, bool afterFailure) {
    if (read.members.empty() && !afterFailure) {
        read.groups.clear();
        return;
    }
    // The index holds nothing but what this read enters: a hash it already holds is one that came
    // twice in the table.
    bool entered = false;
    if (!afterFailure && !read.ownName && m_memberIndex != nullptr && m_memberIndex->built && m_memberIndex->groups.size() == 0) {
        try {
            entered = m_memberIndex->groups.addAll(read.members);
            if (!entered) {
                m_memberIndex->groups.clear();
            }
        } catch (const std::bad_alloc&) {
            dropMemberIndex();
        }
    }
    read.members.clear();
    if (!entered) {
        std::vector<kestrel::Array<WideString>> lists(read.groups.size());
        for (std::size_t g = 0; g < read.groups.size(); ++g) {
            read.groups[g]->takeStoredMembers(lists[g]);
        }
        for (std::size_t g = 0; g < read.groups.size(); ++g) {
            for (std::uint32_t m = 0; m < lists[g].getSize(); ++m) {
                read.groups[g]->addMember(lists[g][m].c_str());
            }
        }
    }
    read.groups.clear();
}
