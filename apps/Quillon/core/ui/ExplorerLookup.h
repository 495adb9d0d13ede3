// iExplorerLookup: the explorer's items as the other windows look them up, and the views that
// follow a change of the database.
#pragma once

struct ComponentDefStruct;

// Installed by the main window while it lives (Set); without one no item is found and nothing is
// updated. UI thread only.
class iExplorerLookup {
public:
    virtual ~iExplorerLookup() = default;

    // The item of a database path, or null; the explorer keeps it.
    virtual ComponentDefStruct* FindItemPath(const char16_t* path) {
        (void)path;
        return nullptr;
    }
    // The newest item of a GUID: also among the Network pane's servers with includeNetwork, on
    // every server with anyServer. Null when none.
    virtual ComponentDefStruct* FindItemPathByGuid(const char16_t* guid, bool includeNetwork, bool anyServer) {
        (void)guid;
        (void)includeNetwork;
        (void)anyServer;
        return nullptr;
    }
    // Whether the explorer pane of the index (0 User, 1 Protocols, 2 Components, 3 All) is there.
    virtual bool HasPane(int index) {
        (void)index;
        return false;
    }
    // Whether the explorer holds the newest item of the GUID (FindItemPathByGuid on every server):
    // without any of the User, Protocols and Components panes nothing can be looked up, and every
    // GUID counts as held; without an explorer none does.
    virtual bool HoldsItemOfGuid(const char16_t* guid) {
        (void)guid;
        return false;
    }
    // The first of the User, Protocols and Components trees that holds the item of the path shows
    // it selected, in its pane brought to the front, with its help; false when none does.
    virtual bool LocateItemPath(const char16_t* path) {
        (void)path;
        return false;
    }
    // The item selected in the explorer pane of its kind (Protocols, Components, else the user's),
    // found by its path on its own server; with showHelp its help shows. The pane is not brought
    // to the front, and nothing happens while it shows its flat list.
    virtual void SetItemSelection(const ComponentDefStruct& item, bool showHelp) {
        (void)item;
        (void)showHelp;
    }
    // The explorer pane of the index loads its tree again (-1: every pane).
    virtual void UpdateViews(int index, bool onlyIfChanged, bool useSearchState) {
        (void)index;
        (void)onlyIfChanged;
        (void)useSearchState;
    }
    // The explorer lists the protocols that use the item of the name (the catalog's usage search);
    // nothing for an empty name.
    virtual void FindReferences(const char16_t* name) { (void)name; }
    // The favourites bar takes the new images of its items.
    virtual void UpdateFavorites() {}

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iExplorerLookup* lookup);
    static iExplorerLookup& Get();
};
