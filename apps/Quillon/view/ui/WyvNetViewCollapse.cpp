// CWyvNetView: collapsing the selected nodes into a new subprotocol in their place.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMdiSubWindow>

#include "core/ui/WindowTabs.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "core/ui/CurrentNode.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "document/model/ClipboardContents.h"
#include "view/model/CollapsePlan.h"
#include "view/model/CollapseRules.h"
#include "nodes/model/DataWatchRules.h"
#include "view/ui/DiagramEditGraph.h"
#include "view/model/UncollapsePlan.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeText.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/WyvNetUtils.h"
#include "nodes/ui/WatchWindowGuard.h"
#include "appframe/CommandUpdate.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "kestrel/CText.h"
#include "kestrel/Value.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ProtocolCollapseUtils.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqParser/ImplementationOptions.h"

namespace {

constexpr const char16_t* kCollapseClass = u"CWyvNetView";

// One parent parameter that the collapsed components link to. A reference that initialises from
// the parent starts with the parent parameter's current value (it lives on the parent diagram's
// root for the whole command), or empty when the parent has none of that name.
struct ParameterReference {
    kestrel::WideString name;
    kestrel::WideString type;
    bool initializeUsingParent = false;
    const kestrel::Value* initialValue = nullptr;
};

struct ParentLink {
    kestrel::WideString parameter;
    kestrel::WideString target;
    kestrel::WideString type;
    bool initializeUsingParent = false;
};

std::vector<ParentLink> parentLinksOf(const CLinkNode& node) {
    std::vector<ParentLink> links;
    const kestrel::iPropertyCollection* parameters = node.GetParameters();
    for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
        const kestrel::iProperty* property = parameters->get(i);
        const auto* parameter = static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
        if (parameter == nullptr || !CParameterUtils::isParentLinkType(parameter->getType())) {
            continue;
        }
        ParentLink link;
        link.parameter = property->getName();
        property->getRawValue().getString(link.target);
        link.type = parameter->getType();
        link.initializeUsingParent = CParameterUtils::isInitializeUsingParentParameterType(parameter);
        links.push_back(link);
    }
    return links;
}

// Whether the node's component drains its inputs top-down.
bool collapseDrainsTopDown(const CLinkNode& node) {
    const kestrel::iPropertyCollection* parameters = node.GetParameters();
    const kestrel::iProperty* order = parameters != nullptr ? parameters->find(VLT_ProcessingOrder) : nullptr;
    kestrel::WideString orderText;
    if (order != nullptr && !order->hasNullValue()) {
        order->getRawValue().getString(orderText);
    }
    return kestrel::compareNoCase(orderText.c_str(), VLT_DrainTopDown) == 0;
}

}  // namespace

namespace {

// The icon of the subprotocol node that holds the collapsed set: a report's, a reader's or a
// writer's when the set's ends say so.
kestrel::WideString bestIconForCollapsedSet(const CWyvNetDoc& inside, bool& report) {
    kestrel::Array<CLinkNode*> nodes;
    inside.GetLinkNodes(nodes);
    std::vector<CollapseIconNode> set;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        const CLinkNode& node = *nodes[i];
        CollapseIconNode entry;
        entry.icon = node.GetIconName();
        entry.isStart = node.HasRunState();
        entry.isEnd = !node.HasLinks(CPort::PassPort) && !node.HasLinks(CPort::FailPort);
        entry.hasInput = node.GetPort(CPort::InputPort) != nullptr;
        entry.hasOutput = node.GetPort(CPort::PassPort) != nullptr || node.GetPort(CPort::FailPort) != nullptr;
        entry.y = node.GetLocation().y();
        set.push_back(entry);
    }
    return CCollapseRules::GetBestIconForCollapsedSet(set, report);
}

std::vector<CPort*> farPorts(const CLinkNode& node, int kind) {
    std::vector<CPort*> ports;
    const CPort* port = node.GetPort(kind);
    for (CGoLink* link : port != nullptr ? port->GetLinks() : std::vector<CGoLink*>{}) {
        CGoPort* far = kind == CPort::InputPort ? link->GetFromPort() : link->GetToPort();
        if ((kind == CPort::InputPort ? link->GetToPort() : link->GetFromPort()) == port) {
            if (auto* own = dynamic_cast<CPort*>(far)) {
                ports.push_back(own);
            }
        }
    }
    return ports;
}

}  // namespace

bool CWyvNetView::IsOKToCollapse() const {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return false;
    }
    kestrel::Array<CLinkNode*> all;
    doc->GetLinkNodes(all);
    std::vector<CollapseNode> nodes(all.getSize());
    std::vector<int> selected;
    const auto indexOf = [&](const CLinkNode* node) {
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            if (all[i] == node) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    for (std::uint32_t i = 0; i < all.getSize(); ++i) {
        CollapseNode& entry = nodes[i];
        entry.drainTopDown = collapseDrainsTopDown(*all[i]);
        entry.selected = GetSelection()->IsInSelection(all[i]);
        for (int kind = CPort::InputPort; kind <= CPort::FailPort; ++kind) {
            entry.hasPort[kind] = all[i]->GetPort(kind) != nullptr;
            for (CPort* far : farPorts(*all[i], kind)) {
                const int at = indexOf(far->GetNode());
                if (at >= 0) {
                    entry.linked[kind].push_back(at);
                }
            }
        }
    }
    for (CGoObject* object : GetSelection()->GetObjects()) {
        const int at = indexOf(dynamic_cast<CLinkNode*>(object));
        if (at >= 0) {
            selected.push_back(at);
        }
    }
    return !selected.empty() && CCollapseRules::IsOKToCollapse(nodes, selected);
}

void CWyvNetView::OnUpdateCollapseSelected(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kCollapseClass, u"OnUpdateCollapseSelected", [&] { update.enable(!IsEditingTextControl() && IsOKToCollapse()); });
}

void CWyvNetView::OnCollapseSelected() {
    try {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        doc->UpdateProtocol();
        CGoSelection& selection = *GetSelection();
        std::vector<CLinkNode*> nodes;
        for (CGoObject* object : selection.GetObjects()) {
            if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                nodes.push_back(node);
            }
        }
        // Without a node there is nothing to stand in for; a border that cannot become the new
        // node's ports is refused as the menu refuses it.
        if (nodes.empty() || !IsOKToCollapse()) {
            return;
        }
        // A refused collapse records no undo step: the check comes first.
        std::vector<ParameterReference> references;
        for (CLinkNode* node : nodes) {
            for (const ParentLink& link : parentLinksOf(*node)) {
                if (kestrel::compareNoCase(link.type.c_str(), VLT_LinkParentParameterType) == 0 &&
                    kestrel::compareNoCase(link.target.c_str(), link.parameter.c_str()) != 0) {
                    appframe::MessageBox(QString(), appframe::toQString(CCollapseRules::RenamedGroupMessage(link.parameter, link.target).c_str()))
                        .exec(this);
                    return;
                }
                bool known = false;
                for (const ParameterReference& reference : references) {
                    known = known || kestrel::compareNoCase(reference.name.c_str(), link.target.c_str()) == 0;
                }
                if (!known && !link.target.isEmpty()) {
                    ParameterReference reference{link.target, link.type, link.initializeUsingParent, nullptr};
                    const kestrel::iPropertyCollection* above =
                        doc->GetRootNode() != nullptr ? doc->GetRootNode()->GetParameters() : nullptr;
                    const kestrel::iProperty* parent = above != nullptr ? above->find(link.target.c_str()) : nullptr;
                    if (reference.initializeUsingParent && parent != nullptr) {
                        reference.initialValue = &parent->getValue();
                    }
                    references.push_back(reference);
                }
            }
        }
        // The new subprotocol's window is made before the step opens: a server without the
        // subprotocol definition then leaves neither a stray empty window nor an empty step.
        CWyvNetDoc* inside = newSubprotocolDocument(*doc);
        if (inside == nullptr) {
            return;
        }
        if (!doc->PreCheckPoint(CCollapseRules::CollapseStep, false)) {
            closeDocumentWindow(*inside);
            return;
        }
        const CWatchWindowGuard watches(false);
        collapseNodes(nodes, *inside, [&](kestrel::iComponentInfo* subprotocol) {
            for (const ParameterReference& reference : references) {
                kestrel::iParameter* parameter = subprotocol->setParameter(reference.name.c_str(), reference.type.c_str(), 2, u"", u"");
                parameter->setFlags(2);
                auto* property = static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()));
                // The parent's value becomes the one a revert goes back to, and the parameter
                // says that it initialises from its parent.
                if (reference.initializeUsingParent) {
                    if (reference.initialValue != nullptr) {
                        property->setValue(*reference.initialValue);
                    } else {
                        property->setValue(u"");
                    }
                    parameter->setType(VLT_StringType);
                    parameter->setRevertable();
                    property->getInfo()->getMetaData()->define(VLT_InitializeUsing, VLT_LinkSingleParentParameterType, 128);
                }
                parameter->setType(reference.type.c_str());
                property->setValue(reference.name.c_str());
            }
        });
    } catch (kestrel::Exception& e) {
        e.appendCaughtAndThrownClass(kCollapseClass, u"OnCollapseSelected");
        ShowExceptionDialog(e);
    } catch (...) {
        kestrel::Exception::catchSevereClass(kCollapseClass, u"OnCollapseSelected");
    }
}

CWyvNetDoc* CWyvNetView::newSubprotocolDocument(CWyvNetDoc& parent) {
    CWyvNetDoc* inside = CWyvNetUtils::CreateNewWyvNetDoc(parent.documentTemplate(), nullptr, true);
    if (inside != nullptr && !inside->MakeSubProtocol()) {
        closeDocumentWindow(*inside);
        return nullptr;
    }
    return inside;
}

// The window goes, and with it the document that nothing else holds yet.
void CWyvNetView::closeDocumentWindow(CWyvNetDoc& doc) {
    for (QWidget* widget = doc.GetView(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(widget)) {
            frame->close();
            return;
        }
    }
}

void CWyvNetView::collapseNodes(const std::vector<CLinkNode*>& nodes, CWyvNetDoc& inside,
                                const std::function<void(kestrel::iComponentInfo*)>& declare) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    CGoSelection& selection = *GetSelection();
    const CDiagramEditGraph diagram(*doc);
    std::vector<int> members;
    for (CLinkNode* node : nodes) {
        members.push_back(diagram.NumberOf(node));
    }
    const CollapsePlan plan = CCollapsePlan::Make(diagram.Graph(), members);
    for (CLinkNode* node : nodes) {
        // A watch window shows the data of this diagram's node: it does not follow the copy.
        if (CDataWatchRules::IsWatchID(node->GetWatchNumber())) {
            node->SetDataWatch(false, node->GetWatchNumber(), true);
        }
    }
    // Inner pipes travel with the copy; outer ones are remade to the new node.
    for (int pipe : plan.innerPipes) {
        selection.ExtendSelection(diagram.Link(pipe));
    }
    CLinkNode* anchor = diagram.Node(plan.anchor);
    // The collapsed components' caches go with them: they will run inside the new subprotocol.
    if (!doc->IsSubprotocolDocument() && doc->IsInDesignMode()) {
        kestrel::Array<CLinkNode*> caches;
        for (CLinkNode* node : nodes) {
            if (node->IsComponentNode()) {
                caches.add(node);
            }
        }
        if (caches.getSize() > 0) {
            UpdateDesignFeatures(kDesignCollapseFirstStep, caches);
        }
    }
    const QPoint anchorPoint = anchor->GetLocation();

    CClipboardContents contents(1);
    CopySelected(contents, 1);
    // The copies that the paste below puts inside stand for the collected nodes there.
    std::vector<CLinkNode*> passJoined;
    std::vector<CLinkNode*> failJoined;
    for (int member : plan.passJoined) {
        passJoined.push_back(dynamic_cast<CLinkNode*>(contents.FindCopy(diagram.Node(member))));
    }
    for (int member : plan.failJoined) {
        failJoined.push_back(dynamic_cast<CLinkNode*>(contents.FindCopy(diagram.Node(member))));
    }

    CProtocolNode* sub = inside.GetRootNode();
    sub->SetParentNode(doc->GetRootNode());
    inside.SetSourceVersion(doc->GetSourceVersion());
    if (doc->GetRootNode() != nullptr) {
        sub->SetAutoLayout(doc->GetRootNode()->GetAutoLayout());
        sub->SaveScale(doc->GetRootNode()->GetScale());
    }
    sub->Initialize(anchorPoint, QSize(CCollapseRules::SubprotocolWidth, CCollapseRules::SubprotocolHeight), false);
    sub->SetLocation(anchorPoint);
    doc->AddObjectAtTail(sub);
    // Titled once the node stands in this diagram, so that the title shows the parent's as every
    // subprotocol window's does; its window joins the parent's tab.
    inside.SetTitle(sub->GetName().c_str());
    iWindowTabs::Get().UpdateTabs();
    declare(sub->GetComponentInfo());

    CWyvNetView* insideView = inside.GetView();
    if (insideView != nullptr) {
        insideView->PasteObjects(contents, false, false);
        insideView->AdjustCollapsedSubProtocol(inside, passJoined, failJoined);
    }
    // The new node's ports: those of the inside that nothing joins.
    bool needs[3] = {false, false, false};
    kestrel::Array<CLinkNode*> insideNodes;
    inside.GetLinkNodes(insideNodes);
    for (std::uint32_t i = 0; i < insideNodes.getSize(); ++i) {
        // Data kept at a user checkpoint came from the run of the old place, not of this one.
        if (insideNodes[i]->GetCheckpointState().IsUserCheckpoint()) {
            insideNodes[i]->ClearCheckpointData();
        }
        for (int kind = CPort::InputPort; kind <= CPort::FailPort; ++kind) {
            const CPort* port = insideNodes[i]->GetPort(kind);
            needs[kind] = needs[kind] || (port != nullptr && port->GetLinks().empty());
        }
    }
    sub->TurnOnPort(CPort::PassPort, needs[CPort::PassPort]);
    sub->TurnOnPort(CPort::FailPort, needs[CPort::FailPort]);
    sub->TurnOnPort(CPort::InputPort, needs[CPort::InputPort]);
    for (const CollapsePlan::Source& source : plan.passSources) {
        MakeLink(diagram.Node(source.component)->GetPort(source.port), sub->GetPort(CPort::InputPort));
    }
    for (const CollapsePlan::Source& source : plan.failSources) {
        MakeLink(diagram.Node(source.component)->GetPort(source.port), sub->GetPort(CPort::InputPort));
    }
    for (int target : plan.passTargets) {
        MakeLink(sub->GetPort(CPort::PassPort), diagram.Node(target)->GetPort(CPort::InputPort));
    }
    for (int target : plan.failTargets) {
        MakeLink(sub->GetPort(CPort::FailPort), diagram.Node(target)->GetPort(CPort::InputPort));
    }
    if (insideView != nullptr) {
        insideView->AutoLayoutObjects();
    }
    bool report = false;
    NodeText::DeclareText(sub->GetComponentInfo(), VLT_ComponentIcon, bestIconForCollapsedSet(inside, report).c_str());
    sub->UpdateIconAndPortsDisplay(false);
    if (report) {
        sub->SetProcessingOrder(VLT_DrainTopDown);
    }

    // The selection (the nodes and their inner pipes) leaves this diagram.
    selection.Unselect(sub);
    selection.DeleteObjects();
    selection.ClearSelection();
    AutoLayoutObjects();
    doc->UpdateProtocol();
    // Local shortcuts that went inside share their groups' content again.
    if (contents.HasPipes()) {
        inside.RestoreLinkedInternalShortcutConnections();
    }
    // The new subprotocol's window stays open behind this one.
    ActivateDocumentWindow(doc);
    doc->PostCheckPoint(CCollapseRules::CollapseStep);
    ++d->m_collapseCount;
    // The name is the node's own from now on, saved with it.
    kestrel::iPropertyCollection* parameters = sub->GetParameters();
    if (parameters != nullptr && parameters->find(VLT_ComponentDisplayName) == nullptr) {
        sub->GetComponentInfo()->setParameter(VLT_ComponentDisplayName, u"StringType", 0, u"", u"");
    }
    sub->SetDisplayName(CCollapseRules::CollapsedDisplayName(sub->GetName(), d->m_collapseCount).c_str(), true);
    if (doc->IsInDesignMode()) {
        sub->OnChangeWorkingMode(true);
        sub->SetNodeStateAffected();
    }
    // The user may name the new subprotocol at once; a name left as it is records no step, so
    // that the next undo takes the collapse back.
    if (CGoText* label = sub->GetLabel()) {
        label->DoStartEdit(this, QPoint(label->GetBoundingRect().right, label->GetBoundingRect().bottom));
    }
    UpdateDesignFeatures(kDesignCollapseSecondStep, std::vector<CGoObject*>{sub});
}

void CWyvNetView::OnUnCollapse() {
    try {
        CWyvNetDoc* subDoc = GetWyvNetDoc();
        if (subDoc == nullptr) {
            return;
        }
        // From the parent diagram the subprotocol's own window does it.
        if (!subDoc->IsSubprotocolDocument()) {
            CProtocolNode* hooked = GetHookedProtocolNode(true);
            CWyvNetDoc* open = hooked != nullptr ? hooked->GetOpenSubprotocolDocument() : nullptr;
            if (open != nullptr && open->GetView() != nullptr) {
                open->GetView()->OnUnCollapse();
            }
            return;
        }
        subDoc->UpdateProtocol();
        CProtocolNode* sub = subDoc->GetRootNode();
        CWyvNetDoc* parent = sub != nullptr ? sub->GetWyvNetDoc() : nullptr;
        CWyvNetView* parentView = parent != nullptr ? parent->GetView() : nullptr;
        if (parentView == nullptr) {
            return;
        }
        // A subprotocol whose inputs, own settings or parameters would be lost stays as it is.
        CProtocolCollapseUtils collapse;
        kestrel::WideString why;
        if (!collapse.CanUncollapseSubprotocol(sub->GetComponentInfo(), why)) {
            appframe::MessageBox(QString(), appframe::toQString(why.c_str())).exec(this);
            return;
        }
        // An empty subprotocol has nothing to take out: it stays, and no step is recorded.
        kestrel::Array<CLinkNode*> members;
        subDoc->GetLinkNodes(members);
        if (members.getSize() == 0 || !parent->PreCheckPoint(UncollapseStep, false)) {
            return;
        }
        const CWatchWindowGuard watches(false);
        // The shown parameters that the members take by reference from the subprotocol are given
        // to them as their own, since the subprotocol that defined them goes.
        kestrel::iPropertyCollection* parameters = sub->GetParameters();
        for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
            const kestrel::iProperty* definition = parameters->get(i);
            if (CProtocolCollapseUtils::IsVisible(definition) &&
                CImplementationOptions::HasParameterOption(definition->getName(), 1 | 2 | 4) == 0) {
                collapse.ReplaceParamDefinition(sub->GetComponentInfo(), definition);
            }
        }
        const QPoint anchor = sub->GetLocation();
        OnEditSelectAll();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            if (CDataWatchRules::IsWatchID(members[i]->GetWatchNumber())) {
                members[i]->SetDataWatch(false, members[i]->GetWatchNumber(), true);
            }
        }
        CClipboardContents contents(1);
        CopySelected(contents, 1);
        const kestrel::Array<CGoObject*> pasted = parentView->PasteObjects(contents, false, false);

        std::vector<CLinkNode*> pastedNodes;
        for (std::uint32_t i = 0; i < pasted.getSize(); ++i) {
            if (auto* node = dynamic_cast<CLinkNode*>(pasted[i])) {
                pastedNodes.push_back(node);
            }
        }
        // Taken back out, the group loses the components its collapse put on its border, so that
        // the pipes run as before: the ports that fed a join are open again, to be joined to the
        // former targets, and the nodes a branch fed are the entries that take the former inputs.
        const CDiagramEditGraph diagram(pastedNodes);
        const UncollapsePlan plan = CUncollapsePlan::Make(diagram.Graph());
        const UncollapseMove move = CUncollapsePlan::Move(diagram.Graph(), plan, anchor.x(), anchor.y());
        std::vector<CLinkNode*> group;
        for (int member : plan.group) {
            group.push_back(diagram.Node(member));
        }
        for (int member : plan.removed) {
            parent->DeleteObject(diagram.Node(member));
        }
        // An empty subprotocol leaves the diagram as it is.
        if (plan.start < 0) {
            parent->PostCheckPoint(UncollapseStep);
            return;
        }
        CLinkNode* start = diagram.Node(plan.start);
        std::vector<CLinkNode*> entries;
        for (int member : plan.entries.empty() ? std::vector<int>{plan.start} : plan.entries) {
            entries.push_back(diagram.Node(member));
        }
        for (CPort* source : farPorts(*sub, CPort::InputPort)) {
            for (CLinkNode* entry : entries) {
                parentView->MakeLink(source, entry->GetPort(CPort::InputPort));
            }
        }
        for (CPort* target : farPorts(*sub, CPort::PassPort)) {
            for (int end : plan.openPass) {
                parentView->MakeLink(diagram.Node(end)->GetPort(CPort::PassPort), target);
            }
        }
        for (CPort* target : farPorts(*sub, CPort::FailPort)) {
            for (int end : plan.openFail) {
                parentView->MakeLink(diagram.Node(end)->GetPort(CPort::FailPort), target);
            }
        }
        // The group takes the node's place; what lay downstream of the node moves right by its width.
        kestrel::Array<CLinkNode*> downstream;
        parentView->GetNodesToTheRight(sub, downstream, true, false);
        for (CLinkNode* node : group) {
            node->SetLocation(node->GetLocation() + QPoint(move.dx, move.dy));
            node->SaveLocation();
        }
        for (std::uint32_t i = 0; i < downstream.getSize(); ++i) {
            if (downstream[i] != sub) {
                downstream[i]->SetLocation(downstream[i]->GetLocation() + QPoint(move.width, 0));
                downstream[i]->SaveLocation();
            }
        }
        // A local shortcut's group no longer holds what came out of it: its other windows are drawn
        // again once the step is closed.
        const kestrel::WideString groupGuid = sub->IsInternalShortcut() ? sub->GetGUID() : kestrel::WideString();
        // The subprotocol's own window goes with its node: what it showed now lies in the parent.
        CWyvNetDoc::CloseSubprotocolWindow(sub);
        parent->DeleteObject(sub);
        parent->UpdateProtocol();
        // Local shortcuts that came out share their groups' content again.
        if (contents.HasPipes()) {
            parent->RestoreLinkedInternalShortcutConnections();
        }
        parentView->AutoLayoutObjects();
        parentView->ScrollToObject(start);
        if (parent->IsInDesignMode()) {
            parentView->PositionDesignModeBanner();
        }
        ActivateDocumentWindow(parent);
        parentView->UpdateDesignFeatures(kDesignUncollapse, std::vector<CGoObject*>(group.begin(), group.end()));
        iWindowTabs::Get().UpdateTabs();
        parent->PostCheckPoint(UncollapseStep);
        if (!groupGuid.isEmpty()) {
            parent->UpdateProtocol();
            kestrel::Array<kestrel::WideString> guids;
            guids.add(groupGuid);
            CWyvNetDoc::ClearAndRedrawInternalShortcutDocuments(guids);
        }
        // The parameter panes show the one node the group came down to.
        if (parentView->GetSelection()->GetCount() == 1) {
            iCurrentNode& current = iCurrentNode::Get();
            current.SetCurrent(nullptr);
            current.SetCurrent(dynamic_cast<CLinkNode*>(parentView->GetSelection()->GetPrimarySelection()));
        }
    } catch (kestrel::Exception& e) {
        e.appendCaughtAndThrownClass(kCollapseClass, u"OnUnCollapse");
        ShowExceptionDialog(e);
    } catch (...) {
        kestrel::Exception::catchSevereClass(kCollapseClass, u"OnUnCollapse");
    }
}

CLinkNode* CWyvNetView::InsertComponent(CWyvNetDoc& inside, const std::vector<CLinkNode*>& nodes, const char16_t* guid,
                                        int portType, int& highestY, int& lowestY) {
    return kestrel::guarded(kCollapseClass, u"InsertComponent", [&]() -> CLinkNode* {
        if (nodes.size() < 2) {
            return nullptr;
        }
        CWyvNetDoc* doc = GetWyvNetDoc();
        CLinkNode* inserted = nullptr;
        for (CLinkNode* node : nodes) {
            if (node == nullptr) {
                continue;
            }
            const int y = node->GetSpotLocation(GoSpotTopLeft).y();
            if (inserted == nullptr) {
                inserted = inside.NewItem(doc != nullptr ? doc->GetServerConnection() : nullptr, guid, false, 0,
                                          QPoint(0, 0), 0);
                if (inserted == nullptr) {
                    return nullptr;
                }
                inside.AddNodeComponentToProtocol(inserted);
                highestY = y;
                lowestY = y;
            }
            highestY = std::max(highestY, y);
            lowestY = std::min(lowestY, y);
            if (portType == CPort::InputPort) {
                NewLinkNoCheckPt(inserted->GetPort(CPort::PassPort), node->GetPort(CPort::InputPort));
            } else {
                NewLinkNoCheckPt(node->GetPort(portType), inserted->GetPort(CPort::InputPort));
            }
        }
        return inserted;
    });
}

void CWyvNetView::AdjustCollapsedSubProtocol(CWyvNetDoc& inside, const std::vector<CLinkNode*>& passNodes,
                                             const std::vector<CLinkNode*>& failNodes) {
    kestrel::guarded(kCollapseClass, u"AdjustCollapsedSubProtocol", [&] {
        kestrel::Array<CLinkNode*> all;
        inside.GetLinkNodes(all);
        std::vector<CLinkNode*> starts;
        int maxX = 0;
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            if (all[i]->GetProcessingOrder() > 0 && all[i]->GetPort(CPort::InputPort) != nullptr) {
                starts.push_back(all[i]);
            }
            maxX = std::max(maxX, all[i]->GetLocation().x());
        }
        int passHigh = 0;
        int passLow = 0;
        int failHigh = 0;
        int failLow = 0;
        int branchHigh = 0;
        int branchLow = 0;
        CLinkNode* passJoin = InsertComponent(inside, passNodes, CCollapseRules::PassJoinGuid, CPort::PassPort, passHigh, passLow);
        CLinkNode* failJoin = InsertComponent(inside, failNodes, CCollapseRules::FailJoinGuid, CPort::FailPort, failHigh, failLow);
        CLinkNode* branch = InsertComponent(inside, starts, CCollapseRules::BranchGuid, CPort::InputPort, branchHigh, branchLow);
        if (branch != nullptr) {
            branch->SetDisplayName(CCollapseRules::BranchName, true);
        }
        CProtocolNode* root = inside.GetRootNode();
        if (root == nullptr || root->GetAutoLayout()) {
            return;
        }
        const int shift = branch != nullptr ? CCollapseRules::BranchShift : 0;
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            all[i]->SetLocation(all[i]->GetLocation() + QPoint(shift, 0));
        }
        if (branch != nullptr) {
            branch->SetLocation(CCollapseRules::Margin, branchHigh - static_cast<int>(std::abs(branchHigh - branchLow) * 0.5));
        }
        if (passJoin != nullptr) {
            passJoin->SetLocation(shift + CCollapseRules::BranchShift + maxX, passHigh);
        }
        if (failJoin != nullptr) {
            failJoin->SetLocation(shift + CCollapseRules::BranchShift + maxX, failLow);
        }
    });
}
