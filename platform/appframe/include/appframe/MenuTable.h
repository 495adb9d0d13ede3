// appframe menu and accelerator tables: menus, menu bars and shortcuts built from static tables.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QKeySequence>

#include "appframe/CommandSpec.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace appframe {

class CommandTable;

// One line of a menu table (a context menu). A table is a flat list: a Popup line opens a submenu
// whose lines follow up to its EndPopup; popups nest. An item is a command's spec: the menu shows its
// text with the key or gesture beside it.
enum class MenuLine { Item, Separator, Popup, EndPopup };

struct MenuEntry {
    MenuLine line;
    const CommandSpec* spec;  // an item's command
    const char16_t* text;     // a popup's text
};

constexpr MenuEntry menuItem(const CommandSpec& spec) { return {MenuLine::Item, &spec, nullptr}; }
constexpr MenuEntry menuSeparator() { return {MenuLine::Separator, nullptr, nullptr}; }
constexpr MenuEntry menuPopup(const char16_t* text) { return {MenuLine::Popup, nullptr, text}; }
constexpr MenuEntry menuEndPopup() { return {MenuLine::EndPopup, nullptr, nullptr}; }

// Adds the table's lines to a menu bar or menu: items become the commands' actions (their texts set
// from their specs), popups new menus whose commands are brought up to date each time they open.
// A table whose popups and ends do not pair throws, and nothing is added.
void buildMenuBar(CommandTable& commands, QMenuBar& bar, std::span<const MenuEntry> table);
void buildMenu(CommandTable& commands, QMenu& menu, std::span<const MenuEntry> table);

// The context menu tables of the program by name, each added once by the part that shows it, so
// that a check of the whole program can read every menu a user can open. UI thread.
void registerContextMenu(const char16_t* name, std::span<const MenuEntry> table);
std::vector<std::pair<const char16_t*, std::span<const MenuEntry>>> contextMenus();

// The keys of a spec; a key text that Qt cannot read throws.
QList<QKeySequence> specKeys(const CommandSpec& spec);
// What a menu shows of the spec: its text, and after a "\t" its first key or its gesture.
QString menuText(const CommandSpec& spec);
// The tooltip title and the status-bar prompt of the spec.
QString tooltipTitle(const CommandSpec& spec);
QString statusPrompt(const CommandSpec& spec);

// The parts of a menu text: the label before "\t" (with its "&") and the shortcut text after it.
QString menuLabel(const QString& text);
QString menuShortcutText(const QString& text);

}  // namespace appframe
