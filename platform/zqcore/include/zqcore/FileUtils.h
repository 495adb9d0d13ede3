// fu: the file operations of the local machine that the designer's file dialogs use, over POSIX paths
// ("/" the separator and the root). There are no drives and no network neighbourhood on this side;
// the neighbourhood's names below exist because server paths of a Windows server reach it.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

namespace fu {

// One folder entry: name, last-modified text ("YYYY-MM-DD HH:MM:SS", UTC, empty when unknown),
// folder flag, size in bytes, a further flag (never set by this library) and a target path (empty
// unless the entry leads somewhere else than its folder and name).
struct DirectoryItem {
    kestrel::WideString name;
    kestrel::WideString lastModified;
    bool isFolder = false;
    std::int64_t size = 0;
    bool flag = false;
    kestrel::WideString target;

    void set(const char16_t* itemName, const char16_t* modified, bool folder, std::int64_t bytes, bool extra,
             const char16_t* itemTarget);
};

// File types of getFileType.
constexpr int kTypeMissing = -1;
constexpr int kTypeFile = 0;
constexpr int kTypeFolder = 1;
// A path the caller may not look into (the server's answer, or a folder on the way refusing it).
constexpr int kTypeAccessDenied = -3;
inline constexpr const char16_t* kAccessDenied = u"Access is denied.";

inline constexpr char16_t kPathSep = u'/';
inline constexpr const char16_t* kLocalRootPath = u"/";
inline constexpr const char16_t* kLocalRootName = u"Local Computer";
// The network neighbourhood as a Windows server names it: a path of two backslashes, under which
// machines and their shares follow.
inline constexpr const char16_t* kNetworkNeighborhoodPath = u"\\\\";
inline constexpr const char16_t* kNetworkNeighborhoodName = u"Network Neighborhood";

// The type of what the path names: kTypeMissing, kTypeFolder, kTypeFile or, when a folder on the
// way may not be searched, kTypeAccessDenied. A symbolic link is what it points to; a dangling one
// is a file.
int getFileType(const char16_t* path);
bool doesFileExist(const char16_t* path);
// Whether the path itself is a symbolic link.
bool isLink(const char16_t* path);
// Appends the folder's entries (never "." or "..") to items, in the file system's order. False,
// with items unchanged, when the folder cannot be read.
bool getFolderContents(const char16_t* folder, std::vector<DirectoryItem>& items);
// The folder with every missing one above it; true when it is a folder afterwards.
bool createDirectory(const char16_t* path);
// A new empty file; an existing one is left as it is. False when it cannot be made.
bool createFile(const char16_t* path);
// A file, or a folder with all it holds; links are copied as links, never followed. An existing
// target is never replaced, and a folder is never copied into itself: false then, and for any
// failure.
bool copy(const char16_t* source, const char16_t* target);
// A new name in place; an existing target is never replaced.
bool rename(const char16_t* from, const char16_t* to);
// A file or link, or a folder with all it holds (links removed, never followed).
bool deletePath(const char16_t* path);
// Moves the file or folder into the user's trash (the freedesktop layout under $XDG_DATA_HOME,
// ~/.local/share by default), with its information file, so that a file manager can restore it.
bool recycle(const char16_t* path);
// Whether the name matches the wild-card pattern ("*", "?", "[...]" as fnmatch reads them); a
// leading "." is matched like any other character.
bool matches(const char16_t* name, const char16_t* pattern, bool ignoreCase);

// The path with the separator at its end (nothing added to an empty path or one that ends in it).
kestrel::WideString addTrailingPathsep(const char16_t* path, char16_t separator = kPathSep);
bool isNetNei(const char16_t* path);
bool startsWithNetNei(const char16_t* path);

}  // namespace fu
