// CWyvNetView: deleting the selection with the healed pipes of a deleted node.
#include <vector>

#include <QtWidgets/QGraphicsView>

#include "view/model/DeleteHealing.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "view/model/PasteRules.h"
#include "nodes/model/ProtocolDesigner.h"
#include "diagram/GoLink.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Deletes the selection as one undo step and, when a single node goes, joins its former
// neighbours. planHealing records the surrounding ports while the pipes still exist,
// CDeleteHealing decides which pairs to join, and OnEditDelete makes those links after the
// deletion.
constexpr const char16_t* kClass = u"CWyvNetView";

// The pipes around the one node being deleted, with the far ports they are to be healed between.
struct HealingPlan {
    bool loose = false;
    std::vector<CPort*> ports;
    std::vector<CDeleteHealing::End> upstream;
    std::vector<CDeleteHealing::End> downstream;

    // Appends without looking for duplicates, so a far port reached by two pipes gets two indexes.
    // CDeleteHealing works with these numbers, and OnEditDelete turns them back into ports.
    int indexOf(CPort* port) {
        ports.push_back(port);
        return static_cast<int>(ports.size() - 1);
    }
};

HealingPlan planHealing(const CLinkNode& node) {
    HealingPlan plan;
    bool hasPort[3] = {false, false, false};
    int pipeCount[3] = {0, 0, 0};
    // Input comes first, so with one feeder A and one pass target B, A gets index 0 in upstream
    // and B index 1 in downstream.
    for (int kind = CDeleteHealing::InputPort; kind <= CDeleteHealing::FailPort; ++kind) {
        CPort* port = node.GetPort(kind);
        if (port == nullptr) {
            continue;
        }
        hasPort[kind] = true;
        for (CGoLink* link : port->GetLinks()) {
            auto* from = dynamic_cast<CPort*>(link->GetFromPort());
            auto* to = dynamic_cast<CPort*>(link->GetToPort());
            // A pipe counts only if it runs in the direction of this port and its far end is a
            // CPort.
            if (kind == CDeleteHealing::InputPort && to == port && from != nullptr) {
                plan.upstream.push_back({plan.indexOf(from), from->GetPortType(), CDeleteHealing::InputPort});
                ++pipeCount[kind];
            } else if (kind != CDeleteHealing::InputPort && from == port && to != nullptr) {
                plan.downstream.push_back({plan.indexOf(to), to->GetPortType(), kind});
                ++pipeCount[kind];
            }
        }
    }
    plan.loose = CDeleteHealing::IsLoose(hasPort, pipeCount);
    return plan;
}

}  // namespace

void CWyvNetView::OnEditDelete() {
    try {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || IsEditingTextControl() || GetSelection()->IsEmpty()) {
            return;
        }
        if (!doc->PreCheckPoint(CPasteRules::DeleteStep, false)) {
            return;
        }
        // Healing applies to a selection of exactly one object that is a link node. After the
        // deletion this pointer is only compared with null, never followed.
        const auto* only = GetSelection()->GetCount() == 1 ? dynamic_cast<const CLinkNode*>(GetSelection()->GetPrimarySelection()) : nullptr;
        HealingPlan plan;
        if (only != nullptr) {
            plan = planHealing(*only);
        }
        doc->SetModifiedFlag(true);
        // Collected before the deletion, while the selection and its pipes can still be read.
        const std::vector<CGoObject*> affected = nodesAffectedByDelete();
        DeleteSelectedNotes();
        GetSelection()->DeleteObjects();
        if (only != nullptr) {
            // The stored ports belong to the neighbouring nodes, not to the deleted one. A pipe
            // from 0 to 1 links ports[0] to ports[1], which is A to B in the simple case.
            for (const CDeleteHealing::Pipe& pipe : CDeleteHealing::Heal(plan.loose, plan.upstream, plan.downstream)) {
                MakeLink(plan.ports[static_cast<std::size_t>(pipe.from)], plan.ports[static_cast<std::size_t>(pipe.to)]);
            }
        }
        doc->UpdateProtocol();
        AutoLayoutObjects();
        UpdateDesignFeatures(kDesignDelete, affected);
        canvas().setFocus();
        doc->PostCheckPoint(CPasteRules::DeleteStep);
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"OnEditDelete");
    } catch (...) {
        kestrel::Exception::catchSevereClass(kClass, u"OnEditDelete");
    }
}
