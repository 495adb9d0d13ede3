// CViewRules: the diagram view's rules without widgets: scale steps and limits, the auto-save
// timer, numbered copy titles, subprotocol paths and run-time ids of validation errors.
#pragma once

#include <functional>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CViewRules {
public:
    static constexpr int MinScale = 10;
    static constexpr int MaxScale = 200;
    // Whether a subprotocol's difference of the kind opens a comparison pane of its own: a changed
    // inside (4), a changed component and inside (5), a type changed with nested differences (11).
    static bool SubprotocolDiffHasOwnPane(int kind) { return kind == 4 || kind == 5 || kind == 11; }
    // The commands that step the scale: up (Ctrl+Plus), down (Ctrl+Minus) and back to 100 (Ctrl+0).
    static constexpr int ScaleUpCommand = 33871;
    static constexpr int ScaleDownCommand = 33872;
    static constexpr int ScaleResetCommand = 33947;
    static constexpr int AutoSaveTimerId = 54637;

    static int ClampScale(int percent);
    // The next scale from the saved one: the tens below it (a negative scale counts as 10) plus 20
    // up, plus 0 down, plus 10 for any other command; 100 for the reset; kept 10 to 200.
    static int StepScale(int savedScale, int command);
    // The auto-save timer's interval for "AutoSaveMinutes" n: 12 x n ms for 1 to 4, 60 ms from 5;
    // 0 (no timer) for 0 or less.
    static int AutoSaveTimerInterval(int minutes);

    // One numbering step of a title: "Copy n of X" becomes "Copy n+1 of X" (exact case, a
    // non-number counts as 0), anything else gets "Copy 1 of " before the name after the last path
    // delimiter.
    static kestrel::WideString NextCopyTitle(const char16_t* title);
    // The first of the numbered titles that isOpen denies (the title itself when it is not open).
    static kestrel::WideString GetCopyTitle(const char16_t* title, const std::function<bool(const kestrel::WideString&)>& isOpen);

    // The local ids of a subprotocol path ("4:7"), left to right; an element that is no number reads
    // as -1.
    static void SplitLocalIds(const char16_t* path, kestrel::Array<int>& ids);
    // How a node's run-time id stands to an error's id: 0 unrelated, 1 the same, 2 the error lies
    // inside the node (the id begins with the node's id and ":").
    static int MatchRuntimeId(const char16_t* nodeRuntimeId, const char16_t* errorId);
};
