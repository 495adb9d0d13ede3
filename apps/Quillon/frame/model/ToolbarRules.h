// ToolbarRules: what the main toolbar's scale, cache-size and search controls list, say and do, without widgets.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

namespace toolbar {

// Command ids of the live controls and of the commands beside them.
constexpr unsigned int ScaleCombo = 32785;
constexpr unsigned int CacheCombo = 33877;
constexpr unsigned int SearchBox = 34005;
constexpr unsigned int DesignMode = 33873;
constexpr unsigned int DataCaches = 33885;
constexpr unsigned int LassoSelect = 32897;
constexpr unsigned int Navigate = 33751;
constexpr unsigned int FitToScreen = 33728;
constexpr unsigned int ScaleDefault = 33947;
constexpr unsigned int Validate = 33829;
constexpr unsigned int MainToolbarId = 128;
constexpr int SearchBoxWidth = 200;
// The margin of a diagram fitted to its window.
constexpr int FitMargin = 6;

extern const char16_t* const kSearchCue;               // "Search protocol database"
extern const char16_t* const kNoViewScaleTooltip;      // "Set the scale of the active workspace."
extern const char16_t* const kNoDesignCacheTooltip;    // "Set the cache size limit in Design Mode."
extern const char16_t* const kFillCachesTooltip;       // "Click to fill all data caches."

// The commands of toolbar 128's buttons and controls in order, 0 for a separator; their texts and
// tooltips are the commands' specs.
const std::vector<unsigned int>& MainToolbarButtons();

// "150", "100", "75", "50", "Fit"; "100" is selected at build.
std::vector<kestrel::WideString> ScaleItems();
constexpr int ScaleSelectedAtBuild = 1;

// The presets, with the default limit (in decimal) in front when it is none of them; selected
// is the default's index.
std::vector<kestrel::WideString> CacheItems(int defaultLimit, int& selected);

// A text typed in the scale box: "Fit" (A to Z folded) fits, anything else is a scale.
struct ScaleEntry {
    bool fit = false;
    int scale = 0;
};
ScaleEntry ReadScaleEntry(const char16_t* text);

kestrel::WideString ScaleTooltip(bool hasView, int scale);
// comboText empty gives "Unknown".
kestrel::WideString CacheTooltip(bool designMode, const kestrel::WideString& comboText);

// The data-caches item by the answer of CanStartRun (with true): enabled only for 0.
struct DataCachesState {
    bool enabled = false;
    kestrel::WideString tooltip;
};
DataCachesState DataCachesItem(bool hasDocument, std::int32_t canStartRun);

// Whether the search box's text starts a search: not the cue text itself (A to Z folded), not empty.
bool StartsSearch(const kestrel::WideString& text);

// A function key relayed by a parameter grid.
enum class RelayAction { None, Run, DesignModeRun, ToggleCheckpoint, ToggleWatch, ToggleDisable };
constexpr unsigned int RelayMessage = 32884;
constexpr int KeyF5 = 0x74;
constexpr int KeyF6 = 0x75;
constexpr int KeyF7 = 0x76;
constexpr int KeyF8 = 0x77;
constexpr int KeyF10 = 0x79;
// canStartRun: the answer of CanStartRun (asked with true outside design mode, false in it).
RelayAction RelayFunctionKey(int key, std::int32_t canStartRun);

}  // namespace toolbar
