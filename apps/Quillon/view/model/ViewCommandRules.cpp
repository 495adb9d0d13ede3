// CViewCommandRules: the diagram view's command table and update rules.
#include "ViewCommandRules.h"

#include "kestrel/Constants.h"

namespace {

constexpr CViewCommandRules::Command commandTable[] = {
    {32946, u"&Save Protocol\tCtrl+S ", u"Ctrl+S"},
    {32791, u"Mail...", nullptr},
    {32792, u"Save", nullptr},
    {32773, u"Set Protocol Parameters\nSet Protocol Parameters", nullptr},
    {33919, u"None", nullptr},
    {33913, u"Percentage", nullptr},
    {33920, u"Duration", nullptr},
    {33918, nullptr, u"Ctrl+T"},
    {32943, u"Set Parameters\nSet Parameters", nullptr},
    {32937, u"Save As...", nullptr},
    {33759, u"Save", nullptr},
    {32774, u"Open Subprotocol\tDblClick", nullptr},
    {32803, u"Delete\tDel", u"Del"},
    {57635, u"Cut\tCtrl+X", u"Ctrl+X|Shift+Del"},
    {57634, u"Copy\tCtrl+C", u"Ctrl+C|Ctrl+Ins"},
    {57637, u"Paste\tCtrl+V", u"Ctrl+V|Shift+Ins"},
    {32868, u"Paste", nullptr},
    {57642, u"Select All\tCtrl+A", u"Ctrl+A"},
    {32941, u"Export...", nullptr},
    {32817, u"Bring Parent to Top\tCtrl+DblClick", nullptr},
    {33564, u"Add Sticky Note", nullptr},
    {32818, u"Export...", nullptr},
    {32902, u"Edit Protocol...", nullptr},
    {32903, u"Edit Component...\tShift+DblClick", nullptr},
    {32831, u"Auto Layout", nullptr},
    {33727, u"Find the specified text in the active protocol.\nFind in Protocol (F11)", nullptr},
    {33556, u"Find in Protocol...\tF11", u"F11"},
    {33708, u"Clear Find in Protocol\tShift+F11", u"Shift+F11"},
    {33691, nullptr, u"Ctrl+Shift+1"},
    {33692, nullptr, u"Ctrl+Shift+2"},
    {33693, nullptr, u"Ctrl+Shift+3"},
    {33694, nullptr, u"Ctrl+Shift+4"},
    {33695, nullptr, u"Ctrl+Shift+5"},
    {33696, nullptr, u"Ctrl+Shift+6"},
    {33697, nullptr, u"Ctrl+Shift+7"},
    {33698, nullptr, u"Ctrl+Shift+8"},
    {33699, nullptr, u"Ctrl+Shift+9"},
    {33565, u"Show/Hide Sticky Notes", nullptr},
    {57609, u"Print Pre&view", nullptr},
    {32947, u"Save Protocol As...", nullptr},
    {57670, u"Help Center", nullptr},
    {32942, u"Help\nHelp", nullptr},
    {32935, u"Fail Data", nullptr},
    {32936, u"Halt Data", nullptr},
    {32934, u"Pass Data", nullptr},
    {32876, u"Enable", nullptr},
    {33625, u"Set Checkpoint\tF7", nullptr},
    {33627, u"Delete\tF7", nullptr},
    {33628, u"Cadence from Here", nullptr},
    {33634, u"Cadence from Here with Debugging", nullptr},
    {32877, u"Collapse Selected\nCollapse Selected", nullptr},
    {32880, u"Uncollapse", nullptr},
    {32894, u"As Image...", nullptr},
    {32948, u"Protocol...", nullptr},
    {32965, u"Settings\nSettings", nullptr},
    {32878, u"Replace Shortcut with Copy", nullptr},
    {32879, u"Revert to Shortcut", nullptr},
    {32973, nullptr, u"F10"},
    {33629, nullptr, u"F7"},
    {33631, nullptr, u"Shift+F6"},
    {32824, u"Show Deepest Error", nullptr},
    {32826, u"Copy\tCtrl+C", nullptr},
    {32825, u"Cut\tCtrl+X", nullptr},
    {32827, u"Delete\tDel", nullptr},
    {33719, u"Paste\tCtrl+V", nullptr},
    {32964, u"Collapse to Subprotocol", nullptr},
    {33766, u"Replace with Latest Version", nullptr},
    {33571, u"Red", nullptr},
    {33572, u"Blue", nullptr},
    {33570, u"Green", nullptr},
    {33569, u"Yellow", nullptr},
    {33573, u"Custom...", nullptr},
    {33858, u"Gradient", nullptr},
    {33722, u"Input\tCtrl+Shift+I", u"Ctrl+Shift+I"},
    {33723, u"Pass\tCtrl+Shift+P", u"Ctrl+Shift+P"},
    {33724, u"Fail\tCtrl+Shift+F", u"Ctrl+Shift+F"},
    {33763, u"Tile Horizontally", nullptr},
    {33764, u"Tile Vertically", nullptr},
    {33762, u"Cascade", nullptr},
    {33560, u"Layout Children", nullptr},
    {33563, u"Children", nullptr},
    {33907, u"Pipeline", nullptr},
    {33908, u"Pipeline", nullptr},
    {33781, u"Pipeline(s) Below", nullptr},
    {33780, u"Pipeline(s) Above", nullptr},
    {33875, u"Add Watch\tF8", nullptr},
    {33852, u"Remove from Data Watch\nRemove from Data Watch", nullptr},
    {33876, nullptr, u"F8"},
    {33871, nullptr, u"Ctrl+=|Ctrl++"},
    {33872, nullptr, u"Ctrl+-"},
    {33879, u"Change Icon...", nullptr},
    {33890, u"Pipeline", nullptr},
    {33891, u"Protocol from Here", nullptr},
    {33939, u"Change to Local Shortcut", nullptr},
    {34013, u"Save as Template\nSave as Template", nullptr},
    {104, u"Find Usage", nullptr},
    {33979, u"Compare Subprotocol...", nullptr},
};

// The arrow keys' virtual key codes.
constexpr int keyLeft = 0x25;
constexpr int keyUp = 0x26;
constexpr int keyRight = 0x27;
constexpr int keyDown = 0x28;

int textLength(const kestrel::WideString& text) { return text.isNull() ? 0 : static_cast<int>(text.getLength()); }

int constantLength(const char16_t* text) {
    int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

// The first place of needle in text at or after from; -1 when absent.
int findFrom(const char16_t* text, int length, const char16_t* needle, int from) {
    const int n = constantLength(needle);
    for (int at = from; at + n <= length; ++at) {
        int i = 0;
        while (i < n && text[at + i] == needle[i]) {
            ++i;
        }
        if (i == n) {
            return at;
        }
    }
    return -1;
}

kestrel::WideString slice(const char16_t* text, int from, int to) {
    kestrel::WideString part(u"");
    if (to > from) {
        part.assign(text + from, static_cast<std::uint32_t>(to - from));
    }
    return part;
}

}  // namespace

std::span<const CViewCommandRules::Command> CViewCommandRules::Commands() { return commandTable; }

const CViewCommandRules::Command* CViewCommandRules::FindCommand(int id) {
    for (const Command& command : commandTable) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

bool CViewCommandRules::IsSaveEnabled(const SaveState& state) {
    return !state.editingLabel && !state.loadBalanced && state.hasDocument && state.modified;
}

bool CViewCommandRules::IsSaveAsEnabled(const SaveState& state) {
    return !state.editingLabel && !state.loadBalanced && state.hasDocument && !state.comparisonDocument;
}

const char16_t* CViewCommandRules::GetSaveAsText(const SaveState& state) { return state.running ? SaveCopyAsText : SaveAsText; }

bool CViewCommandRules::IsSaveAsTemplateEnabled(const SaveState& state) {
    return !state.editingLabel && state.hasDocument && !state.subprotocolDocument && !state.comparisonDocument && !state.running;
}

bool CViewCommandRules::IsEditEnabled(Focus focus, bool hasSelection) {
    return (focus == Focus::ThisView || focus == Focus::ChildOfDiagramView) && hasSelection;
}

bool CViewCommandRules::IsPasteEnabled(bool editingLabel, Focus focus, int pasteableCount) {
    if (editingLabel) {
        return true;
    }
    return (focus == Focus::ThisView || focus == Focus::ChildOfDiagramView) && pasteableCount > 0;
}

bool CViewCommandRules::IsSelectAllEnabled(bool editingLabel, bool documentEmpty) { return !editingLabel && !documentEmpty; }

bool CViewCommandRules::IsSelectedByAll(const SelectAllCandidate& object) {
    return !object.designModeBanner && object.visible && (object.selectable || object.areaTakingChildSelection) && !object.selectionHandle;
}

bool CViewCommandRules::IsExportEnabled(bool editingLabel, bool tiledView, bool documentEmpty) {
    return !editingLabel && !tiledView && !documentEmpty;
}

int CViewCommandRules::NextProcessTimeDisplay(int current) {
    if (current == 0) {
        return 1;
    }
    return current == 1 ? 2 : 0;
}

int CViewCommandRules::WheelScaleCommand(int delta) { return delta > 0 ? 33871 : 33872; }

CViewCommandRules::KeyMove CViewCommandRules::ArrowKeyMove(int virtualKey, int repeatCount) {
    KeyMove move;
    move.moves = true;
    switch (virtualKey) {
    case keyRight:
        move.dx = 24 * repeatCount;
        move.spot = 4;
        break;
    case keyLeft:
        move.dx = -24 * repeatCount;
        move.spot = 8;
        break;
    case keyUp:
        move.dy = 25 * repeatCount;
        move.spot = 2;
        break;
    case keyDown:
        move.dy = -25 * repeatCount;
        move.spot = 6;
        break;
    default:
        move.moves = false;
        break;
    }
    return move;
}

CViewCommandRules::LinkNodeRequest CViewCommandRules::ClassifyLinkNodeRequest(int flags) {
    if ((flags & 1) != 0) {
        return LinkNodeRequest::ShowNode;
    }
    return (flags & 4) != 0 ? LinkNodeRequest::SaveDisplayAttributes : LinkNodeRequest::Nothing;
}

bool CViewCommandRules::SplitSavedDisplayAttributes(const kestrel::WideString& text, kestrel::WideString& displayAttributes, kestrel::WideString& savedState) {
    const int length = textLength(text);
    if (length == 0) {
        return false;
    }
    const char16_t* chars = text.c_str();
    const int statePos = findFrom(chars, length, VLT_CgiCache_Message_Save_State, 1);
    if (statePos < 1) {
        return false;
    }
    // Each key is followed by one separator character; the attributes end one before "state".
    const int stateStart = statePos + constantLength(VLT_CgiCache_Message_Save_State) + 1;
    const int attributesStart = constantLength(VLT_CgiCache_Message_Save_DisplayAttr) + 1;
    savedState = slice(chars, stateStart < length ? stateStart : length, length);
    displayAttributes = slice(chars, attributesStart, statePos - 1);
    return true;
}
