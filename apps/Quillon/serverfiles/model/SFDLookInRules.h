// The rules of the server file dialog's "Look in" box: its top-level places and, indented beneath
// the one a folder belongs to (a user folder or shortcut whose path begins the folder's, or the
// local or server root), the chain of folders that leads to the folder; and where "Up One Level" goes.
#pragma once

#include <string>
#include <vector>

class CSFDAdapter;

struct CSFDLookInItem {
    static constexpr int KindComponent = 0;
    static constexpr int KindLocalRoot = 1;
    static constexpr int KindServerPlace = 2;
    static constexpr int KindUserFolder = 3;

    std::u16string name;
    std::u16string path;
    bool isLocal = false;
    int kind = KindComponent;
};

class CSFDLookInRules {
public:
    using Text = std::u16string;
    static constexpr const char16_t* DebugTarget = u"SFDDebug";

    struct Entry {
        CSFDLookInItem item;
        int indent = 0;
    };
    struct Chain {
        std::vector<Entry> entries;
        int selected = -1;  // none
        bool reachedByShortcut = false;
    };

    // The top-level places, then the chain of the path below the one it belongs to, its deepest
    // folder selected; only the places, nothing selected, for an empty or missing path or one that
    // belongs to no place.
    static Chain Load(CSFDAdapter& adapter, const std::vector<CSFDLookInItem>& topLevel, const Text& path, bool local,
                      bool checkShortcuts);

    enum class Up { Nothing, SelectParent, WelcomePage };
    // Where "Up One Level" goes from the selected entry: the entry above an indented one, the
    // welcome page from a server place or user folder, nowhere from the local root.
    static Up MoveUp(const Chain& chain);
    // Drops the entries indented below the entry (after a choice in the drop-down).
    static void RemoveChildren(Chain& chain, int index);
};
