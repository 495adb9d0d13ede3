// CPathLookInList: the entries of the folder list of a protocol-database path, as a file dialog's
// "Look in" list shows them: every top-level folder, and below the one a path starts with, the
// chain of its folders down to the path's last one, each a level deeper.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class CPathLookInList {
public:
    // A folder: its name and its path; a top-level folder has no path.
    struct Folder {
        kestrel::WideString name;
        kestrel::WideString path;
    };
    struct Entry {
        Folder folder;
        int indent = 0;  // 0 for a top-level folder, one more per level below it
    };

    // Replaces the top-level folders; the entries stay as they are until the next Load.
    void SetTopLevelDirs(std::vector<Folder> folders) { m_topLevel = std::move(folders); }

    // Rebuilds the entries for a path whose parts are separated by "\" (each part trimmed, empty
    // parts kept): the top-level folders, then, when the first part names one of them exactly, the
    // further parts below it, each path the parts so far joined by "\". Answers the entry to select:
    // the deepest one inserted, the matching top-level folder, or -1 when none matches.
    int Load(const kestrel::WideString& path);

    // Inserts a folder right after the entry, a level deeper; answers its index, or -1 and inserts
    // nothing when the index names no entry.
    int InsertBelow(int index, Folder folder);
    // Removes the entries that follow the entry and lie deeper than it, up to the first that does not.
    void RemoveChildren(int index);
    // The user chose the entry: the entries below it go. Answers what the owner is told (the path,
    // or the name of a top-level folder); false, and nothing changed, when there is no choice to
    // make (an index outside the list, or a list of fewer than two entries).
    bool Choose(int index, kestrel::WideString& reported);
    // Goes up one level from the entry: answers the entry just above it, whose children go, or -1
    // and nothing changed for a top-level entry, an index outside the list or a list of one.
    int MoveUp(int index);

    const std::vector<Entry>& Entries() const { return m_entries; }
    // What the edit part shows for an entry: its path, or its name when it has none.
    static const kestrel::WideString& ShownText(const Entry& entry);

private:
    std::vector<Folder> m_topLevel;
    std::vector<Entry> m_entries;
};
