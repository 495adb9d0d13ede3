// CWyvNetDoc: the protocol document as design mode sees it: its dispatcher, its nodes, the run
// state of its runner and what the last run left for each node.
#include <unordered_set>

#include "document/model/DocumentErrorRules.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "jobs/model/ProtocolRunner.h"
#include "connection/model/WyvNetUtils.h"
#include "Xylem/ProtocolStateInfo.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace {

constexpr const char16_t* kDesignClass = u"CWyvNetDoc";

CLinkNode* linkNodeOf(iDesignNode* node) { return dynamic_cast<CLinkNode*>(node); }

// The node's local id as decimal text, the key the runner and the run state use.
kestrel::WideString localIdText(const CLinkNode& node) {
    kestrel::WideString text(u"");
    kestrel::util::appendInteger(text, node.GetLocalID());
    return text;
}

}  // namespace

CProtocolDesigner& CWyvNetDoc::GetProtocolDesigner() {
    CWyvNetDoc* governing = GetGoverningDocument();
    if (!governing->d->m_designer) {
        governing->d->m_designer = std::make_unique<CProtocolDesigner>(governing);
    }
    return *governing->d->m_designer;
}

void CWyvNetDoc::UpdateDesignFeatures(int code, const std::vector<CGoObject*>& objects) {
    kestrel::guarded(kDesignClass, u"UpdateDesignFeatures", [&] {
        RefreshNodeMap(true);
        DesignNodeList nodes;
        for (CGoObject* object : objects) {
            if (CLinkNode* node = CWyvNetUtils::GetLinkNode(object)) {
                nodes.push_back(node);
            }
        }
        // A dispatcher for this document, so that an edit guard on it (a subprotocol's window
        // too) holds the report back.
        CProtocolDesigner designer(this);
        designer.OnProtocolChangeEvent(code, nodes, this);
    });
}

kestrel::iProtocolInfo* CWyvNetDoc::GetRootProtocolInfo() {
    return d->m_root != nullptr ? d->m_root->GetProtocolInfo() : nullptr;
}

iDesignDocument* CWyvNetDoc::GetTopLevelDocument() {
    CWyvNetDoc* governing = GetGoverningDocument();
    return governing == this ? nullptr : governing;
}

std::vector<iDesignNode*> CWyvNetDoc::GetTopLevelNodes() {
    kestrel::Array<CLinkNode*> nodes;
    GetLinkNodes(nodes);
    std::vector<iDesignNode*> top;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        top.push_back(nodes[i]);
    }
    return top;
}

std::vector<iDesignNode*> CWyvNetDoc::GetAllNodes() {
    // The node map's nodes, then those of the open subprotocol windows below them.
    std::vector<iDesignNode*> nodes;
    // Each node once, asked after in one step: the design-mode checks list every node.
    std::unordered_set<const iDesignNode*> listed;
    for (NodeMap::Node& entry : d->m_nodeMap) {
        if (entry.getValue() != nullptr && listed.insert(entry.getValue()).second) {
            nodes.push_back(entry.getValue());
        }
    }
    const std::size_t own = nodes.size();
    for (std::size_t i = 0; i < own; ++i) {
        auto* sub = dynamic_cast<CProtocolNode*>(nodes[i]);
        CWyvNetDoc* inside = sub != nullptr ? sub->GetOpenSubprotocolDocument() : nullptr;
        if (inside == nullptr || inside == this) {
            continue;
        }
        for (iDesignNode* node : inside->GetAllNodes()) {
            if (listed.insert(node).second) {
                nodes.push_back(node);
            }
        }
    }
    return nodes;
}

iDesignNode* CWyvNetDoc::GetSubNodeInTopLevelDoc(const iDesignDocument* subDocument) {
    auto* sub = dynamic_cast<const CWyvNetDoc*>(subDocument);
    return CWyvNetUtils::GetSubNodeInTopLevelDoc(const_cast<CWyvNetDoc*>(sub));
}

iDesignNode* CWyvNetDoc::FindNodeInDoc(const kestrel::iComponentInfo* component) {
    return CWyvNetUtils::FindNodeInDoc(this, const_cast<kestrel::iComponentInfo*>(component));
}

// A document that never ran has no runner yet; the runner it gets starts by running the whole
// protocol, a state that only a forced change replaces. So asking makes none, and neither does a
// change that is not forced.
int CWyvNetDoc::GetRunnerState() {
    return GetGoverningDocument()->d->m_run.side != nullptr ? GetProtocolRunner().GetNextRunState() : RUN_STATE_WHOLE;
}

void CWyvNetDoc::SetNextRunState(int state, iDesignNode* node, bool forced) {
    kestrel::guarded(kDesignClass, u"SetNextRunState", [&] {
        if (GetGoverningDocument()->d->m_run.side == nullptr && !forced) {
            return;
        }
        CLinkNode* link = linkNodeOf(node);
        const kestrel::WideString localId = link != nullptr ? localIdText(*link) : kestrel::WideString(u"");
        GetProtocolRunner().SetNextRunState(state, link != nullptr ? localId.c_str() : nullptr, forced);
    });
}

kestrel::iComponentInfo* CWyvNetDoc::FindLastRunnableComponent() {
    if (GetGoverningDocument()->d->m_run.side == nullptr) {
        return nullptr;
    }
    const CProtocolRunner& runner = GetProtocolRunner();
    const int state = runner.GetNextRunState();
    if ((state != RUN_STATE_RESUME && state != RUN_STATE_FROM_COMPONENT) || runner.GetNextRunComponent().isEmpty()) {
        return nullptr;
    }
    const int localId = kestrel::util::stringToInteger(runner.GetNextRunComponent().c_str(), nullptr, true);
    CLinkNode* node = CWyvNetUtils::FindNodeInDocByID(this, localId);
    return node != nullptr ? node->GetComponentInfo() : nullptr;
}

bool CWyvNetDoc::NodeHasError(iDesignNode* node) { return NodeHasError(linkNodeOf(node)); }

bool CWyvNetDoc::HasDataHoldingCheckpoints() {
    kestrel::Array<kestrel::WideString> ids;
    return GetDataHoldingCheckpoints(ids) > 0;
}

void CWyvNetDoc::FillProtocolStateInfo(kestrel::CProtocolStateInfo& state) {
    kestrel::guarded(kDesignClass, u"FillProtocolStateInfo", [&] {
        const CFlowStatusData* run = GetRunStatusData();
        if (run == nullptr) {
            return;
        }
        for (NodeMap::Node& entry : d->m_nodeMap) {
            CLinkNode* node = entry.getValue();
            CFlowComponentStats stats;
            if (node == nullptr || !run->FindComponentStatistics(node->GetRuntimeID(), stats)) {
                continue;
            }
            const kestrel::WideString key = localIdText(*node);
            auto added = state.Add(key.c_str());
            if (added == state.m_states.end()) {
                continue;
            }
            kestrel::CComponentStateInfo& info = added->getValue();
            const CCheckpointStateHolder& checkpoint = node->GetCheckpointState();
            info.nodeStateAffected = node->IsNodeStateAffected() ? 1 : 0;
            info.disabledMode = static_cast<std::uint32_t>(node->GetDisabled());
            info.checkpointKind = checkpoint.IsUserCheckpoint() ? 1 : (checkpoint.IsDesignModeCache() ? 2 : 0);
            info.checkpointCount = info.checkpointKind != 0 ? checkpoint.GetRecordCount() : 0;
            info.passCount = stats.port1;
            info.failCount = stats.port2;
            info.pipeStartIndex = node->GetProcessingOrder() > 0 ? node->GetProcessingOrder() : 0;
            info.outputPorts = (node->GetPort(1) != nullptr ? 1u : 0u) | (node->GetPort(2) != nullptr ? 2u : 0u);
        }
    });
}
