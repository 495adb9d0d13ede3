// The save and select dialog's browsing rules: where it opens for the item it is given, the
// database's top level as it shows it, the order of a folder's rows, and which explorer tree a
// folder is read from.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class CQNServerConnection;
struct ComponentDefStruct;

namespace savedialog {

// What the dialog asks of the explorer's trees (the explorer installs it; UI thread). The records
// are the trees' own and outlive the dialog's use of them.
class iDatabaseFolders {
public:
    virtual ~iDatabaseFolders() = default;
    virtual const ComponentDefStruct* FindItemPath(const kestrel::WideString& path) = 0;
    virtual const ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) = 0;
    // The folder's child items as the tree of that pane holds them for the connection (pane 4, the
    // servers' tree, holds every connected server's); false when it has no such folder.
    virtual bool GetChildren(int pane, CQNServerConnection* connection, const kestrel::WideString& folder,
                             std::vector<const ComponentDefStruct*>& items) = 0;
    // Whether the explorer has the servers' tree (pane 4), where other users' folders are browsed.
    virtual bool HasServersTree() = 0;
    // The explorer's rule for a new folder's name.
    virtual bool IsFolderNameValid(const kestrel::WideString& name) = 0;
    // The dialog made the folder on the server: the explorer reloads the branch of the parent
    // folder and tells its panes (an explorer event of a folder created, from outside the
    // explorer); the new folder's record, or null when the tree does not show it. The records
    // handed out live until the explorer next rebuilds a tree (as it does on the event): the
    // dialog keeps copies.
    virtual const ComponentDefStruct* FolderCreated(CQNServerConnection* connection, const kestrel::WideString& parent,
                                                    const kestrel::WideString& folder) = 0;
};

// Where the dialog opens: the folder ("\" between its parts; the user's folder when nothing else
// applies), the proposed name and the item found.
struct Location {
    kestrel::WideString folder{u""};
    kestrel::WideString name{u""};
    const ComponentDefStruct* item = nullptr;
};
// cleanedPath: the configuration's path made one line; guid: its key 0. An item the explorer
// knows gives its folder and name; else the item of the GUID (not the generic protocol's or
// subprotocol's, not a template); a new protocol's title proposes no name.
Location InitialLocation(const kestrel::WideString& cleanedPath, const kestrel::WideString& guid, unsigned int flags,
                         const kestrel::WideString& userName, iDatabaseFolders& folders,
                         bool (*isTemplate)(const kestrel::WideString& path) = nullptr);

// The configuration's path made one line: carriage returns become blanks, line feeds go, and the
// trailing blanks are trimmed.
kestrel::WideString CleanedPath(const kestrel::WideString& path);

// A title the designer gives a new, unsaved protocol ("SubProtocol...", "EmptySubProtocol",
// "Empty SubProtocol", "EmptyProtocol", "New Protocol..."; A-Z folded).
bool IsNewProtocolTitle(const kestrel::WideString& name);

// The name field once a folder is listed: choosing a folder it holds the full target path (the
// folder, "\" and the given item's name, which is the part of the configuration's path after its
// last delimiter); in the select modes it is emptied, as the item chosen lay in the folder left; a
// save or a copy keeps the typed name (false: the field keeps its text).
bool NameAfterListing(unsigned int flags, const kestrel::WideString& folder, const kestrel::WideString& givenPath,
                      kestrel::WideString& name);

// The top level: the user's folder, "Protocols", "Components", then the other users' folders.
std::vector<kestrel::WideString> RootNames(const kestrel::WideString& userName, const std::vector<kestrel::WideString>& otherUsers);

// The rows of a folder: folders first, then (outside folder mode) the other items, each group by
// name with A-Z folded and digit runs compared by value.
std::vector<const ComponentDefStruct*> SortedRows(const std::vector<const ComponentDefStruct*>& items, bool foldersOnly);

// The explorer pane whose tree holds the folder: 1 "Protocols", 2 "Components", 3 "All", 0 the
// user's, 4 anything else and any server but the primary one; by the path's first part, A-Z folded.
int TreePaneOf(const kestrel::WideString& folder, const kestrel::WideString& userName, bool primaryServer);

}  // namespace savedialog
