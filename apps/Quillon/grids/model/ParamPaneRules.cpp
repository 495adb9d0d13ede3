// The rules of the parameter panes.
#include "grids/model/ParamPaneRules.h"

#include <algorithm>

#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ImplementationOptions.h"
#include "zqcore/Registry.h"

namespace parampanes {

namespace {

// Holds the fixed table of pane texts and the small decisions the panes take from it: which
// instruction shows, where it stands, and which tabs show or come forward. FindPaneTexts hands out
// a row that UpdateInstruction reads, while BelowRows cuts down the client rectangle in which
// PositionInstruction can then centre the text. No function keeps state between calls. The two tab
// decisions read a component or the registry and therefore run inside kestrel::guarded.
constexpr char16_t kNotDefinable[] = u"Parameters are not definable on this item.";
constexpr char16_t kNoInformation[] = u"Information is not available on this item.";
constexpr char16_t kNoDebug[] = u"Debug Parameters are not definable on this item.";

// The help pane has no row, so kHelp finds nothing here. Only the Implementation pane names
// another tab to bring forward.
const PaneTexts kPanes[] = {
    {kParameters, 0, 1718, 0,
     u"There are no parameters defined.\nTo create parameters, right-click in this pane and select \"Edit...\".",
     kNotDefinable, u"Unable to create parameter property grid"},
    {kImplementation, kParameters, 1726, 1, u"", kNotDefinable, u"Unable to create parameter implbase property grid"},
    {kRuntime, 0, 1729, 2, u"", kNoInformation, u"Unable to create runtime property grid"},
    {kInformation, 0, 1720, -1, u"", kNoInformation, u"Unable to create parameter property grid"},
    {kDebugParameters, 0, 1721, -1, kNoDebug, kNoDebug, u"Unable to create parameter property grid"},
};

}  // namespace

const PaneTexts* FindPaneTexts(int paneId) {
    for (const PaneTexts& pane : kPanes) {
        if (pane.paneId == paneId) {
            // Points into the constant table, so it stays valid for the whole run and must not be
            // freed.
            return &pane;
        }
    }
    return nullptr;
}

Placement PositionInstruction(const Rect& client) {
    // Catches inverted rectangles as well as empty ones, before the subtractions below could turn
    // negative.
    if (client.right <= client.left || client.bottom <= client.top) {
        return {10, 10, 300, 100};
    }
    Placement out;
    out.width = client.right - client.left - 20;
    out.height = client.bottom - client.top <= 100 ? client.bottom - client.top - 20 : 100;
    out.x = client.left + 10;
    // A client of 400 by 300 at (0, 0) gives width 380, height 100, x 10 and y (0 + 300 - 100) / 2
    // = 100; with a height of 60 the text is 40 high at y 10.
    out.y = (client.top + client.bottom - out.height) / 2;
    return out;
}

Rect BelowRows(const Rect& client, int rowsBottom) {
    Rect below = client;
    // In a client from 0 to 300, rows ending at 120 leave 120 to 300, and rows ending at 450 leave
    // an empty rectangle at 300. std::clamp requires that top is not greater than bottom.
    below.top = std::clamp(rowsBottom, client.top, client.bottom);
    return below;
}

Instruction UpdateInstruction(const PaneTexts& pane, ActiveDocument active, bool standardRowHasChildren) {
    // With no active document neither branch runs, and the defaults stand: hidden, with empty
    // text.
    Instruction out;
    if (active == ActiveDocument::Diagram) {
        out.text = pane.emptyGridText;
        out.visible = !standardRowHasChildren;
    } else if (active == ActiveDocument::Html) {
        out.text = pane.notDefinableText;
        out.visible = true;
    }
    return out;
}

bool ShowImplementationTab(const kestrel::iComponentInfo* component) {
    return kestrel::guarded(u"CParamImplPane", u"ShowTab", [&] {
        if (component == nullptr) {
            return false;
        }
        const auto* parameters = component->getParameterValuesAsParameterCollection();
        const auto* collection =
            parameters != nullptr
                ? static_cast<const kestrel::iPropertyCollection*>(parameters->findAs(kestrel::iPropertyCollection::Tag()))
                : nullptr;
        if (collection == nullptr) {
            return false;
        }
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            const auto* parameter =
                static_cast<const kestrel::iParameter*>(collection->get(i)->findAs(kestrel::iParameter::Tag()));
            // One parameter has to meet both conditions; a visible one and a separate
            // implementation one do not add up. The cast is there because the component is only
            // read through const pointers here.
            if (parameter != nullptr && (parameter->getFlags() & 2) != 0 && CImplementationOptions::isUIImpl(const_cast<kestrel::iParameter&>(*parameter))) {
                return true;
            }
        }
        return false;
    });
}

bool ShowParameterTabOnAdd(const char16_t* dockingPaneKey) {
    return kestrel::guarded(u"CParamImplPane", u"ShowParamTab", [&] {
        zqRegistry key;
        // Each step needs the one before it, and a null key name or a failed connect, open or read
        // falls through to true. Only a stored 0 keeps the tab back.
        std::int32_t value = 1;
        if (dockingPaneKey != nullptr && key.Connect(zqRegistry::keyCurrentUser) &&
            key.Open(dockingPaneKey, zqRegistry::AccessRead) && key.GetValue(kShowParameterTabValue, value)) {
            return value != 0;
        }
        return true;
    });
}

}  // namespace parampanes
