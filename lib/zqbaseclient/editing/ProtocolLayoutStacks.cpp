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

}  // namespace

int CProtocolLayoutUtils::Network::rankOf(std::uint32_t component) const {
    const std::uint32_t* first = memberList.getSize() == 0 ? nullptr : &memberList[0];
    const std::uint32_t* last = first + memberList.getSize();
    const std::uint32_t* found = std::lower_bound(first, last, component);
    return found != last && *found == component ? static_cast<int>(found - first) : -1;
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
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            m_fixed[i] = !m_downstreamClosure[static_cast<std::uint32_t>(named)].isOn(i);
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
        // Reaches that share a component form one network.
        for (bool merged = starts > 0; merged;) {
            merged = false;
            for (std::uint32_t i = 0; i < starts; ++i) {
                for (std::uint32_t j = i + 1; j < starts; ++j) {
                    if (m_startNodeReach[i] != m_startNodeReach[j] && !m_startNodeReach[i].isAndEmpty(m_startNodeReach[j])) {
                        m_startNodeReach[i] |= m_startNodeReach[j];
                        m_startNodeReach[j] = m_startNodeReach[i];
                        merged = true;
                    }
                }
            }
        }
        // So do reaches whose start nodes interleave in execution order.
        for (bool merged = starts > 0; merged;) {
            merged = false;
            for (std::uint32_t i = 0; i < starts; ++i) {
                std::uint32_t fi = 0;
                std::uint32_t li = 0;
                if (!GetFirstAndLastStartNodes(m_startNodeReach[i], fi, li)) {
                    continue;
                }
                for (std::uint32_t j = i + 1; j < starts; ++j) {
                    std::uint32_t fj = 0;
                    std::uint32_t lj = 0;
                    if (m_startNodeReach[j] == m_startNodeReach[i] ||
                        !GetFirstAndLastStartNodes(m_startNodeReach[j], fj, lj)) {
                        continue;
                    }
                    if (fj <= li && fi <= lj) {
                        m_startNodeReach[i] |= m_startNodeReach[j];
                        m_startNodeReach[j] = m_startNodeReach[i];
                        GetFirstAndLastStartNodes(m_startNodeReach[i], fi, li);
                        merged = true;
                    }
                }
            }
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
        for (std::uint32_t k = 0; k < starts; ++k) {
            bool seen = false;
            for (std::uint32_t e = 0; e < k && !seen; ++e) {
                seen = m_startNodeReach[e] == m_startNodeReach[k];
            }
            if (seen) {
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
        network.stackOfComponent.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            network.stackOfComponent[i] = -1;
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
                network.stackOfComponent[c] = static_cast<int>(stack);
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
                network.stackOfComponent[stack[k]] = static_cast<int>(s);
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
                    forEachMember(m_adjacent[AdjacentInput][c], [&](std::uint32_t u) {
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
