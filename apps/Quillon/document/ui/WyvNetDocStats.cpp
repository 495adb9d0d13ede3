// CWyvNetDoc: what the last run reported of the diagram's nodes (record counts, process times) and
// which of its checkpoints hold data on the server.
#include "jobs/model/FlowStatusData.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeUtils.h"
#include "nodes/ui/ProtocolNode.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kStatsClass = u"CWyvNetDoc";

// The node's record of the last run data; false without a run-time id or a record.
bool findComponentStats(CWyvNetDoc& doc, CLinkNode* node, CFlowComponentStats& out) {
    if (node == nullptr) {
        return false;
    }
    const kestrel::WideString id = node->GetRuntimeID();
    const CFlowStatusData* status = doc.GetRunStatusData();
    if (id.isEmpty() || status == nullptr) {
        return false;
    }
    return status->FindComponentStatistics(id, out);
}

}  // namespace

bool CWyvNetDoc::GetStats(CLinkNode* node, std::int32_t port, std::int32_t& count) {
    count = 0;
    try {
        CFlowComponentStats record;
        if (!findComponentStats(*this, node, record)) {
            return false;
        }
        if (port == 1) {
            count = record.port1;
            return true;
        }
        if (port == 2) {
            count = record.port2;
            return true;
        }
    } catch (kestrel::Exception& e) {
        e.catchClass(kStatsClass, u"GetStats");
    }
    return false;
}

bool CWyvNetDoc::GetProcessTime(CLinkNode* node, std::int64_t& time) {
    return kestrel::guarded(kStatsClass, u"GetProcessTime", [&] {
        CFlowComponentStats record;
        if (!findComponentStats(*this, node, record)) {
            return false;
        }
        time = record.processTime;
        return time != -1;
    });
}

std::int32_t CWyvNetDoc::GetDataHoldingCheckpoints(kestrel::Array<kestrel::WideString>& ids) {
    ids.resize(0);
    const CFlowStatusData* status = GetRunStatusData();
    return status != nullptr ? status->GetDataHoldingCheckpoints(ids) : 0;
}

int CWyvNetDoc::GetProcessTimeDisplay() { return GetGoverningDocument()->d->m_processTimeDisplay; }

void CWyvNetDoc::ChangeProcessTimeDisplay(int mode) {
    kestrel::guarded(kStatsClass, u"ChangeProcessTimeDisplay", [&] {
        GetGoverningDocument()->d->m_processTimeDisplay = mode;
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            nodes[i]->UpdateProcessTimeDisplay();
        }
    });
}

bool CWyvNetDoc::HasRunStatistics() {
    const CFlowStatusData* status = GetRunStatusData();
    return status != nullptr && status->HasStatistics();
}

std::int32_t CWyvNetDoc::GetDataHoldingCheckpointCount() {
    return kestrel::guarded(kStatsClass, u"GetDataHoldingCheckpointCount", [&] {
        kestrel::Array<kestrel::WideString> ids;
        if (GetGoverningDocument()->GetDataHoldingCheckpoints(ids) == 0) {
            return 0;
        }
        const kestrel::WideString parent = d->m_root != nullptr ? d->m_root->GetRuntimeID() : kestrel::WideString(u"");
        std::int32_t count = 0;
        for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
            const int localId = CNodeUtils::ExtractLocalIDFromRuntimeID(ids[i].c_str(), parent.c_str());
            const auto found = d->m_nodeMap.find(localId);
            if (found != d->m_nodeMap.end() && found->getValue() != nullptr &&
                found->getValue()->GetCheckpointState().IsSet()) {
                ++count;
            }
        }
        return count;
    });
}
