// CMenuUtils: the edits of a built menu.
#include "nodes/ui/MenuUtils.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Edits a menu that is already built by walking its action list, matching items by text or by
// command and taking them out. Two helpers decide what counts as a match, and the lookups and
// deletions share them, so a rule changed there changes both. Nothing is kept between calls: a
// position holds only until the menu's items next change.
constexpr const char16_t* kClass = u"CWyvNetUtils";

bool sameMenuText(const QAction* action, const char16_t* name) {
    const QString text = action->text();
    if (text.isEmpty() || action->isSeparator()) {
        return false;
    }
    return appframe::toWideString(text).equalsNoCase(name);
}

bool runsCommand(const QAction* action, const appframe::CommandTable& commands, std::uint32_t commandId) {
    // An item that opens a submenu never matches, even when the table knows its action, so
    // deleting by command id cannot take a whole submenu away.
    if (action->isSeparator() || action->menu() != nullptr) {
        return false;
    }
    appframe::CommandId id = 0;
    return commands.commandOf(action, id) && id == commandId;
}

}  // namespace

void CMenuUtils::RemoveExtraSeparators(QMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    QList<QAction*> actions = menu->actions();
    // The local list is edited in step with the menu, and i stays put after a removal because the
    // next item has moved into its place. With S for a separator, S S A S S B S becomes S A S B S
    // here, and the two loops below leave A S B.
    for (qsizetype i = 1; i < actions.size();) {
        if (actions[i]->isSeparator() && actions[i - 1]->isSeparator()) {
            menu->removeAction(actions[i]);
            actions.removeAt(i);
        } else {
            ++i;
        }
    }
    while (!actions.isEmpty() && actions.last()->isSeparator()) {
        menu->removeAction(actions.takeLast());
    }
    while (!actions.isEmpty() && actions.first()->isSeparator()) {
        menu->removeAction(actions.takeFirst());
    }
}

bool CMenuUtils::DeleteMenuItemByName(QMenu* menu, const char16_t* name) {
    const int position = GetMenuItemPositionByName(menu, name);
    // Null needs its own test: the lookup answers 0 for it, which is also the position of a first
    // item.
    if (menu == nullptr || position < 0 || position >= menu->actions().size()) {
        return false;
    }
    if (!sameMenuText(menu->actions()[position], name)) {
        return false;  // an empty menu answers 0 without an item there
    }
    menu->removeAction(menu->actions()[position]);
    return true;
}

int CMenuUtils::GetMenuItemPositionByName(QMenu* menu, const char16_t* name) {
    if (menu == nullptr) {
        return 0;
    }
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (sameMenuText(actions[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CMenuUtils::DeleteFirstMenuItemByID(QMenu* menu, const appframe::CommandTable& commands,
                                             std::uint32_t commandId, int startPosition) {
    if (menu == nullptr) {
        return false;
    }
    const QList<QAction*> actions = menu->actions();
    // A negative start counts as 0; a start past the end skips the loop and gives false.
    for (qsizetype i = std::max(startPosition, 0); i < actions.size(); ++i) {
        if (runsCommand(actions[i], commands, commandId)) {
            menu->removeAction(actions[i]);
            return true;
        }
    }
    return false;
}

bool CMenuUtils::RecursiveGetMenuPosition(QMenu* menu, const appframe::CommandTable& commands,
                                              std::uint32_t commandId, QMenu*& owner, int& position) {
    if (menu == nullptr) {
        return false;
    }
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (runsCommand(actions[i], commands, commandId)) {
            owner = menu;
            position = static_cast<int>(i);
            return true;
        }
        // A submenu is searched before the items that follow it: for the items A, Sub (holding X),
        // X the answer is Sub and 0, not the outer menu and 2. The outputs are written only on a
        // match.
        if (QMenu* submenu = actions[i]->menu()) {
            if (RecursiveGetMenuPosition(submenu, commands, commandId, owner, position)) {
                return true;
            }
        }
    }
    return false;
}
