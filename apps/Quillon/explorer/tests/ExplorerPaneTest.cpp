// The explorer panes in a real main window over the stand-in: the folder tabs read their folders
// at start, and a change reported by one pane reaches the others through their workers, the
// sender's own pane and the All pane leaving it alone; the search row, the flat view and the
// commands the main window routes to the pane.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "StandIn/StandIn.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/LoginUserInfo.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/ProgressReportDlg.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "frame/ui/ParamHelpPane.h"
#include "explorer/model/ExplorerCommandRules.h"
#include "explorer/model/ExplorerServerServices.h"
#include "explorer/model/SearchHitList.h"
#include "explorer/ui/SearchResultList.h"
#include "explorer/ui/VersionDLG.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "document/tests/RecordingTreeSink.h"
#include "explorer/ui/ExplorerPane.h"
#include "appframe/CommandTable.h"
#include "explorer/ui/ExplorerLoadingPictures.h"
#include "explorer/ui/ExplorerPaneMenus.h"
#include "frame/ui/MainFrame.h"
#include "Farwire2/LocatorSoap.h"
#include "zqcore/Settings.h"

namespace explorerpanetest {
namespace {

// Two protocols and one component. "Work" is not entered as a folder; it exists through the path
// of "Deep Sea". The Protocols folder therefore has two children, "Demo" and "Work", a number the
// tests count on.
standin::Scenario paneScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint";
    s.database.components["Protocols/Demo"].protocol = true;
    s.database.components["Components/Sorter"].guid = "{S}";
    s.database.components["Protocols/Work/Deep Sea"].protocol = true;
    return s;
}

// Lets the UI thread work until the condition holds (at most half a minute).
bool settleUntil(const std::function<bool()>& condition) {
    // The wait runs on the steady clock, so a change of the system time neither shortens nor
    // lengthens it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        // The workers' results reach the panes through the UI thread, so sleeping here would block
        // what is waited for. Each pass handles events for at most 20 ms and then looks at the
        // condition again.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Sets up the server, the primary connection and the factory but no window. A window made by a
// test or by a derived fixture therefore finds the server list filled and the factory in place.
class ExplorerPanes : public testing::Test {
protected:
    ExplorerPanes() {
        // The settings file is removed before and after each test, so no window starts with what
        // an earlier one stored.
        std::filesystem::remove(zqSettings::GetFilePath());
        primary = kestrel::Ptr<CQNServerConnection>(CQNServerConnection::newInstance());
        primary->Initialize(server.wideUrl("/veltrane/locator").c_str());
        {
            const RemoteLocatorHolder locator(primary.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        // The bare locator login leaves these to the caller; the panes are to treat the server as
        // one with a logged-on user.
        primary->SetState(CQNServerConnection::StateLoggedOn);
        primary->SetUserName(u"u");
        CQNServerList::GetInstance().Append(primary.get());
        CMainFrame::SetExplorerPaneFactory([this](int index, int id, const kestrel::WideString&, CMainFrame& frame) {
            CExplorerTreeCtrl::Actions actions;
            // Opening an item is only noted, as its path and how it was opened. In the tests below
            // Enter gives 1, the Open command 2 and a double click 0, so the number tells the ways
            // apart.
            actions.open = [this](const ComponentDefStruct& item, int how) {
                opened.push_back(appframe::toQString(item.path) + QStringLiteral(" ") + QString::number(how));
            };
            actions.help = [this](const ExplorerHelpRequest& request) {
                helped.push_back(QString::number(request.kind) + QStringLiteral(" ") + appframe::toQString(request.guid));
            };
            return static_cast<iWyvNetCaptionPane*>(new CExplorerPane(
                index, id, frame, lookups, [] { return static_cast<appframe::ImageList*>(nullptr); }, actions));
        });
    }
    ~ExplorerPanes() override {
        // The factory's lambda captures this fixture, so it is withdrawn before the members it
        // uses are destroyed.
        CMainFrame::SetExplorerPaneFactory(nullptr);
        CQNServerList::GetInstance().Clear();
        std::filesystem::remove(zqSettings::GetFilePath());
    }
    // The frame must have been made while the factory was set, as the result of the cast is used
    // unchecked. The tests use 1 for Protocols, 2 for Components, 3 for the All pane and 4 for the
    // Network pane.
    static CExplorerPane& pane(CMainFrame& frame, int index) {
        return *dynamic_cast<CExplorerPane*>(frame.GetExplorerPane(index));
    }
    static bool holds(CExplorerPane& pane, const char16_t* path) {
        return pane.GetTree().findItemPath(kestrel::WideString(path), nullptr, CExplorerTreeModel::AnyItem) != nullptr;
    }

    // Types the text into the pane's search box as keys, and lets the search run.
    static void type(CExplorerPane& pane, const char* text) {
        QTest::keyClicks(&pane.GetSearchCombo().GetEdit(), QString::fromLatin1(text));
        // The search starts from the event loop after the last key, so the hits can be read once
        // these two passes are done.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // While the hits are dropped down, the first line has the form "hits: Demo"; without any line
    // the result is an empty string, so a check fails instead of reading past the end.
    static QString firstLine(CExplorerPane& pane) {
        const QStringList lines = pane.VisibleLines();
        return lines.isEmpty() ? QString() : lines.front();
    }
    // A path that is not in the tree counts as not expanded, so a check for false does not prove
    // that the folder exists.
    static bool expanded(CExplorerPane& pane, const char16_t* path) {
        ExplorerTreeNode* node = pane.GetTree().findItemPath(kestrel::WideString(path), nullptr, CExplorerTreeModel::AnyItem);
        return node != nullptr && node->expanded;
    }

    // Declared before the connection, so the server is running when the constructor logs on and is
    // still there when the connection is released.
    standin::StandIn server{paneScenario()};
    kestrel::Ptr<CQNServerConnection> primary;
    treetest::TableLookups lookups;
    QStringList opened;
    QStringList helped;  // "<kind> <guid>" of each help asked
};

// The main window shown, its Protocols pane filled.
class ExplorerPaneSearch : public ExplorerPanes {
protected:
    // The frame is a member of this derived class, so it is built after the base constructor has
    // filled the server list and set the factory, and destroyed before the base destructor undoes
    // both.
    ExplorerPaneSearch() {
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        // The deepest item of the Protocols folder is waited for, so the tests start with the
        // whole tab read.
        EXPECT_TRUE(settleUntil([&] { return holds(protocols(), u"Protocols\\Work\\Deep Sea"); }));
    }
    CExplorerPane& protocols() { return pane(frame, 1); }

    CMainFrame frame;
};

TEST_F(ExplorerPanes, AChangeReportedByOnePaneReachesTheOthersThroughTheirWorkers) {
    CMainFrame frame;
    ASSERT_TRUE(settleUntil([&] { return holds(pane(frame, 1), u"Protocols\\Demo"); }));
    EXPECT_TRUE(holds(pane(frame, 2), u"Components\\Sorter"));
    // The All pane shows the three folders the tabs filled.
    ASSERT_EQ(pane(frame, 3).GetTree().GetRoots().size(), 3u);
    // The first root is Protocols with its two children, "Demo" and "Work".
    EXPECT_EQ(pane(frame, 3).GetTree().GetRoots()[0]->children.size(), 2u);

    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Protocols/Fresh"].protocol = true;
        server.scenario().database.components["Components/Mixer"].guid = "{M}";
        // The panes that take the event compare this stamp with the one they know. Without the
        // increase they would see no change and read nothing.
        ++server.scenario().database.lastModified;
    }
    // The Components pane saved into "Components": it has shown the change itself.
    ExplorerEvent saved;
    saved.code = ExplorerEvent::Saved;
    // The event names the Components pane as sender, which must then not update itself. The new
    // "Mixer" on the server shows whether it did: had the pane read again, the item would appear.
    saved.senderPane = &pane(frame, 2);
    saved.path = kestrel::WideString(u"Components");
    saved.server = primary;
    frame.GetExplorerEventHandler().HandleEvent(saved);
    // The event's path is "Components", yet the Protocols tab brings in its own new item, as the
    // server's stamp has changed.
    ASSERT_TRUE(settleUntil([&] { return holds(pane(frame, 1), u"Protocols\\Fresh"); }));
    EXPECT_TRUE(settleUntil([&] { return !pane(frame, 0).GetWorker().UpdateInProcess(); }));
    EXPECT_FALSE(holds(pane(frame, 2), u"Components\\Mixer")) << "the sender's own pane is left alone";
    EXPECT_FALSE(pane(frame, 3).GetWorker().UpdateInProcess()) << "the All pane took nothing";
    // Three children now: "Demo", "Work" and "Fresh". The All pane got the third from the tab
    // without using its own worker.
    EXPECT_EQ(pane(frame, 3).GetTree().GetRoots()[0]->children.size(), 3u) << "its folder follows the tab";
}

TEST_F(ExplorerPaneSearch, TypingListsTheHitsAndEnterOpensTheChosenOne) {
    CExplorerPane& p = protocols();
    type(p, "demo");
    ASSERT_TRUE(p.GetSearchCombo().IsListVisible());
    EXPECT_EQ(firstLine(p), QStringLiteral("hits: Demo"));
    EXPECT_TRUE(p.GetSearchCombo().GetEdit().ShowsFound());

    // Enter in the search box opens the chosen hit, noted as way 1, closes the hits and leaves the
    // tree's caret on the item.
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Protocols\\Demo 1")});
    EXPECT_FALSE(p.GetSearchCombo().IsListVisible());
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    EXPECT_EQ(p.GetTreeCtrl().CaretNode()->text, kestrel::WideString(u"Demo"));
}

TEST_F(ExplorerPaneSearch, EnterWithoutAChosenRowSelectsTheFirstHitWithoutOpeningIt) {
    CExplorerPane& p = protocols();
    type(p, "deep");
    ASSERT_TRUE(p.GetSearchCombo().IsListVisible());
    // Down on the last (only) row goes back to the edit, the caret at the text's end, no row chosen.
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Down);
    // With the single hit chosen, Down runs past the end: the chosen row becomes -1 and the cursor
    // stands at 4, the length of "deep".
    EXPECT_EQ(p.GetSearchCombo().GetList().GetSelectedRow(), -1);
    EXPECT_EQ(p.GetSearchCombo().GetEdit().cursorPosition(), 4);
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Return);
    // Without a chosen row Enter opens nothing; it only moves the tree's caret to the first hit
    // and expands the folder above it.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    EXPECT_EQ(p.GetTreeCtrl().CaretNode()->text, kestrel::WideString(u"Deep Sea"));
    EXPECT_TRUE(expanded(p, u"Protocols\\Work")) << "the hit's folder opened";

    // Emptying the box gives the tree back the expansion it had before the search.
    p.GetSearchCombo().GetEdit().clear();
    QApplication::processEvents();
    EXPECT_FALSE(expanded(p, u"Protocols\\Work"));
}

TEST_F(ExplorerPaneSearch, NoHitColoursTheBoxAndALoneQuoteSearchesNothing) {
    CExplorerPane& p = protocols();
    type(p, "zzq");
    EXPECT_FALSE(p.GetSearchCombo().IsListVisible());
    const QPalette colours = p.GetSearchCombo().GetEdit().palette();
    // A search without hits is shown by colour alone: white text on a coral ground. Clearing the
    // box must bring the white ground back.
    EXPECT_EQ(colours.color(QPalette::Base), QColor(255, 127, 80));
    EXPECT_EQ(colours.color(QPalette::Text), QColor(Qt::white));

    p.GetSearchCombo().GetEdit().clear();
    QApplication::processEvents();
    EXPECT_EQ(p.GetSearchCombo().GetEdit().palette().color(QPalette::Base), QColor(Qt::white));
    // An opening quote with nothing behind it is no search yet, so the box must not take the
    // colour of a failed one.
    type(p, "\"");
    EXPECT_FALSE(p.GetSearchCombo().IsListVisible());
    EXPECT_TRUE(p.GetSearchCombo().GetEdit().ShowsFound()) << "nothing searched, nothing reported missing";
}

TEST_F(ExplorerPaneSearch, TabTakesTheSearchToTheNextOpenPane) {
    CExplorerPane& p = protocols();
    type(p, "sort");
    // Tab hands the text to the next pane, which searches for it at once; "sort" has no hit among
    // the protocols but finds "Sorter" among the components.
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Tab);
    CExplorerPane& components = pane(frame, 2);
    EXPECT_EQ(components.GetSearchCombo().GetEdit().text(), QStringLiteral("sort"));
    EXPECT_FALSE(p.GetSearchCombo().IsListVisible());
    EXPECT_TRUE(components.GetSearchCombo().IsListVisible());
    EXPECT_EQ(firstLine(components), QStringLiteral("hits: Sorter"));
}

TEST_F(ExplorerPaneSearch, TheToggleShowsTheHitsAsAFlatListAndBack) {
    CExplorerPane& p = protocols();
    type(p, "deep");
    // The drop-down is closed first and the text stays, so the toggle has hits to list.
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Escape);
    EXPECT_FALSE(p.GetSearchCombo().IsListVisible());
    p.GetToggleButton().click();
    EXPECT_TRUE(p.IsFlatView());
    EXPECT_TRUE(p.GetResultList().isVisible());
    EXPECT_FALSE(p.GetTreeCtrl().isVisible());
    EXPECT_TRUE(p.GetToggleButton().isChecked());
    // The flat view lists bare names, without the "hits:" of the drop-down and without the folder.
    EXPECT_EQ(p.VisibleLines(), QStringList{QStringLiteral("Deep Sea")});

    // The flat view's commands: no tree commands, the row's own ones.
    EXPECT_FALSE(p.IsCommandEnabled(explorerrules::CmdNewFolder));
    // The test selects no row itself; the toggle alone leaves the single hit as the one the
    // commands act on.
    EXPECT_TRUE(p.IsCommandEnabled(explorerrules::CmdOpen));
    p.ExecuteCommand(explorerrules::CmdOpen);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Protocols\\Work\\Deep Sea 2")});

    // Back in the tree the caret stands on the item of the list's row, so the user does not lose
    // the place.
    p.GetToggleButton().click();
    EXPECT_FALSE(p.IsFlatView());
    EXPECT_TRUE(p.GetTreeCtrl().isVisible());
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    EXPECT_EQ(p.GetTreeCtrl().CaretNode()->text, kestrel::WideString(u"Deep Sea")) << "the row's item shown in the tree";
}

TEST_F(ExplorerPaneSearch, TheMainWindowsCommandsReachTheFocusedPane) {
    CExplorerPane& p = protocols();
    // No explorer view has the focus yet, so there is no pane to send the commands to.
    EXPECT_EQ(frame.GetExplorerRouting().GetFocusedCommandPane(), nullptr);
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    // LocateItem() moves the focus into the tree, which can take some event passes; the routing
    // below depends on it.
    ASSERT_TRUE(settleUntil([&] { return p.GetTreeCtrl().hasFocus(); }));
    EXPECT_EQ(frame.GetExplorerRouting().GetFocusedCommandPane(), &p);
    EXPECT_TRUE(p.IsCommandEnabled(explorerrules::CmdOpen));
    EXPECT_FALSE(p.IsCommandEnabled(explorerrules::CmdNewFolder)) << "a protocol is no folder";
    EXPECT_FALSE(p.IsCommandEnabled(explorerrules::CmdLocate));
    EXPECT_TRUE(p.IsCommandEnabled(explorerrules::CmdProtocolLink)) << "a protocol can be launched by a link";
}

// The frame finds and selects an item in its tree, back from the flat list; an item put in a
// protocol is selected in the pane of its kind, but not in a pane that shows its flat list.
TEST_F(ExplorerPaneSearch, TheFrameSelectsAnItemInTheTreeOfThePaneOfItsKind) {
    CExplorerPane& p = protocols();
    // The record belongs to the tree and is used again after the view has changed twice, so the
    // test relies on the tree not being read anew in between.
    const ComponentDefStruct* deep = p.FindItemPath(kestrel::WideString(u"Protocols\\Work\\Deep Sea"));
    ASSERT_NE(deep, nullptr);
    type(p, "deep");
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Escape);
    p.GetToggleButton().click();
    ASSERT_TRUE(p.IsFlatView());
    // The item is in this pane, but a pane showing its flat list is passed over and keeps both its
    // view and its rows.
    frame.SetExplorerItemSelection(deep, false);
    EXPECT_TRUE(p.IsFlatView()) << "the flat list keeps its rows";

    // Unlike the call above, finding by path brings the pane back to its tree.
    EXPECT_TRUE(frame.ExplorerFindAndSelectItem(u"Protocols\\Demo"));
    EXPECT_FALSE(p.IsFlatView());
    EXPECT_TRUE(p.GetTreeCtrl().isVisible());
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    EXPECT_EQ(p.GetTreeCtrl().CaretNode()->text, kestrel::WideString(u"Demo"));

    frame.SetExplorerItemSelection(deep, false);
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    EXPECT_EQ(p.GetTreeCtrl().CaretNode()->text, kestrel::WideString(u"Deep Sea"));
    // The earlier selection, "Demo", is replaced and not added to.
    EXPECT_EQ(p.GetTree().GetSelection().size(), 1u) << "the item alone";
    // A path that does not exist is answered with false.
    EXPECT_FALSE(frame.ExplorerFindAndSelectItem(u"Protocols\\Missing"));
}

// Types the name into the open label editor and ends the edit with Enter.
void typeLabel(CExplorerTreeCtrl& tree, const QString& name) {
    // ASSERT leaves this helper only, not the calling test, so the callers check the outcome
    // themselves.
    ASSERT_TRUE(tree.IsEditingLabel());
    // The open editor is the widget the view has put on the current row, so that row must be the
    // one being edited.
    auto* editor = qobject_cast<QLineEdit*>(tree.indexWidget(tree.currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    // The name goes to the server once the editor has closed.
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
    }
}

// Counts from the start of the server. Tests that follow earlier traffic take a value before the
// action and compare with it.
int requestsOf(const standin::StandIn& server, const std::string& operation) {
    int count = 0;
    for (const standin::HttpRequest& request : server.requests()) {
        count += request.operation == operation ? 1 : 0;
    }
    return count;
}

TEST_F(ExplorerPaneSearch, NewFolderIsMadeOnTheServerAndShownFirst) {
    CExplorerPane& p = protocols();
    // The tree gets the focus but no row is selected; the new folder then goes under the tab's own
    // folder.
    p.GetTreeCtrl().setFocus();
    ASSERT_TRUE(p.IsCommandEnabled(explorerrules::CmdNewFolder)) << "nothing selected: the tab's root";
    p.ExecuteCommand(explorerrules::CmdNewFolder);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        EXPECT_EQ(server.scenario().database.folders.count("Protocols\\New Folder1") +
                      server.scenario().database.folders.count("Protocols/New Folder1"),
                  1u);
    }
    ASSERT_FALSE(p.GetTree().GetRoots().empty());
    // The tab's roots are the children of "Protocols" and not the folder itself, so the new folder
    // is the first root.
    EXPECT_EQ(p.GetTree().GetRoots().front()->text, kestrel::WideString(u"New Folder1"));
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    EXPECT_EQ(p.GetTreeCtrl().CaretNode()->text, kestrel::WideString(u"New Folder1"));

    // Its label is open for the name the user types, which the server's move gives the folder.
    typeLabel(p.GetTreeCtrl(), QStringLiteral("Results"));
    // The folder was created under its default name first; the typed name reaches the server as
    // one move.
    EXPECT_EQ(requestsOf(server, "MoveFolder"), 1);
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_EQ(server.scenario().database.folders.count("Protocols\\Results") +
                  server.scenario().database.folders.count("Protocols/Results"),
              1u);
}

TEST_F(ExplorerPaneSearch, DeleteAsksAndACancelSendsNothing) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QStringList asked;
    // The answerer reads this variable at each box, so one answerer serves the cancelled and the
    // confirmed deletion.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    const appframe::MessageBox::Answerer before = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        asked << box.text();
        box.button(answer)->click();
    });
    p.ExecuteCommand(explorerrules::CmdDelete);
    // One question, naming the kind and the item. After Cancel the item, its row and the caret are
    // as before.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to delete protocol Demo?")});
    EXPECT_TRUE(holds(p, u"Protocols\\Demo"));
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    EXPECT_EQ(p.GetTreeCtrl().CaretNode()->text, kestrel::WideString(u"Demo")) << "the caret selected again";

    answer = QMessageBox::Ok;
    p.ExecuteCommand(explorerrules::CmdDelete);
    EXPECT_EQ(asked.size(), 2);
    // Put back as soon as both boxes are answered, as the answerer refers to locals of this test.
    appframe::MessageBox::setAnswerer(before);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        EXPECT_EQ(server.scenario().database.components.count("Protocols/Demo"), 0u);
    }
    EXPECT_FALSE(holds(p, u"Protocols\\Demo"));
}

TEST_F(ExplorerPaneSearch, F2RenamesOnTheServerAndALetterCaseChangeSendsNothing) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QTest::keyClick(&p.GetTreeCtrl(), Qt::Key_F2);
    // "DEMO" differs from "Demo" in letter case alone, which is not sent to the server as a move.
    typeLabel(p.GetTreeCtrl(), QStringLiteral("DEMO"));
    EXPECT_EQ(requestsOf(server, "MoveComponent"), 0);

    // The item is located anew, so the second edit starts from a selected row whatever the first
    // one left behind.
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QTest::keyClick(&p.GetTreeCtrl(), Qt::Key_F2);
    typeLabel(p.GetTreeCtrl(), QStringLiteral("Demo Two"));
    EXPECT_EQ(requestsOf(server, "MoveComponent"), 1);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        EXPECT_EQ(server.scenario().database.components.count("Protocols/Demo Two"), 1u);
    }
    EXPECT_TRUE(holds(p, u"Protocols\\Demo Two")) << "the branch read again";
    EXPECT_FALSE(holds(p, u"Protocols\\Demo"));
}

TEST_F(ExplorerPaneSearch, ARenameTheRulesRefuseIsToldAndLeavesTheLabelAndTheServerAlone) {
    CExplorerPane& p = protocols();
    const struct {
        const char16_t* path;
        const char* typed;
        const char* told;
        // The text as VisibleLines() gives it: a folder's row carries a "+" in front, so "Work" is
        // expected as "+Work" and "Demo" stands bare.
        const char* shown;  // the row's label afterwards
    } cases[] = {
        {u"Protocols\\Demo", "De/mo", "Invalid characters found in new name. Component names cannot contain a \"\\\" or a \"/\".",
         "Demo"},
        {u"Protocols\\Work", "Wo.rk", "Invalid characters found in folder name.", "+Work"},
        {u"Protocols\\Work", " Work2", "Invalid characters found. You may not have leading or trailing spaces in folder names",
         "+Work"},
    };
    for (const auto& c : cases) {
        // Names the typed text in a failure, since the three cases run through the same checks.
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(p.LocateItem(kestrel::WideString(c.path)));
        QStringList told;
        const appframe::MessageBox::Answerer before = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
            told << box.text();
            box.button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(&p.GetTreeCtrl(), Qt::Key_F2);
        typeLabel(p.GetTreeCtrl(), QString::fromUtf8(c.typed));
        appframe::MessageBox::setAnswerer(before);
        // Exactly one message is expected, with the full wording; folders and components have
        // rules and texts of their own.
        EXPECT_EQ(told, QStringList{QString::fromUtf8(c.told)});
        ASSERT_TRUE(holds(p, c.path));
        EXPECT_TRUE(p.VisibleLines().contains(QString::fromUtf8(c.shown))) << p.VisibleLines().join(" / ").toStdString();
    }
    // Counted over all three cases: none of the refused names may have led to a request.
    EXPECT_EQ(requestsOf(server, "MoveComponent") + requestsOf(server, "MoveFolder"), 0);
}

TEST_F(ExplorerPaneSearch, TheSelectedItemStaysMarkedWhileTheFocusIsInTheSearchBox) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    CExplorerTreeCtrl& tree = p.GetTreeCtrl();
    p.GetSearchCombo().GetEdit().setFocus(Qt::OtherFocusReason);
    // The focus has to have left the tree, or the colour read below would be the ordinary one of a
    // focused view.
    ASSERT_TRUE(settleUntil([&] { return p.GetSearchCombo().GetEdit().hasFocus(); }));
    ASSERT_FALSE(tree.hasFocus());
    const QModelIndex demo = tree.currentIndex();
    ASSERT_TRUE(tree.selectionModel()->isSelected(demo));
    const QRect label = tree.LabelRect(demo);
    const QImage shown = tree.viewport()->grab().toImage();
    // A pixel just inside the label's corner is compared with the active highlight colour, so the
    // row must be painted as if the tree had the focus and not in a weaker shade.
    EXPECT_EQ(shown.pixelColor(label.left() + 1, label.top() + 1).name(),
              tree.palette().color(QPalette::Active, QPalette::Highlight).name());
}

TEST_F(ExplorerPaneSearch, RefreshInTheAllPaneRebuildsTheFolderPanesItMirrors) {
    CExplorerPane& all = pane(frame, 3);
    ASSERT_TRUE(holds(all, u"Protocols\\Work\\Deep Sea"));
    const int before = requestsOf(server, "GetFolderStateTree");
    // The null node stands for a menu opened on no item.
    EXPECT_EQ(explorerpanemenus::Choose(all, nullptr, QStringLiteral("Refresh")), QStringLiteral("chosen"));
    // The All pane adds no read of its own: it has each of the three folder panes read its folder
    // once, so the count grows by 3, and shows the result.
    EXPECT_EQ(requestsOf(server, "GetFolderStateTree"), before + 3) << "the user's, Protocols and Components";
    EXPECT_TRUE(holds(all, u"Protocols\\Work\\Deep Sea"));
    EXPECT_TRUE(holds(protocols(), u"Protocols\\Work\\Deep Sea"));
}

TEST_F(ExplorerPaneSearch, DeleteOnTheTreeIsTheTreesOwnNotTheMainWindowsShortcut) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QStringList asked;
    const appframe::MessageBox::Answerer before = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        asked << box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    QTest::keyClick(&p.GetTreeCtrl(), Qt::Key_Delete);
    appframe::MessageBox::setAnswerer(before);
    // A single question shows that the key was taken once, by the tree; a second entry would mean
    // that the main window acted on it too.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to delete protocol Demo?")});
}

TEST_F(ExplorerPaneSearch, EnterOnTheTreeOpensTheCaretItem) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QTest::keyClick(&p.GetTreeCtrl(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Protocols\\Demo 1")});
}

TEST_F(ExplorerPaneSearch, HelpAsksTheSelectedItemsHelpInTheTreeAndInTheFlatList) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    ASSERT_NE(p.GetTreeCtrl().CaretNode(), nullptr);
    // The scenario gives "Demo" no id of its own, so the one expected in the help request is read
    // from the tree's record.
    const QString demo = appframe::toQString(p.GetTreeCtrl().CaretNode()->record->guid);
    ASSERT_TRUE(p.IsCommandEnabled(explorerrules::CmdHelp));
    p.ExecuteCommand(explorerrules::CmdHelp);
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Work")));
    p.GetMenuCommands().execute(32858);  // the item menu's "Help" on a folder: the general help
    // The item's help is noted as kind 1 with its id, the folder's as kind 0 with an empty id,
    // which leaves "0 " with its trailing space.
    EXPECT_EQ(helped, (QStringList{QStringLiteral("1 ") + demo, QStringLiteral("0 ")}));

    helped.clear();
    type(p, "deep");
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Escape);
    p.GetToggleButton().click();
    ASSERT_TRUE(p.IsFlatView());
    // The row is selected explicitly, because the help command in the flat view goes by the list's
    // selection.
    p.GetResultList().topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(p.IsCommandEnabled(explorerrules::CmdHelp));
    p.ExecuteCommand(explorerrules::CmdHelp);
    ASSERT_EQ(helped.size(), 1);
    EXPECT_TRUE(helped.front().startsWith(QStringLiteral("1 "))) << helped.front().toStdString();
}

TEST_F(ExplorerPaneSearch, TheFlatListsMenuRunsTheListsCommandsOnTheSelectedRow) {
    CExplorerPane& p = protocols();
    type(p, "deep");
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Escape);
    p.GetToggleButton().click();
    ASSERT_TRUE(p.IsFlatView());
    p.GetResultList().topLevelItem(0)->setSelected(true);

    const ExplorerMenu menu = explorerpanemenus::BuildListMenu(p);
    // An entry the menu does not have gives false just like a disabled one, so the check on the
    // tree command holds in either case.
    const auto enabled = [&](int id) {
        const ExplorerMenuItem* item = menu.Find(id);
        return item != nullptr && item->enabled;
    };
    EXPECT_TRUE(enabled(ExplorerMenuIds::Open));
    EXPECT_TRUE(enabled(ExplorerMenuIds::Help));
    EXPECT_FALSE(enabled(ExplorerMenuIds::NewFolder)) << "a tree command";
    EXPECT_EQ(explorerpanemenus::ChooseInList(p, QStringLiteral("Open")), QStringLiteral("chosen"));
    // The menu's Open gives the same record as the Open command, with 2 at the end, and not the 1
    // of the Enter key.
    EXPECT_EQ(opened, QStringList{QStringLiteral("Protocols\\Work\\Deep Sea 2")});
    EXPECT_EQ(explorerpanemenus::ChooseInList(p, QStringLiteral("Help")), QStringLiteral("chosen"));
    EXPECT_EQ(helped.size(), 1);
}

// The flat view of the hits for the text, its first row selected and the list focused.
CSearchResultList& showFlatList(CExplorerPane& p, const char* text) {
    QTest::keyClicks(&p.GetSearchCombo().GetEdit(), QString::fromLatin1(text));
    QApplication::processEvents();
    QApplication::processEvents();
    QTest::keyClick(&p.GetSearchCombo().GetEdit(), Qt::Key_Escape);
    // The pane may be in the flat view from an earlier call; another click would turn it back to
    // the tree.
    if (!p.IsFlatView()) {
        p.GetToggleButton().click();
    }
    CSearchResultList& list = p.GetResultList();
    list.clearSelection();
    if (list.topLevelItemCount() > 0) {
        list.topLevelItem(0)->setSelected(true);
        // Makes the first row current without touching the selection set on the line before. F2
        // and the arrow keys start from the current row.
        list.setCurrentItem(list.topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    list.setFocus(Qt::OtherFocusReason);
    return list;
}

// Gives null when the current row has no open editor, so the callers check the result before
// typing.
QLineEdit* listEditor(CSearchResultList& list) {
    return qobject_cast<QLineEdit*>(list.indexWidget(list.currentIndex()));
}

// Types the name into the row's open editor and ends the edit with Enter.
void typeListLabel(CSearchResultList& list, const QString& name) {
    QLineEdit* editor = listEditor(list);
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    // The name is handled after the editor has closed, in later event passes, so the effects can
    // be checked only after these.
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
    }
}

TEST_F(ExplorerPaneSearch, F2RenamesAFlatListRowInPlaceAndARefusedNameLeavesIt) {
    CExplorerPane& p = protocols();
    CSearchResultList& list = showFlatList(p, "deep");
    ASSERT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("Deep Sea"));

    // An empty name and a name the rename rules refuse change nothing.
    struct Refused {
        const char* name;
        const char* told;  // the message shown, or "" for none
    };
    // The empty name is dropped without a word, while "a/b" brings a message that must mention the
    // "/". An empty text in the second field means that no message may appear.
    const Refused refused[] = {{"", ""}, {"a/b", "/"}};
    for (const Refused& c : refused) {
        QStringList told;
        const appframe::MessageBox::Answerer before = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
            told << box.text();
            box.button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(&list, Qt::Key_F2);
        ASSERT_TRUE(list.IsEditingLabel()) << c.name;
        // The editor belongs to the first column, the name; the list's other columns stay closed
        // to editing.
        EXPECT_EQ(list.currentColumn(), 0) << "only the name is edited";
        typeListLabel(list, QString::fromLatin1(c.name));
        appframe::MessageBox::setAnswerer(before);
        EXPECT_FALSE(list.IsEditingLabel());
        EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("Deep Sea")) << c.name;
        // The count runs through both refused names and stays 0, so the accepted name further down
        // is the first move.
        EXPECT_EQ(requestsOf(server, "MoveComponent"), 0) << c.name;
        if (*c.told == '\0') {
            EXPECT_TRUE(told.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(told.size(), 1) << c.name;
            EXPECT_TRUE(told.front().contains(QString::fromLatin1(c.told))) << told.front().toStdString();
        }
    }

    QTest::keyClick(&list, Qt::Key_F2);
    typeListLabel(list, QStringLiteral("Deeper"));
    EXPECT_EQ(requestsOf(server, "MoveComponent"), 1);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        EXPECT_EQ(server.scenario().database.components.count("Protocols/Work/Deeper"), 1u);
        EXPECT_EQ(server.scenario().database.components.count("Protocols/Work/Deep Sea"), 0u);
    }
    // The pane reads the branch again on its worker, so the new name is waited for; the old one
    // must be gone by then.
    EXPECT_TRUE(settleUntil([&] { return holds(p, u"Protocols\\Work\\Deeper"); })) << "the branch read again";
    EXPECT_FALSE(holds(p, u"Protocols\\Work\\Deep Sea"));
    // The All pane takes the change through its mirror of the tab; the Network pane by the event.
    EXPECT_TRUE(settleUntil([&] { return !pane(frame, 4).GetWorker().UpdateInProcess(); }));
}

TEST_F(ExplorerPaneSearch, TheFlatListsKeysOpenStepAndDeleteAndAnOpenEditorKeepsItsKeys) {
    CExplorerPane& p = protocols();
    // The text matches two items, and the test does not depend on which comes first; it compares
    // with the name it finds.
    CSearchResultList& list = showFlatList(p, "de");  // "Demo" and "Deep Sea"
    ASSERT_GE(list.topLevelItemCount(), 2);
    // Gives the name if exactly one row is selected and otherwise the number of rows, so "2" or
    // "0" in a failure says what went wrong.
    const auto selectedName = [&] {
        const QList<QTreeWidgetItem*> rows = list.selectedItems();
        return rows.size() == 1 ? rows.front()->text(0) : QString::number(rows.size());
    };
    const QString first = selectedName();
    QTest::keyClick(&list, Qt::Key_Down);
    const QString second = selectedName();
    EXPECT_NE(second, first) << "Down steps to the next hit";
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(selectedName(), first);
    // Extends the selection from the first row to the second, which makes two. The selection is
    // then set back to the first row for the keys below.
    QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.selectedItems().size(), 2) << "Shift keeps the selection";
    list.clearSelection();
    list.topLevelItem(0)->setSelected(true);
    ASSERT_EQ(selectedName(), first);

    // Enter opens the row and gives the search box the keys, its text selected.
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    // The end of the entry is enough: Enter is way 1, and which item is first is left open.
    EXPECT_TRUE(opened.front().endsWith(QStringLiteral(" 1"))) << opened.front().toStdString();
    EXPECT_TRUE(p.GetSearchCombo().GetEdit().hasFocus());
    EXPECT_EQ(p.GetSearchCombo().GetEdit().selectedText(), QStringLiteral("de"));

    // Delete asks to delete the row's item; while a name is edited it deletes text instead.
    QStringList asked;
    const appframe::MessageBox::Answerer before = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        asked << box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    // Enter has moved the focus to the search box, so the list needs it back before it can receive
    // Delete.
    list.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Are you sure you want to delete protocol ")))
        << asked.front().toStdString();

    QTest::keyClick(&list, Qt::Key_F2);
    QLineEdit* editor = listEditor(list);
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    // With the cursor at 0, Delete takes the first letter away, for example "emo" from "Demo".
    // This shows that the key went to the editor and not to the list's delete command.
    EXPECT_EQ(editor->text(), first.mid(1));
    EXPECT_EQ(asked.size(), 1) << "no deletion asked while editing";
    QTest::keyClick(editor, Qt::Key_Escape);
    appframe::MessageBox::setAnswerer(before);
    EXPECT_FALSE(list.IsEditingLabel());
    // The edit was left with Escape, so the row shows its full name again and, as checked next, no
    // move was sent.
    EXPECT_EQ(list.topLevelItem(list.indexOfTopLevelItem(list.selectedItems().front()))->text(0), first);
    EXPECT_EQ(requestsOf(server, "MoveComponent"), 0);
}

TEST_F(ExplorerPaneSearch, ADoubleClickOnTheFlatListWaitsForTheWorkersChangeAndOpensOnlyWhenIdle) {
    CExplorerPane& p = protocols();
    CSearchResultList& list = showFlatList(p, "deep");
    const QPoint row = list.visualItemRect(list.topLevelItem(0)).center();
    // A change from elsewhere whose stamp the server is slow to give keeps the worker busy.
    // Every pane the change concerns asks; each meets the delay.
    server.inject(standin::Fault::delayed(std::chrono::milliseconds(1500)).on("GetLastModifiedStamp"), 3);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        ++server.scenario().database.lastModified;
    }
    ExplorerEvent saved;
    saved.code = ExplorerEvent::Saved;
    // Sent in the name of the Components pane, so that the Protocols pane is among those that take
    // the event.
    saved.senderPane = &pane(frame, 2);
    saved.path = kestrel::WideString(u"Protocols");
    saved.server = primary;
    frame.GetExplorerEventHandler().HandleEvent(saved);
    // The worker must count as busy as soon as the event has been handled; otherwise the double
    // click below would meet an idle pane.
    ASSERT_TRUE(p.GetWorker().UpdateInProcess());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row);
    EXPECT_TRUE(opened.isEmpty()) << "the pane was busy";

    // The first click is dropped and not kept for later: after the worker is done, the list of
    // opened items ends up with the second click's entry alone.
    ASSERT_TRUE(settleUntil([&] { return !p.GetWorker().UpdateInProcess(); }));
    QApplication::processEvents();
    // The list may have been filled anew by the worker's change, so the row and its position are
    // taken again and not reused from before.
    CSearchResultList& again = p.GetResultList();
    ASSERT_GT(again.topLevelItemCount(), 0);
    again.topLevelItem(0)->setSelected(true);
    QTest::mouseDClick(again.viewport(), Qt::LeftButton, Qt::NoModifier, again.visualItemRect(again.topLevelItem(0)).center());
    EXPECT_EQ(opened, QStringList{QStringLiteral("Protocols\\Work\\Deep Sea 0")});
}

TEST_F(ExplorerPaneSearch, TheLoadingPicturesCoverTheTreeWhileTheWorkerReadsTheChangedFolder) {
    CExplorerPane& p = protocols();
    EXPECT_FALSE(p.IsShowingLoadingImage());
    // Here the folder read is delayed and not the stamp, so the worker has found the change and is
    // reading when the pictures are looked at.
    server.inject(standin::Fault::delayed(std::chrono::milliseconds(1500)).on("GetFolderStateTree"), 3);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Protocols/Fresh"].protocol = true;
        // Without the higher stamp the worker would see no change, would read no folder, and the
        // pictures would not show.
        ++server.scenario().database.lastModified;
    }
    ExplorerEvent saved;
    saved.code = ExplorerEvent::Saved;
    saved.senderPane = &pane(frame, 2);
    saved.path = kestrel::WideString(u"Protocols");
    saved.server = primary;
    frame.GetExplorerEventHandler().HandleEvent(saved);
    ASSERT_TRUE(settleUntil([&] { return p.IsShowingLoadingImage(); }));
    EXPECT_FALSE(holds(p, u"Protocols\\Fresh")) << "still reading";

    // The tree's area is shaded, with the busy picture on light grey in its middle.
    const QRect view = p.GetTreeCtrl().geometry();
    EXPECT_EQ(p.GetLoadingPictures().geometry(), view);
    const QImage shot = p.grab().toImage();
    // The picture's place is worked out from the tree's rectangle: 64 by 64 pixels in its middle.
    const QRect centre = CExplorerLoadingPictures::GetLoadingImagePosition(view);
    EXPECT_EQ(centre.size(), QSize(64, 64));
    // One pixel in from the corner lies on the light grey ground and not on the busy picture
    // itself.
    EXPECT_EQ(shot.pixelColor(centre.topLeft() + QPoint(1, 1)), QColor(0xCD, 0xCD, 0xCD));
    // Taken 4 pixels in from the bottom right corner, well away from the picture. It need only be
    // darker than the plain ground of the tree, so the exact shade is left open.
    const QColor shaded = shot.pixelColor(view.topLeft() + QPoint(view.width() - 4, view.height() - 4));
    const QColor bare = p.GetTreeCtrl().palette().color(QPalette::Base);
    EXPECT_LT(shaded.lightness(), bare.lightness()) << "the view is shaded";
    dialogtest::saveShot(frame, "explorer-loading");

    // The pictures go when the delayed answer has been worked in, and the new item is there with
    // them gone.
    EXPECT_TRUE(settleUntil([&] { return !p.IsShowingLoadingImage(); }));
    EXPECT_TRUE(holds(p, u"Protocols\\Fresh"));
}

TEST_F(ExplorerPaneSearch, ShowVersionsOpensTheVersionsOfTheFlatListsRowAndOfTheTreesCaret) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QStringList shown;
    // Runs inside the dialog's own event loop. It notes the path and closes the dialog; without
    // the closing call ExecuteCommand() would not return.
    const auto note = [&](QDialog& dialog) {
        auto* versions = dynamic_cast<VersionDLG*>(&dialog);
        ASSERT_NE(versions, nullptr) << dialog.windowTitle().toStdString();
        shown << static_cast<QLabel*>(versions->GetDlgItem(VersionDLG::IDC_PATH))->text();
        dialog.done(QDialog::Rejected);
    };
    ASSERT_TRUE(p.IsCommandEnabled(explorerrules::CmdVersions));
    // The handler is set before the command, as the command blocks while the dialog is open. One
    // handler serves one dialog, so it is set again for the flat list.
    dialogtest::whenModal(note);
    p.ExecuteCommand(explorerrules::CmdVersions);

    showFlatList(p, "deep");
    ASSERT_TRUE(p.IsCommandEnabled(explorerrules::CmdVersions));
    const ExplorerMenu menu = explorerpanemenus::BuildListMenu(p);
    const ExplorerMenuItem* versions = menu.Find(ExplorerMenuIds::ShowVersions);
    ASSERT_NE(versions, nullptr);
    EXPECT_TRUE(versions->enabled);
    dialogtest::whenModal(note);
    EXPECT_EQ(explorerpanemenus::ChooseInList(p, QStringLiteral("Show Versions...")), QStringLiteral("chosen"));
    // The first path comes from the tree's caret, the second from the list's row, although the
    // tree was on "Demo" before the search.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Protocols\\Demo"), QStringLiteral("Protocols\\Work\\Deep Sea")}));
}

TEST_F(ExplorerPaneSearch, MoveTakesTheItemIntoTheFolderTheDialogChooses) {
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    ASSERT_TRUE(p.IsCommandEnabled(explorerrules::CmdMove));
    QString title;
    // Set ahead of the command, which stays in the modal dialog until this handler has typed the
    // target folder and clicked OK.
    dialogtest::whenModal([&](QDialog& dialog) {
        title = dialog.windowTitle();
        static_cast<QLineEdit*>(FindDialogItem(&dialog, CSaveComponentDLG::IDC_NAME))->setText(QStringLiteral("Protocols\\Work"));
        dialogtest::click(static_cast<QPushButton*>(FindDialogItem(&dialog, CSaveComponentDLG::IDOK)));
    });
    p.ExecuteCommand(explorerrules::CmdMove);
    EXPECT_EQ(title, QStringLiteral("Move"));
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The name stays and the folder changes: "Protocols/Demo" becomes "Protocols/Work/Demo",
        // and the old key is gone.
        EXPECT_EQ(server.scenario().database.components.count("Protocols/Work/Demo"), 1u);
        EXPECT_EQ(server.scenario().database.components.count("Protocols/Demo"), 0u);
    }
    EXPECT_TRUE(holds(p, u"Protocols\\Work\\Demo"));
    EXPECT_FALSE(holds(p, u"Protocols\\Demo"));
}

TEST_F(ExplorerPaneSearch, TheHelpPaneShowsTheSelectedItemsHelpFetchedOnce) {
    auto* help = dynamic_cast<CParamHelpPane*>(frame.GetWyvNetPane(35496, 0));
    ASSERT_NE(help, nullptr);
    // Called by hand so that the pane makes its view, which the next line requires.
    help->OnInitialUpdate();
    ASSERT_NE(help->GetView(), nullptr);
    // Atomic because the source may be called from a thread other than the test's.
    std::atomic<int> fetches{0};
    // The source is static and refers to this test's counter, so it is set back to null at the
    // end. Its answer contains the path, which ties the shown help to the item asked for.
    CParamHelpPane::SetExplorerHelpSource([&](CQNServerConnection*, const kestrel::WideString& path, kestrel::WideString& html) {
        ++fetches;
        html.format(u"<p>help of %ls</p>", path.c_str());
        return true;
    });
    CExplorerPane& p = protocols();
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    EXPECT_TRUE(settleUntil([&] { return help->GetView()->GetHelpText() == kestrel::WideString(u"<p>help of Protocols\\Demo</p>"); }));
    EXPECT_EQ(help->GetHelpKind(), CParamHelpPane::HelpKind::ExplorerItem);
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Demo")));
    QApplication::processEvents();
    // The first selection fetched once; selecting the same item again finds its help already shown
    // and leaves the count at 1.
    EXPECT_EQ(fetches.load(), 1) << "the same item again fetches nothing";
    // A folder clears the help.
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Work")));
    // A folder has no help to fetch, so the view is emptied at once and needs no wait.
    EXPECT_EQ(help->GetView()->GetHelpText(), kestrel::WideString(u""));
    CParamHelpPane::SetExplorerHelpSource(nullptr);
}

TEST_F(ExplorerPaneSearch, WithAPublicationServerAClicksHelpWaitsForTheClickDelayAndADoubleClickDropsIt) {
    auto* help = dynamic_cast<CParamHelpPane*>(frame.GetWyvNetPane(35496, 0));
    ASSERT_NE(help, nullptr);
    help->OnInitialUpdate();
    std::atomic<int> fetches{0};
    CParamHelpPane::SetExplorerHelpSource([&](CQNServerConnection*, const kestrel::WideString& path, kestrel::WideString& html) {
        ++fetches;
        html.format(u"<p>help of %ls</p>", path.c_str());
        return true;
    });
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.dataObjects["AppGlobals.2"] =
            "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
            "<vlt:propval name=\"/vltdev/tests/ExchangeRoot\">https://exchange.example</vlt:propval>"
            "</vlt:proplist></vlt:data>";
    }
    // The data object above is read into the connection here; the next line makes sure that a
    // publication server is now known, since this test is about the wait that comes with one.
    primary->UpdatePackageGlobals();
    ASSERT_FALSE(primary->GetNBPublicationServer().isEmpty());

    CExplorerPane& p = protocols();
    CExplorerTreeCtrl& ctrl = p.GetTreeCtrl();
    // Starting on a folder means that no help is shown or on its way when the clicks begin.
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Work")));  // a folder: no help to fetch
    ExplorerTreeNode* demo = p.GetTree().findItemPath(kestrel::WideString(u"Protocols\\Demo"), nullptr, CExplorerTreeModel::AnyItem);
    ASSERT_NE(demo, nullptr);
    // The middle of the item's row in the viewport, where the mouse events are sent.
    const QPoint at = ctrl.visualRect(static_cast<CExplorerTreeItemModel*>(ctrl.model())->indexOf(demo)).center();
    // One and a half times the double-click time: an interval of 400 ms gives a delay of 600 ms.
    const int delay = QApplication::doubleClickInterval() * 3 / 2;

    // A double click opens the item and its first click's help never comes.
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Protocols\\Demo 0")});
    // Waits 300 ms longer than the delay, so help that was merely postponed by the double click
    // would have been fetched by now.
    QTest::qWait(delay + 300);
    EXPECT_EQ(fetches.load(), 0);

    // Back to the folder, so the click below is a fresh selection of the item and asks for its
    // help again.
    ASSERT_TRUE(p.LocateItem(kestrel::WideString(u"Protocols\\Work")));
    QElapsedTimer clicked;
    clicked.start();
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A third of the delay, 200 of 600 ms in the example, is well inside the time in which a
    // second click may still come.
    QTest::qWait(delay / 3);
    EXPECT_EQ(fetches.load(), 0) << "the help waits while a double click may follow";
    EXPECT_TRUE(settleUntil([&] { return help->GetView()->GetHelpText() == kestrel::WideString(u"<p>help of Protocols\\Demo</p>"); }));
    // The clock was started before the click, so help that came at the usual moment, without the
    // wait, would show up as too small a value.
    EXPECT_GE(clicked.elapsed(), delay);
    EXPECT_EQ(fetches.load(), 1);

    // A key's selection shows its help at once.
    QElapsedTimer keyed;
    keyed.start();
    QTest::keyClick(&ctrl, Qt::Key_Up);
    EXPECT_TRUE(settleUntil([&] { return help->GetView()->GetHelpText() != kestrel::WideString(u"<p>help of Protocols\\Demo</p>"); }));
    // The row above has other help or none, so the text changes; that must happen in less time
    // than a click's help has to wait.
    EXPECT_LT(keyed.elapsed(), delay);
    CParamHelpPane::SetExplorerHelpSource(nullptr);
}

// The Network pane over the primary and a second server that is not logged on; the application's
// server operations recorded.
class ExplorerServerCommands : public ExplorerPaneSearch {
protected:
    ExplorerServerCommands() {
        second = kestrel::Ptr<CQNServerConnection>(CQNServerConnection::newInstance());
        // This server has an endpoint but is neither initialised nor logged on, which is the state
        // the commands below have to cope with.
        second->SetConfiguredEndpoint(u"http://second.test:8080/veltrane/locator");
        CQNServerList::GetInstance().Append(second.get());
        ExplorerServerServices& services = ExplorerServerServices::Get();
        // The application's services are shared, so the destructor resets them; these functions
        // capture the fixture and must not outlive it.
        services.removeServer = [this](CQNServerConnection* gone) { removed.push_back(gone); };
        services.changeServerLoginUser = [this](CQNServerConnection* changed, LoginUserInfo& request) {
            // Notes the user name and the interaction level of the request, separated by a space.
            // An empty name leaves the space at the front.
            logOns << QStringLiteral("%1 %2").arg(appframe::toQString(request.userName)).arg(request.interactionLevel);
            changed->SetState(0);  // the new user could not log on
        };
        // The frame was built by the base fixture before this server was added, so the view is
        // brought up to date by hand.
        network().UpdateView(-1, false);
    }
    ~ExplorerServerCommands() override { ExplorerServerServices::Get() = ExplorerServerServices(); }
    CExplorerPane& network() { return pane(frame, 4); }
    void selectServer(std::size_t row) {
        // Leaves this helper only. If the row is missing, the test goes on with whatever selection
        // it had and its own checks fail.
        ASSERT_GT(network().GetTree().GetServerRows().size(), row);
        network().GetTreeCtrl().SelectAndReveal(network().GetTree().GetServerRows()[row].serverItem);
    }

    kestrel::Ptr<CQNServerConnection> second;
    std::vector<CQNServerConnection*> removed;
    QStringList logOns;
};

TEST_F(ExplorerServerCommands, AServerThatIsNotLoggedOnNeverBecomesTheActiveOne) {
    selectServer(1);
    QStringList shown;
    const appframe::MessageBox::Answerer before =
        appframe::MessageBox::setAnswerer([&](QMessageBox& box) { shown << box.text(); });
    // The command counts as handled although it is refused; the refusal shows in the message and
    // in the primary that stays the same.
    EXPECT_TRUE(network().GetMenuCommands().execute(33816));
    appframe::MessageBox::setAnswerer(before);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(
        QStringLiteral("Unable to set the selected server as the primary server because it is not connected.")));
    EXPECT_TRUE(CQNServerList::GetInstance().IsPrimary(primary.get()));
}

TEST_F(ExplorerServerCommands, ThePrimaryIsNeverRemovedAndRemoveUserDoesNothing) {
    selectServer(0);
    EXPECT_TRUE(network().GetMenuCommands().execute(33811));
    // The command is handled for the primary's row too, but the removal service must not be
    // reached.
    EXPECT_TRUE(removed.empty());
    // False means that no handler took the id, in contrast to the removal above, which was handled
    // and did nothing.
    EXPECT_FALSE(network().GetMenuCommands().execute(33823)) << "Remove User has no handler";
    EXPECT_TRUE(removed.empty());
    selectServer(1);
    EXPECT_TRUE(network().GetMenuCommands().execute(33811));
    EXPECT_EQ(removed, std::vector<CQNServerConnection*>{second.get()});
    EXPECT_FALSE(network().GetMenuCommands().execute(12345)) << "no command of the tree";
}

TEST_F(ExplorerServerCommands, TheServerListsChangesReachTheNetworkPaneThroughTheMainWindow) {
    // Server rows start at the left edge and what lies below them is indented, so lines with a
    // leading space are skipped. What follows " (" is cut off, which leaves the server's address
    // for comparing.
    const auto serverRows = [&] {
        QStringList rows;
        for (const QString& line : network().VisibleLines()) {
            if (!line.startsWith(QLatin1Char(' '))) {
                rows << line.section(QStringLiteral(" ("), 0, 0);
            }
        }
        return rows;
    };
    ASSERT_EQ(serverRows().size(), 2) << network().VisibleLines().join(" / ").toStdString();
    const QString primaryRow = serverRows().front();
    const kestrel::Ptr<CQNServerConnection> third(CQNServerConnection::newInstance());
    third->SetConfiguredEndpoint(u"http://third.test:8080/veltrane/locator");
    third->SetState(CQNServerConnection::StateNotReachable);
    CQNServerList::GetInstance().Append(third.get());
    // The server is put in the list first and then announced by its index there, 2, the third
    // place.
    frame.AddNewServer(2);
    EXPECT_EQ(serverRows(), (QStringList{primaryRow, QStringLiteral("http://second.test:8080"),
                                         QStringLiteral("http://third.test:8080")}));
    EXPECT_TRUE(network().VisibleLines().last().endsWith(QStringLiteral(" - Failed to connect")))
        << network().VisibleLines().last().toStdString();

    // This takes away the row alone; the second server remains in the list, which the rebuild at
    // the end relies on.
    frame.RemoveExplorerServer(1);
    EXPECT_EQ(serverRows(), (QStringList{primaryRow, QStringLiteral("http://third.test:8080")}));
    // Index 0 is the primary, and the request to remove its row is ignored.
    frame.RemoveExplorerServer(0);
    EXPECT_EQ(serverRows().front(), primaryRow) << "the primary's row never goes";

    // Built anew from the list, which still holds the second server.
    frame.ResetServerExplorerPane();
    EXPECT_EQ(serverRows(), (QStringList{primaryRow, QStringLiteral("http://second.test:8080"),
                                         QStringLiteral("http://third.test:8080")}));
}

// The further servers' worker tells the main window after each step; the Network pane's worker
// takes the change and only the rows of the servers that moved on are built again.
TEST_F(ExplorerServerCommands, TheFurtherServersStepsRebuildOnlyTheirRowsAndTheOpenFolderStaysOpen) {
    // An open folder is set up first, as its staying open is what the rebuild of other rows must
    // not disturb.
    ASSERT_TRUE(network().GetTreeCtrl().ExpandPath(kestrel::WideString(u"Protocols")));
    // The folder, unread while the pane was hidden, is read on the pane's worker.
    ASSERT_TRUE(settleUntil([&] { return !network().IsLoading(); }));
    // Taken after the folder has been read, so later differences come from the third server alone.
    const QStringList before = network().VisibleLines();
    ASSERT_GT(before.size(), 2) << before.join(" / ").toStdString();
    const kestrel::Ptr<CQNServerConnection> third(CQNServerConnection::newInstance());
    third->SetConfiguredEndpoint(u"http://third.test:8080/veltrane/locator");
    third->SetState(CQNServerConnection::StateConnecting);
    CQNServerList::GetInstance().Append(third.get());
    // The change is worked in on the pane's worker, so the new row is waited for and not expected
    // at once. It adds exactly one line.
    frame.ExplorerServerConnectionsChanged();
    EXPECT_TRUE(settleUntil([&] { return network().VisibleLines().size() == before.size() + 1; }))
        << network().VisibleLines().join(" / ").toStdString();
    EXPECT_TRUE(network().VisibleLines().last().endsWith(QStringLiteral(" - Connecting...")))
        << network().VisibleLines().last().toStdString();

    third->SetState(CQNServerConnection::StateNotReachable);
    frame.ExplorerServerConnectionsChanged();
    EXPECT_TRUE(settleUntil([&] { return network().VisibleLines().last().endsWith(QStringLiteral(" - Failed to connect")); }))
        << network().VisibleLines().last().toStdString();
    QStringList after = network().VisibleLines();
    // The last line is the third server's row. Without it the lines must equal those from before,
    // in the same order and with the same folders open.
    after.removeLast();
    EXPECT_EQ(after, before) << "the primary's open folder and the second's row as they were";
}

TEST_F(ExplorerServerCommands, AFailedChangeOfUserLogsTheOldUserOnAgainQuietly) {
    selectServer(0);
    EXPECT_TRUE(network().GetMenuCommands().execute(33822));
    // The first request has no user name and level 3. The service sets the state to 0, which means
    // failure, so a second request follows for the old user "u" at the lower level 1.
    EXPECT_EQ(logOns, (QStringList{QStringLiteral(" 3"), QStringLiteral("u 1")}));

    // A server that was not logged on is tried once.
    logOns.clear();
    selectServer(1);
    EXPECT_TRUE(network().GetMenuCommands().execute(33822));
    // There is no earlier user to go back to, so the failed attempt is the only entry.
    EXPECT_EQ(logOns, QStringList{QStringLiteral(" 3")});
}

// Notes each time the loading pictures show (with whether the folder was still unread then) and
// hide.
class LoadingPicturesWatch : public QObject {
public:
    explicit LoadingPicturesWatch(std::function<bool()> unread) : m_unread(std::move(unread)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The condition is asked at the very moment the pictures appear, which is how the test
            // tells a picture shown before the read from one shown after it.
            seen << (m_unread() ? QStringLiteral("shown, unread") : QStringLiteral("shown, read"));
        } else if (event->type() == QEvent::Hide) {
            seen << QStringLiteral("hidden");
        }
        // The event is passed on in the ordinary way, so watching does not change how the pictures
        // behave.
        return QObject::eventFilter(watched, event);
    }
    QStringList seen;

private:
    std::function<bool()> m_unread;
};

// The Network pane over two logged-on servers: a search asks first, and the second server's folders
// are fetched behind the progress dialog.
class ExplorerSearchData : public ExplorerPaneSearch {
protected:
    ExplorerSearchData() {
        second = kestrel::Ptr<CQNServerConnection>(CQNServerConnection::newInstance());
        second->Initialize(secondServer.wideUrl("/veltrane/locator").c_str());
        {
            const RemoteLocatorHolder locator(second.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        second->SetState(CQNServerConnection::StateLoggedOn);
        second->SetUserName(u"u");
        CQNServerList::GetInstance().Append(second.get());
        // The frame was made before the second server joined the list; this call adds its rows,
        // with the folders still unread.
        network().UpdateView(-1, false);
    }
    CExplorerPane& network() { return pane(frame, 4); }

    // Declared before the connection to it, so it is destroyed after that connection is released.
    standin::StandIn secondServer{paneScenario()};
    kestrel::Ptr<CQNServerConnection> second;
};

TEST_F(ExplorerSearchData, ASearchOverTwoServersAsksAndFetchesTheOthersFolders) {
    CExplorerTreeModel& tree = network().GetTree();
    ASSERT_EQ(tree.GetServerRows().size(), 2u);
    ASSERT_TRUE(CExplorerTreeModel::IsVirtualFolder(tree.GetServerRows()[1].protocolsItem));
    // The value is 2 as long as folders of the second server are unread and 0 once there is
    // nothing left to fetch.
    ASSERT_EQ(tree.IsSearchable(), 2);

    QStringList asked;
    // Changed between the two searches; the answerer refers to this variable, so the first
    // question is answered No and the second Yes.
    QMessageBox::StandardButton answer = QMessageBox::No;
    const appframe::MessageBox::Answerer before = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        asked << box.text();
        box.button(answer)->click();
    });
    network().StartFind();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(), QStringLiteral("You are going to search data on multiple servers. This may take a while.\n\n"
                                            "Would you like to proceed?"));
    EXPECT_TRUE(CExplorerTreeModel::IsVirtualFolder(tree.GetServerRows()[1].protocolsItem)) << "No loads nothing";

    answer = QMessageBox::Yes;
    network().StartFind();
    appframe::MessageBox::setAnswerer(before);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(CExplorerTreeModel::IsVirtualFolder(tree.GetServerRows()[1].protocolsItem));
    // Both servers have a "Protocols\Demo", so the second connection is named to be sure that its
    // copy was found.
    EXPECT_NE(tree.findItemPath(kestrel::WideString(u"Protocols\\Demo"), second.get(), CExplorerTreeModel::ItemsOnly), nullptr);
    EXPECT_EQ(tree.IsSearchable(), 0) << "everything loaded";
}

TEST_F(ExplorerSearchData, CancelKeepsWhatCameAndLeavesTheTreeToLoadTheRestLater) {
    CExplorerTreeModel& tree = network().GetTree();
    const appframe::MessageBox::Answerer before =
        appframe::MessageBox::setAnswerer([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    bool progressShown = false;
    // Set before the search starts, since the retrieval runs behind a modal dialog. It cancels
    // that dialog as soon as it is open, and notes that it was the progress dialog.
    dialogtest::whenModal([&](QDialog& dialog) {
        progressShown = dynamic_cast<CProgressReportDlg*>(&dialog) != nullptr;
        dialog.reject();
    });
    network().StartFind();
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(tree.IsSearchable(), 2) << "a cancelled retrieval does not count as complete";
    int items = 0;
    // Passing null starts the walk, and null ends it. More than none is enough: the primary's
    // items are there whatever the cancelled part had brought.
    for (ExplorerTreeNode* at = tree.GetNextItem(nullptr); at != nullptr; at = tree.GetNextItem(at)) {
        ++items;
    }
    EXPECT_GT(items, 0);

    // The next search loads the rest.
    network().StartFind();
    appframe::MessageBox::setAnswerer(before);
    EXPECT_EQ(tree.IsSearchable(), 0);
}

TEST_F(ExplorerSearchData, TheFlatListRefusesToDeleteOrExportItemsOfTwoServersAndSendsNothing) {
    QStringList told;
    const appframe::MessageBox::Answerer before = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        told << box.text();
        box.button(box.button(QMessageBox::Yes) != nullptr ? QMessageBox::Yes : QMessageBox::Ok)->click();
    });
    network().StartFind();
    // The search above asked its question, which would otherwise stand in front of the two
    // refusals.
    told.clear();
    type(network(), "demo");
    QTest::keyClick(&network().GetSearchCombo().GetEdit(), Qt::Key_Escape);
    if (!network().IsFlatView()) {
        network().GetToggleButton().click();
    }
    CSearchResultList& list = network().GetResultList();
    int rows = 0;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        // Only rows that carry an item are selected and counted; there are two, the "Demo" of each
        // server.
        if (list.GetRowItem(row) != nullptr) {
            list.topLevelItem(row)->setSelected(true);
            ++rows;
        }
    }
    ASSERT_EQ(rows, 2) << "Demo on each server";
    // The requests of both servers are added up, so a request to either would be noticed. Nothing
    // else may be running at this point.
    const std::size_t sentBefore = server.requests().size() + secondServer.requests().size();

    network().ExecuteCommand(explorerrules::CmdDelete);
    network().ExecuteCommand(explorerrules::CmdExport);
    appframe::MessageBox::setAnswerer(before);
    EXPECT_EQ(told, (QStringList{
                        QStringLiteral("Unable to delete components/protocols from different protocol databases at the same time."),
                        QStringLiteral("Unable to export components/protocols from different protocol databases at the same time.")}));
    EXPECT_EQ(server.requests().size() + secondServer.requests().size(), sentBefore);
}

// The second server's folder is read when the user first opens it: the loading pictures show over
// the tree before the reading starts and go once it is done; opening it again reads nothing.
TEST_F(ExplorerSearchData, AFolderOpenedForTheFirstTimeIsReadBehindTheLoadingPictures) {
    // The pane has to be on screen, as the show and hide events of the loading pictures are what
    // this test watches.
    frame.ShowPane(35503, true);
    CExplorerPane& p = network();
    ASSERT_TRUE(settleUntil([&] { return p.isVisible(); }));
    CExplorerTreeModel& tree = p.GetTree();
    ExplorerTreeNode* folder = tree.GetServerRows()[1].protocolsItem;
    ASSERT_TRUE(CExplorerTreeModel::IsVirtualFolder(folder));
    CExplorerTreeCtrl& ctrl = p.GetTreeCtrl();
    // The rows are made anew after each change of the tree: each click finds its row again.
    const auto click = [&](ExplorerTreeNode* (*of)(CExplorerTreeModel&), bool open) {
        ctrl.setExpanded(static_cast<CExplorerTreeItemModel*>(ctrl.model())->indexOf(of(tree)), open);
        QApplication::processEvents();
    };
    const auto serverRow = [](CExplorerTreeModel& t) { return t.GetServerRows()[1].serverItem; };
    const auto protocolsRow = [](CExplorerTreeModel& t) { return t.GetServerRows()[1].protocolsItem; };
    click(serverRow, true);
    // Opening the server's row shows its folders but must not read them yet.
    ASSERT_TRUE(CExplorerTreeModel::IsVirtualFolder(protocolsRow(tree)));

    // Each showing of the pictures, with whether the folder was still unread then, and each hiding.
    LoadingPicturesWatch watch([&] { return CExplorerTreeModel::IsVirtualFolder(protocolsRow(tree)); });
    // Installed after the server's row was opened, so the list starts with the folder's own read.
    // The watcher is a local and is removed from the pictures when it is destroyed.
    p.GetLoadingPictures().installEventFilter(&watch);
    const std::size_t requestsBefore = secondServer.requests().size();
    click(protocolsRow, true);
    ASSERT_TRUE(settleUntil([&] { return !CExplorerTreeModel::IsVirtualFolder(protocolsRow(tree)); }));
    QApplication::processEvents();
    // The exact list matters: one showing while the folder was unread and one hiding after. A
    // showing after the read, or a second one, would change it.
    EXPECT_EQ(watch.seen, (QStringList{QStringLiteral("shown, unread"), QStringLiteral("hidden")}));
    EXPECT_FALSE(p.IsShowingLoadingImage());
    EXPECT_NE(tree.findItemPath(kestrel::WideString(u"Protocols\\Demo"), second.get(), CExplorerTreeModel::ItemsOnly), nullptr);
    EXPECT_GT(secondServer.requests().size(), requestsBefore);

    // Closed and opened again: it is read already, and nothing shows.
    click(protocolsRow, false);
    click(protocolsRow, true);
    // Still the two entries from the first opening.
    EXPECT_EQ(watch.seen.size(), 2) << watch.seen.join(" / ").toStdString();
}

// A timer on the UI thread, ticking every 50 ms from its making: each tick while the condition
// holds is counted, with whether the loading pictures showed then.
class UiTicks {
public:
    // The pane is captured by reference, so this object must not outlive it. The connection
    // belongs to the timer, a member, and ends with it.
    UiTicks(CExplorerPane& pane, std::function<bool()> during) {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &pane, during = std::move(during)] {
            if (during()) {
                ++ticks;
                // Stays true once the pictures have been seen during any counted tick, so a later
                // tick without them does not undo it.
                pictures = pictures || pane.IsShowingLoadingImage();
            }
        });
        m_timer.start();
    }
    int ticks = 0;
    bool pictures = false;

private:
    QTimer m_timer;
};

// The Network pane shown over both servers, the primary's "Protocols" and its "Work" open and the
// second server's row open: the expansion that a read of another branch must keep.
class NetworkReads : public ExplorerSearchData {
protected:
    NetworkReads() {
        frame.ShowPane(35503, true);
        EXPECT_TRUE(settleUntil([&] { return network().isVisible(); }));
        // "Protocols" is opened before "Work", as the inner folder's row is there only after the
        // outer folder has been read.
        expand(u"Protocols");
        expand(u"Protocols\\Work");
        open(tree().GetServerRows()[1].serverItem);
    }
    CExplorerTreeModel& tree() { return network().GetTree(); }
    CExplorerTreeCtrl& ctrl() { return network().GetTreeCtrl(); }
    // The primary's folder opened, and read when it was not yet.
    void expand(const char16_t* path) {
        ASSERT_TRUE(ctrl().ExpandPath(kestrel::WideString(path))) << appframe::toQString(kestrel::WideString(path)).toStdString();
        // A folder that has to be read gets its items from the worker; expanding goes on only when
        // that is over.
        ASSERT_TRUE(settleUntil([&] { return !network().IsLoading(); }));
        ASSERT_TRUE(expanded(network(), path));
    }
    // The row's expander clicked.
    void open(ExplorerTreeNode* node) {
        ctrl().setExpanded(static_cast<CExplorerTreeItemModel*>(ctrl().model())->indexOf(node), true);
        QApplication::processEvents();
    }
    ExplorerTreeNode* secondProtocols() { return tree().GetServerRows()[1].protocolsItem; }
    // The lines of the primary's row and what is open below it.
    QStringList primaryLines() {
        QStringList lines;
        for (const QString& line : network().VisibleLines()) {
            // The first line is the primary's own row. The next line without an indent is the
            // second server's, and the collection stops there.
            if (!lines.isEmpty() && !line.startsWith(QLatin1Char(' '))) {
                break;
            }
            lines << line;
        }
        return lines;
    }
};

// The second server's folder opened for the first time is read on the pane's worker: the click
// returns at once, the window goes on while the server holds its answer, and the folder opens
// with its items once it comes, the primary's open folders as they were.
TEST_F(NetworkReads, AFolderOpenedForTheFirstTimeIsReadOffTheWindowsThread) {
    const QStringList primaryBefore = primaryLines();
    ASSERT_TRUE(CExplorerTreeModel::IsVirtualFolder(secondProtocols()));
    // One read of the second server is held for 1.5 seconds, long enough to tell a waiting window
    // from a running one.
    secondServer.inject(standin::Fault::delayed(std::chrono::milliseconds(1500)).on("GetFolderStateTree"));
    QElapsedTimer held;
    held.start();
    // Counts from now until the folder is read, so the ticks fall into the time in which the
    // server holds its answer.
    UiTicks ticks(network(), [&] { return CExplorerTreeModel::IsVirtualFolder(secondProtocols()); });
    open(secondProtocols());
    // Opening must return well before the 1500 ms are over; a read on the window's own thread
    // would take at least that long.
    EXPECT_LT(held.elapsed(), 1000) << "the click waited for the server";
    EXPECT_TRUE(network().IsShowingLoadingImage());

    ASSERT_TRUE(settleUntil([&] { return !CExplorerTreeModel::IsVirtualFolder(secondProtocols()); }));
    // Slightly below the 1500 ms, to leave room for timer inaccuracy, yet enough to show that the
    // folder did not come from elsewhere.
    EXPECT_GE(held.elapsed(), 1400) << "the answer was held";
    // At 50 ms a tick, 1500 ms give up to 30 ticks. Ten are asked for, so a slow machine passes,
    // while a blocked window would give hardly any.
    EXPECT_GE(ticks.ticks, 10) << "the window's timer went on while the answer was held";
    EXPECT_TRUE(ticks.pictures);
    ASSERT_TRUE(settleUntil([&] { return !network().IsShowingLoadingImage(); }));
    EXPECT_TRUE(secondProtocols()->expanded);
    EXPECT_NE(tree().findItemPath(kestrel::WideString(u"Protocols\\Demo"), second.get(), CExplorerTreeModel::ItemsOnly), nullptr);
    const QStringList lines = network().VisibleLines();
    // The placeholder line under an unread folder must have been replaced by the real items.
    EXPECT_FALSE(lines.contains(QStringLiteral("    To Be Loaded"))) << lines.join(" / ").toStdString();
    EXPECT_EQ(primaryLines(), primaryBefore);
}

// A save into "Protocols" told by the Protocols pane reaches the Network pane through its worker,
// which reads that folder alone while the window goes on; the primary's "Protocols" is rebuilt
// with the new item and every other line, open folders included, stays as it was.
TEST_F(NetworkReads, ASaveToldByAnotherPaneRebuildsOnlyItsBranchOffTheWindowsThread) {
    expand(u"Components");
    open(secondProtocols());
    // Everything the test later compares is read and open first, so the lines taken next are the
    // complete picture.
    ASSERT_TRUE(settleUntil([&] { return !network().IsShowingLoadingImage() && secondProtocols()->expanded; }));
    const QStringList before = network().VisibleLines();
    const int readsBefore = requestsOf(server, "GetFolderStateTree");
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Protocols/Fresh"].protocol = true;
        // A second new item, in a folder the event does not name. If the pane read more than the
        // one branch, this item would appear.
        server.scenario().database.components["Components/Mixer"].guid = "{M}";
    }
    // The stamps stay: the folder tabs that take the event too read nothing.
    server.inject(standin::Fault::delayed(std::chrono::milliseconds(1500)).on("GetFolderStateTree"));
    UiTicks ticks(network(), [&] { return !holds(network(), u"Protocols\\Fresh"); });
    ExplorerEvent saved;
    saved.code = ExplorerEvent::Saved;
    // The Protocols pane is the sender and leaves itself alone; the Network pane is the one that
    // has to react.
    saved.senderPane = &pane(frame, 1);
    saved.path = kestrel::WideString(u"Protocols");
    saved.server = primary;
    frame.GetExplorerEventHandler().HandleEvent(saved);

    ASSERT_TRUE(settleUntil([&] { return holds(network(), u"Protocols\\Fresh"); }));
    EXPECT_GE(ticks.ticks, 10) << "the window's timer went on while the answer was held";
    EXPECT_TRUE(ticks.pictures);
    ASSERT_TRUE(settleUntil([&] { return !network().IsShowingLoadingImage(); }));
    // One more read than before, counting every pane on this server, so neither another branch nor
    // another tab has read anything.
    EXPECT_EQ(requestsOf(server, "GetFolderStateTree"), readsBefore + 1) << "the one folder read";
    EXPECT_FALSE(holds(network(), u"Components\\Mixer")) << "the other branches not rebuilt";
    QStringList after = network().VisibleLines();
    // Takes out the one new line and checks that there was exactly one; what remains must match
    // the earlier lines exactly, open folders included.
    EXPECT_EQ(after.removeAll(QStringLiteral("    Fresh")), 1) << after.join(" / ").toStdString();
    EXPECT_EQ(after, before);
}

// The window closes while the server holds a folder's answer: the worker ends at its next check
// after the read, and nothing of the read reaches the closing window's tree.
TEST_F(NetworkReads, ClosingWhileAFolderIsReadEndsTheWorkerAfterTheReadAndChangesNothing) {
    secondServer.inject(standin::Fault::delayed(std::chrono::milliseconds(1500)).on("GetFolderStateTree"));
    const int readsBefore = requestsOf(secondServer, "GetFolderStateTree");
    open(secondProtocols());
    ASSERT_TRUE(settleUntil([&] { return requestsOf(secondServer, "GetFolderStateTree") > readsBefore; }));
    EXPECT_TRUE(network().GetWorker().UpdateInProcess());
    EXPECT_TRUE(frame.close());
    // Waits up to 5 seconds, well beyond the 1.5 seconds of the held answer, so the worker can
    // finish the read and then notice the close.
    EXPECT_TRUE(network().GetWorker().GetStopCondition().wait(5000)) << "the worker ended after the read";
    // Lets the event loop run a little longer, so a result posted late would still arrive and be
    // caught by the check below.
    QTest::qWait(200);
    EXPECT_TRUE(CExplorerTreeModel::IsVirtualFolder(secondProtocols())) << "nothing applied after the close";
}

}  // namespace
}  // namespace explorerpanetest
