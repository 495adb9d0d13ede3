// CLinkNode, CComponentNode and CProtocolNode: the node's double and right clicks, and the
// component's context menu cut down to its state and the selection.
#include <QtCore/QMetaObject>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/DiagramMenus.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeMenuTrimmers.h"
#include "nodes/model/NodeText.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/model/WyvNetPaneTable.h"
#include "core/ui/CurrentNode.h"
#include "core/ui/DiagramView.h"
#include "core/ui/PaneHost.h"
#include "core/ui/ProtocolDocument.h"
#include "view/model/NodeCommandRules.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "diagram/GoView.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace {

using NC = CNodeCommandRules;

// Turns clicks on a node, together with the modifier keys, into pane actions or view commands, and
// fits the context menu to the node. A double click selects the node and goes on to
// DoPropertyDialog, except that a protocol node opens its subprotocol unless Shift or Alt is held.
// View commands carry no node argument: the node is first set as the view's hooked node and the
// command is then executed, and that order must be kept. A right click takes the same path through
// TrackNodeMenu, which has PrepareNodeMenu tick, disable, rename or delete entries according to
// the node, the selection and the run.
constexpr const char16_t* kMenuClass = u"CComponentNode";

}  // namespace

// Tests the pass and fail ports only. The input port does not count, nor does a port that is
// missing or hidden.
bool CLinkNode::IsPtOnOutputPort(QPoint point) const {
    for (int kind = CPort::PassPort; kind <= CPort::FailPort; ++kind) {
        const CPort* port = GetPort(kind);
        if (port != nullptr && port->IsVisible() && port->PtInObject(point)) {
            return true;
        }
    }
    return false;
}

bool CLinkNode::DoLButtonDblClk(int flags, QPoint document, CGoView* view) {
    catchForWindow(u"CLinkNode", u"DoLButtonDblClk", [&] {
        // A double click on an output port is left without action here, yet the method still
        // returns true, as it does on its other paths.
        if (view == nullptr || IsPtOnOutputPort(document)) {
            return;
        }
        // A node that is already part of the selection leaves the selection as it is, so
        // double-clicking one of several selected nodes does not drop the others.
        if (!view->GetSelection()->IsInSelection(this)) {
            view->GetSelection()->SelectObject(this);
        }
        // A comparison's side is read-only.
        auto* shown = dynamic_cast<iDiagramView*>(view);
        iProtocolDocument* doc = shown != nullptr ? shown->GetProtocolDoc() : nullptr;
        // A view that is not a diagram view, or one without a document, is not taken for a
        // comparison, and the dialog action goes ahead.
        if (doc == nullptr || doc->GetKind() != ProtocolDocumentKind::Comparison) {
            DoPropertyDialog(static_cast<unsigned>(flags));
        }
    });
    return true;
}

void CLinkNode::DoPropertyDialog(unsigned keyFlags) {
    catchForWindow(u"CLinkNode", u"DoPropertyDialog", [&] {
        const bool ctrl = (keyFlags & GoMouseControl) != 0;
        const bool shift = (keyFlags & GoMouseShift) != 0;
        // Alt is asked from the keyboard, while Ctrl and Shift come from the flags of the click.
        const bool alt = (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
        iPaneHost& panes = iPaneHost::Get();
        const auto showParameters = [&panes] {
            panes.ShowToggledPanes();
            panes.ShowPane(WyvNetPanes::Parameters, true);
        };
        // The pairs are tested before the single keys, otherwise Ctrl+Alt would end in the Alt
        // branch and Ctrl+Shift in the Shift branch. Ctrl alone matches none of them and shows the
        // parameters like a plain double click. With Alt and Shift together, Alt wins.
        if (ctrl && alt) {
            showParameters();
            iCurrentNode::Get().SelectFirstParameterRow();
        } else if (ctrl && shift) {
            // The pane is refreshed only when something was switched; for other component classes
            // ToggleRunsLocal changes nothing and returns false.
            if (ToggleRunsLocal()) {
                panes.RefreshPane(WyvNetPanes::Information);
            }
        } else if (alt) {
            iCurrentNode::Get().EditFirstParameter();
        } else if (shift) {
            DoEditInterface();
        } else {
            showParameters();
        }
    });
}

// Flips the runs-local attribute and keeps two more parameters in step with it. From a list
// without the attribute, one call adds it and sets ServerComponent to "False" and VLT_CheckForNoUI
// to "True"; the next call removes it and sets them to "True" and "False".
bool CLinkNode::ToggleRunsLocal() {
    return kestrel::guarded(u"CLinkNode", u"ToggleRunsLocal", [&] {
        kestrel::iComponentInfo* component = GetComponentInfo();
        kestrel::iPropertyCollection* parameters = GetParameters();
        if (parameters == nullptr || !NodeText::StartsWithAZ(GetBuilderClassName().c_str(), u"Veltrane.RunScript")) {
            return false;
        }
        kestrel::Array<kestrel::WideString> attributes;
        NodeText::ListOf(parameters, VLT_ComponentAttributes, attributes);
        const std::uint32_t at = attributes.findNoCase(VLT_ComponentRunsLocal);
        // This is the new state, not the present one: not finding the attribute means that the
        // node is about to run locally.
        const bool runsLocal = at == kestrel::Array<kestrel::WideString>::npos;
        if (runsLocal) {
            attributes.add(kestrel::WideString(VLT_ComponentRunsLocal));
        } else {
            attributes.remove(at);
        }
        // The parameter takes the list as a whole, so the other attributes are written back along
        // with the change.
        kestrel::StringArrayValue list;
        for (std::uint32_t i = 0; i < attributes.getSize(); ++i) {
            list.add(attributes[i].c_str());
        }
        // The parameter has to exist before the find below is dereferenced, so a missing one is
        // created first. The same pattern holds for the two parameters further down.
        if (parameters->find(VLT_ComponentAttributes) == nullptr) {
            component->setParameter(VLT_ComponentAttributes, VLT_StringType, 0, u"", u"");
        }
        parameters->find(VLT_ComponentAttributes)->setValue(list);
        if (parameters->find(VLT_CheckForNoUI) == nullptr) {
            kestrel::iParameter* check =
                component->setParameter(VLT_CheckForNoUI, VLT_BoolType, 0, u"Help", u"{A8B0E10B-C691-4C10-9AF5-817256D207F0}");
            kestrel::Array<kestrel::WideString> legal;
            // The legal values are given only when the parameter is created here; one that exists
            // already keeps its own.
            legal.add(kestrel::WideString(u"true"));
            legal.add(kestrel::WideString(u"false"));
            check->setLegalValues(legal);
        }
        if (parameters->find(u"ServerComponent") == nullptr) {
            component->setParameter(u"ServerComponent", VLT_StringType, 0, u"Help", u"");
        }
        parameters->find(u"ServerComponent")->setValue(runsLocal ? u"False" : u"True");
        parameters->find(VLT_CheckForNoUI)->setValue(runsLocal ? u"True" : u"False");
        return true;
    });
}

void CLinkNode::DoEditInterface() {
    iProtocolDocument* doc = GetProtocolDoc();
    iDiagramView* view = doc != nullptr ? doc->GetDiagramView() : nullptr;
    if (view == nullptr) {
        return;
    }
    // The hooked node has to be set before the command is executed, since execute is told only
    // which command to run.
    view->SetHookedNode(this);
    view->GetViewCommands().execute(NC::EditComponentCommand);
}

// The subprotocol opens in its own window, after the click, through the view's command.
bool CProtocolNode::DoLButtonDblClk(int flags, QPoint document, CGoView* view) {
    catchForWindow(u"CProtocolNode", u"DoLButtonDblClk", [&] {
        auto* wyv = dynamic_cast<iDiagramView*>(view);
        if (wyv == nullptr || IsPtOnOutputPort(document)) {
            return;
        }
        // With Shift or Alt the click is treated as on an ordinary component, including the
        // selection of the node and the test for a comparison. Ctrl alone does not lead there and
        // still opens the subprotocol.
        if ((flags & GoMouseShift) != 0 || (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0) {
            CLinkNode::DoLButtonDblClk(flags, document, view);
            return;
        }
        // Set at once, although the command runs later from the event queue, where it finds this
        // node hooked.
        wyv->SetHookedNode(this);
        // The view's own object: the command is dropped with the view.
        QMetaObject::invokeMethod(
            dynamic_cast<QObject*>(wyv), [wyv] { wyv->GetViewCommands().execute(NC::OpenCommand); }, Qt::QueuedConnection);
    });
    return true;
}

void CLinkNode::TrackNodeMenu(CGoView* view, QPoint document, int menuId) {
    auto* wyv = dynamic_cast<iDiagramView*>(view);
    if (wyv == nullptr) {
        return;
    }
    // Hooked before the menu is tracked, so that a command chosen from it finds the node that was
    // clicked.
    wyv->SetHookedNode(this);
    appframe::CommandTable& commands = wyv->GetViewCommands();
    DiagramMenus::Track(*view, commands, menuId, document, [&](QMenu* popup) {
        // The menu is trimmed inside the callback, when the popup exists. The number of selected
        // objects is read at that moment and decides between the single and the multiple form of
        // the menu.
        PrepareNodeMenu(popup, commands, wyv, static_cast<int>(view->GetSelection()->GetCount()));
    });
}

bool CComponentNode::DoRButtonUp(int, QPoint document, CGoView* view) {
    catchForWindow(kMenuClass, u"DoRButtonUp", [&] { TrackNodeMenu(view, document, DiagramMenus::ComponentMenu); });
    return true;
}

void CComponentNode::PrepareNodeMenu(QMenu* menu, appframe::CommandTable& commands, iDiagramView* view,
                                     int selectedCount) {
    for (int kind = CPort::InputPort; kind <= CPort::FailPort; ++kind) {
        // The toggle commands of the ports are numbered in the order of the port kinds, so the
        // kind is added to the first command's id. Changing either order would tie a menu entry to
        // the wrong port.
        const auto port = static_cast<appframe::CommandId>(NC::FirstTogglePortCommand + kind);
        if (QAction* item = DiagramMenus::FindCommand(menu, commands, port)) {
            item->setCheckable(true);
            item->setChecked(GetPort(kind) != nullptr);
            // A port that still has links cannot be toggled; its entry stays visible, with its
            // tick, but disabled.
            item->setEnabled(!HasLinks(kind));
        }
    }
    CNodeMenuTrimmers::UpdateEnableAndDisableMenu(this, menu, commands, selectedCount, GetDisabled());
    CNodeMenuTrimmers::UpdateCheckpointMenu(this, DiagramMenus::FindPopup(menu, u"Checkpoint"), menu, commands,
                                            selectedCount);
    iProtocolDocument* doc = view != nullptr ? view->GetProtocolDoc() : nullptr;
    // A count of 0 is handled like a single node, since the menu still belongs to the node under
    // the pointer.
    if (selectedCount <= 1) {
        if (QAction* edit = DiagramMenus::FindCommand(menu, commands, NC::EditComponentCommand)) {
            edit->setText(IsProtocolNodeClass() ? QStringLiteral("Edit Protocol...\tShift+DblClick")
                                                : QStringLiteral("Edit Component...\tShift+DblClick"));
        }
        // A component the explorer does not hold has no later version and nothing to save over; one
        // that a package registered is not saved over its package.
        const kestrel::WideString author = NodeText::TextOf(GetParameters(), VLT_Registrant);
        // A registrant that contains a slash marks the component as coming from a package.
        const bool package = NodeText::ContainsAZ(author.c_str(), u"/");
        const bool explorer = IsComponentInExplorer(true);
        CNodeMenuTrimmers::UpdateFindReferencesMenu(this, explorer, menu, commands);
        if (explorer) {
            if (package) {
                DiagramMenus::DeleteCommand(menu, commands, NC::SaveCommand);
            }
        } else {
            DiagramMenus::DeleteCommands(menu, commands, {NC::ReplaceWithLatestCommand, NC::SaveCommand});
            // A packaged component that the explorer does not hold loses Export and Save As as
            // well, so none of the commands that write it out remain.
            if (package) {
                DiagramMenus::DeleteCommands(menu, commands, {NC::ExportCommand, NC::SaveAsCommand});
            }
        }
        // Laying out the children by hand makes sense only when an output port has links and the
        // root node does not already lay out the diagram itself. In the other cases the entry
        // goes.
        const bool rootLaysOut = doc != nullptr && doc->GetRootNode() != nullptr && doc->GetRootNode()->GetAutoLayout();
        if (!(HasLinks(CPort::PassPort) || HasLinks(CPort::FailPort)) || rootLaysOut) {
            DiagramMenus::DeleteCommand(menu, commands, NC::LayoutChildrenCommand);
        }
    } else {
        // These commands work on one node, so they are taken out when several objects are
        // selected.
        DiagramMenus::DeleteCommands(menu, commands,
                                     {NC::SaveCommand, NC::SaveAsCommand, NC::ExportCommand, NC::PasteCommand,
                                      NC::ChangeIconCommand, NC::ReplaceWithLatestCommand, NC::EditComponentCommand,
                                      NC::LayoutChildrenCommand, NC::AddNoteCommand, NC::FindUsageCommand});
        // Collapse is the one entry here that depends on the view: it stays only when there is a
        // view and that view allows the selection to be collapsed.
        if (view == nullptr || !view->Allows(DiagramAction::CollapseSelection)) {
            DiagramMenus::DeleteCommand(menu, commands, NC::CollapseCommand);
        }
        DiagramMenus::RemoveFirstSeparator(menu);
    }
    CNodeMenuTrimmers::UpdateRunPipelineMenu(this, menu, commands, selectedCount);
    CNodeMenuTrimmers::UpdateSelectSubMenu(this, menu, commands, selectedCount);
    // Checked after both branches, so the save entries disappear during a run for single and
    // multiple selections alike. Save may already have been deleted above.
    if (doc != nullptr && doc->IsRunning()) {
        DiagramMenus::DeleteCommands(menu, commands, {NC::SaveCommand, NC::SaveAsCommand});
    }
}
