// The arithmetic of the SQL designer's splitters and tab strip: the margin that keeps a dragged bar
// off the edges, the re-centring of a bar left outside it, the three tabs' thirds and the outline
// each tab draws. Qt-free.
#pragma once

#include <optional>

namespace sqlpanes {

// Left, top, right, bottom, in pixels; right and bottom lie just outside.
struct PaneRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PaneRect& other) const = default;
};

// The rectangle shrunk by the margin on every side where the margin is smaller than what is left:
// bottom, right, then top and left against the already reduced rectangle.
PaneRect shrinkByMargin(PaneRect inside, int margin);

// The size both panes get when the bar at `position` lies outside low .. high: the middle
// (low + high) / 2; nothing when it lies inside.
std::optional<int> recentredSize(int position, int low, int high);

// The tab strip below a view: 22 pixels high, three buttons of a third of the right edge each,
// the last taking the rest.
inline constexpr int kTabsHeight = 22;
struct TabSpans {
    PaneRect build;
    PaneRect edit;
    PaneRect results;
};
TabSpans layoutTabs(const PaneRect& above);

// Which edges a page tab draws. inset and shorten place the bottom line: from left + inset for
// width - shorten pixels.
struct TabEdges {
    bool top = false;
    bool left = false;
    bool right = false;
    int bottomInset = 0;
    int bottomShorten = 0;
    bool operator==(const TabEdges& other) const = default;
};

// kind: 0 "Build SQL Select", 1 "Edit SQL", 2 "Results". checked: the tab of another page than the
// one shown. hasOwner: the strip knows the dialog; mode: the dialog's mode; resultsShown: the
// results page is the one shown.
TabEdges tabEdges(int kind, bool checked, bool hasOwner, int mode, bool resultsShown);

}  // namespace sqlpanes
