// Tests of the protocol window's run display, offscreen: a job scripted through queued, running and finished on
// the 303 ms timer, its end handled once, the progress left by errors, a subprotocol window following its
// protocol's timing, and the first window opened maximised.
#include <vector>

#include <QtWidgets/QMdiSubWindow>

#include "frame/ui/ChildFrame.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "dialogs/controls/ui/GradientProgressCtrl.h"
#include "jobs/model/JobRecord.h"
#include "dialogs/controls/ui/StatusBar.h"

namespace DocumentTest {
namespace {

// Milliseconds, moved by hand. No test sets it back, so each starts from the time the previous one
// left; this works because the display uses only differences between readings.
std::int64_t g_childFrameNow = 1'700'000'000'000;
std::int64_t childFrameClock() { return g_childFrameNow; }

class ChildFrameTest : public DocumentFixture {
protected:
    // The clock and the handlers belong to the class CChildFrame, not to one window, so they are
    // in place before a test opens its first document. The handlers capture this and record what
    // the end of a run sets off.
    ChildFrameTest() {
        CChildFrame::SetClock(&childFrameClock);
        CChildFrame::RunEndHandlers handlers;
        handlers.explorerUpdateViews = [this] { ++explorerRefreshes; };
        handlers.notifyWatchWindows = [this] { ++watchNotices; };
        handlers.updateJobsPane = [this](CWyvNetDoc*, std::int32_t state) { jobStates.push_back(state); };
        CChildFrame::SetRunEndHandlers(handlers);
    }
    // Both are taken out while the counters they write to still exist; a handler left behind would
    // hold a dangling this in the next test.
    ~ChildFrameTest() override {
        CChildFrame::SetClock(nullptr);
        CChildFrame::SetRunEndHandlers(CChildFrame::RunEndHandlers());
    }

    static CChildFrame* frameOf(CWyvNetDoc* doc) { return CChildFrame::FrameOfDocument(doc); }
    static std::string paneText(CChildFrame* frame, int index) { return narrow(frame->GetStatusBar().GetPaneText(index)); }
    static xxGradientProgressCtrl* progressOf(CChildFrame* frame) {
        return frame->GetStatusBar().GetPaneItem(0).GetChildControl();
    }

    // One poll: the job's state, then the timer's refresh of the window.
    void tick(CWyvNetDoc* doc, std::int32_t state, bool running) {
        g_childFrameNow += 303;
        status.SetStatus(state);
        status.SetRunning(running, false);
        frameOf(doc)->UpdateStatus(doc);
    }

    // Handed to a document by SetRunStatusData, so that what tick writes here is what the window
    // reads at its next update.
    CFlowStatusData status;
    int explorerRefreshes = 0;
    int watchNotices = 0;
    std::vector<std::int32_t> jobStates;
};

TEST_F(ChildFrameTest, ProtocolWindowsAreChildFramesWithThreePanesAndOpenMaximised) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetStatusBar().GetCount(), 3);
    EXPECT_EQ(frame->GetStatusBar().GetPaneID(1), CChildFrame::ElapsedPromptId);
    EXPECT_EQ(paneText(frame, 1), "Elapsed Time:");
    EXPECT_EQ(frame->GetStatusBar().GetPaneWidth(0), 180);
    EXPECT_NE(progressOf(frame), nullptr);
    EXPECT_TRUE(frame->isMaximized()) << "no window was active";
}

// Six polls of 303 ms make 1818 ms, shown as "1 Second". The queue lasts from the first poll to
// the third, 606 ms, too short to be shown.
TEST_F(ChildFrameTest, ScriptedJobShowsQueuedRunningFinishedAndEndsOnce) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetRunStatusData(&status);
    CChildFrame* frame = frameOf(doc);
    status.SetRunning(true, false);
    frame->SetRunning(doc, false);

    std::vector<std::string> states;
    const std::vector<std::int32_t> script = {12, 12, 2, 2, 2, 6};
    for (std::int32_t state : script) {
        tick(doc, state, state != 6);
        states.push_back(narrow(frame->GetStateText()));
        // The text colour passed is 0, so the finished state, which takes the text colour, expects
        // a start colour of 0.
        EXPECT_EQ(progressOf(frame)->State().startColor, CJobRecord::GetStatusColor(state, 0)) << state;
        EXPECT_GE(frame->GetStatusBar().GetPaneWidth(0), 180);
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Queued", "Queued", "Running", "Running", "Running", "Finished"}));
    EXPECT_EQ(paneText(frame, 0), "Finished");
    EXPECT_EQ(paneText(frame, 2), "1 Second") << "the queue time, under one second, adds nothing";
    EXPECT_EQ(progressOf(frame)->GetPos(), 0);
    // Two more polls of the finished job; a second handling of the end would raise the counts
    // below.
    tick(doc, 6, false);
    tick(doc, 6, false);
    EXPECT_EQ(explorerRefreshes, 1);
    EXPECT_EQ(watchNotices, 1);
    EXPECT_EQ(jobStates, (std::vector<std::int32_t>{6}));
    EXPECT_FALSE(frame->Timing().running);
}

// The queue is entered at 303 ms and left at 5606 ms, 5303 ms in all, cut to 5 seconds. The end
// comes at 60109 ms, cut to 1 minute 0 seconds.
TEST_F(ChildFrameTest, QueueTimeIsShownBesideTheElapsedTime) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetRunStatusData(&status);
    CChildFrame* frame = frameOf(doc);
    status.SetRunning(true, false);
    frame->SetRunning(doc, false);
    tick(doc, 12, true);
    g_childFrameNow += 5000;
    tick(doc, 2, true);  // left the queue 5.3 s after entering it
    g_childFrameNow += 54200;  // 60.1 s in all
    tick(doc, 6, false);
    EXPECT_EQ(paneText(frame, 2), "1 Minute 0 Seconds (Queued Time: 5 Seconds)");
}

TEST_F(ChildFrameTest, JobWithErrorsEndsAt100AndAResumedDisplayCountsOn) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetRunStatusData(&status);
    CChildFrame* frame = frameOf(doc);
    // The elapsed time and the state are set before SetRunning, which with true as its second
    // argument counts on from those 30 s. With the poll's 303 ms the total is 30303 ms, shown as
    // "30 Seconds".
    status.SetElapsedTime(30000);
    status.SetStatus(2);
    status.SetRunning(true, false);
    frame->SetRunning(doc, true);
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    messages.add(kestrel::WideString(u"Bad input"));
    locations.add(kestrel::WideString(u"3"));
    // The errors are in place before the ending poll, since that poll leaves the bar at 100
    // because of them.
    status.SetErrors(messages, locations);
    tick(doc, 7, false);
    EXPECT_EQ(paneText(frame, 0), "Error");
    EXPECT_EQ(progressOf(frame)->GetPos(), 100);
    EXPECT_EQ(paneText(frame, 2), "30 Seconds") << "counted on from the job's own 30 s";
}

TEST_F(ChildFrameTest, SubprotocolWindowFollowsItsProtocolsTiming) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    parent->SetRunStatusData(&status);
    auto* sub = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    ASSERT_NE(sub, nullptr);
    // This window gets neither run data nor a SetRunning call of its own; setting its node makes
    // the parent its governing document, and the run is followed from there.
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(sub);
    ASSERT_EQ(inside->GetGoverningDocument(), parent);
    status.SetRunning(true, false);
    frameOf(parent)->SetRunning(parent, false);
    g_childFrameNow += 303;
    status.SetStatus(12);
    frameOf(parent)->UpdateStatus(parent);
    frameOf(inside)->UpdateStatus(inside);
    EXPECT_EQ(narrow(frameOf(inside)->GetStateText()), "Queued");
    EXPECT_TRUE(frameOf(inside)->Timing().running);
    g_childFrameNow += 2000;
    status.SetStatus(6);
    status.SetRunning(false, false);
    // The parent's window ends its display first; the inner window must still see the end on its
    // own update afterwards, without refreshing the explorer again.
    frameOf(parent)->UpdateStatus(parent);
    frameOf(inside)->UpdateStatus(inside);
    EXPECT_EQ(paneText(frameOf(inside), 0), "Finished");
    EXPECT_EQ(paneText(frameOf(inside), 2), paneText(frameOf(parent), 2)) << "the same run, the same time";
    EXPECT_EQ(explorerRefreshes, 1) << "only the top-level window refreshes the explorer";
}

}  // namespace
}  // namespace DocumentTest
