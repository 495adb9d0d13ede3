// CLinkNode: what design mode asks of a node: its document, the working-mode switch of its cache,
// its checkpoint state from the last run, the nodes feeding it and the records it sent out.
#include "nodes/ui/LinkNode.h"

#include "nodes/ui/DiagramLinks.h"
#include "jobs/model/FlowStatusData.h"
#include "core/ui/CurrentNode.h"
#include "nodes/ui/NodeDocument.h"
#include "diagram/GoLink.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kLinkNodeDesignClass = u"CLinkNode";
// A set checkpoint whose run kept no data.
constexpr int kDesignSetWithoutData = 3;

}  // namespace

iDesignDocument* CLinkNode::GetDesignDocument() const { return dynamic_cast<iDesignDocument*>(GetProtocolDoc()); }

void CLinkNode::OnChangeWorkingMode(bool designMode) {
    kestrel::guarded(kLinkNodeDesignClass, u"OnChangeWorkingMode", [&] {
        ClearStatsDisplay(true, true);
        SetDesignModeCache(designMode, true);
    });
}

// The run's word on the node's checkpoint: its flag by run-time id gives the state (held with a
// count, being gathered, or none), the checkpoint table the time stamp of the kept data.
void CLinkNode::UpdateCheckpointState() {
    kestrel::guarded(kLinkNodeDesignClass, u"UpdateCheckpointState", [&] {
        if (!m_checkpoint.IsSet() || m_checkpoint.GetIdentifier().isEmpty()) {
            return;
        }
        iNodeRunDocument* doc = NodeRunDocumentOf(GetTopLevelProtocolDoc());
        CFlowStatusData* run = doc != nullptr ? doc->GetRunStatusData() : nullptr;
        if (run == nullptr) {
            return;
        }
        const int stamp = run->GetCheckpointStatus(m_checkpoint.GetIdentifier().c_str());
        if (run->HasCurrentStats()) {
            std::int32_t flag = 0;
            run->GetCheckpointFlag(GetRuntimeID(), flag);
            const int held = CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull;
            const int gathering = CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFilling;
            if (flag > 0) {
                SetCheckpointState(held, flag);
            } else if (flag < 0) {
                SetCheckpointState(gathering, -flag);
            } else {
                SetCheckpointState(kDesignSetWithoutData, 0);
            }
        }
        if (stamp >= 0) {
            m_checkpoint.SetDataTimeStamp(stamp);
        }
    });
}

void CLinkNode::SetCheckpointState(int state, int recordCount) {
    kestrel::guarded(kLinkNodeDesignClass, u"SetCheckpointState", [&] {
        bool changed = false;
        if (state != m_checkpoint.GetState()) {
            m_checkpoint.SetState(state);
            changed = true;
        }
        if (recordCount >= 0 && recordCount != m_checkpoint.GetRecordCount()) {
            m_checkpoint.SetRecordCount(recordCount);
            changed = true;
        }
        if (!changed) {
            return;
        }
        m_checkpoint.UpdateCheckpointParameter();
        iCurrentNode::Get().NotifyWatchWindows();
    });
}

std::vector<iDesignNode*> CLinkNode::GetInputNodes() const {
    kestrel::Array<CLinkNode*> inputs;
    GetNodesOnPort(CPort::InputPort, inputs);
    std::vector<iDesignNode*> nodes;
    for (std::uint32_t i = 0; i < inputs.getSize(); ++i) {
        nodes.push_back(inputs[i]);
    }
    return nodes;
}

// Read from the last run's statistics: a piped port's count shows on its pipe, not on the node.
bool CLinkNode::HasRecordsOut() const {
    int pass = 0;
    int fail = 0;
    const_cast<CLinkNode*>(this)->GetStats(pass, fail);
    return pass > 0 || fail > 0;
}
