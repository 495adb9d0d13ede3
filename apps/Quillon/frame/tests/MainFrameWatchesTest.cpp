// The numbered watch windows follow the watched nodes of the active protocol: set and dropped
// through the view's watch commands, rebound when another protocol becomes active.
#include <algorithm>
#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QListView>

#include "nodes/model/AddOnKinds.h"
#include "frame/ui/DataWatchMgr.h"
#include "browser/ui/DataWatchPane.h"
#include "nodes/model/DataWatchRules.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/ui/ViewCommands.h"
#include "core/ui/DiagramNodes.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolWindows.h"
#include "nodes/ui/NodeBitmap.h"
#include "view/ui/DataWatchMoveHelper.h"
#include "frame/ui/MainFrame.h"
#include "document/ui/ProtocolHistory.h"
#include "connection/model/ServerList.h"
#include "nodes/model/WatchMonitor.h"
#include "nodes/ui/WatchWindowGuard.h"
#include "frame/model/WyvNetPaneTable.h"
#include "document/ui/WyvNetDoc.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "view/ui/WyvNetView.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "kestrelCore/Exception.h"
#include "diagram/GoSelection.h"
#include "browser/ui/DataHtmlView.h"
#include "editors/ui/ExpressionDLG.h"
#include "editors/ui/IntelliTree.h"
#include "editors/ui/KestrelScriptView.h"
#include "grids/model/CalculablePropertyCache.h"
#include "core/model/ShellText.h"
#include "core/model/UserPreferences.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"
#include "webview/BrowserProfile.h"

namespace {

// Looks the node up by name anew at each call. After an undo it therefore answers the node that
// now stands in the diagram, while a pointer kept from before the undo may belong to a node that
// was replaced.
CLinkNode* nodeOf(CWyvNetDoc* doc, const char16_t* name) { return DocumentTest::nodeNamed(doc, name); }

// Shows the dialog active, as a parameter row opens it, and answers its editor with the focus.
CScintillaView* showWithEditorFocused(CExpressionDLG& dialog) {
    // Create comes first and the editor is asked for afterwards. A missing editor is passed on as
    // null, so callers assert on the answer before they send keys to it.
    dialog.Create();
    dialog.show();
    dialog.activateWindow();
    CScintillaView* view = dialog.GetView();
    if (view != nullptr) {
        view->setFocus();
    }
    return view;
}

// Each test gets a fresh main frame with a faked set of services, opens protocols from fixture
// files through the real document template, and then compares three things that must agree: the
// watch number a node carries, the node the document's register names for that number, and the
// panes the frame shows. Tests that change the register without going through an edit call
// NotifyWatchWindows themselves before they look at the panes.
class MainFrameWatches : public testing::Test {
protected:
    // Members are built in their declaration order, whatever the order of this list: the
    // application stands before the frame because no widget may exist without it, and the factory
    // comes last because it takes the frame's MDI area.
    MainFrameWatches()
        : application(QStringList{QStringLiteral("test")}), frame(QSize(1280, 1024)), factory(frame.GetMdiArea()) {
        application.setMainWindow(&frame);
        // The list is made when the frame asks for it, not here, so the lambda may use the factory
        // through this. It names the same template, 133, that open() loads with.
        frame.SetDocumentTemplates([this] { return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)}; });
        // EXPECT rather than ASSERT, because ASSERT contains a return that a constructor does not
        // allow. A failed log-on is reported and the test body still runs.
        EXPECT_TRUE(services.LogOnForRuns());
        frame.show();
        frame.activateWindow();
    }
    // The tests leave edited documents behind, so their modified marks are cleared before the
    // windows close. This runs in the destructor's body, while the frame, the factory and the
    // application are all still alive.
    ~MainFrameWatches() override {
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }
    // Answers null when the template gives no document of this type, which is why callers assert
    // on the result before using it. The opened protocol becomes the active one, so opening a
    // second file also serves to push the first into the background.
    CWyvNetDoc* open(const char* file) {
        auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath(file))), true));
        // Pending window events are handled first, so that the activation of the new window has
        // gone through when the active document is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(CWyvNetUtils::GetActiveWyvNetDoc(), doc) << file << " is the active protocol";
        return doc;
    }
    // The node alone selected, with a checkpoint, then the view's watch operation.
    static void watch(CWyvNetDoc* doc, CLinkNode* node, bool on, int id) {
        // The node is not handed to the view's operation, which works on the selection; that is
        // why anything selected earlier is cleared first. Nothing is returned and nothing checked
        // here: the view may decline, as it does for a node that already has a watch, so callers
        // read the watch number or the register afterwards.
        CWyvNetView* view = doc->GetView();
        view->GetSelection()->ClearSelection();
        view->GetSelection()->ExtendSelection(node);
        node->SetUserCheckpoint(true);
        view->SetDataWatch(on, id);
    }
    // Answers the ids of the visible watch windows in ascending order, so expected lists must be
    // written in that order too. On the way it checks for each id that the frame finds a pane
    // exactly when that pane is not closed, so each call also tests this rule.
    std::vector<int> shownWindows() {
        std::vector<int> shown;
        for (int id = CDataWatchRules::FirstWatchID; id <= CDataWatchRules::LastWatchID; ++id) {
            if (!frame.IsPaneClosed(id)) {
                shown.push_back(id);
            }
            EXPECT_EQ(frame.FindDataWatchPane(id) != nullptr, !frame.IsPaneClosed(id)) << id << ": active exactly when shown";
        }
        return shown;
    }

    // Destruction runs from the bottom up: factory, frame, profile, application, services. The
    // profile thus outlives the views inside the frame that were created with it, and the services
    // outlive everything that talks to them.
    DocumentTest::FakeServices services;
    appframe::Application application;
    // The pages of the watch windows that a test makes (the main window has no designer
    // application to make them).
    webview::BrowserProfile profile;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

// Follows two nodes through the changes one after another; each step starts from the state the
// step before it left, so the steps cannot be reordered.
TEST_F(MainFrameWatches, WatchedNodesShowTheirWindowsAndADroppedWatchHidesItsWindow) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* read = nodeOf(doc, u"Read");
    CLinkNode* filter = nodeOf(doc, u"Filter");
    ASSERT_TRUE(read != nullptr && filter != nullptr);
    // A freshly opened protocol has no watch, which gives the later lists a known start.
    EXPECT_EQ(shownWindows(), std::vector<int>{});

    watch(doc, read, true, 35511);
    // The argument is worked out after the first watch was set: 35511 is taken, so the next
    // available id is 35512.
    watch(doc, filter, true, doc->GetNextAvailableWatchID());
    EXPECT_EQ(filter->GetWatchNumber(), 35512);
    EXPECT_EQ(shownWindows(), (std::vector<int>{35511, 35512}));
    EXPECT_FALSE(frame.IsWatchUpdateSuppressed()) << "the edit's guard let go";

    // Called on the node itself, not through the view. This way a node that is already watched can
    // change its number, and its old window 35512 closes since nothing else holds it.
    filter->SetDataWatch(true, 35513, true);  // the node moves to window 3
    EXPECT_EQ(shownWindows(), (std::vector<int>{35511, 35513}));
    EXPECT_EQ(doc->GetWatchedNode(35513), filter);
    EXPECT_EQ(doc->GetWatchedNode(35512), nullptr);
    watch(doc, filter, true, 35512);  // the view gives no second watch to a watched node
    EXPECT_EQ(filter->GetWatchNumber(), 35513);

    // One number belongs to at most one node and one node has at most one number. Read leaves
    // 35511 and takes 35513 from Filter, so of the windows 35511 and 35513 just the second stays
    // open, and Filter falls back to -1, the value for no watch.
    read->SetDataWatch(true, 35513, true);  // window 3 taken over: its earlier node gives it up
    EXPECT_EQ(filter->GetWatchNumber(), -1);
    EXPECT_EQ(read->GetWatchNumber(), 35513);
    EXPECT_EQ(shownWindows(), (std::vector<int>{35513}));

    watch(doc, read, false, 35513);
    EXPECT_EQ(shownWindows(), std::vector<int>{});
    // The register is empty as well, so no entry is left behind a hidden window.
    EXPECT_EQ(doc->GetWatchMonitor()->GetCount(), 0U);
}

// The register must not keep pointing at a node that no longer exists, even when nobody took the
// watch off before the deletion.
TEST_F(MainFrameWatches, ANodeDeletedWithItsWatchLeavesTheRegister) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* read = nodeOf(doc, u"Read");
    watch(doc, read, true, 35511);
    ASSERT_EQ(doc->GetWatchedNode(35511), read);
    // The deleted node must not stay in the selection, which would otherwise still refer to it.
    doc->GetView()->GetSelection()->ClearSelection();
    // The local id is read from the node, so the map entry goes before the node does. After
    // DeleteObject the pointer is dangling, and the checks below therefore ask the document by id
    // and never touch it.
    doc->EditNodeMap().remove(read->GetComponentInfo()->getLocalID(false), false);
    doc->DeleteObject(read);  // as an edit that forgets the watch would
    EXPECT_EQ(doc->GetWatchedNode(35511), nullptr);
    // The number is free again: with the entry gone, the search for an available id starts over at
    // 35511.
    EXPECT_EQ(doc->GetNextAvailableWatchID(), 35511);
    frame.NotifyWatchWindows();
    EXPECT_EQ(shownWindows(), std::vector<int>{});
}

TEST_F(MainFrameWatches, OnlyTheActiveProtocolsWatchesAreShownAndOddIdsAreIgnored) {
    CWyvNetDoc* first = open("Demo.qnxml");
    ASSERT_NE(first, nullptr);
    watch(first, nodeOf(first, u"Read"), true, 35512);
    // A node stored with an id that is no watch window's: no window, no failure.
    first->GetWatchMonitor()->AddWatchNode(35520, nodeOf(first, u"Filter"), first->GetView());
    // The entry above was put straight into the register, past the node and the view, so the
    // refresh is asked for here. It has to step over the id without a window and still show 35512.
    frame.NotifyWatchWindows();
    EXPECT_EQ(shownWindows(), std::vector<int>{35512});

    CWyvNetDoc* second = open("OneComponent.qnxml");
    ASSERT_NE(second, nullptr);
    // The first protocol stays open behind the second and keeps its watch on 35512. The empty list
    // therefore shows that the windows are chosen by the protocol in front, not by all open ones.
    frame.NotifyWatchWindows();
    EXPECT_EQ(shownWindows(), std::vector<int>{}) << "the other protocol watches nothing";
}

// Here the watch itself is what the undone edit removed, so undo has to restore the number on the
// node, the entry in the register and the visible window together.
TEST_F(MainFrameWatches, AnUndoStepGivesTheRebuiltNodesTheirWatchesBack) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    watch(doc, nodeOf(doc, u"Read"), true, 35512);
    // The undo step records the state before the change, so it has to be taken while the watch is
    // still set.
    ASSERT_TRUE(doc->PreCheckPoint(u"Edit", false));
    nodeOf(doc, u"Read")->SetDataWatch(false, 35512, true);
    EXPECT_EQ(shownWindows(), std::vector<int>{});
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    // Looked up again by name, since undo may have replaced the node object. The register is then
    // compared with this new pointer.
    CLinkNode* rebuilt = nodeOf(doc, u"Read");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetWatchNumber(), 35512);
    EXPECT_EQ(doc->GetWatchedNode(35512), rebuilt) << "the register names the new node, not the old";
    EXPECT_EQ(shownWindows(), std::vector<int>{35512});
}

// An undo that keeps the node of an unchanged component keeps its watch, one that draws a changed
// node again gives the new node its watch, and a watch set after the step goes.
TEST_F(MainFrameWatches, AnUndoKeepsTheWatchesOfTheNodesItKeepsAndDropsThoseSetAfterTheStep) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    watch(doc, nodeOf(doc, u"Read"), true, 35511);
    watch(doc, nodeOf(doc, u"Filter"), true, 35512);
    // The serial is kept instead of the pointer: a new node could be allocated at the address of a
    // deleted one, and comparing pointers would then miss the replacement.
    const std::uint64_t read = nodeOf(doc, u"Read")->GetLiveSerial();
    ASSERT_TRUE(doc->PreCheckPoint(u"Edit", false));
    // Three nodes cover the three cases from here on: Read is left alone, Filter is changed and
    // must be drawn again, and Sub gets its watch after the step was recorded.
    nodeOf(doc, u"Filter")->SetDisplayName(u"Renamed", true);
    watch(doc, nodeOf(doc, u"Sub"), true, 35513);
    EXPECT_EQ(shownWindows(), (std::vector<int>{35511, 35512, 35513}));
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_EQ(nodeOf(doc, u"Read")->GetLiveSerial(), read) << "an unchanged node stays";
    EXPECT_EQ(doc->GetWatchedNode(35511), nodeOf(doc, u"Read"));
    EXPECT_EQ(doc->GetWatchedNode(35512), nodeOf(doc, u"Filter"));
    // Both sides of the link are checked for the watch that has to go: the register has no node
    // for 35513, and Sub carries -1.
    EXPECT_EQ(doc->GetWatchedNode(35513), nullptr);
    EXPECT_EQ(nodeOf(doc, u"Sub")->GetWatchNumber(), -1);
    EXPECT_EQ(shownWindows(), (std::vector<int>{35511, 35512}));
}

// Drives the move helper directly, without the mouse. The rows run on one document in sequence:
// the first leaves the watch with Read, and the second starts from there and ends with Filter.
TEST_F(MainFrameWatches, AMovedWatchGoesToANodeThatCanTakeItElseBackToItsSource) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* read = nodeOf(doc, u"Read");
    CLinkNode* filter = nodeOf(doc, u"Filter");
    watch(doc, read, true, 35512);
    CDataWatchMoveHelper& mover = doc->GetView()->GetDataWatchMoveHelper();
    const struct {
        const char* what;
        bool targetCheckpoint;
        CLinkNode* expectedHolder;
    } rows[] = {
        {"a target without checkpoint: back to the source", false, read},
        {"a target with a checkpoint and no watch takes it", true, filter},
    };
    for (const auto& row : rows) {
        // The source is read from the register for each row, so it follows wherever the row before
        // left the watch; the target is the other of the two nodes.
        CLinkNode* source = doc->GetWatchedNode(35512);
        ASSERT_NE(source, nullptr) << row.what;
        CLinkNode* target = source == read ? filter : read;
        target->SetUserCheckpoint(row.targetCheckpoint);
        // The order matters: the previous selection is cached, the window's number is activated,
        // and then the move starts from its source. Once it has started, activating another number
        // throws, as checked below, and the move goes on undisturbed.
        mover.CachePrevSelection();
        mover.Reactivate(35512);
        mover.StartMoving(source);
        EXPECT_TRUE(doc->GetView()->IsInMovingWatch());
        EXPECT_THROW(mover.Reactivate(35511), kestrel::Exception) << "refused during a move";
        // The counter tells whether a refresh really ran; the list of shown windows could not, as
        // it would look the same either way.
        const int updates = frame.GetDataWatchMgr().GetUpdateCount();
        frame.NotifyWatchWindows();
        EXPECT_EQ(frame.GetDataWatchMgr().GetUpdateCount(), updates) << "no refresh while the watch is dragged";
        // The answer is 0 for the refused target as well as for the accepted one, so the outcome
        // has to be read from the register after FinishMoving.
        EXPECT_EQ(mover.DoneMoving(target), 0);
        mover.FinishMoving();
        EXPECT_FALSE(doc->GetView()->IsInMovingWatch());
        EXPECT_EQ(doc->GetWatchedNode(35512), row.expectedHolder) << row.what;
        EXPECT_EQ(shownWindows(), std::vector<int>{35512}) << row.what;
    }
}

// Guards nest: while the outer one lives, the end of an inner one neither lifts the suppression
// nor refreshes. With a count of 5 before, it is still 5 after the inner guard and the explicit
// notification, and 6 once the outer guard ends.
TEST_F(MainFrameWatches, AnInnerGuardLeavesTheRefreshToTheOuterOne) {
    CDataWatchMgr& watches = frame.GetDataWatchMgr();
    const int before = watches.GetUpdateCount();
    {
        CWatchWindowGuard outer(false);
        {
            CWatchWindowGuard inner(false);
        }
        EXPECT_TRUE(frame.IsWatchUpdateSuppressed()) << "still inside the outer edit";
        frame.NotifyWatchWindows();
        EXPECT_EQ(watches.GetUpdateCount(), before);
    }
    EXPECT_FALSE(frame.IsWatchUpdateSuppressed());
    EXPECT_EQ(watches.GetUpdateCount(), before + 1) << "one refresh, at the end";
    {
        // Built with true, the guard suppresses nothing, and its end adds no refresh either: the
        // count stays at the one the outer guard caused.
        CWatchWindowGuard running(true);
        EXPECT_FALSE(frame.IsWatchUpdateSuppressed());
    }
    EXPECT_EQ(watches.GetUpdateCount(), before + 1);
}

// The user drags the glass of a watch window with the mouse from its node onto another: a node with
// a checkpoint and no watch takes it, any other drop gives it back; a click on the glass without a
// move selects its node.
TEST_F(MainFrameWatches, TheGlassDraggedOntoANodeMovesTheWatchThere) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    CLinkNode* read = nodeOf(doc, u"Read");
    CLinkNode* filter = nodeOf(doc, u"Filter");
    watch(doc, read, true, 35512);
    QWidget* viewport = view->canvas().viewport();
    // Answers a null point for a node without a glass, so the rows can assert on it before they
    // drag from there.
    const auto glassOf = [](CLinkNode* node) {
        CAddOnObject* glass = node->GetAddOn(CAddOnKinds::Watch);
        return glass != nullptr ? glass->GetSpotLocation(GoSpotCenter) : QPoint();
    };
    // Takes document coordinates and turns them into the viewport's. The moves are spread evenly
    // and the last lands exactly on the end: for a distance of 60 and 6 steps they are at 10, 20
    // and so on up to 60. With 0 steps the loop is skipped, nothing is divided, and what remains
    // is a plain click.
    const auto drag = [&](QPoint from, QPoint to, int steps) {
        const QPoint start = view->DocToClient(from);
        const QPoint end = view->DocToClient(to);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = start + (end - start) * step / steps;
            // Built by hand so that the event carries the left button as held: a move has no
            // button of its own, hence NoButton for the first and LeftButton for the state.
            // Without the held button it would be a hover, not a drag.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers at once and returns when the event is handled, so the event may
            // live on the stack.
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
    };
    const struct {
        const char* what;
        bool targetCheckpoint;
        bool expectMoved;
    } rows[] = {
        {"a target without checkpoint: back to the source", false, false},
        {"a target with a checkpoint and no watch takes it", true, true},
    };
    // The refused drop has to come first: it leaves the watch on Read, whose glass the second row
    // drags again.
    for (const auto& row : rows) {
        filter->SetUserCheckpoint(row.targetCheckpoint);
        view->GetSelection()->ClearSelection();
        // Asked for in each row rather than kept, since the glass may be drawn anew when the watch
        // returns to its source.
        const QPoint glass = glassOf(read);
        ASSERT_FALSE(glass.isNull()) << row.what << ": the source shows its glass";
        drag(glass, filter->GetIcon()->GetSpotLocation(GoSpotCenter), 6);
        EXPECT_FALSE(view->IsInMovingWatch()) << row.what;
        EXPECT_EQ(doc->GetWatchedNode(35512), row.expectMoved ? filter : read) << row.what;
        // A node without a watch answers -1, so a number above 0 means that Read still has its
        // watch.
        EXPECT_EQ(read->GetWatchNumber() > 0, !row.expectMoved) << row.what;
        EXPECT_EQ(shownWindows(), std::vector<int>{35512}) << row.what;
    }
    // A click on the glass: its node alone selected, the watch stays.
    view->GetSelection()->ClearSelection();
    // The second row moved the watch, so it is Filter that shows the glass now. Start and end are
    // the same point and there are no steps, which makes this a click.
    drag(glassOf(filter), glassOf(filter), 0);
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{filter});
    EXPECT_EQ(doc->GetWatchedNode(35512), filter);
}

// What a watch window shows is loaded again only when the node's data or display changed: its
// display attributes, or a newer stamp of its cache in the run's checkpoint table. The page's save
// request keeps its display in the node (no reload for it), its locate request brings the node's
// window to the front with the node selected.
TEST_F(MainFrameWatches, AWatchWindowReloadsForNewDisplayAttributesOrANewerCacheAndThePageSavesIntoTheNode) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* filter = nodeOf(doc, u"Filter");
    ASSERT_NE(filter, nullptr);
    watch(doc, filter, true, 35511);
    // Marks the checkpoint as set and full without a run, so the node counts as one with data to
    // show.
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    // Looked up after the watch was set, as the frame finds no pane for a window that is closed.
    auto* pane = dynamic_cast<CDataWatchPane*>(frame.FindDataWatchPane(35511));
    ASSERT_NE(pane, nullptr);
    // A load asks the primary connection for its user.
    struct PrimaryForTheTest {
        // Registers the connection in the application-wide list for this scope. The destructor
        // clears the list also when an ASSERT leaves the test early, so later tests do not find a
        // connection whose owner is gone.
        explicit PrimaryForTheTest(CQNServerConnection* connection) { CQNServerList::GetInstance().Append(connection); }
        ~PrimaryForTheTest() { CQNServerList::GetInstance().Clear(); }
    } primary(services.connection.get());
    const kestrel::WideString cacheId = filter->GetCheckpointState().GetIdentifier();
    ASSERT_FALSE(cacheId.isEmpty());

    int state = -1;
    // Showing the node makes its present state the pane's reference. IsUpdateNeeded compares
    // against that, so each reload below is followed by another ShowLinkNode before the answer can
    // be no again.
    pane->ShowLinkNode(filter);
    EXPECT_FALSE(pane->IsUpdateNeeded(state, filter)) << "shown as it is";
    filter->GetDisplayAttr().SetDisplayAttr(u"1;2;10;1;;1;0");
    EXPECT_TRUE(pane->IsUpdateNeeded(state, filter)) << "other display attributes";
    EXPECT_EQ(state, 6);
    pane->ShowLinkNode(filter);
    EXPECT_FALSE(pane->IsUpdateNeeded(state, filter));

    // The page's request starts with the cache id of the node it shows, then a colon and the
    // action with its values. The id is how the pane tells its own page from another: the same
    // kind of request with "other" in front is dropped further down.
    kestrel::WideString save(cacheId);
    save += u":save&displayattr=1;4;20;2;;1;0&state=sorted";
    pane->OnDoLink(save);
    // The attributes come back unchanged from the text, the empty fifth field included, and the 20
    // in third place is what GetPageSize answers.
    EXPECT_EQ(unitsOf(filter->GetDisplayAttr().Serialize()), u"1;4;20;2;;1;0");
    EXPECT_EQ(unitsOf(filter->GetDisplayAttr().GetSavedState()), u"sorted");
    EXPECT_EQ(filter->GetDisplayAttr().GetPageSize(), 20);
    EXPECT_FALSE(pane->IsUpdateNeeded(state, filter)) << "what the page saved is what it shows";
    // The view's side: no request or no node answers 1; an action of neither kind does nothing.
    DataWatchNodeRequest request;
    EXPECT_EQ(doc->GetView()->OnFindAndShowLinkNode(nullptr), 1);
    EXPECT_EQ(doc->GetView()->OnFindAndShowLinkNode(&request), 1);
    request.node = filter;
    // This text has values but no action in front. The node is found, so the answer is 0, yet
    // neither the attributes nor the saved state are taken over.
    request.text = u"displayattr=9&state=y";
    EXPECT_EQ(doc->GetView()->OnFindAndShowLinkNode(&request), 0);
    EXPECT_EQ(unitsOf(filter->GetDisplayAttr().GetSavedState()), u"sorted");
    pane->OnDoLink(kestrel::WideString(u"other:save&displayattr=9&state=x"));
    EXPECT_EQ(unitsOf(filter->GetDisplayAttr().GetSavedState()), u"sorted") << "another node's page";

    // The run's table gives the cache a newer stamp: the node takes it and the data loads again.
    kestrel::Array<kestrel::WideString> ids;
    // Ids and stamps are parallel arrays: the stamp at an index belongs to the cache id at the
    // same index, so both must have the same length.
    ids.add(cacheId);
    kestrel::Array<int> stamps;
    stamps.add(77);
    doc->GetStatusData().SetCheckpointStatus(stamps, ids);
    EXPECT_TRUE(pane->IsUpdateNeeded(state, filter));
    EXPECT_EQ(state, 6);
    EXPECT_EQ(filter->GetCheckpointState().GetDataTimeStamp(), 77);
    EXPECT_TRUE(filter->GetCheckpointState().HasData()) << "the stamp alone changes no state";
    pane->ShowLinkNode(filter);
    EXPECT_FALSE(pane->IsUpdateNeeded(state, filter)) << "the same stamp again";

    // Locate from the page while another protocol is in front.
    CWyvNetDoc* other = open("OneComponent.qnxml");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, doc);
    kestrel::WideString locate(cacheId);
    locate += u":locatenode";
    pane->OnDoLink(locate);
    // The window change goes through events, so they are handled before the active document is
    // asked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(CWyvNetUtils::GetActiveWyvNetDoc(), doc) << "the node's window came to the front";
    EXPECT_TRUE(doc->GetView()->GetSelection()->IsInSelection(filter));
    EXPECT_EQ(doc->GetView()->GetSelection()->GetCount(), 1U);
}

// The record-view page is asked for the node's data with one query field per value, whatever the
// user's name holds.
TEST_F(MainFrameWatches, TheRecordViewPageIsAskedWithEachQueryValueEncoded) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* filter = nodeOf(doc, u"Filter");
    ASSERT_NE(filter, nullptr);
    watch(doc, filter, true, 35511);
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    auto* pane = dynamic_cast<CDataWatchPane*>(frame.FindDataWatchPane(35511));
    ASSERT_NE(pane, nullptr);
    // The view gets its page here, before ShowLinkNode, so that the request to load has somewhere
    // to go. The profile is a member declared before the frame and so outlives the view.
    ASSERT_TRUE(pane->GetView()->Create(profile, application.dispatcher()));
    // The load takes the user's name from the primary connection, so that has to be in the list
    // before the node is shown; it is taken out again at the end of the scope.
    struct PrimaryForTheTest {
        explicit PrimaryForTheTest(CQNServerConnection* connection) { CQNServerList::GetInstance().Append(connection); }
        ~PrimaryForTheTest() { CQNServerList::GetInstance().Clear(); }
    } primary(services.connection.get());
    // The ampersand is the separator of query fields. Put in raw, user=ann&co would be read as
    // user "ann" plus a field "co"; encoded it is user=ann%26co and stays one value.
    services.connection->SetUserName(u"ann&co");

    pane->ShowLinkNode(filter);
    // Finds the first request for the record-view page that carries a runtimeid. If there is none
    // yet it answers an empty request, whose empty path the wait below reads as "not asked so
    // far".
    auto asked = [&] {
        for (const standin::HttpRequest& request : services.server.requests()) {
            if (request.path == "/checkpt/recview.htm" && request.query.find("runtimeid=") != std::string::npos) {
                return request;
            }
        }
        return standin::HttpRequest{};
    };
    // The page loads asynchronously. qWaitFor keeps the event loop running while it polls and
    // gives up after 15 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked().path.empty(); }, 15000)) << "the page was asked for the data";
    const standin::HttpRequest request = asked();
    // The raw query shows that the value was encoded, with the next field following directly; the
    // decoded value then shows that the server reads back the full name.
    EXPECT_NE(request.query.find("user=ann%26co&"), std::string::npos) << request.query;
    EXPECT_EQ(request.queryValue("user"), "ann&co");
    EXPECT_NE(request.query.find("&cacheid="), std::string::npos) << request.query;
}

// Needs no protocol: the icons and the help topic belong to the panes, which GetWyvNetPane answers
// even while they are closed.
TEST_F(MainFrameWatches, TheWatchWindowsCarryTheirIconsAndAutoWatchItsHelp) {
    iWyvNetPane* pane = frame.GetWyvNetPane(WyvNetPanes::AutoWatch, 0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(std::u16string(pane->GetHelpTopic().c_str()), u"user\\ui\\task_panes\\watch_window_overview.htm");

    std::vector<QRgb> centres;
    for (int id = CDataWatchRules::FirstWatchID; id <= CDataWatchRules::LastWatchID; ++id) {
        iWyvNetPane* watch = frame.GetWyvNetPane(id, 0);
        ASSERT_NE(watch, nullptr);
        const QImage icon = watch->windowIcon().pixmap(16, 16).toImage();
        ASSERT_FALSE(icon.isNull()) << id;
        EXPECT_EQ(qAlpha(icon.pixel(15, 0)), 0) << id << ": the magenta corner is clear";
        // Taken in order of the ids, so index 0 belongs to the first window. Different colours at
        // the same pixel tell the icons of neighbouring windows apart.
        centres.push_back(icon.pixel(6, 2));  // on the lens's ring, in the window's colour
    }
    EXPECT_NE(centres[0], centres[1]);
    EXPECT_NE(centres[1], centres[2]);
    EXPECT_TRUE(CDataWatchMgr::GetWatchIcon(4).isNull());

    // Runs just when the environment variable names a folder, and then saves a picture for a
    // person to look at; nothing is compared with it. The short wait lets the windows paint before
    // the grab.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        CWyvNetDoc* doc = open("Demo.qnxml");
        ASSERT_NE(doc, nullptr);
        watch(doc, nodeOf(doc, u"Read"), true, 35511);
        watch(doc, nodeOf(doc, u"Filter"), true, 35512);
        QTest::qWait(300);
        frame.grab().save(QDir(folder).filePath("watch-window-icons.png"));
    }
}

// With a page window in front instead of a protocol, both kinds of watch window say that the item
// has no checkpoint; with nothing in front, the first message.
TEST_F(MainFrameWatches, APageWindowInFrontGivesTheWatchWindowsTheNotSupportedState) {
    auto* automatic = dynamic_cast<CAutoWatchPane*>(frame.GetWyvNetPane(WyvNetPanes::AutoWatch, 0));
    // GetWyvNetPane is used here because no watch is set and FindDataWatchPane would answer null
    // for the closed window.
    auto* numbered = dynamic_cast<CDataWatchPane*>(frame.GetWyvNetPane(35511, 0));
    ASSERT_TRUE(automatic != nullptr && numbered != nullptr);
    // The state is an output of the call. Starting it at -1 makes sure that the 0 or 7 read
    // afterwards was written by the call.
    int state = -1;
    EXPECT_EQ(automatic->GetTargetDataNode(state), nullptr);
    EXPECT_EQ(state, 0) << "no window";

    // A bare frame with a page view, added and activated by hand, stands in front in place of a
    // protocol window. It is deleted at the end of the test, before the fixture closes the main
    // frame's windows.
    auto* page = new appframe::ChildFrame;
    page->setView(new CWyvNetHtmlViewBase());
    frame.GetMdiArea().addFrame(page, true);
    frame.GetMdiArea().setActiveSubWindow(page);
    QCoreApplication::processEvents();
    ASSERT_NE(CWyvNetUtils::GetActiveHtmlView(), nullptr);
    // The automatic pane is cast to its base so that both list elements have one type; the loop
    // then checks the shared behaviour through that base.
    for (CDataWatchPane* pane : {static_cast<CDataWatchPane*>(automatic), numbered}) {
        state = -1;
        EXPECT_EQ(pane->GetTargetDataNode(state), nullptr);
        EXPECT_EQ(state, 7) << pane->GetId();
        EXPECT_EQ(std::u16string(pane->GetMessageText(state, nullptr).c_str()), u"Checkpoint is not supported on this item.");
    }
    delete page;
}

// F9 in the expression dialog of a node lists, sorted, the properties the active protocol gathers
// for it upstream: here those stored with the checkpoint before it.
TEST_F(MainFrameWatches, F9InTheExpressionDialogListsThePropertiesUpstreamOfItsNode) {
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    // The properties are asked from the server through the document, so it needs the connection
    // before the key is pressed.
    doc->SetDocServerConnection(services.connection.get(), false);
    CLinkNode* filter = nodeOf(doc, u"Filter");
    CLinkNode* write = nodeOf(doc, u"Write");
    ASSERT_TRUE(filter != nullptr && write != nullptr);
    // Filter lies before Write in the pipeline, and its checkpoint is made to look filled, with a
    // data stamp. That makes it the stored source from which the properties for Write can be
    // taken.
    filter->SetUserCheckpoint(true);
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    filter->GetCheckpointState().SetDataTimeStamp(5);
    {
        // The server's replies are changed under its lock. The block ends before the key press
        // that causes the request, so the lock is free again when the server has to answer.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        // Replies are kept by operation name. The single item holds both names, separated by a
        // semicolon; they must come out as two entries, and as Age is current first, the list does
        // not keep the order of the reply.
        services.server.scenario().replies["GetCheckpointProps"] =
            "<vlt:GetCheckpointPropsResponse><return><cachedPropsAvail>true</cachedPropsAvail>"
            "<properties SOAP-ENC:arrayType=\"xsd:string[1]\"><item>Name;Age</item></properties></return>"
            "</vlt:GetCheckpointPropsResponse>";
    }
    CExpressionDLG::Modes modes;
    modes.expression = true;
    CExpressionDLG dialog(modes, kestrel::WideString(u""), {}, {}, kestrel::WideString(u"Limit"), -1, nullptr, write);
    CScintillaView* view = showWithEditorFocused(dialog);
    ASSERT_NE(view, nullptr);
    // The key goes to the editor control itself, which is where the shortcut has to work.
    QTest::keyClick(&view->Control(), Qt::Key_F9);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->Control().completionListShown());
    EXPECT_EQ(view->Control().currentCompletion(), QStringLiteral("Age")) << "sorted: Age before Name";
    // The list is closed first, so that the check after Shift+F4 sees a newly opened one and not
    // the list left from F9.
    view->Control().cancelCompletionList();
    QTest::keyClick(&view->Control(), Qt::Key_F4, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->Control().completionListShown()) << "Shift+F4 lists them too";
    dialog.OnCancel();
}

// The expression dialog over the frame, as a parameter row opens it: its editor's own keys reach
// the editor before the frame's. F4 lists the server's calculable properties, F6 shows them by
// category (not the frame's F6, which fills the data caches) in a tree that keeps every key while
// it is open, F7 asks the server again.
TEST_F(MainFrameWatches, TheEditorsKeysInTheExpressionDialogOverTheFrameListTheCalculableProperties) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        // The names stand in the categories out of alphabetical order, and so do the categories,
        // so the checks below can tell sorted output from the server's order.
        services.server.scenario().database.calculableCategories = {{"Orders", {"TaxAmount", "LineTotal"}},
                                                                   {"Dates", {"OrderAge"}}};
    }
    // The connection must count as logged on and be in the application's list to serve as the
    // source of the properties.
    services.connection->SetState(CQNServerConnection::StateLoggedOn);
    CQNServerList::GetInstance().Append(services.connection.get());
    // The property cache and the server list are application-wide and outlive this test. Both are
    // emptied on any way out, including an early return from an ASSERT.
    struct Restore {
        ~Restore() {
            CCalculablePropertyCache::GetApplicationCache().Clear();
            CQNServerList::GetInstance().Clear();
        }
    } restore;
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CExpressionDLG::Modes modes;
    modes.expression = true;
    CExpressionDLG dialog(modes, kestrel::WideString(u"x = "), {}, {}, kestrel::WideString(u"Limit"), -1, nullptr,
                          nodeOf(doc, u"Write"), &frame);
    CScintillaView* view = showWithEditorFocused(dialog);
    ASSERT_NE(view, nullptr);
    // The text "x = " has four characters, so position 4 puts the caret behind the last one, where
    // a property name would be inserted.
    view->SetCaretPosition(4);
    QCoreApplication::processEvents();

    QTest::keyClick(&view->Control(), Qt::Key_F4);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->Control().completionListShown());
    const auto* list = view->Control().findChild<QListView*>(QStringLiteral("completionList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    QStringList listed;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        listed << list->model()->index(row, 0).data().toString();
    }
    // The completion list is flat: two names from Orders and one from Dates are merged and sorted
    // together, without their categories.
    EXPECT_EQ(listed, (QStringList{"LineTotal", "OrderAge", "TaxAmount"})) << "every category's names, sorted";
    view->Control().cancelCompletionList();

    QTest::keyClick(&view->Control(), Qt::Key_F6);
    QCoreApplication::processEvents();
    CIntelliTree* tree = static_cast<CKestrelScriptView*>(view)->GetIntelliTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible()) << "F6 is the editor's";
    QStringList categories;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        categories << tree->topLevelItem(i)->text(0);
    }
    // The categories are sorted, though the server gave Orders first; this puts Orders at index 1
    // below. The names inside a category are not sorted, so TaxAmount stays ahead of LineTotal.
    EXPECT_EQ(categories, (QStringList{"Dates", "Orders"}));
    tree->expandItem(tree->topLevelItem(1));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("TaxAmount")) << "in the server's order";
    // The preference is read before the key press and compared afterwards, because its starting
    // value is not fixed here. Ctrl+Shift+B must not get through to the frame while the tree has
    // the keys.
    const bool bezier = CQNUserPreferences::GetInstance().drawBezierPipes;
    QTest::keyClick(tree, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CQNUserPreferences::GetInstance().drawBezierPipes, bezier) << "every key in the open tree is the tree's";
    EXPECT_TRUE(tree->isVisible());
    tree->Close(true);

    // Counts how many requests for this one operation the server has received so far.
    const auto asked = [this] {
        const std::vector<standin::HttpRequest> requests = services.server.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const standin::HttpRequest& r) { return r.operation == "GetCalculableProperties"; });
    };
    // F4 and F6 may already have caused requests, so the check is on the difference. One more
    // request after F7 shows that the cached names were not simply used again.
    const auto before = asked();
    QTest::keyClick(&view->Control(), Qt::Key_F7);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), before + 1) << "F7 asks the server again";
    dialog.OnCancel();
}

}  // namespace

// The lookups the windows share: the active window, its protocol's root node and top-level
// document follow the window in front (a subprotocol's window answers its own root node and the
// protocol's document), and the nodes and pipes of a diagram are found by id, pipeline order,
// checkpoint and watch, from the protocol's window and from its subprotocol's.
TEST_F(MainFrameWatches, LookupsFollowTheWindowInFrontAndFindNodesByIdsMarksAndPipes) {
    // This test stands outside the unnamed namespace but in the same source file, where the
    // fixture is still visible.
    CWyvNetDoc* doc = open("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    iProtocolWindows& windows = iProtocolWindows::Get();
    EXPECT_EQ(windows.GetTopWindow(), doc->GetViewWidget());
    EXPECT_EQ(windows.GetActiveWyvNetView(), doc->GetDiagramView());
    EXPECT_EQ(windows.GetActiveProtocolNode(), doc->GetRootNode());
    EXPECT_EQ(windows.GetActiveRootDoc(), doc);

    iDiagramView* view = doc->GetDiagramView();
    CLinkNode* read = nodeOf(doc, u"Read");
    CLinkNode* filter = nodeOf(doc, u"Filter");
    auto* sub = dynamic_cast<CProtocolNode*>(nodeOf(doc, u"Sub"));
    ASSERT_TRUE(read != nullptr && filter != nullptr && sub != nullptr);
    EXPECT_EQ(view->FindNodeInView(1), filter);
    // Ids that no node has, negative or too high, answer null instead of failing.
    EXPECT_EQ(view->FindNodeInView(-1), nullptr);
    EXPECT_EQ(view->FindNodeInView(99), nullptr);
    struct Pipe {
        int from;
        bool pass;
        int to;
        bool found;
    };
    // A link is found by all three values together. From node 1 the fail pipe leads to 2 and the
    // pass pipe to 3, so asking for a pass pipe from 1 to 2 finds nothing, and neither does a pair
    // given the wrong way round, as from 2 to 1.
    for (const Pipe& pipe : {Pipe{0, true, 1, true}, Pipe{1, false, 2, true}, Pipe{1, true, 3, true},
                             Pipe{1, true, 2, false}, Pipe{0, false, 1, false}, Pipe{2, true, 1, false}}) {
        CLink* link = view->FindLinkInView(pipe.from, pipe.pass, pipe.to);
        EXPECT_EQ(link != nullptr, pipe.found) << pipe.from << (pipe.pass ? " pass " : " fail ") << pipe.to;
        if (link != nullptr) {
            CLinkNode* from = nullptr;
            CLinkNode* to = nullptr;
            bool pass = false;
            // Reads the link back into the three variables, so that its ends can be compared with
            // the nodes the ids name.
            CLink::GetLinkInfo(link, from, pass, to);
            EXPECT_EQ(from, view->FindNodeInView(pipe.from));
            EXPECT_EQ(to, view->FindNodeInView(pipe.to));
        }
    }

    watch(doc, filter, true, 35512);
    ASSERT_EQ(filter->GetWatchNumber(), 35512);
    // The node's own state word serves as the mask for the searches below. It must not be 0, since
    // a search with 0 finds no node, as the loop checks.
    const int bits = static_cast<int>(filter->GetCheckpointStateWord());
    const kestrel::WideString cpid = filter->GetCheckpointState().GetIdentifier();
    ASSERT_NE(bits, 0);
    ASSERT_FALSE(cpid.isEmpty());
    // The id with the case of each ASCII letter swapped by 32, the distance between the two cases:
    // "a1F" becomes "A1f", digits and signs stay. Finding the node with it shows that the search
    // by id ignores case.
    kestrel::WideString otherCase;
    for (const char16_t c : std::u16string(cpid.c_str())) {
        otherCase += static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : (c >= u'A' && c <= u'Z' ? c + 32 : c));
    }

    // The subprotocol opens in its window by the node's double-click command.
    view->SetHookedNode(sub);
    view->GetViewCommands().execute(viewcommands::OpenSubprotocol.id);
    // First the subprotocol's document has to exist, then its window has to come to the front.
    // Each is waited for on its own, because the second may follow later than the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub->GetOpenSubprotocolDocument() != nullptr; }, 5000));
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.GetActiveProtocolNode() == sub; }, 5000));
    EXPECT_EQ(windows.GetTopWindow(), inside->GetViewWidget());
    EXPECT_EQ(windows.GetActiveRootDoc(), doc) << "a subprotocol's window is governed by its protocol's";
    kestrel::iProtocolInfo* subProtocol = sub->GetProtocolInfo();
    ASSERT_NE(subProtocol, nullptr);
    EXPECT_EQ(windows.FindProtocolDoc(subProtocol), doc);
    EXPECT_EQ(windows.FindProtocolDoc(nullptr), nullptr);

    // From either window, the marks are searched over the protocol and its open subprotocols.
    for (CWyvNetDoc* from : {doc, inside}) {
        // Names the starting window in the message of any check that fails inside this round.
        SCOPED_TRACE(from == doc ? "from the protocol" : "from the subprotocol");
        iDiagramNodes& nodes = from->GetDiagramNodes();
        EXPECT_EQ(nodes.GetFirstPinnedComponent(bits), filter);
        EXPECT_EQ(nodes.GetDWComponent(35512), filter);
        EXPECT_EQ(nodes.GetDWComponent(35511), nullptr);
        EXPECT_EQ(nodes.GetLinkNodeByCPID(otherCase.c_str(), bits), filter);
        EXPECT_EQ(nodes.GetLinkNodeByCPID(u"", bits), nullptr);
        EXPECT_EQ(nodes.GetLinkNodeByCPID(cpid.c_str(), 0), nullptr);
        // Pipeline numbers start at 1: 0 finds nothing, while 1 finds the node that comes first in
        // the processing order, also when asked from the subprotocol's window.
        EXPECT_EQ(nodes.FindPipeStartingNode(0), nullptr);
        CLinkNode* starter = nodes.FindPipeStartingNode(1);
        ASSERT_NE(starter, nullptr);
        EXPECT_EQ(starter->GetWyvNetDoc(), doc) << "pipelines start in the top-level diagram";
        EXPECT_EQ(starter->GetProcessingOrder(), 1);
    }
    // A search by id stays within its own diagram, unlike the searches by mark above: id 1 is
    // Filter in the protocol, but the subprotocol has no such node.
    EXPECT_EQ(inside->GetDiagramNodes().FindNodeByID(1), nullptr) << "the inside holds only its member";

    // Another protocol in front: the lookups follow it.
    CWyvNetDoc* second = open("OneComponent.qnxml");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(windows.GetActiveRootDoc(), second);
    EXPECT_EQ(windows.GetActiveProtocolNode(), second->GetRootNode());
    // The search by protocol info does not depend on the window in front: it still answers the
    // first document while the second is active.
    EXPECT_EQ(windows.FindProtocolDoc(subProtocol), doc);
}
