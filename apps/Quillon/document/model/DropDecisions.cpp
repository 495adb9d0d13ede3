// The drop targets' decisions.
#include "document/model/DropDecisions.h"

namespace docdrop {

namespace {
// Answers, for each drop target, which effect a drag gets, and runs the import of paths dropped on
// the explorer. The effect functions only read the offered formats and the place, so they can be
// called on each mouse move. Refusals are tested first, and what is left is mapped to copy, move
// or link. ImportDroppedPaths alone has effects, all of them through the callbacks in ImportSteps.
const char16_t* const kFavoriteFolderGuid = u"{FavoriteFolderGUID}";
}  // namespace

DropEffect MainFrameEffect(const DropFormats& formats) {
    if (formats.serverFileList) {
        return DROP_LINK;
    }
    return formats.files ? DROP_COPY : DROP_NONE;
}

bool MainFrameOpensDrop(const DropFormats& formats) {
    // A drag offering both server files and local files shows DROP_LINK in MainFrameEffect, yet
    // its local files are opened.
    return formats.files;
}

DropEffect MainFrameDropResult(std::int32_t opened) {
    return opened > 0 ? DROP_COPY : DROP_NONE;
}

ExplorerOver ExplorerDragOver(const DropFormats& formats, const ExplorerPlace& place) {
    ExplorerOver over;
    if (place.readOnlyDatabase || formats.serverFileList) {
        // The defaults refuse the drop but leave the highlight and the drag image as they are.
        return over;
    }
    if (!formats.files && !formats.treeElement && !formats.treeElements) {
        over.hideImage = true;
        return over;
    }
    switch (place.hit) {
    case ExplorerPlace::ON_ITEM:
        if (place.itemIsFolder) {
            if (place.serversAreTopLevel && place.itemIsServerFolder) {
                over.highlight = HIGHLIGHT_NONE;
                return over;
            }
            over.highlight = HIGHLIGHT_ITEM;
            over.effect = DROP_COPY;
        } else if (place.itemHasParent) {
            // An item that is no folder stands for the folder holding it. Without a parent it
            // keeps the defaults, so no drop.
            over.highlight = HIGHLIGHT_PARENT;
            over.effect = DROP_COPY;
        }
        return over;
    case ExplorerPlace::NOWHERE:
        over.highlight = HIGHLIGHT_NONE;
        if (!place.serversAreTopLevel && !place.tabName.equalsNoCase(u"All")) {
            over.effect = DROP_COPY;
        }
        return over;
    case ExplorerPlace::OTHER_PART:
        break;
    }
    return over;
}

kestrel::WideString ExplorerEmptySpaceRoot(bool serversAreTopLevel, const char16_t* tabName, const char16_t* userName) {
    const kestrel::WideString tab(tabName != nullptr ? tabName : u"");
    if (serversAreTopLevel || tab.isEmpty() || tab.equalsNoCase(u"All")) {
        return kestrel::WideString();
    }
    if (tab.equalsNoCase(u"Protocols") || tab.equalsNoCase(u"Components") ||
        (userName != nullptr && *userName != 0 && tab.equalsNoCase(userName))) {
        // The tab's own spelling is returned, so "protocols" stays in lower case.
        return tab;
    }
    return kestrel::WideString();
}

kestrel::WideString UnsupportedFileMessage(const char16_t* path) {
    kestrel::WideString text;
    text.format(u"File %ls is not a supported file format. Unable to import.", path != nullptr ? path : u"");
    return text;
}

bool ImportDroppedPaths(const std::vector<kestrel::WideString>& paths, const ImportSteps& steps) {
    // A single false from importFile clears the flag for the whole batch; folders, unsupported
    // files and skipped files leave it alone.
    bool refresh = true;
    for (const kestrel::WideString& path : paths) {
        if (steps.isDirectory(path)) {
            steps.importFolder(path);
            continue;
        }
        if (!steps.isProtocolFile(path)) {
            steps.showMessage(UnsupportedFileMessage(path.c_str()));
            continue;
        }
        // Calling an empty std::function throws, hence the test. Results other than 1 and 2 count
        // as passed.
        if (steps.validate) {
            const std::int32_t result = steps.validate(path);
            if (result == 2) {
                // Paths imported before the cancel stay imported, and their refresh flag is still
                // returned.
                break;
            }
            if (result == 1) {
                continue;
            }
        }
        if (!steps.importFile(path)) {
            refresh = false;
        }
    }
    return refresh;
}

bool IsMostUsedFolder(const char16_t* name, const char16_t* guid) {
    // Both must match, so a user's own folder named "Most Used" is not taken for the fixed one.
    return kestrel::WideString(name != nullptr ? name : u"").equalsNoCase(u"Most Used") &&
           kestrel::WideString(guid != nullptr ? guid : u"").equalsNoCase(kFavoriteFolderGuid);
}

DropEffect ToolbarDragEffect(const DropFormats& formats, const ToolbarDefinition& definition, const ToolbarPlace& place) {
    if (!place.hitAccepted || formats.serverFileList || formats.treeElements || !definition.readable) {
        return DROP_NONE;
    }
    if (!definition.fromFavorites && (definition.isFolder || !definition.ofPrimaryServer)) {
        return DROP_NONE;
    }
    // A folder can only be placed between buttons, which keeps folders from being nested; the
    // fixed folder cannot be dragged at all.
    if (definition.isFolder && (definition.isMostUsed || !place.betweenButtons)) {
        return DROP_NONE;
    }
    DropEffect effect = DROP_NONE;
    if (place.betweenButtons) {
        // Nothing may land before the first button.
        if (place.index == 0) {
            return DROP_NONE;
        }
        effect = definition.fromFavorites ? DROP_MOVE : DROP_COPY;
    } else {
        if (!place.targetIsFavoritesFolder || place.targetIsMostUsed) {
            return DROP_NONE;
        }
        effect = definition.fromFavorites ? DROP_MOVE : DROP_COPY;
    }
    // Dragging out of the "Most Used" list never moves: a favourite's DROP_MOVE becomes DROP_COPY
    // here.
    if (effect == DROP_MOVE && place.dragFromMostUsedList) {
        effect = DROP_COPY;
    }
    return effect;
}

DropEffect ServerFileListEffect(const DropFormats& formats, bool canDropHere) {
    return canDropHere && formats.files && !formats.treeElement ? DROP_COPY : DROP_NONE;
}

}  // namespace docdrop
