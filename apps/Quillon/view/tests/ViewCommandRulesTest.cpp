// Tests of the diagram view's command table and update rules: the save family, the edit commands,
// Select All, export, the process-time cycle, arrow keys and the data watch pane's requests.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "view/model/ViewCommandRules.h"

namespace {

using VCR = CViewCommandRules;

// c_str() can be null, and building a std::u16string from a null pointer is undefined, so null is
// read as empty text before the comparison.
std::u16string ruleText(const kestrel::WideString& s) { return s.c_str() != nullptr ? s.c_str() : u""; }

// Each row sets just the flags that matter to it and leaves the rest at SaveState's defaults.
// Designated initializers must follow the order in which the members are declared, so a flag added
// to a row has to go in its declared place.
TEST(ViewCommandRules, SaveFamilyFollowsLabelServerDocumentAndRun) {
    struct Row {
        VCR::SaveState state;
        bool save;
        bool saveAs;
        bool asTemplate;
        const char* why;
    } rows[] = {
        {{.modified = true}, true, true, true, "a modified top-level protocol"},
        {{.modified = false}, false, true, true, "save waits for a change"},
        {{.editingLabel = true, .modified = true}, false, false, false, "a label is being edited"},
        {{.loadBalanced = true, .modified = true}, false, false, true, "a load-balanced server saves nothing"},
        {{.hasDocument = false, .modified = true}, false, false, false, "no document"},
        {{.subprotocolDocument = true, .modified = true}, true, true, false, "a template only from the top level"},
        {{.comparisonDocument = true, .modified = true}, true, false, false, "a comparison document"},
        {{.running = true, .modified = true}, true, true, false, "no template while running"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(VCR::IsSaveEnabled(row.state), row.save) << row.why;
        EXPECT_EQ(VCR::IsSaveAsEnabled(row.state), row.saveAs) << row.why;
        EXPECT_EQ(VCR::IsSaveAsTemplateEnabled(row.state), row.asTemplate) << row.why;
    }
    // The same command has two captions, chosen by the running flag alone. The comparison is
    // exact, so the blank after the dots belongs to the expected text.
    VCR::SaveState running;
    running.running = true;
    EXPECT_EQ(std::u16string(VCR::GetSaveAsText(running)), u"Save Copy As... ");
    EXPECT_EQ(std::u16string(VCR::GetSaveAsText(VCR::SaveState{})), u"Save Protocol As... ");
}

TEST(ViewCommandRules, EditCommandsNeedDiagramFocusAndSelection) {
    using F = VCR::Focus;
    // Both conditions must hold: the focus is on the view or a child of it, and something is
    // selected. The last three rows break one condition at a time.
    struct Row {
        F focus;
        bool selection;
        bool enabled;
        const char* why;
    } rows[] = {
        {F::ThisView, true, true, "the view with a selection"},
        {F::ChildOfDiagramView, true, true, "the label editor counts as the view"},
        {F::ThisView, false, false, "nothing selected"},
        {F::Elsewhere, true, false, "another window has the focus"},
        {F::Nowhere, true, false, "no window has the focus"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(VCR::IsEditEnabled(row.focus, row.selection), row.enabled) << row.why;
    }
    // Label editing decides first: with it true, paste is enabled even with the focus elsewhere
    // and a count of 0. Otherwise the view needs the focus and the count must be above 0.
    EXPECT_TRUE(VCR::IsPasteEnabled(true, F::Elsewhere, 0)) << "the label editor pastes";
    EXPECT_TRUE(VCR::IsPasteEnabled(false, F::ThisView, 2));
    EXPECT_FALSE(VCR::IsPasteEnabled(false, F::ThisView, 0)) << "nothing to paste";
    EXPECT_FALSE(VCR::IsPasteEnabled(false, F::Elsewhere, 2));
}

TEST(ViewCommandRules, SelectAllLeavesOutBannerHiddenAndHandles) {
    // Either argument on its own is enough to disable Select All.
    EXPECT_FALSE(VCR::IsSelectAllEnabled(true, false));
    EXPECT_FALSE(VCR::IsSelectAllEnabled(false, true));
    EXPECT_TRUE(VCR::IsSelectAllEnabled(false, false));
    // A default candidate is taken, and each row changes what its reason names. The area row shows
    // the one exception: a child-selecting area is taken although it is not selectable itself.
    struct Row {
        VCR::SelectAllCandidate object;
        bool taken;
        const char* why;
    } rows[] = {
        {{}, true, "a visible selectable node"},
        {{.designModeBanner = true}, false, "the design-mode banner alone selects nothing"},
        {{.visible = false}, false, "hidden"},
        {{.selectable = false}, false, "not selectable"},
        {{.selectable = false, .areaTakingChildSelection = true}, true, "an area that takes its children's selection"},
        {{.selectionHandle = true}, false, "a selection handle"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(VCR::IsSelectedByAll(row.object), row.taken) << row.why;
    }
    // Export needs all three conditions to be false. Each failing call turns on a single one, so a
    // failure points to the condition that was missed.
    EXPECT_TRUE(VCR::IsExportEnabled(false, false, false));
    EXPECT_FALSE(VCR::IsExportEnabled(false, true, false)) << "tiled comparison view";
    EXPECT_FALSE(VCR::IsExportEnabled(false, false, true)) << "empty document";
    EXPECT_FALSE(VCR::IsExportEnabled(true, false, false)) << "label edited";
}

TEST(ViewCommandRules, ProcessTimeCyclesAndKeysMoveBySteps) {
    // The display runs 0, 1, 2 and back to 0. A value outside that range, such as 7, also leads to
    // 0, so a bad stored value cannot get the cycle stuck.
    EXPECT_EQ(VCR::NextProcessTimeDisplay(0), 1);
    EXPECT_EQ(VCR::NextProcessTimeDisplay(1), 2);
    EXPECT_EQ(VCR::NextProcessTimeDisplay(2), 0);
    EXPECT_EQ(VCR::NextProcessTimeDisplay(7), 0) << "any other value starts again";
    // The sign of the wheel delta picks the command id: a positive delta gives the scale-up id,
    // zero the scale-down id.
    EXPECT_EQ(VCR::WheelScaleCommand(120), 33871);
    EXPECT_EQ(VCR::WheelScaleCommand(0), 33872) << "zero counts as down";

    // The distances are for a repeat count of 3, so one step is 72 / 3 = 24 across and 75 / 3 = 25
    // up or down. The keys are Windows virtual-key codes.
    struct Row {
        int key;
        int dx;
        int dy;
        int spot;
    } rows[] = {
        {0x27, 72, 0, 4},   // right, repeat 3
        {0x25, -72, 0, 8},  // left
        {0x26, 0, 75, 2},   // up: y grows upwards
        {0x28, 0, -75, 6},  // down
    };
    for (const Row& row : rows) {
        const VCR::KeyMove move = VCR::ArrowKeyMove(row.key, 3);
        EXPECT_TRUE(move.moves) << row.key;
        EXPECT_EQ(move.dx, row.dx) << row.key;
        EXPECT_EQ(move.dy, row.dy) << row.key;
        EXPECT_EQ(move.spot, row.spot) << row.key;
    }
    // 0x41 is the letter A. For a key that is not an arrow, moves is false, and callers must look
    // at it before using the distances.
    EXPECT_FALSE(VCR::ArrowKeyMove(0x41, 1).moves);
}

// The request is a set of bits, tested in a fixed order. 5 is 4 + 1, so bits 0 and 2 are both set
// and bit 0 wins; 2 sets just bit 1, which selects no action.
TEST(ViewCommandRules, LinkNodeRequestFlagsChooseOneAction) {
    EXPECT_EQ(VCR::ClassifyLinkNodeRequest(1), VCR::LinkNodeRequest::ShowNode);
    EXPECT_EQ(VCR::ClassifyLinkNodeRequest(5), VCR::LinkNodeRequest::ShowNode) << "bit 0 comes first";
    EXPECT_EQ(VCR::ClassifyLinkNodeRequest(4), VCR::LinkNodeRequest::SaveDisplayAttributes);
    EXPECT_EQ(VCR::ClassifyLinkNodeRequest(2), VCR::LinkNodeRequest::Nothing) << "neither bit 0 nor bit 2";
    EXPECT_EQ(VCR::ClassifyLinkNodeRequest(0), VCR::LinkNodeRequest::Nothing);
}

TEST(ViewCommandRules, SavedDisplayAttributesSplitWithinBounds) {
    // In the full form the attributes lie between the first separator and "|state", and the state
    // is what follows the next separator. A missing state word, or one at position 0, refuses the
    // split. With "xstate|s" the split succeeds, but there is no room for attributes before the
    // word, so they come out empty.
    struct Row {
        const char16_t* text;
        bool split;
        const char16_t* attributes;
        const char16_t* state;
        const char* why;
    } rows[] = {
        {u"displayattr|cols=3;w=4|state|open", true, u"cols=3;w=4", u"open", "the full form"},
        {u"displayattr||state|", true, u"", u"", "both parts empty"},
        {u"displayattr|a|state", true, u"a", u"", "no separator after state"},
        {u"xstate|s", true, u"", u"s", "state right after the first character: attributes cannot be read"},
        {u"state|s", false, u"keep", u"keep", "state at position 0"},
        {u"displayattr|a|", false, u"keep", u"keep", "no state at all"},
        {u"", false, u"keep", u"keep", "empty text"},
    };
    for (const Row& row : rows) {
        // Both outputs start as "keep", which tells two results apart: a refused split leaves them
        // untouched, while a successful one with empty parts overwrites them with empty text.
        kestrel::WideString attributes(u"keep");
        kestrel::WideString state(u"keep");
        EXPECT_EQ(VCR::SplitSavedDisplayAttributes(kestrel::WideString(row.text), attributes, state), row.split) << row.why;
        EXPECT_EQ(ruleText(attributes), row.attributes) << row.why;
        EXPECT_EQ(ruleText(state), row.state) << row.why;
    }
}

}  // namespace
