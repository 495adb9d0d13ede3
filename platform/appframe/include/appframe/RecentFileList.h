// appframe::RecentFileList: the recent-file list of a program, its menu and its place in the settings store.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "appframe/CommandUpdate.h"
#include "kestrel/BaseString.h"

class QAction;
class QMenu;

namespace appframe {

class CommandTable;

// The documents opened last, newest first, a fixed number of entries (an empty entry is a free
// place). Entry i is command firstCommand + i in the menu. The list lives under a key of the
// settings store: the program's key with the section below it, one text value per entry named by
// the entry format with the entry's number from 1 ("File%d": "File1", "File2", ...).
//
// A program that keeps another kind of path in its list derives from it and overrides how paths
// are added and shown. Used on the UI thread only.
class RecentFileList {
public:
    // The command ids of recent files 1 to 16; no list holds more entries.
    static constexpr CommandId FirstRecentFileCommand = 57616;
    static constexpr CommandId LastRecentFileCommand = 57631;
    static constexpr int MaxEntries = 16;

    // profileKey: the program's key path in the settings store; section: the key below it;
    // entryFormat: the value names, with one %d for the entry's number; size: the number of entries
    // (1 to MaxEntries, else "Invalid recent file list size %d"); maxDisplayLength: the longest
    // menu text of an entry.
    RecentFileList(CommandId firstCommand, const char16_t* profileKey, const char16_t* section,
                   const char16_t* entryFormat, int size, int maxDisplayLength);
    virtual ~RecentFileList();
    RecentFileList(const RecentFileList&) = delete;
    RecentFileList& operator=(const RecentFileList&) = delete;

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    // The entry at the index; the empty text for a free place or an index outside the list.
    const kestrel::WideString& operator[](int index) const;
    CommandId GetFirstCommand() const { return m_firstCommand; }
    int GetMaxDisplayLength() const { return m_maxDisplayLength; }

    // The path as the newest entry: an entry equal to it moves to the top, else the oldest goes.
    // The program's id is for desktops that keep their own list; this one keeps none.
    virtual void Add(const char16_t* path, const char16_t* applicationId);
    virtual void Add(const char16_t* path);
    // Removes the entry; the later ones move up and the last place becomes free. An index outside
    // the list does nothing.
    virtual void Remove(int index);
    // The menu text of an entry: its name alone when it lies in the current directory (of the
    // length given), else the path shortened to the display length ("/first/.../last/name"), at
    // least the name when atLeastName is set. False for a null current directory, a free place or
    // an index outside the list.
    virtual bool GetDisplayName(kestrel::WideString& name, int index, const char16_t* currentDirectory,
                                int currentDirectoryLength, bool atLeastName = true) const;

    // The commands of the entries that have a menu text, each with its text as UpdateMenu gives it.
    std::vector<QAction*> MenuItems(CommandTable& commands) const;
    // Fills the menu with one command per entry that has a menu text ("&1 name", ..., "1&0 name",
    // "&11 name", ...), the command of entry i being firstCommand + i whatever entries before it
    // were left out; "&" in a name is doubled. Without any, one disabled item with emptyText.
    void UpdateMenu(CommandTable& commands, QMenu& menu, const QString& emptyText) const;

    // Reads the entries from the settings store; a value that is missing or not a text leaves a
    // free place. Failures of the store throw.
    void ReadList();
    // Writes the entries in one change of the store: every value of the list is removed, then the
    // entries that are not free are written. Failures of the store throw.
    void WriteList() const;

protected:
    // The key path of the list and the value name of an entry.
    kestrel::WideString keyPath() const;
    kestrel::WideString valueName(int index) const;

    std::vector<kestrel::WideString> m_entries;

private:
    CommandId m_firstCommand;
    kestrel::WideString m_profileKey;
    kestrel::WideString m_section;
    kestrel::WideString m_entryFormat;
    int m_maxDisplayLength;
};

}  // namespace appframe
