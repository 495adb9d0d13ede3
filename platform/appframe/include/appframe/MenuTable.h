// appframe menu and accelerator tables: menus, menu bars and shortcuts built from static tables.
#pragma once

#include <span>

#include <QtCore/QString>

#include "appframe/CommandUpdate.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace appframe {

class CommandTable;

// One line of a menu table. A table is a flat list: a Popup line opens a submenu whose lines follow
// up to its EndPopup; popups nest. An item's text keeps "&" before its mnemonic and "\t" before
// the shortcut shown at its right ("&Save\tCtrl+S"); the shortcut itself comes from an accelerator
// table.
enum class MenuLine { Item, Separator, Popup, EndPopup };

struct MenuEntry {
    MenuLine line;
    CommandId id;
    const char16_t* text;
};

constexpr MenuEntry menuItem(CommandId id, const char16_t* text) { return {MenuLine::Item, id, text}; }
constexpr MenuEntry menuSeparator() { return {MenuLine::Separator, 0, nullptr}; }
constexpr MenuEntry menuPopup(const char16_t* text) { return {MenuLine::Popup, 0, text}; }
constexpr MenuEntry menuEndPopup() { return {MenuLine::EndPopup, 0, nullptr}; }

// One shortcut: the command and its key in Qt's portable form ("Ctrl+S", "Shift+F5", "Del").
struct AcceleratorEntry {
    CommandId id;
    const char16_t* keys;
};

// Adds the table's lines to a menu bar or menu: items become the commands' actions (their texts set
// from the table), popups new menus whose commands are brought up to date each time they open.
// A table whose popups and ends do not pair throws, and nothing is added.
void buildMenuBar(CommandTable& commands, QMenuBar& bar, std::span<const MenuEntry> table);
void buildMenu(CommandTable& commands, QMenu& menu, std::span<const MenuEntry> table);

// Gives the commands their shortcuts and makes them work anywhere in window (a command with several
// lines gets several shortcuts). A key text that Qt cannot read throws, and nothing is changed.
void addAccelerators(CommandTable& commands, QWidget& window, std::span<const AcceleratorEntry> table);

// The parts of a menu text: the label before "\t" (with its "&") and the shortcut text after it.
QString menuLabel(const QString& text);
QString menuShortcutText(const QString& text);

}  // namespace appframe
