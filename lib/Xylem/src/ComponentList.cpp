// kestrel::CComponentList: members by index and local id, the self-repairing id map, copies.
#include "Xylem/ComponentList.h"
#include "LocalIdChanges.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kestrel/ObjPtr.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/MetricOrder.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CComponentList, kComponentListClassTag, iComponentList)

namespace {

constexpr const char16_t* kClass = u"CComponentList";
constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

const iComponentInfo& dereference(const Ptr<iComponentInfo>& member) {
    if (member.get() == nullptr) {
        throwNullDereference();
    }
    return *member;
}

// A member's location metric, read once for a sort; a member whose metric cannot be read is logged
// and answers nothing.
bool readMetric(const iComponentInfo* member, bool descending, std::int64_t& metric) {
    return guardedCatch(kClass, descending ? u"SortComponentByLocationDesc" : u"SortComponentByLocationAsc", [&] {
        if (member == nullptr) {
            throwNullDereference();
        }
        metric = member->getLocationMetric();
    });
}

}  // namespace

CComponentList::CComponentList() {
    AddToLeakDetector();
    xylem_common::networkChanges.note();
}

CComponentList::CComponentList(const CComponentList& other)
    : CountedObject(other), iComponentList(other), PooledObject(other) {
    AddToLeakDetector();
    OnFailure forget([&] { RemoveFromLeakDetector(); });
    assign(&other);
}

CComponentList& CComponentList::operator=(const CComponentList& other) {
    assign(&other);
    return *this;
}

CComponentList::~CComponentList() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

std::uint32_t CComponentList::addComponent(iComponentInfo* component, bool newLocalID) {
    return guarded(kClass, u"addComponent", [&] {
        if (component == nullptr) {
            throwNullDereference();
        }
        const std::uint64_t changesBefore = xylem_common::localIdChanges.value();
        const bool wasMapped = mappingStillClean(changesBefore);
        const bool wasConfirmed = idsStillConfirmed(changesBefore);
        const std::uint32_t index = m_components.getSize();
        m_components.add(Ptr<iComponentInfo>(component));
        xylem_common::networkChanges.note();
        MarkComponentIDMappingClean(false);
        m_idsConfirmed = false;
        int id = component->getLocalID(false);
        if (newLocalID || id == -1) {
            ++m_highestLocalId;
            component->setLocalID(m_highestLocalId);
            id = m_highestLocalId;
        } else if (id > m_highestLocalId) {
            m_highestLocalId = id;
        }
        // Only the new member's id changed since then: the map takes it as completing the map would,
        // and the others still have theirs.
        if (wasMapped) {
            if (id >= 0 && m_localIdIndex.find(id) == m_localIdIndex.end()) {
                m_localIdIndex.put(id, index);
            }
            MarkComponentIDMappingClean(true);
        }
        if (wasConfirmed) {
            m_idsConfirmed = true;
            m_confirmedAt = xylem_common::localIdChanges.value();
        }
        return index;
    });
}

void CComponentList::assign(const iComponentList* source) {
    guarded(kClass, u"assign", [&] {
        if (source == nullptr) {
            throw Exception(u"%ls", u"Invalid null component list.");
        }
        if (source->findAs(iComponentList::Tag()) == static_cast<const void*>(static_cast<iComponentList*>(this))) {
            throw Exception(u"%ls", u"Attempt to assign a component list to itself.");
        }
        m_components.resize(0);
        xylem_common::networkChanges.note();
        m_idsConfirmed = false;
        MarkComponentIDMappingClean(true);
        const std::uint32_t count = source->getComponentCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            const iComponentInfo* member = source->getComponentByIndex(i);
            if (member == nullptr) {
                throwNullDereference();
            }
            ObjPtr<Object> cloned(member->clone());
            auto* copy = static_cast<iComponentInfo*>(cloned->findAs(iComponentInfo::Tag()));
            if (copy == nullptr) {
                throwNullDereference();
            }
            Ptr<iComponentInfo> held(copy);
            cloned.release();
            addComponent(copy, false);
        }
    });
}

bool CComponentList::deleteComponent(int localID) {
    return guarded(kClass, u"deleteComponent", [&] {
        const int index = findComponentIndexByLocalID(localID);
        if (index < 0) {
            return false;
        }
        removeAt(static_cast<std::uint32_t>(index));
        return true;
    });
}

bool CComponentList::deleteComponents(const Array<int>& localIDs) {
    return guarded(kClass, u"deleteComponents", [&] {
        if (localIDs.getSize() == 0) {
            return true;
        }
        // Every id is resolved before anything moves, so a missing one leaves the list whole.
        std::vector<std::uint32_t> indices;
        indices.reserve(localIDs.getSize());
        for (std::uint32_t i = 0; i < localIDs.getSize(); ++i) {
            const int index = findComponentIndexByLocalID(localIDs[i]);
            if (index < 0) {
                return false;
            }
            indices.push_back(static_cast<std::uint32_t>(index));
        }
        // An id listed twice resolves to one index, removed once; removing from the back keeps the
        // lower indices valid.
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
            removeAt(*it);
        }
        return true;
    });
}

void CComponentList::clearComponents() {
    guarded(kClass, u"clearComponents", [&] {
        m_localIdIndex.clear();
        MarkComponentIDMappingClean(true);
        m_components.resize(0);
        xylem_common::networkChanges.note();
        m_idsConfirmed = false;
    });
}

std::uint32_t CComponentList::getComponentCount() const { return m_components.getSize(); }

iComponentInfo* CComponentList::getComponentByIndex(std::uint32_t index) {
    return guarded(kClass, u"getComponentByIndex", [&] { return m_components[index].get(); });
}

const iComponentInfo* CComponentList::getComponentByIndex(std::uint32_t index) const {
    return guarded(kClass, u"getComponentByIndex",
                   [&]() -> const iComponentInfo* { return m_components[index].get(); });
}

iComponentInfo* CComponentList::getComponentByLocalID(int localID) const {
    return guarded(kClass, u"getComponentByLocalID", [&]() -> iComponentInfo* {
        const int index = findComponentIndexByLocalID(localID);
        return index < 0 ? nullptr : m_components[static_cast<std::uint32_t>(index)].get();
    });
}

int CComponentList::findComponentIndexByLocalID(int localID) const {
    return guarded(kClass, u"findComponentIndexByLocalID", [&] {
        if (DoesComponentIDMappingNeedUpdate()) {
            CompleteComponentInfoHash();
        }
        if (const int index = checkedIndex(localID); index >= 0) {
            return index;
        }
        RebuildComponentInfoHash();
        const auto found = m_localIdIndex.find(localID);
        return found == m_localIdIndex.end() ? -1 : static_cast<int>(found->getValue());
    });
}

bool CComponentList::replaceComponentInfoByIndex(std::uint32_t index, iComponentInfo* component) {
    return guarded(kClass, u"replaceComponentInfoByIndex", [&] {
        if (index == kNoIndex) {
            return false;
        }
        const iComponentInfo& old = dereference(m_components[index]);
        if (component == nullptr) {
            throwNullDereference();
        }
        component->setLocalID(old.getLocalID(false));
        m_components[index] = component;
        xylem_common::networkChanges.note();
        m_idsConfirmed = false;
        return true;
    });
}

bool CComponentList::replaceComponentInfoByLocalID(int localID, iComponentInfo* component) {
    return guarded(kClass, u"replaceComponentInfoByLocalID", [&] {
        const int index = findComponentIndexByLocalID(localID);
        return replaceComponentInfoByIndex(static_cast<std::uint32_t>(index), component);
    });
}

const Array<Ptr<iComponentInfo>>& CComponentList::getComponents() const { return m_components; }

bool CComponentList::confirmLocalIDs() {
    return guarded(kClass, u"confirmLocalIDs", [&] {
        if (idsStillConfirmed(xylem_common::localIdChanges.value())) {
            return false;
        }
        m_idsConfirmed = false;
        bool assigned = false;
        for (std::uint32_t i = 0; i < m_components.getSize(); ++i) {
            dereference(m_components[i]);
            if (m_components[i]->getLocalID(false) == -1) {
                ++m_highestLocalId;
                m_components[i]->setLocalID(m_highestLocalId);
                assigned = true;
            }
        }
        if (assigned) {
            MarkComponentIDMappingClean(false);
        }
        m_idsConfirmed = true;
        m_confirmedAt = xylem_common::localIdChanges.value();
        return assigned;
    });
}

void CComponentList::sortComponents(std::uint32_t flags) {
    guarded(kClass, u"orderComponents", [&] {
        if ((flags & kSortByLocation) == 0) {
            return;
        }
        const bool descending = (flags & kSortDescending) != 0;
        // Each metric is read once and the members are placed by a stable sort of their indices: the
        // order of equal metrics stays the list's own. A member whose metric cannot be read keeps its
        // place and no member passes it; the stretches between such members are sorted each alone.
        // The sort counts by the metric's bytes rather than comparing: a comparison sort of
        // thousands of members, in an order new to it, mispredicts one comparison in two. A
        // descending sort orders the complements, which reverse the order and keep ties as they are.
        // The whole order is found before any member moves, so that a sort that fails leaves the
        // list as it was.
        const std::uint32_t count = m_components.getSize();
        std::vector<std::uint32_t> order;
        order.reserve(count);
        std::vector<metric_order::Keyed> stretch;
        stretch.reserve(count);
        std::uint32_t begin = 0;
        while (begin < count) {
            stretch.clear();
            std::uint32_t end = begin;
            std::int64_t metric = 0;
            while (end < count && readMetric(m_components[end].get(), descending, metric)) {
                stretch.emplace_back(descending ? ~metric : metric, end);
                ++end;
            }
            metric_order::sortByMetric(stretch);
            for (const metric_order::Keyed& keyed : stretch) {
                order.push_back(keyed.second);
            }
            if (end < count) {
                order.push_back(end);
            }
            begin = end + 1;
        }
        // Members already in order stay as they are.
        bool moves = false;
        for (std::uint32_t k = 0; k < count && !moves; ++k) {
            moves = order[k] != k;
        }
        if (!moves) {
            return;
        }
        // The references move over: a copy would count each member up here and down again when
        // the old list goes, touching every member twice more, in an order that jumps about.
        Array<Ptr<iComponentInfo>> sorted;
        sorted.resize(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            sorted[k] = std::move(m_components[order[k]]);
        }
        m_components = std::move(sorted);
        xylem_common::memberOrderChanges.note();
        MarkComponentIDMappingClean(false);
    });
}

bool CComponentList::reorderComponents(const Array<std::uint32_t>& from) {
    return guarded(kClass, u"reorderComponents", [&] {
        const std::uint32_t count = m_components.getSize();
        if (from.getSize() != count) {
            return false;
        }
        std::vector<bool> taken(count, false);
        for (std::uint32_t k = 0; k < count; ++k) {
            if (from[k] >= count || taken[from[k]]) {
                return false;
            }
            taken[from[k]] = true;
        }
        // The references move over, as in a sort.
        Array<Ptr<iComponentInfo>> reordered;
        reordered.resize(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            reordered[k] = std::move(m_components[from[k]]);
        }
        m_components = std::move(reordered);
        xylem_common::memberOrderChanges.note();
        // An entry that gave a moved member's old place gives its new one. Entries of members that
        // stayed are right as they are; one left pointing elsewhere fails its check at a lookup.
        for (std::uint32_t k = 0; k < count; ++k) {
            if (from[k] == k) {
                continue;
            }
            const int id = dereference(m_components[k]).getLocalID(false);
            const auto found = m_localIdIndex.find(id);
            if (found != m_localIdIndex.end() && found->getValue() == from[k]) {
                found->getValue() = k;
            }
        }
        return true;
    });
}

void CComponentList::onActivate() {
    xylem_common::networkChanges.note();
    MarkComponentIDMappingClean(true);
    m_highestLocalId = -1;
    m_idsConfirmed = false;
}

void CComponentList::onDeactivate() {
    m_components.resize(0);
    xylem_common::networkChanges.note();
    m_localIdIndex.clear();
    m_idsConfirmed = false;
}

void CComponentList::MarkComponentIDMappingClean(bool clean) const {
    m_idMappingClean = clean;
    if (clean) {
        m_mappedAt = xylem_common::localIdChanges.value();
    }
}

// ---- The id map

void CComponentList::CompleteComponentInfoHash() const {
    for (std::uint32_t i = 0; i < m_components.getSize(); ++i) {
        const int id = dereference(m_components[i]).getLocalID(false);
        if (id >= 0 && m_localIdIndex.find(id) == m_localIdIndex.end()) {
            m_localIdIndex.put(id, i);
        }
    }
    MarkComponentIDMappingClean(true);
}

void CComponentList::RebuildComponentInfoHash() const {
    m_localIdIndex.clear();
    for (std::uint32_t i = 0; i < m_components.getSize(); ++i) {
        const int id = dereference(m_components[i]).getLocalID(false);
        if (id < 0) {
            continue;
        }
        if (m_localIdIndex.find(id) != m_localIdIndex.end()) {
            throw Exception(u"Found duplicate localID: %d", id);
        }
        m_localIdIndex.put(id, i);
    }
    MarkComponentIDMappingClean(true);
}

int CComponentList::checkedIndex(int localID) const {
    const auto found = m_localIdIndex.find(localID);
    if (found == m_localIdIndex.end()) {
        return -1;
    }
    const std::uint32_t index = found->getValue();
    if (index >= m_components.getSize()) {
        return -1;
    }
    return dereference(m_components[index]).getLocalID(false) == localID ? static_cast<int>(index) : -1;
}

void CComponentList::removeAt(std::uint32_t index) {
    m_components.remove(index);
    xylem_common::networkChanges.note();
    MarkComponentIDMappingClean(false);
    m_idsConfirmed = false;
}

}  // namespace kestrel
