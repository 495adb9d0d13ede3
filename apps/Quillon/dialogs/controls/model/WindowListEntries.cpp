// WindowListEntries: numbering the visible windows and cutting the list with "More Windows...".
#include "dialogs/controls/model/WindowListEntries.h"

namespace {
int g_maxWindows = 9;
}

int WindowListEntries::MaxWindows() { return g_maxWindows; }

void WindowListEntries::SetMaxWindows(int count) { g_maxWindows = count; }

std::vector<WindowListEntry> WindowListEntries::Build(const std::vector<WindowListWindow>& windows) {
    std::vector<WindowListEntry> entries;
    int shown = 0;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const WindowListWindow& window = windows[index];
        if (!window.visible) {
            continue;
        }
        WindowListEntry entry;
        if (shown >= g_maxWindows) {
            entry.id = MoreWindowsId;
            entry.caption = MoreWindowsText;
            entries.push_back(entry);
            break;
        }
        entry.id = FirstId + static_cast<unsigned>(shown);
        // The title is an argument, never a format: a "%" in it stays as it is.
        entry.caption.format(u"&%i %s", shown + 1, window.title.isEmpty() ? u"" : window.title.c_str());
        entry.checked = window.active;
        entry.beginsGroup = shown == 0;
        entry.window = static_cast<int>(index);
        entries.push_back(entry);
        ++shown;
    }
    return entries;
}

int WindowListEntries::WindowOfId(const std::vector<WindowListWindow>& windows, unsigned id) {
    if (id < FirstId || id > LastWindowId) {
        return -1;
    }
    const int wanted = static_cast<int>(id - FirstId);
    int shown = 0;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        if (windows[index].visible) {
            if (shown == wanted) {
                return static_cast<int>(index);
            }
            ++shown;
        }
    }
    return -1;
}
