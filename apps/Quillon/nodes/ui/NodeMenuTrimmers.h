// CNodeMenuTrimmers: the node utilities' trimming of the nodes' context menus (component and
// subprotocol menus), before they are shown.
#pragma once

class CLinkNode;
class QMenu;
namespace appframe {
class CommandTable;
}

// The menu trimmers log a failure under their name and go on; the menu stays as far as it was
// changed. Item texts are those of the menu tables (DiagramMenus).
class CNodeMenuTrimmers {
public:
    // "Enable" only for a disabled node; the mode's item of "Disable" checked (fail 2, halt 4,
    // else pass); its "Pipeline" only for one selected node on a pipeline.
    static void UpdateEnableAndDisableMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                           int selectedCount, int disabledMode);
    // The "Run" popup stays only for one selected node that starts a pipeline, with the runs its
    // pipe starter allows.
    static void UpdateRunPipelineMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                      int selectedCount);
    // The "Select" popup only for one selected node, its "Children" greyed without pipes.
    static void UpdateSelectSubMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                    int selectedCount);

    // "Find Usage" stands right after "Export..." (none without it), enabled as the flag says
    // (the explorer holds the node's component).
    static void UpdateFindReferencesMenu(CLinkNode* node, bool enable, QMenu* menu, const appframe::CommandTable& commands);

    // The checkpoint items for the node: the context menu's "Set Checkpoint", "Add Watch" and its
    // "Checkpoint" popup (renamed "Data Cache" in design mode, gone without a checkpoint); without
    // a context menu (the checkpoint image's own menu) the popup alone.
    static void UpdateCheckpointMenu(CLinkNode* node, QMenu* submenu, QMenu* menu, appframe::CommandTable& commands,
                                     int selectedCount);
    // Whether a node stands on a pipeline: it has pipes.
    static bool IsOnPipeline(const CLinkNode* node);
    // Whether a node starts a pipeline: the last layout gave it a pipe index.
    static bool StartsPipeline(const CLinkNode* node);
};
