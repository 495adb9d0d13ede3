// Tests of the node commands' F10 stepping, port toggling, undo steps and colours.
#include <string>

#include <gtest/gtest.h>

#include "view/model/NodeCommandRules.h"

namespace {

using NCR = CNodeCommandRules;

// Checks the tables and small decisions behind the node commands, using command ids and flags in
// place of a live diagram. F10 walks a ring of four states, each state naming the command that
// leads to the next, and halt leads back to enabled. Port toggling first maps a command to a port
// kind and then decides the change from the wanted state, the present state and the number of
// pipes. FindStep looks up one undo step by command, while Steps exposes the whole table.
TEST(NodeCommandRules, F10StepsThroughPassFailHaltAndEnable) {
    struct Row {
        int flags;
        int command;
        const char* why;
    } rows[] = {
        {NCR::Enabled, NCR::PassDataCommand, "enabled goes to pass"},
        {NCR::PassData, NCR::FailDataCommand, "pass goes to fail"},
        {NCR::FailData, NCR::HaltDataCommand, "fail goes to halt"},
        {NCR::HaltData, NCR::EnableCommand, "halt enables the whole selection"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NCR::NextDisableCommand(row.flags), row.command) << row.why;
    }
}

TEST(NodeCommandRules, TogglePortsAddsMissingAndRemovesOnlyFreePorts) {
    // The ids are consecutive, so the kind is the distance from 33722: 33724 gives 2. The id after
    // that gives -1, meaning it is no port command.
    EXPECT_EQ(NCR::TogglePortKind(33722), 0);
    EXPECT_EQ(NCR::TogglePortKind(33724), 2);
    EXPECT_EQ(NCR::TogglePortKind(33725), -1);
    using PortChange = NCR::PortChange;
    // The arguments are the wanted state, whether the port exists and how many pipes hang on it.
    // The pipe count matters when a port is to go: with 2 pipes it stays, so toggling does not cut
    // connections.
    EXPECT_EQ(NCR::TogglePortChange(true, false, 0), PortChange::TurnOn);
    EXPECT_EQ(NCR::TogglePortChange(true, true, 0), PortChange::Nothing);
    EXPECT_EQ(NCR::TogglePortChange(false, true, 0), PortChange::TurnOff) << "a free port goes";
    EXPECT_EQ(NCR::TogglePortChange(false, true, 2), PortChange::Nothing) << "a port with pipes stays";
    EXPECT_EQ(NCR::TogglePortChange(false, false, 0), PortChange::Nothing);
    // One of the two ports is enough to keep the checkpoint.
    EXPECT_FALSE(NCR::CanHaveCheckpoint(false, false)) << "without pass and fail ports the checkpoint goes";
    EXPECT_TRUE(NCR::CanHaveCheckpoint(false, true));
}

TEST(NodeCommandRules, EveryStepIsClosedUnderItsName) {
    struct Row {
        int command;
        const char16_t* name;
        bool whileRunning;
    } rows[] = {
        {33722, u"Toggle Ports", false},
        {32878, u"Replace Shortcut With Copy", false},
        {32879, u"Create Shortcut", false},
        {33939, u"Make Local Shortcut", false},
        {33858, u"Toggle Sticky Note Gradient", true},
        {33766, u"Upgrade Components", false},
    };
    for (const Row& row : rows) {
        const NCR::Step* step = NCR::FindStep(row.command);
        // Stops the test on a missing step, because the next lines dereference the pointer.
        ASSERT_NE(step, nullptr) << row.command;
        EXPECT_EQ(std::u16string(step->name), row.name);
        EXPECT_EQ(step->allowedWhileRunning, row.whileRunning) << row.command;
    }
    // Runs over the whole table and not just the rows above, so a newly added step is checked as
    // well.
    for (const NCR::Step& step : NCR::Steps()) {
        EXPECT_TRUE(step.closed) << "an open step leaves linked internal shortcuts behind: " << step.command;
    }
    std::uint32_t color = 0;
    // The colour comes back through the second argument and the return value tells whether the
    // command has a fixed one. The channel order is blue, green, red from high to low, so pure red
    // is 0xFF and not 0xFF0000.
    ASSERT_TRUE(NCR::StickyNoteColor(33571, color));
    EXPECT_EQ(color, 0x000000FFu) << "red in the low byte";
    EXPECT_FALSE(NCR::StickyNoteColor(33573, color)) << "custom comes from the dialog";
}

}  // namespace
