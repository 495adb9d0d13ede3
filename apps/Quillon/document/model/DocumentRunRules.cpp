// The run side's rules of a protocol document.
#include "document/model/DocumentRunRules.h"

#include <cstdlib>

namespace docrun {

namespace {
// Decides whether a protocol run may start, with which flags, and what the user is told or shown
// around it. The functions keep no state: the caller gathers the facts, passes them in and acts on
// the code, flags, text or point returned. CanStartRun stops at its first failing test, so the
// order of its tests settles which refusal is reported.
constexpr std::uint32_t kStopGuardMs = 500;
constexpr std::int32_t kDebug = 0x01;
constexpr std::int32_t kNoCheckpointPrompt = 0x02;
constexpr std::int32_t kDesignMode = 0x10;
}  // namespace

const char16_t* const kOtherWorkingMode = u"Change to working mode other than Normal and Design has not been implemented!";
const char16_t* const kEditRunningProtocol = u"Unable to edit a running protocol";
const char16_t* const kStopDebugRunQuestion =
    u"This Protocol is running and is in debug mode.  Closing it will stop the Protocol.  Are you sure you want to "
    u"stop the Protocol?";

std::int32_t GetOnRunFlags(bool debug, bool shiftDown, bool ctrlDown, bool designMode) {
    // Shift turns a normal run into a debug run but never turns debug off. The flags combine
    // freely: Shift and Ctrl in design mode give 0x01 | 0x02 | 0x10 = 0x13.
    const bool debugRun = debug || shiftDown;
    std::int32_t flags = 0;
    if (ctrlDown) {
        flags |= kNoCheckpointPrompt;
    }
    if (designMode) {
        flags |= kDesignMode;
    }
    if (debugRun) {
        flags |= kDebug;
    }
    return flags;
}

std::int32_t CanStartRun(const RunStartFacts& facts) {
    // Tested before the stop guard, so a start that fails both reports 2, not 1.
    if (facts.designModeRequired && !facts.inDesignMode) {
        return START_NOT_IN_DESIGN_MODE;
    }
    // The tick is unsigned: the difference stays right across a wrap of the count.
    if (facts.stopTick != 0 && facts.now - facts.stopTick < kStopGuardMs) {
        // Across a wrap, a stop at 0xFFFFFF00 and a start at 0x64 are 0x164 = 356 ms apart, so the
        // start is refused.
        return START_TOO_SOON_AFTER_STOP;
    }
    if (facts.activeSubprotocolAnswers) {
        // Returned even when it is START_OK, so the root, node and auto-run tests below are then
        // skipped.
        return facts.activeSubprotocolAnswer;
    }
    if (!facts.rootValid) {
        return START_ROOT_INVALID;
    }
    if (facts.topLevel && !facts.hasComponentNodes) {
        return START_EMPTY_PROTOCOL;
    }
    if (!facts.nodesValid) {
        return START_NODE_INVALID;
    }
    if (facts.designModeRequired && !facts.canStartAutoRun) {
        return START_NO_AUTO_RUN;
    }
    return START_OK;
}

std::int32_t DesignModeRunFlags(bool nodeIsCheckpoint, bool designMode) {
    // The checkpoint wins over the mode: a checkpoint node in design mode gives 7, not 27.
    if (nodeIsCheckpoint) {
        return 7;
    }
    return designMode ? 27 : 3;
}

kestrel::WideString RunningSwitchMessage(std::int32_t mode) {
    kestrel::WideString text;
    text.format(u"Unable to switch %ls Design Mode while the protocol is running.\n\nYou can stop the protocol "
                u"execution and try again.",
                mode == 1 ? u"to" : u"out of");
    return text;
}

kestrel::WideString SwitchQuestion(std::int32_t mode) {
    kestrel::WideString text(mode == 1 ? u"Switching to Design Mode will clear the checkpoint data on this protocol."
                                       : u"Switching out of Design Mode will remove all data caches on this protocol. "
                                         u"If there are any checkpoints with data, the data will be cleared.");
    text += u"\n\nPress OK to continue.";
    return text;
}

ScreenPoint PlaceErrorsWindow(ScreenPoint bottomLeft, ScreenPoint bottomRight, ScreenPoint topRight,
                              const ScreenRect& main, const ScreenRect& window) {
    std::int32_t dx = 0;
    if (main.right - bottomLeft.x < bottomLeft.x) {
        // A node from x 900 to 1000 and a window 300 wide give 100 - 300 = -200: the window spans
        // 700 to 1000.
        dx = std::abs(bottomLeft.x - bottomRight.x) + (window.left - window.right);
    }
    std::int32_t dy = 10;
    if (main.bottom - bottomLeft.y < bottomLeft.y) {
        // A node from y 600 to 650 and a window 200 high give -200 - 50 - 10 = -260: the window
        // spans 390 to 590.
        dy = (window.top - window.bottom) - std::abs(bottomLeft.y - topRight.y) - 10;
    }
    return ScreenPoint{bottomLeft.x + dx, bottomLeft.y + dy};
}

}  // namespace docrun
