// CToggleTooltipTable: the tooltip texts of the toolbar buttons that switch between two modes.
#pragma once

#include <cstdint>

#include "kestrel/HashMap.h"

// One process-wide table from command id to three texts: enabled and on, enabled and off, disabled.
// Built whole on first use; read only afterwards.
class CToggleTooltipTable {
public:
    static constexpr std::int32_t ProtocolLayout = 32831;
    static constexpr std::int32_t SelectionStyle = 32897;
    static constexpr std::int32_t DesignMode = 33873;
    static constexpr std::int32_t StickyNotes = 33565;
    static constexpr std::int32_t ProtocolErrors = 32845;
    static constexpr std::int32_t GoToSourceProtocol = 33999;
    static constexpr std::int32_t GoToProtocolComparison = 33998;
    static constexpr std::int32_t ProtocolSearch = 34005;

    static CToggleTooltipTable& GetInstance();

    // The text for the button's state (the disabled text whatever `on` is); null for a command that
    // the table does not hold. Jump commands answer an empty text when enabled and off.
    const char16_t* GetTooltip(std::int32_t commandId, bool enabled, bool on) const;

    CToggleTooltipTable(const CToggleTooltipTable&) = delete;
    CToggleTooltipTable& operator=(const CToggleTooltipTable&) = delete;

private:
    struct Texts {
        const char16_t* enabledOn;
        const char16_t* enabledOff;
        const char16_t* disabled;
    };
    CToggleTooltipTable();

    kestrel::HashMap<std::int32_t, Texts> m_texts;
};
