// zqDirectoryIterator over opendir and fnmatch.
#include "zqcore/DirectoryIterator.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "Utf8Text.h"
#include "kestrelCore/Unicode.h"

namespace {

using zqcore::detail::utf8;
using zqcore::detail::utf16;

// Lists the entries of one folder that match a pattern, without following a link in the folder's
// own place. Open splits the pattern into folder and leaf and opens the folder, Next steps to the
// following match, and Status describes the entry that Next gave last. GetWildCardFiles runs the
// whole sequence and collects the paths of non-folders. Names are kept as the file system's bytes
// for system calls and turned into wide text for callers.
bool hasWildCard(const std::string& text) { return text.find_first_of("*?[") != std::string::npos; }

bool isAscii(const char* text) {
    for (; *text != 0; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool zqDirectoryIterator::Open(const char16_t* pattern) {
    Close();
    std::string text = utf8(pattern);
    if (text.empty()) {
        return false;
    }
    struct stat status {};
    const std::string::size_type slash = text.find_last_of('/');
    if (slash != std::string::npos && hasWildCard(text.substr(slash + 1))) {
        m_folder = slash == 0 ? "/" : text.substr(0, slash);
        m_leaf = text.substr(slash + 1);
    } else if (::lstat(text.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        m_folder = text;
        m_leaf = "*";
    } else {
        return false;
    }
    // fnmatch would ask for a dot in the name, so "*.*" is turned into "*" to match names without
    // one too.
    if (m_leaf == "*.*") {
        m_leaf = "*";
    }
    // O_NOFOLLOW: a link in place of the folder itself is not listed either.
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // On success the stream owns the descriptor and closedir closes it; only when fdopendir fails
    // is it closed here.
    m_directory = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (m_directory == nullptr && fd >= 0) {
        ::close(fd);
    }
    return m_directory != nullptr;
}

bool zqDirectoryIterator::Next(zqDirectoryItem& item) {
    while (m_directory != nullptr) {
        const dirent* entry = ::readdir(m_directory);
        if (entry == nullptr) {
            return false;
        }
        const char* name = entry->d_name;
        // With flags 0 the match heeds case, and "*" also matches names that begin with a dot.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || ::fnmatch(m_leaf.c_str(), name, 0) != 0) {
            continue;
        }
        unsigned char type = entry->d_type;
        // Some file systems do not report the type with the entry, so it is asked for by name,
        // without following a link.
        if (type == DT_UNKNOWN) {
            struct stat status {};
            if (!EntryStatus(name, status, AT_SYMLINK_NOFOLLOW)) {
                continue;  // gone meanwhile
            }
            // Only folders and links are told apart; anything else, such as a socket, passes as a
            // regular file.
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
        }
        item.name = utf16(name);
        // An ASCII name reads back byte for byte; only the others can come back as another name.
        if (!isAscii(name) && utf8(item.name.c_str()) != name) {
            continue;  // its wide form would name another entry, or none
        }
        item.isDirectory = type == DT_DIR;
        item.isLink = type == DT_LNK;
        // Set only for an entry that is handed out, so Status never describes one that was
        // skipped.
        m_name = name;
        return true;
    }
    return false;
}

// Describes what a link points to, or the link itself when its target cannot be reached. False
// before the first Next and after Close.
bool zqDirectoryIterator::Status(struct stat& status) const {
    return !m_name.empty() && (EntryStatus(m_name.c_str(), status, 0) ||
                               EntryStatus(m_name.c_str(), status, AT_SYMLINK_NOFOLLOW));
}

bool zqDirectoryIterator::EntryStatus(const char* name, struct stat& status, int flags) const {
    return m_directory != nullptr && ::fstatat(::dirfd(m_directory), name, &status, flags) == 0;
}

void zqDirectoryIterator::Close() {
    m_name.clear();
    if (m_directory != nullptr) {
        ::closedir(m_directory);
        m_directory = nullptr;
    }
}

// Adds to paths without emptying it, in the order the folder gives its entries. False means that
// the folder could not be opened; a pattern that matches nothing still answers true.
bool zqDirectoryIterator::GetWildCardFiles(const char16_t* pattern, std::vector<kestrel::WideString>& paths) {
    zqDirectoryIterator listing;
    if (!listing.Open(pattern)) {
        return false;
    }
    // The root already ends in a slash; adding another would give "//name".
    const std::string prefix = listing.m_folder == "/" ? "/" : listing.m_folder + "/";
    zqDirectoryItem item;
    while (listing.Next(item)) {
        // A link counts as what it names; one that names nothing is passed over.
        struct stat status {};
        const char* const name = listing.m_name.c_str();
        if (!item.isDirectory && (!item.isLink || (listing.EntryStatus(name, status, 0) && !S_ISDIR(status.st_mode)))) {
            paths.push_back(utf16(prefix + listing.m_name));
        }
    }
    return true;
}
