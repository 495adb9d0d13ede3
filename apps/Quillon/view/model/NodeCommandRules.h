// CNodeCommandRules: the node commands' undo steps, change codes, F10 stepping, port toggling and
// sticky-note colours, without widgets.
#pragma once

#include <cstdint>
#include <span>

class CNodeCommandRules {
public:
    // Disabled flags of a node.
    static constexpr int Enabled = 0;
    static constexpr int PassData = 1;
    static constexpr int FailData = 2;
    static constexpr int HaltData = 4;

    static constexpr int EnableCommand = 32876;
    static constexpr int PassDataCommand = 32934;
    static constexpr int FailDataCommand = 32935;
    static constexpr int HaltDataCommand = 32936;
    static constexpr int FirstTogglePortCommand = 33722;
    static constexpr int LastTogglePortCommand = 33724;
    // The commands of the node menus that the nodes trim before a menu shows (their texts are their
    // specs, nodes/ui/ViewCommands.h).
    static constexpr int OpenCommand = 32774;
    static constexpr int EditComponentCommand = 32903;
    static constexpr int SaveCommand = 33759;
    static constexpr int SaveAsCommand = 32937;
    static constexpr int ExportCommand = 32941;
    static constexpr int ChangeIconCommand = 33879;
    static constexpr int FindUsageCommand = 104;
    static constexpr int PasteCommand = 33719;
    static constexpr int ReplaceWithLatestCommand = 33766;
    static constexpr int LayoutChildrenCommand = 33560;
    static constexpr int AddNoteCommand = 33564;
    static constexpr int CollapseCommand = 32964;
    static constexpr int ReplaceShortcutWithCopyCommand = 32878;
    static constexpr int RevertToShortcutCommand = 32879;
    static constexpr int ChangeToLocalShortcutCommand = 33939;
    static constexpr int CompareSubprotocolCommand = 33979;
    static constexpr int ShowDeepestErrorCommand = 32824;
    static constexpr int GradientCommand = 33858;
    static constexpr int DisablePipelineCommand = 33908;
    static constexpr int SelectChildrenCommand = 33563;
    static constexpr int RunFromHereCommand = 33891;
    static constexpr int RunPipelineCommand = 33890;

    // Design-mode change codes.
    static constexpr int ChangeLocalShortcuts = 4;
    static constexpr int ChangeNodes = 6;
    static constexpr int ChangeCheckpointSet = 14;
    static constexpr int ChangeCheckpointRemoved = 15;
    static constexpr int ChangePorts = 17;

    // One command's undo step: its name, whether it is allowed while the protocol runs, whether the
    // command closes it with PostCheckPoint, and the change code it reports (0: none).
    struct Step {
        int command;
        const char16_t* name;
        bool allowedWhileRunning;
        bool closed;
        int changeCode;
    };
    static std::span<const Step> Steps();
    static const Step* FindStep(int command);

    // F10: the command the first selected node's disabled flags lead to: enabled → pass, pass →
    // fail, fail → halt, halt → enable.
    static int NextDisableCommand(int disabledFlags);
    // The port kind of a toggle-ports command (0 input, 1 pass, 2 fail); -1 outside the range.
    static int TogglePortKind(int command);
    // Whether a selected node's port is switched, given the direction the first node decided.
    enum class PortChange { Nothing, TurnOn, TurnOff };
    static PortChange TogglePortChange(bool adding, bool hasPort, int pipeCount);
    // A node can hold a checkpoint only with a pass or a fail port.
    static bool CanHaveCheckpoint(bool hasPassPort, bool hasFailPort);

    // Sticky-note colours of the colour menu (red in the low byte); false for other commands.
    static bool StickyNoteColor(int command, std::uint32_t& color);
};
