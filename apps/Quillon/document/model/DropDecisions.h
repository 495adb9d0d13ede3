// The drop targets' decisions, as functions of the formats a drag offers and the place under the
// cursor: the main window, the explorer tree, the favourites toolbar and the server file list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kestrel/BaseString.h"

namespace docdrop {

enum DropEffect : std::int32_t { DROP_NONE = 0, DROP_COPY = 1, DROP_MOVE = 2, DROP_LINK = 4 };

// The formats a drag offers. Local files come as "text/uri-list"; the designer's own formats are
// understood only by the process that made them.
struct DropFormats {
    bool serverFileList = false;
    bool files = false;
    bool treeElement = false;
    bool treeElements = false;  // several tree elements
};

// The main window: server files are linked, local files copied.
DropEffect MainFrameEffect(const DropFormats& formats);
// Whether a drop opens files: only local files do; server files that come alone are not opened.
bool MainFrameOpensDrop(const DropFormats& formats);
// What the drop reports: copy once it opened a file, none when nothing was read or opened.
DropEffect MainFrameDropResult(std::int32_t opened);

// The explorer tree under a drag.
struct ExplorerPlace {
    bool readOnlyDatabase = false;
    enum Hit { NOWHERE, ON_ITEM, OTHER_PART } hit = NOWHERE;
    bool itemIsFolder = false;
    bool itemHasParent = true;
    bool serversAreTopLevel = false;  // the tree shows servers, not one server's roots
    bool itemIsServerFolder = false;
    kestrel::WideString tabName;
};
// What the tree does with the drop highlight.
enum ExplorerHighlight { HIGHLIGHT_NONE, HIGHLIGHT_ITEM, HIGHLIGHT_PARENT, HIGHLIGHT_KEEP };
struct ExplorerOver {
    DropEffect effect = DROP_NONE;
    ExplorerHighlight highlight = HIGHLIGHT_KEEP;
    bool hideImage = false;
};
ExplorerOver ExplorerDragOver(const DropFormats& formats, const ExplorerPlace& place);
// The root a drop onto empty space goes into: "Protocols", "Components" or the user's name, for the
// tab of that name; empty (nothing happens) for servers as top-level items, the "All" tab or another
// name.
kestrel::WideString ExplorerEmptySpaceRoot(bool serversAreTopLevel, const char16_t* tabName, const char16_t* userName);

// One dropped path of an import into the explorer, in order. validate answers 0 passed, 1 failed (the
// file is skipped), 2 cancelled (nothing more is imported). import answers false when the tree needs
// no refresh for it.
struct ImportSteps {
    std::function<bool(const kestrel::WideString&)> isDirectory;
    std::function<bool(const kestrel::WideString&)> isProtocolFile;  // a standard XML extension
    std::function<void(const kestrel::WideString&)> importFolder;
    std::function<std::int32_t(const kestrel::WideString&)> validate;  // empty: no validation needed
    std::function<bool(const kestrel::WideString&)> importFile;
    std::function<void(const kestrel::WideString&)> showMessage;
};
// Runs the import of the paths; returns the refresh flag.
bool ImportDroppedPaths(const std::vector<kestrel::WideString>& paths, const ImportSteps& steps);
// "File <path> is not a supported file format. Unable to import."
kestrel::WideString UnsupportedFileMessage(const char16_t* path);

// The favourites toolbar under a drag.
struct ToolbarPlace {
    bool hitAccepted = true;
    bool betweenButtons = false;  // else on a favourites folder (its button or its open list)
    std::int32_t index = 0;
    bool targetIsFavoritesFolder = false;
    bool targetIsMostUsed = false;
    bool dragFromMostUsedList = false;  // the drag started in folder 0's drop-down list
};
struct ToolbarDefinition {
    bool readable = true;  // exactly one definition could be read
    bool fromFavorites = false;
    bool isFolder = false;
    bool isMostUsed = false;  // the fixed "Most Used" folder
    bool ofPrimaryServer = true;
};
DropEffect ToolbarDragEffect(const DropFormats& formats, const ToolbarDefinition& definition, const ToolbarPlace& place);
// Whether a definition is the fixed folder: name "Most Used" and GUID text "{FavoriteFolderGUID}".
bool IsMostUsedFolder(const char16_t* name, const char16_t* guid);

// The server file list: files are copied in where the list can take them (not its list of roots).
DropEffect ServerFileListEffect(const DropFormats& formats, bool canDropHere);

}  // namespace docdrop
