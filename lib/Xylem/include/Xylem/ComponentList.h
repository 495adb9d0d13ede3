// kestrel::CComponentList, the ordered members of one protocol with their local ids.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

// Holds a counted reference to each member in list order and hands out local ids from 0 upwards.
// A map from local id to index makes lookups cheap; it may be incomplete or stale after adds,
// deletes, sorts or assign, so an entry is trusted only once the member at its index carries that
// id, and a failed check rebuilds the map. Two members with one local id are found only by a
// rebuild ("Found duplicate localID: %d").
//
// kComponentListClassTag, a pool without limit. Used by one thread at a time: even the
// const lookups repair the map.
class CComponentList : public virtual iComponentList, public virtual PooledObject {
    KESTREL_CLASS(CComponentList, -1)

    CComponentList();
    // Clones of the other list's members, as assign makes them.
    CComponentList(const CComponentList& other);
    // assign.
    CComponentList& operator=(const CComponentList& other);
    ~CComponentList() override;

    // Appends and returns the index. A component without a local id (-1), or any component when
    // newLocalID is set, gets the next id above the highest seen; other ids are kept.
    std::uint32_t addComponent(iComponentInfo* component, bool newLocalID) override;
    // Clones of the source's members, each keeping its local id. "Invalid null component list."
    // for null, "Attempt to assign a component list to itself." for this list.
    void assign(const iComponentList* source) override;
    bool deleteComponent(int localID) override;
    // All ids are resolved first: one that no member has gives false and deletes nothing. An id
    // listed twice removes its member once.
    bool deleteComponents(const Array<int>& localIDs) override;
    // Ids handed out afterwards continue above the highest handed out before.
    void clearComponents() override;
    std::uint32_t getComponentCount() const override;
    iComponentInfo* getComponentByIndex(std::uint32_t index) override;
    const iComponentInfo* getComponentByIndex(std::uint32_t index) const override;
    iComponentInfo* getComponentByLocalID(int localID) const override;
    int findComponentIndexByLocalID(int localID) const override;
    // The replacement takes over the local id of the member it replaces; false for the index of a
    // failed lookup (the largest unsigned value).
    bool replaceComponentInfoByIndex(std::uint32_t index, iComponentInfo* component) override;
    bool replaceComponentInfoByLocalID(int localID, iComponentInfo* component) override;
    const Array<Ptr<iComponentInfo>>& getComponents() const override;
    // Gives every member without a local id the next one; true when any was given.
    bool confirmLocalIDs() override;
    // With kSortByLocation, orders the members by location metric, ascending or, with
    // kSortDescending as well, descending; other flags are ignored. Equal locations keep no order.
    void sortComponents(std::uint32_t flags) override;
    // Each member keeps its local id; the map is mended at the members that moved, and no other
    // member is looked at.
    bool reorderComponents(const Array<std::uint32_t>& from) override;

    static constexpr std::uint32_t kSortDescending = 0x1;
    static constexpr std::uint32_t kSortByLocation = 0x40;

    // Kept for callers that trace a protocol; writes nothing.
    void dumpComponentList() const {}

    // ---- PooledObject
    void onActivate() override;
    void onDeactivate() override;

private:
    // Adds the members missing from the map; entries present are left alone.
    void CompleteComponentInfoHash() const;
    // The map made again from the members; a local id held twice throws.
    void RebuildComponentInfoHash() const;
    bool DoesComponentIDMappingNeedUpdate() const { return !m_idMappingClean; }
    void MarkComponentIDMappingClean(bool clean) const;
    // Whether no member's local id can have changed since the map was last made complete, or
    // since every member last had an id: then an appended member is all there is to look at.
    bool mappingStillClean(std::uint64_t changes) const { return m_idMappingClean && changes == m_mappedAt; }
    bool idsStillConfirmed(std::uint64_t changes) const { return m_idsConfirmed && changes == m_confirmedAt; }
    // The index the map gives for the id when the member there carries it, else -1.
    int checkedIndex(int localID) const;
    void removeAt(std::uint32_t index);

    Array<Ptr<iComponentInfo>> m_components;
    mutable HashMap<int, std::uint32_t> m_localIdIndex{31};
    mutable bool m_idMappingClean = true;
    int m_highestLocalId = -1;
    // The count of local-id changes in the process when the map was last made complete, and when
    // every member last had an id (m_idsConfirmed): confirming the ids again before anything
    // changed walks nothing, so that connecting n pipes does not walk the list n times.
    mutable std::uint64_t m_mappedAt = 0;
    std::uint64_t m_confirmedAt = 0;
    bool m_idsConfirmed = false;
};

}  // namespace kestrel
