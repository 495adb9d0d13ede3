// CProtocolNode: the subprotocol's context menu, cut down to what its state, the selection and the
// user's rights allow, shown at a right click.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "nodes/ui/MenuUtils.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/DiagramMenus.h"
#include "nodes/ui/NodeMenuTrimmers.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolDocument.h"
#include "view/model/NodeCommandRules.h"
#include "appframe/CommandTable.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"

namespace {

using NC = CNodeCommandRules;

// A command the menu does not hold is skipped, so callers need not check first whether it is
// there.
void setText(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id, const char16_t* text) {
    if (QAction* action = DiagramMenus::FindCommand(menu, commands, id)) {
        action->setText(QString::fromUtf16(text));
    }
}

// The command is looked up again here, so one that was deleted earlier simply leaves the menu
// without this default.
void makeDefault(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id) {
    if (QAction* action = DiagramMenus::FindCommand(menu, commands, id)) {
        menu->setDefaultAction(action);
    }
}

}  // namespace

// Trims the menu in place: first the entries that apply to any selection, then those for one node
// or for several, and the separators at the end. A kestrel::Exception stops the trimming where it
// stands, and the menu keeps the changes made up to then.
void CProtocolNode::PrepareContextMenu(QMenu* menu, appframe::CommandTable& commands, iDiagramView* view,
                                       int selectedCount) {
    try {
        if (menu == nullptr) {
            return;
        }
        // The port commands must have consecutive ids in the order of the port kinds: kind 2 is
        // looked up as FirstTogglePortCommand + 2.
        for (int kind = 0; kind < 3; ++kind) {
            const auto port = static_cast<appframe::CommandId>(NC::FirstTogglePortCommand + kind);
            if (QAction* item = DiagramMenus::FindCommand(menu, commands, port)) {
                item->setCheckable(true);
                item->setChecked(GetPort(kind) != nullptr);
                // A port that has links cannot be toggled. A port that exists and is linked
                // therefore shows as checked but disabled, and one that exists without links as
                // checked and enabled.
                item->setEnabled(!HasLinks(kind));
            }
        }
        CNodeMenuTrimmers::UpdateEnableAndDisableMenu(this, menu, commands, selectedCount, GetDisabled());
        CNodeMenuTrimmers::UpdateCheckpointMenu(this, DiagramMenus::FindPopup(menu, u"Checkpoint"), menu, commands,
                                                selectedCount);
        // A count of 0 is handled like a single node, since the menu still belongs to this node.
        if (selectedCount <= 1) {
            prepareSingleMenu(menu, commands, view);
        } else {
            DiagramMenus::DeleteCommands(
                menu, commands,
                {NC::OpenCommand, NC::ReplaceShortcutWithCopyCommand, NC::EditComponentCommand,
                 NC::RevertToShortcutCommand, NC::PasteCommand, NC::SaveCommand, NC::SaveAsCommand, NC::ExportCommand,
                 NC::ReplaceWithLatestCommand, NC::ChangeIconCommand, NC::LayoutChildrenCommand, NC::AddNoteCommand,
                 NC::CompareSubprotocolCommand, NC::ShowDeepestErrorCommand, NC::FindUsageCommand});
            DiagramMenus::RemoveFirstSeparator(menu);
        }
        // Here the count must be exactly 1. With a count of 0 the single-node trimming above has
        // run, yet the command for changing to a local shortcut is still removed.
        const bool localShortcut = selectedCount == 1 && !IsInternalShortcut();
        if (!localShortcut) {
            DiagramMenus::DeleteCommand(menu, commands, NC::ChangeToLocalShortcutCommand);
        }
        CNodeMenuTrimmers::UpdateRunPipelineMenu(this, menu, commands, selectedCount);
        CNodeMenuTrimmers::UpdateSelectSubMenu(this, menu, commands, selectedCount);
        // Has to come after the deletions, because each removed command can leave separators with
        // nothing between them.
        CMenuUtils::RemoveExtraSeparators(menu);
    } catch (kestrel::Exception& e) {
        e.catchClass(u"CProtocolNode", u"DoRButtonUp");
    }
}

bool CProtocolNode::DoRButtonUp(int, QPoint document, CGoView* view) {
    catchForWindow(u"CProtocolNode", u"DoRButtonUp", [&] { TrackNodeMenu(view, document, DiagramMenus::SubprotocolMenu); });
    return true;
}

// Works by removal: the menu arrives with its full set of commands, and each test takes out what
// does not fit. Several tests can name the same command. A node held by reference, without access
// and not in the explorer, has OpenCommand deleted twice, so the deletion must accept a command
// that is already gone.
void CProtocolNode::prepareSingleMenu(QMenu* menu, const appframe::CommandTable& commands, iDiagramView* view) {
    const bool access = EnsurePackageUpToDate(GetServerConnection(), true);
    const bool package = HasPackageAuthor();
    // Qt shows the part of an action's text after the tab in the shortcut column of the menu. It
    // is only a label and binds no key or click.
    setText(menu, commands, NC::OpenCommand,
            IsProtocolNodeClass() ? u"Open Protocol\tDblClick" : u"Open Subprotocol\tDblClick");
    setText(menu, commands, NC::EditComponentCommand,
            IsProtocolNodeClass() ? u"Edit Protocol...\tShift+DblClick" : u"Edit Component...\tShift+DblClick");
    // What the explorer does not hold has no later version, no database original to open, save
    // over or compare with.
    const bool explorer = IsComponentInExplorer(true);
    CNodeMenuTrimmers::UpdateFindReferencesMenu(this, explorer, menu, commands);
    // For a shortcut with access that is missing from the explorer while a package author is set,
    // the tests remove opening, exporting, saving as, replacing with a copy and replacing with the
    // latest version, but leave editing the component and changing the icon.
    if (IsByRef()) {
        DiagramMenus::DeleteCommands(menu, commands,
                                     {NC::ShowDeepestErrorCommand, NC::RevertToShortcutCommand, NC::SaveCommand,
                                      NC::CompareSubprotocolCommand});
        if (!access) {
            DiagramMenus::DeleteCommands(menu, commands,
                                         {NC::ReplaceShortcutWithCopyCommand, NC::OpenCommand, NC::SaveAsCommand,
                                          NC::ExportCommand, NC::ChangeIconCommand});
        }
        if (!explorer) {
            DiagramMenus::DeleteCommands(menu, commands,
                                         {NC::ReplaceShortcutWithCopyCommand, NC::OpenCommand,
                                          NC::ReplaceWithLatestCommand});
            if (package) {
                DiagramMenus::DeleteCommands(menu, commands, {NC::ExportCommand, NC::SaveAsCommand});
            }
        }
    } else {
        const bool modified = IsModified();
        const bool internal = IsInternalShortcut();
        // One of the two goes in each case. In the explorer, a modified copy can be reverted but
        // not replaced with the latest version, and an unmodified one the other way round. Outside
        // the explorer this line removes the replacement, and the test on saving below removes the
        // revert.
        DiagramMenus::DeleteCommand(menu, commands,
                                    !explorer || modified ? NC::ReplaceWithLatestCommand : NC::RevertToShortcutCommand);
        // The command survives for an internal shortcut, or for an unmodified node that
        // MadeLinkIntoCopy reports on. A modified node that is not internal loses it.
        if ((modified || !MadeLinkIntoCopy()) && !internal) {
            DiagramMenus::DeleteCommand(menu, commands, NC::ReplaceShortcutWithCopyCommand);
        }
        if (!explorer || CanSaveAsCopy()) {
            DiagramMenus::DeleteCommands(menu, commands, {NC::SaveCommand, NC::RevertToShortcutCommand});
        }
        if (!explorer || !modified) {
            DiagramMenus::DeleteCommand(menu, commands, NC::CompareSubprotocolCommand);
        }
        if (package) {
            DiagramMenus::DeleteCommand(menu, commands, NC::SaveCommand);
            // The explorer is asked again with the other argument, so the value read at the top
            // cannot replace this call.
            if (!internal && !IsComponentInExplorer(false)) {
                DiagramMenus::DeleteCommands(menu, commands, {NC::ExportCommand, NC::SaveAsCommand});
            }
        }
        if (!access) {
            DiagramMenus::DeleteCommand(menu, commands, NC::ChangeIconCommand);
        }
        // Errors of this node are shown by the validation results; none are kept here yet.
        DiagramMenus::DeleteCommand(menu, commands, NC::ShowDeepestErrorCommand);
        // Applies whatever the tests above have kept: an internal shortcut that is unmodified and
        // in the explorer would otherwise still offer replacement with the latest version.
        if (internal) {
            DiagramMenus::DeleteCommands(menu, commands,
                                         {NC::SaveCommand, NC::RevertToShortcutCommand, NC::ReplaceWithLatestCommand});
        }
    }
    // Runs after the branches above, which may have deleted OpenCommand even though there is
    // access. In that case no default is set here.
    if (access) {
        makeDefault(menu, commands, NC::OpenCommand);
    }
    iProtocolDocument* doc = view != nullptr ? view->GetProtocolDoc() : nullptr;
    // Without a view, a document or a root node this is false, and the connected ports alone
    // decide whether the layout command stays.
    const bool rootLaysOut = doc != nullptr && doc->GetRootNode() != nullptr && doc->GetRootNode()->GetAutoLayout();
    if (!HasConnectedPorts() || rootLaysOut) {
        DiagramMenus::DeleteCommand(menu, commands, NC::LayoutChildrenCommand);
    }
}
