// CWyvNetView: the starts of the protocol's pipes (their numbering and the runs from them) and the
// run display: the record counts of the last run on the pipes and the nodes' process times.
#include <utility>
#include <vector>

#include <QtCore/QMetaObject>
#include <QtGui/QGuiApplication>

#include "nodes/model/AddOnKinds.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/NodeWalkHints.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/DiagramLinks.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/LinkRouting.h"
#include "nodes/ui/NodeBitmap.h"
#include "appframe/ColorRef.h"
#include "nodes/ui/PipeStarter.h"
#include "nodes/model/ProtocolDesigner.h"
#include "view/model/ViewCommandRules.h"
#include "connection/model/WyvNetUtils.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace {

namespace vc = viewcommands;

constexpr const char16_t* kPipeClass = u"CWyvNetView";

// The records the snapshot says left the node through a port kind; 0 when it has none.
int snapshotCount(const CFlowStatusData::ComponentMap& snapshot, CLinkNode* node, int kind) {
    const kestrel::WideString id = node->GetRuntimeID();
    if (id.isEmpty()) {
        return 0;
    }
    const auto found = snapshot.find(id);
    if (found == snapshot.end()) {
        return 0;
    }
    return kind == 1 ? found->getValue().port1 : (kind == 2 ? found->getValue().port2 : 0);
}

void showPipeCount(CLink& link, bool statistics, const CFlowStatusData::ComponentMap& snapshot) {
    CGoText* label = link.GetCountLabel();
    auto* from = dynamic_cast<CPort*>(link.GetFromPort());
    CLinkNode* node = from != nullptr ? from->GetNode() : nullptr;
    if (node == nullptr || link.IsComparison()) {
        return;
    }
    int count = label != nullptr && label->IsVisible()
                    ? kestrel::util::stringToInteger(label->GetString().toStdU16String().c_str(), nullptr, true)
                    : 0;
    if (statistics) {
        count = snapshotCount(snapshot, node, from->GetPortType());
    } else if (node->IsNodeStateAffected()) {
        count = 0;
    }
    if (count <= 0) {
        if (label != nullptr) {
            label->SetVisible(false);
        }
        return;
    }
    label = link.MakeCountLabel();
    if (label == nullptr) {
        return;
    }
    label->SetTextColor(appframe::FromColorRef(CPortKinds::GetPortColor(from->GetPortType())));
    label->SetItalic(node->IsNodeStateAffected());
    label->SetString(QString::number(count));
    label->SetVisible(true);
}

// The walk's facts of its document for a node of that document; a node of another, or of none,
// reads its own.
const PipeStarterFacts* factsFor(const CLinkNode& node, const CWyvNetDoc* document, const PipeStarterFacts& facts) {
    return node.GetDocument() == document ? &facts : nullptr;
}

// Every node's index, from whether anything feeds it; kept receives the nodes whose index is more
// than a number in the node (see KeptPipeStarts).
void renumberEveryNode(KeptPipeStarts& kept, CWyvNetDoc* document, const kestrel::Array<CLinkNode*>& nodes) {
    kept.valid = false;
    std::vector<std::pair<const CLinkNode*, bool>> listed;
    // Each starter is given its number once: one taken away and given back would be hidden and
    // shown again, its text written twice.
    int next = 1;
    const PipeStarterFacts facts = CPipeStarter::DocumentFacts(document);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (const CLinkNode* ahead = NodeWalkHints::askAhead(nodes, i)) {
            NodeWalkHints::askForPart(ahead->GetPort(CPort::InputPort));
            NodeWalkHints::askForPart(ahead->GetPipeStarter());
        }
        CLinkNode* node = nodes[i];
        const bool starts = node->GetPort(CPort::InputPort) == nullptr || !node->HasLinks(CPort::InputPort);
        node->SetPipeIndex(starts ? next++ : -1, factsFor(*node, document, facts));
        if (starts || node->GetPipeStarter() != nullptr) {
            listed.emplace_back(node, starts);
        }
    }
    kept.listed.reset(listed.size());
    for (const auto& [node, starts] : listed) {
        kept.listed.insert(node, starts ? 1 : 0);
    }
    kept.document = document;
    kept.nodes = nodes.getSize();
    kept.listedCount = static_cast<std::uint32_t>(listed.size());
    kept.structureAt = CGoObject::GetStructureChangeCount();
    kept.writesAt = CLinkNode::GetPipeIndexWriteCount();
    kept.valid = true;
}

// The numbering of the nodes kept lists, in the order of nodes, when they are the nodes the last
// walk numbered and neither the diagram's structure (which decides what feeds a node) nor any
// node's index has changed since: every other node is left as that walk left it. A large
// diagram's nodes are out of the cache, and only these few are read. False, with nothing changed,
// otherwise.
bool renumberAsKept(KeptPipeStarts& kept, CWyvNetDoc* document, const kestrel::Array<CLinkNode*>& nodes) {
    if (!kept.valid || kept.document != document || kept.nodes != nodes.getSize() ||
        kept.structureAt != CGoObject::GetStructureChangeCount() ||
        kept.writesAt != CLinkNode::GetPipeIndexWriteCount()) {
        return false;
    }
    // The listed nodes in the new order, found by their addresses alone.
    std::vector<std::pair<CLinkNode*, bool>> met;
    met.reserve(kept.listedCount);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        const int found = kept.listed.find(nodes[i]);
        if (found >= 0) {
            met.emplace_back(nodes[i], found == 1);
        }
    }
    if (met.size() != kept.listedCount) {
        return false;
    }
    const PipeStarterFacts facts = CPipeStarter::DocumentFacts(document);
    using NodeWalkHints::kAhead;
    int next = 1;
    for (std::size_t k = 0; k < met.size(); ++k) {
        if (k + kAhead < met.size()) {
            NodeWalkHints::askForNode(met[k + kAhead].first);
        }
        if (k + kAhead / 2 < met.size()) {
            const CLinkNode* ahead = met[k + kAhead / 2].first;
            NodeWalkHints::askForPart(ahead->GetPipeStarter());
            // The marker stands beside its node's icon, whose kept place it reads.
            if (const CNodeBitmap* icon = ahead->GetNodeIcon()) {
                zqb::prefetchEnds(icon, sizeof(CNodeBitmap));
            }
        }
        met[k].first->SetPipeIndex(met[k].second ? next++ : -1, factsFor(*met[k].first, document, facts));
    }
    kept.writesAt = CLinkNode::GetPipeIndexWriteCount();
    return true;
}

}  // namespace

void CWyvNetView::InstallPipeStartCommands(appframe::CommandTable& commands) {
    commands.onCommand(vc::NodeRunFromHere.id, [this] { OnRunFromThisPipe(); });
    commands.onCommand(vc::NodeRunPipeline.id, [this] { OnRunThisPipeOnly(); });
    commands.onCommand(vc::NodeRunFromCheckpoint.id, [this] { RunFromCheckpoint(false); });
    commands.onCommand(vc::NodeDebugFromCheckpoint.id, [this] { RunFromCheckpoint(true); });
    commands.onCommand(vc::DebugFromCheckpointKey.id, [this] { RunFromCheckpoint(true); });
    commands.onCommand(CViewCommandRules::ToggleProcessTimeCommand, [this] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc != nullptr) {
            ChangeProcessTimeDisplay(CViewCommandRules::NextProcessTimeDisplay(doc->GetProcessTimeDisplay()));
        }
    });
}

bool CWyvNetView::RunFromCheckpoint(bool debug) {
    bool ran = false;
    kestrel::guardedCatch(kPipeClass, u"RunFromCheckpoint", [&] {
        const std::vector<CGoObject*> selected = GetSelection()->GetObjects();
        if (selected.size() > 1) {
            return;
        }
        SetHookedNode(nullptr);
        CLinkNode* start = nullptr;
        if (!selected.empty()) {
            auto* node = dynamic_cast<CLinkNode*>(selected.front());
            if (auto* image = dynamic_cast<CAddOnObject*>(selected.front())) {
                node = image->GetNode();
            }
            if (node != nullptr && CLinkNode::CanRunFromHere(node)) {
                start = node;
            }
        }
        if (start == nullptr) {
            CWyvNetDoc* doc = GetWyvNetDoc();
            auto* top = doc != nullptr ? dynamic_cast<CWyvNetDoc*>(doc->GetTopLevelDocument()) : nullptr;
            start = top != nullptr ? CWyvNetUtils::GetFirstFilledCheckpoint(top) : nullptr;
        }
        CAddOnObject* image = start != nullptr ? start->GetAddOn(CAddOnKinds::Checkpoint) : nullptr;
        if (image != nullptr && CLinkNode::CanRunFromHere(start)) {
            ran = image->CadenceFromCheckpoint(debug, true);
        }
    });
    return ran;
}

void CWyvNetView::ChangeProcessTimeDisplay(int mode) {
    kestrel::guarded(kPipeClass, u"ChangeProcessTimeDisplay", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || doc->IsDiffDocument()) {
            return;
        }
        doc->ChangeProcessTimeDisplay(mode);
        widget()->update();
    });
}

void CWyvNetView::RenumberPipeIndexes() {
    kestrel::guarded(kPipeClass, u"RenumberPipeIndexes", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        RenumberPipeIndexes(nodes);
    });
}

void CWyvNetView::RenumberPipeIndexes(const kestrel::Array<CLinkNode*>& nodes) {
    kestrel::guarded(kPipeClass, u"RenumberPipeIndexes", [&] {
        if (!renumberAsKept(d->m_pipeStarts, GetWyvNetDoc(), nodes)) {
            renumberEveryNode(d->m_pipeStarts, GetWyvNetDoc(), nodes);
        }
    });
}

CLinkNode* CWyvNetView::GetSelectedPipelineNode() {
    CGoSelection& selection = *GetSelection();
    CGoObject* selected = selection.GetCount() == 1 ? selection.GetPrimarySelection() : nullptr;
    auto* node = dynamic_cast<CLinkNode*>(selected);
    if (node != nullptr || selected == nullptr) {
        return node;
    }
    // A pipe starter, or a part of one, stands for its node.
    auto* starter = dynamic_cast<CPipeStarter*>(selected);
    starter = starter != nullptr ? starter : dynamic_cast<CPipeStarter*>(selected->GetParent());
    return starter != nullptr ? starter->GetNode() : nullptr;
}

void CWyvNetView::RunPipeline(int flags, CLinkNode* node) {
    kestrel::guarded(kPipeClass, u"RunPipeline", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        if (node == nullptr) {
            node = GetSelectedPipelineNode();
        }
        if (node == nullptr) {
            return;
        }
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        if ((keys & Qt::ControlModifier) != 0) {
            flags |= 2;
        }
        if ((keys & Qt::ShiftModifier) != 0) {
            flags |= 1;
        }
        UpdateDesignFeatures((flags & 0x80) != 0 ? kDesignRunPipe : kDesignRunFromComponent,
                             std::vector<CGoObject*>{node});
        if (doc->IsInDesignMode()) {
            flags |= 2;
        }
        doc->OnRun(flags, node);
    });
}

// The click's message names the node: a queued call with its serial number stands in for it, so
// that a node deleted before the call arrives is never run from.
void CWyvNetView::PostRunPipeline(CLinkNode* node) {
    if (node == nullptr) {
        return;
    }
    const std::uint64_t serial = node->GetLiveSerial();
    QMetaObject::invokeMethod(
        this, [this, node, serial] { OnRunPipelineMessage(node, serial); }, Qt::QueuedConnection);
}

void CWyvNetView::OnRunPipelineMessage(CLinkNode* node, std::uint64_t serial) {
    catchForWindow(kPipeClass, u"OnRunPipelineMessage", [&] {
        if (CLinkNode::IsLive(node, serial)) {
            RunPipeline(64, node);
        }
    });
}

void CWyvNetView::UpdateRecordCounts() {
    kestrel::guardedCatch(kPipeClass, u"UpdateRecordCounts", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        // The statistics are the top-level document's; the map is copied once under its lock.
        const CFlowStatusData* status = doc->GetRunStatusData();
        const bool statistics = status != nullptr && status->HasStatistics();
        CFlowStatusData::ComponentMap snapshot;
        if (statistics) {
            status->GetComponentStatistics(snapshot);
        }
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            CGoObject* object = doc->GetNextObjectAtTop(pos);
            if (auto* link = dynamic_cast<CLink*>(object)) {
                showPipeCount(*link, statistics, snapshot);
            } else if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                node->ShowOpenPortCounts(statistics, snapshotCount(snapshot, node, 1), snapshotCount(snapshot, node, 2));
                node->UpdateProcessTimeDisplay();
            }
        }
        widget()->update();
    });
}
