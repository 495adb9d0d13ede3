// tabrules: the search for an enabled tab and the redirection of a selection request.
#include "definitions/model/DisableTabRules.h"

#include <cstdlib>

namespace tabrules {

namespace {

bool tabSelectable(int count, const TabEnabled& enabled, int index) {
    return index >= 0 && index < count && enabled(index);
}

}  // namespace

int FindNextEnabledTab(int count, const TabEnabled& enabled, int start, bool forward) {
    for (int step = 0; step < count; ++step) {
        int index = forward ? start + step : start - step;
        // Wraps once past either end; indices outside the strip are never answered.
        if (index >= count) {
            index -= count;
        } else if (index < 0) {
            index += count;
        }
        if (tabSelectable(count, enabled, index)) {
            return index;
        }
    }
    return -1;
}

int RedirectSelection(int count, const TabEnabled& enabled, int current, int target) {
    if (tabSelectable(count, enabled, target)) {
        return target;
    }
    const int distance = std::abs(target - current);
    if (distance != 1 && distance != target && distance != current) {
        return -1;
    }
    const int step = target - current;
    const bool forward = step == 1 || step < -1;
    if (target < 0 || target >= count) {
        // The scan starts inside the strip: one past the end is the first tab, one before it the last.
        target = target < 0 ? count - 1 : 0;
    }
    return FindNextEnabledTab(count, enabled, target, forward);
}

int ArrowTarget(int count, int current, bool forward) {
    if (count <= 0) {
        return -1;
    }
    if (forward) {
        return current + 1 >= count ? 0 : current + 1;
    }
    return current - 1 < 0 ? count - 1 : current - 1;
}

}  // namespace tabrules
