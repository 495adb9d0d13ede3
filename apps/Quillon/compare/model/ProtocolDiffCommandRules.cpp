// The enabling rules and texts of the comparison commands.
#include "compare/model/ProtocolDiffCommandRules.h"

#include "core/model/ToggleTooltipTable.h"

namespace diffcmd {

// Turns facts about the active window into the enabled state and the texts of the comparison
// commands. CompareEnabled holds no rule of its own: it reads the flag out of UpdateCompare, so
// the two cannot disagree. UpdateSwitchView also picks which of two commands is shown and reports
// it through shownId.
bool CompareEnabled(const CompareFacts& facts) {
    return UpdateCompare(facts, doccmd::ID_COMPARE).enabled;
}

doccmd::CommandUpdate UpdateCompare(const CompareFacts& facts, std::int32_t commandId) {
    const char16_t* reason = nullptr;
    // Only one reason is passed on, so the comparison reason wins when both facts hold; with
    // neither, reason stays null.
    if (facts.isComparison) {
        reason = u"The protocol is for comparison only";
    } else if (facts.emptyTopLevel) {
        reason = u"The protocol is empty";
    }
    return doccmd::Decide(u"Compare Protocols",
                          commandId == doccmd::ID_COMPARE_CONFIGURE ? u"Compare the protocol with another" : u"Compare Protocols",
                          reason);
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
        // An empty diagram disables the command only outside a subprotocol: empty together with
        // subprotocol still passes when there is a window and its governing document has a
        // comparison.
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
