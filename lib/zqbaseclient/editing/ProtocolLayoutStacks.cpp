// CProtocolLayoutUtils: fixed components, networks, their stacks and the move-with sets.
#include <algorithm>
#include <span>
#include <vector>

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
    // parents: the room the groups keep their links in.
    StartNodeGroups(std::uint32_t count, Array<std::uint32_t>& parents) : m_parent(parents) {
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
    Array<std::uint32_t>& m_parent;
};

// Merges the groups whose spans of start nodes (first to last, in execution order) overlap, and
// again while merged spans overlap further groups. The roots come in the order of their first start
// node, so one sweep finds every chain of overlapping spans.
void mergeInterleavingGroups(StartNodeGroups& groups, const Array<std::uint32_t>& startNumbers,
                             Array<std::uint32_t>& lastOf) {
    const std::uint32_t starts = startNumbers.getSize();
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

// Each start node reaches itself and everything downstream of it. The reaches are walked over the
// snapshot's lists, one after the other, rather than kept as a set of one bit per component each:
// with a network for every few components, those sets would cost the square of the protocol.
void CProtocolLayoutUtils::LoadNetworks() {
    guarded(kClass, u"LoadNetworks", [&] {
        const bool trace = layout_trace::loadNetworks();
        ClearNetworks();
        const std::uint32_t n = m_numComponents;
        const std::uint32_t starts = m_numStartNodes;
        Array<std::uint32_t>& startNumbers = m_scratch.startNumbers;
        startNumbers.resize(0);
        forEachMember(m_startNodes, [&](std::uint32_t s) { startNumbers.add(s); });
        if (trace) {
            kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: %ld initial start nodes",
                                      static_cast<int>(starts));
        }
        // Reaches that share a component form one network, and so do networks whose start nodes
        // interleave in execution order. Both are closures over the start nodes, found with one pass
        // each over a union-find rather than by comparing every pair of reaches until none merges.
        StartNodeGroups groups(starts, m_scratch.groupParents);
        Array<int>& firstReach = m_scratch.firstReach;
        firstReach.resize(n);
        Array<std::uint32_t>& reachedBy = m_scratch.reachedBy;
        reachedBy.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            firstReach[i] = -1;
            reachedBy[i] = 0;
        }
        std::vector<std::uint32_t>& reach = m_scratch.reach;
        std::vector<std::uint32_t>& work = m_scratch.work;
        for (std::uint32_t k = 0; k < starts; ++k) {
            const std::uint32_t s = startNumbers[k];
            // reachedBy holds k + 1 for what this walk has met.
            reach.assign(1, s);
            reachedBy[s] = k + 1;
            work.assign(1, s);
            while (!work.empty()) {
                const std::uint32_t at = work.back();
                work.pop_back();
                for (const std::uint32_t next : m_adjacent[AdjacentPassOrFail].of(at)) {
                    if (reachedBy[next] != k + 1) {
                        reachedBy[next] = k + 1;
                        reach.push_back(next);
                        work.push_back(next);
                    }
                }
            }
            for (const std::uint32_t c : reach) {
                if (firstReach[c] < 0) {
                    firstReach[c] = static_cast<int>(k);
                } else {
                    groups.unite(static_cast<std::uint32_t>(firstReach[c]), k);
                }
            }
            if (trace) {
                const BitsetValue reached = protocol_sets::setOf(reach, n);
                kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: start node %d: \"%ls\"",
                                          static_cast<int>(k), DisplayNameOf(s).c_str());
                DebugComponentSet(u"LayoutLoadNetworks", u"LoadNetworks: downstream", reached);
                std::uint32_t first = 0;
                std::uint32_t last = 0;
                if (GetFirstAndLastStartNodes(reached, first, last)) {
                    kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: first and last: \"%ls\" \"%ls\"",
                                              DisplayNameOf(first).c_str(), DisplayNameOf(last).c_str());
                } else {
                    kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: did not find start node in set");
                }
            }
        }
        mergeInterleavingGroups(groups, startNumbers, m_scratch.lastOfGroup);
        // A network for each group, in the order of its first start node; its members are what the
        // group's start nodes reach, in ascending number.
        Array<int>& networkOf = m_scratch.networkOf;
        networkOf.resize(starts);
        std::uint32_t count = 0;
        for (std::uint32_t k = 0; k < starts; ++k) {
            networkOf[k] = groups.find(k) == k ? static_cast<int>(count++) : -1;
        }
        // The slots come back empty (see Network's resetSlot), with the room their lists had.
        m_networks.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            m_networks[i].index = i;
        }
        for (std::uint32_t c = 0; c < n; ++c) {
            if (firstReach[c] >= 0) {
                const auto root = groups.find(static_cast<std::uint32_t>(firstReach[c]));
                Network& network = m_networks[static_cast<std::uint32_t>(networkOf[root])];
                network.memberList.add(c);
            }
        }
        if (trace) {
            kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: final sets");
            for (std::uint32_t k = 0; k < starts; ++k) {
                kestrel::Exception::debug(u"LayoutLoadNetworks", u"LoadNetworks: start node %d", static_cast<int>(k + 1));
                const Network& network = m_networks[static_cast<std::uint32_t>(networkOf[groups.find(k)])];
                BitsetValue members(n);
                forEachMember(network.memberList, [&](std::uint32_t c) { members.setOn(c); });
                DebugComponentSet(u"LayoutLoadNetworks", u"LoadNetworks: downstream", members);
            }
        }
        m_componentNetwork.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            m_componentNetwork[i] = -1;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            LoadNetworkInfo(i);
            ++m_numNetworks;
        }
    });
}

void CProtocolLayoutUtils::LoadNetworkInfo(std::uint32_t i) {
    guarded(kClass, u"LoadNetworkInfo", [&] {
        Network& network = m_networks[i];
        network.networkStartNodes.resize(0);
        forEachMember(network.memberList, [&](std::uint32_t c) {
            m_componentNetwork[c] = static_cast<int>(i);
            if (m_startNodes.isOn(c)) {
                network.networkStartNodes.add(c);
            }
        });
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
            forEachMember(network.memberList, [&](std::uint32_t c) {
                const int position = m_relativePosition[c];
                if (position == kUndefinedPosition) {
                    throw kestrel::Exception(u"Found undefined relative position for component %ls",
                                             DisplayNameOf(c).c_str());
                }
                if (position < 0) {
                    throw kestrel::Exception(u"Found negative relative position for component %ls",
                                             DisplayNameOf(c).c_str());
                }
                largest = position > largest ? position : largest;
            });
            network.stacks.resize(static_cast<std::uint32_t>(largest + 1));
            forEachMember(network.memberList, [&](std::uint32_t c) {
                const auto stack = static_cast<std::uint32_t>(m_relativePosition[c]);
                if (trace) {
                    kestrel::Exception::debug(u"LayoutComponentsInStack", u"adding \"%ls\" to stack %d",
                                              DisplayNameOf(c).c_str(), static_cast<int>(stack));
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
                                              DisplayNameOf(stack[k]).c_str(), static_cast<int>(s));
                }
                network.stackOfMember[rank(network, stack[k])] = static_cast<int>(s);
            }
        }
    });
}

// Every component is listed under its own distance, in ascending number, so the members are
// sorted into their distances by one pass over the members rather than one over the whole protocol.
void CProtocolLayoutUtils::LoadNetworkComponentsAtDistance(Network& network) {
    guarded(kClass, u"LoadNetworkComponentsAtDistance", [&] {
        int largest = 0;
        forEachMember(network.memberList,
                      [&](std::uint32_t c) { largest = std::max(largest, m_distanceFromStart[c]); });
        network.membersAtDistance.resize(0);
        network.membersAtDistance.resize(static_cast<std::uint32_t>(largest + 1));
        forEachMember(network.memberList, [&](std::uint32_t c) {
            const int d = m_distanceFromStart[c];
            if (d >= 0 && static_cast<std::uint32_t>(d) < m_componentsAtDistance.getSize()) {
                network.membersAtDistance[static_cast<std::uint32_t>(d)].items.add(c);
            }
        });
        for (std::uint32_t d = 0; d < network.membersAtDistance.getSize(); ++d) {
            SortInExecutionOrder(network.membersAtDistance[d].items);
        }
    });
}

void CProtocolLayoutUtils::EntrySets::reset(std::uint32_t members) {
    m_words = (members + 31) / 32;
    m_bits.assign(std::size_t{m_words} * members, 0u);
}

namespace {

void copyWords(std::span<const unsigned int> from, std::span<unsigned int> to) {
    for (std::size_t w = 0; w < to.size(); ++w) {
        to[w] = from[w];
    }
}

void addWords(std::span<const unsigned int> from, std::span<unsigned int> to) {
    for (std::size_t w = 0; w < to.size(); ++w) {
        to[w] |= from[w];
    }
}

}  // namespace

// The sets hold entries of the network (see Network), so each is as long as the network, not the
// protocol.
void CProtocolLayoutUtils::CalculateComponentsMoveWith() {
    guarded(kClass, u"CalculateComponentsMoveWith", [&] {
        // Each network's sets are its own: both steps work one network before the next, which a
        // large protocol's networks would otherwise meet gone from the cache the second time.
        for (std::uint32_t i = 0; i < m_numNetworks; ++i) {
            Network& network = m_networks[i];
            StackMoveWith(network);
            FeedersMoveWith(network);
        }
    });
}

void CProtocolLayoutUtils::StackMoveWith(Network& network) {
    const std::uint32_t m = network.memberList.getSize();
    network.stackMoveWith.reset(m);
    network.moveWith.reset(m);
    for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
        const Array<std::uint32_t>& stack = network.stacks[s].items;
        // From the bottom up, each member's set is its own and the one below it.
        for (std::uint32_t k = stack.getSize(); k-- > 0;) {
            const std::uint32_t r = rank(network, stack[k]);
            const std::span<unsigned int> below = network.stackMoveWith.row(r);
            if (k + 1 < stack.getSize()) {
                copyWords(network.stackMoveWith.row(rank(network, stack[k + 1])), below);
            }
            below[r / 32] |= 1u << (r % 32);
            copyWords(below, network.moveWith.row(r));
        }
    }
}

// From the bottom of each stack up, a member's set takes in its feeders' sets, and every member
// above it takes in the result. What the members below have gathered is carried up as one set and
// added when the walk reaches each member: each set already holds the sets below it, so this is
// the same as adding each member's set to all those above it at once, without a pass over the
// members above for every member.
void CProtocolLayoutUtils::FeedersMoveWith(Network& network) {
    std::vector<unsigned int>& fromBelow = m_scratch.fromBelow;
    for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
        const Array<std::uint32_t>& stack = network.stacks[s].items;
        fromBelow.assign(network.moveWith.words(), 0u);
        for (std::uint32_t k = stack.getSize(); k-- > 0;) {
            const std::uint32_t c = stack[k];
            const std::span<unsigned int> own = network.moveWith.row(rank(network, c));
            addWords(fromBelow, own);
            // A feeder outside the network has nothing that moves with it.
            forEachMember(m_adjacent[AdjacentInput].of(c), [&](std::uint32_t u) {
                const int feeder = network.rankOf(u);
                if (feeder >= 0) {
                    addWords(network.moveWith.row(static_cast<std::uint32_t>(feeder)), own);
                }
            });
            copyWords(own, fromBelow);
        }
    }
}
