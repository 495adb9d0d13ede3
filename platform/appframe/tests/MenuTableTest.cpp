// Tests of menus and accelerators built from tables.
#include <string>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "appframe/CommandTable.h"
#include "appframe/MenuTable.h"
#include "kestrelCore/Exception.h"

// Builds menus from constexpr entry tables and checks what reaches Qt. The actions in a menu are
// the ones the CommandTable holds for the specs' ids, so menu and table share them. Popup and end
// entries have to pair, and a bad table or spec throws and leaves menu, table and window as they
// were. Context menus go into a registry of their own, apart from any CommandTable.
TEST(MenuTable, MenusShowTheSpecsTextsWithTheirKeysOrGestures) {
    using appframe::menuEndPopup, appframe::menuItem, appframe::menuPopup, appframe::menuSeparator;
    static constexpr appframe::CommandSpec kOpen{1, u"file.open", u"&Open...", u"Ctrl+O|Ctrl+Shift+O"};
    static constexpr appframe::CommandSpec kRecent{2, u"file.recent.1", u"&1 a.xml"};
    static constexpr appframe::CommandSpec kExit{3, u"file.exit", u"E&xit"};
    // The key field stays null and the gesture comes last; it is shown after the tab, where a key
    // would stand.
    static constexpr appframe::CommandSpec kOpenNode{4, u"node.open", u"Open Subprotocol", nullptr, nullptr, u"DblClick"};
    // The recent files popup opens and closes inside File, so File has four direct entries: open,
    // separator, submenu, exit. kRecent counts towards the submenu only.
    static constexpr appframe::MenuEntry kMenu[] = {
        menuPopup(u"&File"),
        menuItem(kOpen),
        menuSeparator(),
        menuPopup(u"Recent &Files"),
        menuItem(kRecent),
        menuEndPopup(),
        menuItem(kExit),
        menuEndPopup(),
        menuPopup(u"&Node"),
        menuItem(kOpenNode),
        menuEndPopup(),
    };
    appframe::CommandTable commands;
    QMenuBar bar;
    appframe::buildMenuBar(commands, bar, kMenu);

    const QList<QAction*> top = bar.actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "&File");
    EXPECT_EQ(top[1]->text(), "&Node");
    const QList<QAction*> file = top[0]->menu()->actions();
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[0], commands.findAction(1));
    EXPECT_EQ(file[0]->text(), "&Open...\tCtrl+O") << "the first key is the one shown";
    EXPECT_TRUE(file[1]->isSeparator());
    EXPECT_EQ(file[2]->text(), "Recent &Files");
    ASSERT_NE(file[2]->menu(), nullptr);
    EXPECT_EQ(file[2]->menu()->actions().value(0), commands.findAction(2));
    EXPECT_EQ(file[3], commands.findAction(3));
    EXPECT_EQ(top[1]->menu()->actions().value(0)->text(), "Open Subprotocol\tDblClick");
    // A menu shows the key; binding it is the table's declaration.
    EXPECT_TRUE(commands.findAction(1)->shortcut().isEmpty());

    // The text is split at the tab. The label keeps its "&", and a text without a tab is all label
    // with an empty shortcut.
    EXPECT_EQ(appframe::menuLabel("&Open...\tCtrl+O"), "&Open...");
    EXPECT_EQ(appframe::menuShortcutText("&Open...\tCtrl+O"), "Ctrl+O");
    EXPECT_EQ(appframe::menuLabel("E&xit"), "E&xit");
    EXPECT_EQ(appframe::menuShortcutText("E&xit"), "");
}

TEST(MenuTable, ATableWhosePopupsDoNotPairAddsNothing) {
    using appframe::menuEndPopup, appframe::menuItem, appframe::menuPopup;
    static constexpr appframe::CommandSpec kOpen{1, u"file.open", u"&Open"};
    static constexpr appframe::CommandSpec kSave{2, u"file.save", u"&Save"};
    static constexpr appframe::MenuEntry kUnclosed[] = {menuPopup(u"&File"), menuItem(kOpen)};
    // The stray end comes after a valid item, so adding entries while reading would leave kOpen in
    // the menu when the exception is thrown. The empty menu at the end rules that out.
    static constexpr appframe::MenuEntry kUnopened[] = {menuItem(kOpen), menuEndPopup(), menuItem(kSave)};
    appframe::CommandTable commands;
    QMenu menu;
    EXPECT_THROW(appframe::buildMenu(commands, menu, kUnclosed), kestrel::Exception);
    EXPECT_THROW(appframe::buildMenu(commands, menu, kUnopened), kestrel::Exception);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(MenuTable, ASpecWithAKeyQtCannotReadIsRefusedAndChangesNothing) {
    // The first key is valid and only the second is not, so one good key does not save the spec.
    static constexpr appframe::CommandSpec kNonsense{2, u"file.nonsense", u"&Nonsense", u"Ctrl+S|Ctrl+Nonsense"};
    appframe::CommandTable commands;
    QWidget window;
    // With a key window set, an action bound before the refusal would show up among the window's
    // actions.
    commands.setKeyWindow(window);
    EXPECT_THROW(appframe::menuText(kNonsense), kestrel::Exception);
    EXPECT_THROW(commands.declare(kNonsense), kestrel::Exception);
    EXPECT_EQ(commands.findAction(2), nullptr);
    EXPECT_EQ(commands.spec(2), nullptr);
    EXPECT_TRUE(window.actions().isEmpty());
}

// Every context menu a part registers is read back once, by name, however often it is registered.
TEST(MenuTable, ContextMenusAreRegisteredOnceByTheirTables) {
    static constexpr appframe::CommandSpec kOpen{1, u"file.open", u"&Open"};
    static constexpr appframe::MenuEntry kMenu[] = {appframe::menuPopup(u"Node"), appframe::menuItem(kOpen),
                                                    appframe::menuEndPopup()};
    // Menus registered earlier may already be listed, so the count is taken relative to this one
    // and the new entry is expected at the back.
    const std::size_t before = appframe::contextMenus().size();
    appframe::registerContextMenu(u"NODE", kMenu);
    appframe::registerContextMenu(u"NODE", kMenu);
    const auto menus = appframe::contextMenus();
    ASSERT_EQ(menus.size(), before + 1);
    EXPECT_EQ(std::u16string(menus.back().first), u"NODE");
    // The registry refers to the registered array itself, not to a copy, so a table needs static
    // storage like kMenu's.
    EXPECT_EQ(menus.back().second.data(), kMenu);
}
