// CProtocolLayoutUtils: fixed components, networks, their stacks and the move-with sets.
#include <algorithm>

#include "EditingCommon.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "LayoutTrace.h"
#include "ProtocolSets.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using protocol_sets::forEachMember;

namespace {

constexpr const char16_t* kClass = u"CProtocolLayoutUtils";
using editing_common::kUndefinedPosition;

// The entry of a component that is known to be a member.
std::uint32_t rank(const CProtocolLayoutUtils::Network& network, std::uint32_t member) {
    return static_cast<std::uint32_t>(network.rankOf(member));
}

// Groups of start nodes, numbered in execution order; a group's root is its first start node.
class StartNodeGroups {
public:
    explicit StartNodeGroups(std::uint32_t count) {
        m_parent.resize(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            m_parent[k] = k;
        }
    }
    std::uint32_t find(std::uint32_t k) {
        while (m_parent[k] != k) {
            m_parent[k] = m_parent[m_parent[k]];
            k = m_parent[k];
        }
        return k;
    }
    void unite(std::uint32_t a, std::uint32_t b) {
        a = find(a);
        b = find(b);
        if (a < b) {
            m_parent[b] = a;
        } else if (b < a) {
            m_parent[a] = b;
        }
    }

private:
    Array<std::uint32_t> m_parent;
};

// Merges the groups whose spans of start nodes (first to last, in execution order) overlap, and
// again while merged spans overlap further groups. The roots come in the order of their first start
// node, so one sweep finds every chain of overlapping spans.
void mergeInterleavingGroups(StartNodeGroups& groups, const Array<std::uint32_t>& startNumbers) {
    const std::uint32_t starts = startNumbers.getSize();
    Array<std::uint32_t> lastOf;
    lastOf.resize(starts);
    for (std::uint32_t k = 0; k < starts; ++k) {
        lastOf[groups.find(k)] = startNumbers[k];
    }
    bool open = false;
    std::uint32_t openRoot = 0;
    std::uint32_t openLast = 0;
    for (std::uint32_t k = 0; k < starts; ++k) {
        if (groups.find(k) != k) {
            continue;
        }
        if (open && startNumbers[k] <= openLast) {
            groups.unite(openRoot, k);
            openLast = std::max(openLast, lastOf[k]);
        } else {
            open = true;
            openRoot = k;
            openLast = lastOf[k];
        }
    }
}

}  // namespace

int CProtocolLayoutUtils::Network::rankOf(std::uint32_t component) const {
    const std::uint32_t* first = memberList.getSize() == 0 ? nullptr : &memberList[0];
    const std::uint32_t* last = first + memberList.getSize();
    const std::uint32_t* found = std::lower_bound(first, last, component);
    return found != last && *found == component ? static_cast<int>(found - first) : -1;
}

int CProtocolLayoutUtils::Network::stackOf(std::uint32_t component) const {
    const int r = rankOf(component);
    return r < 0 ? -1 : stackOfMember[static_cast<std::uint32_t>(r)];
}

void CProtocolLayoutUtils::DefineFixedComponents(const char16_t* text) {
    guarded(kClass, u"DefineFixedComponents", [&] {
        m_fixed.resize(m_numComponents);
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            m_fixed[i] = false;
        }
        if (text == nullptr || text[0] == 0) {
            return;
        }
        const int named = GetComponentIndex(text);
        if (named < 0) {
            throw kestrel::Exception(u"Did not find component %ls", text);
        }
        // Only what lies downstream of the named component is laid out.
        const BitsetValue downstream = m_downstreamClosure[static_cast<std::uint32_t>(named)];
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            m_fixed[i] = !downstream.isOn(i);
        }
    });
}

void CProtocolLayoutUtils::ClearNetworks() {
    m_numNetworks = 0;
    m_networks.resize(0);
    m_startNodeReach.resize(0);
}

bool CProtocolLayoutUtils::GetFirstAndLastStartNodes(const BitsetValue& set, std::uint32_t& first,
                                                     std::uint32_t& last) const {
    first = 0;
    last = 0;
    bool found = false;
    forEachMember(set, [&](std::uint32_t i) {
        if (m_startNodes.isOn(i)) {
            if (!found) {
                first = i;
            }
            last = i;
            found = true;
        }
    });
    return found;
}

void CProtocolLayoutUtils::LoadNetworks() {
    guarded(kClass, u"LoadNetworks", [&] {
        const bool trace = layout_trace::loadNetworks();
        ClearNetworks();
        const std::uint32_t starts = m_numStartNodes;
        m_startNodeReach.resize(starts);
        Array<std::uint32_t> startNumbers;
        forEachMember(m_startNodes, [&](std::uint32_t s) { startNumbers.add(s); });
        if (trace) {
            kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: %ld initial start nodes",
                                      static_cast<int>(starts));
        }
        for (std::uint32_t k = 0; k < starts; ++k) {
            const std::uint32_t s = startNumbers[k];
            m_startNodeReach[k] = m_downstreamClosure[s];
            m_startNodeReach[k].setOn(s);
            if (trace) {
                kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: start node %d: \"%ls\"",
                                          static_cast<int>(k), m_displayNames[s].c_str());
                DebugComponentSet(u"LayoutLoadNetworks", u"LoadNetworks: downstream", m_startNodeReach[k]);
                std::uint32_t first = 0;
                std::uint32_t last = 0;
                if (GetFirstAndLastStartNodes(m_startNodeReach[k], first, last)) {
                    kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: first and last: \"%ls\" \"%ls\"",
                                              m_displayNames[first].c_str(), m_displayNames[last].c_str());
                } else {
                    kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: did not find start node in set");
                }
            }
        }
        // Reaches that share a component form one network, and so do networks whose start nodes
        // interleave in execution order. Both are closures over the start nodes, found with one pass
        // each over a union-find rather than by comparing every pair of reaches until none merges.
        StartNodeGroups groups(starts);
        Array<int> firstReach;
        firstReach.resize(m_numComponents);
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            firstReach[i] = -1;
        }
        for (std::uint32_t k = 0; k < starts; ++k) {
            forEachMember(m_startNodeReach[k], [&](std::uint32_t c) {
                if (firstReach[c] < 0) {
                    firstReach[c] = static_cast<int>(k);
                } else {
                    groups.unite(static_cast<std::uint32_t>(firstReach[c]), k);
                }
            });
        }
        mergeInterleavingGroups(groups, startNumbers);
        // The members of each group, given to each of its start nodes' reaches.
        Array<int> unionOf;
        unionOf.resize(starts);
        for (std::uint32_t k = 0; k < starts; ++k) {
            unionOf[k] = -1;
        }
        Array<BitsetValue> unions;
        for (std::uint32_t k = 0; k < starts; ++k) {
            const std::uint32_t root = groups.find(k);
            if (unionOf[root] < 0) {
                unionOf[root] = static_cast<int>(unions.getSize());
                unions.add(m_startNodeReach[k]);
            } else {
                unions[static_cast<std::uint32_t>(unionOf[root])] |= m_startNodeReach[k];
            }
        }
        for (std::uint32_t k = 0; k < starts; ++k) {
            m_startNodeReach[k] = unions[static_cast<std::uint32_t>(unionOf[groups.find(k)])];
        }
        if (trace) {
            kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: final sets");
            for (std::uint32_t k = 0; k < starts; ++k) {
                kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: start node %d", static_cast<int>(k + 1));
                DebugComponentSet(u"LayoutLoadNetworks", u"LoadNetworks: downstream", m_startNodeReach[k]);
            }
        }
        m_componentNetwork.resize(m_numComponents);
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            m_componentNetwork[i] = -1;
        }
        // A network for each group, in the order of its first start node.
        for (std::uint32_t k = 0; k < starts; ++k) {
            if (groups.find(k) != k) {
                continue;
            }
            Network network;
            network.index = m_networks.getSize();
            network.members = m_startNodeReach[k];
            m_networks.add(network);
            LoadNetworkInfo(network.index);
            ++m_numNetworks;
        }
    });
}

void CProtocolLayoutUtils::LoadNetworkInfo(std::uint32_t i) {
    guarded(kClass, u"LoadNetworkInfo", [&] {
        Network& network = m_networks[i];
        forEachMember(network.members, [&](std::uint32_t c) { m_componentNetwork[c] = static_cast<int>(i); });
        network.networkStartNodes = network.members & m_startNodes;
        network.memberList.resize(0);
        forEachMember(network.members, [&](std::uint32_t c) { network.memberList.add(c); });
        LoadNetworkComponentsInStack(network, m_xPositionRule);
    });
}

void CProtocolLayoutUtils::LoadNetworkComponentsInStack(Network& network, XPositionRule rule) {
    guarded(kClass, u"LoadNetworkComponentsInStack", [&] {
        const std::uint32_t n = m_numComponents;
        if (n == 0) {
            return;
        }
        const bool trace = layout_trace::componentsInStack();
        network.stackOfMember.resize(network.memberList.getSize());
        for (std::uint32_t r = 0; r < network.memberList.getSize(); ++r) {
            network.stackOfMember[r] = -1;
        }
        network.stacks.resize(0);
        if (rule == RelativeDistanceBetweenNodes) {
            if (trace) {
                kestrel::Exception::debug(u"LayoutComponentsInStack", u"NET %d rule RelativeDistanceBetweenNodes",
                                          static_cast<int>(network.index));
            }
            int largest = -1;
            forEachMember(network.members, [&](std::uint32_t c) {
                const int position = m_relativePosition[c];
                if (position == kUndefinedPosition) {
                    throw kestrel::Exception(u"Found undefined relative position for component %ls",
                                             m_displayNames[c].c_str());
                }
                if (position < 0) {
                    throw kestrel::Exception(u"Found negative relative position for component %ls",
                                             m_displayNames[c].c_str());
                }
                largest = position > largest ? position : largest;
            });
            network.stacks.resize(static_cast<std::uint32_t>(largest + 1));
            forEachMember(network.members, [&](std::uint32_t c) {
                const auto stack = static_cast<std::uint32_t>(m_relativePosition[c]);
                if (trace) {
                    kestrel::Exception::debug(u"LayoutComponentsInStack", u"adding \"%ls\" to stack %d",
                                              m_displayNames[c].c_str(), static_cast<int>(stack));
                }
                network.stacks[stack].items.add(c);
                network.stackOfMember[rank(network, c)] = static_cast<int>(stack);
            });
            for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
                SortInExecutionOrder(network.stacks[s].items);
            }
            return;
        }
        if (trace) {
            kestrel::Exception::debug(u"LayoutComponentsInStack", u"NET %d rule DistanceFromStartNode",
                                      static_cast<int>(network.index));
        }
        LoadNetworkComponentsAtDistance(network);
        network.stacks = network.membersAtDistance;
        for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
            const Array<std::uint32_t>& stack = network.stacks[s].items;
            for (std::uint32_t k = 0; k < stack.getSize(); ++k) {
                if (trace) {
                    kestrel::Exception::debug(u"LayoutComponentsInStack", u"adding \"%ls\" to stack %d",
                                              m_displayNames[stack[k]].c_str(), static_cast<int>(s));
                }
                network.stackOfMember[rank(network, stack[k])] = static_cast<int>(s);
            }
        }
    });
}

void CProtocolLayoutUtils::LoadNetworkComponentsAtDistance(Network& network) {
    guarded(kClass, u"LoadNetworkComponentsAtDistance", [&] {
        int largest = 0;
        for (std::uint32_t d = 0; d < m_componentsAtDistance.getSize(); ++d) {
            const Array<std::uint32_t>& listed = m_componentsAtDistance[d].items;
            for (std::uint32_t k = 0; k < listed.getSize(); ++k) {
                if (network.members.isOn(listed[k]) && m_distanceFromStart[listed[k]] > largest) {
                    largest = m_distanceFromStart[listed[k]];
                }
            }
        }
        network.membersAtDistance.resize(0);
        network.membersAtDistance.resize(static_cast<std::uint32_t>(largest + 1));
        for (std::uint32_t d = 0; d <= static_cast<std::uint32_t>(largest) && d < m_componentsAtDistance.getSize(); ++d) {
            const Array<std::uint32_t>& listed = m_componentsAtDistance[d].items;
            Array<std::uint32_t>& entry = network.membersAtDistance[d].items;
            for (std::uint32_t k = 0; k < listed.getSize(); ++k) {
                if (network.members.isOn(listed[k])) {
                    entry.add(listed[k]);
                }
            }
            SortInExecutionOrder(entry);
        }
    });
}

void CProtocolLayoutUtils::CalculateComponentsMoveWith() {
    guarded(kClass, u"CalculateComponentsMoveWith", [&] {
        const std::uint32_t n = m_numComponents;
        for (std::uint32_t i = 0; i < m_numNetworks; ++i) {
            Network& network = m_networks[i];
            const std::uint32_t m = network.memberList.getSize();
            network.stackMoveWith.resize(m);
            network.moveWith.resize(m);
            for (std::uint32_t r = 0; r < m; ++r) {
                InitBitset(network.stackMoveWith[r], n, false);
                InitBitset(network.moveWith[r], n, false);
            }
            for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
                const Array<std::uint32_t>& stack = network.stacks[s].items;
                // From the bottom up, each member's set is its own and the one below it.
                for (std::uint32_t k = stack.getSize(); k-- > 0;) {
                    BitsetValue& below = network.stackMoveWith[rank(network, stack[k])];
                    if (k + 1 < stack.getSize()) {
                        below = network.stackMoveWith[rank(network, stack[k + 1])];
                    }
                    below.setOn(stack[k]);
                    network.moveWith[rank(network, stack[k])] = below;
                }
            }
        }
        for (std::uint32_t i = 0; i < m_numNetworks; ++i) {
            Network& network = m_networks[i];
            for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
                const Array<std::uint32_t>& stack = network.stacks[s].items;
                for (std::uint32_t k = stack.getSize(); k-- > 0;) {
                    const std::uint32_t c = stack[k];
                    BitsetValue& own = network.moveWith[rank(network, c)];
                    // A feeder outside the network has nothing that moves with it.
                    forEachMember(m_adjacent[AdjacentInput].of(c), [&](std::uint32_t u) {
                        const int feeder = network.rankOf(u);
                        if (feeder >= 0) {
                            own |= network.moveWith[static_cast<std::uint32_t>(feeder)];
                        }
                    });
                    for (std::uint32_t above = 0; above < k; ++above) {
                        network.moveWith[rank(network, stack[above])] |= own;
                    }
                }
            }
        }
    });
}
