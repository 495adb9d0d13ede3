// CWyvNetDoc: the user properties a node can read: found upstream of it, from the nodes that ran
// or from the property names the server keeps with checkpoint data.
#include <map>

#include "jobs/model/FlowStatusData.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "jobs/model/JobRecord.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "document/model/UpstreamPropertySearch.h"
#include "document/ui/WyvNetDocRunSide.h"
#include "Farwire2/RunnerSoap.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kPropertiesClass = u"CWyvNetDoc";
constexpr int kHaltedState = 4;

bool holdsData(const CLinkNode& node) {
    const int state = node.GetCheckpointState().GetState();
    return (state & CCheckpointStateHolder::StateSet) != 0 && (state & CCheckpointStateHolder::StateFull) != 0;
}

bool containsNode(const kestrel::Array<CLinkNode*>& nodes, const CLinkNode* node) {
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (nodes[i] == node) {
            return true;
        }
    }
    return false;
}

// The diagrams of a protocol as the upstream search walks them, with handles given to nodes as they
// are met. A node "ran" when the last run reported it.
class DiagramUpstreamGraph : public iUpstreamGraph {
public:
    explicit DiagramUpstreamGraph(CWyvNetDoc& governing) : m_governing(governing) {}

    std::int32_t HandleOf(CLinkNode* node) {
        if (node == nullptr) {
            return -1;
        }
        const auto found = m_handles.find(node);
        if (found != m_handles.end()) {
            return found->second;
        }
        m_nodes.push_back(node);
        const auto handle = static_cast<std::int32_t>(m_nodes.size() - 1);
        m_handles[node] = handle;
        return handle;
    }
    CLinkNode* NodeOf(std::int32_t handle) const { return m_nodes[static_cast<std::size_t>(handle)]; }

    void GetUpstream(std::int32_t node, std::vector<std::int32_t>& out) override {
        out.clear();
        CLinkNode* at = NodeOf(node);
        CWyvNetDoc* doc = at->GetWyvNetDoc();
        if (doc == nullptr || doc->GetDiagramView() == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> left;
        CLinkNode::CollectLinkedNodes(at, false, left);
        for (std::uint32_t i = 0; i < left.getSize(); ++i) {
            out.push_back(HandleOf(left[i]));
        }
    }
    bool IsDataHoldingCheckpoint(std::int32_t node) override { return holdsData(*NodeOf(node)); }
    bool IsHalted(std::int32_t node) override { return NodeOf(node)->GetDisabled() == kHaltedState; }
    bool HasRunState(std::int32_t node) override {
        std::int32_t count = 0;
        return m_governing.GetStats(NodeOf(node), 1, count);
    }
    std::int32_t GetEnclosingNode(std::int32_t node) override {
        CWyvNetDoc* doc = NodeOf(node)->GetWyvNetDoc();
        return doc != nullptr && doc->IsSubprotocolDocument() ? HandleOf(doc->GetRootNode()) : -1;
    }

private:
    CWyvNetDoc& m_governing;
    std::vector<CLinkNode*> m_nodes;
    std::map<CLinkNode*, std::int32_t> m_handles;
};

void appendNew(kestrel::Array<kestrel::WideString>& names, const kestrel::Array<kestrel::WideString>& more) {
    for (std::uint32_t i = 0; i < more.getSize(); ++i) {
        if (names.find(more[i].c_str()) == kestrel::Array<kestrel::WideString>::npos) {
            names.add(more[i]);
        }
    }
}

}  // namespace

void CWyvNetDoc::GetNodesForProperties(CLinkNode* node, kestrel::Array<CLinkNode*>& checkpoints,
                                       kestrel::Array<CLinkNode*>& runNodes, kestrel::Array<CLinkNode*>& visited) {
    kestrel::guarded(kPropertiesClass, u"GetNodesForProperties", [&] {
        if (node == nullptr) {
            return;
        }
        DiagramUpstreamGraph graph(*GetGoverningDocument());
        CUpstreamPropertySearch::Nodes found[3];
        const kestrel::Array<CLinkNode*>* given[3] = {&checkpoints, &runNodes, &visited};
        for (int list = 0; list < 3; ++list) {
            for (std::uint32_t i = 0; i < given[list]->getSize(); ++i) {
                found[list].push_back(graph.HandleOf((*given[list])[i]));
            }
        }
        CUpstreamPropertySearch::GetNodesForProperties(graph, graph.HandleOf(node), found[0], found[1], found[2]);
        kestrel::Array<CLinkNode*>* out[3] = {&checkpoints, &runNodes, &visited};
        for (int list = 0; list < 3; ++list) {
            out[list]->resize(0);
            for (const std::int32_t handle : found[list]) {
                out[list]->add(graph.NodeOf(handle));
            }
        }
    });
}

bool CWyvNetDoc::LoadCheckpointProperties(const kestrel::Array<CLinkNode*>& nodes) {
    return kestrel::guarded(kPropertiesClass, u"LoadCheckpointProperties", [&] {
        kestrel::Array<kestrel::WideString> ids;
        std::vector<CLinkNode*> asked;
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            CLinkNode* node = nodes[i];
            if (node != nullptr && holdsData(*node) && !node->GetCheckpointState().HasCachedProperties()) {
                ids.add(node->GetCheckpointState().GetIdentifier());
                asked.push_back(node);
            }
        }
        if (ids.getSize() == 0) {
            return true;
        }
        CFlowStatusData* status = GetRunStatusData();
        CQNServerConnection* connection = status != nullptr ? status->GetConnection() : nullptr;
        if (connection == nullptr) {
            connection = GetServerConnection();
        }
        const RemoteRunnerHolder runner(connection);
        CWyvNetDocRunSide* side = GetGoverningDocument()->d->m_run.side;
        kestrel::WideString jobId;
        if (side != nullptr && !side->GetJobRecord().GetEndpoint().isEmpty()) {
            runner.runner().SetEndpoint(side->GetJobRecord().GetEndpoint().c_str());
            jobId = side->GetJobRecord().GetJobId();
        } else {
            kestrel::WideString endpoint;
            connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
            runner.runner().SetEndpoint(endpoint.c_str());
            jobId = status != nullptr ? status->GetJobId() : kestrel::WideString(u"");
        }
        runner.runner().SetJobId(jobId.c_str());
        bool available = false;
        kestrel::Array<kestrel::WideString> properties;
        runner.runner().GetCheckpointProps(jobId.c_str(), ids, 0, available, properties);
        if (!available) {
            return false;
        }
        // The answer comes in the order asked.
        for (std::uint32_t i = 0; i < properties.getSize() && i < asked.size(); ++i) {
            asked[i]->GetCheckpointState().SetCacheProperties(properties[i].c_str());
        }
        return true;
    });
}

bool CWyvNetDoc::GetCheckpointProperties(const kestrel::Array<CLinkNode*>& nodes,
                                         kestrel::Array<kestrel::WideString>& names) {
    return kestrel::guarded(kPropertiesClass, u"GetCheckpointProperties", [&] {
        if (!LoadCheckpointProperties(nodes)) {
            return false;
        }
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (nodes[i] != nullptr) {
                appendNew(names, nodes[i]->GetCheckpointState().GetCachedProperties());
            }
        }
        return true;
    });
}

void CWyvNetDoc::GetUserProperties(kestrel::Array<kestrel::WideString>& names, CLinkNode* node) {
    // A failure is logged and ends the collection with what it found so far.
    kestrel::guardedCatch(kPropertiesClass, u"GetUserProperties", [&] {
        if (node == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> checkpoints;
        kestrel::Array<CLinkNode*> runNodes;
        kestrel::Array<CLinkNode*> visited;
        GetNodesForProperties(node, checkpoints, runNodes, visited);
        if (checkpoints.getSize() != 0 && !GetCheckpointProperties(checkpoints, names)) {
            // Without the stored names the nodes that fed each checkpoint give theirs.
            for (std::uint32_t i = 0; i < checkpoints.getSize(); ++i) {
                CWyvNetDoc* doc = checkpoints[i]->GetWyvNetDoc();
                kestrel::Array<CLinkNode*> left;
                if (doc != nullptr && doc->GetDiagramView() != nullptr) {
                    CLinkNode::CollectLinkedNodes(checkpoints[i], false, left);
                }
                for (std::uint32_t k = 0; k < left.getSize(); ++k) {
                    std::int32_t count = 0;
                    if (GetGoverningDocument()->GetStats(left[k], 1, count) && left[k]->GetDisabled() != kHaltedState &&
                        !containsNode(runNodes, left[k])) {
                        runNodes.add(left[k]);
                    }
                }
            }
        }
        for (std::uint32_t i = 0; i < runNodes.getSize(); ++i) {
            runNodes[i]->GetKeepProperties(names);
        }
    });
}
