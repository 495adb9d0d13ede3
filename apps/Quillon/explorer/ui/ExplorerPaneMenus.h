// The context menu of an explorer pane's tree: built for the right click by CExplorerMenuBuilder,
// shown as a popup, and the commands of it that the explorer carries out here (refresh, collapse,
// delete, export, mail, import of files and of a folder, the version commands); the others go to
// the pane's command table. The file also holds the pane's entry points that show the menus and
// carry out import, export, the clipboard copy and mail.
#pragma once

#include <QtCore/QString>

#include "explorer/model/ExplorerMenuBuilder.h"

class CExplorerPane;
namespace appframe {
class CommandTable;
}
class QMenu;
class QWidget;
struct ExplorerTreeNode;

namespace explorerpanemenus {

// The menu of a right click on the item of the pane's tree; null: its empty space (in a folder tab
// also its own folder, which is the whole tree). Repeated separators are gone.
ExplorerMenu BuildTreeMenu(CExplorerPane& pane, ExplorerTreeNode* clicked);

// The menu of the pane's tab, over the primary server's protocol database.
ExplorerMenu BuildTabMenu(CExplorerPane& pane);
// A right click on the pane's tab and the item of that text chosen, answered as Choose answers.
QString ChooseInTabMenu(CExplorerPane& pane, const QString& text);

// The popup: one action per item, its data the command id, greyed items disabled, the default
// item in bold.
QMenu* ToPopup(const ExplorerMenu& menu, QWidget* parent);

// The menus' commands in the pane's command table: those carried out here (refresh, collapse,
// delete, export, import, the version commands) and the pane's own.
void InstallCommands(CExplorerPane& pane, appframe::CommandTable& commands);
// Carries out the command of the pane's command table on the pane's selection; false when the
// table has none.
bool RunCommand(CExplorerPane& pane, int id);

// The import prompter of the pane's tree (its right clicks reach ShowContextMenu by the pane).
void Install(CExplorerPane& pane);

// A right click on the item (or the empty space) and the item of that text chosen: "chosen",
// "no item" when the menu lacks it or it is greyed, "not handled" for a command the pane does
// not carry out yet.
QString Choose(CExplorerPane& pane, ExplorerTreeNode* clicked, const QString& text);

// The flat result list's menu for its selected rows: the builder's items, each enabled only when
// the list carries out its command for the selection.
ExplorerMenu BuildListMenu(CExplorerPane& pane);
// The list's command of a menu item (0: none): the menu's ids are the tree's.
int ListCommandOf(int menuId);
// The list's right click with the item of that text chosen, answered as Choose answers.
QString ChooseInList(CExplorerPane& pane, const QString& text);

}  // namespace explorerpanemenus
