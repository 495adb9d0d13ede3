// CViewCommandRules: the diagram view's command ids and update rules, without widgets (the commands'
// texts and keys are their specs, nodes/ui/ViewCommands.h).
#pragma once

#include <span>

#include "kestrel/BaseString.h"

class CViewCommandRules {
public:
    // The save family and the edit commands.
    static constexpr int SaveCommand = 32946;
    static constexpr int SaveAsCommand = 32947;
    static constexpr int SaveAsTemplateCommand = 34013;
    static constexpr int DeleteCommand = 32803;
    static constexpr int CutCommand = 57635;
    static constexpr int CopyCommand = 57634;
    static constexpr int PasteCommand = 57637;
    static constexpr int ContextPasteCommand = 32868;
    static constexpr int SelectAllCommand = 57642;
    static constexpr int SaveAsImageCommand = 32894;
    static constexpr int ExportProtocolCommand = 32948;
    static constexpr int ToggleProcessTimeCommand = 33918;
    static constexpr int AutoLayoutCommand = 32831;
    static constexpr int FirstDumpCommand = 33691;
    static constexpr int LastDumpCommand = 33699;

    // The private messages other windows send to the view.
    static constexpr int ValidationErrorMessage = 32869;
    static constexpr int LinkNodeMessage = 32874;
    static constexpr int DesignModeHelpMessage = 32882;
    static constexpr int RunPipelineMessage = 32883;

    static constexpr const char16_t* SaveAsText = u"Save Protocol As... ";
    static constexpr const char16_t* SaveCopyAsText = u"Save Copy As... ";

    // What the save family's update rules read.
    struct SaveState {
        bool editingLabel = false;
        bool loadBalanced = false;
        bool hasDocument = true;
        bool subprotocolDocument = false;
        bool comparisonDocument = false;
        bool running = false;
        // Of the top-level document.
        bool modified = false;
    };
    static bool IsSaveEnabled(const SaveState& state);
    static bool IsSaveAsEnabled(const SaveState& state);
    // The Save As item's text: the copy wording while the protocol runs.
    static const char16_t* GetSaveAsText(const SaveState& state);
    static bool IsSaveAsTemplateEnabled(const SaveState& state);

    // Where the keyboard focus is, for the edit commands.
    enum class Focus { Nowhere, ThisView, ChildOfDiagramView, Elsewhere };
    // Delete, Cut and Copy: the focus in a diagram view or a child of one (its label editor) and a
    // selection.
    static bool IsEditEnabled(Focus focus, bool hasSelection);
    // Paste: always while a label is edited (the editor pastes); else the focus in a diagram view
    // and something to paste.
    static bool IsPasteEnabled(bool editingLabel, Focus focus, int pasteableCount);
    static bool IsSelectAllEnabled(bool editingLabel, bool documentEmpty);
    // Whether a top-level object of the document is added by Select All.
    struct SelectAllCandidate {
        bool designModeBanner = false;
        bool visible = true;
        bool selectable = true;
        bool areaTakingChildSelection = false;
        bool selectionHandle = false;
    };
    static bool IsSelectedByAll(const SelectAllCandidate& object);
    // "As Image..." and "Protocol..." of the Export menu.
    static bool IsExportEnabled(bool editingLabel, bool tiledView, bool documentEmpty);

    // Ctrl+T: none (0), percentage (1), duration (2), then none again.
    static int NextProcessTimeDisplay(int current);
    // The scale command of a Ctrl+wheel message.
    static int WheelScaleCommand(int delta);

    // An arrow key's move of the selection: 24 across, 25 up or down per repeat (y grows upwards),
    // with the kit's spot that leads; moves false for any other key.
    struct KeyMove {
        bool moves = false;
        int dx = 0;
        int dy = 0;
        int spot = 0;
    };
    static KeyMove ArrowKeyMove(int virtualKey, int repeatCount);

    // What a data watch pane's node request asks: show the node (bit 0), else save the checkpoint's
    // display attributes (bit 2), else nothing.
    enum class LinkNodeRequest { Nothing, ShowNode, SaveDisplayAttributes };
    static LinkNodeRequest ClassifyLinkNodeRequest(int flags);
    // Splits "displayattr" sep attributes sep "state" sep state. False, with both left alone, when
    // "state" is not found after the first character; parts that the text is too short for are empty.
    static bool SplitSavedDisplayAttributes(const kestrel::WideString& text, kestrel::WideString& displayAttributes, kestrel::WideString& savedState);
};
