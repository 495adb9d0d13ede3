// CTooltipStore: the tooltips and prompts of commands by id.
#include "frame/model/TooltipStore.h"

#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps one entry per command id, holding a tooltip and a prompt that each have their own set
// flag. Every update passes through SetField, which asks SameText about the old text before
// overwriting it and so can answer whether anything changed. The getters hand a text out only
// while its flag is set, so an update with set false hides the text although it is still stored.
bool SameText(const kestrel::WideString& stored, const char16_t* text) {
    const bool storedEmpty = stored.isEmpty();
    const bool textEmpty = text == nullptr || *text == 0;
    if (storedEmpty || textEmpty) {
        return storedEmpty == textEmpty;
    }
    return stored == text;
}

}  // namespace

// The comparison has to precede the two assignments, or it would compare the new values with
// themselves. A null text is stored as an empty one.
bool CTooltipStore::SetField(bool& flag, kestrel::WideString& stored, const char16_t* text, bool set) {
    const bool changed = flag != set || !SameText(stored, text);
    flag = set;
    stored = text == nullptr ? u"" : text;
    return changed;
}

bool CTooltipStore::UpdateTooltipInfo(unsigned int id, const char16_t* tooltip, const char16_t* prompt, bool set) {
    return kestrel::guarded(u"CMainFrame", u"UpdateTooltipInfo", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> hold(m_lock);
        // Indexing makes the entry if the id is new. A first update with null texts and set false
        // therefore answers false, yet Size grows by one.
        Entry& entry = m_entries[id];
        const bool tooltipChanged = SetField(entry.tooltipSet, entry.tooltip, tooltip, set);
        // Both fields are written before the answers are combined; calling SetField inside the ||
        // would skip the prompt whenever the tooltip had changed.
        const bool promptChanged = SetField(entry.promptSet, entry.prompt, prompt, set);
        return tooltipChanged || promptChanged;
    });
}

bool CTooltipStore::UpdateTooltip(unsigned int id, const char16_t* tooltip, bool set) {
    return kestrel::guarded(u"CMainFrame", u"UpdateTooltipInfo", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> hold(m_lock);
        Entry& entry = m_entries[id];
        return SetField(entry.tooltipSet, entry.tooltip, tooltip, set);
    });
}

bool CTooltipStore::UpdatePrompt(unsigned int id, const char16_t* prompt, bool set) {
    return kestrel::guarded(u"CMainFrame", u"UpdateTooltipInfo", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> hold(m_lock);
        Entry& entry = m_entries[id];
        return SetField(entry.promptSet, entry.prompt, prompt, set);
    });
}

bool CTooltipStore::GetTooltipText(unsigned int id, kestrel::WideString& text) {
    return kestrel::guarded(u"CMainFrame", u"UpdateTooltipInfo", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> hold(m_lock);
        // Looks up with find, since indexing would add an entry for an unknown id.
        const auto found = m_entries.find(id);
        if (found == m_entries.end() || !found->second.tooltipSet) {
            return false;
        }
        text = found->second.tooltip;
        return true;
    });
}

bool CTooltipStore::GetMessagePrompt(unsigned int id, kestrel::WideString& text) {
    return kestrel::guarded(u"CMainFrame", u"UpdateTooltipInfo", [&] {
        kestrel::Guard<kestrel::AutoCriticalSection> hold(m_lock);
        const auto found = m_entries.find(id);
        if (found == m_entries.end() || !found->second.promptSet) {
            return false;
        }
        text = found->second.prompt;
        return true;
    });
}

std::size_t CTooltipStore::Size() {
    kestrel::Guard<kestrel::AutoCriticalSection> hold(m_lock);
    return m_entries.size();
}
