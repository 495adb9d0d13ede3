// PaneLayoutRules: where the main frame keeps its pane layouts and the per-pane tab memory, their
// version rule, the start-up choice between the layouts and the first size of the window.
#pragma once

#include <optional>

#include "kestrel/BaseString.h"

namespace PaneLayouts {

constexpr const char16_t* Default = u"Default";
constexpr const char16_t* Normal = u"Normal";
constexpr const char16_t* TogglePanes = u"TogglePanes";

// The version every save stamps; a "Default" of another version is replaced at start-up.
constexpr int Version = 2;
constexpr const char16_t* VersionValue = u"Version";

// "<designer key>\MFCDockingPaneLayouts\<name>\" (the trailing backslash is part of it).
kestrel::WideString GetLayoutRegistryKey(const kestrel::WideString& designerKey, const char16_t* name);
// "<designer key>\DockingPaneLayouts": the tab memory of the panes.
kestrel::WideString GetTabMemoryKey(const kestrel::WideString& designerKey);
// "Tab%iSelected" of a pane id.
kestrel::WideString GetTabSelectedValue(int id);
// A stored tab memory reads as selected only when it is the number 1; anything else (2, a text, a
// damaged value) is not selected.
bool ReadsAsSelected(bool present, bool isNumber, long long number);

// What start-up does with the stored layouts; the frame answers the three operations.
class iLayoutStore {
public:
    virtual ~iLayoutStore() = default;
    virtual int GetLayoutVersion(const char16_t* name) = 0;
    virtual void SaveLayout(const char16_t* name) = 0;
    virtual bool RestoreLayout(const char16_t* name) = 0;
};
// The built-in arrangement becomes "Default" when no "Default" of this version is stored; then
// "Normal" is restored, and when that fails (or "Default" was not of this version) the arrangement
// now shown is saved as "Default".
void LoadStartupLayout(iLayoutStore& store);

struct WindowSize {
    int width;
    int height;
};
// The first size of a window without a saved place, from the screen's size: only a screen wider
// than 1024 and at least 768 high gives one (1024 wide, 784 high when the screen is higher than
// 784, else 768), and the window is then centred at its first show. None: the platform's size.
std::optional<WindowSize> FirstWindowSize(int screenWidth, int screenHeight);

}  // namespace PaneLayouts
