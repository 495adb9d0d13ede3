// appframe::MainMenu: named menus of ordered groups, filled by the parts of the program.
#include "appframe/MainMenu.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "appframe/CommandTable.h"
#include "appframe/MenuTable.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace appframe {

// A named place in a menu that others add to. The items are kept for good, while the fills are
// called again on each rebuild and what they return is not stored here.
struct MainMenu::Group {
    QString name;
    std::vector<QAction*> items;
    std::vector<Filler> fills;
};

// Menus and submenus alike live in m_menus, each behind a unique_ptr. That keeps a Menu at one
// address while the vector grows, which matters because the aboutToShow handlers hold a reference
// to it.
struct MainMenu::Menu {
    QString name;
    QMenu* menu = nullptr;
    bool onBar = false;
    std::vector<Group> groups;
};

// The bar is the QObject parent, so it deletes this object along with itself.
MainMenu::MainMenu(CommandTable& commands, QMenuBar& bar) : QObject(&bar), m_commands(commands), m_bar(bar) {}

MainMenu::~MainMenu() = default;

void MainMenu::addMenu(const char16_t* name, const char16_t* text, std::vector<const char16_t*> groups) {
    kestrel::guarded(u"MainMenu", u"addMenu", [&] {
        // Submenus share this one set of names, so a menu may not reuse a submenu's name either.
        if (menu(name) != nullptr) {
            throw kestrel::Exception(u"The menu \"%ls\" is there already", name);
        }
        auto added = std::make_unique<Menu>();
        added->name = toQString(name);
        added->menu = m_bar.addMenu(toQString(text));
        added->menu->setObjectName(added->name);
        added->onBar = true;
        for (const char16_t* group : groups) {
            added->groups.push_back(Group{toQString(group), {}, {}});
        }
        Menu& made = *added;
        m_menus.push_back(std::move(added));
        // The fillers' items come first, then the commands, the new ones among them, are updated.
        connect(made.menu, &QMenu::aboutToShow, this, [this, &made] { rebuild(made); });
        m_commands.updateWhenShown(*made.menu);
        // This first pass hides a new menu from the bar, since its groups are still empty; the
        // first item or filler added brings it back.
        rebuild(made);
    });
}

void MainMenu::addSubmenu(const char16_t* group, const char16_t* name, const char16_t* text,
                          std::vector<const char16_t*> groups) {
    kestrel::guarded(u"MainMenu", u"addSubmenu", [&] {
        if (menu(name) != nullptr) {
            throw kestrel::Exception(u"The menu \"%ls\" is there already", name);
        }
        Group* parentGroup = nullptr;
        // Looked up before anything is created, so an unknown group throws without leaving a
        // half-made submenu behind.
        Menu& parent = menuOfGroup(group, parentGroup);
        auto added = std::make_unique<Menu>();
        added->name = toQString(name);
        added->menu = new QMenu(toQString(text), parent.menu);
        added->menu->setObjectName(added->name);
        for (const char16_t* inner : groups) {
            added->groups.push_back(Group{toQString(inner), {}, {}});
        }
        Menu& made = *added;
        m_menus.push_back(std::move(added));
        connect(made.menu, &QMenu::aboutToShow, this, [this, &made] { rebuild(made); });
        m_commands.updateWhenShown(*made.menu);
        // The pointer is still good here: the push to m_menus moved no Menu, and a menu's groups
        // are filled only when it is created.
        parentGroup->items.push_back(made.menu->menuAction());
        // Only the parent is rebuilt. The submenu fills itself when something is added to one of
        // its groups or when it is about to show.
        rebuild(parent);
    });
}

void MainMenu::addItem(const char16_t* group, const CommandSpec& spec) {
    kestrel::guarded(u"MainMenu", u"addItem", [&] {
        Group* found = nullptr;
        Menu& owner = menuOfGroup(group, found);
        // The command is declared before its action is asked for, and after the group is found, so
        // a wrong group name declares nothing.
        m_commands.declare(spec);
        found->items.push_back(m_commands.action(spec.id));
        rebuild(owner);
    });
}

void MainMenu::addFiller(const char16_t* group, CommandId first, CommandId last, Filler filler) {
    kestrel::guarded(u"MainMenu", u"addFiller", [&] {
        Group* found = nullptr;
        Menu& owner = menuOfGroup(group, found);
        found->fills.push_back(std::move(filler));
        m_commands.addRunTimeRange(first, last);
        // The new filler runs at once as part of this, so it must be ready to be called when it is
        // handed over, not just when the menu opens.
        rebuild(owner);
    });
}

QMenu* MainMenu::menu(const char16_t* name) const {
    const QString wanted = toQString(name);
    for (const std::unique_ptr<Menu>& known : m_menus) {
        if (known->name == wanted) {
            return known->menu;
        }
    }
    return nullptr;
}

// Searches the groups of all menus and submenus in the order they were made. The first match wins,
// so a group name used twice leads to the earlier menu. It throws rather than returning without a
// group, so callers use found unchecked.
MainMenu::Menu& MainMenu::menuOfGroup(const char16_t* group, Group*& found) {
    const QString wanted = toQString(group);
    for (const std::unique_ptr<Menu>& known : m_menus) {
        for (Group& candidate : known->groups) {
            if (candidate.name == wanted) {
                found = &candidate;
                return *known;
            }
        }
    }
    throw kestrel::Exception(u"The menu group \"%ls\" is declared by no menu", group);
}

// The menu's items again, group by group: the commands and submenus in the order added, then what
// the fillers make now; a separator between groups that show something.
void MainMenu::rebuild(Menu& owner) {
    // QMenu::clear deletes the actions the menu itself owns if no other widget shows them. That
    // disposes of the old separators, but a filler must not return an action parented to this menu
    // and expect to use it again after the next rebuild.
    owner.menu->clear();
    bool before = false;
    for (Group& group : owner.groups) {
        // Work on a copy, or the fillers' actions would pile up in the group with every opening.
        std::vector<QAction*> items = group.items;
        for (const Filler& fill : group.fills) {
            const std::vector<QAction*> made = fill();
            items.insert(items.end(), made.begin(), made.end());
        }
        if (items.empty()) {
            continue;
        }
        // A separator is added only once an earlier group has shown something: groups with 2, 0
        // and 3 items get a single separator, in front of the last group.
        if (before) {
            owner.menu->addSeparator();
        }
        for (QAction* item : items) {
            owner.menu->addAction(item);
        }
        before = true;
    }
    // A menu whose fillers may make items stays on the bar: they run only when it opens.
    bool fills = false;
    for (const Group& group : owner.groups) {
        fills = fills || !group.fills.empty();
    }
    if (owner.onBar) {
        owner.menu->menuAction()->setVisible(before || fills);
    }
}

}  // namespace appframe
