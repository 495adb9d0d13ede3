// Tests of the main menu: named menus of ordered groups that parts fill, submenus and fillers.
#include <vector>

#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include "appframe/CommandTable.h"
#include "appframe/MainMenu.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr appframe::CommandSpec kNew{1, u"file.new", u"&New", u"Ctrl+N"};
constexpr appframe::CommandSpec kOpen{2, u"file.open", u"&Open..."};
constexpr appframe::CommandSpec kExit{3, u"file.exit", u"E&xit"};
constexpr appframe::CommandSpec kImage{4, u"file.export.image", u"As &Image..."};
constexpr appframe::CommandSpec kUndoItem{5, u"edit.undo", u"&Undo"};

// What a menu shows, one text a line, "-" for a separator, hidden items left out.
QStringList shown(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible()) {
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
    }
    return texts;
}

struct Window {
    QMainWindow window;
    appframe::CommandTable commands{&window};
    appframe::MainMenu menu{commands, *window.menuBar()};

    Window() {
        commands.setKeyWindow(window);
        menu.addMenu(u"File", u"&File", {u"File.New", u"File.Open", u"File.Export", u"File.Exit"});
        menu.addMenu(u"Edit", u"&Edit", {u"Edit.Undo"});
        menu.addMenu(u"Tools", u"&Tools", {u"Tools.Options"});
    }
};

}  // namespace

// Parts add their items in any order; each lands in its group, groups in the skeleton's order with a
// separator between those that show something; a menu nobody filled stays off the bar.
TEST(MainMenu, ItemsLandInTheirGroupsInTheSkeletonsOrder) {
    Window w;
    w.menu.addItem(u"File.Exit", kExit);
    w.menu.addItem(u"File.Open", kOpen);
    w.menu.addItem(u"File.New", kNew);
    w.menu.addSubmenu(u"File.Export", u"Export", u"&Export", {u"Export.Formats"});
    w.menu.addItem(u"Export.Formats", kImage);
    w.menu.addItem(u"Edit.Undo", kUndoItem);

    QMenu* file = w.menu.menu(u"File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(shown(*file), (QStringList{"&New\tCtrl+N", "-", "&Open...", "-", "&Export", "-", "E&xit"}));
    EXPECT_EQ(shown(*w.menu.menu(u"Export")), QStringList{"As &Image..."});
    EXPECT_EQ(file->actions().first(), w.commands.findAction(1)) << "the items are the table's actions";
    EXPECT_EQ(w.commands.spec(1), &kNew) << "and the specs are declared with them";
    EXPECT_TRUE(w.commands.findAction(1)->shortcuts().contains(QKeySequence("Ctrl+N")));

    QStringList bar;
    for (const QAction* action : w.window.menuBar()->actions()) {
        if (action->isVisible()) {
            bar.append(action->text());
        }
    }
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit"})) << "Tools has nothing yet";
    EXPECT_THROW(w.menu.addItem(u"Help.About", kUndoItem), kestrel::Exception);
    EXPECT_THROW(w.menu.addMenu(u"File", u"&File", {}), kestrel::Exception);
}

// A filler's items are made anew each time the menu opens, and brought up to date with the rest.
TEST(MainMenu, AFillersItemsAreMadeWhenTheMenuOpensAndUpdatedThere) {
    Window w;
    std::vector<QString> entries;
    std::vector<QAction*> made;
    w.commands.onUpdateRange(100, 103, [](appframe::CommandUpdate& update) { update.enable(update.id() != 101); });
    w.commands.onCommandRange(100, 103, [](appframe::CommandId) {});
    w.menu.addItem(u"File.Open", kOpen);
    w.menu.addFiller(u"File.Export", 100, 103, [&] {
        std::vector<QAction*> items;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QAction* action = w.commands.action(100 + static_cast<appframe::CommandId>(i));
            action->setText(entries[i]);
            items.push_back(action);
        }
        return items;
    });
    w.menu.addItem(u"File.Exit", kExit);
    QMenu* file = w.menu.menu(u"File");
    EXPECT_EQ(shown(*file), (QStringList{"&Open...", "-", "E&xit"})) << "nothing to list yet";

    entries = {"&1 a.xml", "&2 b.xml"};
    file->popup(QPoint(0, 0));
    file->hide();
    EXPECT_EQ(shown(*file), (QStringList{"&Open...", "-", "&1 a.xml", "&2 b.xml", "-", "E&xit"}));
    EXPECT_TRUE(w.commands.findAction(100)->isEnabled());
    EXPECT_FALSE(w.commands.findAction(101)->isEnabled()) << "updated after the filler ran";
    EXPECT_EQ(w.commands.runTimeRanges(), (std::vector<std::pair<appframe::CommandId, appframe::CommandId>>{{100, 103}}));
}
