// zqDirectoryIterator: the entries of one folder whose names match a pattern.
//
// The pattern is a folder, a "/" and a wild-card name ("*" any run of characters, "?" one, as
// fnmatch reads them, a leading "." matched like any other character); "*.*" means every entry, as
// it does in the paths the system's callers build. A pattern without wild cards that names a folder
// lists all of it. Links are reported as links and never followed: a link to a folder is not a
// folder here. "." and ".." are never listed.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kestrel/BaseString.h"

struct zqDirectoryItem {
    kestrel::WideString name;
    bool isDirectory = false;
    bool isLink = false;
};

class zqDirectoryIterator {
public:
    zqDirectoryIterator() = default;
    zqDirectoryIterator(const zqDirectoryIterator&) = delete;
    zqDirectoryIterator& operator=(const zqDirectoryIterator&) = delete;
    ~zqDirectoryIterator() { Close(); }

    // Starts a listing after closing any open one; false when the folder cannot be read.
    bool Open(const char16_t* pattern);
    // The next matching entry, in the order the file system gives them; false at the end. An entry
    // whose name is not UTF-8 is passed over: no path of the system's wide text can name it.
    bool Next(zqDirectoryItem& item);
    // The status of the entry Next answered last, through a link to what it names, else of the
    // link itself; false when neither can be read. The entry is looked up in the open folder by
    // its own name, not by a path walked again from the root for every entry.
    bool Status(struct stat& status) const;
    void Close();

    // The full paths of the matching files (not folders, not links to folders) of the pattern.
    static bool GetWildCardFiles(const char16_t* pattern, std::vector<kestrel::WideString>& paths);

private:
    // The status of the entry of this name, looked up in the open folder; flags as fstatat takes
    // them.
    bool EntryStatus(const char* name, struct stat& status, int flags) const;

    DIR* m_directory = nullptr;
    std::string m_folder;
    std::string m_leaf;
    // The bytes of the last entry's name, as the folder holds it.
    std::string m_name;
};
