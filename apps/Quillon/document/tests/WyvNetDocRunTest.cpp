// Tests of the protocol document's run side on real widgets against the stand-in: a run followed to
// its end, the refusals of a start, the guards of edits and of the working-mode switch.
#include <chrono>
#include <functional>
#include <cstdlib>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMainWindow>

#include <QtWidgets/QAbstractButton>

#include "dialogs/tests/DialogDriver.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/AddOnKinds.h"
#include "nodes/model/CheckpointStateHolder.h"
#include "nodes/ui/LinkNodeProcessData.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/ui/PipeStarter.h"
#include "view/model/ViewCommandRules.h"
#include "appframe/CommandTable.h"
#include "view/ui/WyvNetView.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "dialogs/ui/MessageBoxWithCheck.h"
#include "core/model/UserPreferences.h"
#include "document/ui/WyvNetUiUtils.h"
#include "connection/model/WyvNetUtils.h"
#include "document/model/DocumentRunRules.h"
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRecord.h"
#include "jobs/model/ProtocolRunner.h"
#include "connection/model/RemoteSoapHolder.h"
#include "appframe/Application.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "Farwire2/LocatorSoap.h"

namespace DocumentTest {
namespace {

class WyvNetDocRun : public DocumentFixture {
protected:
    WyvNetDocRun() : application(QStringList{QStringLiteral("test")}) {
        application.setMainWindow(&mainWindow);
        {
            // The inner block releases the lock before the logon below, which must not begin with
            // the server's state still locked.
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            standin::Job job;
            job.id = "template";
            // The statuses the job goes through. Its last one, 6, is what the tests expect from
            // GetStatus() after a finished run.
            job.statuses = {0, 2, 2, 6};
            job.statusStatistics = true;
            services.server.scenario().launch = job;
        }
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(services.LogOnForRuns());
    }
    // Runs the UI thread until the document's job has ended (at most 20 s).
    void waitForTheRun(CWyvNetDoc* doc) {
        // A steady clock, so that a change of the system time neither cuts the wait short nor
        // stretches it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (doc->IsRunning() && std::chrono::steady_clock::now() < deadline) {
            // The document learns of its job's progress on this thread, so without pumping events
            // IsRunning() would never change. The short sleep keeps the loop from taking a whole
            // core.
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Reached after an ended run as well as after the deadline, so no poll goes on into the
        // checks that follow.
        doc->HaltStatsPolling();
    }
    // Joins the job's error messages, one to a line, for the output of a failed check. GetErrors()
    // fills the locations too, but they are not shown.
    static std::string errors(CFlowStatusData& data) {
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        data.GetErrors(messages, locations);
        std::string all;
        for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
            all += narrow(messages[i]) + "\n";
        }
        return all;
    }
    // The protocol on the stand-in's connection, laid out in a view that is shown.
    CWyvNetDoc* openShown(const char* name) {
        CWyvNetDoc* doc = openFile(name);
        if (doc != nullptr) {
            doc->SetDocServerConnection(services.connection.get(), false);
            // The size is fixed and the canvas shown before the layout, because tests turn
            // document positions into canvas points and send mouse events there.
            doc->GetView()->canvas().resize(900, 600);
            doc->GetView()->canvas().show();
            doc->GetView()->AutoLayoutObjects();
        }
        return doc;
    }
    // Takes the state lock itself. The lock is a plain std::mutex, so this must not be called by a
    // test that already holds it.
    int launched() {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        return services.server.scenario().launched;
    }

    appframe::Application application;
    QMainWindow mainWindow;
};

TEST_F(WyvNetDocRun, ARunIsFollowedToItsEndAndTheNextRunReusesTheJob) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    EXPECT_EQ(doc->CanStartRun(false), docrun::START_OK);
    doc->OnRun(doc->GetOnRunFlags(false), nullptr);
    // Checked before any event is processed: the document counts as running as soon as OnRun()
    // returns.
    EXPECT_TRUE(doc->IsRunning());
    waitForTheRun(doc);
    // The reference is used again after the second run, which reports through the same status
    // data.
    CFlowStatusData& data = doc->GetStatusData();
    EXPECT_FALSE(data.IsRunning());
    EXPECT_EQ(data.GetStatus(), 6) << errors(data);
    // Held modifier keys can turn a run into a debug run, so the message prints them in case
    // someone touched the keyboard during the test.
    EXPECT_FALSE(doc->IsDebugRun()) << "keys held: " << int(QGuiApplication::keyboardModifiers());
    EXPECT_EQ(launched(), 1);
    // Copied before the second run, to compare it with the job the server is told to clear.
    const kestrel::WideString firstJob = data.GetJobId();
    EXPECT_FALSE(firstJob.isEmpty());

    // Shift's debug run: the previous job is cleared and reused.
    doc->OnRun(RUN_DEBUG, nullptr);
    EXPECT_TRUE(doc->IsDebugRun());
    waitForTheRun(doc);
    EXPECT_EQ(data.GetStatus(), 6);
    // Held to the end of the test, so launched() cannot be called from here on.
    std::lock_guard<std::mutex> guard(services.server.stateLock());
    // Exactly one clear: the first run had no earlier job, and the second one clears the first
    // run's job.
    ASSERT_EQ(services.server.scenario().clears.size(), 1u);
    EXPECT_EQ(services.server.scenario().clears[0].first, narrow(firstJob));
}

TEST_F(WyvNetDocRun, AStartIsRefusedSoonAfterAStopAndForAnEmptyProtocol) {
    CWyvNetDoc* empty = newDocument();
    ASSERT_NE(empty, nullptr);
    // The document is empty as well, yet the mode is named: the design-mode check comes before the
    // one for an empty protocol.
    EXPECT_EQ(empty->CanStartRun(true), docrun::START_NOT_IN_DESIGN_MODE) << "before any other test";
    EXPECT_EQ(empty->CanStartRun(false), docrun::START_EMPTY_PROTOCOL);
    // No run is needed for this; the stop alone starts the time in which a new start is refused.
    // The document is still empty, so the next line also shows that the stop is checked before the
    // emptiness.
    empty->OnStopRun();
    EXPECT_EQ(empty->CanStartRun(false), docrun::START_TOO_SOON_AFTER_STOP);
}

TEST_F(WyvNetDocRun, WhileTheProtocolRunsEditsAndTheModeSwitchAreRefusedWithTheirMessages) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    // Only modes 0 and 1 are used in these tests; 2 has to throw and not be stored, as the mode is
    // still 0 at the end.
    EXPECT_THROW(doc->ChangeWorkingMode(2, false, false), kestrel::Exception);
    // The running state is set by hand, with no job behind it, so it cannot end between the
    // checks.
    doc->GetStatusData().SetRunning(true, false);
    // One answer for each of the two messages expected. The PreCheckPoint() call that skips the
    // run check shows none, and the size check below would catch an extra one.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}, {QMessageBox::Ok, false}});
    EXPECT_FALSE(doc->PreCheckPoint(u"Move", false));
    EXPECT_TRUE(doc->PreCheckPoint(u"Move", true)) << "the run check skipped";
    doc->ChangeWorkingMode(1, false, false);
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to edit a running protocol");
    EXPECT_EQ(answers.asked()[1].text.toStdString(),
              "Unable to switch to Design Mode while the protocol is running.\n\nYou can stop the protocol execution "
              "and try again.");
    EXPECT_EQ(doc->GetWorkingMode(), 0);
    // Taken back so that the document is not torn down as a running one.
    doc->GetStatusData().SetRunning(false, false);
}

TEST_F(WyvNetDocRun, ClosingARunningDebugJobAsksAndStopsItOnTheServer) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    // A real run comes first because the stop needs the id of a job the server knows; setting the
    // running state alone gives none.
    doc->OnRun(0, nullptr);
    waitForTheRun(doc);
    // The job is running again, in the debugger.
    CFlowStatusData& data = doc->GetStatusData();
    data.SetRunning(true, true);
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::No, false}});
        // No keeps the document open and must leave the job alone. The single stop counted at the
        // end confirms that nothing was sent for this answer.
        EXPECT_FALSE(doc->CanClose());
    }
    EXPECT_TRUE(data.IsRunning());
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes, false}});
    EXPECT_TRUE(doc->CanClose());
    // Closing after Yes puts the status to 5 at once; no events are pumped in between.
    EXPECT_EQ(data.GetStatus(), 5);
    // No polling follows the stop here, so the test ends the running state itself.
    data.SetRunning(false, false);
    std::lock_guard<std::mutex> guard(services.server.stateLock());
    ASSERT_EQ(services.server.scenario().stopped.size(), 1u);
    EXPECT_EQ(services.server.scenario().stopped[0], narrow(data.GetJobId()));
}

// One list of the run statistics as the server writes it.
std::string statisticsList(const char* name, std::initializer_list<std::string> items) {
    // The name and two values, such as "JobStatsOutputPort1" with "25" and "7", become one element
    // with two value children in that order. Items go in unescaped, so they must hold no XML
    // markup characters.
    std::string list = std::string("\t\t<vlt:mpropval name=\"") + name + "\">";
    for (const std::string& item : items) {
        list += "<vlt:value>" + item + "</vlt:value>";
    }
    return list + "</vlt:mpropval>\r\n";
}

// "Cadence from Here" runs from the one selected node's filled checkpoint; several selected
// objects, or a checkpoint without data, run nothing.
TEST_F(WyvNetDocRun, CadenceFromHereRunsFromTheSelectedNodesFilledCheckpoint) {
    CWyvNetDoc* doc = openShown("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    CLinkNode* read = node(doc, u"Read");
    CLinkNode* filter = node(doc, u"Filter");
    ASSERT_TRUE(read != nullptr && filter != nullptr);
    filter->SetUserCheckpoint(true);
    filter->UpdateAddOnImages();
    view->GetSelection()->SelectObject(filter);
    // The checkpoint is set but has no data, so there is nothing to run from, although exactly one
    // node is selected.
    EXPECT_FALSE(view->RunFromCheckpoint(false)) << "an empty checkpoint";
    filter->GetCheckpointState().SetState(9);  // set, holding data
    // From here on the checkpoint is filled, so the second selected node is the only reason left
    // for the refusal.
    view->GetSelection()->ExtendSelection(read);
    EXPECT_FALSE(view->RunFromCheckpoint(false)) << "two selected";
    // The refused calls must not have reached the server either.
    EXPECT_EQ(launched(), 0);

    // Selects the filter alone again and drops the reader, which makes the same checkpoint usable.
    view->GetSelection()->SelectObject(filter);
    view->GetViewCommands().execute(33628);
    EXPECT_TRUE(doc->IsRunning());
    waitForTheRun(doc);
    EXPECT_EQ(launched(), 1);
}

TEST_F(WyvNetDocRun, AClickOnAPipeStarterRunsFromItsNodeAndThePipesShowTheRecordCounts) {
    CWyvNetDoc* doc = openShown("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    CLinkNode* read = node(doc, u"Read");
    CLinkNode* filter = node(doc, u"Filter");
    ASSERT_TRUE(read != nullptr && filter != nullptr);
    // The test clicks the reader's pipe starter further down, so the reader has to be first in the
    // processing order.
    ASSERT_EQ(read->GetProcessingOrder(), 1);
    {
        // Read sent 25 records on, Filter 7 through its pass port and 3 through its fail port.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const std::string r = narrow(read->GetRuntimeID());
        const std::string f = narrow(filter->GetRuntimeID());
        // The lists are parallel: index 0 is Read and index 1 is Filter. Read therefore gets 25
        // passed, 0 failed and a time of 12340, Filter 7 passed, 3 failed and a time of 4. The ids
        // have to stand in the same order as the counts.
        services.server.scenario().launch->componentStatistics =
            statisticsList("JobStatsOutputPort1", {"25", "7"}) + statisticsList("JobStatsOutputPort2", {"0", "3"}) +
            statisticsList("JobStatsComponentFlags", {"0", "0"}) + statisticsList("JobStatsComponentIDs", {r, f}) +
            statisticsList("JobStatsOnProcessTime", {"12340", "4"});
    }

    // A node that goes before the click's message arrives is not run from.
    CLinkNode* gone = doc->NewItem(newComponent(u"Gone").get(), QPoint(100, -600), false);
    // The run is posted and not started here, which leaves room for the node to be deleted first.
    // When the events are processed, the message must not touch the deleted node.
    view->PostRunPipeline(gone);
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc->IsRunning());
    EXPECT_EQ(launched(), 0);

    CGoBitmap* marker = read->GetPipeStarter()->GetImage();
    // The marker's rectangle is in document coordinates while the mouse events need canvas ones.
    // The point stays valid as long as nothing is laid out or scrolled again.
    const QPoint onMarker = view->DocToClient(marker->GetBoundingRect()).center();
    // Pressed and dragged off before the release: nothing runs and the selection stays.
    view->GetSelection()->SelectObject(filter);
    QTest::mousePress(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, onMarker);
    QTest::mouseRelease(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, onMarker + QPoint(0, 120));
    // A run from the starter comes through a posted message, so the events are processed before
    // the test concludes that none was started.
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc->IsRunning());
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{filter});
    // Emptied so that the check after the click shows whether the click itself selected anything.
    view->GetSelection()->ClearSelection();

    QTest::mouseClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, onMarker);
    EXPECT_TRUE(view->GetSelection()->IsEmpty()) << "the click selects nothing";
    // The click only posts its run; the document is running once that message has been handled.
    QCoreApplication::processEvents();
    EXPECT_TRUE(doc->IsRunning());
    waitForTheRun(doc);
    EXPECT_EQ(launched(), 1);
    EXPECT_EQ(doc->GetStatusData().GetStatus(), 6) << errors(doc->GetStatusData());

    // Finds the pipe between two named nodes among the top-level objects, or gives null.
    // GetNextObjectAtTop() moves the position on, and objects that are not pipes come out of the
    // cast as null and are passed over.
    auto pipe = [&](const char16_t* fromName, const char16_t* toName) -> CLink* {
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos));
            CLinkNode* from = nullptr;
            CLinkNode* to = nullptr;
            bool pass = false;
            CLink::GetLinkInfo(link, from, pass, to);
            if (link != nullptr && from == node(doc, fromName) && to == node(doc, toName)) {
                return link;
            }
        }
        return nullptr;
    };
    // The labels are brought up to date from the finished run's statistics before they are read.
    view->UpdateRecordCounts();
    struct Row {
        const char16_t* from;
        const char16_t* to;
        // Each count is that of the port the pipe leaves: Read's pass port sent 25, Filter's pass
        // port 7 to Sub and its fail port 3 to Write.
        const char* shown;
    } rows[] = {{u"Read", u"Filter", "25"}, {u"Filter", u"Sub", "7"}, {u"Filter", u"Write", "3"}};
    for (const Row& row : rows) {
        CLink* link = pipe(row.from, row.to);
        ASSERT_NE(link, nullptr) << narrow(kestrel::WideString(row.from));
        ASSERT_NE(link->GetCountLabel(), nullptr) << row.shown;
        EXPECT_TRUE(link->GetCountLabel()->IsVisible()) << row.shown;
        EXPECT_EQ(link->GetCountLabel()->GetString().toStdString(), row.shown);
        EXPECT_FALSE(link->GetCountLabel()->IsItalic());
    }
    // Ctrl+T shows the process times: a duration, then off again after the share.
    view->GetViewCommands().execute(CViewCommandRules::ToggleProcessTimeCommand);
    view->GetViewCommands().execute(CViewCommandRules::ToggleProcessTimeCommand);
    EXPECT_EQ(doc->GetProcessTimeDisplay(), 2);
    ASSERT_NE(read->GetProcessData(), nullptr);
    EXPECT_TRUE(read->GetProcessData()->IsVisible());
    // The reported times are milliseconds: 12340 is shown as 12.3s with the rest cut to one
    // decimal, and 4 is too short for that and becomes ~0s.
    EXPECT_EQ(read->GetProcessData()->GetString().toStdString(), " 12.3s ");
    EXPECT_EQ(filter->GetProcessData()->GetString().toStdString(), " ~0s ");
    // The times stand over their icons, clear of the pipes that leave the ports at the sides.
    for (CLinkNode* shown : {read, filter}) {
        const GoRect time = shown->GetProcessData()->GetBoundingRect();
        EXPECT_EQ(time.top, shown->GetIconLocation().y() + CGoText::DefaultLineHeight() - 13);
        int covered = 0;
        for (int type : {CPort::PassPort, CPort::FailPort}) {
            // A node need not have both ports; a missing one has no pipes to test.
            if (shown->GetPort(type) == nullptr) {
                continue;
            }
            for (CGoLink* link : shown->GetPort(type)->GetLinks()) {
                // Probes every second point of the time's rectangle against each pipe leaving the
                // node. Document y grows upwards, so the rectangle's bottom is the smaller value
                // and the inner loop climbs from bottom to top.
                for (int x = time.left; x <= time.right; x += 2) {
                    for (int y = time.bottom; y <= time.top; y += 2) {
                        covered += link->PtInObject(QPoint(x, y)) ? 1 : 0;
                    }
                }
            }
        }
        EXPECT_EQ(covered, 0) << "points of the time of " << narrow(shown->GetName()) << " under a pipe";
    }
    const std::string tip = narrow(read->GetProcessData()->GetFlyOverHelp());
    // Only the first line is compared as a whole; the statistics after it are just looked for.
    EXPECT_EQ(tip.substr(0, tip.find('\n')), "Component Process Time:        12.3s");
    EXPECT_NE(tip.find("Statistics in the Entire Protocol:"), std::string::npos) << tip;
    // A picture of the view is written only when the variable names a folder; an ordinary test run
    // leaves no file behind.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        view->widget()->grab().save(QDir(folder).filePath(QStringLiteral("pipe-starter-run.png")));
    }
    view->GetViewCommands().execute(CViewCommandRules::ToggleProcessTimeCommand);
    EXPECT_EQ(doc->GetProcessTimeDisplay(), 0);
    // Once the display is off, the node has no time text at all, not merely a hidden one.
    EXPECT_EQ(read->GetProcessData(), nullptr);

    // Without statistics an affected node's count goes; the others keep theirs.
    doc->GetStatusData().ClearRunData();
    // Only the reader is marked as affected. With the statistics gone, its pipe can no longer back
    // up the count and hides it, while the unmarked filter's pipe keeps the old one.
    read->SetNodeStateAffected();
    view->UpdateRecordCounts();
    EXPECT_FALSE(pipe(u"Read", u"Filter")->GetCountLabel()->IsVisible());
    EXPECT_TRUE(pipe(u"Filter", u"Sub")->GetCountLabel()->IsVisible());
}

TEST_F(WyvNetDocRun, AClickOnACheckpointImageRunsFromItsDataAndAnEmptyOneRunsNothing) {
    CWyvNetDoc* doc = openShown("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    CLinkNode* filter = node(doc, u"Filter");
    ASSERT_NE(filter, nullptr);
    filter->SetUserCheckpoint(true);
    // Creates the checkpoint's image on the node; without this call GetAddOn() has nothing to
    // give.
    filter->UpdateAddOnImages();
    CAddOnObject* image = filter->GetAddOn(CAddOnKinds::Checkpoint);
    ASSERT_NE(image, nullptr);
    // Taken once and used for every click below, as nothing moves the node in between.
    const QPoint onImage = view->DocToClient(image->GetBoundingRect()).center();

    QTest::mouseClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, onImage);
    EXPECT_FALSE(doc->IsRunning()) << "the checkpoint holds no data";
    EXPECT_TRUE(view->GetSelection()->IsEmpty()) << "the image takes the click";

    // The state is set directly, so the image has data to run from without a run that fills it.
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    // Pressed and dragged off before the release: nothing runs.
    QTest::mousePress(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, onImage);
    QTest::mouseRelease(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, onImage + QPoint(0, 120));
    // Gives a run posted by the release a chance to show before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc->IsRunning());
    QTest::mouseClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, onImage);
    // Checked without processing events first: unlike the pipe starter's, this run starts while
    // the click is being handled.
    EXPECT_TRUE(doc->IsRunning());
    waitForTheRun(doc);
    EXPECT_EQ(launched(), 1);

    // "Cadence from Here" of the node's menu: from the selected node's filled checkpoint; with two
    // nodes selected nothing runs.
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    view->GetSelection()->SelectObject(filter);
    view->GetSelection()->ExtendSelection(node(doc, u"Read"));
    // Both the selected filter and its data would allow a run; the reader in the selection
    // prevents it.
    EXPECT_FALSE(view->RunFromCheckpoint(false));
    view->GetSelection()->SelectObject(filter);
    EXPECT_TRUE(commands.execute(33628));
    EXPECT_TRUE(doc->IsRunning()) << "Cadence from Here";
    waitForTheRun(doc);
}

// The data-caches command (F6) outside design mode runs from the selected node's filled checkpoint,
// with debugging while Shift is held; in design mode it fills the caches instead.
TEST_F(WyvNetDocRun, TheSmartRunOutsideDesignModeRunsFromTheSelectedCheckpointAndShiftDebugs) {
    CWyvNetDoc* doc = openShown("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    CLinkNode* filter = node(doc, u"Filter");
    ASSERT_NE(filter, nullptr);
    filter->SetUserCheckpoint(true);
    filter->UpdateAddOnImages();
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    view->GetSelection()->SelectObject(filter);
    // In design mode the same call would take the other path and fill caches, so the mode is made
    // sure of first.
    ASSERT_FALSE(doc->IsInDesignMode());

    doc->DoSmartRun();
    EXPECT_TRUE(doc->IsRunning()) << "run from the checkpoint";
    // No key is held, so the run is a plain one; the second half differs only in Shift.
    EXPECT_FALSE(doc->GetStatusData().IsDebug());
    waitForTheRun(doc);
    EXPECT_EQ(launched(), 1);

    // Checkpoint and selection are set up anew, because the first run may have changed them.
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    view->GetSelection()->SelectObject(filter);
    // Shift has to be down while DoSmartRun() reads the keys. It is released right after the call,
    // so that it does not count as held for the rest of the test.
    QTest::keyPress(view->canvas().viewport(), Qt::Key_Shift, Qt::ShiftModifier);
    doc->DoSmartRun();
    QTest::keyRelease(view->canvas().viewport(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(doc->IsRunning()) << "run from the checkpoint with debugging";
    EXPECT_TRUE(doc->GetStatusData().IsDebug());
    waitForTheRun(doc);
}

// In design mode a run from a checkpoint, a pipe or a node tells design mode which nodes it runs
// again before it starts: what follows the checkpoint, the pipe's whole network, the node and what
// follows it. "Cadence from Here" takes the selected node's checkpoint.
TEST_F(WyvNetDocRun, RunsFromACheckpointAPipeOrANodeMarkWhatTheyRunInDesignMode) {
    CWyvNetDoc* doc = openShown("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    CLinkNode* read = node(doc, u"Read");
    CLinkNode* filter = node(doc, u"Filter");
    CLinkNode* write = node(doc, u"Write");
    CLinkNode* sub = node(doc, u"Sub");
    ASSERT_TRUE(read != nullptr && filter != nullptr && write != nullptr && sub != nullptr);
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    // The switch comes before the checkpoint is filled, because entering design mode clears
    // checkpoint data.
    doc->ChangeWorkingMode(1, false, false);
    filter->SetUserCheckpoint(true);
    filter->UpdateAddOnImages();
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    ASSERT_NE(filter->GetAddOn(CAddOnKinds::Checkpoint), nullptr);
    // Shows the four nodes as one letter each in the order Read, Filter, Write, Sub: "--xx" means
    // that only Write and Sub are marked to run again.
    const auto marks = [&] {
        std::string shown;
        for (CLinkNode* n : {read, filter, write, sub}) {
            shown += n->IsNodeStateAffected() ? 'x' : '-';
        }
        return shown;
    };
    const struct {
        const char* what;
        // The actions capture the test's variables by reference and so may run only while the test
        // is still in progress.
        std::function<void()> run;
        const char* expected;
    } rows[] = {
        {"from Filter's checkpoint: what follows it",
         [&] { filter->GetAddOn(CAddOnKinds::Checkpoint)->CadenceFromCheckpoint(false, true); }, "--xx"},
        {"Run Pipeline from Read: its whole network", [&] { view->RunPipeline(128, read); }, "xxxx"},
        {"Run from Filter: Filter and what follows", [&] { view->RunPipeline(64, filter); }, "-xxx"},
        {"the menu's Run Pipeline on the selected Read", [&] {
             // The menu command has no node argument, so the row selects Read first. The result
             // has to match the direct call with Read two rows up.
             view->GetSelection()->SelectObject(read);
             commands.execute(33890);
         }, "xxxx"},
        {"the menu's Cadence from Here on the selected Filter", [&] {
             // Here Filter itself is marked along with what follows it, whereas the run from its
             // checkpoint image in the first row marks only what follows.
             view->GetSelection()->SelectObject(filter);
             commands.execute(33891);
         }, "-xxx"},
    };
    for (const auto& row : rows) {
        for (CLinkNode* n : {read, filter, write, sub}) {
            // Wipes the marks of the previous row. The check for "----" below then makes sure that
            // whatever is seen afterwards comes from this row's action.
            n->ResetNodeState(0x100, false);
        }
        // Every row starts with a filled checkpoint, whatever the row before did to it.
        filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
        ASSERT_EQ(marks(), "----") << row.what;
        // A run still going refuses the new one, so the marks are seen before a run takes them.
        doc->GetStatusData().SetRunning(true, false);
        row.run();
        // Must be taken back before the next row and before the document goes, since no job would
        // ever end this state.
        doc->GetStatusData().SetRunning(false, false);
        EXPECT_EQ(marks(), row.expected) << row.what;
    }

}

TEST_F(WyvNetDocRun, ABlockedActionNamesTheServersHostAndPort) {
    // Takes the place of the message display and keeps the texts, so no box opens during the test.
    struct Recorder : CWyvNetUtils::MessageUi {
        void ShowInformation(const kestrel::WideString& text) override { shown.push_back(narrow(text)); }
        std::vector<std::string> shown;
    } recorder;
    CWyvNetUtils::SetMessageUi(&recorder);
    // Without a connection there is no server to name and nothing is shown; the single text
    // expected at the end comes from the second call.
    CWyvNetUtils::PromptBlockedActionOnLoadBalancer(nullptr, u"Save");
    CWyvNetUtils::PromptBlockedActionOnLoadBalancer(services.connection.get(), u"");
    // The recorder lives on this test's stack, so the pointer to it is withdrawn before the test
    // ends.
    CWyvNetUtils::SetMessageUi(nullptr);
    kestrel::WideString hostAndPort;
    // The port is not fixed, so the expected text is put together from what the connection itself
    // reports.
    services.connection->GetServerHostAndPort(hostAndPort);
    EXPECT_NE(narrow(hostAndPort).find("127.0.0.1:"), std::string::npos);
    EXPECT_EQ(recorder.shown, (std::vector<std::string>{"Action is blocked on load-balanced server - " + narrow(hostAndPort) +
                                                        ". The protocol database on this server is read-only."}));
}

TEST_F(WyvNetDocRun, TheCheckpointQuestionTickedAndCancelledAnswersNoAndIsNeverAskedAgain) {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    // The preferences are one object for the whole process. The old value is put back at the end
    // so that other tests find their setting unchanged.
    const bool before = preferences.hideClearCheckpointMsg;
    // With the question hidden from the start, the dialog would not open and the handler below
    // would never be called.
    preferences.hideClearCheckpointMsg = false;
    bool asked = false;
    // Has to be arranged before the question is asked: the asking call does not return until its
    // dialog is closed, and this handler is what closes it.
    dialogtest::whenModal([&](QDialog& shown) {
        auto* box = dynamic_cast<CMessageBoxWithCheck*>(&shown);
        ASSERT_NE(box, nullptr);
        asked = true;
        EXPECT_EQ(box->windowTitle().toStdString(), "Confirm to clear checkpoints");
        auto* tick = dynamic_cast<QAbstractButton*>(box->GetDlgItem(CMessageBoxWithCheck::IDC_CHECK));
        ASSERT_NE(tick, nullptr);
        // Ticking and then cancelling keeps the two apart: the tick is remembered although the
        // answer is no.
        tick->click();
        dialogtest::click(box->GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_FALSE(CWyvNetUiUtils::UserConfirmClearCheckpoint());
    EXPECT_TRUE(asked);
    // Fatal on purpose: were the question still on, the next call would open a dialog that nothing
    // answers.
    ASSERT_TRUE(preferences.hideClearCheckpointMsg);
    EXPECT_TRUE(CWyvNetUiUtils::UserConfirmClearCheckpoint()) << "no question now";
    preferences.SetHideClearCheckpointMsg(before);
}

TEST_F(WyvNetDocRun, TheCheckpointUpstreamGivesItsStoredPropertiesAndCurrentOnesAreNotAskedAgain) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    CLinkNode* filter = node(doc, u"Filter");
    CLinkNode* write = node(doc, u"Write");
    ASSERT_TRUE(filter != nullptr && write != nullptr);
    filter->SetUserCheckpoint(true);
    // The checkpoint sits on Filter, upstream of Write. It must hold data and carry a time stamp,
    // so that the document has stored properties to ask for and can tell later that they are still
    // current.
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    filter->GetCheckpointState().SetDataTimeStamp(5);
    auto answer = [&](const char* properties) {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().replies["GetCheckpointProps"] =
            std::string("<vlt:GetCheckpointPropsResponse><return><cachedPropsAvail>true</cachedPropsAvail>"
                        "<properties SOAP-ENC:arrayType=\"xsd:string[1]\"><item>") +
            properties + "</item></properties></return></vlt:GetCheckpointPropsResponse>";
    };
    answer("Name;Age");
    kestrel::Array<kestrel::WideString> names;
    doc->GetUserProperties(names, write);
    ASSERT_EQ(names.getSize(), 2u);
    EXPECT_EQ(narrow(names[0]) + "," + narrow(names[1]), "Name,Age");

    // From now on a new question to the server would bring this single name. Getting Name and Age
    // once more shows that the document used the ones it had kept for the same data.
    answer("Other");
    // A fresh array, so names left over from the first call cannot pass for an answer.
    kestrel::Array<kestrel::WideString> again;
    doc->GetUserProperties(again, write);
    ASSERT_EQ(again.getSize(), 2u) << "the names of the current data were kept";
    EXPECT_EQ(narrow(again[0]), "Name");
}

}  // namespace
}  // namespace DocumentTest
