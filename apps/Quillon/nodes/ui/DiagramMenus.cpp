// DiagramMenus: the diagram's context menu tables and menu edits.
#include "nodes/ui/DiagramMenus.h"

#include <QtGui/QAction>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>

#include "nodes/ui/MenuUtils.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "diagram/GoView.h"

using viewcommands::CanvasAddNote;
using viewcommands::CanvasAllPipelines;
using viewcommands::CanvasBringParentToTop;
using viewcommands::CanvasCompare;
using viewcommands::CanvasEditProtocol;
using viewcommands::CanvasExport;
using viewcommands::CanvasMail;
using viewcommands::CanvasPaste;
using viewcommands::CanvasPipelinesAbove;
using viewcommands::CanvasPipelinesBelow;
using viewcommands::CanvasSave;
using viewcommands::CanvasUncollapse;
using viewcommands::ChangeToLocalShortcut;
using viewcommands::CompareSubprotocol;
using viewcommands::NodeAddNote;
using viewcommands::NodeAddWatch;
using viewcommands::NodeChangeIcon;
using viewcommands::NodeCollapse;
using viewcommands::NodeCopy;
using viewcommands::NodeCut;
using viewcommands::NodeDebugFromCheckpoint;
using viewcommands::NodeDelete;
using viewcommands::NodeDeleteCheckpoint;
using viewcommands::NodeDisablePipeline;
using viewcommands::NodeEditComponent;
using viewcommands::NodeEnable;
using viewcommands::NodeExport;
using viewcommands::NodeFailData;
using viewcommands::NodeFindUsage;
using viewcommands::NodeHaltData;
using viewcommands::NodeLayoutChildren;
using viewcommands::NodePassData;
using viewcommands::NodePaste;
using viewcommands::NodeRemoveWatch;
using viewcommands::NodeReplaceWithLatest;
using viewcommands::NodeRunFromCheckpoint;
using viewcommands::NodeRunFromHere;
using viewcommands::NodeRunPipeline;
using viewcommands::NodeSave;
using viewcommands::NodeSaveAs;
using viewcommands::NodeSelectChildren;
using viewcommands::NodeSelectPipeline;
using viewcommands::NodeSetCheckpoint;
using viewcommands::NodeSetParameters;
using viewcommands::NodeSetProtocolParameters;
using viewcommands::NoteBlue;
using viewcommands::NoteCustom;
using viewcommands::NoteGradient;
using viewcommands::NoteGreen;
using viewcommands::NoteRed;
using viewcommands::NoteYellow;
using viewcommands::OpenSubprotocol;
using viewcommands::ReplaceShortcutWithCopy;
using viewcommands::RevertToShortcut;
using viewcommands::ShowDeepestError;
using viewcommands::ShowProcessTimeDuration;
using viewcommands::ShowProcessTimeNone;
using viewcommands::ShowProcessTimePercentage;
using viewcommands::StarterRunFromHere;
using viewcommands::StarterRunPipeline;
using viewcommands::StarterSelectPipeline;
using viewcommands::ToggleFailPort;
using viewcommands::ToggleInputPort;
using viewcommands::TogglePassPort;

namespace DiagramMenus {

namespace {

using appframe::menuEndPopup;
using appframe::menuItem;
using appframe::menuPopup;
using appframe::menuSeparator;

// Keys are shown only beside the commands they run: the node menus' Cut, Copy, Paste and Delete, and
// their checkpoint and watch items, are commands of their own whose keys belong to the Edit menu's
// commands and to the toggles (F7, F8, F10).
const appframe::MenuEntry kCanvas[] = {
    menuItem(CanvasEditProtocol),
    menuPopup(u"Show Process Time"),
    menuItem(ShowProcessTimeNone),
    menuItem(ShowProcessTimePercentage),
    menuItem(ShowProcessTimeDuration),
    menuEndPopup(),
    menuSeparator(),
    menuItem(CanvasCompare),
    menuItem(CanvasAddNote),
    menuItem(CanvasUncollapse),
    menuItem(CanvasBringParentToTop),
    menuSeparator(),
    menuItem(CanvasSave),
    menuItem(CanvasExport),
    menuItem(CanvasPaste),
    menuItem(CanvasMail),
    menuSeparator(),
    menuPopup(u"Select"),
    menuItem(CanvasPipelinesBelow),
    menuItem(CanvasPipelinesAbove),
    menuItem(CanvasAllPipelines),
    menuEndPopup(),
};

// The whole menu sits in one outer popup because Track opens the submenu of a table's first entry.
// Each menuPopup needs its own menuEndPopup: of the two closing entries here, the first ends Color
// and the last ends the outer popup.
const appframe::MenuEntry kNote[] = {
    menuPopup(u"COMMENTCNXTMENU"),
    menuPopup(u"Color"),
    menuItem(NoteRed),
    menuItem(NoteBlue),
    menuItem(NoteGreen),
    menuItem(NoteYellow),
    menuItem(NoteCustom),
    menuEndPopup(),
    menuItem(NoteGradient),
    menuEndPopup(),
};

// The lines that the component and subprotocol menus share after their first block.
#define DIAGRAM_NODE_EDIT_LINES                                                                             \
    menuSeparator(), menuItem(NodeCut), menuItem(NodeCopy), menuItem(NodePaste), menuItem(NodeDelete),      \
        menuSeparator(), menuItem(NodeEnable), menuPopup(u"Disable"), menuItem(NodePassData),               \
        menuItem(NodeFailData), menuItem(NodeHaltData), menuItem(NodeDisablePipeline), menuEndPopup(),     \
        menuItem(NodeSetCheckpoint), menuPopup(u"Checkpoint"), menuItem(NodeDeleteCheckpoint),              \
        menuItem(NodeRunFromCheckpoint), menuItem(NodeDebugFromCheckpoint), menuEndPopup(),                 \
        menuItem(NodeAddWatch), menuPopup(u"Run"), menuItem(NodeRunFromHere), menuItem(NodeRunPipeline),    \
        menuEndPopup(), menuPopup(u"Select"), menuItem(NodeSelectChildren), menuItem(NodeSelectPipeline),   \
        menuEndPopup(), menuSeparator(), menuPopup(u"Toggle Ports"), menuItem(ToggleInputPort),            \
        menuItem(TogglePassPort), menuItem(ToggleFailPort), menuEndPopup(), menuItem(NodeLayoutChildren),   \
        menuItem(NodeCollapse), menuItem(NodeAddNote)

// The shared lines open with their own separator and close every popup they open, so a table adds
// just the entries before them and the final menuEndPopup. The macro ends without a comma, hence
// the one after its use. A change in the macro reaches the subprotocol menu as well.
const appframe::MenuEntry kComponent[] = {
    menuPopup(u"Component"),
    menuItem(NodeSetParameters),
    menuItem(NodeEditComponent),
    menuItem(NodeChangeIcon),
    menuItem(NodeReplaceWithLatest),
    menuSeparator(),
    menuItem(NodeSave),
    menuItem(NodeSaveAs),
    menuItem(NodeExport),
    menuItem(NodeFindUsage),
    DIAGRAM_NODE_EDIT_LINES,
    menuEndPopup(),
};

// Entries that also stand in the component menu use the same command ids, so code that trims or
// disables by id works on either menu.
const appframe::MenuEntry kSubprotocol[] = {
    menuPopup(u"Subprotocol"),
    menuItem(OpenSubprotocol),
    menuItem(NodeSetProtocolParameters),
    menuItem(NodeEditComponent),
    menuItem(NodeChangeIcon),
    menuItem(ShowDeepestError),
    menuSeparator(),
    menuItem(ReplaceShortcutWithCopy),
    menuItem(RevertToShortcut),
    menuItem(NodeReplaceWithLatest),
    menuItem(ChangeToLocalShortcut),
    menuItem(CompareSubprotocol),
    menuSeparator(),
    menuItem(NodeSave),
    menuItem(NodeSaveAs),
    menuItem(NodeExport),
    menuItem(NodeFindUsage),
    DIAGRAM_NODE_EDIT_LINES,
    menuEndPopup(),
};

#undef DIAGRAM_NODE_EDIT_LINES

// A watched node's menu offers to remove its watch where the others add one (the node menus' rules
// put the item in).
const appframe::MenuEntry kWatchedNode[] = {
    menuItem(NodeRemoveWatch),
};

// The same three commands as in the Checkpoint submenu of the node menus, here as a menu of their
// own.
const appframe::MenuEntry kCheckpoint[] = {
    menuPopup(u"Checkpoint"),
    menuItem(NodeDeleteCheckpoint),
    menuItem(NodeRunFromCheckpoint),
    menuItem(NodeDebugFromCheckpoint),
    menuEndPopup(),
};

// These entries have Starter ids of their own, so trimming NodeRunFromHere or NodeRunPipeline does
// not touch them.
const appframe::MenuEntry kPipeStarter[] = {
    menuPopup(u"PipeStarter"),
    menuItem(StarterRunFromHere),
    menuItem(StarterRunPipeline),
    menuSeparator(),
    menuItem(StarterSelectPipeline),
    menuEndPopup(),
};

// Flat, like the canvas table: the first entry is a plain command and not a popup, so Track finds
// no submenu to open and returns false. A menu like this has to be filled through Build.
const appframe::MenuEntry kDiffCanvas[] = {
    menuItem(CanvasBringParentToTop),
};

// Offers opening, copying and selecting, and none of the commands that edit the diagram. The two
// closing entries at the end belong to Select and to the outer popup.
const appframe::MenuEntry kDiffSubprotocol[] = {
    menuPopup(u"Subprotocol"),
    menuItem(OpenSubprotocol),
    menuItem(NodeCopy),
    menuPopup(u"Select"),
    menuItem(NodeSelectChildren),
    menuItem(NodeSelectPipeline),
    menuEndPopup(),
    menuEndPopup(),
};

// As the comparison menu of a subprotocol, without the entry that opens it.
const appframe::MenuEntry kDiffComponent[] = {
    menuPopup(u"Component"),
    menuItem(NodeCopy),
    menuPopup(u"Select"),
    menuItem(NodeSelectChildren),
    menuItem(NodeSelectPipeline),
    menuEndPopup(),
    menuEndPopup(),
};

}  // namespace

// The spans point into constant arrays that last for the whole run, so a caller may keep them. An
// unknown id gives an empty span and no error.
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

// Names the tables for lookup by string. The ids go through Table, so a new menu needs a case
// there as well as a row here; without the case, an empty table would be registered under its
// name.
void RegisterTables() {
    const std::pair<const char16_t*, int> menus[] = {
        {u"PROTOCOLDOCPROPS", CanvasMenu},      {u"COMPONENTCONTEXTMENU", ComponentMenu},
        {u"ProtocolContextMenu", SubprotocolMenu}, {u"COMMENTCNXTMENU", NoteMenu},
        {u"CHECKPOINTCONTEXTMENU", CheckpointMenu}, {u"PIPESTARTCONTEXT", PipeStarterMenu},
        {u"PROTOCOLDIFFCANVAS", DiffCanvasMenu},  {u"PROTOCOLDIFFCNXTMENU", DiffSubprotocolMenu},
        {u"COMPONENTDIFFCNXTMENU", DiffComponentMenu}};
    for (const auto& [name, id] : menus) {
        appframe::registerContextMenu(name, Table(id));
    }
    // Passed directly because this table has no menu id, which also means that Build and Track
    // cannot reach it.
    appframe::registerContextMenu(u"WATCHEDNODE", kWatchedNode);
}

void DeleteCommands(QMenu* menu, const appframe::CommandTable& commands, std::initializer_list<appframe::CommandId> ids) {
    // Each id is searched for afresh, since a deletion shifts the positions of the entries after
    // it. Ids that are not in the menu are passed over, so one list can serve menus with different
    // entries.
    for (const appframe::CommandId id : ids) {
        DeleteCommand(menu, commands, id);
    }
}

void RemoveFirstSeparator(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            // The list being walked is a copy that actions() returned, and the loop ends right
            // after the removal. Separators inside submenus are not looked at, and a menu without
            // any stays as it is.
            menu->removeAction(action);
            return;
        }
    }
}

// The search also goes into submenus, so the owner may be a submenu of the menu passed in. For
// NodePassData in the component menu it is the Disable popup, and the position counts within that
// popup.
QAction* FindCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id) {
    QMenu* owner = nullptr;
    int position = -1;
    if (!CMenuUtils::RecursiveGetMenuPosition(menu, commands, id, owner, position) || owner == nullptr) {
        return nullptr;
    }
    // value() gives null for a position outside the list, where operator[] would not be allowed.
    return owner->actions().value(position, nullptr);
}

// Looks the command up the same way as FindCommand, then deletes it from the menu that really
// holds it, not from the one passed in. False means that the command was not found or the deletion
// reported failure.
bool DeleteCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id) {
    QMenu* owner = nullptr;
    int position = -1;
    if (!CMenuUtils::RecursiveGetMenuPosition(menu, commands, id, owner, position) || owner == nullptr) {
        return false;
    }
    return CMenuUtils::DeleteFirstMenuItemByID(owner, commands, id, position);
}

// Works on one level: the position indexes the menu's own actions. A nested popup takes one call
// per level, each on the result of the last. The result is null for a null menu, an unknown name,
// and an entry that has the name but no submenu.
QMenu* FindPopup(QMenu* menu, const char16_t* name) {
    const int position = CMenuUtils::GetMenuItemPositionByName(menu, name);
    if (menu == nullptr || position < 0) {
        return nullptr;
    }
    QAction* action = menu->actions().value(position, nullptr);
    return action != nullptr ? action->menu() : nullptr;
}

void EnableCommand(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id, bool enabled) {
    // A command that is absent, perhaps trimmed earlier, is silently passed over, so trimming and
    // enabling need no fixed order between them.
    if (QAction* action = FindCommand(menu, commands, id)) {
        action->setEnabled(enabled);
    }
}

// Returns once the menu has closed. True means that the menu was shown, not that a command was
// chosen; false means that the table has no popup as its first entry, and then trim is not called.
bool Track(CGoView& view, appframe::CommandTable& commands, int id, QPoint document,
           const std::function<void(QMenu*)>& trim) {
    // Never shown itself: it just holds the table's outer popup. It is destroyed on return, so
    // trim must not keep the pointer it is given.
    QMenu bar;
    Build(commands, bar, id);
    // The empty test covers an unknown id, whose table has no entries; first() must not be called
    // on an empty list.
    QMenu* popup = bar.actions().isEmpty() ? nullptr : bar.actions().first()->menu();
    if (popup == nullptr) {
        return false;
    }
    // Called without a test, so trim must hold a function: an empty std::function would throw
    // here.
    trim(popup);
    // Has to follow the trimming, because removed commands can leave separators side by side or at
    // an end of the menu.
    CMenuUtils::RemoveExtraSeparators(popup);
    // exec wants a screen position, so the point goes from document to view coordinates and from
    // there, through the viewport, to the screen.
    popup->exec(view.canvas().viewport()->mapToGlobal(view.DocToClient(document)));
    return true;
}

}  // namespace DiagramMenus
