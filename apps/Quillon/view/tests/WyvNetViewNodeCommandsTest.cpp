// Tests of the diagram view's node commands through its command table, offscreen: F10's stepping,
// F7, toggling ports with their pipes and checkpoints, and the pipeline selections.
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "view/model/NodeCommandRules.h"
#include "nodes/ui/ProtocolNode.h"
#include "appframe/CommandTable.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "diagram/GoSelection.h"

namespace DocumentTest {
namespace {

// A feeds B by its pass port; C stands alone.
class NodeCommandsTest : public DocumentFixture {
protected:
    NodeCommandsTest() {
        auto protocol = newProtocol(u"Nodes", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        const char16_t* names[] = {u"A", u"B", u"C"};
        for (int id = 0; id < 3; ++id) {
            auto member = newComponent(names[id]);
            member->setLocalID(id);
            list->addComponent(member.get(), false);
        }
        list->connectComponents(0, 1, 1);
        doc = newDocument();
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        view = doc->GetView();
        view->InstallCommands(commands);
        a = node(doc, u"A");
        b = node(doc, u"B");
        c = node(doc, u"C");
        doc->SetModifiedFlag(false);
    }
    void select(std::initializer_list<CLinkNode*> nodes) {
        view->GetSelection()->ClearSelection();
        for (CLinkNode* n : nodes) {
            view->GetSelection()->ExtendSelection(n);
        }
    }

    appframe::CommandTable commands;
    CWyvNetDoc* doc = nullptr;
    CWyvNetView* view = nullptr;
    CLinkNode* a = nullptr;
    CLinkNode* b = nullptr;
    CLinkNode* c = nullptr;
};

TEST_F(NodeCommandsTest, F10StepsThroughTheDisabledStatesAsTheFirstNodeSays) {
    struct Row {
        int firstState;
        int expected;
    };
    const Row rows[] = {
        {CNodeCommandRules::Enabled, CNodeCommandRules::PassData},
        {CNodeCommandRules::PassData, CNodeCommandRules::FailData},
        {CNodeCommandRules::FailData, CNodeCommandRules::HaltData},
        {CNodeCommandRules::HaltData, CNodeCommandRules::Enabled},
    };
    for (const Row& row : rows) {
        a->SetDisabled(row.firstState);
        c->SetDisabled(CNodeCommandRules::FailData);
        doc->SetModifiedFlag(false);
        select({a, c});
        EXPECT_TRUE(commands.execute(32973));
        EXPECT_EQ(a->GetDisabled(), row.expected) << "from " << row.firstState;
        EXPECT_EQ(c->GetDisabled(), row.expected) << "the whole selection follows the first node";
        EXPECT_TRUE(doc->isModified()) << "the step is closed: the document is modified";
    }
}

TEST_F(NodeCommandsTest, F7SetsOrRemovesUserCheckpointsAsTheFirstNodeSays) {
    select({a, c});
    commands.execute(33629);
    EXPECT_TRUE(a->GetCheckpointState().IsUserCheckpoint());
    EXPECT_TRUE(c->GetCheckpointState().IsUserCheckpoint());
    c->SetUserCheckpoint(false);
    commands.execute(33629);  // A has one: they are removed, C stays without
    EXPECT_FALSE(a->GetCheckpointState().IsUserCheckpoint());
    EXPECT_FALSE(c->GetCheckpointState().IsUserCheckpoint());
}

TEST_F(NodeCommandsTest, TogglePortsFollowsTheFirstNodeAndKeepsPortsWithPipes) {
    constexpr int failPorts = 33724;
    constexpr int passPorts = 33723;
    // Every node starts with all three ports: removing first.
    ASSERT_NE(a->GetPort(CPort::FailPort), nullptr);
    select({c, a});
    commands.execute(failPorts);
    EXPECT_EQ(c->GetPort(CPort::FailPort), nullptr);
    EXPECT_EQ(a->GetPort(CPort::FailPort), nullptr);
    EXPECT_TRUE(doc->isModified());
    // C lacks one now: both get one back.
    commands.execute(failPorts);
    EXPECT_NE(c->GetPort(CPort::FailPort), nullptr);
    EXPECT_NE(a->GetPort(CPort::FailPort), nullptr);

    // A's pass port carries the pipe to B and stays; C's goes, and with its fail port gone too its
    // checkpoint goes.
    c->SetUserCheckpoint(true);
    commands.execute(passPorts);
    EXPECT_NE(a->GetPort(CPort::PassPort), nullptr) << "a port with pipes stays";
    EXPECT_EQ(c->GetPort(CPort::PassPort), nullptr);
    EXPECT_TRUE(c->GetCheckpointState().IsUserCheckpoint()) << "C still has its fail port";
    commands.execute(failPorts);
    EXPECT_EQ(c->GetPort(CPort::FailPort), nullptr);
    EXPECT_FALSE(c->GetCheckpointState().IsSet()) << "no output left for a checkpoint";
}

TEST_F(NodeCommandsTest, ThePipelineOfOneNodeIsSelectedWithItsPipes) {
    select({a});
    commands.execute(33907);
    EXPECT_TRUE(view->GetSelection()->IsInSelection(a));
    EXPECT_TRUE(view->GetSelection()->IsInSelection(b));
    EXPECT_FALSE(view->GetSelection()->IsInSelection(c));
    EXPECT_EQ(view->GetSelection()->GetCount(), 3u) << "A, B and the pipe between them";

    view->SetHookedNode(a);
    commands.execute(33563);
    EXPECT_EQ(view->GetSelection()->GetCount(), 2u) << "the children: B, and A itself";
}

// Add Watch sets a checkpoint first, as a step of its own, on a node without one; once every watch
// window is taken the user is told and nothing changes.
TEST_F(NodeCommandsTest, AddWatchSetsACheckpointFirstAndNeedsAFreeWatchWindow) {
    const auto topStep = [&] {
        kestrel::WideString step;
        CWyvNetDoc* stepDoc = nullptr;
        doc->GetTopCommand(step, false, stepDoc);
        return narrow(step);
    };
    for (CLinkNode* n : {a, b, c}) {
        ASSERT_FALSE(n->GetCheckpointState().IsSet());
        select({n});
        commands.execute(33875);
        EXPECT_TRUE(n->GetCheckpointState().IsSet()) << narrow(n->GetName());
        EXPECT_GT(n->GetWatchNumber(), 0) << narrow(n->GetName());
        EXPECT_EQ(topStep(), "Set Checkpoint(s)");
    }
    CLinkNode* d = doc->NewItem(newComponent(u"D").get(), QPoint(50, -700), false);
    ASSERT_NE(d, nullptr);
    select({d});
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    commands.execute(33875);
    EXPECT_EQ(answers.asked().size(), 1u) << "all watch windows are in use";
    EXPECT_FALSE(d->GetCheckpointState().IsSet());
    EXPECT_LE(d->GetWatchNumber(), 0);
}

// Layout Children lays out only the hooked node's pipeline, keeps the node where it is, and does
// nothing under automatic layout.
TEST_F(NodeCommandsTest, LayoutChildrenLaysOutThePipelineAroundItsFirstNode) {
    doc->GetRootNode()->SetAutoLayout(false);
    a->SetLocation(100, -100);
    b->SetLocation(130, -700);
    c->SetLocation(900, -900);
    const QPoint aBefore = a->GetLocation();
    const QPoint cBefore = c->GetLocation();
    view->SetHookedNode(a);
    commands.execute(33560);
    EXPECT_EQ(a->GetLocation(), aBefore) << "the hooked node stays";
    EXPECT_GT(b->GetLocation().x(), a->GetLocation().x()) << "B is laid out after A";
    EXPECT_EQ(c->GetLocation(), cBefore) << "another pipeline stays";
    kestrel::WideString step;
    CWyvNetDoc* stepDoc = nullptr;
    doc->GetTopCommand(step, false, stepDoc);
    EXPECT_EQ(narrow(step), "Layout Pipeline");

    doc->GetRootNode()->SetAutoLayout(true);
    EXPECT_EQ(view->AutoLayoutSelectedObjects(a), 0) << "nothing under automatic layout";
}

// Disable Pipeline halts the starts of the hooked node's pipelines only, and leaves the hooked node
// selected; the gradient command switches the hooked note's gradient as one step.
TEST_F(NodeCommandsTest, DisablePipelineHaltsItsStartAndTheGradientCommandSwitchesTheNote) {
    ASSERT_FALSE(doc->title().endsWith("*"));
    view->SetHookedNode(b);
    commands.execute(33908);
    EXPECT_TRUE(doc->title().endsWith("*")) << "the closed step marks the title";
    EXPECT_EQ(a->GetDisabled(), CNodeCommandRules::HaltData) << "A starts B's pipeline";
    EXPECT_EQ(b->GetDisabled(), 0);
    EXPECT_EQ(c->GetDisabled(), 0) << "another pipeline";
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{b});

    view->SetHookedNode(c);
    CCommentNode* note = view->AddComment(QPoint(600, -300));
    ASSERT_NE(note, nullptr);
    note->EndEdit(view);
    const bool gradient = note->GetGradient();
    view->SetHookedNote(note);
    commands.execute(33858);
    EXPECT_EQ(note->GetGradient(), !gradient);
    EXPECT_EQ(view->GetHookedNote(), nullptr);
    kestrel::WideString step;
    CWyvNetDoc* stepDoc = nullptr;
    doc->GetTopCommand(step, false, stepDoc);
    EXPECT_EQ(narrow(step), "Toggle Sticky Note Gradient");
}

}  // namespace
}  // namespace DocumentTest
