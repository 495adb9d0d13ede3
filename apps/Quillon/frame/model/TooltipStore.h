// CTooltipStore: the tooltips and status-bar prompts that command-update handlers give toolbar
// buttons, by command id.
#pragma once

#include <map>

#include "kestrel/BaseString.h"
#include "kestrelCore/CriticalSection.h"

// An entry is made by the first update of a command id and never removed. Updates answer whether
// anything changed: a flag differs, or a text differs letter for letter (case counts; a null text
// equals the empty one). Every operation holds the store's lock (60000 ms) for its whole run.
class CTooltipStore {
public:
    struct Entry {
        bool tooltipSet = false;
        kestrel::WideString tooltip;
        bool promptSet = false;
        kestrel::WideString prompt;
    };

    bool UpdateTooltipInfo(unsigned int id, const char16_t* tooltip, const char16_t* prompt, bool set);
    bool UpdateTooltip(unsigned int id, const char16_t* tooltip, bool set);
    bool UpdatePrompt(unsigned int id, const char16_t* prompt, bool set);

    // True with the text when the id has an entry whose tooltip (prompt) is set; an unknown id
    // makes no entry.
    bool GetTooltipText(unsigned int id, kestrel::WideString& text);
    bool GetMessagePrompt(unsigned int id, kestrel::WideString& text);

    std::size_t Size();

private:
    static bool SetField(bool& flag, kestrel::WideString& stored, const char16_t* text, bool set);

    kestrel::AutoCriticalSection m_lock;
    std::map<unsigned int, Entry> m_entries;
};
