// Tests of the main toolbar, offscreen: the combos as built, the scale box with and without a protocol, the
// cache-size entry checked and refused on a running protocol, the search box's cue text, the relayed keys, the
// selection style, navigate, fit and default scale, and what the protocol windows hand the frame.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QWidgetAction>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/ui/ChildFrame.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "frame/ui/MainFrame.h"
#include "core/model/RegistryKeys.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/ui/ToolBarSetTransparency.h"
#include "core/model/UserPreferences.h"
#include "view/model/ViewCommandRules.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/IdlePass.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "diagram/GoSelection.h"
#include "zqcore/Settings.h"

namespace {

std::vector<std::string> comboItems(QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) {
        items.push_back(combo->itemText(i).toStdString());
    }
    return items;
}

class MainFrameToolbar : public testing::Test {
protected:
    // Members are made in the order they are declared: the services, then the frame, then the
    // factory, which needs the frame's MDI area. Moving the factory above the frame would use an
    // area not yet built.
    MainFrameToolbar() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {}
    // The recording answerer holds this fixture's pointer, so it must be gone before the fixture
    // is. In a test that did not record boxes, previous is still empty and is set as such.
    ~MainFrameToolbar() override { appframe::MessageBox::setAnswerer(previous); }

    CWyvNetDoc* newDocument() {
        // The cast gives null when no such document comes back, so the tests assert the result
        // before using it.
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    CWyvNetDoc* openDemo() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    }
    // The update comes first, so enabled and checked state are those of this moment and not of the
    // last update. The id must belong to a command that has an action, since the result is
    // dereferenced.
    QAction& action(unsigned int id) {
        frame.GetCommands().update(id);
        return *frame.GetCommands().action(id);
    }
    // Loads the preferences into a new object, so a switch changed only in memory and not saved
    // would be noticed.
    static bool storedLassoMode() {
        CQNUserPreferences stored(CQNRegistryKeys::GetInstance());
        stored.LoadUserPreferences();
        return stored.GetStoredLassoMode();
    }
    // Boxes are answered and their texts kept.
    void recordBoxes() {
        // Call this once in a test: a second call would put the recording answerer itself into
        // previous, and the destructor would then set that one again.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
    }

    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    std::vector<std::string> boxes;
    appframe::MessageBox::Answerer previous;
};

TEST_F(MainFrameToolbar, CombosAndSearchBoxAreBuiltInTheirPlaces) {
    QComboBox* scale = frame.GetToolbarCombo(toolbar::ScaleCombo);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(comboItems(scale), (std::vector<std::string>{"150", "100", "75", "50", "Fit"}));
    EXPECT_EQ(scale->currentText().toStdString(), "100");
    EXPECT_TRUE(scale->isEditable());
    QComboBox* cache = frame.GetToolbarCombo(toolbar::CacheCombo);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(comboItems(cache), (std::vector<std::string>{"1", "10", "50", "100", "200", "All"})) << "the default 100 is a preset";
    EXPECT_EQ(cache->currentText().toStdString(), "100");
    auto* bar = frame.findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->findChild<QObject*>(QStringLiteral("ProtocolSearch")), nullptr);
}

TEST_F(MainFrameToolbar, ScaleBoxFollowsTheActiveProtocolAndIsDisabledWithoutOne) {
    // Without a protocol the update leaves "100" in the box and disables it, while the tooltip is
    // still given.
    frame.GetCommands().update(toolbar::ScaleCombo);
    QComboBox* scale = frame.GetToolbarCombo(toolbar::ScaleCombo);
    EXPECT_EQ(scale->currentText().toStdString(), "100");
    EXPECT_FALSE(scale->isEnabled());
    kestrel::WideString tip;
    EXPECT_TRUE(frame.GetToolbarButtonToolTipText(toolbar::ScaleCombo, tip));
    EXPECT_EQ(DocumentTest::narrow(tip), "Set the scale of the active workspace.");

    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(frame.GetActiveProtocolDocument(), doc);
    // As Enter in the edit sends it (the update pass leaves an edit with the focus alone).
    scale->setEditText(QStringLiteral("75"));
    // Takes the scale from the text of the edit, so "75" becomes 75. The entry "fit" below works
    // in small letters although the list has "Fit".
    frame.OnScaleState();
    EXPECT_EQ(frame.GetActiveProtocolView()->GetScale(), 75);
    scale->setEditText(QStringLiteral("fit"));
    frame.OnScaleState();
    EXPECT_EQ(frame.GetActiveProtocolView()->GetScale(), frame.GetActiveProtocolView()->GetScaleToFit(toolbar::FitMargin));
    // After "fit" the update writes the resulting number into the box, so its text converts to the
    // view's scale again.
    frame.GetCommands().update(toolbar::ScaleCombo);
    EXPECT_TRUE(scale->isEnabled());
    EXPECT_EQ(scale->currentText().toInt(), frame.GetActiveProtocolView()->GetScale());
}

TEST_F(MainFrameToolbar, CacheSizeIsCheckedFirstAndARunningProtocolKeepsItsLimit) {
    recordBoxes();
    frame.GetCommands().update(toolbar::CacheCombo);
    EXPECT_FALSE(frame.GetToolbarCombo(toolbar::CacheCombo)->isEnabled()) << "outside design mode";

    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    QComboBox* cache = frame.GetToolbarCombo(toolbar::CacheCombo);
    // Text that is no number is refused with the first message, before any limit reaches the
    // protocol.
    cache->setEditText(QStringLiteral("abc"));
    EXPECT_FALSE(frame.OnCacheLimitChanged());
    CFlowStatusData status;
    status.SetRunning(true, false);
    // While the status says running, even the valid 25 is refused. Taking the status away again is
    // all that changes before the last call, which then accepts the same text.
    doc->SetRunStatusData(&status);
    cache->setEditText(QStringLiteral("25"));
    EXPECT_FALSE(frame.OnCacheLimitChanged());
    doc->SetRunStatusData(nullptr);
    EXPECT_TRUE(frame.OnCacheLimitChanged());
    // Two boxes for three calls: the accepted entry shows none. 25 is not in the list, so a typed
    // number need not be a preset.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Invalid cache size limit has been entered. Please select a value from the drop-down list, or "
                        "enter a numeric value.");
    EXPECT_EQ(boxes[1], "Unable to edit a running protocol");
}

TEST_F(MainFrameToolbar, CueTextStartsNoSearch) {
    std::vector<std::string> searches;
    frame.SetAppCatalogSearch([&](const kestrel::WideString& text) { searches.push_back(DocumentTest::narrow(text)); });
    // The box's own cue text can arrive as if it had been typed. It is dropped, while "join" goes
    // on to the search handler.
    frame.OnAppCatalogSearch(kestrel::WideString(u"Search protocol database"));
    frame.OnAppCatalogSearch(kestrel::WideString(u"join"));
    EXPECT_EQ(searches, (std::vector<std::string>{"join"}));
}

TEST_F(MainFrameToolbar, F5FromAGridRunsOnlyWhenTheProtocolMayStart) {
    std::int32_t answer = 1;
    std::vector<toolbar::RelayAction> done;
    // The first handler is asked whether the protocol may start, the second carries out the
    // action. Both work on locals by reference, so changing answer later changes what the frame is
    // told.
    frame.SetRelayHandlers({[&](CWyvNetDoc*) { return answer; },
                            [&](CWyvNetDoc*, toolbar::RelayAction action) { done.push_back(action); }});
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 1) << "no protocol";
    ASSERT_NE(newDocument(), nullptr);
    // 0 means the key was taken by a protocol, not that a run began: the answer of 1 stopped the
    // run, and the result is the same 0 as when it goes ahead. Only having no protocol gives 1.
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    EXPECT_TRUE(done.empty()) << "it may not start";
    answer = 0;
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    EXPECT_EQ(done, (std::vector<toolbar::RelayAction>{toolbar::RelayAction::Run}));
}

// F10 relayed from a grid acts on the protocol's view as the key there would: the selected node
// takes its next disable step.
TEST_F(MainFrameToolbar, F10FromAGridTogglesTheSelectedNodesDisableStep) {
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_GT(nodes.getSize(), 0U);
    // The key acts on the selection of the document's own view, so one node is selected there
    // first. The test asks only that its disable step changed, not which step it took.
    doc->GetView()->GetSelection()->SelectObject(nodes[0]);
    const int before = nodes[0]->GetDisabled();
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF10), 0);
    EXPECT_NE(nodes[0]->GetDisabled(), before);
}

TEST_F(MainFrameToolbar, SelectionStyleIsOneSwitchForEveryDiagramAndIsKeptForTheNextStart) {
    EXPECT_FALSE(action(toolbar::LassoSelect).isEnabled()) << "no protocol";
    ASSERT_NE(newDocument(), nullptr);
    // The command switches the mode over. The mode is static in CGoView, so the new protocol
    // opened further down has it without being told.
    frame.GetCommands().execute(toolbar::LassoSelect);
    EXPECT_TRUE(CGoView::IsLassoMode());
    EXPECT_TRUE(storedLassoMode());
    QAction& lasso = action(toolbar::LassoSelect);
    EXPECT_TRUE(lasso.isEnabled());
    EXPECT_TRUE(lasso.isChecked());
    EXPECT_EQ(lasso.toolTip().toStdString(), "Current: Lasso Selection \n\nClick to switch to Box Selection.");
    ASSERT_NE(newDocument(), nullptr);
    EXPECT_TRUE(frame.GetActiveProtocolView()->IsLassoMode()) << "a second diagram selects the same way";

    // Switching back also leaves the shared and the stored mode off, so later tests in the same
    // process start from box selection.
    frame.GetCommands().execute(toolbar::LassoSelect);
    EXPECT_FALSE(CGoView::IsLassoMode());
    EXPECT_FALSE(storedLassoMode());
    EXPECT_FALSE(action(toolbar::LassoSelect).isChecked());
}

TEST_F(MainFrameToolbar, NavigateFitAndDefaultScaleActOnTheActiveDiagram) {
    ASSERT_NE(newDocument(), nullptr);
    EXPECT_FALSE(action(toolbar::Navigate).isEnabled()) << "an empty diagram";
    EXPECT_FALSE(action(toolbar::FitToScreen).isEnabled()) << "an empty diagram";

    // The demo becomes the active document, so the view fetched next is that of a diagram with
    // nodes.
    ASSERT_NE(openDemo(), nullptr);
    CWyvNetView* view = frame.GetActiveProtocolView();
    view->SetScale(200);
    const int fit = view->GetScaleToFit(toolbar::FitMargin);
    // Navigate is offered only for a diagram larger than its window. Should the demo fit at 200,
    // the checks below would fail for the wrong reason, so the test stops here.
    ASSERT_LT(fit, 200) << "the diagram must not fit at 200 for this test";
    EXPECT_TRUE(action(toolbar::Navigate).isEnabled());
    // The bird's-eye view may change the scale, so the button has to stay enabled to lead back.
    // The second execute ends it and brings back 200.
    frame.GetCommands().execute(toolbar::Navigate);
    EXPECT_TRUE(view->IsBirdsEyeViewActive());
    QAction& navigate = action(toolbar::Navigate);
    EXPECT_TRUE(navigate.isChecked());
    EXPECT_TRUE(navigate.isEnabled()) << "the same button ends the bird's-eye view";
    frame.GetCommands().execute(toolbar::Navigate);
    EXPECT_FALSE(view->IsBirdsEyeViewActive());
    EXPECT_EQ(view->GetScale(), 200) << "back at the scale before";

    frame.GetCommands().execute(toolbar::ScaleDefault);
    EXPECT_EQ(view->GetScale(), 100);
    // Fit ends at the scale worked out at the start, before the bird's-eye view and the default
    // scale. The diagram then fits, which takes Navigate away again.
    frame.GetCommands().execute(toolbar::FitToScreen);
    EXPECT_EQ(view->GetScale(), fit);
    EXPECT_FALSE(action(toolbar::Navigate).isEnabled()) << "the diagram fits";
}

// A frame made once the application object is there joins its idle pass, as the designer's does.
class MainFrameToolbarOnIdle : public testing::Test {
protected:
    // Declared first, so it exists when the frame is constructed and lives until the frame is
    // gone. In the other order the frame would find no idle pass to join.
    appframe::Application application{QStringList{QStringLiteral("test")}};
    DocumentTest::FakeServices services;
    CMainFrame frame{QSize(1280, 1024), true};
    CWyvNetDocTemplateFactory factory{frame.GetMdiArea()};
};

// A toolbar button has no menu to open before the user sees it: after each change the window's
// idle pass shows the button's state as it now is. The automatic layout's button is checked while
// the layout is on, unchecked again once Undo took the switch back; the scale box shows the scale
// a zoom set, and Navigate is offered only while the diagram does not fit.
TEST_F(MainFrameToolbarOnIdle, TheButtonsShowTheStateOfTheActiveDiagramAfterEachChange) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
        appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    ASSERT_NE(doc, nullptr);
    // A known start: automatic layout off and an empty history, so the single Undo below takes
    // back the switch and nothing older.
    doc->GetRootNode()->SetAutoLayout(false);
    doc->ClearHistory();
    // The actions and the combo are taken directly, with no update of the command. Any change seen
    // in them below therefore comes from the idle pass.
    QAction* layout = frame.GetCommands().action(CViewCommandRules::AutoLayoutCommand);
    QAction* navigate = frame.GetCommands().action(toolbar::Navigate);
    QComboBox* scale = frame.GetToolbarCombo(toolbar::ScaleCombo);
    application.idlePass().runNow();
    EXPECT_FALSE(layout->isChecked());

    layout->trigger();  // the button's click
    ASSERT_TRUE(doc->GetRootNode()->GetAutoLayout());
    application.idlePass().runNow();
    EXPECT_TRUE(layout->isChecked());
    // Undo changes the document without going through the button, so the check mark is out of date
    // until the next idle pass.
    doc->OnEditUndo(false);
    ASSERT_FALSE(doc->GetRootNode()->GetAutoLayout());
    application.idlePass().runNow();
    EXPECT_FALSE(layout->isChecked()) << "the switch went back with the layout";

    CWyvNetView* view = doc->GetView();
    view->SetScale(200);
    ASSERT_LT(view->GetScaleToFit(toolbar::FitMargin), 200) << "the diagram must not fit at 200 for this test";
    application.idlePass().runNow();
    EXPECT_EQ(scale->currentText().toStdString(), "200");
    EXPECT_TRUE(navigate->isEnabled());
    view->SetScale(10);
    application.idlePass().runNow();
    EXPECT_EQ(scale->currentText().toStdString(), "10");
    EXPECT_FALSE(navigate->isEnabled()) << "the diagram fits";
    // The test has changed the demo, so its documents are marked unmodified before the windows are
    // closed.
    frame.MarkAllDocsUnmodified();
    frame.CloseWindows(false, false);
}

// Activation reaches the frame's node: the protocol with nothing selected, the one selected node,
// no node for several.
TEST_F(MainFrameToolbar, ActivatingAProtocolWindowGivesTheFrameItsNode) {
    CWyvNetDoc* demo = openDemo();
    ASSERT_NE(demo, nullptr);
    CChildFrame* demoFrame = CChildFrame::FrameOfDocument(demo);
    // The new document takes the activation, so making the demo's window active next is a real
    // change and reaches the frame.
    ASSERT_NE(newDocument(), nullptr);
    frame.GetMdiArea().setActiveSubWindow(demoFrame);
    EXPECT_EQ(frame.GetLinkNode(), demo->GetRootNode());

    kestrel::Array<CLinkNode*> nodes;
    demo->GetLinkNodes(nodes);
    ASSERT_GE(nodes.getSize(), 2u);
    CGoSelection& selection = *demo->GetView()->GetSelection();
    selection.SelectObject(nodes[1]);
    // The demo's window is active already, so activating it again would change nothing. Calling
    // the handler directly makes it read the new selection.
    demoFrame->OnMDIActivate(true, demoFrame, nullptr);
    EXPECT_EQ(frame.GetLinkNode(), nodes[1]);
    // Two nodes are selected now. No single one stands for the window, so the frame gets null, not
    // the first node or the protocol.
    selection.ExtendSelection(nodes[0]);
    demoFrame->OnMDIActivate(true, demoFrame, nullptr);
    EXPECT_EQ(frame.GetLinkNode(), nullptr);
}

// The frame's handlers go with it: a protocol window outliving it ends its run without them.
TEST(MainFrameChildHandlers, ARunEndingAfterTheMainWindowIsGoneCallsNothingOfIt) {
    DocumentTest::FakeServices services;
    auto frame = std::make_unique<CMainFrame>(QSize(1280, 1024), true);
    // The documents get an area of their own. In the frame's area their windows would be destroyed
    // together with the frame, and none would be left to finish its run.
    appframe::MdiArea area;
    CWyvNetDocTemplateFactory factory(area);
    auto* doc =
        dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    ASSERT_NE(doc, nullptr);
    frame.reset();
    CFlowStatusData status;
    // Attached only after the frame is gone, so both the start and the end of the run happen
    // without it. The end must still reach the window's state text.
    doc->SetRunStatusData(&status);
    status.SetRunning(true, false);
    CChildFrame::FrameOfDocument(doc)->SetRunning(doc, false);
    status.SetStatus(6);
    status.SetRunning(false, false);
    CChildFrame::FrameOfDocument(doc)->UpdateStatus(doc);
    EXPECT_EQ(DocumentTest::narrow(CChildFrame::FrameOfDocument(doc)->GetStateText()), "Finished");
    // The status is declared after the area and so is destroyed before it. Detaching keeps the
    // document from holding a pointer to it.
    doc->SetRunStatusData(nullptr);
}

}  // namespace

TEST_F(MainFrameToolbar, EveryButtonHasItsKeyedImageAndADisabledForm) {
    auto* bar = frame.findChild<CToolBarSetTransparency*>(QStringLiteral("MainToolBar"));
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (QAction* action : bar->actions()) {
        // Separators have no image, and the combos and the search box are widget actions without a
        // button. Both are left out of the image checks and of the count.
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action) != nullptr) {
            continue;
        }
        ++buttons;
        ASSERT_FALSE(action->icon().isNull()) << action->text().toStdString();
        // The corner pixel is keyed out in the image, so its alpha must be 0. The disabled form
        // has to differ from the normal one, or the user could not tell the two states apart.
        const QImage normal = action->icon().pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disabled = action->icon().pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << action->text().toStdString() << ": the magenta corner is clear";
        EXPECT_NE(normal, disabled) << action->text().toStdString();
    }
    EXPECT_EQ(buttons, 24) << "27 images, three of them the controls'";
}
