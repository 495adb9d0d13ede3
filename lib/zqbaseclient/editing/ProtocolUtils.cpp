// CProtocolUtils: the snapshot's construction, the load pipeline and the lookups.
#include "zqbaseclient/ProtocolUtils.h"
#include "EditingCommon.h"
#include "zqbaseclient/MetricOrder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/MemoryHints.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::WideString;

// The point (with its place, kept for the layout's write), the offset, the attributes (the ports),
// the moved-from and the notes; null for one that is absent.
struct CProtocolUtils::MemberParameters {
    static constexpr std::uint32_t kNames = 5;
    int pointPlace = -1;
    kestrel::iProperty* point = nullptr;
    const kestrel::iProperty* offset = nullptr;
    const kestrel::iProperty* attributes = nullptr;
    const kestrel::iProperty* movedFrom = nullptr;
    const kestrel::iProperty* notes = nullptr;
    // Found in a storage: the five in that order, at their slots (-1 for one absent).
    int places[kNames] = {-1, -1, -1, -1, -1};
};

namespace {

constexpr const char16_t* kClass = u"CProtocolUtils";
// The maps of a snapshot start with this many buckets.
using editing_common::kBuckets;

bool traceLoad() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"LoadProtocolComponents");
    return on;
}

using MemberParameters = CProtocolUtils::MemberParameters;
constexpr std::uint32_t kNames = MemberParameters::kNames;

// Found as the collection's findIndex and find find them. A storage is walked once for all five,
// not once a name: the point is found by its place after the storage's compaction (findIndex
// compacts), where the others' slots are their places as well.
MemberParameters findMemberParameters(const kestrel::iPropertyCollection* values,
                                      const CPropertyCollectionData* storage) {
    MemberParameters found;
    if (storage == nullptr) {
        found.pointPlace = values->findIndex(VLT_ComponentPoint);
        if (found.pointPlace >= 0) {
            found.point = values->get(static_cast<std::uint32_t>(found.pointPlace));
        }
        found.offset = values->find(VLT_ComponentOffset);
        found.attributes = values->find(VLT_ComponentAttributes);
        found.movedFrom = values->find(VLT_ComponentMovedFrom);
        found.notes = values->find(VLT_ComponentStickyNotes);
        return found;
    }
    static const char16_t* const names[kNames] = {VLT_ComponentPoint, VLT_ComponentOffset, VLT_ComponentAttributes,
                                                  VLT_ComponentMovedFrom, VLT_ComponentStickyNotes};
    static const std::uint32_t* const hashes = [] {
        static std::uint32_t made[kNames];
        for (std::uint32_t k = 0; k < kNames; ++k) {
            made[k] = CPropertyCollectionData::NameHash(names[k]);
        }
        return made;
    }();
    int* const places = found.places;
    storage->GetIndexes(names, hashes, kNames, places);
    const auto at = [&](int place) -> CProperty* {
        return place >= 0 ? storage->GetPropertyUsingInternalIndex(static_cast<std::uint32_t>(place)) : nullptr;
    };
    found.pointPlace = places[0];
    found.point = at(places[0]);
    found.offset = at(places[1]);
    found.attributes = at(places[2]);
    found.movedFrom = at(places[3]);
    found.notes = at(places[4]);
    return found;
}

// The read of a member's parameters waits on its lines one after another: the member, its
// parameter collection, the collection's storage, the storage's slots, the properties in them and
// their values. The members of a large protocol are not in the cache, and each member's read would
// wait its whole chain out alone. Each step asks memory for one link of the chains of the members
// a few places ahead, each from the link it asked for a step before, so that the waits of several
// members overlap. It reads only lines asked for a step before; the one thing it does beyond asking
// is the lookup of each member's parameters, which the member's read takes from it.
class MemberLinesAhead {
public:
    // onlyStamps: the reads of the last load are kept, and of most members only the change stamp
    // of their parameters is read (which members, a walk ahead cannot tell: a member whose place
    // moved is found by its pointer).
    MemberLinesAhead(const Array<kestrel::Ptr<iComponentInfo>>& members, bool onlyStamps)
        : m_members(members), m_count(members.getSize()), m_onlyStamps(onlyStamps) {}

    // Before member i is read.
    void step(std::uint32_t i) {
        askMember(i + kMemberAhead);
        askCollection(i + kCollectionAhead);
        askStorage(i + kStorageAhead);
        if (const CPropertyCollectionData* storage = storageOf(i + kSlotsAhead)) {
            storage->PrefetchSlots();
        }
        if (const CPropertyCollectionData* storage = storageOf(i + kPropertiesAhead)) {
            storage->PrefetchProperties();
        }
        findAhead(i + kValuesAhead);
        // The texts the point and the other pairs are read from.
        if (const CPropertyCollectionData* storage = storageOf(i + kTextsAhead)) {
            for (const int place : m_found[(i + kTextsAhead) % kRing].parameters.places) {
                if (const CProperty* property = propertyAt(*storage, place)) {
                    property->PrefetchValueText();
                }
            }
        }
    }

    // The parameters of member i as an earlier step found them in its storage, or null: a member
    // whose collection keeps no storage is looked up by its read.
    const MemberParameters* found(std::uint32_t i) const {
        const Found& slot = m_found[i % kRing];
        return i < m_count && slot.made ? &slot.parameters : nullptr;
    }

private:
    // Three steps between the links: a member's read, without the copies and lookups it once made,
    // is much shorter than a miss, and a link asked for only two steps before is often not there
    // yet when the members lie beyond the cache.
    static constexpr std::uint32_t kTextsAhead = 3;
    static constexpr std::uint32_t kValuesAhead = 6;
    static constexpr std::uint32_t kPropertiesAhead = 9;
    static constexpr std::uint32_t kSlotsAhead = 12;
    static constexpr std::uint32_t kStorageAhead = 15;
    static constexpr std::uint32_t kCollectionAhead = 18;
    static constexpr std::uint32_t kMemberAhead = 21;
    static constexpr std::uint32_t kRing = 32;
    struct Found {
        bool made = false;
        MemberParameters parameters;
    };

    static const CProperty* propertyAt(const CPropertyCollectionData& storage, int place) {
        return place >= 0 ? storage.GetPropertyUsingInternalIndex(static_cast<std::uint32_t>(place)) : nullptr;
    }

    // The member's parameters are looked up here, a few members before it is read, from the
    // properties' lines asked for a step before, so that only the values the read takes are
    // asked for: a member holds others (its local id) whose values the read never looks at. The
    // lookup is the one the read would make: a member's read changes no other member.
    void findAhead(std::uint32_t at) {
        if (at >= m_count) {
            return;
        }
        Found& slot = m_found[at % kRing];
        const CPropertyCollectionData* storage = m_storages[at % kRing];
        slot.made = storage != nullptr;
        if (!slot.made) {
            return;
        }
        slot.parameters = findMemberParameters(m_collections[at % kRing], storage);
        for (const int place : slot.parameters.places) {
            if (const CProperty* property = propertyAt(*storage, place)) {
                property->PrefetchValue();
            }
        }
    }

    // The member's first line, where the call for its collection starts.
    void askMember(std::uint32_t at) {
        if (at < m_count) {
            if (const iComponentInfo* member = m_members[at].get()) {
                __builtin_prefetch(member);
            }
        }
    }

    void askCollection(std::uint32_t at) {
        if (at >= m_count) {
            return;
        }
        const iComponentInfo* member = m_members[at].get();
        if (member != nullptr && m_onlyStamps) {
            if (const kestrel::iParameterCollection* parameters = member->getParameterValuesAsParameterCollection()) {
                __builtin_prefetch(parameters);
            }
            m_collections[at % kRing] = nullptr;
            return;
        }
        const kestrel::iPropertyCollection* values = member != nullptr ? member->getParameterValues() : nullptr;
        m_collections[at % kRing] = values;
        if (values != nullptr) {
            __builtin_prefetch(values);
        }
    }

    void askStorage(std::uint32_t at) {
        if (at >= m_count) {
            return;
        }
        const CPropertyCollection* collection = m_holderOfStorage(m_collections[at % kRing]);
        const CPropertyCollectionData* storage = collection != nullptr ? collection->getData() : nullptr;
        m_storages[at % kRing] = storage;
        if (storage != nullptr) {
            zqb::prefetchObject(storage, sizeof(CPropertyCollectionData));
        }
    }

    const CPropertyCollectionData* storageOf(std::uint32_t at) const {
        return at < m_count ? m_storages[at % kRing] : nullptr;
    }

    const Array<kestrel::Ptr<iComponentInfo>>& m_members;
    const std::uint32_t m_count;
    const bool m_onlyStamps;
    const kestrel::iPropertyCollection* m_collections[kRing] = {};
    const CPropertyCollectionData* m_storages[kRing] = {};
    Found m_found[kRing];
    // The collection as one of this library's, which keep their properties in a storage, or null.
    zqb::CastOncePerClass<CPropertyCollection> m_holderOfStorage;
};

const kestrel::Value* valueOf(const kestrel::iProperty* property) {
    return property != nullptr ? &property->getRawValue() : nullptr;
}

// How far ahead the numbering walk asks for the entries it meets: its steps are short, and in a
// large protocol an entry is beyond the nearer caches by then.
constexpr std::uint32_t kEntriesAhead = 16;

}  // namespace

const char16_t* const CProtocolUtils::VLT_GenericDataType = u"Generic";
const char16_t* const CProtocolUtils::VLT_NoneDataType = u"None";

double CProtocolUtils::Point::Distance(const Point& other) const {
    const std::int64_t dx = static_cast<std::int64_t>(x) - other.x;
    const std::int64_t dy = static_cast<std::int64_t>(y) - other.y;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

CProtocolUtils::CProtocolUtils()
    : m_indexByComponent(kBuckets) {}

CProtocolUtils::~CProtocolUtils() = default;

void CProtocolUtils::SetXPositionAlgorithm(XPositionRule rule, bool wantFurthest) {
    m_xPositionRule = rule;
    m_wantFurthest = wantFurthest;
}

void CProtocolUtils::GetXPositionAlgorithm(XPositionRule& rule, bool& wantFurthest) const {
    rule = m_xPositionRule;
    wantFurthest = m_wantFurthest;
}

void CProtocolUtils::InitBitset(BitsetValue& set, std::uint32_t size, bool value) {
    set.resize(size);
    set.setAll(value);
}

int CProtocolUtils::Distance(int x1, int y1, int x2, int y2) {
    return static_cast<int>(Point{x1, y1}.Distance(Point{x2, y2}));
}

// ---- Load

void CProtocolUtils::LoadProtocolComponents(iProtocolInfo* protocol) {
    guarded(kClass, u"LoadProtocolComponents", [&] {
        if (traceLoad()) {
            kestrel::Exception::debug(u"LoadProtocolComponents", u"START");
        }
        ClearProtocolState();
        m_protocol = protocol;
        if (m_protocol.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        PerceiveComponentsAndPoints();
        if (traceLoad()) {
            DebugComponentSet(u"LoadProtocolComponents", u"AFTER PerceiveComponentsAndPoints: ", m_allComponents);
        }
        PerceiveAdjacency();
        PerceiveStartNodes();
        PerceiveRings();
        PerceiveAssemblies();
        PerceiveDistanceFromStartNode();
        PerceiveProtocolStickyNotes();
    });
}

void CProtocolUtils::ClearProtocolState() {
    m_numComponents = 0;
    m_components.resize(0);
    m_protocolOrder.resize(0);
    m_allComponents.resize(0);
    m_localIDs.resize(0);
    m_loadedPoints.resize(0);
    m_pointProperties.resize(0);
    m_pointPlaces.resize(0);
    m_points.resize(0);
    m_offsets.resize(0);
    m_movedFrom.resize(0);
    m_hasMovedFrom.resize(0);
    m_displayNames.resize(0);
    m_displayNamesRead = false;
    m_componentNotes.resize(0);
    m_componentNetwork.resize(0);
    m_ports.resize(0);
    for (auto& kind : m_adjacent) {
        kind.reset(0);
    }
    m_connectionsOfComponent.reset(0);
    m_distanceFromStart.resize(0);
    m_numConnections = 0;
    m_connectionSources.resize(0);
    m_connectionDestinations.resize(0);
    m_connectionTypes.resize(0);
    m_connectionSourceIndex.resize(0);
    m_connectionDestinationIndex.resize(0);
    m_hasLoopConnections = false;
    m_loopConnections.resize(0);
    m_numberByLocalID.reset(0);
    m_componentsAtDistance.resize(0);
    m_numStartNodes = 0;
    m_startNodes.resize(0);
    m_ringComponents.resize(0);
    m_chainComponents.resize(0);
    m_ringConnections.resize(0);
    m_chainConnections.resize(0);
    m_chainChainConnections.resize(0);
    m_chainRingConnections.resize(0);
    m_unconnectedComponents.resize(0);
    m_assemblies.resize(0);
    m_assemblyOfComponent.resize(0);
    m_relativePosition.resize(0);
    m_stickyNotes.resize(0);
    m_protocolNotes.resize(0);
    m_mustBeBelow.reset(0);
    m_mustBeAbove.reset(0);
    m_indexByComponent.clear();
    m_indexByComponentBuilt = false;
}

void CProtocolUtils::GiveBackListRoom() {
    for (auto& kind : m_adjacent) {
        kind = ComponentLists();
    }
    m_connectionsOfComponent = ComponentLists();
    m_mustBeBelow = ComponentLists();
    m_mustBeAbove = ComponentLists();
    // What the last load left here are the reads of the load before (or those an open noted),
    // emptied. Assigned from empty lists, not from "{}": that would only empty them and keep the
    // room.
    m_readEntries = std::vector<MemberReads::Read>();
    m_readNotes = std::vector<MemberReads::Notes>();
}

// The members are numbered by the location metric of their positions without offsets, ties in the
// protocol's own order. The protocol's list itself is left as it is: a load only reads. Everything
// the snapshot takes from a member is read in one pass in the protocol's order: in the numbers'
// order the members lie scattered in memory, and a large protocol's members are not in the cache.
// The display names are left to the first need of one (DisplayNameOf).
void CProtocolUtils::PerceiveComponentsAndPoints() {
    if (m_protocol.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    const Array<kestrel::Ptr<iComponentInfo>>& members = m_protocol->getComponents();
    const std::uint32_t n = members.getSize();
    // Each member's read, as MemberReads keeps it: one line each.
    using Entry = MemberReads::Read;
    static_assert(sizeof(Entry) == 64 && alignof(Entry) == 64);
    // The entries stay in the protocol's order and only their metrics and places are sorted: a
    // sort of the entries themselves would carry each one through the cache a dozen times.
    // The lists are the snapshot's own, kept from the load before: the entries and notes change
    // places with those of the reads kept, so that neither is made anew at each load.
    std::vector<Entry>& entries = m_readEntries;
    std::vector<int>& localIDs = m_readLocalIDs;
    std::vector<metric_order::Keyed>& order = m_readOrder;
    // The notes of the entries whose notes are read, by the entries' places, ascending.
    std::vector<MemberReads::Notes>& notesRead = m_readNotes;
    entries.clear();
    localIDs.clear();
    order.clear();
    notesRead.clear();
    entries.reserve(n);
    localIDs.reserve(n);
    order.reserve(n);
    MemberLinesAhead ahead(members, m_memberReads != nullptr && m_memberReads->HoldsReads());
    for (std::uint32_t i = 0; i < n; ++i) {
        ahead.step(i);
        iComponentInfo* component = members[i].get();
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        Entry read;
        // A component without a position sorts first, as the protocol model sorts it.
        metric_order::Keyed keyed{-1, i};
        // Without reads kept the stamp is not asked for.
        const kestrel::iParameterCollection* parameters = nullptr;
        std::uint64_t stamp = 0;
        const MemberReads::Read* kept = nullptr;
        if (m_memberReads != nullptr) {
            parameters = component->getParameterValuesAsParameterCollection();
            stamp = parameters != nullptr ? parameters->getChangeStamp() : 0;
            kept = m_memberReads->Find(i, component, parameters, stamp);
        }
        if (kept != nullptr) {
            read = *kept;
            if (read.notes == MemberNotes::Read) {
                const auto keptPlace = static_cast<std::uint32_t>(kept - m_memberReads->m_reads.data());
                notesRead.push_back({i, NotesAt(m_memberReads->m_notes, keptPlace)});
            }
        } else {
            ReadMember(component, parameters, stamp, i, read, notesRead, ahead.found(i));
        }
        // The component keeps its local id; it is read again at every load.
        localIDs.push_back(component->getLocalID(false));
        if (read.pointProperty != nullptr || read.offset.x != 0 || read.offset.y != 0) {
            keyed.first = getLocationMetric({read.point.x - read.offset.x, read.point.y - read.offset.y});
        }
        entries.push_back(read);
        order.push_back(keyed);
    }
    // A protocol laid out before is in this order already.
    const auto before = [](const metric_order::Keyed& a, const metric_order::Keyed& b) { return a.first < b.first; };
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        metric_order::sortByMetric(order, m_sortSpare);
    }

    m_numComponents = n;
    InitBitset(m_allComponents, n, true);
    m_components.resize(n);
    m_protocolOrder.resize(n);
    m_localIDs.resize(n);
    m_loadedPoints.resize(n);
    m_pointProperties.resize(n);
    m_pointPlaces.resize(n);
    m_points.resize(n);
    m_offsets.resize(n);
    m_movedFrom.resize(n);
    InitBitset(m_hasMovedFrom, n, false);
    m_displayNames.resize(0);
    m_displayNamesRead = false;
    m_componentNotes.resize(n);
    m_ports.resize(n);
    m_mustBeBelow.reset(n);
    m_mustBeAbove.reset(n);
    m_numberByLocalID.reset(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The entries are met in the numbers' order, scattered over the protocol's.
        if (i + kEntriesAhead < n) {
            const std::uint32_t next = order[i + kEntriesAhead].second;
            __builtin_prefetch(&entries[next]);
            __builtin_prefetch(&localIDs[next]);
        }
        const Entry& read = entries[order[i].second];
        m_components[i] = read.component;
        m_protocolOrder[order[i].second] = i;
        const int localID = localIDs[order[i].second];
        m_localIDs[i] = localID;
        // Of two components with one local id, the later number wins.
        m_numberByLocalID.put(localID, i);
        m_ports[i] = read.ports;
        // The snapshot keeps the point with the offset taken out.
        const Point point{read.point.x - read.offset.x, read.point.y - read.offset.y};
        m_points[i] = point;
        m_loadedPoints[i] = point;
        m_pointProperties[i] = read.pointProperty;
        m_pointPlaces[i] = read.pointPlace;
        m_offsets[i] = read.offset;
        m_movedFrom[i] = read.movedFrom;
        if (read.hasMovedFrom) {
            m_hasMovedFrom.setOn(i);
        }
        m_componentNotes[i].items.resize(0);
        if (read.notes == MemberNotes::Read) {
            AddMemberNotes(NotesAt(notesRead, order[i].second), i);
        } else if (read.notes == MemberNotes::OtherVersion) {
            GetStickyNotes(read.component->getParameterValues(), static_cast<int>(i));
        }
    }
    if (m_memberReads != nullptr) {
        m_memberReads->Clear();
        m_memberReads->m_reads.swap(entries);
        m_memberReads->m_notes.swap(notesRead);
    }
}

void CProtocolUtils::ReadMember(iComponentInfo* component, const kestrel::iParameterCollection* parameters,
                                std::uint64_t stamp, std::uint32_t place, MemberReads::Read& read,
                                std::vector<MemberReads::Notes>& notes, const MemberParameters* foundAhead) {
    read.component = component;
    read.parameters = parameters;
    read.stamp = stamp;
    MemberParameters looked;
    if (foundAhead == nullptr) {
        const kestrel::iPropertyCollection* values = component->getParameterValues();
        looked = findMemberParameters(values, StorageOfMember(values));
    }
    const MemberParameters& taken = foundAhead != nullptr ? *foundAhead : looked;
    read.pointPlace = taken.pointPlace;
    read.pointProperty = taken.point;
    guarded(kClass, u"GetComponentPoint", [&] { ReadPoint(valueOf(taken.point), read.point.x, read.point.y); });
    guarded(kClass, u"GetComponentOffset", [&] { ReadOffset(valueOf(taken.offset), read.offset.x, read.offset.y); });
    const int ports = guarded(kClass, u"GetComponentPorts", [&] { return PortsOf(taken.attributes); });
    read.ports = static_cast<std::uint8_t>(ports);
    read.hasMovedFrom = guarded(kClass, u"GetComponentMovedFrom", [&] {
        return ReadMovedFrom(valueOf(taken.movedFrom), read.movedFrom.x, read.movedFrom.y);
    });
    if (const kestrel::iProperty* notesProperty = taken.notes) {
        MemberReads::Notes found{place, {}};
        read.notes = ReadMemberNotes(notesProperty, {read.point.x - read.offset.x, read.point.y - read.offset.y},
                                     found.notes);
        if (read.notes == MemberNotes::Read) {
            notes.push_back(std::move(found));
        }
    }
}

const CPropertyCollectionData* CProtocolUtils::StorageOfMember(const kestrel::iPropertyCollection* values) {
    if (values == nullptr) {
        kestrel::throwNullDereference();
    }
    const CPropertyCollection* collection = m_memberCollection(values);
    return collection != nullptr ? collection->getData() : nullptr;
}

void CProtocolUtils::NoteMemberRead(MemberReads& reads, iComponentInfo* component) {
    if (component == nullptr) {
        kestrel::throwNullDereference();
    }
    const auto place = static_cast<std::uint32_t>(reads.m_reads.size());
    const kestrel::iParameterCollection* parameters = component->getParameterValuesAsParameterCollection();
    const std::uint64_t stamp = parameters != nullptr ? parameters->getChangeStamp() : 0;
    // A read that no load could take is not made.
    if (stamp == 0) {
        reads.NoteUnread(component);
        return;
    }
    MemberReads::Read read;
    const std::size_t notesBefore = reads.m_notes.size();
    try {
        ReadMember(component, parameters, stamp, place, read, reads.m_notes, nullptr);
    } catch (const kestrel::Exception&) {
        reads.m_notes.resize(notesBefore);
        reads.NoteUnread(component);
        return;
    }
    reads.add(read);
}

void CProtocolUtils::MemberReads::NoteUnread(iComponentInfo* component) {
    // No collection and no stamp: the place holds no read any load takes.
    Read unread;
    unread.component = component;
    add(unread);
}

void CProtocolUtils::MemberReads::add(const Read& read) {
    m_reads.push_back(read);
    m_placesMade = false;
}

void CProtocolUtils::AddMemberNotes(const std::vector<StickyNote>& notes, std::uint32_t number) {
    for (StickyNote note : notes) {
        note.owner = static_cast<int>(number);
        m_componentNotes[number].items.add(m_stickyNotes.getSize());
        m_stickyNotes.add(note);
    }
}

void CProtocolUtils::MemberReads::Clear() {
    m_reads.clear();
    m_notes.clear();
    // Made again, if at all, for the reads of the next load.
    m_placeOf.release();
    m_placesMade = false;
}

void CProtocolUtils::MemberReads::MakePlaces() {
    m_placeOf.reset(m_reads.size());
    for (std::uint32_t p = 0; p < m_reads.size(); ++p) {
        // Of two reads of one member, the later place wins.
        m_placeOf.assign(m_reads[p].component, static_cast<int>(p));
    }
    m_placesMade = true;
}

const std::vector<CProtocolUtils::StickyNote>& CProtocolUtils::NotesAt(const std::vector<MemberReads::Notes>& notes,
                                                                      std::uint32_t place) {
    const auto found = std::lower_bound(notes.begin(), notes.end(), place,
                                        [](const MemberReads::Notes& n, std::uint32_t p) { return n.place < p; });
    if (found == notes.end() || found->place != place) {
        kestrel::throwNullDereference();
    }
    return found->notes;
}

bool CProtocolUtils::MemberReads::StillAsRead(std::uint32_t place, const iComponentInfo* component) {
    const kestrel::iParameterCollection* parameters =
        component != nullptr ? component->getParameterValuesAsParameterCollection() : nullptr;
    return parameters != nullptr && Find(place, component, parameters, parameters->getChangeStamp()) != nullptr;
}

const CProtocolUtils::MemberReads::Read* CProtocolUtils::MemberReads::Find(
    std::uint32_t place, const iComponentInfo* component, const kestrel::iParameterCollection* parameters,
    std::uint64_t stamp) {
    if (stamp == 0) {
        return nullptr;
    }
    const Read* read = nullptr;
    if (place < m_reads.size() && m_reads[place].component == component) {
        read = &m_reads[place];
    } else {
        // A member added or taken away moves the rest.
        if (!m_placesMade) {
            MakePlaces();
        }
        const int found = m_placeOf.find(component);
        if (found < 0) {
            return nullptr;
        }
        read = &m_reads[static_cast<std::uint32_t>(found)];
    }
    const bool same = read->parameters == parameters && read->stamp == stamp;
    return same ? read : nullptr;
}

// ---- Lookups

void CProtocolUtils::CheckNumber(std::uint32_t number) const {
    if (number >= m_numComponents) {
        throw kestrel::InvalidIndexException(static_cast<int>(number), static_cast<int>(m_numComponents) - 1);
    }
}

iComponentInfo* CProtocolUtils::GetComponent(std::uint32_t number) const {
    return guarded(kClass, u"GetComponent", [&] {
        CheckNumber(number);
        return m_components[number];
    });
}

const WideString& CProtocolUtils::GetDisplayName(std::uint32_t number) const {
    return guarded(kClass, u"GetDisplayName", [&]() -> const WideString& {
        CheckNumber(number);
        return DisplayNameOf(number);
    });
}

// All are read at once, in the protocol's order, the order the members lie in memory.
const WideString& CProtocolUtils::DisplayNameOf(std::uint32_t number) const {
    if (!m_displayNamesRead) {
        m_displayNames.resize(m_numComponents);
        for (std::uint32_t p = 0; p < m_numComponents; ++p) {
            const std::uint32_t i = m_protocolOrder[p];
            m_displayNames[i] = m_components[i]->getDisplayName();
        }
        m_displayNamesRead = true;
    }
    return m_displayNames[number];
}

const CProtocolUtils::Point& CProtocolUtils::GetPoint(std::uint32_t number) const {
    return guarded(kClass, u"GetPoint", [&]() -> const Point& {
        CheckNumber(number);
        return m_points[number];
    });
}

void CProtocolUtils::LocalIdTable::reset(std::uint32_t members) {
    std::uint32_t size = 16;
    while (size < 2 * static_cast<std::uint64_t>(members)) {
        size *= 2;
    }
    places.assign(size, {0, kFree});
}

// The place where the id is, or the free place where it would go; the search runs on from its hashed
// place, and the table is never more than half full.
std::uint32_t CProtocolUtils::LocalIdTable::placeOf(int id) const {
    const auto mask = static_cast<std::uint32_t>(places.size() - 1);
    std::uint32_t place = (static_cast<std::uint32_t>(id) * 2654435769u) >> 7 & mask;
    while (places[place].second != kFree && places[place].first != id) {
        place = (place + 1) & mask;
    }
    return place;
}

void CProtocolUtils::LocalIdTable::put(int id, std::uint32_t number) { places[placeOf(id)] = {id, number}; }

int CProtocolUtils::LocalIdTable::find(int id) const {
    if (places.empty()) {
        return -1;
    }
    const std::uint32_t number = places[placeOf(id)].second;
    return number == kFree ? -1 : static_cast<int>(number);
}

int CProtocolUtils::GetComponentIndexByLocalID(int localID) const { return m_numberByLocalID.find(localID); }

std::uint32_t CProtocolUtils::GetIndexFromLocalID(int localID) const {
    return guarded(kClass, u"GetIndexFromLocalID", [&] {
        const int number = GetComponentIndexByLocalID(localID);
        if (number < 0) {
            throw kestrel::Exception(u"Did not find localID %d", localID);
        }
        return static_cast<std::uint32_t>(number);
    });
}

iComponentInfo* CProtocolUtils::GetComponentByLocalID(int localID) const {
    const int number = GetComponentIndexByLocalID(localID);
    return number < 0 ? nullptr : m_components[static_cast<std::uint32_t>(number)];
}

namespace {

// A-Z folded, nothing else; a null text equals an empty one.
bool sameName(const WideString& name, const char16_t* text) {
    return kestrel::compareNoCase(name.c_str(), text != nullptr ? text : u"") == 0;
}

}  // namespace

int CProtocolUtils::GetComponentIndexByDisplayName(const char16_t* name) const {
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        if (sameName(DisplayNameOf(i), name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

iComponentInfo* CProtocolUtils::GetComponentByDisplayName(const char16_t* name) const {
    const int number = GetComponentIndexByDisplayName(name);
    return number < 0 ? nullptr : m_components[static_cast<std::uint32_t>(number)];
}

int CProtocolUtils::GetComponentIndex(const char16_t* text) const {
    if (text != nullptr && kestrel::util::canCoerceToInteger(text, true)) {
        const int number = GetComponentIndexByLocalID(kestrel::util::stringToInteger(text, nullptr, true));
        if (number >= 0) {
            return number;
        }
    }
    return GetComponentIndexByDisplayName(text);
}

iComponentInfo* CProtocolUtils::GetComponent(const char16_t* text) const {
    const int number = GetComponentIndex(text);
    return number < 0 ? nullptr : m_components[static_cast<std::uint32_t>(number)];
}

int CProtocolUtils::GetComponentIndex(const iComponentInfo* component) {
    return guarded(kClass, u"GetComponentIndex", [&] {
        if (m_numComponents == 0) {
            return -1;
        }
        if (!m_indexByComponentBuilt) {
            m_indexByComponent.clear();
            for (std::uint32_t i = 0; i < m_numComponents; ++i) {
                m_indexByComponent.put(static_cast<const iComponentInfo*>(m_components[i]), i);
            }
            m_indexByComponentBuilt = true;
        }
        const auto found = m_indexByComponent.find(component);
        return found == m_indexByComponent.end() ? -1 : static_cast<int>(found->getValue());
    });
}

void CProtocolUtils::GetComponentLocalID(const iComponentInfo* component, int& localID) {
    guarded(kClass, u"GetComponentLocalID", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        localID = component->getParameterValues()->get(VLT_ComponentLocalID)->getRawValue().getInteger();
    });
}

void CProtocolUtils::GetComponentDisplayName(const iComponentInfo* component, WideString& name) {
    guarded(kClass, u"GetComponentDisplayName", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        name = component->getDisplayName();
    });
}

void CProtocolUtils::SetComponentDisplayName(iComponentInfo* component, const char16_t* name) {
    guarded(kClass, u"SetComponentDisplayName", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        component->getParameterValues()->define(VLT_ComponentDisplayName, name != nullptr ? name : u"", 0);
    });
}
