// CNodeMenuTrimmers: trimming of the nodes' context menus.
#include "nodes/ui/NodeMenuTrimmers.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "nodes/ui/MenuUtils.h"
#include "nodes/model/CheckpointUtils.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/DiagramMenus.h"
#include "view/model/NodeCommandRules.h"
#include "nodes/ui/ViewCommands.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/PipeStarter.h"
#include "core/ui/ProtocolDocument.h"
#include "appframe/Text.h"
#include "appframe/CommandTable.h"
#include "appframe/MenuTable.h"
#include "kestrelCore/Exception.h"

namespace {

using NC = CNodeCommandRules;

constexpr const char16_t* kClass = u"CNodeUtils";
constexpr const char16_t* kDisablePopup = u"Disable";

// Runs one trimming step by step and handles a kestrel::Exception under the given method name;
// exceptions of other types pass through. Nothing is rolled back, so items removed before a throw
// stay removed.
template <class Body>
void trimmed(const char16_t* method, Body&& body) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, method);
    }
}

// Makes the popup's command items behave as one choice: the item with the given id is checked and
// the other command items are cleared. If no item has the id, all of them end up unchecked. Items
// without a command are left alone.
void checkOnly(QMenu* popup, const appframe::CommandTable& commands, appframe::CommandId id) {
    for (QAction* action : popup->actions()) {
        appframe::CommandId each = 0;
        if (commands.commandOf(action, each)) {
            action->setCheckable(true);
            action->setChecked(each == id);
        }
    }
}

}  // namespace

namespace {

// Serves both as the text by which the popup is found in the context menu and as the caption the
// rules start from, so the two must stay equal.
constexpr const char16_t* kCheckpointPopup = u"Checkpoint";

// The command ids of the menu's own items (not those of its popups), in order.
CheckpointMenuModel modelOf(QMenu* menu, const appframe::CommandTable& commands) {
    CheckpointMenuModel model;
    for (QAction* action : menu->actions()) {
        appframe::CommandId id = 0;
        // Items the table has no command for stay out of the model, so the rules never see them.
        if (commands.commandOf(action, id)) {
            model.ids.add(static_cast<int>(id));
        }
    }
    return model;
}

// Removes the menu's own items whose ids the rules took out.
void keepOnly(QMenu* menu, const appframe::CommandTable& commands, const CheckpointMenuModel& model) {
    // The loop walks the list that actions() returned, so removing from the menu does not disturb
    // it. Items without a command are kept whatever the model says; separators left side by side
    // are not tidied here.
    for (QAction* action : menu->actions()) {
        appframe::CommandId id = 0;
        if (commands.commandOf(action, id) && !model.Has(static_cast<int>(id))) {
            menu->removeAction(action);
        }
    }
}

// Collects what the rules need in one go, so they can decide on plain values without the node or
// the menu. The node must not be null; a missing document simply counts as not being in design
// mode.
CheckpointMenuFacts checkpointFactsOf(CLinkNode* node) {
    CheckpointMenuFacts facts;
    iProtocolDocument* doc = node->GetProtocolDoc();
    const CCheckpointStateHolder& state = node->GetCheckpointState();
    facts.designMode = doc != nullptr && doc->IsInDesignMode();
    facts.subprotocolDocument = node->IsInSubprotocolDocument();
    facts.running = CLinkNode::IsProtocolRunning(node);
    facts.isSet = state.IsSet();
    facts.isUserCheckpoint = state.IsUserCheckpoint();
    facts.state = state.GetState();
    facts.canRunFromHere = CLinkNode::CanRunFromHere(node);
    facts.canHaveCheckpoint = node->CanHaveCheckpoint();
    facts.watchNumber = node->GetWatchNumber();
    return facts;
}

}  // namespace

// Turns the menus into lists of command ids, lets CCheckpointUtils edit those lists by the node's
// facts, then applies the result to the real menus. If the popup holds ids 1, 2, 3 and the rules
// leave 1 and 3, the item of 2 is removed. The submenu is required; the menu is optional, and
// without it only the submenu is trimmed.
void CNodeMenuTrimmers::UpdateCheckpointMenu(CLinkNode* node, QMenu* submenu, QMenu* menu,
                                             appframe::CommandTable& commands, int selectedCount) {
    trimmed(u"UpdateCheckpointMenu", [&] {
        if (node == nullptr || submenu == nullptr) {
            return;
        }
        const CheckpointMenuFacts facts = checkpointFactsOf(node);
        CheckpointMenuModel popup = modelOf(submenu, commands);
        CheckpointMenuModel context;
        if (menu != nullptr) {
            context = modelOf(menu, commands);
            context.popupCaption = kCheckpointPopup;
        }
        CCheckpointUtils::UpdateCheckpointMenu(facts, popup, menu != nullptr ? &context : nullptr, selectedCount);
        keepOnly(submenu, commands, popup);
        if (menu == nullptr) {
            return;
        }
        // The remove-watch item goes in before keepOnly runs, because its place is found from the
        // add-watch item, which keepOnly may take out.
        if (context.Has(CCheckpointUtils::RemoveWatchId)) {
            QAction* add = DiagramMenus::FindCommand(menu, commands, CCheckpointUtils::AddWatchId);
            QAction* remove = commands.action(CCheckpointUtils::RemoveWatchId);
            remove->setText(appframe::menuText(viewcommands::NodeRemoveWatch));
            const QList<QAction*> items = menu->actions();
            const int at = items.indexOf(add);
            // Inserting before the item after add-watch puts the new one right behind it: in X,
            // Add, Y it lands before Y. When Add is last or absent the null makes Qt append it at
            // the end.
            menu->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, remove);
        }
        keepOnly(menu, commands, context);
        // Looked up only after the insertion and the removals, since both shift positions.
        const int position = CMenuUtils::GetMenuItemPositionByName(menu, kCheckpointPopup);
        // An empty caption is the rules' way of dropping the popup. Any other caption is written
        // to the item, which a later search for kCheckpointPopup then finds only if the text still
        // matches.
        if (context.popupCaption.isEmpty()) {
            CMenuUtils::DeleteMenuItemByName(menu, kCheckpointPopup);
        } else if (position >= 0) {
            menu->actions()[position]->setText(appframe::toQString(context.popupCaption));
        }
    });
}

bool CNodeMenuTrimmers::IsOnPipeline(const CLinkNode* node) { return node != nullptr && node->HasConnectedPorts(); }

// The null test here also protects UpdateRunPipelineMenu, which uses the node after this has
// answered true.
bool CNodeMenuTrimmers::StartsPipeline(const CLinkNode* node) { return node != nullptr && node->HasRunState(); }

void CNodeMenuTrimmers::UpdateEnableAndDisableMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                                   int selectedCount, int disabledMode) {
    trimmed(u"UpdateEnableAndDisableMenu", [&] {
        if (node == nullptr || menu == nullptr) {
            return;
        }
        // Mode 0 means the node is not disabled, so there is nothing to enable and no choice to
        // check in the popup below.
        if (disabledMode == 0) {
            DiagramMenus::DeleteCommand(menu, commands, NC::EnableCommand);
        }
        QMenu* popup = DiagramMenus::FindPopup(menu, kDisablePopup);
        if (popup == nullptr) {
            return;
        }
        if (disabledMode != 0) {
            // Bit 2 wins over bit 4, and anything else nonzero falls to PassData: 6 checks
            // FailData, 4 checks HaltData and 1 checks PassData.
            checkOnly(popup, commands,
                      (disabledMode & 2) != 0   ? NC::FailDataCommand
                      : (disabledMode & 4) != 0 ? NC::HaltDataCommand
                                                : NC::PassDataCommand);
        }
        // Disabling a pipeline is offered only for a node on one and not for a selection of
        // several nodes.
        if (selectedCount > 1 || !IsOnPipeline(node)) {
            CMenuUtils::DeleteFirstMenuItemByID(popup, commands, NC::DisablePipelineCommand, 0);
        }
    });
}

void CNodeMenuTrimmers::UpdateRunPipelineMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                              int selectedCount) {
    trimmed(u"UpdateRunPipelineMenu", [&] {
        if (menu == nullptr) {
            return;
        }
        QMenu* popup = DiagramMenus::FindPopup(menu, u"Run");
        // The order of the tests matters: StartsPipeline rejects a null node before GetPipeStarter
        // is called on it. When any test fails, the whole Run item is deleted instead of being
        // left with entries that do not apply.
        if (selectedCount == 1 && StartsPipeline(node) && popup != nullptr && node->GetPipeStarter() != nullptr) {
            node->GetPipeStarter()->UpdateRunFromPipeMenu(popup, commands);
            return;
        }
        CMenuUtils::DeleteMenuItemByName(menu, u"Run");
    });
}

void CNodeMenuTrimmers::UpdateFindReferencesMenu(CLinkNode* node, bool enable, QMenu* menu,
                                                 const appframe::CommandTable& commands) {
    trimmed(u"UpdateFindReferencesMenu", [&] {
        if (node == nullptr || menu == nullptr) {
            return;
        }
        // The export command's presence decides whether find-usage stays at all; enable only sets
        // its state when it does. Trimming that removes export therefore has to come before this
        // call to have an effect here.
        if (DiagramMenus::FindCommand(menu, commands, NC::ExportCommand) == nullptr) {
            DiagramMenus::DeleteCommand(menu, commands, NC::FindUsageCommand);
            return;
        }
        DiagramMenus::EnableCommand(menu, commands, NC::FindUsageCommand, enable);
    });
}

void CNodeMenuTrimmers::UpdateSelectSubMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                            int selectedCount) {
    trimmed(u"UpdateSelectSubMenu", [&] {
        if (menu == nullptr) {
            return;
        }
        // No selection is treated like several nodes: the whole Select item goes. With exactly one
        // node the popup stays, and select-children is greyed rather than removed when the node is
        // null or has no connected ports.
        if (selectedCount != 1) {
            CMenuUtils::DeleteMenuItemByName(menu, u"Select");
            return;
        }
        if (QMenu* popup = DiagramMenus::FindPopup(menu, u"Select")) {
            DiagramMenus::EnableCommand(popup, commands, NC::SelectChildrenCommand,
                                        node != nullptr && node->HasConnectedPorts());
        }
    });
}
