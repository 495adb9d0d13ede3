// Tests of the command table: handlers, ranges, update handlers in menus, toolbars and shortcuts.
#include <vector>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QWidgetAction>

#include <gtest/gtest.h>

#include "appframe/CommandTable.h"
#include "appframe/IdlePass.h"
#include "appframe/MenuTable.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr appframe::CommandId kSave = 100;
constexpr appframe::CommandId kUndo = 101;
constexpr appframe::CommandId kGrid = 102;
constexpr appframe::CommandId kNoHandler = 103;
constexpr appframe::CommandId kWindowFirst = 200;  // a range: one entry per open window
constexpr appframe::CommandId kWindowLast = 209;

constexpr appframe::CommandSpec kUndoSpec{kUndo, u"edit.undo", u"&Undo", u"Ctrl+Z"};
constexpr appframe::CommandSpec kSaveSpec{kSave, u"file.save", u"&Save", u"Ctrl+S"};
constexpr appframe::CommandSpec kGridSpec{kGrid, u"view.grid", u"&Grid", u"Ctrl+G|F7"};
constexpr appframe::CommandSpec kMenuSaveSpec{kSave, u"file.save.menu", u"&Save"};
constexpr appframe::CommandSpec kMenuGridSpec{kGrid, u"view.grid.menu", u"&Grid"};
constexpr appframe::CommandSpec kNothingSpec{kNoHandler, u"nothing", u"&Nothing"};

// A window with the table's commands in a menu and a toolbar, and the state the handlers look at.
struct CommandWindow {
    QMainWindow window;
    appframe::CommandTable commands{&window};
    QMenu* edit = nullptr;
    QToolBar* bar = nullptr;
    bool modified = false;
    QString undoName;
    bool grid = false;
    std::vector<appframe::CommandId> ran;

    CommandWindow() {
        static constexpr appframe::MenuEntry kMenu[] = {
            appframe::menuPopup(u"&Edit"),
            appframe::menuItem(kUndoSpec),
            appframe::menuItem(kMenuSaveSpec),
            appframe::menuItem(kMenuGridSpec),
            appframe::menuItem(kNothingSpec),
            appframe::menuEndPopup(),
        };
        appframe::buildMenuBar(commands, *window.menuBar(), kMenu);
        edit = window.menuBar()->actions().at(0)->menu();
        bar = window.addToolBar("Main");
        bar->addAction(commands.action(kSave));

        commands.onCommand(kSave, [this] { ran.push_back(kSave); });
        commands.onUpdate(kSave, [this](appframe::CommandUpdate& update) { update.enable(modified); });
        commands.onCommand(kUndo, [this] { ran.push_back(kUndo); });
        commands.onUpdate(kUndo, [this](appframe::CommandUpdate& update) {
            update.enable(!undoName.isEmpty());
            // The named step's text leaves the keys out: the item keeps showing them.
            update.setText(undoName.isEmpty() ? "&Undo\tCtrl+Z" : "&Undo " + undoName);
            update.setToolTip("Undo " + undoName);
        });
        commands.onCommand(kGrid, [this] { grid = !grid; });
        commands.onUpdate(kGrid, [this](appframe::CommandUpdate& update) { update.setCheck(grid); });
    }

    // Opens the menu as a click on its title would, and closes it again.
    void openEditMenu() {
        edit->popup(QPoint(0, 0));
        edit->hide();
    }
};

}  // namespace

TEST(CommandTable, UpdateHandlersEnableCheckAndRetitleWhenTheMenuOpens) {
    CommandWindow w;
    w.openEditMenu();
    QAction* undo = w.commands.findAction(kUndo);
    EXPECT_FALSE(w.commands.findAction(kSave)->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo\tCtrl+Z");
    // Enabled without an update handler's word: it has a handler.
    EXPECT_TRUE(w.commands.findAction(kGrid)->isEnabled());
    EXPECT_FALSE(w.commands.findAction(kGrid)->isChecked());
    // No handler: greyed.
    EXPECT_FALSE(w.commands.findAction(kNoHandler)->isEnabled());

    w.modified = true;
    w.undoName = "Move";
    w.grid = true;
    // Nothing changes until the menu opens again.
    EXPECT_FALSE(undo->isEnabled());
    w.openEditMenu();
    EXPECT_TRUE(w.commands.findAction(kSave)->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo Move\tCtrl+Z");
    EXPECT_EQ(undo->toolTip(), "Undo Move");
    EXPECT_TRUE(w.commands.findAction(kGrid)->isCheckable());
    EXPECT_TRUE(w.commands.findAction(kGrid)->isChecked());
}

TEST(CommandTable, TriggeringRunsTheHandlerOnlyWhenTheUpdateHandlerAllows) {
    CommandWindow w;
    // The action still looks enabled (no update has run), as a shortcut may find it: the update runs
    // first and refuses.
    w.commands.findAction(kSave)->setEnabled(true);
    w.commands.findAction(kSave)->trigger();
    EXPECT_TRUE(w.ran.empty());
    EXPECT_FALSE(w.commands.execute(kSave));

    w.modified = true;
    EXPECT_TRUE(w.commands.execute(kSave));
    w.commands.findAction(kSave)->trigger();
    EXPECT_EQ(w.ran, (std::vector<appframe::CommandId>{kSave, kSave}));
    EXPECT_FALSE(w.commands.execute(kNoHandler));
}

TEST(CommandTable, ARoutedTableComesFirstWhileTheRouteFindsIt) {
    CommandWindow w;
    appframe::CommandTable view;
    std::vector<appframe::CommandId> viewRan;
    bool viewAllowsUndo = false;
    view.onCommand(kUndo, [&] { viewRan.push_back(kUndo); });
    view.onUpdate(kUndo, [&](appframe::CommandUpdate& update) { update.enable(viewAllowsUndo); });
    appframe::CommandTable* active = &view;
    w.commands.routeFirstThrough([&] { return active; });

    w.undoName = "Typing";  // the window's own rule would allow it: the view's refuses
    EXPECT_FALSE(w.commands.execute(kUndo));
    viewAllowsUndo = true;
    EXPECT_TRUE(w.commands.execute(kUndo));
    w.modified = true;
    EXPECT_TRUE(w.commands.execute(kSave)) << "what the view does not handle stays the window's";
    EXPECT_EQ(viewRan, std::vector<appframe::CommandId>{kUndo});
    EXPECT_EQ(w.ran, std::vector<appframe::CommandId>{kSave});

    active = nullptr;  // no active view now
    EXPECT_TRUE(w.commands.execute(kUndo));
    EXPECT_EQ(w.ran, (std::vector<appframe::CommandId>{kSave, kUndo}));
    EXPECT_EQ(viewRan.size(), 1u);
}

TEST(CommandTable, ARangeHandlerServesEveryIdOfItsRangeAndASingleIdComesFirst) {
    appframe::CommandTable commands;
    std::vector<appframe::CommandId> ran;
    commands.onCommandRange(kWindowFirst, kWindowLast, [&](appframe::CommandId id) { ran.push_back(id); });
    commands.onUpdateRange(kWindowFirst, kWindowLast, [](appframe::CommandUpdate& update) {
        update.setText(QString("&%1 Window").arg(update.id() - kWindowFirst + 1));
        update.setCheck(update.id() == kWindowFirst + 1);
    });
    commands.onCommand(kWindowFirst + 5, [&] { ran.push_back(0); });

    EXPECT_TRUE(commands.execute(kWindowFirst));
    EXPECT_TRUE(commands.execute(kWindowLast));
    EXPECT_TRUE(commands.execute(kWindowFirst + 5));
    EXPECT_FALSE(commands.execute(kWindowLast + 1));
    EXPECT_FALSE(commands.execute(kWindowFirst - 1));
    EXPECT_EQ(ran, (std::vector<appframe::CommandId>{kWindowFirst, kWindowLast, 0}));

    commands.update(kWindowFirst + 1);
    EXPECT_EQ(commands.findAction(kWindowFirst + 1)->text(), "&2 Window");
    EXPECT_TRUE(commands.findAction(kWindowFirst + 1)->isChecked());
    EXPECT_FALSE(commands.findAction(kWindowLast)->isChecked());
}

// The idle pass keeps current what the user may see or reach without opening a menu: the buttons
// and controls of a visible toolbar, and the commands with keys wherever they are shown. A command
// only a closed menu shows, without keys, waits for its menu to open.
TEST(CommandTable, TheIdlePassUpdatesTheVisibleBarsAndTheCommandsWithKeys) {
    CommandWindow w;
    appframe::IdlePass idle;
    w.commands.updateOnIdle(idle);
    w.commands.setKeyWindow(w.window);
    w.commands.declare(kUndoSpec);
    constexpr appframe::CommandId kZoom = 104;
    auto* zoom = new QWidgetAction(w.bar);
    zoom->setDefaultWidget(new QLineEdit);
    w.bar->addAction(zoom);
    w.commands.bindControl(kZoom, *zoom);
    int zoomUpdates = 0;
    w.commands.onCommand(kZoom, [] {});
    w.commands.onUpdate(kZoom, [&](appframe::CommandUpdate& update) {
        ++zoomUpdates;
        update.enable(w.modified);
    });
    w.window.show();
    QAction* save = w.commands.findAction(kSave);
    QAction* undo = w.commands.findAction(kUndo);
    QAction* grid = w.commands.findAction(kGrid);
    save->setEnabled(true);
    undo->setEnabled(false);
    w.undoName = "Typing";
    w.grid = true;

    idle.runNow();
    EXPECT_FALSE(save->isEnabled()) << "its button in the visible toolbar";
    EXPECT_TRUE(undo->isEnabled()) << "only in a closed menu, but its key undoes the typing";
    EXPECT_FALSE(grid->isChecked()) << "only in a closed menu, without keys: left alone";
    EXPECT_FALSE(zoom->isEnabled()) << "the toolbar's control";
    EXPECT_EQ(zoomUpdates, 1);
    // A posted call changes the state; the event loop's own idle pass follows it.
    QTimer::singleShot(0, [&] { w.modified = true; });
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());

    w.bar->hide();
    w.modified = false;
    const int shownUpdates = zoomUpdates;
    idle.runNow();
    EXPECT_TRUE(save->isEnabled()) << "a hidden toolbar is left as it was";
    EXPECT_EQ(zoomUpdates, shownUpdates);
}

TEST(CommandTable, AnAcceleratorRunsItsCommandInTheWindow) {
    CommandWindow w;
    w.commands.declare(kSaveSpec);
    w.commands.declare(kGridSpec);
    // Keys declared before the window was named join it then.
    w.commands.setKeyWindow(w.window);
    EXPECT_EQ(w.commands.findAction(kGrid)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+G"), QKeySequence("F7")}));
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));

    w.modified = true;
    QTest::keyClick(&w.window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&w.window, Qt::Key_F7);
    EXPECT_EQ(w.ran, (std::vector<appframe::CommandId>{kSave}));
    EXPECT_TRUE(w.grid);
    // Disabled by its update handler: the key does nothing.
    w.modified = false;
    QTest::keyClick(&w.window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.ran.size(), 1u);
}

TEST(CommandTable, AnUpdateThatRemovesItsItemTakesItOutOfTheMenuUntilAnUpdateKeepsIt) {
    CommandWindow w;
    bool known = false;
    w.commands.onUpdate(kNoHandler, [&](appframe::CommandUpdate& update) {
        if (known) {
            update.enable();
        } else {
            update.removeFromMenu();
        }
    });
    QAction* item = w.commands.action(kNoHandler);
    w.openEditMenu();
    EXPECT_FALSE(item->isVisible()) << "removed while nothing is known";
    known = true;
    w.openEditMenu();
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
}

// A command's facts come from its one spec: text with its key, tooltip and status prompt; the same
// spec again changes nothing, and another spec for its id or its key is refused with nothing changed.
TEST(CommandTable, ADeclaredSpecGivesTheActionItsFactsAndAKeyBelongsToOneCommand) {
    static constexpr appframe::CommandSpec kOpen{1, u"file.open", u"&Open Protocol...", u"Ctrl+O",
                                                 u"Open an existing protocol\nOpen"};
    static constexpr appframe::CommandSpec kOpenAgain{1, u"file.open.other", u"&Open..."};
    static constexpr appframe::CommandSpec kTakesOpensKey{2, u"file.other", u"&Other", u"F2|Ctrl+O"};
    static constexpr appframe::CommandSpec kPlain{3, u"file.plain", u"&Export..."};
    appframe::CommandTable commands;
    QWidget window;
    commands.setKeyWindow(window);
    commands.declare(kOpen);
    commands.declare(kOpen);
    QAction* open = commands.findAction(1);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "&Open Protocol...\tCtrl+O");
    EXPECT_EQ(open->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+O")});
    EXPECT_EQ(open->toolTip(), "Open");
    EXPECT_EQ(open->statusTip(), "Open an existing protocol");
    EXPECT_EQ(window.actions(), QList<QAction*>{open}) << "its key works wherever the window is active";
    EXPECT_EQ(commands.spec(1), &kOpen);

    EXPECT_THROW(commands.declare(kOpenAgain), kestrel::Exception);
    EXPECT_THROW(commands.declare(kTakesOpensKey), kestrel::Exception);
    EXPECT_EQ(commands.findAction(2), nullptr);
    EXPECT_EQ(open->text(), "&Open Protocol...\tCtrl+O");

    // Without a tooltip, the text without its marks is both tooltip and prompt; no key, no window.
    commands.declare(kPlain);
    EXPECT_EQ(commands.findAction(3)->toolTip(), "Export");
    EXPECT_EQ(commands.findAction(3)->statusTip(), "Export");
    EXPECT_EQ(window.actions().size(), 1);
    EXPECT_EQ(commands.declaredSpecs(), (std::vector<const appframe::CommandSpec*>{&kOpen, &kPlain}));
}

TEST(CommandTable, HandledCommandsListTheTablesOwnHandlersAndRangesInOrder) {
    appframe::CommandTable commands;
    appframe::CommandTable routed;
    commands.onCommand(30, [] {});
    commands.onCommandRange(10, 19, [](appframe::CommandId) {});
    commands.onCommand(5, [] {});
    routed.onCommand(40, [] {});
    commands.routeFirstThrough([&routed] { return &routed; });
    const std::vector<appframe::CommandTable::IdRange> handled = commands.handledCommands();
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0].first, 5u);
    EXPECT_EQ(handled[1].first, 10u);
    EXPECT_EQ(handled[1].last, 19u);
    EXPECT_EQ(handled[2].first, 30u);
    EXPECT_TRUE(commands.hasHandler(40)) << "the routed table's handlers count where a command runs";
}

// A view's table falls back to its window's for what it does not handle, while the window routes to
// the view first: each command is answered once, from where it is handled, and a command neither
// handles ends the question without a circle.
TEST(CommandTable, AViewsTableFallsBackToItsWindowsWithoutAskingInACircle) {
    appframe::CommandTable window;
    appframe::CommandTable view;
    std::vector<QString> ran;
    window.onCommand(1, [&] { ran.push_back("window 1"); });
    window.onCommand(2, [&] { ran.push_back("window 2"); });
    view.onCommand(2, [&] { ran.push_back("view 2"); });
    window.routeFirstThrough([&view] { return &view; });
    view.fallBackTo([&window] { return &window; });

    EXPECT_TRUE(view.execute(1)) << "the view's menu reaches the window's command";
    EXPECT_TRUE(view.execute(2));
    EXPECT_TRUE(window.execute(2)) << "the view comes first";
    EXPECT_FALSE(view.execute(3));
    EXPECT_FALSE(window.execute(3));
    EXPECT_EQ(ran, (std::vector<QString>{"window 1", "view 2", "view 2"}));
    view.update(3);
    EXPECT_FALSE(view.findAction(3)->isEnabled()) << "no handler anywhere";
}

// A toolbar's control that sends its command itself is taken for that command, until it goes.
TEST(CommandTable, ABoundControlStandsForItsCommand) {
    appframe::CommandTable commands;
    auto* control = new QAction;
    commands.bindControl(7, *control);
    appframe::CommandId id = 0;
    ASSERT_TRUE(commands.commandOf(control, id));
    EXPECT_EQ(id, 7u);
    delete control;
    QAction other;
    EXPECT_FALSE(commands.commandOf(&other, id));
}
