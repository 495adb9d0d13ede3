// ToolbarRules: the main toolbar's controls and commands without widgets.
#include "frame/model/ToolbarRules.h"

#include "kestrel/CText.h"
#include "kestrelCore/NumberText.h"

namespace toolbar {

const char16_t* const kSearchCue = u"Search protocol database";
const char16_t* const kNoViewScaleTooltip = u"Set the scale of the active workspace.";
const char16_t* const kNoDesignCacheTooltip = u"Set the cache size limit in Design Mode.";
const char16_t* const kFillCachesTooltip = u"Click to fill all data caches.";

const std::vector<unsigned int>& MainToolbarButtons() {
    static const std::vector<unsigned int> buttons = {
        57600, 32946, 0, 57607, 33946, 0, 32897, 32803, 57635, 57634, 57637, 0, 57643, 57644, 0, ScaleCombo,
        Navigate, 32831, 0, 32763, 32790, 32845, 0, 33565, 33727, 0, DesignMode, CacheCombo, DataCaches, 0,
        33984, 33998, 34003, 34004, 0, SearchBox,
    };
    return buttons;
}

std::vector<kestrel::WideString> ScaleItems() {
    return {kestrel::WideString(u"150"), kestrel::WideString(u"100"), kestrel::WideString(u"75"),
            kestrel::WideString(u"50"), kestrel::WideString(u"Fit")};
}

std::vector<kestrel::WideString> CacheItems(int defaultLimit, int& selected) {
    std::vector<kestrel::WideString> items;
    for (const char16_t* text : {u"1", u"10", u"50", u"100", u"200", u"All"}) {
        items.emplace_back(text);
    }
    kestrel::WideString current;
    current.format(u"%d", defaultLimit);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == current) {
            selected = static_cast<int>(i);
            return items;
        }
    }
    items.insert(items.begin(), current);
    selected = 0;
    return items;
}

ScaleEntry ReadScaleEntry(const char16_t* text) {
    ScaleEntry entry;
    if (text != nullptr && kestrel::compareNoCase(text, u"Fit") == 0) {
        entry.fit = true;
        return entry;
    }
    entry.scale = text == nullptr ? 0 : kestrel::util::stringToInteger(text, nullptr, false);
    return entry;
}

kestrel::WideString ScaleTooltip(bool hasView, int scale) {
    if (!hasView) {
        return kestrel::WideString(kNoViewScaleTooltip);
    }
    kestrel::WideString text;
    text.format(u"Current: %d\n\nTo change the scale of the active workspace, select a number from the drop-down "
                u"list, or type your own number in the editbox, then press ENTER. Larger numbers zoom in. Smaller "
                u"numbers zoom out. \n\nSet defaults in Tools > Options.",
                scale);
    return text;
}

kestrel::WideString CacheTooltip(bool designMode, const kestrel::WideString& comboText) {
    if (!designMode) {
        return kestrel::WideString(kNoDesignCacheTooltip);
    }
    kestrel::WideString text(u"Current: ");
    text += comboText.isEmpty() ? kestrel::WideString(u"Unknown") : comboText;
    text += u"\n\nTo change the cache size limit in Design Mode, select a number from the drop-down list, or type "
            u"your own number in the editbox, then press ENTER. \n\nSet defaults in Tools > Options.";
    return text;
}

DataCachesState DataCachesItem(bool hasDocument, std::int32_t canStartRun) {
    DataCachesState state;
    state.tooltip = kFillCachesTooltip;
    if (!hasDocument) {
        return state;
    }
    static const char16_t* const reasons[] = {
        u"the running process is terminating.", u"the active protocol is not in Design Mode.",
        u"required protocol parameter is not set.", u"the active protocol is empty.",
        u"the protocol has one or more unconfigured components.",
    };
    if (canStartRun == 0) {
        state.enabled = true;
    } else if (canStartRun >= 1 && canStartRun <= 5) {
        state.tooltip = u"Unable to fill Data Caches: ";
        state.tooltip += reasons[canStartRun - 1];
    } else if (canStartRun == 6) {
        state.tooltip = u"All data caches are filled.";
    }
    return state;
}

bool StartsSearch(const kestrel::WideString& text) {
    return !text.isEmpty() && kestrel::compareNoCase(text.c_str(), kSearchCue) != 0;
}

RelayAction RelayFunctionKey(int key, std::int32_t canStartRun) {
    switch (key) {
        case KeyF5: return canStartRun == 0 ? RelayAction::Run : RelayAction::None;
        case KeyF6: return RelayAction::DesignModeRun;
        case KeyF7: return RelayAction::ToggleCheckpoint;
        case KeyF8: return RelayAction::ToggleWatch;
        case KeyF10: return RelayAction::ToggleDisable;
        default: return RelayAction::None;
    }
}

}  // namespace toolbar
