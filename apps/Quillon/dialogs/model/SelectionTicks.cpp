// CSelectionTicks: the selection-driven ticks.
#include "dialogs/model/SelectionTicks.h"

namespace {

void setTick(std::vector<bool>& ticks, int index, bool on) {
    if (index >= 0 && static_cast<std::size_t>(index) < ticks.size()) {
        ticks[static_cast<std::size_t>(index)] = on;
    }
}

void toggleTick(std::vector<bool>& ticks, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < ticks.size()) {
        ticks[static_cast<std::size_t>(index)] = !ticks[static_cast<std::size_t>(index)];
    }
}

}  // namespace

// The previous selection and its modifier are compared with the new ones, then replaced together
// at the end for the next call.
void CSelectionTicks::Sync(std::vector<bool>& ticks, const std::vector<int>& selection, bool modifier) {
    // The set drops duplicates, so an index listed twice is toggled once.
    const std::set<int> present(selection.begin(), selection.end());
    if (modifier) {
        for (int index : present) {
            if (m_previous.count(index) == 0) {
                setTick(ticks, index, true);
            }
        }
        // After Shift over {2, 3, 4}, a modified selection {2, 3} clears 4. If the previous
        // selection was plain, what it left keeps its tick.
        if (m_previousModifier) {
            for (int index : m_previous) {
                if (present.count(index) == 0) {
                    setTick(ticks, index, false);
                }
            }
        }
    } else if (m_previousModifier || !present.empty() || m_previous.empty()) {
        for (int index : present) {
            toggleTick(ticks, index);
        }
    } else {
        for (int index : m_previous) {
            setTick(ticks, index, false);
        }
    }
    m_previous = present;
    m_previousModifier = modifier;
}
