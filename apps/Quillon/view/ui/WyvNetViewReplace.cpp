// CWyvNetView: a node dropped onto another node takes its place, its pipes and its notes.
#include <vector>

#include "nodes/ui/DiagramLinks.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/model/DropDecision.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/model/ProtocolDesigner.h"
#include "dialogs/ui/ReplaceComponentDlg.h"
#include "connection/model/WyvNetUtils.h"
#include "diagram/GoLink.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kReplaceClass = u"CWyvNetView";
constexpr const char16_t* kReplaceStep = u"Replace Object";

// The static is made on the first call and lives until the program ends. It comes back by
// reference so that SetReplaceAsker can exchange it in place; an empty asker means the dialog is
// shown.
CWyvNetView::ReplaceAsker& replaceAsker() {
    static CWyvNetView::ReplaceAsker asker;
    return asker;
}

// An installed asker answers in place of the dialog, and the parent is then unused. The dialog's
// choice is copied to keepValues even after a cancel, so it counts only when the result is true.
bool replaceAsk(QWidget* parent, CLinkNode* oldNode, CLinkNode* newNode, bool& keepValues) {
    if (replaceAsker()) {
        return replaceAsker()(oldNode, newNode, keepValues);
    }
    CReplaceComponentDlg dialog(parent);
    const bool ok = dialog.DoModal() == CQuillonBaseDlg::IDOK;
    keepValues = dialog.m_keepValues;
    return ok;
}

// The old values of the parameters that the new component has under the same names.
void replaceKeepValues(const CLinkNode& oldNode, CLinkNode& newNode) {
    const kestrel::iPropertyCollection* from = oldNode.GetParameters();
    kestrel::iPropertyCollection* to = newNode.GetParameters();
    if (from == nullptr || to == nullptr) {
        return;
    }
    // The walk goes over the new node's parameters, so nothing is ever added to it. If the old
    // node has B and C and the new one A and B, only B is copied: A keeps its own value and C is
    // dropped.
    for (std::uint32_t i = 0; i < to->getSize(); ++i) {
        kestrel::iProperty* target = to->get(i);
        const kestrel::iProperty* source = target != nullptr ? from->find(target->getName()) : nullptr;
        if (source != nullptr) {
            target->setValue(source->getRawValue());
        }
    }
}

// One pipe of the node being replaced, kept as the port at its other end and the port type at the
// replaced node's end. The link itself is not kept, because it goes with the old node, while the
// far port belongs to a node that stays.
struct ReplacedPipe {
    CPort* far = nullptr;
    int ownType = 0;
};

// What runs after the node in the root protocol, as nodes of the document (the node itself and the
// dragged one left out).
void noteFollowingNodes(CWyvNetDoc& doc, const CLinkNode& node, const CLinkNode* dragged,
                        kestrel::Array<CLinkNode*>& affected) {
    // The search starts from the replaced node's component, so this has to run while that node
    // still exists. Without a root node, a protocol or a component, the list is left as it was.
    CProtocolNode* root = doc.GetRootNode();
    kestrel::iProtocolInfo* protocol = root != nullptr ? root->GetProtocolInfo() : nullptr;
    if (protocol == nullptr || node.GetComponentInfo() == nullptr) {
        return;
    }
    kestrel::Ptr<kestrel::iComponentReferenceSet> later;
    protocol->getSubsequentNodes(node.GetComponentInfo(), false, later, kestrel::CComponentInfo::kDownstreamAllAndTheirUpstream,
                                 kestrel::CProtocolInfo::kSubsequentAllBranches);
    for (std::uint32_t i = 0; later.get() != nullptr && i < later->getSize(); ++i) {
        // A component that has no node in this document is passed over.
        CLinkNode* found = CWyvNetUtils::FindNodeInDoc(&doc, later->getAt(i));
        if (found != nullptr && found != dragged) {
            affected.add(found);
        }
    }
}

}  // namespace

// The previous asker is handed back so that the caller can put it back later; setting an empty one
// brings the dialog back.
CWyvNetView::ReplaceAsker CWyvNetView::SetReplaceAsker(ReplaceAsker asker) {
    ReplaceAsker previous = std::move(replaceAsker());
    replaceAsker() = std::move(asker);
    return previous;
}

bool CWyvNetView::ReplaceObject(CLinkNode* newNode, CLinkNode* oldNode, bool undoStep) {
    return kestrel::guarded(kReplaceClass, u"ReplaceObject", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || newNode == nullptr || oldNode == nullptr || newNode == oldNode) {
            return false;
        }
        bool keepValues = false;
        // The question comes first, so a refusal opens no undo step. With undoStep false no step
        // is opened or closed here, and the replace belongs to whatever step the caller has open.
        if (!replaceAsk(this, oldNode, newNode, keepValues) || (undoStep && !doc->PreCheckPoint(kReplaceStep, false))) {
            doc->RefreshNodeMap(true);
            return false;
        }
        SwapNodes(newNode, oldNode, keepValues);
        // Only newNode may be named from here on: SwapNodes has deleted oldNode.
        UpdateDesignFeatures(kDesignModifiedComponent, std::vector<CGoObject*>{newNode});
        if (undoStep) {
            doc->PostCheckPoint(kReplaceStep);
        }
        return true;
    });
}

// The drop form of the replace: it finds the object near the point, notes in affected the nodes
// that run after it, and leaves the decision to AutoConnectObject. The list can be filled even
// when the result is false, and the layout runs in either case.
bool CWyvNetView::ReplaceObject(CGoObject* dragged, QPoint point, kestrel::Array<CLinkNode*>& affected) {
    return kestrel::guarded(kReplaceClass, u"ReplaceObject", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        auto* node = dynamic_cast<CLinkNode*>(dragged);
        if (doc == nullptr || node == nullptr) {
            return false;
        }
        CGoObject* dropObject = doc->PickObjectNearestMe(node, point, false, false);
        bool replaced = false;
        // A shortcut may only take the place of another shortcut.
        const auto* target = dynamic_cast<const CProtocolNode*>(dropObject);
        const auto* shortcut = dynamic_cast<const CProtocolNode*>(node);
        // A shortcut dropped where no protocol node is found is refused too, as target is then
        // null. An ordinary node dropped on a shortcut passes this test.
        const bool refused = shortcut != nullptr && shortcut->IsByRef() && (target == nullptr || !target->IsByRef());
        if (!refused) {
            if (auto* dropNode = dynamic_cast<CLinkNode*>(dropObject)) {
                noteFollowingNodes(*doc, *dropNode, node, affected);
            }
            int kind = kDropNothing;
            // Under automatic layout the drag's own step holds the replace.
            replaced = AutoConnectObject(node, dropObject, point, true, !d->m_moveStepOpen, false, kind);
        }
        AutoLayoutObjects();
        return replaced;
    });
}

void CWyvNetView::SwapNodes(CLinkNode* newNode, CLinkNode* oldNode, bool keepValues) {
    kestrel::guarded(kReplaceClass, u"SwapNodes", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || newNode == nullptr || oldNode == nullptr || newNode == oldNode) {
            return;
        }
        kestrel::iComponentInfo* oldComponent = oldNode->GetComponentInfo();
        kestrel::iComponentInfo* newComponent = newNode->GetComponentInfo();
        if (keepValues) {
            replaceKeepValues(*oldNode, *newNode);
            newNode->UpdateIconAndPortsDisplay(false);
        } else if (oldComponent != nullptr && newComponent != nullptr) {
            // The new component takes over the old local ID, with -1 counting as none: old 7 and
            // new 12 gives 7, while old -1 leaves 12.
            const int oldId = oldComponent->getLocalID(false);
            if (oldId != -1 && oldId != newComponent->getLocalID(false)) {
                newComponent->setLocalID(oldId);
            }
        }
        // The old node's pipes, noted before it goes with them.
        std::vector<ReplacedPipe> pipes;
        // For an input port the far end is where the link comes from, for the other types where it
        // goes to. A pipe from the old node to itself is left out, since its far port would be
        // deleted with the node.
        for (int type = 0; type < 3; ++type) {
            const CPort* port = oldNode->GetPort(type);
            for (CGoLink* link : port != nullptr ? port->GetLinks() : std::vector<CGoLink*>()) {
                auto* far = dynamic_cast<CPort*>(type == CPort::InputPort ? link->GetFromPort() : link->GetToPort());
                if (far != nullptr && far->GetNode() != oldNode) {
                    pipes.push_back(ReplacedPipe{far, type});
                }
            }
        }
        for (const ReplacedPipe& pipe : pipes) {
            // The new node may lack a port the old one used, so it is turned on here; the loop
            // that makes the links again passes the port on without a null test.
            if (newNode->GetPort(pipe.ownType) == nullptr) {
                newNode->TurnOnPort(pipe.ownType, true);
            }
        }
        // The place in the document's order and the location are both read from the old node, so
        // these lines must stay ahead of DeleteObject.
        doc->MoveObjectAfter(GoPosition(oldNode), newNode);
        newNode->SetSpotLocation(GoSpotTopLeft, oldNode->GetSpotLocation(GoSpotTopLeft));
        // The old node's notes go with its place; deleting it would delete them.
        newNode->CopyComments(oldNode);
        doc->DeleteObject(oldNode);
        for (const ReplacedPipe& pipe : pipes) {
            CPort* own = newNode->GetPort(pipe.ownType);
            // The source port goes first and the destination second, so an input pipe runs from
            // the far port to the new node.
            if (pipe.ownType == CPort::InputPort) {
                NewLinkNoCheckPt(pipe.far, own);
            } else {
                NewLinkNoCheckPt(own, pipe.far);
            }
        }
        doc->ReorderObjects(newNode);
        ScrollToObject(newNode);
        SnapObject(newNode);
        doc->RefreshNodeMap(true);
    });
}
