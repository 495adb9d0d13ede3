// Tests of the protocol window's own commands as the main window offers them, offscreen: undo's
// step text and its focus rule, run's tooltip reasons, stop, the keys, and files dropped on the window.
#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <string>
#include <thread>

#include "document/model/DocumentCommandRules.h"
#include "document/tests/DocumentFixture.h"
#include "document/model/DragFormats.h"
#include "jobs/model/FlowStatusData.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "frame/ui/MainFrame.h"
#include "document/ui/ProtocolHistory.h"
#include "document/model/ProtocolMailer.h"
#include "dialogs/ui/ProgressReportDlg.h"
#include "jobs/model/ProtocolRunner.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "frame/model/ToolbarRules.h"
#include "frame/ui/ValidationEnvironmentUi.h"
#include "StandIn/StandIn.h"
#include "Farwire2/LocatorSoap.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "appframe/FileDialog.h"
#include "core/model/RegistryKeys.h"
#include "zqcore/Settings.h"
#include "appframe/MessageBox.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

using DocumentTest::narrow;

// The frame with the protocol template as its document template.
class FrameWithProtocols : public testing::Test {
protected:
    FrameWithProtocols() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        // The frame is handed a callback that builds the template list anew at each call. It
        // captures this, so the frame may use it only while the factory exists; the factory is
        // declared after the frame and is destroyed before it.
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
    }
    // The modified marks are cleared before the windows close, since the tests change documents
    // without saving them. A derived fixture with members of its own calls this from its own
    // destructor, and the base destructor calls it again, so it has to work when no window is
    // left.
    void closeAll() {
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }
    ~FrameWithProtocols() override { closeAll(); }

    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    CWyvNetDoc* openDemo() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    }
    // Brings the action up to date with the present document and focus, then returns the table's
    // own action. The id must have an action in the table, because the pointer is dereferenced. A
    // state read from an action without this call may be that of an earlier moment.
    QAction& updated(unsigned int id) {
        frame.GetCommands().update(id);
        return *frame.GetCommands().action(id);
    }
    std::string tooltipTitle(unsigned int id) {
        kestrel::WideString text;
        return frame.GetTooltips().GetTooltipText(id, text) ? narrow(text) : std::string("<none>");
    }
    std::string tooltipText(unsigned int id) {
        kestrel::WideString text;
        return frame.GetTooltips().GetMessagePrompt(id, text) ? narrow(text) : std::string("<none>");
    }
    void showFrame() {
        frame.show();
        frame.activateWindow();
        // Keyboard focus belongs to the active window, so the tests that depend on focus wait for
        // activation here. In a helper a failed ASSERT returns from the helper alone; the test
        // body runs on with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    void focusDiagram(CWyvNetDoc* doc) {
        // The order matters: the view's sub-window is activated first, then the view takes the
        // focus, and the events are processed before the focus is checked. The view's parent
        // widget must be its QMdiSubWindow, or the cast gives null.
        frame.GetMdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetView()->parentWidget()));
        doc->GetView()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), doc->GetView());
    }

    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

// The run side reports to the application's main window.
class MainFrameDocumentCommands : public FrameWithProtocols {
protected:
    MainFrameDocumentCommands() { application.setMainWindow(&frame); }
    // The application is a member of this class, so it is destroyed before the base destructor
    // runs. Closing here lets the documents go while the application and its main window are both
    // still there.
    ~MainFrameDocumentCommands() override { closeAll(); }

    appframe::Application application{QStringList{QStringLiteral("test")}};
};

TEST_F(MainFrameDocumentCommands, UndoNeedsTheDiagramsFocusAndElidesItsStepTextInTheMenuOnly) {
    showFrame();
    CWyvNetDoc* doc = openDemo();
    ASSERT_NE(doc, nullptr);
    const char16_t* step = u"Move the forty character component names";  // 40 characters
    // One undo step takes both calls with the same text: PreCheckPoint has to return true first,
    // and PostCheckPoint completes the step. The count of 1 confirms it before the menu is looked
    // at.
    ASSERT_TRUE(doc->PreCheckPoint(step, false));
    doc->PostCheckPoint(step);
    ASSERT_EQ(doc->GetProtocolHistory()->GetUndoCount(), 1u);

    // The line edit is a child of the frame, so the frame stays the active window and the focus
    // alone moves away from the diagram. That separates the focus rule from the rule that a
    // protocol must be active.
    QLineEdit elsewhere(&frame);
    elsewhere.show();
    elsewhere.setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &elsewhere);
    EXPECT_FALSE(updated(doccmd::ID_EDIT_UNDO).isEnabled()) << "a step is there, but the diagram lacks the focus";

    focusDiagram(doc);
    ASSERT_EQ(frame.GetActiveProtocolDocument(), doc);
    // The step's 40 characters are cut to the 24 of "Move the forty character", with three dots
    // added; the tab and the key follow the cut text and are not counted into it. The tooltip
    // title keeps all 40 characters.
    QAction& undo = updated(doccmd::ID_EDIT_UNDO);
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_EQ(undo.text().toStdString(), "Undo Move the forty character...\tCtrl+Z") << "cut at a word, and still showing its key";
    EXPECT_EQ(tooltipTitle(doccmd::ID_EDIT_UNDO), "Undo Move the forty character component names");
    EXPECT_FALSE(updated(doccmd::ID_EDIT_REDO).isEnabled());

    // This sets the running status alone, without starting a run. It is taken back before the undo
    // is executed, since undo is disabled as long as the status stands.
    doc->GetStatusData().SetRunning(true, false);
    EXPECT_FALSE(updated(doccmd::ID_EDIT_UNDO).isEnabled()) << "not while the protocol runs";
    doc->GetStatusData().SetRunning(false, false);

    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), 0u);
    EXPECT_EQ(doc->GetProtocolHistory()->GetRedoCount(), 1u);
    EXPECT_TRUE(updated(doccmd::ID_EDIT_REDO).isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), doc->GetView()) << "the focus is given back";
}

TEST_F(MainFrameDocumentCommands, RunTooltipGivesTheFirstReasonThatApplies) {
    CWyvNetDoc* empty = newDocument();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(updated(doccmd::ID_RUN).isEnabled());
    EXPECT_EQ(tooltipText(doccmd::ID_RUN), "Unable to run protocol: the protocol is empty");
    EXPECT_EQ(tooltipTitle(doccmd::ID_RUN), "Run Protocol");
    // The document is still empty after this call, yet the reason changes from the empty protocol
    // to the terminating process. The reasons therefore have an order, and the terminating one
    // comes before the empty one.
    empty->OnStopRun();
    updated(doccmd::ID_RUN);
    EXPECT_EQ(tooltipText(doccmd::ID_RUN), "Unable to run protocol: the running process is terminating");
    updated(doccmd::ID_DEBUG);
    EXPECT_EQ(tooltipText(doccmd::ID_DEBUG), "Unable to run protocol: the running process is terminating")
        << "the debug item is a run item unless Shift is held";

    CWyvNetDoc* demo = openDemo();
    ASSERT_NE(demo, nullptr);
    // Opening the second document makes it the active one, so the update that follows asks the
    // demo. The first document's pending stop has no effect on it.
    ASSERT_EQ(frame.GetActiveProtocolDocument(), demo);
    EXPECT_TRUE(updated(doccmd::ID_RUN).isEnabled());
    EXPECT_EQ(tooltipText(doccmd::ID_RUN), "Click to run the active protocol.");
    EXPECT_FALSE(updated(doccmd::ID_STOP_RUN).isEnabled());

    demo->GetStatusData().SetRunning(true, false);
    EXPECT_FALSE(updated(doccmd::ID_RUN).isEnabled());
    EXPECT_EQ(tooltipText(doccmd::ID_RUN), "the protocol is currently running");
    EXPECT_FALSE(updated(doccmd::ID_RUN_KEY).isEnabled()) << "Ctrl+F5 follows the same rule";
    EXPECT_TRUE(updated(doccmd::ID_STOP_RUN).isEnabled());
    // Stop is executed on a status that was merely set, and the status must go to not running. The
    // next update then finds nothing to stop and disables the item again.
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_STOP_RUN));
    EXPECT_FALSE(demo->IsRunning());
    EXPECT_FALSE(updated(doccmd::ID_STOP_RUN).isEnabled());
}

// The toolbar button of a command, shown.
QToolButton* shownButton(QWidget& window, const QAction* action) {
    // A button belongs to a command when the command's action is its default action. Hidden
    // buttons are passed over, because the tests move the pointer onto the result; null means that
    // no button of the command is visible.
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        if (button->defaultAction() == action && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

TEST_F(MainFrameDocumentCommands, AGreyCommandSaysWhyOnItsButtonAndInTheStatusBar) {
    showFrame();
    ASSERT_NE(newDocument(), nullptr);
    QCoreApplication::processEvents();  // the idle pass brings the bars up to date
    QAction& run = updated(doccmd::ID_RUN);
    ASSERT_FALSE(run.isEnabled());
    EXPECT_EQ(run.toolTip().toStdString(), "Run Protocol\nUnable to run protocol: the protocol is empty");
    EXPECT_EQ(run.statusTip().toStdString(), "Unable to run protocol: the protocol is empty");

    // The pointer comes to rest on the grey button: its prompt stands in the status bar.
    QToolButton* button = shownButton(frame, &run);
    ASSERT_NE(button, nullptr) << "Run is on the main toolbar";
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), run.toolTip());
    // The message reaches the status bar through the events that the pointer causes, so they are
    // processed before it is read. The tooltip holds the title, a line break and the prompt; the
    // status bar holds the prompt alone.
    QTest::mouseMove(button);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), "Unable to run protocol: the protocol is empty");

    // So do Stop and the errors' toggle beside it.
    const struct {
        unsigned int id;
        const char* tooltip;
        const char* prompt;
    } buttons[] = {
        {doccmd::ID_STOP_RUN, "Stop Protocol\nThe protocol is not running", "The protocol is not running"},
        {doccmd::ID_SHOW_ERRORS,
         "Enabled when there are errors in the active protocol. \n\nWhen enabled, click to switch between Show and Hide "
         "errors in the protocol.\nThe protocol has not run yet",
         "The protocol has not run yet"},
    };
    // For each button the tooltip ends with the prompt on a line of its own. The title of the
    // errors toggle has line breaks too, so the tooltip is compared whole and not split at its
    // first break.
    for (const auto& b : buttons) {
        QAction& action = updated(b.id);
        QToolButton* shown = shownButton(frame, &action);
        ASSERT_NE(shown, nullptr) << b.id;
        EXPECT_FALSE(shown->isEnabled()) << b.id;
        EXPECT_EQ(shown->toolTip().toStdString(), b.tooltip);
        QTest::mouseMove(shown);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), b.prompt);
    }

    // The protocol menu: the grey Validate item says that there is nothing to validate against.
    QAction& validate = updated(doccmd::ID_VALIDATE);
    EXPECT_FALSE(validate.isEnabled());
    EXPECT_EQ(validate.toolTip().toStdString(), "Validate Protocol\nThe server has no validation rules");
    EXPECT_EQ(validate.statusTip().toStdString(), "The server has no validation rules");
    QAction* protocolTitle = nullptr;
    // The ampersand marks the access key and is taken out before comparing; text() returns a copy,
    // so the menu keeps its own. The loop goes on after a match, which means that the last match
    // would win.
    for (QAction* top : frame.menuBar()->actions()) {
        protocolTitle = top->menu() != nullptr && top->text().remove('&') == "Protocol" ? top : protocolTitle;
    }
    ASSERT_NE(protocolTitle, nullptr);
    QMenu* protocol = protocolTitle->menu();
    QTest::mouseClick(frame.menuBar(), Qt::LeftButton, {}, frame.menuBar()->actionGeometry(protocolTitle).center());
    // The pointer has to move over an item of the open menu, so the test waits until the menu is
    // on screen before it uses the item's geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(protocol));
    QAction* item = nullptr;
    for (QAction* shown : protocol->actions()) {
        item = shown->text().startsWith("Validate Protocol") ? shown : item;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    QTest::mouseMove(protocol, protocol->actionGeometry(item).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), "The server has no validation rules");
    protocol->close();
}

TEST_F(MainFrameDocumentCommands, ALocalFilesTabShowsItsFileNameAndItsPathAsTheTooltip) {
    showFrame();
    ASSERT_NE(newDocument(), nullptr);
    CWyvNetDoc* demo = openDemo();
    ASSERT_NE(demo, nullptr);
    // The tabs stand in the order of opening: the new protocol has index 0 and the demo file index
    // 1. The new one has no file, so it serves as the contrast with its plain title and no
    // tooltip.
    QTabBar* tabs = frame.GetMdiArea().tabBar();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), frame.GetMdiArea().frames().at(0)->windowTitle()) << "a new protocol keeps its title";
    EXPECT_EQ(tabs->tabToolTip(0).toStdString(), "");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Demo.qnxml");
    EXPECT_EQ(tabs->tabToolTip(1).toStdString(), DocumentTest::fixturePath("Demo.qnxml"));
    EXPECT_EQ(demo->title().toStdString(), "Demo") << "the window's own title stays the protocol's";

    // A change marks the tab as it marks the title, and the label stays the file's.
    demo->SetModifiedFlag(true);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Demo.qnxml*");
    EXPECT_EQ(tabs->tabToolTip(1).toStdString(), DocumentTest::fixturePath("Demo.qnxml"));
}

TEST_F(MainFrameDocumentCommands, TheExportDialogStartsInTheDocumentsFolderThenInTheLastExportFolder) {
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir(home.path()).mkpath("Documents"));
    ASSERT_TRUE(QDir(home.path()).mkpath("Exports"));
    QStringList startedIn;
    // The answerer takes the place of a user: it notes the folder in which the dialog would start
    // and answers with a file in Exports. It captures locals by reference, so it must be replaced
    // before they go out of scope.
    const appframe::FileDialog::Answerer previous = appframe::FileDialog::setAnswerer(
        [&](const QFileDialog& dialog) -> std::optional<QStringList> {
            startedIn << dialog.directory().absolutePath();
            return QStringList{home.path() + "/Exports/Demo.qnxml"};
        });
    zqSettings::SetValue(CQNRegistryKeys::GetInstance().GetSectionKey(u"Options").c_str(), u"FileDialogInitDir",
                         zqSettingValue::ofText(u""));
    kestrel::WideString path;
    kestrel::WideString name(u"Demo");
    // Two equal calls show what is remembered. The first starts in Documents and is answered with
    // a file in Exports; the second has to start in Exports, although nothing but the first answer
    // has named that folder.
    EXPECT_TRUE(frame.ExportFileChooser(&frame, path, name, false));
    EXPECT_TRUE(frame.ExportFileChooser(&frame, path, name, false));
    // The answerer and HOME are put back before the ASSERT below, because a failing ASSERT leaves
    // the test at once and would pass both on to the tests that follow.
    appframe::FileDialog::setAnswerer(previous);
    qputenv("HOME", previousHome);
    ASSERT_EQ(startedIn.size(), 2);
    EXPECT_EQ(startedIn[0], QDir(home.path() + "/Documents").absolutePath()) << "never the folder the program started in";
    EXPECT_EQ(startedIn[1], QDir(home.path() + "/Exports").absolutePath()) << "then where the last export went";
}

TEST_F(MainFrameDocumentCommands, TheCommandsHaveTheirMenuTextsAndKeysAndNoDocumentDisablesThem) {
    struct Case {
        unsigned int id;
        const char* text;
        QList<QKeySequence> keys;
    };
    // Each text ends with a tab and the first of the command's keys; a second key, such as
    // Alt+Backspace for undo, works without being shown. The key lists are compared in order, so
    // the first key has to stay first.
    const Case cases[] = {
        {doccmd::ID_EDIT_UNDO, "Undo\tCtrl+Z", {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))}},
        {doccmd::ID_EDIT_REDO, "Redo\tCtrl+Y", {QKeySequence(QStringLiteral("Ctrl+Y"))}},
        {doccmd::ID_CLOSE_PROTOCOL, "&Close Protocol\tCtrl+W", {QKeySequence(QStringLiteral("Ctrl+W")), QKeySequence(QStringLiteral("Ctrl+F4"))}},
        {doccmd::ID_RUN, "&Cadence\tF5", {QKeySequence(QStringLiteral("F5"))}},
        {doccmd::ID_RUN_KEY, "Run Protocol\tCtrl+F5", {QKeySequence(QStringLiteral("Ctrl+F5"))}},
        {doccmd::ID_DEBUG, "Cadence with &Debugging\tShift+F5", {QKeySequence(QStringLiteral("Shift+F5"))}},
        {doccmd::ID_DEBUG_KEY, "Debug Protocol\tCtrl+Shift+F5", {QKeySequence(QStringLiteral("Ctrl+Shift+F5"))}},
        {doccmd::ID_STOP_RUN, "&Stop Protocol\tCtrl+End", {QKeySequence(QStringLiteral("Ctrl+End"))}},
    };
    for (const Case& c : cases) {
        QAction* action = frame.GetCommands().findAction(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->text().toStdString(), c.text) << c.id;
        EXPECT_TRUE(action->shortcuts() == c.keys) << c.id;
        // A shortcut in Qt is live only when its action belongs to a widget, so each action has to
        // be among the frame's own actions for its keys to work.
        EXPECT_TRUE(frame.actions().contains(action)) << c.id;
        EXPECT_FALSE(updated(c.id).isEnabled()) << c.id << ": no protocol window";
    }
}

TEST_F(MainFrameDocumentCommands, CloseProtocolClosesTheActiveWindow) {
    ASSERT_NE(openDemo(), nullptr);
    CWyvNetDoc* second = newDocument();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(updated(doccmd::ID_CLOSE_PROTOCOL).isEnabled());
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_CLOSE_PROTOCOL));
    // The closed window is deleted later, through a posted event. No event loop runs in the test,
    // so the deferred deletion is carried out here, before the remaining windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame.GetMdiArea().subWindowList().size(), 1);
    EXPECT_NE(frame.GetActiveProtocolDocument(), nullptr);
}

// The whole path in one process against the stand-in: a protocol dropped on the window opens, and the
// window's keys start a run, a debug run and stop it on the server.
TEST_F(MainFrameDocumentCommands, ADroppedProtocolOpensAndTheRunKeysReachItsDocument) {
    {
        // The scenario is shared with the test server, so it is changed under the server's lock.
        // The inner block gives the lock back before the test logs on and starts to run jobs.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        standin::Job job;
        job.id = "template";
        job.statuses = {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6};
        services.server.scenario().launch = job;
    }
    ASSERT_TRUE(services.LogOnForRuns());
    showFrame();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml")))});
    const QPointF centre(frame.width() / 2.0, frame.height() / 2.0);
    // The event holds a pointer to the data and does not own it, so data stays alive until after
    // the drop. The enter is sent first, as in a real drag, and both events go to the frame
    // itself.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &drop);
    ASSERT_TRUE(drop.isAccepted()) << frame.GetMdiArea().subWindowList().size();
    CWyvNetDoc* doc = frame.GetActiveProtocolDocument();
    ASSERT_NE(doc, nullptr);
    // The document gets the logged-on connection before the first key is sent, so that the runs go
    // to the test server. The focus is set next, because the keys are sent to the view and must
    // lead from there to the frame's commands.
    doc->SetDocServerConnection(services.connection.get(), false);
    focusDiagram(doc);

    QTest::keyClick(doc->GetView(), Qt::Key_F5);
    EXPECT_TRUE(doc->IsRunning()) << "F5 ran the protocol";
    EXPECT_FALSE(doc->IsDebugRun());
    QTest::keyClick(doc->GetView(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsRunning()) << "Ctrl+End stopped it";
    EXPECT_NE(doc->GetProtocolRunner().GetStopTick(), 0u);
    // The polling of the first run is halted, so that it brings no more reports during the wait
    // below, in which events are processed.
    doc->HaltStatsPolling();
    // The stop guard holds a new run back for a moment.
    QTest::qWait(1600);
    QTest::keyClick(doc->GetView(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(doc->IsDebugRun()) << "Shift+F5 is the debug run";
    // The debug run is ended locally: the running status is taken back and the polling halted, so
    // that no run is left when the fixture closes the window.
    doc->GetStatusData().SetRunning(false, false);
    doc->HaltStatsPolling();
}

class MainFrameDrop : public FrameWithProtocols {
protected:
    // Sends a drag's enter and its drop to the window's centre; answers the drop's action (ignored:
    // IgnoreAction).
    Qt::DropAction enterAndDrop(const QMimeData& data, Qt::DropAction& entered) {
        const QPointF centre(frame.width() / 2.0, frame.height() / 2.0);
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &enter);
        // The answer to the enter is noted before the drop is sent, and the drop is sent even
        // after a refused enter. A caller can therefore tell a drag that is accepted at first and
        // then not carried out from one that is refused from the start.
        entered = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
        QDropEvent drop(centre, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    static QString type(const kestrel::WideString& name) { return QString::fromUtf16(name.c_str()); }
};

TEST_F(MainFrameDrop, AProtocolFileDroppedAsAUriListOpensInANewWindowAndReportsCopy) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml")))});
    // The variable starts with a value other than the expected one, so the check fails if the
    // helper does not write it. The next test starts with CopyAction for the same reason.
    Qt::DropAction entered = Qt::IgnoreAction;
    EXPECT_EQ(enterAndDrop(data, entered), Qt::CopyAction);
    EXPECT_EQ(entered, Qt::CopyAction);
    ASSERT_EQ(frame.GetMdiArea().subWindowList().size(), 1);
    CWyvNetDoc* opened = frame.GetActiveProtocolDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsEmptyDocument());
}

TEST_F(MainFrameDrop, NothingReadReportsNoneAndAServerFileListAloneIsLinkedButNotOpened) {
    Qt::DropAction entered = Qt::CopyAction;
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/Demo.qnxml"))});
    EXPECT_EQ(enterAndDrop(remote, entered), Qt::IgnoreAction) << "no local file: nothing to open";
    EXPECT_EQ(entered, Qt::IgnoreAction);

    // The list of server files by itself is accepted on entering as a link, but its drop reports
    // no action. The two answers differ, and the window count at the end shows that nothing was
    // opened.
    QMimeData serverFiles;
    serverFiles.setData(type(dragformats::ServerFileListType()), QByteArray("/Protocols/Demo"));
    EXPECT_EQ(enterAndDrop(serverFiles, entered), Qt::IgnoreAction);
    EXPECT_EQ(entered, Qt::LinkAction);

    QMimeData otherProcess;
    otherProcess.setData(QStringLiteral("application/x-VeltraneServerFileList_{00000000-0000-0000-0000-000000000000}"),
                         QByteArray("/Protocols/Demo"));
    EXPECT_EQ(enterAndDrop(otherProcess, entered), Qt::IgnoreAction);
    EXPECT_EQ(entered, Qt::IgnoreAction) << "another process's list is not ours";
    EXPECT_TRUE(frame.GetMdiArea().subWindowList().isEmpty());
}

TEST_F(MainFrameDrop, AFileThatDoesNotOpenIsReportedAndTheOthersStillOpen) {
    const std::filesystem::path broken = std::filesystem::temp_directory_path() / "i89-broken-drop.qnxml";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the frame reads the file.
    std::ofstream(broken) << "<not a protocol";
    std::vector<std::string> boxes;
    const appframe::MessageBox::Answerer previous =
        appframe::MessageBox::setAnswerer([&](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(broken.string())),
                  QUrl::fromLocalFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml")))});
    // The result counts the files that opened: of the two, the broken one comes first and fails,
    // the demo opens, and the answer is 1. With this order the test also shows that a failure does
    // not end the loop.
    EXPECT_EQ(frame.OpenDroppedFiles(data), 1);
    appframe::MessageBox::setAnswerer(previous);
    std::filesystem::remove(broken);
    bool named = false;
    for (const std::string& box : boxes) {
        named = named || box.find("Unable to read file " + broken.string()) != std::string::npos;
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(frame.GetMdiArea().subWindowList().size(), 1);
}

// The mail and validate commands against the stand-in, with the administrator's rules for mail and
// validation and an "xdg-email" that writes each argument on a line of "calls" and keeps a copy of
// the attachment.
class MainFrameMailAndValidate : public MainFrameDocumentCommands {
protected:
    // The argument is the action that the scripted validation answers with; the default lets the
    // mail go, and a derived fixture passes a refusal. The server's methods and the validation are
    // scripted before the connection logs in and loads its settings, so that it finds them there.
    explicit MainFrameMailAndValidate(const char* result = "ActionAllowed") {
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            services.server.scenario().methods = "1;ListMethods;GetEndpoint;GetJobResults2";
        }
        services.ScriptValidation("MailTo", result);
        services.connection->Initialize(services.server.wideUrl("/veltrane/locator").c_str());
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        // A fatal ASSERT cannot be used in a constructor, since it returns from the function, so a
        // failed login is recorded and the set-up goes on.
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->SetUserName(u"u");
        services.connection->LoadServerSettings();
        CQNServerList::GetInstance().Clear();
        CQNServerList::GetInstance().Append(services.connection.get());
        CProtocolValidator::SetEnvironment(std::make_shared<CValidationEnvironmentUi>());

        // The first loop appends the arguments to "calls", one to a line, so an argument with a
        // line break would count as more lines. The second loop walks through the arguments and,
        // at --attach, copies the file named next. The paths stand in single quotes, so a blank in
        // the folder's name does no harm, but a single quote would end them early.
        const std::string script = "#!/bin/sh\n"
                                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + calls().string() + "'\n"
                                   "while [ $# -gt 0 ]; do [ \"$1\" = --attach ] && cp \"$2\" '" + copy().string() + "'; shift; done\n"
                                   "exit 0\n";
        std::ofstream(program()) << script;
        // A new file has no execute permission, and without it the script could not be started as
        // a program. The stream above is closed by then.
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
        previousProgram = CProtocolMailer::GetMailProgram();
        CProtocolMailer::SetMailProgram(program().string());
    }
    ~MainFrameMailAndValidate() override {
        // The windows close first, while the server list and the validation environment are still
        // set. After that the settings shared by the process go back, so that the next test starts
        // without them; the temporary folder is removed last, with its member.
        closeAll();
        CProtocolMailer::SetMailProgram(previousProgram);
        CProtocolValidator::SetEnvironment(nullptr);
        CQNServerList::GetInstance().Clear();
    }
    std::filesystem::path folder() const { return std::filesystem::path(temp.path().toStdString()); }
    std::filesystem::path program() const { return folder() / "xdg-email"; }
    std::filesystem::path calls() const { return folder() / "calls"; }
    std::filesystem::path copy() const { return folder() / "copy"; }
    // A missing file gives an empty list, because reading from a stream that did not open ends at
    // once.
    std::vector<std::string> lines(const std::filesystem::path& path) const {
        std::vector<std::string> read;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            read.push_back(line);
        }
        return read;
    }
    // Counts the validation launches among all requests the server has had since the fixture
    // began. A test that expects 1 thus fails both when the validation is left out and when it
    // runs twice.
    std::size_t launches() {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : services.server.requests()) {
            count += request.operation == "LaunchBlockingJob" ? 1 : 0;
        }
        return count;
    }

    QTemporaryDir temp;
    std::string previousProgram;
};

TEST_F(MainFrameMailAndValidate, MailHandsTheProtocolToTheMailProgramAfterTheMailRulesValidation) {
    EXPECT_FALSE(updated(doccmd::ID_MAIL_TO).isEnabled()) << "no protocol window";
    ASSERT_NE(newDocument(), nullptr);
    EXPECT_FALSE(updated(doccmd::ID_MAIL_TO).isEnabled()) << "an empty diagram";
    CWyvNetDoc* demo = openDemo();
    ASSERT_NE(demo, nullptr);
    QAction& mail = updated(doccmd::ID_MAIL_TO);
    EXPECT_EQ(mail.text().toStdString(), "Mail Protocol...");
    ASSERT_TRUE(mail.isEnabled());
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_MAIL_TO));
    EXPECT_EQ(launches(), 1u) << "the mail rule validated the protocol first";

    // The stand-in prints each argument after the program's name on a line.
    const std::vector<std::string> args = lines(calls());
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "--subject");
    EXPECT_EQ(args[1], "Demo.qnxml");
    EXPECT_EQ(args[2], "--body");
    EXPECT_EQ(args[3], "To view the attached protocol, open Quillon and drag the attachment either into the Explorer or "
                       "into the workspace.");
    EXPECT_EQ(args[4], "--attach");
    const std::filesystem::path attachment(args[5]);
    EXPECT_EQ(attachment.filename(), "Demo.qnxml");
    // The mask leaves the permission bits alone, and these must be exactly read and write for the
    // owner, so other users of the machine can't read the attached protocol.
    EXPECT_EQ(std::filesystem::status(attachment).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The copy is read in place of the attachment itself, because it shows what the file held at
    // the moment the mail program ran.
    std::ifstream in(copy());
    const std::string sent((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(sent.find("name=\"Demo\""), std::string::npos) << sent.substr(0, 300);
    EXPECT_NE(sent.find("name=\"Read\""), std::string::npos) << "the protocol's members go with it";
    // The attachment is still there after the command, and the test removes it together with the
    // folder that was made for it.
    std::filesystem::remove_all(attachment.parent_path());

    CProtocolMailer::SetMailProgram("");
    QAction& without = updated(doccmd::ID_MAIL_TO);
    EXPECT_FALSE(without.isEnabled()) << "without xdg-email";
    EXPECT_EQ(without.statusTip().toStdString(), "No mail program: xdg-email (from xdg-utils) is not installed");
    EXPECT_EQ(without.toolTip().toStdString(), "Mail Protocol\nNo mail program: xdg-email (from xdg-utils) is not installed");
}

TEST_F(MainFrameMailAndValidate, ValidateRunsTheValidationJobAndReportsInTheStatusBar) {
    EXPECT_FALSE(updated(doccmd::ID_VALIDATE).isEnabled()) << "no protocol window";
    CWyvNetDoc* demo = openDemo();
    ASSERT_NE(demo, nullptr);
    QAction& validate = updated(doccmd::ID_VALIDATE);
    EXPECT_EQ(validate.text().toStdString(), "Validate Protocol");
    ASSERT_TRUE(validate.isEnabled());
    demo->GetStatusData().SetRunning(true, false);
    EXPECT_FALSE(updated(doccmd::ID_VALIDATE).isEnabled()) << "not while it runs";
    demo->GetStatusData().SetRunning(false, false);

    // The marks of an earlier validation go before the new one.
    kestrel::Array<CLinkNode*> nodes;
    demo->GetLinkNodes(nodes);
    ASSERT_GT(nodes.getSize(), 0u);
    nodes[0]->SetHighlight(true, false);
    ASSERT_EQ(nodes[0]->GetHighlight(), 1);
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_VALIDATE));
    EXPECT_EQ(launches(), 1u);
    EXPECT_EQ(nodes[0]->GetHighlight(), 0);
    EXPECT_EQ(frame.GetHotStatusBar()->GetPaneText(0).toStdString(), "Finished protocol validation");

}

// The user cancels the progress dialog while the validation job still runs on the server: the
// command returns, the job is stopped, the status bar says so, and the worker, which ends after the
// command returned, lets the connection go.
TEST_F(MainFrameMailAndValidate, CancellingTheProgressDialogStopsTheValidationJob) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        // The launch must already hold the job that the constructor scripted, since it is
        // dereferenced. The status is repeated 100000 times, so the job does not end by itself
        // during the test, and a return of the command has to come from the cancel.
        standin::Job& job = *services.server.scenario().launch;
        job.statuses.assign(100000, 2);
        job.blockingAnswerAfter = 1;  // the launch answers while the job runs on
    }
    CWyvNetDoc* demo = openDemo();
    ASSERT_NE(demo, nullptr);
    // The count is taken after the document has opened and before the command starts, so
    // references that the document holds belong to the base value. The worker's own reference is
    // what has to be gone at the end.
    const std::uint32_t holds = services.connection->getRefCount();
    auto polled = [&] {
        for (const standin::HttpRequest& request : services.server.requests()) {
            if (request.operation == "GetJobStatus") {
                return true;
            }
        }
        return false;
    };
    bool cancelled = false;
    QTimer cancel;
    // Cancel once the job is polled: the worker knows its id by then.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        // The timer fires inside the dialog's event loop, because execute does not return until
        // the dialog is closed. The cast gives null while no such dialog is up; then, or before
        // the first poll, the tick does nothing and the next one tries again after 20 ms.
        auto* dialog = qobject_cast<CProgressReportDlg*>(QApplication::activeModalWidget());
        if (dialog != nullptr && polled()) {
            cancelled = true;
            dialog->OnCancel();  // its Cancel button
        }
    });
    cancel.start(20);
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_VALIDATE));
    cancel.stop();
    // Without this check the test could pass on a command that returned before the timer had found
    // the dialog.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(frame.GetHotStatusBar()->GetPaneText(0).toStdString(), "Validation is cancelled by user.");
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        EXPECT_EQ(services.server.scenario().stopped.size(), 1u);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop sleeps and processes no events, so the worker must give up the connection on its
    // own, without help from this thread. After 10 seconds the wait ends, and the check below
    // reports the surplus reference in place of a hang.
    while (services.connection->getRefCount() != holds && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(services.connection->getRefCount(), holds) << "the ended worker still holds the connection";
}

TEST_F(MainFrameMailAndValidate, AComponentOfTheDatabaseIsMailedInItsNewestVersion) {
    const std::string stored = "<?xml version=\"1.0\"?><vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" "
                               "object=\"Veltrane.Filter\"><vlt:component name=\"Sieve\" version=\"2\"/></vlt:data>";
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        // The component is stored under its path with two versions of different content, so the
        // text that arrives tells which version was taken: version 1 has an empty element, version
        // 2 the named filter.
        standin::Component& component = services.server.scenario().database.components["Protocols/Shared/Sieve"];
        component.guid = "{S}";
        component.versions[1] = "<vlt:data/>";
        component.versions[2] = stored;
    }
    // No window is opened for this: the component is named by connection, path and name alone. The
    // name "Sieve" becomes the attachment "Sieve.qnxml".
    CWyvNetDoc::MailComponent(services.connection.get(), u"Protocols/Shared/Sieve", u"Sieve");
    EXPECT_EQ(launches(), 1u) << "validated as a file";
    const std::vector<std::string> args = lines(calls());
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], "Sieve.qnxml");
    std::ifstream in(copy());
    // The comparison is for the whole text, so the stored version has to reach the mail program
    // unchanged and not be written anew from a loaded protocol.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), stored);
    std::filesystem::remove_all(std::filesystem::path(args[5]).parent_path());
}

class MainFrameMailDenied : public MainFrameMailAndValidate {
protected:
    // The base constructor scripts the answer while it sets up the server, so the refusal is in
    // place before the test opens its protocol.
    MainFrameMailDenied() : MainFrameMailAndValidate("actionDENIED") {}
};

TEST_F(MainFrameMailDenied, AProtocolTheMailRuleRefusesIsNotSent) {
    ASSERT_NE(openDemo(), nullptr);
    // One answer is laid ready for one box, and it has to be there before the command runs, since
    // the failure is reported while the command is being executed. The one launch shows that the
    // refusal came from the validation itself.
    appframe::test::MessageBoxAnswers failure{{QMessageBox::Ok, false}};
    ASSERT_TRUE(frame.GetCommands().execute(doccmd::ID_MAIL_TO));
    EXPECT_EQ(launches(), 1u);
    ASSERT_EQ(failure.asked().size(), 1u);
    EXPECT_EQ(failure.asked()[0].text.toStdString(),
              "The protocol failed validation. Please see details in the Validation window.");
    // The script's first act is to write to this file, so its absence proves that the program was
    // not started at all.
    EXPECT_FALSE(std::filesystem::exists(calls())) << "nothing went to the mail program";
}

}  // namespace
