// Tests of the pipe starters, the name labels and the right click of a diagram's nodes, offscreen,
// driven as a user drives them: the layout's numbering, what a marker shows and offers, renaming a
// node in place, a node's double click and the component's menu.
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>

#include "nodes/model/AddOnKinds.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/DiagramMenus.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/LinkNodeText.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/tests/NodeTestSupport.h"
#include "nodes/ui/NodeMenuTrimmers.h"
#include "nodes/ui/PipeStarter.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/ProtocolNode.h"
#include "view/ui/WyvNetView.h"
#include "kestrel/iProperty.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"

namespace DocumentTest {
namespace {

// Demo: Read feeds Filter, which feeds Write and Sub; a lone node stands below them.
class PipeStartsTest : public DocumentFixture {
protected:
    PipeStartsTest() {
        doc = openFile("Demo.qnxml");
        doc->SetRunStatusData(&status);
        view = doc->GetView();
        view->canvas().resize(900, 700);
        view->canvas().show();
        lone = doc->NewItem(newComponent(u"Lone").get(), QPoint(300, -500), false);
        view->AutoLayoutObjects();
        read = node(doc, u"Read");
        filter = node(doc, u"Filter");
    }
    ~PipeStartsTest() override {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        if (doc != nullptr) {
            doc->SetRunStatusData(nullptr);
        }
    }
    // Runs the check on the popup menu that the next user action opens, then closes the menu
    // whatever the check found. The timer goes with the test, so it never fires in a later one.
    void whenMenuShows(std::function<void(QMenu&)> check) {
        QTimer::singleShot(0, &timers, [check] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup == nullptr) {
                ADD_FAILURE() << "no menu shown";
                return;
            }
            check(*popup);
            popup->close();
        });
    }
    QPoint clientOf(const CGoObject* object) { return view->DocToClient(object->GetBoundingRect()).center(); }
    std::u16string tipAt(QPoint client) {
        QString text;
        QRect tipArea;
        return view->OnToolHitTest(client, text, tipArea) >= 0 ? text.toStdU16String() : u"(none)";
    }
    // The texts of the run items the marker's menu keeps.
    std::string runItems(CPipeStarter* starter) {
        appframe::CommandTable& commands = view->GetViewCommands();
        QMenu bar;
        DiagramMenus::Build(commands, bar, DiagramMenus::PipeStarterMenu);
        QMenu* popup = bar.actions().first()->menu();
        starter->UpdateRunFromPipeMenu(popup, commands);
        std::string items;
        for (QAction* action : popup->actions()) {
            if (!action->isSeparator()) {
                items += action->text().toStdString() + ";";
            }
        }
        return items;
    }

    QObject timers;
    CFlowStatusData status;
    CWyvNetDoc* doc = nullptr;
    CWyvNetView* view = nullptr;
    CLinkNode* lone = nullptr;
    CLinkNode* read = nullptr;
    CLinkNode* filter = nullptr;
};

// A window closed lets go of every node with its parts (ports, icon, labels, pipe markers) and of
// every pipe, each once, after a paint (which stacks the scene's items in the other order), with
// nodes selected.
TEST_F(PipeStartsTest, ClosingTheWindowLetsGoOfEveryNodeAndPipeOnce) {
    for (int i = 0; i < 6; ++i) {
        CLinkNode* more = doc->NewItem(newComponent(u"More").get(), QPoint(100 * i, -800), false);
        view->MakeLink(lone->GetPort(CPort::PassPort), more->GetPort(CPort::InputPort));
    }
    view->AutoLayoutObjects();
    std::vector<CGoObject*> nodes;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        CGoObject* object = doc->GetNextObjectAtTop(pos);
        if (dynamic_cast<CLinkNode*>(object) != nullptr) {
            nodes.push_back(object);
        }
    }
    ASSERT_GE(nodes.size(), 8u);
    view->GetSelection()->SelectObject(lone);
    view->GetSelection()->ExtendSelection(filter);
    QImage image(900, 700, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        doc->scene().render(&painter);
    }
    doc->SetRunStatusData(nullptr);
    auto* frame = qobject_cast<appframe::ChildFrame*>(view->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    doc = nullptr;
    for (const CGoObject* node : nodes) {
        EXPECT_FALSE(CLinkNode::IsLiveObject(node));
    }
}

TEST_F(PipeStartsTest, TheLayoutNumbersTheNodesThatNothingFeedsAndOnlyTheyShowAMarker) {
    ASSERT_NE(doc, nullptr);
    EXPECT_GT(read->GetProcessingOrder(), 0);
    EXPECT_GT(lone->GetProcessingOrder(), 0);
    EXPECT_NE(read->GetProcessingOrder(), lone->GetProcessingOrder());
    EXPECT_EQ(read->GetProcessingOrder() + lone->GetProcessingOrder(), 3) << "counted from 1";
    EXPECT_EQ(filter->GetProcessingOrder(), -1);
    EXPECT_TRUE(read->HasRunState());
    EXPECT_FALSE(filter->HasRunState());

    CPipeStarter* starter = read->GetPipeStarter();
    EXPECT_TRUE(starter->IsVisible() && starter->GetImage()->IsVisible() && starter->GetIndexText()->IsVisible());
    EXPECT_EQ(filter->GetPipeStarter(), nullptr) << "a node that never started a pipe has no marker";
    // A hidden marker keeps the place its parts would take: its node still reaches left of its icon.
    EXPECT_EQ(filter->GetBoundingRect().left, filter->GetIconLocation().x() - 40);
    EXPECT_EQ(starter->GetIndexText()->GetString(), QString(" %1").arg(read->GetProcessingOrder()));
    EXPECT_EQ(starter->GetIndexText()->GetTextColor(), QColor(0x4E, 0xDA, 0x50)) << "runnable: green";
    EXPECT_TRUE(starter->IsSelectable());
    EXPECT_EQ(starter->GetImage()->GetLocation(), read->GetIconLocation() - QPoint(40, 0));

    // The view's start nodes are the numbered ones.
    kestrel::Array<CLinkNode*> starts;
    EXPECT_TRUE(view->GetStartNodes(QPoint(0, 1000), false, starts));
    EXPECT_EQ(starts.getSize(), 2u);

    // A pipe into the lone node takes its number away at the next layout.
    view->MakeLink(filter->GetPort(CPort::PassPort), lone->GetPort(CPort::InputPort));
    view->AutoLayoutObjects();
    EXPECT_EQ(lone->GetProcessingOrder(), -1);
    EXPECT_EQ(read->GetProcessingOrder(), 1);
    EXPECT_FALSE(lone->GetPipeStarter()->IsVisible());
}

// What the numbering shows of a node: its index, and its marker's state and place.
struct PipeStartShown {
    int index = 0;
    bool marker = false;
    bool visible = false;
    bool selectable = false;
    QString text;
    QColor color;
    QPoint image;
    bool operator==(const PipeStartShown&) const = default;
};

std::vector<PipeStartShown> shownOf(const kestrel::Array<CLinkNode*>& nodes) {
    std::vector<PipeStartShown> shown;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        PipeStartShown one;
        one.index = nodes[i]->GetProcessingOrder();
        if (const CPipeStarter* starter = nodes[i]->GetPipeStarter()) {
            one.marker = true;
            one.visible = starter->IsVisible();
            one.selectable = starter->IsSelectable();
            if (starter->GetIndexText() != nullptr) {
                one.text = starter->GetIndexText()->GetString();
                one.color = starter->GetIndexText()->GetTextColor();
            }
            if (starter->GetImage() != nullptr) {
                one.image = starter->GetImage()->GetLocation();
            }
        }
        shown.push_back(one);
    }
    return shown;
}

// A numbering after an edit that left the diagram's pipes as they were reaches only the nodes with a
// marker, from what the walk before it found; after each edit it shows what a walk of every node
// shows on the same list.
TEST_F(PipeStartsTest, ANumberingAfterEachEditShowsWhatAWalkOfEveryNodeShows) {
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), 5u);
    view->RenumberPipeIndexes(nodes);
    CLink* added = nullptr;
    const auto at = [&](const CLinkNode* wanted) {
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (nodes[i] == wanted) {
                return i;
            }
        }
        ADD_FAILURE() << "not listed";
        return 0u;
    };
    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"the two starts in the other order", [&] { std::swap(nodes[at(read)], nodes[at(lone)]); }},
        {"a start moved", [&] { lone->SetLocation(lone->GetLocation() + QPoint(130, 70)); }},
        {"a pipe into a start", [&] {
             added = view->MakeLink(filter->GetPort(CPort::PassPort), lone->GetPort(CPort::InputPort));
             ASSERT_NE(added, nullptr);
         }},
        {"nothing (a node with a marker that starts nothing)", [] {}},
        {"the protocol running", [&] { status.SetRunning(true, false); }},
        {"that pipe taken away", [&] { doc->DeleteObject(added); }},
        {"an index written outside the numbering", [&] { filter->SetPipeIndex(4); }},
        {"the protocol stopped and the starts in the other order again", [&] {
             status.SetRunning(false, false);
             std::swap(nodes[at(read)], nodes[at(lone)]);
         }},
    };
    for (const Edit& edit : edits) {
        const bool first = &edit == &edits[0];
        edit.apply();
        const std::uint64_t before = CLinkNode::GetPipeIndexWriteCount();
        view->RenumberPipeIndexes(nodes);
        const std::uint64_t written = CLinkNode::GetPipeIndexWriteCount() - before;
        const std::vector<PipeStartShown> numbered = shownOf(nodes);
        // Any node's index written from here has the next numbering walk every node.
        nodes[0]->SetPipeIndex(nodes[0]->GetProcessingOrder());
        view->RenumberPipeIndexes(nodes);
        EXPECT_TRUE(numbered == shownOf(nodes)) << edit.what;
        // And each marker as its node's index and the run state want it, beside the icon.
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            const CPipeStarter* starter = nodes[i]->GetPipeStarter();
            if (starter == nullptr || starter->GetImage() == nullptr) {
                continue;
            }
            const int index = nodes[i]->GetProcessingOrder();
            EXPECT_EQ(starter->IsVisible(), index > 0) << edit.what;
            EXPECT_EQ(starter->GetImage()->GetLocation(), nodes[i]->GetIconLocation() - QPoint(40, 0)) << edit.what;
            if (index > 0) {
                EXPECT_EQ(starter->GetIndexText()->GetString(), QString(" %1").arg(index)) << edit.what;
                EXPECT_EQ(starter->GetIndexText()->GetTextColor(),
                          status.IsRunning() ? QColor(Qt::black) : QColor(0x4E, 0xDA, 0x50))
                    << edit.what;
            }
        }
        if (first) {
            EXPECT_EQ(written, 2u) << "only the two nodes with a marker";
            EXPECT_EQ(lone->GetProcessingOrder(), 1) << "listed first now";
            EXPECT_EQ(read->GetProcessingOrder(), 2);
        }
    }
    EXPECT_EQ(filter->GetProcessingOrder(), -1);
    EXPECT_GT(lone->GetProcessingOrder(), 0) << "nothing feeds it again";
}

TEST_F(PipeStartsTest, AMarkerOnARunningProtocolIsBlackOffersNoRunsAndOnlyItsOptionsTip) {
    CPipeStarter* starter = read->GetPipeStarter();
    const QPoint marker = clientOf(starter->GetImage());
    EXPECT_EQ(tipAt(marker), u"Click to run protocol from here.\nRight click for options.");
    EXPECT_EQ(runItems(starter), "Cadence from Here;Run Pipeline;Select Pipeline;");

    status.SetRunning(true, false);
    read->SetPipeIndex(3);
    EXPECT_EQ(starter->GetIndexText()->GetString(), QStringLiteral(" 3"));
    EXPECT_EQ(starter->GetIndexText()->GetTextColor(), QColor(Qt::black));
    EXPECT_FALSE(starter->IsSelectable());
    EXPECT_EQ(tipAt(marker), u"Right click for options.");
    EXPECT_EQ(runItems(starter), "Select Pipeline;");
    // The node's own "Run" popup goes with the runs.
    QMenu menu;
    DiagramMenus::Build(view->GetViewCommands(), menu, DiagramMenus::ComponentMenu);
    QMenu* component = menu.actions().first()->menu();
    CNodeMenuTrimmers::UpdateRunPipelineMenu(read, component, view->GetViewCommands(), 1);
    QMenu* run = DiagramMenus::FindPopup(component, u"Run");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->actions().isEmpty());
    status.SetRunning(false, false);

    // A press on the marker keeps the selection as it was.
    view->GetSelection()->SelectObject(filter);
    QTest::mousePress(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, marker);
    QTest::mouseRelease(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, marker);
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{filter});

    // A hidden marker is not there for the mouse: the index 0 hides it.
    read->SetPipeIndex(0);
    EXPECT_FALSE(starter->IsVisible());
    EXPECT_FALSE(starter->IsSelectable());
    EXPECT_NE(tipAt(marker), u"Right click for options.");
}

TEST_F(PipeStartsTest, TheMarkersMenuSelectsThePipelineOfItsNode) {
    CPipeStarter* starter = read->GetPipeStarter();
    bool shown = false;
    whenMenuShows([&](QMenu& popup) {
        shown = true;
        for (QAction* action : popup.actions()) {
            if (action->text() == QStringLiteral("Select Pipeline")) {
                action->trigger();
            }
        }
    });
    QTest::mouseClick(view->canvas().viewport(), Qt::RightButton, Qt::NoModifier, clientOf(starter->GetImage()));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(view->GetSelection()->IsInSelection(read));
    EXPECT_TRUE(view->GetSelection()->IsInSelection(filter));
    EXPECT_FALSE(view->GetSelection()->IsInSelection(lone));
}

// Run Pipeline and Select Pipeline take the same node from the selection.
TEST_F(PipeStartsTest, TheSelectedPipelineNodeIsTheNodeOrThatOfItsStarter) {
    CPipeStarter* starter = read->GetPipeStarter();
    const struct {
        const char* what;
        std::vector<CGoObject*> selected;
        CLinkNode* expected;
    } rows[] = {
        {"a node", {filter}, filter},
        {"a starter", {starter}, read},
        {"two nodes", {read, filter}, nullptr},
        {"nothing", {}, nullptr},
    };
    for (const auto& row : rows) {
        view->GetSelection()->ClearSelection();
        for (CGoObject* object : row.selected) {
            view->GetSelection()->ExtendSelection(object);
        }
        EXPECT_EQ(view->GetSelectedPipelineNode(), row.expected) << row.what;
    }
}

TEST_F(PipeStartsTest, ARightClickOnAComponentSelectsItAndShowsItsMenuCutToItsPorts) {
    std::vector<std::string> ports;
    bool hasRun = true;
    whenMenuShows([&](QMenu& popup) {
        QMenu* toggle = DiagramMenus::FindPopup(&popup, u"Toggle Ports");
        ASSERT_NE(toggle, nullptr);
        for (QAction* action : toggle->actions()) {
            ports.push_back(action->text().section('\t', 0, 0).toStdString() + (action->isChecked() ? "+" : "-") +
                            (action->isEnabled() ? "" : " greyed"));
        }
        hasRun = DiagramMenus::FindPopup(&popup, u"Run") != nullptr;
    });
    QTest::mouseClick(view->canvas().viewport(), Qt::RightButton, Qt::NoModifier, clientOf(filter->GetIcon()));
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{filter});
    EXPECT_EQ(view->GetHookedNode(), filter);
    // Filter has every port, each with a pipe.
    EXPECT_EQ(ports, (std::vector<std::string>{"Input+ greyed", "Pass+ greyed", "Fail+ greyed"}));
    EXPECT_FALSE(hasRun) << "Filter starts no pipe";
}

// The menu's items by their texts before any tab, a popup's items in braces after its title.
std::string flatten(QMenu& menu) {
    std::string out;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            continue;
        }
        out += action->text().section('\t', 0, 0).toStdString();
        if (action->menu() != nullptr) {
            out += "{" + flatten(*action->menu()) + "}";
        }
        out += ";";
    }
    return out;
}

// The checkpoint items follow the node's checkpoint: the node's menu offers to set one while it
// has none, its checkpoint image has its own menu whose runs need data, a watched node offers to
// remove its watch, and in design mode a node's cache is a "Data Cache" without the debugger run.
TEST_F(PipeStartsTest, TheCheckpointItemsOfTheMenusFollowTheNodesCheckpoint) {
    const auto menuAt = [&](const CGoObject* object) {
        std::string items = "(no menu)";
        whenMenuShows([&](QMenu& popup) { items = flatten(popup); });
        QTest::mouseClick(view->canvas().viewport(), Qt::RightButton, Qt::NoModifier, clientOf(object));
        return items;
    };
    const auto has = [](const std::string& items, const char* part) { return items.find(part) != std::string::npos; };
    std::string items = menuAt(filter->GetIcon());
    EXPECT_TRUE(has(items, "Set Checkpoint;")) << items;
    EXPECT_FALSE(has(items, "Checkpoint{")) << items;
    EXPECT_TRUE(has(items, "Add Watch;")) << items;

    filter->SetUserCheckpoint(true);
    filter->GetCheckpointState().SetState(9);  // set, holding data
    filter->UpdateAddOnImages();
    CGoObject* image = filter->GetAddOn(CAddOnKinds::Checkpoint);
    ASSERT_NE(image, nullptr);
    view->GetSelection()->ClearSelection();
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        whenMenuShows([folder](QMenu& popup) {
            popup.grab().save(QDir(folder).filePath(QStringLiteral("checkpoint-menu.png")));
        });
        QTest::mouseClick(view->canvas().viewport(), Qt::RightButton, Qt::NoModifier, clientOf(image));
    }
    EXPECT_EQ(menuAt(image), "Delete;Cadence from Here;Cadence from Here with Debugging;");
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{filter}) << "the commands act on its node";
    EXPECT_EQ(view->GetHookedNode(), filter);
    filter->GetCheckpointState().SetState(1);  // set, empty
    EXPECT_EQ(menuAt(image), "Delete;");

    filter->GetCheckpointState().SetState(9);
    filter->SetDataWatch(true, 35511, false);
    items = menuAt(filter->GetIcon());
    EXPECT_FALSE(has(items, "Set Checkpoint;")) << items;
    EXPECT_TRUE(has(items, "Checkpoint{Delete;Cadence from Here;Cadence from Here with Debugging;}")) << items;
    EXPECT_TRUE(has(items, "Remove Watch;")) << items;
    EXPECT_FALSE(has(items, "Add Watch;")) << items;
    filter->SetDataWatch(false, 35511, false);

    // Outside the explorer a component has no later version and nothing to be saved over; one a
    // package registered is neither saved as nor exported.
    EXPECT_FALSE(has(items, "Replace with Latest Version;")) << items;
    EXPECT_FALSE(has(items, "Save;")) << items;
    EXPECT_TRUE(has(items, "Save As...;")) << items;
    nodetest::setText(filter->GetComponentInfo(), VLT_Registrant, u"Tools/Cleaning");
    items = menuAt(filter->GetIcon());
    EXPECT_FALSE(has(items, "Save As...;")) << items;
    EXPECT_FALSE(has(items, "Export...;")) << items;

    filter->SetUserCheckpoint(false);
    doc->ChangeWorkingMode(1, false, false);
    filter->SetDesignModeCache(true, false);
    filter->GetCheckpointState().SetState(9);
    items = menuAt(filter->GetIcon());
    EXPECT_TRUE(has(items, "Data Cache{Cadence from Here;}")) << items;
    EXPECT_FALSE(has(items, "with Debugging")) << items;
}

TEST_F(PipeStartsTest, ADoubleClickSelectsAComponentAndOpensASubprotocolInItsWindow) {
    auto* sub = dynamic_cast<CProtocolNode*>(node(doc, u"Sub"));
    ASSERT_NE(sub, nullptr);
    QTest::mouseDClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, clientOf(filter->GetIcon()));
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{filter});

    // One on a port of the subprotocol does nothing.
    QTest::mouseDClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier,
                       clientOf(sub->GetPort(CPort::PassPort)));
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->GetOpenSubprotocolDocument(), nullptr);

    QTest::mouseDClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, clientOf(sub->GetIcon()));
    EXPECT_EQ(sub->GetOpenSubprotocolDocument(), nullptr) << "the window opens after the click";
    QCoreApplication::processEvents();
    EXPECT_NE(sub->GetOpenSubprotocolDocument(), nullptr);
}

TEST_F(PipeStartsTest, AClickOnTheLabelOfASelectedNodeRenamesItAsOneStepEvenWhileItRuns) {
    auto rename = [&](CLinkNode* target, const QString& typed) {
        view->GetSelection()->SelectObject(target);
        CGoText* label = target->GetLabel();
        QTest::mouseClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, clientOf(label));
        if (!label->IsEditing()) {
            return false;
        }
        QWidget* focus = &view->canvas();
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        if (!typed.isEmpty()) {
            QTest::keyClicks(focus, typed);
        } else {
            QTest::keyClick(focus, Qt::Key_Delete);
        }
        QTest::keyClick(focus, Qt::Key_Return);
        return true;
    };
    doc->SetModifiedFlag(false);
    nodetest::setText(filter->GetComponentInfo(), VLT_ComponentAutoDisplayName, u"parameter(Rule)");
    filter->ConfigureAutoRename();
    ASSERT_TRUE(filter->MatchesPathText(u"Rule"));
    ASSERT_TRUE(rename(filter, QStringLiteral("Keep big rows")));
    EXPECT_FALSE(filter->MatchesPathText(nullptr)) << "a typed name stops automatic renaming";
    EXPECT_EQ(wide(filter->GetDisplayName()), u"Keep big rows");
    kestrel::WideString stored(u"");
    filter->GetParameters()->find(VLT_ComponentDisplayName)->getValue().getString(stored);
    EXPECT_EQ(wide(stored), u"Keep big rows") << "the component's name too";
    EXPECT_TRUE(doc->isModified());
    kestrel::WideString step;
    CWyvNetDoc* stepDocument = nullptr;
    doc->GetTopCommand(step, false, stepDocument);
    EXPECT_EQ(wide(step), CLinkNodeText::RenameStep) << "one undo step";
    EXPECT_FALSE(static_cast<CLinkNodeText*>(filter->GetLabel())->IsEditingName());

    // An empty name, or the same name typed again, changes nothing: the label shows the name
    // again, no step is recorded and the protocol stays unmodified.
    doc->SetModifiedFlag(false);
    const std::uint32_t steps = doc->GetProtocolHistory()->GetUndoCount();
    ASSERT_TRUE(rename(filter, QString()));
    EXPECT_EQ(wide(filter->GetDisplayName()), u"Keep big rows");
    EXPECT_EQ(filter->GetLabel()->GetString(), QStringLiteral("Keep big rows"));
    ASSERT_TRUE(rename(filter, QStringLiteral("Keep big rows")));
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps);
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(static_cast<CLinkNodeText*>(filter->GetLabel())->IsEditingName());

    // A label is measured at its view's zoom.
    auto* label = static_cast<CLinkNodeText*>(filter->GetLabel());
    EXPECT_EQ(label->GetMeasureScale(), 100);
    view->SetScale(200);
    EXPECT_EQ(label->GetMeasureScale(), 200);
    view->SetScale(100);

    // A running protocol may be renamed; a view that allows no label editing starts none.
    status.SetRunning(true, false);
    EXPECT_TRUE(rename(read, QStringLiteral("Source")));
    EXPECT_EQ(wide(read->GetDisplayName()), u"Source");
    status.SetRunning(false, false);
    view->SetLabelEditingAllowed(false);
    EXPECT_FALSE(rename(read, QStringLiteral("Other")));
    EXPECT_EQ(wide(read->GetDisplayName()), u"Source");
}

// A rename started for the node (as after a collapse) selects it and edits its label at once.
TEST_F(PipeStartsTest, EditingTheDisplayNameSelectsTheNodeAndRenamesItInPlace) {
    view->GetSelection()->ClearSelection();
    filter->EditDisplayName(nullptr);
    EXPECT_FALSE(filter->GetLabel()->IsEditing()) << "no view, no edit";
    filter->EditDisplayName(view);
    EXPECT_TRUE(view->GetSelection()->IsInSelection(filter));
    ASSERT_TRUE(filter->GetLabel()->IsEditing());
    QWidget* focus = &view->canvas();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, QStringLiteral("Cleaned rows"));
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(wide(filter->GetDisplayName()), u"Cleaned rows");
}

}  // namespace
}  // namespace DocumentTest

namespace DocumentTest {
namespace {

// The canvas menu's Select > Pipeline(s) Below and Above: the pipelines that start below (or above)
// the point the menu was opened at become the selection, each with every node to its right.
TEST_F(PipeStartsTest, TheCanvasMenuSelectsThePipelinesBelowOrAboveItsPoint) {
    const GoRect top = read->GetBoundingRect();
    const GoRect bottom = lone->GetBoundingRect();
    ASSERT_GT(top.bottom, bottom.top) << "the lone node stands below the demo's pipeline";
    // Document coordinates grow upwards: between the pipeline's bottom and the lone node's top.
    view->SetContextPoint(QPoint(0, (top.bottom + bottom.top) / 2));
    const auto selected = [this] {
        std::set<std::u16string> names;
        for (const CGoObject* object : view->GetSelection()->GetObjects()) {
            if (const auto* node = dynamic_cast<const CLinkNode*>(object)) {
                names.insert(node->GetName().c_str());
            }
        }
        return names;
    };
    ASSERT_TRUE(view->GetViewCommands().execute(33781));
    EXPECT_EQ(selected(), (std::set<std::u16string>{u"Lone"}));
    ASSERT_TRUE(view->GetViewCommands().execute(33780));
    EXPECT_EQ(selected(), (std::set<std::u16string>{u"Read", u"Filter", u"Write", u"Sub"}));
}

}  // namespace
}  // namespace DocumentTest
