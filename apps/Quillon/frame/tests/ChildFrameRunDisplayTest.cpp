// The protocol window's run display without widgets: elapsed-time texts, queue bookkeeping, the end of a run
// seen once, a subprotocol window following its top-level window, and the job state colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/model/ChildFrameRunDisplay.h"
#include "jobs/model/JobRecord.h"
#include "core/model/QNVisualStyle.h"

namespace {

std::string cfNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

std::string cfTimeText(std::int64_t seconds) {
    kestrel::WideString text;
    childframe::FormatProcessTimeToDisplay(seconds, text);
    return cfNarrow(text);
}

constexpr std::int64_t T0 = 1'700'000'000'000;  // any moment: only differences count

}  // namespace

TEST(ChildFrameRunDisplay, ProcessTimeNamesOnlyThePiecesTheTotalReaches) {
    struct Case { std::int64_t seconds; const char* text; };
    const Case cases[] = {
        {0, "0 Seconds"},
        {1, "1 Second"},                                  // singular
        {59, "59 Seconds"},                               // below a minute: seconds alone
        {60, "1 Minute 0 Seconds"},                       // a minute brings its piece and a blank
        {3600, "1 Hour 0 Minutes 0 Seconds"},
        {86400, "1 Day 0 Hours 0 Minutes 0 Seconds"},
        {90061, "1 Day 1 Hour 1 Minute 1 Second"},        // every singular
        {2 * 86400 + 2 * 3600 + 2 * 60 + 2, "2 Days 2 Hours 2 Minutes 2 Seconds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cfTimeText(c.seconds), c.text) << c.seconds;
    }
}

TEST(ChildFrameRunDisplay, ProgressTextOfShortRunsQueuesAndProcessTimes) {
    struct Case { std::int32_t state; std::int64_t elapsed; std::int64_t start; std::uint64_t process; std::int64_t queued; const char* text; };
    const Case cases[] = {
        {6, 400, T0, 0, 0, " 1 Second "},                          // finished under a second
        {7, 400, T0, 0, 0, ""},                                    // failed under a second: nothing
        {2, 400, T0, 0, 0, ""},                                    // running under a second: nothing
        {2, 60000, T0, 0, 5000, "1 Minute 0 Seconds (Queued Time: 5 Seconds)"},
        {2, 60000, T0, 0, 500, "1 Minute 0 Seconds"},              // a queue under a second adds nothing
        {2, 5000, T0, 0, 5000, "5 Seconds"},                       // a queue as long as the run is not shown
        {6, 0, 0, 42000, 0, "42 Seconds"},                         // no start: the job's own process time
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cfNarrow(childframe::ProgressText(c.state, c.start + c.elapsed, c.start, c.process, c.queued)), c.text)
            << c.state << " " << c.elapsed << " " << c.queued;
    }
}

TEST(ChildFrameRunDisplay, StatePaneNeverNarrowerThan180) {
    EXPECT_EQ(childframe::StatePaneWidth(40), 180);
    EXPECT_EQ(childframe::StatePaneWidth(180), 180);
    EXPECT_EQ(childframe::StatePaneWidth(240), 240);
}

TEST(ChildFrameRunDisplay, QueueIsTimedFromEntryToLeavingAndForgottenWhenTheJobFailsQueued) {
    childframe::RunTiming timing;
    childframe::StartRun(timing, T0, false, 0, -1);
    childframe::TrackQueue(timing, 12, T0 + 1000);
    childframe::TrackQueue(timing, 12, T0 + 4000);
    EXPECT_TRUE(timing.queued);
    EXPECT_EQ(timing.queueStart, T0 + 1000);
    EXPECT_EQ(timing.queueNow, T0 + 4000);
    childframe::TrackQueue(timing, 2, T0 + 6000);  // leaves the queue running
    EXPECT_FALSE(timing.queued);
    EXPECT_EQ(timing.queueNow - timing.queueStart, 5000);
    childframe::TrackQueue(timing, 2, T0 + 9000);  // the queue values stay once left
    EXPECT_EQ(timing.queueNow - timing.queueStart, 5000);

    childframe::RunTiming failed;
    childframe::StartRun(failed, T0, false, 0, -1);
    childframe::TrackQueue(failed, 12, T0 + 1000);
    childframe::TrackQueue(failed, 9, T0 + 3000);  // could not start while queued
    EXPECT_FALSE(failed.queued);
    EXPECT_EQ(failed.queueStart, 0);
    EXPECT_EQ(failed.queueNow, 0);
}

TEST(ChildFrameRunDisplay, ResumedDisplayCountsOnFromTheJobsOwnTime) {
    childframe::RunTiming timing;
    childframe::StartRun(timing, T0, true, 30000, 2);
    EXPECT_EQ(cfNarrow(childframe::ProgressText(2, T0 + 1000, timing.runStart, 30000, 0)), "31 Seconds");
    EXPECT_FALSE(timing.queued);

    childframe::RunTiming queued;
    childframe::StartRun(queued, T0, true, 8000, 12);
    EXPECT_TRUE(queued.queued);
    EXPECT_EQ(queued.queueStart, T0 - 8000);
}

// A job scripted 12, 12, 2, 2, 6 polled by the 303 ms timer: the end is handled once, with one
// explorer refresh, and the queue time stays.
TEST(ChildFrameRunDisplay, ScriptedRunEndsOnceWithOneExplorerRefresh) {
    childframe::RunTiming timing;
    childframe::StartRun(timing, T0, false, 0, -1);
    const std::vector<std::int32_t> script = {12, 12, 2, 2, 6, 6, 6};
    int ends = 0;
    int refreshes = 0;
    int progress = 0;
    std::int64_t now = T0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        now += 303;
        childframe::RunFacts facts;
        facts.state = script[i];
        facts.topLevelRunning = script[i] != 6;
        facts.progressBefore = progress;
        const childframe::RunRefresh refresh = childframe::Refresh(timing, nullptr, facts, now);
        if (refresh.step) {
            progress = (progress + 10) % 110;
        }
        ends += refresh.ended ? 1 : 0;
        refreshes += refresh.refreshExplorer ? 1 : 0;
        if (refresh.ended) {
            EXPECT_EQ(refresh.endProgress, 0);
            EXPECT_TRUE(refresh.notifyWatchWindows);
            EXPECT_TRUE(refresh.reconfigureRunState);
        }
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(timing.running);
    EXPECT_EQ(timing.queueNow - timing.queueStart, 606);
}

TEST(ChildFrameRunDisplay, FinishedRunWithErrorsStandsAt100AndShowsErrorsInTheActiveWindow) {
    childframe::RunTiming timing;
    childframe::StartRun(timing, T0, false, 0, -1);
    childframe::RunFacts facts;
    facts.state = 7;
    facts.hasErrors = true;
    facts.activeWindow = true;
    const childframe::RunRefresh refresh = childframe::Refresh(timing, nullptr, facts, T0 + 303);
    EXPECT_TRUE(refresh.ended);
    EXPECT_EQ(refresh.endProgress, 100);
    EXPECT_TRUE(refresh.displayErrors);
}

TEST(ChildFrameRunDisplay, NotDoneWhileNotRunningKeepsTheDisplay) {
    childframe::RunTiming timing;
    childframe::StartRun(timing, T0, false, 0, -1);
    childframe::RunFacts facts;
    facts.state = 0;  // the document's run has not begun on the server yet
    const childframe::RunRefresh refresh = childframe::Refresh(timing, nullptr, facts, T0 + 303);
    EXPECT_FALSE(refresh.ended);
    EXPECT_TRUE(timing.running);
}

TEST(ChildFrameRunDisplay, SubprotocolWindowFollowsItsTopLevelTimingAndSeesTheEndOnce) {
    childframe::RunTiming top;
    childframe::RunTiming sub;
    childframe::StartRun(top, T0, false, 0, -1);
    childframe::RunFacts facts;
    facts.subprotocol = true;
    facts.topLevelRunning = true;
    facts.state = 12;
    childframe::RunRefresh refresh = childframe::Refresh(sub, &top, facts, T0 + 303);
    EXPECT_TRUE(refresh.followTopColour);
    EXPECT_TRUE(sub.running);
    EXPECT_TRUE(top.queued);  // the queue is written to the top-level window's timing
    EXPECT_EQ(top.queueStart, T0 + 303);

    // The top-level window ends its display first; the subprotocol window still sees the end.
    top.running = false;
    facts.topLevelRunning = false;
    facts.state = 6;
    refresh = childframe::Refresh(sub, &top, facts, T0 + 606);
    EXPECT_TRUE(refresh.ended);
    EXPECT_FALSE(refresh.refreshExplorer);  // that is the top-level window's
    EXPECT_FALSE(refresh.updateJobsPane);
    top.wasRunning = false;
    refresh = childframe::Refresh(sub, &top, facts, T0 + 909);
    EXPECT_FALSE(refresh.ended);
}

TEST(JobRecord, StatusColoursFollowTheVisualStyle) {
    const QNVisualStyle& style = QNVisualStyle::Get();
    const std::uint32_t text = 0x123456;
    struct Case { std::int32_t status; std::uint32_t colour; };
    const Case cases[] = {{-1, text},  {0, style.runningColor}, {2, style.runningColor}, {6, text}, {4, text},
                          {7, style.errorColor}, {9, style.errorColor}, {12, style.warningColor},
                          {13, style.warningColor}, {11, style.runningColor}};
    for (const Case& c : cases) {
        EXPECT_EQ(CJobRecord::GetStatusColor(c.status, text), c.colour) << c.status;
    }
}
