// CProtocolNode: a subprotocol node of a diagram, and the root node of every protocol document.
#include "nodes/ui/ProtocolNode.h"

#include "nodes/ui/DiagramLinks.h"
#include "nodes/model/ProtocolNodeProperties.h"
#include "core/ui/ProtocolDocument.h"
#include "nodes/ui/NodeDocument.h"
#include "Xylem/ComponentIdentity.h"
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
        if (nodes[i]->GetComponentInfo() == nullptr || members[i].get() != nodes[i]->GetComponentInfo()) {
            return false;
        }
    }
    const kestrel::iConnectionList* connections = protocol.getConnectionList();
    if (connections == nullptr) {
        return false;
    }
    const std::uint32_t count = connections->getConnectionCount();
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        const int from = nodes[i]->GetLocalID();
        // A member without an id would be given one by the rebuild, as it is added again.
        if (from == -1) {
            return false;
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
                    int source = 0;
                    int destination = 0;
                    std::uint32_t held = 0;
                    if (next == count) {
                        return false;
                    }
                    connections->getConnection(next++, source, destination, held);
                    if (source != from || destination != target->GetLocalID() ||
                        held != static_cast<std::uint32_t>(type)) {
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
    return next == count;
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
        m_component = kestrel::Ptr<kestrel::iComponentInfo>(component);
        GetCheckpointState().SetComponent(component);
        RefreshComponentInfo(true, false, false);
        RefreshComponentInfo();
    });
}

void CProtocolNode::BuildProtocol(const kestrel::Array<CLinkNode*>& nodes) {
    kestrel::guarded(kClass, u"BuildProtocol", [&] {
        // A shortcut lying in a diagram shares its content with its linked shortcuts: the content
        // is built by the document that shows it.
        if (IsInternalShortcut() && GetProtocolDoc() != nullptr) {
            return;
        }
        kestrel::iProtocolInfo* protocol = requiredProtocol(m_component.get());
        if (protocolHolds(*protocol, nodes)) {
            return;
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

