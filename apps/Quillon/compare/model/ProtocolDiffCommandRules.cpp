// The enabling rules and texts of the comparison commands.
#include "compare/model/ProtocolDiffCommandRules.h"

#include "core/model/ToggleTooltipTable.h"

namespace diffcmd {

bool CompareEnabled(const CompareFacts& facts) {
    return !facts.isComparison && !facts.emptyTopLevel;
}

doccmd::CommandUpdate UpdateSwitchView(const SwitchFacts& facts, std::int32_t& shownId) {
    doccmd::CommandUpdate update;
    update.touched = true;
    if (facts.comparisonWindowActive) {
        shownId = doccmd::ID_SWITCH_SOURCE;
        update.enabled = facts.sideState != 0;
        update.menuText = u"Go to Source Protocol window";
    } else {
        shownId = doccmd::ID_SWITCH_VIEW;
        update.enabled = facts.hasProtocolWindow && (!facts.empty || facts.subprotocol) && facts.governingHasComparison;
        update.menuText = u"Go to Protocol Comparison window";
    }
    update.tooltipTitle = update.menuText;
    // The jump commands are asked in their on state: the text is the same enabled or not.
    if (const char16_t* text = CToggleTooltipTable::GetInstance().GetTooltip(shownId, update.enabled, true)) {
        update.tooltipText = text;
    }
    return update;
}

}  // namespace diffcmd
