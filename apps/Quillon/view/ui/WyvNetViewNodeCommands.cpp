// CWyvNetView: the node commands: enabling and disabling, checkpoints, ports and the pipeline
// selections, each edit one undo step of the document.
#include <QtWidgets/QGraphicsView>

#include "connection/model/ComponentDefStruct.h"
#include "core/ui/ExplorerLookup.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "view/model/NodeCommandRules.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/WyvNetUtils.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

namespace vc = viewcommands;

// Carries out the commands on the diagram's nodes, working either on the selection or on the
// hooked node, the one a menu was opened on. InstallNodeCommands binds the command ids to the
// handlers. The handlers that edit the selection share one order: PreCheckPoint, which may refuse,
// then the modified flag, the changes, PostCheckPoint under the same step name, and last the
// design update for the nodes touched. The component editor is reached through a replaceable
// opener, and SettleInterfaceEdit turns its answer into an undo step or takes the edit back.
constexpr const char16_t* kNodeCommandsClass = u"CWyvNetView";

// Runs a command body and ends a kestrel::Exception here by noting class and method in it and
// showing it to the user. Any other exception goes to catchSevereClass. Commands that should only
// log use kestrel::guardedCatch instead.
template <class Body>
void nodeCommandGuarded(const char16_t* method, Body&& body) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        e.appendCaughtAndThrownClass(kNodeCommandsClass, method);
        ShowExceptionDialog(e);
    } catch (...) {
        kestrel::Exception::catchSevereClass(kNodeCommandsClass, method);
    }
}

// The selected nodes in selection order.
kestrel::Array<CLinkNode*> selectedNodes(CGoSelection& selection) {
    // A list of its own, so later changes to the selection do not disturb a loop over it. Links
    // and other objects that are not link nodes fail the cast and are left out.
    kestrel::Array<CLinkNode*> nodes;
    for (CGoObject* object : selection.GetObjects()) {
        if (auto* node = dynamic_cast<CLinkNode*>(object)) {
            nodes.add(node);
        }
    }
    return nodes;
}

// One opener shared by all views, created on first use. Until one is set it is empty, and
// InterfaceBuilder then does nothing.
CWyvNetView::InterfaceEditorOpener& interfaceEditorOpener() {
    static CWyvNetView::InterfaceEditorOpener opener;
    return opener;
}

constexpr const char16_t* kInterfaceEditorStep = u"Interface Editor";

// Any state other than HaltData and PassData gets the Fail name, so callers should pass only the
// three disabling states.
const char16_t* disableStepName(int state) {
    if (state == CNodeCommandRules::HaltData) {
        return u"Disable Halt Component(s)";
    }
    return state == CNodeCommandRules::PassData ? u"Disable Pass Component(s)" : u"Disable Fail Component(s)";
}

// A node without that port counts as having no pipes, the same as a port with nothing attached.
int pipeCount(const CLinkNode& node, int kind) {
    const CPort* port = node.GetPort(kind);
    return port != nullptr ? static_cast<int>(port->GetLinks().size()) : 0;
}

}  // namespace

// The handlers capture this view, so the table must not run them after the view is gone.
void CWyvNetView::InstallNodeCommands(appframe::CommandTable& commands) {
    using R = CNodeCommandRules;
    commands.onCommand(R::EnableCommand, [this] { OnEnableComp(); });
    commands.onCommand(R::PassDataCommand, [this] { DisableSelectedCommand(R::PassData); });
    commands.onCommand(R::FailDataCommand, [this] { DisableSelectedCommand(R::FailData); });
    commands.onCommand(R::HaltDataCommand, [this] { DisableSelectedCommand(R::HaltData); });
    commands.onCommand(vc::ToggleDisable.id, [this] { OnToggledisable(); });
    commands.onCommand(vc::NodeSetCheckpoint.id, [this] { OnSetCheckpoint(); });
    commands.onCommand(vc::NodeDeleteCheckpoint.id, [this] { OnUnsetCheckpoint(); });
    commands.onCommand(vc::ToggleCheckpoint.id, [this] { OnToggleCheckpoint(); });
    // One handler serves the whole range; the id travels along because OnTogglePort derives the
    // port kind from it.
    commands.onCommandRange(R::FirstTogglePortCommand, R::LastTogglePortCommand, [this](appframe::CommandId id) { OnTogglePort(static_cast<int>(id)); });
    commands.onCommand(vc::NodeSelectChildren.id, [this] { OnSelectchildren(); });
    commands.onCommand(vc::NodeSelectPipeline.id, [this] { OnSelectPipeline(); });
    commands.onCommand(vc::NodeLayoutChildren.id, [this] {
        nodeCommandGuarded(u"OnAutoLayoutChildren", [&] { AutoLayoutSelectedObjects(GetHookedNode()); });
    });
    commands.onCommand(vc::OpenSubprotocol.id, [this] { IconOpenNewProtocol(true); });
    commands.onCommand(vc::NodeExport.id, [this] { OnComponentExport(); });
    commands.onCommand(vc::NodeFindUsage.id, [this] { OnFindReferences(); });
    // The menu's trimming greys it as this does; the idle pass over the open menu keeps it so.
    commands.onUpdate(vc::NodeFindUsage.id, [this](appframe::CommandUpdate& update) {
        const CLinkNode* node = GetHookedNode();
        update.enable(node != nullptr && node->IsComponentInExplorer(true));
    });
    commands.onCommand(vc::NodeChangeIcon.id, [this] { OnChangeIcon(); });
    for (const appframe::CommandId id : {vc::CanvasExport.id, vc::ExportProtocol.id}) {
        commands.onCommand(id, [this] { OnProtocolDocExport(); });
    }
    // The hooked node's parameters: the protocol's and the component's let the hooked node go. (The
    // settings that open as with Shift held come with the interface editor.)
    commands.onCommand(vc::NodeSetProtocolParameters.id, [this] {
        nodeCommandGuarded(u"OnIconProtocolProps", [&] {
            // If the hooked node is not a protocol node, nothing opens and the hook is left as it
            // was.
            if (auto* node = dynamic_cast<CProtocolNode*>(GetHookedNode())) {
                node->DoPropertyDialog(0);
                SetHookedNode(nullptr);
            }
        });
    });
    // The component definition editor: 32903 from a node's menu or a Shift double click, 32902
    // from the canvas menu on the protocol itself. (The Help pane's "Edit Help Text..." calls
    // InterfaceBuilder with its page.)
    commands.onCommand(vc::NodeEditComponent.id, [this] { InterfaceBuilder(1, kestrel::WideString(u"")); });
    commands.onCommand(vc::CanvasEditProtocol.id, [this] {
        if (CWyvNetDoc* doc = GetWyvNetDoc()) {
            // InterfaceBuilder edits whatever node is hooked, so the root is hooked first. A null
            // root makes it return without opening anything.
            SetHookedNode(doc->GetRootNode());
            InterfaceBuilder(1, kestrel::WideString(u""));
        }
    });
    commands.onCommand(vc::NodeSetParameters.id, [this] {
        nodeCommandGuarded(u"OnComponentProperties", [&] {
            if (auto* node = dynamic_cast<CComponentNode*>(GetHookedNode())) {
                node->DoPropertyDialog(0);
                SetHookedNode(nullptr);
            }
        });
    });
}

// Of the nodes whose checkpoint a port toggle changed, those a resumed run would now miss: the
// last runnable one without a checkpoint, and any whose checkpoint holds no data. Only while a
// top-level document's runner resumes from what the analysis found.
void CWyvNetView::reportToggledPorts(CWyvNetDoc& doc, const kestrel::Array<CLinkNode*>& changed) {
    // Leaves early unless the document is top-level and its runner state is kNextRunAnalysed; in
    // other states there is no analysis to correct.
    if (doc.IsSubprotocolDocument() || doc.GetRunnerState() != kNextRunAnalysed) {
        return;
    }
    const kestrel::iComponentInfo* last = doc.FindLastRunnableComponent();
    kestrel::Array<CLinkNode*> report;
    for (std::uint32_t i = 0; i < changed.getSize(); ++i) {
        const CCheckpointStateHolder& checkpoint = changed[i]->GetCheckpointState();
        // The null test on last matters: without it, a node with no component info would match
        // when no last runnable component was found.
        const bool lastWithout = changed[i]->GetComponentInfo() == last && last != nullptr && !checkpoint.IsSet();
        const bool setWithoutData = checkpoint.IsSet() && !checkpoint.HasData();
        if (lastWithout || setWithoutData) {
            report.add(changed[i]);
        }
    }
    if (report.getSize() > 0) {
        UpdateDesignFeatures(kDesignNewLinkOrMove, report);
    }
}

// Puts every selected node into one disabled state as a single undo step. The hook is dropped even
// if the step is then refused.
void CWyvNetView::DisableSelected(int state) {
    kestrel::guarded(kNodeCommandsClass, u"DisableSelected", [&] {
        SetHookedNode(nullptr);
        CWyvNetDoc* doc = GetWyvNetDoc();
        const char16_t* name = disableStepName(state);
        // Must precede the first change, because the step records the document as it stands at
        // this call. The false is the flag other handlers fill from allowedWhileRunning.
        if (doc == nullptr || !doc->PreCheckPoint(name, false)) {
            return;
        }
        doc->SetModifiedFlag(true);
        const kestrel::Array<CLinkNode*> nodes = selectedNodes(*GetSelection());
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            nodes[i]->SetDisabled(state);
            nodes[i]->SetUpdateNeeded(true);
        }
        doc->PostCheckPoint(name);
        UpdateDesignFeatures(kDesignModifiedComponent, nodes);
    });
}

// The command entry to DisableSelected, adding the error dialog for failures that reach it.
void CWyvNetView::DisableSelectedCommand(int state) {
    nodeCommandGuarded(u"DisableSelected", [&] { DisableSelected(state); });
}

void CWyvNetView::OnEnableComp() {
    nodeCommandGuarded(u"OnEnableComp", [&] {
        SetHookedNode(nullptr);
        CWyvNetDoc* doc = GetWyvNetDoc();
        const CNodeCommandRules::Step* step = CNodeCommandRules::FindStep(CNodeCommandRules::EnableCommand);
        // The short circuit keeps step from being read without a document. It is not tested for
        // null, so EnableCommand must have an entry in the rules.
        if (doc == nullptr || !doc->PreCheckPoint(step->name, step->allowedWhileRunning)) {
            return;
        }
        doc->SetModifiedFlag(true);
        const kestrel::Array<CLinkNode*> nodes = selectedNodes(*GetSelection());
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            nodes[i]->SetDisabled(CNodeCommandRules::Enabled);
            nodes[i]->SetUpdateNeeded(true);
        }
        doc->PostCheckPoint(step->name);
        UpdateDesignFeatures(kDesignModifiedComponent, nodes);
    });
}

void CWyvNetView::OnToggledisable() {
    // F10 only logs a failure.
    kestrel::guardedCatch(kNodeCommandsClass, u"OnToggledisable", [&] {
        const kestrel::Array<CLinkNode*> nodes = selectedNodes(*GetSelection());
        if (nodes.getSize() == 0) {
            // With no link node selected there is no first node to take the next state from.
            return;
        }
        // One command, as its menu item would send it: the steps go enabled, pass, fail, halt.
        GetViewCommands().execute(static_cast<appframe::CommandId>(CNodeCommandRules::NextDisableCommand(nodes[0]->GetDisabled())));
    });
}

// Target 1 sets, 0 removes and a negative value toggles. The command only selects the undo step's
// name and its running rule, and must be one that FindStep knows.
void CWyvNetView::setCheckpoints(int command, int target) {
    SetHookedNode(nullptr);
    CWyvNetDoc* doc = GetWyvNetDoc();
    const kestrel::Array<CLinkNode*> nodes = selectedNodes(*GetSelection());
    const CNodeCommandRules::Step* step = CNodeCommandRules::FindStep(command);
    if (doc == nullptr || GetSelection()->IsEmpty() || !doc->PreCheckPoint(step->name, step->allowedWhileRunning)) {
        return;
    }
    doc->SetModifiedFlag(true);
    // A toggle follows the first node: set when it holds no user checkpoint, else remove.
    const bool on = target < 0 ? (nodes.getSize() > 0 && !nodes[0]->GetCheckpointState().IsUserCheckpoint()) : target != 0;
    kestrel::Array<CLinkNode*> changed;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        // Only nodes that differ from the goal are touched and reported. When toggling three nodes
        // of which only the second has a user checkpoint, the first decides on = true, so the
        // first and third are set and the second stays as it is.
        if (nodes[i]->GetCheckpointState().IsUserCheckpoint() != on) {
            nodes[i]->SetUserCheckpoint(on);
            changed.add(nodes[i]);
        }
    }
    doc->PostCheckPoint(step->name);
    if (changed.getSize() > 0) {
        UpdateDesignFeatures(on ? kDesignSetCheckpoint : kDesignUnsetCheckpoint, changed);
    }
}

void CWyvNetView::OnSetCheckpoint() {
    nodeCommandGuarded(u"OnSetCheckpoint", [&] { setCheckpoints(vc::NodeSetCheckpoint.id, 1); });
}

void CWyvNetView::OnUnsetCheckpoint() {
    nodeCommandGuarded(u"OnUnsetCheckpoint", [&] { setCheckpoints(vc::NodeDeleteCheckpoint.id, 0); });
}

void CWyvNetView::OnToggleCheckpoint() {
    // F7 only logs a failure.
    kestrel::guardedCatch(kNodeCommandsClass, u"OnToggleCheckpoint",
                          [&] { setCheckpoints(vc::ToggleCheckpoint.id, -1); });
}

// Turns one kind of port on or off across the selection, then brings each node's checkpoint in
// line with its new ports, all in one undo step.
void CWyvNetView::OnTogglePort(int command) {
    nodeCommandGuarded(u"OnTogglePort", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        const int kind = CNodeCommandRules::TogglePortKind(command);
        const kestrel::Array<CLinkNode*> nodes = selectedNodes(*GetSelection());
        const CNodeCommandRules::Step* step = CNodeCommandRules::FindStep(command);
        // These checks come before PreCheckPoint, so that no step is opened that would not be
        // closed, and nodes[0] below is sure to exist.
        if (doc == nullptr || kind < 0 || nodes.getSize() == 0) {
            return;
        }
        if (!doc->PreCheckPoint(step->name, step->allowedWhileRunning)) {
            return;
        }
        doc->SetModifiedFlag(true);
        const bool design = doc->IsInDesignMode();
        // The first node sets the direction for all. If it lacks the port, the command adds, even
        // where other selected nodes already have it.
        const bool adding = nodes[0]->GetPort(kind) == nullptr;
        kestrel::Array<CLinkNode*> changed;
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            CLinkNode* node = nodes[i];
            // The rule is asked per node with its own port and pipe count, so a node may stay
            // unchanged while its neighbours change.
            switch (CNodeCommandRules::TogglePortChange(adding, node->GetPort(kind) != nullptr, pipeCount(*node, kind))) {
                case CNodeCommandRules::PortChange::TurnOn:
                    node->TurnOnPort(kind, true);
                    break;
                case CNodeCommandRules::PortChange::TurnOff:
                    node->TurnOnPort(kind, false);
                    break;
                case CNodeCommandRules::PortChange::Nothing:
                    break;
            }
            CCheckpointStateHolder& checkpoint = node->GetCheckpointState();
            // Asked after the port change, since the answer is meant for the node as it now is. A
            // checkpoint the node can no longer carry is removed in design mode and outside it.
            if (checkpoint.IsSet() && !node->CanHaveCheckpoint()) {
                node->SetUserCheckpoint(false);
                // Removing the user checkpoint may still leave the holder set, through its design
                // mode cache. That is cleared separately, and the images are refreshed to match.
                if (checkpoint.IsSet()) {
                    checkpoint.SetDesignModeCache(false, false);
                    node->UpdateAddOnImages();
                }
                changed.add(node);
            } else if (design && !checkpoint.IsSet() && node->CanHaveCheckpoint()) {
                checkpoint.SetDesignModeCache(true, false);
                node->UpdateAddOnImages();
                changed.add(node);
            }
        }
        if (design && changed.getSize() > 0) {
            reportToggledPorts(*doc, changed);
        }
        // Closed like every other step, so that linked internal shortcuts follow the ports.
        doc->PostCheckPoint(step->name);
    });
}

void CWyvNetView::OnSelectchildren() {
    nodeCommandGuarded(u"OnSelectchildren", [&] {
        CLinkNode* node = GetHookedNode();
        if (node == nullptr) {
            return;
        }
        // Cleared only once a node is known, so the command without a hooked node leaves the
        // selection alone.
        GetSelection()->ClearSelection();
        kestrel::Array<CLinkNode*> downstream;
        GetNodesToTheRight(node, downstream, true, true);
        for (std::uint32_t i = 0; i < downstream.getSize(); ++i) {
            GetSelection()->ExtendSelection(downstream[i]);
        }
        // The start node is added last, after the nodes to its right.
        GetSelection()->ExtendSelection(node);
    });
}

void CWyvNetView::OnSelectPipeline() {
    nodeCommandGuarded(u"OnSelectPipeline", [&] {
        CGoSelection& selection = *GetSelection();
        // Taken before the selection is cleared, since it is the selected node that leads to the
        // network.
        CLinkNode* node = GetSelectedPipelineNode();
        if (node == nullptr) {
            return;
        }
        selection.ClearSelection();
        kestrel::Array<CLinkNode*> network;
        CWyvNetUtils::GetMyNetwork(GetWyvNetDoc(), node, network);
        for (std::uint32_t i = 0; i < network.getSize(); ++i) {
            selection.ExtendSelection(network[i]);
            for (int kind = CPort::PassPort; kind <= CPort::FailPort; ++kind) {
                const CPort* port = network[i]->GetPort(kind);
                for (CGoLink* link : port != nullptr ? port->GetLinks() : std::vector<CGoLink*>{}) {
                    // A port's list can also hold links that arrive at it. Taking only those that
                    // leave from it adds each pipe from its source end.
                    if (link->GetFromPort() == port) {
                        selection.ExtendSelection(link);
                    }
                }
            }
        }
    });
}

void CWyvNetView::OnFindReferences() {
    nodeCommandGuarded(u"OnFindReferences", [&] {
        CLinkNode* node = GetHookedNode();
        // The local pointer keeps the node for the lookup, while the hook is released whether or
        // not there was one.
        SetHookedNode(nullptr);
        if (node == nullptr) {
            return;
        }
        iExplorerLookup& explorer = iExplorerLookup::Get();
        const ComponentDefStruct* item = explorer.FindItemPathByGuid(node->GetExplorerGUID().c_str(), true, true);
        // The name stored in the explorer wins; the node's own name is used only when its GUID
        // finds no item.
        explorer.FindReferences(item != nullptr ? item->name.c_str() : node->GetName().c_str());
    });
}

void CWyvNetView::OnChangeIcon() {
    nodeCommandGuarded(u"OnChangeIcon", [&] {
        const CGoSelection& selection = *GetSelection();
        auto* node = selection.GetCount() == 1 ? dynamic_cast<CLinkNode*>(selection.GetPrimarySelection()) : nullptr;
        if (node != nullptr) {
            // This command works on the single selected node, so that node is hooked for
            // InterfaceBuilder, which reads only the hook.
            SetHookedNode(node);
            InterfaceBuilder(5, kestrel::WideString(u""));
        }
    });
}

// Hands back the previous opener, so a caller can install its own for a while and then restore the
// old one. An empty opener switches the editor off for all views.
CWyvNetView::InterfaceEditorOpener CWyvNetView::SetInterfaceEditorOpener(InterfaceEditorOpener opener) {
    InterfaceEditorOpener old = std::move(interfaceEditorOpener());
    interfaceEditorOpener() = std::move(opener);
    return old;
}

void CWyvNetView::OnInterfaceBuilderResults() {
    if (CWyvNetDoc* doc = GetWyvNetDoc()) {
        SetHookedNode(doc->GetRootNode());
        InterfaceBuilder(4, kestrel::WideString(u""));
    }
}

// Opens the editor on the hooked node and settles the result through a callback. A comparison
// document is not editable, so it is turned away along with a missing node, document or opener.
void CWyvNetView::InterfaceBuilder(int context, const kestrel::WideString& select) {
    nodeCommandGuarded(u"InterfaceBuilder", [&] {
        CLinkNode* node = GetHookedNode();
        CWyvNetDoc* doc = GetWyvNetDoc();
        // Released only after the pointer was read, and before the checks, so the hook is gone on
        // every early return too.
        SetHookedNode(nullptr);
        if (node == nullptr || doc == nullptr || doc->IsDiffDocument() || !interfaceEditorOpener()) {
            return;
        }
        // Contexts 2 and 4 ignore the requested selection and start with none.
        const kestrel::WideString selected = context == 2 || context == 4 ? kestrel::WideString(u"") : select;
        // The callback refers to this call's local variables, so the opener has to invoke it
        // before it returns, not keep it for later.
        interfaceEditorOpener()(*this, *node, context, selected, [&](const InterfaceEditorAnswer& answer) {
            SettleInterfaceEdit(*node, *doc, answer);
        });
    });
}

void CWyvNetView::SettleInterfaceEdit(CLinkNode& node, CWyvNetDoc& doc, const InterfaceEditorAnswer& answer) {
    // No earlier state means there is nothing to compare with or go back to, so the node is left
    // untouched.
    if (answer.before.getSize() == 0) {
        return;
    }
    if (!answer.accepted) {
        // The editor works on the node itself, so a cancelled edit is undone by loading the state
        // saved before it.
        node.SetFromSerialized(answer.before);
    } else {
        kestrel::Array<unsigned char> after;
        node.SerializeToArray(after, false);
        // Sizes are compared first, which keeps the loop inside both arrays. With 120 bytes before
        // and 124 after, the loop never runs; with 120 and 120 it stops at the first differing
        // byte. A change outside the node counts as a change even if the bytes are equal.
        bool changed = after.getSize() != answer.before.getSize() || answer.outside != nullptr;
        for (std::uint32_t i = 0; !changed && i < after.getSize(); ++i) {
            changed = after[i] != answer.before[i];
        }
        if (changed) {
            // The undo step keeps the document as it was before the editor, so the node and what
            // the edit changed beside it go back for a moment while the step is recorded. A
            // refused step drops the edit.
            node.SetFromSerialized(answer.before);
            if (answer.outside) {
                // True takes the outside changes back; false, below, applies them again once the
                // step is open.
                answer.outside(true);
            }
            if (doc.PreCheckPoint(kInterfaceEditorStep, false)) {
                node.SetFromSerialized(after);
                if (answer.outside) {
                    answer.outside(false);
                }
                doc.SetModifiedFlag(true);
                doc.PostCheckPoint(kInterfaceEditorStep);
            }
        }
    }
    // Reached after a cancelled, unchanged, refused or recorded edit alike, because the node may
    // have been reloaded from bytes and its icon and ports must show the state that stands.
    node.UpdateIconAndPortsDisplay(false);
    widget()->update();
}
