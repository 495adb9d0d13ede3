// CNodeCommandRules: the node commands' undo steps, F10 stepping, port toggling and colours.
#include "view/model/NodeCommandRules.h"

namespace {

// Every step is closed with PostCheckPoint, so that linked internal shortcuts follow the change.
constexpr CNodeCommandRules::Step stepTable[] = {
    {32876, u"Enable Component(s)", false, true, CNodeCommandRules::ChangeNodes},
    {33625, u"Set Checkpoint(s)", false, true, CNodeCommandRules::ChangeCheckpointSet},
    {33627, u"Unset Checkpoint(s)", false, true, CNodeCommandRules::ChangeCheckpointRemoved},
    {33629, u"Toggle Checkpoint(s)", false, true, CNodeCommandRules::ChangeCheckpointSet},
    {33722, u"Toggle Ports", false, true, CNodeCommandRules::ChangePorts},
    {33723, u"Toggle Ports", false, true, CNodeCommandRules::ChangePorts},
    {33724, u"Toggle Ports", false, true, CNodeCommandRules::ChangePorts},
    {33569, u"Set Sticky Note Color", true, true, 0},
    {33570, u"Set Sticky Note Color", true, true, 0},
    {33571, u"Set Sticky Note Color", true, true, 0},
    {33572, u"Set Sticky Note Color", true, true, 0},
    {33573, u"Set Sticky Note Color", true, true, 0},
    {33858, u"Toggle Sticky Note Gradient", true, true, 0},
    {32878, u"Replace Shortcut With Copy", false, true, CNodeCommandRules::ChangeNodes},
    {32879, u"Create Shortcut", false, true, CNodeCommandRules::ChangeNodes},
    {33939, u"Make Local Shortcut", false, true, CNodeCommandRules::ChangeLocalShortcuts},
    {33766, u"Upgrade Components", false, true, CNodeCommandRules::ChangeNodes},
};

// Pairs a menu command with its colour value, whose lowest byte is red, the next green and the
// third blue: 0x0000FFFF is full red plus full green, hence yellow.
struct ColorEntry {
    int command;
    std::uint32_t color;
};

constexpr ColorEntry colorTable[] = {
    {33569, 0x0000FFFFu},  // yellow
    {33570, 0x0000FF00u},  // green
    {33571, 0x000000FFu},  // red
    {33572, 0x00FFFF00u},  // blue (the table's cyan value)
};

}  // namespace

// The span views a constant table with static storage, so it and the pointers from FindStep stay
// valid for the whole run.
std::span<const CNodeCommandRules::Step> CNodeCommandRules::Steps() { return stepTable; }

// Returns null for a command without a row, such as PassDataCommand, so the result must be tested
// before use.
const CNodeCommandRules::Step* CNodeCommandRules::FindStep(int command) {
    for (const Step& step : stepTable) {
        if (step.command == command) {
            return &step;
        }
    }
    return nullptr;
}

// Enabled is 0 and has no bit to test, so it is compared as a whole. The bits are then tried from
// pass to fail, and the first one set decides: flags of 3 give FailDataCommand. Halt alone falls
// through to EnableCommand.
int CNodeCommandRules::NextDisableCommand(int disabledFlags) {
    if (disabledFlags == Enabled) {
        return PassDataCommand;
    }
    if ((disabledFlags & PassData) != 0) {
        return FailDataCommand;
    }
    if ((disabledFlags & FailData) != 0) {
        return HaltDataCommand;
    }
    return EnableCommand;
}

// The kind is the distance from the first command, 33723 giving 1, so the three command numbers
// must stay consecutive and in the order input, pass, fail, which is also the order of
// CEditGraph's port kinds.
int CNodeCommandRules::TogglePortKind(int command) {
    if (command < FirstTogglePortCommand || command > LastTogglePortCommand) {
        return -1;
    }
    return command - FirstTogglePortCommand;
}

// The pipe count matters only when removing: a port that still has pipes stays on, so that no pipe
// loses its end.
CNodeCommandRules::PortChange CNodeCommandRules::TogglePortChange(bool adding, bool hasPort, int pipeCount) {
    if (adding) {
        return hasPort ? PortChange::Nothing : PortChange::TurnOn;
    }
    return hasPort && pipeCount == 0 ? PortChange::TurnOff : PortChange::Nothing;
}

bool CNodeCommandRules::CanHaveCheckpoint(bool hasPassPort, bool hasFailPort) { return hasPassPort || hasFailPort; }

// Command 33573 has an undo step but no colour row, so it gets false here. On false the colour is
// left untouched, and the caller must not rely on it.
bool CNodeCommandRules::StickyNoteColor(int command, std::uint32_t& color) {
    for (const ColorEntry& entry : colorTable) {
        if (entry.command == command) {
            color = entry.color;
            return true;
        }
    }
    return false;
}
