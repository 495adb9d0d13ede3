// CToggleTooltipTable: the texts of the toggle buttons, by command id.
#include "core/model/ToggleTooltipTable.h"

#include "kestrelCore/CatchProtocol.h"

CToggleTooltipTable& CToggleTooltipTable::GetInstance() {
    static CToggleTooltipTable table;
    return table;
}

// The blanks before the line breaks belong to the texts.
CToggleTooltipTable::CToggleTooltipTable() : m_texts(31) {
    kestrel::guarded(u"CToggleTooltipTable", u"CToggleTooltipTable", [&] {
        m_texts.put(ProtocolLayout, {u"Current: Auto Layout \n\nClick to switch to Manual Layout.",
                                     u"Current: Manual Layout \n\nClick to switch to Auto Layout.",
                                     u"Switch between Auto Layout and Manual Layout."});
        m_texts.put(SelectionStyle, {u"Current: Lasso Selection \n\nClick to switch to Box Selection.",
                                     u"Current: Box Selection \n\nClick to switch to Lasso Selection.",
                                     u"Switch between Lasso Selection and Box Selection."});
        m_texts.put(DesignMode, {u"Current: Enabled \n\nClick to disable Design Mode.",
                                 u"Current: Disabled \n\nClick to enable Design Mode.",
                                 u"Enable or disable Design Mode."});
        m_texts.put(StickyNotes, {u"Current: Show \n\nClick to hide Sticky Notes in the active protocol.",
                                  u"Current: Hide \n\nClick to show Sticky Notes in the active protocol.",
                                  u"Switch between Show and Hide Sticky Notes in the active protocol."});
        m_texts.put(ProtocolErrors,
                    {u"Current: Show \n\nClick to hide the errors in the active protocol.",
                     u"Current: Hide \n\nClick to show the errors in the active protocol.",
                     u"Enabled when there are errors in the active protocol. \n\nWhen enabled, click to switch between "
                     u"Show and Hide errors in the protocol."});
        m_texts.put(GoToSourceProtocol, {u"Click to switch to the Source Protocol window.", u"",
                                         u"Click to switch to the Source Protocol window."});
        m_texts.put(GoToProtocolComparison,
                    {u"Click to switch to the Protocol Comparison window and refresh the comparison.", u"",
                     u"Click to switch to the Protocol Comparison window and refresh the comparison."});
        m_texts.put(ProtocolSearch, {u"Enter text to search the protocol database.", u"",
                                     u"Protocol database search is not available on this server."});
    });
}

const char16_t* CToggleTooltipTable::GetTooltip(std::int32_t commandId, bool enabled, bool on) const {
    const auto found = m_texts.find(commandId);
    if (found == m_texts.end()) {
        return nullptr;
    }
    const Texts& texts = found->getValue();
    if (!enabled) {
        return texts.disabled;
    }
    return on ? texts.enabledOn : texts.enabledOff;
}
