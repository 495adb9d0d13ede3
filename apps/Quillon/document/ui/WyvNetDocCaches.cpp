// CWyvNetDoc: the checkpoints and server-side caches of the protocol that a run keeps or clears,
// as checkpoint identifiers.
#include "jobs/model/FlowStatusData.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/WyvNetUtils.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kCachesClass = u"CWyvNetDoc";
constexpr unsigned int kUserCheckpoints = 1;
constexpr unsigned int kCheckpointsAndCaches = 3;

void keysOf(const CWyvNetUtils::CheckpointMap& map, kestrel::Array<kestrel::WideString>& ids) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        ids.add(it->getKey());
    }
}

// The run-time ids of the components that follow the component in the protocol.
void followingIds(kestrel::iProtocolInfo& protocol, const kestrel::iComponentInfo* component,
                  kestrel::iProtocolInfo::GetSubsequentNodesMethod mode, kestrel::Array<kestrel::WideString>& ids) {
    ids.resize(0);
    kestrel::Ptr<kestrel::iComponentReferenceSet> later;
    protocol.getSubsequentNodes(component, false, later, kestrel::CComponentInfo::kDownstreamAll, mode);
    for (std::uint32_t i = 0; later.get() != nullptr && i < later->getSize(); ++i) {
        if (const kestrel::iComponentInfo* member = later->getAt(i)) {
            ids.add(kestrel::WideString(member->getRuntimeID()));
        }
    }
}

}  // namespace

void CWyvNetDoc::GetUnaffectedCachesInProtocol(kestrel::Array<kestrel::WideString>& ids, bool withInside) {
    kestrel::guarded(kCachesClass, u"GetUnaffectedCachesInProtocol", [&] {
        ids.resize(0);
        kestrel::Array<kestrel::WideString> holding;
        if (IsSubprotocolDocument() || d->m_root == nullptr || GetDataHoldingCheckpoints(holding) == 0) {
            return;
        }
        CWyvNetUtils::CheckpointMap map(31);
        CWyvNetUtils::GetAllCheckpointComponents(d->m_root->GetProtocolInfo(), map, withInside, kCheckpointsAndCaches);
        kestrel::Array<kestrel::WideString> affected;
        for (NodeMap::Node& entry : d->m_nodeMap) {
            CLinkNode* node = entry.getValue();
            if (node != nullptr && node->GetCheckpointState().IsSet() && node->IsNodeStateAffected()) {
                affected.add(node->GetRuntimeID());
            }
        }
        if (affected.getSize() != 0) {
            CWyvNetUtils::RemoveCheckpointComponents(map, affected, withInside);
        }
        keysOf(map, ids);
    });
}

void CWyvNetDoc::GetUserCheckpointsInProtocol(kestrel::Array<kestrel::WideString>& ids, bool withInside) {
    kestrel::guarded(kCachesClass, u"GetUserCheckpointsInProtocol", [&] {
        ids.resize(0);
        if (d->m_root == nullptr) {
            return;
        }
        CWyvNetUtils::CheckpointMap map(31);
        CWyvNetUtils::GetAllCheckpointComponents(d->m_root->GetProtocolInfo(), map, withInside, kUserCheckpoints);
        keysOf(map, ids);
    });
}

void CWyvNetDoc::GetAllCachesOutofThisPipe(CLinkNode* node, kestrel::Array<kestrel::WideString>& ids, bool withInside) {
    kestrel::guarded(kCachesClass, u"GetAllCachesOutofThisPipe", [&] {
        ids.resize(0);
        kestrel::Array<kestrel::WideString> holding;
        if (node == nullptr || d->m_root == nullptr || d->m_root->GetProtocolInfo() == nullptr ||
            GetDataHoldingCheckpoints(holding) == 0) {
            return;
        }
        CWyvNetUtils::CheckpointMap map(31);
        CWyvNetUtils::GetAllCheckpointComponents(d->m_root->GetProtocolInfo(), map, withInside, kCheckpointsAndCaches);
        kestrel::Array<kestrel::WideString> reached;
        followingIds(*d->m_root->GetProtocolInfo(), node->GetComponentInfo(), kestrel::CProtocolInfo::kSubsequentAllBranches,
                     reached);
        CWyvNetUtils::RemoveCheckpointComponents(map, reached, withInside);
        keysOf(map, ids);
    });
}

void CWyvNetDoc::GetAllCachesOutofThisComponent(CLinkNode* node, kestrel::Array<kestrel::WideString>& ids,
                                                bool withInside) {
    kestrel::guarded(kCachesClass, u"GetAllCachesOutofThisComponent", [&] {
        ids.resize(0);
        kestrel::Array<kestrel::WideString> holding;
        if (node == nullptr || d->m_root == nullptr || d->m_root->GetProtocolInfo() == nullptr ||
            GetDataHoldingCheckpoints(holding) == 0) {
            return;
        }
        CWyvNetUtils::CheckpointMap map(31);
        CWyvNetUtils::GetAllCheckpointComponents(d->m_root->GetProtocolInfo(), map, withInside, kCheckpointsAndCaches);
        if (map.getCount() == 0) {
            return;
        }
        // From the node up through every subprotocol that holds it: what follows each level runs again.
        CLinkNode* level = node;
        for (int depth = 0; level != nullptr && depth < 64; ++depth) {
            CWyvNetDoc* holder = level->GetWyvNetDoc();
            kestrel::Array<kestrel::WideString> reached;
            CProtocolNode* levelRoot = holder != nullptr ? holder->GetRootNode() : d->m_root;
            if (levelRoot != nullptr && levelRoot->GetProtocolInfo() != nullptr) {
                followingIds(*levelRoot->GetProtocolInfo(), level->GetComponentInfo(),
                             kestrel::iProtocolInfo::GetSubsequentNodesMethod{0}, reached);
                CWyvNetUtils::RemoveCheckpointComponents(map, reached, withInside);
            }
            if (level != node) {
                kestrel::Array<kestrel::WideString> own;
                own.add(level->GetRuntimeID());
                CWyvNetUtils::RemoveCheckpointComponents(map, own, false);
            }
            level = holder != nullptr && holder->IsSubprotocolDocument() ? holder->GetRootNode() : nullptr;
        }
        keysOf(map, ids);
    });
}
