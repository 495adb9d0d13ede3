// WyvNetPaneTable: the designer's docking panes by id.
#include "frame/model/WyvNetPaneTable.h"

#include <array>

#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace WyvNetPanes {

namespace {

// Describes the docking panes in constant tables and answers questions about them by pane id: the
// kind and caption, the class and help topic, the docking plans, and which panes start hidden or
// are watched for visibility. The functions search a table or hand out a span over one, and such
// spans and pointers stay valid for the whole run because the tables never change. GetPaneKind and
// FindPaneClass throw for an id they do not know, whereas the caption and yes-or-no functions
// answer without throwing. A new pane usually needs a row in several of these tables.
struct KindEntry {
    int id;
    int kind;
};

// 15 ("Parallel Progress") has no pane.
constexpr std::array<KindEntry, 17> kKinds = {{
    {Protocols, 0}, {Components, 1}, {All, 2}, {Jobs, 3}, {Parameters, 4}, {ErrorHandling, 5},
    {Information, 6}, {Help, 7}, {DebugMessages, 8}, {DebugParameters, 9}, {Implementation, 10},
    {Network, 11}, {WebService, 12}, {Validation, 13}, {AutoWatch, 14}, {ProtocolComparison, 16},
    {Runtime, 17},
}};

// Indexed by kind, so the order must follow the numbers in kKinds: kind 3 is "Jobs" and 16 is
// "Protocol Comparison". The caption at 15 has to stay although no id leads to it, or the two
// after it would move down. Too few texts would leave null pointers at the end, which
// GetKindCaption would return.
constexpr std::array<const char16_t*, KindCount> kCaptions = {
    u"Protocols", u"Components", u"All",         u"Jobs",      u"Parameters",        u"Error Handling",
    u"Information", u"Help",     u"Debug Messages", u"Debug Parameters", u"Implementation", u"Network",
    u"Web Service", u"Validation", u"Auto Watch", u"Parallel Progress", u"Protocol Comparison", u"Runtime",
};

constexpr const char16_t* kNoTopic = u"";

// The three numbered panes share one class and differ only by id. The last row has a null class
// name on purpose: it makes the id known to FindPaneClass, which then answers null where a missing
// row would throw.
constexpr std::array<PaneClass, 16> kPaneClasses = {{
    {Parameters, u"CParamRegularPane", false, u"user\\ui\\task_panes\\parameters_window.htm"},
    {Help, u"CParamHelpPane", true, u"user\\ui\\task_panes\\help_window.htm"},
    {Information, u"CParamInfoPane", true, u"user\\ui\\task_panes\\information_window.htm"},
    {Jobs, u"CJobPane", true, kNoTopic},
    {DebugMessages, u"CConsolePane", true, u"user\\ui\\task_panes\\console_window.htm"},
    {DebugParameters, u"CDebugParametersPane", true, u"user\\ui\\task_panes\\debug_parms_window.htm"},
    {Implementation, u"CParamImplPane", false, u"user\\ui\\task_panes\\implementation_window.htm"},
    {Validation, u"CValidationOutputPane", true, u"user\\ui\\task_panes\\validation_window.htm"},
    {AutoWatch, u"CAutoWatchPane", true, u"user\\ui\\task_panes\\watch_window_overview.htm"},
    {Runtime, u"CParamRuntimePane", false, u"user\\ui\\task_panes\\runtime_window.htm"},
    {WebService, u"CWebServicePane", false, u"user\\ui\\task_panes\\web_services_window.htm"},
    {ProtocolComparison, u"CProtocolDiffPane", true, kNoTopic},
    {35511, u"CDataWatchPane", true, kNoTopic},
    {35512, u"CDataWatchPane", true, kNoTopic},
    {35513, u"CDataWatchPane", true, kNoTopic},
    {ErrorHandling, nullptr, false, kNoTopic},
}};

// The last field is 0 or the id of a pane in an earlier row, as Jobs names Help and Auto Watch
// names Jobs. Going through the rows in order therefore meets each named pane before the row that
// refers to it; keep that when adding or moving rows.
constexpr std::array<ProgramPanePlan, 12> kProgramPanes = {{
    {Help, u"Help", DockSide::Bottom, 0},
    {Jobs, u"Jobs", DockSide::Left, Help},
    {AutoWatch, u"Auto Watch", DockSide::Left, Jobs},
    {DebugMessages, u"Debug Messages", DockSide::Left, AutoWatch},
    {Validation, u"Validation", DockSide::Left, DebugMessages},
    {ProtocolComparison, u"Protocol Comparison", DockSide::Left, Validation},
    {Parameters, u"Parameters", DockSide::Right, 0},
    {Runtime, u"Runtime", DockSide::Left, Parameters},
    {Implementation, u"Implementation", DockSide::Left, Runtime},
    {Information, u"Information", DockSide::Left, Implementation},
    {DebugParameters, u"Debug Parameters", DockSide::Left, Information},
    {WebService, u"Web Service", DockSide::Left, DebugParameters},
}};

// Created in this order (All first: the three folder panes share its tree); docked with User first
// and the others joining its group in the order Protocols, Components, Network, All.
constexpr std::array<ExplorerPanePlan, 5> kExplorerPanes = {{
    {3, All, u"All", true, Network},
    {0, User, nullptr, true, 0},
    {1, Protocols, u"Protocols", true, User},
    {2, Components, u"Components", true, Protocols},
    {4, Network, u"Network", false, Components},
}};

// The position here is the explorer index, the first field of the rows in kExplorerPanes. All is
// at 3 although its row comes first there, so the two tables must be changed together.
constexpr std::array<int, 5> kExplorerIds = {User, Protocols, Components, All, Network};

constexpr std::array<int, 7> kHidden = {All, Network, DebugMessages, Validation, ProtocolComparison, Information,
                                        DebugParameters};

// The watch panes, and the Network pane, which reads its servers when it is first shown.
constexpr std::array<int, 5> kWatched = {35511, 35512, 35513, AutoWatch, Network};

}  // namespace

int GetPaneKind(int id) {
    // User has no row in kKinds and would otherwise reach the throw. Its -1 can be passed on to
    // GetKindCaption, which gives an empty caption for it.
    if (id == User) {
        return -1;
    }
    for (const KindEntry& entry : kKinds) {
        if (entry.id == id) {
            return entry.kind;
        }
    }
    throw kestrel::Exception(u"The specified pane index %d is not in the range of 0 - %d", id, KindCount);
}

const char16_t* GetKindCaption(int kind) {
    // The range is tested on the signed value, before the cast would turn a negative kind into a
    // huge index.
    return kind >= 0 && kind < KindCount ? kCaptions[static_cast<std::size_t>(kind)] : u"";
}

kestrel::WideString GetWatchCaption(int id) {
    kestrel::WideString caption;
    // Numbers the panes from 1: FirstWatch gives "Watch 1" and FirstWatch + 2 gives "Watch 3". The
    // id is not checked here; IsWatchPane does that.
    caption.format(u"Watch %d", id - FirstWatch + 1);
    return caption;
}

bool IsWatchPane(int id) { return id >= FirstWatch && id <= LastWatch; }

bool IsExplorerPane(int id) {
    for (int explorer : kExplorerIds) {
        if (explorer == id) {
            return true;
        }
    }
    return false;
}

// Has three outcomes: a row for a pane with a class, null for a listed pane without one, and an
// exception for an id not listed. Callers must test for null before using the row.
const PaneClass* FindPaneClass(int id) {
    for (const PaneClass& entry : kPaneClasses) {
        if (entry.id == id) {
            return entry.className == nullptr ? nullptr : &entry;
        }
    }
    throw kestrel::Exception(u"Creating pane -- %d is not implemented in WyvNetPaneFactory::CreateWyvNetPane", id);
}

std::span<const ProgramPanePlan> GetProgramPanePlan() { return kProgramPanes; }

std::span<const ExplorerPanePlan> GetExplorerPanePlan() { return kExplorerPanes; }

int GetExplorerPaneId(int index) {
    if (index < 0 || index >= ExplorerPaneCount) {
        // The exception receives the highest valid index, not the count.
        throw kestrel::InvalidIndexException(index, ExplorerPaneCount - 1);
    }
    return kExplorerIds[static_cast<std::size_t>(index)];
}

std::span<const int> GetHiddenAtStartup() { return kHidden; }

std::span<const int> GetWatchedForVisibility() { return kWatched; }

// Show takes precedence over hide, and activate counts only together with show. Show, hide and
// activate together give show and activate; hide with activate gives hide alone; with neither show
// nor hide the action keeps its defaults.
PaneAction DecodePaneFlags(unsigned int flags) {
    PaneAction action;
    if ((flags & PaneShow) != 0) {
        action.show = true;
        action.activate = (flags & PaneActivate) != 0;
    } else if ((flags & PaneHide) != 0) {
        action.hide = true;
    }
    return action;
}

}  // namespace WyvNetPanes
