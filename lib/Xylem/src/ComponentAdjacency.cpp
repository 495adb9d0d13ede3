// kestrel::CComponentInfo: the neighbour lists and the walks upstream, downstream and over the network.
#include <cstddef>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentReferenceSet.h"
#include "LocalIdChanges.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"CComponentInfo";
constexpr std::uint32_t kWorkBuckets = 31;

enum class Direction { Upstream, Downstream, Both };

// A neighbour is reached as a CComponentInfo, whose lists the walks read.
CComponentInfo& infoOf(const iComponentInfo* component) {
    return *static_cast<CComponentInfo*>(component->getAs(CComponentInfo::Tag()));
}

void removeFirst(CComponentInfo::NeighbourList& list, const iComponentInfo* component) {
    for (auto* node = list.getHead(); node != nullptr; node = node->getNext()) {
        if (node->getElement() == component) {
            list.remove(node);
            return;
        }
    }
}

// The components a walk has met: each once, never the stop, in the order met. The order doubles as
// the queue of components still to step from, so a walk needs no recursion however long the chain.
class Reached {
public:
    explicit Reached(const iComponentInfo* stop) : m_stop(stop) {}

    void meet(iComponentInfo* component) {
        if (component == m_stop || contains(component)) {
            return;
        }
        m_seen.put(component, true);
        m_order.push_back(component);
    }
    bool contains(iComponentInfo* component) const { return m_seen.find(component) != m_seen.end(); }
    const std::vector<iComponentInfo*>& inOrder() const { return m_order; }

private:
    const iComponentInfo* m_stop;
    CComponentSetHash::Members m_seen{kWorkBuckets};
    std::vector<iComponentInfo*> m_order;
};

void meetAll(const CComponentInfo::NeighbourList& list, Reached& reached) {
    for (auto* node = list.getHead(); node != nullptr; node = node->getNext()) {
        reached.meet(node->getElement());
    }
}

// One step from a component: its inputs upstream; downstream its pass list for port 1 or 3 and its
// fail list for port 2 or 3 (any other port reaches nothing).
void stepFrom(const CComponentInfo& from, Direction direction, int port, Reached& reached) {
    if (direction != Direction::Downstream) {
        meetAll(from.GetConnectedInput(), reached);
    }
    if (direction != Direction::Upstream) {
        if (port == CComponentInfo::kPassPort || port == CComponentInfo::kBothPorts) {
            meetAll(from.GetConnectedPass(), reached);
        }
        if (port == CComponentInfo::kFailPort || port == CComponentInfo::kBothPorts) {
            meetAll(from.GetConnectedFail(), reached);
        }
    }
}

// Steps on both ports from every component met so far and from each one met meanwhile. Starting
// again from the first one, a second expansion in the other direction reaches everything on that
// side of each component met in the first.
void expandAll(Reached& reached, Direction direction) {
    for (std::size_t i = 0; i < reached.inOrder().size(); ++i) {
        stepFrom(infoOf(reached.inOrder()[i]), direction, CComponentInfo::kBothPorts, reached);
    }
}

int addOption(std::uint32_t flags, bool sorted) {
    return ((flags & CComponentInfo::kSkipComponentsHeld) != 0 ? kComponentSetUnique : 0) |
           (sorted ? kComponentSetSortAscending : 0);
}

}  // namespace

// ---- The lists

void CComponentInfo::clearConnections() {
    guarded(kClass, u"clearConnections", [&] {
        m_connectedInput.clear();
        m_connectedPass.clear();
        m_connectedFail.clear();
        xylem_common::networkChanges.note();
    });
}

void CComponentInfo::addDownstreamComponent(iComponentInfo* other, int port) {
    guarded(kClass, u"addDownstreamComponent", [&] {
        if (other == nullptr) {
            return;
        }
        // Resolved before anything is added, so that a neighbour of another kind changes nothing.
        CComponentInfo& neighbour = infoOf(other);
        if ((port & kPassPort) != 0) {
            m_connectedPass.append(other);
        }
        if ((port & kFailPort) != 0) {
            m_connectedFail.append(other);
        }
        xylem_common::networkChanges.note();
        neighbour.addUpstreamComponent(this);
    });
}

void CComponentInfo::removeDownstreamComponent(iComponentInfo* other, int port) {
    guarded(kClass, u"removeDownstreamComponent", [&] {
        if (other == nullptr) {
            return;
        }
        if (port == kBothPorts) {
            // The fail side takes the input entry with it.
            removeDownstreamComponent(other, kFailPort);
            removeFirst(m_connectedPass, other);
            xylem_common::networkChanges.note();
            return;
        }
        infoOf(other).removeUpstreamComponent(this);
        removeFirst((port & kPassPort) != 0 ? m_connectedPass : m_connectedFail, other);
        xylem_common::networkChanges.note();
    });
}

void CComponentInfo::addUpstreamComponent(const iComponentInfo* other) {
    guarded(kClass, u"addUpstreamComponent", [&] {
        if (other != nullptr) {
            m_connectedInput.append(const_cast<iComponentInfo*>(other));
            xylem_common::networkChanges.note();
        }
    });
}

void CComponentInfo::removeUpstreamComponent(const iComponentInfo* other) {
    guarded(kClass, u"removeUpstreamComponent", [&] {
        if (other != nullptr) {
            removeFirst(m_connectedInput, other);
            xylem_common::networkChanges.note();
        }
    });
}

std::uint32_t CComponentInfo::getAdjacentUpstreamComponentCount() const { return m_connectedInput.getCount(); }

std::uint32_t CComponentInfo::getAdjacentDownstreamComponentCount(int port) const {
    switch (port) {
        case kFailPort:
            return m_connectedFail.getCount();
        case kBothPorts:
            return m_connectedPass.getCount() + m_connectedFail.getCount();
        default:
            return m_connectedPass.getCount();
    }
}

// ---- The walks

void CComponentInfo::prepareSet(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags, bool ordered) {
    if (set.get() == nullptr) {
        if (ordered) {
            set = CComponentSetOrdered::newInstance();
        } else {
            set = CComponentSetHash::newInstance();
        }
    } else if ((flags & kKeepSetContent) == 0) {
        set->clear();
    }
}

void CComponentInfo::getUpstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags,
                                           GetUpstreamComponentsMethod method) const {
    guarded(kClass, u"getUpstreamComponents", [&] {
        const bool startComponents = method == kUpstreamStartComponents;
        prepareSet(set, flags, method == kUpstreamAdjacent || startComponents);
        const int option = addOption(flags, startComponents);
        auto* self = const_cast<CComponentInfo*>(this);
        if (startComponents && m_connectedInput.getCount() == 0) {
            set->add(self, option);
            return;
        }
        Reached reached(this);
        stepFrom(*this, Direction::Upstream, kBothPorts, reached);
        if (method != kUpstreamAdjacent) {
            expandAll(reached, Direction::Upstream);
        }
        if (method == kUpstreamAllAndTheirDownstream) {
            expandAll(reached, Direction::Downstream);
        }
        for (iComponentInfo* component : reached.inOrder()) {
            if (!startComponents || component->getAdjacentUpstreamComponentCount() == 0) {
                set->add(component, option);
            }
        }
    });
}

void CComponentInfo::getDownstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags,
                                             int port, GetDownstreamComponentsMethod method) const {
    guarded(kClass, u"getDownstreamComponents", [&] {
        prepareSet(set, flags, method == kDownstreamAdjacent);
        Reached reached(this);
        stepFrom(*this, Direction::Downstream, port, reached);
        if (method != kDownstreamAdjacent) {
            expandAll(reached, Direction::Downstream);
        }
        if (method == kDownstreamAllAndTheirUpstream) {
            expandAll(reached, Direction::Upstream);
        }
        const int option = addOption(flags, method == kDownstreamAllSorted);
        for (iComponentInfo* component : reached.inOrder()) {
            set->add(component, option);
        }
    });
}

void CComponentInfo::getNetwork(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags) const {
    guarded(kClass, u"getNetwork", [&] {
        prepareSet(set, flags, false);
        Reached reached(nullptr);
        reached.meet(const_cast<CComponentInfo*>(this));
        expandAll(reached, Direction::Both);
        const int option = addOption(flags, false);
        for (iComponentInfo* component : reached.inOrder()) {
            set->add(component, option);
        }
    });
}

}  // namespace kestrel
