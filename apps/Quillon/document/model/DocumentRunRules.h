// The run side's rules of a protocol document: the flags of a run command, the refusal codes of a
// start, the flags of a design-mode run and the texts of the working-mode switch and the edit guard.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace docrun {

// Codes of CanStartRun, in the order the tests are made.
enum StartRefusal : std::int32_t {
    START_OK = 0,
    START_TOO_SOON_AFTER_STOP = 1,  // the last stop is less than 500 ms old
    START_NOT_IN_DESIGN_MODE = 2,
    START_ROOT_INVALID = 3,
    START_EMPTY_PROTOCOL = 4,  // a top-level diagram without a component node
    START_NODE_INVALID = 5,    // a node neither disabled nor valid
    START_NO_AUTO_RUN = 6,
};

// The modifiers held when the command runs: Shift makes a debug run, Ctrl skips the checkpoint prompt.
std::int32_t GetOnRunFlags(bool debug, bool shiftDown, bool ctrlDown, bool designMode);

// What CanStartRun reads of the governing document, its runner and its diagram. The answer of an
// active subprotocol document of this one, when there is such a document, answers instead from the
// third test on.
struct RunStartFacts {
    bool designModeRequired = false;
    bool inDesignMode = false;
    std::uint32_t now = 0;       // the steady tick
    std::uint32_t stopTick = 0;  // of the last stop command; 0: none
    bool activeSubprotocolAnswers = false;
    std::int32_t activeSubprotocolAnswer = START_OK;
    bool rootValid = true;
    bool topLevel = true;
    bool hasComponentNodes = true;
    bool nodesValid = true;
    bool canStartAutoRun = true;
};
std::int32_t CanStartRun(const RunStartFacts& facts);

// The flags of a design-mode run: from a checkpoint node 7, else 27 in design mode and 3 otherwise.
std::int32_t DesignModeRunFlags(bool nodeIsCheckpoint, bool designMode);

// Mode 1 is design, 0 normal; any other mode is refused with this text.
extern const char16_t* const kOtherWorkingMode;
// "Unable to switch to (or out of) Design Mode while the protocol is running. ..."
kestrel::WideString RunningSwitchMessage(std::int32_t mode);
// The question before checkpoint data or caches go, with its closing line.
kestrel::WideString SwitchQuestion(std::int32_t mode);
extern const char16_t* const kEditRunningProtocol;  // "Unable to edit a running protocol"
extern const char16_t* const kStopDebugRunQuestion;

// Where the errors window goes beside the first node with an error, in screen coordinates (y grows
// downwards): below the node's bottom-left corner, but moved left so that its right edge lines up
// with the node's right edge when the corner lies in the right half of the main window, and above
// the node (its bottom edge 10 pixels over the node's top) when the corner lies in the lower half.
struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};
// bottomLeft, bottomRight, topRight: the node's corners; main: the main window; window: the errors window.
ScreenPoint PlaceErrorsWindow(ScreenPoint bottomLeft, ScreenPoint bottomRight, ScreenPoint topRight,
                              const ScreenRect& main, const ScreenRect& window);

}  // namespace docrun
