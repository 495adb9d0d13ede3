// The main frame with the parameter panes, offscreen: a node selected in a diagram reaches the
// panes, a node that goes leaves them, the panes' entries for the view and the nodes, and the edit
// of a parameter typed into its row end to end (undo step, title mark, red icon, undo).
#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ComponentIconMgr.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/model/DocumentCommandRules.h"
#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "document/tests/DocumentFixture.h"
#include "grids/ui/LinkGridNode.h"
#include "frame/ui/MainFrame.h"
#include "frame/ui/MainFrameGridLinks.h"
#include "nodes/ui/NodeBitmap.h"
#include "core/ui/PaneMessages.h"
#include "grids/model/ParamPaneRules.h"
#include "frame/ui/ParamPanes.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "document/ui/ProtocolHistory.h"
#include "connection/model/ServerList.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/DockingPanes.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/IdlePass.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "appframe/MdiArea.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoSelection.h"
#include "grids/PropertyGrid.h"
#include "kestrel/iParameter.h"
#include "zqcore/Settings.h"

namespace {

using DocumentTest::FakeServices;
using DocumentTest::newComponent;

// A component with a visible long-number parameter "Count" (5), valid below 100, and a script row
// "Rule".
kestrel::Ptr<kestrel::iComponentInfo> countingComponent(const char16_t* name) {
    kestrel::Ptr<kestrel::iComponentInfo> component = newComponent(name);
    component->setParameter(u"Count", u"LongType", 2, u"", u"");
    component->getParameterValues()->find(u"Count")->setValue(u"5");
    component->findParameter(u"Count")->setValidationScript(u"parameter('Count') < 100");
    component->setParameter(u"Rule", u"ExpressionType", 2, u"", u"");
    return component;
}

// A page of the window tabs that is no protocol.
class PageView : public appframe::View {};

class MainFrameGridLinksTest : public testing::Test {
protected:
    MainFrameGridLinksTest() : frame(QSize(1280, 1024)), factory(frame.GetMdiArea()) {
        std::filesystem::remove(zqSettings::GetFilePath());
        CQNServerList::GetInstance().Append(services.connection.get());
        CWyvNetDoc::SetNewDocumentCount(0);
        frame.ShowMainWindow();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    ~MainFrameGridLinksTest() override {
        frame.CloseWindows(false, false);
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove(zqSettings::GetFilePath());
    }
    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId)
                                             ->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    CLinkNode* addNode(CWyvNetDoc* doc, const char16_t* name, int x) {
        CLinkNode* node = doc->NewItem(countingComponent(name).get(), QPoint(x, 0), false);
        EXPECT_NE(node, nullptr);
        return node;
    }
    CParamRegularPane* parametersPane() {
        return dynamic_cast<CParamRegularPane*>(frame.GetWyvNetPane(WyvNetPanes::Parameters, 0));
    }
    static CLinkNode* named(CWyvNetDoc* doc, const char16_t* name) {
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (nodes[i]->GetName() == kestrel::WideString(name)) {
                return nodes[i];
            }
        }
        return nullptr;
    }
    // Types the text into the row of the selected node's parameters and commits it with Enter.
    void typeInto(const char* caption, const char* text) {
        CParamPropertyGridBase* grid = parametersPane()->Grid();
        grids::PropertyGridItem* row = grid->findItem(QString::fromLatin1(caption));
        ASSERT_NE(row, nullptr) << caption;
        grid->editItem(row);
        auto* edit = qobject_cast<QLineEdit*>(grid->inplaceEditor());
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();  // the edit commits through a queued call
    }
    static std::string topStep(CWyvNetDoc* doc) {
        kestrel::WideString name;
        CWyvNetDoc* owner = nullptr;
        doc->GetTopCommand(name, false, owner);
        return DocumentTest::narrow(name);
    }

    // The application first: the Help pane takes its messages through its dispatcher.
    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

}  // namespace

TEST_F(MainFrameGridLinksTest, ANodeSelectedAloneReachesThePanesAndASecondOneEmptiesThem) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CLinkNode* first = addNode(doc, u"First", 0);
    CLinkNode* second = addNode(doc, u"Second", 300);
    CGoSelection* selection = doc->GetView()->GetSelection();
    selection->SelectObject(first);
    EXPECT_EQ(frame.GetLinkNode(), first);
    ASSERT_NE(parametersPane(), nullptr);
    EXPECT_EQ(parametersPane()->CurrentNode(), first);
    EXPECT_NE(parametersPane()->Grid()->findItem(QStringLiteral("Count")), nullptr);
    selection->ExtendSelection(second);
    EXPECT_EQ(frame.GetLinkNode(), nullptr) << "two selected nodes: none is shown";
    EXPECT_EQ(parametersPane()->CurrentNode(), nullptr);
    selection->ClearSelection();
    selection->SelectObject(second);
    EXPECT_EQ(frame.GetLinkNode(), second);
    // The node goes: no pane keeps it.
    selection->ClearSelection();
    delete second;
    EXPECT_EQ(frame.GetLinkNode(), nullptr);
    EXPECT_EQ(parametersPane()->CurrentNode(), nullptr);
}

// A click on the empty canvas empties the selection: the panes show the protocol's own parameters.
TEST_F(MainFrameGridLinksTest, AClickOnTheEmptyCanvasShowsTheProtocolsParameters) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CLinkNode* first = addNode(doc, u"First", 0);
    CWyvNetView* view = doc->GetView();
    view->GetSelection()->SelectObject(first);
    ASSERT_EQ(frame.GetLinkNode(), first);
    QTest::mouseClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, view->DocToClient(QPoint(900, -700)));
    EXPECT_TRUE(view->GetSelection()->IsEmpty());
    EXPECT_EQ(frame.GetLinkNode(), doc->GetRootNode());
}

// An explorer item dropped on the diagram: its parameters come to the front.
TEST_F(MainFrameGridLinksTest, AComponentDroppedOnTheDiagramBringsTheParametersTabForward) {
    services.byName[u"Components\\Counter"] = [] { return countingComponent(u"Counter"); };
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    frame.GetDocking().activatePane(WyvNetPanes::Runtime);
    ASSERT_FALSE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));
    ComponentDefStruct record;
    record.name = u"Counter";
    record.path = u"Components\\Counter";
    record.guid = u"{C0C0C0C0-0000-4000-8000-000000000001}";
    const kestrel::WideString token = CDragItemRegistry::Instance().Register({record});
    QMimeData mime;
    mime.setData(appframe::toQString(dragformats::TreeElementType()), appframe::toQString(token).toUtf8());
    const QPoint client = view->DocToClient(QPoint(200, -200));
    ASSERT_EQ(view->OnDragEnter(mime, Qt::NoModifier, client), Qt::CopyAction);
    EXPECT_TRUE(view->OnDrop(mime, Qt::CopyAction, client));
    CDragItemRegistry::Instance().Release(token);
    ASSERT_NE(named(doc, u"Counter"), nullptr);
    EXPECT_TRUE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));
    doc->SetModifiedFlag(false);
}

TEST_F(MainFrameGridLinksTest, NoNodeWhileAPageIsActiveShowsThePagesHelpAndThePagesInstruction) {
    appframe::DocumentTemplate pages(QStringLiteral("Page"),
                                     appframe::documentClasses<appframe::Document, appframe::ChildFrame, PageView>(),
                                     frame.GetMdiArea());
    std::vector<QWidget*> shown;
    iWyvNetPane* help = frame.GetWyvNetPane(WyvNetPanes::Help, 0);
    ASSERT_NE(help, nullptr);
    application.dispatcher().onPost<PaneMessages::HtmlPageHelp>(
        help, [&](PaneMessages::HtmlPageHelp& message) { shown.push_back(message.view); });
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    frame.SetLinkNode(nullptr);
    EXPECT_TRUE(shown.empty()) << "a protocol is active";
    appframe::Document* page = pages.OpenDocumentFile(appframe::OpenRequest(), true);
    ASSERT_NE(page, nullptr);
    auto* window = qobject_cast<appframe::ChildFrame*>(page->views().front()->parentWidget());
    ASSERT_NE(window, nullptr);
    frame.GetMdiArea().setActiveSubWindow(window);
    EXPECT_EQ(CMainFrameGridLinks::ActiveDocumentOf(window), parampanes::ActiveDocument::Html);
    frame.SetLinkNode(nullptr);
    EXPECT_EQ(shown, std::vector<QWidget*>{page->views().front()});
    CParamRegularPane* pane = parametersPane();
    pane->UpdateInstruction();
    EXPECT_TRUE(pane->Instruction()->isVisibleTo(pane));
    EXPECT_EQ(pane->Instruction()->text(), "Parameters are not definable on this item.");
    frame.CloseWindows(false, false);
}

TEST_F(MainFrameGridLinksTest, ThePanesFollowTheKindOfTheActiveWindow) {
    EXPECT_EQ(CMainFrameGridLinks::ActiveDocumentOf(nullptr), parampanes::ActiveDocument::None);
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    auto* window = qobject_cast<appframe::ChildFrame*>(doc->GetView()->parentWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CMainFrameGridLinks::ActiveDocumentOf(window), parampanes::ActiveDocument::Diagram);
    EXPECT_EQ(CMainFrameGridLinks::InstalledFrame(), &frame);
    EXPECT_EQ(GetGridFrame()->FindLatestVersionDate(u"{not-in-the-explorer}"), kestrel::WideString(u""));
}

TEST_F(MainFrameGridLinksTest, AnAltDoubleClickOpensTheFirstScriptRowAndAPlainOneSelectsTheFirstRow) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CLinkNode* node = addNode(doc, u"Scripted", 0);
    CParamRegularPane* pane = parametersPane();
    ASSERT_NE(pane, nullptr);
    // A protocol window brought to the front shows its protocol, which has no script row.
    EXPECT_EQ(pane->CurrentNode(), doc->GetRootNode());
    EXPECT_FALSE(frame.EditFirstParameter());
    doc->GetView()->GetSelection()->SelectObject(node);
    ASSERT_EQ(pane->CurrentNode(), node);
    // The expression row is the first of the five types that the node has.
    EXPECT_TRUE(frame.EditFirstParameter());
    EXPECT_TRUE(pane->EditFirstParameterOfType(VLT_ExpressionType));
    EXPECT_FALSE(pane->EditFirstParameterOfType(VLT_PerlScriptType));
    // After a component was added the Parameters tab comes to the front of its group, also while
    // the Implementation tab is hidden (the node has no implementation parameter).
    frame.GetDocking().activatePane(WyvNetPanes::Runtime);
    ASSERT_FALSE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));
    frame.ShowParamTab();
    EXPECT_TRUE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));
    frame.SelectFirstParameterRow();
    ASSERT_NE(pane->Grid()->selectedItem(), nullptr);
    EXPECT_EQ(pane->Grid()->selectedItem(), pane->Grid()->category(0)->child(0));
}

// A node's plain double click brings back the panes all toggled away and puts its parameters in
// front; one on its output port does nothing of that.
TEST_F(MainFrameGridLinksTest, ADoubleClickOnANodeBringsBackThePanesWithItsParametersInFront) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CLinkNode* node = addNode(doc, u"Clicked", 0);
    CWyvNetView* view = doc->GetView();
    const auto clientOf = [&](const CGoObject* object) { return view->DocToClient(object->GetBoundingRect()).center(); };
    frame.GetDocking().activatePane(WyvNetPanes::Runtime);
    frame.ToggleAllWindowPanes();
    ASSERT_TRUE(frame.AreAllPanesClosed());
    node->DoPropertyDialog(0);
    EXPECT_FALSE(frame.ArePanesToggledOff());
    EXPECT_TRUE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));

    frame.GetDocking().activatePane(WyvNetPanes::Runtime);
    QTest::mouseDClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, clientOf(node->GetPort(CPort::PassPort)));
    EXPECT_FALSE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters)) << "an output port opens nothing";
    QTest::mouseDClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier, clientOf(node->GetIcon()));
    EXPECT_TRUE(view->GetSelection()->IsInSelection(node));
    EXPECT_TRUE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));
    ASSERT_NE(parametersPane(), nullptr);
    EXPECT_EQ(parametersPane()->CurrentNode(), node);
}

// The hooked node's property commands: the protocol's passes a component by, the component's brings
// its parameters to the front and lets the hook go.
TEST_F(MainFrameGridLinksTest, TheHookedNodesPropertyCommandsShowItsParameters) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CLinkNode* node = addNode(doc, u"Hooked", 0);
    CWyvNetView* view = doc->GetView();
    // As a right click leaves it: the node selected and hooked.
    view->GetSelection()->SelectObject(node);
    frame.GetDocking().activatePane(WyvNetPanes::Runtime);
    view->SetHookedNode(node);
    EXPECT_TRUE(view->GetViewCommands().execute(32773));
    EXPECT_EQ(view->GetHookedNode(), node) << "not a protocol node";
    EXPECT_FALSE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));
    EXPECT_TRUE(view->GetViewCommands().execute(32943));
    EXPECT_EQ(view->GetHookedNode(), nullptr);
    EXPECT_TRUE(frame.GetDocking().isPaneInFront(WyvNetPanes::Parameters));
    ASSERT_NE(parametersPane(), nullptr);
    EXPECT_EQ(parametersPane()->CurrentNode(), node);
}

TEST_F(MainFrameGridLinksTest, AValueTypedIntoItsRowIsOneUndoStepThatMarksTheTitleAndTheIcon) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    addNode(doc, u"Counter", 0);
    doc->SetModifiedFlag(false);
    const QString cleanTitle = doc->title();
    ASSERT_FALSE(cleanTitle.endsWith('*'));
    std::vector<std::string> helps;
    iWyvNetPane* help = frame.GetWyvNetPane(WyvNetPanes::Help, 0);
    ASSERT_NE(help, nullptr);
    application.dispatcher().onPost<PaneMessages::ParameterHelp>(help, [&](PaneMessages::ParameterHelp& message) {
        helps.push_back(DocumentTest::narrow(kestrel::WideString(message.property->getName())) + "@" +
                        DocumentTest::narrow(message.node != nullptr ? message.node->GetName() : kestrel::WideString(u"-")));
    });
    doc->GetView()->GetSelection()->SelectObject(named(doc, u"Counter"));
    CParamPropertyGridBase* grid = parametersPane()->Grid();
    typeInto("Count", "500");
    EXPECT_EQ(topStep(doc), "Edit Parameter Count");
    EXPECT_TRUE(doc->title().endsWith('*')) << doc->title().toStdString();
    CLinkNode* counter = named(doc, u"Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_FALSE(counter->GetParametersValid()) << "the value fails its validation";
    EXPECT_EQ(counter->GetNodeIcon()->GetNodeResourceID(), CComponentIconMgr::DefaultRedIconId);
    EXPECT_EQ(grid->findItem(QStringLiteral("Count"))->value(), "500");
    EXPECT_EQ(helps, std::vector<std::string>{"Count@Counter"}) << "message 1924 to the Help pane";
    const std::size_t steps = doc->GetProtocolHistory()->GetUndoCount();

    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps - 1);
    counter = named(doc, u"Counter");
    ASSERT_NE(counter, nullptr);
    kestrel::WideString value;
    counter->GetParameters()->find(u"Count")->getValue().findString(value);
    EXPECT_EQ(DocumentTest::narrow(value), "5");
    EXPECT_TRUE(counter->GetParametersValid());
    EXPECT_EQ(counter->GetNodeIcon()->GetNodeResourceID(), CComponentIconMgr::DefaultIconId) << "the plain icon again";
    doc->SetModifiedFlag(false);
}

// In design mode a value typed into a row marks its node to run again, and only that node.
// A value that fails its validation keeps the protocol from running, and the Run button says which
// component, until the node is disabled, Undo takes the value back or the node goes; the window's
// idle pass shows each state.
TEST_F(MainFrameGridLinksTest, AnInvalidValueKeepsTheProtocolFromRunningUntilItsNodeIsDisabledOrGone) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    addNode(doc, u"Counter", 0);
    addNode(doc, u"Other", 300);
    QAction* run = frame.GetCommands().action(doccmd::ID_RUN);
    auto runTip = [&] {
        application.idlePass().runNow();
        kestrel::WideString text;
        frame.GetTooltips().GetMessagePrompt(doccmd::ID_RUN, text);
        return DocumentTest::narrow(text);
    };
    ASSERT_EQ(runTip(), "Click to run the active protocol.");
    ASSERT_TRUE(run->isEnabled());

    doc->GetView()->GetSelection()->SelectObject(named(doc, u"Counter"));
    typeInto("Count", "500");
    EXPECT_EQ(runTip(), "Unable to run protocol: component Counter is not configured");
    EXPECT_FALSE(run->isEnabled());
    named(doc, u"Counter")->SetDisabled(1);
    EXPECT_EQ(runTip(), "Click to run the active protocol.") << "a disabled node stops no run";
    named(doc, u"Counter")->SetDisabled(0);
    EXPECT_EQ(runTip(), "Unable to run protocol: component Counter is not configured");
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_EQ(runTip(), "Click to run the active protocol.") << "the nodes drawn again are valid";
    EXPECT_TRUE(run->isEnabled());

    doc->GetView()->GetSelection()->SelectObject(named(doc, u"Counter"));
    typeInto("Count", "500");
    EXPECT_EQ(runTip(), "Unable to run protocol: component Counter is not configured");
    doc->DeleteObject(named(doc, u"Counter"));
    EXPECT_EQ(runTip(), "Click to run the active protocol.") << "the node is gone";
    doc->SetModifiedFlag(false);
}

TEST_F(MainFrameGridLinksTest, AValueTypedInDesignModeMarksItsNodeForTheNextRun) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CLinkNode* edited = addNode(doc, u"Counter", 0);
    CLinkNode* other = addNode(doc, u"Other", 300);
    doc->ChangeWorkingMode(1, false, false);
    doc->GetView()->GetSelection()->SelectObject(edited);
    CParamPropertyGridBase* grid = parametersPane()->Grid();
    grids::PropertyGridItem* row = grid->findItem(QStringLiteral("Count"));
    ASSERT_NE(row, nullptr);
    grid->editItem(row);
    auto* edit = qobject_cast<QLineEdit*>(grid->inplaceEditor());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(topStep(doc), "Edit Parameter Count");
    EXPECT_TRUE(edited->IsNodeStateAffected());
    EXPECT_TRUE(edited->GetCheckpointState().IsDesignModeCache());
    EXPECT_FALSE(other->IsNodeStateAffected());
    EXPECT_FALSE(doc->IsEditing()) << "the write's guard has ended";
    doc->SetModifiedFlag(false);
}
