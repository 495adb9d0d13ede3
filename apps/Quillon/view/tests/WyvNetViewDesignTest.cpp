// Tests of design mode through the real protocol document and its view, offscreen: which nodes an
// edit marks for the next run, the parameter grids' guard, and the design-mode banner.
#include <QtGui/QImage>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMainWindow>

#include <algorithm>
#include <cstdlib>

#include "view/ui/DesignModeBanner.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "grids/ui/LinkGridNode.h"
#include "nodes/ui/LinkNode.h"
#include "view/model/NodeCommandRules.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "jobs/model/ProtocolRunner.h"
#include "connection/model/RunRequest.h"
#include "document/ui/WyvNetShortcutDocuments.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"

namespace DocumentTest {
namespace {

// Hands the rules a test's documents for a scope and takes them back however the scope ends.
struct ShortcutDocumentsInUse {
    explicit ShortcutDocumentsInUse(iShortcutDocuments* documents) { iShortcutDocuments::Set(documents); }
    ~ShortcutDocumentsInUse() { iShortcutDocuments::Set(nullptr); }
    ShortcutDocumentsInUse(const ShortcutDocumentsInUse&) = delete;
    ShortcutDocumentsInUse& operator=(const ShortcutDocumentsInUse&) = delete;
};

// A feeds B feeds C by their pass ports; D stands alone.
class ViewDesignTest : public DocumentFixture {
protected:
    ViewDesignTest() : application(QStringList{QStringLiteral("test")}) {
        application.setMainWindow(&mainWindow);
        auto protocol = newProtocol(u"Design", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        const char16_t* names[] = {u"A", u"B", u"C", u"D"};
        for (int id = 0; id < 4; ++id) {
            auto member = newComponent(names[id]);
            member->setLocalID(id);
            list->addComponent(member.get(), false);
        }
        list->connectComponents(0, 1, 1);
        list->connectComponents(1, 2, 1);
        doc = newDocument();
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        view = doc->GetView();
        view->DrawProtocol(true, false);
        view->InstallCommands(commands);
        a = node(doc, u"A");
        b = node(doc, u"B");
        c = node(doc, u"C");
        d = node(doc, u"D");
    }
    void select(std::initializer_list<CLinkNode*> nodes) {
        view->GetSelection()->ClearSelection();
        for (CLinkNode* n : nodes) {
            view->GetSelection()->ExtendSelection(n);
        }
    }
    // "ABCD" with a letter for each node marked affected, "-" for the others and "x" for one deleted.
    std::string affected() const {
        std::string marks;
        const char letters[] = "ABCD";
        int i = 0;
        for (const CLinkNode* n : {a, b, c, d}) {
            marks += n == nullptr ? 'x' : (n->IsNodeStateAffected() ? letters[i] : '-');
            ++i;
        }
        return marks;
    }
    void disableSelected(std::initializer_list<CLinkNode*> nodes) {
        select(nodes);
        commands.execute(CNodeCommandRules::FailDataCommand);
    }

    // The run side of a document lives in an application.
    appframe::Application application;
    QMainWindow mainWindow;
    appframe::CommandTable commands;
    CWyvNetDoc* doc = nullptr;
    CWyvNetView* view = nullptr;
    CLinkNode* a = nullptr;
    CLinkNode* b = nullptr;
    CLinkNode* c = nullptr;
    CLinkNode* d = nullptr;
};

TEST_F(ViewDesignTest, EditsOutsideDesignModeMarkNothing) {
    disableSelected({b});
    select({b});
    view->OnEditDelete();
    b = nullptr;
    EXPECT_EQ(affected(), "-x--");
}

TEST_F(ViewDesignTest, WhileTheWholeProtocolIsDueAnEditMarksExactlyWhatItTouched) {
    doc->ChangeWorkingMode(1, false, false);
    ASSERT_EQ(doc->GetRunnerState(), kNextRunEntireProtocol) << "entering design mode runs everything next";
    disableSelected({b});
    EXPECT_EQ(affected(), "-B--");
    EXPECT_TRUE(b->GetCheckpointState().IsDesignModeCache()) << "an edited node keeps a cache";
    // Deleting B heals A to C: what lay downstream of it changes.
    select({b});
    view->OnEditDelete();
    b = nullptr;
    EXPECT_EQ(affected(), "-xC-");
}

TEST_F(ViewDesignTest, AnEditAfterARunKeepsTheFilledCacheBeforeIt) {
    doc->ChangeWorkingMode(1, false, false);
    // The last run left A's cache filled; the runner resumes from what the analysis finds.
    CCheckpointStateHolder& cache = a->GetCheckpointState();
    a->SetDesignModeCache(true, true);
    cache.SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    cache.SetRecordCount(5);
    kestrel::Array<int> pass, fail, flags;
    kestrel::Array<kestrel::WideString> ids, times;
    for (CLinkNode* n : {a, b, c, d}) {
        ids.add(n->GetRuntimeID());
        pass.add(5);
        fail.add(0);
        flags.add(n == a ? 1 : 0);
        times.add(kestrel::WideString(u"10"));
    }
    doc->GetStatusData().InternalSetRunData(pass, fail, flags, ids, times);
    kestrel::Array<kestrel::WideString> cacheIds;
    cacheIds.add(cache.GetIdentifier());
    kestrel::Array<int> statuses;
    statuses.add(static_cast<int>(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull));
    doc->GetStatusData().SetCheckpointStatus(statuses, cacheIds);
    ASSERT_TRUE(doc->HasDataHoldingCheckpoints());
    doc->SetNextRunState(kNextRunAnalysed, nullptr, true);

    disableSelected({c});
    // The rerun resumes from a cache: A keeps its one, the changed C is due, and the runner does
    // not go back to running everything.
    EXPECT_FALSE(a->IsNodeStateAffected());
    EXPECT_TRUE(a->GetCheckpointState().HasData());
    EXPECT_TRUE(c->IsNodeStateAffected());
    EXPECT_NE(doc->GetRunnerState(), kNextRunEntireProtocol);
}

TEST_F(ViewDesignTest, TheGridGuardHoldsBackTheEditsReportsAndReportsItsNodeOnce) {
    CLinkGridNode grid(*b);
    ASSERT_EQ(grid.GetDesignNode(), static_cast<iDesignNode*>(b));
    doc->ChangeWorkingMode(1, false, false);
    {
        CProtocolDesignerGuard guard(grid.GetDesignNode(), kDesignModifiedComponent);
        EXPECT_TRUE(doc->IsEditing());
        disableSelected({d});
        EXPECT_EQ(affected(), "----") << "refused while the guard lives";
    }
    EXPECT_FALSE(doc->IsEditing());
    EXPECT_EQ(affected(), "-B--");
}

TEST_F(ViewDesignTest, AParameterOfTheProtocolsOwnNodeMakesTheWholeProtocolDue) {
    doc->ChangeWorkingMode(1, false, false);
    CLinkGridNode(*b).NotifyParamChanged(nullptr);
    EXPECT_EQ(affected(), "-B--") << "a node of the diagram: itself";
    CLinkGridNode(*doc->GetRootNode()).NotifyParamChanged(nullptr);
    EXPECT_EQ(affected(), "ABCD") << "the protocol's own node: everything";
    EXPECT_EQ(doc->GetRunnerState(), kNextRunEntireProtocol);
}

TEST_F(ViewDesignTest, ACollapsedNodeLeavesItsCacheAndTheNewSubprotocolIsDue) {
    // Collapsing copies through the internal-shortcut rules, which ask the open documents.
    doc->ChangeWorkingMode(1, false, false);
    ASSERT_TRUE(c->GetCheckpointState().IsDesignModeCache());
    CWyvNetShortcutDocuments documents([&] { return std::vector<CWyvNetDoc*>{doc}; }, [&] { return doc; });
    {
        const ShortcutDocumentsInUse inUse(&documents);
        select({c});
        view->OnCollapseSelected();
    }
    c = nullptr;
    CProtocolNode* sub = nullptr;
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        sub = sub != nullptr ? sub : dynamic_cast<CProtocolNode*>(nodes[i]);
    }
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->IsNodeStateAffected());
    EXPECT_TRUE(sub->GetCheckpointState().IsDesignModeCache());
    EXPECT_EQ(affected(), "--x-") << "what fed it keeps its cache";
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    CLinkNode* copy = node(inside, u"C");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->GetCheckpointState().IsDesignModeCache()) << "the copy inside brings no cache";
    const std::vector<iDesignNode*> all = doc->GetAllNodes();
    EXPECT_EQ(std::count(all.begin(), all.end(), static_cast<iDesignNode*>(copy)), 1)
        << "the open subprotocol window's nodes are the protocol's too";
    EXPECT_EQ(std::count(all.begin(), all.end(), static_cast<iDesignNode*>(sub)), 1);
}

TEST_F(ViewDesignTest, ANewPipeMarksItsTarget) {
    doc->ChangeWorkingMode(1, false, false);
    CGoLink* pipe = view->NewLink(c->GetPort(CPort::PassPort), d->GetPort(CPort::InputPort));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(affected(), "---D") << "the pipe's target";
}

// A pipe and a node deleted together on a loop (A to B to C and back to A): the pipe's source A
// feeds B, and C, which goes, feeds A again; both are marked, although A is met only after the
// walk from C began at a node already met.
TEST_F(ViewDesignTest, DeletingAPipeAndANodeOfALoopMarksWhatEitherFed) {
    ASSERT_NE(view->NewLink(c->GetPort(CPort::PassPort), a->GetPort(CPort::InputPort)), nullptr);
    doc->ChangeWorkingMode(1, false, false);
    ASSERT_EQ(affected(), "----");
    const std::vector<CGoLink*>& fromA = a->GetPort(CPort::PassPort)->GetLinks();
    ASSERT_EQ(fromA.size(), 1u);
    view->GetSelection()->ClearSelection();
    ASSERT_NE(view->GetSelection()->ExtendSelection(fromA.front()), nullptr);
    ASSERT_NE(view->GetSelection()->ExtendSelection(c), nullptr);
    view->OnEditDelete();
    c = nullptr;
    EXPECT_EQ(affected(), "ABx-");
}

TEST_F(ViewDesignTest, TheBannerShowsInDesignModeOnly) {
    area.resize(900, 500);
    view->AutoLayoutObjects();
    area.show();
    QApplication::processEvents();
    auto bannerPixel = [&] {
        const QImage picture = view->canvas().viewport()->grab().toImage();
        // Just inside the band's left end, above the text.
        return picture.pixelColor(view->DocToClient(QPoint(20, -2)));
    };
    view->canvas().viewport()->grab();
    EXPECT_EQ(view->GetDesignModeBanner(), nullptr);
    EXPECT_NE(bannerPixel(), QColor(252, 209, 22));

    doc->ChangeWorkingMode(1, false, false);
    view->canvas().viewport()->update();
    QApplication::processEvents();
    const QImage shown = area.grab().toImage();
    ASSERT_NE(view->GetDesignModeBanner(), nullptr);
    CDesignModeBanner& banner = *view->GetDesignModeBanner();
    EXPECT_EQ(banner.GetBoundingRect().left, -25);
    EXPECT_EQ(banner.GetBoundingRect().top, 0);
    EXPECT_EQ(banner.GetBoundingRect().height(), 68);
    EXPECT_EQ(banner.GetBoundingRect().width(), view->GetClientRectLP().right + 50);
    EXPECT_EQ(DocumentTest::narrow(banner.GetComment()), "You are in Design Mode. Press F6 to update all data caches.");
    const QColor band = bannerPixel();
    EXPECT_GT(band.red(), 240);
    EXPECT_GT(band.green(), 200);
    EXPECT_LT(band.blue(), 120) << "the banner's yellow";
    if (const char* folder = std::getenv("QUILLON_SCREENSHOT_FOLDER")) {
        shown.save(QString::fromUtf8(folder) + "/design-mode-banner.png", "PNG");
    }

    // The tip and the icon under the pointer.
    const BannerRect icon = banner.GetLayout().icon;
    const QPoint onIcon(icon.x + icon.width / 2, icon.y - icon.height / 2);
    kestrel::WideString tip;
    QRect tipArea;
    EXPECT_TRUE(view->IsQNObjectToolTip(view->DocToClient(onIcon), tip, tipArea));
    EXPECT_EQ(DocumentTest::narrow(tip), "Show Design Mode quick help");
    EXPECT_EQ(banner.GetInfoIcon(), CDesignModeBannerRules::kInfoIconHover);
    EXPECT_TRUE(view->IsQNObjectToolTip(view->DocToClient(QPoint(10, -60)), tip, tipArea));
    EXPECT_EQ(DocumentTest::narrow(tip), "Design Mode: Click on the Info icon to view quick help.");
    int helps = 0;
    CWyvNetView::QuickHelpShower old = CWyvNetView::SetQuickHelpShower([&](CWyvNetView&) { ++helps; });
    view->OnClickOnBackground(onIcon);
    view->OnClickOnBackground(QPoint(10, -60));
    CWyvNetView::SetQuickHelpShower(old);
    EXPECT_EQ(helps, 1) << "only the icon opens the quick help";

    // Select All never takes the banner, and leaving design mode removes it.
    view->OnEditSelectAll();
    EXPECT_EQ(view->GetSelection()->GetCount(), 6u) << "four nodes and two pipes";
    doc->ChangeWorkingMode(0, false, false);
    view->canvas().viewport()->grab();
    EXPECT_EQ(view->GetDesignModeBanner(), nullptr);
}

TEST_F(ViewDesignTest, AMoveThatSwapsTwoBranchesMarksBoth) {
    doc->GetRootNode()->SetAutoLayout(false);
    ASSERT_NE(view->MakeLink(a->GetPort(CPort::PassPort), d->GetPort(CPort::InputPort)), nullptr);
    b->SetLocation(QPoint(300, -100));
    c->SetLocation(QPoint(600, -100));
    d->SetLocation(QPoint(300, -400));
    doc->UpdateProtocol();
    doc->ChangeWorkingMode(1, false, false);
    // D goes above B: A hands its records to D first now.
    select({d});
    d->SetLocation(QPoint(300, 200));
    view->GeometryUpdatedSelection();
    EXPECT_EQ(affected(), "-B-D");
    // Moving C, which no branching port feeds in another order, marks nothing.
    select({c});
    c->SetLocation(QPoint(650, -100));
    view->GeometryUpdatedSelection();
    EXPECT_EQ(affected(), "-B-D");
}

TEST_F(ViewDesignTest, AToggledPortReportsANodeARunResumingFromTheAnalysisWouldMiss) {
    doc->ChangeWorkingMode(1, false, false);
    doc->SetNextRunState(kNextRunAnalysed, nullptr, true);
    // D loses its fail port, then its pass port (its cache goes with the last output), then gets
    // the pass port back.
    select({d});
    commands.execute(33724);
    EXPECT_EQ(affected(), "----") << "the cache stays while the pass port is there";
    commands.execute(33723);
    EXPECT_FALSE(d->GetCheckpointState().IsSet()) << "no output is left for a cache";
    commands.execute(33723);
    EXPECT_TRUE(d->GetCheckpointState().IsDesignModeCache()) << "an output again: a cache, empty";
    EXPECT_EQ(affected(), "---D") << "a cache without data must be filled by the next run";
}

// The internal-shortcut updates tell the documents that hold the changed subprotocol nodes.
TEST_F(ViewDesignTest, LinkedShortcutUpdatesReachTheDesignModeOfTheNodesDocument) {
    CWyvNetDoc* demo = openFile("Demo.qnxml");
    ASSERT_NE(demo, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(demo, u"Sub"));
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* active = demo;
    CWyvNetShortcutDocuments documents([&] { return std::vector<CWyvNetDoc*>{demo}; }, [&] { return active; });
    ShortcutNodeList changed;
    changed.add(sub);
    documents.UpdateDesigner(changed, kDesignModifiedComponent, true);
    EXPECT_FALSE(sub->IsNodeStateAffected()) << "the active protocol is not in design mode";
    demo->ChangeWorkingMode(1, false, false);
    documents.UpdateDesigner(changed, kDesignModifiedComponent, true);
    EXPECT_TRUE(sub->IsNodeStateAffected());
}

// A run from a node inside a subprotocol in design mode also reruns what follows the subprotocol.
TEST_F(ViewDesignTest, ARunFromInsideASubprotocolResetsTheAffectedNodesAfterIt) {
    CWyvNetDoc* demo = openFile("Demo.qnxml");
    ASSERT_NE(demo, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(demo, u"Sub"));
    CLinkNode* read = node(demo, u"Read");
    CLinkNode* write = node(demo, u"Write");
    ASSERT_TRUE(sub != nullptr && read != nullptr && write != nullptr);
    ASSERT_NE(demo->GetView()->MakeLink(sub->GetPort(CPort::PassPort), write->GetPort(CPort::InputPort)), nullptr);
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(sub);
    inside->GetView()->DrawProtocol(true, false);
    kestrel::Array<CLinkNode*> inner;
    inside->GetLinkNodes(inner);
    ASSERT_EQ(inner.getSize(), 1u);
    read->SetNodeStateAffected();
    write->SetNodeStateAffected();

    inside->SetNodesState(RUN_FROM_COMPONENT, inner[0]);
    EXPECT_TRUE(write->IsNodeStateAffected()) << "outside design mode only the window's own nodes";
    demo->ChangeWorkingMode(1, false, false);
    read->SetNodeStateAffected();
    write->SetNodeStateAffected();
    inside->SetNodesState(RUN_FROM_COMPONENT, inner[0]);
    EXPECT_FALSE(write->IsNodeStateAffected()) << "downstream of the subprotocol";
    EXPECT_TRUE(read->IsNodeStateAffected()) << "upstream keeps its mark";

    // An edit guard in the subprotocol's window holds back what the edit reports there.
    sub->ResetNodeState(0x100, false);
    {
        CProtocolDesignerGuard guard(inner[0], kDesignModifiedComponent);
        inside->UpdateDesignFeatures(kDesignModifiedComponent, std::vector<CGoObject*>{inner[0]});
        EXPECT_FALSE(sub->IsNodeStateAffected());
    }
    EXPECT_TRUE(sub->IsNodeStateAffected()) << "the subprotocol's node is due once the edit is done";
}

}  // namespace
}  // namespace DocumentTest
