// DiagramMenus: the diagram's context menus as menu tables (the canvas, component, subprotocol,
// pipe starter and comparison menus) and the small edits the menu trimmers make on a built menu.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>

#include <QtCore/QPoint>

#include "appframe/MenuTable.h"

class CGoView;
class QAction;
class QMenu;
namespace appframe {
class CommandTable;
}

namespace DiagramMenus {

// Menu resource ids.
constexpr int CanvasMenu = 135;         // "PROTOCOLDOCPROPS"
constexpr int ComponentMenu = 136;      // "COMPONENTCONTEXTMENU"
constexpr int SubprotocolMenu = 142;    // "ProtocolContextMenu"
constexpr int NoteMenu = 643;          // "COMMENTCNXTMENU"
constexpr int CheckpointMenu = 716;    // "CHECKPOINTCONTEXTMENU"
constexpr int PipeStarterMenu = 823;   // "PIPESTARTCONTEXT"
constexpr int DiffCanvasMenu = 923;
constexpr int DiffSubprotocolMenu = 924;  // "PROTOCOLDIFFCNXTMENU"
constexpr int DiffComponentMenu = 964;

// A context menu: built from the table of the id, its first popup cut down by trim, its extra
// separators removed and run at the document point of the view. False, with trim never called, when
// the menu has no popup.
bool Track(CGoView& view, appframe::CommandTable& commands, int id, QPoint document,
           const std::function<void(QMenu*)>& trim);

// The table of a menu id; empty for an id without one.
std::span<const appframe::MenuEntry> Table(int id);
// A menu built from the table into menu (its commands' actions from the table).
void Build(appframe::CommandTable& commands, QMenu& menu, int id);
// Registers every table as one of the program's context menus.
void RegisterTables();

// The first item of the command in the menu or its submenus, or null.
QAction* FindCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id);
// Removes the first item of the command (searching submenus too); false when there is none.
bool DeleteCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id);
// Removes the first item of each command.
void DeleteCommands(QMenu* menu, const appframe::CommandTable& commands, std::initializer_list<appframe::CommandId> ids);
// Removes the menu's first separator.
void RemoveFirstSeparator(QMenu* menu);
// The popup of the menu whose text is the name (A-Z folded), or null.
QMenu* FindPopup(QMenu* menu, const char16_t* name);
// Enables (or disables and greys) the command's item; nothing when the menu does not hold it.
void EnableCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id, bool enabled);

}  // namespace DiagramMenus
