// The enable rules of the explorer's commands: the tree's (selection count, caret item, readable
// records) and the flat result list's, and which rule each of the pane's commands (33661-33677)
// follows in the view that is shown.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class CQNServerConnection;
struct ComponentDefStruct;

// What the tree's rules read of its selection.
struct ExplorerTreeSelection {
    // The selected items (the tree's count), and whether their records could be collected (they
    // share one parent).
    int count = 0;
    bool recordsCollected = true;
    std::vector<const ComponentDefStruct*> records;
    // The caret item: there is one, and its record (null for a placeholder).
    bool hasCaret = false;
    const ComponentDefStruct* caret = nullptr;
};

// What the flat list's rules read: the selected rows' records in row order.
struct ExplorerListSelection {
    std::vector<const ComponentDefStruct*> records;
};

// What the pane's Help asks of the application's help.
struct ExplorerHelpRequest {
    enum Kind { None = -1, General = 0, Item = 1 };
    int kind = None;
    kestrel::WideString guid;
    CQNServerConnection* server = nullptr;
    // The item's branch, given only to an administrator whose explorer does not show the item.
    kestrel::WideString branch;
};

namespace explorerrules {

// The pane's commands.
enum PaneCommand {
    CmdExport = 33661,
    CmdImport = 33662,
    CmdImportFolder = 33663,
    CmdMove = 33664,
    CmdOpen = 33665,
    CmdAddToProtocol = 33666,
    CmdRename = 33667,
    CmdVersions = 33668,
    CmdMail = 33669,
    CmdHelp = 33670,
    CmdDelete = 33671,
    CmdNewFolder = 33672,
    CmdRefresh = 33673,
    CmdLocate = 33674,
    CmdInspectWebService = 33675,
    CmdCloseAll = 33676,
    CmdProtocolLink = 33677,
};
constexpr int FirstPaneCommand = CmdExport;
constexpr int LastPaneCommand = CmdProtocolLink;

// The owner-access-only rule: a record without it, or one whose registered owner is the user of
// its own server (A-Z folded).
bool IsReadable(const ComponentDefStruct& record);

// ---- The tree
bool CanDeleteSelection(const ExplorerTreeSelection& selection);
bool CanUseSingleSelection(const ExplorerTreeSelection& selection);
bool CanOpenSelection(const ExplorerTreeSelection& selection);
bool CanInspectWebService(const ExplorerTreeSelection& selection);
// The caret's item (no folder); help and "add to protocol" also for an item the user cannot read.
bool CanUseSelectedItem(const ExplorerTreeSelection& selection, int commandId);
bool CanAddToSelectedFolder(const ExplorerTreeSelection& selection);

// ---- The flat list
bool ListCanDeleteOrExport(const ExplorerListSelection& selection);
// The selected rows all lie on one server (a delete or export spans one database only).
bool ListOnOneServer(const ExplorerListSelection& selection);
bool ListCanOpen(const ExplorerListSelection& selection);
// One row; for rename, versions and mail also a readable one.
bool ListCanUseItem(const ExplorerListSelection& selection, int commandId);
bool ListCanInspectWebService(const ExplorerListSelection& selection);

// ---- The pane's routing
// Whether the view has a handler for the pane command (false: the command is ignored there).
bool TreeHandles(int commandId);
bool ListHandles(int commandId);
// The command's state in the view; commands outside the pane's range are disabled.
bool TreeCommandEnabled(int commandId, const ExplorerTreeSelection& selection);
bool ListCommandEnabled(int commandId, const ExplorerListSelection& selection);

// ---- Help
// The tree's help of its one selected item (null: none or several): the general help for none and
// for a folder, else the item's. `shown` says whether the explorer finds the item's path.
ExplorerHelpRequest TreeHelpRequest(const ComponentDefStruct* record, bool shown, const kestrel::WideString& branch);
// The list's help: the item's for exactly one selected row, else nothing.
ExplorerHelpRequest ListHelpRequest(const ExplorerListSelection& selection);

// The part of the path after its last "\"; empty for an empty path, one without "\" or one whose
// only "\" is its first character.
kestrel::WideString GetNameFromPath(const kestrel::WideString& path);

// ---- The item commands that hand the item on
// "Find Usage": the catalog search for the protocols that use the item, "uses:" and the name in
// double quotes; empty (no search) for an empty name.
kestrel::WideString UsageSearchText(const kestrel::WideString& name);
// The menu id of a publication endpoint is 300 + its index: the index, or -1 for an id outside the
// fifteen the menus offer.
int PublicationIndexOf(int menuId);
// "Validate Protocol" validates under the explorer's own rule.
constexpr int ValidateCommand = 33828;
constexpr int ValidateRule = 3;

}  // namespace explorerrules
