// CMenuUtils: the edits of a built menu: tidying its separators and finding or deleting its items by
// text or command.
#pragma once

#include <cstdint>

class QMenu;
namespace appframe {
class CommandTable;
}

// Stateless; UI thread only. A menu's items are its actions: a separator counts as an item, a
// submenu as one item; positions count from 0. Texts keep their "&" mnemonic markers.
class CMenuUtils {
public:
    // Removes every separator that follows another, then those at the end, then those at the start.
    static void RemoveExtraSeparators(QMenu* menu);
    // Deletes the first item whose text equals the name (A-Z folded); false when none does or for null.
    static bool DeleteMenuItemByName(QMenu* menu, const char16_t* name);
    // The position of the first item whose text equals the name (A-Z folded); -1 when none does; 0
    // for null.
    static int GetMenuItemPositionByName(QMenu* menu, const char16_t* name);
    // Deletes the first item at or after the position that runs the command; false when none does.
    static bool DeleteFirstMenuItemByID(QMenu* menu, const appframe::CommandTable& commands,
                                        std::uint32_t commandId, int startPosition);
    // Finds the command in the menu or, depth first, in its submenus: the menu that holds it and
    // its position there. False when it is nowhere or for null.
    static bool RecursiveGetMenuPosition(QMenu* menu, const appframe::CommandTable& commands,
                                         std::uint32_t commandId, QMenu*& owner, int& position);
};
