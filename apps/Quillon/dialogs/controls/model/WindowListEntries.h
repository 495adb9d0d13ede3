// WindowListEntries: the Window menu's entries for the open protocol windows, in stacking order.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

// One child window of the multi-document area as the menu sees it.
struct WindowListWindow {
    kestrel::WideString title;
    bool visible = false;
    bool active = false;
};

// One entry: command 32001 + n for the n-th visible window ("&1 title" ...), 32010 for "More Windows...".
struct WindowListEntry {
    unsigned id = 0;
    kestrel::WideString caption;
    bool checked = false;
    bool beginsGroup = false;
    int window = -1;  // index into the windows given; -1 for "More Windows..."
};

class WindowListEntries {
public:
    static constexpr unsigned FirstId = 32001;
    static constexpr unsigned LastWindowId = 32009;
    static constexpr unsigned MoreWindowsId = 32010;
    static constexpr const char16_t* MoreWindowsText = u"More Windows...";

    // The largest number of windows listed, process-wide; 9 at start.
    static int MaxWindows();
    static void SetMaxWindows(int count);

    // The entries for the windows in stacking order (topmost first); hidden windows get none.
    static std::vector<WindowListEntry> Build(const std::vector<WindowListWindow>& windows);
    // The index of the visible window that an entry id stands for, or -1.
    static int WindowOfId(const std::vector<WindowListWindow>& windows, unsigned id);
};
