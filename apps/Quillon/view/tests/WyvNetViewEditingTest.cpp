// Tests of editing the diagram by hand, offscreen: pipes the user may draw, a node dragged onto a
// pipe, the move markers, the arrow keys, the rubber band, the double click, the wiring of
// dropped nodes, the layout's clear-offsets question and drops of explorer items by their token.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include "nodes/ui/CommentNode.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "document/model/DocumentRules.h"
#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "view/model/DropEffectRules.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/PipeStarter.h"
#include "view/model/MoveMarkers.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/ProtocolHistory.h"
#include "core/model/UserPreferences.h"
#include "view/model/ViewCommandRules.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "diagram/GoSelection.h"
#include "kestrel/StringArrayValue.h"
#include "zqbaseclient/ProtocolUtils.h"
#include "Xylem/XMLWriterFunctions.h"

namespace DocumentTest {
namespace {

// One node for diagram() to build. The name is a bare pointer that is not copied here, so the
// string behind it has to live until diagram() has returned. x and y are written as the
// component's stored point; document y grows upwards, so {50, -400} stands below {50, -50}.
struct Member {
    const char16_t* name;
    int x;
    int y;
};

// What the window shows of the canvas once every pending paint is done, against the canvas painted
// afresh: how many pixels differ and the rectangle around them; empty when none does.
std::string leftovers(QWidget* canvas) {
    // Handling one event can post another, such as a repaint asked for by a layout. Three rounds
    // let such follow-up work finish before the window is read; a paint still pending would be
    // counted as a leftover.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    QWidget* window = canvas->window();
    const QPoint at = canvas->mapTo(window, QPoint(0, 0));
    // Reads back what the screen holds at the canvas's place in its window, including strokes that
    // no later repaint covered. The grab of the canvas below paints the widget anew, so a
    // difference between the two is something that should have been erased. Both go to
    // Format_RGB32, so the pixel values compare directly.
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), at.x(), at.y(), canvas->width(), canvas->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage afresh = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loops below index both images with one pair of coordinates, so the sizes have to agree
    // first. The text returned here is not empty, which makes a caller that compares with "" fail
    // with a readable reason.
    if (shown.size() != afresh.size()) {
        return "a window of another size";
    }
    int count = 0;
    QRect around;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != afresh.pixel(x, y)) {
                ++count;
                // Uniting with a null QRect gives the other rectangle, so the first differing
                // pixel starts the area and later ones stretch it. Differences at (3, 4) and (10,
                // 6) end as 8 x 3 at 3, 4.
                around |= QRect(x, y, 1, 1);
            }
        }
    }
    if (count == 0) {
        // Empty text means that screen and repaint agree; callers compare the result with "" to
        // get the size and place of a leftover into the failure message.
        return {};
    }
    return std::to_string(count) + " pixels in " + std::to_string(around.width()) + " x " +
           std::to_string(around.height()) + " at " + std::to_string(around.x()) + ", " + std::to_string(around.y());
}

// Base of the editing tests: diagram() builds a protocol in memory and opens it, the static
// helpers turn the result into values that can be compared, and drag() and rightDrag() send real
// mouse events to the canvas. A test that needs a fresh state calls diagram() again, so several
// documents can be open in one test.
class WyvNetViewEditingTest : public DocumentFixture {
protected:
    WyvNetViewEditingTest() {
        area.show();
        // The services build a component by running the function stored under its path. This path
        // is the one that reader() in DroppedItems puts in its record, so an item dropped there
        // finds this factory and gets a new component per call.
        services.byName[u"Components\\Reader"] = [] { return newComponent(u"Reader"); };
        // The preferences are one object shared by the whole process, and some tests switch the
        // layout algorithm to "Legacy Layout". The value is kept here and put back in the
        // destructor, which also runs when an ASSERT ends a test early, so the next test starts
        // from the same setting.
        keptAlgorithm = CQNUserPreferences::GetInstance().layoutAlgorithm;
    }
    ~WyvNetViewEditingTest() override { CQNUserPreferences::GetInstance().layoutAlgorithm = keptAlgorithm; }

    // Members at their stored points, with pipes (from, to, port kind) between them.
    CWyvNetDoc* diagram(const std::vector<Member>& members, const std::vector<std::tuple<int, int, int>>& pipes,
                        bool automaticLayout) {
        auto protocol = newProtocol(u"Edited", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        int id = 0;
        for (const Member& member : members) {
            auto component = newComponent(member.name);
            // Local ids count up from 0 in the order of the members, so the numbers in a pipe are
            // positions in that list. With members A, B, C the pipe {0, 2, 2} runs from A to C;
            // kind 1 is a pass pipe and kind 2 a fail pipe.
            component->setLocalID(id++);
            kestrel::WideString point;
            // The point is stored as text: {u"A", 50, -50} becomes "50 -50". The move marker test
            // later expects its movedFrom to have this same form.
            point.format(u"%d %d", member.x, member.y);
            setText(component.get(), VLT_ComponentPoint, point.c_str());
            list->addComponent(component.get(), false);
        }
        for (const auto& [from, to, kind] : pipes) {
            // The ids are passed on unchecked. One write-back case uses this on purpose to store a
            // pipe whose target, 9, is the id of no member.
            list->connectComponents(from, to, kind);
        }
        CWyvNetDoc* doc = newDocument();
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        // The root node belongs to the document only after SetProtocolNode, and the layout mode is
        // set before DrawProtocol, so the nodes are drawn with the mode the test asked for already
        // in place.
        doc->GetRootNode()->SetAutoLayout(automaticLayout);
        doc->GetView()->DrawProtocol(true, false);
        return doc;
    }
    // Reduces the pipes to pairs of node names in a set. Order, port kind and repeats are lost: a
    // pass and a fail pipe from A to B give one entry. Node names have to differ within a diagram,
    // and a test that cares about kinds reads the connections from the protocol instead.
    static std::set<std::tuple<std::u16string, std::u16string>> pipesOf(CWyvNetDoc* doc) {
        std::set<std::tuple<std::u16string, std::u16string>> pipes;
        GoPosition pos = doc->GetFirstObjectPos();
        while (CGoObject* object = doc->GetNextObjectAtTop(pos)) {
            if (auto* link = dynamic_cast<CLink*>(object)) {
                auto* from = dynamic_cast<CPort*>(link->GetFromPort());
                auto* to = dynamic_cast<CPort*>(link->GetToPort());
                pipes.insert({wide(from->GetNode()->GetName()), wide(to->GetNode()->GetName())});
            }
        }
        return pipes;
    }
    // The name of the step that the next undo would take back, and empty text when there is none.
    // Tests use it both to see how an edit was recorded and, after one undo, to show that the edit
    // was a single step.
    static std::u16string topStep(CWyvNetDoc* doc) {
        kestrel::WideString step;
        CWyvNetDoc* stepDoc = nullptr;
        doc->GetTopCommand(step, false, stepDoc);
        return wide(step);
    }
    static QPoint iconCentre(const CLinkNode* node) { return node->GetIcon()->GetSpotLocation(GoSpotCenter); }
    // Where the point of the node's component puts its icon (the document's y runs up).
    static QPoint componentPlace(CLinkNode* node) {
        CProtocolUtils utils;
        int x = 0;
        int y = 0;
        utils.GetComponentPoint(node->GetComponentInfo(), x, y);
        return QPoint(x, -y);
    }
    // The middle of the pipe from the source's pass port to the target's input.
    static QPoint pipeMiddle(const CLinkNode* from, const CLinkNode* to) {
        const QPoint a = from->GetPort(CPort::PassPort)->GetSpotLocation(GoSpotCenter);
        const QPoint b = to->GetPort(CPort::InputPort)->GetSpotLocation(GoSpotCenter);
        // This is the middle of the straight line between the port centres. It lies on the stroke
        // because the nodes used with it stand at the same height; for nodes at different heights
        // a pipe with bends could pass elsewhere.
        return (a + b) / 2;
    }
    // A left-button drag of the canvas from one document point to another.
    static void drag(CWyvNetView* view, QPoint from, QPoint to) {
        QWidget* viewport = view->canvas().viewport();
        const QPoint start = view->DocToClient(from);
        const QPoint end = view->DocToClient(to);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        // Four moves of a quarter each, so the view sees a drag in progress rather than a jump. A
        // drag by (100, -40) passes (25, -10), (50, -20) and (75, -30), and the last move is
        // already on the end point where the button is released.
        for (int step = 1; step <= 4; ++step) {
            // The move is built by hand so that it carries the held button: no button caused the
            // event, but the left one is listed as down. sendEvent delivers it before returning,
            // which keeps the moves in order between press and release.
            QMouseEvent move(QEvent::MouseMove, start + (end - start) * step / 4, viewport->mapToGlobal(start + (end - start) * step / 4),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
    }
    // The same with the right button.
    static void rightDrag(CWyvNetView* view, QPoint from, QPoint to) {
        // The steps are those of drag(), with the right button listed as held in the moves. The
        // choice of button matters: dropping a node on another one with the right button brings up
        // the replace question that these tests answer through SetReplaceAsker.
        QWidget* viewport = view->canvas().viewport();
        const QPoint start = view->DocToClient(from);
        const QPoint end = view->DocToClient(to);
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = start + (end - start) * step / 4;
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, end);
    }

    // The layout algorithm found when the fixture was built, held until the destructor writes it
    // back.
    kestrel::WideString keptAlgorithm;
};

TEST_F(WyvNetViewEditingTest, OnlyPipesFromAnOutputIntoAnotherNodesInputOnceMayBeDrawn) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 500, -50}, {u"C", 500, -400}}, {{0, 1, 1}}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    CLinkNode* b = node(doc, u"B");
    CLinkNode* c = node(doc, u"C");
    struct Row {
        CPort* from;
        CPort* to;
        bool valid;
        const char* why;
    } rows[] = {
        {a->GetPort(CPort::InputPort), c->GetPort(CPort::InputPort), false, "from an input port"},
        {a->GetPort(CPort::PassPort), c->GetPort(CPort::PassPort), false, "into an output port"},
        {a->GetPort(CPort::PassPort), a->GetPort(CPort::InputPort), false, "to the same node"},
        {a->GetPort(CPort::PassPort), b->GetPort(CPort::InputPort), false, "a second pass pipe to B"},
        {a->GetPort(CPort::FailPort), b->GetPort(CPort::InputPort), true, "the fail pipe to B"},
        {a->GetPort(CPort::PassPort), c->GetPort(CPort::InputPort), true, "a pass pipe to C"},
    };
    // ValidLink only answers and draws nothing, so the rows do not affect one another. They have
    // to run before the NewLink below, because the last row is valid just as long as A has no pass
    // pipe to C.
    for (const Row& row : rows) {
        EXPECT_EQ(view->ValidLink(row.from, row.to), row.valid) << row.why;
    }
    // Makes the pipe that the last row called valid. The same call two lines down has to return
    // null, so a repeat is refused when drawing as well as when asking. The rule goes by port: A
    // already passes to B, yet its fail port may still feed B.
    ASSERT_NE(view->NewLink(a->GetPort(CPort::PassPort), c->GetPort(CPort::InputPort)), nullptr);
    EXPECT_EQ(topStep(doc), u"New Link");
    EXPECT_EQ(view->NewLink(a->GetPort(CPort::PassPort), c->GetPort(CPort::InputPort)), nullptr) << "twice";
}

// The user's own gesture: a press on the pass port, a drag to the other node's highlighted input
// port and a release there make the pipe, in the diagram and in the protocol, as one undo step.
// Both ports already have a pipe, whose stroke ends on top of them.
TEST_F(WyvNetViewEditingTest, APipeDrawnFromAPassPortToAnInputPortWithTheMouseIsMadeAsOneUndoStep) {
    // C already feeds B and A already feeds D, so a pipe ends on both the port where the press
    // lands and the port where the release lands. Without those pipes the test would not show that
    // a port is found beneath a stroke.
    CWyvNetDoc* doc = diagram({{u"A", 50, -400}, {u"B", 500, -50}, {u"C", 50, -50}, {u"D", 500, -600}},
                              {{2, 1, 1}, {0, 3, 1}}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    CLinkNode* b = node(doc, u"B");
    const auto before = pipesOf(doc);
    const QPoint from = a->GetPort(CPort::PassPort)->GetSpotLocation(GoSpotCenter);
    const QPoint to = b->GetPort(CPort::InputPort)->GetSpotLocation(GoSpotCenter);
    QWidget* viewport = view->canvas().viewport();
    const QPoint start = view->DocToClient(from);
    const QPoint end = view->DocToClient(to);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // Checked between press and first move: the press itself must have begun a new pipe at its
    // source. Had it picked the old pipe or the node instead, the moves would drag something else
    // and the later checks would fail with a less clear reason.
    ASSERT_EQ(view->GetGestureState(), GoGestureNewLinkFromSource);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = start + (end - start) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);

    EXPECT_EQ(view->GetGestureState(), GoGestureNone);
    EXPECT_EQ(pipesOf(doc), (std::set<std::tuple<std::u16string, std::u16string>>{{u"A", u"B"}, {u"C", u"B"}, {u"A", u"D"}}))
        << "in the diagram";
    // B's input port lists its pipes in the order they were made, so the one from C is at index 0
    // and the new one at index 1.
    ASSERT_EQ(b->GetPort(CPort::InputPort)->GetNumLinks(), 2u);
    EXPECT_EQ(b->GetPort(CPort::InputPort)->GetLinks()[1]->GetFromPort(), a->GetPort(CPort::PassPort));
    // The connections below are read from the protocol and not from the diagram, so the diagram
    // has to be written back first.
    doc->UpdateProtocol();
    kestrel::Array<int> sources;
    kestrel::Array<int> targets;
    kestrel::Array<unsigned int> types;
    doc->GetRootNode()->GetProtocolInfo()->getConnections(sources, targets, types, 1);
    ASSERT_EQ(sources.getSize(), 3u) << "in the protocol";
    bool found = false;
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        // Source, target and type have to match in one and the same entry. Three entries are
        // expected: C to B, A to D and the new pass pipe from A to B; their order is left open
        // here.
        found = found || (sources[i] == a->GetLocalID() && targets[i] == b->GetLocalID() && types[i] == 1u);
    }
    EXPECT_TRUE(found) << "a pass pipe from A to B";
    EXPECT_EQ(topStep(doc), u"New Link");
    EXPECT_TRUE(doc->isModified());
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_EQ(pipesOf(doc), before) << "one undo removes it";
    kestrel::WideString step;
    CWyvNetDoc* stepDoc = nullptr;
    // After a single undo the history must have no further step to take back. If the gesture had
    // recorded the pipe and something else apart, a name would still be found here.
    doc->GetTopCommand(step, false, stepDoc);
    EXPECT_TRUE(step.isEmpty()) << "one step only";
}

TEST_F(WyvNetViewEditingTest, AnUnconnectedNodeDraggedOntoAPipeIsWiredIn) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 600, -50}, {u"C", 50, -400}}, {{0, 1, 1}}, false);
    CWyvNetView* view = doc->GetView();
    const QPoint target = pipeMiddle(node(doc, u"A"), node(doc, u"B"));
    // C starts without pipes, and its icon's centre is dropped on the middle of the pipe from A to
    // B. That pipe is cut in two: A to C and C to B, with nothing left from A straight to B.
    drag(view, iconCentre(node(doc, u"C")), target);
    EXPECT_EQ(pipesOf(doc), (std::set<std::tuple<std::u16string, std::u16string>>{{u"A", u"C"}, {u"C", u"B"}}));
    // Without automatic layout the drop is recorded under the name of the wiring. The same gesture
    // under automatic layout is recorded as "Move", as a later test expects.
    EXPECT_EQ(topStep(doc), u"Auto Connect");
    EXPECT_EQ(view->GetDropFeedback().feedback, 0) << "the feedback ends with the drag";
}

TEST_F(WyvNetViewEditingTest, TheDragShowsTheInsertAndHighlightsThePipeToCut) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 600, -50}, {u"C", 50, -400}}, {{0, 1, 1}}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* c = node(doc, u"C");
    const QPoint target = pipeMiddle(node(doc, u"A"), node(doc, u"B"));
    // Both start with values that the expected answer does not have, so 1 and true afterwards can
    // only have been set by the call.
    int feedback = -1;
    bool changed = false;
    // Asks for the feedback of a drag without sending mouse events: C is the dragged node, and the
    // object under the pointer is picked the way a drag would, leaving out C itself. The state
    // then stays in the view until ClearDropFeedback, so it can be looked at in peace.
    view->SetVisualFeedbackForDropOff(1, doc->PickObjectNearestMe(c, target, false, false), target, true, true, c,
                                      feedback, changed);
    EXPECT_EQ(feedback, 1);
    EXPECT_EQ(view->GetDropFeedback().cursor, 4513);
    EXPECT_TRUE(changed);
    int bright = 0;
    // Walks the top-level objects; GetNextObjectAtTop moves pos on, and the cast skips the nodes.
    // The diagram has one pipe, so the count of 1 says that the pipe about to be cut is the
    // highlighted one.
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        if (auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos))) {
            bright += link->IsBright() ? 1 : 0;
        }
    }
    EXPECT_EQ(bright, 1);
    view->ClearDropFeedback();
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        if (auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos))) {
            EXPECT_FALSE(link->IsBright());
        }
    }
}

TEST_F(WyvNetViewEditingTest, APipeIsHitWithinAQuarterOfItsTargetsIconAndNotBeyond) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 600, -50}}, {{0, 1, 1}}, false);
    CLinkNode* b = node(doc, u"B");
    CLink* pipe = nullptr;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos && pipe == nullptr;) {
        pipe = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos));
    }
    ASSERT_NE(pipe, nullptr);
    // The reach is a quarter of the icon's height, rounded down. For an icon 48 high it would be
    // 12: a point 11 off the stroke hits and one 14 off misses. The tests stay a little to each
    // side of the limit, so rounding does not decide them.
    const int quarter = b->GetIcon()->GetBoundingRect().height() / 4;
    const QPoint middle = pipeMiddle(node(doc, u"A"), b);
    EXPECT_TRUE(pipe->DoesDropPointIntersectLink(middle));
    EXPECT_TRUE(pipe->DoesDropPointIntersectLink(middle + QPoint(0, quarter - 1))) << "just above the stroke";
    EXPECT_FALSE(pipe->DoesDropPointIntersectLink(middle + QPoint(0, quarter + 2))) << "beyond the reach";
    EXPECT_FALSE(pipe->DoesDropPointIntersectLink(QPoint(middle.x(), -2000))) << "far below";
}

TEST_F(WyvNetViewEditingTest, ANodeMovedUnderAutomaticLayoutKeepsWhereItCameFrom) {
    // The kit's layout leaves the markers for the protocol layout to read.
    CQNUserPreferences::GetInstance().layoutAlgorithm = u"Legacy Layout";
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 800, -50}}, {}, true);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    const QPoint from = iconCentre(a);
    // Straight down by 200 in a document whose y grows upwards, hence the minus sign. The marker
    // counts the other way: right stays 0 and down becomes 200, while movedFrom keeps the stored
    // point "50 -50" from before the drag.
    drag(view, from, from + QPoint(0, -200));
    MoveMarkerValues markers;
    ASSERT_TRUE(CMoveMarkers::Read(a->GetComponentInfo(), markers));
    EXPECT_EQ(wide(markers.movedFrom), u"50 -50");
    EXPECT_EQ(markers.right, 0);
    EXPECT_EQ(markers.down, 200);
}

// Under automatic layout the layout moves the nodes after a drag; the drag is still the user's
// edit: one undo step that marks the protocol modified, and its undo brings back the saved state,
// unmodified. Dropped onto a pipe, the node is wired in within the same step.
TEST_F(WyvNetViewEditingTest, AMoveUnderAutomaticLayoutIsOneUndoStepAndMarksTheProtocolModified) {
    CQNUserPreferences::GetInstance().layoutAlgorithm = u"Legacy Layout";
    using Pipes = std::set<std::tuple<std::u16string, std::u16string>>;
    struct Row {
        bool ontoThePipe;
        Pipes after;
    } rows[] = {
        {false, Pipes{{u"A", u"B"}}},
        {true, Pipes{{u"A", u"C"}, {u"C", u"B"}}},
    };
    for (const Row& row : rows) {
        // Each row gets a new document, because the row ends with an undo and the next one has to
        // start from an empty history and an unmodified title.
        CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 800, -50}, {u"C", 50, -400}}, {{0, 1, 1}}, true);
        CWyvNetView* view = doc->GetView();
        appframe::CommandTable commands;
        view->InstallCommands(commands);
        doc->SetModifiedFlag(false);  // as saved
        CLinkNode* c = node(doc, u"C");
        const QPoint before = c->GetSpotLocation(GoSpotTopLeft);
        // One target is the middle of the pipe from A to B, the other a free place 300 to the
        // right and 150 down. Both must end as one step named "Move", so wiring and layout are
        // part of the drag's step and add none of their own.
        const QPoint to = row.ontoThePipe ? pipeMiddle(node(doc, u"A"), node(doc, u"B")) : iconCentre(c) + QPoint(300, -150);
        drag(view, iconCentre(c), to);
        EXPECT_EQ(pipesOf(doc), row.after) << row.ontoThePipe;
        EXPECT_EQ(topStep(doc), u"Move") << row.ontoThePipe;
        EXPECT_TRUE(doc->title().endsWith(u'*')) << row.ontoThePipe;
        // update() has to run before isEnabled() is read, since it is what brings the Save action
        // in line with the document's present state. The same pair after the undo shows the action
        // disabled again.
        commands.update(CViewCommandRules::SaveCommand);
        EXPECT_TRUE(commands.action(CViewCommandRules::SaveCommand)->isEnabled()) << row.ontoThePipe;

        doc->OnEditUndo(false);
        EXPECT_TRUE(topStep(doc).empty()) << "one step: " << row.ontoThePipe;
        EXPECT_EQ(pipesOf(doc), (Pipes{{u"A", u"B"}})) << row.ontoThePipe;
        // C is looked up by name again instead of through the earlier pointer, so the check holds
        // whether undo moves the node back or builds it anew.
        EXPECT_EQ(node(doc, u"C")->GetSpotLocation(GoSpotTopLeft), before) << row.ontoThePipe;
        EXPECT_FALSE(doc->title().endsWith(u'*')) << "back at the saved state: " << row.ontoThePipe;
        commands.update(CViewCommandRules::SaveCommand);
        EXPECT_FALSE(commands.action(CViewCommandRules::SaveCommand)->isEnabled()) << row.ontoThePipe;
    }
}

// An undone drag leaves nothing behind for what comes after: the protocol's own layout (Auto Layout
// turned off and on again) places every node as it places them in the protocol as opened, and what
// Save writes then is what it writes of that protocol, byte for byte (no move marker, offset or
// point of the drag). The protocol as stored is not in the layout's places, so that layout moves
// its nodes either way; a short drag of "Keep Open Orders" ends where that layout puts it anyway.
TEST_F(WyvNetViewEditingTest, AnUndoneDragLeavesNothingForTheNextLayoutOrTheSave) {
    // Every node's icon place, by name: "Name x y; ...".
    using Places = std::string;
    // The map sorts the nodes by name, so two documents with the same places give the same text
    // even when their nodes are listed in another order. Moved or not is then one string
    // comparison.
    const auto places = [](CWyvNetDoc* doc) {
        std::map<std::string, QPoint> at;
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            at[narrow(nodes[i]->GetName())] = nodes[i]->GetIconLocation();
        }
        Places text;
        for (const auto& [name, icon] : at) {
            text += name + " " + std::to_string(icon.x()) + " " + std::to_string(icon.y()) + "; ";
        }
        return text;
    };
    // What Save writes of the protocol.
    const auto saved = [](CWyvNetDoc* doc) {
        // The diagram has to be written back before the component tree is turned into XML; without
        // this the bytes would show the protocol as it was at an earlier write-back.
        doc->UpdateProtocol();
        kestrel::Array<unsigned char> xml;
        kestrel::CXMLWriterFunctions().WriteToBuffer(xml, doc->GetRootNode()->GetComponentInfo(), false, nullptr);
        return std::string(reinterpret_cast<const char*>(&xml[0]), xml.getSize());
    };
    // The stored protocol is switched to automatic layout by its flag alone, which leaves the
    // nodes where the file has them. Clearing the modified flag afterwards makes this the saved
    // state, so a star in the title later comes from the drag.
    const auto open = [&] {
        CWyvNetDoc* doc = openFile("Orders.qnxml");
        doc->GetRootNode()->SetAutoLayout(true);
        doc->SetModifiedFlag(false);
        return doc;
    };
    // OnAutoLayout toggles the mode. The first call turns it off and the second turns it on again,
    // which runs the protocol's layout. The mode has to be on at the start; the two expectations
    // in between would catch a call made in the other state.
    const auto layoutAgain = [](CWyvNetDoc* doc) {
        doc->GetView()->OnAutoLayout();
        EXPECT_FALSE(doc->GetRootNode()->GetAutoLayout());
        doc->GetView()->OnAutoLayout();
        EXPECT_TRUE(doc->GetRootNode()->GetAutoLayout());
    };
    // A copy that is never dragged supplies the expected values. The bytes as opened are taken
    // before the layout and the places and bytes as laid out after it; swapping these steps would
    // make both sets describe the laid-out protocol.
    CWyvNetDoc* reference = open();
    const std::string openedBytes = saved(reference);
    layoutAgain(reference);
    const Places laidOut = places(reference);
    const std::string bytes = saved(reference);
    reference->OnCloseDocument();

    // Document points: y grows upwards.
    const QPoint down(0, -160);
    const struct Row {
        const char* edit;
        const char16_t* moved;
        QPoint by;
        bool redone;
        // The layout after the drag places the nodes otherwise than the protocol's layout.
        bool layoutMoved;
    } rows[] = {
        {"a drag", u"Keep Open Orders", down, false, false},
        // Above the other pipeline's start, which the layout then puts below it.
        {"a drag past another node", u"Read Returns", QPoint(0, 800), false, true},
        {"a drag, redone and undone again", u"Keep Open Orders", down, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        CWyvNetDoc* doc = open();
        const Places opened = places(doc);
        // If the file already stood in the layout's places, an undo that did nothing and one that
        // worked would look alike after the layout, and the test would show nothing.
        ASSERT_NE(opened, laidOut) << "the stored places are not the layout's";
        CLinkNode* moved = node(doc, row.moved);
        drag(doc->GetView(), iconCentre(moved), iconCentre(moved) + row.by);
        ASSERT_EQ(topStep(doc), u"Move");
        const Places dragged = places(doc);
        EXPECT_EQ(dragged != laidOut, row.layoutMoved);
        doc->OnEditUndo(false);
        // A redo has to bring back the dragged places exactly, and the undo after it must again
        // clean up all that the redo put back.
        if (row.redone) {
            doc->OnEditUndo(true);
            EXPECT_EQ(places(doc), dragged);
            doc->OnEditUndo(false);
        }
        // Checked before the layout runs: the undo alone must restore places, title and saved
        // bytes. The bytes catch what the places cannot show, such as a marker left in a
        // component.
        EXPECT_EQ(places(doc), opened);
        EXPECT_FALSE(doc->title().endsWith(u'*'));
        EXPECT_EQ(saved(doc), openedBytes);

        // Now the layout runs over the protocol after the undo. Anything the drag left in a
        // component would steer it, so both the places and the written bytes have to equal those
        // of the copy that was not dragged.
        layoutAgain(doc);
        EXPECT_EQ(places(doc), laidOut);
        EXPECT_EQ(saved(doc), bytes);
        doc->OnCloseDocument();
    }
}

// The marks drawn around the selection leave the canvas with what they marked: a deleted node's,
// a node's after the replace question was answered No, and a selected pipe's, restroked when the
// node selected with it is dragged or left when a node is clicked instead.
TEST_F(WyvNetViewEditingTest, NoSelectionMarkStaysOnTheCanvasWhereItsObjectWas) {
    // B has one pipe into it, the one from A, so the front link is that pipe. It is looked up when
    // the row runs because each row has its own document.
    const auto pipeIntoB = [](CWyvNetDoc* doc) -> CGoObject* {
        return node(doc, u"B")->GetPort(CPort::InputPort)->GetLinks().front();
    };
    struct Row {
        const char* change;
        std::function<std::vector<CGoObject*>(CWyvNetDoc*)> selected;  // the last one's marks are watched
        std::function<void(CWyvNetDoc*, CWyvNetView*)> apply;
    } rows[] = {
        {"the selected node deleted", [](CWyvNetDoc* doc) { return std::vector<CGoObject*>{node(doc, u"B")}; },
         [](CWyvNetDoc*, CWyvNetView* view) { view->OnEditDelete(); }},
        {"a replace refused", [](CWyvNetDoc* doc) { return std::vector<CGoObject*>{node(doc, u"C")}; },
         [](CWyvNetDoc* doc, CWyvNetView* view) {
             // SetReplaceAsker hands back the former asker, which is put back right after the
             // drag. Returning false answers No, so C is not put in B's place and the marks drawn
             // for C have to follow it to wherever the drop leaves it.
             const CWyvNetView::ReplaceAsker kept = CWyvNetView::SetReplaceAsker([](CLinkNode*, CLinkNode*, bool& keep) {
                 keep = false;
                 return false;
             });
             rightDrag(view, iconCentre(node(doc, u"C")), iconCentre(node(doc, u"B")));
             CWyvNetView::SetReplaceAsker(kept);
         }},
        {"the pipe's node dragged with it", [&](CWyvNetDoc* doc) { return std::vector<CGoObject*>{node(doc, u"B"), pipeIntoB(doc)}; },
         [](CWyvNetDoc* doc, CWyvNetView* view) {
             drag(view, iconCentre(node(doc, u"B")), iconCentre(node(doc, u"B")) + QPoint(100, -250));
         }},
        {"the pipe's node moved with it by the arrow key", [&](CWyvNetDoc* doc) { return std::vector<CGoObject*>{node(doc, u"B"), pipeIntoB(doc)}; },
         [](CWyvNetDoc*, CWyvNetView* view) { QTest::keyClick(view->canvas().viewport(), Qt::Key_Down); }},
        {"a node clicked after the pipe", [&](CWyvNetDoc* doc) { return std::vector<CGoObject*>{pipeIntoB(doc)}; },
         [](CWyvNetDoc* doc, CWyvNetView* view) {
             QTest::mouseClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier,
                               view->DocToClient(iconCentre(node(doc, u"C"))));
         }},
    };
    for (const Row& row : rows) {
        CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 300, -50}, {u"D", 550, -50}, {u"C", 50, -300}},
                                  {{0, 1, 1}, {1, 2, 1}}, false);
        CWyvNetView* view = doc->GetView();
        // leftovers() reads pixels from the screen, which holds nothing of the window before it is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->widget()->window()));
        const std::vector<CGoObject*> selected = row.selected(doc);
        for (CGoObject* object : selected) {
            view->GetSelection()->ExtendSelection(object);
        }
        CGoObject* watched = selected.back();
        const QRect marked = view->DocToClient(watched->GetBoundingRect());
        // The result is dropped on purpose. The call is made for its rounds of events, which paint
        // the selection marks on the screen; marks that were never painted could not be left
        // behind by the change.
        leftovers(view->canvas().viewport());
        row.apply(doc, view);
        // The order of the two tests matters. After the first row the watched node has been
        // deleted; it is no longer in the selection, so the left side is true and the right side,
        // which reads the object, is not evaluated.
        const bool elsewhere = !view->GetSelection()->IsInSelection(watched) ||
                               view->DocToClient(watched->GetBoundingRect()) != marked;
        EXPECT_TRUE(elsewhere) << row.change << ": the marks are to go from where they were";
        EXPECT_EQ(leftovers(view->canvas().viewport()), "") << row.change;
    }
}

TEST_F(WyvNetViewEditingTest, ArrowKeysMoveByTheGridOnlyWithoutAutomaticLayout) {
    struct Row {
        bool automatic;
        int key;
        QPoint moved;
    } rows[] = {
        {true, Qt::Key_Right, QPoint(0, 0)},
        {false, Qt::Key_Right, QPoint(72, 0)},
        {false, Qt::Key_Up, QPoint(0, 75)},
    };
    for (const Row& row : rows) {
        // Each row uses a new diagram, so the distance of one key press is not added to that of
        // the row before.
        CWyvNetDoc* doc = diagram({{u"A", 146, -290}}, {}, row.automatic);
        CWyvNetView* view = doc->GetView();
        CLinkNode* a = node(doc, u"A");
        // The node is put on the grid before its place is noted. Otherwise the key's move could
        // include the small shift onto the grid and the difference would not be a whole number of
        // grid steps.
        view->SnapObject(a);
        const QPoint before = a->GetSpotLocation(GoSpotTopLeft);
        view->GetSelection()->SelectObject(a);
        // With 3 as the second argument the node is expected to go three steps of the 24 x 25
        // grid: 3 x 24 = 72 to the right or 3 x 25 = 75 up. Under automatic layout the key is
        // still reported as handled, but the node stays.
        EXPECT_TRUE(view->OnKeyDown(row.key, 3, 0));
        EXPECT_EQ(a->GetSpotLocation(GoSpotTopLeft) - before, row.moved) << row.automatic << " " << row.key;
    }
}

TEST_F(WyvNetViewEditingTest, TheRubberBandTakesANodeByItsIconsCentre) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 500, -50}}, {}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    const QPoint centre = iconCentre(a);
    // Over the icon's centre only, the label and most of the icon outside; drawn from any corner.
    view->DoSelectionInBox(GoRect{centre.x() + 5, centre.y() - 5, centre.x() - 5, centre.y() + 5});
    ASSERT_EQ(view->GetSelection()->GetCount(), 1u);
    EXPECT_EQ(view->GetSelection()->GetPrimarySelection(), a);
}

// On the canvas of a top-level window Ctrl does nothing (no parent) and Shift edits the protocol
// itself; on a node, the node's own double click takes it (Shift edits that component).
TEST_F(WyvNetViewEditingTest, ShiftDoubleClickEditsTheProtocolOnTheCanvasAndTheComponentOnANode) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}}, {}, false);
    CWyvNetView* view = doc->GetView();
    std::vector<std::pair<CLinkNode*, int>> opened;
    // In place of opening an editor, this opener notes which node was asked for and with which
    // context number. The former opener is returned and put back at the end, since it is shared by
    // all views.
    const CWyvNetView::InterfaceEditorOpener previous = CWyvNetView::SetInterfaceEditorOpener([&](CWyvNetView&, CLinkNode& node, int context, const kestrel::WideString&,
                                              const CWyvNetView::InterfaceEditorSettle&) { opened.emplace_back(&node, context); });
    EXPECT_FALSE(view->DoLButtonDblClk(GoMouseControl, QPoint(), QPoint(400, -400))) << "a top-level window";
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(view->DoLButtonDblClk(GoMouseShift, QPoint(), QPoint(400, -400)));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(static_cast<CLinkNode*>(doc->GetRootNode()), 1));
    CLinkNode* a = node(doc, u"A");
    // The call goes to the same view method as before, but the point is now on A's icon. What is
    // under the point decides: the second entry has to name A and not the root node, and there has
    // to be exactly one new entry.
    view->DoLButtonDblClk(GoMouseShift, QPoint(), iconCentre(a));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], std::make_pair(a, 1)) << "the node's own Shift double click";
    CWyvNetView::SetInterfaceEditorOpener(previous);
}

TEST_F(WyvNetViewEditingTest, ANodeBesideASourceThatFeedsOthersGoesAboveTheNeighbour) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 500, -50}, {u"C", 50, -600}}, {{0, 1, 1}}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    CLinkNode* c = node(doc, u"C");
    ASSERT_TRUE(view->ConnectNewNode(c, a, false));
    // One width of A to the right, then down by A's height and 10 more. If A's top left were (50,
    // -50) and its size 60 x 80, C's top left would be (110, -140). A already feeds B, which is
    // why C is not put level with A.
    const QPoint expected = a->GetSpotLocation(GoSpotTopLeft) + QPoint(a->GetWidth(), -a->GetHeight() - 10);
    EXPECT_EQ(c->GetSpotLocation(GoSpotTopLeft), expected);
    EXPECT_EQ(pipesOf(doc).count({u"A", u"C"}), 1u);
}

TEST_F(WyvNetViewEditingTest, ReconnectingIntoATightGapPushesTheRightSideAlong) {
    // B stands just right of A, closer than C is wide.
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 70, -50}, {u"D", 450, -50}, {u"C", 50, -600}},
                              {{0, 1, 1}, {1, 2, 1}}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    CLinkNode* b = node(doc, u"B");
    CLinkNode* c = node(doc, u"C");
    CLinkNode* d = node(doc, u"D");
    const QPoint bBefore = b->GetSpotLocation(GoSpotTopLeft);
    const QPoint dBefore = d->GetSpotLocation(GoSpotTopLeft);
    // C is put between A and B. B stands 20 to the right of A, which leaves no room for C, so
    // space has to be made before the pipes are joined.
    ASSERT_TRUE(view->ReconnectObjects(a, c, b, nullptr));
    EXPECT_EQ(pipesOf(doc), (std::set<std::tuple<std::u16string, std::u16string>>{{u"A", u"C"}, {u"C", u"B"}, {u"B", u"D"}}));
    // C takes the place B had, and B moves right by its own width. D moves by that same width
    // although it was far enough away: the whole right side shifts together, so the distance
    // between B and D stays as it was.
    EXPECT_EQ(c->GetSpotLocation(GoSpotTopLeft), bBefore);
    EXPECT_EQ(b->GetSpotLocation(GoSpotTopLeft), bBefore + QPoint(b->GetWidth(), 0));
    EXPECT_EQ(d->GetSpotLocation(GoSpotTopLeft), dBefore + QPoint(b->GetWidth(), 0));
}

TEST_F(WyvNetViewEditingTest, ANodeDroppedOnANodeTakesItsPlaceAndPipesWhenTheUserAgrees) {
    struct Row {
        bool agree;
        std::set<std::tuple<std::u16string, std::u16string>> pipes;
    } rows[] = {
        {false, {{u"A", u"B"}, {u"B", u"D"}}},
        {true, {{u"A", u"C"}, {u"C", u"D"}}},
    };
    for (const Row& row : rows) {
        CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 300, -50}, {u"D", 550, -50}, {u"C", 50, -600}},
                                  {{0, 1, 1}, {1, 2, 1}}, false);
        CWyvNetView* view = doc->GetView();
        CLinkNode* b = node(doc, u"B");
        CLinkNode* c = node(doc, u"C");
        const QPoint place = b->GetSpotLocation(GoSpotTopLeft);
        int asked = 0;
        // The asker stands in for the question box. It checks which node is to go and which is to
        // come, and counts its calls, so a question asked twice or not at all is noticed. Its
        // return value is the user's answer.
        const CWyvNetView::ReplaceAsker kept = CWyvNetView::SetReplaceAsker([&](CLinkNode* oldNode, CLinkNode* newNode, bool& keep) {
            ++asked;
            EXPECT_EQ(oldNode, b);
            EXPECT_EQ(newNode, c);
            keep = false;
            return row.agree;
        });
        int kind = -1;
        // Called directly, without a drag, so the answer is the whole outcome: a refusal returns
        // false and leaves the pipes as they were. The right-button drag in the next test differs
        // there, as the refused drop goes on as a plain move.
        EXPECT_EQ(view->AutoConnectObject(c, b, iconCentre(b), true, true, true, kind), row.agree);
        CWyvNetView::SetReplaceAsker(kept);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(pipesOf(doc), row.pipes) << row.agree;
        if (row.agree) {
            EXPECT_EQ(node(doc, u"B"), nullptr);
            // B's place need not lie on the grid, so the expected place is B's top left moved to
            // the nearest grid point.
            EXPECT_EQ(c->GetSpotLocation(GoSpotTopLeft), view->FindNearestGridPoint(place)) << "snapped";
            // C began with local id 3, its position in the member list, and takes over 1 from B.
            // Pipes in the protocol name their ends by local id.
            EXPECT_EQ(c->GetLocalID(), 1) << "the old local id";
            EXPECT_EQ(topStep(doc), u"Replace Object");
        }
    }
}

TEST_F(WyvNetViewEditingTest, ANodeRightDraggedOntoAnotherReplacesItWhenTheUserAgrees) {
    struct Row {
        bool agree;
        std::set<std::tuple<std::u16string, std::u16string>> pipes;
    } rows[] = {
        {false, {{u"A", u"B"}, {u"B", u"C"}, {u"B", u"D"}}},  // refused: a plain move, wired in after B
        {true, {{u"A", u"C"}, {u"C", u"D"}}},   // C takes B's pipes and place
    };
    for (const Row& row : rows) {
        CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 300, -50}, {u"D", 550, -50}, {u"C", 50, -600}},
                                  {{0, 1, 1}, {1, 2, 1}}, false);
        CWyvNetView* view = doc->GetView();
        CLinkNode* b = node(doc, u"B");
        CLinkNode* c = node(doc, u"C");
        const QPoint place = b->GetSpotLocation(GoSpotTopLeft);
        int asked = 0;
        const CWyvNetView::ReplaceAsker kept = CWyvNetView::SetReplaceAsker([&](CLinkNode* oldNode, CLinkNode* newNode, bool& keep) {
            ++asked;
            EXPECT_EQ(oldNode, b);
            EXPECT_EQ(newNode, c);
            keep = false;
            return row.agree;
        });
        // The drag ends on the centre of B's icon. One question has to cover the whole gesture,
        // however many moves passed over B on the way.
        rightDrag(view, iconCentre(c), iconCentre(b));
        CWyvNetView::SetReplaceAsker(kept);
        EXPECT_EQ(asked, 1) << row.agree;
        EXPECT_EQ(pipesOf(doc), row.pipes) << row.agree;
        // With either answer the selection ends as C alone and the gesture is closed, so no marks
        // or state of B or of the drag stay in the view.
        EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{c}) << row.agree;
        EXPECT_EQ(view->GetGestureState(), GoGestureNone);
        if (row.agree) {
            EXPECT_EQ(node(doc, u"B"), nullptr);
            EXPECT_EQ(c->GetSpotLocation(GoSpotTopLeft), view->FindNearestGridPoint(place));
            EXPECT_EQ(topStep(doc), u"Replace Object");
            // The replacement removes B, moves C and joins pipes anew; a single undo has to take
            // all of it back, leaving A to B to D with C unconnected.
            ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
            EXPECT_EQ(pipesOf(doc), (std::set<std::tuple<std::u16string, std::u16string>>{{u"A", u"B"}, {u"B", u"D"}}))
                << "one undo step brings B back";
        }
    }
}

// The replacing node stands in the old one's place with its pipes: the move is not wired again at
// the pointer (that would feed D back into A).
TEST_F(WyvNetViewEditingTest, ASourceRightDraggedOntoItsTargetTakesItsPlaceWithoutALoop) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 300, -50}, {u"D", 550, -50}}, {{0, 1, 1}, {1, 2, 1}}, false);
    CWyvNetView* view = doc->GetView();
    const CWyvNetView::ReplaceAsker kept = CWyvNetView::SetReplaceAsker([](CLinkNode*, CLinkNode*, bool& keep) {
        keep = false;
        return true;
    });
    // A replaces the node it feeds. The pipe from A to B would then start and end at A, so it has
    // to vanish, and the pipe from B to D becomes A to D. That is why one pipe is left of two.
    rightDrag(view, iconCentre(node(doc, u"A")), iconCentre(node(doc, u"B")));
    CWyvNetView::SetReplaceAsker(kept);
    EXPECT_EQ(pipesOf(doc), (std::set<std::tuple<std::u16string, std::u16string>>{{u"A", u"D"}}));
    EXPECT_EQ(topStep(doc), u"Replace Object");
}

// A note dragged along with its own node stays where it was beside the node.
TEST_F(WyvNetViewEditingTest, ANoteSelectedWithItsNodeMovesWithTheNodeOnce) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}}, {}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    // The hooked node is set before the note is made, so that the note belongs to A. A note made
    // without it would not move with A by itself, and the double move this test guards against
    // could not occur.
    view->SetHookedNode(a);
    CCommentNode* note = view->AddComment(QPoint(400, -100));
    ASSERT_NE(note, nullptr);
    note->EndEdit(view);
    // The note is moved both as A's note and as a selected object. Counted twice it would go (480,
    // -500) while A goes (240, -250), so the difference between the two corners is what has to
    // stay the same.
    const QPoint besideBefore = note->GetTopLeft() - a->GetTopLeft();
    view->GetSelection()->SelectObject(a);
    view->GetSelection()->ExtendSelection(note);
    const QPoint nodeBefore = a->GetTopLeft();
    // 240 is ten columns of 24 and 250 ten rows of 25, so the drop is a whole number of grid
    // steps.
    drag(view, iconCentre(a), iconCentre(a) + QPoint(240, -250));
    EXPECT_NE(a->GetTopLeft(), nodeBefore) << "the node moved";
    EXPECT_EQ(note->GetTopLeft() - a->GetTopLeft(), besideBefore);
}

TEST_F(WyvNetViewEditingTest, ARightClickOnTheBackgroundShowsTheCanvasMenuAtThatPoint) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}}, {}, false);
    CWyvNetView* view = doc->GetView();
    // A is selected first, so that the empty selection checked at the end is the work of the click
    // on the background.
    view->GetSelection()->SelectObject(node(doc, u"A"));
    QStringList shown;
    // The menu runs its own event loop inside the click, so mouseClick does not return while the
    // menu is open. The timer is therefore set before the click: it fires within that loop, notes
    // the entries and closes the menu. With no menu up, the list stays empty and the check below
    // fails.
    QTimer::singleShot(0, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : popup->actions()) {
                shown << action->text();
            }
            popup->close();
        }
    });
    const QPoint background(700, -500);
    QTest::mouseClick(view->canvas().viewport(), Qt::RightButton, Qt::NoModifier, view->DocToClient(background));
    EXPECT_TRUE(shown.contains(QStringLiteral("Export..."))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(view->GetSelection()->IsEmpty());
    EXPECT_EQ(view->GetContextPoint(), background);
}

// The layout after one edit moves only the nodes the engine moved and the one the user moved; it
// leaves every node where the engine put its component, every pipe stroked from its ports and
// every pipe starter numbered and placed by its node, as moving every node would.
TEST_F(WyvNetViewEditingTest, ALayoutAfterOneEditLeavesEveryNodePipeAndStarterWhereTheLayoutPutsThem) {
    // The four ways in which B can differ from the last layout: its icon moved without a marker, a
    // real drag, a marker without a move, and that same marker followed by a fresh drawing. All
    // four have to meet the same conditions after the layout.
    enum class Edit { Moved, Dragged, Marked, MarkedThenDrawn };
    for (const Edit edit : {Edit::Moved, Edit::Dragged, Edit::Marked, Edit::MarkedThenDrawn}) {
        SCOPED_TRACE(edit == Edit::Moved     ? "moved without a marker"
                     : edit == Edit::Dragged ? "dragged"
                     : edit == Edit::Marked  ? "marked"
                                             : "marked, then the protocol drawn again");
        // Two separate pipelines: A feeds B by pass and C by fail, and B feeds C; D feeds E by
        // pass and F by fail. A and D have no pipe into them, so they are the two starts looked
        // for below.
        CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 300, -50}, {u"C", 550, -50}, {u"D", 50, -450},
                                   {u"E", 300, -450}, {u"F", 550, -450}},
                                  {{0, 1, 1}, {1, 2, 1}, {0, 2, 2}, {3, 4, 1}, {3, 5, 2}}, true);
        CWyvNetView* view = doc->GetView();
        // The nodes are laid out once first, so that the layout after the edit meets a protocol
        // already in place and B is the one node that was touched.
        view->AutoLayoutObjects();
        CLinkNode* b = node(doc, u"B");
        if (edit == Edit::Dragged) {
            // The drop marks the move and lays out.
            drag(view, iconCentre(b), iconCentre(b) + QPoint(0, -200));
        } else if (edit == Edit::Moved) {
            // The icon goes one column right and eight rows down (24, and 8 x 25 = 200) without
            // any marker, so the layout has to notice the move from the places alone.
            b->SetSpotLocation(GoSpotTopLeft, b->GetSpotLocation(GoSpotTopLeft) + QPoint(24, -200));
            view->AutoLayoutObjects();
        } else {
            // A marker whose distances are not where the icon went (the distances of another
            // node's move): the component's point then differs from where its icon stands.
            MoveMarkerValues markers;
            // The marker says that B came from where it still stands and went 300 down. Trusting
            // the marker and trusting the icon give different places, and the two have to agree
            // again once the layout is done.
            markers.movedFrom.format(u"%d %d", b->GetIconLocation().x(), b->GetIconLocation().y());
            markers.down = 300;
            CMoveMarkers::Write(b->GetComponentInfo(), markers);
            if (edit == Edit::MarkedThenDrawn) {
                // The drawing notes each member's read for the layout; one carrying markers must
                // still be looked into.
                doc->ClearAndRedrawProtocol(false, nullptr, true, false, false);
            }
            view->AutoLayoutObjects();
        }

        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        ASSERT_EQ(nodes.getSize(), 6u);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            CLinkNode* each = nodes[i];
            SCOPED_TRACE(QString::fromStdU16String(wide(each->GetName())).toStdString());
            EXPECT_EQ(each->GetIconLocation(), componentPlace(each)) << "the icon stands at its component's point";
            MoveMarkerValues left;
            EXPECT_FALSE(CMoveMarkers::Read(each->GetComponentInfo(), left)) << "the layout took the markers away";
            // A start is a node that no pipe leads into. Starts have a processing order above 0
            // and a visible starter; the other nodes may have a starter object too, as long as it
            // is hidden.
            const bool starts = each == node(doc, u"A") || each == node(doc, u"D");
            EXPECT_EQ(each->GetProcessingOrder() > 0, starts);
            CPipeStarter* starter = each->GetPipeStarter();
            EXPECT_EQ(starter != nullptr && starter->IsVisible(), starts);
            if (starter != nullptr && starter->GetImage() != nullptr) {
                EXPECT_EQ(starter->GetImage()->GetSpotLocation(GoSpotTopLeft), each->GetIconLocation() - QPoint(40, 0))
                    << "the marker beside its icon";
            }
        }
        // The starts are numbered from the top down: A's row lies above D's, so A is 1 and D is 2.
        EXPECT_EQ(node(doc, u"A")->GetProcessingOrder(), 1);
        EXPECT_EQ(node(doc, u"D")->GetProcessingOrder(), 2);
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            if (auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos))) {
                // The points are copied before AutoStroke works the pipe out anew from its ports.
                // If the layout had moved a node without its pipe, the new stroke would differ
                // from the copy.
                const std::vector<QPoint> stroked = link->GetPoints();
                link->AutoStroke();
                EXPECT_EQ(link->GetPoints(), stroked) << "the pipe runs from its ports as they stand";
            }
        }
        // Only top-level objects are counted, and 6 + 5 = 11 also shows that the edit and the
        // second drawing left no doubled node or pipe behind.
        EXPECT_EQ(doc->GetNumObjects(), 11u) << "six nodes and five pipes";
    }
}

TEST_F(WyvNetViewEditingTest, TheFirstLayoutMovesEveryNodeOfALongChainWholeWithItsPipes) {
    // More nodes than the layout's walks ask for ahead, on a slant no layout keeps: the first layout
    // moves every one of them, and a node moves whole, its icon and ports by its own distance.
    constexpr int kNodes = 21;
    std::vector<std::u16string> names;
    std::vector<Member> members;
    std::vector<std::tuple<int, int, int>> pipes;
    for (int i = 0; i < kNodes; ++i) {
        names.push_back(u"N" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    }
    // This loop is kept apart from the one that makes the names, since each member stores a
    // pointer into a string. A short string keeps its text inside itself, so a vector still
    // growing would move it and leave earlier pointers dangling; here the vector has reached its
    // full size.
    for (int i = 0; i < kNodes; ++i) {
        // The nodes descend to the right, from (50, -50) for the first to (790, -310) for the
        // last, as 50 + 37 x 20 = 790 and -50 - 13 x 20 = -310.
        members.push_back({names[static_cast<std::size_t>(i)].c_str(), 50 + 37 * i, -50 - 13 * i});
        if (i + 1 < kNodes) {
            pipes.emplace_back(i, i + 1, 1);
        }
        // Every third node also has a fail pipe that skips one node: 0 to 2, 3 to 5 and so on up
        // to 18 to 20. That makes 7 fail pipes beside the 20 pass pipes, 27 in all.
        if (i % 3 == 0 && i + 2 < kNodes) {
            pipes.emplace_back(i, i + 2, 2);
        }
    }
    CWyvNetDoc* doc = diagram(members, pipes, true);
    CWyvNetView* view = doc->GetView();
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), static_cast<std::uint32_t>(kNodes));
    std::map<const CLinkNode*, QPoint> iconBefore;
    std::map<const CGoObject*, QPoint> fromIcon;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        // Before the layout, this notes where the icon stands and how far the node's corner and
        // its ports lie from it. Absolute places have to change in the layout, while these
        // distances must not.
        iconBefore[nodes[i]] = nodes[i]->GetIconLocation();
        fromIcon[nodes[i]] = nodes[i]->GetTopLeft() - nodes[i]->GetIconLocation();
        for (CPort* port : {nodes[i]->GetPort(CPort::InputPort), nodes[i]->GetPort(CPort::PassPort),
                            nodes[i]->GetPort(CPort::FailPort)}) {
            if (port != nullptr) {
                fromIcon[port] = port->GetTopLeft() - nodes[i]->GetIconLocation();
            }
        }
    }

    const int lowest = view->AutoLayoutObjects();

    // Down is towards smaller y, so the lowest bottom edge is the minimum. The result of
    // AutoLayoutObjects has to be this value, taken over the nodes where they stand after the
    // layout.
    int lowestBottom = 0;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        CLinkNode* each = nodes[i];
        SCOPED_TRACE(QString::fromStdU16String(wide(each->GetName())).toStdString());
        const QPoint icon = each->GetIconLocation();
        EXPECT_EQ(icon, componentPlace(each)) << "the icon stands at its component's point";
        // The node keeps its icon's location besides the icon item's own. Comparing the two shows
        // that neither was moved without the other.
        EXPECT_EQ(icon, each->GetIcon()->GetLocation()) << "the icon's kept place is where its item stands";
        EXPECT_NE(icon, iconBefore[each]) << "the first layout moves every node";
        EXPECT_EQ(each->GetTopLeft() - icon, fromIcon[each]) << "the node moves whole";
        for (CPort* port : {each->GetPort(CPort::InputPort), each->GetPort(CPort::PassPort),
                            each->GetPort(CPort::FailPort)}) {
            if (port != nullptr) {
                EXPECT_EQ(port->GetTopLeft() - icon, fromIcon[port]) << "a port moves with its node";
            }
        }
        lowestBottom = std::min(lowestBottom, each->GetSpotLocation(GoSpotBottomLeft).y());
    }
    EXPECT_EQ(lowest, lowestBottom);
    std::size_t links = 0;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        if (auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos))) {
            ++links;
            const std::vector<QPoint> stroked = link->GetPoints();
            link->AutoStroke();
            EXPECT_EQ(link->GetPoints(), stroked) << "each pipe runs from its ports as they stand";
        }
    }
    // Also proves that the loop above looked at all 27 pipes and did not pass for want of any.
    EXPECT_EQ(links, pipes.size());
}

// The drawing finds whether the protocol holds what a build would make of the nodes drawn, and the
// first write-back's build (the first layout's, or a save's) then leaves it as it is: whatever the
// drawing found, or whatever changed between the drawing and the write-back, the protocol after it
// lists the nodes' members in reading order and exactly the diagram's pipes, node by node, pass
// before fail, each port's pipes in its order.
TEST_F(WyvNetViewEditingTest, TheFirstWriteBackLeavesTheProtocolHoldingTheDiagramWhateverTheDrawingFound) {
    // What happens to the diagram between the drawing and the write-back. With None the protocol
    // as stored is all that matters; the other three make whatever the drawing found out of date.
    enum class Change { None, PipeAdded, PipeRemoved, NodeMovedFirst };
    struct Case {
        const char* what;
        std::vector<Member> members;
        std::vector<std::tuple<int, int, int>> pipes;
        Change change;
    };
    const std::vector<Member> row = {{u"A", 50, -50}, {u"B", 300, -50}, {u"C", 550, -50}, {u"D", 800, -50}};
    // The None cases store lists that a build would order or fill differently. In the one with the
    // pipe {1, 9, 1} no member has the id 9, so the diagram has no such pipe and the protocol must
    // not list it afterwards. Where B is stored before A, B has id 0, and {1, 0, 1} is A to B.
    const std::vector<Case> cases = {
        {"as a build lists them", row, {{0, 1, 1}, {0, 2, 2}, {1, 2, 1}, {2, 3, 1}}, Change::None},
        {"a later node's pipe listed first", row, {{1, 2, 1}, {0, 1, 1}, {2, 3, 1}}, Change::None},
        {"a fail pipe listed before its node's pass pipe", row, {{0, 2, 2}, {0, 1, 1}, {2, 3, 1}}, Change::None},
        {"a pipe into no member", row, {{0, 1, 1}, {1, 9, 1}, {2, 3, 1}}, Change::None},
        {"members out of reading order", {{u"B", 300, -50}, {u"A", 50, -50}, {u"C", 550, -50}, {u"D", 800, -50}},
         {{1, 0, 1}, {0, 2, 1}, {2, 3, 1}}, Change::None},
        {"a pipe added after the drawing", row, {{0, 1, 1}, {2, 3, 1}}, Change::PipeAdded},
        {"a pipe removed after the drawing", row, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}, Change::PipeRemoved},
        {"a node moved first after the drawing", row, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}, Change::NodeMovedFirst},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CWyvNetDoc* doc = diagram(test.members, test.pipes, true);
        CWyvNetView* view = doc->GetView();
        if (test.change == Change::PipeAdded) {
            ASSERT_NE(view->MakeLink(node(doc, u"B")->GetPort(CPort::PassPort), node(doc, u"C")->GetPort(CPort::InputPort)),
                      nullptr);
        } else if (test.change == Change::PipeRemoved) {
            // A copy of the port's list, not a reference, so the deletion below cannot change the
            // vector while it is in use.
            const std::vector<CGoLink*> held = node(doc, u"B")->GetPort(CPort::PassPort)->GetLinks();
            ASSERT_EQ(held.size(), 1u);
            delete held.front();
        } else if (test.change == Change::NodeMovedFirst) {
            CLinkNode* c = node(doc, u"C");
            // C goes from about 550 to about -50, which is left of A at 50 on the same row, so it
            // now reads first and the member list has to be put in a new order.
            c->SetSpotLocation(GoSpotTopLeft, c->GetSpotLocation(GoSpotTopLeft) + QPoint(-600, 0));
        }

        // The first write-back after the drawing; everything below compares the protocol it leaves
        // with the diagram as it stands now.
        doc->UpdateProtocol();

        kestrel::Array<CLinkNode*> drawn;
        doc->GetLinkNodes(drawn);
        const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>* members = doc->GetRootNode()->GetComponents();
        ASSERT_NE(members, nullptr);
        ASSERT_EQ(members->getSize(), drawn.getSize());
        // The nodes in the members' order, which must be the reading order.
        std::vector<CLinkNode*> nodes;
        // Pairs members and nodes by the component object itself, not by name or id. The count has
        // to grow by exactly one per member, so a member without a node and a member with two
        // nodes are both caught at once.
        for (std::uint32_t i = 0; i < members->getSize(); ++i) {
            for (std::uint32_t j = 0; j < drawn.getSize(); ++j) {
                if (drawn[j]->GetComponentInfo() == (*members)[i].get()) {
                    nodes.push_back(drawn[j]);
                }
            }
            ASSERT_EQ(nodes.size(), std::size_t{i} + 1) << "member " << i << " has one node";
            if (i > 0) {
                const QPoint before = nodes[i - 1]->GetIconLocation();
                const QPoint at = nodes[i]->GetIconLocation();
                // Asked this way round so that equal places pass: the later member must not read
                // before the earlier one.
                EXPECT_FALSE(CWyvNetDocRules::ReadsBefore(at.x(), at.y(), before.x(), before.y()))
                    << "member " << i << " in reading order";
            }
        }
        // The list a build would make, taken from the diagram: nodes in member order, pass port
        // before fail port, then the port's own order. For the first case that is A to B, A to C
        // by fail, B to C, C to D. A node may lack a port, hence the test for null.
        std::vector<std::tuple<int, int, unsigned int>> built;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (int type : {CPort::PassPort, CPort::FailPort}) {
                if (const CPort* port = nodes[i]->GetPort(type)) {
                    for (const CGoLink* link : port->GetLinks()) {
                        const auto* to = dynamic_cast<const CPort*>(link->GetToPort());
                        built.emplace_back(nodes[i]->GetLocalID(), to->GetNode()->GetLocalID(),
                                           static_cast<unsigned int>(type));
                    }
                }
            }
        }
        kestrel::Array<int> from;
        kestrel::Array<int> to;
        kestrel::Array<unsigned int> types;
        doc->GetRootNode()->GetConnections(from, to, types);
        std::vector<std::tuple<int, int, unsigned int>> listed;
        for (std::uint32_t k = 0; k < from.getSize(); ++k) {
            listed.emplace_back(from[k], to[k], types[k]);
        }
        // Both are vectors, so the order of the pipes has to agree as well as their content; a set
        // would let a protocol in its old order pass.
        EXPECT_EQ(listed, built) << "the protocol lists the diagram's pipes as a build does";
    }
}

TEST_F(WyvNetViewEditingTest, ALayoutByHandOnlySnapsAndTheNextProtocolLayoutAsksOnceAboutOffsets) {
    CWyvNetDoc* doc = diagram({{u"A", 57, -61}, {u"B", 500, -50}}, {{0, 1, 1}}, false);
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    // With automatic layout off, this call just moves the nodes to grid points. A starts at (57,
    // -61), off the grid, and a point that is its own nearest grid point is on it.
    view->AutoLayoutObjects();
    const QPoint snapped = a->GetSpotLocation(GoSpotTopLeft);
    EXPECT_EQ(snapped, view->FindNearestGridPoint(snapped)) << "on the 24 x 25 grid";
    EXPECT_EQ(view->GetGridSize(), QSize(24, 25));

    CProtocolUtils utils;
    utils.SetComponentOffset(a->GetComponentInfo(), 30, 0);
    doc->GetRootNode()->SetAutoLayout(true);
    int asked = 0;
    // The answerer takes the place of a person at the message box: it checks the text, counts the
    // question and clicks Yes, without which the box would wait for an answer. The former answerer
    // is put back right after the layouts.
    const appframe::MessageBox::Answerer kept = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        ++asked;
        EXPECT_EQ(box.text().toStdString(), "Clear offsets? ");
        box.button(QMessageBox::Yes)->click();
    });
    view->AutoLayoutObjects();
    // The first layout asks and clears the offset of 30 on A; the second finds no offset and must
    // not ask again.
    view->AutoLayoutObjects();
    appframe::MessageBox::setAnswerer(kept);
    EXPECT_EQ(asked, 1);
    // Under automatic layout the grid is 1 x 1, so snapping to it leaves a point where it is and
    // cannot pull nodes away from the layout's places.
    EXPECT_EQ(view->GetGridSize(), QSize(1, 1));
    int dx = 0;
    int dy = 0;
    utils.GetComponentOffset(node(doc, u"A")->GetComponentInfo(), dx, dy);
    EXPECT_EQ(dx, 0) << "cleared";
}

// Adds what a drag from the explorer brings: a record of the component and mime data holding a
// token. The records themselves wait in the drag registry under that token, so a test has to
// register before the drag and release after the drop.
class DroppedItems : public WyvNetViewEditingTest {
protected:
    static ComponentDefStruct reader() {
        ComponentDefStruct record;
        record.name = u"Reader";
        record.path = u"Components\\Reader";
        record.guid = u"{7D0D1A52-0C4B-4D33-9F6F-2A9C1C2E5B11}";
        return record;
    }
    // The data holds just the token as UTF-8, under the type of a tree element. The caller owns
    // the object and has to keep it until both the enter and the drop call have returned.
    static std::unique_ptr<QMimeData> treeElement(const kestrel::WideString& token) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(appframe::toQString(dragformats::TreeElementType()),
                      appframe::toQString(token).toUtf8());
        return mime;
    }
};

TEST_F(DroppedItems, AnItemDroppedOnAPipeGoesBetweenItsNodesAsOneUndoStep) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}, {u"B", 600, -50}}, {{0, 1, 1}}, false);
    CWyvNetView* view = doc->GetView();
    const kestrel::WideString token = CDragItemRegistry::Instance().Register({reader()});
    const auto mime = treeElement(token);
    const QPoint client = view->DocToClient(pipeMiddle(node(doc, u"A"), node(doc, u"B")));
    // The enter call comes before the drop, as in a real drag, and its answer, a copy, is what the
    // pointer would show. The token has to be live for both calls, so it is released after the
    // drop.
    EXPECT_EQ(view->OnDragEnter(*mime, Qt::NoModifier, client), Qt::CopyAction);
    EXPECT_TRUE(view->OnDrop(*mime, Qt::CopyAction, client));
    CDragItemRegistry::Instance().Release(token);
    EXPECT_EQ(pipesOf(doc), (std::set<std::tuple<std::u16string, std::u16string>>{{u"A", u"Reader"}, {u"Reader", u"B"}}));
    ASSERT_EQ(view->GetSelection()->GetCount(), 1u);
    EXPECT_EQ(view->GetSelection()->GetPrimarySelection(), node(doc, u"Reader"));
    // The step bears the item's name and covers the new node as well as the cut of the pipe: one
    // undo removes Reader and joins A to B again.
    EXPECT_EQ(topStep(doc), u"Reader");
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_EQ(node(doc, u"Reader"), nullptr);
    EXPECT_EQ(pipesOf(doc), (std::set<std::tuple<std::u16string, std::u16string>>{{u"A", u"B"}}));
}

TEST_F(DroppedItems, ADatabaseSubprotocolDropsAsAShortcutUnlessItCopiesByDefault) {
    struct Row {
        bool copyByDefault;
        bool byRef;
        std::uint32_t members;
    } rows[] = {
        {false, true, 0u},  // a shortcut keeps no content of its own
        {true, false, 1u},  // a copy holds the database's content, unchanged
    };
    for (const Row& row : rows) {
        // The flag is captured by value, because the function is stored in the services and called
        // from there later. The next row stores new functions under the same two keys.
        const auto shared = [copy = row.copyByDefault] {
            auto protocol = newProtocol(u"Shared", u"SubProtocolNode");
            setText(protocol.get(), VLT_ComponentGUID, u"{SHARED}");
            static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()))
                ->addComponent(newComponent(u"Inside").get(), true);
            if (copy) {
                // The parameter has to exist before its value can be looked up, so it is set first
                // with no value and then filled with a list holding the one option.
                protocol->setParameter(VLT_ProtocolOptions, VLT_StringType, 2, u"", u"");
                kestrel::StringArrayValue options;
                options.add(VLT_ProtocolOptionMakeCopyByDefault);
                protocol->getParameterValues()->find(VLT_ProtocolOptions)->setValue(options);
            }
            return protocol;
        };
        // The subprotocol is offered under its path and under its GUID, so that it is found
        // whichever of the two a lookup uses.
        services.byName[u"Protocols\\Shared"] = shared;
        services.byName[u"{SHARED}"] = shared;
        CWyvNetDoc* doc = diagram({{u"A", 50, -50}}, {}, false);
        CWyvNetView* view = doc->GetView();
        ComponentDefStruct item;
        item.name = u"Shared";
        item.path = u"Protocols\\Shared";
        item.guid = u"{SHARED}";
        item.isProtocol = true;
        const kestrel::WideString token = CDragItemRegistry::Instance().Register({item});
        const auto mime = treeElement(token);
        const QPoint client = view->DocToClient(QPoint(700, -400));
        ASSERT_EQ(view->OnDragEnter(*mime, Qt::NoModifier, client), Qt::CopyAction);
        EXPECT_TRUE(view->OnDrop(*mime, Qt::CopyAction, client));
        CDragItemRegistry::Instance().Release(token);
        auto* dropped = dynamic_cast<CProtocolNode*>(node(doc, u"Shared"));
        ASSERT_NE(dropped, nullptr) << row.copyByDefault;
        // A shortcut is by reference and reports no components of its own. The copy is not by
        // reference and has the one component "Inside". Neither counts as modified just because it
        // was dropped.
        EXPECT_EQ(dropped->IsByRef(), row.byRef) << row.copyByDefault;
        EXPECT_FALSE(dropped->IsModified()) << row.copyByDefault;
        EXPECT_FALSE(dropped->MadeLinkIntoCopy()) << row.copyByDefault;
        EXPECT_EQ(dropped->GetProtocolInfo()->getComponents().getSize(), row.members) << row.copyByDefault;
    }
}

TEST_F(DroppedItems, DragDataThatIsNoLiveTokenOfOursIsRefused) {
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}}, {}, false);
    CWyvNetView* view = doc->GetView();
    ComponentDefStruct folder = reader();
    folder.isFolder = true;
    const kestrel::WideString released = CDragItemRegistry::Instance().Register({reader()});
    CDragItemRegistry::Instance().Release(released);
    const kestrel::WideString folderToken = CDragItemRegistry::Instance().Register({folder});
    // Four ways to be refused: a token already released, one of the right form that was not handed
    // out here, text that is no token, and a live token whose item is a folder.
    for (const kestrel::WideString& token : {released, kestrel::WideString(u"vlt-drag:99999999"),
                                             kestrel::WideString(u"not a token"), folderToken}) {
        const auto mime = treeElement(token);
        EXPECT_EQ(view->OnDragEnter(*mime, Qt::NoModifier, QPoint(10, 10)), Qt::IgnoreAction) << narrow(token);
        // OnDrop answers true even here: the drop counts as dealt with, although nothing is
        // inserted. The count of nodes at the end is therefore what shows the refusal, and it
        // stays at 1 for A.
        EXPECT_TRUE(view->OnDrop(*mime, Qt::CopyAction, view->DocToClient(QPoint(400, -60))));
    }
    CDragItemRegistry::Instance().Release(folderToken);
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    EXPECT_EQ(nodes.getSize(), 1u) << "nothing was inserted";
}

// A window in front that is no protocol (the Welcome page) took the component nowhere.
TEST_F(DroppedItems, AComponentAddedWhileAPageIsInFrontGoesIntoANewProtocol) {
    // A view that is no protocol view, standing in for a page. AddComponent looks at the window in
    // front, finds no protocol there and has to open a new one instead of failing.
    class PageView : public appframe::View {};
    auto* page = new appframe::ChildFrame;
    page->setView(new PageView);
    area.addFrame(page, true);
    area.setActiveSubWindow(page);
    // Lets the change of the active window take effect before AddComponent asks for it.
    QCoreApplication::processEvents();
    CWyvNetView* view = CWyvNetView::AddComponent(area, protocols(), nullptr, reader(), true);
    ASSERT_NE(view, nullptr);
    kestrel::Array<CLinkNode*> nodes;
    view->GetWyvNetDoc()->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), 1u);
    EXPECT_EQ(narrow(nodes[0]->GetName()), "Reader");
    delete page;
}

TEST_F(DroppedItems, AnAddedComponentGoesFirstToTheCornerThenAfterTheLastNode) {
    CWyvNetDoc* doc = newDocument();
    doc->GetRootNode()->SetAutoLayout(false);
    CWyvNetView* view = doc->GetView();
    ComponentDefStruct item = reader();
    item.label = u"The Reader";
    // Getting this same view back shows that the component went into the open document and not
    // into a new one.
    ASSERT_EQ(CWyvNetView::AddComponent(area, protocols(), nullptr, item, true), view);
    CLinkNode* first = node(doc, u"Reader");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSpotLocation(GoSpotTopLeft), view->FindNearestGridPoint(QPoint(50, -50)));
    // The item has a label here, and the step is named by it; an item without one gives its name,
    // as in the drop on a pipe.
    EXPECT_EQ(topStep(doc), u"The Reader");
    EXPECT_EQ(view->GetSelection()->GetPrimarySelection(), first);

    ASSERT_EQ(CWyvNetView::AddComponent(area, protocols(), nullptr, item, false), view);
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), 2u);
    // The list has two nodes in no promised order, so the new one is whichever is not the first.
    CLinkNode* second = nodes[0] == first ? nodes[1] : nodes[0];
    EXPECT_EQ(pipesOf(doc).size(), 1u) << "connected after the first";
    EXPECT_EQ(second->GetPort(CPort::InputPort)->GetNumLinks(), 1u);
    // The second node starts to the right of the first one's right edge, so the two do not overlap
    // and the pipe between them has room.
    EXPECT_GT(second->GetSpotLocation(GoSpotTopLeft).x(), first->GetSpotLocation(GoSpotTopLeft).x() + first->GetWidth());
    EXPECT_EQ(topStep(doc), u"Auto Connect");
}

// A stored version read already (the versions dialog's Open of an older component version) is the
// node added, not the item's latest definition, placed and stepped as the latest would be.
TEST_F(DroppedItems, AStoredVersionGivenIsAddedInPlaceOfTheLatest) {
    CWyvNetDoc* doc = newDocument();
    doc->GetRootNode()->SetAutoLayout(false);
    CWyvNetView* view = doc->GetView();
    // The pointer is held here for the length of the call, which gets the bare component. Its name
    // differs from the item's, so the node's name tells which of the two was used, while the step
    // is still named after the item.
    const kestrel::Ptr<kestrel::iComponentInfo> older = newComponent(u"Reader v1");
    ASSERT_EQ(CWyvNetView::AddComponent(area, protocols(), nullptr, reader(), true, older.get()), view);
    CLinkNode* added = node(doc, u"Reader v1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(node(doc, u"Reader"), nullptr) << "the latest was not read";
    EXPECT_EQ(added->GetSpotLocation(GoSpotTopLeft), view->FindNearestGridPoint(QPoint(50, -50)));
    EXPECT_EQ(topStep(doc), u"Reader");
}

TEST_F(DroppedItems, AComponentWithoutInputGoesBelowTheLowestNode) {
    services.byName[u"Components\\Writer"] = [] {
        auto component = newComponent(u"Writer");
        // The attributes name just the pass output, so the component gets no input port. Nothing
        // can feed it, so it cannot be wired behind the last node and needs a place of its own.
        setText(component.get(), VLT_ComponentAttributes, VLT_ComponentReturnsPass);
        return component;
    };
    CWyvNetDoc* doc = diagram({{u"A", 50, -50}}, {}, false);
    CWyvNetView* view = doc->GetView();
    ComponentDefStruct item = reader();
    item.name = u"Writer";
    item.path = u"Components\\Writer";
    ASSERT_EQ(CWyvNetView::AddComponent(area, protocols(), nullptr, item, false), view);
    CLinkNode* a = node(doc, u"A");
    CLinkNode* writer = node(doc, u"Writer");
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(pipesOf(doc).empty());
    // Left edge 50, and 150 below the bottom of A, the lowest node. If A's bottom were at -130,
    // the point would be (50, -280) before it is moved to the nearest grid point.
    const QPoint expected(50, a->GetSpotLocation(GoSpotBottomLeft).y() - 150);
    EXPECT_EQ(writer->GetSpotLocation(GoSpotTopLeft), view->FindNearestGridPoint(expected));
}

}  // namespace
}  // namespace DocumentTest
