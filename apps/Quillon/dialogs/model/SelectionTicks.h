// CSelectionTicks: the ticks of a check list that follow its selection, so that one gesture of the
// mouse or the keyboard ticks a whole range.
#pragma once

#include <set>
#include <vector>

// Remembers the previous selection and whether Shift or Ctrl was held for it. A selection made
// with a modifier only ticks, and when it shrinks again clears what it left; a plain selection
// toggles what it selects, and an emptied plain selection clears what was selected.
class CSelectionTicks {
public:
    // ticks holds one entry per item; indices outside it are ignored.
    void Sync(std::vector<bool>& ticks, const std::vector<int>& selection, bool modifier);

private:
    std::set<int> m_previous;
    bool m_previousModifier = false;
};
