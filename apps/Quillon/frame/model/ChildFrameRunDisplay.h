// ChildFrameRunDisplay: the run display of a protocol window without widgets: the elapsed-time texts, the
// queue bookkeeping and the decisions of one status refresh.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace childframe {

// Pane 0 never gets narrower than this once a state text was shown.
constexpr int MinStatePaneWidth = 180;

// The timing of the run a window shows, in milliseconds since 1970 (UTC). A subprotocol window
// reads the timing of its top-level window and writes the queue values back to it.
struct RunTiming {
    bool running = false;     // a run is being displayed
    bool wasRunning = false;  // a run was displayed and a subprotocol window may not have seen its end
    std::int64_t runStart = 0;
    std::int64_t queueStart = 0;
    std::int64_t queueNow = 0;  // the latest moment seen queued, or the moment the queue was left
    bool queued = false;
};

// "1 Day 1 Hour 1 Minute 1 Second": the days, hours and minutes only when the total reaches them,
// the seconds always; every piece but the last ends with a blank.
void FormatProcessTimeToDisplay(std::int64_t seconds, kestrel::WideString& text);

// A new display: counted from now, or on resume from as far back as the job's own process time; a
// resumed job still in the queue (state 12) is queued from its start.
void StartRun(RunTiming& timing, std::int64_t now, bool resume, std::uint64_t processTimeMs, std::int32_t state);

// One refresh of a running job: entering the queue starts it, staying moves its end; leaving it
// while running or initializing ends it now, any other state (the job failed while queued) forgets it.
void TrackQueue(RunTiming& timing, std::int32_t state, std::int64_t now);

// The elapsed-time text: now - start (or the process time when start is 0) with the queue time
// when it is shown; under one second " 1 Second " for a finished job and nothing otherwise.
kestrel::WideString ProgressText(std::int32_t state, std::int64_t now, std::int64_t start, std::uint64_t processTimeMs,
                                 std::int64_t queuedMs);

// The width of pane 0 for a state text of the given width.
int StatePaneWidth(int textWidth);

// What one refresh reads of the documents.
struct RunFacts {
    bool subprotocol = false;       // the window shows a subprotocol document
    bool topLevelRunning = false;   // the top-level document's job is running
    std::int32_t state = -1;        // the top-level run status's job state
    bool hasErrors = false;         // the run status holds job errors
    bool activeWindow = false;      // this window is the active child
    int progressBefore = 0;         // pane 0's progress position before the refresh
};

// What the window does on one refresh; the timings are updated in place.
struct RunRefresh {
    bool followTopColour = false;  // a subprotocol window took the top-level window's flags and shows its colour
    bool showState = false;        // pane 0 shows the state's text and colour
    bool step = false;             // the progress bar steps once
    bool ended = false;            // the end of the run, seen now and only now
    int endProgress = 0;           // pane 0's position at the end: 100 with job errors
    bool refreshExplorer = false;
    bool displayErrors = false;
    bool updateJobsPane = false;
    bool notifyWatchWindows = false;
    bool refreshDiagram = false;  // and with it the elapsed-time text
    bool reconfigureRunState = false;
};

// own: this window's timing; top: the top-level window's for a subprotocol window (may be null
// when it has none), else null.
RunRefresh Refresh(RunTiming& own, RunTiming* top, const RunFacts& facts, std::int64_t now);

}  // namespace childframe
