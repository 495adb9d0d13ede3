// HotStatusPanes: the main window status bar's pane records, the hot pane and what the mouse does to it.
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/controls/model/GradientProgress.h"
#include "kestrel/BaseString.h"

// One record per pane that got a colour or a hot state; made on first use.
struct xxHotStatusBarPane {
    int paneIndex = 0;
    ColorValue textColor = 0;
    std::int64_t backgroundColor = -1;  // -1: none, the text is drawn transparently
    kestrel::WideString text;
    bool hot = false;
    ColorValue hotColor = 0xFFFFFF;
};

class HotStatusPanes {
public:
    // The defaults of a new record (the window text and button highlight colours).
    ColorValue defaultTextColor = 0;
    ColorValue defaultHotColor = 0xFFFFFF;

    xxHotStatusBarPane* Find(int paneIndex);
    xxHotStatusBarPane& Record(int paneIndex, const kestrel::WideString& currentText);
    const std::vector<xxHotStatusBarPane>& Records() const { return m_records; }

    int HotPane() const { return m_hotPane; }
    // The mouse is over the pane (-1: none); true when the highlighted pane changed.
    bool MouseOver(int paneIndex);
    // The mouse left the bar or a pane was clicked; true when a highlight went.
    bool ClearHot();
    // The background a pane shows now: its hot colour while it is hot and hovered.
    std::int64_t BackgroundOf(const xxHotStatusBarPane& record) const;

private:
    std::vector<xxHotStatusBarPane> m_records;
    int m_hotPane = -1;
};
