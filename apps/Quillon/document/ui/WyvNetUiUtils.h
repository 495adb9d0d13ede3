// CWyvNetUiUtils: the widget half of the document helpers: tooltips of disabled controls and of
// toggle commands, lock and server overlays, toolbar icons (the menus' edits are CMenuUtils).
#pragma once

#include <cstdint>

#include "kestrel/Array.h"

class QAction;
class QEvent;
class QIcon;
class QMenu;
class QWidget;
struct ComponentDefStruct;

namespace appframe {
class CommandTable;
class CommandUpdate;
class ImageList;
}  // namespace appframe

namespace grids {
class CommandBarImageManager;
}

// Stateless functions but for the overlay caches; UI thread only (the lock overlay cache also takes
// its lock).
class CWyvNetUiUtils {
public:
    // ---- Checkpoints (WyvNetUiUtilsCheckpoints.cpp)
    // Before a run clears checkpoint data: true at once when the user chose never to be asked or
    // holds Ctrl; otherwise the question, whose ticked box (whichever button closed it) stops every
    // later question. True for "Continue".
    static bool UserConfirmClearCheckpoint();

    // ---- Tooltips
    struct Dialog {
        // Called with the dialog's events: for a mouse move, the first of the controls (in order)
        // whose rectangle holds the point shows its tooltip there, disabled or not; that control,
        // or null.
        static QWidget* HandleTooltipsActivation(QWidget* dialog, QEvent* event,
                                                 const kestrel::Array<QWidget*>& controls);
    };
    // The toggle command's tooltip from the toggle-button table: enabled and on, enabled and off,
    // or disabled; empty for a command the table does not hold.
    static void UpdateCmdUITooltipTitle(appframe::CommandUpdate* update, bool enabled, bool on);
    // Gives the command's action (its toolbar buttons among them) the tooltip; nothing for null.
    static void UpdateCmdUITooltipTitle(appframe::CommandUpdate* update, const char16_t* title, int flag);
    static void UpdateExistingTooltip() {}

    // ---- Images
    // The item's image, or for an item with private versions the image with a lock over it: green
    // when the connection's user holds them (A-Z folded), red otherwise. The overlaid images are
    // appended to the list once per list, icon name and colour. An item with private versions needs
    // a connection ("Cannot dereference a NULL pointer").
    static int GetOrCreateLockImageIndex(appframe::ImageList* list, const ComponentDefStruct* item);
    // The list's image at the base index with the sign of a server without connection, appended
    // once per list; its index.
    static int GetOrCreateDisconnectedSvrImage(appframe::ImageList* list, int baseIndex);

    struct Toolbar {
        // The command's 16-pixel image; loaded from the program's bitmap of that id when the
        // manager has none. Null for null or when there is no such bitmap.
        static const QIcon* GetToolbarIconImage(grids::CommandBarImageManager* images, int id);
    };

    // ---- Sorting
    // CWyvNetUtils::CompareExplorerItems, as the lists' sort callback.
    static int CompareExplorerItems(const ComponentDefStruct* a, const ComponentDefStruct* b);
};
