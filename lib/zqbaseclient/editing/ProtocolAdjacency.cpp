// CProtocolUtils: neighbours, closures, start nodes and must-be-above rules of the snapshot, and
// the queries over connections, subsets and positions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kestrel/CText.h"
#include "EditingCommon.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/ProtocolUtils.h"
#include "ProtocolSets.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::WideString;
using protocol_sets::forEachMember;
using protocol_sets::lowestMember;

namespace {

constexpr const char16_t* kClass = u"CProtocolUtils";
using editing_common::kWithTypes;
using editing_common::kPass;
using editing_common::kFail;

bool traceAdjacency() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"PerceiveAdjacency");
    return on;
}

bool traceMustBeAbove() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"LayoutMustBeAbove");
    return on;
}

}  // namespace

void CProtocolUtils::PerceiveAdjacency() {
    if (m_protocol.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    const std::uint32_t n = m_numComponents;
    Array<unsigned int> types;
    m_protocol->getConnections(m_connectionSources, m_connectionDestinations, types, kWithTypes);
    const std::uint32_t c = m_connectionSources.getSize();
    m_numConnections = c;
    m_connectionTypes.resize(c);
    for (std::uint32_t i = 0; i < c; ++i) {
        m_connectionTypes[i] = types[i];
    }
    if (traceAdjacency()) {
        kestrel::Exception::debug(u"PerceiveAdjacency", u"Num connections %d", static_cast<int>(c));
    }
    for (auto& kind : m_adjacent) {
        kind.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            InitBitset(kind[i], n, false);
        }
    }
    m_downstreamClosure.resize(n);
    m_upstreamClosure.resize(n);
    m_componentConnections.resize(n);
    m_connectionsOfComponent.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        m_connectionsOfComponent[i].items.resize(0);
        InitBitset(m_downstreamClosure[i], n, false);
        InitBitset(m_upstreamClosure[i], n, false);
        InitBitset(m_componentConnections[i], c, false);
    }
    m_connectionSourceIndex.resize(c);
    m_connectionDestinationIndex.resize(c);
    m_connectionByKey.clear();
    m_hasLoopConnections = false;
    InitBitset(m_loopConnections, c, false);
    // The same neighbours as lists, ascending and each once, for the walks below: a walk over a
    // component's neighbours then costs its connections, not the number of components.
    std::vector<std::vector<std::uint32_t>> neighboursOf[kAdjacentKinds];
    for (auto& kind : neighboursOf) {
        kind.resize(n);
    }
    const auto link = [&](Adjacent kind, std::uint32_t at, std::uint32_t other) {
        m_adjacent[kind][at].setOn(other);
        neighboursOf[kind][at].push_back(other);
    };

    for (std::uint32_t i = 0; i < c; ++i) {
        const int a = GetComponentIndexByLocalID(m_connectionSources[i]);
        if (a < 0) {
            throw kestrel::Exception(u"Did not find FROM local ID in protocol %ls: %d\n",
                                     protocolDisplayName(), m_connectionSources[i]);
        }
        const int b = GetComponentIndexByLocalID(m_connectionDestinations[i]);
        if (b < 0) {
            WideString ids;
            for (std::uint32_t k = 0; k < n; ++k) {
                WideString id;
                id.format(u"%d", m_localIDs[k]);
                if (k > 0) {
                    ids += u" ";
                }
                ids += id;
            }
            throw kestrel::Exception(u"Did not find TO local ID in protocol %ls: %d (IDs: %ls)\n",
                                     protocolDisplayName(), m_connectionDestinations[i], ids.c_str());
        }
        const auto from = static_cast<std::uint32_t>(a);
        const auto to = static_cast<std::uint32_t>(b);
        m_connectionSourceIndex[i] = a;
        m_connectionDestinationIndex[i] = b;
        const int key = GetConnectionKey(from, to, static_cast<int>(m_connectionTypes[i]));
        // Of several connections with one key the later one is kept.
        const auto found = m_connectionByKey.find(key);
        if (found != m_connectionByKey.end()) {
            found->getValue() = i;
        } else {
            m_connectionByKey.put(key, i);
        }
        link(AdjacentAll, to, from);
        link(AdjacentAll, from, to);
        link(AdjacentInput, to, from);
        link(AdjacentPassOrFail, from, to);
        if (m_connectionTypes[i] == kPass) {
            link(AdjacentInputFromPass, to, from);
            link(AdjacentPass, from, to);
        } else if (m_connectionTypes[i] == kFail) {
            link(AdjacentInputFromFail, to, from);
            link(AdjacentFail, from, to);
        }
        m_componentConnections[from].setOn(i);
        m_componentConnections[to].setOn(i);
        m_connectionsOfComponent[from].items.add(i);
        if (to != from) {
            m_connectionsOfComponent[to].items.add(i);
        }
    }
    for (auto& kind : neighboursOf) {
        for (std::vector<std::uint32_t>& list : kind) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
    }

    // Closures over the strongly connected groups of components (an iterative Tarjan walk): a
    // group is finished only after every group it reaches, so its closure is the union of its
    // members' neighbours and of the finished closures beyond it. A walk that took the closure of a
    // neighbour still being explored would leave components of a loop out of each other's
    // closures (in a>b>c>a, c would not reach itself).
    Array<int> order;
    Array<int> lowest;
    Array<bool> onStack;
    order.resize(n);
    lowest.resize(n);
    onStack.resize(n);
    const auto closeOver = [&](Array<BitsetValue>& closure, Adjacent kind) {
        for (std::uint32_t i = 0; i < n; ++i) {
            order[i] = -1;
            onStack[i] = false;
        }
        int counter = 0;
        // Each frame walks its stretch of the neighbour buffer, ascending.
        struct Frame {
            std::uint32_t component;
            std::uint32_t begin;
            std::uint32_t next;
            std::uint32_t end;
        };
        Array<Frame> stack;
        Array<std::uint32_t> neighbours;
        Array<std::uint32_t> open;
        const auto enter = [&](std::uint32_t component) {
            order[component] = lowest[component] = counter++;
            open.add(component);
            onStack[component] = true;
            const std::uint32_t begin = neighbours.getSize();
            for (const std::uint32_t d : neighboursOf[kind][component]) {
                neighbours.add(d);
            }
            stack.add(Frame{component, begin, begin, neighbours.getSize()});
        };
        // Pops the group whose first component is root and gives all its members one closure.
        const auto finishGroup = [&](std::uint32_t root) {
            std::uint32_t first = open.getSize();
            do {
                --first;
            } while (open[first] != root);
            BitsetValue& reach = closure[root];
            reach = m_adjacent[kind][root];
            for (std::uint32_t k = first; k < open.getSize(); ++k) {
                const std::uint32_t member = open[k];
                reach |= m_adjacent[kind][member];
                for (const std::uint32_t d : neighboursOf[kind][member]) {
                    if (!onStack[d]) {
                        reach |= closure[d];
                    }
                }
            }
            for (std::uint32_t k = first; k < open.getSize(); ++k) {
                onStack[open[k]] = false;
                if (open[k] != root) {
                    closure[open[k]] = reach;
                }
            }
            open.resize(first);
        };
        for (std::uint32_t start = 0; start < n; ++start) {
            if (order[start] >= 0) {
                continue;
            }
            enter(start);
            while (stack.getSize() > 0) {
                Frame& top = stack[stack.getSize() - 1];
                const std::uint32_t a = top.component;
                if (top.next == top.end) {
                    neighbours.resize(top.begin);
                    stack.resize(stack.getSize() - 1);
                    if (lowest[a] == order[a]) {
                        finishGroup(a);
                    }
                    if (stack.getSize() > 0) {
                        const std::uint32_t parent = stack[stack.getSize() - 1].component;
                        lowest[parent] = std::min(lowest[parent], lowest[a]);
                    }
                    continue;
                }
                const std::uint32_t d = neighbours[top.next++];
                if (order[d] < 0) {
                    enter(d);
                } else if (onStack[d]) {
                    lowest[a] = std::min(lowest[a], order[d]);
                }
            }
        }
    };
    closeOver(m_downstreamClosure, AdjacentPassOrFail);
    closeOver(m_upstreamClosure, AdjacentInput);

    // Siblings: of the components one component feeds, each must lie above the next.
    for (std::uint32_t a = 0; a < n; ++a) {
        int previous = -1;
        for (const std::uint32_t q : neighboursOf[AdjacentPassOrFail][a]) {
            if (previous >= 0) {
                const auto p = static_cast<std::uint32_t>(previous);
                m_mustBeBelow[p].setOn(q);
                m_mustBeAbove[q].setOn(p);
                if (traceMustBeAbove()) {
                    kestrel::Exception::debug(u"LayoutMustBeAbove", u"ADJ: \"%ls\" must be above \"%ls\"",
                                              m_displayNames[p].c_str(), m_displayNames[q].c_str());
                }
            }
            previous = static_cast<int>(q);
        }
    }
    if (traceAdjacency()) {
        for (std::uint32_t a = 0; a < n; ++a) {
            WideString text;
            ComponentSetText(m_downstreamClosure[a], text);
            kestrel::Exception::debug(u"PerceiveAdjacency", u"Downstream from %ls: %ls", m_displayNames[a].c_str(),
                                      text.c_str());
        }
    }
}

const char16_t* CProtocolUtils::protocolDisplayName() const {
    const auto* component = static_cast<const iComponentInfo*>(m_protocol->findAs(iComponentInfo::Tag()));
    return component != nullptr ? component->getDisplayName() : u"";
}

void CProtocolUtils::PerceiveStartNodes() {
    const std::uint32_t n = m_numComponents;
    InitBitset(m_startNodes, n, false);
    m_numStartNodes = 0;
    int previous = -1;
    // A component without inputs: none of its connections ends at it.
    const auto hasInput = [&](std::uint32_t q) {
        const Array<std::uint32_t>& connections = m_connectionsOfComponent[q].items;
        for (std::uint32_t k = 0; k < connections.getSize(); ++k) {
            if (static_cast<std::uint32_t>(m_connectionDestinationIndex[connections[k]]) == q) {
                return true;
            }
        }
        return false;
    };
    for (std::uint32_t q = 0; q < n; ++q) {
        if (hasInput(q)) {
            continue;
        }
        m_startNodes.setOn(q);
        ++m_numStartNodes;
        if (previous >= 0) {
            const auto p = static_cast<std::uint32_t>(previous);
            m_mustBeBelow[p].setOn(q);
            m_mustBeAbove[q].setOn(p);
            if (traceMustBeAbove()) {
                kestrel::Exception::debug(u"LayoutMustBeAbove", u"SN: \"%ls\" must be above \"%ls\"",
                                          m_displayNames[p].c_str(), m_displayNames[q].c_str());
            }
        }
        previous = static_cast<int>(q);
    }
    static const bool trace = kestrel::Exception::isDebugTargetActive(u"PerceiveStartNodes");
    if (trace) {
        DebugComponentSet(u"PerceiveStartNodes", u"Start nodes", m_startNodes);
    }
}

// ---- Queries

const BitsetValue& CProtocolUtils::GetAdjacent(std::uint32_t number, Adjacent kind) const {
    return guarded(kClass, u"GetAdjacent", [&]() -> const BitsetValue& {
        if (kind < 0 || static_cast<std::uint32_t>(kind) >= kAdjacentKinds) {
            throw kestrel::Exception(u"Unrecognized adjacent flag");
        }
        CheckNumber(number);
        return m_adjacent[kind][number];
    });
}

const char16_t* CProtocolUtils::GetAdjacencyName(Adjacent kind) {
    static const char16_t* const kNames[kAdjacentKinds] = {
        u"All", u"Input", u"Pass or Fail", u"Input from Pass", u"Input from Fail", u"Pass", u"Fail",
    };
    return kind >= 0 && static_cast<std::uint32_t>(kind) < kAdjacentKinds ? kNames[kind] : u"???";
}

int CProtocolUtils::GetConnectionKey(std::uint32_t a, std::uint32_t b, int type) const {
    const std::uint32_t base = 2u * (b + a * m_numComponents);
    return static_cast<int>(type == 1 ? base + 2u : base + 1u);
}

int CProtocolUtils::FindConnection(std::uint32_t a, std::uint32_t b, int type) const {
    const auto found = m_connectionByKey.find(GetConnectionKey(a, b, type));
    return found == m_connectionByKey.end() ? -1 : static_cast<int>(found->getValue());
}

bool CProtocolUtils::FindConnections(std::uint32_t a, std::uint32_t b, Array<std::uint32_t>& out) const {
    bool any = false;
    for (const int type : {1, 2}) {
        const int number = FindConnection(a, b, type);
        if (number >= 0) {
            out.add(static_cast<std::uint32_t>(number));
            any = true;
        }
    }
    return any;
}

void CProtocolUtils::GetInputComponents(BitsetValue& out) const {
    guarded(kClass, u"GetInputComponents", [&] {
        InitBitset(out, m_numComponents, false);
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            if ((m_ports[i] & PortInput) != 0 && IsStartNode(m_components[i])) {
                out.setOn(i);
            }
        }
    });
}

void CProtocolUtils::GetOutputPassComponents(BitsetValue& out) const {
    InitBitset(out, m_numComponents, false);
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        if ((m_ports[i] & PortPass) != 0 && m_adjacent[AdjacentPass][i].isEmpty()) {
            out.setOn(i);
        }
    }
}

void CProtocolUtils::GetOutputFailComponents(BitsetValue& out) const {
    InitBitset(out, m_numComponents, false);
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        if ((m_ports[i] & PortFail) != 0 && m_adjacent[AdjacentFail][i].isEmpty()) {
            out.setOn(i);
        }
    }
}

void CProtocolUtils::GetComponentsWithPort(const BitsetValue& set, Port mask, BitsetValue& out) const {
    guarded(kClass, u"GetComponentsWithPort", [&] {
        InitBitset(out, set.getNumBits(), false);
        forEachMember(set, [&](std::uint32_t i) {
            CheckNumber(i);
            if ((m_ports[i] & mask) != 0) {
                out.setOn(i);
            }
        });
    });
}

void CProtocolUtils::GetSubsetInputsAndOutputs(const BitsetValue& subset, BitsetValue& fromPass,
                                               BitsetValue& fromFail, BitsetValue& toPass,
                                               BitsetValue& toFail) const {
    guarded(kClass, u"GetSubsetInputsAndOutputs", [&] {
        for (BitsetValue* set : {&fromPass, &fromFail, &toPass, &toFail}) {
            InitBitset(*set, m_numComponents, false);
        }
        forEachMember(subset, [&](std::uint32_t member) {
            CheckNumber(member);
            forEachMember(m_adjacent[AdjacentInputFromPass][member], [&](std::uint32_t other) {
                if (!subset.isOn(other)) fromPass.setOn(other);
            });
            forEachMember(m_adjacent[AdjacentInputFromFail][member], [&](std::uint32_t other) {
                if (!subset.isOn(other)) fromFail.setOn(other);
            });
            forEachMember(m_adjacent[AdjacentPass][member], [&](std::uint32_t other) {
                if (!subset.isOn(other)) toPass.setOn(other);
            });
            forEachMember(m_adjacent[AdjacentFail][member], [&](std::uint32_t other) {
                if (!subset.isOn(other)) toFail.setOn(other);
            });
        });
    });
}

void CProtocolUtils::GetInternalConnections(const BitsetValue& subset, Array<int>& sources, Array<int>& destinations,
                                            Array<std::uint32_t>& types) const {
    guarded(kClass, u"GetInternalConnections", [&] {
        sources.resize(0);
        destinations.resize(0);
        types.resize(0);
        for (std::uint32_t i = 0; i < m_numConnections; ++i) {
            if (subset.isOn(static_cast<std::uint32_t>(m_connectionSourceIndex[i])) &&
                subset.isOn(static_cast<std::uint32_t>(m_connectionDestinationIndex[i]))) {
                sources.add(m_connectionSources[i]);
                destinations.add(m_connectionDestinations[i]);
                types.add(m_connectionTypes[i]);
            }
        }
    });
}

void CProtocolUtils::GetExternalConnections(const BitsetValue& subset, Array<int>& sources, Array<int>& destinations,
                                            Array<std::uint32_t>& types, Array<bool>& inbound) const {
    guarded(kClass, u"GetExternalConnections", [&] {
        sources.resize(0);
        destinations.resize(0);
        types.resize(0);
        inbound.resize(0);
        for (std::uint32_t i = 0; i < m_numConnections; ++i) {
            const bool fromInside = subset.isOn(static_cast<std::uint32_t>(m_connectionSourceIndex[i]));
            const bool toInside = subset.isOn(static_cast<std::uint32_t>(m_connectionDestinationIndex[i]));
            if (fromInside != toInside) {
                sources.add(m_connectionSources[i]);
                destinations.add(m_connectionDestinations[i]);
                types.add(m_connectionTypes[i]);
                inbound.add(toInside);
            }
        }
    });
}

bool CProtocolUtils::IsConnected(const BitsetValue& set) const {
    return guarded(kClass, u"IsConnected", [&] {
        const int first = lowestMember(set);
        if (first < 0) {
            return false;
        }
        BitsetValue reached(set.getNumBits());
        BitsetValue work(set.getNumBits());
        work.setOn(static_cast<std::uint32_t>(first));
        for (int next = lowestMember(work); next >= 0; next = lowestMember(work)) {
            const auto member = static_cast<std::uint32_t>(next);
            work.setOff(member);
            reached.setOn(member);
            CheckNumber(member);
            forEachMember(m_adjacent[AdjacentAll][member], [&](std::uint32_t other) {
                if (other < set.getNumBits() && set.isOn(other) && !reached.isOn(other)) {
                    work.setOn(other);
                }
            });
        }
        return reached == set;
    });
}

bool CProtocolUtils::IsSeparableUpstream(std::uint32_t number, BitsetValue& out) const {
    return guarded(kClass, u"IsSeparableUpstream", [&] {
        CheckNumber(number);
        InitBitset(out, m_numComponents, false);
        BitsetValue work = m_adjacent[AdjacentInput][number];
        for (int next = lowestMember(work); next >= 0; next = lowestMember(work)) {
            const auto u = static_cast<std::uint32_t>(next);
            out.setOn(u);
            work.setOff(u);
            if (!m_adjacent[AdjacentInput][number].isOn(u) && m_adjacent[AdjacentAll][number].isOn(u)) {
                return false;
            }
            forEachMember(m_adjacent[AdjacentAll][u], [&](std::uint32_t other) {
                if (!out.isOn(other)) {
                    work.setOn(other);
                }
            });
        }
        return true;
    });
}

bool CProtocolUtils::ConvertIDsToBitset(const Array<WideString>& texts, BitsetValue& out, WideString& message) const {
    return guarded(kClass, u"ConvertIDsToBitset", [&] {
        message = u"";
        InitBitset(out, m_numComponents, false);
        bool all = true;
        for (std::uint32_t t = 0; t < texts.getSize(); ++t) {
            const char16_t* text = texts[t].c_str();
            bool found = false;
            if (kestrel::util::canCoerceToInteger(text, true)) {
                const int number = GetComponentIndexByLocalID(kestrel::util::stringToInteger(text, nullptr, true));
                if (number >= 0) {
                    out.setOn(static_cast<std::uint32_t>(number));
                    found = true;
                }
            }
            if (!found) {
                for (std::uint32_t i = 0; i < m_numComponents; ++i) {
                    if (kestrel::compareNoCase(m_displayNames[i].c_str(), text) == 0) {
                        out.setOn(i);
                        found = true;
                    }
                }
            }
            if (!found) {
                all = false;
                if (message.getLength() == 0) {
                    message = u"Did not find:";
                }
                message += u" \"";
                message += text;
                message += u"\"";
            }
        }
        return all;
    });
}

void CProtocolUtils::GetSubsetCenter(const BitsetValue& subset, Point& out) const {
    guarded(kClass, u"GetSubsetCenter", [&] {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t count = 0;
        forEachMember(subset, [&](std::uint32_t member) {
            CheckNumber(member);
            x += m_loadedPoints[member].x;
            y += m_loadedPoints[member].y;
            ++count;
        });
        if (count > 1) {
            x /= count;
            y /= count;
        }
        out = Point{static_cast<int>(x), static_cast<int>(y)};
    });
}

int CProtocolUtils::FindNearestComponent(const Extent& extent) const {
    const Point centre{(extent.left + extent.right) / 2, (extent.top + extent.bottom) / 2};
    int best = -1;
    int bestDistance = 0;
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        const int distance = static_cast<int>(m_points[i].Distance(centre));
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void CProtocolUtils::ComponentBitsetToArray(const BitsetValue& set, Array<iComponentInfo*>& out) const {
    guarded(kClass, u"ComponentBitsetToArray", [&] {
        out.resize(0);
        forEachMember(set, [&](std::uint32_t member) {
            CheckNumber(member);
            out.add(m_components[member]);
        });
    });
}

void CProtocolUtils::ComponentSetText(const BitsetValue& set, WideString& out) const {
    guarded(kClass, u"ComponentSetText", [&] {
        out = u"";
        WideString item;
        forEachMember(set, [&](std::uint32_t member) {
            CheckNumber(member);
            item.format(u"%ls/%u", m_displayNames[member].c_str(), member);
            if (out.getLength() > 0) {
                out += u" ";
            }
            out += item;
        });
        if (out.getLength() == 0) {
            out = u"Empty";
        }
    });
}

void CProtocolUtils::ConnectionSetText(const BitsetValue& set, WideString& out) const {
    guarded(kClass, u"ConnectionSetText", [&] {
        out = u"";
        WideString item;
        forEachMember(set, [&](std::uint32_t k) {
            if (k >= m_numConnections) {
                kestrel::throwInvalidIndex(static_cast<int>(k), static_cast<int>(m_numConnections) - 1);
            }
            item.format(u"[%ls|%ls]/%u",
                        m_displayNames[static_cast<std::uint32_t>(m_connectionSourceIndex[k])].c_str(),
                        m_displayNames[static_cast<std::uint32_t>(m_connectionDestinationIndex[k])].c_str(), k);
            if (out.getLength() > 0) {
                out += u" ";
            }
            out += item;
        });
        if (out.getLength() == 0) {
            out = u"Empty";
        }
    });
}

void CProtocolUtils::DebugComponentSet(const char16_t* target, const char16_t* label, const BitsetValue& set) const {
    forEachMember(set, [&](std::uint32_t member) {
        if (member < m_numComponents) {
            kestrel::Exception::debug(target, u"%ls: XY %d %d (%d %d): \"%ls\"", label, m_points[member].x,
                                      m_points[member].y, m_offsets[member].x, m_offsets[member].y,
                                      m_displayNames[member].c_str());
        }
    });
}

void CProtocolUtils::DebugConnectionSet(const char16_t* target, const char16_t* label, const BitsetValue& set) const {
    forEachMember(set, [&](std::uint32_t k) {
        if (k < m_numConnections) {
            kestrel::Exception::debug(
                target, u"%ls: Connection from \"%ls\" to \"%ls\" port %u", label,
                m_components[static_cast<std::uint32_t>(m_connectionSourceIndex[k])]->getDisplayName(),
                m_components[static_cast<std::uint32_t>(m_connectionDestinationIndex[k])]->getDisplayName(),
                m_connectionTypes[k]);
        }
    });
}
