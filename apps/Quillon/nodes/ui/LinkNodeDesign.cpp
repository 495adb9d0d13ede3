// CLinkNode: what design mode asks of a node: its document, the working-mode switch of its cache,
// its checkpoint state from the last run, the nodes feeding it and the records it sent out.
#include "LinkNode.h"

#include "DiagramLinks.h"
#include "FlowStatusData.h"
#include "WyvNetDoc.h"
#include "diagram/GoLink.h"
#include "diagram/GoText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kDesignClass = u"CLinkNode";

}  // namespace

iDesignDocument* CLinkNode::GetDesignDocument() const { return GetWyvNetDoc(); }

void CLinkNode::OnChangeWorkingMode(bool designMode) {
    kestrel::guarded(kDesignClass, u"OnChangeWorkingMode", [&] {
        ClearStatsDisplay(true, true);
        SetDesignModeCache(designMode, true);
    });
}

void CLinkNode::UpdateCheckpointState() {
    kestrel::guarded(kDesignClass, u"UpdateCheckpointState", [&] {
        if (!m_checkpoint.IsSet() || m_checkpoint.GetIdentifier().isEmpty()) {
            return;
        }
        CWyvNetDoc* doc = GetTopLevelDocument();
        CFlowStatusData* run = doc != nullptr ? doc->GetRunStatusData() : nullptr;
        const int status = run != nullptr ? run->GetCheckpointStatus(m_checkpoint.GetIdentifier().c_str()) : -1;
        if (status >= 0) {
            m_checkpoint.SetState(status);
        }
    });
}

std::vector<iDesignNode*> CLinkNode::GetInputNodes() const {
    std::vector<iDesignNode*> nodes;
    const CPort* input = GetPort(CPort::InputPort);
    if (input == nullptr) {
        return nodes;
    }
    for (const CGoLink* link : input->GetLinks()) {
        const auto* from = dynamic_cast<const CPort*>(link->GetFromPort());
        if (CLinkNode* node = from != nullptr ? from->GetNode() : nullptr) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

bool CLinkNode::HasRecordsOut() const {
    for (int type = 1; type < 3; ++type) {
        const CGoText* label = GetCountLabel(type);
        if (label == nullptr || label->GetString().isEmpty()) {
            continue;
        }
        bool number = false;
        if (label->GetString().trimmed().toInt(&number) > 0 && number) {
            return true;
        }
    }
    return false;
}
