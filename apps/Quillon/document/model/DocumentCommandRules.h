// The enabling rules and texts of a protocol window's own commands: undo and redo, run and debug,
// stop, validate, the errors, mail, and the attachment name of a mailed protocol.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace doccmd {

// Command ids of the protocol window.
enum CommandId : std::int32_t {
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_CLOSE_PROTOCOL = 32843,
    ID_RUN = 32763,
    ID_RUN_KEY = 33739,
    ID_DEBUG = 33614,
    ID_DEBUG_KEY = 33740,
    ID_DEBUG_BUTTON = 35465,
    ID_STOP_RUN = 32790,
    ID_SHOW_ERRORS = 32845,
    ID_MAIL_TO = 32949,
    ID_VALIDATE = 33827,
    ID_COMPARE = 33980,
    ID_COMPARE_CONFIGURE = 33984,
    ID_SWITCH_VIEW = 33998,
    ID_SWITCH_SOURCE = 33999,
    ID_PREV_CHANGE = 34003,
    ID_NEXT_CHANGE = 34004,
};

// The menu shows at most this many characters of "Undo <step>"; the tooltip shows it whole.
constexpr std::int32_t kUndoMenuLength = 34;

// The text in at most limit characters: whole when it fits; else its words up to the last one that
// fits with "..." after it (and the closing quote when the cut falls inside a quoted name:
// 'Undo Edit Parameter "Source..."'); a first word longer than the room is cut inside.
kestrel::WideString ElideAtWord(const kestrel::WideString& text, std::int32_t limit);

// What an update of a command decided. touched false: the item is left as it was.
struct CommandUpdate {
    bool touched = false;
    bool enabled = false;
    kestrel::WideString menuText;      // empty: the item's text stays
    kestrel::WideString tooltipTitle;  // empty: not set
    kestrel::WideString tooltipText;   // empty: not set
};

// What OnUpdateEditUndo and OnUpdateEditRedo read of the window and its governing history.
struct UndoFacts {
    bool redo = false;
    bool viewHasFocus = true;  // the diagram, or a pane that edits its nodes (the parameter grids)
    kestrel::WideString stepName;  // the history's top command of the stack
    bool subprotocol = false;
    bool stepOfOtherDocument = false;  // the step was recorded in another window's document
    bool governingRunning = false;
    bool governingIsComparison = false;
    bool editingText = false;
    bool textCanUndo = false;
    bool stackNotEmpty = false;
};
CommandUpdate UpdateUndo(const UndoFacts& facts);

// What OnUpdateRun reads. The first rule that applies gives the reason.
struct RunFacts {
    std::int32_t commandId = ID_RUN;
    bool onControl = false;  // a toolbar button rather than a menu item
    bool shiftDown = false;
    bool isComparison = false;
    std::uint32_t now = 0;
    std::uint32_t stopTick = 0;  // of the governing runner's last stop; 0: none
    bool topLevel = true;
    bool hasNodes = true;
    bool running = false;
    bool rootValid = true;
    bool topRootValid = true;  // of the top-level document's root, for a subprotocol window
    kestrel::WideString unconfiguredComponent;  // display name of the first enabled, invalid component
    bool hasUnconfiguredComponent = false;
};
CommandUpdate UpdateRun(const RunFacts& facts);

// What OnUpdateValidate reads: the rules that keep the item grey, in the order they are asked.
struct ValidateFacts {
    bool connected = true;     // a primary server connection exists
    bool ruleEnabled = true;   // the server has a rule enabled for validation
    bool hasNodes = true;      // the document is not empty
    bool running = false;
    bool isComparison = false;
};
// Enabled when no rule applies; a grey item's tooltip text says which one did, so that the user
// sees why (the tooltip title is the command's own).
CommandUpdate UpdateValidate(const ValidateFacts& facts);

// The tooltip of a command's button or item: the title, and below it the reason when the command is
// grey and has one.
kestrel::WideString CommandTooltip(const CommandUpdate& update);

// A command that says why it is grey: enabled when reason is null, with the prompt as its
// status-bar text; else grey with the reason as that text (and below the title in its tooltip).
CommandUpdate Decide(const char16_t* title, const char16_t* prompt, const char16_t* reason);

// Stop: enabled while the protocol runs.
CommandUpdate UpdateStop(bool running);

// What OnUpdateShowerrors reads of the governing document.
struct ErrorsFacts {
    bool isComparison = false;
    bool hasRun = false;     // the document has run statistics
    bool running = false;
    bool hasErrors = false;  // the last run's statistics hold an error
    bool errorsShown = false;
};
// Enabled when the last finished run had errors; the title is the toggle button's text for the state.
CommandUpdate UpdateShowErrors(const ErrorsFacts& facts);

// What OnUpdateMailTo reads.
struct MailFacts {
    bool mailAvailable = true;  // a mail program was found
    bool isComparison = false;
    bool hasObjects = true;     // the diagram holds an object
    bool topLevel = true;
};
CommandUpdate UpdateMail(const MailFacts& facts);
// The mail item: enabled for a top-level, non-comparison document with at least one diagram object,
// when a mail program was found.
bool MailEnabled(bool mailAvailable, bool isComparison, bool hasObjects, bool topLevel);

// The note text of a mailed protocol.
extern const char16_t* const kMailNote;
// The attachment and subject of a mailed node: its name and ".qnxml"; "Protocol.xml" when any
// character of the name lies above 255.
kestrel::WideString MailAttachmentName(const char16_t* nodeName);
// Whether a validation result lets the mail go: 0 (passed) or 3 (passed with warnings).
bool ValidationAllowsMail(std::int32_t result);

}  // namespace doccmd
