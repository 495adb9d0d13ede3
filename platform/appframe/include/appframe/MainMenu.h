// appframe::MainMenu: a window's menu bar as named menus of ordered groups, which the parts of a
// program fill with their own commands.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>

#include "appframe/CommandSpec.h"

class QAction;
class QMenu;
class QMenuBar;

namespace appframe {

class CommandTable;

// The main window declares the skeleton: its menus in order, each with its groups in order (a group
// is named "<menu>.<group>": "File.Open"), and submenus placed in a group of another menu. Each part
// of the program then adds its commands to the groups where they belong, in its own command
// installation, so that no central list must be kept in step. Groups that hold items are set apart
// by separators; an empty group shows nothing, and a menu without items or fillers is hidden.
//
// A filler makes items each time its menu opens (recent files, the window list) for a range of
// commands; the commands of the menu are brought up to date after it ran. UI thread only.
class MainMenu : public QObject {
    Q_OBJECT

public:
    MainMenu(CommandTable& commands, QMenuBar& bar);
    ~MainMenu() override;

    // A menu of the bar, after those declared before it.
    void addMenu(const char16_t* name, const char16_t* text, std::vector<const char16_t*> groups);
    // A submenu at the end of a group of another menu.
    void addSubmenu(const char16_t* group, const char16_t* name, const char16_t* text,
                    std::vector<const char16_t*> groups);
    // The command declared with its spec on the table (CommandTable::declare) and its item put at the
    // end of the group. An unknown group throws.
    void addItem(const char16_t* group, const CommandSpec& spec);
    // Items that filler makes for the commands first..last each time the group's menu opens; the
    // actions it gives stay its own. The table learns that these commands are made at run time.
    using Filler = std::function<std::vector<QAction*>()>;
    void addFiller(const char16_t* group, CommandId first, CommandId last, Filler filler);

    // The menu of the name, or null.
    QMenu* menu(const char16_t* name) const;
private:
    struct Group;
    struct Menu;
    Menu& menuOfGroup(const char16_t* group, Group*& found);
    void rebuild(Menu& menu);

    CommandTable& m_commands;
    QMenuBar& m_bar;
    std::vector<std::unique_ptr<Menu>> m_menus;
};

}  // namespace appframe
