// Tests of menus and accelerators built from tables.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "appframe/CommandTable.h"
#include "appframe/MenuTable.h"
#include "kestrelCore/Exception.h"

TEST(MenuTable, MenusKeepTheMnemonicsAndShortcutTextsOfTheTable) {
    using appframe::menuEndPopup, appframe::menuItem, appframe::menuPopup, appframe::menuSeparator;
    static constexpr appframe::MenuEntry kMenu[] = {
        menuPopup(u"&File"),
        menuItem(1, u"&Open...\tCtrl+O"),
        menuSeparator(),
        menuPopup(u"Recent &Files"),
        menuItem(2, u"&1 a.xml"),
        menuEndPopup(),
        menuItem(3, u"E&xit"),
        menuEndPopup(),
        menuPopup(u"&Help"),
        menuItem(4, u"&About Quillon...\tF1"),
        menuEndPopup(),
    };
    appframe::CommandTable commands;
    QMenuBar bar;
    appframe::buildMenuBar(commands, bar, kMenu);

    const QList<QAction*> top = bar.actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "&File");
    EXPECT_EQ(top[1]->text(), "&Help");
    const QList<QAction*> file = top[0]->menu()->actions();
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[0], commands.findAction(1));
    EXPECT_EQ(file[0]->text(), "&Open...\tCtrl+O");
    EXPECT_TRUE(file[1]->isSeparator());
    EXPECT_EQ(file[2]->text(), "Recent &Files");
    ASSERT_NE(file[2]->menu(), nullptr);
    EXPECT_EQ(file[2]->menu()->actions().value(0), commands.findAction(2));
    EXPECT_EQ(file[3], commands.findAction(3));
    EXPECT_EQ(top[1]->menu()->actions().value(0)->text(), "&About Quillon...\tF1");
    // The shortcut text is shown, not bound: keys come from the accelerator table.
    EXPECT_TRUE(commands.findAction(1)->shortcut().isEmpty());

    EXPECT_EQ(appframe::menuLabel("&Open...\tCtrl+O"), "&Open...");
    EXPECT_EQ(appframe::menuShortcutText("&Open...\tCtrl+O"), "Ctrl+O");
    EXPECT_EQ(appframe::menuLabel("E&xit"), "E&xit");
    EXPECT_EQ(appframe::menuShortcutText("E&xit"), "");
}

TEST(MenuTable, ATableWhosePopupsDoNotPairAddsNothing) {
    using appframe::menuEndPopup, appframe::menuItem, appframe::menuPopup;
    static constexpr appframe::MenuEntry kUnclosed[] = {menuPopup(u"&File"), menuItem(1, u"&Open")};
    static constexpr appframe::MenuEntry kUnopened[] = {menuItem(1, u"&Open"), menuEndPopup(), menuItem(2, u"&Save")};
    appframe::CommandTable commands;
    QMenu menu;
    EXPECT_THROW(appframe::buildMenu(commands, menu, kUnclosed), kestrel::Exception);
    EXPECT_THROW(appframe::buildMenu(commands, menu, kUnopened), kestrel::Exception);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(MenuTable, AnAcceleratorTableWithAKeyQtCannotReadChangesNothing) {
    static constexpr appframe::AcceleratorEntry kKeys[] = {{1, u"Ctrl+S"}, {2, u"Ctrl+Nonsense"}};
    appframe::CommandTable commands;
    QWidget window;
    EXPECT_THROW(appframe::addAccelerators(commands, window, kKeys), kestrel::Exception);
    EXPECT_EQ(commands.findAction(1), nullptr);
    EXPECT_TRUE(window.actions().isEmpty());
}
