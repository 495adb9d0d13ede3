// DiagramMenus: the diagram's context menu tables and menu edits.
#include "DiagramMenus.h"

#include <QtGui/QAction>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>

#include "WyvNetUiUtils.h"
#include "appframe/CommandTable.h"
#include "diagram/GoView.h"

namespace DiagramMenus {

namespace {

using appframe::menuEndPopup;
using appframe::menuItem;
using appframe::menuPopup;
using appframe::menuSeparator;

// The tables are flat lists in which menuPopup opens a submenu and menuEndPopup closes the
// innermost open one, so the two must balance. This table has no outer popup: its entries go
// straight into the menu given to Build. Track needs a popup as the first entry and returns false
// for this one.
const appframe::MenuEntry kCanvas[] = {
    menuItem(32902, u"Edit Protocol..."),
    menuPopup(u"Show Process Time\tCtrl+T"),
    menuItem(33919, u"None"),
    menuItem(33913, u"Percentage"),
    menuItem(33920, u"Duration"),
    menuEndPopup(),
    menuSeparator(),
    menuItem(33980, u"Compare..."),
    menuItem(33564, u"Add Sticky Note"),
    menuItem(32880, u"Uncollapse"),
    menuItem(32817, u"Bring Parent to Top\tCtrl+DblClick"),
    menuSeparator(),
    menuItem(32792, u"Save"),
    menuItem(32818, u"Export..."),
    menuItem(32868, u"Paste"),
    menuItem(32791, u"Mail..."),
    menuSeparator(),
    menuPopup(u"Select"),
    menuItem(33781, u"Pipeline(s) Below"),
    menuItem(33780, u"Pipeline(s) Above"),
    menuItem(57642, u"All Pipelines"),
    menuEndPopup(),
};

// The outer popup is only a wrapper. Track opens its submenu directly, so its caption does not
// appear on screen. The colours sit one level deeper, in their own popup.
const appframe::MenuEntry kNote[] = {
    menuPopup(u"COMMENTCNXTMENU"),
    menuPopup(u"Color"),
    menuItem(33571, u"Red"),
    menuItem(33572, u"Blue"),
    menuItem(33570, u"Green"),
    menuItem(33569, u"Yellow"),
    menuItem(33573, u"Custom..."),
    menuEndPopup(),
    menuItem(33858, u"Gradient"),
    menuEndPopup(),
};

// The lines that the component and subprotocol menus share after their first block.
#define DIAGRAM_NODE_EDIT_LINES                                                                    \
    menuSeparator(), menuItem(32825, u"Cut\tCtrl+X"), menuItem(32826, u"Copy\tCtrl+C"),            \
        menuItem(33719, u"Paste\tCtrl+V"), menuItem(32827, u"Delete\tDel"), menuSeparator(),       \
        menuItem(32876, u"Enable"), menuPopup(u"Disable\tF10"), menuItem(32934, u"Pass Data"),    \
        menuItem(32935, u"Fail Data"), menuItem(32936, u"Halt Data"), menuItem(33908, u"Pipeline"), \
        menuEndPopup(), menuItem(33625, u"Set Checkpoint\tF7"), menuPopup(u"Checkpoint"),          \
        menuItem(33627, u"Delete\tF7"), menuItem(33628, u"Cadence from Here"),                     \
        menuItem(33634, u"Cadence from Here with Debugging"), menuEndPopup(),                      \
        menuItem(33875, u"Add Watch\tF8"), menuPopup(u"Run"), menuItem(33891, u"Protocol from Here"), \
        menuItem(33890, u"Pipeline"), menuEndPopup(), menuPopup(u"Select"), menuItem(33563, u"Children"), \
        menuItem(33907, u"Pipeline"), menuEndPopup(), menuSeparator(), menuPopup(u"Toggle Ports"), \
        menuItem(33722, u"Input\tCtrl+Shift+I"), menuItem(33723, u"Pass\tCtrl+Shift+P"),           \
        menuItem(33724, u"Fail\tCtrl+Shift+F"), menuEndPopup(), menuItem(33560, u"Layout Children"), \
        menuItem(32964, u"Collapse to Subprotocol"), menuItem(33879, u"Change Icon..."),           \
        menuItem(33564, u"Add Sticky Note")

// Several captions repeat with different commands: "Pipeline" is 33908 under Disable, 33890 under
// Run and 33907 under Select, and "Delete" is 32827 for the node but 33627 for the checkpoint.
// Menu edits must therefore go by id and not by caption. The shared lines begin with a separator,
// so none stands before them here.
const appframe::MenuEntry kComponent[] = {
    menuPopup(u"Component"),
    menuItem(32903, u"Edit Component...\tShift+DblClick"),
    menuItem(33766, u"Replace with Latest Version"),
    menuSeparator(),
    menuItem(33759, u"Save"),
    menuItem(32937, u"Save As..."),
    menuItem(32941, u"Export..."),
    DIAGRAM_NODE_EDIT_LINES,
    menuEndPopup(),
};

// Commands shared with the component menu keep their ids even where the caption differs, as 32903
// does, so one handler id serves both kinds of node. The two menus differ in the lines before the
// shared block.
const appframe::MenuEntry kSubprotocol[] = {
    menuPopup(u"Subprotocol"),
    menuItem(32774, u"Open Subprotocol\tDblClick"),
    menuItem(32903, u"Edit Subprotocol...\tShift+DblClick"),
    menuItem(32824, u"Show Deepest Error"),
    menuSeparator(),
    menuItem(32878, u"Replace Shortcut with Copy"),
    menuItem(32879, u"Revert to Shortcut"),
    menuItem(33766, u"Replace with Latest Version"),
    menuItem(33939, u"Change to Local Shortcut"),
    menuItem(33979, u"Compare Subprotocol..."),
    menuSeparator(),
    menuItem(33759, u"Save"),
    menuItem(32937, u"Save As..."),
    menuItem(32941, u"Export..."),
    DIAGRAM_NODE_EDIT_LINES,
    menuEndPopup(),
};

#undef DIAGRAM_NODE_EDIT_LINES

// These are the same three commands as in the Checkpoint popup of the node menus, so a change to
// an id has to be made in both places.
const appframe::MenuEntry kCheckpoint[] = {
    menuPopup(u"Checkpoint"),
    menuItem(33627, u"Delete\tF7"),
    menuItem(33628, u"Cadence from Here"),
    menuItem(33634, u"Cadence from Here with Debugging"),
    menuEndPopup(),
};

// The captions differ from those of the node menus, but the ids are the same: 33891 is "Protocol
// from Here" there and "Cadence from Here" here.
const appframe::MenuEntry kPipeStarter[] = {
    menuPopup(u"PipeStarter"),
    menuItem(33891, u"Cadence from Here"),
    menuItem(33890, u"Run Pipeline"),
    menuSeparator(),
    menuItem(33907, u"Select Pipeline"),
    menuEndPopup(),
};

// Like the canvas table, this one has no outer popup and is meant for Build, not Track.
const appframe::MenuEntry kDiffCanvas[] = {
    menuItem(32817, u"Bring Parent to Top\tCtrl+DblClick"),
};

// The diff tables offer opening, copying, locating and selecting, and no command that edits the
// diagram. The two closing entries at the end close Select first and then the outer popup.
const appframe::MenuEntry kDiffSubprotocol[] = {
    menuPopup(u"Subprotocol"),
    menuItem(32774, u"Open Subprotocol\tDblClick"),
    menuItem(32826, u"Copy\tCtrl+C"),
    menuItem(33995, u"Locate in Source Protocol"),
    menuPopup(u"Select"),
    menuItem(33563, u"Children"),
    menuItem(33907, u"Pipeline"),
    menuEndPopup(),
    menuEndPopup(),
};

const appframe::MenuEntry kDiffComponent[] = {
    menuPopup(u"Component"),
    menuItem(32826, u"Copy\tCtrl+C"),
    menuItem(33995, u"Locate in Source Protocol"),
    menuPopup(u"Select"),
    menuItem(33563, u"Children"),
    menuItem(33907, u"Pipeline"),
    menuEndPopup(),
    menuEndPopup(),
};

}  // namespace

// The spans point into constant tables that live as long as the program, so callers may keep them.
// An unknown id gives an empty span, from which Track gets no popup and returns false.
std::span<const appframe::MenuEntry> Table(int id) {
    switch (id) {
    case CanvasMenu:
        return kCanvas;
    case ComponentMenu:
        return kComponent;
    case SubprotocolMenu:
        return kSubprotocol;
    case NoteMenu:
        return kNote;
    case CheckpointMenu:
        return kCheckpoint;
    case PipeStarterMenu:
        return kPipeStarter;
    case DiffCanvasMenu:
        return kDiffCanvas;
    case DiffSubprotocolMenu:
        return kDiffSubprotocol;
    case DiffComponentMenu:
        return kDiffComponent;
    default:
        return {};
    }
}

void Build(appframe::CommandTable& commands, QMenu& menu, int id) { appframe::buildMenu(commands, menu, Table(id)); }

// Each id is searched for afresh, because every deletion shifts the positions after it. Ids that
// are not in the menu are passed over.
void DeleteCommands(QMenu* menu, const appframe::CommandTable& commands, std::initializer_list<appframe::CommandId> ids) {
    for (const appframe::CommandId id : ids) {
        DeleteCommand(menu, commands, id);
    }
}

// Looks only at the menu's own entries, not into its submenus. The loop runs over the list that
// actions() returned by value, and it ends at the first removal. The menu must not be null.
void RemoveFirstSeparator(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            menu->removeAction(action);
            return;
        }
    }
}

// The search reports the menu that directly holds the command, which may be a nested popup, and
// the position within that menu. The position must be used with this owner and not with the menu
// passed in. A position out of range gives null.
QAction* FindCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id) {
    QMenu* owner = nullptr;
    int position = -1;
    if (!CWyvNetUiUtils::RecursiveGetMenuPosition(menu, commands, id, owner, position) || owner == nullptr) {
        return nullptr;
    }
    return owner->actions().value(position, nullptr);
}

// The deletion is done on the owner that the search found, so a command inside a nested popup can
// be removed by passing the outermost menu. False means that the command was not found or not
// deleted.
bool DeleteCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id) {
    QMenu* owner = nullptr;
    int position = -1;
    if (!CWyvNetUiUtils::RecursiveGetMenuPosition(menu, commands, id, owner, position) || owner == nullptr) {
        return false;
    }
    return CWyvNetUiUtils::DeleteFirstMenuItemByID(owner, commands, id, position);
}

// Null comes back both when no entry has the name and when the entry is a plain command without a
// submenu.
QMenu* FindPopup(QMenu* menu, const char16_t* name) {
    const int position = CWyvNetUiUtils::GetMenuItemPositionByName(menu, name);
    if (menu == nullptr || position < 0) {
        return nullptr;
    }
    QAction* action = menu->actions().value(position, nullptr);
    return action != nullptr ? action->menu() : nullptr;
}

// A command that is absent, for instance because DeleteCommand took it out earlier, is ignored, so
// trimming and enabling can come in either order.
void EnableCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id, bool enabled) {
    if (QAction* action = FindCommand(menu, commands, id)) {
        action->setEnabled(enabled);
    }
}

// Builds the menu anew for each call, lets the caller trim it, and shows it at a document point.
// True means that the menu was shown, not that a command was chosen. The trim function must not be
// empty, since it is called without a check.
bool Track(CGoView& view, appframe::CommandTable& commands, int id, QPoint document,
           const std::function<void(QMenu*)>& trim) {
    // This menu only holds the popup. It must stay alive until exec returns, which happens when
    // the popup closes.
    QMenu bar;
    Build(commands, bar, id);
    QMenu* popup = bar.actions().isEmpty() ? nullptr : bar.actions().first()->menu();
    if (popup == nullptr) {
        return false;
    }
    trim(popup);
    // This has to follow the trimming, which can leave separators side by side: a component menu
    // without Save, Save As and Export has the separator above them right next to the one that
    // opens the shared lines.
    CWyvNetUiUtils::RemoveExtraSeparators(popup);
    // The point goes from document to view coordinates and then to the screen, which is where exec
    // expects it.
    popup->exec(view.canvas().viewport()->mapToGlobal(view.DocToClient(document)));
    return true;
}

}  // namespace DiagramMenus
