// CViewCommandRules: the diagram view's command table and update rules.
#include "view/model/ViewCommandRules.h"

#include "kestrel/Constants.h"

namespace {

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
