/*
 * Works out pane rectangles, the re-centred bar and the tabs' outlines as plain functions: numbers
 * go in and values come out, with no shared state and no order of calls.
 */
#include "sqldesigner/model/SQLPaneGeometry.h"

namespace sqlpanes {

// Each test measures what the steps before it left, so no step brings a width or height down to
// zero. With margin 20, a rectangle 0, 0, 100, 30 becomes 20, 0, 80, 10: the remaining height of
// 10 leaves no room for the top step.
PaneRect shrinkByMargin(PaneRect inside, int margin) {
    if (margin < inside.height()) {
        inside.bottom -= margin;
    }
    if (margin < inside.width()) {
        inside.right -= margin;
    }
    if (margin < inside.height()) {
        inside.top += margin;
    }
    if (margin < inside.width()) {
        inside.left += margin;
    }
    return inside;
}

std::optional<int> recentredSize(int position, int low, int high) {
    if (position < low || position > high) {
        return (low + high) / 2;
    }
    return std::nullopt;
}

TabSpans layoutTabs(const PaneRect& above) {
    const int top = above.bottom;
    const int bottom = top + kTabsHeight;
    const int third = above.right / 3;
    TabSpans spans;
    spans.build = PaneRect{above.left, top, third, bottom};
    spans.edit = PaneRect{third, top, third + third, bottom};
    // Takes the pixels that the integer division leaves over: a right edge of 100 gives tabs
    // ending at 33, 66 and 100.
    spans.results = PaneRect{third + third, top, above.right, bottom};
    return spans;
}

TabEdges tabEdges(int kind, bool checked, bool hasOwner, int mode, bool resultsShown) {
    // The selected tab (the shown page) opens upwards into its page: no top line.
    const TabEdges closed{false, true, true, 2, 4};
    if (!checked) {
        return closed;
    }
    if (!hasOwner) {
        return TabEdges{true, true, true, 2, 4};
    }
    // Another page's tab leaves out the edge where it touches the shown page's tab.
    switch (kind) {
        case 0:
            return resultsShown ? TabEdges{true, true, true, 2, 4} : TabEdges{true, true, false, 0, 0};
        case 1:
            return resultsShown ? TabEdges{true, true, false, 2, 2} : TabEdges{true, false, true, 0, 2};
        default:
            return mode == 0 ? TabEdges{true, false, true, 0, 0} : TabEdges{true, true, true, 2, 4};
    }
}

}  // namespace sqlpanes
