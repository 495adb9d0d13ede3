// CSFDDialogRules: the decisions of the server file dialog's window that need no widget: what each
// purpose variant sets, where the dialog opens, which toolbar buttons are usable, what a committed
// name field means, and the texts and checks of choosing sources, a destination or a folder.
#pragma once

#include <string>
#include <vector>

#include "serverfiles/model/SFDFileListRules.h"
#include "serverfiles/model/SFDLookInRules.h"

class CSFDAdapter;
class CSFDPathRules;

// The purpose of a dialog and what it sets.
enum class SFDVariant { Sources, Destination, Directory, Upload, Browser };

struct SFDDialogSettings {
    std::u16string title;
    bool multiSelect = true;
    bool localOnly = false;
    bool serverOnly = false;
    bool nameReadOnly = false;
    bool dirMode = false;
    bool reportUnknownName = true;
    bool preview = false;
    bool showDragNote = false;
    std::u16string okText = u"Select";
    std::u16string nameLabel = u"File name:";
    std::u16string lastDirValue = u"LastDirectory";
    std::u16string lastDirIsLocalValue = u"LastDirectoryIsLocal";
    std::u16string helpTopic = u"user\\ui\\dialogs\\select_file_source.htm";
};

// The toolbar's buttons after a navigation, selection or view change.
struct SFDToolbarState {
    bool up = false;
    bool del = false;
    bool newFolder = false;
    bool shortcut = false;
    bool listEnabled = false;  // usable: not on the welcome page and not the current view
    bool detailsEnabled = false;
    bool listPressed = false;
    bool detailsPressed = false;
};

// The file list's context menu entries that can be chosen.
struct SFDMenuState {
    bool open = true;
    bool openWith = true;
    bool cut = true;
    bool copy = true;
    bool paste = true;
    bool createShortcut = true;
    bool del = true;
    bool rename = true;
    bool newFile = true;
    bool newFolder = true;
};

// What the context menu depends on besides the selection.
struct SFDMenuContext {
    bool welcomePage = false;
    bool clipboardEmpty = true;
    bool dirMode = false;
    bool onServer = false;
    bool canCreateFile = true;
    bool canMoveAndCopy = true;
    bool canMoveFile = true;
};

class CSFDDialogRules {
public:
    using Text = std::u16string;
    // Separates several names in the name field; a name holding it is written in double quotes.
    static constexpr const char16_t* FileSep = u";";
    static constexpr const char16_t* DragNote = u"Note: Drag and drop to copy files between desktop and server";
    static constexpr const char16_t* NotOnServer = u"This location is not accessible on the server";
    static constexpr const char16_t* MixedSelection = u"Doing nothing. Select either one directory or only files.";
    static constexpr const char16_t* NoCutCopy = u"This server version does not support cut/copy/paste";

    // The settings of a variant; local is the caller's flag (ignored by the upload variant, which
    // is always on the server).
    static SFDDialogSettings Settings(SFDVariant variant, bool local);

    struct Folder {
        Text path;  // empty: the welcome page
        bool isLocal = false;
    };
    // Where the dialog opens: the default path's folder (a file's folder, or the parent of a name
    // that does not resolve), else the remembered folder when its side is offered, else nothing.
    static Folder StartFolder(CSFDAdapter& adapter, const CSFDPathRules& paths, const SFDDialogSettings& settings,
                              const Text& defaultPath, const Text& publicFolder, const Folder& remembered);

    // The folder and view remembered under the SFD key, by the variant's value names; a missing
    // key or value leaves what is passed in.
    static void ReadMemory(const SFDDialogSettings& settings, Folder& folder, int& viewMode);
    static void WriteMemory(const SFDDialogSettings& settings, const Folder& folder, int viewMode);

    // The look-in box's places: the user's folder, the server's root and public folder as the
    // browsing setting allows, the local root, then the shortcuts of the offered sides.
    static std::vector<CSFDLookInItem> TopLevelPlaces(CSFDAdapter& adapter, const SFDDialogSettings& settings);

    static SFDToolbarState Toolbar(bool welcomePage, bool lookInAtTop, const std::vector<CSFDListItem>& selection,
                                   int viewMode);

    // What a committed name field (trimmed) asks for.
    enum class NameEntry { ClearFilter, Nothing, SetFilter, ConfirmFilter, SeveralNames, OneName };
    static NameEntry Classify(const Text& text, const Text& filter);
    // Several names split and trimmed, one name as it is.
    static std::vector<Text> SplitNames(const Text& text);
    static Text JoinNames(const std::vector<Text>& names);
    static Text Trimmed(const Text& text);

    static SFDMenuState ContextMenu(const std::vector<CSFDListItem>& selection, const SFDMenuContext& context);

    // "New Folder", else "New Folder" followed by 1, 2, ... until no listed name is exactly it.
    static Text FreeNewName(const Text& base, const std::vector<Text>& listed);
    static Text DeleteQuestion(std::size_t count);

    // The question before local files the server cannot reach are uploaded.
    static Text NotAccessibleQuestion(const std::vector<Text>& paths);
    // A typed destination is absolute: "\\" or a drive on a Windows server, a leading "\" or "/" elsewhere.
    static bool IsAbsoluteDestination(const Text& text, bool windowsServer);
    // Why a folder text cannot be chosen, empty when it can: nothing chosen, or a Windows drive
    // root or the network neighbourhood.
    static Text FolderRefusal(const Text& text, bool windowsServer);
};
