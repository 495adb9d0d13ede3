// Tests of the ticks that follow a check list's selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/model/SelectionTicks.h"

namespace {

// The ticks as letters, "AC" for the first and the third ticked.
std::string tickedLetters(const std::vector<bool>& ticks) {
    // Letters follow the position in the list, so the order of clicks does not show in the result.
    std::string out;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i]) {
            out += static_cast<char>('A' + i);
        }
    }
    return out;
}

struct TickStep {
    std::vector<int> selection;
    // True while Shift or Ctrl is held: items are then ticked rather than toggled.
    bool modifier;
    std::string ticked;  // after the step
    const char* proves;
};

// One CSelectionTicks serves all the steps, because what a step does depends on the selection and
// the modifier of the step before. The ticks are taken by value, so each run starts from its
// caller's list.
void runSteps(std::vector<bool> ticks, const std::vector<TickStep>& steps) {
    CSelectionTicks sync;
    for (const TickStep& step : steps) {
        SCOPED_TRACE(step.proves);
        sync.Sync(ticks, step.selection, step.modifier);
        EXPECT_EQ(tickedLetters(ticks), step.ticked);
    }
}

}  // namespace

// The third step goes from {0, 1, 2} to {0, 1}: item 2 has left the selection under a modifier, so
// its tick goes, while A and B keep theirs.
TEST(SelectionTicks, AShiftRangeTicksItsItemsAndShrinkingItClearsWhatItLeft) {
    runSteps({false, false, false}, {
                                        {{0}, false, "A", "a plain click ticks A"},
                                        {{0, 1, 2}, true, "ABC", "Shift-click C ticks the range"},
                                        {{0, 1}, true, "AB", "Shift-click B clears C only"},
                                    });
}

// Leaving the selection clears a tick only under a modifier. The plain click on A drops items 1
// and 2 from the selection, yet B and C stay ticked and only A toggles.
TEST(SelectionTicks, ModifiersOnlyTickAndPlainClicksToggle) {
    runSteps({true, false, true}, {
                                      {{1}, false, "ABC", "a plain click on an unticked item ticks it"},
                                      {{1, 2}, true, "ABC", "Ctrl on a ticked item keeps it"},
                                      {{0}, false, "BC", "a plain click after a modifier toggles"},
                                      {{0}, false, "ABC", "the same click again toggles back"},
                                      {{2}, false, "AB", "a plain click on a ticked item clears it"},
                                  });
}

// An empty selection looks back at the previous one: after a plain selection its items lose their
// ticks, after a modifier one they keep them. Index 7 in a list of three is skipped and the list
// does not grow.
TEST(SelectionTicks, AnEmptiedSelectionClearsWhatAPlainSelectionHeld) {
    struct Row {
        std::vector<TickStep> steps;
        const char* proves;
    };
    const Row rows[] = {
        {{{{0, 1}, false, "AB", "a plain selection of two toggles both"},
          {{}, false, "", "emptied after a plain one: its items cleared"}},
         "plain"},
        {{{{0, 1}, true, "AB", "a modifier selection ticks both"},
          {{}, false, "AB", "emptied after a modifier one: nothing to toggle"}},
         "after a modifier"},
        {{{{}, false, "", "nothing before, nothing now"}}, "nothing at all"},
        {{{{0, 7}, false, "A", "indices past the list are ignored"}}, "outside the list"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        runSteps({false, false, false}, row.steps);
    }
}
