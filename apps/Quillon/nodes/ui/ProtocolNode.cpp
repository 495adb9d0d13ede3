// CProtocolNode: a subprotocol node of a diagram, and the root node of every protocol document.
#include "nodes/ui/ProtocolNode.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "nodes/ui/DiagramLinks.h"
#include "nodes/model/ProtocolNodeProperties.h"
#include "core/ui/ProtocolDocument.h"
#include "nodes/ui/NodeDocument.h"
#include "nodes/ui/NodeWalkHints.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ConnectionList.h"
#include "Xylem/ProtocolInfo.h"
#include "diagram/GoObject.h"
#include "kestrel/Throw.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CProtocolNode";
constexpr int kProtocolNesting = 64;

kestrel::iProtocolInfo* protocolOf(kestrel::iComponentInfo* component) {
    return component != nullptr ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
                                : nullptr;
}

kestrel::iProtocolInfo* requiredProtocol(kestrel::iComponentInfo* component) {
    kestrel::iProtocolInfo* protocol = protocolOf(component);
    if (protocol == nullptr) {
        kestrel::throwNullDereference();
    }
    return protocol;
}

// For a walk that reads each node's component (NodeWalkHints): the node whose component was asked
// for, for the walk to ask for more of it, or null.
const CLinkNode* askAheadForComponent(const kestrel::Array<CLinkNode*>& nodes, std::uint32_t i) {
    const CLinkNode* next = NodeWalkHints::askAhead(nodes, i);
    if (next != nullptr) {
        NodeWalkHints::askForPart(next->GetComponentInfo());
    }
    return next;
}

// Walks the nodes' pipes as a rebuild lists them: by node, output port and each port's pipes,
// handing each to onPipe(index of its node, port type, node it goes to). False as soon as onPipe
// answers false, or when a port has not as many pipes as its component has downstream neighbours of
// that type.
template <class OnPipe>
bool eachPipe(const kestrel::Array<CLinkNode*>& nodes, OnPipe&& onPipe) {
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (const CLinkNode* next = askAheadForComponent(nodes, i)) {
            NodeWalkHints::askForPart(next->GetPort(CPort::PassPort));
            NodeWalkHints::askForPart(next->GetPort(CPort::FailPort));
        }
        for (int type = CPort::PassPort; type <= CPort::FailPort; ++type) {
            const CPort* port = nodes[i]->GetPort(type);
            std::uint32_t pipes = 0;
            if (port != nullptr) {
                for (const CGoLink* link : port->GetLinks()) {
                    const auto* toPort = dynamic_cast<const CPort*>(link->GetToPort());
                    const CLinkNode* target = toPort != nullptr ? toPort->GetNode() : nullptr;
                    if (target == nullptr) {
                        continue;
                    }
                    if (!onPipe(i, type, *target)) {
                        return false;
                    }
                    ++pipes;
                }
            }
            if (nodes[i]->GetComponentInfo()->getAdjacentDownstreamComponentCount(type) != pipes) {
                return false;
            }
        }
    }
    return true;
}

// Whether the protocol already holds what BuildProtocol would make of the nodes: their components
// in this order, each with its id, and one connection per pipe, in the order of the nodes, their
// output ports and each port's pipes, each also on its source's own downstream list. After an edit
// that moved a node and kept its place in the reading order (most edits under automatic layout), the
// protocol is left as it is rather than every component's connections being cleared and made again.
bool protocolHolds(kestrel::iProtocolInfo& protocol, const kestrel::Array<CLinkNode*>& nodes) {
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol.getComponents();
    if (members.getSize() != nodes.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        askAheadForComponent(nodes, i);
        if (nodes[i]->GetComponentInfo() == nullptr || members[i].get() != nodes[i]->GetComponentInfo()) {
            return false;
        }
        // A member without an id would be given one by the rebuild, as it is added again.
        if (nodes[i]->GetLocalID() == -1) {
            return false;
        }
    }
    const kestrel::iConnectionList* connections = protocol.getConnectionList();
    if (connections == nullptr) {
        return false;
    }
    const std::uint32_t count = connections->getConnectionCount();
    std::uint32_t next = 0;
    const bool same = eachPipe(nodes, [&](std::uint32_t i, int type, const CLinkNode& target) {
        if (next == count) {
            return false;
        }
        int source = 0;
        int destination = 0;
        std::uint32_t held = 0;
        connections->getConnection(next++, source, destination, held);
        return source == nodes[i]->GetLocalID() && destination == target.GetLocalID() &&
               held == static_cast<std::uint32_t>(type);
    });
    return same && next == count;
}

// One pipe as the protocol lists it: source and destination local ids, and the port type.
struct Pipe {
    int source = 0;
    int destination = 0;
    std::uint32_t type = 0;
    bool operator==(const Pipe&) const = default;
};

// The sources of each destination's pipes, destination by destination, each in the order of the list:
// the order in which a build from that list gave each component its upstream neighbours. Ids are
// below `ids`.
std::vector<int> sourcesByDestination(const std::vector<Pipe>& pipes, std::size_t ids) {
    std::vector<std::size_t> starts(ids + 1, 0);
    for (const Pipe& pipe : pipes) {
        ++starts[static_cast<std::size_t>(pipe.destination) + 1];
    }
    for (std::size_t id = 0; id < ids; ++id) {
        starts[id + 1] += starts[id];
    }
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    std::vector<int> sources(pipes.size());
    for (const Pipe& pipe : pipes) {
        sources[next[static_cast<std::size_t>(pipe.destination)]++] = pipe.source;
    }
    return sources;
}

// The records from..to (not included) of the connection list, as pipes.
std::vector<Pipe> listedPipes(const kestrel::iConnectionList& connections, std::uint32_t from, std::uint32_t to) {
    std::vector<Pipe> pipes(to - from);
    for (std::uint32_t k = 0; k < pipes.size(); ++k) {
        connections.getConnection(from + k, pipes[k].source, pipes[k].destination, pipes[k].type);
    }
    return pipes;
}

// The connection list emptied and made to list the pipes, in their order.
void listPipesAgain(kestrel::iConnectionList& connections, const std::vector<Pipe>& pipes) {
    connections.clear();
    for (Pipe pipe : pipes) {
        connections.addConnection(pipe.source, pipe.destination, pipe.type);
    }
}

// The records from first on made to list the pipes, in their order, the rest as they were.
void relistSpan(kestrel::CConnectionList& records, std::uint32_t first, const std::vector<Pipe>& pipes) {
    kestrel::Array<kestrel::ConnectionRecord> span(static_cast<std::uint32_t>(pipes.size()));
    for (const Pipe& pipe : pipes) {
        span.add(kestrel::ConnectionRecord{pipe.source, pipe.destination, pipe.type});
    }
    records.replaceConnections(first, span);
}

// When the protocol holds the nodes' components and their pipes, only in another order (a node moved
// past another in the reading order), puts its members and its list of connections in the nodes'
// order, as a rebuild would leave them, without clearing and making again every component's lists
// of neighbours. Those lists stay right when every source's pipes come in the same order (its
// downstream lists) and every destination hears from its sources in the same order (its upstream
// list); false, with nothing changed, when anything else differs or an id is missing, repeated or far
// beyond the count: the caller rebuilds.
bool reorderHeldProtocol(kestrel::iProtocolInfo& protocol, const kestrel::Array<CLinkNode*>& nodes,
                         std::vector<std::uint32_t>& starts) {
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol.getComponents();
    kestrel::iComponentList* list = protocol.getComponentList();
    kestrel::iConnectionList* connections = protocol.getConnectionList();
    const std::size_t count = nodes.getSize();
    if (list == nullptr || connections == nullptr || members.getSize() != count || count == 0) {
        return false;
    }
    // The nodes' components by id; ids are handed out in turn, so a table as long as the count
    // (with room) holds them unless many were given up.
    std::vector<int> ids(count);
    int highest = -1;
    for (std::size_t i = 0; i < count; ++i) {
        askAheadForComponent(nodes, static_cast<std::uint32_t>(i));
        if (nodes[static_cast<std::uint32_t>(i)]->GetComponentInfo() == nullptr) {
            return false;
        }
        ids[i] = nodes[static_cast<std::uint32_t>(i)]->GetLocalID();
        if (ids[i] < 0 || static_cast<std::size_t>(ids[i]) > 4 * count + 64) {
            return false;
        }
        highest = std::max(highest, ids[i]);
    }
    const std::size_t idRange = static_cast<std::size_t>(highest) + 1;
    std::vector<const kestrel::iComponentInfo*> byId(idRange, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        const kestrel::iComponentInfo*& slot = byId[static_cast<std::size_t>(ids[i])];
        if (slot != nullptr) {
            return false;
        }
        slot = nodes[static_cast<std::uint32_t>(i)]->GetComponentInfo();
    }
    // Where each id's member stands in the list now.
    constexpr std::uint32_t kUnseen = 0xFFFFFFFFu;
    std::vector<std::uint32_t> placeOfId(idRange, kUnseen);
    for (std::uint32_t m = 0; m < members.getSize(); ++m) {
        const kestrel::iComponentInfo* member = members[m].get();
        const int id = member != nullptr ? member->getLocalID(false) : -1;
        if (id < 0 || static_cast<std::size_t>(id) >= idRange || byId[static_cast<std::size_t>(id)] != member ||
            placeOfId[static_cast<std::size_t>(id)] != kUnseen) {
            return false;
        }
        placeOfId[static_cast<std::size_t>(id)] = m;
    }
    // The pipes as a rebuild lists them: by node, output port and each port's pipes.
    std::vector<Pipe> fresh;
    fresh.reserve(connections->getConnectionCount());
    const bool walked = eachPipe(nodes, [&](std::uint32_t i, int type, const CLinkNode& target) {
        const int to = target.GetLocalID();
        if (to < 0 || static_cast<std::size_t>(to) >= idRange ||
            byId[static_cast<std::size_t>(to)] != target.GetComponentInfo()) {
            return false;
        }
        fresh.push_back(Pipe{ids[i], to, static_cast<std::uint32_t>(type)});
        return true;
    });
    if (!walked) {
        return false;
    }
    if (connections->getConnectionCount() != fresh.size()) {
        return false;
    }
    // Each component has as many upstream neighbours as pipes come to its node.
    std::vector<std::uint32_t> inputs(idRange, 0);
    for (const Pipe& pipe : fresh) {
        ++inputs[static_cast<std::size_t>(pipe.destination)];
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (nodes[static_cast<std::uint32_t>(i)]->GetComponentInfo()->getAdjacentUpstreamComponentCount() !=
            inputs[static_cast<std::size_t>(ids[i])]) {
            return false;
        }
    }
    const std::vector<Pipe> held = listedPipes(*connections, 0, static_cast<std::uint32_t>(fresh.size()));
    for (const Pipe& pipe : held) {
        if (pipe.source < 0 || static_cast<std::size_t>(pipe.source) >= idRange || pipe.destination < 0 ||
            static_cast<std::size_t>(pipe.destination) >= idRange) {
            return false;
        }
    }
    // Each source's pipes lie together in the held list, as a rebuild wrote them, and in the order
    // the node's ports now give.
    std::vector<std::size_t> heldStart(idRange, held.size());
    std::vector<std::size_t> heldEnd(idRange, 0);
    for (std::size_t k = 0; k < held.size(); ++k) {
        const auto source = static_cast<std::size_t>(held[k].source);
        if (heldStart[source] == held.size()) {
            heldStart[source] = k;
        } else if (heldEnd[source] != k) {
            return false;
        }
        heldEnd[source] = k + 1;
    }
    for (std::size_t k = 0; k < fresh.size();) {
        const auto source = static_cast<std::size_t>(fresh[k].source);
        std::size_t at = heldStart[source];
        for (; k < fresh.size() && static_cast<std::size_t>(fresh[k].source) == source; ++k, ++at) {
            if (at >= heldEnd[source] || !(held[at] == fresh[k])) {
                return false;
            }
        }
        if (at != heldEnd[source]) {
            return false;
        }
    }
    // The pipes are the same, so each destination has as many in both lists.
    if (sourcesByDestination(held, idRange) != sourcesByDestination(fresh, idRange)) {
        return false;
    }
    // What a rebuild would leave, less the neighbours' lists, which are already what it would make:
    // the same members, each with its id, in the nodes' order, and the pipes listed again.
    kestrel::Array<std::uint32_t> from;
    from.resize(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        from[static_cast<std::uint32_t>(i)] = placeOfId[static_cast<std::size_t>(ids[i])];
    }
    if (!list->reorderComponents(from)) {
        return false;
    }
    listPipesAgain(*connections, fresh);
    // Where each node's pipes begin in the list: the pipes come node by node and the ids are unique.
    starts.clear();
    starts.reserve(count + 1);
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        starts.push_back(static_cast<std::uint32_t>(k));
        while (k < fresh.size() && fresh[k].source == ids[i]) {
            ++k;
        }
    }
    starts.push_back(static_cast<std::uint32_t>(k));
    return true;
}

void collectShortcuts(const kestrel::iProtocolInfo* protocol, const kestrel::WideString& guid, int depth,
                      kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>>& found) {
    if (protocol == nullptr || depth > kProtocolNesting) {
        return;
    }
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        kestrel::iProtocolInfo* inner = protocolOf(members[i].get());
        if (inner == nullptr) {
            continue;
        }
        kestrel::WideString innerGuid;
        if (kestrel::GetInternalSubprotocolShortcutGuid(inner, innerGuid) && innerGuid == guid) {
            bool listed = false;
            for (std::uint32_t j = 0; j < found.getSize() && !listed; ++j) {
                listed = found[j].get() == inner;
            }
            if (!listed) {
                found.add(kestrel::Ptr<kestrel::iProtocolInfo>(inner));
            }
            // The linked shortcuts share one content: what lies inside was met through the first.
            continue;
        }
        collectShortcuts(inner, guid, depth + 1, found);
    }
}

}  // namespace

// The nodes the protocol was found to hold, in its order, with the lists it held them in and the
// change counts then. With reorderable, the reorder found the nodes' ids unique and few, each
// member's input count that of its pipes in, every pipe's target a node held, and the pipes of the
// node at place j the records from starts[j] to starts[j + 1] of the connection list: it would put
// the same nodes in any other order from these records alone.
struct CProtocolNode::Held {
    std::vector<const CLinkNode*> nodes;
    std::vector<std::uint32_t> starts;
    bool reorderable = false;
    const kestrel::iComponentList* components = nullptr;
    const kestrel::iConnectionList* connections = nullptr;
    std::uint64_t diagramAt = 0;
    std::uint64_t componentsAt = 0;
    std::uint64_t networkAt = 0;
    std::uint64_t orderAt = 0;
};

void CProtocolNode::HeldCheck::See(const CLinkNode* node) {
    const std::uint32_t seen = m_seen++;
    // The member array is read only while neither count has moved since the check started.
    m_standing = m_standing && seen < m_held->nodes.size() &&
                 kestrel::CProtocolInfo::NetworkChangeCount() == m_networkAt &&
                 kestrel::CProtocolInfo::MemberOrderChangeCount() == m_orderAt && node->GetComponentInfo() != nullptr;
    if (!m_standing) {
        return;
    }
    std::uint32_t at = seen;
    if (!m_moved && m_held->nodes[seen] != node) {
        startMoving(seen);
    }
    if (m_moved) {
        // A node at its held place, as most are after a few moves, is found there without a look
        // into the table of the nodes held, which gives each node held its one place.
        const int found = !m_standing                    ? -1
                          : m_held->nodes[seen] == node ? static_cast<int>(seen)
                                                        : m_heldPlace.find(node);
        m_standing = found >= 0 && !m_taken[static_cast<std::size_t>(found)];
        if (!m_standing) {
            return;
        }
        at = static_cast<std::uint32_t>(found);
        m_taken[at] = true;
        m_places[seen] = at;
    }
    if (m_membersMoved) {
        // Likewise a member at the node's place.
        const kestrel::iComponentInfo* component = node->GetComponentInfo();
        const int member = seen < m_members->getSize() && (*m_members)[seen].get() == component
                               ? static_cast<int>(seen)
                               : m_memberPlace.find(component);
        m_standing = member >= 0;
        m_from[seen] = static_cast<std::uint32_t>(member);
    } else {
        m_standing = (*m_members)[at].get() == node->GetComponentInfo();
        if (m_moved) {
            m_from[seen] = at;
        }
    }
}

// The nodes before `seen` stood where they were held.
void CProtocolNode::HeldCheck::startMoving(std::uint32_t seen) {
    m_moved = true;
    const std::vector<const CLinkNode*>& held = m_held->nodes;
    m_standing = m_held->reorderable;
    if (!m_standing) {
        return;
    }
    m_heldPlace.reset(held.size());
    for (std::size_t j = 0; j < held.size() && m_standing; ++j) {
        m_standing = m_heldPlace.insert(held[j], static_cast<int>(j));
    }
    m_taken.assign(held.size(), false);
    m_places.resize(static_cast<std::uint32_t>(held.size()));
    if (!m_membersMoved) {
        m_from.resize(static_cast<std::uint32_t>(held.size()));
    }
    for (std::uint32_t k = 0; k < seen; ++k) {
        m_taken[k] = true;
        m_places[k] = k;
        if (!m_membersMoved) {
            m_from[k] = k;
        }
    }
}

bool CProtocolNode::heldStands(const kestrel::iProtocolInfo& protocol) const {
    return m_held != nullptr && CGoObject::GetStructureChangeCount() == m_held->diagramAt &&
           CLinkNode::GetComponentChangeCount() == m_held->componentsAt &&
           kestrel::CProtocolInfo::NetworkChangeCount() == m_held->networkAt &&
           protocol.getComponentList() == m_held->components && protocol.getConnectionList() == m_held->connections &&
           protocol.getComponents().getSize() == m_held->nodes.size();
}

void CProtocolNode::keepHeld(const kestrel::iProtocolInfo& protocol, const kestrel::Array<CLinkNode*>& nodes,
                             std::vector<std::uint32_t> starts, bool reorderable) {
    if (m_held == nullptr) {
        m_held = std::make_unique<Held>();
    }
    m_held->nodes.clear();
    m_held->nodes.reserve(nodes.getSize());
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        m_held->nodes.push_back(nodes[i]);
    }
    m_held->starts = std::move(starts);
    m_held->reorderable = reorderable;
    m_held->components = protocol.getComponentList();
    m_held->connections = protocol.getConnectionList();
    m_held->diagramAt = CGoObject::GetStructureChangeCount();
    m_held->componentsAt = CLinkNode::GetComponentChangeCount();
    m_held->networkAt = kestrel::CProtocolInfo::NetworkChangeCount();
    m_held->orderAt = kestrel::CProtocolInfo::MemberOrderChangeCount();
}

CProtocolNode::DrawnCheck CProtocolNode::StartDrawnCheck() {
    DrawnCheck check;
    check.m_componentsAt = CLinkNode::GetComponentChangeCount();
    return check;
}

void CProtocolNode::DrawnCheck::SeeMember(const kestrel::iComponentInfo* member, CLinkNode* node, int id) {
    m_holds = m_holds && member != nullptr && node != nullptr && node->GetComponentInfo() == member && id != -1;
    if (!m_holds) {
        return;
    }
    m_nodes.add(node);
    m_members.push_back(member);
    m_ids.push_back(id);
    m_made.push_back(0);
    m_made.push_back(0);
}

void CProtocolNode::DrawnCheck::StartConnections() {
    m_networkAt = kestrel::CProtocolInfo::NetworkChangeCount();
    m_orderAt = kestrel::CProtocolInfo::MemberOrderChangeCount();
}

void CProtocolNode::DrawnCheck::SeeConnection(const CLinkNode* source, int type, bool made) {
    ++m_connections;
    m_holds = m_holds && made && source != nullptr && (type == CPort::PassPort || type == CPort::FailPort);
    // The nodes are passed once at most: a record out of their order ends the check.
    while (m_holds && m_at < m_nodes.getSize() && m_nodes[m_at] != source) {
        ++m_at;
        m_lastType = 0;
    }
    m_holds = m_holds && m_at < m_nodes.getSize() && type >= m_lastType;
    if (!m_holds) {
        return;
    }
    m_lastType = type;
    ++m_made[2 * std::size_t{m_at} + static_cast<std::size_t>(type - CPort::PassPort)];
}

void CProtocolNode::KeepDrawnAsHeld(const DrawnCheck& check) {
    const kestrel::iProtocolInfo* protocol = GetProtocolInfo();
    const kestrel::iConnectionList* connections = protocol != nullptr ? protocol->getConnectionList() : nullptr;
    // Since the connections were read, neither the records nor any member nor its id or neighbours
    // changed, and no node was given another component.
    if (!check.m_holds || connections == nullptr ||
        kestrel::CProtocolInfo::NetworkChangeCount() != check.m_networkAt ||
        kestrel::CProtocolInfo::MemberOrderChangeCount() != check.m_orderAt ||
        CLinkNode::GetComponentChangeCount() != check.m_componentsAt ||
        protocol->getComponents().getSize() != check.m_nodes.getSize() ||
        connections->getConnectionCount() != check.m_connections) {
        return;
    }
    // The members only, not their nodes' ports and links: the drawing's creation of the nodes may
    // have read a member's id again.
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol->getComponents();
    using NodeWalkHints::kAhead;
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        if (i + kAhead < members.getSize()) {
            NodeWalkHints::askForPart(members[i + kAhead].get());
        }
        const kestrel::iComponentInfo* member = members[i].get();
        if (member != check.m_members[i] || member->getLocalID(false) != check.m_ids[i] ||
            member->getAdjacentDownstreamComponentCount(CPort::PassPort) != check.m_made[2 * std::size_t{i}] ||
            member->getAdjacentDownstreamComponentCount(CPort::FailPort) != check.m_made[2 * std::size_t{i} + 1]) {
            return;
        }
    }
    keepHeld(*protocol, check.m_nodes, {}, false);
}

bool CProtocolNode::checkSawHeld(const kestrel::Array<CLinkNode*>& nodes, const HeldCheck& check) const {
    return check.m_standing && check.m_held == m_held.get() && check.m_networkAt == m_held->networkAt &&
           check.m_orderAt == kestrel::CProtocolInfo::MemberOrderChangeCount() && check.m_seen == nodes.getSize() &&
           nodes.getSize() == m_held->nodes.size();
}

CProtocolNode::HeldCheck CProtocolNode::StartHeldCheck() const {
    HeldCheck check;
    const kestrel::iProtocolInfo* protocol = GetProtocolInfo();
    if (protocol == nullptr || !heldStands(*protocol)) {
        return check;
    }
    check.m_held = m_held.get();
    check.m_members = &protocol->getComponents();
    check.m_networkAt = m_held->networkAt;
    check.m_orderAt = kestrel::CProtocolInfo::MemberOrderChangeCount();
    check.m_membersMoved = check.m_orderAt != m_held->orderAt;
    // Members put back in the nodes' order is a reorder.
    check.m_standing = !check.m_membersMoved || m_held->reorderable;
    if (check.m_membersMoved && check.m_standing) {
        const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = *check.m_members;
        check.m_memberPlace.reset(members.getSize());
        for (std::uint32_t m = 0; m < members.getSize() && check.m_standing; ++m) {
            check.m_standing =
                members[m].get() != nullptr && check.m_memberPlace.insert(members[m].get(), static_cast<int>(m));
        }
        check.m_from.resize(members.getSize());
    }
    return check;
}

bool CProtocolNode::reorderAsHeld(kestrel::iProtocolInfo& protocol, const kestrel::Array<CLinkNode*>& nodes,
                                  const HeldCheck& check) {
    kestrel::iComponentList* list = protocol.getComponentList();
    // Only the model's own list rewrites a span of its records; with any other the update rebuilds.
    auto* connections = dynamic_cast<kestrel::CConnectionList*>(protocol.getConnectionList());
    const std::vector<std::uint32_t>& starts = m_held->starts;
    const std::uint32_t count = nodes.getSize();
    if (list == nullptr || connections == nullptr || !m_held->reorderable || count != m_held->nodes.size() ||
        starts.size() != std::size_t{count} + 1 || connections->getConnectionCount() != starts.back()) {
        return false;
    }
    std::vector<std::uint32_t> freshStarts = starts;
    // The nodes from first to last (inclusive) stand at other places than they were held at; the
    // records of the nodes before and after stay where they are. Unmoved: an empty span.
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::vector<Pipe> fresh;
    if (check.m_moved) {
        while (first < count && check.m_places[first] == first) {
            ++first;
        }
        last = count;
        while (last > first && check.m_places[last - 1] == last - 1) {
            --last;
        }
        // The nodes of the span are the ones held there, in another order: their records are
        // those from starts[first] to starts[last], each node's pipes as it held them.
        const std::uint32_t from = starts[first];
        const std::vector<Pipe> held = listedPipes(*connections, from, starts[last]);
        int highest = 0;
        for (const Pipe& pipe : held) {
            highest = std::max({highest, pipe.source, pipe.destination});
        }
        fresh.reserve(held.size());
        for (std::uint32_t i = first; i < last; ++i) {
            const std::uint32_t at = check.m_places[i];
            freshStarts[i] = from + static_cast<std::uint32_t>(fresh.size());
            fresh.insert(fresh.end(), held.begin() + (starts[at] - from), held.begin() + (starts[at + 1] - from));
        }
        // A destination hears from the span's sources in the list's order between those before and
        // those after it, which stay: the same order in the span is the same order in the list.
        const std::size_t idRange = static_cast<std::size_t>(highest) + 1;
        if (sourcesByDestination(held, idRange) != sourcesByDestination(fresh, idRange)) {
            return false;
        }
    }
    if (!list->reorderComponents(check.m_from)) {
        return false;
    }
    // In the nodes' order as held, the list is already what the reorder would list again.
    if (!fresh.empty()) {
        relistSpan(*connections, starts[first], fresh);
    }
    keepHeld(protocol, nodes, std::move(freshStarts), true);
    return true;
}

CProtocolNode::CProtocolNode(CQNServerConnection* connection, kestrel::iComponentInfo* component, bool notByReference,
                             bool)
    : CLinkNode(connection, component) {
    RefreshComponentInfo(true, false, true);
    ConfigureAutoRename();
    if (notByReference) {
        SetByRef(false);
    }
}

CLinkNode* CProtocolNode::NewEmptyNode(CQNServerConnection* connection, kestrel::iComponentInfo* component) const {
    return new CProtocolNode(connection, component, false, false);
}

CProtocolNode::~CProtocolNode() {
    if (m_owner != nullptr && m_owner->GetRootNode() == this) {
        dynamic_cast<iNodeDocument&>(*m_owner).RootNodeGone();
    }
    kestrel::guardedDestructor(kClass, [&] { ClearProtocolComments(); });
}

void CProtocolNode::RefreshComponentInfo(bool validate, bool resetLocalId, bool readCheckpoint) {
    kestrel::guarded(kClass, u"RefreshComponentInfo", [&] {
        CProtocolNodeProperties::EnsureProtocolIcon(m_component.get());
        RefreshComponentInfoInternal(validate, resetLocalId, readCheckpoint);
        RefreshProtocolProperties();
    });
}

kestrel::iProtocolInfo* CProtocolNode::GetProtocolInfo() const { return protocolOf(m_component.get()); }

const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>* CProtocolNode::GetComponents() const {
    const kestrel::iProtocolInfo* protocol = GetProtocolInfo();
    return protocol != nullptr ? &protocol->getComponents() : nullptr;
}

void CProtocolNode::GetConnections(kestrel::Array<int>& from, kestrel::Array<int>& to,
                                   kestrel::Array<unsigned int>& types) const {
    from.resize(0);
    to.resize(0);
    types.resize(0);
    if (const kestrel::iProtocolInfo* protocol = GetProtocolInfo()) {
        // Flag 1: with the port types.
        protocol->getConnections(from, to, types, 1);
    }
}

iProtocolDocument* CProtocolNode::GetOpenSubprotocolDoc() const {
    return m_owner != nullptr && m_owner != GetProtocolDoc() ? m_owner : nullptr;
}

iProtocolDocument* CProtocolNode::GetTopLevelProtocolDoc() const {
    iProtocolDocument* containing = GetProtocolDoc();
    if (containing == nullptr) {
        return m_owner != nullptr && m_owner->GetKind() != ProtocolDocumentKind::Subprotocol ? m_owner : nullptr;
    }
    for (int depth = 0; containing != nullptr && depth < kProtocolNesting; ++depth) {
        if (containing->GetKind() != ProtocolDocumentKind::Subprotocol) {
            return containing;
        }
        CProtocolNode* root = containing->GetRootNode();
        containing = root != nullptr ? root->GetProtocolDoc() : nullptr;
    }
    return nullptr;
}

void CProtocolNode::Reset(kestrel::iComponentInfo* component) {
    kestrel::guarded(kClass, u"Reset", [&] {
        requiredProtocol(m_component.get())->clearComponents();
        if (component != m_component.get()) {
            // The notes held are the old model's: the new one's are read when next asked for.
            ClearProtocolComments();
            m_protocolNotesRead = false;
        }
        holdComponent(component);
        GetCheckpointState().SetComponent(component);
        RefreshComponentInfo(true, false, false);
        RefreshComponentInfo();
    });
}

bool CProtocolNode::BuildProtocol(const kestrel::Array<CLinkNode*>& nodes, const HeldCheck& held) {
    return kestrel::guarded(kClass, u"BuildProtocol", [&] {
        // A shortcut lying in a diagram shares its content with its linked shortcuts: the content
        // is built by the document that shows it.
        if (IsInternalShortcut() && GetProtocolDoc() != nullptr) {
            return true;
        }
        kestrel::iProtocolInfo* protocol = requiredProtocol(m_component.get());
        if (heldStands(*protocol) && checkSawHeld(nodes, held) &&
            ((!held.m_moved && !held.m_membersMoved) || reorderAsHeld(*protocol, nodes, held))) {
            return true;
        }
        if (protocolHolds(*protocol, nodes)) {
            keepHeld(*protocol, nodes, {}, false);
            return true;
        }
        // Whatever follows changes the protocol; the next build compares again, unless the reorder
        // found what it needs to do it again.
        m_held.reset();
        std::vector<std::uint32_t> starts;
        if (reorderHeldProtocol(*protocol, nodes, starts)) {
            keepHeld(*protocol, nodes, std::move(starts), true);
            return true;
        }
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (kestrel::iComponentInfo* member = nodes[i]->GetComponentInfo()) {
                member->clearConnections();
            }
        }
        protocol->clearComponents();
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (kestrel::iComponentInfo* member = nodes[i]->GetComponentInfo()) {
                protocol->addComponent(member, false);
            }
        }
        protocol->confirmComponentIDs(false, nullptr);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            for (int type = CPort::PassPort; type <= CPort::FailPort; ++type) {
                const CPort* port = nodes[i]->GetPort(type);
                if (port == nullptr) {
                    continue;
                }
                for (const CGoLink* link : port->GetLinks()) {
                    const auto* toPort = dynamic_cast<const CPort*>(link->GetToPort());
                    const CLinkNode* target = toPort != nullptr ? toPort->GetNode() : nullptr;
                    if (target != nullptr) {
                        protocol->connectComponents(nodes[i]->GetLocalID(), target->GetLocalID(),
                                                    static_cast<std::uint32_t>(type));
                    }
                }
            }
        }
        return false;
    });
}

bool CProtocolNode::IsInternalShortcut() const { return kestrel::IsInternalSubprotocolShortcut(GetProtocolInfo()); }

void CProtocolNode::FindAllLinkedInternalShortcuts(const char16_t* guid,
                                                   kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>>& found) const {
    kestrel::guarded(kClass, u"FindAllLinkedInternalShortcuts", [&] {
        found.resize(0);
        collectShortcuts(GetProtocolInfo(), kestrel::WideString(guid != nullptr ? guid : u""), 0, found);
    });
}

