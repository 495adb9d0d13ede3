// zqFile's operations on files by path, and zqFileName.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrelCore/CatchProtocol.h"
#include "Utf8Text.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/File.h"
#include "zqcore/FileName.h"

namespace {

using zqcore::detail::utf8;

kestrel::WideString wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), static_cast<int>(text.size()), false, false);
    return out;
}

bool statOf(const std::string& name, struct stat& status, bool followLink) {
    return !name.empty() && (followLink ? ::stat(name.c_str(), &status) : ::lstat(name.c_str(), &status)) == 0;
}

// nftw's callback: everything but the folder's own contents on other file systems goes.
int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    const int result = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
    return result == 0 ? 0 : -1;
}

}  // namespace

bool zqFile::CanOpen(const char16_t* path, int mode) {
    const std::string name = utf8(path);
    struct stat status {};
    if (!statOf(name, status, true)) {
        if ((mode & (ModeWrite | ModeAppend)) == 0 || name.empty()) {
            return false;
        }
        // A new file: its folder must take it.
        const std::string::size_type slash = name.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
        return ::access(folder.c_str(), W_OK | X_OK) == 0;
    }
    if (S_ISDIR(status.st_mode)) {
        return false;
    }
    return ::access(name.c_str(), (mode & (ModeWrite | ModeAppend)) != 0 ? W_OK : R_OK) == 0;
}

std::int64_t zqFile::GetFileSize(const char16_t* path) {
    struct stat status {};
    return statOf(utf8(path), status, true) ? static_cast<std::int64_t>(status.st_size) : -1;
}

bool zqFile::GetFileOwner(const char16_t* path, kestrel::WideString& owner) {
    return kestrel::guarded(u"zqFile", u"GetFileOwner", [&] {
        owner = kestrel::WideString();
        struct stat status {};
        if (!statOf(utf8(path), status, true)) {
            return false;
        }
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(status.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
            owner = wide(found->pw_name);
            return true;
        }
        owner = wide(std::to_string(status.st_uid));
        return false;
    });
}

std::int64_t zqFile::GetLastModifiedTime(const char16_t* path) {
    struct stat status {};
    return statOf(utf8(path), status, true) ? static_cast<std::int64_t>(status.st_mtime) : -1;
}

bool zqFile::IsDirectory(const char16_t* path) {
    struct stat status {};
    return statOf(utf8(path), status, false) && S_ISDIR(status.st_mode);
}

bool zqFile::IsDirectoryEmpty(const char16_t* path) {
    const std::string name = utf8(path);
    DIR* folder = name.empty() ? nullptr : ::opendir(name.c_str());
    if (folder == nullptr) {
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(folder);
    return empty;
}

bool zqFile::Delete(const char16_t* path) {
    const std::string name = utf8(path);
    struct stat status {};
    return statOf(name, status, false) && !S_ISDIR(status.st_mode) && ::unlink(name.c_str()) == 0;
}

bool zqFile::RemoveDirectoryW(const char16_t* path) {
    const std::string name = utf8(path);
    return !name.empty() && ::rmdir(name.c_str()) == 0;
}

bool zqFile::RemoveDirectoryRecursive(const char16_t* path) {
    if (!IsDirectory(path)) {
        return false;
    }
    const std::string name = utf8(path);
    return ::nftw(name.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0 && !DoesPathExist(path);
}

bool zqFile::Rename(const char16_t* from, const char16_t* to) {
    const std::string oldName = utf8(from);
    const std::string newName = utf8(to);
    return !oldName.empty() && !newName.empty() &&
           ::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0;
}

bool zqFile::GetTempFileNameW(const char16_t* folder, const char16_t* prefix, kestrel::WideString& path,
                              const char16_t* ending) {
    const std::string base = utf8(folder);
    if (base.empty()) {
        return false;
    }
    const std::string suffix = ending != nullptr ? utf8(ending) : std::string();
    std::string pattern = base + (base.back() == '/' ? "" : "/") + utf8(prefix) + "XXXXXX" + suffix;
    // mkstemps creates with O_EXCL and mode 0600: a name someone placed first is never taken.
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    path = wide(pattern);
    return true;
}

bool zqFile::MakeDirectory(const char16_t* path, unsigned int mode) {
    const std::string name = utf8(path);
    if (name.empty()) {
        return false;
    }
    // Every folder from the top down; one that exists already (or appears meanwhile) is kept.
    for (std::string::size_type slash = name.find('/', 1);; slash = name.find('/', slash + 1)) {
        const std::string part = name.substr(0, slash);
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    return statOf(name, status, true) && S_ISDIR(status.st_mode);
}

namespace {
bool isDelimiter(char16_t unit) { return unit == u'/' || unit == u'\\'; }
}  // namespace

int zqFile::FindFirstPathDelimiter(const char16_t* path) {
    for (int i = 0; path != nullptr && path[i] != 0; ++i) {
        if (isDelimiter(path[i])) {
            return i;
        }
    }
    return -1;
}

int zqFile::FindLastPathDelimiter(const char16_t* path) {
    int last = -1;
    for (int i = 0; path != nullptr && path[i] != 0; ++i) {
        if (isDelimiter(path[i])) {
            last = i;
        }
    }
    return last;
}

// ---- zqFileName

zqFileName::zqFileName(const char16_t* name) { SetName(name); }

void zqFileName::SetName(const char16_t* name) {
    m_name = name != nullptr ? name : u"";
    m_canonical = u"";
    std::string path = utf8(name);
    if (path.empty()) {
        return;
    }
    if (path[0] != '/') {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here) != nullptr) {
            path = std::string(here) + "/" + path;
        }
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::string::size_type slash = path.find_last_of('/');
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string last = path.substr(slash + 1);
    if (last == "." || last == ".." || last.empty()) {
        folder = path;
        last.clear();
    }
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) != nullptr) {
        folder = resolved;
    }
    if (!last.empty()) {
        folder = folder == "/" ? "/" + last : folder + "/" + last;
    }
    m_canonical = wide(folder);
}

namespace {

// Where the last part of the name starts: after its last "/", or 0.
std::uint32_t leafStart(const kestrel::WideString& name) {
    const std::uint32_t slash = name.findLast(u"/");
    return slash == kestrel::WideString::npos ? 0 : slash + 1;
}

// The folder part of a name that ends before `end`: "/" for a name in the root, empty without one.
kestrel::WideString folderOf(const kestrel::WideString& name, std::uint32_t end) {
    kestrel::WideString head;
    name.mid(0, end, head);
    const std::uint32_t slash = head.findLast(u"/");
    kestrel::WideString folder;
    if (slash != kestrel::WideString::npos) {
        head.mid(0, slash == 0 ? 1 : slash, folder);
    }
    return folder;
}

}  // namespace

kestrel::WideString zqFileName::GetLeaf() const { return ExtractFilename(m_name.c_str()); }

kestrel::WideString zqFileName::GetPath() const { return ExtractPathname(m_name.c_str()); }

kestrel::WideString zqFileName::GetParentPath() const {
    std::uint32_t end = m_name.getLength();
    while (end > 1 && m_name.c_str()[end - 1] == u'/') {
        --end;
    }
    return folderOf(m_name, end);
}

kestrel::WideString zqFileName::GetExtension() const {
    const kestrel::WideString leaf = GetLeaf();
    const std::uint32_t dot = leaf.findLast(u".");
    kestrel::WideString extension;
    if (dot != kestrel::WideString::npos) {
        leaf.mid(dot + 1, kestrel::WideString::npos, extension);
    }
    return extension;
}

kestrel::WideString zqFileName::ExtractPathname(const char16_t* path) {
    const kestrel::WideString name(path != nullptr ? path : u"");
    return folderOf(name, name.getLength());
}

kestrel::WideString zqFileName::ExtractFilename(const char16_t* path) {
    const kestrel::WideString name(path != nullptr ? path : u"");
    kestrel::WideString leaf;
    name.mid(leafStart(name), kestrel::WideString::npos, leaf);
    return leaf;
}

namespace {

// The extensions that the bits of a mask name, compared without regard to the case of A-Z.
struct MaskedExtension {
    int bit;
    const char16_t* extension;
};
const MaskedExtension kStandardXmlExtensions[] = {{zqFileName::ExtensionQnxml, u".qnxml"},
                                                  {zqFileName::ExtensionXml, u".xml"}};

char16_t foldAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit; }

bool endsWithFolded(const std::u16string& text, const std::u16string& tail) {
    if (tail.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (foldAscii(text[text.size() - tail.size() + i]) != foldAscii(tail[i])) {
            return false;
        }
    }
    return true;
}

// The length of the masked extension the path ends with; 0 for none.
std::size_t standardXmlExtensionLength(const char16_t* path, int mask) {
    const std::u16string text = path != nullptr ? path : u"";
    for (const MaskedExtension& entry : kStandardXmlExtensions) {
        const std::u16string extension = entry.extension;
        if ((mask & entry.bit) != 0 && endsWithFolded(text, extension)) {
            return extension.size();
        }
    }
    return 0;
}

}  // namespace

bool zqFileName::HasStandardXmlExtension(const char16_t* path, int mask) {
    return standardXmlExtensionLength(path, mask) > 0;
}

kestrel::WideString zqFileName::RemoveStandardXmlExtension(const char16_t* path, int mask) {
    const std::u16string text = path != nullptr ? path : u"";
    return kestrel::WideString(text.substr(0, text.size() - standardXmlExtensionLength(path, mask)).c_str());
}
