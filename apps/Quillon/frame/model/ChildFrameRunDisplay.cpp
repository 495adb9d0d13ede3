// ChildFrameRunDisplay: the run display of a protocol window without widgets.
#include "frame/model/ChildFrameRunDisplay.h"

#include "kestrel/RunnerUtils.h"
#include "kestrelCore/CatchProtocol.h"

namespace childframe {

namespace {

// Turns job states and clock values into what a protocol window displays, with no widget access:
// texts, a pane width and a list of decisions. StartRun sets up a RunTiming, and each Refresh then
// feeds the job state to TrackQueue while the job runs, or reports the end once it is done. The
// caller acts on the returned RunRefresh, because nothing here draws. All times are milliseconds
// passed in as arguments, apart from the seconds that FormatProcessTimeToDisplay takes.
bool isDone(std::int32_t state) { return kestrel::util::isDone(static_cast<kestrel::JobStatus>(state)); }
bool isRunningState(std::int32_t state) { return kestrel::util::isRunning(static_cast<kestrel::JobStatus>(state)); }
bool isInitializing(std::int32_t state) {
    return kestrel::util::isInitializing(static_cast<kestrel::JobStatus>(state));
}

constexpr std::int32_t Queued = 12;
constexpr std::int32_t Finished = 6;

void appendPiece(kestrel::WideString& text, std::int64_t value, const char16_t* one, const char16_t* many) {
    kestrel::WideString piece;
    piece.format(value == 1 ? one : many, static_cast<std::int32_t>(value));
    text += piece;
}

}  // namespace

// Each threshold tests the whole duration, not the remainder, so zero pieces in the middle stay
// visible: 86400 gives "1 Day 0 Hours 0 Minutes 0 Seconds", and 65 gives "1 Minute 5 Seconds".
void FormatProcessTimeToDisplay(std::int64_t seconds, kestrel::WideString& text) {
    kestrel::guarded(u"CChildFrame", u"FormatProcessTimeToDisplay", [&] {
        text = u"";
        if (seconds >= 86400) {
            appendPiece(text, seconds / 86400, u"%ld Day ", u"%ld Days ");
        }
        if (seconds >= 3600) {
            appendPiece(text, (seconds % 86400) / 3600, u"%ld Hour ", u"%ld Hours ");
        }
        if (seconds >= 60) {
            appendPiece(text, (seconds % 3600) / 60, u"%ld Minute ", u"%ld Minutes ");
        }
        appendPiece(text, seconds % 60, u"%ld Second", u"%ld Seconds");
    });
}

void StartRun(RunTiming& timing, std::int64_t now, bool resume, std::uint64_t processTimeMs, std::int32_t state) {
    timing.running = true;
    timing.wasRunning = true;
    timing.runStart = now;
    timing.queueStart = 0;
    timing.queueNow = 0;
    timing.queued = false;
    if (resume) {
        // Moving the start back keeps now - runStart equal to the time already used: now 100000
        // with 30000 processed starts the run at 70000.
        timing.runStart -= static_cast<std::int64_t>(processTimeMs);
        if (state == Queued) {
            timing.queueStart = timing.runStart;
            timing.queued = true;
        }
    }
}

void TrackQueue(RunTiming& timing, std::int32_t state, std::int64_t now) {
    if (state == Queued) {
        if (timing.queued) {
            timing.queueNow = now;
        } else {
            timing.queueStart = now;
            timing.queueNow = now;
            timing.queued = true;
        }
        return;
    }
    // The first state after the queue freezes the interval. Queued at 1000 and running at 4000
    // leaves 1000 and 4000, a wait of 3000 ms, and with queued false later refreshes no longer
    // move it.
    if (timing.queued) {
        if (isRunningState(state) || isInitializing(state)) {
            timing.queueNow = now;
        } else {
            timing.queueStart = 0;
            timing.queueNow = 0;
        }
        timing.queued = false;
    }
}

kestrel::WideString ProgressText(std::int32_t state, std::int64_t now, std::int64_t start, std::uint64_t processTimeMs,
                                 std::int64_t queuedMs) {
    kestrel::WideString text;
    const std::int64_t elapsed = start != 0 ? now - start : static_cast<std::int64_t>(processTimeMs);
    // A wait as long as the whole elapsed time is left out, since it would only repeat the same
    // figure. With 65000 elapsed and 5000 queued the text is "1 Minute 5 Seconds (Queued Time: 5
    // Seconds)".
    const bool showQueue = queuedMs != 0 && queuedMs < elapsed;
    if (elapsed >= 1000) {
        FormatProcessTimeToDisplay(elapsed / 1000, text);
        // A queue time below one second would read "0 Seconds": it adds nothing.
        if (showQueue && queuedMs >= 1000) {
            kestrel::WideString queueText;
            FormatProcessTimeToDisplay(queuedMs / 1000, queueText);
            text += u" (Queued Time: ";
            text += queueText;
            text += u")";
        }
    } else if (state == Finished) {
        text = u" 1 Second ";
    }
    return text;
}

int StatePaneWidth(int textWidth) { return textWidth < MinStatePaneWidth ? MinStatePaneWidth : textWidth; }

RunRefresh Refresh(RunTiming& own, RunTiming* top, const RunFacts& facts, std::int64_t now) {
    RunRefresh refresh;
    // The timing a subprotocol window shows is its top-level window's; it ends its own display once.
    RunTiming& timing = top != nullptr ? *top : own;
    // wasRunning outlives the top-level window's ending refresh by one refresh, so a subprotocol
    // window can still take up a run that has just stopped and go through the ending branch below
    // itself.
    if (facts.subprotocol && top != nullptr && !own.running) {
        own.running = top->running || top->wasRunning;
        own.wasRunning = own.running;
        refresh.followTopColour = own.running;
    }
    if (facts.topLevelRunning) {
        TrackQueue(timing, facts.state, now);
        refresh.showState = true;
        refresh.step = true;
        // The diagram and the time are refreshed on every third step only.
        refresh.refreshDiagram = facts.progressBefore % 3 == 0;
    } else {
        if (!own.running) {
            own.wasRunning = false;
            return refresh;
        }
        // Not running is not yet the end: until the state counts as done, the display stays open
        // and a later refresh decides.
        if (!isDone(facts.state)) {
            return refresh;
        }
        // Clearing the flag before reporting makes the next refresh of this timing leave at the
        // check above, unless the flags are taken from the top-level window again.
        own.running = false;
        refresh.ended = true;
        refresh.showState = true;
        refresh.endProgress = facts.hasErrors ? 100 : 0;
        refresh.refreshExplorer = !facts.subprotocol;
        refresh.displayErrors = facts.activeWindow && facts.hasErrors;
        refresh.updateJobsPane = !facts.subprotocol;
        refresh.notifyWatchWindows = true;
        refresh.refreshDiagram = true;
    }
    refresh.reconfigureRunState = refresh.refreshDiagram && isDone(facts.state);
    return refresh;
}

}  // namespace childframe
