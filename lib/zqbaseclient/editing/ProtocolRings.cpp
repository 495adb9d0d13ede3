// CProtocolUtils: chains and rings of the snapshot, its assemblies with their relative positions,
// and every component's distance from the start nodes with the connections that close loops.
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "kestrel/Throw.h"
#include "EditingCommon.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ProtocolUtils.h"
#include "ProtocolSets.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::WideString;
using protocol_sets::forEachMember;

namespace {

using editing_common::kUndefinedPosition;

bool traceRings() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"PerceiveRings");
    return on;
}

bool traceAssemblies() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"PerceiveAssemblies");
    return on;
}

bool traceDistances() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"PerceiveDistanceFromStartNode");
    return on;
}

}  // namespace

// ---- Rings: peel the tree-like parts off; what stays is the looped core.

void CProtocolUtils::PerceiveRings() {
    const std::uint32_t n = m_numComponents;
    const std::uint32_t c = m_numConnections;
    for (BitsetValue* set : {&m_unconnectedComponents, &m_chainComponents, &m_ringComponents}) {
        InitBitset(*set, n, false);
    }
    for (BitsetValue* set :
         {&m_chainConnections, &m_ringConnections, &m_chainRingConnections, &m_chainChainConnections}) {
        InitBitset(*set, c, false);
    }
    // A component is peeled into the chains while at most one of its neighbours is not a chain
    // component, unless that one neighbour is joined to it both ways. Peeling only lowers the
    // neighbours' counts, so the chains come out the same in whatever order they are peeled: a
    // work list peels each component once and looks again only at the neighbours of one peeled.
    // A component's neighbours, the other ends of its connections (itself for a loop on it), each
    // once, are its list of every kind of adjacency.
    const ComponentLists& neighbours = m_adjacent[AdjacentAll];
    std::vector<std::uint32_t>& open = m_loadScratch.open;
    open.assign(n, 0);
    std::vector<std::uint32_t>& work = m_loadScratch.work;
    work.clear();
    for (std::uint32_t x = 0; x < n; ++x) {
        if (m_connectionsOfComponent.isEmpty(x)) {
            m_unconnectedComponents.setOn(x);
            continue;
        }
        open[x] = neighbours.count(x);
        work.push_back(x);
    }
    // The connections between x and y, both ways and duplicates included (all of x's when y is x).
    const auto between = [&](std::uint32_t x, std::uint32_t y, auto&& visit) {
        const ComponentLists::Members connections = m_connectionsOfComponent.of(x);
        for (std::uint32_t t = 0; t < connections.size(); ++t) {
            const std::uint32_t k = connections[t];
            if (y == x || static_cast<std::uint32_t>(m_connectionSourceIndex[k]) == y ||
                static_cast<std::uint32_t>(m_connectionDestinationIndex[k]) == y) {
                visit(k);
            }
        }
    };
    for (std::size_t next = 0; next < work.size(); ++next) {
        const std::uint32_t x = work[next];
        if (m_chainComponents.isOn(x) || open[x] >= 2) {
            continue;
        }
        if (open[x] == 1) {
            std::uint32_t y = x;
            for (const std::uint32_t z : neighbours.of(x)) {
                if (!m_chainComponents.isOn(z)) {
                    y = z;
                }
            }
            bool forward = false;
            bool backward = false;
            between(x, y, [&](std::uint32_t k) {
                (static_cast<std::uint32_t>(m_connectionSourceIndex[k]) == x ? forward : backward) = true;
            });
            if (forward && backward) {
                continue;
            }
            between(x, y, [&](std::uint32_t k) { m_chainConnections.setOn(k); });
        }
        m_chainComponents.setOn(x);
        for (const std::uint32_t z : neighbours.of(x)) {
            --open[z];
            if (!m_chainComponents.isOn(z)) {
                work.push_back(z);
            }
        }
    }
    m_ringComponents = m_chainComponents;
    m_ringComponents.flipAll();
    m_ringConnections = m_chainConnections;
    m_ringConnections.flipAll();
    forEachMember(m_chainConnections, [&](std::uint32_t k) {
        const bool sourceChain = m_chainComponents.isOn(static_cast<std::uint32_t>(m_connectionSourceIndex[k]));
        const bool destinationChain =
            m_chainComponents.isOn(static_cast<std::uint32_t>(m_connectionDestinationIndex[k]));
        (sourceChain != destinationChain ? m_chainRingConnections : m_chainChainConnections).setOn(k);
    });
    if (traceRings()) {
        const struct {
            const char16_t* format;
            const BitsetValue* set;
            bool components;
        } lines[] = {
            {u"** Chain Components: %ls", &m_chainComponents, true},
            {u"** Ring Components: %ls", &m_ringComponents, true},
            {u"** Chain Connections: %ls", &m_chainConnections, false},
            {u"** Ring Connections: %ls", &m_ringConnections, false},
            {u"** Chain-Chain Connections: %ls", &m_chainChainConnections, false},
            {u"** Chain-Ring Connections: %ls", &m_chainRingConnections, false},
        };
        WideString text;
        for (const auto& line : lines) {
            line.components ? ComponentSetText(*line.set, text) : ConnectionSetText(*line.set, text);
            kestrel::Exception::debug(u"PerceiveRings", line.format, text.c_str());
        }
    }
}

// ---- Assemblies

void CProtocolUtils::Marks::start(std::uint32_t count) {
    if (stamps.size() < count) {
        stamps.resize(count, 0);
    }
    if (++generation == 0) {
        std::fill(stamps.begin(), stamps.end(), 0);
        generation = 1;
    }
}

void CProtocolUtils::PerceiveAssemblies() {
    const std::uint32_t n = m_numComponents;
    const std::uint32_t c = m_numConnections;
    m_assemblies.resize(0);
    m_assemblyOfComponent.resize(n);
    m_relativePosition.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        m_assemblyOfComponent[i] = -1;
        m_relativePosition[i] = kUndefinedPosition;
    }
    forEachMember(m_unconnectedComponents, [&](std::uint32_t u) {
        if (traceAssemblies()) {
            kestrel::Exception::debug(u"PerceiveAssemblies",
                                      u"Creating assembly from unconnected component: \"%ls\"",
                                      DisplayNameOf(u).c_str());
        }
        AddSingleAssembly(u);
    });

    BitsetValue& handled = m_loadScratch.handled;
    InitBitset(handled, c, false);
    forEachMember(m_chainRingConnections, [&](std::uint32_t k) {
        const auto s = static_cast<std::uint32_t>(m_connectionSourceIndex[k]);
        const auto d = static_cast<std::uint32_t>(m_connectionDestinationIndex[k]);
        const int other = FindConnection(s, d, m_connectionTypes[k] == 2 ? 1 : 2);
        if (other >= 0 && handled.isOn(static_cast<std::uint32_t>(other))) {
            return;
        }
        const std::uint32_t candidate = m_chainComponents.isOn(s) ? s : d;
        // A second connection of the same pair does not make a second assembly.
        if (m_adjacent[AdjacentAll].count(candidate) != 1 || m_assemblyOfComponent[candidate] >= 0) {
            return;
        }
        if (traceAssemblies()) {
            kestrel::Exception::debug(u"PerceiveAssemblies",
                                      u"Creating assembly from single component connected to ring: \"%ls\"",
                                      DisplayNameOf(candidate).c_str());
        }
        AddSingleAssembly(candidate);
        handled.setOn(k);
    });

    // Chains, then rings: each group of connections that touch one another makes one assembly,
    // in the order of the group's lowest connection. A connection is taken into the first group
    // that reaches it, so each is walked once.
    std::vector<unsigned char>& taken = m_loadScratch.taken;
    taken.assign(c, 0);
    std::vector<std::uint32_t>& work = m_loadScratch.work;
    std::vector<std::uint32_t>& group = m_loadScratch.group;
    for (const bool isRing : {false, true}) {
        const BitsetValue& candidates = isRing ? m_ringConnections : m_chainChainConnections;
        forEachMember(candidates, [&](std::uint32_t seed) {
            if (taken[seed] != 0) {
                return;
            }
            group.clear();
            taken[seed] = 1;
            work.assign(1, seed);
            while (!work.empty()) {
                const std::uint32_t k = work.back();
                work.pop_back();
                group.push_back(k);
                for (const int end : {m_connectionSourceIndex[k], m_connectionDestinationIndex[k]}) {
                    const ComponentLists::Members touching =
                        m_connectionsOfComponent.of(static_cast<std::uint32_t>(end));
                    for (std::uint32_t t = 0; t < touching.size(); ++t) {
                        const std::uint32_t next = touching[t];
                        if (taken[next] == 0 && candidates.isOn(next)) {
                            taken[next] = 1;
                            work.push_back(next);
                        }
                    }
                }
            }
            std::sort(group.begin(), group.end());
            if (traceAssemblies()) {
                kestrel::Exception::debug(u"PerceiveAssemblies",
                                          isRing ? u"Creating RING assembly" : u"Creating CHAIN assembly");
                DebugConnectionSet(u"PerceiveAssemblies", isRing ? u"RING" : u"CHAIN", protocol_sets::setOf(group, c));
            }
            AddAssemblyFromConnections(group, isRing);
        });
    }

    // Across a chain-ring connection the destination lies one row below the source.
    forEachMember(m_chainRingConnections, [&](std::uint32_t k) {
        const auto s = static_cast<std::uint32_t>(m_connectionSourceIndex[k]);
        const auto d = static_cast<std::uint32_t>(m_connectionDestinationIndex[k]);
        const int a = m_assemblyOfComponent[s];
        const int b = m_assemblyOfComponent[d];
        if (a < 0 || b < 0 || a == b) {
            return;
        }
        if (m_relativePosition[s] + 1 != m_relativePosition[d]) {
            SetComponentRelativePosition(static_cast<std::uint32_t>(a), s, m_relativePosition[d] - 1);
        }
        // The connections come in ascending order, so the lists stay ascending.
        m_assemblies[static_cast<std::uint32_t>(a)].crConnections.push_back(k);
        m_assemblies[static_cast<std::uint32_t>(b)].crConnections.push_back(k);
    });

    m_assemblyDone.start(m_assemblies.getSize());
    for (std::uint32_t i = 0; i < m_assemblies.getSize(); ++i) {
        if (!m_assemblyDone.isOn(i)) {
            RepositionAssemblyGroup(i, FindLowestInAssemblyGroup(i, kUndefinedPosition), m_assemblyDone);
        }
    }

    if (traceAssemblies()) {
        for (std::uint32_t a = 0; a < m_assemblies.getSize(); ++a) {
            const Assembly& assembly = m_assemblies[a];
            WideString components;
            WideString connections;
            WideString cr;
            ComponentSetText(protocol_sets::setOf(assembly.components, n), components);
            ConnectionSetText(protocol_sets::setOf(assembly.connections, c), connections);
            ConnectionSetText(protocol_sets::setOf(assembly.crConnections, c), cr);
            WideString text;
            text.format(u"Index: %u\nComponents: %ls\nConnections: %ls\n%ls", assembly.index, components.c_str(),
                        connections.c_str(), assembly.isRing ? u"IsRingAssembly\n" : u"IsChainAssembly\n");
            if (assembly.crConnections.empty()) {
                text += u"No CR Connections\n";
            } else {
                text += u"CR Connections: ";
                text += cr;
                text += u"\n";
            }
            kestrel::Exception::debug(u"PerceiveAssemblies", u"%ls", text.c_str());
            forEachMember(assembly.components, [&](std::uint32_t i) {
                kestrel::Exception::debug(u"PerceiveAssemblies", u"\"%ls\" %d", DisplayNameOf(i).c_str(),
                                          m_relativePosition[i]);
            });
        }
    }
}

CProtocolUtils::Assembly& CProtocolUtils::NewAssembly() {
    const std::uint32_t index = m_assemblies.getSize();
    // The slot is empty: reset when the last load's assemblies were let go, or new.
    m_assemblies.resize(index + 1);
    Assembly& assembly = m_assemblies[index];
    assembly.index = index;
    return assembly;
}

void CProtocolUtils::AddSingleAssembly(std::uint32_t component) {
    Assembly& assembly = NewAssembly();
    assembly.components.push_back(component);
    m_assemblyOfComponent[component] = static_cast<int>(assembly.index);
    m_relativePosition[component] = 0;
}

void CProtocolUtils::AddAssemblyFromConnections(const std::vector<std::uint32_t>& group, bool isRing) {
    Assembly& assembly = NewAssembly();
    for (const std::uint32_t k : group) {
        for (const int end : {m_connectionSourceIndex[k], m_connectionDestinationIndex[k]}) {
            assembly.components.push_back(static_cast<std::uint32_t>(end));
            m_assemblyOfComponent[static_cast<std::uint32_t>(end)] = static_cast<int>(assembly.index);
        }
    }
    std::sort(assembly.components.begin(), assembly.components.end());
    assembly.components.erase(std::unique(assembly.components.begin(), assembly.components.end()),
                              assembly.components.end());
    assembly.connections.assign(group.begin(), group.end());
    assembly.isRing = isRing;
    const std::uint32_t index = assembly.index;
    const std::uint32_t first = assembly.components.front();
    m_relativePosition[first] = 0;
    DefineUndefinedPositions(index, first);
    NormaliseAssemblyGroup(index);
}

void CProtocolUtils::DefineUndefinedPositions(std::uint32_t assembly, std::uint32_t component) {
    const Assembly& a = m_assemblies[assembly];
    if (a.isRing) {
        // The walk writes at the members' numbers only, so it writes their positions in place.
        PerceiveDistanceFromStartNodeForSet(a.components, m_wantFurthest, m_relativePosition);
        return;
    }
    // A chain is a tree, so the order of the walk does not change the positions it gives. Its
    // members are the components this assembly was just given.
    const int self = static_cast<int>(assembly);
    Array<std::uint32_t>& work = m_loadScratch.assemblyWalk;
    work.resize(0);
    work.add(component);
    while (work.getSize() > 0) {
        const std::uint32_t s = work[work.getSize() - 1];
        work.resize(work.getSize() - 1);
        const int p = m_relativePosition[s];
        const auto define = [&](Adjacent kind, int value) {
            forEachMember(m_adjacent[kind].of(s), [&](std::uint32_t other) {
                if (m_assemblyOfComponent[other] == self && m_relativePosition[other] == kUndefinedPosition) {
                    m_relativePosition[other] = value;
                    work.add(other);
                }
            });
        };
        define(AdjacentPassOrFail, p + 1);
        define(AdjacentInput, p - 1);
    }
}

// Moves the assembly so that the component stands at value, and its linked assemblies with it. An
// assembly is moved once per call, so that links that disagree cannot pull two assemblies to and
// fro without end.
void CProtocolUtils::SetComponentRelativePosition(std::uint32_t assembly, std::uint32_t component, int value) {
    m_assemblyMoved.start(m_assemblies.getSize());
    Array<AssemblyShift>& work = m_loadScratch.shifts;
    work.resize(0);
    work.add(AssemblyShift{assembly, component, value});
    while (work.getSize() > 0) {
        const AssemblyShift shift = work[work.getSize() - 1];
        work.resize(work.getSize() - 1);
        const int delta = shift.value - m_relativePosition[shift.component];
        if (delta == 0 || m_assemblyMoved.isOn(shift.assembly)) {
            continue;
        }
        m_assemblyMoved.setOn(shift.assembly);
        const Assembly& a = m_assemblies[shift.assembly];
        forEachMember(a.components, [&](std::uint32_t i) { m_relativePosition[i] += delta; });
        forEachMember(a.crConnections, [&](std::uint32_t k) {
            const auto s = static_cast<std::uint32_t>(m_connectionSourceIndex[k]);
            const auto d = static_cast<std::uint32_t>(m_connectionDestinationIndex[k]);
            const auto sa = static_cast<std::uint32_t>(m_assemblyOfComponent[s]);
            const auto da = static_cast<std::uint32_t>(m_assemblyOfComponent[d]);
            if (sa == shift.assembly && da == shift.assembly) {
                return;
            }
            if (sa == shift.assembly) {
                work.add(AssemblyShift{da, d, m_relativePosition[s] + 1});
            } else {
                work.add(AssemblyShift{sa, s, m_relativePosition[d] - 1});
            }
        });
    }
}

// The lowest relative position over the assemblies linked with this one, and lowest.
int CProtocolUtils::FindLowestInAssemblyGroup(std::uint32_t assembly, int lowest) {
    m_assemblySeen.start(m_assemblies.getSize());
    Array<std::uint32_t>& work = m_loadScratch.assemblyWalk;
    work.resize(0);
    work.add(assembly);
    m_assemblySeen.setOn(assembly);
    while (work.getSize() > 0) {
        const std::uint32_t current = work[work.getSize() - 1];
        work.resize(work.getSize() - 1);
        const Assembly& a = m_assemblies[current];
        forEachMember(a.components, [&](std::uint32_t i) {
            if (m_relativePosition[i] < lowest) {
                lowest = m_relativePosition[i];
            }
        });
        forEachMember(a.crConnections, [&](std::uint32_t k) {
            for (const int end : {m_connectionSourceIndex[k], m_connectionDestinationIndex[k]}) {
                const auto other = static_cast<std::uint32_t>(m_assemblyOfComponent[static_cast<std::uint32_t>(end)]);
                if (!m_assemblySeen.isOn(other)) {
                    m_assemblySeen.setOn(other);
                    work.add(other);
                }
            }
        });
    }
    return lowest;
}

void CProtocolUtils::RepositionAssemblyGroup(std::uint32_t assembly, int lowest, Marks& done) {
    Array<std::uint32_t>& work = m_loadScratch.assemblyWalk;
    work.resize(0);
    work.add(assembly);
    done.setOn(assembly);
    while (work.getSize() > 0) {
        const std::uint32_t current = work[work.getSize() - 1];
        work.resize(work.getSize() - 1);
        const Assembly& a = m_assemblies[current];
        forEachMember(a.components, [&](std::uint32_t i) { m_relativePosition[i] -= lowest; });
        forEachMember(a.crConnections, [&](std::uint32_t k) {
            for (const int end : {m_connectionSourceIndex[k], m_connectionDestinationIndex[k]}) {
                const auto other = static_cast<std::uint32_t>(m_assemblyOfComponent[static_cast<std::uint32_t>(end)]);
                if (!done.isOn(other)) {
                    done.setOn(other);
                    work.add(other);
                }
            }
        });
    }
}

void CProtocolUtils::NormaliseAssemblyGroup(std::uint32_t assembly) {
    m_assemblyDone.start(m_assemblies.getSize());
    RepositionAssemblyGroup(assembly, FindLowestInAssemblyGroup(assembly, kUndefinedPosition), m_assemblyDone);
}

// ---- Distances

void CProtocolUtils::PerceiveDistanceFromStartNode() {
    const std::uint32_t n = m_numComponents;
    if (traceDistances()) {
        kestrel::Exception::debug(u"PerceiveDistanceFromStartNode", u"Num start nodes %d num comps %d",
                                  static_cast<int>(m_numStartNodes), static_cast<int>(n));
    }
    m_distanceFromStart.resize(n);
    std::vector<std::uint32_t>& everyComponent = m_loadScratch.everyComponent;
    everyComponent.resize(n);
    std::iota(everyComponent.begin(), everyComponent.end(), 0u);
    PerceiveDistanceFromStartNodeForSet(everyComponent, m_wantFurthest, m_distanceFromStart);
    int greatest = -1;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (m_distanceFromStart[i] > greatest) {
            greatest = m_distanceFromStart[i];
        }
    }
    m_componentsAtDistance.resize(static_cast<std::uint32_t>(greatest + 1));
    for (std::uint32_t i = 0; i < n; ++i) {
        m_componentsAtDistance[static_cast<std::uint32_t>(m_distanceFromStart[i])].items.add(i);
        if (traceDistances()) {
            kestrel::Exception::debug(u"PerceiveDistanceFromStartNode", u"Component \"%ls\" at distance %d",
                                      DisplayNameOf(i).c_str(), m_distanceFromStart[i]);
        }
    }
}

// Two passes instead of re-walking every path: a depth-first walk from the start nodes marks the
// connections that lead back onto the walk's own path (the loop connections), and the distances
// are then settled in one sweep in topological order over the connections that remain. The walk
// takes a component's higher-numbered neighbours first. Members that no start reaches (a closed
// loop beside the rest) are walked in turn from their own starts, so every member gets a distance.
// A protocol has as many rings as it has diamonds, so nothing here is as large as the protocol:
// the walk's marks are started anew by generation, and the members still to settle are a list.
void CProtocolUtils::PerceiveDistanceFromStartNodeForSet(const std::vector<std::uint32_t>& members,
                                                         bool wantFurthest, Array<int>& distances) {
    m_walkRemaining.start(m_numComponents);
    m_walkReached.start(m_numComponents);
    m_walkFinished.start(m_numComponents);
    m_walkLoops.start(m_numConnections);
    for (const std::uint32_t i : members) {
        distances[i] = -1;
        m_walkRemaining.setOn(i);
    }
    std::vector<std::uint32_t>& remaining = m_loadScratch.remaining;
    remaining.assign(members.begin(), members.end());
    // A frame walks its component's downstream neighbours from the end of its stretch of the
    // neighbour buffer back to its start, highest number first.
    Array<WalkFrame>& stack = m_loadScratch.frames;
    stack.resize(0);
    Array<std::uint32_t>& neighbours = m_loadScratch.neighbours;
    neighbours.resize(0);
    Array<std::uint32_t>& finished = m_loadScratch.finished;
    std::vector<std::uint32_t>& starts = m_loadScratch.starts;
    const auto enter = [&](std::uint32_t component) {
        m_walkReached.setOn(component);
        const std::uint32_t begin = neighbours.getSize();
        for (const std::uint32_t to : m_adjacent[AdjacentPassOrFail].of(component)) {
            if (m_walkRemaining.isOn(to)) {
                neighbours.add(to);
            }
        }
        stack.add(WalkFrame{component, begin, neighbours.getSize()});
    };
    const auto fedFromRemaining = [&](std::uint32_t i) {
        ComponentLists::Members feeders = m_adjacent[AdjacentInput].of(i);
        return std::any_of(feeders.begin(), feeders.end(),
                           [&](std::uint32_t feeder) { return m_walkRemaining.isOn(feeder); });
    };

    while (!remaining.empty()) {
        starts.clear();
        for (const std::uint32_t i : remaining) {
            if (!fedFromRemaining(i)) {
                starts.push_back(i);
            }
        }
        if (starts.empty()) {
            std::uint32_t first = remaining.front();
            for (const std::uint32_t i : remaining) {
                if (m_loadedPoints[i].x < m_loadedPoints[first].x) {
                    first = i;
                }
            }
            starts.push_back(first);
        }

        finished.resize(0);
        for (const std::uint32_t start : starts) {
            if (m_walkReached.isOn(start)) {
                continue;
            }
            enter(start);
            while (stack.getSize() > 0) {
                WalkFrame& top = stack[stack.getSize() - 1];
                const std::uint32_t from = top.component;
                if (top.next == top.begin) {
                    m_walkFinished.setOn(from);
                    finished.add(from);
                    neighbours.resize(top.begin);
                    stack.resize(stack.getSize() - 1);
                    continue;
                }
                const std::uint32_t to = neighbours[--top.next];
                if (!m_walkReached.isOn(to)) {
                    enter(to);
                } else if (!m_walkFinished.isOn(to)) {
                    // to is on the walk's path: the connections from here to it close a loop.
                    const ComponentLists::Members touching = m_connectionsOfComponent.of(from);
                    for (std::uint32_t t = 0; t < touching.size(); ++t) {
                        const std::uint32_t k = touching[t];
                        if (static_cast<std::uint32_t>(m_connectionSourceIndex[k]) == from &&
                            static_cast<std::uint32_t>(m_connectionDestinationIndex[k]) == to) {
                            m_walkLoops.setOn(k);
                            m_loopConnections.setOn(k);
                            m_hasLoopConnections = true;
                        }
                    }
                }
            }
        }

        // Reverse finishing order is a topological order of the connections that are not loops.
        for (const std::uint32_t start : starts) {
            distances[start] = 0;
        }
        for (std::uint32_t f = finished.getSize(); f-- > 0;) {
            const std::uint32_t from = finished[f];
            const int next = distances[from] + 1;
            const ComponentLists::Members touching = m_connectionsOfComponent.of(from);
            for (std::uint32_t t = 0; t < touching.size(); ++t) {
                const std::uint32_t k = touching[t];
                const auto to = static_cast<std::uint32_t>(m_connectionDestinationIndex[k]);
                if (static_cast<std::uint32_t>(m_connectionSourceIndex[k]) != from || m_walkLoops.isOn(k) ||
                    !m_walkRemaining.isOn(to)) {
                    continue;
                }
                if (distances[to] < 0 || (wantFurthest ? next > distances[to] : next < distances[to])) {
                    distances[to] = next;
                }
            }
        }
        for (std::uint32_t f = 0; f < finished.getSize(); ++f) {
            m_walkRemaining.setOff(finished[f]);
        }
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&](std::uint32_t i) { return !m_walkRemaining.isOn(i); }),
                        remaining.end());
    }
    if (traceDistances()) {
        for (const std::uint32_t i : members) {
            kestrel::Exception::debug(u"PerceiveDistanceFromStartNode", u"component %ls distance %d",
                                      DisplayNameOf(i).c_str(), distances[i]);
        }
    }
}
