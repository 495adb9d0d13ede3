// ProgressMapping: what the progress dialog does with each status that its worker reports.
#pragma once

// Status values of iProgressStatus: 1 waiting, 2 working, 3 finished, 4 failed; the dialog itself
// sets 5 when the user cancels.
enum ProgressStatus : int {
    ProgressWaiting = 1,
    ProgressWorking = 2,
    ProgressFinished = 3,
    ProgressFailed = 4,
    ProgressCancelled = 5,
};

struct ProgressStep {
    enum class Bar { Reset, Step, Full };
    Bar bar = Bar::Reset;
    bool red = false;     // the bar's background turns red
    bool finish = false;  // polling stops and the dialog ends with IDOK
};

class ProgressMapping {
public:
    static constexpr int DefaultRange = 5;
    static constexpr int DefaultInterval = 100;  // milliseconds
    static constexpr int TimerId = 22513;
    static constexpr int FinishPause = 100;  // milliseconds the last state stays in view

    // A range or interval below 1 takes the default.
    static int Range(int requested) { return requested < 1 ? DefaultRange : requested; }
    static int Interval(int requested) { return requested < 1 ? DefaultInterval : requested; }

    // The step for a polled status: waiting resets the bar, working steps it (wrapping at the end),
    // finished and failed fill it (failed on red) and finish, any other value resets it and finishes.
    static ProgressStep ForStatus(int status);
    // The bar's position after a step from position, on a bar from 0 to range.
    static int NextPosition(ProgressStep::Bar bar, int position, int range);
};
