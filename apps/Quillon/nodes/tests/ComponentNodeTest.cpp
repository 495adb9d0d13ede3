// Component nodes and pipes on a kit view, offscreen: ports, pipes, copies, icons, option images and
// the byte form.
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/model/AddOnKinds.h"
#include "connection/model/ComponentDefStruct.h"
#include "nodes/ui/DiagramLinks.h"
#include "appframe/ColorRef.h"
#include "frame/tests/ExplorerPaneDouble.h"
#include "grids/ui/LinkGridNode.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/model/UserPreferences.h"
#include "shell/ui/WyvNetApp.h"
#include "view/ui/WyvNetViewUtils.h"
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/ui/PipeStarter.h"
#include "nodes/tests/NodeTestSupport.h"
#include "Farwire2/LocatorSoap.h"
#include "shell/model/QuillonClasses.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "kestrel/IntegerValue.h"
#include "diagram/GoDocument.h"
#include "diagram/GoSelection.h"
#include "diagram/GoView.h"
#include "zqcore/MemoryByteStream.h"

using nodetest::listOf;

namespace {

// Makes a node with no server connection and places it. The local pointer to the component ends
// with this function, so the node has to hold the component itself. The caller owns the node until
// a document takes it; tests that add it to no document wrap it in a unique_ptr.
CComponentNode* newNode(const char16_t* name, QPoint at) {
    auto c = nodetest::component(name);
    auto* node = new CComponentNode(nullptr, c.get());
    node->Initialize(at, QSize(60, 52), false);
    return node;
}

// Joins an output port of one node to the input port of another. The pipe is handed to the
// document and not deleted by the tests. The explicit stroke gives it its points at once, so a
// test may read them straight after the call.
CLink* join(CGoDocument& doc, CLinkNode* from, int type, CLinkNode* to) {
    auto* link = new CLink(from->GetPort(type), to->GetPort(CPort::InputPort));
    doc.AddObjectAtTail(link);
    link->AutoStroke();
    return link;
}

}  // namespace

TEST(ComponentNode, ThreeNodesAndTwoPipesStandOnAKitView) {
    CGoDocument doc;
    CComponentNode* reader = newNode(u"Reader", QPoint(50, -50));
    CComponentNode* filter = newNode(u"Filter", QPoint(250, -50));
    CComponentNode* writer = newNode(u"Writer", QPoint(450, -150));
    doc.AddObjectAtTail(reader);
    doc.AddObjectAtTail(filter);
    doc.AddObjectAtTail(writer);
    CLink* first = join(doc, reader, CPort::PassPort, filter);
    CLink* second = join(doc, filter, CPort::FailPort, writer);
    // Gives the picture taken below an option image on the middle node.
    filter->SetRunToCompletionState(1);

    for (CLinkNode* node : {reader, filter, writer}) {
        EXPECT_NE(node->GetPort(CPort::InputPort), nullptr);
        EXPECT_NE(node->GetPort(CPort::PassPort), nullptr);
        EXPECT_NE(node->GetPort(CPort::FailPort), nullptr);
        // The count texts are absent rather than hidden, so code that asks for one has to expect
        // null until a count has been shown.
        EXPECT_EQ(node->GetCountLabel(CPort::PassPort), nullptr) << "made at the first count shown";
    }
    EXPECT_EQ(first->GetNumPoints(), 4);  // a forward pipe: out of the port, into the next
    // The ends are compared with what the ports themselves answer, not with fixed numbers, so the
    // check does not depend on the size of the icon.
    EXPECT_EQ(first->GetPoint(0), reader->GetPort(CPort::PassPort)->GetFromLinkPoint());
    EXPECT_EQ(second->GetPoints().back(), writer->GetPort(CPort::InputPort)->GetToLinkPoint());
    EXPECT_EQ(first->GetCountLabel(), nullptr) << "made at the first count shown";
    ASSERT_NE(first->MakeCountLabel(), nullptr);
    // A second call must return the first label; making another would leave two texts on one pipe.
    EXPECT_EQ(first->GetCountLabel(), first->MakeCountLabel()) << "made once";
    EXPECT_EQ(first->GetCountLabel()->GetString(), QStringLiteral("0"));
    // Making the label does not show it: it starts with "0" and hidden.
    EXPECT_FALSE(first->GetCountLabel()->IsVisible());
    EXPECT_TRUE(first->DoesDropPointIntersectLink(first->GetSegmentMidpoint(1)));
    // This point is 250 units away in y from where both joined nodes were put, well off the pipe.
    EXPECT_FALSE(first->DoesDropPointIntersectLink(QPoint(150, 200)));

    // Declared after the document, so it is destroyed first and does not outlive what it displays.
    CGoView view;
    view.SetDocument(&doc);
    view.widget()->resize(700, 320);
    view.widget()->show();
    // Lets the pending show and layout events run before the widget is grabbed for the picture.
    QApplication::processEvents();
    const QString shot = QDir::temp().filePath(QStringLiteral("quillon-component-nodes.png"));
    // The picture stays in the temporary directory under a fixed name, so a later run replaces it.
    ASSERT_TRUE(view.widget()->grab().save(shot));
    std::printf("screenshot: %s\n", shot.toUtf8().constData());
}

// The icon's place (which the node keeps beside the icon) and the pipes' ends follow every kind of
// change that puts the icon or a port somewhere else: a move of the node, a name that makes the node
// fit itself again, an icon of another size, a move of the icon alone, and moves inside a batch of
// strokes. After each, both are what the scene's items say (the debug build also checks the kept
// places at every read).
TEST(ComponentNode, TheIconsPlaceAndThePipesEndsFollowEveryMove) {
    // The lambdas capture nothing, so they convert to plain function pointers; a change that needs
    // other state would need another member type.
    struct Case {
        const char* why;
        void (*change)(CComponentNode& reader, CComponentNode& writer);
    };
    const Case cases[] = {
        {"the node moves", [](CComponentNode& r, CComponentNode&) { r.SetSpotLocation(GoSpotTopLeft, -300, 200); }},
        {"a long name makes the node fit itself, then it moves",
         [](CComponentNode& r, CComponentNode&) {
             r.SetDisplayName(u"Read Every Open Order Of Every Customer Of The Year", false);
             r.SetLocation(r.GetTopLeft() + QPoint(30, -40));
         }},
        {"the icon takes another size, then the node moves",
         [](CComponentNode& r, CComponentNode&) {
             r.GetNodeIcon()->SetSize(QSize(90, 70));
             r.SetLocation(r.GetTopLeft() + QPoint(-15, 25));
         }},
        {"the icon alone moves", [](CComponentNode& r, CComponentNode&) {
             r.GetNodeIcon()->SetLocation(r.GetNodeIcon()->GetLocation() + QPoint(12, -8));
         }},
        {"both nodes move inside a batch",
         [](CComponentNode& r, CComponentNode& w) {
             // The batch ends with the lambda, before the checks below read the pipe. The pipe's
             // points are therefore examined after the batch has closed, when both ends have
             // already moved.
             CGoLinkStrokeBatch batch;
             r.SetLocation(r.GetTopLeft() + QPoint(100, 100));
             w.SetLocation(w.GetTopLeft() + QPoint(-400, 300));
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from its own document, so a move in one case cannot shift the places in
        // the next.
        CGoDocument doc;
        CComponentNode* reader = newNode(u"Reader", QPoint(50, -50));
        CComponentNode* writer = newNode(u"Writer", QPoint(450, -150));
        doc.AddObjectAtTail(reader);
        doc.AddObjectAtTail(writer);
        CLink* pipe = join(doc, reader, CPort::PassPort, writer);
        c.change(*reader, *writer);
        for (const CComponentNode* node : {reader, writer}) {
            // The left side is the place the node keeps, the right side the icon's real rectangle.
            // A change that moves the icon without updating the kept place makes the two differ.
            EXPECT_EQ(node->GetIconLocation(), node->GetIcon()->GetBoundingRect().topLeft()) << c.why;
        }
        // A copy, not a reference: the stroke further down rewrites the pipe's points, and a
        // reference would then be compared with itself.
        const std::vector<QPoint> made = pipe->GetPoints();
        ASSERT_GE(made.size(), 2u) << c.why;
        EXPECT_EQ(made.front(), reader->GetPort(CPort::PassPort)->GetSpotLocation(GoSpotRightMiddle)) << c.why;
        EXPECT_EQ(made.back(), writer->GetPort(CPort::InputPort)->GetSpotLocation(GoSpotLeftMiddle)) << c.why;
        // Nothing has moved since the points were copied, so another stroke has to give the same
        // route. A difference would mean that the change had left an old route behind.
        pipe->AutoStroke();
        EXPECT_EQ(pipe->GetPoints(), made) << c.why << ": the move's own stroke is a fresh one";
    }
}

// A name far wider than the icon makes the node's middle lie right of its outputs: its pipes still
// leave the output ports to the right and come into the input port from the left, rather than
// being drawn back across the icon and the name.
TEST(ComponentNode, PipesLeaveTheOutputsSideWhateverTheNamesWidth) {
    CGoDocument doc;
    CComponentNode* reader = newNode(u"Reader", QPoint(50, -50));
    CComponentNode* filter = newNode(u"Keep Open Orders Of Every Customer", QPoint(250, -50));
    CComponentNode* writer = newNode(u"Writer", QPoint(550, -50));
    // Rejects has the same x as Filter, so its input lies to the left of the output feeding it.
    // This pipe has to turn back, and must still leave to the right first.
    CComponentNode* rejects = newNode(u"Rejects", QPoint(250, -350));
    for (CLinkNode* node : {reader, filter, writer, rejects}) {
        doc.AddObjectAtTail(node);
    }
    // Makes sure of the situation the test is about: the node's centre really is right of its pass
    // port. With a shorter name the checks below would pass without proving anything.
    ASSERT_GT(filter->GetSpotLocation(GoSpotCenter).x(), filter->GetPort(CPort::PassPort)->GetSpotLocation(GoSpotCenter).x());
    // The braced list is evaluated from left to right and completed before the loop begins, so the
    // three pipes all exist when the first one is checked.
    for (CLink* pipe : {join(doc, reader, CPort::PassPort, filter), join(doc, filter, CPort::PassPort, writer),
                        join(doc, filter, CPort::FailPort, rejects)}) {
        const auto* from = pipe->GetFromPort();
        const auto* to = pipe->GetToPort();
        const std::vector<QPoint>& points = pipe->GetPoints();
        // The second and the next-to-last point are read below, so at least two are needed.
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front(), from->GetSpotLocation(GoSpotRightMiddle));
        EXPECT_GT(points[1].x(), points[0].x()) << "out to the right";
        EXPECT_EQ(points.back(), to->GetSpotLocation(GoSpotLeftMiddle));
        EXPECT_LT(points[points.size() - 2].x(), points.back().x()) << "in from the left";
    }
}

// A pipe goes around its from-node only when it runs backwards to a target level with that node
// (outside a protocol document the layout counts as automatic); a stroke again after either end
// moves takes the route of the new places, and keeps the pipe's colours.
TEST(ComponentNode, APipeGoesAroundItsFromNodeOnlyBackwardsToATargetLevelWithIt) {
    // A target row with a greater x than 250, where Filter stands, is forward; a smaller one is
    // backward. Only the row that is both backward and at Filter's y of -50 expects the detour.
    struct Row {
        const char* what;
        QPoint target;
        bool detour;
    };
    const Row rows[] = {
        {"forward", QPoint(450, -50), false},
        {"forward, lower", QPoint(450, -400), false},
        {"backward, level", QPoint(50, -50), true},
        {"backward, far below the node", QPoint(50, -400), false},
    };
    for (const Row& row : rows) {
        // Each target is tried twice, drawn there at once and reached by a move, and both ways
        // have to end in the same route.
        for (const bool moved : {false, true}) {
            CGoDocument doc;
            CComponentNode* filter = newNode(u"Filter", QPoint(250, -50));
            // A moved pipe is first drawn forward to its target, then stroked again as the target moves.
            CComponentNode* target = newNode(u"Target", moved ? QPoint(650, -250) : row.target);
            doc.AddObjectAtTail(filter);
            doc.AddObjectAtTail(target);
            CLink* pipe = join(doc, filter, CPort::PassPort, target);
            // The colour is set before the move, so that the later stroke has something to lose.
            // It is checked at the end against the pen for a new pipe.
            pipe->SetDiffPenColor(8);
            pipe->SetDiffLabel(u"1", 8);
            if (moved) {
                // The route starts with four points, so six points after the move can only come
                // from a new stroke.
                ASSERT_EQ(pipe->GetNumPoints(), 4) << row.what;
                // The target moves by the difference between the two places: for the level row,
                // (50, -50) minus (650, -250) is (-600, 200). Adding this to the current location
                // keeps any offset between the location and the place given to newNode.
                target->SetLocation(target->GetLocation() + (row.target - QPoint(650, -250)));
            }
            const std::vector<QPoint>& points = pipe->GetPoints();
            // The detour adds two points to the usual four. This has to stop the test, since the
            // third point is read below.
            ASSERT_EQ(points.size(), row.detour ? 6u : 4u) << row.what << (moved ? ", moved" : "");
            EXPECT_EQ(points.front(), filter->GetPort(CPort::PassPort)->GetFromLinkPoint()) << row.what;
            EXPECT_EQ(points.back(), target->GetPort(CPort::InputPort)->GetToLinkPoint()) << row.what;
            if (row.detour) {
                // Larger y is higher here, so 15 above the top edge clears the whole from-node,
                // its name included if that is part of its rectangle.
                EXPECT_EQ(points[2].y(), filter->GetBoundingRect().top + 15) << row.what << ": over the from-node";
            }
            EXPECT_EQ(pipe->GetPenColor(), appframe::FromColorRef(CLink::NewPen)) << row.what;
        }
    }
}

TEST(ComponentNode, ACopyHasItsOwnComponentAndTheCheckpointOnlyWithFlagOne) {
    CGoDocument doc;
    CComponentNode* node = newNode(u"Checked", QPoint(50, -50));
    doc.AddObjectAtTail(node);
    // The number is set on the component and read back through the node, whose run-time id without
    // a parent is simply that number.
    node->GetComponentInfo()->setLocalID(7);
    EXPECT_EQ(nodetest::text(node->GetRuntimeID()), u"7");
    node->SetUserCheckpoint(true);
    ASSERT_TRUE(node->GetCheckpointState().IsUserCheckpoint());
    // The checkpoint has a state and an image, and both have to be there before copying can show
    // which of them is carried over.
    ASSERT_NE(node->GetAddOn(CAddOnKinds::Checkpoint), nullptr);

    // Copy hands over a node that is in no document, so the test has to own it.
    std::unique_ptr<CLinkNode> plain(node->Copy(0));
    EXPECT_NE(plain->GetComponentInfo(), node->GetComponentInfo());
    // A copy has not been numbered: it starts at -1 with an empty run-time id, so it cannot be
    // mistaken for the original.
    EXPECT_EQ(plain->GetLocalID(), -1);
    EXPECT_TRUE(plain->GetRuntimeIDText().isEmpty());
    EXPECT_EQ(plain->GetServerConnection(), node->GetServerConnection());
    EXPECT_FALSE(plain->GetCheckpointState().IsSet());
    // The stored parameter has to be gone too, not just the state in memory; a refresh reads a
    // stored checkpoint and would bring it back.
    EXPECT_FALSE(nodetest::has(plain->GetComponentInfo(), VLT_ComponentCheckpoint));
    // The result is typed as the base class, so the cast checks that the copy is still a component
    // node.
    EXPECT_NE(dynamic_cast<CComponentNode*>(plain.get()), nullptr);

    std::unique_ptr<CLinkNode> withCheckpoint(node->Copy(1));
    EXPECT_TRUE(withCheckpoint->GetCheckpointState().IsUserCheckpoint());
    // The identifier is shared on purpose: both nodes refer to the same checkpoint.
    EXPECT_EQ(nodetest::text(withCheckpoint->GetCheckpointState().GetIdentifier()),
              nodetest::text(node->GetCheckpointState().GetIdentifier()));
    EXPECT_NE(withCheckpoint->GetAddOn(CAddOnKinds::Checkpoint), nullptr);
}

// The parts that few nodes show are made at their first showing, where the hidden ones stood: an
// open port's record count beside its port, and the pipe marker left of the icon, inside the place
// the node kept for it.
TEST(ComponentNode, ACountOrAMarkerMadeAtItsFirstShowingStandsWhereTheHiddenOneStood) {
    CGoDocument doc;
    CComponentNode* reader = newNode(u"Reader", QPoint(50, -50));
    CComponentNode* writer = newNode(u"Writer", QPoint(250, -50));
    doc.AddObjectAtTail(reader);
    doc.AddObjectAtTail(writer);
    join(doc, reader, CPort::PassPort, writer);

    // Asks for 12 on the pass port and 7 on the fail port. The pass port has a pipe, so 12 gets no
    // label of the node's own, and 7 is the one that appears.
    reader->ShowOpenPortCounts(true, 12, 7);
    EXPECT_EQ(reader->GetCountLabel(CPort::PassPort), nullptr) << "a pipe shows the pass port's count";
    CGoText* fail = reader->GetCountLabel(CPort::FailPort);
    ASSERT_NE(fail, nullptr);
    EXPECT_TRUE(fail->IsVisible());
    EXPECT_EQ(fail->GetString(), QStringLiteral("7"));
    // The text starts 5 units to the right of the port and 4 units below its bottom edge, y
    // growing upwards.
    EXPECT_EQ(fail->GetSpotLocation(GoSpotBottomLeft),
              reader->GetPort(CPort::FailPort)->GetSpotLocation(GoSpotBottomRight) + QPoint(5, -4));
    reader->ClearStatsDisplay(true, true);
    EXPECT_FALSE(fail->IsVisible());
    // Clearing hides the label and keeps the object, so the pointer taken above stays usable.
    EXPECT_EQ(reader->GetCountLabel(CPort::FailPort), fail) << "made once";

    // Taken before any marker exists. The rectangle already reaches 40 units left of the icon, and
    // the later comparisons show that it does not change when the marker fills that room.
    const GoRect kept = reader->GetBoundingRect();
    EXPECT_EQ(kept.left, reader->GetIconLocation().x() - 40) << "the hidden marker's place";
    reader->SetPipeIndex(0);
    EXPECT_EQ(reader->GetPipeStarter(), nullptr) << "no marker before the node starts a pipe";
    EXPECT_EQ(reader->GetProcessingOrder(), 0);
    // Fitting the node to its existing parts alone would cut off the empty 40 units, and the node
    // would then jump when the marker came.
    reader->ShrinkToFit();
    EXPECT_EQ(reader->GetBoundingRect(), kept) << "the place is kept as a part's would be";
    reader->SetPipeIndex(1);
    CPipeStarter* starter = reader->GetPipeStarter();
    ASSERT_NE(starter, nullptr);
    // Drawn above the name label and the counts, below the ports.
    std::vector<CGoObject*> parts;
    // GetNextChild returns the current child and advances the position, so the loop ends once the
    // position is used up. The order collected is the drawing order, later parts lying above
    // earlier ones.
    for (GoPosition pos = reader->GetFirstChildPos(); pos;) {
        parts.push_back(reader->GetNextChild(pos));
    }
    // A part that is not found gets the number of parts as its index, one past the last, so it
    // also fails the comparisons for neighbouring places.
    const auto at = [&](const CGoObject* part) { return std::find(parts.begin(), parts.end(), part) - parts.begin(); };
    EXPECT_EQ(at(starter), at(fail) + 1);
    EXPECT_EQ(at(fail), at(reader->GetLabel()) + 1);
    EXPECT_LT(at(starter), at(reader->GetPort(CPort::InputPort)));
    ASSERT_NE(starter->GetImage(), nullptr);
    ASSERT_NE(starter->GetIndexText(), nullptr);
    EXPECT_TRUE(starter->IsVisible() && starter->GetImage()->IsVisible() && starter->GetIndexText()->IsVisible());
    EXPECT_EQ(starter->GetImage()->GetLocation(), reader->GetIconLocation() - QPoint(40, 0));
    // The text stands at -37 where the image stands at -40, so it begins 3 units inside the
    // image's left edge and 3 units lower.
    EXPECT_EQ(starter->GetIndexText()->GetLocation(), reader->GetIconLocation() + QPoint(-37, -3));
    // A one-digit index is padded with a blank in front.
    EXPECT_EQ(starter->GetIndexText()->GetString(), QStringLiteral(" 1"));
    EXPECT_EQ(reader->GetBoundingRect(), kept) << "the marker's parts fill the place kept for them";
    EXPECT_EQ(reader->GetProcessingOrder(), 1);
}

// The comparison views find the node behind whatever was clicked.
TEST(ComponentNode, EveryObjectOfANodeAndEachEndOfAPipeLeadToTheirNode) {
    CGoDocument doc;
    CComponentNode* reader = newNode(u"Reader", QPoint(50, -50));
    CComponentNode* writer = newNode(u"Writer", QPoint(250, -50));
    doc.AddObjectAtTail(reader);
    doc.AddObjectAtTail(writer);
    CLink* pipe = join(doc, reader, CPort::PassPort, writer);
    // The marker and the checkpoint image are made by these calls, so they have to come before the
    // table below takes their pointers.
    reader->SetPipeIndex(1);
    reader->SetUserCheckpoint(true);
    CCommentNode* note = reader->AddComment(QPoint(0, 200), nullptr);
    ASSERT_NE(reader->GetPipeStarter(), nullptr);
    ASSERT_NE(reader->GetAddOn(CAddOnKinds::Checkpoint), nullptr);

    // The side matters for a pipe alone; the other rows give their node whichever side is asked
    // for. The icon is a part of the node like the label, and yet gives none, so a caller has to
    // be ready for null even on an object that belongs to a node.
    const struct {
        CGoObject* object;
        bool toSide;
        CLinkNode* related;
    } cases[] = {
        {nullptr, false, nullptr},
        {reader, true, reader},                                 // a node is its own
        {pipe, true, writer},                                   // the to-side of a pipe
        {pipe, false, reader},                                  // its from-side
        {reader->GetPipeStarter(), false, reader},
        {note, false, reader},
        {reader->GetAddOn(CAddOnKinds::Checkpoint), false, reader},
        {reader->GetLabel(), false, reader},                    // the name label's parent
        {reader->GetIcon(), false, nullptr},                    // any other object
    };
    for (const auto& row : cases) {
        EXPECT_EQ(CWyvNetViewUtils::GetRelatedNode(row.object, row.toSide), row.related)
            << "object " << static_cast<const void*>(row.object) << " toSide " << row.toSide;
    }
    // A pipe without a to-node gives its from-node even for the to-side.
    CLink loose(reader->GetPort(CPort::FailPort), nullptr);
    EXPECT_EQ(CWyvNetViewUtils::GetRelatedNode(&loose, true), reader);
}

// An option image is not selectable: a click on it selects its node, never the image.
TEST(ComponentNode, AClickOnAnOptionImageSelectsItsNode) {
    CGoDocument doc;
    CComponentNode* node = newNode(u"Options", QPoint(50, -50));
    doc.AddObjectAtTail(node);
    node->SetRunToCompletionState(1);
    CAddOnObject* image = node->GetAddOn(CAddOnKinds::RunToCompletion);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->IsVisible());
    CGoView view;
    view.SetDocument(&doc);
    // The widget needs a size and has to be shown, with its events handled, before a place in the
    // document can be turned into a place to click on.
    view.widget()->resize(400, 300);
    view.widget()->show();
    QApplication::processEvents();
    // The click goes to the canvas's viewport, the widget that receives the mouse, at the middle
    // of the image in client coordinates.
    QTest::mouseClick(view.canvas().viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.DocToClient(image->GetSpotLocation(GoSpotCenter)));
    // The whole selection is compared, so the image must neither replace the node nor be selected
    // along with it.
    EXPECT_EQ(view.GetSelection()->GetObjects(), std::vector<CGoObject*>{node});
}

// The name of the resource tells which built-in icon was taken. The first node falls back to the
// normal one. The second has the same missing icon and also an invalid parameter, and so falls
// back to the red one.
TEST(ComponentNode, AnIconThatCannotBeHadFallsBackToTheBuiltInOne) {
    auto c = nodetest::component(u"Odd");
    nodetest::setText(c.get(), VLT_ComponentIcon, u"NoSuchIcon");
    CComponentNode node(nullptr, c.get());
    node.Initialize(QPoint(0, 0), QSize(60, 52), false);
    EXPECT_EQ(node.GetNodeIcon()->GetNodeResourceName(), QStringLiteral("ComponentNode"));

    // A visible parameter whose value is not among its enforced legal values.
    auto bad = nodetest::component(u"Bad");
    nodetest::setText(bad.get(), VLT_ComponentIcon, u"NoSuchIcon");
    // The value "c" lies outside the legal values "a" and "b" set below. This makes the node
    // invalid because the values are also marked as enforced.
    nodetest::setText(bad.get(), u"Mode", u"c");
    kestrel::Array<kestrel::WideString> legal;
    legal.add(kestrel::WideString(u"a"));
    legal.add(kestrel::WideString(u"b"));
    bad->findParameter(u"Mode")->setLegalValues(legal);
    bad->findParameter(u"Mode")->setLegalValuesAreEnforced(true);
    CComponentNode red(nullptr, bad.get());
    red.Initialize(QPoint(0, 0), QSize(60, 52), false);
    EXPECT_FALSE(red.GetParametersValid());
    EXPECT_EQ(red.GetNodeIcon()->GetNodeResourceName(), QStringLiteral("ComponentNodeRed"));
}

TEST(ComponentNode, OptionImagesStandFiftyUnitsApart) {
    CComponentNode* node = newNode(u"Options", QPoint(100, -100));
    // The node is in no document, so this pointer is what frees it.
    std::unique_ptr<CLinkNode> owned(node);
    node->SetRunToCompletionState(1);
    node->SetRunParallelState(1);
    node->SetOnGeneralErrorState(1);
    // The images are measured from the icon, so the expected distances hold wherever the node
    // stands.
    const int x = node->GetIconLocation().x();
    ASSERT_NE(node->GetAddOn(CAddOnKinds::RunToCompletion), nullptr);
    EXPECT_EQ(node->GetAddOn(CAddOnKinds::RunToCompletion)->GetLocation().x() - x, 0);
    EXPECT_EQ(node->GetAddOn(CAddOnKinds::ParallelProcessing)->GetLocation().x() - x, 50);
    EXPECT_EQ(node->GetAddOn(CAddOnKinds::ErrorHandling)->GetLocation().x() - x, 100);
    // Images are placed by their turn among those shown, not in fixed slots: with the middle one
    // gone, the error image moves from 100 to 50.
    node->SetRunParallelState(0);
    EXPECT_EQ(node->GetAddOn(CAddOnKinds::ParallelProcessing), nullptr);
    EXPECT_EQ(node->GetAddOn(CAddOnKinds::ErrorHandling)->GetLocation().x() - x, 50);
    node->SetDisabled(3);
    ASSERT_NE(node->GetAddOn(CAddOnKinds::Disabled), nullptr);
    // The image depends on the disabled value: 3 takes the one for the pass side.
    EXPECT_EQ(nodetest::text(node->GetAddOn(CAddOnKinds::Disabled)->GetImageName()), u"DisabledPass.wmf");
}

// A watch window id without a magnifier image shows no glass and leaks nothing (the leak check
// of the sanitizer build sees an image made and never owned); a known id shows its glass.
TEST(ComponentNode, AWatchGlassOnlyForAKnownWatchWindow) {
    std::unique_ptr<CLinkNode> node(newNode(u"Watched", QPoint(0, 0)));
    // The call asks for a watch, but the id has no image, so the node must end up with no add-on
    // at all rather than an empty one.
    node->SetDataWatch(true, 4, false);
    EXPECT_EQ(node->GetAddOn(CAddOnKinds::Watch), nullptr);
    node->SetDataWatch(true, 35512, false);
    ASSERT_NE(node->GetAddOn(CAddOnKinds::Watch), nullptr);
    EXPECT_EQ(nodetest::text(node->GetAddOn(CAddOnKinds::Watch)->GetImageName()), u"Magnifier2.wmf");
}

// A script node takes its name from its expression when the grid changes it, not when another
// parameter changes; its copy keeps the name and renames itself too.
TEST(ComponentNode, AScriptNodeRenamesItselfFromItsExpression) {
    auto c = nodetest::component(u"Custom Filter (KestrelScript)");
    // Both parameters exist before the node is made: one that names it and one that does not.
    nodetest::setText(c.get(), u"Expression", u"");
    nodetest::setText(c.get(), u"Other", u"x");
    CComponentNode node(nullptr, c.get());
    node.Initialize(QPoint(0, 0), QSize(60, 52), false);
    // The name is compared without regard to letter case. Null also matches, so it stands for no
    // particular parameter.
    ASSERT_TRUE(node.MatchesPathText(u"expression"));
    EXPECT_TRUE(node.MatchesPathText(nullptr));
    EXPECT_FALSE(node.MatchesPathText(u"Other"));

    CLinkGridNode grid(node);
    kestrel::iProperty* expression = c->getParameterValues()->find(u"Expression");
    // Setting the value does not rename the node by itself; the grid's notice does. That is why a
    // notice for the other parameter can be sent first and leave the name alone although the
    // expression has already changed.
    expression->setValue(u"\n\nKeep if value > 3");
    grid.NotifyParamChanged(c->getParameterValues()->find(u"Other"));
    EXPECT_EQ(nodetest::text(node.GetDisplayName()), u"Custom Filter (KestrelScript)") << "not a naming parameter";
    grid.NotifyParamChanged(expression);
    // The two line feeds in front are dropped, so the name starts with the first line that has
    // text.
    EXPECT_EQ(nodetest::text(node.GetDisplayName()), u"Keep if value > 3");
    EXPECT_EQ(node.GetLabel()->GetString(), QStringLiteral("Keep if value > 3"));
    EXPECT_EQ(nodetest::valueOf(c.get(), VLT_ComponentDisplayName), u"") << "an automatic name is not stored as given";

    // The copy is a node of its own, so both its renaming rule and its current name have to be
    // carried over.
    std::unique_ptr<CLinkNode> copy(node.Copy(0));
    EXPECT_TRUE(copy->MatchesPathText(u"Expression"));
    EXPECT_EQ(nodetest::text(copy->GetDisplayName()), u"Keep if value > 3");
}

// A registrant naming a package is kept as the original package when the author changes, and
// dropped again when the author is set back to it; a plain registrant keeps none.
TEST(ComponentNode, TheAuthorKeepsAPackageRegistrantAsTheOriginalPackage) {
    auto c = nodetest::component(u"Packaged");
    nodetest::setText(c.get(), VLT_Registrant, u"tools/reader");
    CComponentNode node(nullptr, c.get());
    // The old registrant contains a package path, so it is put aside before "ann" overwrites it;
    // otherwise nothing in the component would tell which package it came from.
    node.SetAuthor(u"ann");
    EXPECT_EQ(nodetest::valueOf(c.get(), VLT_Registrant), u"ann");
    EXPECT_EQ(nodetest::valueOf(c.get(), VLT_OriginalPackage), u"tools/reader");
    node.SetAuthor(u"tools/reader");
    // With the registrant equal to the package again, keeping a second record of it would say
    // nothing new.
    node.ClearOriginalPackage();
    EXPECT_FALSE(nodetest::has(c.get(), VLT_OriginalPackage));

    auto plain = nodetest::component(u"Plain");
    CComponentNode other(nullptr, plain.get());
    other.SetAuthor(u"bob");
    EXPECT_EQ(nodetest::valueOf(plain.get(), VLT_Registrant), u"bob") << "declared when missing";
    // The registrant "bob" is a plain name, so replacing it leaves no original package behind.
    other.SetAuthor(u"ann");
    EXPECT_FALSE(nodetest::has(plain.get(), VLT_OriginalPackage));
}

// Ctrl+Shift with a double click moves a script component between the client and the server;
// any other component is left as it is.
TEST(ComponentNode, CtrlShiftMovesAScriptComponentBetweenClientAndServer) {
    auto c = nodetest::component(u"Script");
    // The class name decides whether the node reacts to the keys, so it has to be set before the
    // double click. The component at the end of the test has another class and does not react.
    c->setClassName("veltrane.RunScript.1");
    CComponentNode node(nullptr, c.get());
    node.Initialize(QPoint(0, 0), QSize(60, 52), false);
    // The second double click has to bring back exactly this list, so it is kept instead of being
    // written out.
    const std::u16string before = listOf(c.get(), VLT_ComponentAttributes);
    node.DoPropertyDialog(GoMouseControl | GoMouseShift);
    // Three things change together: the attribute is appended, the server parameter says False and
    // the check for no user interface says True. One of them left behind would describe a
    // component that is half moved.
    EXPECT_EQ(listOf(c.get(), VLT_ComponentAttributes), before + u"|" + VLT_ComponentRunsLocal);
    EXPECT_EQ(nodetest::valueOf(c.get(), u"ServerComponent"), u"False");
    EXPECT_EQ(nodetest::valueOf(c.get(), VLT_CheckForNoUI), u"True");
    // The Information pane's "Runs on Client" and "Program Identifier" follow.
    const auto facts = [&node](bool& runsOnClient) {
        kestrel::WideString date, program, runtimeId;
        int localId = 0;
        CLinkGridNode(node).GetInformationFacts(runsOnClient, date, program, localId, runtimeId);
        return nodetest::text(program);
    };
    bool runsOnClient = false;
    EXPECT_EQ(facts(runsOnClient), u"veltrane.RunScript.1");
    EXPECT_TRUE(runsOnClient);
    node.DoPropertyDialog(GoMouseControl | GoMouseShift);
    facts(runsOnClient);
    EXPECT_FALSE(runsOnClient);
    EXPECT_EQ(listOf(c.get(), VLT_ComponentAttributes), before);
    // The way back is not a full undo: the attribute is gone, but the two parameters stay in the
    // component with their values reversed.
    EXPECT_EQ(nodetest::valueOf(c.get(), u"ServerComponent"), u"True");
    EXPECT_EQ(nodetest::valueOf(c.get(), VLT_CheckForNoUI), u"False");

    auto other = nodetest::component(u"Reader");
    other->setClassName("Veltrane.Reader.1");
    CComponentNode plain(nullptr, other.get());
    plain.Initialize(QPoint(0, 0), QSize(60, 52), false);
    const std::u16string plainBefore = listOf(other.get(), VLT_ComponentAttributes);
    plain.DoPropertyDialog(GoMouseControl | GoMouseShift);
    EXPECT_EQ(listOf(other.get(), VLT_ComponentAttributes), plainBefore);
    // The parameter is not even created, so a component that does not take part shows no trace of
    // the attempt.
    EXPECT_FALSE(nodetest::has(other.get(), u"ServerComponent"));
}

TEST(ComponentNode, AFailPortWithAPipeOutlivesItsAttribute) {
    CGoDocument doc;
    CComponentNode* from = newNode(u"From", QPoint(0, 0));
    CComponentNode* to = newNode(u"To", QPoint(200, 0));
    doc.AddObjectAtTail(from);
    doc.AddObjectAtTail(to);
    join(doc, from, CPort::FailPort, to);
    // Turning the port off is refused as long as a pipe hangs on it, for otherwise the pipe would
    // lose the port it starts from.
    from->TurnOnPort(CPort::FailPort, false);
    EXPECT_NE(from->GetPort(CPort::FailPort), nullptr);
    // The attribute list has to stay in step with the ports: since the port remains, the attribute
    // remains as well.
    EXPECT_EQ(listOf(from->GetComponentInfo(), VLT_ComponentAttributes),
              u"ComponentTakesInput|ComponentReturnsPass|ComponentReturnsFail");
    to->TurnOnPort(CPort::FailPort, false);
    EXPECT_EQ(to->GetPort(CPort::FailPort), nullptr);  // no pipe: the port goes
}

TEST(ComponentNode, TheByteFormReadsBackToTheSameBytes) {
    CComponentNode* node = newNode(u"Bytes", QPoint(0, 0));
    std::unique_ptr<CLinkNode> owned(node);
    node->GetComponentInfo()->setLocalID(4);
    kestrel::Array<unsigned char> bytes;
    node->SerializeToArray(bytes, false);
    // The comparisons below take the address of the first byte, so there has to be at least one.
    ASSERT_GT(bytes.getSize(), 0u);

    CComponentNode* other = newNode(u"Other", QPoint(0, 0));
    std::unique_ptr<CLinkNode> ownedOther(other);
    // The other node had its own name and no local id; reading replaces them with what the bytes
    // hold. The run-time id is not part of it and stays empty.
    other->SetFromSerialized(bytes);
    EXPECT_EQ(other->GetLocalID(), 4);
    EXPECT_TRUE(other->GetRuntimeIDText().isEmpty());
    kestrel::Array<unsigned char> again;
    other->SerializeToArray(again, false);
    // The sizes have to agree before memcmp runs, or it could read past the end of the shorter
    // array.
    ASSERT_EQ(again.getSize(), bytes.getSize());
    EXPECT_EQ(std::memcmp(&again[0], &bytes[0], bytes.getSize()), 0);

    // The stream forms write and read the same bytes as the array forms, whole or implementation only.
    for (bool implementation : {false, true}) {
        kestrel::Array<unsigned char> array;
        node->SerializeToArray(array, implementation);
        zqMemoryByteOutputStream out;
        node->SerializeToStream(out, implementation);
        ASSERT_EQ(out.getBytes().getSize(), array.getSize()) << implementation;
        EXPECT_EQ(std::memcmp(&out.getBytes()[0], &array[0], array.getSize()), 0) << implementation;
    }
    CComponentNode* third = newNode(u"Third", QPoint(0, 0));
    std::unique_ptr<CLinkNode> ownedThird(third);
    // The stream reads the bytes written by the array form at the start of the test, so this also
    // shows that a reader of one form accepts the other's output.
    zqMemoryByteInputStream in(bytes);
    third->SetFromSerializedFromStream(in);
    EXPECT_EQ(third->GetLocalID(), 4);
    EXPECT_EQ(nodetest::text(third->GetName()), u"Bytes");
}

// The id is built from the parent's id and the child's own number: 7 and 3 give "7:3". The child
// is declared after the parent and so is destroyed first, while the parent it points to still
// exists.
TEST(ComponentNode, AChildsRunTimeIdFollowsItsParent) {
    CComponentNode* parent = newNode(u"Parent", QPoint(0, 0));
    std::unique_ptr<CLinkNode> ownedParent(parent);
    CComponentNode* child = newNode(u"Child", QPoint(0, 0));
    std::unique_ptr<CLinkNode> ownedChild(child);
    parent->GetComponentInfo()->setLocalID(7);
    child->GetComponentInfo()->setLocalID(3);
    child->SetParentNode(parent);
    EXPECT_EQ(nodetest::text(child->GetRuntimeID()), u"7:3");
}

// The previewer runs on the node's worker while the test's thread waits in its event loop.
class ComponentNodeOnServer : public testing::Test {
protected:
    // Describes what the test server knows: one user with a session, the settings it hands out and
    // its list of methods. It is static because the constructor needs it before any member exists.
    static standin::Scenario scenario() {
        standin::Scenario s;
        s.users.push_back({"u", "p", "S-1", {}});
        s.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SERVERVERSION", "9.0"}};
        s.methods = "1;ListMethods;GetEndpoint";
        return s;
    }
    // Binding the classes has to come first, since the connection is made by its class name. Then
    // it is initialized with the server's address, and then the login goes through its locator.
    ComponentNodeOnServer() : server(scenario()) {
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        // getAs answers for the tag it is given, so the cast is right only for that same class.
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        // The text returned by wideUrl lives until the end of this statement, which is long enough
        // for the call but not for a pointer kept by the test.
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
        const RemoteLocatorHolder locator(connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        // A fatal ASSERT returns from its function and cannot be used in a constructor. A failed
        // login is therefore reported, and the test goes on.
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
    }
    // Declared before the connection, so it is built first and destroyed last: the connection goes
    // away while its server still answers.
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
};

TEST_F(ComponentNodeOnServer, TheKeepPropertiesPreviewerRunsOnTheNodesWorker) {
    {
        // The scenario is shared with the running server, so it is changed under the server's
        // lock. The block releases the lock before the node sends its request; holding it any
        // longer could keep the server from answering.
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Job job;
        job.statuses = {6};
        // The first line holds the names, separated by tabs: "a", "B" and "b". Letters are folded
        // when names are compared, so "b" repeats "B" and is dropped, and the first spelling
        // stays. The "x" on the second line is data and gives no name.
        job.results = {{"FileText", {"a\tB\tb\nx"}}};
        server.scenario().launch = job;
    }
    auto c = nodetest::component(u"Reader");
    CComponentNode node(connection.get(), c.get());
    node.Initialize(QPoint(0, 0), QSize(60, 52), false);
    kestrel::Array<kestrel::WideString> names;
    // The names come back through the array once the job has finished, so they can be read on the
    // next line without further waiting.
    node.GetKeepProperties(names);
    ASSERT_EQ(names.getSize(), 2u);
    EXPECT_EQ(nodetest::text(names[0]), u"a");
    EXPECT_EQ(nodetest::text(names[1]), u"B");
}

// The parameters' scripts that run protocols get the connection's validation runner once it is
// logged on; before, the node is made without one.
TEST_F(ComponentNodeOnServer, ALoggedOnConnectionGivesTheParametersItsValidationRunner) {
    auto before = nodetest::component(u"Reader");
    // The fixture has logged in through the locator, but that did not change the connection's own
    // state, so this node still gets no runner.
    CComponentNode offline(connection.get(), before.get());
    EXPECT_EQ(before->getParameterValuesAsParameterCollection()->getRunnerSoap(), nullptr);

    connection->SetState(CQNServerConnection::StateLoggedOn);
    auto c = nodetest::component(u"Reader");
    // The runner is handed over as the node is made, so the state has to be set before this line.
    CComponentNode node(connection.get(), c.get());
    // Stops the test on null, as two null pointers would pass the equality below.
    ASSERT_NE(c->getParameterValuesAsParameterCollection()->getRunnerSoap(), nullptr);
    EXPECT_EQ(c->getParameterValuesAsParameterCollection()->getRunnerSoap(), connection->getValidationRunner(false));
}

// "Component Path" is where the main window's explorer has the node's GUID; "Unknown" elsewhere,
// and also without a main window.
TEST(ComponentNode, TheComponentPathIsTheExplorersPathOfItsGuid) {
    auto lone = nodetest::component(u"Reader");
    nodetest::setText(lone.get(), VLT_ComponentGUID, u"{KNOWN}");
    // The constructor alone looks the path up and writes it; no call to Initialize is needed.
    CComponentNode withoutFrame(nullptr, lone.get());
    EXPECT_EQ(nodetest::valueOf(lone.get(), VLT_ComponentPath), u"Unknown");

    // The frame is not passed to the nodes. They find it as the application's main window once it
    // exists, which is why the earlier node could not.
    CMainFrame frame(QSize(1280, 1024), true);
    EXPECT_TRUE(withoutFrame.IsComponentInExplorer(false)) << "without explorer panes nothing can refuse it";
    ExplorerPaneDouble components;
    ComponentDefStruct item;
    item.guid = u"{KNOWN}";
    item.path = u"Components\\Readers\\Reader";
    components.items[u"{KNOWN}"] = item;
    // The frame keeps a pointer to the double and does not own it.
    frame.GetExplorerRouting().SetPane(2, &components);
    const struct {
        const char16_t* guid;
        const char16_t* path;
    } cases[] = {
        {u"{KNOWN}", u"Components\\Readers\\Reader"},
        {u"{ELSEWHERE}", u"Unknown"},
    };
    for (const auto& row : cases) {
        auto c = nodetest::component(u"Reader");
        nodetest::setText(c.get(), VLT_ComponentGUID, row.guid);
        CComponentNode node(nullptr, c.get());
        EXPECT_EQ(nodetest::valueOf(c.get(), VLT_ComponentPath), row.path);
    }
    // The double is declared after the frame and is destroyed before it, so the pane has to be
    // taken out first or the frame would hold a dangling pointer.
    frame.GetExplorerRouting().SetPane(2, nullptr);
}

// A subprotocol node is refreshed as every node is: its stored state is read and its missing node
// parameters made. A protocol without an icon text keeps the protocol icon and class, and its
// display name follows its name.
TEST(ComponentNode, ASubprotocolNodeReadsItsNodeParametersLikeAComponent) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> sub(static_cast<kestrel::iComponentInfo*>(made.get()));
    sub->setName(u"Cleanup");
    // The state is stored before the node is made, as it would be in a saved protocol, so the node
    // has to pick it up instead of writing its defaults over it.
    sub->setParameter(VLT_ComponentDisabled, VLT_LongType, 0, u"", u"");
    sub->getParameterValues()->find(VLT_ComponentDisabled)->setValue(kestrel::IntegerValue(1));
    nodetest::setTexts(sub.get(), VLT_ComponentCheckpoint, {u"{CP-1}", u"1", u"-1", u"1"});
    // The checks below rest on what this constructor does: it runs the refresh and takes the
    // settings over.
    CProtocolNode node(nullptr, sub.get(), true, false);
    EXPECT_EQ(node.GetDisabled(), 1);
    EXPECT_TRUE(node.GetCheckpointState().IsSet());
    EXPECT_EQ(nodetest::text(node.GetCheckpointState().GetIdentifier()), u"{CP-1}");
    // The default depends on the kind of component: a bare component gets "ComponentNode" here, a
    // protocol gets "ProtocolNode".
    EXPECT_EQ(nodetest::valueOf(sub.get(), VLT_ComponentIcon), u"ProtocolNode");
    EXPECT_EQ(nodetest::text(node.GetNodeIconName()), u"ProtocolNode");
    EXPECT_TRUE(node.IsProtocolNodeClass());
    EXPECT_EQ(nodetest::valueOf(sub.get(), VLT_ComponentPoint), u"50 -50");
    EXPECT_EQ(nodetest::valueOf(sub.get(), VLT_ComponentPath), u"Unknown");
    EXPECT_FALSE(nodetest::text(node.GetGUID()).empty());
    node.SetName(u"Renamed");
    EXPECT_EQ(nodetest::text(node.GetDisplayName()), u"Renamed");
}

// The name label keeps to the user's line limit, or shows every line.
// A display name is kept by the component in the system's form and shown in the user's form,
// whichever form it was given in.
TEST(ComponentNode, ADisplayNameIsStoredInTheSystemFormAndShownInTheUsersForm) {
    // The expected texts are made with the application's own conversions, so the test does not fix
    // what either form looks like.
    kestrel::WideString system(u"Two\r\nlines");
    CWyvNetApp::StandardizeForSystem(system);
    kestrel::WideString shown(u"Two\nlines");
    CWyvNetApp::StandardizeForUI(shown);
    // Both spellings of the line break have to give the same stored text and the same shown text,
    // so the conversion must not depend on the form that came in.
    for (const char16_t* given : {u"Two\r\nlines", u"Two\nlines"}) {
        std::unique_ptr<CComponentNode> node(newNode(u"Reader", QPoint(0, 0)));
        node->SetDisplayName(given, true);
        EXPECT_EQ(nodetest::valueOf(node->GetComponentInfo(), VLT_ComponentDisplayName), std::u16string(system.c_str()));
        EXPECT_EQ(std::u16string(node->GetDisplayName().c_str()), std::u16string(shown.c_str()));
    }
}

TEST(ComponentNode, TheNameLabelKeepsToTheUsersLineLimit) {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    // The preferences are one object for the whole process, so the old values are kept here and
    // put back at the end; otherwise later tests would see these.
    const bool keptAll = preferences.displayAllLinkText;
    const int keptLines = preferences.numLinesOfLinkText;
    const struct {
        bool all;
        int lines;
        int limit;
    } rows[] = {{false, 2, 2}, {true, 2, -1}};
    for (const auto& row : rows) {
        // Set before the node is made, since its label takes its limit then. With all lines wanted
        // the limit is -1, although the number of lines is still 2.
        preferences.displayAllLinkText = row.all;
        preferences.numLinesOfLinkText = row.lines;
        std::unique_ptr<CComponentNode> node(newNode(u"Reader", QPoint(0, 0)));
        EXPECT_EQ(node->GetLabel()->GetLineLimit(), row.limit);
    }
    // The loop uses checks that do not end the test, so a failed row still reaches this restoring.
    preferences.displayAllLinkText = keptAll;
    preferences.numLinesOfLinkText = keptLines;
}

TEST(ComponentNode, GroupsThatHoldEachOtherEndTheScriptSearch) {
    auto c = nodetest::component(u"Grouped");
    c->setParameter(u"G1", u"GroupType", 2, u"", u"");
    c->setParameter(u"G2", u"GroupType", 2, u"", u"");
    nodetest::setText(c.get(), u"Mode", u"a");
    // Asks the parameter for its group interface, through which members are added by name.
    auto groupOf = [&](const char16_t* name) {
        return static_cast<kestrel::iGroupParameter*>(c->findParameter(name)->getAs(kestrel::iGroupParameter::Tag()));
    };
    // G1 holds G2 and G2 holds G1. A search that simply followed members would go round without
    // end, so it has to notice a group it has already entered.
    groupOf(u"G1")->addMember(u"G2");
    groupOf(u"G2")->addMember(u"G1");
    CComponentNode node(nullptr, c.get());
    EXPECT_FALSE(node.HasDynamicParamScript(c->findParameter(u"G1"), 0, true));  // a cycle answers false

    // The cycle stays in place and Mode is added beside it, so the search has to pass from G1
    // through G2 to Mode and still not loop.
    groupOf(u"G2")->addMember(u"Mode");
    c->findParameter(u"Mode")->setLegalValuesScript(u"return CADENCE('Lookup');");
    EXPECT_TRUE(node.HasDynamicParamScript(c->findParameter(u"G1"), 2, true));
    // The kind of script asked for counts: the same group that answers yes for 2 answers no for 1.
    EXPECT_FALSE(node.HasDynamicParamScript(c->findParameter(u"G1"), 1, true));  // not an enabling script
    EXPECT_TRUE(node.AllowDynamicParameterScript(c->findParameter(u"Mode"), 0));  // legal values not delayed
}

// Only a node that loads its legal values late holds back a parameter whose script runs a protocol.
TEST(ComponentNode, ADelayedNodeHoldsBackOnlyTheScriptsThatRunAProtocol) {
    const struct {
        const char* what;
        bool delayed;
        const char16_t* script;
        bool allowed;
    } rows[] = {
        {"delayed, a script that runs a protocol", true, u"return CADENCE('Lookup');", false},
        {"delayed, a script that runs none", true, u"return 'a';", true},
        {"delayed, no script", true, nullptr, true},
        {"not delayed, a script that runs a protocol", false, u"return CADENCE('Lookup');", true},
        {"not delayed, no script", false, nullptr, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto c = nodetest::component(u"Delayed");
        c->setParameter(u"Delay Loading of Legal Values", VLT_BoolType, 2, u"", u"");
        // The delay is an ordinary parameter of the component and is set before the node is made.
        // The check on GetDelayLoading below confirms that the node took it over, as the answers
        // mean nothing otherwise.
        c->getParameterValues()->find(u"Delay Loading of Legal Values")->setValue(kestrel::BooleanValue(row.delayed));
        nodetest::setText(c.get(), u"Mode", u"a");
        // A null script leaves the parameter without one, which is a different case from a script
        // that runs no protocol.
        if (row.script != nullptr) {
            c->findParameter(u"Mode")->setLegalValuesScript(row.script);
        }
        CComponentNode node(nullptr, c.get());
        ASSERT_EQ(node.GetDelayLoading(), row.delayed);
        EXPECT_EQ(node.AllowDynamicParameterScript(c->findParameter(u"Mode"), 0), row.allowed);
    }
}

// Reader sends both its outputs to Filter, Filter its pass output to Writer: each port finds the
// pipe to a node at its far end, and lists those nodes once each.
TEST(ComponentNode, APortFindsItsPipeToANodeAndListsTheNodesAtItsFarEnds) {
    CGoDocument doc;
    CComponentNode* reader = newNode(u"Reader", QPoint(50, -50));
    CComponentNode* filter = newNode(u"Filter", QPoint(250, -50));
    CComponentNode* writer = newNode(u"Writer", QPoint(450, -50));
    for (CLinkNode* node : {reader, filter, writer}) {
        doc.AddObjectAtTail(node);
    }
    CLink* readerPass = join(doc, reader, CPort::PassPort, filter);
    CLink* readerFail = join(doc, reader, CPort::FailPort, filter);
    CLink* filterPass = join(doc, filter, CPort::PassPort, writer);
    // Five rows look from an output and one from the input; the last of the table passes no other
    // node at all and has to get null rather than any pipe. The input has two pipes from Reader,
    // and the one joined first is the answer.
    const struct {
        CLinkNode* node;
        int type;
        CLinkNode* other;
        CGoLink* link;
        const char* proves;
    } cases[] = {
        {reader, CPort::PassPort, filter, readerPass, "an output finds the pipe to its to-node"},
        {reader, CPort::FailPort, filter, readerFail, "each output its own"},
        {filter, CPort::InputPort, reader, readerPass, "the input finds the first pipe from its from-node"},
        {filter, CPort::PassPort, writer, filterPass, "a node's pass pipe"},
        {filter, CPort::FailPort, writer, nullptr, "no pipe on that port"},
        {reader, CPort::PassPort, writer, nullptr, "a node at no far end"},
        {writer, CPort::PassPort, nullptr, nullptr, "no other node"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.node->FindLinkTo(row.type, row.other), row.link) << row.proves;
    }

    kestrel::Array<CLinkNode*> feeding;
    filter->GetNodesOnPort(CPort::InputPort, feeding);
    ASSERT_EQ(feeding.getSize(), 1u) << "two pipes from one node list it once";
    EXPECT_EQ(feeding[0], reader);
    // The array is not emptied by the call. It still holds Reader from before, so Writer comes
    // second; a caller who wants one port alone has to pass an empty array.
    filter->GetNodesOnPort(CPort::PassPort, feeding);
    ASSERT_EQ(feeding.getSize(), 2u) << "appended";
    EXPECT_EQ(feeding[1], writer);
    kestrel::Array<CLinkNode*> none;
    writer->GetNodesOnPort(CPort::PassPort, none);
    EXPECT_EQ(none.getSize(), 0u);

    // With a selection the pipes and the nodes join it, a node once.
    CGoView view;
    view.SetDocument(&doc);
    kestrel::Array<CLinkNode*> selected;
    filter->GetNodesOnPort(CPort::InputPort, selected, view.GetSelection());
    // The order shows how the port is walked: the first pipe, the node at its far end, then the
    // second pipe. Reader is not selected again for the second pipe.
    EXPECT_EQ(view.GetSelection()->GetObjects(), (std::vector<CGoObject*>{readerPass, reader, readerFail}));

    // A node put at a place goes there; one already listed stays where it is.
    kestrel::Array<CLinkNode*> ordered;
    // The place -1 appends and 0 puts in front: the list is Writer, then Reader and Writer. The
    // third call asks for Writer in front, but it is already listed, so nothing moves.
    CLinkNode::AddLinkNode(writer, nullptr, nullptr, ordered, -1);
    CLinkNode::AddLinkNode(reader, nullptr, nullptr, ordered, 0);
    CLinkNode::AddLinkNode(writer, nullptr, nullptr, ordered, 0);
    ASSERT_EQ(ordered.getSize(), 2u);
    EXPECT_EQ(ordered[0], reader);
    EXPECT_EQ(ordered[1], writer);
}

// Texts go into the component in the system form (line feeds, plain quotes) and come out in the
// UI form (CR LF); a property the component lacks is neither made nor read.
TEST(ComponentNode, TextPropertiesAreStoredInTheSystemFormAndReadInTheUIForm) {
    CComponentNode* node = newNode(u"Texts", QPoint(0, 0));
    std::unique_ptr<CLinkNode> owned(node);
    kestrel::iComponentInfo* c = node->GetComponentInfo();
    // The parameters have to be there first, because the setters below change existing ones and
    // make none.
    nodetest::setText(c, u"Rule", u"");
    nodetest::setText(c, u"Script", u"", VLT_ExpressionType);
    nodetest::setTexts(c, u"Notes", {});

    node->SetStringPropertyForSystem(u"Rule", u"a\r\nb \u201Cq\u201D");
    EXPECT_EQ(nodetest::valueOf(c, u"Rule"), u"a\nb \"q\"");
    // The line break is turned back into CR LF, but the quotes stay plain: that change cannot be
    // undone, since the stored text no longer tells which they were.
    EXPECT_EQ(nodetest::text(node->GetStringPropertyForUI(u"Rule")), u"a\r\nb \"q\"");
    node->SetStringPropertyForSystem(u"Absent", u"x");
    EXPECT_FALSE(nodetest::has(c, u"Absent"));
    // A missing property reads as an empty text here, so the result alone does not tell it from an
    // empty one.
    EXPECT_EQ(nodetest::text(node->GetStringPropertyForUI(u"Absent")), u"");

    kestrel::Array<kestrel::WideString> items;
    items.add(kestrel::WideString(u"x\r\ny"));
    items.add(kestrel::WideString(u"z"));
    node->SetStringArrayPropertyForSystem(u"Notes", items);
    EXPECT_EQ(nodetest::listOf(c, u"Notes"), u"x\ny|z");
    kestrel::Array<kestrel::WideString> read;
    // The old entry has to be gone afterwards: this call replaces the contents of the array
    // instead of appending to them.
    read.add(kestrel::WideString(u"stale"));
    node->GetStringArrayPropertyForUI(u"Notes", read);
    ASSERT_EQ(read.getSize(), 2u);
    EXPECT_EQ(nodetest::text(read[0]), u"x\r\ny");
    EXPECT_EQ(nodetest::text(node->GetStringPropertyForUI(u"Notes")), u"x\r\ny") << "a list's first text";

    // The text is no parameter's name. Script is found by its type, with the letter case ignored.
    EXPECT_EQ(node->FindProperty(u"EXPRESSIONTYPE"), c->getParameterValues()->find(u"Script"));
    EXPECT_EQ(node->FindProperty(u"NoSuchType"), nullptr);

    // A node can be made without a component, but asking it for a property is then an error,
    // unlike asking for a property that its component lacks.
    CComponentNode bare(nullptr, nullptr);
    EXPECT_THROW(bare.GetStringPropertyForUI(u"Rule"), kestrel::Exception) << "no parameters at all";
}

// The builder's class, the ports' data descriptions and the checkpoint's data, as the node's
// component and state give them.
TEST(ComponentNode, TheBuilderClassPortHelpAndCheckpointDataFollowTheComponent) {
    CGoDocument doc;
    CComponentNode* node = newNode(u"Described", QPoint(0, 0));
    doc.AddObjectAtTail(node);
    EXPECT_EQ(nodetest::text(node->GetBuilderClassName()), u"");
    node->GetComponentInfo()->setClassName("Veltrane.RunScript.Python");
    EXPECT_EQ(nodetest::text(node->GetBuilderClassName()), u"Veltrane.RunScript.Python");

    // Six elements, 0 to 5. The ports' texts stand at 3, 5 and 7, so the fail port's place is past
    // the end and has to be caught before it is read.
    nodetest::setTexts(node->GetComponentInfo(), VLT_ComponentHelp, {u"100", u"c", u"u", u"rows in", u"", u"good rows"});
    const struct {
        int type;
        bool found;
        const char16_t* help;
        const char* proves;
    } cases[] = {
        {CPort::InputPort, true, u"rows in", "element 3"},
        {CPort::PassPort, true, u"good rows", "element 5"},
        {CPort::FailPort, false, u"", "element 7 is past the list"},
        {3, false, u"", "no such port"},
    };
    for (const auto& row : cases) {
        // The old text shows that a failed lookup empties the argument as well as returning false.
        kestrel::WideString help(u"stale");
        EXPECT_EQ(node->GetPortHelp(row.type, help), row.found) << row.proves;
        EXPECT_EQ(nodetest::text(help), row.help) << row.proves;
    }

    node->SetUserCheckpoint(true);
    CCheckpointStateHolder& checkpoint = node->GetCheckpointState();
    // A copy, taken before the clearing, so the comparison at the end is with the earlier
    // identifier.
    const kestrel::WideString identifier = checkpoint.GetIdentifier();
    // Gives the checkpoint a full state, a count and a time, so that the clearing has something to
    // undo in each of them.
    checkpoint.SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    checkpoint.SetRecordCount(25);
    checkpoint.SetDataTimeStamp(5);
    // Clearing drops the data and not the checkpoint: it stays set with its identifier, while the
    // count goes to -1, which means unknown and not zero records, and the time to 0.
    node->ClearCheckpointData();
    EXPECT_EQ(checkpoint.GetState(), CCheckpointStateHolder::StateSet) << "set, without data";
    EXPECT_EQ(checkpoint.GetRecordCount(), -1);
    EXPECT_EQ(checkpoint.GetDataTimeStamp(), 0);
    EXPECT_EQ(nodetest::text(checkpoint.GetIdentifier()), nodetest::text(identifier));
}

// The newer version of a component takes the node's parameters by the upgrade's modes: each
// carries a parameter's value; only the plain mapping (mode 0) also brings the node's own
// parameters, such as its display name, while carrying values over (4, 12) keeps the new ones.
TEST(ComponentNode, ANewerVersionTakesTheNodesParameters) {
    CComponentNode* node = newNode(u"Old", QPoint(0, 0));
    std::unique_ptr<CLinkNode> owned(node);
    nodetest::setText(node->GetComponentInfo(), VLT_ComponentDisplayName, u"Old name");
    // Both components have a Rule and a display name with differing values, so each result tells
    // which side it came from.
    nodetest::setText(node->GetComponentInfo(), u"Rule", u"old");
    const struct {
        bool values;  // MapParameterValues, else MapNewParameters
        bool flag;
        const char16_t* displayName;
        const char* proves;
    } cases[] = {
        {false, false, u"Old name", "mode 0 brings the node's own parameters"},
        {true, true, u"New name", "mode 4 keeps the newer's"},
        {true, false, u"New name", "mode 12 keeps the newer's"},
    };
    for (const auto& row : cases) {
        // Made anew for each row, because the mapping writes into it and the values of one mode
        // would otherwise show in the next.
        auto newer = nodetest::component(u"Old");
        nodetest::setText(newer.get(), VLT_ComponentDisplayName, u"New name");
        nodetest::setText(newer.get(), u"Rule", u"new");
        // The two functions differ in name and flag but both report success through their result.
        // It is checked first, since the values below mean nothing after a failed mapping.
        ASSERT_TRUE(row.values ? node->MapParameterValues(newer.get(), row.flag)
                               : node->MapNewParameters(newer.get(), row.flag))
            << row.proves;
        EXPECT_EQ(nodetest::valueOf(newer.get(), u"Rule"), u"old") << row.proves;
        EXPECT_EQ(nodetest::valueOf(newer.get(), VLT_ComponentDisplayName), row.displayName) << row.proves;
    }
    // The node is the source of the mapping and its component must stay as it was, after all three
    // runs.
    EXPECT_EQ(nodetest::valueOf(node->GetComponentInfo(), VLT_ComponentDisplayName), u"Old name") << "the node's stays";
    // Without a newer component there is nothing to map into, and the call answers false.
    EXPECT_FALSE(node->MapNewParameters(nullptr, false));
}

// The explorer is asked for the node's GUID; the generic protocol GUIDs count only when asked to.
TEST(ComponentNode, TheExplorerIsAskedForTheNodesGuid) {
    auto early = nodetest::component(u"Reader");
    nodetest::setText(early.get(), VLT_ComponentGUID, u"{KNOWN}");
    CComponentNode withoutFrame(nullptr, early.get());
    EXPECT_FALSE(withoutFrame.IsComponentInExplorer(false)) << "no main window, no explorer";

    CMainFrame frame(QSize(1280, 1024), true);
    // The same node answered false before the frame existed, so the explorer is asked at each call
    // and the answer is not kept.
    EXPECT_TRUE(withoutFrame.IsComponentInExplorer(false)) << "without explorer panes nothing can refuse it";
    ExplorerPaneDouble components;
    // Both GUIDs are put into the explorer. The false expected for the generic one can then only
    // come from the flag, not from its being absent.
    for (const char16_t* guid : {u"{KNOWN}", VLT_ProtocolGUID}) {
        ComponentDefStruct item;
        item.guid = guid;
        item.path = u"Components\\Item";
        components.items[guid] = item;
    }
    frame.GetExplorerRouting().SetPane(2, &components);
    const struct {
        const char16_t* guid;
        bool skipGeneric;
        bool found;
    } cases[] = {
        {u"{KNOWN}", true, true},
        {u"{ELSEWHERE}", false, false},
        {VLT_ProtocolGUID, false, true},
        {VLT_ProtocolGUID, true, false},
    };
    for (const auto& row : cases) {
        auto c = nodetest::component(u"Reader");
        nodetest::setText(c.get(), VLT_ComponentGUID, row.guid);
        CComponentNode node(nullptr, c.get());
        EXPECT_EQ(node.IsComponentInExplorer(row.skipGeneric), row.found)
            << QString::fromStdU16String(row.guid).toStdString() << " " << row.skipGeneric;
    }
    // Takes the double out of the frame before it is destroyed, which happens before the frame is.
    frame.GetExplorerRouting().SetPane(2, nullptr);
}
