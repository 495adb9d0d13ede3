// The rules of the parameter panes: their ids and texts, where the instruction stands and whether
// it shows, the Implementation tab and the Parameters tab after a component was added.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
}

namespace parampanes {

// The five panes.
constexpr int kParameters = 35495;
constexpr int kHelp = 35496;
constexpr int kInformation = 35498;
constexpr int kDebugParameters = 35501;
constexpr int kImplementation = 35502;
constexpr int kRuntime = 35506;

// The grid notification that a pane hands to its grid, and the help pane's message.
constexpr int kGridNotifyMessage = 35301;
constexpr int kShowParameterHelpMessage = 1924;

struct PaneTexts {
    int paneId;
    int defaultTab;      // the pane whose tab comes to the front when this one hides (0: none)
    int controlId;       // the grid's control id
    int tabMode;         // the parameter grid's tab mode; -1 for the information and debug grids
    const char16_t* emptyGridText;
    const char16_t* notDefinableText;
    const char16_t* createFailure;
};
// The pane's row; null for another id.
const PaneTexts* FindPaneTexts(int paneId);

// A rectangle of the pane's client area, in pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// The instruction's place: centred, 10 in from the sides, 100 high (client height minus 20 when the
// client is 100 or less); an empty client gives (10, 10, 300, 100).
Placement PositionInstruction(const Rect& client);
// The part of the client below the rows the grid shows (rowsBottom: the first line below the last
// one): the instruction stands there, instead of rows, and never over one.
Rect BelowRows(const Rect& client, int rowsBottom);

// What the instruction shows.
enum class ActiveDocument : std::int32_t { None = 0, Diagram = 1, Html = 2 };
struct Instruction {
    bool visible = false;
    const char16_t* text = u"";
};
// With a diagram active: the empty-grid text, hidden once "Standard Parameters" has a child row;
// with an HTML page: the not-definable text; else hidden.
Instruction UpdateInstruction(const PaneTexts& pane, ActiveDocument active, bool standardRowHasChildren);

// Whether the component has a parameter that is visible (flag 2) and a user-interface implementation
// parameter: the Implementation tab shows only then.
bool ShowImplementationTab(const kestrel::iComponentInfo* component);

// After a component was added: whether the Parameters tab comes to the front, by the DWORD
// "ShowParameterTabOnAddComponent" of the docking-pane key (absent: yes; 0: no).
bool ShowParameterTabOnAdd(const char16_t* dockingPaneKey);
constexpr char16_t kShowParameterTabValue[] = u"ShowParameterTabOnAddComponent";

}  // namespace parampanes
