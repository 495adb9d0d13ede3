// CProtocolUtils: neighbours, start nodes and must-be-above rules of the snapshot, and the queries
// over connections, subsets and positions.
#include <cmath>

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

// Turns a protocol's connections into index-based tables and answers questions about neighbours,
// subsets and positions from them. PerceiveAdjacency reads the connections, translates local IDs
// into component numbers, fills the neighbour lists and begins the must-be-above rules.
// PerceiveStartNodes has to follow it, because it reads those tables, adds the start nodes' rules
// and only then finishes the two rule lists. The queries change none of this state; they take and
// return component or connection numbers, mostly as bitsets, and hand out local IDs where
// connections are listed.
constexpr const char16_t* kClass = u"CProtocolUtils";
using editing_common::kWithTypes;
using editing_common::kPass;
using editing_common::kFail;

// The target is asked about once and the answer kept, so switching it on after the first call has
// no effect.
bool traceAdjacency() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"PerceiveAdjacency");
    return on;
}

// Kept from the first call as well; both the sibling rules and the start node rules report under
// this target.
bool traceMustBeAbove() {
    static const bool on = kestrel::Exception::isDebugTargetActive(u"LayoutMustBeAbove");
    return on;
}

}  // namespace

// The component count and local IDs must be in place before this runs. It leaves the two
// must-be-above lists open, since PerceiveStartNodes still appends to them.
void CProtocolUtils::PerceiveAdjacency() {
    if (m_protocol.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    const std::uint32_t n = m_numComponents;
    Array<unsigned int> types;
    // Fills three parallel arrays: entry i of each describes connection i, and that number
    // identifies the connection everywhere else here.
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
    // Each connection appends to at most these many lists of each kind, both ends to two.
    for (auto& kind : m_adjacent) {
        kind.reset(n);
        kind.reserve(&kind == &m_adjacent[AdjacentAll] ? std::size_t{2} * c : c);
    }
    m_connectionsOfComponent.reset(n);
    m_connectionsOfComponent.reserve(std::size_t{2} * c);
    // The order rules: of siblings, fewer than the connections, and of start nodes, fewer than
    // the components.
    m_mustBeBelow.reserve(std::size_t{c} + n);
    m_mustBeAbove.reserve(std::size_t{c} + n);
    m_connectionSourceIndex.resize(c);
    m_connectionDestinationIndex.resize(c);
    m_hasLoopConnections = false;
    InitBitset(m_loopConnections, c, false);
    for (std::uint32_t i = 0; i < c; ++i) {
        // Connections name their ends by local ID, while all tables are indexed by component
        // number. A negative result means that no component has the ID.
        const int a = GetComponentIndexByLocalID(m_connectionSources[i]);
        if (a < 0) {
            throw kestrel::Exception(u"Did not find FROM local ID in protocol %ls: %d\n",
                                     protocolDisplayName(), m_connectionSources[i]);
        }
        const int b = GetComponentIndexByLocalID(m_connectionDestinations[i]);
        if (b < 0) {
            WideString ids;
            // The message lists every known local ID, so that the missing one can be compared with
            // them.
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
        // Stored only after both ends were found, so once the loop is done every entry is a valid
        // component number. That is why later code casts them to unsigned without a test.
        m_connectionSourceIndex[i] = a;
        m_connectionDestinationIndex[i] = b;
        // Entered under both ends, so a component's list holds its incoming and outgoing
        // connections alike, and readers have to compare the ends to tell them apart.
        m_connectionsOfComponent.append(static_cast<std::uint32_t>(a), i);
        m_connectionsOfComponent.append(static_cast<std::uint32_t>(b), i);
    }
    // Needed before the loop below reads the lists.
    m_connectionsOfComponent.finish();

    // The neighbours are appended by the member they add, ascending, each component's connections
    // in turn: a list's pairs that come in their members' order take one sort, not two. Which
    // lists a connection's end joins is chosen, not branched on: the ends met come in no order.
    const auto linkEnd = [&](std::uint32_t i, bool endsHere, std::uint32_t at, std::uint32_t member) {
        // The list belongs to at, and member is the component added to it. For a pass connection
        // from 2 to 5, the visit to 2 adds 2 to the Input and InputFromPass lists of 5, and the
        // visit to 5 adds 5 to the PassOrFail and Pass lists of 2.
        m_adjacent[endsHere ? AdjacentPassOrFail : AdjacentInput].append(at, member);
        // A type that is neither pass nor fail joins the general lists only.
        if (m_connectionTypes[i] == kPass) {
            m_adjacent[endsHere ? AdjacentPass : AdjacentInputFromPass].append(at, member);
        } else if (m_connectionTypes[i] == kFail) {
            m_adjacent[endsHere ? AdjacentFail : AdjacentInputFromFail].append(at, member);
        }
    };
    for (std::uint32_t x = 0; x < n; ++x) {
        for (const std::uint32_t i : m_connectionsOfComponent.of(x)) {
            const auto from = static_cast<std::uint32_t>(m_connectionSourceIndex[i]);
            const auto to = static_cast<std::uint32_t>(m_connectionDestinationIndex[i]);
            const bool endsHere = to == x;
            const std::uint32_t other = endsHere ? from : to;
            m_adjacent[AdjacentAll].append(other, x);
            linkEnd(i, endsHere, other, x);
            // A connection of x to itself, met once, adds x to its lists both ways.
            if (from == to) {
                // The call above has entered x as its own output, because such a connection ends
                // here; this one enters it as its own input.
                linkEnd(i, false, x, x);
            }
        }
    }
    for (auto& kind : m_adjacent) {
        kind.finish();
    }

    // Siblings: of the components one component feeds, each must lie above the next.
    for (std::uint32_t a = 0; a < n; ++a) {
        // Only direct neighbours in the list are tied: if a component feeds 3, 5 and 8, the rules
        // are 3 above 5 and 5 above 8, and 3 above 8 follows from them. Starting at -1 lets the
        // first one pass without a rule.
        int previous = -1;
        for (const std::uint32_t q : m_adjacent[AdjacentPassOrFail].of(a)) {
            if (previous >= 0) {
                const auto p = static_cast<std::uint32_t>(previous);
                // Each rule is kept in both directions: q in the below list of p, and p in the
                // above list of q.
                m_mustBeBelow.append(p, q);
                m_mustBeAbove.append(q, p);
                if (traceMustBeAbove()) {
                    kestrel::Exception::debug(u"LayoutMustBeAbove", u"ADJ: \"%ls\" must be above \"%ls\"",
                                              DisplayNameOf(p).c_str(), DisplayNameOf(q).c_str());
                }
            }
            previous = static_cast<int>(q);
        }
    }
    if (traceAdjacency()) {
        for (std::uint32_t a = 0; a < n; ++a) {
            WideString text;
            ComponentSetText(m_downstreamClosure[a], text);
            kestrel::Exception::debug(u"PerceiveAdjacency", u"Downstream from %ls: %ls", DisplayNameOf(a).c_str(),
                                      text.c_str());
        }
    }
}

// Names the protocol in error messages. One that does not offer the component interface gives an
// empty text, so the message can still be built.
const char16_t* CProtocolUtils::protocolDisplayName() const {
    const auto* component = static_cast<const iComponentInfo*>(m_protocol->findAs(iComponentInfo::Tag()));
    return component != nullptr ? component->getDisplayName() : u"";
}

// Relies on the connection lists and destination indexes that PerceiveAdjacency fills. Start nodes
// are chained in ascending number just as siblings are: 0, 4 and 6 give 0 above 4 and 4 above 6.
void CProtocolUtils::PerceiveStartNodes() {
    const std::uint32_t n = m_numComponents;
    InitBitset(m_startNodes, n, false);
    m_numStartNodes = 0;
    int previous = -1;
    // A component without inputs: none of its connections ends at it.
    const auto hasInput = [&](std::uint32_t q) {
        const ComponentLists::Members connections = m_connectionsOfComponent.of(q);
        for (std::uint32_t k = 0; k < connections.size(); ++k) {
            // The list mixes both directions, so only a connection whose destination is q counts.
            // One from q to itself counts too and keeps q from being a start node.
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
            m_mustBeBelow.append(p, q);
            m_mustBeAbove.append(q, p);
            if (traceMustBeAbove()) {
                kestrel::Exception::debug(u"LayoutMustBeAbove", u"SN: \"%ls\" must be above \"%ls\"",
                                          DisplayNameOf(p).c_str(), DisplayNameOf(q).c_str());
            }
        }
        previous = static_cast<int>(q);
    }
    // The siblings' rules and the start nodes' are all in.
    m_mustBeBelow.finish();
    // Finished here and not in PerceiveAdjacency, because the loop above was still appending to
    // both lists.
    m_mustBeAbove.finish();
    static const bool trace = kestrel::Exception::isDebugTargetActive(u"PerceiveStartNodes");
    if (trace) {
        DebugComponentSet(u"PerceiveStartNodes", u"Start nodes", m_startNodes);
    }
}

// ---- Queries

BitsetValue CProtocolUtils::GetAdjacent(std::uint32_t number, Adjacent kind) const {
    return guarded(kClass, u"GetAdjacent", [&] {
        // The sign is tested before the cast, and the whole test before kind is used as an array
        // index.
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

// Type 1 asks for a pass connection, and any other value for one that is not pass. The result is a
// connection number, or -1. If connections 3 and 7 both run from a to b as pass, the answer is 7.
int CProtocolUtils::FindConnection(std::uint32_t a, std::uint32_t b, int type) const {
    // Among the connections of a, the last from a to b of the kind asked: pass, or any other.
    if (a >= m_connectionsOfComponent.size()) {
        return -1;
    }
    const auto connections = m_connectionsOfComponent.of(a);
    for (auto k = connections.rbegin(); k != connections.rend(); ++k) {
        if (m_connectionSourceIndex[*k] == static_cast<int>(a) &&
            m_connectionDestinationIndex[*k] == static_cast<int>(b) && (m_connectionTypes[*k] == kPass) == (type == 1)) {
            return static_cast<int>(*k);
        }
    }
    return -1;
}

// Asks for the pass connection first and then for the other kind, so at most two numbers are
// added, pass in front. The array is not cleared: results are appended to what the caller already
// has.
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
            // Both are needed: a start node without an input port offers nothing to connect to,
            // and an input port on any other component is not counted as an input of the whole.
            if ((m_ports[i] & PortInput) != 0 && IsStartNode(m_components[i])) {
                out.setOn(i);
            }
        }
    });
}

// Finds the open pass outputs: components that have the port but feed nothing through it. One
// connection from the port, even back to the component itself, is enough to leave it out.
void CProtocolUtils::GetOutputPassComponents(BitsetValue& out) const {
    InitBitset(out, m_numComponents, false);
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        if ((m_ports[i] & PortPass) != 0 && m_adjacent[AdjacentPass].isEmpty(i)) {
            out.setOn(i);
        }
    }
}

// The same test for the fail port. A component with both ports unconnected appears in this set and
// in the pass set.
void CProtocolUtils::GetOutputFailComponents(BitsetValue& out) const {
    InitBitset(out, m_numComponents, false);
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        if ((m_ports[i] & PortFail) != 0 && m_adjacent[AdjacentFail].isEmpty(i)) {
            out.setOn(i);
        }
    }
}

void CProtocolUtils::GetComponentsWithPort(const BitsetValue& set, Port mask, BitsetValue& out) const {
    guarded(kClass, u"GetComponentsWithPort", [&] {
        // Sized like the given set, not by the component count, so the two can be compared bit by
        // bit. The set is cleared before the members are read, so out must not be the same object
        // as set.
        InitBitset(out, set.getNumBits(), false);
        forEachMember(set, [&](std::uint32_t i) {
            CheckNumber(i);
            // The mask may combine several ports; having one of them is enough.
            if ((m_ports[i] & mask) != 0) {
                out.setOn(i);
            }
        });
    });
}

// Collects the neighbours just outside the subset, sorted by direction and port. With a pass
// connection from 1 to 2, a fail connection from 2 to 3 and the subset {2}, fromPass is {1},
// toFail is {3} and the other two are empty.
void CProtocolUtils::GetSubsetInputsAndOutputs(const BitsetValue& subset, BitsetValue& fromPass,
                                               BitsetValue& fromFail, BitsetValue& toPass,
                                               BitsetValue& toFail) const {
    guarded(kClass, u"GetSubsetInputsAndOutputs", [&] {
        // All four are emptied before the subset is read, so none of them may be the subset
        // itself.
        for (BitsetValue* set : {&fromPass, &fromFail, &toPass, &toFail}) {
            InitBitset(*set, m_numComponents, false);
        }
        forEachMember(subset, [&](std::uint32_t member) {
            CheckNumber(member);
            forEachMember(m_adjacent[AdjacentInputFromPass].of(member), [&](std::uint32_t other) {
                if (!subset.isOn(other)) fromPass.setOn(other);
            });
            forEachMember(m_adjacent[AdjacentInputFromFail].of(member), [&](std::uint32_t other) {
                if (!subset.isOn(other)) fromFail.setOn(other);
            });
            forEachMember(m_adjacent[AdjacentPass].of(member), [&](std::uint32_t other) {
                if (!subset.isOn(other)) toPass.setOn(other);
            });
            forEachMember(m_adjacent[AdjacentFail].of(member), [&](std::uint32_t other) {
                if (!subset.isOn(other)) toFail.setOn(other);
            });
        });
    });
}

// Keeps the connections with both ends in the subset. The test uses component numbers, but the
// arrays receive local IDs, with equal positions describing the same connection.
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

// Keeps the connections with exactly one end in the subset. For the subset {2}, one from 1 to 2 is
// listed as inbound, one from 2 to 3 as not inbound, and one from 4 to 5 is passed over.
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

// Floods outwards from the lowest member, ignoring the direction of connections, and compares what
// was reached with the whole set. An empty set is not connected; a single component is.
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
            // Marked before its neighbours are looked at, so a component joined to itself is not
            // queued again. Each member is therefore handled once and the loop ends.
            reached.setOn(member);
            CheckNumber(member);
            forEachMember(m_adjacent[AdjacentAll].of(member), [&](std::uint32_t other) {
                // The path may not leave the set: if 0 and 2 are joined only through 1, the set
                // {0, 2} is not connected. The size is tested first, because the set may have
                // fewer bits than there are components.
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
            if (!m_adjacent[AdjacentInput].contains(number, u) && m_adjacent[AdjacentAll].contains(number, u)) {
                return false;
            }
            forEachMember(m_adjacent[AdjacentAll].of(u), [&](std::uint32_t other) {
                if (!out.isOn(other)) {
                    work.setOn(other);
                }
            });
        }
        return true;
    });
}

// Each text is tried as a local ID first and then as a display name. The result is false as soon
// as one text matches nothing, yet out still holds all the matches; an empty list of texts gives
// true and an empty set.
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
            // A number that is no known local ID lands here too and may still match a name. The
            // loop does not stop at the first hit, so every component with that name is included,
            // whatever its case.
            if (!found) {
                for (std::uint32_t i = 0; i < m_numComponents; ++i) {
                    if (kestrel::compareNoCase(DisplayNameOf(i).c_str(), text) == 0) {
                        out.setOn(i);
                        found = true;
                    }
                }
            }
            if (!found) {
                all = false;
                // The heading is written once, before the first missing text, giving for example:
                // Did not find: "12" "Mix".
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
        // Summed in 64 bits, so that adding many int coordinates does not overflow.
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t count = 0;
        forEachMember(subset, [&](std::uint32_t member) {
            CheckNumber(member);
            x += m_loadedPoints[member].x;
            y += m_loadedPoints[member].y;
            ++count;
        });
        // An empty subset skips the division by zero and gives the point 0, 0; for a single member
        // there is nothing to divide. The quotient is cut towards zero: x values 10 and 15 give
        // 12.
        if (count > 1) {
            x /= count;
            y /= count;
        }
        out = Point{static_cast<int>(x), static_cast<int>(y)};
    });
}

// Measures from the centre of the extent to each component's point, and gives -1 when there are no
// components.
int CProtocolUtils::FindNearestComponent(const Extent& extent) const {
    const Point centre{(extent.left + extent.right) / 2, (extent.top + extent.bottom) / 2};
    int best = -1;
    int bestDistance = 0;
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        // Compared as whole numbers: 10.2 and 10.9 both count as 10. Since only a smaller distance
        // replaces the best, the lower component number wins such a tie.
        const int distance = static_cast<int>(m_points[i].Distance(centre));
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Hands out the pointers that m_components holds; no components are made or copied for the caller.
void CProtocolUtils::ComponentBitsetToArray(const BitsetValue& set, Array<iComponentInfo*>& out) const {
    guarded(kClass, u"ComponentBitsetToArray", [&] {
        out.resize(0);
        forEachMember(set, [&](std::uint32_t member) {
            CheckNumber(member);
            out.add(m_components[member]);
        });
    });
}

// Writes each member as its display name and number, as in "Mix/3 Filter/7". The number tells
// apart components that share a name.
void CProtocolUtils::ComponentSetText(const BitsetValue& set, WideString& out) const {
    guarded(kClass, u"ComponentSetText", [&] {
        out = u"";
        WideString item;
        forEachMember(set, [&](std::uint32_t member) {
            CheckNumber(member);
            item.format(u"%ls/%u", DisplayNameOf(member).c_str(), member);
            if (out.getLength() > 0) {
                out += u" ";
            }
            out += item;
        });
        // A word in place of an empty text, so that a trace line shows the set was there but had
        // no members.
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
            // The number is tested before the index arrays are read with it; the exception carries
            // the highest valid number, which is -1 when there are no connections.
            if (k >= m_numConnections) {
                kestrel::throwInvalidIndex(static_cast<int>(k), static_cast<int>(m_numConnections) - 1);
            }
            item.format(u"[%ls|%ls]/%u",
                        DisplayNameOf(static_cast<std::uint32_t>(m_connectionSourceIndex[k])).c_str(),
                        DisplayNameOf(static_cast<std::uint32_t>(m_connectionDestinationIndex[k])).c_str(), k);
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

// Writes one trace line per member, with its point and its offset. Numbers beyond the component
// count are skipped instead of raising an exception, unlike in ComponentSetText, so tracing does
// not stop the work being traced.
void CProtocolUtils::DebugComponentSet(const char16_t* target, const char16_t* label, const BitsetValue& set) const {
    forEachMember(set, [&](std::uint32_t member) {
        if (member < m_numComponents) {
            kestrel::Exception::debug(target, u"%ls: XY %d %d (%d %d): \"%ls\"", label, m_points[member].x,
                                      m_points[member].y, m_offsets[member].x, m_offsets[member].y,
                                      DisplayNameOf(member).c_str());
        }
    });
}

// Skips numbers beyond the connection count in the same way. The port printed is the connection's
// type as a plain number.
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
