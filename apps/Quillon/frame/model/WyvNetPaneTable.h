// WyvNetPaneTable: the designer's docking panes by id: kinds and captions, what the pane factory
// makes for each id, the start-up arrangement and the flags of the main frame's pane lookup.
#pragma once

#include <cstddef>
#include <span>

#include "kestrel/BaseString.h"

namespace WyvNetPanes {

// Explorer panes.
constexpr int User = 35491;
constexpr int Protocols = 35492;
constexpr int Components = 35493;
constexpr int All = 35494;
constexpr int Network = 35503;
// Program panes.
constexpr int Parameters = 35495;
constexpr int Help = 35496;
constexpr int ErrorHandling = 35497;
constexpr int Information = 35498;
constexpr int Jobs = 35499;
constexpr int DebugMessages = 35500;
constexpr int DebugParameters = 35501;
constexpr int Implementation = 35502;
constexpr int Validation = 35504;
constexpr int AutoWatch = 35505;
constexpr int Runtime = 35506;
constexpr int WebService = 35508;
constexpr int ProtocolComparison = 35510;
// Data-watch panes; their ids are also the watch ids (watch number = id - 35510).
constexpr int FirstWatch = 35511;
constexpr int LastWatch = 35513;

// The range of ids that the frame's show and hide accept, and the range of panes that count for
// "all panes closed" and whose captions are renewed after a layout restore.
constexpr int FirstPaneId = 35491;
constexpr int LastPaneId = 35513;
constexpr int LastNonWatchPaneId = 35510;

// The number of pane kinds (captions); kind -1 is the User explorer pane.
constexpr int KindCount = 18;

// The kind of a pane id: -1 for the User explorer pane; any id without a kind throws "The specified
// pane index %d is not in the range of 0 - 18".
int GetPaneKind(int id);
// The caption of a kind (0 to 17); "" outside.
const char16_t* GetKindCaption(int kind);
// "Watch 1" to "Watch 3" for the watch panes' ids.
kestrel::WideString GetWatchCaption(int id);
bool IsWatchPane(int id);
bool IsExplorerPane(int id);

// What the pane factory makes for an id.
struct PaneClass {
    int id;
    const char16_t* className;
    bool closable;           // has a close button
    const char16_t* helpTopic;  // "" where the pane has none of its own
};
// The factory's entry of an id; null for 35497, which the factory answers with no pane. An id the
// factory does not make throws "Creating pane -- %d is not implemented in
// WyvNetPaneFactory::CreateWyvNetPane".
const PaneClass* FindPaneClass(int id);

// The help type that every pane asks help with.
constexpr int PaneHelpType = 2;

// Docking sides of the start-up arrangement.
enum class DockSide { Left, Right, Bottom };

// A program pane as the frame makes it at start-up, in creation order: its caption, the side named
// in its style, and the pane whose tab group it joins (0: it starts a group of its own).
struct ProgramPanePlan {
    int id;
    const char16_t* caption;
    DockSide side;
    int joins;
};
std::span<const ProgramPanePlan> GetProgramPanePlan();

// An explorer pane, in creation order: its index in the frame's explorer array, its id, its fixed
// caption (null: the user's name), whether it is a protocol-database pane, and the pane whose tab
// group it joins (0: first of the group).
struct ExplorerPanePlan {
    int index;
    int id;
    const char16_t* caption;
    bool database;
    int joins;
};
std::span<const ExplorerPanePlan> GetExplorerPanePlan();
// The explorer pane ids by index (0 User, 1 Protocols, 2 Components, 3 All, 4 Network).
int GetExplorerPaneId(int index);
constexpr int ExplorerPaneCount = 5;

// The panes hidden once every pane exists, in the order they are hidden (the data-watch panes,
// hidden by their manager, not included).
std::span<const int> GetHiddenAtStartup();
// The panes whose visibility the idle pass follows from the start.
std::span<const int> GetWatchedForVisibility();

// The main frame's pane lookup flags: only the low four bits count.
constexpr unsigned int PaneCreate = 1;
constexpr unsigned int PaneShow = 2;
constexpr unsigned int PaneHide = 4;
constexpr unsigned int PaneActivate = 8;

// What a lookup of an existing pane does with its flags: show (activating with 8) wins over hide.
struct PaneAction {
    bool show = false;
    bool activate = false;
    bool hide = false;
};
PaneAction DecodePaneFlags(unsigned int flags);

}  // namespace WyvNetPanes
