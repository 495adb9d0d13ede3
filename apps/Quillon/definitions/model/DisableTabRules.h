// tabrules: which tab of a strip with disabled tabs a search, a selection request or an arrow key reaches.
#pragma once

#include <functional>

namespace tabrules {

// Whether the tab of that index may be selected.
using TabEnabled = std::function<bool(int index)>;

// Forward scans start, start + 1, ..., count - 1 and then 0 up to start - 1; backward scans start
// down to 0 and then count - 1 down to start + 1. The first enabled index, or -1 when none is.
int FindNextEnabledTab(int count, const TabEnabled& enabled, int start, bool forward);

// The tab a request to select target from current ends on, or -1 when the request fails. An enabled
// target is taken as it is. A disabled or outside one is redirected only for a step of one tab or a
// move from or to the first tab; the search then goes forward for a step to the right or a wrap
// from the last tab to the first, backward otherwise.
int RedirectSelection(int count, const TabEnabled& enabled, int current, int target);

// The tab an arrow key asks for: the next one (the first after the last) or the previous one (the
// last before the first). -1 without tabs.
int ArrowTarget(int count, int current, bool forward);

}  // namespace tabrules
